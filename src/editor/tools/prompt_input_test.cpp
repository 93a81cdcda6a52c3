#include "editor/tools/prompt_input.h"

#include "editor/tools/files_test_support.h"

namespace {

using PromptTest = FilesTest;

TEST_F(PromptTest, ShowsTheLabelAndTheOfferedTextAndConfirmsWithEnter) {
  PromptText text = "old";
  keys("x\r");
  EXPECT_TRUE(promptInput(text, PROMPT_OUT_FILE));
  EXPECT_EQ(text.str(), "xold");  // the cursor starts on the first character
  EXPECT_EQ(screenRow(2).substr(0, 17), " Out File: xold  ");
  EXPECT_EQ(screen.cursorRow, 2);
}

TEST_F(PromptTest, CtrlYEmptiesTheText) {
  PromptText text = "remembered";
  keys("\x19new\r");
  EXPECT_TRUE(promptInput(text, PROMPT_FIND));
  EXPECT_EQ(text.str(), "new");
}

TEST_F(PromptTest, CancellingKeepsTheEditsButIsNotConfirmed) {
  for (const char* cancel : {"\x1b\x1b", "\x1a", "\x05", "\x18"}) {  // ESC ESC, ^Z, ^E, ^X
    PromptText text = "abc";
    keys(std::string("\x19" "def") + cancel);
    EXPECT_FALSE(promptInput(text, PROMPT_REPLACE)) << cancel;
    EXPECT_EQ(text.str(), "def");
    EXPECT_TRUE(allKeysRead());
  }
}

TEST_F(PromptTest, OtherCommandsAreIgnored) {
  PromptText text;
  keys("ab\x0b" "q" "\x0e" "c\r");  // ^K Q (quote window) and ^N (split) do nothing here
  EXPECT_TRUE(promptInput(text, PROMPT_FIND));
  EXPECT_EQ(text.str(), "abc");
}

TEST_F(PromptTest, AcceptsNoFurtherCharactersOnceFortyLong) {
  PromptText text;
  keys(std::string(45, 'a') + "\r");
  EXPECT_TRUE(promptInput(text, PROMPT_IN_FILE));
  EXPECT_EQ(text.str(), std::string(40, 'a'));

  const std::string full = std::string(39, 'b') + 'c';
  text = full;
  keys("\x04\x04" "XYZ\r");  // two to the right, then type in the middle
  EXPECT_TRUE(promptInput(text, PROMPT_IN_FILE));
  EXPECT_EQ(text.str(), full);
}

TEST_F(PromptTest, TheRowIsThePromptsAlone) {
  PromptText text;
  for (int c = 1; c <= 80; ++c) setScreenChar(c, 2, '#');
  keys("\r");
  promptInput(text, PROMPT_WITH);
  EXPECT_EQ(screenRow(2).substr(0, 11), "     with: ");
  EXPECT_EQ(screenRow(2).substr(10), std::string(70, ' '));  // no time or insert field over it
}

}  // namespace
