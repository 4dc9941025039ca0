/*
 * Answers the editor's questions about blocks by name, trying the open project first and the block
 * registry second. FindBlock decides which side a name belongs to, and pin counts, pin names,
 * descriptions and help all branch on its `user` answer. Project blocks are read from the
 * variables of their program's local group: EnumVars fills ids_, which is copied into a local
 * vector before the loop. Library blocks go through registry entry points, each checked for null
 * before it is called. Close tells the intellisense service first, then closes the database.
 */
#include "CQ7EditDB.h"

#include <cstdio>
#include <fstream>

CQ7EditDB::CQ7EditDB(const char* libraryFolder)
    : CZ8DBWrapRW(libraryFolder),
      registry_(std::make_unique<CZ8DBRegApi>(libraryFolder)),
      intellisense_(std::make_unique<CWEditIntellisense>(libraryFolder)) {}

void CQ7EditDB::Close() {
  // The program is released and the service's project closed while project_ still names it; IsOpen
  // guards this, since project_ only means something while the database is open.
  intellisense_->ReleaseProgram();
  if (IsOpen() && intellisense_->Z8IS_CloseProject) intellisense_->Z8IS_CloseProject(project_);
  CZ8DBWrapRW::Close();
}

DWORD CQ7EditDB::FindBlock(const char* name, bool* user) {
  if (user) *user = false;
  // A null or empty name is no block and leaves `user` false.
  if (name == nullptr || *name == '\0') return 0;
  if (IsOpen()) {
    DWORD type = FindType(name);
    DWORD flags = 0;
    std::string typeName;
    // Only a type whose flags carry 0x08 or 0x40 counts as a project block; any other type of that
    // name falls through to the program lookup and then to the registry.
    if (type != 0 && TypeName(type, typeName, &flags) && (flags & (0x08 | 0x40)) != 0) {
      if (user) *user = true;
      return type;
    }
    DWORD program = FindProgram(name);
    if (program != 0) {
      if (user) *user = true;
      return program;
    }
  }
  // Also reached with no project open, so library blocks resolve without a database; a registry
  // without the entry leaves every such name unknown.
  return registry_->Z8DBReg_FindBlock ? registry_->Z8DBReg_FindBlock(name) : 0;
}

DWORD CQ7EditDB::BlockGroup(DWORD id) { return IsOpen() ? Api()->Z8DB_GetLocalGroup(connection_, project_, id) : 0; }

bool CQ7EditDB::PinCounts(const char* name, DWORD& inputs, DWORD& outputs) {
  inputs = outputs = 0;
  bool user = false;
  DWORD block = FindBlock(name, &user);
  if (block == 0) return false;
  // A library block fails when the registry has no description for it; a project block succeeds
  // when Z8DB_GetUDFBNbIO answers status 0.
  if (!user) {
    return registry_->Z8DBReg_GetBlockDesc != nullptr &&
           registry_->Z8DBReg_GetBlockDesc(block, nullptr, nullptr, &inputs, &outputs) != nullptr;
  }
  return Api()->Z8DB_GetUDFBNbIO(connection_, project_, block, &inputs, &outputs) == 0;
}

bool CQ7EditDB::PinNames(const char* name, DWORD inputs, DWORD outputs, std::vector<std::string>& inNames,
                         std::vector<std::string>& outNames, bool& needEN, bool& needENO) {
  // Pre-sized to the caller's counts, so any pin the source does not name stays an empty string.
  inNames.assign(inputs, std::string());
  outNames.assign(outputs, std::string());
  needEN = needENO = false;
  bool user = false;
  DWORD block = FindBlock(name, &user);
  if (block == 0) return false;
  if (user) {
    DWORD group = BlockGroup(block);
    // EN and ENO stay false for project blocks; only the registry answers them.
    EnumVars(group, false);
    size_t in = 0, out = 0;
    std::vector<DWORD> vars = ids_;
    for (DWORD var : vars) {
      Z8DBVarDesc desc{};
      std::string varName;
      if (!VarDesc(var, varName, &desc)) continue;
      // Slots are filled in variable order; a variable flagged both input and output takes an
      // input slot, and names beyond the caller's counts are dropped.
      if ((desc.attrs & Z8DB_VA_INPUT) && in < inNames.size())
        inNames[in++] = varName;
      else if ((desc.attrs & Z8DB_VA_OUTPUT) && out < outNames.size())
        outNames[out++] = varName;
    }
    return true;
  }
  const CZ8DBRegApi& r = *registry_;
  if (!r.Z8DBReg_GetPinNames || !r.Z8DBReg_GetBlockDesc) return false;
  // The registry writes as many names as it reports; the arrays hold at least that many.
  DWORD regIn = 0, regOut = 0;
  r.Z8DBReg_GetBlockDesc(block, nullptr, nullptr, &regIn, &regOut);
  // One spare slot beyond the larger count. For example, a caller asking for 2 inputs of a block
  // the registry gives 3 gets 4 slots, and only the first 2 names are copied.
  std::vector<const char*> ins(std::max(inputs, regIn) + 1, nullptr), outs(std::max(outputs, regOut) + 1, nullptr);
  if (!r.Z8DBReg_GetPinNames(block, 0, ins.data(), outs.data())) return false;
  for (DWORD i = 0; i < inputs; ++i) inNames[i] = ins[i] ? ins[i] : "";
  for (DWORD i = 0; i < outputs; ++i) outNames[i] = outs[i] ? outs[i] : "";
  needEN = r.Z8DBReg_BlockNeedEN && r.Z8DBReg_BlockNeedEN(block);
  needENO = r.Z8DBReg_BlockNeedENO && r.Z8DBReg_BlockNeedENO(block);
  return true;
}

std::string CQ7EditDB::NewInstanceVar(DWORD program, const char* blockType, const char* name, bool isFunctionBlock) {
  if (!IsOpen() || blockType == nullptr) return {};
  DWORD type = FindType(blockType);
  DWORD group = BlockGroup(program);
  if (type == 0 || group == 0) return {};
  // A function block asks for "Inst_" plus its type (TON gives "<alloc>Inst_TON"), any other block
  // for `name`. The name read back from the new variable is returned, not the one asked for.
  std::string asked =
      std::string("<alloc>") + (isFunctionBlock ? "Inst_" + std::string(blockType) : (name ? name : ""));
  DWORD var = CreateVar(asked.c_str(), group, type, 0, "");
  std::string actual;
  if (var != 0) VarDesc(var, actual, nullptr);
  return actual;
}

std::string CQ7EditDB::BlockDescription(const char* name, bool heading) {
  bool user = false;
  DWORD block = FindBlock(name, &user);
  if (block == 0) return {};
  return user ? ProjectBlockDescription(block, name, heading) : LibraryBlockDescription(block, name, heading);
}

std::string CQ7EditDB::LibraryBlockDescription(DWORD block, const char* name, bool heading) {
  const CZ8DBRegApi& r = *registry_;
  if (r.Z8DBReg_GetBlockDesc == nullptr) return {};
  DWORD inputs = 0, outputs = 0;
  const char* desc = r.Z8DBReg_GetBlockDesc(block, nullptr, nullptr, &inputs, &outputs);
  std::string text;
  if (heading) {
    text = desc ? desc : "";
    // The buffer holds length + 1 bytes for the terminator; an empty comment adds nothing to the
    // heading.
    DWORD length = r.Z8DBReg_GetCommentLength ? r.Z8DBReg_GetCommentLength(1, 1, name) : 0;
    if (length > 0 && r.Z8DBReg_GetComment) {
      std::vector<char> comment(length + 1, '\0');
      if (r.Z8DBReg_GetComment(1, 1, name, comment.data(), length + 1) && comment[0] != '\0')
        text += std::string(" (*") + comment.data() + "*)";
    }
  }
  const bool growable = r.Z8DBREG_BlockCanBeExtended && r.Z8DBREG_BlockCanBeExtended(name);
  auto typeName = [&](DWORD type, DWORD index, bool input) {
    const char* t = nullptr;
    // Pin type 15 takes the per-pin type name with a "lib:" prefix (a name X gives "lib:X"); any
    // other type maps through the registry's type-number name.
    if (type == 15) {
      auto libType = input ? r.Z8DBReg_GetBlockInputPinTypeName : r.Z8DBReg_GetBlockOutputPinTypeName;
      t = libType ? libType(block, index) : nullptr;
      return std::string("lib:") + (t ? t : "");
    }
    t = r.Z8DBReg_GetBlockPinTypeName ? r.Z8DBReg_GetBlockPinTypeName(type) : nullptr;
    return std::string(t ? t : "");
  };
  if (inputs > 0) {
    text += "\nIN";
    for (DWORD i = 0; i < inputs; ++i) {
      DWORD type = 0;
      const char* pin = r.Z8DBReg_GetBlockInput ? r.Z8DBReg_GetBlockInput(block, i, &type) : nullptr;
      // An extendable block lists numbered inputs instead of the registry's names: its third input
      // reads "IN3". A final "..." line follows them.
      std::string pinName = growable ? "IN" + std::to_string(i + 1) : std::string(pin ? pin : "");
      text += "\n    " + pinName + ":" + typeName(type, i, true);
      if (r.Z8DBReg_IsBlockInputArray && r.Z8DBReg_IsBlockInputArray(block, i)) text += "[]";
    }
    if (growable) text += "\n    ...";
  }
  if (outputs > 0) {
    text += "\nOUT";
    for (DWORD i = 0; i < outputs; ++i) {
      DWORD type = 0;
      const char* pin = r.Z8DBReg_GetBlockOutput ? r.Z8DBReg_GetBlockOutput(block, i, &type) : nullptr;
      text += "\n    " + std::string(pin ? pin : "") + ":" + typeName(type, i, false);
    }
  }
  return text;
}

std::string CQ7EditDB::ProjectBlockDescription(DWORD block, const char* name, bool heading) {
  std::string text, comment;
  if (heading) {
    text = name;
    // The description is the program's, also for a user block's type.
    if (Comment(ProjectBlock(name), 1, comment)) text += " (*" + comment + "*)";
  }
  EnumVars(BlockGroup(block), false);
  const std::vector<DWORD> vars = ids_;
  std::string ins, outs;
  for (DWORD var : vars) {
    Z8DBVarDesc desc{};
    std::string varName, type;
    if (!VarDesc(var, varName, &desc)) continue;
    std::string* side = (desc.attrs & Z8DB_VA_INPUT) ? &ins : (desc.attrs & Z8DB_VA_OUTPUT) ? &outs : nullptr;
    if (side == nullptr) continue;
    if (!TypeName(desc.type, type)) type = "???";
    *side += "\n    " + varName + ":" + type;
    if (desc.dim[0] != 0) *side += "[]";
    if (Comment(var, 1, comment)) *side += " - " + comment;
  }
  if (!ins.empty()) text += "\nIN" + ins;
  if (!outs.empty()) text += "\nOUT" + outs;
  return text;
}

std::string CQ7EditDB::WriteHelpPage(const std::string& html) {
  char folder[MAX_PATH] = {0};
  DWORD length = GetTempPathA(sizeof(folder), folder);
  // GetTempPathA answers 0 on failure, or the size it needs when the buffer is too small; either
  // way no page is written.
  if (length == 0 || length >= sizeof(folder)) return {};
  // A fresh name on each call: a page still open in a viewer is never overwritten.
  static unsigned counter = 0;
  for (int attempt = 0; attempt < 1000; ++attempt) {
    char name[64];
    // The name joins the tick count in hex with the low 16 bits of a static counter. Names already
    // taken are skipped, and after 1000 of them the call gives up with "".
    std::snprintf(name, sizeof(name), "Help%lx%04x.htm", static_cast<unsigned long>(GetTickCount()),
                  (++counter) & 0xFFFF);
    std::string path = std::string(folder) + name;
    if (GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES) continue;
    std::ofstream out(path, std::ios::binary);
    out << html;
    // A failed write answers "", just like finding no free name.
    return out.good() ? path : std::string();
  }
  return {};
}

CQ7EditDB::HelpSource CQ7EditDB::BlockHelpSource(const char* name, std::string* page) {
  if (page) page->clear();
  bool user = false;
  if (FindBlock(name, &user) == 0) return HelpSource::kNone;
  if (user) {
    const std::string html = HtmlBlockDescription(name);
    // Empty when the help library documents this block itself.
    if (!html.empty()) {
      const std::string path = WriteHelpPage(html);
      if (path.empty()) return HelpSource::kNone;
      if (page) *page = path;
      return HelpSource::kPage;
    }
  }
  return HelpSource::kLibrary;
}

std::string CQ7EditDB::VarMark(DWORD var) {
  Z8DBVarDesc desc{};
  std::string name;
  if (!VarDesc(var, name, &desc)) return {};
  DWORD kind = 0, owner = 0;
  Api()->Z8DB_GetGroupDesc(connection_, project_, desc.group, &kind, &owner);
  // Retain wins over global: a retain variable in a global group is marked "(Retain)". A group
  // without an owner that is neither local nor parameters also counts as global.
  if (kind == Z8DB_GK_RETAIN || (desc.attrs & Z8DB_VA_RETAIN) != 0) return "(Retain)";
  if (kind == Z8DB_GK_GLOBAL || (owner == 0 && kind != Z8DB_GK_LOCAL && kind != Z8DB_GK_PARAMS)) return "(Global)";
  return {};
}
