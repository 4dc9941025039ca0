// The drawing theme: colours of the colour roles, line colours and pen styles of data types, block
// body colours, numbered properties and font faces, read from the readable table "Z8GDI.txt". A
// damaged line is skipped and noted; every other line is kept, over what was there before.
#pragma once

#include "win32.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

class CZ8GdiTheme {
 public:
  // Why a line of the table was skipped, for diagnostics and tests.
  struct Problem {
    int line = 0;
    std::string reason;
  };
  struct TypePen {
    COLORREF color = 0;
    int style = 0;
  };

  // A table file larger than this is refused as not being a table.
  static constexpr size_t kMaxFileSize = 1u << 20;

  // Adds the lines of the file over the current theme; false when it cannot be read.
  bool LoadFile(const std::string& path);
  // Adds the lines of this text over the current theme.
  void Parse(std::string_view text);

  bool HasRole(int role) const { return roles_.count(role) != 0; }
  // Colour of a role, `fallback` when the theme has none.
  COLORREF Role(int role, COLORREF fallback) const;
  // Line colour and style of a type name (without regard to case); false when the type is unknown.
  bool Type(std::string_view name, TypePen* out) const;
  // Body colour of a block type: its own entry, else the "*" entry, else role 105.
  COLORREF Block(std::string_view name) const;
  int Prop(int number) const;
  // Face of a font role, null when the theme has none.
  const char* Font(int role) const;

  const std::vector<Problem>& Problems() const { return problems_; }

  // Upper-cases ASCII a to z only, so names of other code pages pass unchanged.
  static std::string UpperKey(std::string_view name);
  // "R G B" or "#RRGGBB" at the start of `text`; the rest after it goes to `rest`.
  static bool ParseColor(std::string_view text, COLORREF* out, std::string_view* rest);

 private:
  void ParseLine(std::string_view line, int lineNo);
  void Note(int line, std::string reason);

  std::map<int, COLORREF> roles_;
  std::map<std::string, TypePen> types_;  // upper-cased name
  std::map<std::string, COLORREF> blocks_;
  std::map<int, int> props_;
  std::map<int, std::string> fonts_;
  std::vector<Problem> problems_;
};
