// Z8Cmp loaded as a real library: orders of small networks, the evaluation plan, and bad input that
// answers an order or an error code.
#include "contracts/z8cmp.h"
#include "fbd_builder.h"
#include "q7test.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// GetProcAddress returns a generic function pointer, and passing it through void(*)() converts it
// to T; the result is null when the export is missing.
template <typename T>
T Proc(HMODULE module, const char* name) {
  return reinterpret_cast<T>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

typedef DWORD (*PFN_Plan)(const char*, const char*, const char*, char*, DWORD);
typedef DWORD (*PFN_LastError)();

// Each test loads Z8Cmp.dll from the binary directory, resolves the three exports and fails in
// SetUp when any of them is missing; TearDown frees the module.
class OrderLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = q7test::MakeTempDir("cmp");
    module_ = LoadLibraryA((q7test::BinDir() + "Z8Cmp.dll").c_str());
    ASSERT_NE(module_, nullptr);
    order_ = Proc<PFN_Z8CmpGetFbdOrderEx>(module_, "Z8CmpGetFbdOrderEx");
    plan_ = Proc<PFN_Plan>(module_, "Z8CmpGetFbdPlanEx");
    error_ = Proc<PFN_LastError>(module_, "Z8CmpGetLastError");
    ASSERT_TRUE(order_ && plan_ && error_);
  }
  void TearDown() override {
    if (module_) FreeLibrary(module_);
  }
  // Every call writes the same file in the temp directory, overwriting the previous text; binary
  // mode keeps the CRLF line ends.
  std::string Write(const std::string& text) {
    const std::string path = dir_ + "__Order.tmp";
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  // The ids in execution order; `slots` defaults to plenty.
  std::vector<DWORD> Order(const std::string& text, DWORD slots = 64) {
    // One slot more than announced, filled with 0xDEAD, shows whether the library wrote past the
    // count it was given.
    std::vector<DWORD> ids(slots + 1, 0xDEAD);
    const DWORD n = order_(dir_.c_str(), "Main", Write(text).c_str(), ids.data(), slots);
    EXPECT_EQ(ids[slots], 0xDEADu) << "nothing written past the slots";
    // A count above slots would be no valid order, so it yields an empty vector, as does an error
    // answer of 0.
    ids.resize(n <= slots ? n : 0);
    return ids;
  }
  std::string Plan(const std::string& text) {
    const std::string path = Write(text);
    // The first call, with no buffer, returns the length; the second gets exactly length + 1 bytes
    // and must return the same length.
    const DWORD n = plan_(dir_.c_str(), "", path.c_str(), nullptr, 0);
    std::string out(n + 1, '\0');
    EXPECT_EQ(plan_(dir_.c_str(), "", path.c_str(), out.data(), n + 1), n);
    out.resize(n);
    return out;
  }

  std::string dir_;
  HMODULE module_ = nullptr;
  PFN_Z8CmpGetFbdOrderEx order_ = nullptr;
  PFN_Plan plan_ = nullptr;
  PFN_LastError error_ = nullptr;
};

// A named diagram and the ids expected back from Z8CmpGetFbdOrderEx.
struct OrderCase {
  const char* name;
  std::string text;
  std::vector<DWORD> order;
};

// The cases fix the rules the order must follow: data flow first, then position from top to
// bottom, networks split by breaks, and corners and rails left unnumbered. In the first case A (3)
// and B (4) sit on the left and feed the AND (2), which feeds Out (1), so the expected order is 3,
// 4, 2, 1 even though the ids run the other way. The ladder rung at index 6 is reused by the plan
// test.
std::vector<OrderCase> OrderCases() {
  return {
      {"chain, ids against the drawing",
       FbdBuilder()
           .Var(1, 24, 2, "Out")
           .Box(2, 12, 2, 2, 1, "AND")
           .Var(3, 2, 2, "A")
           .Var(4, 2, 4, "B")
           .Link(1, 3, 0, 2, 0)
           .Link(2, 4, 0, 2, 1)
           .Link(3, 2, 0, 1, 0)
           .Text(),
       {3, 4, 2, 1}},
      {"fan-out: the upper consumer first",
       FbdBuilder()
           .Var(1, 2, 2, "A")
           .Box(2, 12, 8, 1, 1, "NOT")
           .Box(3, 12, 2, 1, 1, "NOT")
           .Link(1, 1, 0, 2, 0)
           .Link(2, 1, 0, 3, 0)
           .Text(),
       {1, 3, 2}},
      {"fan-in: inputs top to bottom, then the block",
       FbdBuilder()
           .Var(1, 2, 8, "Low")
           .Var(2, 2, 2, "High")
           .Box(3, 12, 2, 2, 1, "ADD")
           .Link(1, 2, 0, 3, 0)
           .Link(2, 1, 0, 3, 1)
           .Text(),
       {2, 1, 3}},
      {"data flow before position: a block waits for the lower block that feeds it",
       FbdBuilder()
           .Var(1, 2, 2, "A")
           .Box(2, 12, 2, 2, 1, "AND")
           .Var(3, 2, 8, "B")
           .Box(4, 12, 8, 1, 1, "NOT")
           .Link(1, 1, 0, 2, 0)
           .Link(2, 3, 0, 4, 0)
           .Link(3, 4, 0, 2, 1)
           .Text(),
       {1, 3, 4, 2}},
      {"feedback loop: cut at the leftmost block, the feeding block after it",
       FbdBuilder()
           .Var(1, 2, 2, "In")
           .Box(2, 12, 2, 2, 1, "ADD")
           .Box(3, 22, 2, 1, 1, "MUL")
           .Var(4, 32, 2, "Out")
           .Link(1, 1, 0, 2, 0)
           .Link(2, 2, 0, 3, 0)
           .Link(3, 3, 0, 2, 1)
           .Link(4, 3, 0, 4, 0)
           .Text(),
       {1, 2, 3, 4}},
      {"corners: passed through and not numbered",
       FbdBuilder()
           .Var(1, 2, 2, "A")
           .Corner(2, 9, 2)
           .Corner(3, 9, 8)
           .Box(4, 14, 8, 1, 1, "NOT")
           .Var(5, 24, 2, "B")
           .Link(1, 1, 0, 2, 0)
           .Link(2, 2, 0, 3, 0)
           .Link(3, 3, 0, 4, 0)
           .Link(4, 2, 0, 5, 0)
           .Text(),
       {1, 5, 4}},
      {"ladder rung with an OR rail: contacts, coil; rails unnumbered",
       FbdBuilder()
           .Item("@LPR", 1, 0, 2, 1, 1)
           .Item("@CTP", 2, 3, 2, 1, 1, "Start")
           .Item("@CTN", 3, 3, 4, 1, 1, "Stop")
           .Item("@ORR", 4, 8, 2, 1, 1)
           .Item("@RLD", 5, 12, 2, 1, 1, "Motor")
           .Item("@RPR", 6, 18, 2, 1, 1)
           .Link(1, 1, 0, 2, 0)
           .Link(2, 1, 0, 3, 0)
           .Link(3, 2, 0, 4, 0)
           .Link(4, 3, 0, 4, 0)
           .Link(5, 4, 0, 5, 0)
           .Link(6, 5, 0, 6, 0)
           .Text(),
       {2, 3, 5}},
      {"two networks split by a break: the upper one first, whatever the ids",
       FbdBuilder()
           .Var(1, 2, 14, "C")
           .Var(2, 20, 14, "D")
           .Item("@BRK", 3, 0, 10, 0, 0, "", 80, 1)
           .Var(4, 30, 2, "B")
           .Var(5, 2, 2, "A")
           .Link(1, 1, 0, 2, 0)
           .Link(2, 5, 0, 4, 0)
           .Text(),
       {5, 4, 1, 2}},
      {"labels first, jumps and returns last in their network; a statement break first below it",
       FbdBuilder()
           .Var(1, 2, 2, "Go")
           .Item("@JMP", 2, 20, 2, 1, 0, "Next")
           .Item("@RET", 3, 20, 4, 1, 0)
           .Var(4, 2, 4, "Done")
           .Item("@BRK", 5, 0, 8, 0, 0, "/ST/x := 1;", 80, 1)
           .Item("@LAB", 6, 0, 10, 0, 0, "Next")
           .Var(7, 2, 9, "E")
           .Var(8, 20, 9, "F")
           .Link(1, 1, 0, 2, 0)
           .Link(2, 4, 0, 3, 0)
           .Link(3, 7, 0, 8, 0)
           .Text(),
       {1, 4, 2, 3, 5, 6, 7, 8}},
      {"comments, pin and property texts get no number",
       FbdBuilder()
           .Item("@TXT", 1, 0, 0, 0, 0)
           .Raw("@TXT:2,Y=N,P=(0,5),S=(9,2),C=(0,0),X={")
           .Raw("@VAR:9,not an item")
           .Raw("}")
           .Var(3, 2, 2, "A")
           .Raw("@PAR:196608,Y=N,P=(14,2),T=(3,0),X=2.5")
           .Raw("@PRO:3,Y=N,P=(2,2),S=(4,2),C=(1,1),X={")
           .Raw("text")
           .Raw("}")
           .Text(),
       {3}},
  };
}

// Every case must give its exact order and leave the last error at 0.
TEST_F(OrderLibrary, SmallNetworksInExecutionOrder) {
  for (const OrderCase& c : OrderCases()) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Order(c.text), c.order);
    EXPECT_EQ(error_(), 0u);
  }
}

// The loop puts a corner on the negated link that feeds back, so the plan must resolve that input
// to the block behind the corner.
TEST_F(OrderLibrary, PlanNamesEveryInputWithFeedbackNegationWiredOrAndTrue) {
  const std::string loop = FbdBuilder()
                               .Var(1, 2, 2, "In")
                               .Box(2, 12, 2, 2, 1, "ADD")
                               .Box(3, 22, 2, 1, 1, "MUL")
                               .Corner(5, 28, 2)
                               .Var(4, 32, 2, "Out")
                               .Link(1, 1, 0, 2, 0)
                               .Link(2, 2, 0, 3, 0)
                               .Link(3, 3, 0, 5, 0, true)
                               .Link(4, 5, 0, 2, 1)
                               .Link(5, 3, 0, 4, 0)
                               .Text();
  // Each line holds a rank, an id, the keyword, the sources per input pin and the text. Pins are
  // separated by ';' and a source is written id.pin. A '~' marks a read of the previous cycle's
  // value, a '!' marks a negation, and '-' stands for an element with no inputs. Here ADD's second
  // pin reads MUL (3) through corner 5, before MUL runs and negated, so it shows "~!3.0", and the
  // corner gets no line of its own.
  EXPECT_EQ(Plan(loop),
            "#plan=Z8CMP1\r\n"
            "1 1 @VAR IN=- X=In\r\n"
            "2 2 @BOX IN=1.0;~!3.0 X=ADD\r\n"
            "3 3 @BOX IN=2.0 X=MUL\r\n"
            "4 4 @VAR IN=3.0 X=Out\r\n");
  const std::string rung = OrderCases()[6].text;
  // Inputs from the left rail show as TRUE. The OR rail has rank 0 and joins its two sources with
  // '|', and it has no X= field because its text is empty. The right rail gets no line.
  EXPECT_EQ(Plan(rung),
            "#plan=Z8CMP1\r\n"
            "1 2 @CTP IN=TRUE X=Start\r\n"
            "2 3 @CTN IN=TRUE X=Stop\r\n"
            "0 4 @ORR IN=2.0|3.0\r\n"
            "3 5 @RLD IN=4.0 X=Motor\r\n");
  // A link from the lower network up into the upper one reads the previous cycle's value.
  const std::string up = FbdBuilder()
                             .Box(1, 12, 2, 1, 1, "NOT")
                             .Item("@BRK", 2, 0, 6, 0, 0, "", 80, 1)
                             .Var(3, 2, 8, "A")
                             .Link(1, 3, 0, 1, 0)
                             .Text();
  // Variable 3 lies below the break, so its network runs after the network of block 1. Block 1
  // therefore reads A's value from the previous cycle, marked '~', even though the link forms no
  // loop.
  EXPECT_EQ(Plan(up), "#plan=Z8CMP1\r\n1 1 @BOX IN=~3.0 X=NOT\r\n2 3 @VAR IN=- X=A\r\n");
  // A buffer too short gets the cut text, still terminated, and the full length.
  char small[8];
  // An 8-byte buffer receives the first 7 characters and a NUL, and the call still returns the
  // full length.
  EXPECT_EQ(plan_("", "", Write(up).c_str(), small, sizeof small), Plan(up).size());
  EXPECT_STREQ(small, "#plan=Z");
}

// slots is passed to the order call. In the error cases order is empty, because a failing call
// returns 0 ids.
struct BadCase {
  const char* name;
  std::string text;
  DWORD slots;
  DWORD error;
  std::vector<DWORD> order;  // when error is 0
};

// The expected codes follow the library's enum: 3 without the header, 4 for a repeated item or
// link id, and 5 when three items meet two slots. Ignored links, blocks that feed themselves,
// cycles made only of corners, and broken records still give an order with error 0.
TEST_F(OrderLibrary, BadInputAnswersAnOrderOrAnErrorCode) {
  const std::vector<BadCase> cases = {
      {"no header", "@VAR:1,Y=N,P=(2,2),S=(4,2),C=(1,1),X=A\r\n", 8, 3, {}},
      {"duplicate item id", FbdBuilder().Var(1, 2, 2, "A").Var(1, 2, 6, "B").Text(), 8, 4, {}},
      {"duplicate link id",
       FbdBuilder().Var(1, 2, 2, "A").Var(2, 20, 2, "B").Link(1, 1, 0, 2, 0).Link(1, 1, 0, 2, 0).Text(),
       8,
       4,
       {}},
      {"more items than slots", FbdBuilder().Var(1, 2, 2, "A").Var(2, 2, 6, "B").Var(3, 2, 9, "C").Text(), 2, 5, {}},
      {"links to missing items and pins out of range are ignored",
       FbdBuilder()
           .Var(1, 20, 2, "A")
           .Var(2, 2, 2, "B")
           .Link(1, 2, 0, 9, 0)
           .Link(2, 7, 0, 1, 0)
           .Link(3, 2, 5, 1, 0)
           .Link(4, 2, 0, 1, 3)
           .Text(),
       8,
       0,
       {2, 1}},
      {"a cycle of blocks without any variable is cut at its leftmost block",
       FbdBuilder().Box(1, 20, 2, 1, 1, "NOT").Box(2, 2, 6, 1, 1, "NOT").Link(1, 1, 0, 2, 0).Link(2, 2, 0, 1, 0).Text(),
       8,
       0,
       {2, 1}},
      {"a block that feeds itself", FbdBuilder().Box(1, 2, 2, 1, 1, "NOT").Link(1, 1, 0, 1, 0).Text(), 8, 0, {1}},
      {"corners feeding each other give no source",
       FbdBuilder()
           .Corner(1, 2, 2)
           .Corner(2, 4, 2)
           .Box(3, 8, 2, 1, 1, "NOT")
           .Link(1, 1, 0, 2, 0)
           .Link(2, 2, 0, 1, 0)
           .Link(3, 2, 0, 3, 0)
           .Text(),
       8,
       0,
       {3}},
      {"unknown blocks and broken records",
       FbdBuilder()
           .Box(1, 2, 2, 1, 1, "NO_SUCH_BLOCK")
           .Raw("@VAR:")
           .Raw("@VAR:x,Y=N")
           .Raw("@BOX:99999999999,Y=N")
           .Raw("@ARC:5,Y=N,D=0,Z=(1,1),F=(1,0")
           .Raw("@ZZZ:2,Y=N,P=(1,1),S=(1,1),C=(0,0)")
           .Text(),
       8,
       0,
       {1}},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Order(c.text, c.slots), c.order);
    EXPECT_EQ(error_(), c.error);
  }
  std::vector<DWORD> slots(4);
  // A missing file answers kZ8CmpCannotRead (2); a null file name and a null ids array both answer
  // kZ8CmpBadArguments (1).
  EXPECT_EQ(order_("", "", (dir_ + "missing.tmp").c_str(), slots.data(), 4), 0u);
  EXPECT_EQ(error_(), 2u);
  EXPECT_EQ(order_("", "", nullptr, slots.data(), 4), 0u);
  EXPECT_EQ(error_(), 1u);
  EXPECT_EQ(order_("", "", Write(FbdBuilder().Text()).c_str(), nullptr, 4), 0u);
  EXPECT_EQ(error_(), 1u);
}

// 25000 rows of four items give exactly 100000 items, and each row holds an ADD and a NOT that
// feed each other.
TEST_F(OrderLibrary, HundredThousandItemsAnswerOrRefuseWithoutHanging) {
  // Chains of a variable, a block fed back by the next block, and an output, side by side in rows.
  FbdBuilder big;
  unsigned id = 1, link = 1;
  for (unsigned row = 0; row < 25000; ++row) {
    // Ids run in, ADD, NOT, out within each row, so row 0 is 1..4 and row 1 is 5..8; the first
    // eight expected ids therefore equal the ids one to one.
    const unsigned y = row * 3, in = id++, a = id++, b = id++, out = id++;
    big.Var(in, 2, y, "I").Box(a, 12, y, 2, 1, "ADD").Box(b, 22, y, 1, 1, "NOT").Var(out, 30, y, "Q");
    big.Link(link, in, 0, a, 0).Link(link + 1, a, 0, b, 0).Link(link + 2, b, 0, a, 1).Link(link + 3, b, 0, out, 0);
    link += 4;
  }
  // The slots equal the item count, so all 100000 items must be numbered to reach the asserted
  // size.
  const std::vector<DWORD> order = Order(big.Text(), 100000);
  ASSERT_EQ(order.size(), 100000u);
  EXPECT_EQ(std::vector<DWORD>(order.begin(), order.begin() + 8), (std::vector<DWORD>{1, 2, 3, 4, 5, 6, 7, 8}));
  // Pairs of blocks feeding each other all along one row: each cut leaves the rest one loop, so the work
  // grows with the square of the row; the library gives up with its error code.
  FbdBuilder pairs;
  // Box k sits at x = 6k and is linked from k-1 on pin 0 and back to k-1 on pin 1. The link ids 2k
  // and 2k+1 never collide. With the library's default work budget this must fail with
  // kZ8CmpTooComplex (6).
  for (unsigned k = 1; k <= 100000; ++k) {
    pairs.Box(k, k * 6, 2, 2, 1, "OR");
    if (k > 1) pairs.Link(2 * k, k - 1, 0, k, 0).Link(2 * k + 1, k, 0, k - 1, 1);
  }
  // The failed call returns 0, which Order turns into an empty vector.
  EXPECT_TRUE(Order(pairs.Text(), 100000).empty());
  EXPECT_EQ(error_(), 6u);
}

}  // namespace
