/*
 * Runs macros from file to command. A test writes PENLARK.MAC into the scratch directory, opens it
 * with openMacroFile and starts a macro by typing Ctrl-K and its number. play gathers what
 * readCommand returns until playback is over and the caller's own "!" arrives, and the result is
 * compared with the expected pairs of command and key.
 */
#include "editor/tools/macros.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "editor/editing/line_editor.h"
#include "editor/terminal/macro_file.h"
#include "editor/tools/tools_test_support.h"

namespace {

using namespace std::string_literals;
using Keys = std::vector<std::pair<EditCommand, std::uint8_t>>;

class MacroTest : public ToolsTest {
 protected:
  void SetUp() override {
    ToolsTest::SetUp();
    session.privileged = true;
  }
  void TearDown() override {
    // macros is global, so an open file would otherwise carry over into the next test.
    if (macros.macroFile.isOpen()) macros.macroFile.close();
    macros = MacroFileState();
    ToolsTest::TearDown();
  }
  // Plays macro n with ^K n and reads commands until the caller's "!" arrives.
  Keys play(char n) {
    caller.type("\x0b"s + n + "!");
    Keys got;
    std::uint8_t key = 0;
    EXPECT_EQ(readCommand(key), CMD_MACRO_STARTED);
    // The bound turns a macro that never ends into a failure instead of a hang.
    for (int i = 0; i < 100; ++i) {
      EditCommand c = readCommand(key);
      if (c == CMD_CHARACTER && key == '!' && !macros.playbackActive) return got;
      got.emplace_back(c, key);
    }
    ADD_FAILURE() << "the macro did not end";
    return got;
  }

  ScratchDirectory dir;
};

Keys typed(std::string_view text) {
  Keys k;
  for (char c : text) k.emplace_back(CMD_CHARACTER, static_cast<std::uint8_t>(c));
  return k;
}

Keys operator+(Keys a, const Keys& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const Keys ENTER{{CMD_ENTER, 0x0D}};

TEST_F(MacroTest, TheShippedSamplePlaysAsTheReadmeSays) {
  std::ifstream in(dataDirectory() / "PENLARK.MAC", std::ios::binary);
  ASSERT_TRUE(in) << "data/PENLARK.MAC";
  dir.write("PENLARK.MAC", std::string(std::istreambuf_iterator<char>(in), {}));
  openMacroFile();
  ASSERT_TRUE(macros.macroFileOpen);
  EXPECT_EQ(play('1'), typed("Hello,") + ENTER + ENTER);
  EXPECT_EQ(play('2'), ENTER + typed("Best regards,") + ENTER);
  // Each cursor sequence arrives as one command, with ESC as its key.
  EXPECT_EQ(play('5'), (Keys{{CMD_UP, 0x1B}, {CMD_UP, 0x1B}, {CMD_UP, 0x1B}}));
  EXPECT_EQ(play('9'), (Keys{{CMD_TEXT_START, 0x11}}));
}

TEST_F(MacroTest, FoundThroughPlkPathAndOffWhenMissing) {
  if (besideProgram("PENLARK.MAC")) GTEST_SKIP() << "a macro file lies next to the test program";
  std::filesystem::create_directory(dir.path() / "prog");
  dir.write("prog/PENLARK.MAC", "from PLKPATH\r\n");
  setenv("PLKPATH", (dir.path() / "prog").c_str(), 1);
  openMacroFile();
  unsetenv("PLKPATH");
  EXPECT_TRUE(macros.macroFileOpen);
  EXPECT_EQ(play('1'), typed("from PLKPATH"));

  // Set by hand to show that openMacroFile stops playback even when it finds no file.
  macros.playbackActive = true;
  openMacroFile();  // no PLKPATH now, and nothing in the current directory
  EXPECT_FALSE(macros.macroFileOpen);
  EXPECT_FALSE(macros.playbackActive);
  // Without a file the start is still reported, but no keys follow.
  EXPECT_EQ(play('1'), Keys{});
}

TEST_F(MacroTest, AChangedFileCountsFromTheNextMessageOn) {
  dir.write("PENLARK.MAC", "old\r\n");
  openMacroFile();
  // Removing the file first makes the new one a separate file; the open reader keeps the old
  // contents.
  std::filesystem::remove(dir.path() / "PENLARK.MAC");
  dir.write("PENLARK.MAC", "new\r\n");
  EXPECT_EQ(play('1'), typed("old"));  // the file opened for this message is read
  openMacroFile();
  EXPECT_EQ(play('1'), typed("new"));
}

TEST_F(MacroTest, EveryKeyOfAMacroReachesTheLineBeingEdited) {
  dir.write("PENLARK.MAC", "Regards,^M^M\r\n");
  openMacroFile();
  caller.type("\x0b" "1");
  String255 text("Kind ");
  // Column 6 is just behind the five characters of "Kind ", so the macro text is appended.
  std::int32_t column = 6;
  lineEditor(text, column, 1, 3, LINE_WIDTH, paintEditLine);
  EXPECT_EQ(text.str(), "Kind Regards,");
  std::uint8_t key = 0;
  // The Enter that ends lineEditor is left to be read again, so both Enters of the macro come out
  // here.
  EXPECT_EQ(readCommand(key), CMD_ENTER);  // the first Enter ended the line
  EXPECT_EQ(readCommand(key), CMD_ENTER);
  EXPECT_FALSE(macros.playbackActive);
}

}  // namespace
