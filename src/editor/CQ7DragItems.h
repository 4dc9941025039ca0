// CQ7DragItems: the tool state of an FBD window. Exactly one of the 17 tools is chosen (select at
// first); the insertion tools each carry a prototype item description that a click writes as one
// FBD record and inserts at the cursor cell. The window owns it; the cursors come from the module.
#pragma once

#include "ItemDesc.h"
#include "win32.h"

#include <array>
#include <string>

class CQ7DragItems {
 public:
  static constexpr int kToolCount = 17;
  enum Tool : int {
    kSelect = 0,
    kBlock = 1,
    kVariable = 2,
    kComment = 3,
    kLink = 4,
    kCorner = 5,
    kBreak = 6,
    kLabel = 7,
    kJump = 8,
    kLeftRail = 9,
    kContact = 10,
    kOrRail = 11,
    kCoil = 12,
    kRightRail = 13,
    kPaste = 14,
    kRule = 15,
    kStatement = 16,
  };
  // The item a tool inserts: its description (position 0, 0) and text.
  struct Prototype {
    ItemDesc desc;
    std::string text;
  };

  CQ7DragItems();

  // The cursor resource of a tool; null for the rule tool and numbers outside 0..16.
  static const char* CursorName(int tool);

  // Chooses a tool (numbers outside 0..16 choose select). Answers whether it was already current,
  // which also sets the repeat flag.
  bool Choose(int tool);
  int Current() const { return m_current; }
  // The tool flag: 1 for the current tool, 0 otherwise and for numbers outside 0..16.
  BOOL IsChecked(int tool) const { return tool >= 0 && tool < kToolCount ? m_flags[tool] : 0; }
  bool Repeat() const { return m_repeat; }
  void ClearRepeat() { m_repeat = false; }

  // The prototype of a tool, null for the tools that insert nothing (select, link, paste, rule) and
  // for a block tool without a block.
  const Prototype* PrototypeOf(int tool) const;
  // The prototype taken by the last button-down with an insertion tool, until the button goes up.
  const Prototype* Pending() const { return m_pending >= 0 ? PrototypeOf(m_pending) : nullptr; }
  void SetPending(bool on) { m_pending = on ? m_current : -1; }

  // Sizes taken from the document when it is bound, and the settings that change them later.
  void SetDefaults(DWORD blockWidth, DWORD varWidth, DWORD varHeight);
  void SetBlock(const std::string& name, int inputs, int outputs, BOOL instance);
  const std::string& BlockName() const { return m_prototypes[kBlock].text; }
  void SetVariableSize(int width, int height);

  // The prototype as FBD text: one record (id 1) relative to cell (0, 0).
  static std::string RecordText(const Prototype& prototype);

  void SetCursor(int tool, HCURSOR cursor) {
    if (tool >= 0 && tool < kToolCount) m_cursors[tool] = cursor;
  }
  void SetDefaultCursor(HCURSOR cursor) { m_defaultCursor = cursor; }
  HCURSOR Cursor(int tool) const {
    return tool >= 0 && tool < kToolCount && m_cursors[tool] ? m_cursors[tool] : m_defaultCursor;
  }

 private:
  std::array<BOOL, kToolCount> m_flags{};
  int m_current = kSelect;
  bool m_repeat = false;
  int m_pending = -1;
  std::array<Prototype, kToolCount> m_prototypes{};
  std::array<HCURSOR, kToolCount> m_cursors{};
  HCURSOR m_defaultCursor = nullptr;
};
