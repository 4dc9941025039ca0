/*
 * Reads objects of the open project through the library: names, descriptions, comments,
 * properties, locks, schedules and checks. Each text is copied into a std::string by Take, so a
 * null answer becomes empty. Most reads answer false, 0 or empty while no project is open. Items
 * turns the current id array into named entries, and HtmlBlockDescription enumerates a block's
 * local variables to format them. Lists the library returns through its serial buffer are split at
 * tabs by TakeSerialList.
 */
#include "CZ8DBWrapR.h"

#include "CZ8DBVarDims.h"
#include "CZ8Text.h"
#include "binders/CZ8HLPApi.h"

// Copies a library text, treating null as empty. It answers true only when something non-empty
// came back, which is how most reads below judge success.
bool CZ8DBWrapR::Take(const char* text, std::string& out) {
  out = text ? text : "";
  return !out.empty();
}

std::vector<CZ8DBWrapEnumItem> CZ8DBWrapR::Items() {
  std::vector<CZ8DBWrapEnumItem> items;
  if (!IsOpen()) return items;
  items.reserve(ids_.size());
  // Kind and name are read for each id at this moment, so the entries keep those values even if
  // the project changes later.
  for (DWORD id : ids_) items.emplace_back(id, Api()->Z8DB_GetKindOfObject(id), ObjectName(id));
  return items;
}

std::string CZ8DBWrapR::ObjectName(DWORD id) {
  if (!IsOpen()) return {};
  const CZ8DBSrvApi* a = Api();
  std::string name;
  // Each kind has its own describe call that answers the name. Kinds without a stored name get a
  // fixed label, and an unknown kind answers empty.
  switch (a->Z8DB_GetKindOfObject(id)) {
    case Z8DB_K_CLIENT:
      Take(a->Z8DB_GetClientName(id), name);
      break;
    case Z8DB_K_PROJECT:
      // A project's name is its path.
      name = ProjectPath();
      break;
    case Z8DB_K_PROGRAM:
      Take(a->Z8DB_GetProgramDesc(connection_, project_, id, nullptr, nullptr, nullptr, nullptr), name);
      break;
    case Z8DB_K_GROUP:
      Take(a->Z8DB_GetGroupDesc(connection_, project_, id, nullptr, nullptr), name);
      break;
    case Z8DB_K_TYPE:
      Take(a->Z8DB_GetTypeDesc(connection_, project_, id, nullptr), name);
      break;
    case Z8DB_K_VAR:
      Take(a->Z8DB_GetVarDesc(connection_, project_, id, nullptr), name);
      break;
    case Z8DB_K_FOLDER:
      Take(a->Z8DB_GetFolderDesc(connection_, project_, id, nullptr), name);
      break;
    case Z8DB_K_FILE:
      Take(a->Z8DB_GetFileDesc(connection_, project_, id, nullptr), name);
      break;
    case Z8DB_K_BINDING:
      name = "Binding";
      break;
    case Z8DB_K_GLOBALDEFS:
      name = "Global definitions";
      break;
    case Z8DB_K_EMBHMI:
      name = "Embedded HMI";
      break;
    case Z8DB_K_WORKSPACE:
      name = "Workspace";
      break;
    default:
      break;
  }
  return name;
}

std::string CZ8DBWrapR::LockOwner(DWORD id) {
  // Empty when the object is unlocked or no project is open.
  if (!IsLocked(id)) return {};
  const CZ8DBSrvApi* a = Api();
  const char* owner = nullptr;
  switch (a->Z8DB_GetKindOfObject(id)) {
    case Z8DB_K_PROGRAM:
      owner = a->Z8DB_GetProgramOwner(connection_, project_, id);
      break;
    case Z8DB_K_GROUP:
      owner = a->Z8DB_GetGroupOwner(connection_, project_, id);
      break;
    case Z8DB_K_VAR:
      owner = a->Z8DB_GetVarOwner(connection_, project_, id);
      break;
    default:
      break;
  }
  std::string name;
  // A locked object whose owner cannot be read, or whose kind has no owner call, reports
  // "anonymous".
  return Take(owner, name) ? name : "anonymous";
}

bool CZ8DBWrapR::IsLocked(DWORD id) { return IsOpen() && Api()->Z8DB_IsObjectLocked(connection_, project_, id) != 0; }

bool CZ8DBWrapR::Comment(DWORD object, DWORD kind, std::string& text) {
  text.clear();
  if (!IsOpen()) return false;
  // The length is read first, and the buffer holds one more byte for the terminator. A non-zero
  // answer from Z8DB_GetComment means failure.
  DWORD length = Api()->Z8DB_GetCommentLength(connection_, project_, object, kind);
  if (length == 0) return false;
  std::vector<char> buffer(length + 1, '\0');
  if (Api()->Z8DB_GetComment(connection_, project_, object, kind, buffer.data(), length + 1) != 0) return false;
  text = buffer.data();
  return !text.empty();
}

std::string CZ8DBWrapR::ProjectPath() {
  std::string path;
  if (IsOpen()) Take(Api()->Z8DB_GetProjectPath(connection_, project_), path);
  return path;
}

bool CZ8DBWrapR::ProgramDesc(DWORD program, std::string& name, DWORD* kind, DWORD* language, DWORD* onCall,
                             DWORD* parent) {
  name.clear();
  return IsOpen() &&
         Take(Api()->Z8DB_GetProgramDesc(connection_, project_, program, kind, language, onCall, parent), name);
}

bool CZ8DBWrapR::TypeName(DWORD type, std::string& name, DWORD* flags) {
  name.clear();
  return IsOpen() && Take(Api()->Z8DB_GetTypeDesc(connection_, project_, type, flags), name);
}

bool CZ8DBWrapR::VarDesc(DWORD var, std::string& name, Z8DBVarDesc* desc) {
  name.clear();
  return IsOpen() && Take(Api()->Z8DB_GetVarDesc(connection_, project_, var, desc), name);
}

bool CZ8DBWrapR::VarInitValue(DWORD var, std::string& value) {
  value.clear();
  return IsOpen() && Take(Api()->Z8DB_GetVarInitValue(connection_, project_, var), value);
}

bool CZ8DBWrapR::VarTypeName(DWORD var, std::string& name) {
  Z8DBVarDesc desc{};
  std::string varName;
  name.clear();
  // Two steps: the variable's description gives its type id, whose name is then read. If either
  // fails, name stays empty.
  return VarDesc(var, varName, &desc) && TypeName(desc.type, name);
}

DWORD CZ8DBWrapR::IntegerWidth(DWORD var) {
  std::string type;
  VarTypeName(var, type);
  // Upper-cased byte by byte so "dint" matches too. Types other than these nine, or an unreadable
  // type, answer 0.
  type = CZ8Text::Upper(type, CZ8Text::kByBytes);
  if (type == "SINT" || type == "USINT" || type == "BYTE") return 8;
  if (type == "INT" || type == "UINT" || type == "WORD") return 16;
  if (type == "DINT" || type == "UDINT" || type == "DWORD") return 32;
  return 0;
}

bool CZ8DBWrapR::Property(DWORD object, DWORD number, std::string& value) {
  value.clear();
  return IsOpen() && Take(Api()->Z8DB_GetProperty(connection_, project_, object, number), value);
}

bool CZ8DBWrapR::ProgramFlag5(DWORD object) {
  // A closed project and an unreadable variable both answer true; only a found "#FALSE#" answers
  // false.
  if (!IsOpen()) return true;
  DWORD program = object;
  if (Api()->Z8DB_GetKindOfObject(object) == Z8DB_K_VAR) {
    Z8DBVarDesc desc{};
    DWORD owner = 0;
    if (Api()->Z8DB_GetVarDesc(connection_, project_, object, &desc) == nullptr) return true;
    // A variable is judged by the program that owns its group.
    Api()->Z8DB_GetGroupDesc(connection_, project_, desc.group, nullptr, &owner);
    program = owner;
  }
  // Walk up the parents; a cycle cannot run forever as the depth is bounded.
  for (int depth = 0; depth < 64 && Api()->Z8DB_GetKindOfObject(program) == Z8DB_K_PROGRAM; ++depth) {
    std::string value, name;
    Property(program, 5, value);
    // Compared ignoring case. An empty or absent property 5 lets the walk go on to the parent.
    if (CZ8Text::EqualNoCase(value, "#FALSE#")) return false;
    DWORD parent = 0;
    // The walk stops with true at a program without a parent or when a description cannot be read.
    // For example, a child with no property 5 under a parent whose property 5 is "#false#" answers
    // false.
    if (!ProgramDesc(program, name, nullptr, nullptr, nullptr, &parent) || parent == 0) return true;
    program = parent;
  }
  return true;
}

std::vector<std::string> CZ8DBWrapR::TakeSerialList() {
  std::vector<std::string> items;
  std::string text;
  // The buffer is copied before the library releases it, then split at tabs. A trailing tab yields
  // a trailing empty item, and an empty buffer gives an empty list.
  Take(Api()->Z8DB_GetSerBuffer(connection_), text);
  Api()->Z8DB_RealeaseSerBuffer(connection_);
  size_t pos = 0;
  while (!text.empty() && pos <= text.size()) {
    size_t tab = text.find('\t', pos);
    items.push_back(text.substr(pos, tab == std::string::npos ? std::string::npos : tab - pos));
    if (tab == std::string::npos) break;
    pos = tab + 1;
  }
  return items;
}

std::vector<std::string> CZ8DBWrapR::ExpressionSymbols(const char* expression) {
  // A non-zero answer from the library means no list was prepared, so the serial buffer is not
  // read.
  if (!IsOpen() || Api()->Z8DB_GetExpSubItems(connection_, project_, expression) != 0) return {};
  return TakeSerialList();
}

std::vector<std::string> CZ8DBWrapR::UserGroups(DWORD program) {
  if (!IsOpen() || Api()->Z8DB_SerUserGroups(connection_, project_, program) != 0) return {};
  return TakeSerialList();
}

bool CZ8DBWrapR::VarIOAlias(DWORD var, std::string& alias) {
  alias.clear();
  return IsOpen() && Take(Api()->Z8DB_GetVarIOAlias(connection_, project_, var), alias);
}

std::string CZ8DBWrapR::ArrayPrefix(const Z8DBVarDesc& desc) {
  CZ8DBVarDims dims(desc);
  // Sizes {10,3} give "ARRAY [0..9,0..2] OF ". A non-array gives an empty text, so the type name
  // follows directly.
  return dims.IsArray() ? "ARRAY " + dims.Text() + " OF " : std::string();
}

DWORD CZ8DBWrapR::ProjectBlock(const char* name) {
  if (!IsOpen() || name == nullptr || *name == '\0') return 0;
  DWORD block = FindProgram(name);
  // A program of that name wins over a type of the same name.
  return block != 0 ? block : FindType(name);
}

std::string CZ8DBWrapR::HtmlBlockDescription(const char* name) {
  DWORD block = ProjectBlock(name);
  if (block == 0) return {};
  {
    CZ8HLPApi help(libraryFolder_.empty() ? nullptr : libraryFolder_.c_str());
    // When Z8HLP_IsPouOemDefined is bound and answers non-zero for the name, no description is
    // built. The help object lives only for this check.
    if (help.Z8HLP_IsPouOemDefined != nullptr && help.Z8HLP_IsPouOemDefined(name)) return {};
  }
  std::string html = "<font face=\"Arial\" size=\"2\">\r\n<p><b>";
  html += name;
  html += "</b></p>\n\n";
  std::string text;
  // Comment kind 1 of the block follows the bold name as its own paragraph.
  if (Comment(block, 1, text)) html += "<p>" + text + "</p>\n\n";

  DWORD group = Api()->Z8DB_GetLocalGroup(connection_, project_, block);
  EnumVars(group, false);
  // The loop walks its own copy of the ids, so it does not depend on ids_ staying unchanged while
  // it runs.
  const std::vector<DWORD> vars = ids_;
  bool anyInput = false, anyOutput = false;
  for (DWORD var : vars) {
    Z8DBVarDesc desc{};
    std::string varName, typeName, comment;
    if (!VarDesc(var, varName, &desc)) continue;
    bool input = (desc.attrs & Z8DB_VA_INPUT) != 0;
    // A variable flagged both input and output is listed only as an input; variables with neither
    // flag are left out.
    bool output = !input && (desc.attrs & Z8DB_VA_OUTPUT) != 0;
    if (!input && !output) continue;
    if (input) {
      html += anyInput ? "<br>\r\n" : "<p><i>Inputs:</i></p><p>\r\n";
      anyInput = true;
    } else {
      // The first output closes an open inputs paragraph before its heading. For example, input a
      // : INT and output q : BOOL give "<p><i>Inputs:</i></p><p>\r\na :
      // INT</p>\r\n<p><i>Outputs:</i></p><p>\r\nq : BOOL".
      if (!anyOutput)
        html += std::string(anyInput ? "</p>\r\n" : "") + "<p><i>Outputs:</i></p><p>\r\n";
      else
        html += "<br>\r\n";
      anyOutput = true;
    }
    if (!TypeName(desc.type, typeName)) typeName = "???";
    html += varName + " : " + ArrayPrefix(desc) + typeName;
    if (Comment(var, 1, comment)) html += " (* " + comment + " *)";
  }
  if (anyInput || anyOutput) html += "</p>\r\n";
  // Comment kind 2 keeps its line breaks: each CRLF becomes "<br>\r\n", so "a\r\nb" gives
  // "a<br>\r\nb".
  if (Comment(block, 2, text)) {
    std::string body;
    for (size_t pos = 0; pos < text.size();) {
      size_t eol = text.find("\r\n", pos);
      if (eol == std::string::npos) {
        body += text.substr(pos);
        break;
      }
      body += text.substr(pos, eol - pos) + "<br>\r\n";
      pos = eol + 2;
    }
    html += "<p>" + body + "</p>";
  }
  html += "</font>\r\n";
  return html;
}

DWORD CZ8DBWrapR::ProgramLanguage(DWORD program) {
  std::string name;
  DWORD language = 0;
  // 0 when the program's description cannot be read.
  return ProgramDesc(program, name, nullptr, &language, nullptr, nullptr) ? language : 0;
}

bool CZ8DBWrapR::IsOnCall(DWORD program) {
  std::string name;
  DWORD onCall = 0;
  return ProgramDesc(program, name, nullptr, nullptr, &onCall, nullptr) && onCall != 0;
}

bool CZ8DBWrapR::GroupDesc(DWORD group, std::string& name, DWORD* kind, DWORD* owner) {
  name.clear();
  return IsOpen() && Take(Api()->Z8DB_GetGroupDesc(connection_, project_, group, kind, owner), name);
}

std::string CZ8DBWrapR::EventName(DWORD event) {
  std::string text;
  // Event names and descriptions need only the library, not an open project.
  if (Api() != nullptr) Take(Api()->Z8DB_GetEventName(event), text);
  return text;
}

std::string CZ8DBWrapR::EventDesc(DWORD event) {
  std::string text;
  if (Api() != nullptr) Take(Api()->Z8DB_GetEventDesc(event), text);
  return text;
}

bool CZ8DBWrapR::FilePath(DWORD file, std::string& path) {
  path.clear();
  return IsOpen() && Take(Api()->Z8DB_GetFilePath(connection_, project_, file), path);
}

bool CZ8DBWrapR::CheckSymbol(const char* name) {
  // The library's 0 means the symbol is accepted.
  return IsOpen() && name != nullptr && Api()->Z8DB_CheckSymbol(connection_, project_, name) == 0;
}

bool CZ8DBWrapR::CheckValue(DWORD type, const char* value) {
  return IsOpen() && value != nullptr && Api()->Z8DB_CheckValue(connection_, project_, type, value) == 0;
}

bool CZ8DBWrapR::CheckInitValue(DWORD var, const char* value) {
  // A null value is checked as an empty text.
  return IsOpen() && Api()->Z8DB_CheckInitValue(connection_, project_, var, value ? value : "") == 0;
}

DWORD CZ8DBWrapR::SCState(DWORD object) { return IsOpen() ? Api()->Z8DB_GetSCState(connection_, project_, object) : 0; }

bool CZ8DBWrapR::ProgramSchedule(DWORD program, DWORD& period, DWORD& phase) {
  // Only a program object has a schedule; other kinds answer false before the library is asked.
  if (!IsOpen() || Api()->Z8DB_GetKindOfObject(program) != Z8DB_K_PROGRAM) return false;
  return Api()->Z8DB_GetProgramSchedule(connection_, project_, program, &period, &phase) == 0;
}

bool CZ8DBWrapR::HotRestart(bool& enabled, DWORD& reserve) {
  DWORD on = 0;
  // enabled is written only on success, while reserve is passed straight to the library.
  if (!IsOpen() || Api()->Z8DB_GetHotRestart(connection_, project_, &on, &reserve) != 0) return false;
  enabled = on != 0;
  return true;
}
