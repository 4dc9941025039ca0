// What the message locator needs of an editor: the diagram's items by identifier (0 = none).
// The editor implements it; util knows nothing of items or windows.
#pragma once

#include "win32.h"

class IQ7MessageTarget {
 public:
  virtual ~IQ7MessageTarget() = default;
  // The first item, other than a link, whose rectangle contains the cell; 0 when none.
  virtual DWORD FindItemAtCell(int x, int y) = 0;
  // Adds the item to the selection.
  virtual void SelectItem(DWORD item) = 0;
  virtual void ScrollIntoView(DWORD item) = 0;
  // Clears the step mark of every item.
  virtual void ClearStepMarks() = 0;
  virtual void SetStepMark(DWORD item) = 0;
  // The selected item when exactly one is selected, else 0.
  virtual DWORD SingleSelectedItem() = 0;
};
