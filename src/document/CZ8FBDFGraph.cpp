/*
 * Reads an FBD text into a graph with one node per record, and joins each link to the pins of the
 * nodes it connects. This lets every link be named by the signal it carries. Build owns all nodes
 * in nodes_ and indexes non-links in byId_ and links in linesById_. It joins each link as its
 * record is read, so a link finds only nodes whose records came earlier. SignalName follows joined
 * pins forward to a variable, or back through corners to the node that computes the value. Block
 * output names come from a callback or from the project database, opened once from the project
 * path. BuildLineMap collects the names and Describe gives a text dump.
 */
#include "CZ8FBDFGraph.h"

#include "CQ7ItemKinds.h"
#include "CZ8FBDFile.h"
#include "db/CQ7EditDB.h"

#include <algorithm>
#include <cstdio>

namespace {

// Pin counts beyond this come from damaged records; their links stay unjoined.
constexpr DWORD kMaxPins = 1024;

// One shared empty list, so pin lookups out of range still return a reference.
const std::vector<CZ8FBDFNode*>& NoNodes() {
  static const std::vector<CZ8FBDFNode*> none;
  return none;
}

// Four values are always passed; snprintf ignores those the format does not use. The text is cut
// to fit 96 bytes.
std::string Format(const char* format, DWORD a, DWORD b = 0, DWORD c = 0, DWORD d = 0) {
  char buf[96];
  std::snprintf(buf, sizeof buf, format, a, b, c, d);
  return buf;
}

}  // namespace

// ---- nodes

CZ8FBDFNode::CZ8FBDFNode(Kind kind, DWORD id, int inputs, int outputs)
    : kind_(kind),
      id_(id),
      destinations_(static_cast<size_t>(outputs)),
      sources_(static_cast<size_t>(inputs)),
      sourcePins_(static_cast<size_t>(inputs)) {}

CZ8FBDFNode::~CZ8FBDFNode() = default;

const char* CZ8FBDFNode::Label() const {
  switch (kind_) {
    case kVar:
      return "!Var!: ";
    case kComment:
      return "!Comment!: ";
    case kBox:
      return "!Block!: ";
    case kLine:
      return "!Line!: ";
    case kContact:
      return "!Contact!: ";
    case kCoil:
      return "!Coil!: ";
    case kLeftRail:
      return "!LeftRail!: ";
    case kRightRail:
      return "!RightRail!: ";
    case kOrRail:
      return "!ORRail!: ";
    case kLabel:
      return "!Label!: ";
    case kJump:
      return "!Jump!: ";
    case kCorner:
      return "!Corner!: ";
    case kBreak:
      return "!Break!: ";
    default:
      return "";
  }
}

// Without positions this gives the label, the text and a space. With positions it adds the cell
// and size, and for blocks the pin counts, for example "!Block!: (3,4) [2x5] [2i/1o]ADD".
std::string CZ8FBDFNode::Describe(bool positions) const {
  if (!positions) return std::string(Label()) + text + " ";
  std::string out = std::string(Label()) + Format("(%u,%u) [%ux%u] ", x, y, w, h);
  if (kind_ == kBox) out += Format("[%ui/%uo]", static_cast<DWORD>(Inputs()), static_cast<DWORD>(Outputs()));
  return out + text;
}

// The base ignores the argument; a line uses it to choose which end to report.
POINT CZ8FBDFNode::Position(bool) const { return POINT{static_cast<LONG>(x), static_cast<LONG>(y)}; }

// Orders by row, then column, then id. For example, (5,1) sorts before (2,3) because row 1 comes
// before row 3.
int CZ8FBDFNode::Compare(const CZ8FBDFNode& other) const {
  const POINT a = Position(), b = other.Position();
  if (a.y != b.y) return a.y < b.y ? -1 : 1;
  if (a.x != b.x) return a.x < b.x ? -1 : 1;
  return id_ == other.id_ ? 0 : (id_ < other.id_ ? -1 : 1);
}

bool CZ8FBDFNode::Question() const { return false; }

const std::vector<CZ8FBDFNode*>& CZ8FBDFNode::Destinations(int pin) const {
  return pin >= 0 && pin < Outputs() ? destinations_[static_cast<size_t>(pin)] : NoNodes();
}

const std::vector<CZ8FBDFNode*>& CZ8FBDFNode::Sources(int pin) const {
  return pin >= 0 && pin < Inputs() ? sources_[static_cast<size_t>(pin)] : NoNodes();
}

// The pin of the first source joined to this input; -1 when none is joined or the pin is out of
// range.
int CZ8FBDFNode::SourcePin(int pin) const {
  return pin >= 0 && pin < Inputs() && !sourcePins_[static_cast<size_t>(pin)].empty()
             ? sourcePins_[static_cast<size_t>(pin)].front()
             : -1;
}

// visiting_ ends the search when a cycle of nodes leads back here. The name is the first non-empty
// input name among the destinations, in the order they were joined.
std::string CZ8FBDFNode::OutputName(int pin) {
  if (visiting_) return std::string();
  visiting_ = true;
  std::string name;
  for (CZ8FBDFNode* d : Destinations(pin)) {
    name = d->InputName();
    if (!name.empty()) break;
  }
  visiting_ = false;
  return name;
}

// Kinds without an override give no input name, so a search through them finds nothing.
std::string CZ8FBDFNode::InputName() { return std::string(); }

std::string CZ8FBDFVar::Describe(bool positions) const {
  return positions ? Format("!Var!: (%u,%u) [%ux%u]: ", x, y, w, h) + text : CZ8FBDFNode::Describe(false);
}

std::string CZ8FBDFBox::Describe(bool positions) const {
  std::string out = CZ8FBDFNode::Describe(positions);
  if (positions && !extra.empty()) out += "\r\n" + extra;
  return out;
}

// The fallback is "_id_FBD_Q" plus the id, for example "_id_FBD_Q17". asking_ blocks a second
// question while one is out, and a node without a graph cannot ask at all.
std::string CZ8FBDFBox::OutputName(int pin) {
  const std::string generated = "_id_FBD_Q" + std::to_string(id_);
  if (asking_ || !graph_) return generated;
  asking_ = true;
  // Text without a colon is a program name, asked with program set, and it is also the owner.
  // "T1:TON" asks for TON's outputs; with outputs {"Q","ET"}, pin 0 gives "T1.Q".
  const size_t colon = text.find(':');
  const bool program = colon == std::string::npos;
  const std::string owner = program ? text : text.substr(0, colon);
  std::vector<std::string> outputs;
  const bool known =
      !owner.empty() && graph_->AskOutputNames(program ? text : text.substr(colon + 1), program, outputs);
  asking_ = false;
  // An unknown owner, a pin beyond the list or an empty output name all fall back to the generated
  // name.
  if (!known || pin < 0 || static_cast<size_t>(pin) >= outputs.size() || outputs[static_cast<size_t>(pin)].empty())
    return generated;
  return owner + "." + outputs[static_cast<size_t>(pin)];
}

// Each end is described on its own line with its pin; a missing end prints "(NULL)".
std::string CZ8FBDFLine::Describe(bool positions) const {
  std::string out = negated ? "!NegLine!" : "!Line!";
  out +=
      "\r\n!From! " + Format("![o%u]! ", static_cast<DWORD>(fromPin)) + (from ? from->Describe(positions) : "(NULL)");
  out += "\r\n!To! " + Format("![i%u]! ", static_cast<DWORD>(toPin)) + (to ? to->Describe(positions) : "(NULL)");
  return out;
}

// An end that was never found gives (0,0).
POINT CZ8FBDFLine::Position(bool toEnd) const {
  const CZ8FBDFNode* end = toEnd ? to : from;
  return end ? end->Position() : POINT{0, 0};
}

// The name is worked out once and cached, even when it is empty.
const std::string& CZ8FBDFLine::SignalName() {
  if (named_) return signal_;
  named_ = true;
  // An unjoined link has no name.
  if (!joined_) return signal_;
  // Fan-out means the source pin feeds more than one node, or the link enters a corner that
  // branches to two or more.
  const bool fanOut =
      from->Destinations(fromPin).size() > 1 || (to->GetKind() == kCorner && to->Destinations(0).size() >= 2);
  // A plain, unbranched link into a variable or corner takes the name of what it feeds, when that
  // has one.
  if (!negated && !fanOut && (to->GetKind() == kVar || to->GetKind() == kCorner)) {
    signal_ = to->InputName();
    if (!signal_.empty()) return signal_;
  }
  // Back through corners to the node that computes the value.
  CZ8FBDFNode* node = from;
  int pin = fromPin;
  // The step limit ends the walk even if corners form a loop.
  for (size_t steps = 0; node && steps <= 1u << 20; ++steps) {
    switch (node->GetKind()) {
      case kVar:
      case kBox:
        signal_ = node->OutputName(pin);
        return signal_;
      case kLeftRail:
        // A link fed from the left rail carries the constant TRUE.
        signal_ = "TRUE";
        return signal_;
      case kCorner:
        // The walk continues from the corner's single input, to its first source and that source's
        // pin.
        pin = node->SourcePin(0);
        node = node->Sources(0).empty() ? nullptr : node->Sources(0).front();
        break;
      // Other kinds end the walk with no name.
      default:
        return signal_;
    }
  }
  return signal_;
}

std::string CZ8FBDFContact::Describe(bool positions) const {
  static const char* const kModes[] = {"", "[/]: ", "[P]: ", "[N]: "};
  if (!positions) return CZ8FBDFNode::Describe(false);
  // The mode is masked to 0..3 before indexing; for example, contact 1 gives "[/]: ".
  return Format("!Contact!: (%u,%u): ", x, y) + kModes[contact & 3] + text;
}

std::string CZ8FBDFCoil::Describe(bool positions) const {
  static const char* const kModes[] = {"", "(/): ", "(R): ", "(S): "};
  if (!positions) return CZ8FBDFNode::Describe(false);
  return Format("!Coil!: (%u,%u): ", x, y) + kModes[coil & 3] + text;
}

std::string CZ8FBDFLabel::Describe(bool positions) const {
  return positions ? Format("!Label!: (%u,%u) [%ux%u]: ", x, y, w, h) + text : CZ8FBDFNode::Describe(false);
}

std::string CZ8FBDFJump::Describe(bool positions) const {
  return positions ? Format("!Jump!: (%u,%u) [%ux%u]: ", x, y, w, h) + text : CZ8FBDFNode::Describe(false);
}

std::string CZ8FBDFCorner::Describe(bool positions) const {
  return positions ? Format("!Corner!: (%u,%u)", x, y) + text : CZ8FBDFNode::Describe(false);
}

std::string CZ8FBDFCorner::InputName() {
  // A corner fed by a negated link passes no name forward, because its value is the inverse of its
  // source.
  if (negatedInput_ || visiting_) return std::string();
  visiting_ = true;
  std::string name;
  for (CZ8FBDFNode* d : Destinations(0)) {
    name = d->InputName();
    if (!name.empty()) break;
  }
  visiting_ = false;
  return name;
}

std::string CZ8FBDFBrk::Describe(bool positions) const {
  // A break is always shown in column 0.
  return positions ? Format("!Break!: (0,%u): ", y) + text : CZ8FBDFNode::Describe(false);
}

// ---- graph

CZ8FBDFGraph::CZ8FBDFGraph() = default;
CZ8FBDFGraph::~CZ8FBDFGraph() = default;

// nodes_ owns every node; the two maps hold only raw pointers, so all three are cleared together.
void CZ8FBDFGraph::Clear() {
  nodes_.clear();
  byId_.clear();
  linesById_.clear();
}

CZ8FBDFNode* CZ8FBDFGraph::FindNode(DWORD id) const {
  const auto it = byId_.find(id);
  return it == byId_.end() ? nullptr : it->second;
}

CZ8FBDFLine* CZ8FBDFGraph::FindLine(DWORD id) const {
  const auto it = linesById_.find(id);
  return it == linesById_.end() ? nullptr : it->second;
}

bool CZ8FBDFGraph::Build(const char* fbdText) {
  Clear();
  // A null text, an unreadable text or a wrong first line gives false with an empty graph.
  if (!fbdText) return false;
  CZ8FBDFile file;
  if (!file.OpenReadText(fbdText)) return false;
  std::string first;
  if (!file.ReadLine(first) || first != CZ8FBDFile::kHeader) return false;
  ItemDesc d = ItemDesc::Zero();
  std::string text;
  while (file.ReadRecord(d, text)) {
    std::unique_ptr<CZ8FBDFNode> node;
    // Clamping keeps a damaged record from sizing huge pin vectors. Join then rejects any link to
    // a pin beyond the clamped count.
    const int ins = static_cast<int>(std::min(d.connIn, kMaxPins)),
              outs = static_cast<int>(std::min(d.connOut, kMaxPins));
    switch (d.kind) {
      case kQ7KindVariable:
      case kQ7KindConstant:
        node = std::make_unique<CZ8FBDFVar>(d.id);
        break;
      case kQ7KindComment:
        node = std::make_unique<CZ8FBDFComment>(d.id);
        break;
      case kQ7KindBlock:
        node = std::make_unique<CZ8FBDFBox>(d.id, ins, outs);
        break;
      case kQ7KindLink:
      case kQ7KindNegatedLink:
        node = std::make_unique<CZ8FBDFLine>(d.id, d.kind == kQ7KindNegatedLink);
        break;
      case kQ7KindContactDirect:
      case kQ7KindContactInverted:
      case kQ7KindContactRising:
      case kQ7KindContactFalling:
        // The contact mode is the kind's offset from the direct contact; the coil below uses the
        // same scheme.
        node = std::make_unique<CZ8FBDFContact>(d.id, d.kind - kQ7KindContactDirect);
        break;
      case kQ7KindCoilDirect:
      case kQ7KindCoilInverted:
      case kQ7KindCoilReset:
      case kQ7KindCoilSet:
        node = std::make_unique<CZ8FBDFCoil>(d.id, d.kind - kQ7KindCoilDirect);
        break;
      case kQ7KindLeftRail:
        node = std::make_unique<CZ8FBDFNode>(CZ8FBDFNode::kLeftRail, d.id, 0, 1);
        break;
      case kQ7KindRightRail:
        node = std::make_unique<CZ8FBDFNode>(CZ8FBDFNode::kRightRail, d.id, 1, 0);
        break;
      case kQ7KindOrRail:
        node = std::make_unique<CZ8FBDFNode>(CZ8FBDFNode::kOrRail, d.id, 1, 1);
        break;
      case kQ7KindLabel:
        node = std::make_unique<CZ8FBDFLabel>(d.id);
        break;
      case kQ7KindJump:
      case kQ7KindReturn:
        node = std::make_unique<CZ8FBDFJump>(d.id);
        break;
      case kQ7KindCorner:
        node = std::make_unique<CZ8FBDFCorner>(d.id);
        break;
      case kQ7KindBreak:
        node = std::make_unique<CZ8FBDFBrk>(d.id);
        break;
      // A property record makes no node. Its text goes to an already-read block with the same id;
      // otherwise it is dropped.
      case kQ7KindProperty: {
        CZ8FBDFNode* box = FindNode(d.id);
        if (box && box->GetKind() == CZ8FBDFNode::kBox) box->extra = text;
        continue;
      }
      default:
        // Unknown kinds are kept as pinless nodes, so their ids still resolve for links.
        node = std::make_unique<CZ8FBDFNode>(CZ8FBDFNode::kOther, d.id, 0, 0);
        break;
    }
    node->mode = d.styleMode;
    node->number = d.styleValue;
    node->x = d.x;
    node->y = d.y;
    node->w = d.width;
    node->h = d.height;
    // Return records get the fixed text "<return>" whatever text they carry.
    node->text = d.kind == kQ7KindReturn ? std::string("<return>") : text;
    node->projectPath = projectPath_;
    node->graph_ = this;
    CZ8FBDFNode* raw = node.get();
    nodes_.push_back(std::move(node));
    if (raw->IsLink()) {
      auto* line = static_cast<CZ8FBDFLine*>(raw);
      // Pins are clamped so the cast to int never turns negative.
      line->fromPin = static_cast<int>(std::min<DWORD>(d.fromPin, 0x7FFFFFFF));
      line->toPin = static_cast<int>(std::min<DWORD>(d.toPin, 0x7FFFFFFF));
      // Only nodes read earlier are found; a link read before its ends stays unjoined.
      line->from = FindNode(d.fromId);
      line->to = FindNode(d.toId);
      linesById_.emplace(d.id, line);
      Join(*line);
    } else {
      // For a duplicate id, emplace keeps the node read first.
      byId_.emplace(d.id, raw);
    }
  }
  return true;
}

void CZ8FBDFGraph::Join(CZ8FBDFLine& line) {
  // A link is joined only when both ends exist and both pins are within their node's counts.
  if (!line.from || !line.to || line.fromPin >= line.from->Outputs() || line.toPin >= line.to->Inputs()) return;
  line.from->destinations_[static_cast<size_t>(line.fromPin)].push_back(line.to);
  line.to->sources_[static_cast<size_t>(line.toPin)].push_back(line.from);
  line.to->sourcePins_[static_cast<size_t>(line.toPin)].push_back(line.fromPin);
  // A negated link marks the whole target node as having a negated input, not just that pin.
  if (line.negated) line.to->negatedInput_ = true;
  line.joined_ = true;
}

void CZ8FBDFGraph::SetProjectPath(const std::string& path) {
  projectPath_ = path;
  for (auto& n : nodes_) n->projectPath = path;
  // The database is dropped so the next question opens it for the new path.
  db_.reset();
  dbTried_ = false;
}

bool CZ8FBDFGraph::AskOutputNames(const std::string& name, bool program, std::vector<std::string>& outputs) {
  // A names callback, when set, replaces the database lookup entirely.
  if (names_) return names_(name, program, outputs);
  // The open is tried once. A failed open is remembered until SetProjectPath resets dbTried_.
  if (!dbTried_) {
    dbTried_ = true;
    if (!projectPath_.empty()) {
      db_ = std::make_unique<CQ7EditDB>();
      if (!db_->OpenLocal(projectPath_.c_str())) db_.reset();
    }
  }
  if (!db_) return false;
  // A program name must be found in the project and pass IsOnCall before its pins are asked for.
  if (program) {
    const DWORD id = db_->Api() && db_->Api()->Z8DB_FindProgram
                         ? db_->Api()->Z8DB_FindProgram(db_->ConnectionHandle(), db_->ProjectHandle(), name.c_str())
                         : 0;
    if (!id || !db_->IsOnCall(id)) return false;
  }
  DWORD ins = 0, outs = 0;
  // Pin counts are needed before the names; the input names and the EN/ENO flags are read but
  // discarded.
  if (!db_->PinCounts(name.c_str(), ins, outs)) return false;
  std::vector<std::string> inNames;
  bool en = false, eno = false;
  return db_->PinNames(name.c_str(), ins, outs, inNames, outputs, en, eno);
}

// Answers the number of links that got a name; unnamed links are left out of the map.
int CZ8FBDFGraph::BuildLineMap(CZ8FBDFMapLines& map) {
  int named = 0;
  for (auto& n : nodes_) {
    if (!n->IsLink()) continue;
    auto* line = static_cast<CZ8FBDFLine*>(n.get());
    const std::string& name = line->SignalName();
    if (name.empty()) continue;
    map.Add(line->Id(), name);
    ++named;
  }
  return named;
}

// One line per node, in the order the records were read.
std::string CZ8FBDFGraph::Describe(bool positions) const {
  std::string out;
  for (const auto& n : nodes_) out += n->Describe(positions) + "\r\n";
  return out;
}
