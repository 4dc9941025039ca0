// Fourth layer: writes, locks and the serial buffer, with the last error code (0 after success).
// An operation on an object of the wrong kind sets 43 and fails without calling the library.
#pragma once

#include "CZ8DBWrapR.h"

class CZ8DBWrapRWBase : public CZ8DBWrapR {
 public:
  static constexpr DWORD kWrongKind = 43;

  using CZ8DBWrapR::CZ8DBWrapR;

  // The library marker of the project: property 10 "LIB" and the file "Z8.LIB" in the project
  // folder holding "Z8LIB", or both removed.
  virtual bool SetLibraryMarker(bool on);
  // Lock and unlock by the object's kind: program, group (extended form when asked), variable.
  virtual bool Lock(DWORD object, bool extended = false);
  virtual bool Unlock(DWORD object);
  virtual bool SetProperty(DWORD object, DWORD number, const char* value);
  // The configuration's lock (mode 1 or 5) and its save; only the lock's holder saves, and each save
  // counts up the revision.
  virtual bool LockConfig(DWORD mode);
  virtual bool UnlockConfig();
  virtual bool SaveConfig();
  virtual DWORD ConfigRevision();
  virtual bool SetComment(DWORD object, DWORD kind, const char* text);
  virtual bool SetHotRestart(bool enabled, DWORD reserve);
  virtual DWORD CreateProgram(const char* name, DWORD kind, DWORD language, DWORD parent);
  virtual bool RenameProgram(DWORD program, const char* name);
  virtual bool ChangeProgramLanguage(DWORD program, DWORD language);
  // Refused for a program that has child programs.
  virtual bool DeleteProgram(DWORD program);
  virtual bool SetOnCall(DWORD program, bool onCall);
  // Only a program (else 43); a main program only, every `period` >= 1 cycles, `phase` < period.
  virtual bool SetProgramSchedule(DWORD program, DWORD period, DWORD phase);
  // Stores a changed program, and announces the change to the other clients.
  virtual bool SaveProgramChanges(DWORD program);
  virtual bool RegisterProgramChanges(DWORD program);
  virtual DWORD CreateGroup(const char* name, DWORD kind, DWORD program);
  virtual DWORD CreateType(const char* name, DWORD flags);
  // Program flag 5: only a program that is not on call and not of kind 16; children follow.
  virtual bool SetProgramFlag5(DWORD program, bool on);
  virtual DWORD CreateVar(const char* name, DWORD group, DWORD type, DWORD attrs, const char* initValue,
                          DWORD strLen = 0, const DWORD* dims = nullptr);
  virtual bool DeleteVar(DWORD var);
  virtual bool RenameVar(DWORD var, const char* name);
  // Whether RenameVar would succeed; the reason in the last error when not.
  virtual bool CanRenameVar(DWORD var, const char* name);
  virtual bool MoveVar(DWORD var, DWORD group);
  // Type, dimensions, string length and attributes of the variable.
  virtual bool SetVarDesc(DWORD var, const Z8DBVarDesc& desc);
  virtual bool SetVarInitValue(DWORD var, const char* value);
  virtual bool SetVarIOAlias(DWORD var, const char* alias);
  // A variable's definition as text, and a new variable in `group` from such a text (its id).
  virtual bool SerializeVar(DWORD group, DWORD var, std::string& text);
  // Several variables' definitions as one text; PasteSerializedVar creates them all (the first id)
  // or none.
  virtual bool SerializeSelection(const std::vector<DWORD>& vars, std::string& text);
  virtual DWORD PasteSerializedVar(DWORD group, const char* text);

  // Folders and files of the project folder. A file name is a plain name, never a path.
  virtual DWORD CreateFolder(const char* name, DWORD parent);
  virtual bool RenameFolder(DWORD folder, const char* name);
  // Refused while the folder holds anything.
  virtual bool DeleteFolder(DWORD folder);
  virtual DWORD CreateProjectFile(const char* name, DWORD folder);
  virtual bool RenameProjectFile(DWORD file, const char* name);
  virtual DWORD CopyProjectFile(DWORD file, const char* name);
  // Per-kind files: a base name with the kind's extension (".GRA", ".RCP", ".SPL", ".STB", ".SGL",
  // ".SS5"), forwarded to the file operations above. 0 / false for a kind out of range.
  virtual DWORD CreateKindFile(DWORD kind, const char* base, DWORD folder);
  virtual DWORD FindKindFile(DWORD kind, const char* base);
  virtual bool RenameKindFile(DWORD kind, const char* base, const char* newBase);
  virtual DWORD CopyKindFile(DWORD kind, const char* base, const char* newBase);
  virtual bool DeleteKindFile(DWORD kind, const char* base);
  virtual bool DeleteProjectFile(DWORD file);
  virtual bool SaveProjectFile(DWORD file, const std::string& content);
  // Registers files put into the project folder by other means; how many were new.
  virtual DWORD LookForNewFiles();
  // A program as text through "__DBEXPORT.tmp" in the project folder; the buffer is the caller's
  // (delete[]). An empty or unreadable export gives error 1 and no buffer.
  virtual bool ExportProgram(DWORD program, char*& buffer, DWORD& size);
  // The reverse way: a new program from such a text (its name first checked free).
  virtual bool ImportProgram(const char* buffer, DWORD size);
  // The program that importing the text would create; empty when the text is no export.
  virtual std::string ImportProgramName(const char* buffer, DWORD size);

  static const char* KindExtension(DWORD kind);

  DWORD LastError() const { return lastError_; }
  std::string LastMessage() { return Message(lastError_); }

 protected:
  // Sets 43 and answers false unless `object` is of `kind` (the library is not called then).
  bool IsKind(DWORD object, DWORD kind);
  // Stores a write's status as the last error; true on 0.
  bool Status(DWORD code);
  // The library's last error after a create call that answered `id`.
  DWORD Created(DWORD id);

  DWORD lastError_ = 0;
};
