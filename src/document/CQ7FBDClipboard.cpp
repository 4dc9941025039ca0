/*
 * Builds and checks the text payloads that carry FBD items between windows. A selection payload
 * comes from the document's WriteItems, relative to an origin cell. Check scans outside text line
 * by line, without parsing records. The name functions and the record builders produce payloads
 * for dropped symbols and graphic controls. Payload wraps those records with CZ8FBDFile. All
 * functions are static and keep no state.
 */
#include "CQ7FBDClipboard.h"

#include "CQ7EditFBDDoc.h"
#include "CQ7ItemKinds.h"
#include "CZ8FBDFile.h"
#include "CZ8Text.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace {

// The header names the format and its version: "#info=WSED" followed by the version text.
constexpr const char* kHeaderFamily = "#info=WSED";

std::vector<CQ7Item*> SelectedItems(const CQ7EditFBDDoc& doc) {
  // Null members of the selection are skipped, so callers never meet a null item.
  std::vector<CQ7Item*> out;
  for (CQ7Item* m : const_cast<CQ7EditFBDDoc&>(doc).Selection().Members())
    if (m) out.push_back(m);
  return out;
}

}  // namespace

// The first non-link rectangle seeds the origin and later ones can only lower it. For example,
// items at (4,2) and (1,7) give origin (1,2).
bool CQ7FBDClipboard::SelectionOrigin(const CQ7EditFBDDoc& doc, POINT* origin) {
  bool any = false;
  for (const CQ7Item* c : SelectedItems(doc)) {
    if (c->IsLink()) continue;
    const RECT r = c->Rect();
    if (!any) {
      *origin = POINT{r.left, r.top};
      any = true;
    } else {
      origin->x = std::min(origin->x, r.left);
      origin->y = std::min(origin->y, r.top);
    }
  }
  return any;
}

std::string CQ7FBDClipboard::SelectionPayload(const CQ7EditFBDDoc& doc) {
  POINT origin{0, 0};
  // The result is ignored: with no non-link item selected, the origin stays (0,0).
  SelectionOrigin(doc, &origin);
  return SelectionPayload(doc, origin);
}

std::string CQ7FBDClipboard::SelectionPayload(const CQ7EditFBDDoc& doc, POINT origin) {
  std::vector<CQ7Item*> items = SelectedItems(doc);
  if (items.empty()) return {};
  // A link between two selected items travels with them even when it was not picked itself: a cut
  // deletes it with its ends, and the paste must bring it back.
  std::set<DWORD> ids;
  // present keeps each item once, whether it was selected itself or found again from its other
  // end. For example, a link 3→5 is met from id 3 and from id 5 but is added once.
  std::set<const CQ7Item*> present(items.begin(), items.end());
  for (const CQ7Item* c : items)
    if (!c->IsLink()) ids.insert(c->Id());
  std::vector<CQ7Item*> links;
  for (DWORD id : ids) {
    links.clear();
    doc.LinksOfItem(id, &links);
    for (CQ7Item* link : links)
      if (ids.count(link->FromId()) && ids.count(link->ToId()) && present.insert(link).second) items.push_back(link);
  }
  return doc.WriteItems(items, origin);
}

CQ7FBDClipboard::Verdict CQ7FBDClipboard::Check(const std::string& text, size_t* records) {
  if (records) *records = 0;
  if (text.empty()) return Verdict::kEmpty;
  // The size limit is tested before any line is scanned, so an oversized text is never walked.
  if (text.size() > kMaxBytes) return Verdict::kOversized;
  size_t pos = 0;
  // Accepts "\r\n", "\n" or a lone "\r" as a line end; false once the text is used up.
  auto nextLine = [&](std::string* line) {
    if (pos >= text.size()) return false;
    size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string::npos) end = text.size();
    line->assign(text, pos, end - pos);
    pos = end;
    if (pos < text.size() && text[pos] == '\r') ++pos;
    if (pos < text.size() && text[pos] == '\n') ++pos;
    return true;
  };
  std::string line;
  nextLine(&line);
  // Only the exact header is accepted. Any other first line that begins with the family prefix is
  // reported as a newer format; anything else is not FBD.
  if (line != CZ8FBDFile::kHeader)
    return line.compare(0, std::strlen(kHeaderFamily), kHeaderFamily) == 0 ? Verdict::kNewerFormat : Verdict::kNotFBD;
  size_t count = 0;
  bool footer = false;
  while (nextLine(&line)) {
    if (footer) {
      // Only blank lines may follow the footer.
      if (line.find_first_not_of(" \t") != std::string::npos) return Verdict::kNotFBD;
      continue;
    }
    if (line == CZ8FBDFile::kFooter) {
      footer = true;
    } else if (!line.empty() && line[0] == '@') {
      if (++count > kMaxRecords) return Verdict::kOversized;
    }
  }
  // A payload that was cut short lacks its footer.
  if (!footer) return Verdict::kTruncated;
  // A payload with header and footer but no records gives kEmpty and leaves records at 0.
  if (count == 0) return Verdict::kEmpty;
  if (records) *records = count;
  return Verdict::kOk;
}

const char* CQ7FBDClipboard::VerdictText(Verdict v) {
  switch (v) {
    case Verdict::kOk:
      return "ok";
    case Verdict::kEmpty:
      return "no items";
    case Verdict::kNotFBD:
      return "not FBD records";
    case Verdict::kNewerFormat:
      return "a newer format";
    case Verdict::kTruncated:
      return "cut short";
    case Verdict::kOversized:
      return "beyond the diagram's limits";
  }
  // Reached only for a value outside the listed verdicts.
  return "";
}

std::vector<std::string> CQ7FBDClipboard::SymbolNames(const CQ7EditFBDDoc& doc) {
  std::vector<std::string> names;
  std::vector<CQ7Item*> items;
  for (CQ7Item* c : SelectedItems(doc))
    if (!c->IsLink()) items.push_back(c);
  // A variable name takes precedence over an instance name. Repeated names are kept once, in the
  // order first seen.
  for (const CQ7Item* c : items) {
    std::string name;
    if (c->HasVariableName())
      name = c->Symbol().DisplayName();
    else if (c->HasInstanceName())
      name = c->Symbol().Before();
    if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  }
  return names;
}

std::vector<std::string> CQ7FBDClipboard::DefinitionNames(const std::string& definitions) {
  std::vector<std::string> names;
  size_t pos = 0;
  while (pos < definitions.size()) {
    // Lines split on '\n'; a '\r' left at the end is removed by the trimming below.
    size_t end = definitions.find('\n', pos);
    if (end == std::string::npos) end = definitions.size();
    std::string line = definitions.substr(pos, end - pos);
    pos = end + 1;
    // The prefix must start the line and is matched case-sensitively.
    if (line.compare(0, 5, "NAME=") != 0) continue;
    const size_t a = line.find_first_not_of(" \t\r", 5);
    const size_t b = line.find_last_not_of(" \t\r");
    // When a is found, b is found too, since a non-blank exists. For example, "NAME=  Motor1 \r"
    // gives "Motor1".
    if (a == std::string::npos) continue;
    std::string name = line.substr(a, b - a + 1);
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(std::move(name));
  }
  return names;
}

namespace {

std::string Payload(const std::vector<std::pair<ItemDesc, std::string>>& records) {
  std::string out;
  CZ8FBDFile file;
  file.OpenWriteText(&out, TRUE);
  // Records are formatted and written in the order given.
  for (const auto& [desc, text] : records) file.WriteText(CZ8FBDFile::FormatRecord(desc, text));
  file.Close(TRUE);
  return out;
}

// All other fields stay zero; the same pin count goes to inputs and outputs.
ItemDesc Record(DWORD kind, DWORD id, DWORD y, DWORD width, DWORD height, DWORD pins) {
  ItemDesc d = ItemDesc::Zero();
  d.kind = kind;
  d.id = id;
  d.y = y;
  d.width = width;
  d.height = height;
  d.connIn = pins;
  d.connOut = pins;
  return d;
}

}  // namespace

std::string CQ7FBDClipboard::VariableRecords(const std::vector<std::string>& names, DWORD width, DWORD height) {
  if (names.empty()) return {};
  std::vector<std::pair<ItemDesc, std::string>> records;
  DWORD y = 0;
  for (const std::string& name : names) {
    // Ids run 1 to n in name order. Rows advance by height+1: height 2 puts items at rows 0, 3 and
    // 6.
    records.emplace_back(Record(kQ7KindVariable, static_cast<DWORD>(records.size() + 1), y, width, height, 1), name);
    y += height + 1;
  }
  return Payload(records);
}

std::string CQ7FBDClipboard::GraphicRecord(const std::string& description, DWORD width, DWORD height) {
  // Leading blanks are dropped, trailing ones kept. A description of only blanks gives an empty
  // payload.
  const size_t start = description.find_first_not_of(" \t\r\n");
  if (start == std::string::npos) return {};
  std::string text = description.substr(start);
  // The "[ACTIVEX]" line is added with a CRLF only when the text does not already start with it in
  // any case.
  if (!CZ8Text::StartsNoCase(text, "[ACTIVEX]")) text = "[ACTIVEX]\r\n" + text;
  // One comment record with id 1 and no pins.
  return Payload({{Record(kQ7KindComment, 1, 0, width, height, 0), text}});
}
