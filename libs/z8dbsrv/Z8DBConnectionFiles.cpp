// Folders, files, and the export and import of programs: the part of a connection that also
// touches the project folder on disk. A file's name is a plain file name inside the project folder,
// never a path, so no name can reach outside the project.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Z8DBConnection.h"
#include "Z8DBStatement.h"

namespace {

// The first line of every export file; ImportName refuses a file whose first line differs.
const char kExportHeader[] = "Z8DBEXPORT 1";
// The longest accepted file or folder name in bytes, so a 128-byte name is refused.
constexpr size_t kMaxFileName = 127;

// Reads the whole file as lines and drops a trailing CR from each, so the CRLF lines ExportProgram
// writes split like LF ones. It answers false only when the file cannot be opened.
bool ReadLines(const std::string& file, std::vector<std::string>& lines) {
  std::ifstream in(std::filesystem::path(file), std::ios::binary);
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return true;
}

// Splits at the first '=', so a value may hold '=' itself: "NAME=a=b" gives key "NAME" and value
// "a=b". A line without '=' answers false, which the import loops take as the next section's
// header.
bool SplitKey(const std::string& line, std::string& key, std::string& value) {
  size_t eq = line.find('=');
  if (eq == std::string::npos) return false;
  key = line.substr(0, eq);
  value = line.substr(eq + 1);
  return true;
}

}  // namespace

// Accepts a plain name only: no separators, drive colon, wildcards or control characters, and not
// "." or "..". DiskPath(name) therefore stays directly inside the project folder.
bool Z8DBConnection::ValidFileName(const std::string& name) {
  if (name.empty() || name.size() > kMaxFileName || name == "." || name == "..") return false;
  for (char c : name)
    if (static_cast<unsigned char>(c) < 32 || std::string("/\\:*?\"<>|").find(c) != std::string::npos) return false;
  // The database itself is no project file.
  std::string upper;
  // The name is compared in upper case, so "project.z8db" and "Project.Z8db-wal" are refused too;
  // the 13 compared characters are exactly "PROJECT.Z8DB-".
  for (char c : name) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper != "PROJECT.Z8DB" && upper.compare(0, 13, "PROJECT.Z8DB-") != 0;
}

std::string Z8DBConnection::DiskPath(const std::string& name) const {
  return (std::filesystem::path(path_) / name).string();
}

DWORD Z8DBConnection::CreateFolder(const std::string& name, DWORD parent) {
  // Each failure sets the error through Fail and answers id 0 by the comma operator. Callers test
  // for 0 and then read LastError.
  if (!ValidFileName(name)) return Fail(Z8DB_E_BADNAME), 0;
  // An id carries its kind in the top byte (see MakeId), so a program or file id given as parent
  // is refused before any lookup.
  if (parent != 0 && (parent >> 24) != Z8DB_K_FOLDER) return Fail(Z8DB_E_WRONGKIND), 0;
  if (parent != 0 && !Exists(parent)) return Fail(Z8DB_E_NOTFOUND), 0;
  // Folder names are unique only among siblings. The parent column holds the full folder id, or 0
  // for the top level, which is also what Folders binds.
  Z8DBStatement taken(db_, "SELECT 1 FROM folders WHERE parent = ? AND name = ?");
  if (taken.Bind(parent).Bind(name).Step()) return Fail(Z8DB_E_EXISTS), 0;
  if (!Z8DBStatement(db_, "INSERT INTO folders(name, parent) VALUES(?, ?)").Bind(name).Bind(parent).Exec())
    return Fail(Z8DB_E_STORAGE), 0;
  // Clears the error so that LastError reads OK after a success.
  Fail(Z8DB_OK);
  return MakeId(Z8DB_K_FOLDER, sqlite3_last_insert_rowid(db_));
}

bool Z8DBConnection::FolderDesc(DWORD folder, std::string& name, DWORD* parent) {
  Z8DBStatement st(db_, "SELECT name, parent FROM folders WHERE id = ?");
  // Row yields 0 for an id of another kind, so such an id is looked up as row 0.
  if (!st.Bind(Row(folder, Z8DB_K_FOLDER)).Step()) return false;
  name = st.Text(0);
  if (parent) *parent = static_cast<DWORD>(st.Int(1));
  return true;
}

DWORD Z8DBConnection::RenameFolder(DWORD folder, const std::string& name) {
  std::string old;
  DWORD parent = 0;
  if (!FolderDesc(folder, old, &parent)) return Fail(Z8DB_E_NOTFOUND);
  if (!ValidFileName(name)) return Fail(Z8DB_E_BADNAME);
  Z8DBStatement taken(db_, "SELECT id FROM folders WHERE parent = ? AND name = ?");
  // The folder's own row counts as free, so renaming a folder to its current name succeeds.
  if (taken.Bind(parent).Bind(name).Step() && MakeId(Z8DB_K_FOLDER, taken.Int(0)) != folder) return Fail(Z8DB_E_EXISTS);
  if (LockedByOther(folder)) return Fail(Z8DB_E_LOCKED);
  return Fail(
      Z8DBStatement(db_, "UPDATE folders SET name = ? WHERE id = ?").Bind(name).Bind(Row(folder, Z8DB_K_FOLDER)).Exec()
          ? Z8DB_OK
          : Z8DB_E_STORAGE);
}

DWORD Z8DBConnection::DeleteFolder(DWORD folder) {
  std::string name;
  if (!FolderDesc(folder, name, nullptr)) return Fail(Z8DB_E_NOTFOUND);
  // A folder that still holds files or folders stays: its content would be lost from view.
  if (!Folders(folder).empty() || !Files(folder).empty()) return Fail(Z8DB_E_BADARG);
  if (LockedByOther(folder)) return Fail(Z8DB_E_LOCKED);
  // The folder's lock row and what Forget drops go with it. The chain stops at the first statement
  // that fails and answers Z8DB_E_STORAGE.
  bool ok = Z8DBStatement(db_, "DELETE FROM folders WHERE id = ?").Bind(Row(folder, Z8DB_K_FOLDER)).Exec() &&
            Z8DBStatement(db_, "DELETE FROM locks WHERE object = ?").Bind(folder).Exec() && Forget(folder);
  return Fail(ok ? Z8DB_OK : Z8DB_E_STORAGE);
}

std::vector<DWORD> Z8DBConnection::Folders(DWORD parent) {
  std::vector<DWORD> ids;
  Z8DBStatement st(db_, "SELECT id FROM folders WHERE parent = ? ORDER BY name");
  st.Bind(parent);
  while (st.Step()) ids.push_back(MakeId(Z8DB_K_FOLDER, st.Int(0)));
  return ids;
}

std::vector<DWORD> Z8DBConnection::Files(DWORD folder) {
  std::vector<DWORD> ids;
  Z8DBStatement st(db_, "SELECT id FROM files WHERE folder = ? ORDER BY name");
  st.Bind(folder);
  while (st.Step()) ids.push_back(MakeId(Z8DB_K_FILE, st.Int(0)));
  return ids;
}

DWORD Z8DBConnection::FindFile(const std::string& name) {
  // File names are unique across the whole project, not per folder, because every file lies
  // directly in the project folder. NewFile, RenameFile and DuplicateFile all check names here.
  Z8DBStatement st(db_, "SELECT id FROM files WHERE name = ?");
  return st.Bind(name).Step() ? MakeId(Z8DB_K_FILE, st.Int(0)) : 0;
}

bool Z8DBConnection::FileDesc(DWORD file, std::string& name, DWORD* folder) {
  Z8DBStatement st(db_, "SELECT name, folder FROM files WHERE id = ?");
  if (!st.Bind(Row(file, Z8DB_K_FILE)).Step()) return false;
  name = st.Text(0);
  if (folder) *folder = static_cast<DWORD>(st.Int(1));
  return true;
}

std::string Z8DBConnection::FilePath(DWORD file) {
  std::string name;
  // Answers an empty string when the id names no file.
  return FileDesc(file, name, nullptr) ? DiskPath(name) : std::string();
}

DWORD Z8DBConnection::NewFile(const std::string& name, DWORD folder) {
  if (!ValidFileName(name)) return Fail(Z8DB_E_BADNAME), 0;
  if (folder != 0 && (folder >> 24) != Z8DB_K_FOLDER) return Fail(Z8DB_E_WRONGKIND), 0;
  if (folder != 0 && !Exists(folder)) return Fail(Z8DB_E_NOTFOUND), 0;
  if (FindFile(name) != 0) return Fail(Z8DB_E_EXISTS), 0;
  std::error_code ec;
  // A file already on disk is registered as it is; a new one starts empty.
  if (!std::filesystem::exists(DiskPath(name), ec)) {
    // Opening the stream creates the empty file, which closes at the end of the block before its
    // row is inserted.
    std::ofstream out(std::filesystem::path(DiskPath(name)), std::ios::binary);
    if (!out) return Fail(Z8DB_E_STORAGE), 0;
  }
  if (!Z8DBStatement(db_, "INSERT INTO files(name, folder) VALUES(?, ?)").Bind(name).Bind(folder).Exec())
    return Fail(Z8DB_E_STORAGE), 0;
  Fail(Z8DB_OK);
  return MakeId(Z8DB_K_FILE, sqlite3_last_insert_rowid(db_));
}

DWORD Z8DBConnection::RenameFile(DWORD file, const std::string& name) {
  std::string old;
  if (!FileDesc(file, old, nullptr)) return Fail(Z8DB_E_NOTFOUND);
  if (!ValidFileName(name)) return Fail(Z8DB_E_BADNAME);
  DWORD other = FindFile(name);
  if (other != 0 && other != file) return Fail(Z8DB_E_EXISTS);
  if (LockedByOther(file)) return Fail(Z8DB_E_LOCKED);
  std::error_code ec;
  // A registered file missing on disk is renamed in the database only.
  if (std::filesystem::exists(DiskPath(old), ec)) {
    std::filesystem::rename(DiskPath(old), DiskPath(name), ec);
    if (ec) return Fail(Z8DB_E_STORAGE);
  }
  if (!Z8DBStatement(db_, "UPDATE files SET name = ? WHERE id = ?").Bind(name).Bind(Row(file, Z8DB_K_FILE)).Exec()) {
    // When the row cannot be updated, the disk file is renamed back so the disk and the database
    // keep the same name. The outcome of that undo is not reported.
    std::filesystem::rename(DiskPath(name), DiskPath(old), ec);
    return Fail(Z8DB_E_STORAGE);
  }
  return Fail(Z8DB_OK);
}

DWORD Z8DBConnection::DuplicateFile(DWORD file, const std::string& name) {
  std::string old;
  DWORD folder = 0;
  if (!FileDesc(file, old, &folder)) return Fail(Z8DB_E_NOTFOUND), 0;
  if (!ValidFileName(name)) return Fail(Z8DB_E_BADNAME), 0;
  std::error_code ec;
  // The name is refused when it is registered or when an unregistered file of that name lies on
  // disk, so the copy never overwrites a file.
  if (FindFile(name) != 0 || std::filesystem::exists(DiskPath(name), ec)) return Fail(Z8DB_E_EXISTS), 0;
  if (std::filesystem::exists(DiskPath(old), ec) && !std::filesystem::copy_file(DiskPath(old), DiskPath(name), ec))
    return Fail(Z8DB_E_STORAGE), 0;
  // NewFile finds the copied file on disk and registers it as it is; if the source was missing on
  // disk, NewFile makes an empty file. NewFile also sets the last error.
  DWORD copy = NewFile(name, folder);
  // A copy that could not be registered is deleted from disk again.
  if (copy == 0) std::filesystem::remove(DiskPath(name), ec);
  return copy;
}

DWORD Z8DBConnection::RemoveFile(DWORD file) {
  std::string name;
  if (!FileDesc(file, name, nullptr)) return Fail(Z8DB_E_NOTFOUND);
  if (LockedByOther(file)) return Fail(Z8DB_E_LOCKED);
  // All the rows go first, and the disk file is removed only after them. A failure to remove it
  // from disk still answers OK.
  bool ok = Z8DBStatement(db_, "DELETE FROM files WHERE id = ?").Bind(Row(file, Z8DB_K_FILE)).Exec() &&
            Z8DBStatement(db_, "DELETE FROM locks WHERE object = ?").Bind(file).Exec() &&
            Z8DBStatement(db_, "DELETE FROM props WHERE object = ?").Bind(file).Exec() &&
            Z8DBStatement(db_, "DELETE FROM comments WHERE object = ?").Bind(file).Exec() && Forget(file);
  if (!ok) return Fail(Z8DB_E_STORAGE);
  std::error_code ec;
  std::filesystem::remove(DiskPath(name), ec);
  return Fail(Z8DB_OK);
}

DWORD Z8DBConnection::SaveFile(DWORD file, const std::string& content) {
  std::string name;
  if (!FileDesc(file, name, nullptr)) return Fail(Z8DB_E_NOTFOUND);
  if (LockedByOther(file)) return Fail(Z8DB_E_LOCKED);
  // Truncates and rewrites the whole file in binary mode. Only a lock held by another client stops
  // the save; this connection need not hold the lock.
  std::ofstream out(std::filesystem::path(DiskPath(name)), std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  return Fail(out.good() ? Z8DB_OK : Z8DB_E_STORAGE);
}

DWORD Z8DBConnection::LookForNewFiles(DWORD* found) {
  DWORD count = 0;
  std::error_code ec;
  // Scans only the top level of the project folder and puts each new name in top-level folder 0.
  // Names ValidFileName refuses, such as the database's own files, are skipped.
  for (const auto& entry : std::filesystem::directory_iterator(path_, ec)) {
    std::string name = entry.path().filename().string();
    if (!entry.is_regular_file(ec) || !ValidFileName(name) || FindFile(name) != 0) continue;
    // A storage failure ends the scan: rows already inserted stay and `found` is left unset.
    if (!Z8DBStatement(db_, "INSERT INTO files(name, folder) VALUES(?, 0)").Bind(name).Exec())
      return Fail(Z8DB_E_STORAGE);
    ++count;
  }
  if (found) *found = count;
  // An error while iterating the folder, left in ec, answers Z8DB_E_STORAGE even when some files
  // were registered.
  return Fail(ec ? Z8DB_E_STORAGE : Z8DB_OK);
}

DWORD Z8DBConnection::ExportProgram(DWORD program, const std::string& file) {
  std::string name;
  DWORD kind = 0, language = 0, onCall = 0, parent = 0;
  if ((program >> 24) != Z8DB_K_PROGRAM || !ProgramDesc(program, name, &kind, &language, &onCall, &parent))
    return Fail(Z8DB_E_NOTFOUND);
  std::ostringstream text;
  // The head holds the header and the PROGRAM, KIND, LANGUAGE and ONCALL lines, each ending in
  // CRLF. The parent is not written, so an import makes a top-level program.
  text << kExportHeader << "\r\nPROGRAM=" << name << "\r\nKIND=" << kind << "\r\nLANGUAGE=" << language
       << "\r\nONCALL=" << onCall << "\r\n";
  // Each group's [VAR] sections follow its [GROUP] section, and ImportProgram relies on that order
  // to place every variable.
  for (DWORD group : List(2, program)) {
    std::string groupName;
    DWORD groupKind = 0;
    GroupDesc(group, groupName, &groupKind, nullptr);
    text << "[GROUP]\r\nNAME=" << groupName << "\r\nKIND=" << groupKind << "\r\n";
    for (DWORD var : List(3, group)) text << "[VAR]\r\n" << VarLines(var);
  }
  std::ofstream out(std::filesystem::path(file), std::ios::binary | std::ios::trunc);
  std::string data = text.str();
  out.write(data.data(), static_cast<std::streamsize>(data.size()));
  return Fail(out.good() ? Z8DB_OK : Z8DB_E_STORAGE);
}

bool Z8DBConnection::ImportName(const std::string& file, std::string& name) {
  std::vector<std::string> lines;
  std::string key;
  // Needs no open project: only the header line and a second line "PROGRAM=<valid name>" are
  // checked.
  if (!ReadLines(file, lines) || lines.size() < 2 || lines[0] != kExportHeader) return false;
  return SplitKey(lines[1], key, name) && key == "PROGRAM" && ValidName(name);
}

DWORD Z8DBConnection::ImportProgram(const std::string& file) {
  std::vector<std::string> lines;
  std::string name;
  // The file is read twice, once by ImportName for the name check and once here for all its lines.
  if (!ImportName(file, name) || !ReadLines(file, lines)) return Fail(Z8DB_E_BADARG);
  std::map<std::string, std::string> head;
  size_t i = 2;
  // Head keys start after the PROGRAM line and end at the first line without '=', which is the
  // first section header.
  for (std::string key, value; i < lines.size() && SplitKey(lines[i], key, value); ++i) head[key] = value;
  // The name must be free among both programs and types.
  if (Find(Z8DB_K_PROGRAM, name, 0) != 0 || Find(Z8DB_K_TYPE, name, 0) != 0) return Fail(Z8DB_E_EXISTS);
  // A missing KIND or LANGUAGE key reads as an empty string and so converts to 0.
  DWORD program = CreateProgram(name, static_cast<DWORD>(std::strtoul(head["KIND"].c_str(), nullptr, 10)),
                                static_cast<DWORD>(std::strtoul(head["LANGUAGE"].c_str(), nullptr, 10)), 0);
  if (program == 0) return LastError();
  SetProgramColumn(program, "oncall", head["ONCALL"] == "1" ? 1 : 0);
  // Sections follow: each [GROUP] names a group of the program, each [VAR] one of its variables.
  DWORD group = 0;
  bool ok = true;
  // Each pass takes one header line and the key lines after it. An empty line counts as a nameless
  // section and is skipped; any other unknown header fails the import.
  while (ok && i < lines.size()) {
    std::string section = lines[i++];
    std::map<std::string, std::string> keys;
    for (std::string key, value; i < lines.size() && SplitKey(lines[i], key, value); ++i) keys[key] = value;
    if (section == "[GROUP]") {
      DWORD kind = static_cast<DWORD>(std::strtoul(keys["KIND"].c_str(), nullptr, 10));
      // A local group named like the program is taken as the program's own local group from
      // LocalGroup, so its variables go there and no new group is made.
      group = kind == Z8DB_GK_LOCAL && keys["NAME"] == name ? LocalGroup(program)
                                                            : CreateGroup(keys["NAME"], kind, program);
      ok = group != 0;
    } else if (section == "[VAR]") {
      // A [VAR] before any [GROUP] fails, since group is still 0.
      ok = group != 0 && VarFromKeys(keys, group) != 0;
    } else if (!section.empty()) {
      ok = false;
    }
  }
  if (!ok) {
    // The code is taken before DeleteProgram, which sets the error itself. When no call left an
    // error, as with an unknown section header, Z8DB_E_BADARG is answered.
    DWORD code = LastError() != Z8DB_OK ? LastError() : Z8DB_E_BADARG;
    DeleteProgram(program);  // nothing half-imported stays
    return Fail(code);
  }
  return Fail(Z8DB_OK);
}
