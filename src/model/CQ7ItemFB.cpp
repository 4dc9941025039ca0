/*
 * Resolves a block's type against the project's registry or, failing that, against blocks the
 * project itself defines, and builds from it the pins, the outputs' names and types and the watch
 * panel's entries. blockHandle_ is -1 while unresolved, 0 for an unknown type and the found handle
 * otherwise; most queries call EnsureResolved first. Changes of counts go through ApplyCounts,
 * which sets the handle back to -1 and tells the list, so that resolution runs again later. Pins
 * that a lazy resolution takes away are kept in surplusIn_/surplusOut_ and handed over by
 * TakeSurplusPins instead of having their links deleted at once. Pin statuses and the panel's
 * layout come from the owner's per-block settings.
 */
#include "CQ7ItemFB.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "CQ7CellView.h"
#include "CQ7ItemArc.h"
#include "CQ7ItemContext.h"
#include "db/CQ7EditDB.h"

namespace {

// Extensible blocks take 2 to 256 inputs.
constexpr int kMinExtensibleInputs = 2;
constexpr int kMaxExtensibleInputs = 256;
// The registry's type number of a library type, whose name is asked per pin.
constexpr DWORD kLibraryType = 15;

}  // namespace

CQ7ItemFB::CQ7ItemFB(CQ7ItemContext* list, const ItemDesc& desc, const std::string& text) : CQ7Item(list, desc, text) {
  // Pin counts stay within the diagram's limits (an extensible block takes its 2 to 256 inputs from
  // its height when it resolves).
  connIn_ = std::min(connIn_, ItemDesc::kMaxPins);
  connOut_ = std::min(connOut_, ItemDesc::kMaxPins);
  // A description too low for its inputs grows upwards so that every input has its row; where that
  // would cross the top row it grows downwards instead: no item lies above row 0.
  const LONG rows = static_cast<LONG>(connIn_) + 1;
  // Example: 3 inputs need 4 rows; a rectangle from top 5 to bottom 7 becomes 3 to 7, and one from
  // top 1 to bottom 2 would start at -2, so it becomes 1 to 5.
  if (rect_.bottom - rect_.top < rows) {
    LONG top = rect_.bottom - rows;
    if (top < 0 && rect_.top >= 0) top = rect_.top;
    rect_.top = top;
    rect_.bottom = top + rows;
  }
  // Every block sizes horizontally; vertical sizing is switched on in ResolveBlock.
  sizableH_ = 1;
}

// Always reports success.
BOOL CQ7ItemFB::SetPropertyText(const std::string& text) {
  SetProperty(text);
  return 1;
}

BOOL CQ7ItemFB::IsUserBlock() const {
  EnsureResolved();
  return userBlock_;
}

// Before the first rebuild, or after ForgetPinStatus, there is no pin set; an empty static set
// answers instead, so queries see no pins.
const CQ7ItemFB::PinSet& CQ7ItemFB::R() const {
  static const PinSet none;
  return pinSet_ ? *pinSet_ : none;
}

void CQ7ItemFB::EnsureResolved() const {
  // Resolution is lazy: a const query may be the first use that needs the pins.
  if (blockHandle_ == -1) const_cast<CQ7ItemFB*>(this)->ResolveBlock();
}

BOOL CQ7ItemFB::IsExtensible() const {
  CQ7EditDB* db = list_ ? list_->Database() : nullptr;
  // 0 without a project or when the registry lacks the extension query; the registry is asked
  // again on each call.
  if (db == nullptr || db->Registry().Z8DBREG_BlockCanBeExtended == nullptr) return 0;
  const std::string type = TypeName();
  return db->Registry().Z8DBREG_BlockCanBeExtended(type.c_str()) ? 1 : 0;
}

BOOL CQ7ItemFB::IsFixedBlock() const {
  EnsureResolved();
  // Fixed: resolved to a known type (non-zero handle) that cannot be extended.
  return (blockHandle_ != 0 && !IsExtensible()) ? 1 : 0;
}

void CQ7ItemFB::ResolveBlock() {
  // Runs only while unresolved; ApplyCounts, Update, Unresolve and ForgetPinStatus set the handle
  // back to -1.
  if (blockHandle_ != -1) return;
  CQ7EditDB* db = list_ ? list_->Database() : nullptr;
  const std::string type = TypeName();
  DWORD handle = 0;
  BOOL user = 0;
  DWORD inputs = 0, outputs = 0;
  // Without a registry description, the instance flag follows whether the text has a colon; a
  // registry block overrides it by its kind (1: with instance).
  BOOL hasInstance = symbol_.HasColon() ? 1 : 0;
  bool found = false;
  if (db != nullptr) {
    const CZ8DBRegApi& reg = db->Registry();
    handle = reg.Z8DBReg_FindBlock ? reg.Z8DBReg_FindBlock(type.c_str()) : 0;
    if (handle != 0 && reg.Z8DBReg_GetBlockDesc) {
      DWORD kind = 0;
      found = reg.Z8DBReg_GetBlockDesc(handle, &kind, nullptr, &inputs, &outputs) != nullptr;
      hasInstance = kind == 1 ? 1 : 0;
      // A registry block without property text takes the registry's default properties.
      if (found && PropertyTextRef().empty() && reg.Z8DBReg_GetBlockProperties) {
        const char* defaults = reg.Z8DBReg_GetBlockProperties(handle);
        SetProperty(defaults ? defaults : "");
      }
    } else {
      // Not in the registry, or no description query: looked up as a user block, which counts only
      // when the project itself defines it and its pin counts can be read.
      user = 1;
      bool projectSide = false;
      handle = db->FindBlock(type.c_str(), &projectSide);
      found = handle != 0 && projectSide && db->PinCounts(type.c_str(), inputs, outputs);
    }
  }
  if (!found) {
    // An unknown type keeps its counts and rectangle and has no pins.
    blockHandle_ = 0;
    userBlock_ = 1;
    pinSet_.reset();
    return;
  }
  // With property text, the stored counts and rectangle stay; only the symbol is rewritten from
  // the instance and type, and the block becomes vertically sizable.
  if (!PropertyTextRef().empty()) {
    sizableV_ = 1;
    const std::string instance = GetInstanceName();
    symbol_.Set(hasInstance ? instance + ":" + type : type);
  } else {
    if (IsExtensible()) {
      // An extensible block takes its inputs from its height: rows less the title row and the
      // instance rows, clamped to 2..256. Example: 6 rows with InstanceRows 1 give 4 inputs.
      const int rows = static_cast<int>(rect_.bottom - rect_.top) - 1 - InstanceRows();
      inputs = static_cast<DWORD>(std::clamp(rows, kMinExtensibleInputs, kMaxExtensibleInputs));
      sizableV_ = 1;
    }
    // Resolution may run in the middle of a walk over the items (a const query, drawing): it never
    // deletes links here. The pins it takes away are remembered and the item list drops their links
    // in ResolveBlocks, outside any walk.
    const DWORD oldIn = connIn_, oldOut = connOut_;
    // ApplyCounts sets the handle back to -1; the assignment after this branch makes the
    // resolution final.
    ApplyCounts(type, inputs, outputs, hasInstance, user);
    // The surplus keeps the largest counts seen since the last TakeSurplusPins, so several
    // shrinking resolutions report the widest range of pins to drop.
    surplusIn_ = std::max(surplusIn_, oldIn);
    surplusOut_ = std::max(surplusOut_, oldOut);
    if (list_ && (connIn_ < surplusIn_ || connOut_ < surplusOut_)) list_->NoteBlockToResolve(this);
  }
  // Stored as an int; RebuildPins and LoadPanel below read the handle and the user flag set here.
  blockHandle_ = static_cast<int>(handle);
  userBlock_ = user;
  RebuildPins();
  LoadPanel();
}

BOOL CQ7ItemFB::ApplyBlockDesc(const std::string& typeName, DWORD inputs, DWORD outputs, BOOL hasInstance, BOOL user,
                               BOOL overlapTest) {
  // With overlapTest, a rectangle for the new counts that overlaps another item refuses the change
  // before anything is altered.
  if (overlapTest && list_ && list_->Overlaps(this, CountsRect(inputs, outputs, hasInstance))) return 0;
  // Unlike ResolveBlock, this path deletes the links on pins inputs..connIn_-1 and
  // outputs..connOut_-1 at once, before the counts change.
  if (list_ && inputs < connIn_) list_->DeleteLinksInto(id_, inputs, connIn_ - 1);
  if (list_ && outputs < connOut_) list_->DeleteLinksFrom(id_, outputs, connOut_ - 1);
  ApplyCounts(typeName, inputs, outputs, hasInstance, user);
  return 1;
}

// The top moves up one row when an instance name is added and down one when it is removed, but
// only once resolved; the height is the larger count plus the title row plus the instance row.
// Example: top 2, 3 inputs, 1 output, with instance: bottom 7.
RECT CQ7ItemFB::CountsRect(DWORD inputs, DWORD outputs, BOOL hasInstance) const {
  RECT r = rect_;
  const bool had = symbol_.HasColon();
  if (blockHandle_ != -1) {
    if (hasInstance && !had) r.top -= 1;
    if (!hasInstance && had) r.top += 1;
  }
  r.bottom = r.top + static_cast<LONG>(std::max(inputs, outputs)) + 1 + (hasInstance ? 1 : 0);
  return r;
}

void CQ7ItemFB::ApplyCounts(const std::string& typeName, DWORD inputs, DWORD outputs, BOOL hasInstance, BOOL user) {
  property_.reset();
  rect_ = CountsRect(inputs, outputs, hasInstance);
  // Unresolved again: the next query rebuilds the pins from the new counts.
  blockHandle_ = -1;
  if (list_) list_->NoteBlockToResolve(this);
  connIn_ = inputs;
  connOut_ = outputs;
  const std::string instance = GetInstanceName();
  symbol_.Set(hasInstance ? instance + ":" + typeName : typeName);
  userBlock_ = user;
  // The old pins stay until the next rebuild, which copies their texts by name.
}

// Hands over the surplus counts and clears them; answers 1 only when some old pin lies beyond the
// current counts, i.e. pins connIn_..surplusIn_-1 or connOut_..surplusOut_-1 are gone.
BOOL CQ7ItemFB::TakeSurplusPins(DWORD* inputsEnd, DWORD* outputsEnd) {
  const bool any = surplusIn_ > connIn_ || surplusOut_ > connOut_;
  if (inputsEnd) *inputsEnd = surplusIn_;
  if (outputsEnd) *outputsEnd = surplusOut_;
  surplusIn_ = surplusOut_ = 0;
  return any ? 1 : 0;
}

void CQ7ItemFB::RebuildPins() {
  // Inputs, outputs and variables are built together in all; only inputs and variables stay as
  // pins, while outputs are kept by name and type.
  std::vector<std::unique_ptr<CPin>> all;
  if (userBlock_)
    RebuildUserPins(all);
  else
    RebuildLibraryPins(all);
  // The old pins stay in the set until the new ones replace them: their texts carry over by name.
  PinSet& set = *(pinSet_ ? pinSet_ : (pinSet_ = std::make_unique<PinSet>()));
  set.outputNames.clear();
  set.outputTypes.clear();
  set.panelEntries.clear();
  const std::string instance = GetInstanceName();
  std::vector<std::unique_ptr<CPin>> kept;
  for (auto& pin : all) {
    // Outputs of a named instance watch instance.pin; variables got their symbol in
    // RebuildUserPins.
    if (pin->direction == CPin::kOutput && !instance.empty()) pin->liveSymbol = instance + "." + pin->name;
    // Every pin, outputs included, gets a panel entry in build order: inputs, outputs, then
    // variables.
    set.panelEntries.emplace_back(pin->name, pin->liveSymbol);
    if (pin->direction == CPin::kOutput) {
      set.outputNames.push_back(pin->name);
      set.outputTypes.push_back(pin->typeName);
      continue;
    }
    // PinByName still searches the previous set's index here, so an input or variable keeps its
    // text across a rebuild when its name matches.
    if (const CPin* old = PinByName(pin->name)) pin->text = old->text;
    kept.push_back(std::move(pin));
  }
  set.pins = std::move(kept);
  const std::vector<DWORD> status = ReadPinStatus();
  // Statuses apply by position; pins beyond the stored list keep the status they were built with.
  for (size_t i = 0; i < set.pins.size() && i < status.size(); ++i) set.pins[i]->status = status[i];
  // The name index is rebuilt after the assignment to pins, which ended the old pins it pointed
  // to.
  set.byName.clear();
  for (const auto& pin : set.pins) set.byName.emplace(CPin::Key(pin->name), pin.get());
}

void CQ7ItemFB::RebuildLibraryPins(std::vector<std::unique_ptr<CPin>>& all) const {
  // Reached only after ResolveBlock found the block through the project's database.
  const CZ8DBRegApi& reg = list_->Database()->Registry();
  if (!reg.Z8DBReg_GetBlockInput || !reg.Z8DBReg_GetBlockOutput) return;
  const DWORD block = static_cast<DWORD>(blockHandle_);
  auto typeName = [&](DWORD type, bool input, DWORD index) -> std::string {
    const char* name = nullptr;
    // Type 15 pins take a type name per pin from the block; any other type number has one name.
    if (type != kLibraryType)
      name = reg.Z8DBReg_GetBlockPinTypeName ? reg.Z8DBReg_GetBlockPinTypeName(type) : nullptr;
    else if (input && reg.Z8DBReg_GetBlockInputPinTypeName)
      name = reg.Z8DBReg_GetBlockInputPinTypeName(block, index);
    else if (!input && reg.Z8DBReg_GetBlockOutputPinTypeName)
      name = reg.Z8DBReg_GetBlockOutputPinTypeName(block, index);
    return name ? name : "";
  };
  // Null names from the registry become empty names.
  for (DWORD i = 0; i < connIn_; ++i) {
    DWORD type = 0;
    const char* name = reg.Z8DBReg_GetBlockInput(block, i, &type);
    all.push_back(std::make_unique<CPin>(CPin::kInput, name ? name : "", typeName(type, true, i)));
  }
  for (DWORD j = 0; j < connOut_; ++j) {
    DWORD type = 0;
    const char* name = reg.Z8DBReg_GetBlockOutput(block, j, &type);
    all.push_back(std::make_unique<CPin>(CPin::kOutput, name ? name : "", typeName(type, false, j)));
  }
}

void CQ7ItemFB::RebuildUserPins(std::vector<std::unique_ptr<CPin>>& all) const {
  CQ7EditDB& db = *list_->Database();
  // Without an open database no pins are built.
  if (!db.IsOpen() || db.Api() == nullptr) return;
  const DWORD group =
      db.Api()->Z8DB_GetLocalGroup(db.ConnectionHandle(), db.ProjectHandle(), static_cast<DWORD>(blockHandle_));
  // The ids are copied out of the database's list before the per-variable queries below.
  db.EnumVars(group, false);
  std::vector<DWORD> vars;
  for (DWORD i = 0; i < db.Count(); ++i) vars.push_back(db.IdAt(i));
  std::vector<std::unique_ptr<CPin>> ins, outs, others;
  const std::string instance = GetInstanceName();
  for (DWORD var : vars) {
    Z8DBVarDesc desc{};
    std::string name, type;
    if (!db.VarDesc(var, name, &desc)) continue;
    db.VarTypeName(var, type);
    // The input attribute wins over the output attribute; inputs and outputs beyond the block's
    // counts are left out.
    if (desc.attrs & Z8DB_VA_INPUT) {
      if (ins.size() < connIn_) ins.push_back(std::make_unique<CPin>(CPin::kInput, name, type));
    } else if (desc.attrs & Z8DB_VA_OUTPUT) {
      if (outs.size() < connOut_) outs.push_back(std::make_unique<CPin>(CPin::kOutput, name, type));
    } else {
      // Variables marked for editing only stay out of the watch list.
      std::string property;
      db.Property(var, 4, property);
      if (CPin::Key(property).find("<EDIT>") != std::string::npos) continue;
      auto pin = std::make_unique<CPin>(CPin::kVariable, name, type);
      pin->liveSymbol = instance + "." + name;
      others.push_back(std::move(pin));
    }
  }
  // Order in all: inputs, outputs, then the other variables.
  for (auto* part : {&ins, &outs, &others})
    for (auto& pin : *part) all.push_back(std::move(pin));
}

const std::vector<std::unique_ptr<CPin>>& CQ7ItemFB::Pins() const {
  EnsureResolved();
  return R().pins;
}

// Reads only the current set and never resolves, so RebuildPins can use it on the old pins.
CPin* CQ7ItemFB::PinByName(const std::string& name) const {
  const auto it = R().byName.find(CPin::Key(name));
  return it == R().byName.end() ? nullptr : it->second;
}

// Out-of-range pin numbers are ignored; the numbers count the inputs first, then the variables.
void CQ7ItemFB::SetPinText(int pin, const std::string& text) {
  EnsureResolved();
  if (pin >= 0 && static_cast<size_t>(pin) < R().pins.size()) R().pins[static_cast<size_t>(pin)]->text = text;
}

void CQ7ItemFB::SetPinStatus(int pin, DWORD status) {
  EnsureResolved();
  // Any non-zero status is stored as 1.
  if (pin >= 0 && static_cast<size_t>(pin) < R().pins.size())
    R().pins[static_cast<size_t>(pin)]->status = status ? 1 : 0;
}

// "1,0,,1" gives 1,0,1,1; an empty entry gives no flags, a trailing comma adds a last 1, and a
// non-numeric flag reads as 0.
std::vector<DWORD> CQ7ItemFB::ReadPinStatus() const {
  std::vector<DWORD> flags;
  if (!list_) return flags;
  const std::string entry = list_->BlockSetting(kPinStatusSection, id_);
  size_t start = 0;
  while (start <= entry.size() && !entry.empty()) {
    const size_t comma = std::min(entry.find(',', start), entry.size());
    const std::string flag = entry.substr(start, comma - start);
    // An empty flag counts as missing, and missing flags mean 1.
    flags.push_back((flag.empty() || std::atoi(flag.c_str()) != 0) ? 1 : 0);
    start = comma + 1;
  }
  return flags;
}

// The inverse of ReadPinStatus: one 0 or 1 per pin, comma-separated, empty when there are no pins.
std::string CQ7ItemFB::PinStatusSetting() const {
  EnsureResolved();
  std::string entry;
  for (size_t i = 0; i < R().pins.size(); ++i) {
    if (i) entry += ',';
    entry += R().pins[i]->status ? '1' : '0';
  }
  return entry;
}

// With the pin set gone, no text carries over, and statuses are read again from the settings at
// the next resolution.
void CQ7ItemFB::ForgetPinStatus() {
  pinSet_.reset();
  blockHandle_ = -1;
  if (list_) list_->NoteBlockToResolve(this);
}

BOOL CQ7ItemFB::IsInputLinked(int pin) const {
  EnsureResolved();
  if (pin >= 0 && static_cast<size_t>(pin) < R().pins.size()) {
    const CPin& p = *R().pins[static_cast<size_t>(pin)];
    // An input counts as linked when its stub is off (status 0) or it has a parameter text;
    // otherwise the base rule decides.
    if (p.direction == CPin::kInput && (p.status == 0 || !p.text.empty())) return 1;
  }
  return CQ7Item::IsInputLinked(pin);
}

int CQ7ItemFB::InputPinAtRow(int y) const {
  // Rows below the title and instance rows: with top 3 and InstanceRows 1, row 5 is pin 0.
  const int i = y - static_cast<int>(rect_.top) - 1 - InstanceRows();
  return (i >= 0 && i < static_cast<int>(connIn_)) ? i : -1;
}

int CQ7ItemFB::OutputPinAtRow(int y) const {
  const int j = y - static_cast<int>(rect_.top) - 1 - InstanceRows();
  return (j >= 0 && j < static_cast<int>(connOut_)) ? j : -1;
}

// Pins sit on the left and right edges, one row each below the title and instance rows; the pin
// number is not checked.
POINT CQ7ItemFB::InputPoint(int pin) const { return POINT{rect_.left, rect_.top + 1 + InstanceRows() + pin}; }

POINT CQ7ItemFB::OutputPoint(int pin) const { return POINT{rect_.right, rect_.top + 1 + InstanceRows() + pin}; }

std::string CQ7ItemFB::GetPinName(BOOL isInput, int index) const {
  EnsureResolved();
  if (index < 0) return {};
  const auto i = static_cast<size_t>(index);
  if (isInput)
    return (i < R().pins.size() && R().pins[i]->direction == CPin::kInput) ? R().pins[i]->name : std::string();
  return i < R().outputNames.size() ? R().outputNames[i] : std::string();
}

int CQ7ItemFB::FindPin(const std::string& name, BOOL isInput) const {
  EnsureResolved();
  const std::string key = CPin::Key(name);
  if (isInput) {
    // Inputs come first in pins, so the loop stops at the first pin that is not an input.
    for (size_t i = 0; i < R().pins.size() && R().pins[i]->direction == CPin::kInput; ++i)
      if (CPin::Key(R().pins[i]->name) == key) return static_cast<int>(i);
    return -1;
  }
  for (size_t j = 0; j < R().outputNames.size(); ++j)
    if (CPin::Key(R().outputNames[j]) == key) return static_cast<int>(j);
  return -1;
}

// Forces a fresh resolution at once, with the property and the user flag cleared first.
BOOL CQ7ItemFB::Unresolve() {
  blockHandle_ = -1;
  if (list_) list_->NoteBlockToResolve(this);
  property_.reset();
  userBlock_ = 0;
  ResolveBlock();
  return 1;
}

// Re-resolves only a block resolved to that handle; answers 0 for any other.
BOOL CQ7ItemFB::UnresolveIf(DWORD handle) {
  if (blockHandle_ != static_cast<int>(handle)) return 0;
  return Unresolve();
}

BOOL CQ7ItemFB::SetText(const std::string& instance) {
  // Only the instance name of a block can be renamed; the type changes through a description.
  if (!symbol_.HasColon()) return CQ7Item::SetText(instance);
  // Answers whether the displayed text changed.
  const std::string before = GetDisplayText();
  symbol_.Set(instance + ":" + TypeName());
  return GetDisplayText() != before;
}

void CQ7ItemFB::Update(const ItemDesc& desc, const std::string& text) {
  // Only a changed text resets the database handle.
  if (text != symbol_.Text()) {
    ResetDbHandle();
    symbol_.Set(text);
  }
  // Links on pins beyond the new counts are deleted before the base update takes the description.
  if (list_ && desc.connIn < connIn_) list_->DeleteLinksInto(id_, desc.connIn, connIn_ - 1);
  if (list_ && desc.connOut < connOut_) list_->DeleteLinksFrom(id_, desc.connOut, connOut_ - 1);
  CQ7Item::Update(desc, text);
  blockHandle_ = -1;
  if (list_) list_->NoteBlockToResolve(this);
}

BOOL CQ7ItemFB::SetRect(const RECT& rect) {
  EnsureResolved();
  // rows leaves out the instance rows; for an extensible block one more row is the title. Example:
  // 5 rows with InstanceRows 0 give 4 inputs.
  const int rows = static_cast<int>(rect.bottom - rect.top) - InstanceRows();
  if (blockHandle_ != 0 && IsExtensible()) {
    const int inputs = rows - 1;
    // A height giving fewer than 2 or more than 256 inputs is refused before anything changes.
    if (inputs < kMinExtensibleInputs || inputs > kMaxExtensibleInputs) return 0;
    if (!CQ7Item::SetRect(rect)) return 0;
    // Links are dropped only after the base has taken the rectangle.
    if (list_ && static_cast<DWORD>(inputs) < connIn_)
      list_->DeleteLinksInto(id_, static_cast<DWORD>(inputs), connIn_ - 1);
    connIn_ = static_cast<DWORD>(inputs);
    RebuildPins();
    return 1;
  }
  // Any other block needs more rows than pins on each side, one being the title: 3 inputs need at
  // least 4 rows.
  if (rows <= static_cast<int>(connIn_) || rows <= static_cast<int>(connOut_)) return 0;
  return CQ7Item::SetRect(rect);
}

int CQ7ItemFB::PanelEntries() const {
  EnsureResolved();
  // One entry per input or variable and one per output, as in the panel entries.
  return static_cast<int>(R().pins.size() + R().outputNames.size());
}

void CQ7ItemFB::LoadPanel() {
  // Defaults for every entry first, then the owner's stored panel setting over them.
  panel_.SetDefaults(static_cast<int>(R().pins.size() + R().outputNames.size()));
  if (list_) panel_.Parse(list_->BlockSetting(kPanelSection, id_));
}

void CQ7ItemFB::ShowPanel(BOOL on) {
  EnsureResolved();
  panel_.shown = on ? 1 : 0;
}

RECT CQ7ItemFB::GetPanelRect() const { return panel_.Cells(POINT{rect_.left, rect_.top}); }

// With the panel shown, the drawing rectangle is the union of item and panel, so the markers and
// selection frame cover both.
RECT CQ7ItemFB::GetDrawRect() const {
  RECT r = rect_;
  if (!panel_.shown) return r;
  const RECT p = GetPanelRect();
  return RECT{std::min(r.left, p.left), std::min(r.top, p.top), std::max(r.right, p.right),
              std::max(r.bottom, p.bottom)};
}

BOOL CQ7ItemFB::PanelClick(POINT cell) {
  if (!panel_.Click(POINT{rect_.left, rect_.top}, cell, PanelEntries())) return 0;
  return 1;
}

BOOL CQ7ItemFB::MovePanel(int dx, int dy) {
  if (!panel_.Move(POINT{rect_.left, rect_.top}, dx, dy)) return 0;
  return 1;
}

BOOL CQ7ItemFB::SizePanel(int dw, int dh) {
  if (!panel_.Size(dw, dh)) return 0;
  return 1;
}

BOOL CQ7ItemFB::SetPanelSplitAt(int offset, int width) {
  if (!panel_.SetSplitAt(offset, width)) return 0;
  return 1;
}

std::string CQ7ItemFB::PinTypeName(BOOL isInput, int pin) const {
  EnsureResolved();
  if (pin < 0) return {};
  const auto i = static_cast<size_t>(pin);
  if (isInput)
    return (i < R().pins.size() && R().pins[i]->direction == CPin::kInput) ? R().pins[i]->typeName : std::string();
  return i < R().outputTypes.size() ? R().outputTypes[i] : std::string();
}

DWORD CQ7ItemFB::GetTypeId(BOOL isInput, int pin) const {
  const std::string type = PinTypeName(isInput, pin);
  CQ7EditDB* db = list_ ? list_->Database() : nullptr;
  if (type.empty() || db == nullptr || !db->IsOpen()) return 0;
  return db->FindType(type.c_str());
}

void CQ7ItemFB::GetBlockDesc(Q7BlockDesc* out) const {
  if (out == nullptr) return;
  *out = Q7BlockDesc{};
  const std::string type = TypeName();
  // The type name is cut to leave room for the terminator, which the zeroed description supplies.
  const size_t n = std::min(type.size(), sizeof out->typeName - 1);
  std::memcpy(out->typeName, type.data(), n);
  out->id = id_;
  out->inputs = connIn_;
  out->outputs = connOut_;
  out->hasInstance = HasInstanceName() ? 1 : 0;
  // IsUserBlock resolves the block when needed.
  out->userBlock = IsUserBlock() ? 1 : 0;
}

// Exports the item's description as a property record; the property text is its content.
std::string CQ7ItemFB::PropertyRecord(ItemDesc& desc) const {
  Export(desc);
  desc.kind = kQ7KindProperty;
  return PropertyTextRef();
}

std::vector<PinParamRecord> CQ7ItemFB::PinParameterRecords(bool markStatus) const {
  EnsureResolved();
  std::vector<PinParamRecord> records;
  for (size_t i = 0; i < R().pins.size(); ++i) {
    const CPin& pin = *R().pins[i];
    // A pin whose stub is on and which has no text writes no record.
    if (pin.status != 0 && pin.text.empty()) continue;
    PinParamRecord r;
    r.desc = ItemDesc::Zero();
    r.desc.kind = kQ7KindPinParam;
    // The file writes every pin record in style N: a status lives in the option file. The texts of
    // the undo history mark a pin without stub in style D, so that a step restores its status.
    r.desc.styleMode = markStatus && pin.status == 0 ? kPinOffStyle : 0;
    // The record id puts the block id's low 16 bits above the pin index's low 16 bits: block 3,
    // pin 2 gives 0x00030002.
    r.desc.id = ((id_ & 0xFFFFu) << 16) | (static_cast<DWORD>(i) & 0xFFFFu);
    r.desc.x = static_cast<DWORD>(rect_.left);
    r.desc.y = static_cast<DWORD>(rect_.top);
    r.desc.toId = id_;
    r.desc.toPin = static_cast<DWORD>(i);
    r.text = pin.text;
    records.push_back(std::move(r));
  }
  return records;
}

BOOL CQ7ItemFB::PanelEntryAt(POINT cell, std::string* symbol, int* index) const {
  const RECT r = GetPanelRect();
  // The title row and cells outside the panel hold no entry; the first row below the title shows
  // entry firstRow.
  if (!panel_.shown || cell.x < r.left || cell.x >= r.right || cell.y <= r.top || cell.y >= r.bottom) return 0;
  const int entry = panel_.firstRow + static_cast<int>(cell.y - r.top) - 1;
  if (entry < 0 || entry >= static_cast<int>(R().panelEntries.size())) return 0;
  std::string live = R().panelEntries[static_cast<size_t>(entry)].second;
  if (live.empty() && static_cast<size_t>(entry) < R().pins.size() &&
      R().pins[static_cast<size_t>(entry)]->direction == CPin::kInput) {
    // An input shows what feeds it: the link's source, else its parameter text.
    const CQ7Item* link = list_ ? list_->LinkInto(id_, static_cast<DWORD>(entry)) : nullptr;
    live = link ? static_cast<const CQ7ItemArc*>(link)->SourceName() : R().pins[static_cast<size_t>(entry)]->text;
  }
  if (symbol) *symbol = live;
  if (index) *index = entry;
  return 1;
}

BOOL CQ7ItemFB::PanelTitleHit(POINT cell) const {
  const RECT r = GetPanelRect();
  // The title row without its last column, which holds the buttons.
  return (panel_.shown && cell.y == r.top && cell.x >= r.left && cell.x < r.right - 1) ? 1 : 0;
}

BOOL CQ7ItemFB::PanelCornerHit(POINT cell) const {
  const RECT r = GetPanelRect();
  // The bottom-right cell of the panel.
  return (panel_.shown && cell.x == r.right - 1 && cell.y == r.bottom - 1) ? 1 : 0;
}

namespace {

// The panel's pixel rectangle and the x of its split line; the last column holds the buttons and
// does not count in the split.
struct PanelPixels {
  RECT all;
  LONG split;
  LONG lastColumn;
};

PanelPixels PanelGeometry(const CQ7CellView& view, const RECT& cells, int splitPercent) {
  PanelPixels p{};
  p.all = view.CellsToPixels(cells);
  // Left pixel of the button column.
  p.lastColumn = view.CellsToPixels(RECT{cells.right - 1, cells.top, cells.right, cells.bottom}).left;
  // The split lies splitPercent percent across the part left of the button column. Example: a
  // panel from 100 px with buttons from 300 px at 40 percent: split at 180.
  p.split = p.all.left + (p.lastColumn - p.all.left) * splitPercent / 100;
  return p;
}

}  // namespace

BOOL CQ7ItemFB::PanelSplitterHit(const CQ7CellView* view, POINT pt) const {
  if (!view || !panel_.shown) return 0;
  const RECT cells = GetPanelRect();
  const PanelPixels p = PanelGeometry(*view, cells, panel_.split);
  const LONG belowTitle = view->CellsToPixels(RECT{cells.left, cells.top + 1, cells.right, cells.bottom}).top;
  // A 7-pixel band around the split, below the title row.
  return (pt.x >= p.split - 3 && pt.x <= p.split + 3 && pt.y >= belowTitle && pt.y < p.all.bottom) ? 1 : 0;
}

// Zones, checked in this order: 0 outside or no panel, 3 the corner button cell, 2 the rest of the
// button column, 1 the title, 4 the splitter, then 5 left of the split and 6 right of it.
int CQ7ItemFB::PanelZoneAt(const CQ7CellView* view, POINT pt) const {
  if (!view || !panel_.shown) return 0;
  const RECT cells = GetPanelRect();
  const PanelPixels p = PanelGeometry(*view, cells, panel_.split);
  if (pt.x < p.all.left || pt.x >= p.all.right || pt.y < p.all.top || pt.y >= p.all.bottom) return 0;
  const LONG lastRow = view->CellsToPixels(RECT{cells.left, cells.bottom - 1, cells.right, cells.bottom}).top;
  const LONG belowTitle = view->CellsToPixels(RECT{cells.left, cells.top + 1, cells.right, cells.bottom}).top;
  if (pt.x >= p.lastColumn && pt.y >= lastRow) return 3;
  if (pt.x >= p.lastColumn) return 2;
  if (pt.y < belowTitle) return 1;
  if (PanelSplitterHit(view, pt)) return 4;
  return pt.x < p.split ? 5 : 6;
}

BOOL CQ7ItemFB::SetPanelSplit(const CQ7CellView* view, LONG x) {
  if (!view || !panel_.shown) return 0;
  const PanelPixels p = PanelGeometry(*view, GetPanelRect(), panel_.split);
  // Passes the offset from the panel's left edge and the width without the button column.
  return SetPanelSplitAt(static_cast<int>(x - p.all.left), static_cast<int>(p.lastColumn - p.all.left));
}
