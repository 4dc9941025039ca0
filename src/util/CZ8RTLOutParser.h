// Splits a compiler message line into the object it names and the position inside that object.
//
// A location line is "<object>: [<step or transition>[-suffix]] [,] [NW<network>[-H]] ... (<x>[,<y>])".
// Lines that start with a blank, or hold no ":", are not locations.
#pragma once

#include <string>

class CZ8RTLOutParser {
 public:
  enum Kind {
    kNone = 0,
    kProgram = 1,     // a plain name
    kCommon = 2,      // "#define <Common>"
    kLibrary = 3,     // "#define <Library>"
    kGlobal = 4,      // "#define <Global>"
    kDefine = 5,      // another "#define" scope, named
    kParen = 6,       // a name that starts with "("
    kQuoted = 7,      // a quoted name
    kTransition = 8,  // "GT..."
    kStep = 9,        // "GS..."
    kStepP1 = 10,     // "GS...-P1"
    kStepN = 11,      // "GS...-N"
    kStepP0 = 12,     // "GS...-P0"
    kVar = 13,        // "<var>"
    kBracket = 14,    // a name in square brackets
    kMacro = 15,      // "GM..."
    kNetworkH = 16,   // "NW...-H"
    kNetwork = 17,    // "NW..."
    kOption = 18,     // an "Opt." line
  };

  // Clears every field, then parses; 1 when the line is a location, else 0.
  int Parse(const char* line);

  // The object kind, copying the object name when asked.
  int GetObjectKind(std::string* name = nullptr) const;
  int GetFirstNumber() const { return first_; }
  int GetSecondNumber() const { return second_; }
  bool HasSecondNumber() const { return hasSecond_; }
  const std::string& GetIdentifier() const { return identifier_; }
  int GetIdentifierKind() const { return identifierKind_; }
  const std::string& GetNetwork() const { return network_; }
  int GetNetworkKind() const { return networkKind_; }

 private:
  void Clear();
  // Reads the object name from p on; returns where the name ends.
  const char* ParseDefine(const char* p);
  const char* ParseName(const char* p);
  const char* ParsePosition(const char* p);

  std::string name_;
  int kind_ = kNone;
  std::string identifier_;
  int identifierKind_ = kNone;
  std::string network_;
  int networkKind_ = kNone;
  int first_ = 0;
  int second_ = 0;
  bool hasSecond_ = false;
};
