// The diagram as the order calculator sees it: the records of an FBD text file read into elements
// and connections, without any of the editor's classes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What the calculator makes of each record.
enum class Z8CmpRole : uint8_t {
  kNone,       // comments, pin texts, property texts, unknown records: no part in the order
  kElement,    // variables, constants, blocks, contacts, coils: numbered by data flow
  kLabel,      // first in its network
  kJump,       // jumps and returns: last in their network
  kStatement,  // a break that holds a statement ("/ST/..."): first in the network below it
  kBreak,      // a plain break: separates networks, no number
  kCorner,     // passes its input through
  kLeftRail,   // the constant TRUE of a rung
  kOrRail,     // wired OR: evaluated, no number
  kRightRail,  // sink, no number
};

struct Z8CmpElement {
  uint32_t id = 0;
  std::string keyword;  // "@VAR", "@BOX", ...
  Z8CmpRole role = Z8CmpRole::kNone;
  uint32_t x = 0, y = 0, w = 0, h = 0;
  uint32_t inputs = 0, outputs = 0;  // the record's "C=" counts
  std::string text;
};

struct Z8CmpConnection {
  uint32_t id = 0;
  bool negated = false;
  uint32_t fromId = 0, fromPin = 0, toId = 0, toPin = 0;
};

// Error codes, also answered by Z8CmpGetLastError.
enum : uint32_t {
  kZ8CmpOk = 0,
  kZ8CmpBadArguments = 1,  // null or empty file name, null slots
  kZ8CmpCannotRead = 2,    // the file does not exist or cannot be read
  kZ8CmpNotFbd = 3,        // no "#info=WSED1EDT" header
  kZ8CmpDuplicateId = 4,   // two items or two links with the same id
  kZ8CmpTooManyItems = 5,  // more numbered items than slots
  kZ8CmpTooComplex = 6,    // the feedback structure exceeds the work budget
  kZ8CmpInternal = 7,      // out of memory or another failure inside the library
};

struct Z8CmpProgram {
  std::vector<Z8CmpElement> elements;  // in file order
  std::vector<Z8CmpConnection> connections;
  uint32_t error = kZ8CmpOk;
  uint32_t skippedRecords = 0;  // record lines that could not be read

  // Reads FBD text. Sets `error` to kZ8CmpNotFbd without the header, kZ8CmpDuplicateId for a
  // repeated id; unreadable record lines are skipped and counted.
  static Z8CmpProgram Parse(std::string_view text);
};
