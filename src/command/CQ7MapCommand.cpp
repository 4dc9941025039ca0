/*
 * Builds the name table once from the catalogue, skipping unnamed entries, and answers lookups by
 * upper-casing the query.
 */
#include "CQ7MapCommand.h"

#include "CQ7CommandCatalogue.h"
#include "CZ8Text.h"
#include "win32.h"

namespace {
const CQ7MapCommand* g_shared = nullptr;
}  // namespace

CQ7MapCommand::CQ7MapCommand() {
  m_map.reserve(CQ7CommandCatalogue::kCommandCount);
  for (const Q7CommandInfo* c = CQ7CommandCatalogue::Begin(); c != CQ7CommandCatalogue::End(); ++c)
    if (c->name[0] != '\0') m_map.emplace(c->name, c->number);
  // Only the first table built becomes the shared one.
  if (!g_shared) g_shared = this;
}

CQ7MapCommand::~CQ7MapCommand() {
  if (g_shared == this) g_shared = nullptr;
}

const CQ7MapCommand* CQ7MapCommand::Shared() { return g_shared; }

void CQ7MapCommand::UpperKey(std::string* text) { *text = CZ8Text::Upper(*text); }

int CQ7MapCommand::Lookup(const char* name) const {
  if (!name) return -1;
  std::string key(name);
  UpperKey(&key);
  auto it = m_map.find(key);
  return it == m_map.end() ? -1 : it->second;
}
