// Comment (kind 3): a multi-line text that may host a graphic control; without one it has no pins.
// What the text names (a picture, a text file, a graphic control) is read by the comment box, which
// comes with the comment contents.
#pragma once

#include "CQ7CommentContent.h"
#include "CQ7Item.h"

#include <memory>

class CQ7ItemComment : public CQ7Item {
 public:
  // Background colour until the drawing-resource library gives colour 9.
  static constexpr DWORD kDefaultColour = 0xFFFFFF;
  CQ7ItemComment(CQ7ItemContext* list, const ItemDesc& desc, const std::string& text);
  const char* GetRuntimeClass() const override { return "CQ7ItemComment"; }
  void Draw(const CQ7PaintContext& pc, CQ7DrawContext* ctx) override;
  BOOL IsComment() const override { return 1; }
  BOOL IsInputLinked(int) const override { return 0; }
  int GetItemType() const override { return 8; }
  // Pins follow the base rules only while a graphic control is hosted.
  int InputPinAtCell(POINT cell) const override { return HasGraphic() ? CQ7Item::InputPinAtCell(cell) : -1; }
  int InputPinAtRow(int y) const override { return HasGraphic() ? CQ7Item::InputPinAtRow(y) : -1; }
  int OutputPinAtCell(POINT cell) const override { return HasGraphic() ? CQ7Item::OutputPinAtCell(cell) : -1; }
  int OutputPinAtRow(int y) const override { return HasGraphic() ? CQ7Item::OutputPinAtRow(y) : -1; }
  std::string GetTypeName() const override { return "Comment"; }
  // Comments show their whole text, colons included.
  std::string GetDisplayText() const override { return symbol_.Text(); }
  // What the text names, decided again whenever the text changed (at the next drawing).
  const CQ7CommentContent& Content() const { return *content_; }

 private:
  std::shared_ptr<CQ7CommentContent> content_ = std::make_shared<CQ7CommentContent>();
};
