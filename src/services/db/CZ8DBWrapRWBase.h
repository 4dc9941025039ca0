// Fourth layer: writes, locks and the serial buffer, with the last error code (0 after success).
// An operation on an object of the wrong kind sets 43 and fails without calling the library.
#pragma once

#include "CZ8DBWrapR.h"

class CZ8DBWrapRWBase : public CZ8DBWrapR {
 public:
  static constexpr DWORD kWrongKind = 43;

  using CZ8DBWrapR::CZ8DBWrapR;

  // Lock and unlock by the object's kind: program, group (extended form when asked), variable.
  virtual bool Lock(DWORD object, bool extended = false);
  virtual bool Unlock(DWORD object);
  virtual bool SetProperty(DWORD object, DWORD number, const char* value);
  virtual bool SetComment(DWORD object, DWORD kind, const char* text);
  virtual DWORD CreateProgram(const char* name, DWORD kind, DWORD language, DWORD parent);
  // Program flag 5: only a program that is not on call and not of kind 16; children follow.
  virtual bool SetProgramFlag5(DWORD program, bool on);
  virtual DWORD CreateVar(const char* name, DWORD group, DWORD type, DWORD attrs, const char* initValue,
                          DWORD strLen = 0, const DWORD* dims = nullptr);
  virtual bool DeleteVar(DWORD var);
  virtual bool RenameVar(DWORD var, const char* name);
  virtual bool SetVarInitValue(DWORD var, const char* value);
  // A variable's definition as text, and a new variable in `group` from such a text (its id).
  virtual bool SerializeVar(DWORD group, DWORD var, std::string& text);
  virtual DWORD PasteSerializedVar(DWORD group, const char* text);

  DWORD LastError() const { return lastError_; }
  std::string LastMessage() { return Message(lastError_); }

 protected:
  // Stores a write's status as the last error; true on 0.
  bool Status(DWORD code);
  // The library's last error after a create call that answered `id`.
  DWORD Created(DWORD id);

  DWORD lastError_ = 0;
};
