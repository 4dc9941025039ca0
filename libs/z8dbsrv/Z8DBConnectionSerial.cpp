// The serial buffer of a connection: variables as "Key=value" lines and back, selections of
// several variables, and lists of group names.
#include <cstdio>
#include <cstdlib>
#include <map>

#include "Z8DBConnection.h"
#include "Z8DBStatement.h"

namespace {

// Prefix put before a taken name in VarFromKeys; the rest of the naming is left to CreateVar.
const char kAlloc[] = "<alloc>";

}  // namespace

// Backslash is doubled first so that Unescape can tell a written "\\n" from a line break: "a\nb"
// becomes "a\\nb".
std::string Z8DBConnection::Escape(const std::string& value) {
  std::string out;
  out.reserve(value.size());
  for (char c : value) {
    if (c == '\\')
      out += "\\\\";
    else if (c == '\r')
      out += "\\r";
    else if (c == '\n')
      out += "\\n";
    else
      out += c;
  }
  return out;
}

std::string Z8DBConnection::Unescape(const std::string& value) {
  std::string out;
  out.reserve(value.size());
  for (size_t i = 0; i < value.size(); ++i) {
    char c = value[i];
    // A lone backslash at the end is kept; any escape other than r and n gives the plain
    // character, so "\\t" becomes "t".
    if (c != '\\' || i + 1 == value.size()) {
      out += c;
      continue;
    }
    char next = value[++i];
    out += next == 'r' ? '\r' : next == 'n' ? '\n' : next;
  }
  return out;
}

// Returns empty when VarDesc fails; otherwise each key ends with CRLF, the form that Sections
// reads back.
std::string Z8DBConnection::VarLines(DWORD var) {
  Z8DBVarDesc desc{};
  std::string name, typeName;
  if (!VarDesc(var, name, &desc)) return {};
  TypeDesc(desc.type, typeName, nullptr);
  // Texts may hold line breaks: escaped, so that each key stays on its own line.
  return "NAME=" + name + "\r\nTYPE=" + typeName + "\r\nATTRS=" + std::to_string(desc.attrs) +
         "\r\nDIM=" + std::to_string(desc.dim[0]) + "," + std::to_string(desc.dim[1]) + "," +
         std::to_string(desc.dim[2]) + "\r\nSTRLEN=" + std::to_string(desc.strLen) +
         "\r\nINIT=" + Escape(VarText(var, "init")) + "\r\nALIAS=" + Escape(VarText(var, "alias")) +
         "\r\nCOMMENT=" + Escape(Comment(var, 1)) + "\r\n";
}

DWORD Z8DBConnection::SerializeVar(DWORD var) {
  if (!Exists(var) || (var >> 24) != Z8DB_K_VAR) return Fail(Z8DB_E_NOTFOUND);
  serial_ = VarLines(var);
  return Fail(Z8DB_OK);
}

DWORD Z8DBConnection::VarFromKeys(std::map<std::string, std::string>& keys, DWORD group) {
  // The caller's map is changed in place; CopyDeclarations reads NAME before this call and
  // unescapes it itself.
  for (auto& [key, value] : keys) value = Unescape(value);
  DWORD type = Find(Z8DB_K_TYPE, keys["TYPE"], 0);
  // The comma expression records BADARG and returns 0 as the variable id.
  if (keys["NAME"].empty() || type == 0) return Fail(Z8DB_E_BADARG), 0;
  DWORD dims[3] = {0, 0, 0};
  unsigned long d0 = 0, d1 = 0, d2 = 0;
  // DIM counts only with all three numbers; "3,4" leaves every dimension 0.
  if (std::sscanf(keys["DIM"].c_str(), "%lu,%lu,%lu", &d0, &d1, &d2) == 3) {
    dims[0] = static_cast<DWORD>(d0), dims[1] = static_cast<DWORD>(d1), dims[2] = static_cast<DWORD>(d2);
  }
  std::string name = keys["NAME"];
  // A pasted name that is taken in the group gets a free one, as a copy does.
  if (Find(Z8DB_K_VAR, name, group)) name = kAlloc + name + "_";
  DWORD var = CreateVar(name, group, type, dims, static_cast<DWORD>(std::strtoul(keys["STRLEN"].c_str(), nullptr, 10)),
                        static_cast<DWORD>(std::strtoul(keys["ATTRS"].c_str(), nullptr, 10)), keys["INIT"]);
  if (var != 0) {
    if (!keys["ALIAS"].empty()) SetVarText(var, "alias", keys["ALIAS"]);
    if (!keys["COMMENT"].empty()) SetComment(var, 1, keys["COMMENT"]);
    // The results of SetVarText and SetComment are not checked; the recorded code is reset to OK
    // for the created variable.
    Fail(Z8DB_OK);
  }
  return var;
}

// Starts with one empty map, and "[VAR]" opens a new one only when the current map has keys, so a
// leading header leaves no empty section; lines without "=" are skipped, and a repeated key keeps
// its last value.
std::vector<std::map<std::string, std::string>> Z8DBConnection::Sections(const std::string& text) {
  std::vector<std::map<std::string, std::string>> sections(1);
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    std::string line = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    pos = end == std::string::npos ? text.size() : end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line == "[VAR]") {
      if (!sections.back().empty()) sections.emplace_back();
      continue;
    }
    size_t eq = line.find('=');
    if (eq != std::string::npos) sections.back()[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return sections;
}

DWORD Z8DBConnection::SelectVars(const DWORD* vars, DWORD count) {
  if (vars == nullptr || count == 0) return Fail(Z8DB_E_BADARG);
  std::string text;
  for (DWORD i = 0; i < count; ++i) {
    // Any bad id returns before serial_ is replaced, so the previous selection stays.
    if ((vars[i] >> 24) != Z8DB_K_VAR || !Exists(vars[i])) return Fail(Z8DB_E_NOTFOUND);
    text += "[VAR]\r\n" + VarLines(vars[i]);
  }
  serial_ = std::move(text);
  return Fail(Z8DB_OK);
}

DWORD Z8DBConnection::PasteVar(DWORD group) {
  auto sections = Sections(serial_);
  // An empty serial_ gives one empty section, which fails in VarFromKeys with BADARG and so pastes
  // nothing.
  ExecScript("SAVEPOINT paste");
  DWORD first = 0;
  for (auto& keys : sections) {
    DWORD var = VarFromKeys(keys, group);
    if (var == 0) {
      DWORD code = LastError();
      ExecScript("ROLLBACK TO paste");
      ExecScript("RELEASE paste");
      // The failing code is kept, and 0 is returned; the savepoint has undone every variable
      // pasted before.
      return Fail(code), 0;
    }
    if (first == 0) first = var;
  }
  ExecScript("RELEASE paste");
  Fail(Z8DB_OK);
  return first;
}

DWORD Z8DBConnection::SerUserGroups(DWORD program) {
  if (program != 0 && ((program >> 24) != Z8DB_K_PROGRAM || !Exists(program))) return Fail(Z8DB_E_NOTFOUND);
  // The program's local group is left out; program 0 lists whatever List(2, 0) returns.
  DWORD local = program != 0 ? LocalGroup(program) : 0;
  std::string text;
  for (DWORD group : List(2, program)) {
    std::string name;
    if (group == local || !GroupDesc(group, name, nullptr, nullptr)) continue;
    // Names are joined by tabs, with no tab before the first one.
    text += (text.empty() ? "" : "\t") + name;
  }
  serial_ = std::move(text);
  return Fail(Z8DB_OK);
}
