#include "CQ7EditFBDDoc.h"

#include "CQ7ItemFB.h"
#include "CQ7ItemFactory.h"
#include "CQ7ItemKinds.h"
#include "CZ8FBDFile.h"
#include "CZ8FIni.h"
#include "CZ8Folders.h"
#include "CZ8Text.h"
#include "db/CQ7EditDB.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <tuple>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

constexpr const char* kPinStatusSection = CQ7ItemFB::kPinStatusSection;
// The language code of FBD programs in the project.
constexpr DWORD kLanguageFBD = 4;
// Names of new user-defined blocks: "UDFB1" to "UDFB99".
constexpr int kMaxUserBlocks = 99;

// Only blocks answer IsBlock, and every block is a CQ7ItemFB: the cast needs no run-time check (the
// writers ask this of every item).
CQ7ItemFB* AsBlock(CQ7Item* item) { return item && item->IsBlock() ? static_cast<CQ7ItemFB*>(item) : nullptr; }
const CQ7ItemFB* AsBlock(const CQ7Item* item) {
  return item && item->IsBlock() ? static_cast<const CQ7ItemFB*>(item) : nullptr;
}

// A name for the temporary file of one save, in the target's folder (a rename never crosses file
// systems): process id, a counter of the process and a random number keep two saves of one file, in
// one process or in two, from ever writing the same temporary file.
std::string TemporaryName(const std::string& target) {
  static std::atomic<unsigned> counter{0};
  static thread_local std::mt19937 random{std::random_device{}()};
#ifdef _WIN32
  const unsigned long pid = GetCurrentProcessId();
#else
  const unsigned long pid = static_cast<unsigned long>(getpid());
#endif
  char suffix[64];
  std::snprintf(suffix, sizeof suffix, ".~q7.%lu.%u.%08x", pid, counter.fetch_add(1) + 1,
                static_cast<unsigned>(random()));
  return target + suffix;
}

#ifndef _WIN32
// Makes a rename in the folder of `path` durable.
bool SyncFolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = fsync(fd) == 0 || errno == EINVAL;  // some file systems cannot sync a folder
  close(fd);
  return ok;
}
#endif

// Writes `text` to a new file, flushed to the disk. With `exclusive` an existing file is never
// touched: the call fails instead.
bool WriteNewFile(const std::string& path, const std::string& text, bool exclusive) {
#ifdef _WIN32
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, exclusive ? CREATE_NEW : CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  bool ok = true;
  for (size_t done = 0; ok && done < text.size();) {
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(text.size() - done, 1u << 30));
    DWORD written = 0;
    ok = WriteFile(h, text.data() + done, chunk, &written, nullptr) != FALSE && written > 0;
    done += written;
  }
  ok = FlushFileBuffers(h) != FALSE && ok;
  ok = CloseHandle(h) != FALSE && ok;
#else
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (exclusive ? O_EXCL : O_TRUNC), 0666);
  if (fd < 0) return false;
  bool ok = true;
  for (size_t done = 0; ok && done < text.size();) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<size_t>(n);
  }
  ok = fsync(fd) == 0 && ok;
  ok = close(fd) == 0 && ok;
#endif
  if (!ok) std::remove(path.c_str());
  return ok;
}

// Replaces `target` with `text` whole: the text goes to a temporary file of its own beside the
// target, flushed, renamed over the target, and the rename flushed with the folder. A full disk or a
// crash half way leaves the old file as it was; of two saves at once the later rename wins whole.
bool ReplaceFileWith(const std::string& target, const std::string& text) {
  const std::string temp = TemporaryName(target);
  if (!WriteNewFile(temp, text, true)) return false;
#ifdef _WIN32
  if (MoveFileExA(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == FALSE) {
    DeleteFileA(temp.c_str());
    return false;
  }
  return true;
#else
  // The new file keeps the permissions of the one it replaces.
  struct stat old;
  if (stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) chmod(temp.c_str(), old.st_mode & 07777);
  if (std::rename(temp.c_str(), target.c_str()) != 0) {
    std::remove(temp.c_str());
    return false;
  }
  return SyncFolderOf(target);
#endif
}

// A variable-like item whose name can name a pin: constants and literals cannot.
bool IsNamedVariable(const CQ7Item* item) {
  return item && item->HasVariableName() && item->Kind() != kQ7KindConstant && !CQ7Item::IsLiteral(item->Text());
}

}  // namespace

CQ7EditFBDDoc::CQ7EditFBDDoc(const CQ7CellView* view) : view_(view) {}

CQ7EditFBDDoc::~CQ7EditFBDDoc() = default;

BOOL CQ7EditFBDDoc::ReadFrom(CZ8FBDFile& file) {
  // Room in the indexes for one item per line of the input, before reading: sized from the lines
  // rather than the bytes, so that tables are not several times what the diagram needs, and the
  // links counted apart, since they are numbered and indexed apart.
  size_t links = 0;
  const size_t lines = file.InputLines(&links);
  Reserve(lines - links, links);
  // The first text written will be about as long as what is read.
  textBytes_ = file.InputSize();
  linkBytes_ = 0;
  ItemDesc desc;
  std::string text;
  BeginBulkAdd(lines - links);
  while (file.ReadRecord(desc, text)) {
    if (desc.kind == kQ7KindProperty) {
      if (CQ7ItemFB* block = AsBlock(FindItem(desc.id))) block->SetPropertyText(text);
      continue;
    }
    if (desc.kind == kQ7KindPinParam) {
      // SetPinText ignores a pin outside the block's pins; so does SetPinStatus.
      if (CQ7ItemFB* block = AsBlock(FindItem(desc.id >> 16))) {
        block->SetPinText(static_cast<int>(desc.id & 0xFFFF), text);
        if (desc.styleMode == CQ7ItemFB::kPinOffStyle) block->SetPinStatus(static_cast<int>(desc.id & 0xFFFF), 0);
      }
      continue;
    }
    // Numbers beyond the diagram's limits are brought within them, never wrapped: the diagram then
    // writes back what it shows.
    CZ8FBDFile::ClampToDiagram(desc);
    AddLoaded(CreateItem(desc, text));
  }
  EndBulkAdd();
  file.Close(FALSE);
  // Blocks take their pins from the registry now, once, so that every text written from here on
  // shows the same diagram.
  ResolveBlocks();
  // Link types are computed when first asked: the links just built hold none yet.
  return 1;
}

BOOL CQ7EditFBDDoc::Load(const char* path) {
  // The file is read whole before the diagram is touched: a file that cannot be read leaves the
  // items, the modified flag and the undo history as they were.
  CZ8FBDFile file;
  if (!path || !file.OpenRead(path)) return 0;
  KeepHistoryWhole();
  Clear(true);
  SetColumnMarks(std::string());
  ReadFrom(file);
  path_ = path;
  return 1;
}

BOOL CQ7EditFBDDoc::LoadText(const char* text) {
  if (!applying_) KeepHistoryWhole();
  // A diagram follows: the indexes keep their room for it.
  Clear(text != nullptr);
  CZ8FBDFile file;
  if (!text || !file.OpenReadText(text)) return 0;
  return ReadFrom(file);
}

void CQ7EditFBDDoc::AppendItemRecord(std::string& out, const CQ7Item& item, POINT origin) {
  ItemDesc desc;
  if (item.IsLink()) {
    item.Export(desc);
    CZ8FBDFile::AppendRecord(out, desc, std::string_view());
    return;
  }
  item.ExportDesc(desc);
  desc.x -= static_cast<DWORD>(origin.x);
  desc.y -= static_cast<DWORD>(origin.y);
  // Every item keeps its whole text: the display text drops what stands before a ":" (a block's
  // instance name, the qualifier of a name), which a save and load would otherwise lose.
  CZ8FBDFile::AppendRecord(out, desc, item.IsCorner() ? std::string_view(CZ8FBDFile::kCornerText) : item.Text());
}

void CQ7EditFBDDoc::AppendPropertyRecord(std::string& out, const CQ7Item& item, POINT origin) {
  const CQ7ItemFB* block = AsBlock(&item);
  if (!block || !block->HasPropertyText()) return;
  ItemDesc desc;
  block->ExportDesc(desc);
  desc.kind = kQ7KindProperty;
  desc.x -= static_cast<DWORD>(origin.x);
  desc.y -= static_cast<DWORD>(origin.y);
  CZ8FBDFile::AppendRecord(out, desc, block->PropertyTextRef());
}

void CQ7EditFBDDoc::AppendPinRecords(std::string& out, const CQ7Item& item, POINT origin, bool markPinStatus) {
  const CQ7ItemFB* block = AsBlock(&item);
  if (!block) return;
  for (PinParamRecord& r : block->PinParameterRecords(markPinStatus)) {
    r.desc.x -= static_cast<DWORD>(origin.x);
    r.desc.y -= static_cast<DWORD>(origin.y);
    CZ8FBDFile::AppendRecord(out, r.desc, r.text);
  }
}

std::string CQ7EditFBDDoc::ItemRecord(const CQ7Item& item, POINT origin) {
  std::string out;
  AppendItemRecord(out, item, origin);
  return out;
}

std::string CQ7EditFBDDoc::PropertyRecord(const CQ7Item& item, POINT origin) {
  std::string out;
  AppendPropertyRecord(out, item, origin);
  return out;
}

std::string CQ7EditFBDDoc::SavedText() const {
  // One walk: breaks, other items, pin texts, links and property texts each in a buffer of their
  // own, joined at the end.
  const POINT origin{0, 0};
  std::string breaks, others, pins, links, properties;
  others.reserve(GetCount() * 48 + 64);
  links.reserve(GetCount() * 24 + 64);
  ForEachItem([&](const CQ7Item* item) {
    if (item->IsLink()) {
      AppendItemRecord(links, *item, origin);
    } else if (item->IsBreak()) {
      AppendItemRecord(breaks, *item, origin);
    } else {
      AppendItemRecord(others, *item, origin);
      if (item->IsBlock()) {
        AppendPinRecords(pins, *item, origin);
        AppendPropertyRecord(properties, *item, origin);
      }
    }
  });
  std::string out;
  out.reserve(breaks.size() + others.size() + pins.size() + links.size() + properties.size() + 32);
  out += CZ8FBDFile::kHeader;
  out += "\r\n";
  out += breaks;
  out += others;
  out += pins;
  out += links;
  out += properties;
  out += CZ8FBDFile::kFooter;
  out += "\r\n";
  return out;
}

BOOL CQ7EditFBDDoc::Save(const char* path) {
  if (!path || !*path) return 0;
  // Resolved before the first record is written, as for the text.
  ResolveBlocks();
  // The new content goes to a file beside the target, which it replaces only once it is complete:
  // a full disk or a crash half way leaves the old file as it was.
  if (!ReplaceFileWith(path, SavedText())) return 0;
  modified_ = 0;
  return 1;
}

namespace {

// One walk over the items: the records of non-link items go straight into the text, those of
// links, property texts and pin texts into buffers of their own that are appended at the end. The
// text is reserved once at the expected size, so that a large diagram is neither copied nor grown
// on the way.
struct TextWriter {
  POINT origin;
  std::string out, links, properties, pins;
  // When set: where each record of the first two sections starts in the text, and its item.
  CQ7EditFBDDoc::RecordMap* map = nullptr;
  size_t itemsBegin = 0;
  bool markPinStatus = false;
  TextWriter(POINT at, CQ7EditFBDDoc::RecordMap* records, size_t expected, size_t expectedLinks, bool markPins = false)
      : origin(at), map(records), markPinStatus(markPins) {
    out.reserve(expected + 64);
    links.reserve(expectedLinks + 64);
    out += CZ8FBDFile::kHeader;
    out += "\r\n";
    itemsBegin = out.size();
  }
  void Add(const CQ7Item* item) {
    if (!item) return;
    if (item->IsLink()) {
      if (map) map->sections[1].push_back({links.size(), const_cast<CQ7Item*>(item)});
      CQ7EditFBDDoc::AppendItemRecord(links, *item, origin);
      return;
    }
    if (map) map->sections[0].push_back({out.size(), const_cast<CQ7Item*>(item)});
    CQ7EditFBDDoc::AppendItemRecord(out, *item, origin);
    if (item->IsBlock()) {
      CQ7EditFBDDoc::AppendPropertyRecord(properties, *item, origin);
      CQ7EditFBDDoc::AppendPinRecords(pins, *item, origin, markPinStatus);
    }
  }
  std::string Text() {
    if (map) {
      // Each section ends where the next begins; link records move to where their buffer goes.
      map->begin[0] = itemsBegin;
      map->end[0] = map->begin[1] = out.size();
      map->end[1] = out.size() + links.size();
      for (auto& r : map->sections[1]) r.start += map->begin[1];
    }
    out.reserve(out.size() + links.size() + properties.size() + pins.size() + 16);
    out += links;
    out += properties;
    out += pins;
    out += CZ8FBDFile::kFooter;
    out += "\r\n";
    return std::move(out);
  }
};

}  // namespace

std::string CQ7EditFBDDoc::WriteItems(const std::vector<CQ7Item*>& items, POINT origin) const {
  TextWriter w(origin, nullptr, items.size() * 48, 0);
  for (const CQ7Item* item : items) w.Add(item);
  return w.Text();
}

std::string CQ7EditFBDDoc::WriteAll() const { return WriteAll(nullptr); }

std::string CQ7EditFBDDoc::WriteAll(RecordMap* map, bool markPinStatus) const {
  // Whatever resolves a block changes its record: resolve before the first record is written.
  const_cast<CQ7EditFBDDoc*>(this)->ResolveBlocks();
  // The sizes of the last text with room for a few records more (an edit rarely adds more), or an
  // estimate from the count before the first text. A steady size lets the heap hand back the block
  // the previous text of the same size left, instead of new pages.
  const size_t count = GetCount();
  const size_t expected = textBytes_ ? textBytes_ + 4096 : count * 64;
  const size_t expectedLinks = linkBytes_ ? linkBytes_ + 1024 : count * 24;
  TextWriter w(POINT{0, 0}, map, expected, expectedLinks, markPinStatus);
  ForEachItem([&](const CQ7Item* item) { w.Add(item); });
  linkBytes_ = w.links.size();
  std::string text = w.Text();
  textBytes_ = text.size();
  return text;
}

std::string CQ7EditFBDDoc::OptionFilePath() const { return ProjectFilePath(programName, ".opt"); }

std::string CQ7EditFBDDoc::BlockSetting(const char* section, DWORD id) const {
  const std::string path = OptionFilePath();
  if (path.empty()) return {};
  return CZ8FIni(path).ReadString(section, std::to_string(id).c_str(), "");
}

void CQ7EditFBDDoc::SavePinStatus(const CQ7ItemFB& block) const {
  const std::string path = OptionFilePath();
  if (path.empty()) return;
  const std::string entry = block.PinStatusSetting();
  CZ8FIni(path).WriteString(kPinStatusSection, std::to_string(block.Id()).c_str(), entry.c_str());
}

void CQ7EditFBDDoc::SavePanel(const CQ7ItemFB& block) const {
  const std::string path = OptionFilePath();
  if (!path.empty())
    CZ8FIni(path).WriteString(CQ7ItemFB::kPanelSection, std::to_string(block.Id()).c_str(),
                              block.PanelSetting().c_str());
}

void CQ7EditFBDDoc::ClearPinStatus(CQ7ItemFB& block) {
  const std::string path = OptionFilePath();
  if (!path.empty()) CZ8FIni(path).WriteString(kPinStatusSection, std::to_string(block.Id()).c_str(), "");
  block.ForgetPinStatus();
}

BOOL CQ7EditFBDDoc::SetBlockPins(DWORD id, const std::vector<PinEdit>& pins) {
  CQ7ItemFB* block = AsBlock(FindItem(id));
  if (!block) return 0;
  return Edit([&]() -> BOOL {
    for (size_t i = 0; i < pins.size(); ++i) {
      block->SetPinText(static_cast<int>(i), pins[i].text);
      if (!pins[i].keepStatus) block->SetPinStatus(static_cast<int>(i), pins[i].status);
    }
    SavePinStatus(*block);
    return TRUE;
  });
}

void CQ7EditFBDDoc::CopyPinStatus(DWORD fromId, DWORD toId) const {
  const std::string path = OptionFilePath();
  if (path.empty()) return;
  CZ8FIni ini(path);
  const std::string entry = ini.ReadString(kPinStatusSection, std::to_string(fromId).c_str(), "");
  ini.WriteString(kPinStatusSection, std::to_string(toId).c_str(), entry.c_str());
}

std::vector<std::unique_ptr<CQ7Item>> CQ7EditFBDDoc::InsertRecords(const char* text, POINT at) {
  std::vector<std::unique_ptr<CQ7Item>> items;
  CZ8FBDFile file;
  if (!text || !file.OpenReadText(text)) return items;
  struct Record {
    ItemDesc desc;
    std::string text;
  };
  std::vector<Record> links, extras;
  // Recorded id -> the new item and its pin counts from the record; a later record with the same id
  // wins, as in a loaded file.
  struct Remembered {
    CQ7Item* item;
    DWORD inputs, outputs;
  };
  std::map<DWORD, Remembered> remembered;
  DWORD nextItemId = LastItemId();
  ItemDesc desc;
  std::string recordText;
  while (file.ReadRecord(desc, recordText)) {
    if (CQ7ItemKinds::IsLinkKind(desc.kind)) {
      links.push_back({desc, std::string()});
      continue;
    }
    if (desc.kind == kQ7KindProperty || desc.kind == kQ7KindPinParam) {
      extras.push_back({desc, recordText});
      continue;
    }
    const DWORD recordedId = desc.id;
    desc.x += static_cast<DWORD>(at.x);
    desc.y += static_cast<DWORD>(at.y);
    // Where it lands is brought within the diagram's limits as a load brings it: an item beyond them
    // would be written as it stands and read back elsewhere, and the undo history, which takes each
    // text back as it was written, would no longer match the diagram.
    CZ8FBDFile::ClampToDiagram(desc);
    std::unique_ptr<CQ7Item> item = CreateItem(desc, recordText);
    if (!item) continue;
    item->SetId(++nextItemId);
    // A pasted copy of a block of this diagram keeps the pin statuses of its original; copied before
    // anything resolves the new block, which reads them.
    if (const CQ7ItemFB* block = AsBlock(item.get())) {
      const CQ7Item* original = FindItem(recordedId);
      if (original && original->IsBlock() &&
          CZ8Text::Upper(original->GetDbTypeText(), CZ8Text::kByBytes) ==
              CZ8Text::Upper(block->GetDbTypeText(), CZ8Text::kByBytes))
        CopyPinStatus(recordedId, block->Id());
    }
    Remembered entry{item.get(), 0, 0};
    CQ7ItemFactory::PinCounts(desc, recordText, &entry.inputs, &entry.outputs);
    remembered[recordedId] = entry;
    items.push_back(std::move(item));
  }
  file.Close(FALSE);
  auto find = [&](DWORD id) -> const Remembered* {
    const auto it = remembered.find(id);
    return it == remembered.end() ? nullptr : &it->second;
  };
  auto findBlock = [&](DWORD id) -> CQ7ItemFB* {
    const Remembered* r = find(id);
    return r ? AsBlock(r->item) : nullptr;
  };
  for (const Record& r : extras) {
    if (r.desc.kind == kQ7KindProperty) {
      if (CQ7ItemFB* block = findBlock(r.desc.id)) block->SetPropertyText(r.text);
    } else if (CQ7ItemFB* block = findBlock(r.desc.id >> 16)) {
      block->SetPinText(static_cast<int>(r.desc.id & 0xFFFF), r.text);
      if (r.desc.styleMode == CQ7ItemFB::kPinOffStyle) block->SetPinStatus(static_cast<int>(r.desc.id & 0xFFFF), 0);
    }
  }
  DWORD nextLinkId = LastLinkId();
  for (Record& r : links) {
    const Remembered* from = find(r.desc.fromId);
    const Remembered* to = find(r.desc.toId);
    if (!from || !to || r.desc.fromPin >= from->outputs || r.desc.toPin >= to->inputs) continue;
    r.desc.fromId = from->item->Id();
    r.desc.toId = to->item->Id();
    std::unique_ptr<CQ7Item> link = CreateItem(r.desc, std::string());
    if (!link) continue;
    link->SetId(++nextLinkId);
    items.push_back(std::move(link));
  }
  return items;
}

std::vector<std::unique_ptr<CQ7Item>> CQ7EditFBDDoc::InsertRecordsSixteenths(const char* text, POINT at) {
  if (!text) return {};
  return InsertRecords(CZ8FBDFile::RecordsFromSixteenths(text).c_str(), at);
}

namespace {

// Hands `use` a text of the undo history in the form every other text has, its "@PAR" records in
// style N; the text is copied only when it marks a pin. The pin records are the last records of such
// a text, just before its footer (texts written with line breaks inside a record have none): they
// are looked for from the end, line by line, as long as the lines are pin records.
void PassFileForm(const std::string& history, const std::function<void(const std::string&)>& use) {
  static constexpr std::string_view kPinRecord = "@PAR:";
  std::string text;
  size_t end = history.size();
  bool last = true;
  while (end > 0) {
    // The line that ends at `end` (just after its LF, or at the end of the text).
    const size_t lf = end >= 2 ? history.rfind('\n', end - 2) : std::string::npos;
    const size_t start = lf == std::string::npos ? 0 : lf + 1;
    const std::string_view line(history.data() + start, end - start);
    end = start;
    if (!line.starts_with(kPinRecord)) {
      // The footer comes after the pin records.
      if (last) {
        last = false;
        continue;
      }
      break;
    }
    last = false;
    const size_t style = line.find(",Y=");
    if (style == std::string_view::npos || line.compare(style, 4, ",Y=D") != 0) continue;
    if (text.empty()) text = history;
    text[start + style + 3] = 'N';
  }
  use(text.empty() ? history : text);
}

}  // namespace

BOOL CQ7EditFBDDoc::Edit(const std::function<BOOL()>& change) {
  const std::string before = WriteAll(nullptr, true);
  if (!change || !change()) return 0;
  modified_ = 1;
  ClearOrder();
  ResolveBlocks();
  RecordMap map;
  const std::string after = WriteAll(&map, true);
  // The step keeps the text from before as a change of the text after.
  CQ7EditUndoCommand command;
  command.type = CQ7EditUndoCommand::kSnapshot;
  command.SetDelta(after, before);
  // Link types: when the change lies within the records of items other than links and blocks (a
  // name, a place, a style), or within the records of links (links added or changed), only the
  // links near those items; after anything else, every link.
  const size_t head = command.keepHead, end = after.size() - command.keepTail;
  std::vector<CQ7Item*> touched;
  const int section = head >= map.begin[1] && end <= map.end[1] ? 1 : 0;
  bool local = head < end && head >= map.begin[section] && end <= map.end[section];
  if (local) {
    const auto& records = map.sections[section];
    auto at = std::upper_bound(records.begin(), records.end(), head,
                               [](size_t o, const RecordMap::Record& r) { return o < r.start; });
    if (at == records.begin()) local = false;
    for (--at; local && at != records.end() && at->start < end; ++at) {
      if (at->item->IsBlock()) local = false;
      touched.push_back(at->item);
    }
  }
  if (local)
    ResetTypesNear(touched);
  else
    ForEachItem([](CQ7Item* item) { item->ResetTypeInfo(); });
  if (contentChanged) PassFileForm(after, contentChanged);
  history_.Record(command, redoInProgress_);
  return 1;
}

int CQ7EditFBDDoc::PasteRecords(const char* text, POINT at) {
  int added = 0;
  Edit([&]() -> BOOL {
    std::vector<std::unique_ptr<CQ7Item>> items = InsertRecords(text, at);
    if (items.empty()) return 0;
    Selection().Clear();
    for (auto& item : items) {
      CQ7Item* listed = AddLoaded(std::move(item));
      Select(listed, 0);
      ++added;
    }
    ClearOrder();
    return 1;
  });
  return added;
}

BOOL CQ7EditFBDDoc::AddLinks(const std::vector<LinkSpec>& links) {
  if (links.empty()) return 0;
  return Edit([&]() -> BOOL {
    for (const LinkSpec& spec : links) {
      ItemDesc desc = ItemDesc::Zero();
      desc.kind = kQ7KindLink;
      desc.bendX = 50;
      desc.bendY = 50;
      desc.fromId = spec.fromId;
      desc.fromPin = spec.fromPin;
      desc.toId = spec.toId;
      desc.toPin = spec.toPin;
      desc.lane = (LastLinkId() + 1) % 8;
      AddNew(CreateItem(desc, std::string()));
    }
    ClearOrder();
    return 1;
  });
}

BOOL CQ7EditFBDDoc::DeleteSelected(std::string* deleted) {
  return Edit([&]() -> BOOL {
    std::string records;
    const BOOL done = DeleteSelection([&](const CQ7Item& item) {
      records += ItemRecord(item, POINT{0, 0});
      records += PropertyRecord(item, POINT{0, 0});
    });
    if (deleted) *deleted = records;
    return done;
  });
}

BOOL CQ7EditFBDDoc::MirrorSelectedCorners(int mode) {
  return Edit([&]() -> BOOL { return MirrorCorners(mode); });
}

void CQ7EditFBDDoc::ResetTypesNear(const std::vector<CQ7Item*>& items) {
  // The links at the items and every link joined to them through corners, both ways: a link's
  // types follow its source back and its targets on through corners.
  std::vector<CQ7Item*> pending;
  const auto throughCorner = [&](DWORD id) {
    if (CQ7Item* end = FindItem(id); end && end->IsCorner()) LinksOfItem(id, &pending);
  };
  for (CQ7Item* item : items) {
    item->ResetTypeInfo();
    if (!item->IsLink()) {
      LinksOfItem(item->Id(), &pending);
    } else {
      throughCorner(item->FromId());
      throughCorner(item->ToId());
    }
  }
  std::set<CQ7Item*> seen;
  while (!pending.empty()) {
    CQ7Item* link = pending.back();
    pending.pop_back();
    if (!seen.insert(link).second) continue;
    link->ResetTypeInfo();
    throughCorner(link->FromId());
    throughCorner(link->ToId());
  }
}

bool CQ7EditFBDDoc::ApplyInPlace(const std::string& left, const std::string& restored, const RecordMap& map,
                                 const CQ7EditUndoCommand& command) {
  if (!command.delta || command.keepHead + command.keepTail > left.size()) return false;
  const size_t head = command.keepHead, end = left.size() - command.keepTail;
  // The change must lie within the records of items other than links, or within those of links.
  int k = -1;
  for (int i = 0; i < 2; ++i)
    if (head >= map.begin[i] && end <= map.end[i] && head <= end && (head < map.end[i] || map.sections[i].empty()))
      k = i;
  if (k < 0) return false;
  const std::vector<RecordMap::Record>& records = map.sections[k];
  const size_t n = records.size();
  // Records [first, last) hold the changed bytes [head, end).
  const size_t after =
      static_cast<size_t>(std::upper_bound(records.begin(), records.end(), head,
                                           [](size_t o, const RecordMap::Record& r) { return o < r.start; }) -
                          records.begin());
  size_t first = 0, last = 0;
  if (head == end) {
    // Bytes put in: between two records, or inside the record that holds head.
    if (after == 0 || records[after - 1].start == head || head == map.end[k]) {
      first = last = (after > 0 && records[after - 1].start == head) ? after - 1 : after;
    } else {
      first = after - 1;
      last = after;
    }
  } else {
    if (after == 0) return false;
    first = after - 1;
    last = static_cast<size_t>(std::lower_bound(records.begin(), records.end(), end,
                                                [](const RecordMap::Record& r, size_t o) { return r.start < o; }) -
                               records.begin());
  }
  const size_t from = first < n ? records[first].start : map.end[k];
  const size_t to = last < n ? records[last].start : map.end[k];
  if (from > head || to < end) return false;
  // Blocks carry records in other sections (pin and property texts): those steps take the whole way.
  for (size_t i = first; i < last; ++i)
    if (records[i].item->IsBlock()) return false;
  const size_t newTo = restored.size() - (left.size() - to);
  if (newTo < from || newTo > restored.size()) return false;
  CZ8FBDFile file;
  const std::string part = restored.substr(from, newTo - from);
  if (!file.OpenReadText(part.c_str())) return false;
  std::vector<std::pair<ItemDesc, std::string>> incoming;
  ItemDesc desc;
  std::string text;
  while (file.ReadRecord(desc, text)) {
    const bool link = CQ7ItemKinds::IsLinkKind(desc.kind);
    if (link != (k == 1) || desc.kind == kQ7KindBlock || desc.kind == kQ7KindProperty || desc.kind == kQ7KindPinParam ||
        !CQ7ItemKinds::Keyword(desc.kind == kQ7KindCorner ? kQ7KindBlock : desc.kind))
      return false;
    incoming.emplace_back(desc, text);
  }
  file.Close(FALSE);
  // Out with the old records' items, in with the new ones where they stood among their section.
  CQ7Item* previous = first > 0 ? records[first - 1].item : nullptr;
  for (size_t i = first; i < last; ++i) RemoveOnly(records[i].item);
  std::vector<CQ7Item*> added;
  for (auto& [d, t] : incoming) {
    CQ7Item* item = AddLoadedAfter(CreateItem(d, t), previous);
    if (!item) continue;
    added.push_back(item);
    previous = item;
  }
  ResetTypesNear(added);
  return true;
}

void CQ7EditFBDDoc::KeepHistoryWhole() {
  if (history_.UndoCount() == 0 && history_.RedoCount() == 0) return;
  history_.MakeNewestWhole(WriteAll(nullptr, true));
}

BOOL CQ7EditFBDDoc::Apply(CQ7EditUndoCommand& command) {
  if (command.type != CQ7EditUndoCommand::kSnapshot) return 0;
  RecordMap map;
  const std::string left = WriteAll(&map, true);
  const std::string restored = command.Expand(left);
  if (!ApplyInPlace(left, restored, map, command)) {
    Clear();
    applying_ = true;
    LoadText(restored.c_str());
    applying_ = false;
    // A status lives in the option file, not in the text: only a step that touched "@PAR" records
    // can have changed one.
    if (left.find("@PAR:") != std::string::npos || restored.find("@PAR:") != std::string::npos) SyncPinStatus(restored);
  }
  ClearOrder();
  if (contentChanged) PassFileForm(restored, contentChanged);
  // The command now holds the state just left, as a change of the state restored.
  command.SetDelta(restored, left);
  Selection().Clear();
  return 1;
}

void CQ7EditFBDDoc::SyncPinStatus(const std::string& text) {
  // (block id, pin) -> the record says the pin takes no link: it is marked so, or (from a writer
  // that does not mark) it has no text, which only a pin without stub writes.
  std::map<std::pair<DWORD, DWORD>, bool> records;
  CZ8FBDFile file;
  if (!file.OpenReadText(text.c_str())) return;
  ItemDesc desc;
  std::string recordText;
  while (file.ReadRecord(desc, recordText))
    if (desc.kind == kQ7KindPinParam)
      records[{desc.id >> 16, desc.id & 0xFFFFu}] = desc.styleMode == CQ7ItemFB::kPinOffStyle || recordText.empty();
  for (CQ7Item* item : Items()) {
    CQ7ItemFB* block = AsBlock(item);
    if (!block) continue;
    // Loading read the option file and the marked records; the entry is written again when the
    // block has records (the file may still hold the state left) or a status changed here.
    bool save = false;
    for (size_t i = 0; i < block->Pins().size(); ++i) {
      const CPin& pin = *block->Pins()[i];
      if (pin.direction != CPin::kInput) break;
      const auto at = records.find({block->Id() & 0xFFFFu, static_cast<DWORD>(i)});
      const DWORD status = at != records.end() && at->second ? 0 : 1;
      save = save || at != records.end() || status != pin.status;
      if (status != pin.status) block->SetPinStatus(static_cast<int>(i), status);
    }
    if (save) SavePinStatus(*block);
  }
}

BOOL CQ7EditFBDDoc::Undo() {
  CQ7EditUndoCommand command;
  if (!history_.PopUndo(&command)) return 0;
  const BOOL applied = Apply(command);
  history_.RecordRedo(command);
  if (applied) modified_ = 1;
  return applied;
}

BOOL CQ7EditFBDDoc::Redo() {
  redoInProgress_ = 1;
  CQ7EditUndoCommand command;
  if (!history_.PopRedo(&command)) {
    redoInProgress_ = 0;
    return 0;
  }
  const BOOL applied = Apply(command);
  history_.Record(command, redoInProgress_);
  redoInProgress_ = 0;
  if (applied) modified_ = 1;
  return applied;
}

std::string CQ7EditFBDDoc::ProgramFilePath(const std::string& program) const {
  return ProjectFilePath(program, ".fbd");
}

std::string CQ7EditFBDDoc::ProjectFilePath(const std::string& program, const char* extension) const {
  if (db == nullptr || !db->IsOpen() || program.empty()) return {};
  const std::string folder = db->ProjectPath();
  if (folder.empty()) return {};
  return folder + CZ8Folders::kSeparator + program + extension;
}

BOOL CQ7EditFBDDoc::MakeUserBlock(std::string* name) {
  if (db == nullptr || !db->IsOpen() || db->Api() == nullptr) return 0;
  std::vector<CQ7Item*> inside, insideLinks;
  std::set<DWORD> ids;
  for (CQ7Item* m : Selection().Members()) {
    if (m->IsLink()) {
      insideLinks.push_back(m);
    } else {
      inside.push_back(m);
      ids.insert(m->Id());
    }
  }
  if (inside.empty()) return 0;

  // A name is free only when neither the project nor its folder has it: a file "UDFB1.fbd" that is
  // not a program of the project is somebody's work and is never written over.
  std::string program, path;
  for (int n = 1; n <= kMaxUserBlocks && program.empty(); ++n) {
    const std::string candidate = "UDFB" + std::to_string(n);
    if (db->FindProgram(candidate.c_str()) != 0) continue;
    const std::string file = ProgramFilePath(candidate);
    if (file.empty()) return 0;
    std::error_code ec;
    if (std::filesystem::symlink_status(file, ec).type() != std::filesystem::file_type::not_found) continue;
    program = candidate;
    path = file;
  }
  if (program.empty()) return 0;
  const DWORD created = db->CreateProgram(program.c_str(), Z8DB_PK_UDFB, kLanguageFBD, 0);
  if (created == 0) return 0;
  const DWORD group = db->Api()->Z8DB_GetLocalGroup(db->ConnectionHandle(), db->ProjectHandle(), created);

  // The links that cross the border become the block's pins, ordered by target, source and pin.
  std::vector<CQ7Item*> crossing;
  for (CQ7Item* item : Items()) {
    if (!item->IsLink()) continue;
    const bool fromInside = ids.count(item->FromId()) != 0, toInside = ids.count(item->ToId()) != 0;
    if (fromInside != toInside) crossing.push_back(item);
  }
  std::sort(crossing.begin(), crossing.end(), [](const CQ7Item* a, const CQ7Item* b) {
    return std::make_tuple(a->ToId(), a->FromId(), a->ToPin(), a->FromPin()) <
           std::make_tuple(b->ToId(), b->FromId(), b->ToPin(), b->FromPin());
  });
  std::set<std::string> used;
  int inputs = 0, outputs = 0;
  for (const CQ7Item* link : crossing) {
    const bool entering = ids.count(link->ToId()) != 0;
    std::string pin;
    if (entering) {
      const CQ7Item* source = FindSource(link, nullptr);
      if (IsNamedVariable(source)) pin = source->GetDisplayText();
    } else {
      std::vector<CQ7Item*> targets;
      CollectTargets(link, &targets, nullptr);
      for (const CQ7Item* t : targets)
        if (IsNamedVariable(t) && !ids.count(t->Id())) {
          pin = t->GetDisplayText();
          break;
        }
    }
    if (!pin.empty() && !db->CheckSymbol(pin.c_str())) pin.clear();
    if (pin.empty()) pin = (entering ? "In" : "Out") + std::to_string(entering ? ++inputs : ++outputs);
    if (used.count(CZ8Text::Upper(pin, CZ8Text::kByBytes))) {
      int n = 1;
      while (used.count(CZ8Text::Upper(pin + std::to_string(n), CZ8Text::kByBytes))) ++n;
      pin += std::to_string(n);
    }
    used.insert(CZ8Text::Upper(pin, CZ8Text::kByBytes));
    std::string type = link->GetDataType();
    if (type.empty() || CZ8Text::Upper(type, CZ8Text::kByBytes) == "ANY") type = "BOOL";
    DWORD typeId = db->FindType(type.c_str());
    if (typeId == 0) typeId = db->FindType("BOOL");
    db->CreateVar(pin.c_str(), group, typeId, entering ? Z8DB_VA_INPUT : Z8DB_VA_OUTPUT, "");
  }

  // The new program's diagram: the selected items, then the selected links, through a complete file.
  std::vector<CQ7Item*> content = inside;
  content.insert(content.end(), insideLinks.begin(), insideLinks.end());
  // Created exclusively: a file that appeared since the name was chosen stays as it is, and the
  // program made for it goes again.
  if (!WriteNewFile(path, WriteItems(content, POINT{0, 0}), true)) {
    db->DeleteProgram(created);
    return 0;
  }
  if (name) *name = program;
  return 1;
}
