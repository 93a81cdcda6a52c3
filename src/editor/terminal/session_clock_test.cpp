#include "editor/terminal/session_clock.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "editor/terminal/terminal_test_support.h"
#include "platform/program_exit_test_support.h"

namespace {

constexpr std::int32_t hms(int h, int m, int s) { return h * 3600 + m * 60 + s; }

class SessionClockTest : public TerminalTest {
 protected:
  void SetUp() override {
    TerminalTest::SetUp();
    session.params.idleLimit = 0;  // the time tests are not about inactivity
  }
  void startAt(std::int32_t now, std::int32_t minutes) {
    fakeClockNow() = now;
    session.params.minutesLeft = minutes;
    startSessionClock();
    sessionClock.lastKeyTime = now;
  }
  // One check through the status update, as the key wait makes it.
  void checkAt(std::int32_t now) {
    fakeClockNow() = now;
    sessionClock.checkedSecond = -1;
    screen.helpPromptShown = false;
    link.take();
    updateStatus();
    if (!status.messageBusy) updateStatus();  // the next idle pass draws what was checked
  }
  std::string row2() {
    return std::string(reinterpret_cast<const char*>(screen.desiredScreen[1]), SCREEN_COLS);
  }
  bool rowShows(const std::string& text) { return row2().find(text) != std::string::npos; }
};

TEST_F(SessionClockTest, DeadlinePastMidnightCountsOn) {
  startAt(hms(23, 50, 0), 30);
  checkAt(hms(0, 5, 0));
  EXPECT_EQ(sessionClock.timeLeftText, "Time left:   15");
  checkAt(hms(0, 19, 30));
  EXPECT_EQ(sessionClock.timeLeftText, "Time left:    1");
  // Reached after midnight, the deadline still ends the call, and so does any check
  // after it.
  for (std::int32_t late : {hms(0, 20, 0), hms(0, 25, 0), hms(9, 0, 0)}) {
    EXPECT_EXIT(exitAsProgram([&] { checkAt(late); }), ::testing::ExitedWithCode(2), "") << late;
  }
  // A session running past the next midnight counts its hours from its own day.
  startAt(hms(10, 0, 0), 1200);
  checkAt(hms(5, 59, 0));
  EXPECT_EQ(sessionClock.timeLeftText, "Time left:    1");
  EXPECT_EXIT(exitAsProgram([&] { checkAt(hms(6, 0, 0)); }), ::testing::ExitedWithCode(2), "");
}

TEST_F(SessionClockTest, LastTwoMinutesWarnWithBellAndColour) {
  startAt(hms(12, 0, 0), 30);
  checkAt(hms(12, 0, 0));
  EXPECT_EQ(sessionClock.timeLeftText, "Time left:   30");
  EXPECT_EQ(row2().substr(TIME_FIELD_FIRST - 1, 15), "Time left:   30");
  EXPECT_FALSE(rowShows("hurry"));

  checkAt(hms(12, 28, 0));
  EXPECT_EQ(sessionClock.timeLeftText, "Time left:    2");
  EXPECT_TRUE(rowShows("Please hurry up ..."));
  EXPECT_NE(link.sent().find('\a'), std::string::npos);
  EXPECT_EQ(screen.timeFieldColour, COLOUR_TIME_WARNING);
  for (int c = TIME_FIELD_FIRST; c < TIME_FIELD_FIRST + 15; ++c) EXPECT_EQ(screen.sentScreen[1][c - 1], 0);

  checkAt(hms(12, 28, 30));  // still 2 minutes: no second warning
  EXPECT_EQ(link.sent().find('\a'), std::string::npos);
  checkAt(hms(12, 29, 0));
  EXPECT_EQ(sessionClock.timeLeftText, "Time left:    1");
  EXPECT_NE(link.sent().find('\a'), std::string::npos);

  link.echoToStderr = true;
  EXPECT_EXIT(exitAsProgram([&] { checkAt(hms(12, 30, 0)); }), ::testing::ExitedWithCode(2), "Time limit exceeded\r\n");
}

TEST_F(SessionClockTest, TwoMinutesAtTheStartWarnOnlyAtTheLastMinute) {
  startAt(hms(12, 0, 0), 2);
  checkAt(hms(12, 0, 0));
  EXPECT_EQ(screen.timeFieldColour, COLOUR_STATUS);
  EXPECT_EQ(link.sent().find('\a'), std::string::npos);
  checkAt(hms(12, 1, 0));
  EXPECT_TRUE(rowShows("Please hurry up ..."));
}

TEST_F(SessionClockTest, InactivityWarnsThenEnds) {
  session.params.idleLimit = 60;
  startAt(hms(12, 0, 0), 30);
  checkAt(hms(12, 0, 35));
  EXPECT_FALSE(rowShows("inactivity"));
  checkAt(hms(12, 0, 36));
  EXPECT_TRUE(rowShows("User inactivity time out, hangup in 20 sec."));
  EXPECT_NE(link.sent().find('\a'), std::string::npos);
  checkAt(hms(12, 0, 50));  // again at every check
  EXPECT_NE(link.sent().find('\a'), std::string::npos);
  checkAt(hms(12, 1, 0));   // at the limit, not past it
  link.echoToStderr = true;
  EXPECT_EXIT(exitAsProgram([&] { checkAt(hms(12, 1, 1)); }), ::testing::ExitedWithCode(2), "Idle time limit exceeded\r\n");
}

// A banner read for longer than the limit before the editor starts is not idle time.
TEST_F(SessionClockTest, InactivityCountsFromTheStartNotFromABannerBeforeIt) {
  session.params.idleLimit = 45;
  fakeClockNow() = hms(12, 0, 0);
  sessionClock.lastKeyTime = hms(12, 0, 0);  // the door started; the banner is read
  fakeClockNow() = hms(12, 0, 50);
  session.params.minutesLeft = 30;
  startSessionClock();  // the key dismissed it and the caller can type
  checkAt(hms(12, 0, 50));
  EXPECT_FALSE(rowShows("inactivity"));
  checkAt(hms(12, 1, 10));
  EXPECT_FALSE(rowShows("inactivity"));
  checkAt(hms(12, 1, 11));
  EXPECT_TRUE(rowShows("User inactivity"));
}

TEST_F(SessionClockTest, InactivityAcrossMidnightCountsTheRealTime) {
  session.params.idleLimit = 60;
  startAt(hms(23, 59, 50), 30);
  checkAt(hms(0, 0, 30));
  EXPECT_TRUE(rowShows("User inactivity"));
  EXPECT_EXIT(exitAsProgram([&] { checkAt(hms(0, 0, 51)); }), ::testing::ExitedWithCode(2), "");
}

TEST_F(SessionClockTest, NoIdleLimitAndLocalUseWithoutTheCheck) {
  session.params.idleLimit = 0;
  startAt(hms(12, 0, 0), 30);
  checkAt(hms(12, 20, 0));
  EXPECT_FALSE(rowShows("inactivity"));

  session.params.idleLimit = 45;
  session.linkOpen = session.remoteInput = session.remoteOutput = false;
  config.localIdleCheck = 0;
  checkAt(hms(12, 21, 0));
  EXPECT_FALSE(rowShows("inactivity"));
  config.localIdleCheck = 1;
  EXPECT_EXIT(exitAsProgram([&] { checkAt(hms(12, 22, 0)); }), ::testing::ExitedWithCode(2), "");
}

TEST_F(SessionClockTest, LocalFileModeHasNoLimitsAndNoTimeField) {
  session.localFileMode = true;
  startAt(hms(12, 0, 0), 3);
  checkAt(hms(13, 0, 0));
  EXPECT_EQ(row2().substr(TIME_FIELD_FIRST - 1, 15), std::string(15, ' '));
  EXPECT_EQ(row2().substr(63, 6), "Insert");
}

// The key wait wakes once a second of the clock, and the limits are checked once in
// each: however often the status is updated within a second, the inactivity warning
// rings once.
TEST_F(SessionClockTest, LimitsAreCheckedOnceInEachSecondOfTheClock) {
  session.params.idleLimit = 30;
  startAt(hms(12, 0, 0), 30);
  sessionClock.checkedSecond = -1;
  auto bellsOver = [&](int updates) {
    link.take();
    for (int i = 0; i < updates; ++i) {
      screen.helpPromptShown = false;
      updateStatus();
    }
    std::string sent = link.take();
    return std::count(sent.begin(), sent.end(), '\a');
  };
  fakeClockNow() = hms(12, 0, 10);  // idle past the warning
  EXPECT_EQ(bellsOver(300), 1);
  EXPECT_EQ(bellsOver(300), 0) << "the same second";
  fakeClockNow() = hms(12, 0, 11);
  EXPECT_EQ(bellsOver(300), 1);
}

}  // namespace
