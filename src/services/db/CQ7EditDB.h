// The editor's database object: the wrapper chain plus the block registry and the editor's block
// and instance helpers. Without the registry library, library blocks are unknown; without the
// database library, project blocks are.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "CWEditIntellisense.h"
#include "CZ8DBWrapRW.h"
#include "binders/CZ8DBRegApi.h"

class CQ7EditDB : public CZ8DBWrapRW {
 public:
  explicit CQ7EditDB(const char* libraryFolder = nullptr);

  void Close() override;

  // A block by name: in a project a type flagged as a user block, else a program; then the
  // registry. `user` tells which side answered. 0 = no block.
  DWORD FindBlock(const char* name, bool* user = nullptr);
  // Pin counts (EN/ENO not counted): registry first, then the project's block.
  bool PinCounts(const char* name, DWORD& inputs, DWORD& outputs);
  // Pin names: registry blocks through the registry, project blocks from their variables.
  bool PinNames(const char* name, DWORD inputs, DWORD outputs, std::vector<std::string>& inNames,
                std::vector<std::string>& outNames, bool& needEN, bool& needENO);
  // A new instance variable in `program`'s local group for the block; its actual name, or "".
  std::string NewInstanceVar(DWORD program, const char* blockType, const char* name, bool isFunctionBlock);
  // The local group of a program (where pasted definitions go); 0 when none.
  DWORD LocalGroup(DWORD program) { return BlockGroup(program); }

  // The block's description for tooltips: heading (description and comment, left out when
  // `heading` is false), then "\nIN" and "\nOUT" with one indented line per pin. Empty when unknown.
  std::string BlockDescription(const char* name, bool heading = true);
  // Where the help of a block comes from: nowhere (an unknown block, or its page could not be
  // written), a page of ours (a project block's HTML description, written to a fresh temporary file
  // whose path goes to `page`), or the help library (library blocks, and project blocks the library
  // documents itself). The editor shows it (editor/Q7BlockHelp.h): this side opens no window.
  enum class HelpSource { kNone, kPage, kLibrary };
  HelpSource BlockHelpSource(const char* name, std::string* page);
  // The folder the family libraries are loaded from (empty: the usual search).
  const std::string& LibraryFolder() const { return libraryFolder_; }
  // The mark of a variable in variable lists: "(Global)", "(Retain)" or empty.
  std::string VarMark(DWORD var);

  const CZ8DBRegApi& Registry() const { return *registry_; }
  // The intellisense service, told of the program the editor shows; closing the project releases it.
  CWEditIntellisense& Intellisense() { return *intellisense_; }

 private:
  // The program whose variables are the pins of project block `id` (a program, or a type's program).
  DWORD BlockGroup(DWORD id);
  std::string LibraryBlockDescription(DWORD block, const char* name, bool heading);
  std::string ProjectBlockDescription(DWORD block, const char* name, bool heading);
  // Writes `html` to a new file "Help....htm" of the temporary folder; its path, or "".
  static std::string WriteHelpPage(const std::string& html);

  std::unique_ptr<CZ8DBRegApi> registry_;
  std::unique_ptr<CWEditIntellisense> intellisense_;
};
