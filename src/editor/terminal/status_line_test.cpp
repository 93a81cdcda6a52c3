/*
 * Checks the two status rows in different places: row 25 as the exact escape bytes recorded in
 * link.local, and row 2 as text in screen.desiredScreen, before a refresh sends it. The fixture
 * builds on TerminalTest's fresh 2400 baud session, so a case sets only what it is about.
 */
#include "editor/terminal/status_line.h"

#include <string>

#include "editor/terminal/terminal_test_support.h"

namespace {

// SAVE stops short of the column so that a test can add it. SAVE + "36" + COLOUR gives ESC[s,
// ESC[25;36H and ESC[0;7m: save the cursor, go to row 25, column 36, and turn on reverse video.
const std::string SAVE = "\x1b[s\x1b[25;";
const std::string COLOUR = "H\x1b[0;7m";
const std::string RESTORE = "\x1b[u";

class StatusLineTest : public TerminalTest {
 protected:
  void SetUp() override {
    TerminalTest::SetUp();
    session.localEcho = true;
    // With no idle limit, the inactivity warning cannot replace the text a test expects on row 2.
    session.params.idleLimit = 0;
    session.callerName = "Jane Doe";
  }
  // Row 2 is index 1, and offsets are one below the screen column: messages from column 4 start at
  // offset 3, the insert field at column 64 is offset 63.
  std::string row2() {
    return std::string(reinterpret_cast<const char*>(screen.desiredScreen[1]), SCREEN_COLS);
  }
};

TEST_F(StatusLineTest, LocalStatusLineOfAPrivilegedCaller) {
  session.privileged = true;
  drawLocalStatus();
  // The name and "baud" are written with width 0 and so end in ESC[K. The help text is longer than
  // its width of 10 and goes out uncut.
  EXPECT_EQ(link.local, SAVE + "1" + COLOUR + "Jane Doe\x1b[K" + RESTORE +
                            SAVE + "36" + COLOUR + "(Priv)" + RESTORE +
                            SAVE + "55" + COLOUR + "2400" + RESTORE +
                            SAVE + "60" + COLOUR + "baud\x1b[K" + RESTORE +
                            SAVE + "66" + COLOUR + "<F10> for Help" + RESTORE);
  EXPECT_EQ(link.sent(), "");  // the caller never sees row 25
  EXPECT_EQ(screen.currentColour, 0);
  link.local.clear();
  drawLocalStatus();  // drawn once until something wipes it
  EXPECT_EQ(link.local, "");
}

TEST_F(StatusLineTest, FastLinesLockedKeyboardsAndLocalModes) {
  session.params.baudRate = 19200;
  session.remoteInput = false;
  drawLocalStatus();
  EXPECT_NE(link.local.find(SAVE + "43" + COLOUR + "(Disabled)"), std::string::npos);
  // Five digits in a field of width 4 are not cut.
  EXPECT_NE(link.local.find(SAVE + "55" + COLOUR + "19200" + RESTORE), std::string::npos);

  link.local.clear();
  screen.localStatusDrawn = false;
  // Baud rate 0 stands for no remote caller, so neither a speed nor NO_LINE_TEXT is drawn.
  session.params.baudRate = 0;
  session.remoteInput = true;
  drawLocalStatus();
  EXPECT_EQ(link.local.find("baud"), std::string::npos);
  EXPECT_EQ(link.local.find("(Priv)"), std::string::npos);
}

TEST_F(StatusLineTest, NothingReachesRow25WithoutLocalEchoExceptTheSysopHelp) {
  session.localEcho = false;
  drawLocalStatus();
  EXPECT_TRUE(screen.localStatusDrawn);
  EXPECT_EQ(link.local, "");
  showSysopHelp();
  // The notice starts at column 0, which is sent as an empty parameter: ESC[25;H, taken by a
  // terminal as column 1.
  EXPECT_EQ(link.local,
            SAVE + COLOUR + "\x1b[K Alt: H-angup  U-ser keyboard off  P-rivileged  J-ump to dos  "
                            "E-ditor (local)\x1b[K" + RESTORE);
  // A repaint meanwhile keeps it; the next key brings the caller's row back.
  link.local.clear();
  screen.localStatusDrawn = false;
  drawLocalStatus();
  EXPECT_NE(link.local.find("J-ump to dos"), std::string::npos);
  endSysopNotice();
  EXPECT_FALSE(screen.localStatusDrawn);
}

TEST_F(StatusLineTest, SingleFieldsArePaddedToTheirWidth) {
  // An empty text is how toggleUserKeyboard wipes "(Disabled)" when it unlocks the keyboard.
  writeLocalStatus(43, "", 10);
  EXPECT_EQ(link.local, SAVE + "43" + COLOUR + std::string(10, ' ') + RESTORE);
}

TEST_F(StatusLineTest, MessagesAndTheHelpReminder) {
  showMessage("No message to quote.");
  EXPECT_EQ(row2().substr(3, 20), "No message to quote.");
  EXPECT_EQ(row2().substr(63, 6), "Insert");
  showHelpPrompt();  // a plain message gives way to the reminder
  EXPECT_EQ(row2().substr(3, 36), HELP_PROMPT);
  EXPECT_TRUE(screen.helpPromptShown);

  showMessage("Search string not found");
  // Set by hand here, as showBusyMessageAndPass does after its wait.
  status.messageBusy = true;
  editor.insertMode = false;
  updateStatus();
  showHelpPrompt();  // a busy message stays, and so do the fields under it
  EXPECT_EQ(row2().substr(3, 23), "Search string not found");
  EXPECT_EQ(row2().substr(63, 6), "Insert");

  link.input = "x";  // the next key ends it
  std::uint8_t key;
  readCommand(key);
  EXPECT_FALSE(status.messageBusy);
  EXPECT_EQ(row2().substr(3, 36), HELP_PROMPT);
  EXPECT_EQ(row2().substr(63, 6), "      ");
}

TEST_F(StatusLineTest, QuestionOnRow2IsNotOverwritten) {
  showMessage("Are you sure you want to Exit? (Y/N) ");
  // The question has 37 characters and starts at column 4, so askQuestion would leave the cursor
  // at column 41. Its being on row 2 is what holds the reminder back.
  setCursorPosition(41, 2);
  showHelpPrompt();
  EXPECT_EQ(row2().substr(3, 30), "Are you sure you want to Exit?");
}

}  // namespace
