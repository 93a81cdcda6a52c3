/*
 * Runs the global chain with handlers that append marks to a shared trace, so the order of a run
 * reads as a string. The chain outlives a test, so each test starts by resetting it.
 */
#include "platform/exit_chain.h"

#include <gtest/gtest.h>

#include <string>

namespace {
std::string trace;
// Each N gives a function with its own address; a repeated address would take no new slot and the
// chain would not fill.
template <int N>
void numbered(ExitKind) {}
void first(ExitKind k) { trace += k == ExitKind::Fault ? "1f" : "1n"; }
void second(ExitKind) { trace += "2"; }
void third(ExitKind) {
  trace += "3";
  EXPECT_TRUE(exitInProgress());
}
}  // namespace

TEST(ExitChain, LastInstalledRunsFirstAndOnlyOnce) {
  exitChain = ExitChainState{};
  trace.clear();
  ASSERT_TRUE(installExitHandler(first));
  ASSERT_TRUE(installExitHandler(second));
  ASSERT_TRUE(installExitHandler(third));
  runExitHandlers(ExitKind::Fault);
  EXPECT_EQ("321f", trace);
  EXPECT_FALSE(exitInProgress());
  // The first run left the count at 0, so nothing is called and the trace stays the same.
  runExitHandlers(ExitKind::Normal);
  EXPECT_EQ("321f", trace);
}

TEST(ExitChain, RefusesWhenFull) {
  exitChain = ExitChainState{};
  const ExitHandler handlers[] = {numbered<0>, numbered<1>, numbered<2>, numbered<3>,
                                  numbered<4>, numbered<5>, numbered<6>, numbered<7>};
  static_assert(sizeof handlers / sizeof handlers[0] == MAX_EXIT_HANDLERS);
  for (ExitHandler h : handlers) EXPECT_TRUE(installExitHandler(h));
  EXPECT_FALSE(installExitHandler(second));
  EXPECT_FALSE(installExitHandler(nullptr));
  exitChain.count = 0;
}

// A module set up twice (a line opened again) runs once at the end, in its first place.
TEST(ExitChain, AHandlerInstalledAgainKeepsItsPlace) {
  exitChain = ExitChainState{};
  trace.clear();
  ASSERT_TRUE(installExitHandler(first));
  ASSERT_TRUE(installExitHandler(second));
  ASSERT_TRUE(installExitHandler(first));
  EXPECT_EQ(2, exitChain.count);
  runExitHandlers(ExitKind::Normal);
  // The third install found first at index 0 and added nothing.
  EXPECT_EQ("21n", trace);
}
