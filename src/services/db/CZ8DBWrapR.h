// Third layer: reads (names by kind, lock owners, comments, descriptions, properties, events), in
// the order of the family's read slots. A reader-only client holds one of these.
#pragma once

#include <string>
#include <vector>

#include "CZ8DBWrapEnum.h"
#include "CZ8DBWrapEnumItem.h"

class CZ8DBWrapR : public CZ8DBWrapEnum {
 public:
  using CZ8DBWrapEnum::CZ8DBWrapEnum;

  // The entries of the current enumeration, in its order, with their kinds and names.
  virtual std::vector<CZ8DBWrapEnumItem> Items();
  // The object's name as its kind names it (project: its path; kinds without names: fixed words).
  virtual std::string ObjectName(DWORD id);
  // Who holds the object's lock: empty when nobody else does, "anonymous" when unknown.
  virtual std::string LockOwner(DWORD id);
  virtual bool IsLocked(DWORD id);
  virtual bool Comment(DWORD object, DWORD kind, std::string& text);
  virtual std::string ProjectPath();
  // The help page of a project block (program or user block type) as HTML: heading, description,
  // inputs and outputs with their types and comments, long comment. Empty when the help library
  // documents the block itself, or when the block is unknown.
  virtual std::string HtmlBlockDescription(const char* name);
  virtual bool ProgramDesc(DWORD program, std::string& name, DWORD* kind, DWORD* language, DWORD* onCall,
                           DWORD* parent);
  // A main program's schedule: every `period` cycles, `phase` cycles in. False for other kinds.
  virtual bool ProgramSchedule(DWORD program, DWORD& period, DWORD& phase);
  virtual bool IsOnCall(DWORD program);
  virtual DWORD ProgramLanguage(DWORD program);
  // Program flag 5 of the program the object belongs to (inherited from parent programs).
  virtual bool ProgramFlag5(DWORD object);
  virtual bool TypeName(DWORD type, std::string& name, DWORD* flags = nullptr);
  // Bits of an integer variable by its type name (8, 16, 32), else 0.
  virtual DWORD IntegerWidth(DWORD var);
  virtual bool GroupDesc(DWORD group, std::string& name, DWORD* kind = nullptr, DWORD* owner = nullptr);
  virtual bool VarDesc(DWORD var, std::string& name, Z8DBVarDesc* desc);
  virtual bool VarInitValue(DWORD var, std::string& value);
  virtual bool VarIOAlias(DWORD var, std::string& alias);
  virtual bool VarTypeName(DWORD var, std::string& name);
  // The symbols named by an expression.
  virtual std::vector<std::string> ExpressionSymbols(const char* expression);
  // The names of the groups users made under `program` (0 = the global groups).
  virtual std::vector<std::string> UserGroups(DWORD program);
  // Hot-restart settings: on/off and the percent of memory kept free for changes while running.
  virtual bool HotRestart(bool& enabled, DWORD& reserve);
  virtual bool Property(DWORD object, DWORD number, std::string& value);
  // The name and the description of a database event code; empty when unknown.
  virtual std::string EventName(DWORD event);
  virtual std::string EventDesc(DWORD event);

  // The full path on disk of a project file.
  virtual bool FilePath(DWORD file, std::string& path);
  // IEC 61131-3 checks: an identifier; a literal of the type; an initial value of the variable
  // (empty = the type's default; an array takes its elements separated by ",").
  virtual bool CheckSymbol(const char* name);
  virtual bool CheckValue(DWORD type, const char* value);
  virtual bool CheckInitValue(DWORD var, const char* value);

  // The source-control state of an object (the project handle names the project); 0 = none.
  virtual DWORD SCState(DWORD object);

  // "ARRAY [0..n-1,...] OF " for a variable with dimensions, else empty.
  static std::string ArrayPrefix(const Z8DBVarDesc& desc);

 protected:
  // The project block named `name`: its program, else its type; 0 when none.
  DWORD ProjectBlock(const char* name);

  static bool Take(const char* text, std::string& out);
  // Takes the serial buffer and releases it; the text split at TAB characters.
  std::vector<std::string> TakeSerialList();
};
