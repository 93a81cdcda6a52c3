#include "editor/terminal/link.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "editor/terminal/session_state.h"
#include "editor/terminal/terminal_type.h"
#include "platform/caller_line.h"
#include "platform/host_env.h"
#include "platform/line_device.h"
#include "platform/program_exit_test_support.h"

namespace {

// The far end of the line, with what the link asked of it.
struct RecordingCaller : LineDevice {
  bool answers = true;
  bool carrierUp = true;
  bool takes = true;       // the line takes what is written
  bool allSent = true;     // and it has left the device
  std::vector<int> ports;
  std::vector<std::uint32_t> speeds;
  std::string sent, local, input;

  bool open(int port) override {
    ports.push_back(port);
    return answers;
  }
  void setSpeed(std::uint32_t bps) override { speeds.push_back(bps); }
  long read(std::uint8_t* into, std::size_t room) override {
    std::size_t n = input.size() < room ? input.size() : room;
    input.copy(reinterpret_cast<char*>(into), n);
    input.erase(0, n);
    return static_cast<long>(n);
  }
  long write(const std::uint8_t* bytes, std::size_t count) override {
    if (!takes) return 0;
    sent.append(reinterpret_cast<const char*>(bytes), count);
    return static_cast<long>(count);
  }
  std::size_t unsent() override { return allSent ? 0 : 1; }
  bool carrier() override { return carrierUp; }
};

RecordingCaller* current = nullptr;
void recordLocal(std::uint8_t ch) { current->local.push_back(static_cast<char>(ch)); }

class Link : public ::testing::Test {
 protected:
  void SetUp() override {
    session = SessionState{};
    config = makeDefaultConfig();
    serialLink = LinkState{};
    terminalType = TerminalTypeState{};
    terminalType.fromSetting = true;  // nothing is asked at start-up
    current = &fake;
    serialLink.localWrite = recordLocal;
    installFakeClock(1000);
    lineUseDevice(&fake);
  }
  void TearDown() override {
    lineUseDevice(nullptr);
    removeFakeClock();
    serialLink = LinkState{};
    terminalType = TerminalTypeState{};
  }
  void openAsCaller(std::int32_t port = 1, std::int32_t baud = 2400) {
    session.linkOpen = openLink(port, baud);
    session.remoteInput = session.remoteOutput = session.linkOpen;
  }
  const std::string& sent() {
    pushLink();
    return fake.sent;
  }
  RecordingCaller fake;
};

}  // namespace

class LinkBaud : public Link, public ::testing::WithParamInterface<std::int32_t> {};

// The speed reaches the line in bits per second, whatever it is: no code on the way
// folds an unknown one into 19200 or cuts 115200 to 16 bits.
TEST_P(LinkBaud, ProgramsTheLineWithTheSpeedGiven) {
  ASSERT_TRUE(openLink(2, GetParam()));
  ASSERT_EQ(1u, fake.speeds.size());
  EXPECT_EQ(static_cast<std::uint32_t>(GetParam()), fake.speeds[0]);
  for (auto p : fake.ports) EXPECT_EQ(1, p);  // command-line port 2 is the line's port 1
}

INSTANTIATE_TEST_SUITE_P(Cases, LinkBaud, ::testing::Values(300, 2400, 14400, 19200, 38400, 57600, 115200, 230400));

TEST_F(Link, NoCallerMeansNoLineSetting) {
  fake.answers = false;
  EXPECT_FALSE(openLink(1, 2400));
  EXPECT_TRUE(fake.speeds.empty());
}

TEST_F(Link, SendMirrorsAndQuietModeDropsTheBell) {
  openAsCaller();
  session.localEcho = true;
  sendChar('A');
  sendChar(0x07);
  EXPECT_EQ("A\x07", sent());
  EXPECT_EQ("A\x07", fake.local);
  config.quietMode = 1;
  sendChar(0x07);
  EXPECT_EQ("A\x07", sent());
  EXPECT_EQ("A\x07", fake.local);
  session.localEcho = false;
  sendChar('B');
  EXPECT_EQ("A\x07" "B", sent());
  EXPECT_EQ("A\x07", fake.local);
  sendLocalString("sysop");
  sendLocalNewLine();
  EXPECT_EQ("A\x07sysop\r\n", fake.local);
}

// What sendChar queues goes to the line when the burst ends, in one write.
TEST_F(Link, ABurstGoesOutWhenPushed) {
  openAsCaller();
  for (char c : std::string("hello")) sendChar(static_cast<std::uint8_t>(c));
  EXPECT_EQ("", fake.sent);
  pushLink();
  EXPECT_EQ("hello", fake.sent);
}

static RecordingCaller* dying = nullptr;
static long long startedAt = 0;
static long long cutOffAt = 0;  // when the timeout cut the call off: the exit path's own drain comes after
static void noteCutOff() { cutOffAt = monotonicMillis(); }

static void reportFake() {
  std::string local;
  for (char c : dying->local) local += c == '\r' ? std::string("<CR>") : c == '\n' ? std::string("<LF>") : std::string(1, c);
  // What the death test reads is the check: a line lost here fails it.
  static_cast<void>(std::fprintf(stderr, "waited=%lld sent=%zu local=%s\n", cutOffAt - startedAt,
                                 dying->sent.size(), local.c_str()));
}

TEST_F(Link, FullTransmitBufferEndsWithModemTimeout) {
  openAsCaller();
  fake.takes = false;
  const std::uint8_t x = 'x';
  std::size_t queued = 0;
  while (lineWrite(&x, 1) == 1) ++queued;
  EXPECT_GT(queued, 0u);
  session.localEcho = true;
  dying = &fake;
  startedAt = monotonicMillis();
  setCallCutOffHandler(noteCutOff);
  EXPECT_EXIT(exitAsProgram([] {
        if (std::atexit(reportFake) != 0) std::abort();
        sendChar('x');
      }),
      ::testing::ExitedWithCode(1), "waited=10000 sent=0 local=Penlark : Modem timeout.<CR><LF>\n");
}

TEST_F(Link, InputCarrierAndDrain) {
  EXPECT_FALSE(carrierLost());
  EXPECT_TRUE(outputDrained());
  std::uint8_t ch = 0;
  EXPECT_FALSE(readCallerChar(ch));
  openAsCaller();
  fake.input = "hi";
  EXPECT_TRUE(callerCharWaiting());
  EXPECT_TRUE(readCallerChar(ch));
  EXPECT_EQ('h', ch);
  purgeCallerInput();
  EXPECT_FALSE(readCallerChar(ch));
  fake.carrierUp = false;
  fake.allSent = false;
  EXPECT_TRUE(carrierLost());
  EXPECT_FALSE(outputDrained());
  EXPECT_EXIT(exitAsProgram(watchCarrier), ::testing::ExitedWithCode(1), "");
  closeLink();
  EXPECT_FALSE(lineIsOpen());
}

TEST_F(Link, LineThatNeverEmptiesEndsWithModemTimeout) {
  openAsCaller();
  session.localEcho = true;
  fake.allSent = false;
  // Checks close together, as the key wait makes them, keep the count running.
  EXPECT_FALSE(outputDrainedInTime());
  for (int i = 0; i < 10; ++i) {
    advanceFakeClock(STUCK_LINE_MILLIS / 10 - 1);
    EXPECT_FALSE(outputDrainedInTime());
  }
  // Emptying in time starts the count afresh.
  fake.allSent = true;
  EXPECT_TRUE(outputDrainedInTime());
  fake.allSent = false;
  EXPECT_FALSE(outputDrainedInTime());
  // So does time away from the key wait (a shell, a transfer).
  advanceFakeClock(STUCK_LINE_MILLIS);
  EXPECT_FALSE(outputDrainedInTime());
  for (int i = 0; i < 9; ++i) {
    advanceFakeClock(DRAIN_CHECK_GAP_MILLIS);
    EXPECT_FALSE(outputDrainedInTime());
  }
  advanceFakeClock(STUCK_LINE_MILLIS - 9 * DRAIN_CHECK_GAP_MILLIS);
  dying = &fake;
  startedAt = monotonicMillis();
  setCallCutOffHandler(noteCutOff);
  EXPECT_EXIT(exitAsProgram([] {
        if (std::atexit(reportFake) != 0) std::abort();
        outputDrainedInTime();
      }),
      ::testing::ExitedWithCode(1), "waited=0 sent=0 local=Penlark : Modem timeout.<CR><LF>\n");
}
