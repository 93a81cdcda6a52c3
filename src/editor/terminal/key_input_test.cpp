/*
 * Puts bytes on a fake caller's line and checks the command and key byte readCommand makes of
 * them: single keys, escape sequences, macros, upload starts and line noise. The bytes pass
 * through readKey, which also runs the status, limit and screen work, and then through the key
 * map. Behaviour is steered by globals (keyInput, macros, session, screen and the fake clock), so
 * a test sets these before it reads the key they should affect. A few tests skip the line and ask
 * a lookup or decision function directly.
 */
#include "editor/terminal/key_input.h"

#include <cstdio>
#include <filesystem>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "editor/terminal/macro_file.h"
#include "editor/terminal/terminal_test_support.h"
#include "platform/program_exit_test_support.h"
#include "platform/temp_dir.h"
#include "platform/test_case_name.h"

namespace {

using Got = std::pair<EditCommand, std::uint8_t>;

// Gives a test the caller's line of TerminalTest plus, on request, a macro file on disk. The macro
// state is global, so it is put back after each test or a playback left running would feed keys to
// the next one.
class KeyInputTest : public TerminalTest {
 protected:
  // The reader is closed before its state is replaced, and both happen before the fixture's
  // members, dir among them, are destroyed. The base class comes last.
  void TearDown() override {
    macros.macroFile.close();
    macros = MacroFileState();
    TerminalTest::TearDown();
  }
  Got next() {
    // A value that no case expects as its key, so a readCommand that returned without setting the
    // key would show up as a mismatch.
    std::uint8_t key = 0xEE;
    EditCommand c = readCommand(key);
    return {c, key};
  }
  // Has to return void because it uses ASSERT macros. A failed ASSERT leaves only this helper; the
  // test that called it runs on with macroFileOpen as it was.
  void useMacroFile(const std::string& text) {
    // A directory of its own: ctest runs every case as its own process, side by side.
    std::string path = dir.path() + "/PENLARK.MAC";
    // Binary mode writes the line ends exactly as given, which matters because CR LF and a lone LF
    // end a macro by different rules.
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fwrite(text.data(), 1, text.size(), f), text.size());
    ASSERT_EQ(std::fclose(f), 0);
    ASSERT_EQ(macros.macroFile.open(path), DOS_OK);
    // startMacro and readKey look at this flag, not at the reader, so without it the opened file
    // would never be played.
    macros.macroFileOpen = true;
  }
  TempDir dir;
};

// One key or run of keys as the caller sends it, and the commands it must give in order. The key
// in each pair is the first byte of its sequence, as readCommand stores it before the key map
// reads on: ESC [ A gives CMD_UP with 1Bh. It is the byte after readRawKey's changes, so 7Fh shows
// up as 08h and a NUL as 1Ch.
struct KeyCase {
  const char* name;
  // A std::string with its own length, because the NUL case would be empty as a plain literal.
  std::string bytes;
  std::vector<Got> want;
};

// A literal is split after a hex escape where the next character is itself a hex digit: "\x0bA"
// would be read as one escape, not as ^K and A. In the upload cases both stars come out as text,
// since the start is known only at the ^X. With three stars the detector goes 1, 2, 0, so the ^X
// that follows is a plain CMD_DOWN.
const KeyCase KEY_CASES[] = {
    {"letter", "a", {{CMD_CHARACTER, 'a'}}},
    {"high byte", "\xff", {{CMD_CHARACTER, 0xFF}}},
    {"cp437 byte", "\x81", {{CMD_CHARACTER, 0x81}}},
    {"enter", "\r", {{CMD_ENTER, 0x0D}}},
    {"del byte is backspace", "\x7f", {{CMD_BACKSPACE, 0x08}}},
    {"caller nul is never a local key", std::string(1, '\0'), {{CMD_NONE, 0x1C}}},
    {"esc esc", "\x1b\x1b", {{CMD_ABORT, 0x1B}}},
    {"csi up", "\x1b[A", {{CMD_UP, 0x1B}}},
    {"csi down", "\x1b[B", {{CMD_DOWN, 0x1B}}},
    {"csi right", "\x1b[C", {{CMD_RIGHT, 0x1B}}},
    {"csi left", "\x1b[D", {{CMD_LEFT, 0x1B}}},
    {"csi home", "\x1b[H", {{CMD_HOME, 0x1B}}},
    {"csi end", "\x1b[K", {{CMD_END, 0x1B}}},
    {"csi text start", "\x1b[L", {{CMD_TEXT_START, 0x1B}}},
    {"csi page up", "\x1b[M", {{CMD_PAGE_UP, 0x1B}}},
    {"csi 2J", "\x1b[2J", {{CMD_PAGE_DOWN, 0x1B}}},
    {"csi 2K", "\x1b[2K", {{CMD_NONE, 0x1B}}},
    {"csi O r", "\x1b[Or", {{CMD_PAGE_UP, 0x1B}}},
    {"csi O q", "\x1b[Oq", {{CMD_PAGE_DOWN, 0x1B}}},
    {"csi O other", "\x1b[Ox", {{CMD_NONE, 0x1B}}},
    {"ss3 up", "\x1bOA", {{CMD_UP, 0x1B}}},
    {"ss3 down", "\x1bOB", {{CMD_DOWN, 0x1B}}},
    {"ss3 right", "\x1bOC", {{CMD_RIGHT, 0x1B}}},
    {"ss3 left", "\x1bOD", {{CMD_LEFT, 0x1B}}},
    {"ss3 F1", "\x1bOP", {{CMD_HELP, 0x1B}}},
    {"ss3 Q", "\x1bOQ", {{CMD_TOGGLE_INSERT, 0x1B}}},
    {"ss3 n", "\x1bOn", {{CMD_TOGGLE_INSERT, 0x1B}}},
    {"ss3 R", "\x1bOR", {{CMD_QUOTE_WINDOW, 0x1B}}},
    {"ss3 w", "\x1bOw", {{CMD_QUOTE_WINDOW, 0x1B}}},
    {"ss3 S", "\x1bOS", {{CMD_F4, 0x1B}}},
    {"ss3 x", "\x1bOx", {{CMD_F4, 0x1B}}},
    {"ss3 other", "\x1bOZ", {{CMD_NONE, 0x1B}}},
    {"esc then letter eats the letter", "\x1bx", {{CMD_NONE, 0x1B}}},
    // Sequences of today's terminals the map has no command for leave nothing behind.
    {"delete key of a vt220", "\x1b[3~", {{CMD_DELETE_CHAR, 0x1B}}},
    {"insert key of a vt220", "\x1b[2~", {{CMD_TOGGLE_INSERT, 0x1B}}},
    {"F9 of a vt220", "\x1b[20~", {{CMD_NONE, 0x1B}}},
    {"ctrl-up of xterm is up", "\x1b[1;5A", {{CMD_UP, 0x1B}}},
    {"ctrl-left of xterm is a word left", "\x1b[1;5D", {{CMD_WORD_LEFT, 0x1B}}},
    {"csi unknown final", "\x1b[Z", {{CMD_NONE, 0x1B}}},
    {"^A", "\x01", {{CMD_WORD_LEFT, 0x01}}},
    {"^B", "\x02", {{CMD_NONE, 0x02}}},
    {"^C", "\x03", {{CMD_PAGE_DOWN, 0x03}}},
    {"^D", "\x04", {{CMD_RIGHT, 0x04}}},
    {"^E", "\x05", {{CMD_UP, 0x05}}},
    {"^F", "\x06", {{CMD_WORD_RIGHT, 0x06}}},
    {"^G", "\x07", {{CMD_DELETE_CHAR, 0x07}}},
    {"^H", "\x08", {{CMD_BACKSPACE, 0x08}}},
    {"^I", "\x09", {{CMD_TAB, 0x09}}},
    {"^J", "\x0a", {{CMD_RESTORE_LINE, 0x0A}}},
    {"^L", "\x0c", {{CMD_F4, 0x0C}}},
    {"^N", "\x0e", {{CMD_SPLIT_LINE, 0x0E}}},
    {"^O", "\x0f", {{CMD_NONE, 0x0F}}},
    {"^P", "\x10", {{CMD_CTRL_P, 0x10}}},
    {"^R", "\x12", {{CMD_PAGE_UP, 0x12}}},
    {"^S", "\x13", {{CMD_LEFT, 0x13}}},
    {"^T", "\x14", {{CMD_DELETE_WORD, 0x14}}},
    {"^U", "\x15", {{CMD_UNDELETE_LINE, 0x15}}},
    {"^V", "\x16", {{CMD_TOGGLE_INSERT, 0x16}}},
    {"^W", "\x17", {{CMD_COPY_LINE, 0x17}}},
    {"^X", "\x18", {{CMD_DOWN, 0x18}}},
    {"^Y", "\x19", {{CMD_DELETE_LINE, 0x19}}},
    {"^Z", "\x1a", {{CMD_SAVE, 0x1A}}},
    {"1Ch", "\x1c", {{CMD_NONE, 0x1C}}},
    {"1Eh", "\x1e", {{CMD_REDO, 0x1E}}},
    {"1Fh", "\x1f", {{CMD_UNDO, 0x1F}}},
    {"^K A", "\x0b" "A", {{CMD_ABORT, 0x0B}}},
    {"^K S", "\x0bS", {{CMD_SAVE, 0x0B}}},
    {"^K s", "\x0bs", {{CMD_SAVE, 0x0B}}},
    {"^K ^S", "\x0b\x13", {{CMD_SAVE, 0x0B}}},
    {"^K D", "\x0b" "D", {{CMD_SAVE, 0x0B}}},
    {"^K P", "\x0bP", {{CMD_DISCARD_LINE, 0x0B}}},
    {"^K Q", "\x0bQ", {{CMD_QUOTE_WINDOW, 0x0B}}},
    {"^K ?", "\x0b?", {{CMD_HELP, 0x0B}}},
    {"^K h", "\x0bh", {{CMD_HELP, 0x0B}}},
    {"^K /", "\x0b/", {{CMD_HELP, 0x0B}}},
    {"^K L", "\x0bL", {{CMD_REDRAW_LINE, 0x0B}}},
    {"^K R", "\x0bR", {{CMD_REDRAW_SCREEN, 0x0B}}},
    {"^K F", "\x0b" "F", {{CMD_ALIGN_RIGHT, 0x0B}}},
    {"^K C", "\x0b" "C", {{CMD_CENTER_LINE, 0x0B}}},
    {"^K N", "\x0bN", {{CMD_CLEAR_TEXT, 0x0B}}},
    {"^K X", "\x0bX", {{CMD_UPLOAD_XMODEM, 0x0B}}},
    {"^K Y", "\x0bY", {{CMD_UPLOAD_YMODEM, 0x0B}}},
    {"^K Z", "\x0bZ", {{CMD_UPLOAD_ZMODEM, 0x0B}}},
    {"^K I", "\x0bI", {{CMD_READ_FILE, 0x0B}}},
    {"^K O", "\x0bO", {{CMD_WRITE_FILE, 0x0B}}},
    {"^K 1", "\x0b" "1", {{CMD_MACRO_STARTED, 0x0B}}},
    {"^K 9", "\x0b" "9", {{CMD_MACRO_STARTED, 0x0B}}},
    {"^K 0", "\x0b" "0", {{CMD_NONE, 0x0B}}},
    {"^K W", "\x0bW", {{CMD_NONE, 0x0B}}},
    {"^K ESC eats the ESC", "\x0b\x1b", {{CMD_NONE, 0x0B}}},
    {"^Q L", "\x11L", {{CMD_RESTORE_LINE, 0x11}}},
    {"^Q S", "\x11S", {{CMD_LINE_START, 0x11}}},
    {"^Q d", "\x11" "d", {{CMD_LINE_END, 0x11}}},
    {"^Q E", "\x11" "E", {{CMD_SCREEN_TOP, 0x11}}},
    {"^Q X", "\x11X", {{CMD_SCREEN_BOTTOM, 0x11}}},
    {"^Q R", "\x11R", {{CMD_TEXT_START, 0x11}}},
    {"^Q C", "\x11" "C", {{CMD_TEXT_END, 0x11}}},
    {"^Q Y", "\x11Y", {{CMD_DELETE_TO_EOL, 0x11}}},
    {"^Q M", "\x11M", {{CMD_TOGGLE_MARKERS, 0x11}}},
    {"^Q Q", "\x11Q", {{CMD_QUOTE_WINDOW, 0x11}}},
    {"^Q F", "\x11" "F", {{CMD_FIND, 0x11}}},
    {"^Q ^A", "\x11\x01", {{CMD_REPLACE, 0x11}}},
    {"^Q 1", "\x11" "1", {{CMD_NONE, 0x11}}},
    {"stars alone are text", "**", {{CMD_CHARACTER, '*'}, {CMD_CHARACTER, '*'}}},
    {"upload start in one burst", "**\x18", {{CMD_CHARACTER, '*'}, {CMD_CHARACTER, '*'}, {CMD_ZMODEM_AUTOSTART, 0x18}}},
    {"three stars are not an upload start", "***\x18", {{CMD_CHARACTER, '*'}, {CMD_CHARACTER, '*'}, {CMD_CHARACTER, '*'}, {CMD_DOWN, 0x18}}},
};

// GoogleTest finds this by argument-dependent lookup and prints a failing case by its name instead
// of its raw bytes.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class KeyMapTest : public KeyInputTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyMapTest, BytesGiveCommands) {
  const KeyCase& c = GetParam();
  link.input = c.bytes + "!";  // the "!" shows that nothing of the sequence is left over
  for (const Got& want : c.want) {
    Got got = next();
    EXPECT_EQ(got.first, want.first);
    EXPECT_EQ(got.second, want.second);
  }
  EXPECT_EQ(next(), Got(CMD_CHARACTER, '!'));
}

INSTANTIATE_TEST_SUITE_P(Table, KeyMapTest, ::testing::ValuesIn(KEY_CASES),
                         [](const auto& info) {
                           // Test names may hold only letters, digits and underscores and must be
                           // unique. The index keeps apart names that turn out alike once other
                           // characters are replaced: "^K ?" and "^K /" both become "_K__".
                           std::string n = std::to_string(info.index) + "_";
                           for (char ch : std::string(info.param.name))
                             n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           return n;
                         });

// Asks the lookup directly, with no key read. The scan code is held as an int, so a failure prints
// it as a number and not as a character. The last three entries are codes without a command.
TEST_F(KeyInputTest, ScanCodesOfTheLocalKeys) {
  const std::pair<int, EditCommand> table[] = {
      {0x47, CMD_HOME},        {0x4F, CMD_END},           {0x77, CMD_SCREEN_TOP},
      {0x75, CMD_SCREEN_BOTTOM}, {0x48, CMD_UP},          {0x50, CMD_DOWN},
      {0x4B, CMD_LEFT},        {0x4D, CMD_RIGHT},         {0x49, CMD_PAGE_UP},
      {0x51, CMD_PAGE_DOWN},   {0x84, CMD_TEXT_START},    {0x76, CMD_TEXT_END},
      {0x73, CMD_WORD_LEFT},   {0x74, CMD_WORD_RIGHT},    {0x53, CMD_DELETE_CHAR},
      {0x52, CMD_TOGGLE_INSERT}, {0x3C, CMD_TOGGLE_INSERT}, {0x3E, CMD_F4},
      {0x3D, CMD_QUOTE_WINDOW}, {0x3B, CMD_HELP},         {0x16, CMD_TOGGLE_USER_KEYBOARD},
      {0x23, CMD_HANGUP},      {0x24, CMD_SHELL},         {0x44, CMD_SYSOP_HELP},
      {0x12, CMD_LOCAL_EDITOR}, {0x19, CMD_TOGGLE_PRIVILEGED}, {0x3F, CMD_NONE},
      {0x00, CMD_NONE},        {0xFF, CMD_NONE},
  };
  for (auto [scan, command] : table) EXPECT_EQ(commandForScanCode(scan), command) << scan;
}

// What the caller's Backspace and Delete keys do, by PLKBACKSPACE and the bytes the
// terminal has sent so far.
struct DelCase {
  const char* name;
  const char* setting;  // PLKBACKSPACE
  std::string bytes;
  // Its size also sets how many commands the test reads.
  std::vector<EditCommand> want;
};

class CallerDel : public KeyInputTest, public ::testing::WithParamInterface<DelCase> {};

// Without a setting, the meaning of 7Fh can change during a session. In the bytes 7F 08 7F 7F the
// first 7Fh is Backspace, the 08h sets callerSentCtrlH, and both later 7Fh are Delete. These cases
// also need linkAnswersAsCterm() to be false, as a CTerm answer alone makes 7Fh Delete.
TEST_P(CallerDel, SevenFIsBackspaceUnlessTheTerminalHasItsOwn) {
  keyInput.callerDel = parseBackspaceSetting(GetParam().setting);
  link.input = GetParam().bytes;
  std::vector<EditCommand> got;
  // The commands are collected first and compared as one list, so a failure shows the whole run
  // and not just the first wrong key.
  for (std::size_t i = 0; i < GetParam().want.size(); ++i) got.push_back(next().first);
  EXPECT_EQ(got, GetParam().want);
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, CallerDel,
    ::testing::Values(
        DelCase{"xterm_telnet_putty", "", "\x7f\x1b[3~", {CMD_BACKSPACE, CMD_DELETE_CHAR}},
        DelCase{"a_08h_terminal_sends_7fh_for_delete", "", "\x7f\x08\x7f\x7f",
                {CMD_BACKSPACE, CMD_BACKSPACE, CMD_DELETE_CHAR, CMD_DELETE_CHAR}},
        DelCase{"set_7f", "7f", "\x08\x7f", {CMD_BACKSPACE, CMD_BACKSPACE}},
        DelCase{"set_7F", "7F", "\x7f", {CMD_BACKSPACE}},
        DelCase{"set_08", "08", "\x7f\x08", {CMD_DELETE_CHAR, CMD_BACKSPACE}},
        DelCase{"set_del", "DEL", "\x7f", {CMD_DELETE_CHAR}},
        DelCase{"unknown_setting_is_the_default", "bs", "\x7f", {CMD_BACKSPACE}}),
    CaseName{});

// Covers the CTerm answer, which the byte-driven cases above leave out. A setting of either kind
// decides before the terminal's signs are looked at.
TEST(CallerDelIsBackspace, ACtermTerminalsSevenFIsItsDelete) {
  EXPECT_TRUE(callerDelIsBackspace(CallerDelKey::byTerminal, false, false));
  EXPECT_FALSE(callerDelIsBackspace(CallerDelKey::byTerminal, true, false));
  EXPECT_TRUE(callerDelIsBackspace(CallerDelKey::backspace, true, true)) << "the sysop's setting wins";
  EXPECT_FALSE(callerDelIsBackspace(CallerDelKey::deleteChar, false, false));
}

// readKey clears the upload detector when it has to go round again before a key is there. With
// each byte in a burst of its own the count is back at 0 before the second star and again before
// the ^X, which therefore keeps its usual meaning.
TEST_F(KeyInputTest, UploadStartTypedWithPausesIsNotOne) {
  link.type("*");
  link.type("*");
  link.type("\x18");
  EXPECT_EQ(next(), Got(CMD_CHARACTER, '*'));
  EXPECT_EQ(next(), Got(CMD_CHARACTER, '*'));
  EXPECT_EQ(next(), Got(CMD_DOWN, 0x18));
}

// Whether the "rz" and CR that lrzsz's sz types first came right before the start,
// even in a burst of its own.
TEST_F(KeyInputTest, UploadStartKnowsTheSendersPreamble) {
  const struct {
    std::vector<std::string> bursts;
    bool afterPreamble;
  } cases[] = {
      {{"rz\r**\x18"}, true},
      {{"rz\r", "**\x18"}, true},
      {{"**\x18"}, false},
      {{"rz\rx**\x18"}, false},
      {{"rz**\x18"}, false},
  };
  for (const auto& c : cases) {
    // The detectors and the recorded answer live in keyInput and would carry over from the case
    // before.
    keyInput = KeyInputState();
    for (const std::string& burst : c.bursts) link.type(burst);
    // Anything but the autostart, so that the loop runs. The preamble and the stars come out first
    // as ordinary commands and are passed over.
    EditCommand command = CMD_NONE;
    std::uint8_t key = 0;
    while (command != CMD_ZMODEM_AUTOSTART) command = readCommand(key);
    EXPECT_EQ(keyInput.uploadAfterPreamble, c.afterPreamble) << c.bursts.size() << " " << c.bursts[0];
  }
}

TEST_F(KeyInputTest, PendingCommandComesBackWithoutReadingAKey) {
  link.input = "a";
  pushBackCommand(CMD_DOWN, 0x18);
  EXPECT_EQ(peekPendingCommand(), CMD_DOWN);
  EXPECT_EQ(next(), Got(CMD_DOWN, 0x18));
  // An empty slot reads as CMD_MACRO_STARTED, the value of NO_PENDING_COMMAND. readCommand empties
  // the slot as it hands the command out, so a pushed command comes back once.
  EXPECT_EQ(peekPendingCommand(), CMD_MACRO_STARTED);
  EXPECT_EQ(link.unread(), 1u) << "the key is still there";
  pushBackCommand(CMD_ENTER, 0x0D);
  dropPendingCommand();
  pushBackCommand(CMD_MACRO_STARTED, 0);  // leaves the slot empty
  EXPECT_EQ(next(), Got(CMD_CHARACTER, 'a'));
}

// Asks isKeyWaiting instead of reading, because readKey returns only when it has a key to give.
TEST_F(KeyInputTest, CallerBytesAreIgnoredWhileTheKeyboardIsLocked) {
  session.remoteInput = false;
  link.input = "x";
  EXPECT_FALSE(isKeyWaiting());
}

// Lower-case letters become capitals, and 01h and 1Fh gain 40h, giving 'A' and 5Fh. This matches
// ^K s and ^K ^S giving the same command as ^K S in the table. NUL, '?' and bytes above ASCII stay
// as they are.
TEST_F(KeyInputTest, UpCaseForPrefix) {
  EXPECT_EQ(upCaseForPrefix('a'), 'A');
  EXPECT_EQ(upCaseForPrefix('z'), 'Z');
  EXPECT_EQ(upCaseForPrefix('Q'), 'Q');
  EXPECT_EQ(upCaseForPrefix(0x01), 'A');
  EXPECT_EQ(upCaseForPrefix(0x1F), 0x5F);
  EXPECT_EQ(upCaseForPrefix('?'), '?');
  EXPECT_EQ(upCaseForPrefix(0x00), 0x00);
  EXPECT_EQ(upCaseForPrefix(0xE1), 0xE1);
}

TEST_F(KeyInputTest, MacroPlaysItsLineAsKeysAndStopsAtTheLineEnd) {
  session.privileged = true;
  // startMacro takes the number of lines to skip: 0 is "first", 1 is "Hello^M", 2 is "^^M^@", 3
  // the empty line and 4 "ab". The digit typed after ^K counts from 1, so ^K 2 plays "Hello^M".
  useMacroFile("first\r\nHello^M\r\n^^M^@\r\n\r\nab\r\n");
  link.input = "\x0b" "2!";
  EXPECT_EQ(next(), Got(CMD_MACRO_STARTED, 0x0B));
  for (char ch : std::string("Hello")) EXPECT_EQ(next(), Got(CMD_CHARACTER, ch));
  EXPECT_EQ(next(), Got(CMD_ENTER, 0x0D));
  // Playback ends together with the last key, because readKey looks ahead and sees the line's CR.
  // The '!' was on the line all along, but a playing macro comes before the caller's keys.
  EXPECT_FALSE(macros.playbackActive);
  EXPECT_EQ(next(), Got(CMD_CHARACTER, '!'));

  startMacro(2);  // two carets give one caret; a caret before 40h gives 40h
  EXPECT_EQ(next(), Got(CMD_CHARACTER, '^'));
  EXPECT_EQ(next(), Got(CMD_CHARACTER, 'M'));
  EXPECT_EQ(next(), Got(CMD_CHARACTER, '@'));
  EXPECT_FALSE(macros.playbackActive);

  startMacro(3);  // an empty line plays its CR and LF and runs on into the next line
  // The CR read here is the file's own, so the LF after it does not end the macro and is played as
  // ^J. The next byte is then 'a', and playback stops only at the CR after "ab".
  EXPECT_EQ(next(), Got(CMD_ENTER, 0x0D));
  EXPECT_EQ(next(), Got(CMD_RESTORE_LINE, 0x0A));
  EXPECT_EQ(next(), Got(CMD_CHARACTER, 'a'));
  EXPECT_EQ(next(), Got(CMD_CHARACTER, 'b'));
  EXPECT_FALSE(macros.playbackActive);
}

TEST_F(KeyInputTest, MacroFileWithBareLineFeeds) {
  session.privileged = true;
  useMacroFile("one\ntwo^M\nthree\n");
  startMacro(1);
  EXPECT_EQ(next(), Got(CMD_CHARACTER, 't'));
  EXPECT_EQ(next(), Got(CMD_CHARACTER, 'w'));
  EXPECT_EQ(next(), Got(CMD_CHARACTER, 'o'));
  // This CR was written as caret M, so it does not count as a CR of the file, and the LF behind it
  // ends the macro instead of being played.
  EXPECT_EQ(next(), Got(CMD_ENTER, 0x0D));
  EXPECT_FALSE(macros.playbackActive);
}

TEST_F(KeyInputTest, MacrosNeedAPrivilegedCallerAndALine) {
  useMacroFile("abc\r\n");
  link.input = "\x0b" "1x";
  // The command is returned even though startMacro refused to play, so the next key is the
  // caller's own x.
  EXPECT_EQ(next(), Got(CMD_MACRO_STARTED, 0x0B));
  EXPECT_EQ(next(), Got(CMD_CHARACTER, 'x'));

  session.privileged = true;
  startMacro(4);  // beyond the last line: nothing plays
  EXPECT_FALSE(macros.playbackActive);
}

// Keys that never let the key wait go idle, played from a macro or sent by the caller
// without a pause, still end the session when the caller hangs up or the time runs out.
TEST_F(KeyInputTest, KeysThatKeepComingStillEndOnHangUpAndTimeLimit) {
  struct Ending {
    const char* name;
    // A plain function pointer, which the lambdas can convert to because they capture nothing. It
    // is called in the middle of the key stream.
    void (*happen)(FakeCaller&);
    int exitCode;
  };
  const Ending endings[] = {
      {"hang-up", [](FakeCaller& f) { f.carrierUp = false; }, 1},
      {"time limit", [](FakeCaller&) { fakeClockNow() = sessionClock.sessionDeadline + 1; }, 2},
  };
  const std::string keys(200000, 'x');
  session.privileged = true;
  useMacroFile(keys + "\r\n");
  // EXPECT_EXIT runs its statement in a child process, so a dropped carrier or a moved clock does
  // not reach the next combination. startMacro rewinds the file, so each macro run begins at its
  // first key.
  for (bool fromMacro : {true, false}) {
    for (const Ending& e : endings) {
      // A run that ends with code 0: the keys ran out before anything ended the session.
      EXPECT_EXIT(exitAsProgram([&] {
                    if (fromMacro)
                      startMacro(0);
                    else
                      link.input = keys;
                    // Reads a good number of keys while all is well, so the ending strikes in
                    // mid-stream. From then on a key is always waiting, which means readKey must
                    // notice through watchCarrier or checkLimitsAndWarn and not through the idle
                    // status update.
                    for (int i = 0; i < 1000; ++i) readKey();
                    e.happen(link);
                    while (macros.playbackActive || link.unread() > 0) readKey();
                  }),
                  ::testing::ExitedWithCode(e.exitCode), "")
          << e.name << (fromMacro ? " during a macro" : " while the caller types");
    }
  }
}

// Keys come first, each pass sending a few cells of the screen at most; but once a
// quarter of a second has gone by, one pass sends a whole burst though keys still wait.
TEST_F(KeyInputTest, KeysThatNeverStopStillLetTheScreenOutEveryQuarterSecond) {
  screen.lastWholeStep = monotonicMillis();  // the screen was up to date a moment ago
  session.refreshBudget = 300;
  // Changes every row, so that the refresh has far more to send than one pass may take.
  for (int r = 1; r <= SCREEN_ROWS; ++r) setScreenText(1, r, std::string(SCREEN_COLS, static_cast<char>('a' + r)));
  link.input = std::string(1000, 'x');
  // Six steps of 10 ms stay well below REFRESH_AT_LEAST_MS. Passes that give way to keys leave
  // lastWholeStep alone, so the time adds up across them.
  for (int i = 0; i < 6; ++i) {
    advanceFakeClock(10);
    readKey();
    EXPECT_LE(link.take().size(), 40u) << "a pass gives way to the keys";
  }
  advanceFakeClock(REFRESH_AT_LEAST_MS);
  readKey();
  // With a budget of 300, more than 200 bytes can only be a step that ran on, as the passes before
  // were held to 40. The full burst sets waitDrain, after which readKey waits for the line to
  // drain before it takes another refresh step.
  EXPECT_GT(link.take().size(), 200u);
  EXPECT_TRUE(screen.waitDrain) << "the step ran until its burst was full";
}

TEST_F(KeyInputTest, LineNoiseNeverHangsOrGivesAnUnknownCommand) {
  // The fixed seed gives the same noise on every run, so a failure can be repeated.
  std::mt19937 random(1234);
  std::string noise;
  for (int i = 0; i < 20000; ++i) noise.push_back(static_cast<char>(random() & 0xFF));
  // Sequences that favour the escape paths.
  const std::string starts = "\x1b[\x1bO\x0b\x11\x1b[2\x1b[O";
  // Picks single characters, not whole sequences, so prefixes turn up often but are broken off and
  // mixed at random points.
  for (int i = 0; i < 500; ++i) noise += starts[random() % starts.size()];
  // The trailing letters let a sequence still open at the end of the noise finish; otherwise
  // readCommand would go on asking for bytes after the line had run dry.
  link.input = noise + std::string(64, 'Z');
  int commands = 0;
  while (link.unread() > 0) {
    Got got = next();
    EXPECT_LE(got.first, CMD_SPELL_CHECK);
    ++commands;
  }
  // Guards against a decoder that swallows the noise as a few endless sequences: 20564 bytes must
  // give more than 1000 commands.
  EXPECT_GT(commands, 1000);
}

}  // namespace
