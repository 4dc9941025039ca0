// The "Connect" dialog: a second FBD editor control shows the two items to connect, side by side,
// with their inputs that already have a link marked as taken; the user draws links there, and the
// links between the two items that the control holds on OK are what the dialog answers.
#pragma once

#include "CQ7EditFBDDoc.h"
#include "win32.h"

#include <string>
#include <vector>

class CQ7Item;

class CQ7DlgConnect {
 public:
  static constexpr int kTemplateId = 8009;

  // `folder`: where the FBD control library is loaded from (null: the usual search).
  CQ7DlgConnect(std::string caption, std::string text, std::string projectPath, const char* folder = nullptr)
      : m_caption(std::move(caption)),
        m_text(std::move(text)),
        m_projectPath(std::move(projectPath)),
        m_folder(folder ? folder : "") {}

  // The first item's display text, " <--> ", the second's; "???" for an empty one.
  static std::string Caption(const CQ7Item& first, const CQ7Item& second);
  // The diagram the embedded editor starts from: the first item at column 2, the second 6 columns
  // right of the first's width, each on row 1 with an instance name, row 3 when not a block, row 2
  // otherwise (so that their first pins share a row); then one link without source (id 0) into
  // every input of either item that already has a link in `doc`.
  static std::string BuildText(const CQ7EditFBDDoc& doc, const CQ7Item& first, const CQ7Item& second);
  // The links of an FBD text that run from one of the two items to one of them: those the user
  // drew. Links without source and links touching any other item are left out.
  static std::vector<CQ7EditFBDDoc::LinkSpec> NewLinks(const std::string& text, DWORD firstId, DWORD secondId);

  // Runs the dialog; true after OK with the embedded editor's text in Result(). False after Cancel,
  // when the dialog could not open, and when the control library could not be loaded.
  bool DoModal(HWND owner);
  const std::string& Result() const { return m_result; }

 private:
  static INT_PTR CALLBACK Proc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);

  std::string m_caption;
  std::string m_text;
  std::string m_projectPath;
  std::string m_folder;
  std::string m_result;
  class CQ7FBDCtrl* m_control = nullptr;
};
