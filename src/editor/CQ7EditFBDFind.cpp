// Find and replace of the FBD editor, on the names the items show: variables, contacts and coils by
// their name, blocks by their type or instance name, comments by their text. Hits are taken in
// reading order (top to bottom, then left to right) and wrap around at the end of the diagram.
#include "CQ7EditFBDDoc.h"
#include "CQ7EditFBDWnd.h"
#include "CQ7ItemFB.h"

#include <algorithm>
#include <cctype>

namespace {
// Flags of the request that the name matcher reads.
constexpr DWORD kFlagMatchCase = 0x1, kFlagWholeName = 0x2;
using q7notify::kNotifyChanging, q7notify::kNotifyChanged;
// What a replace step answers: only found (the hit is selected), or replaced.
constexpr BOOL kStepFound = 1, kStepReplaced = 2;

char Fold(char c, bool matchCase) {
  return matchCase ? c : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

// Position of `pattern` in `text` from `from`, or npos.
size_t FindIn(const std::string& text, const std::string& pattern, size_t from, bool matchCase) {
  if (pattern.empty() || text.size() < pattern.size()) return std::string::npos;
  for (size_t i = from; i + pattern.size() <= text.size(); ++i) {
    size_t k = 0;
    while (k < pattern.size() && Fold(text[i + k], matchCase) == Fold(pattern[k], matchCase)) ++k;
    if (k == pattern.size()) return i;
  }
  return std::string::npos;
}

bool Matches(const std::string& text, const str_Q7FindReplace& fr) {
  const std::string pattern = fr.szFind ? fr.szFind : "";
  const bool matchCase = (fr.dwFlags & kFlagMatchCase) != 0;
  if (fr.dwFlags & kFlagWholeName) return text.size() == pattern.size() && FindIn(text, pattern, 0, matchCase) == 0;
  return FindIn(text, pattern, 0, matchCase) != std::string::npos;
}

// Every occurrence of the pattern replaced; the whole name when the whole name must match.
std::string ReplaceIn(const std::string& text, const str_Q7FindReplace& fr) {
  const std::string pattern = fr.szFind ? fr.szFind : "";
  const std::string replacement = fr.szReplace ? fr.szReplace : "";
  if (fr.dwFlags & kFlagWholeName) return replacement;
  const bool matchCase = (fr.dwFlags & kFlagMatchCase) != 0;
  std::string out;
  size_t from = 0;
  for (size_t at; (at = FindIn(text, pattern, from, matchCase)) != std::string::npos; from = at + pattern.size())
    out += text.substr(from, at - from) + replacement;
  return out + text.substr(from);
}

// The name of the item that the request matches, and whether it can be replaced there; empty when
// the item does not match.
struct NameMatch {
  std::string name;
  bool replaceable = false;
};

NameMatch MatchItem(const CQ7Item& item, const str_Q7FindReplace& fr) {
  if (item.IsLink()) return {};
  if (item.IsBlock()) {
    // Only the instance name of a block is renamed; its type changes through its description.
    const auto* block = dynamic_cast<const CQ7ItemFB*>(&item);
    const std::string instance = block ? block->GetInstanceName() : std::string();
    if (!instance.empty() && Matches(instance, fr)) return {instance, true};
    const std::string type = item.GetDisplayText();
    if (Matches(type, fr)) return {type, false};
    return {};
  }
  if (item.HasVariableName()) {
    const std::string name = item.Text();
    return Matches(name, fr) ? NameMatch{name, true} : NameMatch{};
  }
  if (item.IsComment()) {
    const std::string text = item.Text();
    return Matches(text, fr) ? NameMatch{text, true} : NameMatch{};
  }
  return {};
}

bool ReadingOrder(const CQ7Item* a, const CQ7Item* b) {
  const RECT& ra = a->Rect();
  const RECT& rb = b->Rect();
  if (ra.top != rb.top) return ra.top < rb.top;
  if (ra.left != rb.left) return ra.left < rb.left;
  return a->Id() < b->Id();
}
}  // namespace

BOOL CQ7EditFBDWnd::FindNext(str_Q7FindReplace* fr) {
  if (!fr || !fr->szFind || !*fr->szFind) return FALSE;
  std::vector<CQ7Item*> hits;
  for (CQ7Item* item : m_doc->Items())
    if (!MatchItem(*item, *fr).name.empty()) hits.push_back(item);
  if (hits.empty()) return FALSE;
  std::sort(hits.begin(), hits.end(), ReadingOrder);
  // The next hit after the item selected last (a previous hit), wrapping around to the first.
  const CQ7Selection& sel = m_doc->Selection();
  CQ7Item* from = sel.GetCount() > 0 ? sel.Members().back() : nullptr;
  auto next = from ? std::upper_bound(hits.begin(), hits.end(), from, ReadingOrder) : hits.begin();
  CQ7Item* hit = next == hits.end() ? hits.front() : *next;
  {
    // Moving the selection to the hit is one change for the host.
    CQ7Selection::Hold hold(m_doc->Selection());
    m_doc->Select(hit, TRUE);
  }
  AddFindHit(MatchItem(*hit, *fr).name, std::string(), false);
  return TRUE;
}

BOOL CQ7EditFBDWnd::ReplaceNext(str_Q7FindReplace* fr) {
  if (!fr || !fr->szFind || !*fr->szFind || !fr->szReplace) return FALSE;
  // The hit a previous step selected is replaced; otherwise this step only finds the next one.
  const CQ7Selection& sel = m_doc->Selection();
  CQ7Item* current = sel.GetCount() == 1 ? sel.GetFirst() : nullptr;
  const NameMatch match = current ? MatchItem(*current, *fr) : NameMatch{};
  if (match.name.empty() || !match.replaceable) return FindNext(fr) ? kStepFound : FALSE;
  if (!IsEditable()) return FALSE;
  const std::string newName = ReplaceIn(match.name, *fr);
  // A name never becomes empty: the item would lose what identifies it.
  if (newName.empty()) return FALSE;
  NotifyHost(kNotifyChanging);
  const BOOL changed = m_doc->Edit([&] {
    // A block takes the new text as its instance name and keeps its type.
    const BOOL done = current->SetText(newName);
    if (done) current->ResetDbHandle();
    return done;
  });
  if (!changed) return FALSE;
  AddFindHit(match.name, newName, true);
  Refresh();
  NotifyHost(kNotifyChanged);
  FindNext(fr);
  // The find that follows is no hit of its own in the report.
  if (!m_findHits.empty() && !m_findHits.back().replaced) m_findHits.pop_back();
  return kStepReplaced;
}

BOOL CQ7EditFBDWnd::ReplaceAll(str_Q7FindReplace* fr) {
  if (!fr || !fr->szFind || !*fr->szFind || !fr->szReplace || !IsEditable()) return FALSE;
  std::vector<CQ7Item*> items = m_doc->Items();
  std::sort(items.begin(), items.end(), ReadingOrder);
  std::vector<std::pair<CQ7Item*, NameMatch>> targets;
  for (CQ7Item* item : items) {
    NameMatch match = MatchItem(*item, *fr);
    if (!match.name.empty() && match.replaceable && !ReplaceIn(match.name, *fr).empty())
      targets.emplace_back(item, std::move(match));
  }
  if (targets.empty()) return FALSE;
  NotifyHost(kNotifyChanging);
  // One undo step for the whole replacement.
  const BOOL changed = m_doc->Edit([&] {
    BOOL any = FALSE;
    for (auto& [item, match] : targets) {
      const std::string newName = ReplaceIn(match.name, *fr);
      if (!item->SetText(newName)) continue;
      item->ResetDbHandle();
      AddFindHit(match.name, newName, true);
      any = TRUE;
    }
    return any;
  });
  if (!changed) return FALSE;
  Refresh();
  NotifyHost(kNotifyChanged);
  return TRUE;
}

// Searching other editors' places is no FBD matter.
BOOL CQ7EditFBDWnd::FindOther(str_Q7FindReplace*) { return FALSE; }
