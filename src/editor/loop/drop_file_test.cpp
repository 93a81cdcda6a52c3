/*
 * Checks the drop file code in three layers: parsing from strings, applying a parsed file to a
 * command line, and finding files on disk. The first two are tables of cases built from one good
 * DOOR32.SYS text with single lines swapped, so a row shows just what differs. The loading tests
 * work in a TempDir with real files, whose times they set back to make them stale. PLKDROPFILE is
 * shared by the whole process, so the tests that set it unset it at their end.
 */
#include "editor/loop/drop_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <initializer_list>
#include <utility>

#include <string>
#include <vector>

#include "platform/temp_dir.h"
#include "platform/test_case_name.h"

namespace {

using namespace std::string_literals;

const std::string DOOR32 =
    "2\r\n7\r\n38400\r\nMystery BBS 1.0\r\n12\r\nJane Doe\r\nJaneD\r\n50\r\n45\r\n1\r\n3\r\n";

// The door32.sys WWIV 5.9 wrote for a caller it said had 98 minutes left: comm type 0
// with its own socket's handle, LF line ends, the seconds left on line 9.
const std::string WWIV_DOOR32 =
    "0\n6\n38400\nWWIV 5.9.0\n2\nJohn Caller\nJOHN CALLER\n100\n5880\n1\n1\n";

// DOOR32 with some of its lines (numbered from 1) replaced.
std::string door32With(std::initializer_list<std::pair<int, std::string>> lines) {
  std::string out;
  std::size_t start = 0;
  for (int n = 1; start < DOOR32.size(); ++n) {
    // Relies on each line of DOOR32 ending in CR LF, the last one too; without it find gives npos
    // and the step past the line end goes wrong.
    std::size_t end = DOOR32.find("\r\n", start);
    std::string text = DOOR32.substr(start, end - start);
    // A number beyond the last line matches nothing and adds no line. When two entries name the
    // same line, the later one wins.
    for (const auto& [line, value] : lines) {
      if (line == n) text = value;
    }
    out += text + "\r\n";
    start = end + 2;
  }
  return out;
}

std::string door32With(int line, const std::string& value) { return door32With({{line, value}}); }

std::string doorSys(const std::string& port, const std::string& name, const std::string& minutes) {
  std::string out = port + "\r\n38400\r\n8\r\n1\r\n38400\r\nY\r\nN\r\nY\r\nY\r\n" + name +
                    "\r\nSpringfield\r\n555\r\n555\r\nSECRET\r\n50\r\n7\r\n01/01/99\r\n2700\r\n" + minutes +
                    "\r\nGR\r\n24\r\nN\r\n";
  return out;
}

// One text and what parsing it must give. When ok is false none of the fields after it are
// compared, and for DOOR.SYS comm, handle, baud and emulation are not compared either, so those
// rows carry fillers.
struct DropCase {
  const char* name;
  bool door32;
  std::string text;
  bool ok;
  DropCommType comm;
  int handle;
  std::int32_t baud;
  const char* caller;
  std::int32_t minutes;
  int emulation;
};

class DropFileTable : public ::testing::TestWithParam<DropCase> {};

TEST_P(DropFileTable, ReadsGoodFilesAndRefusesBadOnes) {
  const DropCase& c = GetParam();
  DropFileInfo info;
  // A mark that a refused file must leave standing: it shows that the parser does not write to
  // info before its checks are done.
  info.callerName = "untouched";
  std::string problem;
  bool ok = c.door32 ? parseDoor32Sys(c.text, info, problem) : parseDoorSys(c.text, info, problem);
  ASSERT_EQ(ok, c.ok) << problem;
  if (!ok) {
    EXPECT_FALSE(problem.empty());
    EXPECT_EQ(info.callerName, "untouched");
    return;
  }
  EXPECT_EQ(info.callerName, c.caller);
  EXPECT_EQ(info.minutesLeft, c.minutes);
  if (c.door32) {
    EXPECT_EQ(info.comm, c.comm);
    EXPECT_EQ(info.handle, c.handle);
    EXPECT_EQ(info.baudRate, c.baud);
    EXPECT_EQ(info.emulation, c.emulation);
  } else {
    EXPECT_FALSE(info.hasLink);
    EXPECT_FALSE(info.hasSpeed);
  }
}

constexpr auto T = DropCommType::Telnet;

INSTANTIATE_TEST_SUITE_P(
    Files, DropFileTable,
    ::testing::Values(
        DropCase{"door32 telnet", true, DOOR32, true, T, 7, 38400, "JaneD", 45, 1},
        DropCase{"door32 without alias", true, door32With(7, ""), true, T, 7, 38400, "Jane Doe", 45, 1},
        DropCase{"door32 comm type 0", true, door32With(1, "0"), true, DropCommType::Stdio, 7, 38400, "JaneD", 45,
                 1},
        DropCase{"wwiv's seconds are minutes", true, WWIV_DOOR32, true, DropCommType::Stdio, 6, 38400,
                 "JOHN CALLER", 98, 1},
        DropCase{"wwiv in lower case, 59 seconds", true, door32With({{4, "wwiv 5.9.0"}, {9, "59"}}),
                 true, T, 7, 38400, "JaneD", 0, 1},
        DropCase{"another bbs's minutes", true, door32With({{4, "My WWIV Board"}, {9, "5880"}}),
                 true, T, 7, 38400, "JaneD", 5880, 1},
        DropCase{"door32 serial", true, door32With(1, "1"), true, DropCommType::Serial, 7, 38400, "JaneD", 45, 1},
        DropCase{"door32 utf-8", true, door32With(10, "5"), true, T, 7, 38400, "JaneD", 45, 5},
        DropCase{"door32 lf ends, no node line", true, "2\n7\n19200\nX\n1\nBob Ray\n\n50\n9\n1\n", true, T, 7,
                 19200, "Bob Ray", 9, 1},
        DropCase{"door32 dos eof mark", true, DOOR32 + "\x1a", true, T, 7, 38400, "JaneD", 45, 1},
        DropCase{"door32 blanks around numbers", true, door32With(9, " 45 "), true, T, 7, 38400, "JaneD", 45, 1},
        DropCase{"door32 long name cut", true, door32With(7, std::string(80, 'n')), true, T, 7, 38400,
                 "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn", 45, 1},
        DropCase{"door32 short", true, "2\r\n7\r\n38400\r\n", false, T, 0, 0, "", 0, 0},
        DropCase{"door32 empty", true, "", false, T, 0, 0, "", 0, 0},
        DropCase{"door32 binary", true, "2\r\n7\r\n\x01\x02\x03"s + std::string(40, '\0'), false, T, 0, 0, "", 0, 0},
        DropCase{"door32 comm type 3", true, door32With(1, "3"), false, T, 0, 0, "", 0, 0},
        DropCase{"door32 huge handle", true, door32With(2, "99999999999"), false, T, 0, 0, "", 0, 0},
        DropCase{"door32 huge minutes", true, door32With(9, "4294967296"), false, T, 0, 0, "", 0, 0},
        DropCase{"door32 negative speed", true, door32With(3, "-300"), false, T, 0, 0, "", 0, 0},
        DropCase{"door32 words for a number", true, door32With(9, "lots"), false, T, 0, 0, "", 0, 0},
        DropCase{"door.sys", false, doorSys("COM1:", "JOHN SMITH", "45"), true, T, 0, 0, "JOHN SMITH", 45, 0},
        DropCase{"door.sys local", false, doorSys("COM0:", "Sysop", "999"), true, T, 0, 0, "Sysop", 999, 0},
        DropCase{"door.sys short", false, "COM1:\r\n38400\r\n", false, T, 0, 0, "", 0, 0},
        DropCase{"door.sys no port", false, doorSys("hello", "X", "45"), false, T, 0, 0, "", 0, 0},
        DropCase{"door.sys huge minutes", false, doorSys("COM1:", "X", "123456789012"), false, T, 0, 0, "", 0, 0}),
    CaseName{});

// A command line and a drop file, and the choice and line that must come of them. baud and minutes
// are the values after both have been weighed.
struct ApplyCase {
  const char* name;
  std::vector<std::string> args;
  std::string door32;  // DOOR32.SYS text, or empty for the DOOR.SYS below
  SessionMode mode;
  std::int32_t baud, minutes;
  std::uint16_t budget;
  const char* device;
  LinkCharset charset;
};

class ApplyDropFile : public ::testing::TestWithParam<ApplyCase> {};

TEST_P(ApplyDropFile, FillsWhatTheCommandLineLeavesOut) {
  const ApplyCase& c = GetParam();
  DropFileInfo info;
  std::string problem;
  // An empty door32 stands for a fixed DOOR.SYS with 20 minutes, so a result of 20 can only have
  // come from that file.
  ASSERT_TRUE(c.door32.empty() ? parseDoorSys(doorSys("COM1:", "Old Style", "20"), info, problem)
                               : parseDoor32Sys(c.door32, info, problem));
  // The number of arguments goes to applyDropFile beside the choice made from them: it decides by
  // that count whether the speed (second) and the minutes (third) were given.
  ModeChoice choice = chooseMode(c.args);
  DropFileLine line = applyDropFile(info, c.args.size(), choice);
  EXPECT_EQ(choice.mode, c.mode);
  EXPECT_EQ(choice.params.baudRate, c.baud);
  EXPECT_EQ(choice.params.minutesLeft, c.minutes);
  EXPECT_EQ(choice.refreshBudget, c.budget);
  EXPECT_EQ(line.device, c.device);
  EXPECT_EQ(line.charset, c.charset);
}

constexpr auto CALLER = SessionMode::Caller;
constexpr auto CP437 = LinkCharset::Cp437;

// Without parameters the budget follows the final speed: 38400 gives 384, 19200 gives 192. With
// "1" and "9600" it stays at the 2000 chooseMode set, although the minutes still come from the
// file. DOOR.SYS alone leaves the speed at chooseMode's 1200 and names no device. Comm type 0
// gives "stdio" with handle 7, 6, 0 or -1 alike, and a speed of 0 becomes 38400 on any line the
// file names.
INSTANTIATE_TEST_SUITE_P(
    Calls, ApplyDropFile,
    ::testing::Values(
        ApplyCase{"no parameters: the drop file's call", {}, DOOR32, CALLER, 38400, 45, 384, "telnet:fd:7", CP437},
        ApplyCase{"four parameters win", {"1", "2400", "10", "60"}, DOOR32, CALLER, 2400, 10, 24, "telnet:fd:7", CP437},
        ApplyCase{"speed given, minutes from the file", {"1", "9600"}, DOOR32, CALLER, 9600, 45, 2000, "telnet:fd:7",
                  CP437},
        ApplyCase{"serial line", {}, door32With(1, "1"), CALLER, 38400, 45, 384, "fd:7", CP437},
        ApplyCase{"comm type 0, any handle: the caller on stdio", {}, door32With(1, "0"), CALLER, 38400, 45, 384,
                  "stdio", CP437},
        ApplyCase{"wwiv: its socket's handle, the caller on stdio", {}, WWIV_DOOR32, CALLER, 38400, 98, 384, "stdio",
                  CP437},
        ApplyCase{"comm type 0 at the file's speed", {}, door32With({{1, "0"}, {3, "19200"}}), CALLER, 19200,
                  45, 192, "stdio", CP437},
        ApplyCase{"local, handle -1: the caller on stdio", {}, "0\n-1\n0\nX\n1\nBob\nBob\n50\n9\n1\n", CALLER,
                  38400, 9, 384, "stdio", CP437},
        ApplyCase{"local, handle 0, cr lf", {}, door32With(2, "0").replace(0, 1, "0"), CALLER, 38400, 45, 384,
                  "stdio", CP437},
        ApplyCase{"telnet without a speed", {}, door32With(3, "0"), CALLER, 38400, 45, 384, "telnet:fd:7", CP437},
        ApplyCase{"utf-8 emulation", {}, door32With(10, "5"), CALLER, 38400, 45, 384, "telnet:fd:7",
                  LinkCharset::Utf8},
        ApplyCase{"door.sys: minutes only", {"1", "2400", "30", "60"}, "", CALLER, 2400, 30, 24, "", CP437},
        ApplyCase{"door.sys alone", {}, "", CALLER, 1200, 20, 12, "", CP437}),
    CaseName{});

// The file says telnet, but with telnet false the device must lose its "telnet:" prefix and keep
// the same handle.
TEST(ApplyDropFile, ASocketTheBbsAlreadySpeaksTelnetOnIsARawLine) {
  DropFileInfo info;
  std::string problem;
  ASSERT_TRUE(parseDoor32Sys(door32With(3, "0"), info, problem));
  ModeChoice choice = chooseMode({});
  EXPECT_EQ(applyDropFile(info, 0, choice, false).device, "fd:7");
  EXPECT_EQ(choice.params.baudRate, DROP_FILE_DEFAULT_SPEED);  // speed 0 says nothing
}

TEST(DropFileLoad, FindsDoor32FirstThenDoorSysAndNamesABadFile) {
  TempDir dir;
  DropFileInfo info;
  std::string problem;
  EXPECT_EQ(loadDropFile(info, problem), DropFileResult::None);
  // Written in lower case on purpose: the loader asks for DOOR.SYS and must still find it.
  TempDir::write("door.sys", doorSys("COM1:", "Old Style", "20"));
  ASSERT_EQ(loadDropFile(info, problem), DropFileResult::Read);
  EXPECT_EQ(info.callerName, "Old Style");
  // DOOR.SYS is still there and good, but the broken DOOR32.SYS is looked at first and ends the
  // search.
  TempDir::write("DOOR32.SYS", "2\r\n");
  EXPECT_EQ(loadDropFile(info, problem), DropFileResult::Bad);
  EXPECT_EQ(problem, "DOOR32.SYS ignored: only 1 lines");
  // One byte over the limit. The text is all digits, so only its size can be the reason for
  // refusal.
  TempDir::write("DOOR32.SYS", std::string(DROP_FILE_MAX_BYTES + 1, '1'));
  EXPECT_EQ(loadDropFile(info, problem), DropFileResult::Bad);
  EXPECT_EQ(problem, "DOOR32.SYS ignored: too large");
}

// A function of its own returning void, as ASSERT_TRUE needs. A failed assertion leaves this
// function only, and the test that called it goes on.
void age(const std::string& name, int secondsAgo) { ASSERT_TRUE(TempDir::age(name, secondsAgo)) << name; }

// Ages are seconds before now, so a larger number is an older file. stale is the exact reason
// expected, without the file's name.
struct StaleCase {
  const char* name;
  int dropAge;                      // seconds
  std::vector<std::pair<const char*, int>> editorFiles;  // name, age in seconds
  const char* stale;                // "": this call's
};

class DropFileAge : public ::testing::TestWithParam<StaleCase> {};

// A drop file left by an earlier call names the previous caller: it is passed over, and
// the sysop's row says why.
TEST_P(DropFileAge, OnlyThisCallsDropFileCounts) {
  TempDir dir;
  TempDir::write("DOOR32.SYS", DOOR32);
  age("DOOR32.SYS", GetParam().dropAge);
  // The age is set after the write, since writing gives the file the present time.
  for (const auto& [name, seconds] : GetParam().editorFiles) {
    TempDir::write(name, "x");
    age(name, seconds);
  }
  EXPECT_EQ(staleDropFile("DOOR32.SYS"), GetParam().stale);
  DropFileInfo info;
  std::string problem;
  // An empty reason means the file is this call's, and loading must then succeed with problem left
  // empty.
  const bool stale = *GetParam().stale != 0;
  EXPECT_EQ(loadDropFile(info, problem), stale ? DropFileResult::Bad : DropFileResult::Read);
  EXPECT_EQ(problem, stale ? std::string("DOOR32.SYS ignored: ") + GetParam().stale : "");

  // Named by the BBS for this call, it counts whatever its age.
  setenv("PLKDROPFILE", "DOOR32.SYS", 1);
  // The same old file in the same directory: only the way it was named has changed.
  EXPECT_EQ(loadDropFile(info, problem), DropFileResult::Read);
  unsetenv("PLKDROPFILE");
}

// Two limits are tried. Age alone: 3600 seconds is over 300 and reads as 60 minutes. Against the
// editor files: 200 and 2 are 198 seconds apart and 120 and 1 are 119, both over the slack of 60,
// while exactly 60 apart still passes. An editor file older than the drop file, such as the MSGTMP
// of 4000 seconds, proves nothing against it.
INSTANTIATE_TEST_SUITE_P(
    Calls, DropFileAge,
    ::testing::Values(
        StaleCase{"just written", 2, {}, ""},
        StaleCase{"written with the editor files", 10, {{"MSGINF", 5}, {"msgtmp", 12}}, ""},
        StaleCase{"editor files a minute apart", 60, {{"EDITOR.INF", 0}}, ""},
        StaleCase{"an hour old", 3600, {}, "60 minutes old"},
        StaleCase{"older than MSGINF", 200, {{"MSGINF", 2}}, "older than MSGINF"},
        StaleCase{"older than INPUT.MSG", 120, {{"input.msg", 1}}, "older than INPUT.MSG"},
        StaleCase{"an old MSGTMP", 30, {{"MSGTMP", 4000}}, ""}),
    CaseName{});

TEST(DropFileLoad, AStaleDoor32LeavesDoorSysToSpeak) {
  TempDir dir;
  TempDir::write("DOOR32.SYS", DOOR32);
  // A day: 86400 / 60 gives the 1440 minutes in the message.
  age("DOOR32.SYS", 86400);
  TempDir::write("DOOR.SYS", doorSys("COM1:", "Old Style", "20"));
  DropFileInfo info;
  std::string problem;
  ASSERT_EQ(loadDropFile(info, problem), DropFileResult::Read);
  EXPECT_EQ(info.callerName, "Old Style");
  // The read succeeded, yet the reason for passing over DOOR32.SYS is still there to be shown.
  EXPECT_EQ(problem, "DOOR32.SYS ignored: 1440 minutes old");
}

TEST(DropFileLoad, PlkDropFileNamesTheFileAndItsKind) {
  TempDir dir;
  TempDir::write("node7-door32.sys", DOOR32);
  DropFileInfo info;
  std::string problem;
  setenv("PLKDROPFILE", (dir.path() + "/node7-door32.sys").c_str(), 1);
  EXPECT_EQ(loadDropFile(info, problem), DropFileResult::Bad) << "not named DOOR32.SYS: read as DOOR.SYS";
  std::filesystem::create_directory("n7");
  TempDir::write("n7/door32.sys", DOOR32);
  // A relative path in lower case: the directory is cut off and case ignored, so this one is read
  // as DOOR32.SYS.
  setenv("PLKDROPFILE", "n7/door32.sys", 1);
  ASSERT_EQ(loadDropFile(info, problem), DropFileResult::Read);
  EXPECT_EQ(info.callerName, "JaneD");
  setenv("PLKDROPFILE", "n7/missing.sys", 1);
  // Bad, not None: a missing file that was asked for by name has to be reported.
  EXPECT_EQ(loadDropFile(info, problem), DropFileResult::Bad);
  EXPECT_EQ(problem, "n7/missing.sys ignored: not found");
  unsetenv("PLKDROPFILE");
}

}  // namespace
