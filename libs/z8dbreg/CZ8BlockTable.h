// The block table of the registry: reads the readable table file (one section per block) and answers
// lookups by name and by handle. A damaged line is skipped and noted; everything else is kept.
#pragma once

#include "CZ8RegBlock.h"
#include "contracts/z8dbreg.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class CZ8BlockTable {
 public:
  // Why a line of the table was skipped, for diagnostics and tests.
  struct Problem {
    int line = 0;
    std::string reason;
  };

  // Longest block name, pin name or type name the table accepts.
  static constexpr size_t kMaxNameLength = 255;
  // A table file larger than this is refused as not being a table.
  static constexpr size_t kMaxFileSize = 16u << 20;

  // Replaces the table by the blocks of the file; false (empty table) when it cannot be read.
  bool LoadFile(const std::string& path);
  // Replaces the table by the blocks of this text.
  void Parse(std::string_view text);
  void Clear();

  // Handle of the block of this name (matched without regard to ASCII case), 0 when none.
  DWORD Find(std::string_view name) const;
  // The block of a handle, null for 0 or an unknown handle.
  const CZ8RegBlock* Block(DWORD handle) const;
  const CZ8RegBlock* Block(std::string_view name) const { return Block(Find(name)); }

  size_t Size() const { return blocks_.size(); }
  const std::vector<Problem>& Problems() const { return problems_; }

  // Type number of a type name of the table: the numbered elementary types, 10 for ANY and ANY_...,
  // 15 for any other identifier (a library type), 0 for a text that is no type name.
  static DWORD TypeNumber(std::string_view name);
  // Name of a type number, null for 15 and unknown numbers.
  static const char* TypeName(DWORD type);
  static std::string UpperKey(std::string_view name);

 private:
  void BeginBlock(std::string_view header, int line);
  void EndBlock();
  void ParseEntry(std::string_view line, int lineNo);
  bool ParsePin(std::string_view value, CZ8RegPin& pin) const;
  void Note(int line, std::string reason);

  std::vector<std::unique_ptr<CZ8RegBlock>> blocks_;  // handle = index + 1
  std::unordered_map<std::string, DWORD> byName_;     // upper-cased name -> handle
  std::vector<Problem> problems_;

  // State while parsing.
  std::unique_ptr<CZ8RegBlock> pending_;
  int pendingLine_ = 0;
  bool skippingSection_ = false;
};
