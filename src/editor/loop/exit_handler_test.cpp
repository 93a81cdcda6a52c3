#include "editor/loop/exit_handler.h"

#include <gtest/gtest.h>
#include <signal.h>

#include "editor/terminal/session_state.h"
#include "platform/exit_chain.h"
#include "platform/fault.h"
#include "platform/program_exit_test_support.h"
#include "platform/temp_dir.h"

TEST(FaultLog, ThreeLinesInTheirWording) {
  char out[256];
  const unsigned char name[] = "Jane Doe";
  std::size_t n = formatFaultLog(out, sizeof out, 211, 4294967295ul, name, 8);
  EXPECT_EQ("Runtime error 211 at 4294967295\r\nUser online: Jane Doe\r\nPlease inform the authors.\r\n",
            std::string(out, n));
  n = formatFaultLog(out, sizeof out, 0, 0, name, 0);
  EXPECT_EQ("Runtime error 0 at 0\r\nUser online: \r\nPlease inform the authors.\r\n", std::string(out, n));
  // Never past the room given.
  EXPECT_EQ(10u, formatFaultLog(out, 10, 211, 1, name, 8));
}

// The child of each death test forks in the fixture's directory and writes the log there.
// Each starts from a fresh session: a caller name left by an earlier test in the same
// process would otherwise reach the log. The exit chain is emptied too: handlers that
// earlier tests installed (the line's, the swap launcher's) could leave it no room.
class FaultPath : public ::testing::Test {
 protected:
  void SetUp() override {
    session = SessionState{};
    exitChain.count = 0;
  }
  TempDir dir_;
};

TEST_F(FaultPath, SignalAppendsToTheLogAndEndsWithOne) {
  TempDir::write("penlark.err", "earlier line\r\n");
  EXPECT_EXIT(
      {
        session.callerName = "Jane Doe";
        installFaultHandlers();
        installErrorLogHandler();
        // The fault handler ends the process: raise never returns to be checked.
        static_cast<void>(raise(SIGSEGV));
      },
      ::testing::ExitedWithCode(1), "");
  std::string log = TempDir::read("penlark.err");
  EXPECT_EQ(0u, log.find("earlier line\r\nRuntime error 211 at ")) << log;
  EXPECT_NE(std::string::npos, log.find("\r\nUser online: Jane Doe\r\nPlease inform the authors.\r\n"));
  EXPECT_EQ(1, std::distance(std::filesystem::directory_iterator("."), {}));  // no second log
}

TEST_F(FaultPath, RuntimeErrorCarriesItsCodeAndCreatesTheLog) {
  EXPECT_EXIT(
      {
        session.callerName.clear();  // other tests in this process may have named a caller
        installFaultHandlers();
        installErrorLogHandler();
        runtimeError(100);
      },
      ::testing::ExitedWithCode(1), "");
  std::string log = TempDir::read("PENLARK.ERR");
  EXPECT_EQ(0u, log.find("Runtime error 100 at ")) << log;
  EXPECT_NE(std::string::npos, log.find("User online: \r\n")) << log;
}

namespace {
void throwSomething() { throw 42; }
// Nothing can catch the exception here, not even the test framework.
void escapeUncaught() noexcept { throwSomething(); }  // NOLINT(bugprone-exception-escape): the point
}  // namespace

TEST_F(FaultPath, UncaughtExceptionIsAFault) {
  EXPECT_EXIT(
      {
        installFaultHandlers();
        installErrorLogHandler();
        escapeUncaught();
      },
      ::testing::ExitedWithCode(1), "");
  EXPECT_EQ(0u, TempDir::read("PENLARK.ERR").find("Runtime error 206 at "));
}

TEST_F(FaultPath, NormalEndWritesNoLog) {
  EXPECT_EXIT(exitAsProgram([] {
        installFaultHandlers();
        installErrorLogHandler();
        endProgram(0);
      }),
      ::testing::ExitedWithCode(0), "");
  EXPECT_FALSE(std::filesystem::exists("PENLARK.ERR"));
}
