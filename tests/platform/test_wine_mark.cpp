// The marks of checks that Wine fails: the mark itself, active as it is under Wine.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "q7test.h"

namespace {

using q7test::WineMark;

// Runs one active mark of the kind around the block; what reached the test goes to `reached`.
template <typename Block>
void Marked(WineMark::Kind kind, Block block, testing::TestPartResultArray* reached) {
  // The reporter is declared before the mark so that it outlives it. Anything reported on this
  // thread, by the block or by the mark when the loop ends, lands in `reached` instead of failing
  // the enclosing test.
  testing::ScopedFakeTestPartResultReporter reporter(
      testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, reached);
  // Once() lets the body run a single time (the first test counts the runs). The reason, file and
  // line given to the constructor are the ones the mark reports with.
  for (WineMark mark(kind, true, "why", "marked.cpp", 7); mark.Once();) block();
}

template <typename Block>
int Reached(WineMark::Kind kind, Block block) {
  testing::TestPartResultArray reached;
  Marked(kind, block, &reached);
  // 0 means the mark let nothing through.
  return reached.size();
}

TEST(WineMark, ExpectedFailuresAreCapturedAndAnUnexpectedPassFails) {
  int runs = 0;
  auto failing = [&runs] {
    ++runs;
    EXPECT_EQ(1, 2);
    EXPECT_TRUE(false);
  };
  EXPECT_EQ(Reached(WineMark::kTodo, failing), 0);
  EXPECT_EQ(runs, 1) << "the block runs once";

  auto fatal = [] { FAIL() << "a fatal failure ends the block"; };
  // FAIL() returns from the lambda at once; that failure is absorbed in the same way.
  EXPECT_EQ(Reached(WineMark::kTodo, fatal), 0);

  testing::TestPartResultArray reached;
  Marked(
      WineMark::kTodo,
      [&runs] {
        ++runs;
        EXPECT_EQ(1, 1);
      },
      &reached);
  EXPECT_EQ(runs, 2);
  ASSERT_EQ(reached.size(), 1);
  const testing::TestPartResult& stale = reached.GetTestPartResult(0);
  EXPECT_TRUE(stale.nonfatally_failed());
  EXPECT_STREQ(stale.file_name(), "marked.cpp");
  EXPECT_EQ(stale.line_number(), 7);
  EXPECT_NE(std::string(stale.message()).find("passed (why): remove the mark"), std::string::npos) << stale.message();
}

TEST(WineMark, FlakyChecksNeverFailTheTest) {
  // A flaky mark lets neither a failure nor a pass through.
  EXPECT_EQ(Reached(WineMark::kFlaky, [] { EXPECT_EQ(1, 2); }), 0);
  EXPECT_EQ(Reached(WineMark::kFlaky, [] { EXPECT_EQ(1, 1); }), 0);
}

TEST(WineMark, InactiveMarksAreOrdinaryChecks) {
  testing::TestPartResultArray reached;
  {
    testing::ScopedFakeTestPartResultReporter reporter(
        testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &reached);
    // An inactive mark lets the one failure through, and its passing twin on the next line adds
    // nothing.
    for (WineMark mark(WineMark::kTodo, false, "why", "marked.cpp", 7); mark.Once();) EXPECT_EQ(1, 2);
    for (WineMark mark(WineMark::kTodo, false, "why", "marked.cpp", 7); mark.Once();) EXPECT_EQ(1, 1);
    // The macros' marks are active under Wine only, and only where their condition holds.
    Q7_TODO_WINE("why") { EXPECT_EQ(2, 3); }
    Q7_TODO_WINE_IF(false, "why") { EXPECT_EQ(4, 5); }
  }
  // The count is 1 from the inactive loop, plus 1 from Q7_TODO_WINE outside Wine only, plus 1 from
  // Q7_TODO_WINE_IF(false), which is never active: 3 outside Wine and 2 under it.
  ASSERT_EQ(reached.size(), q7test::UnderWine() ? 2 : 3);
  // Every result was raised by EXPECT_EQ, so none is fatal.
  for (int i = 0; i < reached.size(); ++i) EXPECT_TRUE(reached.GetTestPartResult(i).nonfatally_failed());
}

}  // namespace
