// Break (kind 24): a full-width separator, or a structured statement when its text begins with
// "/ST/"; always pinned to column 0.
#pragma once

#include "CQ7Item.h"

class CQ7ItemBreak : public CQ7Item {
 public:
  static constexpr DWORD kDefaultColour = 0xFFFFFF;
  static constexpr int kMinWidth = 75;
  CQ7ItemBreak(CQ7ItemContext* list, const ItemDesc& desc, const std::string& text);
  const char* GetRuntimeClass() const override { return "CQ7ItemBreak"; }
  void Draw(const CQ7PaintContext& pc, CQ7DrawContext* ctx) override;
  BOOL IsBreak() const override { return 1; }
  BOOL IsStatement() const override { return Text().rfind("/ST/", 0) == 0; }
  std::string GetStatementArgument() const override;
  BOOL IsInputLinked(int) const override { return 0; }
  int GetItemType() const override { return 1; }
  // Keeps everything up to and including the first ":" and puts the argument after it.
  BOOL SetStatementArgument(const std::string& arg) override;
  int InputPinAtCell(POINT) const override { return -1; }
  int InputPinAtRow(int) const override { return -1; }
  int OutputPinAtCell(POINT) const override { return -1; }
  int OutputPinAtRow(int) const override { return -1; }
  void MoveBy(int dx, int dy) override;
  RECT GetDrawRect() const override;
  std::string GetTypeName() const override { return "Break"; }
  // The comment shows the whole text.
  std::string GetDisplayText() const override { return symbol_.Text(); }
  int Depth() const { return depth_; }
  void SetDepth(int depth) { depth_ = depth < 0 ? 0 : depth; }
  // The width of the diagram, which the item list computes.
  void SetDiagramWidth(int width) { diagramWidth_ = width; }

 private:
  int depth_ = 0;
  int diagramWidth_ = 0;
};
