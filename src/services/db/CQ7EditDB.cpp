#include "CQ7EditDB.h"

CQ7EditDB::CQ7EditDB(const char* libraryFolder)
    : CZ8DBWrapRW(libraryFolder), registry_(std::make_unique<CZ8DBRegApi>(libraryFolder)) {}

void CQ7EditDB::Close() { CZ8DBWrapRW::Close(); }

DWORD CQ7EditDB::FindBlock(const char* name, bool* user) {
  if (user) *user = false;
  if (name == nullptr || *name == '\0') return 0;
  if (IsOpen()) {
    DWORD type = FindType(name);
    DWORD flags = 0;
    std::string typeName;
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
  return registry_->Z8DBReg_FindBlock ? registry_->Z8DBReg_FindBlock(name) : 0;
}

DWORD CQ7EditDB::BlockGroup(DWORD id) { return IsOpen() ? Api()->Z8DB_GetLocalGroup(connection_, project_, id) : 0; }

bool CQ7EditDB::PinCounts(const char* name, DWORD& inputs, DWORD& outputs) {
  inputs = outputs = 0;
  bool user = false;
  DWORD block = FindBlock(name, &user);
  if (block == 0) return false;
  if (!user) {
    return registry_->Z8DBReg_GetBlockDesc != nullptr &&
           registry_->Z8DBReg_GetBlockDesc(block, nullptr, nullptr, &inputs, &outputs) != nullptr;
  }
  return Api()->Z8DB_GetUDFBNbIO(connection_, project_, block, &inputs, &outputs) == 0;
}

bool CQ7EditDB::PinNames(const char* name, DWORD inputs, DWORD outputs, std::vector<std::string>& inNames,
                         std::vector<std::string>& outNames, bool& needEN, bool& needENO) {
  inNames.assign(inputs, std::string());
  outNames.assign(outputs, std::string());
  needEN = needENO = false;
  bool user = false;
  DWORD block = FindBlock(name, &user);
  if (block == 0) return false;
  if (user) {
    DWORD group = BlockGroup(block);
    EnumVars(group, false);
    size_t in = 0, out = 0;
    std::vector<DWORD> vars = ids_;
    for (DWORD var : vars) {
      Z8DBVarDesc desc{};
      std::string varName;
      if (!VarDesc(var, varName, &desc)) continue;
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
  std::string asked =
      std::string("<alloc>") + (isFunctionBlock ? "Inst_" + std::string(blockType) : (name ? name : ""));
  DWORD var = CreateVar(asked.c_str(), group, type, 0, "");
  std::string actual;
  if (var != 0) VarDesc(var, actual, nullptr);
  return actual;
}
