/*
 * Checks how a caller is named, granted privileges and announced, by running the real functions on
 * small files written for each test. Most tests use a fixture that works in a scratch directory:
 * they write a log or a list there, call the function and read the outcome from the shared
 * session, config and link objects. The rules for a single logon line are checked apart from that,
 * on plain strings in a table. Several logs are sized against LOG_BLOCK_SIZE, because the backward
 * reader has to join a line that crosses from one block into the next.
 */
#include "editor/loop/caller_identity.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "editor/terminal/terminal_test_support.h"
#include "platform/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// The current directory belongs to the whole process and the tests name their files without a
// path, so SetUp moves into the scratch directory and TearDown has to move back.
class CallerIdentityTest : public TerminalTest {
 protected:
  fs::path dir;
  fs::path oldDir;

  void SetUp() override {
    TerminalTest::SetUp();
    // The process id keeps test programs running at the same time apart. Tests within one process
    // reuse the name, so leftovers are removed before the directory is made.
    dir = fs::path(::testing::TempDir()) / ("plk_identity_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    oldDir = fs::current_path();
    fs::current_path(dir);
    ::unsetenv("PLKLOGMARKER");
  }
  void TearDown() override {
    // Leaving comes before deleting: with the working directory gone, the next SetUp could not ask
    // for the current path.
    fs::current_path(oldDir);
    fs::remove_all(dir);
    ::unsetenv("PLKLOGMARKER");
    TerminalTest::TearDown();
  }
  void write(const std::string& name, const std::string& text) {
    TempDir::write(name, text);
  }
  // Replaces the log on each call, so one test may try several. readCallerName sets "Unknown"
  // before it opens the log, so a name found by an earlier call cannot pass for the result of a
  // later one.
  std::string nameFromLog(const std::string& log) {
    write("SYSTEM.LOG", log);
    config.logFilePath = "SYSTEM.LOG";
    readCallerName();
    return session.callerName.str();
  }
  // Filler log lines with no marker, about `bytes` long.
  static std::string filler(std::size_t bytes) {
    std::string s;
    while (s.size() < bytes) s += "12:01 Read message 17 in area General\r\n";
    // The cut leaves room for the closing break, so the result is exactly `bytes` long from 2 up,
    // its last line often cut short. Below 2 the subtraction would wrap around.
    return s.substr(0, bytes - 2) + "\r\n";
  }
};

TEST_F(CallerIdentityTest, NewestLogonLineGivesTheName) {
  std::string log = filler(3000) + "11:58 John Smith logged on\r\n" + filler(2500) +
                    "12:00 Jane Doe logged on\r\n" + filler(300);
  // Both logon lines lie in the last 4096 of the log's 5854 bytes, so a single block holds them
  // and the order of the walk alone decides.
  EXPECT_EQ(nameFromLog(log), "Jane Doe");
}

TEST_F(CallerIdentityTest, LogonLinesAcrossBlockEdges) {
  // The logon line cut by the edge of a block, at every offset around it.
  const std::string line = "12:00 Jane Doe logged on\r\n";
  for (std::size_t tail = LOG_BLOCK_SIZE - 30; tail <= LOG_BLOCK_SIZE + 2; ++tail) {
    std::string log = filler(2000) + "11:00 John Smith logged on\r\n" + filler(700) + line + filler(3000);
    // Here the resize lengthens the log: tail - 26 is 4040 to 4072, more than the 3000 bytes of
    // filler, and zero bytes make up the rest. The logon line thus starts exactly `tail` bytes
    // before the end. At 4096 it opens the last block and the break before it lies in the older
    // one; at 4098 its first two characters lie there too.
    log.resize(log.size() - 3000 + (tail > line.size() ? tail - line.size() : 0));
    EXPECT_EQ(nameFromLog(log), "Jane Doe") << tail;
  }
}

TEST_F(CallerIdentityTest, ShortLogIsReadWhole) {
  // A new board's log: the logon line near (or at) the start of the file still counts.
  EXPECT_EQ(nameFromLog("Boot\r\n09:00 Jane Doe logged on\r\n"), "Jane Doe");
  // With no break at all, the line comes from the branch of previous() that hands over the file's
  // first line once.
  EXPECT_EQ(nameFromLog("09:00 Jane Doe logged on"), "Jane Doe");
  EXPECT_EQ(nameFromLog(filler(100) + "09:00 Jane Doe logged on\r\n"), "Jane Doe");
}

TEST_F(CallerIdentityTest, MarkerCaseAndSetting) {
  // Only the marker is matched without regard to case; the name keeps the letters the log has.
  EXPECT_EQ(nameFromLog(filler(200) + "12:00 jane doe LOGGED ON\r\n"), "jane doe");
  ::setenv("PLKLOGMARKER", " has entered the board", 1);  // cut to 11: " has entere"
  EXPECT_EQ(logMarker(), " has entere");
  // The name ends where the cut marker begins, so the "d the board" left after it plays no part.
  EXPECT_EQ(nameFromLog(filler(200) + "12:00 Ann Lee has entered the board\r\n"), "Ann Lee");
}

struct LogonLineCase {
  const char* line;
  const char* name;  // nullptr: no logon line
};

// Needs no fixture, since logonLineName gets all it works on as arguments. Some refusals turn on a
// count: the hyphenated name is two words but 42 bytes, past the limit of 39, and
// "2026-12-22-13-00" runs over the 11 characters of a date. "-22-Dec" passes because its first
// dash is taken as the mark.
TEST(LogonLine, OnlyTheTimeTheNameAndTheMarkerAtTheLineStart) {
  const LogonLineCase cases[] = {
      {"12:00 John Smith logged on", "John Smith"},
      {"9:05 John Smith logged on", "John Smith"},
      {"12:00:59   John Smith logged on (node 2)", "John Smith"},
      {"12:00\tJohn Smith logged on", "John Smith"},
      // Words before the name, or caller text that carries the marker.
      {"12:00 Evil John Smith logged on", nullptr},
      {"Mallory Q Sysop Name logged on", nullptr},
      {"12:05 Chat reason: hi Sysop Name logged on", nullptr},
      {"12:05 Chat: Sysop Name logged on", nullptr},
      {"John Smith logged on", nullptr},
      {" 12:00 John Smith logged on", nullptr},
      {"12:0 John Smith logged on", nullptr},
      {"123:00 John Smith logged on", nullptr},
      {"12:00John Smith logged on", nullptr},
      {"12:00 Zaphod logged on", nullptr},
      {"12:00 John Smith", nullptr},
      {"12:00 Johnathan-Alexander Montgomery-Smithersons logged on", nullptr},
      // A date, a mark or both before the time, as boards write them.
      {"22-Dec 13:00:00 Jane Doe logged on", "Jane Doe"},
      {"12/22/26 13:00 Jane Doe logged on", "Jane Doe"},
      {"2026-12-22 13:00 Jane Doe logged on", "Jane Doe"},
      {"22.12.2026\t13:00 Jane Doe logged on", "Jane Doe"},
      {"22-Dec-2026 13:00 Jane Doe logged on", "Jane Doe"},
      {"> 13:00 Jane Doe logged on", "Jane Doe"},
      {">13:00 Jane Doe logged on", "Jane Doe"},
      {"* 22-Dec 13:00 Jane Doe logged on", "Jane Doe"},
      {"> 12/22/26 13:00:05  Jane Doe logged on", "Jane Doe"},
      // Still exactly a date, a mark and a time: no words and no second date before
      // it, and the name still two words.
      {"22-Dec 13:00 Evil Jane Doe logged on", nullptr},
      {"22-Dec 13:00 Zaphod logged on", nullptr},
      {"22-Dec Jane Doe logged on", nullptr},
      {"Mon 22-Dec 13:00 Jane Doe logged on", nullptr},
      {"22-Dec 2026 13:00 Jane Doe logged on", nullptr},
      {"22-Dec13:00 Jane Doe logged on", nullptr},
      {"Dec 13:00 Jane Doe logged on", nullptr},
      {"2026 13:00 Jane Doe logged on", nullptr},
      {"22--12 13:00 Jane Doe logged on", nullptr},
      {"22-Dec- 13:00 Jane Doe logged on", nullptr},
      {"-22-Dec 13:00 Jane Doe logged on", "Jane Doe"},
      {"2026-12-22-13-00 13:00 Jane Doe logged on", nullptr},
      {">> 13:00 Jane Doe logged on", nullptr},
      {"a 13:00 Jane Doe logged on", nullptr},
      {"> > 13:00 Jane Doe logged on", nullptr},
      {"12:00 22-Dec Jane Doe logged on", nullptr},
      {"12:05 Chat: > 13:00 Sysop Name logged on", nullptr},
  };
  for (const auto& c : cases) {
    // A new name for each case, since logonLineName writes it only when it returns true.
    String255 name;
    bool found = logonLineName(c.line, DEFAULT_LOG_MARKER, name);
    EXPECT_EQ(found, c.name != nullptr) << c.line;
    // A line accepted against expectation has already failed above and has a null name, which must
    // not reach the comparison.
    if (found && c.name) {
      EXPECT_EQ(name, c.name) << c.line;
    }
  }
}

TEST_F(CallerIdentityTest, TheNewestLogonLineNamesTheCallerWhateverFollowsIt) {
  // Later lines that carry the marker in other words never name anyone.
  std::string log = filler(200) + "11:00 John Smith logged on\r\n" + filler(200) +
                    std::string(50, '=') + "Zaphod logged on\r\n" +
                    "12:05 Chat reason: hi Sysop Name logged on\r\n12:06 Evil Sysop Name logged on\r\n" +
                    std::string(9000, 'x') + " Sysop Name logged on\r\n" + filler(100);
  // Walking back, the reader meets the long line first, already cut down but still over 255
  // characters. Then come spans of three and five words, and a line that has no time after its
  // mark. Each is refused, and the walk goes on to John Smith.
  EXPECT_EQ(nameFromLog(log), "John Smith");
}

TEST_F(CallerIdentityTest, AnOverlongLineIsNoLogonLine) {
  // Its start lies blocks back; the end read first must not pass for a line of its own.
  EXPECT_EQ(nameFromLog("11:00 John Smith logged on\r\n12:00 " + std::string(3 * LOG_BLOCK_SIZE, 'x') +
                        "\r12:01 Jane Doe logged on"),
            "Jane Doe");
  // No break stands before "12:01" here, so those words are the end of the long line. In the case
  // above a lone carriage return makes them a line of their own.
  EXPECT_EQ(nameFromLog("11:00 John Smith logged on\r\n" + std::string(3 * LOG_BLOCK_SIZE, 'x') +
                        "12:01 Jane Doe logged on\r\n"),
            "John Smith");
}

TEST_F(CallerIdentityTest, ADatedLogNamesTheNewestCaller) {
  std::string log = "22-Dec 11:00:00 John Smith logged on\r\n22-Dec 11:30:00 Read message 17\r\n"
                    "22-Dec 12:00:00 Jane Doe logged on\r\n22-Dec 12:01:10 Jane Doe read the bulletins\r\n";
  EXPECT_EQ(nameFromLog(filler(2000) + log), "Jane Doe");
  // A mark and a date before the time do not loosen the rule for the name: "Chat: Sysop Name" is
  // three words.
  EXPECT_EQ(nameFromLog("> 12/22/26 11:00 John Smith logged on\r\n> 12/22/26 12:00 Chat: Sysop Name logged on\r\n"),
            "John Smith");
}

TEST_F(CallerIdentityTest, NoLogNoMarkerOrLocalFile) {
  EXPECT_EQ(nameFromLog(filler(5000)), "Unknown");
  config.logFilePath = "MISSING.LOG";
  readCallerName();
  EXPECT_EQ(session.callerName, "Unknown");
  config.logFilePath = "";
  readCallerName();
  EXPECT_EQ(session.callerName, "Unknown");
  // This mode is looked at before the log path, so the name comes from the file being edited.
  session.localFileMode = true;
  session.localFileName = "LETTER.TXT";
  readCallerName();
  EXPECT_EQ(session.callerName, "File: LETTER.TXT");
}

// A blank line trims to nothing and would equal an empty name, so sameUserName turns empty names
// away first; the last two cases hold it to that.
TEST_F(CallerIdentityTest, PrivilegedCallersFromTheirFile) {
  struct Case {
    const char* name;
    const char* lines;
    bool privileged;
  } cases[] = {
      {"Jane Doe", "Bob Stone\r\njane doe\r\n", true},
      {"Jane Doe", "Doe\r\n", false},
      {"Jane Doe", "  JANE DOE \t\r\n", true},
      // A name is privileged whole, never by a prefix of a listed one or of its own.
      {"John S", "John Smith\r\n", false},
      {"john smit", "John Smith\r\n", false},
      {"John Smith", "JOHN SMITHSON\r\n", false},
      {"John Smithson", "John Smith\r\n", false},
      {"Unknown", "Unknown callers welcome\r\n", false},
      {"", "\r\nanything\r\n", false},
      {"", "   \r\n", false},
  };
  for (const Case& c : cases) {
    write("PENLARK.PRV", c.lines);
    session.callerName = c.name;
    readPrivileged();
    EXPECT_EQ(session.privileged, c.privileged) << c.name << " / " << c.lines;
  }
  fs::remove("PENLARK.PRV");
  session.callerName = "Jane Doe";
  readPrivileged();
  EXPECT_FALSE(session.privileged);

  // Demo mode grants the flag without a list, and replaces the caller's name as well.
  session.demoMode = true;
  readPrivileged();
  EXPECT_EQ(session.callerName, "Demo Mode");
  EXPECT_TRUE(session.privileged);
}

TEST_F(CallerIdentityTest, BannerOnlyWhenTheLocalDisplayIsOff) {
  session.localEcho = session.localKeyboard = true;
  session.titleText = "Penlark 1.20 - Test BBS";
  session.callerName = "Jane Doe";
  session.privileged = true;
  // Must not be 0, or showBanner returns before it writes anything.
  session.params.baudRate = 38400;
  showBanner();  // local display on: nothing
  EXPECT_EQ(link.local, "");

  config.localDisplay = 0;
  showBanner();
  // The clearing sequence goes out on the caller's link, while the banner text is collected in
  // link.local.
  EXPECT_EQ(link.sent(), "\x1b[2J\x1b[H");
  EXPECT_NE(link.local.find("Penlark 1.20 - Test BBS\r\n" + std::string(HELP_PROMPT) +
                            "\r\n\r\nUser name : Jane Doe\r\nBaud rate : 38400\r\n(Priv)"),
            std::string::npos);
  EXPECT_FALSE(session.localEcho);
  EXPECT_FALSE(session.localKeyboard);
}

}  // namespace
