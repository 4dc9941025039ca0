/*
 * Sets up and runs the "Connect" dialog around an embedded FBD editor control, and picks out the
 * links drawn in it. BuildText writes an FBD text in this order: the header, the two item records,
 * one link record without a source for each input that is already linked, all pin records, all
 * property records, then the footer. DoModal builds the control on its own stack and points
 * m_control at it only while RunDialog runs, so Proc can use the control only inside that call.
 * NewLinks then reads an FBD text, such as Result(), and keeps the links that run between the two
 * items.
 */
#include "CQ7DlgConnect.h"

#include "CQ7EditWrapApi.h"
#include "CQ7Item.h"
#include "CQ7ItemDialogs.h"
#include "CQ7ItemKinds.h"
#include "CZ8FBDFile.h"
#include "q7dlgtemplate.h"

std::string CQ7DlgConnect::Caption(const CQ7Item& first, const CQ7Item& second) {
  auto shown = [](const CQ7Item& item) {
    const std::string text = item.GetDisplayText();
    return text.empty() ? std::string("???") : text;
  };
  return shown(first) + " <--> " + shown(second);
}

std::string CQ7DlgConnect::BuildText(const CQ7EditFBDDoc& doc, const CQ7Item& first, const CQ7Item& second) {
  auto row = [](const CQ7Item& item) -> LONG {
    if (item.HasInstanceName()) return 1;
    return item.IsBlock() ? 2 : 3;
  };
  // The second item starts 6 columns past the first item's width. If the first item spans columns
  // 10 to 14, it lands at column 2 and the second at column 4 + 6 = 10.
  const LONG firstWidth = first.Rect().right - first.Rect().left;
  const std::pair<const CQ7Item*, POINT> placed[2] = {{&first, POINT{2, row(first)}},
                                                      {&second, POINT{firstWidth + 6, row(second)}}};
  std::string out = std::string(CZ8FBDFile::kHeader) + "\r\n";
  // Pin and property records are collected apart so that they follow every item and link record in
  // the text.
  std::string pins, properties;
  for (const auto& [item, at] : placed) {
    // The records are written relative to an origin that brings the item's top-left cell to `at`.
    const POINT origin{item->Rect().left - at.x, item->Rect().top - at.y};
    CQ7EditFBDDoc::AppendItemRecord(out, *item, origin);
    CQ7EditFBDDoc::AppendPinRecords(pins, *item, origin);
    CQ7EditFBDDoc::AppendPropertyRecord(properties, *item, origin);
  }
  // The inputs that already have a link take none here: a link without source marks each.
  DWORD linkId = 0;
  for (const CQ7Item* item : {&first, &second}) {
    for (DWORD pin = 0; pin < item->ConnIn(); ++pin) {
      if (!doc.LinkInto(item->Id(), pin)) continue;
      ItemDesc desc = ItemDesc::Zero();
      desc.kind = kQ7KindLink;
      desc.id = ++linkId;
      // Lanes cycle through 0..7, so the ninth link gets lane 1 again.
      desc.lane = linkId % 8;
      desc.bendX = desc.bendY = 50;
      desc.toId = item->Id();
      desc.toPin = pin;
      CZ8FBDFile::AppendRecord(out, desc, {});
    }
  }
  out += pins;
  out += properties;
  out += CZ8FBDFile::kFooter;
  out += "\r\n";
  return out;
}

std::vector<CQ7EditFBDDoc::LinkSpec> CQ7DlgConnect::NewLinks(const std::string& text, DWORD firstId, DWORD secondId) {
  std::vector<CQ7EditFBDDoc::LinkSpec> links;
  CZ8FBDFile file;
  // A text that cannot be opened gives an empty list.
  if (!file.OpenReadText(text.c_str())) return links;
  // Id 0 never counts, so the sourceless links that BuildText wrote are dropped. A link from one
  // item back to itself is kept.
  auto ours = [&](DWORD id) { return id != 0 && (id == firstId || id == secondId); };
  ItemDesc desc;
  std::string recordText;
  while (file.ReadRecord(desc, recordText)) {
    if (!CQ7ItemKinds::IsLinkKind(desc.kind) || !ours(desc.fromId) || !ours(desc.toId)) continue;
    links.push_back({desc.fromId, desc.fromPin, desc.toId, desc.toPin});
  }
  return links;
}

bool CQ7DlgConnect::DoModal(HWND owner) {
  q7::DialogTemplateBuilder t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, 0, 282, 215, "Connect", 8,
                              "MS Shell Dlg");
  t.Item(q7::kButtonAtom, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 173, 194, 50, 14, IDOK);
  t.Item(q7::kButtonAtom, "Cancel", BS_PUSHBUTTON | WS_TABSTOP, 225, 194, 50, 14, IDCANCEL);
  // An empty folder passes null, so the control library is loaded by the usual search.
  CQ7FBDCtrl control(m_folder.empty() ? nullptr : m_folder.c_str());
  m_control = &control;
  // Cleared first, so after Cancel the result is empty.
  m_result.clear();
  const INT_PTR answer = q7dlg::RunDialog(owner, t, &CQ7DlgConnect::Proc, this);
  // Reset so that no pointer outlives the control, which is destroyed when this method returns.
  m_control = nullptr;
  return answer == IDOK;
}

INT_PTR CALLBACK CQ7DlgConnect::Proc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  auto* self = q7dlg::Attach<CQ7DlgConnect>(dlg, msg, lp);
  if (!self) return FALSE;
  switch (msg) {
    case WM_INITDIALOG: {
      SetWindowTextA(dlg, self->m_caption.c_str());
      q7dlg::UseResourceCaptions(dlg);
      // The embedded editor fills the dialog above the buttons.
      if (self->m_control->Create(dlg, q7dlg::ControlArea(dlg, 194))) {
        self->m_control->SetProjectPath(self->m_projectPath);
        self->m_control->SetText(self->m_text);
        SetFocus(self->m_control->Window());
      }
      // FALSE because focus was set by hand. Returning TRUE would let the system move focus to the
      // default control.
      return FALSE;
    }
    case WM_COMMAND:
      if (LOWORD(wp) == IDOK) {
        // Without the control there is nothing to take over: OK changes nothing.
        if (!self->m_control->Window()) {
          EndDialog(dlg, IDCANCEL);
          return TRUE;
        }
        // The text is read before EndDialog, while the control window still exists.
        self->m_result = self->m_control->GetText();
        EndDialog(dlg, IDOK);
        return TRUE;
      }
      if (LOWORD(wp) == IDCANCEL) {
        EndDialog(dlg, IDCANCEL);
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}
