// The exported entry points of Z8Cmp: the execution order of an FBD program and its evaluation plan.
#include "contracts/z8cmp.h"
#include "CZ8CmpOrder.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Kept per thread, so a caller reads the code of its own thread's last call.
thread_local DWORD g_lastError = kZ8CmpOk;

// Larger files are no diagram this library can order in reasonable memory.
constexpr long kMaxFileBytes = 256L * 1024 * 1024;

// Sizes the file with fseek and ftell, and refuses a failed seek or a size above kMaxFileBytes. An
// empty file succeeds with an empty string and no fread call.
bool ReadWhole(const char* path, std::string& out) {
  std::FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  bool ok = std::fseek(f, 0, SEEK_END) == 0;
  const long size = ok ? std::ftell(f) : -1;
  ok = ok && size >= 0 && size <= kMaxFileBytes && std::fseek(f, 0, SEEK_SET) == 0;
  if (ok) {
    out.resize(static_cast<size_t>(size));
    ok = size == 0 || std::fread(out.data(), 1, out.size(), f) == out.size();
  }
  std::fclose(f);
  return ok;
}

// The plan of the file, or an error in `plan.error`.
Z8CmpPlan PlanOf(const char* fbdFile) {
  Z8CmpPlan plan;
  std::string text;
  if (!fbdFile || !*fbdFile) {
    plan.error = kZ8CmpBadArguments;
  } else if (!ReadWhole(fbdFile, text)) {
    plan.error = kZ8CmpCannotRead;
  } else {
    plan = Z8CmpMakePlan(Z8CmpProgram::Parse(text));
  }
  return plan;
}

}  // namespace

// The first two arguments are unused. ids is checked before the file is read, so a null slot array
// answers kZ8CmpBadArguments even for a missing file.
Z8CMP_API DWORD Z8CmpGetFbdOrderEx(const char*, const char*, const char* fbdFile, DWORD* ids, DWORD itemCount) {
  try {
    if (!ids) {
      g_lastError = kZ8CmpBadArguments;
      return 0;
    }
    const Z8CmpPlan plan = PlanOf(fbdFile);
    g_lastError = plan.error;
    if (plan.error != kZ8CmpOk) return 0;
    // Checked before any write, so ids is left untouched when the order does not fit.
    if (plan.order.size() > itemCount) {
      g_lastError = kZ8CmpTooManyItems;
      return 0;
    }
    for (size_t k = 0; k < plan.order.size(); ++k) ids[k] = plan.order[k];
    return static_cast<DWORD>(plan.order.size());
  } catch (...) {
    g_lastError = kZ8CmpInternal;
    return 0;
  }
}

Z8CMP_API DWORD Z8CmpGetFbdPlanEx(const char*, const char*, const char* fbdFile, char* buffer, DWORD size) {
  try {
    const Z8CmpPlan plan = PlanOf(fbdFile);
    g_lastError = plan.error;
    if (plan.error != kZ8CmpOk) return 0;
    const std::string text = plan.ToText();
    // With a null buffer or a size of 0 the call only measures. Otherwise at most size-1 bytes are
    // copied, then a NUL: a size of 8 gets "#plan=Z" and the terminator.
    if (buffer && size) {
      const size_t n = text.size() < size ? text.size() : size - 1;
      std::memcpy(buffer, text.data(), n);
      buffer[n] = '\0';
    }
    // Always the full text length, so a caller can retry with length + 1 bytes.
    return static_cast<DWORD>(text.size());
  } catch (...) {
    g_lastError = kZ8CmpInternal;
    return 0;
  }
}

Z8CMP_API DWORD Z8CmpGetLastError() { return g_lastError; }
