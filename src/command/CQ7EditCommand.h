// CQ7EditCommand: the text-command interpreter embedded in each editor. It looks a command name up,
// converts the arguments by their declared types, calls the editor's operation, forms the 64-bit
// result and mirrors the command to the monitor. In help mode commands describe themselves instead.
#pragma once

#include "win32.h"

#include <cstdint>
#include <string>

class CQ7EditOperations;
struct Q7CommandInfo;

class CQ7EditCommand {
 public:
  explicit CQ7EditCommand(CQ7EditOperations* owner) : m_owner(owner) {}
  CQ7EditCommand(const CQ7EditCommand&) = delete;
  CQ7EditCommand& operator=(const CQ7EditCommand&) = delete;

  // Runs argv[0] with its arguments; 0 for an unknown name or without an owner.
  uint64_t Execute(unsigned argc, char** argv);
  // Runs (or, in help mode, describes) one command number; 0 for numbers without an operation.
  uint64_t Dispatch(int number, unsigned argc, char** argv);

  bool InHelpMode() const { return m_helpMode != 0; }
  WORD HelpFormat() const { return m_helpFormat; }
  const std::string& Text() const { return m_text; }

  // The value an argument text converts to by its declared type; absent texts give 0.
  static uint64_t ConvertBool(const char* text);

 private:
  uint64_t DispatchSpecial(const Q7CommandInfo& info, unsigned argc, char** argv);
  uint64_t Help(const char* csvFile);
  uint64_t HelpOn(const char* command);
  uint64_t GetInterfaces(const char* style);
  void DescribeAll();
  void Describe(const Q7CommandInfo& info);

  CQ7EditOperations* m_owner;
  std::string m_text;
  DWORD m_helpMode = 0;
  WORD m_helpFormat = 0;
};
