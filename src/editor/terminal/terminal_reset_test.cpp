/*
 * Changes state in several modules, then runs the fixture's TearDown and SetUp by hand, as happens
 * between one test and the next.
 */
#include "editor/terminal/terminal_reset.h"

#include "editor/message/bbs_message.h"
#include "editor/message/quote_state.h"
#include "editor/terminal/link.h"
#include "editor/terminal/macro_file.h"
#include "editor/terminal/terminal_test_support.h"
#include "editor/terminal/terminal_type.h"

namespace {

using TerminalResetTest = TerminalTest;

// What one test leaves behind in any module's state never reaches the next test.
TEST_F(TerminalResetTest, NothingATestLeavesReachesTheNext) {
  // One field in each of six state objects, three of them the message layer's, so a reset that
  // skips one of these shows up below.
  macros.playbackActive = true;
  quote.quoteWindowShown = true;
  terminalType.scrolling = ScrollWay::indexes;
  serialLink.linePort = 3;
  bbsMessage.style = BbsStyle::wwiv;
  editor.currentLine = 40;
  TearDown();
  SetUp();
  EXPECT_FALSE(macros.playbackActive);
  EXPECT_FALSE(quote.quoteWindowShown);
  EXPECT_EQ(terminalType.scrolling, ScrollWay::none);
  EXPECT_EQ(serialLink.linePort, 0);
  EXPECT_EQ(bbsMessage.style, BbsStyle::plain);
  EXPECT_EQ(editor.currentLine, EditorState{}.currentLine);
}

}  // namespace
