/*
 * Constructs power rails with vertical resizing on. Both rails share one class, so each pin query
 * first checks the kind. Only the right rail answers input queries and only the left rail answers
 * output queries; the other side always gets -1.
 */
#include "CQ7ItemPower.h"

CQ7ItemPower::CQ7ItemPower(CQ7ItemContext* list, const ItemDesc& desc, const std::string& text)
    : CQ7Item(list, desc, text) {
  sizableV_ = 1;
}

int CQ7ItemPower::InputPinAtCell(POINT cell) const { return kind_ == kQ7KindRightRail && CellInside(cell) ? 0 : -1; }
int CQ7ItemPower::InputPinAtRow(int y) const { return kind_ == kQ7KindRightRail ? RowPin(y) : -1; }
int CQ7ItemPower::OutputPinAtCell(POINT cell) const { return kind_ == kQ7KindLeftRail && CellInside(cell) ? 0 : -1; }
int CQ7ItemPower::OutputPinAtRow(int y) const { return kind_ == kQ7KindLeftRail ? RowPin(y) : -1; }
