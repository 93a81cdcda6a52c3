#include "editor/terminal/status_questions.h"

#include <string>

#include "editor/terminal/terminal_test_support.h"
#include "platform/ansi_interpreter.h"
#include "platform/text_screen.h"

namespace {

using StatusQuestionsTest = TerminalTest;

TEST_F(StatusQuestionsTest, MessageAndPassHandsTheKeyOn) {
  link.input = "\x18";
  showMessageAndPass("Hello");
  std::uint8_t key = 0;
  EXPECT_EQ(readCommand(key), CMD_DOWN);
  EXPECT_EQ(key, 0x18);
}

TEST_F(StatusQuestionsTest, MessageAndWaitKeepsTheCursor) {
  setCursorPosition(7, 9);
  link.type("q");  // typed a moment later, once the screen is up to date
  showMessageAndWait("Disk full");
  EXPECT_EQ(screen.cursorCol, 7);
  EXPECT_EQ(screen.cursorRow, 9);
  EXPECT_EQ(peekPendingCommand(), CMD_MACRO_STARTED);
  // While it waited, the caller's cursor rested just after the message.
  AnsiInterpreter ansi;
  TextScreen caller;
  for (char c : link.sent()) ansiWrite(ansi, caller, static_cast<std::uint8_t>(c));
  EXPECT_EQ(caller.col, 13);
  EXPECT_EQ(caller.row, 2);
}

}  // namespace
