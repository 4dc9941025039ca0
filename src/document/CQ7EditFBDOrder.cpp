/*
 * Binds the execution-order calculator on demand through CZ8CmpApi and runs one order query per
 * Run call. Run writes the diagram text to a temporary file beside the project and passes that
 * path to Z8CmpGetFbdOrderEx with a buffer of itemCount ids. It then deletes the file and stores a
 * status for LastStatus. Rebind drops the binding, so the next use loads the library again.
 */
#include "CQ7EditFBDOrder.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

// hasFolder_ keeps a null folder apart from an empty one, so Api can pass null, meaning the usual
// search.
CQ7EditFBDOrder::CQ7EditFBDOrder(const char* folder) : folder_(folder ? folder : ""), hasFolder_(folder != nullptr) {}

CQ7EditFBDOrder::~CQ7EditFBDOrder() = default;

void CQ7EditFBDOrder::Rebind(const char* folder) {
  // The old binding goes first; the next Api call binds from the new folder.
  api_.reset();
  folder_ = folder ? folder : "";
  hasFolder_ = folder != nullptr;
}

const CZ8CmpApi& CQ7EditFBDOrder::Api() const {
  // api_ is mutable so that the const IsAvailable can create the binding on its first call.
  if (!api_) api_ = std::make_unique<CZ8CmpApi>(hasFolder_ ? folder_.c_str() : nullptr);
  return *api_;
}

std::string CQ7EditFBDOrder::TempFilePath(const std::string& projectPath) {
  std::string folder = projectPath;
  if (folder.empty()) {
    // Without a project the file goes to the temporary folder, never to the root of the drive.
    std::error_code ec;
    folder = std::filesystem::temp_directory_path(ec).string();
  }
#ifdef _WIN32
  const char sep = '\\';
#else
  const char sep = '/';
#endif
  // The separator is added only when missing: "C:\Proj" gives "C:\Proj\__Order.tmp", and
  // "C:\Proj\" is kept as it is. If the temporary folder cannot be found, the bare file name is
  // returned.
  if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += sep;
  return folder + "__Order.tmp";
}

std::vector<DWORD> CQ7EditFBDOrder::Run(const std::string& fbdText, const std::string& projectPath,
                                        const std::string& programName, DWORD itemCount) {
  if (!IsAvailable()) {
    status_ = kMissing;
    return {};
  }
  const std::string path = TempFilePath(projectPath);
  std::FILE* file = std::fopen(path.c_str(), "wb");
  bool written = file && std::fwrite(fbdText.data(), 1, fbdText.size(), file) == fbdText.size();
  // The close is checked too, because buffered bytes are only written out on close.
  if (file && std::fclose(file) != 0) written = false;
  if (!written) {
    std::remove(path.c_str());
    status_ = kNoFile;
    return {};
  }
  std::vector<DWORD> ids(itemCount, 0);
  const CZ8CmpApi& api = Api();
  const DWORD n = api.Z8CmpGetFbdOrderEx(projectPath.c_str(), programName.c_str(), path.c_str(), ids.data(), itemCount);
  std::remove(path.c_str());
  // A sound answer is 1 to itemCount ids. For example, 5 ids for 3 items is refused.
  if (n == 0 || n > itemCount) {
    const DWORD code = api.Z8CmpGetLastError ? api.Z8CmpGetLastError() : 0;
    // No id at all is no failure when the calculator says so: nothing in the diagram takes a number.
    status_ = n == 0 && api.Z8CmpGetLastError && code == kOk ? kOk : (code ? code : kBadAnswer);
    return {};
  }
  // The buffer was sized for itemCount; only the n ids answered are kept.
  ids.resize(n);
  status_ = kOk;
  return ids;
}
