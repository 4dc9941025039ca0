// The host program: text results of commands, and its monitor mode as the second process that
// prints what the control mirrors.
#include "control_fixture.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#ifndef _WIN32
#include <sys/wait.h>
#endif

#ifndef _WIN32
namespace {

// Reads the whole file as text; a missing file gives an empty string.
std::string Slurp(const std::string& path) {
  std::ifstream f(path);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// Child-process entry point: runs the host in monitor mode with its output sent to the file named
// by the first argument. It reports 0 only when the host exits with 0.
Q7TEST_CHILD(host_monitor) {
  const std::string cmd = q7test::BinDir() + "q7fbd --monitor --count 6 > " + args.at(0) + " 2>&1";
  return std::system(cmd.c_str()) == 0 ? 0 : 1;
}

TEST(HostTool, PrintsTextResultsAndMonitorsCommands) {
  const std::string dir = q7test::MakeTempDir("ctlhost");
  q7test::ChildProcess monitor;
  // The monitor runs in its own process, so the host run below is a separate, second process.
  ASSERT_TRUE(monitor.Start("host_monitor", {dir + "monitor.txt"}));
  bool ready = false;
  // Polls up to 1000 times, 10 ms apart, for a window of this class to exist. The commands run
  // only after that, so they are not sent before the monitor is ready.
  for (int i = 0; i < 1000 && !ready; ++i) {
    ready = FindWindowExA(nullptr, nullptr, "CBE90676-81C5-4A4E-B428-95BD92288CF1", nullptr) != nullptr;
    if (!ready) Sleep(10);
  }
  ASSERT_TRUE(ready);
  // A second monitor would receive nothing: it is refused with a message.
  const std::string second = q7test::BinDir() + "q7fbd --monitor --count 1 > " + dir + "second.txt 2>&1";
  // std::system returns a wait status, so WIFEXITED and WEXITSTATUS are needed to read the exit
  // code 1.
  const int status = std::system(second.c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << Slurp(dir + "second.txt");
  EXPECT_NE(Slurp(dir + "second.txt").find("a monitor runs already"), std::string::npos) << Slurp(dir + "second.txt");
  {
    std::ofstream s(dir + "run.q7s");
    // The script loads the control library, creates window e1, and runs three commands whose
    // results the host prints as "name command = value".
    s << "load Q7EditFBD.dll\nwindow e1 control 0 0 200 100 3\ncmd e1 SETPROJECTPATH \"/a b\"\n"
         "cmd e1 GETPROJECTPATH\ncmd e1 isenable\n";
  }
  const std::string cmd = q7test::BinDir() + "q7fbd " + dir + "run.q7s > " + dir + "out.txt 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << Slurp(dir + "out.txt");
  const std::string out = Slurp(dir + "out.txt");
  EXPECT_NE(out.find("e1 SETPROJECTPATH = 0\n"), std::string::npos) << out;
  // String results are printed quoted, while numeric results are printed bare.
  EXPECT_NE(out.find("e1 GETPROJECTPATH = \"/a b\"\n"), std::string::npos) << out;
  EXPECT_NE(out.find("e1 isenable = 1\n"), std::string::npos) << out;

  // The monitor must finish and exit with 0 before its file is read.
  ASSERT_EQ(monitor.Wait(), 0);
  const std::string seen = Slurp(dir + "monitor.txt");
  // Each mirrored command shows up as its window class, argc, each quoted argument and the result,
  // with the command's spelling kept as sent.
  EXPECT_NE(seen.find("class=CQ7EditFBDWnd argc=2 \"SETPROJECTPATH\" \"/a b\" -> 0\n"), std::string::npos) << seen;
  EXPECT_NE(seen.find("class=CQ7EditFBDWnd argc=1 \"isenable\" -> 1\n"), std::string::npos) << seen;
}

}  // namespace
#endif
