// The generic editor's private messages: each calls its operation with wParam and lParam converted
// by the message table, and answers the operation's result or 0.
#include "CQ7EditWnd.h"
#include "editor_window.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// A null string is shown as "<null>" so that a null pointer reaching an operation shows up in its
// record.
std::string Text(LPCSTR s) { return s ? s : "<null>"; }
// A pointer is recorded as its integer value so that the record can be compared with the pointer
// that was sent.
std::string Number(const void* p) { return std::to_string(reinterpret_cast<uintptr_t>(p)); }

// Records the operations the messages reach and answers values that show how results convert.
class MessageProbe : public CQ7EditWnd {
 public:
  // There is one entry for each overridden operation that is reached, in order.
  std::vector<std::string> calls;
  static constexpr const char* kText = "diagram";

  void Bind(HWND hwnd) {
    // Create is allowed to reach operations, so the record is emptied after it and only messages
    // count.
    Create(hwnd, nullptr);
    calls.clear();
  }
  // HandleMessage returns whether it took the message and writes its answer through the result
  // pointer.
  bool Send(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    return HandleMessage(m_hWnd, msg, wParam, lParam, result);
  }
  // The stored character differs from the 'z' that GetFirstChar returns, so the answer shows which
  // one kMsgGetFirstChar uses.
  void SetStoredFirstChar(char c) { m_firstChar = c; }
  int SummaryWidth() const { return m_summaryPrintWidth; }

  LRESULT OnDatabaseEvent(DWORD code, DWORD arg) override {
    calls.push_back("OnDatabaseEvent " + std::to_string(code) + " " + std::to_string(arg));
    // A negative return shows whether an answer keeps its sign.
    return -5;
  }
  void SetReadOnly(BOOL b) override { calls.push_back("SetReadOnly " + std::to_string(b)); }
  BOOL EnableDragnDrop(BOOL b) override {
    calls.push_back("EnableDragnDrop " + std::to_string(b));
    return TRUE;
  }
  int UndoRedoSize(int n) override {
    calls.push_back("UndoRedoSize " + std::to_string(n));
    return 9;
  }
  int SetContents(int type, LPCSTR prefix) override {
    calls.push_back("SetContents " + std::to_string(type) + " " + Text(prefix));
    return 1;
  }
  void PrintSetProperty(int property, DWORD value) override {
    calls.push_back("PrintSetProperty " + std::to_string(property) + " " + std::to_string(value));
  }
  BOOL SummaryPrint(BOOL all, HDC dc) override {
    calls.push_back("SummaryPrint " + std::to_string(all) + " " + Number(dc));
    return TRUE;
  }
  BOOL SetTooltipInfos(BOOL edit, str_Q7TooltipInfos* infos) override {
    calls.push_back("SetTooltipInfos " + std::to_string(edit) + " " + Number(infos));
    return TRUE;
  }
  void LocateError(LPCSTR error) override { calls.push_back("LocateError " + Text(error)); }
  void PrintFolio(int x, int y, LPCSTR) override {
    calls.push_back("PrintFolio " + std::to_string(x) + " " + std::to_string(y));
  }
  int SetWidthSummaryPrint(int width) override {
    calls.push_back("SetWidthSummaryPrint " + std::to_string(width));
    return width;
  }
  // This value needs more than 32 bits, so the answer shows whether the full LRESULT width
  // survives.
  LONG_PTR FindReplace(str_Q7FindReplace*) override { return static_cast<LONG_PTR>(0x100000001LL); }
  LPCSTR GetText() override { return kText; }
  int PrintGetNbVertFolio() override { return -2; }
  TCHAR GetFirstChar() override { return 'z'; }
};

TEST(GenericEditorMessages, OperationsGetConvertedParametersAndAnswerAsTheTableSays) {
  q7edtest::PlainWindow window(200, 100);
  ASSERT_NE(window.get(), nullptr);
  MessageProbe editor;
  editor.Bind(window.get());
  editor.SetStoredFirstChar('q');
  char record[8] = {};
  const LPARAM text = reinterpret_cast<LPARAM>("a-b");
  const LPARAM error = reinterpret_cast<LPARAM>("e1");
  struct Case {
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    LRESULT answer;
    std::string call;  // empty: the message reaches no operation of the probe
  };
  const Case cases[] = {
      {q7msg::kMsgDatabaseEvent, static_cast<WPARAM>(-2), -3, -5, "OnDatabaseEvent 4294967294 4294967293"},
      {q7msg::kMsgSetReadOnly, 2, 0, 0, "SetReadOnly 1"},
      {q7msg::kMsgEnableDragnDrop, 0, 0, 0, "EnableDragnDrop 0"},  // the operation's TRUE is not answered
      {q7msg::kMsgUndoRedoSize, static_cast<WPARAM>(-3), 0, 0, "UndoRedoSize -3"},
      {q7msg::kMsgSetContents, 2, text, 0, "SetContents 2 a-b"},
      {q7msg::kMsgPrintSetProperty, 4, -1, 0, "PrintSetProperty 4 4294967295"},
      {q7msg::kMsgSummaryPrint, 7, 0x1234, 0, "SummaryPrint 1 4660"},
      {q7msg::kMsgSetTooltipInfos, 0, reinterpret_cast<LPARAM>(record), 0, "SetTooltipInfos 0 " + Number(record)},
      {q7msg::kMsgLocateError, 0, error, 0, "LocateError e1"},
      {q7msg::kMsgLocateError2, 0, error, 0, "LocateError e1"},
      {q7msg::kMsgFindReplace, 0, 0, static_cast<LRESULT>(0x100000001LL), ""},
      {q7msg::kMsgGetText, 0, 0, reinterpret_cast<LRESULT>(MessageProbe::kText), ""},
      {q7msg::kMsgPrintGetNbVertFolio, 0, 0, -2, ""},   // sign-extended
      {q7msg::kMsgGetFirstChar, 0, 0, 'q', ""},         // the stored character
      {q7msg::kMsgSetWidthSummaryPrint, 33, 0, 0, ""},  // stored directly
      {q7msg::kMsgPrintFolio, 1, text, 0, ""},          // taken, no operation yet
  };
  for (const Case& c : cases) {
    editor.calls.clear();
    // The answer starts at a value that no message returns, so an answer that is never written
    // would show.
    LRESULT answer = 12345;
    EXPECT_TRUE(editor.Send(c.msg, c.wParam, c.lParam, &answer)) << c.msg;
    EXPECT_EQ(answer, c.answer) << c.msg;
    EXPECT_EQ(editor.calls, c.call.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.call}) << c.msg;
  }
  // kMsgSetWidthSummaryPrint wrote the field itself without calling SetWidthSummaryPrint.
  EXPECT_EQ(editor.SummaryWidth(), 33);
  // The FBD editor's own messages are not the generic editor's.
  LRESULT answer = 12345;
  // An unknown message is not taken, and the result is left untouched.
  EXPECT_FALSE(editor.Send(q7msg::kMsgGetCurPos, 0, 0, &answer));
  EXPECT_EQ(answer, 12345);
}

}  // namespace
