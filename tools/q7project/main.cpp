// q7project DESCRIPTION OUTPUT_FOLDER: creates the project database in OUTPUT_FOLDER from the
// readable description (see examples/project/project.txt). Exit status 0, or 1 with a message; a
// project that fails part-way is removed again, so no half-built project is left behind.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "db/CZ8DBWrapRW.h"

namespace {

int Fail(int line, const std::string& what) {
  std::fprintf(stderr, "q7project: line %d: %s\n", line, what.c_str());
  return 1;
}

// Builds the project described by `in` in the open database; 0, or 1 after a message.
int Build(std::istream& in, CZ8DBWrapRW& db);

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: q7project DESCRIPTION OUTPUT_FOLDER\n");
    return 2;
  }
  namespace fs = std::filesystem;
  std::ifstream in(argv[1]);
  if (!in) return Fail(0, std::string("cannot read ") + argv[1]);
  const fs::path folder = argv[2];
  const fs::path database = folder / "project.z8db";
  std::error_code ec;
  if (fs::exists(database, ec)) {
    std::fprintf(stderr, "q7project: a project exists already in %s (%s); remove it or choose another folder\n",
                 argv[2], database.string().c_str());
    return 1;
  }
  const bool newFolder = !fs::exists(folder, ec);
  CZ8DBWrapRW db;
  if (db.Api() == nullptr) return Fail(0, "the project database library Z8DBSrv is missing");
  if (!db.Create(argv[2], "q7project")) {
    const std::string why = db.LastMessage();
    return Fail(0, std::string("cannot create the project in ") + argv[2] + (why.empty() ? "" : ": " + why));
  }
  const int status = Build(in, db);
  db.Close();
  if (status != 0) {
    // Nothing half-built stays: the database goes, and the folder when this run made it.
    fs::remove(database, ec);
    fs::remove(fs::path(database.string() + "-journal"), ec);
    fs::remove(fs::path(database.string() + "-clients"), ec);  // the connections' presence file
    if (newFolder) fs::remove(folder, ec);
    return status;
  }
  std::printf("created %s\n", argv[2]);
  return 0;
}

namespace {

int Build(std::istream& in, CZ8DBWrapRW& db) {
  std::string text;
  for (int line = 1; std::getline(in, text); ++line) {
    std::istringstream words(text);
    std::string word;
    if (!(words >> word) || word[0] == '#') continue;
    if (word == "program") {
      std::string name, parentName;
      DWORD kind = 0, language = 0;
      words >> name >> kind >> language >> parentName;
      DWORD parent = parentName.empty() ? 0 : db.FindProgram(parentName.c_str());
      if (db.CreateProgram(name.c_str(), kind, language, parent) == 0)
        return Fail(line, "program " + name + ": " + db.LastMessage());
    } else if (word == "var") {
      std::string owner, name, type, attrs, init, comment;
      words >> owner >> name >> type >> attrs >> init;
      std::getline(words >> std::ws, comment);
      DWORD group = owner == "global" ? db.FindGroup("Globals", 0)
                                      : db.Api()->Z8DB_GetLocalGroup(db.ConnectionHandle(), db.ProjectHandle(),
                                                                     db.FindProgram(owner.c_str()));
      DWORD typeId = db.FindType(type.c_str());
      if (group == 0 || typeId == 0) return Fail(line, "unknown owner or type in: " + text);
      DWORD var = db.CreateVar(name.c_str(), group, typeId, static_cast<DWORD>(std::strtoul(attrs.c_str(), nullptr, 0)),
                               init == "-" ? "" : init.c_str(), type == "STRING" ? 80 : 0);
      if (var == 0) return Fail(line, "variable " + name + ": " + db.LastMessage());
      if (!comment.empty()) db.SetComment(var, 1, comment.c_str());
    } else {
      return Fail(line, "unknown keyword " + word);
    }
  }
  return 0;
}

}  // namespace
