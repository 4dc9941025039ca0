// CQ7FBDKeyboard: the key and typing tables of an FBD window. Keys from Tab to F2 navigate, scroll,
// move, align, delete and cancel; typed characters zoom, toggle the order display or start editing
// the single selected item. Moving, aligning and deleting need an editable window.
#pragma once

#include "win32.h"

class CQ7EditFBDWnd;

class CQ7FBDKeyboard {
 public:
  explicit CQ7FBDKeyboard(CQ7EditFBDWnd& wnd) : m_wnd(wnd) {}

  // WM_KEYDOWN; false for the keys that go to default processing.
  bool KeyDown(UINT vk, bool shift, bool ctrl);
  // WM_CHAR.
  void Char(unsigned char ch);

 private:
  // Selects the item (alone) and scrolls it into view; nothing for null.
  void SelectAndShow(class CQ7Item* item);
  // Moves the selection by a step as one undo step.
  void Move(int dx, int dy);
  void Align(int dx, int dy);
  // Selects every item whose top row lies in first..last.
  void SelectRows(int first, int last);

  CQ7EditFBDWnd& m_wnd;
};
