#include "editor/terminal/link.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "editor/terminal/session_state.h"
#include "platform/fossil.h"

namespace {

struct FakeFossil : FossilDriver {
  std::uint16_t answer = FOSSIL_SIGNATURE;
  std::uint16_t statusBits = FOSSIL_CARRIER | FOSSIL_TX_ROOM | FOSSIL_TX_EMPTY;
  std::vector<std::uint16_t> ports;
  std::vector<std::uint32_t> speeds;
  std::string sent, local, input;
  int statusCalls = 0, purges = 0, deinits = 0;

  std::uint16_t initialise(std::uint16_t port) override { ports.push_back(port); return answer; }
  void setSpeed(std::uint16_t port, std::uint32_t bps) override { ports.push_back(port); speeds.push_back(bps); }
  void transmit(std::uint16_t port, std::uint8_t ch) override { ports.push_back(port); sent.push_back(char(ch)); }
  std::uint8_t receive(std::uint16_t) override {
    std::uint8_t c = std::uint8_t(input.front());
    input.erase(0, 1);
    return c;
  }
  std::uint16_t status(std::uint16_t port) override {
    ports.push_back(port);
    ++statusCalls;
    return std::uint16_t(statusBits | (input.empty() ? 0 : FOSSIL_DATA_READY));
  }
  void deinitialise(std::uint16_t) override { ++deinits; }
  void purgeInput(std::uint16_t) override { ++purges; input.clear(); }
  void localWrite(std::uint8_t ch) override { local.push_back(char(ch)); }
  int pollDescriptor() const override { return -1; }
};

class Link : public ::testing::Test {
 protected:
  void SetUp() override {
    session = SessionState{};
    config = makeDefaultConfig();
    serialLink = LinkState{};
    setFossilDriver(&fake);
  }
  void TearDown() override { setFossilDriver(nullptr); }
  void openAsCaller(std::int32_t port = 1, std::int32_t baud = 2400) {
    session.linkOpen = openLink(port, baud);
    session.remoteInput = session.remoteOutput = session.linkOpen;
  }
  FakeFossil fake;
};

}  // namespace

class LinkBaud : public Link, public ::testing::WithParamInterface<std::int32_t> {};

// The speed reaches the line in bits per second, whatever it is: no code on the way
// folds an unknown one into 19200 or cuts 115200 to 16 bits.
TEST_P(LinkBaud, ProgramsTheLineWithTheSpeedGiven) {
  ASSERT_TRUE(openLink(2, GetParam()));
  ASSERT_EQ(1u, fake.speeds.size());
  EXPECT_EQ(static_cast<std::uint32_t>(GetParam()), fake.speeds[0]);
  for (auto p : fake.ports) EXPECT_EQ(1, p);  // command-line port 2 is FOSSIL port 1
}

INSTANTIATE_TEST_SUITE_P(Cases, LinkBaud, ::testing::Values(300, 2400, 14400, 19200, 38400, 57600, 115200, 230400));

TEST_F(Link, NoDriverMeansNoLineSetting) {
  fake.answer = 0x1234;
  EXPECT_FALSE(openLink(1, 2400));
  EXPECT_TRUE(fake.speeds.empty());
}

TEST_F(Link, SendMirrorsAndQuietModeDropsTheBell) {
  openAsCaller();
  session.localEcho = true;
  sendChar('A');
  sendChar(0x07);
  EXPECT_EQ("A\x07", fake.sent);
  EXPECT_EQ("A\x07", fake.local);
  config.quietMode = 1;
  sendChar(0x07);
  EXPECT_EQ("A\x07", fake.sent);
  EXPECT_EQ("A\x07", fake.local);
  session.localEcho = false;
  sendChar('B');
  EXPECT_EQ("A\x07" "B", fake.sent);
  EXPECT_EQ("A\x07", fake.local);
  sendLocalString("sysop");
  sendLocalNewLine();
  EXPECT_EQ("A\x07sysop\r\n", fake.local);
}

static FakeFossil* dying = nullptr;

static void reportFake() {
  std::string local;
  for (char c : dying->local) local += c == '\r' ? std::string("<CR>") : c == '\n' ? std::string("<LF>") : std::string(1, c);
  std::fprintf(stderr, "polls=%d sent=%zu local=%s\n", dying->statusCalls, dying->sent.size(), local.c_str());
}

TEST_F(Link, FullTransmitBufferEndsWithModemTimeout) {
  openAsCaller();
  session.localEcho = true;
  fake.statusBits = FOSSIL_CARRIER;
  dying = &fake;
  EXPECT_EXIT(
      {
        std::atexit(reportFake);
        sendChar('x');
      },
      ::testing::ExitedWithCode(1), "polls=1000 sent=0 local=Penlark : Modem timeout.<CR><LF>\n");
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
  fake.statusBits = FOSSIL_TX_ROOM;
  EXPECT_TRUE(carrierLost());
  EXPECT_FALSE(outputDrained());
  EXPECT_EXIT(watchCarrier(), ::testing::ExitedWithCode(1), "");
  closeLink();
  EXPECT_EQ(1, fake.deinits);
}

namespace {
long long fakeMillis = 0;
long long readFakeMillis() { return fakeMillis; }
}  // namespace

TEST_F(Link, LineThatNeverEmptiesEndsWithModemTimeout) {
  openAsCaller();
  session.localEcho = true;
  serialLink.millis = readFakeMillis;
  fakeMillis = 1000;
  fake.statusBits = FOSSIL_CARRIER | FOSSIL_TX_ROOM;
  // Checks close together, as the key wait makes them, keep the count running.
  EXPECT_FALSE(outputDrainedInTime());
  for (int i = 0; i < 10; ++i) {
    fakeMillis += STUCK_LINE_MILLIS / 10 - 1;
    EXPECT_FALSE(outputDrainedInTime());
  }
  // Emptying in time starts the count afresh.
  fake.statusBits |= FOSSIL_TX_EMPTY;
  EXPECT_TRUE(outputDrainedInTime());
  fake.statusBits = FOSSIL_CARRIER | FOSSIL_TX_ROOM;
  EXPECT_FALSE(outputDrainedInTime());
  // So does time away from the key wait (a shell, a transfer).
  fakeMillis += STUCK_LINE_MILLIS;
  EXPECT_FALSE(outputDrainedInTime());
  for (int i = 0; i < 9; ++i) {
    fakeMillis += DRAIN_CHECK_GAP_MILLIS;
    EXPECT_FALSE(outputDrainedInTime());
  }
  fakeMillis += STUCK_LINE_MILLIS - 9 * DRAIN_CHECK_GAP_MILLIS;
  dying = &fake;
  EXPECT_EXIT(
      {
        std::atexit(reportFake);
        outputDrainedInTime();
      },
      ::testing::ExitedWithCode(1), "sent=0 local=Penlark : Modem timeout.<CR><LF>\n");
}
