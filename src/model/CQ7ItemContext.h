// What an item sees of the list that holds it: the other items and links it resolves against, the
// project it takes its types and pins from, the program name, the view and link router it draws
// with, and the settings its owner keeps per block. The item list implements it; an item never
// reaches further up. Nothing here opens a window or a file: a block's stored settings are read
// through the owner, which alone knows where they live, and only the owner writes them.
#pragma once

#include "win32.h"

#include <functional>
#include <string>
#include <vector>

class CQ7CellView;
class CQ7EditDB;
class CQ7Item;

class CQ7ItemContext {
 public:
  virtual ~CQ7ItemContext() = default;

  // Receives each item that the list deletes (just before) or creates by itself, so that the caller
  // can record it for undo.
  using ItemSink = std::function<void(const CQ7Item&)>;

  // The items and links around an item.
  virtual CQ7Item* FindItem(DWORD id) const = 0;
  virtual CQ7Item* ItemAtCell(POINT cell) const = 0;
  virtual CQ7Item* ItemByOutputCell(POINT cell, int* pin) const = 0;
  virtual CQ7Item* ItemByInputCell(POINT cell, int* pin) const = 0;
  virtual int LinksFrom(DWORD id, DWORD pin, std::vector<CQ7Item*>* out) const = 0;
  virtual CQ7Item* LinkInto(DWORD id, DWORD pin) const = 0;
  virtual CQ7Item* FindSource(const CQ7Item* link, DWORD* pin) const = 0;
  virtual void CollectTargets(const CQ7Item* link, std::vector<CQ7Item*>* items, std::vector<DWORD>* pins) const = 0;
  virtual BOOL Overlaps(const CQ7Item* item, const RECT& cells) const = 0;
  virtual RECT Extent() const = 0;
  // The execution-order number of the item with that id; -1 for none.
  virtual int GetOrder(DWORD id) const = 0;

  // What an item tells its list about itself: a link whose ends changed, a block that lost pins or
  // waits to resolve, links on pins a block no longer has.
  virtual void ReindexLink(CQ7Item* link) = 0;
  virtual void NoteBlockToResolve(CQ7Item* block) = 0;
  virtual void DeleteLinksInto(DWORD id, DWORD first, DWORD last, const ItemSink& sink = {}) = 0;
  virtual void DeleteLinksFrom(DWORD id, DWORD first, DWORD last, const ItemSink& sink = {}) = 0;

  // The project: blocks resolve their types and pins through it; null leaves them unknown.
  virtual CQ7EditDB* Database() const = 0;
  // The program shown, in which variables are looked up; empty for none.
  virtual const std::string& ProgramName() const = 0;
  // The base folder of the comments' files, with a trailing separator; empty without a project.
  virtual std::string CommentFolder() const = 0;
  // The view that converts cells to pixels where an item answers in pixels; null: a 16-pixel grid.
  virtual const CQ7CellView* CellView() const = 0;
  // The on-screen route of a link: the number of points, 0 for the simple path.
  virtual int RouteLink(const CQ7Item& link, const CQ7CellView* view, POINT start, POINT end,
                        std::vector<POINT>* points) const = 0;
  // Extensible blocks draw their inputs without names.
  virtual bool HideExtensiblePinNames() const = 0;
  // The setting the owner keeps for block `id` under `section` ("PINSTATUS": the pin statuses,
  // "FBSPY": the watch panel); empty when there is none or nowhere to keep it.
  virtual std::string BlockSetting(const char* section, DWORD id) const = 0;
};
