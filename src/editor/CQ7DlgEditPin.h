// The pin dialog of a block: a tree-list control of the family shows one row per input pin with its
// parameter value and, for a pin without a link, its check state (the pin takes links); the user
// edits values and toggles checks there, and OK reads the rows back.
#pragma once

#include "win32.h"

#include <string>
#include <vector>

class CQ7DlgEditPin {
 public:
  static constexpr int kTemplateId = 8001;
  static constexpr const char* kLibrary = "Q7EditTree.dll";
  // The text of a check cell.
  static constexpr const char* kTrue = "#TRUE#";
  static constexpr const char* kFalse = "#FALSE#";
  static constexpr COLORREF kLinkedColor = 0x808080;

  struct Row {
    std::string name;
    std::string value;
    // The pin has a link: shown grey, without a check, its value left as it is.
    bool linked = false;
    // The pin takes links (status 1).
    bool checked = true;
  };

  // `folder`: where the tree-list library is loaded from (null: the usual search).
  CQ7DlgEditPin(std::string caption, std::string programName, std::vector<Row> rows, const char* folder = nullptr)
      : m_caption(std::move(caption)),
        m_programName(std::move(programName)),
        m_rows(std::move(rows)),
        m_folder(folder ? folder : "") {}

  // True after OK, with the rows as the user left them in Rows(); false after Cancel, when the
  // dialog could not open, and when the tree-list library could not be loaded.
  bool DoModal(HWND owner);
  const std::vector<Row>& Rows() const { return m_rows; }

 private:
  static INT_PTR CALLBACK Proc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
  void Fill() const;
  bool ReadBack();

  std::string m_caption;
  std::string m_programName;
  std::vector<Row> m_rows;
  std::string m_folder;
  class CQ7Ctrl* m_control = nullptr;
};
