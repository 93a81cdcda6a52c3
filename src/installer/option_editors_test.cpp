#include "installer/option_editors.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "installer/config_load.h"
#include "platform/tui/tui_screen.h"

namespace {

struct NetCase {
  const char* name;
  const char* typed;  // \r is Enter, \x1b Esc, \b Backspace
  const char* text;   // the text afterwards
  bool ended;
};

TEST(NetAddress, ValueRules) {
  const NetCase cases[] = {
      {"a full address", "2:250/1\r", "2:250/1", true},
      {"no slash: Enter is ignored", "2:250\r", "2:250", false},
      {"ending in a slash: Enter is ignored", "2:250/\r", "2:250/", false},
      {"a slash first does nothing", "/", "", false},
      {"a colon first does nothing", ":", "", false},
      {"a second colon does nothing", "2::", "2:", false},
      {"a slash right after the colon does nothing", "2:/", "2:", false},
      {"a second slash does nothing", "2:3/4/", "2:3/4", false},
      {"a sixth digit of the zone", "123456", "12345", false},
      {"a sixth digit of the net", "1:123456", "1:12345", false},
      {"a sixth digit of the node", "1:2/345678", "1:2/34567", false},
      {"letters are ignored", "1a:b2", "1:2", false},
      {"backspace", "12\b\b\b3", "3", false},
      {"empty is accepted", "\r", "", true},
      {"esc ends", "1:2\x1b", "1:2", true},
      {"at most fifteen characters", "12345:12345/12345", "12345:12345/123", false},
  };
  for (const NetCase& c : cases) {
    SCOPED_TRACE(c.name);
    NetAddressEdit e;
    bool ended = false;
    for (const char* p = c.typed; *p && !ended; ++p) ended = netAddressKey(e, static_cast<std::uint8_t>(*p));
    EXPECT_EQ(c.text, e.text);
    EXPECT_EQ(c.ended, ended);
  }
}

TEST(CommandLine, MustNameTheFile) {
  EXPECT_FALSE(namesFileSlot("port *P speed *S rz"));
  EXPECT_TRUE(namesFileSlot("port *P speed *S rz *F"));
  EXPECT_TRUE(namesFileSlot("*f"));
  EXPECT_FALSE(namesFileSlot("F*"));
}

TEST(OneStepSettings, Cycles) {
  std::uint8_t v = 0;
  for (int i = 0; i < 5; ++i) toggleSetting(v);
  EXPECT_EQ(1, v);
  v = 7;
  toggleSetting(v);
  EXPECT_EQ(0, v) << "any other value becomes 0";

  std::uint8_t up = UPLOAD_ALL_USERS;
  const char* shown[] = {"Privileged users only", "None", "All users", "Privileged users only"};
  for (const char* s : shown) {
    cycleSetting(up);
    EXPECT_STREQ(s, uploadText(up));
  }
  up = 9;
  cycleSetting(up);
  EXPECT_EQ(10, up);
  EXPECT_STREQ("None", uploadText(up)) << "what the editor refuses shows as None";

  std::uint8_t drive = ' ';
  const char* drives[] = {" C", " D", " E", "None"};
  for (const char* d : drives) {
    cycleSwapDrive(drive);
    EXPECT_EQ(d, swapDriveText(drive));
  }
  drive = 'Z';
  cycleSwapDrive(drive);
  EXPECT_EQ(' ', drive);
}

TEST(Frames, ChoiceReportsAChange) {
  settings = InstallerSettings{};
  EXPECT_FALSE(chooseFrame(FRAME_SINGLE)) << "the default";
  EXPECT_TRUE(chooseFrame(FRAME_DOUBLE));
  EXPECT_EQ(0, std::memcmp(settings.liveConfig.frameChars, FRAME_DOUBLE.c, 6));
  EXPECT_FALSE(chooseQuoteChar(0xC4));
  EXPECT_TRUE(chooseQuoteChar('-'));
}

// Typed characters, then extra key words.
std::string typed;
std::size_t at = 0;
std::vector<std::uint16_t> extra;
std::size_t extraAt = 0;
std::uint16_t fromTyped() {
  if (at < typed.size()) return static_cast<std::uint8_t>(typed[at++]);
  return extraAt < extra.size() ? extra[extraAt++] : KEY_ESC;
}

class OnScreen : public ::testing::Test {
 protected:
  std::uint8_t cells[TUI_COLS * TUI_ROWS * 2] = {};
  void SetUp() override {
    settings = InstallerSettings{};
    otherChoices = OtherChoices{};
    tuiScreen = TuiScreenState{};
    tuiScreen.cells = cells;
    tuiScreen.keySource = fromTyped;
  }
  void TearDown() override { tuiScreen = TuiScreenState{}; }
  void keys(std::string k) {
    typed = std::move(k);
    at = 0;
    extra.clear();
    extraAt = 0;
  }
};

TEST_F(OnScreen, OtherFrameNeedsSixCharacters) {
  keys("ABCDE\r\x1b");  // five: the message, closed with Esc
  EXPECT_FALSE(editOtherFrame());
  EXPECT_EQ(0, std::memcmp(settings.liveConfig.frameChars, FRAME_SINGLE.c, 6));
  keys("\x1b\x1b");  // Esc on the first edit: the text is empty
  EXPECT_FALSE(editOtherFrame());
  keys("ABCD E\r");  // a blank inside is a character
  EXPECT_TRUE(editOtherFrame());
  EXPECT_EQ(0, std::memcmp(settings.liveConfig.frameChars, "ABCD E", 6));
  EXPECT_EQ(0, std::memcmp(otherChoices.frame, "ABCD E", 6));
  keys("ABCDE \r\x1b");  // a blank at the end is trimmed: five
  EXPECT_FALSE(editOtherFrame());
  EXPECT_EQ(0, std::memcmp(settings.liveConfig.frameChars, "ABCD E", 6));
}

TEST_F(OnScreen, CommandLineEditorStaysUntilItNamesTheFile) {
  PString<32> field = "old *F";
  // Typed without *F; Esc closes the message and the editor opens again with that text;
  // End, then " *F" after it, is accepted.
  keys("port *P speed *S rz\r\x1b");
  extra = {KEY_END, ' ', '*', 'F', KEY_ENTER};
  editCommandLine(29, 16, field);
  EXPECT_EQ("port *P speed *S rz *F", field.str());
  EXPECT_EQ(extra.size(), extraAt) << "every key was used";
}

TEST_F(OnScreen, OtherQuoteCharacter) {
  keys("\x1b");
  EXPECT_FALSE(askQuoteChar());
  EXPECT_EQ(0xC4, settings.liveConfig.quoteLineChar);
  keys("=");
  EXPECT_TRUE(askQuoteChar());
  EXPECT_EQ('=', settings.liveConfig.quoteLineChar);
  EXPECT_EQ('=', otherChoices.quoteChar);
}

TEST_F(OnScreen, NetAddressEscBringsBackTheOldValue) {
  settings.liveConfig.netAddress = "1:2/3";
  keys("\b\b4:5/6\x1b");
  editNetAddress(31, 18);
  EXPECT_EQ("1:2/3", settings.liveConfig.netAddress.str());
  keys("\b\b\b4/6\r");
  editNetAddress(31, 18);
  EXPECT_EQ("1:4/6", settings.liveConfig.netAddress.str());
}

}  // namespace
