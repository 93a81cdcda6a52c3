#include "platform/event_wait.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "platform/console.h"
#include "platform/console_state.h"
#include "platform/console_test_support.h"
#include "platform/line_test_support.h"

namespace {

using EventWaitTest = ConsoleTest;

TEST_F(EventWaitTest, KeysArriveInPcForm) {
  ASSERT_EQ(write(master, "a\x1b[1;5C\x7f", 8), 8);
  std::string keys;
  for (int i = 0; i < 100 && !consoleKeyWaiting(); ++i) eventWait(10);
  while (consoleKeyWaiting()) keys += static_cast<char>(consoleReadKey());
  EXPECT_EQ(keys, std::string("a\0\x74\x08", 4));
}

TEST_F(EventWaitTest, TypedAheadKeysWaitInTheTerminalNotInTheQueue) {
  const std::string typed(1000, 'k');
  ASSERT_EQ(write(master, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
  std::string keys;
  for (int i = 0; i < 200 && keys.size() < typed.size(); ++i) {
    if (!consoleKeyWaiting()) eventWait(10);
    EXPECT_LE(consoleState.keys.size(), CONSOLE_KEY_BUFFER);
    while (consoleState.keyHead < consoleState.keys.size()) keys += static_cast<char>(consoleReadKey());
  }
  EXPECT_EQ(keys, typed) << "nothing the sysop typed ahead is lost";
}

// A change of size wakes the editor's wait, so the sysop's screen is painted whole at
// once rather than when the wait next ends.
TEST_F(EventWaitTest, AChangeOfSizeRepaintsWhileTheEditorWaits) {
  resizeTerminal(master, 80, 25);
  consoleTextScreen()[0] = 'Q';
  consoleRender();
  readWritten(master, slave);
  std::string repainted;
  std::thread sysop([&] {
    resizeTerminal(master, 100, 30);  // the signal comes to this thread, not the waiting one
    repainted = readUntil(master, "Q");
    EXPECT_EQ(1, write(master, "k", 1));  // then a key ends the wait
  });
  while (!consoleKeyWaiting()) eventWait(60000);
  sysop.join();
  EXPECT_NE(repainted.find("\x1b[2J"), std::string::npos) << repainted;
  EXPECT_NE(repainted.find('Q'), std::string::npos);
  EXPECT_EQ('k', consoleReadKey());
}

}  // namespace
