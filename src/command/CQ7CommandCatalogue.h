// The catalogue of text commands: for every command number its name, the operation it calls, the
// declared return type and parameter texts, and what the FBD editor does with it. One table, read
// by the name map, the dispatcher and the interface descriptions.
#pragma once

#include "win32.h"

#include <cstdint>
#include <initializer_list>

class CQ7EditOperations;

// What the FBD editor does with a command today. Nothing a host sees depends on it: it documents
// the catalogue, and the tests check each command against it.
enum class Q7Behaviour : uint8_t {
  kImplemented,      // carried out by the FBD editor or the generic editor (their override of the operation)
  kNotBuilt,         // the FBD editor will carry it out; not built yet, the operation answers its default
  kInterpreter,      // handled by the interpreter itself; no operation of the editor
  kAnswersZero,      // nothing happens; 0
  kDoesNothing,      // nothing happens; the operation returns nothing
  kAnswersTrue,      // nothing happens; 1
  kAnswersMinusOne,  // nothing happens; -1
};

// How an argument text becomes a value, chosen by the parameter's declared type.
enum class Q7ArgKind : uint8_t {
  kBool,    // BOOL: a number, or TRUE/ON/FALSE/OFF
  kInt,     // int, WORD: atoi
  kLong,    // DWORD, COLORREF, long: atol
  kText,    // LPCSTR: the argument pointer itself
  kNumber,  // handles, pointer-sized values and record addresses: unsigned decimal, 64-bit
};

struct Q7CommandInfo {
  using InvokeFn = uint64_t (*)(CQ7EditOperations* editor, const uint64_t* args);
  static constexpr int kMaxParams = 6;

  constexpr Q7CommandInfo(int num, const char* commandName, const char* func, const char* ret, Q7Behaviour cls,
                          std::initializer_list<const char*> paramTexts, InvokeFn fn)
      : number(num), name(commandName), function(func), returns(ret), behaviour(cls), invoke(fn) {
    for (const char* p : paramTexts) {
      if (paramCount == kMaxParams) break;
      params[paramCount] = p;
      kinds[paramCount] = KindOf(p);
      ++paramCount;
    }
  }

  static constexpr bool StartsWith(const char* text, const char* type) {
    for (; *type; ++type, ++text)
      if (*text != *type) return false;
    return *text == ' ' || *text == '\0';
  }
  static constexpr Q7ArgKind KindOf(const char* p) {
    if (StartsWith(p, "BOOL")) return Q7ArgKind::kBool;
    if (StartsWith(p, "int") || StartsWith(p, "WORD")) return Q7ArgKind::kInt;
    if (StartsWith(p, "DWORD") || StartsWith(p, "COLORREF") || StartsWith(p, "long")) return Q7ArgKind::kLong;
    if (StartsWith(p, "LPCSTR")) return Q7ArgKind::kText;
    return Q7ArgKind::kNumber;
  }

  int number;
  const char* name;      // upper-case command name; empty for the one command reached only by number
  const char* function;  // operation name, as the descriptions show it
  const char* returns;   // declared return type
  Q7Behaviour behaviour;
  const char* params[kMaxParams] = {};
  Q7ArgKind kinds[kMaxParams] = {};
  int paramCount = 0;
  // Converts nothing itself: calls the operation with the converted arguments and forms the result.
  // Null for the commands whose dispatch is special.
  InvokeFn invoke;
};

// The command numbers, named by their operations: q7cmd::kHelp, q7cmd::kFindReplace, ...
namespace q7cmd {
#define Q7_OP(num, name, func, ...) inline constexpr int k##func = num;
#define Q7_SPECIAL(num, name, func, ...) inline constexpr int k##func = num;
#include "CommandCatalogue.inc"
#undef Q7_OP
#undef Q7_SPECIAL
}  // namespace q7cmd

class CQ7CommandCatalogue {
 public:
  static constexpr int kCommandCount = 584;  // numbers 0 to 583

  // The entry of a number, or null for numbers without an operation (and outside the range).
  static const Q7CommandInfo* Find(int number);
  // Every entry, in number order.
  static const Q7CommandInfo* Begin();
  static const Q7CommandInfo* End();
};
