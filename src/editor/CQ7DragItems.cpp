/*
 * Keeps the tool state of an FBD window and the prototype item of each insertion tool. The
 * constructor fills the prototypes and starts on select. Choose keeps exactly one flag set in
 * m_flags and tracks whether the same tool was chosen twice in a row. PrototypeOf hands out
 * prototypes, while SetBlock and SetVariableSize adjust them from settings. RecordText turns a
 * prototype into a full FBD text by writing it into a string through CZ8FBDFile.
 */
#include "CQ7DragItems.h"

#include "CQ7ItemCorner.h"
#include "CQ7ItemKinds.h"
#include "CZ8FBDFile.h"

#include <algorithm>

namespace {

// Indexed by tool number. Rule has no cursor, and the statement tool reuses the break cursor.
constexpr const char* kCursorNames[CQ7DragItems::kToolCount] = {
    "IDC_SELECT", "IDC_FB",    "IDC_VAR",   "IDC_COMMENT", "IDC_ARC",     "IDC_CORNER",
    "IDC_BREAK",  "IDC_LABEL", "IDC_JUMP",  "IDC_LRAIL",   "IDC_CONTACT", "IDC_OR",
    "IDC_COIL",   "IDC_RRAIL", "IDC_PASTE", nullptr,       "IDC_BREAK"};

// Every prototype has id 1 and sits at cell (0, 0), since Zero() leaves the position at 0.
CQ7DragItems::Prototype Make(DWORD kind, DWORD width, DWORD height, DWORD in, DWORD out, std::string text = {}) {
  CQ7DragItems::Prototype p;
  p.desc = ItemDesc::Zero();
  p.desc.kind = kind;
  p.desc.id = 1;
  p.desc.width = width;
  p.desc.height = height;
  p.desc.connIn = in;
  p.desc.connOut = out;
  p.text = std::move(text);
  return p;
}

}  // namespace

// Select, link, paste and rule get no prototype here. The block prototype has no text until
// SetBlock gives it a name, so PrototypeOf(kBlock) stays null until then. The statement tool is a
// break item that carries the text "/ST/".
CQ7DragItems::CQ7DragItems() {
  m_prototypes[kBlock] = Make(kQ7KindBlock, 4, 2, 1, 1);
  m_prototypes[kVariable] = Make(kQ7KindVariable, 8, 1, 1, 1);
  m_prototypes[kComment] = Make(kQ7KindComment, 8, 3, 0, 0);
  m_prototypes[kCorner] = Make(kQ7KindCorner, 1, 1, 1, 1, CQ7ItemCorner::kText);
  m_prototypes[kBreak] = Make(kQ7KindBreak, 1, 1, 0, 0);
  m_prototypes[kLabel] = Make(kQ7KindLabel, 6, 1, 0, 0, "LABEL");
  m_prototypes[kJump] = Make(kQ7KindJump, 5, 1, 1, 1, "LABEL");
  m_prototypes[kLeftRail] = Make(kQ7KindLeftRail, 1, 8, 0, 1);
  m_prototypes[kContact] = Make(kQ7KindContactDirect, 2, 2, 1, 1);
  m_prototypes[kOrRail] = Make(kQ7KindOrRail, 1, 8, 1, 1);
  m_prototypes[kCoil] = Make(kQ7KindCoilDirect, 2, 2, 1, 1);
  m_prototypes[kRightRail] = Make(kQ7KindRightRail, 1, 8, 1, 0);
  m_prototypes[kStatement] = Make(kQ7KindBreak, 1, 1, 0, 0, "/ST/");
  Choose(kSelect);
  m_repeat = false;
}

const char* CQ7DragItems::CursorName(int tool) { return tool >= 0 && tool < kToolCount ? kCursorNames[tool] : nullptr; }

bool CQ7DragItems::Choose(int tool) {
  if (tool < 0 || tool >= kToolCount) tool = kSelect;
  // Choosing the block tool twice in a row answers true, and sets repeat, on the second call.
  const bool again = m_flags[tool] != 0;
  m_flags.fill(0);
  m_flags[tool] = 1;
  m_current = tool;
  m_repeat = again;
  // Choosing any tool drops a pending prototype.
  m_pending = -1;
  return again;
}

const CQ7DragItems::Prototype* CQ7DragItems::PrototypeOf(int tool) const {
  switch (tool) {
    case kSelect:
    case kLink:
    case kPaste:
    case kRule:
      return nullptr;
    case kBlock:
      return m_prototypes[kBlock].text.empty() ? nullptr : &m_prototypes[kBlock];
    default:
      // Tool 0 and negative numbers were already excluded, so only insertion tools reach this.
      return tool > 0 && tool < kToolCount ? &m_prototypes[tool] : nullptr;
  }
}

void CQ7DragItems::SetDefaults(DWORD blockWidth, DWORD varWidth, DWORD varHeight) {
  // A width of 0 keeps the current width.
  if (blockWidth > 0) m_prototypes[kBlock].desc.width = blockWidth;
  SetVariableSize(static_cast<int>(varWidth), static_cast<int>(varHeight));
}

void CQ7DragItems::SetBlock(const std::string& name, int inputs, int outputs, BOOL instance) {
  Prototype& p = m_prototypes[kBlock];
  p.desc.connIn = static_cast<DWORD>(std::max(inputs, 0));
  p.desc.connOut = static_cast<DWORD>(std::max(outputs, 0));
  // A pin per row below the title row, and a row for the instance name above.
  p.desc.height = std::max(p.desc.connIn, p.desc.connOut) + 1 + (instance ? 1 : 0);
  // With an instance, "TON" becomes ":TON". A name that already holds a colon, or an empty name,
  // stays as it is.
  p.text = instance && !name.empty() && name.find(':') == std::string::npos ? ":" + name : name;
}

void CQ7DragItems::SetVariableSize(int width, int height) {
  if (width > 0) m_prototypes[kVariable].desc.width = static_cast<DWORD>(width);
  if (height > 0) m_prototypes[kVariable].desc.height = static_cast<DWORD>(height);
}

std::string CQ7DragItems::RecordText(const Prototype& prototype) {
  std::string out;
  CZ8FBDFile file;
  // TRUE writes the header into `out`, and Close(TRUE) appends the footer.
  file.OpenWriteText(&out, TRUE);
  ItemDesc d = prototype.desc;
  // Corners are written as blocks of their own text, as a saved file holds them.
  if (d.kind == kQ7KindCorner) d.kind = kQ7KindBlock;
  file.WriteText(CZ8FBDFile::FormatRecord(d, prototype.text));
  file.Close(TRUE);
  return out;
}
