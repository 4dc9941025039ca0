/*
 * Turns a text command, with argv[0] as the command name and the rest as its arguments, into a
 * call on the owning editor, and mirrors every command together with its result. Execute maps the
 * name to a number and Dispatch finds the catalogue entry. Dispatch then either converts each
 * argument text by its parameter's kind and calls the entry's invoker, or passes an entry without
 * an invoker to DispatchSpecial, which serves the sequential-function-chart family table and a few
 * commands written by hand. While m_helpMode is set, Dispatch describes entries into m_text
 * instead of running them. Help, HelpOn and GetInterfaces set that mode, enumerate, clear the mode
 * and return a pointer to m_text.
 */
#include "CQ7EditCommand.h"

#include "CQ7CommandCatalogue.h"
#include "CQ7EditOperations.h"
#include "CQ7HelpWriter.h"
#include "CQ7MapCommand.h"
#include "CQ7MonitorMirror.h"
#include "CZ8Text.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>

namespace {

// The argument at index i, or null when the caller gave fewer or a null pointer.
const char* Arg(unsigned argc, char** argv, unsigned i) { return (argv && i < argc) ? argv[i] : nullptr; }

// kInt sign-extends the atoi value. kLong truncates atol to DWORD and zero-extends it, so "-1"
// becomes 0xFFFFFFFF. kText passes the text pointer itself, null included. kNumber reads an
// unsigned 64-bit decimal. A missing text gives 0.
uint64_t Convert(Q7ArgKind kind, const char* text) {
  switch (kind) {
    case Q7ArgKind::kBool:
      return CQ7EditCommand::ConvertBool(text);
    case Q7ArgKind::kInt:
      return text ? static_cast<uint64_t>(static_cast<int64_t>(std::atoi(text))) : 0;
    case Q7ArgKind::kLong:
      return text ? static_cast<uint64_t>(static_cast<DWORD>(std::atol(text))) : 0;
    case Q7ArgKind::kText:
      return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(text));
    case Q7ArgKind::kNumber:
      return text ? static_cast<uint64_t>(std::strtoull(text, nullptr, 10)) : 0;
  }
  return 0;
}

int Int(unsigned argc, char** argv, unsigned i) {
  const char* t = Arg(argc, argv, i);
  return t ? std::atoi(t) : 0;
}

// A handle or record address written by the caller as an unsigned decimal number.
template <class T>
T* AsPointer(const char* text) {
  return reinterpret_cast<T*>(static_cast<uintptr_t>(Convert(Q7ArgKind::kNumber, text)));
}

// Whether a parameter's declared type is a pointer that the editor reads or writes through (not a
// handle or a number); a callback's data pointer is the host's own and only handed back to it.
bool IsRecordPointer(const char* param) {
  // Only the type, meaning the part before the first space, is searched for a '*'. So
  // "str_Q7FindReplace* p" is a record pointer and "HWND h" is not.
  if (!param || std::strcmp(param, "void* pData") == 0) return false;
  for (const char* p = param; *p && *p != ' '; ++p)
    if (*p == '*') return true;
  return false;
}

// A record address given as a number must point into memory of this process: a host that writes
// a plain number ("5") or a stale address gets a refusal, not a crash.
bool UsableAddress(uint64_t address) {
  // Addresses below 0x10000 are refused outright, so a small number such as "5" never reaches
  // IsBadReadPtr. Above that, one readable byte is required.
  return address >= 0x10000 && !IsBadReadPtr(reinterpret_cast<const void*>(static_cast<uintptr_t>(address)), 1);
}

uint64_t Signed(int64_t v) { return static_cast<uint64_t>(v); }
uint64_t Pointer(const void* p) { return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p)); }

// The item kinds by which the shared operations of the sequential-function-chart family select.
enum FamilyKind : int {
  kKindComment = 5,
  kKindStep = 29,
  kKindMacro = 4125,
  kKindTransition = 8221,
  kKindStepLock = 16413,  // steps, as the lock operations take them
};

// Commands of the sequential-function-chart family share a few operations; each passes its kind
// constant and field number ahead of the caller's arguments.
enum class Family { kGetTransCode, kSetTransNote, kGetStepLanguageP1, kLockStep, kIsStepLock };
struct FamilyCommand {
  int number;
  Family op;
  FamilyKind kind;
  int field = 0;  // unused by the lock operations
};
// Each row maps a command number to the shared operation, the item kind and the field it passes.
// For example, GetStepCode_P1 calls GetTransCode(kKindStep, ref, 2).
constexpr FamilyCommand kFamilies[] = {
    {q7cmd::kGetTransCode, Family::kGetTransCode, kKindTransition, 0},
    {q7cmd::kGetTransNote, Family::kGetTransCode, kKindTransition, 1},
    {q7cmd::kSetTransNote, Family::kSetTransNote, kKindTransition, 1},
    {q7cmd::kGetStepCode_Def, Family::kGetTransCode, kKindStep, 0},
    {q7cmd::kSetStepCode_Def, Family::kSetTransNote, kKindStep, 0},
    {q7cmd::kGetStepCode_P1, Family::kGetTransCode, kKindStep, 2},
    {q7cmd::kSetStepCode_P1, Family::kSetTransNote, kKindStep, 2},
    {q7cmd::kGetStepCode_N, Family::kGetTransCode, kKindStep, 3},
    {q7cmd::kSetStepCode_N, Family::kSetTransNote, kKindStep, 3},
    {q7cmd::kGetStepCode_P0, Family::kGetTransCode, kKindStep, 4},
    {q7cmd::kSetStepCode_P0, Family::kSetTransNote, kKindStep, 4},
    {q7cmd::kGetStepNote, Family::kGetTransCode, kKindStep, 1},
    {q7cmd::kSetStepNote, Family::kSetTransNote, kKindStep, 1},
    {q7cmd::kLockStep, Family::kLockStep, kKindStepLock},
    {q7cmd::kLockTrans, Family::kLockStep, kKindTransition},
    {q7cmd::kGetStepLanguageP1, Family::kGetStepLanguageP1, kKindStep, 2},
    {q7cmd::kGetStepLanguageN, Family::kGetStepLanguageP1, kKindStep, 3},
    {q7cmd::kGetStepLanguageP0, Family::kGetStepLanguageP1, kKindStep, 4},
    {q7cmd::kGetTransLanguage, Family::kGetStepLanguageP1, kKindTransition, 0},
    {q7cmd::kSetTransCode, Family::kSetTransNote, kKindTransition, 0},
    {q7cmd::kIsStepLock, Family::kIsStepLock, kKindStepLock},
    {q7cmd::kIsTransLock, Family::kIsStepLock, kKindTransition},
    {q7cmd::kLockMacro, Family::kLockStep, kKindMacro},
    {q7cmd::kGetMacroNote, Family::kGetTransCode, kKindMacro, 1},
    {q7cmd::kSetMacroNote, Family::kSetTransNote, kKindMacro, 1},
    {q7cmd::kLockComment, Family::kLockStep, kKindComment},
    {q7cmd::kSetCommentNote, Family::kSetTransNote, kKindComment, 1},
    {q7cmd::kGetCommentNote, Family::kGetTransCode, kKindComment, 1},
};

}  // namespace

uint64_t CQ7EditCommand::ConvertBool(const char* text) {
  if (!text) return FALSE;
  // Any nonzero number is TRUE, "2" included. Otherwise only TRUE or ON, in any case, are TRUE, so
  // "yes" and "OFF" give FALSE.
  if (std::atoi(text) != 0) return TRUE;
  return (CZ8Text::EqualNoCase(text, "TRUE") || CZ8Text::EqualNoCase(text, "ON")) ? TRUE : FALSE;
}

uint64_t CQ7EditCommand::Execute(unsigned argc, char** argv) {
  uint64_t result = 0;
  if (m_owner) {
    const CQ7MapCommand* map = CQ7MapCommand::Shared();
    const char* name = Arg(argc, argv, 0);
    // An unknown name gives -1, which Find rejects, so the command returns 0 but is still
    // mirrored.
    int number = (map && name) ? map->Lookup(name) : -1;
    result = Dispatch(number, argc, argv);
  }
  HWND window = m_owner ? m_owner->GetWindowHandle() : nullptr;
  const char* className = m_owner ? m_owner->GetEditorClassName() : "";
  // The mirror is told of every command, including those that ran no operation because there is no
  // owner.
  CQ7MonitorMirror::MirrorCommand(window, className, argc, argv, result);
  return result;
}

uint64_t CQ7EditCommand::Dispatch(int number, unsigned argc, char** argv) {
  const Q7CommandInfo* info = CQ7CommandCatalogue::Find(number);
  if (!info) return 0;
  // Help mode is checked before the owner and the invoker so that describing never runs a command.
  // This holds even for the help commands themselves, which would otherwise recurse.
  if (m_helpMode) {
    Describe(*info);
    return 0;
  }
  if (!m_owner) return 0;
  if (!info->invoke) return DispatchSpecial(*info, argc, argv);
  uint64_t args[Q7CommandInfo::kMaxParams] = {};
  for (int i = 0; i < info->paramCount; ++i) {
    // argv[0] is the command name, so parameter i comes from argv[i+1]. A missing argument becomes
    // 0 or null.
    args[i] = Convert(info->kinds[i], Arg(argc, argv, static_cast<unsigned>(i) + 1));
    // A nonzero record address that fails UsableAddress ends the command with 0 before the
    // operation is called. A null address passes through.
    if (args[i] != 0 && IsRecordPointer(info->params[i]) && !UsableAddress(args[i])) return 0;
  }
  return info->invoke(m_owner, args);
}

uint64_t CQ7EditCommand::DispatchSpecial(const Q7CommandInfo& info, unsigned argc, char** argv) {
  for (const FamilyCommand& f : kFamilies) {
    if (f.number != info.number) continue;
    // Every family command takes its item reference from argv[1], or 0 when it is missing.
    const int ref = Int(argc, argv, 1);
    switch (f.op) {
      case Family::kGetTransCode:
        return Pointer(m_owner->GetTransCode(f.kind, ref, f.field));
      case Family::kGetStepLanguageP1:
        return Signed(m_owner->GetStepLanguageP1(f.kind, ref, f.field));
      case Family::kSetTransNote:
        return Signed(m_owner->SetTransNote(f.kind, ref, f.field, Arg(argc, argv, 2)));
      case Family::kLockStep:
        // The lock operation takes the switch, read from argv[2], first, then the kind and the
        // reference.
        return Signed(m_owner->LockStep(static_cast<BOOL>(ConvertBool(Arg(argc, argv, 2))), f.kind, ref));
      case Family::kIsStepLock:
        return Signed(m_owner->IsStepLock(f.kind, ref));
    }
  }
  switch (info.number) {
    case q7cmd::kHelp:
      return Help(Arg(argc, argv, 1));
    case q7cmd::kHelpOn:
      return HelpOn(Arg(argc, argv, 1));
    case q7cmd::kGetInterfaces:
      return GetInterfaces(Arg(argc, argv, 1));
    case q7cmd::kSetTooltipInfos:
      // This applies the same address rule as Dispatch, by hand, because this command has no
      // invoker.
      if (const uint64_t a = Convert(Q7ArgKind::kNumber, Arg(argc, argv, 2)); a != 0 && !UsableAddress(a)) return 0;
      return Signed(m_owner->SetTooltipInfos(static_cast<BOOL>(ConvertBool(Arg(argc, argv, 1))),
                                             AsPointer<str_Q7TooltipInfos>(Arg(argc, argv, 2))));
    case q7cmd::kSetTooltipInfosEx:
      return Signed(m_owner->SetTooltipInfosEx(static_cast<BOOL>(ConvertBool(Arg(argc, argv, 1))),
                                               static_cast<BOOL>(ConvertBool(Arg(argc, argv, 2))), Int(argc, argv, 3)));
    case q7cmd::kFindReplace: {  // the record is built here from the texts
      // The string fields point into argv, so the record is valid only during this call.
      str_Q7FindReplace record = {};
      record.szFind = Arg(argc, argv, 1);
      record.szReplace = Arg(argc, argv, 2);
      record.dwCommand = static_cast<DWORD>(Convert(Q7ArgKind::kLong, Arg(argc, argv, 3)));
      record.dwFlags = static_cast<DWORD>(Convert(Q7ArgKind::kLong, Arg(argc, argv, 4)));
      record.hListBox = AsPointer<std::remove_pointer_t<HWND>>(Arg(argc, argv, 5));
      return static_cast<uint64_t>(m_owner->FindReplace(&record));
    }
    case q7cmd::kSearchIn:  // the caller's record, by address
      if (const uint64_t a = Convert(Q7ArgKind::kNumber, Arg(argc, argv, 1)); a != 0 && !UsableAddress(a)) return 0;
      return static_cast<uint64_t>(m_owner->FindReplace(AsPointer<str_Q7FindReplace>(Arg(argc, argv, 1))));
    case q7cmd::kCreateItem:  // the library name counts only when exactly three arguments are given
      // argc counts the command name, so 4 means exactly three arguments. Any other count passes a
      // null library name.
      return Signed(
          m_owner->CreateItem(Int(argc, argv, 1), Int(argc, argv, 2), argc == 4 ? Arg(argc, argv, 3) : nullptr));
    case q7cmd::kDlgCreateVar: {
      // Without a name argument the name is null and the type is 0.
      const char* name = argc >= 2 ? Arg(argc, argv, 1) : nullptr;
      DWORD type = argc >= 3 ? static_cast<DWORD>(Convert(Q7ArgKind::kLong, Arg(argc, argv, 2))) : 0;
      return Signed(m_owner->DlgCreateVar(name, type));
    }
    default:
      return 0;
  }
}

void CQ7EditCommand::Describe(const Q7CommandInfo& info) {
  CQ7HelpWriter::Append(&m_text, m_helpFormat, info.function, info.returns, info.params, info.paramCount);
}

void CQ7EditCommand::DescribeAll() {
  // Help-mode enumeration: every number is re-dispatched and describes itself.
  for (int n = 0; n < CQ7CommandCatalogue::kCommandCount; ++n) Dispatch(n, 0xFFFFFFFFu, nullptr);
}

uint64_t CQ7EditCommand::Help(const char* csvFile) {
  m_helpMode = 1;
  m_text.clear();
  const char* header[] = {"Parameters"};
  // The header row uses whichever m_helpFormat was last set. HelpOn resets it to 0, and
  // GetInterfaces sets it from its style.
  CQ7HelpWriter::Append(&m_text, m_helpFormat, "Function", "Return", header, 1);
  DescribeAll();
  m_helpMode = 0;
  if (csvFile && csvFile[0] != '\0') {
    // The file is written in binary mode, so the text is stored byte for byte. A file that cannot
    // be opened is skipped, and the text is still returned.
    if (FILE* f = std::fopen(csvFile, "wb")) {
      std::fwrite(m_text.data(), 1, m_text.size(), f);
      std::fclose(f);
    }
  }
  // The pointer points into m_text and holds until a later help call clears or extends that text.
  return Pointer(m_text.c_str());
}

uint64_t CQ7EditCommand::HelpOn(const char* command) {
  m_helpMode = 1;
  m_helpFormat = 0;
  m_text.clear();
  const CQ7MapCommand* map = CQ7MapCommand::Shared();
  // An unknown command name looks up -1, describes nothing and leaves the text empty.
  if (map && command) Dispatch(map->Lookup(command), 0xFFFFFFFFu, nullptr);
  m_helpMode = 0;
  return Pointer(m_text.c_str());
}

uint64_t CQ7EditCommand::GetInterfaces(const char* style) {
  m_helpMode = 1;
  // A missing style gives format 0. The format stays set for later Help calls.
  m_helpFormat = static_cast<WORD>(style ? std::atoi(style) : 0);
  DescribeAll();
  m_helpMode = 0;
  return Pointer(m_text.c_str());
}
