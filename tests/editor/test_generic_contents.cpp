// The generic editor's content type and qualifier prefix, which no command reads back.
#include "CQ7EditWnd.h"

#include <gtest/gtest.h>

namespace {

// The probe derives from the editor only to read the protected fields that SetContents fills.
class ContentsProbe : public CQ7EditWnd {
 public:
  int Type() const { return m_contentType; }
  const std::string& First() const { return m_qualifierFirst; }
  const std::string& Second() const { return m_qualifierSecond; }
};

TEST(GenericEditorContents, ThePrefixSplitsAtItsFirstDash) {
  struct Case {
    int type;
    const char* prefix;
    const char* first;
    const char* second;
  } cases[] = {{1, "abc", "abc", ""}, {2, "a-b-c", "a", "b-c"}, {1, "-x", "", "x"},
               {3, "x-", "x", ""},    {1, nullptr, "", ""},     {0, "", "", ""}};
  for (const Case& c : cases) {
    ContentsProbe editor;
    editor.SetContents(c.type, c.prefix);
    EXPECT_EQ(editor.Type(), c.type);
    EXPECT_EQ(editor.First(), c.first) << (c.prefix ? c.prefix : "(null)");
    EXPECT_EQ(editor.Second(), c.second) << (c.prefix ? c.prefix : "(null)");
  }
}

}  // namespace
