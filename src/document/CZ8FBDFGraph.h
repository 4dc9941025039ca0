// CZ8FBDFGraph: the diagram as a network of nodes and links, built from its FBD text. The debug
// session asks it, for every link, the name of the run-time variable that carries the link's value.
#pragma once

#include "CZ8FBDFNode.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// Link id -> signal name.
class CZ8FBDFMapLines {
 public:
  // Keeps an existing entry; true when the name was stored.
  bool Add(DWORD linkId, const std::string& name) { return names_.emplace(linkId, name).second; }
  const std::string* Find(DWORD linkId) const {
    const auto it = names_.find(linkId);
    return it == names_.end() ? nullptr : &it->second;
  }
  size_t Count() const { return names_.size(); }
  void Clear() { names_.clear(); }

 private:
  std::map<DWORD, std::string> names_;
};

class CZ8FBDFGraph {
 public:
  // The output names of a block: of a type (`program` false) or of a program called by name (only
  // when it is called on demand). False when the project does not know it.
  using OutputNames = std::function<bool(const std::string& name, bool program, std::vector<std::string>& outputs)>;

  CZ8FBDFGraph();
  ~CZ8FBDFGraph();
  CZ8FBDFGraph(const CZ8FBDFGraph&) = delete;
  CZ8FBDFGraph& operator=(const CZ8FBDFGraph&) = delete;

  // Empties the graph and builds it from FBD text; false when the text is no FBD text.
  bool Build(const char* fbdText);
  void Clear();
  // The project whose database names the outputs of blocks (opened read-only when first asked).
  void SetProjectPath(const std::string& path);
  // Replaces the project database as the source of block output names.
  void SetOutputNames(OutputNames names) { names_ = std::move(names); }
  // Link id -> signal name for every link with a name (existing entries kept); answers how many
  // links got a name.
  int BuildLineMap(CZ8FBDFMapLines& map);

  const std::vector<std::unique_ptr<CZ8FBDFNode>>& Nodes() const { return nodes_; }
  CZ8FBDFNode* FindNode(DWORD id) const;
  CZ8FBDFLine* FindLine(DWORD id) const;
  // One description line per node, CR LF separated.
  std::string Describe(bool positions) const;

  // Asked by blocks for their output names.
  bool AskOutputNames(const std::string& name, bool program, std::vector<std::string>& outputs);

 private:
  void Join(CZ8FBDFLine& line);

  std::vector<std::unique_ptr<CZ8FBDFNode>> nodes_;
  std::unordered_map<DWORD, CZ8FBDFNode*> byId_;
  std::unordered_map<DWORD, CZ8FBDFLine*> linesById_;
  std::string projectPath_;
  OutputNames names_;
  std::unique_ptr<class CQ7EditDB> db_;
  bool dbTried_ = false;
};
