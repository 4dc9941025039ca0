// Link (kind 5) and negated link (kind 6) from an output pin of one item to an input pin of another,
// named by (item id, pin). A link stores no coordinates: its path is computed from the current
// places of its end items, found through the item list, whenever it is drawn or hit-tested.
#pragma once

#include "CQ7Item.h"

#include <memory>
#include <vector>

class CQ7ItemArc : public CQ7Item {
 public:
  // Cursor ids of the jog handles.
  static constexpr DWORD kCursorSizeWE = 32644;
  static constexpr DWORD kCursorSizeNS = 32645;

  CQ7ItemArc(CQ7ItemContext* list, const ItemDesc& desc, const std::string& text);
  const char* GetRuntimeClass() const override { return "CQ7ItemArc"; }
  // Colours by state and data type, thin or three-shaded lines by the cell size, bridges over the
  // vertical segments of the other visible links, and the negation circle.
  void Draw(const CQ7PaintContext& pc, CQ7DrawContext* ctx) override;
  // Links carry no order tag.
  void DrawOrderTag(const CQ7PaintContext&, CQ7DrawContext*) override {}
  // The horizontal cursor over the vertical jog of a four-point path, the vertical one over the
  // loop segment of a six-point path above its start; 0 elsewhere and when an end is a corner.
  DWORD GetSizeCursor(const CQ7CellView* view, POINT pt) const override;
  // Tests the cell rectangle, in the list's view, against every segment inflated by a pixel.
  BOOL IntersectsCells(const RECT& cells) const override;
  BOOL IsLink() const override { return 1; }
  BOOL IsNegatedLink() const override { return kind_ == kQ7KindNegatedLink; }
  // Either end item is greyed.
  BOOL IsGreyed() const override;
  BOOL IntersectsPixels(const CQ7CellView* view, const RECT& pixels) const override;
  BOOL ContainsPixel(const CQ7CellView* view, POINT pt) const override;
  BOOL IntersectRect(const RECT&) const override { return 0; }
  BOOL IsInputLinked(int) const override { return 0; }
  std::string GetDataType() const override { return Info().dataType; }
  int GetItemType() const override { return 28; }
  BOOL ToggleMark() override { return 0; }
  int InputPinAtCell(POINT) const override { return -1; }
  int InputPinAtRow(int) const override { return -1; }
  int OutputPinAtCell(POINT) const override { return -1; }
  int OutputPinAtRow(int) const override { return -1; }
  BOOL CanCycleStyle() const override { return 1; }
  // A link and a negated link swap.
  BOOL CycleStyle(BOOL full) override;
  std::string GetTypeName() const override { return "Arc"; }
  // New ends re-enter the link in the list's link index.
  void Update(const ItemDesc& desc, const std::string& text) override;
  void ResetTypeInfo() override;
  // Links carry no text of their own.
  std::string GetDisplayText() const override { return {}; }

  // Attaches the source end to the output pin at a cell (the first item answering an output pin
  // there, else the first item containing it); 0 and nothing changed when there is none.
  virtual BOOL BindSource(POINT cell);
  // Attaches the target end likewise; refuses an input pin that is already taken.
  virtual BOOL BindTarget(POINT cell);

  // The path in pixels of the view: 0 when an end item is missing. `simple` asks for the simple
  // path explicitly (no quarter-cell moves at block ends); printing, or a list without a router,
  // takes the simple path too.
  int GetPath(const CQ7CellView* view, std::vector<POINT>* points, BOOL simple) const;
  // The end points in pixels before any routing, with the pixel adjustments applied.
  BOOL GetEndPoints(const CQ7CellView* view, BOOL simple, POINT* start, POINT* end) const;

  // Follows the link back to its real source and out to its final targets through corners, and
  // recomputes the names, types and flags below.
  void UpdateTypeInfo();
  const std::string& SourceName() const { return Info().sourceName; }
  DWORD SourceWord() const { return Info().sourceWord; }
  const std::vector<std::string>& TargetNames() const { return Info().targetNames; }
  const std::vector<std::string>& TargetTypes() const { return Info().targetTypes; }
  BOOL IsResolved() const { return Info().resolved; }
  BOOL TypesMatchFlag() const { return Info().typesMatch; }

 private:
  // Rectangles of the path's segments for hit-testing: 2 pixels around each, inflated further by
  // `extra`.
  std::vector<RECT> SegmentRects(const CQ7CellView* view, int extra) const;
  void SimplePath(const CQ7CellView* view, const CQ7Item& src, const CQ7Item& dst, POINT start, POINT end,
                  std::vector<POINT>* points) const;
  // The item's name as a link end and the type at its pin; `known` is false when the project
  // cannot resolve the name.
  std::string EndName(const CQ7Item& item, BOOL isInput, DWORD pin) const;
  std::string EndType(const CQ7Item& item, BOOL isInput, DWORD pin, bool* known) const;

  // What UpdateTypeInfo found; kept only once it ran, so that a link that was never asked costs a
  // pointer.
  struct TypeInfo {
    std::string sourceName;
    std::string dataType = "ANY";
    DWORD sourceWord = 0;
    std::vector<std::string> targetNames;
    std::vector<std::string> targetTypes;
    BOOL resolved = 0;
    BOOL typesMatch = 1;
  };
  const TypeInfo& Info() const;
  std::unique_ptr<TypeInfo> info_;

  // The item list chains the links at the same source item, and at the same target item, through
  // these (in list order).
  friend class CQ7ListItem;
  CQ7Item* nextFromSameItem_ = nullptr;
  CQ7Item* nextIntoSameItem_ = nullptr;

  // The link words of the description, which only links keep (the base class reads and sets them).
  friend class CQ7Item;
  DWORD lane_;
  DWORD bendX_;
  DWORD bendY_;
  DWORD fromId_;
  DWORD fromPin_;
  DWORD toId_;
  DWORD toPin_;
};
