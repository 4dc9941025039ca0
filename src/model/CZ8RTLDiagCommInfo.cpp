/*
 * Holds the loaded comment extension and its GetDiagCommInfo entry. Acquire shares one instance
 * under a lock, the constructor finds, loads and checks the library, and PictureFor asks that
 * entry for the picture.
 */
#include "CZ8RTLDiagCommInfo.h"

#include "binders/CZ8CapsApi.h"

#include <mutex>

namespace {

constexpr int kCommentExtension = 2;

}  // namespace

std::shared_ptr<const CZ8RTLDiagCommInfo> CZ8RTLDiagCommInfo::Acquire() {
  static std::mutex mutex;
  static std::weak_ptr<const CZ8RTLDiagCommInfo> shared;
  std::lock_guard lock(mutex);
  // A weak pointer lets the instance, and with it the library, go when the last holder drops it;
  // the next Acquire then loads the library again.
  std::shared_ptr<const CZ8RTLDiagCommInfo> info = shared.lock();
  if (!info) {
    info = std::shared_ptr<const CZ8RTLDiagCommInfo>(new CZ8RTLDiagCommInfo());
    shared = info;
  }
  return info;
}

CZ8RTLDiagCommInfo::CZ8RTLDiagCommInfo() {
  CZ8CapsApi caps;
  char file[Z8CAPS_EXTDLL_BUFFER] = {};
  if (!caps.Z8CAPS_ExtDLL || !caps.Z8CAPS_ExtDLL(kCommentExtension, file) || !file[0]) return;
  // Forces a terminator in case the capabilities call filled the whole buffer.
  file[sizeof file - 1] = 0;
  module_ = LoadLibraryA(file);
  if (!module_) return;
  entry_ = reinterpret_cast<PFN_GetDiagCommInfo>(reinterpret_cast<void*>(GetProcAddress(module_, "GetDiagCommInfo")));
  // A library without the entry is of no use to the boxes.
  if (!entry_) {
    FreeLibrary(module_);
    module_ = nullptr;
  }
}

CZ8RTLDiagCommInfo::~CZ8RTLDiagCommInfo() {
  if (module_) FreeLibrary(module_);
}

std::string CZ8RTLDiagCommInfo::PictureFor(const std::string& text) const {
  if (!entry_) return {};
  char answer[MAX_PATH + 1] = {};
  if (!entry_(Z8DIAGCOMM_TOPIC_FBD, text.c_str(), answer, sizeof answer)) return {};
  answer[sizeof answer - 1] = 0;
  return answer;
}
