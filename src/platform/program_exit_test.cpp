/*
 * Checks that runToExit gives back the right code and runs the exit handlers once, whether the
 * body returns or endProgram throws from below it. Body, destructor and handlers append words to
 * one shared string, so a single comparison proves what ran and in what order.
 */
#include "platform/program_exit.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/exit_chain.h"

namespace {

std::string trace;

struct Unwound {
  // Runs only if the stack really unwinds; ending the process on the spot would leave its word
  // out.
  ~Unwound() { trace += "unwound "; }
};

void deepStep(int code) {
  Unwound frame;
  endProgram(code);
}

void lastHandler(ExitKind kind) {
  trace += kind == ExitKind::Normal ? "last " : "last-fault ";
  EXPECT_TRUE(exitInProgress());
}
void endsAgain(ExitKind) {
  trace += "again ";
  endProgram(7);
}
void firstHandler(ExitKind) { trace += "first "; }

class ProgramExitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    exitChain = ExitChainState{};
    trace.clear();
  }
  void TearDown() override { exitChain = ExitChainState{}; }
};

TEST_F(ProgramExitTest, AnEndFromBelowUnwindsAndTheChainRunsOnceAtTheTop) {
  // Handlers run in reverse order of installation, so the one installed first comes last.
  ASSERT_TRUE(installExitHandler(lastHandler));
  ASSERT_TRUE(installExitHandler(firstHandler));
  const int code = runToExit([] {
    trace += "body ";
    deepStep(2);
    trace += "never ";
    return 0;
  });
  EXPECT_EQ(2, code);
  EXPECT_EQ("body unwound first last ", trace);
  EXPECT_EQ(0, exitChain.count);
  EXPECT_FALSE(exitInProgress());
}

TEST_F(ProgramExitTest, ABodyThatReturnsGivesItsCodeThroughTheSameExitPath) {
  ASSERT_TRUE(installExitHandler(lastHandler));
  EXPECT_EQ(5, runToExit([] { return 5; }));
  EXPECT_EQ("last ", trace);
}

// A handler must not end the program again; if one does, the handlers after it still
// run, and the end keeps its first code.
TEST_F(ProgramExitTest, AHandlerThatEndsAgainLeavesTheRestToRun) {
  ASSERT_TRUE(installExitHandler(lastHandler));
  ASSERT_TRUE(installExitHandler(endsAgain));
  ASSERT_TRUE(installExitHandler(firstHandler));
  // The return type is spelled out because a body that only throws would deduce void.
  EXPECT_EQ(1, runToExit([]() -> int { endProgram(1); }));
  EXPECT_EQ("first again last ", trace);
  EXPECT_FALSE(exitInProgress());
}

}  // namespace
