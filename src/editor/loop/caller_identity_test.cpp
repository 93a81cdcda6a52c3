#include "editor/loop/caller_identity.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "editor/terminal/terminal_test_support.h"

namespace {

namespace fs = std::filesystem;

class CallerIdentityTest : public TerminalTest {
 protected:
  fs::path dir;
  fs::path oldDir;

  void SetUp() override {
    TerminalTest::SetUp();
    dir = fs::path(::testing::TempDir()) / ("plk_identity_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    oldDir = fs::current_path();
    fs::current_path(dir);
    ::unsetenv("PLKLOGMARKER");
  }
  void TearDown() override {
    fs::current_path(oldDir);
    fs::remove_all(dir);
    ::unsetenv("PLKLOGMARKER");
    TerminalTest::TearDown();
  }
  void write(const std::string& name, const std::string& text) {
    std::FILE* f = std::fopen(name.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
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
    return s.substr(0, bytes - 2) + "\r\n";
  }
};

TEST_F(CallerIdentityTest, NewestLogonLineGivesTheName) {
  std::string log = filler(3000) + "11:58 John Smith logged on\r\n" + filler(2500) +
                    "12:00 Jane Doe logged on\r\n" + filler(300);
  EXPECT_EQ(nameFromLog(log), "Jane Doe");
}

TEST_F(CallerIdentityTest, MarkerNearTheStartOfTheNewestBlock) {
  // The marker lies within the first 40 bytes of the last 1000, once wholly and once
  // cut by the block's start edge; both times the earlier block finds it.
  for (std::size_t into : {10u, 35u}) {
    std::string log = filler(2000) + "11:00 John Smith logged on\r\n" + filler(700) +
                      "12:00 Jane Doe logged on";
    std::size_t markerAt = log.size() - 10;
    log += "\r\n" + filler(2000);
    log.resize(markerAt + 1000 - into);  // the newest block starts `into` bytes before it
    EXPECT_EQ(nameFromLog(log), "Jane Doe") << into;
  }
}

TEST_F(CallerIdentityTest, ShortLogIsReadWhole) {
  // A new board's log: the logon line near (or at) the start of the file still counts.
  EXPECT_EQ(nameFromLog("Boot\r\n09:00 Jane Doe logged on\r\n"), "Jane Doe");
  EXPECT_EQ(nameFromLog("Jane Doe logged on\r\n"), "Jane Doe");
  EXPECT_EQ(nameFromLog(filler(100) + "09:00 Jane Doe logged on\r\n"), "Jane Doe");
}

TEST_F(CallerIdentityTest, MarkerCaseAndSetting) {
  EXPECT_EQ(nameFromLog(filler(200) + "12:00 jane doe LOGGED ON\r\n"), "jane doe");
  ::setenv("PLKLOGMARKER", " has entered the board", 1);  // cut to 11: " has entere"
  EXPECT_EQ(logMarker(), " has entere");
  EXPECT_EQ(nameFromLog(filler(200) + "12:00 Ann Lee has entered the board\r\n"), "Ann Lee");
}

TEST_F(CallerIdentityTest, UnusableNewestNameFallsBackToAnOlderLogon) {
  std::string log = filler(200) + "11:00 John Smith logged on\r\n" + filler(200) +
                    std::string(50, '=') + "Zaphod logged on\r\n";
  EXPECT_EQ(nameFromLog(log), "John Smith");
}

TEST_F(CallerIdentityTest, NameAtTheStartOfALineTakesNothingOfTheLineBefore) {
  EXPECT_EQ(nameFromLog(filler(200) + "Jane Doe logged on\r\n"), "Jane Doe");
}

TEST_F(CallerIdentityTest, NoLogNoMarkerOrLocalFile) {
  EXPECT_EQ(nameFromLog(filler(5000)), "Unknown");
  config.logFilePath = "MISSING.LOG";
  readCallerName();
  EXPECT_EQ(session.callerName, "Unknown");
  config.logFilePath = "";
  readCallerName();
  EXPECT_EQ(session.callerName, "Unknown");
  session.localFileMode = true;
  session.localFileName = "LETTER.TXT";
  readCallerName();
  EXPECT_EQ(session.callerName, "File: LETTER.TXT");
}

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
  session.params.baudRate = 38400;
  showBanner();  // local display on: nothing
  EXPECT_EQ(link.local, "");

  config.localDisplay = 0;
  showBanner();
  EXPECT_EQ(link.sent, "\x1b[2J\x1b[H");
  EXPECT_NE(link.local.find("Penlark 1.20 - Test BBS\r\n" + std::string(HELP_PROMPT) +
                            "\r\n\r\nUser name : Jane Doe\r\nBaud rate : 38400\r\n(Priv)"),
            std::string::npos);
  EXPECT_FALSE(session.localEcho);
  EXPECT_FALSE(session.localKeyboard);
}

}  // namespace
