// The monitor mirror seen from a second process: a monitor window that reads the shared block
// while it handles message 2025, as a real monitor does.
#include "CQ7EditWnd.h"
#include "CQ7MonitorMirror.h"
#include "control_fixture.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

using q7ctl::EditorTest;
using M = CQ7MonitorMirror;

FILE* g_out = nullptr;

uint64_t U64(const unsigned char* p) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}
uint32_t U32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }

LRESULT CALLBACK MonitorProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == M::kMessage) {
    HANDLE mapping = OpenFileMappingA(FILE_MAP_READ, FALSE, M::kName);
    if (!mapping) return 0;
    if (auto* r = static_cast<const unsigned char*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, M::kRecordSize))) {
      std::string cls(reinterpret_cast<const char*>(r + M::kClassOffset),
                      strnlen(reinterpret_cast<const char*>(r + M::kClassOffset), M::kClassSize));
      std::fprintf(g_out, "hwnd=%llu lparam=%llu class=%s argc=%u result=%llu kind=%u code=%u",
                   static_cast<unsigned long long>(U64(r)), static_cast<unsigned long long>(lParam), cls.c_str(),
                   U32(r + M::kArgcOffset), static_cast<unsigned long long>(U64(r + M::kResultOffset)),
                   U32(r + M::kKindOffset), U32(r + M::kCodeOffset));
      for (size_t i = 0; i < M::kArgSlots; ++i) {
        const char* slot = reinterpret_cast<const char*>(r + M::kArgOffset + i * M::kArgSlotSize);
        std::string s(slot, strnlen(slot, M::kArgSlotSize));
        // Long arguments are shown by their length.
        if (s.size() > 20)
          std::fprintf(g_out, " a%zu=#%zu", i, s.size());
        else
          std::fprintf(g_out, " a%zu=%s", i, s.c_str());
      }
      std::fprintf(g_out, "\n");
      std::fflush(g_out);
      UnmapViewOfFile(r);
    }
    CloseHandle(mapping);
    return 0;
  }
  if (msg == WM_CLOSE) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// The monitor: writes one line per record to the file named by its argument until closed. With a
// second argument it writes its window's handle to that file once the window is there.
Q7TEST_CHILD(monitor) {
  if (args.empty()) return 2;
  g_out = std::fopen(args[0].c_str(), "w");
  if (!g_out) return 3;
  WNDCLASSA wc = {};
  wc.lpfnWndProc = MonitorProc;
  wc.lpszClassName = M::kName;
  if (!RegisterClassA(&wc)) return 4;
  HWND window = CreateWindowExA(0, M::kName, "monitor", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  if (!window) return 5;
  if (args.size() > 1) {
    // Written aside and renamed, so that the reader never sees half a handle.
    const std::string aside = args[1] + ".tmp";
    std::ofstream(aside) << reinterpret_cast<uintptr_t>(window) << "\n";
    if (std::rename(aside.c_str(), args[1].c_str()) != 0) return 6;
  }
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
  std::fclose(g_out);
  return 0;
}

class SilentEditor : public CQ7EditWnd {
 public:
  LPCSTR GetEditorClassName() override { return "cq7edittlwnd_ctrlclient"; }
};

std::vector<std::string> ReadLines(const std::string& path) {
  std::ifstream f(path);
  std::vector<std::string> lines;
  for (std::string l; std::getline(f, l);) lines.push_back(l);
  return lines;
}

TEST_F(EditorTest, MonitorInAnotherProcessReadsEveryRecord) {
  const std::string dir = q7test::MakeTempDir("ctlmirror");
  const std::string log = dir + "records.txt";
  // Without a monitor nothing is mirrored and the command still runs.
  EXPECT_EQ(Run({"ISENABLE"}), 1u);

  q7test::ChildProcess child;
  ASSERT_TRUE(child.Start("monitor", {log}));
  HWND monitor = nullptr;
  for (int i = 0; i < 1000 && !monitor; ++i) {
    monitor = FindWindowExA(nullptr, nullptr, M::kName, nullptr);
    if (!monitor) Sleep(10);
  }
  ASSERT_NE(monitor, nullptr);

  const std::string big(300, 'b');
  Run({"isenable"});
  Run({"NOSUCH", "x"});
  Run({"SETPROJECTPATH", big});
  Run({"A0", "a1", "a2", "a3", "a4", "a5", "a6", "eighth"});
  SendMessageA(editor_, WM_SETFOCUS, 0, 0);  // the editor notifies the host with code 8
  SilentEditor silent;
  char name[] = "ISENABLE";
  char* argv[] = {name, nullptr};
  silent.ExecuteCommand(1, argv);
  silent.NotifyHost(3);

  SendMessageA(monitor, WM_CLOSE, 0, 0);
  ASSERT_EQ(child.Wait(), 0);
  EXPECT_EQ(RunText({"GETPROJECTPATH"}), big);  // the whole argument reached the operation

  const std::string h = std::to_string(reinterpret_cast<uintptr_t>(editor_));
  const std::string head = "hwnd=" + h + " lparam=" + h + " class=CQ7EditFBDWnd ";
  const std::vector<std::string> expected = {
      head + "argc=1 result=1 kind=0 code=0 a0=isenable a1= a2= a3= a4= a5= a6=",
      head + "argc=2 result=0 kind=0 code=0 a0=NOSUCH a1=x a2= a3= a4= a5= a6=",
      head + "argc=2 result=0 kind=0 code=0 a0=SETPROJECTPATH a1=#256 a2= a3= a4= a5= a6=",
      head + "argc=8 result=0 kind=0 code=0 a0=A0 a1=a1 a2=a2 a3=a3 a4=a4 a5=a5 a6=a6",
      head + "argc=0 result=0 kind=1 code=8 a0= a1= a2= a3= a4= a5= a6=",
  };
  EXPECT_EQ(ReadLines(log), expected);
}

// The handle the monitor child wrote to `path`, waited for up to ten seconds; null when none came.
HWND WaitForHandle(const std::string& path) {
  for (int i = 0; i < 1000; ++i) {
    std::ifstream in(path);
    unsigned long long value = 0;
    if (in >> value) return reinterpret_cast<HWND>(static_cast<uintptr_t>(value));
    Sleep(10);
  }
  return nullptr;
}

// The editor looks for the monitor at every command without asking the system each time: a monitor
// that comes after commands were sent gets the next command, one that went gets nothing and the
// command still answers, and a second monitor after the first is found again. The test never looks
// for the monitor itself before the command, so only the command's own lookup can find it.
TEST_F(EditorTest, MonitorComingAndGoingIsSeenAtTheNextCommand) {
  const std::string dir = q7test::MakeTempDir("ctlmirrorcome");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Run({"ISENABLE"}), 1u);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    const std::string log = dir + "records" + std::to_string(round) + ".txt";
    const std::string ready = dir + "ready" + std::to_string(round) + ".txt";
    q7test::ChildProcess child;
    ASSERT_TRUE(child.Start("monitor", {log, ready}));
    const HWND monitor = WaitForHandle(ready);
    ASSERT_NE(monitor, nullptr);
    EXPECT_EQ(Run({"ISENABLE", "seen"}), 1u);
    SendMessageA(monitor, WM_CLOSE, 0, 0);
    ASSERT_EQ(child.Wait(), 0);
    // Gone: the next command runs as before and the monitor is no longer found.
    EXPECT_EQ(Run({"ISENABLE", "after"}), 1u);
    EXPECT_EQ(FindWindowExA(nullptr, nullptr, M::kName, nullptr), nullptr);
    const std::vector<std::string> lines = ReadLines(log);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(" a0=ISENABLE a1=seen "), std::string::npos) << lines[0];
  }
}

TEST(MonitorRecord, LayoutOfCommandAndNotification) {
  M::Record r;
  const std::string cls(40, 'c');  // longer than the field: cut to 32 bytes, no terminator
  char a0[] = "CMD";
  char* argv[] = {a0, nullptr, a0};
  M::FillCommand(&r, reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1122334455667788ull)), cls.c_str(), 3, argv,
                 ~0ull);
  EXPECT_EQ(U64(r.bytes), 0x1122334455667788ull);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(r.bytes + 8), 32), std::string(32, 'c'));
  EXPECT_EQ(r.bytes[40], 3);
  EXPECT_STREQ(reinterpret_cast<char*>(r.bytes + 44), "CMD");
  EXPECT_EQ(r.bytes[44 + 257], 0);  // a null argument leaves its slot empty
  EXPECT_STREQ(reinterpret_cast<char*>(r.bytes + 44 + 2 * 257), "CMD");
  EXPECT_EQ(U64(r.bytes + 1848), ~0ull);
  EXPECT_EQ(U32(r.bytes + 1856), 0u);
  M::FillNotification(&r, nullptr, "X", 20);
  EXPECT_EQ(U32(r.bytes + 40), 0u);
  EXPECT_EQ(U64(r.bytes + 1848), 0u);
  EXPECT_EQ(U32(r.bytes + 1856), 1u);
  EXPECT_EQ(U32(r.bytes + 1860), 20u);
}

}  // namespace
