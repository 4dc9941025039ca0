// The byte layout of the shared drag data and of the list of drop windows, the same on both
// targets: the data file holds a magic, the drag's number, the offering process (id and start
// stamp) and the formats with their bytes; the list holds one line "handle pid start" per window.
// Only the platform's own implementations include this.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace q7drag {

constexpr char kMagic[8] = {'Q', '7', 'D', 'R', 'A', 'G', '0', '1'};
// All formats of one drag together; a larger drag is refused when offered.
constexpr uint64_t kMaxBytes = 512ull << 20;

struct Format {
  uint32_t format = 0;
  std::string data;
};

struct Store {
  uint32_t drag = 0;  // 0: no drag offered
  int64_t pid = 0;
  uint64_t start = 0;
  std::vector<Format> formats;
};

template <typename T>
inline void Put(std::string& out, T v) {
  out.append(reinterpret_cast<const char*>(&v), sizeof(v));
}

template <typename T>
inline bool Get(const std::string& in, size_t& pos, T* v) {
  if (in.size() - pos < sizeof(T)) return false;
  std::memcpy(v, in.data() + pos, sizeof(T));
  pos += sizeof(T);
  return true;
}

inline std::string Serialize(const Store& st) {
  std::string out(kMagic, sizeof(kMagic));
  Put(out, st.drag);
  Put(out, st.pid);
  Put(out, st.start);
  Put(out, static_cast<uint32_t>(st.formats.size()));
  for (const Format& f : st.formats) {
    Put(out, f.format);
    Put(out, static_cast<uint64_t>(f.data.size()));
    out += f.data;
  }
  return out;
}

// A file that is not a whole store reads as no drag, keeping the number it has when readable.
inline bool Parse(const std::string& in, Store* st) {
  *st = Store{};
  if (in.size() < sizeof(kMagic) || std::memcmp(in.data(), kMagic, sizeof(kMagic)) != 0) return false;
  size_t pos = sizeof(kMagic);
  uint32_t count = 0;
  if (!Get(in, pos, &st->drag) || !Get(in, pos, &st->pid) || !Get(in, pos, &st->start) || !Get(in, pos, &count))
    return false;
  for (uint32_t i = 0; i < count; ++i) {
    Format f;
    uint64_t size = 0;
    if (!Get(in, pos, &f.format) || !Get(in, pos, &size) || in.size() - pos < size) {
      st->formats.clear();
      return false;
    }
    f.data.assign(in, pos, static_cast<size_t>(size));
    pos += static_cast<size_t>(size);
    st->formats.push_back(std::move(f));
  }
  return true;
}

// The number after `drag`, never 0.
inline uint32_t Next(uint32_t drag) { return drag + 1 == 0 ? 1 : drag + 1; }

struct Window {
  uint64_t hwnd = 0;
  int64_t pid = 0;
  uint64_t start = 0;
};

inline std::vector<Window> ParseWindows(const std::string& text) {
  std::vector<Window> out;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    unsigned long long h = 0, s = 0;
    long long p = 0;
    char extra = 0;
    if (std::sscanf(line.c_str(), "%llx %lld %llu %c", &h, &p, &s, &extra) == 3 && h != 0 && p > 0)
      out.push_back(Window{h, p, s});
  }
  return out;
}

inline std::string WindowsText(const std::vector<Window>& windows) {
  std::string out;
  char line[80];
  for (const Window& w : windows) {
    std::snprintf(line, sizeof line, "%llx %lld %llu\n", static_cast<unsigned long long>(w.hwnd),
                  static_cast<long long>(w.pid), static_cast<unsigned long long>(w.start));
    out += line;
  }
  return out;
}

}  // namespace q7drag
