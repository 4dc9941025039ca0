/*
 * Turns a compiler message line into an item of the target through the cell its two numbers name:
 * Locate selects that item, Mark gives it the step mark.
 */
#include "CQ7MessageLocator.h"

#include "CZ8RTLOutParser.h"

DWORD CQ7MessageLocator::Locate(const char* line, IQ7MessageTarget& target) {
  CZ8RTLOutParser parser;
  if (!parser.Parse(line)) return 0;
  DWORD item = target.FindItemAtCell(parser.GetFirstNumber(), parser.GetSecondNumber());
  if (!item) return 0;
  target.SelectItem(item);
  target.ScrollIntoView(item);
  return item;
}

int CQ7MessageLocator::Mark(const char* line, IQ7MessageTarget& target) {
  // Marks are cleared even when no item ends up marked.
  target.ClearStepMarks();
  DWORD item = 0;
  if (!line || !*line) {
    item = target.SingleSelectedItem();
  } else {
    CZ8RTLOutParser parser;
    if (parser.Parse(line) && parser.HasSecondNumber())
      item = target.FindItemAtCell(parser.GetFirstNumber(), parser.GetSecondNumber());
  }
  if (!item) return 0;
  target.SetStepMark(item);
  target.ScrollIntoView(item);
  return 1;
}
