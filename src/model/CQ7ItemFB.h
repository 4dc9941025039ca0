// Function or function-block call (kind 4). connIn and connOut count its inputs and outputs; the
// pins themselves come from the block registry and the project when the block is resolved, which
// happens lazily the first time something needs them.
#pragma once

#include "CPin.h"
#include "CQ7FBPanel.h"
#include "CQ7Item.h"
#include "PinParamRecord.h"
#include "Q7BlockDesc.h"

#include <map>
#include <memory>
#include <vector>

class CQ7ItemFB : public CQ7Item {
 public:
  // The style of a "@PAR" record ("Y=D") in the undo history's texts for a pin without stub that
  // takes no link (status 0).
  static constexpr DWORD kPinOffStyle = 2;
  // The sections of the block settings its owner keeps by block id (the program's option file):
  // the pin statuses, one flag per entry of the pin array, and the watch panel.
  static constexpr const char* kPinStatusSection = "PINSTATUS";
  static constexpr const char* kPanelSection = "FBSPY";
  CQ7ItemFB(CQ7ItemContext* list, const ItemDesc& desc, const std::string& text);
  const char* GetRuntimeClass() const override { return "CQ7ItemFB"; }
  void Draw(const CQ7PaintContext& pc, CQ7DrawContext* ctx) override;
  BOOL IsBlock() const override { return 1; }
  BOOL IsBlockOnly() const override { return 1; }
  BOOL HasInstanceName() const override { return symbol_.HasColon(); }
  BOOL IsUserBlock() const override;
  std::string GetDataType() const override { return TypeName(); }
  std::string GetDbTypeText() const override { return TypeName(); }
  int GetItemType() const override { return 23; }
  BOOL SetPropertyText(const std::string& text) override;
  BOOL HasPropertyText() const override { return !PropertyTextRef().empty(); }
  std::string GetPropertyText() const override { return PropertyTextRef(); }
  const std::string& PropertyTextRef() const {
    static const std::string none;
    return property_ ? *property_ : none;
  }
  std::string GetTypeName() const override { return TypeName(); }
  BOOL IsInputLinked(int pin) const override;
  int InputPinAtRow(int y) const override;
  int OutputPinAtRow(int y) const override;
  std::string GetPinName(BOOL isInput, int index) const override;
  // The numeric id of the pin's type in the project; 0 when unknown or without a project.
  DWORD GetTypeId(BOOL isInput, int pin) const override;
  // Type name, id, pin counts, has-instance and user-block flags.
  void GetBlockDesc(Q7BlockDesc* out) const override;
  int FindPin(const std::string& name, BOOL isInput) const override;
  BOOL Unresolve() override;
  BOOL UnresolveIf(DWORD handle) override;
  POINT InputPoint(int pin) const override;
  POINT OutputPoint(int pin) const override;
  BOOL SetText(const std::string& text) override;
  BOOL SetRect(const RECT& rect) override;
  // Takes the whole text and description; the block resolves again on its next use.
  void Update(const ItemDesc& desc, const std::string& text) override;
  // The rectangle with the watch panel when it is shown.
  RECT GetDrawRect() const override;

  // The data type of an input or output pin; empty for an unknown pin.
  std::string PinTypeName(BOOL isInput, int pin) const;
  // The "@PRO" record of the block: its own description with kind 25, and the property text.
  std::string PropertyRecord(ItemDesc& desc) const;
  // The "@PAR" records: one for each entry of the pin array whose status is 0 or whose text is not
  // empty, with id (block id AND 0xFFFF) << 16 | pin index, the block's top-left cell and
  // T = (block id, pin index). Written in style N, or with markStatus a pin of status 0 in style D.
  std::vector<PinParamRecord> PinParameterRecords(bool markStatus = false) const;
  // The block type: the text after ":" when an instance name precedes it, else the whole text.
  std::string TypeName() const { return symbol_.HasColon() ? symbol_.After() : symbol_.Text(); }
  std::string GetInstanceName() const { return symbol_.HasColon() ? symbol_.Before() : std::string(); }
  // -1 unresolved, 0 unknown type, else the registry's or the project's handle.
  int BlockHandle() const { return blockHandle_; }
  // 1 when the type is known and cannot grow.
  BOOL IsFixedBlock() const;
  BOOL IsExtensible() const;

  // Gives the block a new type and pin counts. A resolved block moves up a row when it gains an
  // instance name and down when it loses one; with `overlapTest` a new rectangle that meets
  // another item is refused and the block left as it was. Links on removed pins are deleted.
  BOOL ApplyBlockDesc(const std::string& typeName, DWORD inputs, DWORD outputs, BOOL hasInstance, BOOL user,
                      BOOL overlapTest);

  // The pin array: the inputs, then a user-defined block's other variables. Resolves first.
  const std::vector<std::unique_ptr<CPin>>& Pins() const;
  CPin* PinByName(const std::string& name) const;
  void SetPinText(int pin, const std::string& text);
  void SetPinStatus(int pin, DWORD status);
  // The statuses of the pin array as the owner keeps them under kPinStatusSection ("1,0,1"); the
  // block reads them back from there when it builds its pins.
  std::string PinStatusSetting() const;
  // Empties the pin array; the next use rebuilds it with the statuses the owner then keeps.
  void ForgetPinStatus();

  void ResolveBlock();
  BOOL IsResolved() const { return blockHandle_ != -1; }
  // After a resolution that took pins away: the input and output counts before it (the links on
  // pins from the current counts up to these are the item list's to drop). Answers whether there
  // are such pins and forgets them.
  BOOL TakeSurplusPins(DWORD* inputsEnd, DWORD* outputsEnd);

  // The instance watch panel, read from the owner's kPanelSection setting when the block resolves;
  // the owner keeps a change when it stores PanelSetting.
  BOOL IsPanelShown() const { return panel_.shown; }
  BOOL CanShowPanel() const { return 1; }
  void ShowPanel(BOOL on);
  RECT GetPanelRect() const;
  BOOL PanelClick(POINT cell);
  BOOL MovePanel(int dx, int dy);
  BOOL SizePanel(int dw, int dh);
  // The split from a pixel offset into the panel, its last column not counted in `width`.
  BOOL SetPanelSplitAt(int offset, int width);
  const CQ7FBPanel& Panel() const { return panel_; }
  void LoadPanel();
  std::string PanelSetting() const { return panel_.Format(); }
  // The entries the panel lists: inputs, outputs and a user block's other variables.
  int PanelEntries() const;
  // The entry shown on the panel row of a cell: its live symbol and index in the full pin list
  // (inputs, outputs, other variables). False for the title row, other cells or past the end.
  BOOL PanelEntryAt(POINT cell, std::string* symbol, int* index) const;
  // The cell is on the panel's top row left of its last column (the move handle).
  BOOL PanelTitleHit(POINT cell) const;
  // The cell is the panel's bottom-right cell (the size handle).
  BOOL PanelCornerHit(POINT cell) const;
  // The pixel lies within 3 pixels of the split line, below the panel's top row.
  BOOL PanelSplitterHit(const CQ7CellView* view, POINT pt) const;
  // Zones of a pixel in the panel: 1 top row (move), 2 last column (buttons), 3 bottom-right cell
  // (size), 4 splitter, 5 name column, 6 value column; 0 outside or while hidden.
  int PanelZoneAt(const CQ7CellView* view, POINT pt) const;
  // The split from a pixel x of the view; answers whether it changed.
  BOOL SetPanelSplit(const CQ7CellView* view, LONG x);

 private:
  void EnsureResolved() const;
  // The rectangle the block takes with these counts (moved by a change of its instance row).
  RECT CountsRect(DWORD inputs, DWORD outputs, BOOL hasInstance) const;
  // Counts, rectangle, text and flags of a block description, without touching any link.
  void ApplyCounts(const std::string& typeName, DWORD inputs, DWORD outputs, BOOL hasInstance, BOOL user);
  void RebuildPins();
  void RebuildLibraryPins(std::vector<std::unique_ptr<CPin>>& all) const;
  void RebuildUserPins(std::vector<std::unique_ptr<CPin>>& all) const;
  // The block's statuses from the owner's setting, one flag per entry of the pin array.
  std::vector<DWORD> ReadPinStatus() const;
  int InstanceRows() const { return symbol_.HasColon() ? 1 : 0; }

  int blockHandle_ = -1;
  // Counts before a resolution shrank them, while links may still sit on the pins it removed.
  DWORD surplusIn_ = 0;
  DWORD surplusOut_ = 0;
  BOOL userBlock_ = 0;
  // Most blocks have no property text: the text is made when the first non-empty one comes.
  std::unique_ptr<std::string> property_;
  void SetProperty(const std::string& text) {
    if (!text.empty())
      property_ = std::make_unique<std::string>(text);
    else
      property_.reset();
  }
  // The pins of a resolved block; a block without any keeps a null pointer.
  struct PinSet {
    std::vector<std::unique_ptr<CPin>> pins;
    std::map<std::string, CPin*> byName;
    std::vector<std::string> outputNames;
    std::vector<std::string> outputTypes;
    // Every entry of the watch panel as the last rebuild listed it: (name, live symbol).
    std::vector<std::pair<std::string, std::string>> panelEntries;
  };
  // The pin set, or an empty one when the block has none.
  const PinSet& R() const;
  std::unique_ptr<PinSet> pinSet_;
  CQ7FBPanel panel_;
};
