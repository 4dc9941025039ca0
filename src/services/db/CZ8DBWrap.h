// First layer of the project database wrappers: the connection and project handles, open and close,
// attach (borrow another wrapper's handles), messages, events and languages. Each operation is
// virtual; the layers below add enumeration, reads and writes. The library is bound at run time:
// without it every operation fails and the project features are off.
#pragma once

#include <memory>
#include <string>

#include "binders/CZ8DBSrvApi.h"

class CZ8DBWrap {
 public:
  // `libraryFolder`: load the database library from that folder only (tests); null = usual search.
  explicit CZ8DBWrap(const char* libraryFolder = nullptr);
  virtual ~CZ8DBWrap();
  CZ8DBWrap(const CZ8DBWrap&) = delete;
  CZ8DBWrap& operator=(const CZ8DBWrap&) = delete;

  // Connects (user empty = login name) and opens the project; handles go to the optional outs.
  virtual bool Open(const char* server, DWORD port, DWORD flags, const char* user, const char* projectPath,
                    DWORD* connection = nullptr, DWORD* project = nullptr);
  virtual bool OpenLocal(const char* projectPath, const char* user = nullptr);
  // A borrowing wrapper only releases; else closes the project and disconnects.
  virtual void Close();
  // Creates the project folder's database and opens it; on any failure nothing stays open.
  virtual bool Create(const char* projectPath, const char* user = nullptr);
  // Deletes the project at `projectPath` (refused while anyone has it open, this wrapper included).
  virtual bool Delete(const char* projectPath);
  // Copies the global declarations of the project at `sourcePath` into the open project; names
  // taken here keep this project's declaration.
  virtual bool CopyDeclarations(const char* sourcePath);
  // Borrows the handles of another wrapper, or a given pair; a borrower never closes them.
  virtual bool Attach(const CZ8DBWrap& other);
  virtual bool Attach(DWORD connection, DWORD project);
  virtual void Release();
  virtual DWORD ProjectHandle() const { return project_; }
  virtual DWORD ConnectionHandle() const { return connection_; }
  virtual bool IsOpen() const { return connection_ != 0 && project_ != 0; }
  // Project properties 10 and 12: true when non-empty.
  virtual bool IsLibraryProject();
  virtual bool HasProperty12();
  // The text of a library error code; empty = no message.
  virtual std::string Message(DWORD code);
  // Events of the project reach `window` as message 1024 while on.
  virtual bool EnableEvents(HWND window, bool on);
  virtual bool DispatchEvent(DWORD event, DWORD argument);
  // An exclusive session on the open project: refused while another client is connected; while it
  // is held nobody else opens the project. The library's code goes to ProjectError().
  virtual bool OpenExclusive();
  virtual bool CloseExclusive();
  // Language code -> availability (the mask, plus the sibling editor library where one is needed).
  virtual bool IsLanguageAvailable(DWORD language);
  // Builds the language mask from the capabilities library and the settings, and installs it.
  virtual void InstallLanguageMask();

  // A copy of the project folder at `source` as a new project at `target`.
  bool CopyProject(const char* source, const char* target);
  // The library's code of the last whole-project call (Delete, CopyDeclarations, CopyProject, the
  // exclusive session).
  DWORD ProjectError() const { return projectError_; }

  bool IsBorrowed() const { return borrowed_; }
  // The bound database library, or null when it is missing or incomplete.
  const CZ8DBSrvApi* Api() const { return api_->IsComplete() ? api_.get() : nullptr; }

 protected:
  std::string libraryFolder_;
  std::unique_ptr<CZ8DBSrvApi> api_;
  DWORD connection_ = 0;
  DWORD project_ = 0;
  bool borrowed_ = false;
  DWORD projectError_ = 0;

 private:
  // Runs `call` with this wrapper's connection, or a local one made for the call when none is open.
  template <typename Call>
  bool WithConnection(Call call);
};
