#include "CZ8ISDeclarations.h"

#include "db/CZ8DBWrapRW.h"

namespace {

std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

std::string Trim(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(" \t") - a + 1);
}

}  // namespace

void CZ8ISDeclarations::SetProjectPath(DWORD project, const std::string& path) {
  if (project == 0) return;
  if (path.empty())
    paths_.erase(project);
  else
    paths_[project] = path;
}

void CZ8ISDeclarations::CloseProject(DWORD project) { paths_.erase(project); }

std::string CZ8ISDeclarations::VariablePart(const std::string& name) {
  const std::string s = Trim(name);
  if (s.empty()) return {};
  const auto first = static_cast<unsigned char>(s[0]);
  // Numbers, strings, signed values and direct addresses are no variables.
  if ((first >= '0' && first <= '9') || first == '\'' || first == '"' || first == '+' || first == '-' || first == '%' ||
      first == '@')
    return {};
  // Typed literals: T#5s, INT#3, 16#FF.
  if (s.find('#') != std::string::npos) return {};
  const std::string upper = Upper(s);
  if (upper == "TRUE" || upper == "FALSE") return {};
  return s.substr(0, s.find_first_of(".["));
}

CZ8ISDeclarations::Answer CZ8ISDeclarations::Lookup(DWORD project, DWORD program, const char* name) const {
  if (!name) return Answer::kCannotTell;
  auto it = paths_.find(project);
  if (it == paths_.end() || program == 0) return Answer::kCannotTell;
  const std::string variable = VariablePart(name);
  if (variable.empty()) return Answer::kDeclared;
  // A connection for the question only: a connection held open would count as a client of the
  // project and refuse others their exclusive session.
  CZ8DBWrapRW db;
  if (!db.Api() || !db.OpenLocal(it->second.c_str())) return Answer::kCannotTell;
  const bool declared = db.FindVar(variable.c_str(), 0, program, false) != 0;
  db.Close();
  return declared ? Answer::kDeclared : Answer::kUnknown;
}
