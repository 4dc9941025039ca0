// Run-time binders: every binder loaded from a folder that lacks its library really leaves every
// entry null; loaded from the bin folder, the libraries this tree builds give every entry.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "binders/CJ6ResApi.h"
#include "binders/CQ7EditPrintApi.h"
#include "binders/CQ7EditResApi.h"
#include "binders/CZ8CapsApi.h"
#include "binders/CZ8CmpApi.h"
#include "binders/CZ8DBRegApi.h"
#include "binders/CZ8DBSrvApi.h"
#include "binders/CZ8DrawApi.h"
#include "binders/CZ8GDIApi.h"
#include "binders/CZ8HLPApi.h"
#include "binders/CZ8ISApi.h"
#include "binders/CZ8MWApi.h"
#include "binders/CZ8RTCApi.h"
#include "binders/CZ8ZipperApi.h"
#include "db/CQ7EditDB.h"
#include "q7plat.h"
#include "q7test.h"

namespace {

// The outcome of one probe: whether IsLoaded() held, how many entries the binder's entry list
// names, and how many of them are non-null.
struct Bound {
  bool loaded = false;
  int entries = 0;
  int resolved = 0;
};

// Binds `Api` from `folder` and counts its entries and how many of them resolved.
#define Q7_PROBE(Api, ENTRIES) \
  [](const char* folder) {     \
    Api api(folder);           \
    Bound b;                   \
    b.loaded = api.IsLoaded(); \
    ENTRIES(Q7_COUNT_ENTRY)    \
    return b;                  \
  }
// Expanded once per entry name inside the probe lambda, where `api` and `b` are its locals. This
// is why the two macros only work together.
#define Q7_COUNT_ENTRY(name) \
  ++b.entries;               \
  b.resolved += api.name != nullptr ? 1 : 0;

struct BinderCase {
  const char* library;
  bool builtHere;  // a library of this tree, in the bin folder
  std::function<Bound(const char*)> probe;
};

// Z8DBSrv counts as built here only off Windows, which matches DbFilesTest skipping when its
// binder finds nothing on Windows.
const BinderCase kBinders[] = {
#ifdef _WIN32
    {"Z8DBSrv", false, Q7_PROBE(CZ8DBSrvApi, Q7_Z8DBSRV_ENTRIES)},
#else
    {"Z8DBSrv", true, Q7_PROBE(CZ8DBSrvApi, Q7_Z8DBSRV_ENTRIES)},
#endif
    {"Z8DBReg", true, Q7_PROBE(CZ8DBRegApi, Q7_Z8DBREG_ENTRIES)},
    {"Z8Caps", true, Q7_PROBE(CZ8CapsApi, Q7_Z8CAPS_ENTRIES)},
    {"Z8HLP", true, Q7_PROBE(CZ8HLPApi, Q7_Z8HLP_ENTRIES)},
    {"Q7EditRes", true, Q7_PROBE(CQ7EditResApi, Q7_Q7EDITRES_ENTRIES)},
    {"Z8RTC", false, Q7_PROBE(CZ8RTCApi, Q7_Z8RTC_ENTRIES)},
    {"Z8MW", false, Q7_PROBE(CZ8MWApi, Q7_Z8MW_ENTRIES)},
    {"Z8GDI", false, Q7_PROBE(CZ8GDIApi, Q7_Z8GDI_ENTRIES)},
    {"Z8Cmp", true, Q7_PROBE(CZ8CmpApi, Q7_Z8CMP_ENTRIES)},
    {"Z8Draw", false, Q7_PROBE(CZ8DrawApi, Q7_Z8DRAW_ENTRIES)},
    {"Z8IS", false, Q7_PROBE(CZ8ISApi, Q7_Z8IS_ENTRIES)},
    {"Q7EditPrint", false, Q7_PROBE(CQ7EditPrintApi, Q7_Q7EDITPRINT_ENTRIES)},
    {"J6Res", false, Q7_PROBE(CJ6ResApi, Q7_J6RES_ENTRIES)},
    {"Z8Zipper", false, Q7_PROBE(CZ8ZipperApi, Q7_Z8ZIPPER_ENTRIES)},
};

TEST(Binders, EveryBinderFromAFolderWithoutItsLibraryGivesNullEntries) {
  // A fresh temporary folder holds no library, so every binder must stay unloaded. It must still
  // list at least one entry and resolve none of them.
  std::string empty = q7test::MakeTempDir("nolibs");
  for (const BinderCase& c : kBinders) {
    Bound b = c.probe(empty.c_str());
    EXPECT_FALSE(b.loaded) << c.library;
    EXPECT_GT(b.entries, 0) << c.library;
    EXPECT_EQ(b.resolved, 0) << c.library;
  }
}

TEST(Binders, LibrariesOfThisTreeBindEveryEntryFromTheBinFolder) {
  for (const BinderCase& c : kBinders) {
    // The probe runs before the skip, so binders of libraries this tree does not build are still
    // constructed against the bin folder, with no check on the result.
    Bound b = c.probe(q7test::BinDir().c_str());
    if (!c.builtHere) continue;  // a library of the family this tree does not build yet
    EXPECT_TRUE(b.loaded) << c.library;
    // Every entry must resolve; a loaded library missing one export fails here.
    EXPECT_EQ(b.resolved, b.entries) << c.library;
  }
}

TEST(Binders, EntriesAnswerThroughTheBoundLibraries) {
  CZ8DBRegApi reg(q7test::BinDir().c_str());
  ASSERT_NE(reg.Z8DBReg_FindBlock, nullptr);
  // A nonzero id is expected back for the "&" block.
  EXPECT_NE(reg.Z8DBReg_FindBlock("&"), 0u) << "the block selected at start";
  CQ7EditResApi res(q7test::BinDir().c_str());
  ASSERT_NE(res.Q7RES_SelBlock, nullptr);
  char name[Q7RES_BLOCKNAME_BUFFER] = "AND";
  // `name` starts out holding "AND", so the result does not depend on an empty buffer.
  EXPECT_EQ(res.Q7RES_SelBlock(nullptr, "", name), 0) << "dialogs not yet built choose nothing";
  CZ8CapsApi caps(q7test::BinDir().c_str());
  ASSERT_NE(caps.Z8CAPS_CommandState, nullptr);
  EXPECT_EQ(caps.Z8CAPS_CommandState("FBD_AddCorner"), 0);
#ifndef _WIN32
  CZ8DBSrvApi db(q7test::BinDir().c_str());
  ASSERT_TRUE(db.IsComplete());
  // Code 43 is the same one the database tests expect for an operation applied to the wrong kind
  // of object.
  EXPECT_STREQ(db.Z8DB_GetMessage(43), "The operation does not apply to this kind of object.");
#endif
}

// The callers' fallbacks, with every library really left out.
TEST(Binders, EditorDatabaseWithoutLibrariesTakesEachFallback) {
  // A second folder, also empty, so the editor database binds no library at all.
  std::string empty = q7test::MakeTempDir("nolibs2");
  CQ7EditDB edit(empty.c_str());
  EXPECT_EQ(edit.Api(), nullptr);
  // With no bound library, every call returns its failure value: false, 0 or an empty string.
  EXPECT_FALSE(edit.OpenLocal(q7test::MakeTempDir("noproj").c_str()));
  EXPECT_FALSE(edit.Create((q7test::MakeTempDir("noproj2") + "p").c_str()));
  EXPECT_EQ(edit.FindBlock("AND"), 0u);
  DWORD in = 1, out = 1;
  // PinCounts resets `in` from 1 to 0 even though it fails.
  EXPECT_FALSE(edit.PinCounts("AND", in, out));
  EXPECT_EQ(in, 0u);
  EXPECT_EQ(edit.BlockDescription("AND"), "");
  EXPECT_EQ(edit.HtmlBlockDescription("Main"), "");
  EXPECT_FALSE(edit.IsLanguageAvailable(4));
  edit.InstallLanguageMask();  // nothing to install into; must not fail
  EXPECT_EQ(edit.Message(43), "");
  EXPECT_FALSE(edit.Lock(0x03000001));
  // The failed Lock leaves a nonzero error code.
  EXPECT_NE(edit.LastError(), 0u);
}

}  // namespace
