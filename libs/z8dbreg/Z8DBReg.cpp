// Exported entry points of the block registry. The block table is read from "Z8DBReg.txt" in the
// library's own folder the first time any entry is called; without that file the registry is empty
// and every lookup answers "no block".
#include "contracts/z8dbreg.h"

#include "CZ8BlockTable.h"

#include "Q7ModuleFolder.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

constexpr const char* kTableFileName = "Z8DBReg.txt";

// Folder of this library's own file, with its trailing separator; empty when it cannot be told.
std::string ModuleFolder() {
  static const int anchor = 0;
  return Q7ModuleFolder(&anchor);
}

const CZ8BlockTable& Registry() {
  // Read once, on first use rather than at load time: nothing runs under the loader's lock.
  static const CZ8BlockTable table = [] {
    CZ8BlockTable t;
    const std::string folder = ModuleFolder();
    if (!folder.empty()) t.LoadFile(folder + kTableFileName);
    return t;
  }();
  return table;
}

const CZ8RegBlock* BlockOf(DWORD handle) { return Registry().Block(handle); }

const CZ8RegBlock* BlockNamed(const char* name) { return name ? Registry().Block(std::string_view(name)) : nullptr; }

// No exception may leave an entry point: a failure answers the call's "nothing" value.
template <typename R, typename F>
R Guard(R fallback, F&& body) noexcept {
  try {
    return body();
  } catch (...) {
    return fallback;
  }
}

const char* PinName(const CZ8RegPin* pin, DWORD* type) {
  if (!pin) return nullptr;
  if (type) *type = pin->type;
  return pin->name.c_str();
}

const char* LibTypeName(const CZ8RegPin* pin) {
  return pin && pin->type == Z8DBREG_T_LIBTYPE ? pin->libType.c_str() : nullptr;
}

}  // namespace

Z8DBREG_API DWORD Z8DBReg_FindBlock(const char* name) {
  return Guard<DWORD>(0, [&] { return name ? Registry().Find(name) : 0; });
}

Z8DBREG_API const char* Z8DBReg_GetBlockName(DWORD block) {
  return Guard<const char*>(nullptr, [&]() -> const char* {
    const CZ8RegBlock* b = BlockOf(block);
    return b ? b->name.c_str() : nullptr;
  });
}

Z8DBREG_API const char* Z8DBReg_GetBlockDesc(DWORD block, DWORD* kind, DWORD* flags, DWORD* inputs, DWORD* outputs) {
  return Guard<const char*>(nullptr, [&]() -> const char* {
    const CZ8RegBlock* b = BlockOf(block);
    if (!b) return nullptr;
    if (kind) *kind = b->functionBlock ? 1 : 0;
    if (flags) *flags = 0;
    if (inputs) *inputs = static_cast<DWORD>(b->inputs.size());
    if (outputs) *outputs = static_cast<DWORD>(b->outputs.size());
    return b->desc.c_str();
  });
}

Z8DBREG_API BOOL Z8DBReg_GetPinNames(DWORD block, DWORD, const char** inputNames, const char** outputNames) {
  return Guard<BOOL>(FALSE, [&] {
    const CZ8RegBlock* b = BlockOf(block);
    if (!b) return FALSE;
    if (inputNames)
      for (size_t i = 0; i < b->inputs.size(); ++i) inputNames[i] = b->inputs[i].name.c_str();
    if (outputNames)
      for (size_t i = 0; i < b->outputs.size(); ++i) outputNames[i] = b->outputs[i].name.c_str();
    return TRUE;
  });
}

Z8DBREG_API const char* Z8DBReg_GetBlockInput(DWORD block, DWORD index, DWORD* type) {
  return Guard<const char*>(nullptr, [&] {
    const CZ8RegBlock* b = BlockOf(block);
    return b ? PinName(b->Input(index), type) : nullptr;
  });
}

Z8DBREG_API const char* Z8DBReg_GetBlockOutput(DWORD block, DWORD index, DWORD* type) {
  return Guard<const char*>(nullptr, [&] {
    const CZ8RegBlock* b = BlockOf(block);
    return b ? PinName(b->Output(index), type) : nullptr;
  });
}

Z8DBREG_API const char* Z8DBReg_GetBlockPinTypeName(DWORD type) { return CZ8BlockTable::TypeName(type); }

Z8DBREG_API const char* Z8DBReg_GetBlockInputPinTypeName(DWORD block, DWORD index) {
  return Guard<const char*>(nullptr, [&] {
    const CZ8RegBlock* b = BlockOf(block);
    return b ? LibTypeName(b->Input(index)) : nullptr;
  });
}

Z8DBREG_API const char* Z8DBReg_GetBlockOutputPinTypeName(DWORD block, DWORD index) {
  return Guard<const char*>(nullptr, [&] {
    const CZ8RegBlock* b = BlockOf(block);
    return b ? LibTypeName(b->Output(index)) : nullptr;
  });
}

Z8DBREG_API BOOL Z8DBReg_IsBlockInputArray(DWORD block, DWORD index) {
  return Guard<BOOL>(FALSE, [&] {
    const CZ8RegBlock* b = BlockOf(block);
    const CZ8RegPin* pin = b ? b->Input(index) : nullptr;
    return pin && pin->array ? TRUE : FALSE;
  });
}

Z8DBREG_API BOOL Z8DBReg_BlockNeedEN(DWORD block) {
  return Guard<BOOL>(FALSE, [&] {
    const CZ8RegBlock* b = BlockOf(block);
    return b && b->en ? TRUE : FALSE;
  });
}

Z8DBREG_API BOOL Z8DBReg_BlockNeedENO(DWORD block) {
  return Guard<BOOL>(FALSE, [&] {
    const CZ8RegBlock* b = BlockOf(block);
    return b && b->eno ? TRUE : FALSE;
  });
}

Z8DBREG_API const char* Z8DBReg_GetBlockProperties(DWORD block) {
  return Guard<const char*>(nullptr, [&] {
    const CZ8RegBlock* b = BlockOf(block);
    return b ? b->properties.c_str() : nullptr;
  });
}

Z8DBREG_API BOOL Z8DBREG_BlockCanBeExtended(const char* name) {
  return Guard<BOOL>(FALSE, [&] {
    const CZ8RegBlock* b = BlockNamed(name);
    return b && b->extensible ? TRUE : FALSE;
  });
}

// The table keeps one comment per block: every section and language answer it.
Z8DBREG_API DWORD Z8DBReg_GetCommentLength(DWORD, DWORD, const char* name) {
  return Guard<DWORD>(0, [&] {
    const CZ8RegBlock* b = BlockNamed(name);
    return b ? static_cast<DWORD>(b->comment.size()) : 0;
  });
}

Z8DBREG_API BOOL Z8DBReg_GetComment(DWORD, DWORD, const char* name, char* buffer, DWORD size) {
  return Guard<BOOL>(FALSE, [&] {
    if (buffer && size > 0) buffer[0] = '\0';
    const CZ8RegBlock* b = BlockNamed(name);
    if (!b) return FALSE;
    if (buffer && size > 0) {
      const size_t n = std::min<size_t>(b->comment.size(), size - 1);
      std::memcpy(buffer, b->comment.data(), n);
      buffer[n] = '\0';
    }
    return TRUE;
  });
}

// The standard blocks are drawn with their name only.
Z8DBREG_API HICON Z8DBReg_GetFBIcon(const char*) { return nullptr; }
