// The return stack ring: pushes, pops that skip consumed entries, overwriting past 1,000 entries.
#include "engine/return_stack.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace yarnloom {
namespace {

// One operation of a script: a push of a caller, or a pop that must yield `value`.
struct Op {
  bool push;
  int32_t value;
};

Op Push(int32_t caller) {
  return {true, caller};
}
Op Pop(int32_t expected) {
  return {false, expected};
}

void Append(std::vector<Op>& ops, const std::vector<Op>& more) {
  ops.insert(ops.end(), more.begin(), more.end());
}

// Pushes first..last in order.
std::vector<Op> Pushes(int32_t first, int32_t last) {
  std::vector<Op> ops;
  for (int32_t caller = first; caller <= last; ++caller) {
    ops.push_back(Push(caller));
  }
  return ops;
}

// Pops that yield from..to, counting down.
std::vector<Op> PopsDown(int32_t from, int32_t to) {
  std::vector<Op> ops;
  for (int32_t caller = from; caller >= to; --caller) {
    ops.push_back(Pop(caller));
  }
  return ops;
}

// Push 2, then 1,000 pairs of push and pop of other callers: the slot of 2 is overwritten.
std::vector<Op> OverwrittenByConsumedEntries() {
  std::vector<Op> ops = {Push(2)};
  for (int32_t i = 0; i < kReturnEntries; ++i) {
    Append(ops, {Push(100 + i), Pop(100 + i)});
  }
  ops.push_back(Pop(0));
  return ops;
}

// Pushes 1..pushes with no pops, then pops every caller still within reach, newest first.
std::vector<Op> PushThenDrain(int32_t pushes) {
  std::vector<Op> ops = Pushes(1, pushes);
  const int32_t oldestKept = pushes > kReturnEntries ? pushes - kReturnEntries + 1 : 1;
  Append(ops, PopsDown(pushes, oldestKept));
  ops.push_back(Pop(0));
  return ops;
}

TEST(ReturnStack, ScriptsOfPushesAndPops) {
  struct Case {
    std::string what;
    std::vector<Op> ops;
  };
  const Case cases[] = {
      {"empty", {Pop(0), Pop(0)}},
      {"newest first", {Push(3), Push(5), Pop(5), Pop(3), Pop(0)}},
      {"consumed entries are skipped", {Push(3), Push(5), Pop(5), Push(8), Pop(8), Pop(3), Pop(0)}},
      {"a caller pushed twice returns twice", {Push(4), Push(4), Pop(4), Pop(4), Pop(0)}},
      {"an entry overwritten by consumed ones", OverwrittenByConsumedEntries()},
      {"999 pushes", PushThenDrain(kReturnEntries - 1)},
      {"1,000 pushes: all within reach", PushThenDrain(kReturnEntries)},
      {"1,001 pushes: the first is lost", PushThenDrain(kReturnEntries + 1)},
      {"2,500 pushes", PushThenDrain(2500)},
  };
  for (const Case& c : cases) {
    test::ResetAll();
    for (size_t i = 0; i < c.ops.size(); ++i) {
      const Op& op = c.ops[i];
      if (op.push) {
        PushReturn(op.value);
      } else {
        ASSERT_EQ(PopReturn(), op.value) << c.what << ", operation " << i;
      }
      ASSERT_GE(ReturnStack.head, 0) << c.what;
      ASSERT_LT(ReturnStack.head, kReturnEntries) << c.what;
    }
  }
}

// The head wraps to slot 0 after slot 999, and pops do not lower the push count.
TEST(ReturnStack, HeadWrapsAndCountOnlyGrows) {
  for (int32_t caller = 1; caller <= kReturnEntries; ++caller) {
    PushReturn(caller);
  }
  EXPECT_EQ(ReturnStack.head, 0);
  EXPECT_EQ(ReturnStack.count, kReturnEntries);
  PushReturn(kReturnEntries + 1);
  EXPECT_EQ(ReturnStack.head, 1);
  EXPECT_EQ(ReturnStack.entries[0].caller, kReturnEntries + 1);
  EXPECT_EQ(PopReturn(), kReturnEntries + 1);
  EXPECT_EQ(ReturnStack.entries[0].state, kReturnConsumed);
  EXPECT_EQ(ReturnStack.count, kReturnEntries + 1);
}

// Slots left by an earlier run are out of reach after the reset, pending or not.
TEST(ReturnStack, ResetForgetsPendingEntries) {
  struct Case {
    const char* what;
    int32_t pushesBefore;
  };
  const Case cases[] = {{"a few", 3}, {"a full ring", kReturnEntries}, {"a wrapped ring", 1500}};
  for (const Case& c : cases) {
    test::ResetAll();
    for (int32_t caller = 1; caller <= c.pushesBefore; ++caller) {
      PushReturn(caller);
    }
    ResetReturnStack();
    EXPECT_EQ(PopReturn(), 0) << c.what;
    PushReturn(9);
    PushReturn(10);
    EXPECT_EQ(PopReturn(), 10) << c.what;
    EXPECT_EQ(PopReturn(), 9) << c.what;
    EXPECT_EQ(PopReturn(), 0) << c.what;
  }
}

}  // namespace
}  // namespace yarnloom
