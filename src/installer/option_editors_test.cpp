/*
 * Checks the installer's value rules and its in-place editors without a terminal. The rules are
 * called directly, and the address field is driven one key at a time through fieldStart and
 * fieldKey. The on-screen editors run whole: they take scripted keys from fromTyped and work on a
 * cell array in memory. The settings, the remembered "Other" choices and the screen state are
 * globals shared with the code under test, so a test that relies on them resets them first.
 */
#include "installer/option_editors.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <vector>

#include "installer/config_load.h"
#include "platform/temp_dir.h"
#include "platform/tui/tui_field.h"
#include "platform/tui/tui_screen.h"

namespace {

// Keys as the sysop presses them, through the field editor with the address's rules.
struct NetCase {
  const char* name;
  const char* start;
  std::vector<std::uint16_t> keys;
  const char* text;  // the text afterwards
  bool refused;      // the last Enter was refused, and said why
  // What the last key returned; the results of earlier keys are overwritten.
  FieldStep step;
};

TEST(NetAddress, EditedAsAnyFieldAndCheckedOnEnter) {
  // A character typed first replaces the old text, while a moving or deleting key first keeps it
  // for editing. In the backspace case two steps left put the cursor before the final 34, so the 2
  // goes and 2:250/134 remains.
  const NetCase cases[] = {
      {"typing replaces the old address", "2:250/1234", {'1', ':', '2', '/', '3', KEY_ENTER}, "1:2/3", false,
       FieldStep::accepted},
      {"home, del and typing", "2:250/1234", {KEY_HOME, KEY_DEL, '3', KEY_ENTER}, "3:250/1234", false,
       FieldStep::accepted},
      {"left and backspace", "2:250/1234", {KEY_LEFT, KEY_LEFT, KEY_BACKSPACE, KEY_ENTER}, "2:250/134", false,
       FieldStep::accepted},
      {"^Y clears to the end", "2:250/1234", {KEY_HOME, 0x19, KEY_ENTER}, "", false, FieldStep::accepted},
      {"no node: refused", "", {'2', ':', '2', '5', '0', KEY_ENTER}, "2:250", true, FieldStep::editing},
      {"ending in a slash: refused", "", {'2', ':', '2', '/', KEY_ENTER}, "2:2/", true, FieldStep::editing},
      {"no zone: refused", "", {':', '2', '/', '3', KEY_ENTER}, ":2/3", true, FieldStep::editing},
      {"a sixth digit: refused", "", {'1', ':', '1', '2', '3', '4', '5', '6', '/', '1', KEY_ENTER}, "1:123456/1",
       true, FieldStep::editing},
      {"a second colon: refused", "", {'1', ':', ':', '2', '/', '3', KEY_ENTER}, "1::2/3", true,
       FieldStep::editing},
      {"letters and blanks are not typed", "", {'1', 'a', ':', ' ', '2', '/', 'x', '3', KEY_ENTER}, "1:2/3", false,
       FieldStep::accepted},
      {"at most fifteen characters", "", {'1', '2', '3', '4', '5', ':', '1', '2', '3', '4', '5', '/', '1', '2', '3',
       '4', KEY_ENTER}, "12345:12345/123", false, FieldStep::accepted},
      {"esc brings the old one back", "2:250/1", {'9', ':', KEY_ENTER, KEY_ESC}, "2:250/1", false,
       FieldStep::cancelled},
  };
  const FieldRules rules{netAddressChar, netAddressRefusal};
  for (const NetCase& c : cases) {
    SCOPED_TRACE(c.name);
    FieldEdit f;
    // 15 caps the text: of 12345:12345/1234 the final 4 is dropped, and Enter accepts the rest.
    fieldStart(f, c.start, 15, 30, rules);
    FieldStep step = FieldStep::editing;
    for (std::uint16_t k : c.keys) step = fieldKey(f, k);
    EXPECT_EQ(c.text, f.text);
    EXPECT_EQ(c.step, step);
    // Looks only for the format's name, so the reason given beside it may be reworded. In the Esc
    // case Enter was refused earlier, so the message must be gone again by the end.
    EXPECT_EQ(c.refused, f.refused.find("Zone:Net/Node") != std::string::npos) << f.refused;
  }
}

TEST(ProgramPaths, WarnWhenPenlarkWouldNotFindThem) {
  TempDir dir;
  TempDir::write("myrecv", "#!/bin/sh\n");
  EXPECT_EQ("", programWarning("myrecv")) << "in the current directory";
  EXPECT_EQ("", programWarning("sh")) << "on the PATH";
  EXPECT_EQ("", programWarning("/bin/sh"));
  EXPECT_EQ("", programWarning("")) << "nothing named, nothing to find";
  EXPECT_EQ("Not found here or on the PATH: /usr/bin/no-such-rz. <Esc>", programWarning("/usr/bin/no-such-rz"));
  EXPECT_EQ("Not found here or on the PATH: no-such-rz. <Esc>", programWarning("no-such-rz"));
  EXPECT_EQ("DSZ.EXE, the DOS default, is not found on this system. Press <Esc>", programWarning("DSZ.EXE"));
  EXPECT_EQ("edit.exe, the DOS default, is not found on this system. Press <Esc>", programWarning("edit.exe"));
}

TEST(ProgramPaths, ATransferProgramIsFoundWherePenlarksFilesAre) {
  // plkrecv shipped in PLKPATH (or share/penlark) runs, so it is no warning; a local
  // editor is not looked for there.
  TempDir dir;
  mkdir("shared", 0700);
  TempDir::write("shared/plkrecv", "#!/bin/sh\n");
  chmod("shared/plkrecv", 0755);
  setenv("PLKPATH", "shared", 1);
  EXPECT_EQ("", programWarning("plkrecv", ProgramKind::transfer));
  EXPECT_EQ("Not found here or on the PATH: plkrecv. <Esc>", programWarning("plkrecv", ProgramKind::localEditor));
  // The same file now brings the warning, which shows that PLKPATH alone led to it. It also keeps
  // the variable from leaking into later tests, as the environment belongs to the whole process.
  unsetenv("PLKPATH");
  EXPECT_EQ("Not found here or on the PATH: plkrecv. <Esc>", programWarning("plkrecv", ProgramKind::transfer));
}

TEST(CommandLine, MustNameTheFile) {
  EXPECT_FALSE(namesFileSlot("port *P speed *S rz"));
  EXPECT_TRUE(namesFileSlot("port *P speed *S rz *F"));
  EXPECT_TRUE(namesFileSlot("*f"));
  // Both characters are present, but the star has to come directly before the letter.
  EXPECT_FALSE(namesFileSlot("F*"));
}

TEST(OneStepSettings, Cycles) {
  std::uint8_t v = 0;
  for (int i = 0; i < 5; ++i) toggleSetting(v);
  EXPECT_EQ(1, v);
  v = 7;
  toggleSetting(v);
  EXPECT_EQ(0, v) << "any other value becomes 0";

  // Starting from the last value, three steps go once round and the fourth shows the wrap.
  std::uint8_t up = UPLOAD_ALL_USERS;
  const char* shown[] = {"Privileged users only", "None", "All users", "Privileged users only"};
  for (const char* s : shown) {
    cycleSetting(up);
    // uploadText returns a plain pointer, so the characters are compared; EXPECT_EQ would compare
    // addresses.
    EXPECT_STREQ(s, uploadText(up));
  }
  // A value outside the cycle is not pulled back into it: 9 simply becomes 10.
  up = 9;
  cycleSetting(up);
  EXPECT_EQ(10, up);
  EXPECT_STREQ("None", uploadText(up)) << "what the editor refuses shows as None";

  // A blank stands for no drive, and the fourth step returns to it from E.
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
  // 0xC4 is the default after the reset, so choosing it changes nothing.
  EXPECT_FALSE(chooseQuoteChar(0xC4));
  EXPECT_TRUE(chooseQuoteChar('-'));
}

// Typed characters, then extra key words.
std::string typed;
std::size_t at = 0;
std::vector<std::uint16_t> extra;
std::size_t extraAt = 0;
// Once both scripts are used up it returns Esc without end, so an editor that asks for more keys
// than were written still gets one.
std::uint16_t fromTyped() {
  // Without the cast a signed char would be sign-extended: 0xC4 would arrive as 0xFFC4.
  if (at < typed.size()) return static_cast<std::uint8_t>(typed[at++]);
  return extraAt < extra.size() ? extra[extraAt++] : KEY_ESC;
}

class OnScreen : public ::testing::Test {
 protected:
  std::uint8_t cells[TUI_COLS * TUI_ROWS * 2] = {};
  void SetUp() override {
    settings = InstallerSettings{};
    otherChoices = OtherChoices{};
    // Must come before the two assignments below, which it would otherwise wipe out.
    tuiScreen = TuiScreenState{};
    tuiScreen.cells = cells;
    tuiScreen.keySource = fromTyped;
  }
  // The cells die with the fixture, so the global screen must not go on pointing at them.
  void TearDown() override { tuiScreen = TuiScreenState{}; }
  // Clears the extra keys too, so a test fills `extra` after this call, not before.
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
  // A refused text leaves the last accepted frame in force.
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
  // A lower count would mean the editor closed early. Reads past the end are not counted, as they
  // only get Esc.
  EXPECT_EQ(extra.size(), extraAt) << "every key was used";
}

TEST_F(OnScreen, OtherQuoteCharacter) {
  keys("\x1b");
  EXPECT_FALSE(askQuoteChar());
  EXPECT_EQ(0xC4, settings.liveConfig.quoteLineChar);
  // One key settles it; no Enter is scripted.
  keys("=");
  EXPECT_TRUE(askQuoteChar());
  EXPECT_EQ('=', settings.liveConfig.quoteLineChar);
  EXPECT_EQ('=', otherChoices.quoteChar);
}

TEST_F(OnScreen, NetAddressEscBringsBackTheOldValue) {
  settings.liveConfig.netAddress = "1:2/3";
  // Backspace comes first, so the old text is edited: 1:2/3 shrinks to 1:2 and grows to 1:24:5/6,
  // which Esc throws away.
  keys("\b\b4:5/6\x1b");
  editNetAddress(31, 18, 0x0E);
  EXPECT_EQ("1:2/3", settings.liveConfig.netAddress.str());
  // Three backspaces leave "1:", and 4/6 completes it.
  keys("\b\b\b4/6\r");
  editNetAddress(31, 18, 0x0E);
  EXPECT_EQ("1:4/6", settings.liveConfig.netAddress.str());
}

// Each row starts from its own value, so one wrong step does not upset the rows after it. The
// shown texts are all four characters wide, blanks included.
TEST(OptionEditors, QuotePrefixCyclesThroughItsFourValues) {
  struct Step {
    std::uint8_t from, to;
    const char* shown;  // the value before the step
  } steps[] = {{QUOTE_PREFIX_AUTO, QUOTE_PREFIX_INITIALS, "Auto"},
               {QUOTE_PREFIX_INITIALS, QUOTE_PREFIX_STRING, "JD> "},
               {QUOTE_PREFIX_STRING, QUOTE_PREFIX_NONE, " >  "},
               {QUOTE_PREFIX_NONE, QUOTE_PREFIX_AUTO, "None"},
               {9, QUOTE_PREFIX_INITIALS, "Auto"}};  // read as auto by the door, so the next is initials
  for (const Step& s : steps) {
    // The cast prints the value as a number; a uint8_t would be streamed as a character.
    EXPECT_STREQ(s.shown, quotePrefixText(s.from)) << int(s.from);
    std::uint8_t v = s.from;
    cycleQuotePrefix(v);
    EXPECT_EQ(s.to, v) << int(s.from);
  }
}

}  // namespace
