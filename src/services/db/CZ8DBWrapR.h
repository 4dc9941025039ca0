// Third layer: reads (names by kind, lock owners, comments, descriptions, properties, checks).
// A reader-only client holds one of these.
#pragma once

#include <string>
#include <vector>

#include "CZ8DBWrapEnum.h"

class CZ8DBWrapR : public CZ8DBWrapEnum {
 public:
  using CZ8DBWrapEnum::CZ8DBWrapEnum;

  // The object's name as its kind names it (project: its path; kinds without names: fixed words).
  virtual std::string ObjectName(DWORD id);
  // Who holds the object's lock: empty when nobody else does, "anonymous" when unknown.
  virtual std::string LockOwner(DWORD id);
  virtual bool IsLocked(DWORD id);
  virtual bool Comment(DWORD object, DWORD kind, std::string& text);
  virtual std::string ProjectPath();
  virtual bool ProgramDesc(DWORD program, std::string& name, DWORD* kind, DWORD* language, DWORD* onCall,
                           DWORD* parent);
  virtual bool TypeName(DWORD type, std::string& name, DWORD* flags = nullptr);
  virtual bool VarDesc(DWORD var, std::string& name, Z8DBVarDesc* desc);
  virtual bool VarInitValue(DWORD var, std::string& value);
  virtual bool VarTypeName(DWORD var, std::string& name);
  // Bits of an integer variable by its type name (8, 16, 32), else 0.
  virtual DWORD IntegerWidth(DWORD var);
  virtual bool Property(DWORD object, DWORD number, std::string& value);
  // Program flag 5 of the program the object belongs to (inherited from parent programs).
  virtual bool ProgramFlag5(DWORD object);
  // The symbols named by an expression.
  virtual std::vector<std::string> ExpressionSymbols(const char* expression);

 protected:
  static bool Take(const char* text, std::string& out);
};
