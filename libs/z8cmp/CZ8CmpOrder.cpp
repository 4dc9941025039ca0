/*
 * Orders a program of placed elements and connections into a plan of steps. Each input pin is
 * first resolved to its sources, following corner chains and reading the left rail as constant
 * TRUE, and edges then run from each computing element to those reading it. Rows of breaks and
 * statements split the elements into networks, each listed as statements and labels, then
 * computing elements in data-flow order, then jumps. Feeding loops are cut at their leftmost
 * element and ordered again, and inputs read from the same or a later step are marked feedback.
 * Ordering work counts against a budget; once spent, the plan holds only kZ8CmpTooComplex.
 */
#include "CZ8CmpOrder.h"

#include <algorithm>
#include <optional>
#include <queue>
#include <tuple>
#include <unordered_map>

namespace {

// Thrown inside the planner when the work budget is spent; caught by Z8CmpMakePlan.
struct BudgetSpent {};

class Planner {
 public:
  // The program is held by reference, so it must outlive the planner; Z8CmpMakePlan runs it at
  // once.
  Planner(const Z8CmpProgram& p, uint64_t budget) : p_(p), budget_(budget) {}

  Z8CmpPlan Run() {
    Z8CmpPlan plan;
    const size_t n = p_.elements.size();
    index_.reserve(n);
    // emplace keeps the first element of a duplicated id, so later duplicates are never found by
    // Find.
    for (size_t i = 0; i < n; ++i) index_.emplace(p_.elements[i].id, static_cast<int>(i));
    // The order matters: BuildEdges reads the inputs ResolveInputs fills, and Sequence walks the
    // edges BuildEdges makes.
    ResolveInputs(plan);
    BuildEdges();
    std::vector<int> sequence;
    try {
      Sequence(sequence);
    } catch (const BudgetSpent&) {
      // A spent budget drops the partial sequence, so the plan has no steps at all.
      plan.error = kZ8CmpTooComplex;
      return plan;
    }
    plan.brokenLoops = brokenLoops_;
    // Elements left out of the sequence, such as corners and breaks, keep UINT32_MAX; they are
    // never looked up, because every source id names a computing element.
    std::vector<uint32_t> pos(n, UINT32_MAX);
    for (size_t k = 0; k < sequence.size(); ++k) pos[static_cast<size_t>(sequence[k])] = static_cast<uint32_t>(k);
    uint32_t rank = 0;
    plan.steps.reserve(sequence.size());
    for (int v : sequence) {
      const Z8CmpElement& e = p_.elements[static_cast<size_t>(v)];
      Z8CmpStep step;
      step.id = e.id;
      step.keyword = e.keyword;
      step.text = e.text;
      // Or rails get a step but no rank and no place in order; for the sequence statement, A, or
      // rail, B the ranks are 1, 2, none, 3.
      if (e.role != Z8CmpRole::kOrRail) {
        step.rank = ++rank;
        plan.order.push_back(e.id);
      }
      step.inputs = std::move(inputs_[static_cast<size_t>(v)]);
      for (auto& pin : step.inputs)
        for (Z8CmpSource& s : pin)
          if (!s.isTrue) s.feedback = pos[static_cast<size_t>(index_.at(s.id))] >= pos[static_cast<size_t>(v)];
      plan.steps.push_back(std::move(step));
    }
    return plan;
  }

 private:
  const Z8CmpElement& El(int i) const { return p_.elements[static_cast<size_t>(i)]; }
  int Find(uint32_t id) const {
    const auto it = index_.find(id);
    return it == index_.end() ? -1 : it->second;
  }
  static bool Computes(Z8CmpRole r) { return r == Z8CmpRole::kElement || r == Z8CmpRole::kOrRail; }
  // Jumps read inputs but compute nothing, so they get resolved pins but no edges.
  static bool Reads(Z8CmpRole r) { return Computes(r) || r == Z8CmpRole::kJump; }

  // The source a link delivers, corners passed through; none when it starts nowhere useful.
  std::optional<Z8CmpSource> Direct(const Z8CmpConnection& link) {
    // Only links that passed validation reach here, so f is always a real index.
    const int f = Find(link.fromId);
    const Z8CmpRole r = El(f).role;
    Z8CmpSource s;
    s.negated = link.negated;
    if (Computes(r)) {
      s.id = link.fromId;
      s.pin = link.fromPin;
      return s;
    }
    if (r == Z8CmpRole::kLeftRail) {
      s.isTrue = true;
      return s;
    }
    if (r == Z8CmpRole::kCorner) {
      std::optional<Z8CmpSource> through = Corner(f);
      // Negations combine by exclusive or, so a negated link behind a negated corner chain
      // delivers the plain value.
      if (through) through->negated = through->negated != link.negated;
      return through;
    }
    return std::nullopt;
  }

  // What a corner passes on: the source of its first input, through any chain of corners, without
  // recursion (chains may be long) and with a guard against corners that feed each other.
  std::optional<Z8CmpSource> Corner(int c) {
    std::vector<std::pair<int, bool>> path;
    std::optional<Z8CmpSource> val;
    int cur = c;
    for (;;) {
      const size_t k = static_cast<size_t>(cur);
      // States: 0 unvisited, 1 on the current walk, 2 done with its result kept in cornerMemo_.
      if (cornerState_[k] == 2) {
        val = cornerMemo_[k];
        break;
      }
      // Reaching a corner already on this walk means corners feed each other; the whole chain then
      // delivers nothing.
      if (cornerState_[k] == 1) break;
      cornerState_[k] = 1;
      const Z8CmpConnection* link = firstInput_[k];
      // A corner with nothing on pin 0 delivers nothing, and that is remembered too.
      if (!link) {
        path.emplace_back(cur, false);
        break;
      }
      const int f = Find(link->fromId);
      if (El(f).role == Z8CmpRole::kCorner) {
        // Each entry keeps the negation of the link entering that corner from the next corner.
        path.emplace_back(cur, link->negated);
        cur = f;
        continue;
      }
      // The source here is no corner, so Direct does not call back into Corner.
      val = Direct(*link);
      path.emplace_back(cur, false);
      break;
    }
    // Walking back applies each corner's own link negation: A fed negated from B, B fed plainly
    // from E.0, stores E.0 for B and !E.0 for A.
    for (size_t k = path.size(); k-- > 0;) {
      if (val) val->negated = val->negated != path[k].second;
      cornerMemo_[static_cast<size_t>(path[k].first)] = val;
      cornerState_[static_cast<size_t>(path[k].first)] = 2;
    }
    return val;
  }

  void ResolveInputs(Z8CmpPlan& plan) {
    const size_t n = p_.elements.size();
    inputs_.assign(n, {});
    firstInput_.assign(n, nullptr);
    cornerState_.assign(n, 0);
    cornerMemo_.assign(n, std::nullopt);
    std::vector<const Z8CmpConnection*> valid;
    for (const Z8CmpConnection& link : p_.connections) {
      const int f = Find(link.fromId), t = Find(link.toId);
      // A link is refused when either end is unknown or a pin number is at or past the element's
      // declared count.
      if (f < 0 || t < 0 || link.fromPin >= El(f).outputs || link.toPin >= El(t).inputs) {
        ++plan.ignoredConnections;
        continue;
      }
      valid.push_back(&link);
      // Only the first valid link to pin 0, in connection order, is what a corner passes on.
      if (!firstInput_[static_cast<size_t>(t)] && link.toPin == 0) firstInput_[static_cast<size_t>(t)] = &link;
    }
    for (size_t i = 0; i < n; ++i)
      if (Reads(p_.elements[i].role)) inputs_[i].resize(std::min<uint32_t>(p_.elements[i].inputs, 64));
    for (const Z8CmpConnection* link : valid) {
      const size_t t = static_cast<size_t>(Find(link->toId));
      // Corners and other non-reading targets keep no pin lists; corners use firstInput_ instead.
      if (!Reads(p_.elements[t].role)) continue;
      std::optional<Z8CmpSource> s = Direct(*link);
      if (!s) continue;
      if (link->toPin >= inputs_[t].size()) inputs_[t].resize(link->toPin + 1);
      // Several links to one pin are kept side by side as alternatives.
      inputs_[t][link->toPin].push_back(*s);
    }
  }

  // Dependencies between computing elements (self-loops left out: always a feedback).
  void BuildEdges() {
    const size_t n = p_.elements.size();
    outs_.assign(n, {});
    for (size_t v = 0; v < n; ++v) {
      if (!Computes(p_.elements[v].role)) continue;
      for (const auto& pin : inputs_[v])
        for (const Z8CmpSource& s : pin)
          if (!s.isTrue) {
            const int u = Find(s.id);
            // An edge u to v means v reads u; TRUE sources make none.
            if (static_cast<size_t>(u) != v) outs_[static_cast<size_t>(u)].push_back(static_cast<int>(v));
          }
    }
  }

  using Key = std::tuple<uint32_t, uint32_t, uint32_t>;
  // Reading order is row, then column, then id; Leftmost puts column first.
  Key Reading(int i) const { return {El(i).y, El(i).x, El(i).id}; }
  Key Leftmost(int i) const { return {El(i).x, El(i).y, El(i).id}; }

  // The work adds up over every expansion, so nested loops spend the budget again; the throw
  // unwinds to Run.
  void Spend(uint64_t work) {
    work_ += work;
    if (work_ > budget_) throw BudgetSpent{};
  }

  void Sequence(std::vector<int>& out) {
    const size_t n = p_.elements.size();
    std::vector<uint32_t> breaks;
    for (const Z8CmpElement& e : p_.elements)
      if (e.role == Z8CmpRole::kBreak || e.role == Z8CmpRole::kStatement) breaks.push_back(e.y);
    std::sort(breaks.begin(), breaks.end());
    // Distinct break rows, sorted, separate the networks.
    breaks.erase(std::unique(breaks.begin(), breaks.end()), breaks.end());
    // Network k holds the items whose top row is at or below k breaks.
    std::vector<std::vector<int>> first(breaks.size() + 1), flow(breaks.size() + 1), last(breaks.size() + 1);
    for (size_t i = 0; i < n; ++i) {
      const Z8CmpElement& e = p_.elements[i];
      // With breaks at rows 10 and 30, row 5 falls in network 0, row 10 in network 1 and row 40 in
      // network 2, so a statement opens the network that starts at its own row.
      const size_t net = static_cast<size_t>(std::upper_bound(breaks.begin(), breaks.end(), e.y) - breaks.begin());
      const int v = static_cast<int>(i);
      // Breaks, corners and the left rail fall in no list and are never sequenced.
      if (e.role == Z8CmpRole::kStatement || e.role == Z8CmpRole::kLabel)
        first[net].push_back(v);
      else if (Computes(e.role))
        flow[net].push_back(v);
      else if (e.role == Z8CmpRole::kJump)
        last[net].push_back(v);
    }
    // Scratch arrays for Expand are sized once and reused across every network.
    mark_.assign(n, 0);
    broken_.assign(n, 0);
    tIndex_.assign(n, 0);
    tLow_.assign(n, 0);
    comp_.assign(n, 0);
    auto byReading = [this](int a, int b) {
      // A statement break is the network's first item, before its labels.
      const bool sa = El(a).role == Z8CmpRole::kStatement, sb = El(b).role == Z8CmpRole::kStatement;
      if (sa != sb) return sa;
      return Reading(a) < Reading(b);
    };
    for (size_t net = 0; net < flow.size(); ++net) {
      std::sort(first[net].begin(), first[net].end(), byReading);
      std::sort(last[net].begin(), last[net].end(), byReading);
      out.insert(out.end(), first[net].begin(), first[net].end());
      OrderFlow(flow[net], out);
      out.insert(out.end(), last[net].begin(), last[net].end());
    }
  }

  // One entry of an expanded set: an element, or a strongly connected group still to order.
  struct Entry {
    int node = -1;
    std::vector<int> group;
  };

  // Data flow first; a group of elements that feed each other is cut at its leftmost element (its
  // inputs from the group read the previous values) and ordered again, without recursion.
  void OrderFlow(const std::vector<int>& set, std::vector<int>& out) {
    if (set.empty()) return;
    std::vector<std::pair<std::vector<Entry>, size_t>> stack;
    stack.emplace_back(Expand(set), 0);
    while (!stack.empty()) {
      auto& [entries, at] = stack.back();
      if (at == entries.size()) {
        stack.pop_back();
        continue;
      }
      Entry& e = entries[at++];
      if (e.node >= 0) {
        out.push_back(e.node);
      } else {
        // The group is moved out before the push, since the push can reallocate the stack and
        // leave e and entries dangling.
        std::vector<int> group = std::move(e.group);
        // The breaker is now marked broken, so edges into it no longer count and the group splits
        // into smaller parts.
        stack.emplace_back(Expand(group), 0);
      }
    }
  }

  // An edge counts only when its target belongs to the set being expanded and has not been cut.
  bool Counts(int, int v) const { return mark_[static_cast<size_t>(v)] == stamp_ && !broken_[static_cast<size_t>(v)]; }

  std::vector<Entry> Expand(const std::vector<int>& set) {
    // A fresh stamp marks the set's members without clearing mark_ for every element.
    ++stamp_;
    for (int v : set) {
      mark_[static_cast<size_t>(v)] = stamp_;
      tIndex_[static_cast<size_t>(v)] = 0;
    }
    Spend(set.size());
    // Strongly connected components (Tarjan, iterative).
    uint32_t counter = 0, comps = 0;
    std::vector<int> tstack;
    std::vector<std::pair<int, size_t>> call;
    const uint32_t kOnStack = UINT32_MAX;
    // Index 0 means unvisited, so the counter starts at 1; comp_ is kOnStack while an element sits
    // on tstack.
    for (int root : set) {
      if (tIndex_[static_cast<size_t>(root)]) continue;
      call.emplace_back(root, 0);
      tIndex_[static_cast<size_t>(root)] = tLow_[static_cast<size_t>(root)] = ++counter;
      comp_[static_cast<size_t>(root)] = kOnStack;
      tstack.push_back(root);
      while (!call.empty()) {
        // u and next refer into call; every branch that pushes continues at once, before they are
        // used again.
        auto& [u, next] = call.back();
        const std::vector<int>& adj = outs_[static_cast<size_t>(u)];
        if (next < adj.size()) {
          const int v = adj[next++];
          Spend(1);
          if (!Counts(u, v)) continue;
          const size_t vk = static_cast<size_t>(v);
          if (!tIndex_[vk]) {
            tIndex_[vk] = tLow_[vk] = ++counter;
            comp_[vk] = kOnStack;
            tstack.push_back(v);
            call.emplace_back(v, 0);
          } else if (comp_[vk] == kOnStack) {
            tLow_[static_cast<size_t>(u)] = std::min(tLow_[static_cast<size_t>(u)], tIndex_[vk]);
          }
          continue;
        }
        const int done = u;
        call.pop_back();
        const size_t dk = static_cast<size_t>(done);
        if (!call.empty()) {
          const size_t pk = static_cast<size_t>(call.back().first);
          // A finished element passes its lowest reachable index up to its caller.
          tLow_[pk] = std::min(tLow_[pk], tLow_[dk]);
        }
        // An element whose low equals its own index roots a group, and everything above it on
        // tstack joins that group.
        if (tLow_[dk] == tIndex_[dk]) {
          int w;
          do {
            w = tstack.back();
            tstack.pop_back();
            comp_[static_cast<size_t>(w)] = comps;
          } while (w != done);
          ++comps;
        }
      }
    }
    // The groups in data-flow order, ties in reading order of each group's first element.
    std::vector<std::vector<int>> members(comps);
    for (int v : set) members[comp_[static_cast<size_t>(v)]].push_back(v);
    std::vector<uint32_t> indeg(comps, 0);
    std::vector<Key> key(comps);
    for (uint32_t c = 0; c < comps; ++c) {
      key[c] = Reading(members[c][0]);
      for (int v : members[c]) key[c] = std::min(key[c], Reading(v));
    }
    // Each counted edge between groups adds one, and each is taken away once below.
    for (int u : set)
      for (int v : outs_[static_cast<size_t>(u)])
        if (Counts(u, v) && comp_[static_cast<size_t>(u)] != comp_[static_cast<size_t>(v)])
          ++indeg[comp_[static_cast<size_t>(v)]];
    using Item = std::pair<Key, uint32_t>;
    // Among ready groups the earliest in reading order goes first: of two independent elements at
    // rows 5 and 2, row 2 comes first.
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> ready;
    for (uint32_t c = 0; c < comps; ++c)
      if (!indeg[c]) ready.emplace(key[c], c);
    std::vector<Entry> entries;
    entries.reserve(comps);
    while (!ready.empty()) {
      const uint32_t c = ready.top().second;
      ready.pop();
      Entry e;
      if (members[c].size() == 1) {
        e.node = members[c][0];
      } else {
        // The breaker has the smallest column, then row, then id.
        int breaker = members[c][0];
        for (int v : members[c])
          if (Leftmost(v) < Leftmost(breaker)) breaker = v;
        // The mark lasts for the rest of planning, and each cut, nested ones included, adds to
        // brokenLoops_.
        broken_[static_cast<size_t>(breaker)] = 1;
        ++brokenLoops_;
        e.group = members[c];
      }
      for (int u : members[c])
        for (int v : outs_[static_cast<size_t>(u)])
          if (Counts(u, v) && comp_[static_cast<size_t>(v)] != c && --indeg[comp_[static_cast<size_t>(v)]] == 0)
            ready.emplace(key[comp_[static_cast<size_t>(v)]], comp_[static_cast<size_t>(v)]);
      entries.push_back(std::move(e));
    }
    return entries;
  }

  const Z8CmpProgram& p_;
  uint64_t budget_;
  uint64_t work_ = 0;
  uint32_t brokenLoops_ = 0;
  std::unordered_map<uint32_t, int> index_;
  std::vector<std::vector<std::vector<Z8CmpSource>>> inputs_;
  std::vector<const Z8CmpConnection*> firstInput_;
  std::vector<char> cornerState_;
  std::vector<std::optional<Z8CmpSource>> cornerMemo_;
  std::vector<std::vector<int>> outs_;
  std::vector<uint32_t> mark_, tIndex_, tLow_, comp_;
  std::vector<char> broken_;
  uint32_t stamp_ = 0;
};

}  // namespace

Z8CmpPlan Z8CmpMakePlan(const Z8CmpProgram& program, uint64_t workBudget) {
  // A program that already carries an error is passed on without planning.
  if (program.error != kZ8CmpOk) {
    Z8CmpPlan plan;
    plan.error = program.error;
    return plan;
  }
  return Planner(program, workBudget).Run();
}

std::string Z8CmpPlan::ToText() const {
  std::string out = "#plan=Z8CMP1\r\n";
  for (const Z8CmpStep& s : steps) {
    // A step prints like 2 7 AND IN=~!3.0|TRUE;- for a feedback negated source and TRUE on pin 0
    // and nothing on pin 1.
    out += std::to_string(s.rank) + " " + std::to_string(s.id) + " " + s.keyword + " IN=";
    for (size_t p = 0; p < s.inputs.size(); ++p) {
      if (p) out += ";";
      if (s.inputs[p].empty()) out += "-";
      for (size_t k = 0; k < s.inputs[p].size(); ++k) {
        const Z8CmpSource& src = s.inputs[p][k];
        if (k) out += "|";
        if (src.feedback) out += "~";
        if (src.negated) out += "!";
        out += src.isTrue ? std::string("TRUE") : std::to_string(src.id) + "." + std::to_string(src.pin);
      }
    }
    if (!s.text.empty()) out += " X=" + s.text;
    out += "\r\n";
  }
  return out;
}
