// Windows of other processes.
//
// Each process with top-level windows lists them (handle, class, title) in a file of the window
// directory under the runtime folder and listens on a Unix socket beside it. Another process finds
// them there (FindWindowExA) and sends or posts messages through the socket: a connection thread
// of the owner hands the message to the window's thread, which handles it as an incoming sent
// message inside its GetMessageA/PeekMessageA/SendMessageA, and the reply goes back. Only the
// integer wParam and lParam cross. Files of processes that are gone are removed when seen.
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#ifdef __linux__
#include <sys/inotify.h>
#endif

#include <dirent.h>
#include <strings.h>
#include <time.h>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "q7w_internal.h"
#include "window_impl.h"

namespace q7w::win {

namespace {

constexpr uint32_t kMagic = 0x51375750;  // "Q7WP"
constexpr int kReplyTimeoutSeconds = 10;

enum Kind : uint32_t { kSend = 1, kPost = 2, kIsWindow = 3 };

struct Request {
  uint32_t magic;
  uint32_t kind;
  uint64_t hwnd;
  uint64_t wParam;
  int64_t lParam;
  uint32_t msg;
  uint32_t pad;
};

struct Answer {
  int64_t result;
  uint32_t ok;
  uint32_t pad;
};

const std::string& Folder() {
  static const std::string dir = [] {
    std::string d = std::string(q7w::RuntimeDir()) + "/windows";
    mkdir(d.c_str(), 0700);
    return d;
  }();
  return dir;
}

std::string ListPath(long pid) { return Folder() + "/" + std::to_string(pid) + ".win"; }
std::string SocketPath(long pid) { return Folder() + "/" + std::to_string(pid) + ".sock"; }

long OwnerPid(HWND hwnd) { return static_cast<long>(reinterpret_cast<uintptr_t>(hwnd) >> 32); }

bool WriteAll(int fd, const void* data, size_t size) {
  auto* p = static_cast<const char*>(data);
  while (size) {
    ssize_t n = send(fd, p, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool ReadAll(int fd, void* data, size_t size) {
  auto* p = static_cast<char*>(data);
  while (size) {
    ssize_t n = recv(fd, p, size, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// A connected socket to the process, or -1 when it does not listen (gone or not ours).
int Connect(long pid) {
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::string path = SocketPath(pid);
  if (path.size() >= sizeof(addr.sun_path)) {
    close(fd);
    return -1;
  }
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
    close(fd);
    return -1;
  }
  timeval tv{kReplyTimeoutSeconds, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof(tv));
  return fd;
}

// One request and its answer; false when the other process is gone, stuck or refuses.
bool Exchange(HWND hwnd, Kind kind, UINT msg, WPARAM wp, LPARAM lp, Answer* answer) {
  int fd = Connect(OwnerPid(hwnd));
  if (fd < 0) return false;
  Request req{kMagic, kind, reinterpret_cast<uintptr_t>(hwnd), wp, lp, msg, 0};
  bool ok = WriteAll(fd, &req, sizeof(req)) && ReadAll(fd, answer, sizeof(*answer));
  close(fd);
  return ok && answer->ok;
}

bool ProcessAlive(long pid) { return pid > 0 && (kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM); }

// A counter in a small file of the window directory, mapped by every process and raised after each
// change a process makes to the lists (its own published or removed, a gone process's removed).
// A search compares it with the value its last scan began at: one read of shared memory, no system
// call, which matters on the path of every command. Null when the file cannot be had.
std::atomic<uint64_t>* ListsGeneration() {
  static std::atomic<uint64_t>* generation = []() -> std::atomic<uint64_t>* {
    static_assert(std::atomic<uint64_t>::is_always_lock_free, "the counter is shared between processes");
    const int fd = open((Folder() + "/generation").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return nullptr;
    struct stat st {};
    // Only ever grown to its size, never cut: another process may have counted already.
    if (fstat(fd, &st) != 0 || (st.st_size < static_cast<off_t>(sizeof(uint64_t)) &&
                                ftruncate(fd, static_cast<off_t>(sizeof(uint64_t))) != 0)) {
      close(fd);
      return nullptr;
    }
    void* word = mmap(nullptr, sizeof(uint64_t), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    close(fd);
    return word == MAP_FAILED ? nullptr : static_cast<std::atomic<uint64_t>*>(word);
  }();
  return generation;
}

void ListsChanged() {
  if (std::atomic<uint64_t>* generation = ListsGeneration()) generation->fetch_add(1, std::memory_order_acq_rel);
}

void RemoveFilesOf(long pid) {
  unlink(ListPath(pid).c_str());
  unlink(SocketPath(pid).c_str());
  ListsChanged();
}

// Hands a message from another process to the window's thread and waits for its reply.
Answer Deliver(const Request& req) {
  Answer answer{0, 0, 0};
  HWND hwnd = reinterpret_cast<HWND>(req.hwnd);
  std::condition_variable done;
  auto sent = std::make_shared<SentMessage>();
  std::shared_ptr<ThreadQueue> queue;
  {
    std::unique_lock<std::mutex> lock(S().mu);
    Window* w = FindLocked(hwnd);
    if (!w || w->destroying) return answer;
    answer.ok = 1;
    if (req.kind == kIsWindow) return answer;
    if (req.kind == kPost) {
      PostLocked(*w->queue, hwnd, req.msg, req.wParam, req.lParam, false);
      return answer;
    }
    queue = w->queue;
    sent->hwnd = hwnd;
    sent->msg = req.msg;
    sent->wParam = req.wParam;
    sent->lParam = req.lParam;
    sent->wake = &done;
    queue->sent.push_back(sent);
    queue->cv.notify_all();
    done.wait(lock, [&] { return sent->done || !queue->alive; });
    answer.result = sent->result;
  }
  return answer;
}

void Serve(int fd) {
  Request req{};
  if (ReadAll(fd, &req, sizeof(req)) && req.magic == kMagic) {
    Answer answer = Deliver(req);
    WriteAll(fd, &answer, sizeof(answer));
  }
  close(fd);
}

void RemoveOwnFiles() { RemoveFilesOf(getpid()); }

struct Entry {
  HWND hwnd;
  std::string cls;
  std::string title;
};

std::vector<Entry> ReadList(long pid) {
  std::vector<Entry> entries;
  std::ifstream in(ListPath(pid));
  std::string line;
  while (std::getline(in, line)) {
    size_t a = line.find('\t');
    size_t b = a == std::string::npos ? a : line.find('\t', a + 1);
    if (b == std::string::npos) continue;
    uintptr_t value = std::strtoull(line.substr(0, a).c_str(), nullptr, 16);
    entries.push_back({reinterpret_cast<HWND>(value), line.substr(a + 1, b - a - 1), line.substr(b + 1)});
  }
  return entries;
}

std::string Clean(std::string text) {
  for (char& c : text)
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  return text;
}

}  // namespace

void StartListener() {
  static std::once_flag once;
  std::call_once(once, [] {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::string path = SocketPath(getpid());
    if (path.size() >= sizeof(addr.sun_path)) {
      close(fd);
      return;
    }
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    unlink(path.c_str());
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 || listen(fd, 16) != 0) {
      close(fd);
      return;
    }
    std::atexit(RemoveOwnFiles);
    std::thread([fd] {
      for (;;) {
        int client = accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) {
          if (errno == EINTR || errno == ECONNABORTED) continue;
          return;
        }
        // One thread per connection: a handler may send back to the sender, which may send again.
        std::thread(Serve, client).detach();
      }
    }).detach();
  });
}

void PublishTopLevelWindows() {
  // A list is only ever visible with a listening socket beside it.
  StartListener();
  std::ostringstream out;
  bool any = false;
  {
    std::lock_guard<std::mutex> lock(S().mu);
    for (HWND top : S().topLevels) {
      Window* w = FindLocked(top);
      if (!w || w->destroying) continue;
      char handle[32];
      std::snprintf(handle, sizeof(handle), "%llx", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(top)));
      out << handle << '\t' << Clean(w->cls->name) << '\t' << Clean(w->text) << '\n';
      any = true;
    }
  }
  static std::mutex fileMu;
  std::lock_guard<std::mutex> lock(fileMu);
  std::string path = ListPath(getpid());
  if (!any) {
    unlink(path.c_str());
    ListsChanged();
    return;
  }
  // Written aside and renamed, so that readers never see half a list.
  std::string tmp = path + ".tmp";
  {
    std::ofstream file(tmp, std::ios::trunc);
    file << out.str();
  }
  rename(tmp.c_str(), path.c_str());
  ListsChanged();
}

namespace {

// The lists of the other processes as the last full search read them. The search happens on every
// command of every editor (the monitor lookup), and a directory scan with a socket probe per process
// is far too slow for that, so it answers from here while the window directory is unchanged. On
// Linux a watch on the directory tells: the kernel queues an event for every list published,
// renamed into place or removed before the call that did it returns, so the next search here sees
// it, and an empty queue costs one read. Elsewhere (or when no watch can be had) the directory's
// modification time tells, which moves on the same changes.
struct ForeignLists {
  std::mutex mu;
  bool valid = false;
  timespec stamp{};
  int watch = -1;  // the directory watch, -1 when there is none
  bool watchTried = false;
  uint64_t generation = 0;  // the shared counter when the last scan began
  timespec asked{};         // when the watch or the folder's time was last asked
  std::vector<std::pair<long, std::vector<Entry>>> processes;
};

ForeignLists& Lists() {
  static ForeignLists* lists = new ForeignLists;  // kept past exit: other threads may still search
  return *lists;
}

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

// File times move in steps of the kernel's coarse clock: a change within the step of the scan
// could keep the time the scan saw. A scan counts only once the directory is older than that.
bool OldEnough(const timespec& stamp) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME_COARSE, &now);
  const long long ageNs =
      (static_cast<long long>(now.tv_sec) - stamp.tv_sec) * 1000000000LL + (now.tv_nsec - stamp.tv_nsec);
  return ageNs > 50LL * 1000 * 1000;
}

// Under the lock: whether the watch or the folder's time is to be asked again. With the shared
// counter they only catch what does not count (a process of an older library, files changed by
// other means), so they are asked at most every 100 ms.
bool AskDue(ForeignLists& lists) {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  const long long ageNs =
      (static_cast<long long>(now.tv_sec) - lists.asked.tv_sec) * 1000000000LL + (now.tv_nsec - lists.asked.tv_nsec);
  if (ageNs < 100LL * 1000 * 1000) return false;
  lists.asked = now;
  return true;
}

// Under the lock: sets up the directory watch once, before the first scan, so that no change
// after that scan goes unseen.
void StartWatch(ForeignLists& lists) {
  if (lists.watchTried) return;
  lists.watchTried = true;
#ifdef __linux__
  int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd < 0) return;
  if (inotify_add_watch(fd, Folder().c_str(),
                        IN_CREATE | IN_DELETE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE_SELF | IN_MOVE_SELF) < 0) {
    close(fd);
    return;
  }
  lists.watch = fd;
#endif
}

// Under the lock, with a watch: takes every queued event and answers whether there was none, that
// is whether the directory is as the last scan saw it. A watch that stops working (the directory
// went, the queue overflowed) is dropped for the modification time.
bool WatchQuiet(ForeignLists& lists) {
  bool quiet = true;
#ifdef __linux__
  alignas(inotify_event) char buffer[4096];
  for (;;) {
    const ssize_t n = read(lists.watch, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
        close(lists.watch);
        lists.watch = -1;
        quiet = false;
      }
      break;
    }
    quiet = false;
    for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= n;) {
      inotify_event event;
      std::memcpy(&event, buffer + at, sizeof event);
      if (event.mask & (IN_IGNORED | IN_Q_OVERFLOW | IN_DELETE_SELF | IN_MOVE_SELF)) {
        close(lists.watch);
        lists.watch = -1;
        return false;
      }
      at += static_cast<ssize_t>(sizeof(inotify_event) + event.len);
    }
  }
#endif
  return quiet;
}

}  // namespace

std::vector<HWND> ForeignFind(const char* cls, const char* title) {
  std::vector<HWND> found;
  auto matches = [&](const Entry& e) {
    return (!cls || strcasecmp(e.cls.c_str(), cls) == 0) && (!title || strcasecmp(e.title.c_str(), title) == 0);
  };
  ForeignLists& lists = Lists();
  struct stat before {};
  bool stamped = false;
  bool watched = false;
  uint64_t generation = 0;
  {
    std::lock_guard<std::mutex> lock(lists.mu);
    StartWatch(lists);
    std::atomic<uint64_t>* shared = ListsGeneration();
    generation = shared ? shared->load(std::memory_order_acquire) : 0;
    bool fresh = lists.valid && (!shared || generation == lists.generation);
    if (!shared || !fresh || AskDue(lists)) {
      // The watch is emptied before a scan too: the scan sees what its events announced.
      if (lists.watch >= 0) fresh = WatchQuiet(lists) && fresh;
      watched = lists.watch >= 0;
      if (!watched) {
        stamped = stat(Folder().c_str(), &before) == 0;
        fresh = fresh && stamped && SameTime(before.st_mtim, lists.stamp);
      }
    } else {
      watched = lists.watch >= 0;
    }
    if (fresh) {
      // A process that ended without removing its list leaves the directory as it was: its
      // windows must not be found, and the scan that sees it gone cleans its files.
      for (const auto& [pid, entries] : lists.processes) {
        for (const Entry& e : entries) {
          if (!matches(e)) continue;
          if (!ProcessAlive(pid)) {
            fresh = false;
            break;
          }
          found.push_back(e.hwnd);
        }
        if (!fresh) break;
      }
      if (fresh) return found;
      found.clear();
    }
    // Other threads scan for themselves until this scan is in.
    lists.valid = false;
  }
  DIR* dir = opendir(Folder().c_str());
  if (!dir) return found;
  std::vector<long> pids;
  while (dirent* e = readdir(dir)) {
    std::string name = e->d_name;
    if (name.size() < 5 || name.compare(name.size() - 4, 4, ".win") != 0) continue;
    long pid = std::strtol(name.c_str(), nullptr, 10);
    if (pid > 0 && pid != getpid()) pids.push_back(pid);
  }
  closedir(dir);
  std::vector<std::pair<long, std::vector<Entry>>> processes;
  bool complete = watched || stamped;
  for (long pid : pids) {
    if (!ProcessAlive(pid)) {
      RemoveFilesOf(pid);  // a process that is gone
      complete = false;
      continue;
    }
    // A live process that does not answer (busy starting, or a reused id) is skipped, never
    // cleaned: removing its files could race with its own publishing.
    int probe = Connect(pid);
    if (probe < 0) {
      complete = false;
      continue;
    }
    close(probe);
    std::vector<Entry> entries = ReadList(pid);
    for (const Entry& e : entries)
      if (matches(e)) found.push_back(e.hwnd);
    processes.emplace_back(pid, std::move(entries));
  }
  std::lock_guard<std::mutex> lock(lists.mu);
  // With the watch, a change during the scan waits in its queue and brings the next search back
  // here; the modification time may miss one within the clock's step.
  lists.valid = complete && (watched ? lists.watch >= 0 : OldEnough(before.st_mtim));
  lists.stamp = before.st_mtim;
  lists.generation = generation;
  lists.processes = std::move(processes);
  return found;
}

bool ForeignClassName(HWND hwnd, std::string* cls, std::string* title) {
  for (const Entry& e : ReadList(OwnerPid(hwnd))) {
    if (e.hwnd != hwnd) continue;
    *cls = e.cls;
    *title = e.title;
    return true;
  }
  return false;
}

bool ForeignIsWindow(HWND hwnd) {
  Answer answer{};
  return ProcessAlive(OwnerPid(hwnd)) && Exchange(hwnd, kIsWindow, 0, 0, 0, &answer);
}

BOOL ForeignPost(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  Answer answer{};
  if (!ProcessAlive(OwnerPid(hwnd)) || !Exchange(hwnd, kPost, msg, wp, lp, &answer)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return TRUE;
}

LRESULT ForeignSend(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (!ProcessAlive(OwnerPid(hwnd))) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  // The exchange runs on a helper thread so that this thread keeps handling the messages sent
  // to it meanwhile, such as a reply message from the window it is waiting for.
  auto me = CurrentQueue();
  auto sent = std::make_shared<SentMessage>();
  sent->wake = &me->cv;
  std::thread([sent, me, hwnd, msg, wp, lp] {
    Answer answer{};
    bool ok = Exchange(hwnd, kSend, msg, wp, lp, &answer);
    Reply(sent, ok ? static_cast<LRESULT>(answer.result) : 0);
  }).detach();
  for (;;) {
    ProcessIncomingSent();
    std::unique_lock<std::mutex> lock(S().mu);
    if (sent->done) return sent->result;
    if (!me->sent.empty()) continue;
    me->cv.wait(lock);
  }
}

}  // namespace q7w::win
