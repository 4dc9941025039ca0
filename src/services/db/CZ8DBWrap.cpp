/*
 * Owns the connection and project handles to the database library bound at run time, and wraps
 * opening, creating, deleting, copying and borrowing projects. Open, OpenLocal and Create first
 * Close whatever is held, and leave both handles 0 unless every step succeeded. Close either gives
 * the handles back to the library or, for a pair borrowed through Attach, only forgets them.
 * Whole-project calls record the library's code in projectError_, using a temporary connection
 * when none is open.
 */
#include "CZ8DBWrap.h"

#include <cstdio>

#include "CZ8FIni.h"
#include "CZ8Folders.h"
#include "binders/CZ8CapsApi.h"

namespace {

// A null text becomes an empty string.
std::string Copy(const char* text) { return text ? text : ""; }

}  // namespace

CZ8DBWrap::CZ8DBWrap(const char* libraryFolder)
    : libraryFolder_(Copy(libraryFolder)), api_(std::make_unique<CZ8DBSrvApi>(libraryFolder)) {}

// The call is qualified, so this class's Close runs: owned handles go back to the library, and
// borrowed ones are only cleared.
CZ8DBWrap::~CZ8DBWrap() { CZ8DBWrap::Close(); }

bool CZ8DBWrap::Open(const char* server, DWORD port, DWORD flags, const char* user, const char* projectPath,
                     DWORD* connection, DWORD* project) {
  // Drops any handles held before, so a failed Open leaves the wrapper closed.
  Close();
  const CZ8DBSrvApi* api = Api();
  if (api != nullptr && projectPath != nullptr) {
    std::string name = Copy(user);
    // An empty or null user falls back to the Windows login name; if that lookup fails, the name
    // stays empty.
    if (name.empty()) {
      char login[256] = {0};
      DWORD size = sizeof(login);
      if (GetUserNameA(login, &size)) name = login;
    }
    connection_ = api->Z8DB_Connect(server, port, flags, 0, name.c_str());
    if (connection_ != 0) {
      project_ = api->Z8DB_OpenProject(connection_, projectPath);
      // A connection without a project is undone, so IsOpen never sees one handle without the
      // other.
      if (project_ == 0) {
        api->Z8DB_Disconnect(connection_);
        connection_ = 0;
      }
    }
  }
  // On failure the outs receive 0.
  if (connection) *connection = connection_;
  if (project) *project = project_;
  return IsOpen();
}

bool CZ8DBWrap::OpenLocal(const char* projectPath, const char* user) { return Open(nullptr, 0, 0, user, projectPath); }

void CZ8DBWrap::Close() {
  if (borrowed_) {
    Release();
    return;
  }
  const CZ8DBSrvApi* api = Api();
  if (api != nullptr && project_ != 0) api->Z8DB_CloseProject(connection_, project_);
  project_ = 0;
  if (api != nullptr && connection_ != 0) api->Z8DB_Disconnect(connection_);
  connection_ = 0;
}

bool CZ8DBWrap::Create(const char* projectPath, const char* user) {
  Close();
  const CZ8DBSrvApi* api = Api();
  if (api == nullptr || projectPath == nullptr) return false;
  connection_ = api->Z8DB_Connect(nullptr, 0, 0, 0, Copy(user).c_str());
  // The library's 0 means the project was created; only then is it opened.
  if (connection_ != 0 && api->Z8DB_CreateProject(connection_, projectPath) == 0)
    project_ = api->Z8DB_OpenProject(connection_, projectPath);
  if (!IsOpen()) Close();
  return IsOpen();
}

template <typename Call>
bool CZ8DBWrap::WithConnection(Call call) {
  const CZ8DBSrvApi* api = Api();
  // Preset so that a missing library or a failed connect reports Z8DB_E_HANDLE instead of an
  // earlier call's code.
  projectError_ = Z8DB_E_HANDLE;
  if (api == nullptr) return false;
  DWORD connection = connection_ != 0 ? connection_ : api->Z8DB_Connect(nullptr, 0, 0, 0, "");
  if (connection == 0) return false;
  projectError_ = call(*api, connection);
  // A connection made only for this call is closed again; the wrapper's own connection stays open.
  if (connection != connection_) api->Z8DB_Disconnect(connection);
  return projectError_ == 0;
}

bool CZ8DBWrap::Delete(const char* projectPath) {
  if (projectPath == nullptr) return false;
  return WithConnection(
      [&](const CZ8DBSrvApi& api, DWORD connection) { return api.Z8DB_DeleteProject(connection, projectPath); });
}

bool CZ8DBWrap::CopyDeclarations(const char* sourcePath) {
  if (!IsOpen() || sourcePath == nullptr) return false;
  projectError_ = Api()->Z8DB_CopyDecl(connection_, project_, sourcePath);
  return projectError_ == 0;
}

bool CZ8DBWrap::CopyProject(const char* source, const char* target) {
  if (source == nullptr || target == nullptr) return false;
  return WithConnection(
      [&](const CZ8DBSrvApi& api, DWORD connection) { return api.Z8DB_CopyProject(connection, source, target); });
}

bool CZ8DBWrap::Attach(const CZ8DBWrap& other) { return Attach(other.connection_, other.project_); }

bool CZ8DBWrap::Attach(DWORD connection, DWORD project) {
  Close();
  connection_ = connection;
  project_ = project;
  // borrowed_ is set even for a zero pair, so the next Close only clears the handles and never
  // closes another owner's.
  borrowed_ = true;
  return IsOpen();
}

void CZ8DBWrap::Release() {
  connection_ = 0;
  project_ = 0;
  borrowed_ = false;
}

bool CZ8DBWrap::IsLibraryProject() {
  // The project object's property 10 counts as true when its text is non-empty.
  const char* text = IsOpen() ? Api()->Z8DB_GetProperty(connection_, project_, project_, 10) : nullptr;
  return text != nullptr && *text != '\0';
}

bool CZ8DBWrap::HasProperty12() {
  const char* text = IsOpen() ? Api()->Z8DB_GetProperty(connection_, project_, project_, 12) : nullptr;
  return text != nullptr && *text != '\0';
}

std::string CZ8DBWrap::Message(DWORD code) {
  const CZ8DBSrvApi* api = Api();
  return api ? Copy(api->Z8DB_GetMessage(code)) : std::string();
}

bool CZ8DBWrap::EnableEvents(HWND window, bool on) {
  if (!IsOpen()) return false;
  Api()->Z8DB_SetNotifyWindow(connection_, window);
  // The notify window is set before events are switched on; the library's 0 means success.
  return Api()->Z8DB_EnableEvents(connection_, project_, on ? 1 : 0) == 0;
}

bool CZ8DBWrap::DispatchEvent(DWORD event, DWORD argument) {
  return IsOpen() && Api()->Z8DB_DispatchEvent(connection_, project_, event, argument) == 0;
}

bool CZ8DBWrap::OpenExclusive() {
  projectError_ = IsOpen() ? Api()->Z8DB_OpenExclusive(connection_, project_) : Z8DB_E_HANDLE;
  return projectError_ == 0;
}

bool CZ8DBWrap::CloseExclusive() {
  projectError_ = IsOpen() ? Api()->Z8DB_CloseExclusive(connection_, project_) : Z8DB_E_HANDLE;
  return projectError_ == 0;
}

bool CZ8DBWrap::IsLanguageAvailable(DWORD language) {
  static const struct {
    DWORD code;
    DWORD bit;
    const char* editor;
  } languages[] = {{1, 0x10, "Q7EditSFC"}, {2, 0x01, nullptr},       {4, 0x04, nullptr},
                   {8, 0x08, nullptr},     {16, 0x02, nullptr},      {32, 0x20, "Q7EditFF"},
                   {64, 0x40, "Q7EditFF"}, {128, 0x100, "Q7EditFF"}, {1024, 0x80, "Q7EditFFLD"}};
  const CZ8DBSrvApi* api = Api();
  if (api == nullptr) return false;
  for (const auto& l : languages) {
    // Each code is looked up in the table; a code not in the table answers false.
    if (l.code != language) continue;
    if (l.editor != nullptr) {
      // The sibling editor must be installed beside us; loading it is how the platform finds it.
      HMODULE module = LoadLibraryA((std::string(l.editor) + ".dll").c_str());
      if (module == nullptr) return false;
      FreeLibrary(module);
    }
    // The answer is the table's bit tested against the mask read back with Z8DB_LgAvail(0, 0).
    return (l.bit & api->Z8DB_LgAvail(0, 0)) != 0;
  }
  return false;
}

void CZ8DBWrap::InstallLanguageMask() {
  const CZ8DBSrvApi* api = Api();
  if (api == nullptr) return;
  DWORD mask = 0;
  // The capabilities library is loaded from the same folder as the database library when one was
  // given.
  CZ8CapsApi caps(libraryFolder_.empty() ? nullptr : libraryFolder_.c_str());
  if (caps.Z8CAPS_GetCaps != nullptr) {
    static const struct {
      DWORD cap;
      DWORD bits;
    } map[] = {{10, 0x30}, {11, 0x04}, {12, 0x08}, {13, 0x01}, {14, 0x02}, {211, 0x40}, {213, 0x100}};
    // Each capability that answers non-zero adds its bits to the mask. Without the capabilities
    // library the mask stays 0.
    for (const auto& m : map)
      if (caps.Z8CAPS_GetCaps(m.cap)) mask |= m.bits;
  }
  // Read through the settings reader, which writes the default back into the file.
  CZ8FIni settings(CZ8Folders::DataIniFile("Z8"));
  int iecOnly = settings.ReadInt("DB", "IECOnly", 1);
  // An IECOnly of 0 installs every bit; any other value installs the mask built above.
  api->Z8DB_LgAvail(1, iecOnly != 0 ? mask : 0xFFFFFFFF);
}
