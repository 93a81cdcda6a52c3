#include "platform/exit_chain.h"

#include <gtest/gtest.h>

#include <string>

namespace {
std::string trace;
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
  runExitHandlers(ExitKind::Normal);
  EXPECT_EQ("321f", trace);
}

TEST(ExitChain, RefusesWhenFull) {
  exitChain = ExitChainState{};
  for (int i = 0; i < MAX_EXIT_HANDLERS; ++i) EXPECT_TRUE(installExitHandler(second));
  EXPECT_FALSE(installExitHandler(second));
  EXPECT_FALSE(installExitHandler(nullptr));
  exitChain.count = 0;
}
