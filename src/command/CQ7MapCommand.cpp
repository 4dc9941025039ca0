#include "CQ7MapCommand.h"

#include "CQ7CommandCatalogue.h"
#include "win32.h"

namespace {
const CQ7MapCommand* g_shared = nullptr;

bool IsLeadByte(unsigned char c) {
#ifdef _WIN32
  return IsDBCSLeadByte(c) != FALSE;
#else
  // The 8-bit code page used here has no double-byte characters.
  (void)c;
  return false;
#endif
}
}  // namespace

CQ7MapCommand::CQ7MapCommand() {
  m_map.reserve(CQ7CommandCatalogue::kCommandCount);
  for (const Q7CommandInfo* c = CQ7CommandCatalogue::Begin(); c != CQ7CommandCatalogue::End(); ++c)
    if (c->name[0] != '\0') m_map.emplace(c->name, c->number);
  if (!g_shared) g_shared = this;
}

CQ7MapCommand::~CQ7MapCommand() {
  if (g_shared == this) g_shared = nullptr;
}

const CQ7MapCommand* CQ7MapCommand::Shared() { return g_shared; }

void CQ7MapCommand::UpperKey(std::string* text) {
  for (size_t i = 0; i < text->size(); ++i) {
    unsigned char c = static_cast<unsigned char>((*text)[i]);
    if (IsLeadByte(c)) {
      ++i;
      continue;
    }
    if (c >= 'a' && c <= 'z') (*text)[i] = static_cast<char>(c - 'a' + 'A');
  }
}

int CQ7MapCommand::Lookup(const char* name) const {
  if (!name) return -1;
  std::string key(name);
  UpperKey(&key);
  auto it = m_map.find(key);
  return it == m_map.end() ? -1 : it->second;
}
