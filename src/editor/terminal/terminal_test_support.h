// For unit tests of the caller's terminal: a FOSSIL driver that records what is sent
// and plays scripted caller input, a settable clock, and a fixture that puts the
// editor's terminal state back to a fresh caller session.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>

#include "config/config_record.h"
#include "editor/message/editor_state.h"
#include "editor/terminal/key_input.h"
#include "editor/terminal/link.h"
#include "editor/terminal/screen.h"
#include "editor/terminal/session_clock.h"
#include "editor/terminal/session_state.h"
#include "editor/terminal/status_line.h"
#include "platform/fossil.h"
#include "platform/host_env.h"

class FakeFossil : public FossilDriver {
 public:
  std::string sent;   // to the caller
  std::string local;  // to the local screen
  // Caller input: each burst becomes readable only after a run of polls that find
  // nothing, so the editor's key wait has to wait between bursts.
  std::deque<std::string> bursts;
  std::string input;
  bool carrier = true;
  bool txEmpty = true;
  bool present = true;
  long idlePolls = 0;
  int emptyPolls = 0;
  static constexpr int POLLS_BETWEEN_BURSTS = 200;

  void type(const std::string& bytes) { bursts.push_back(bytes); }

  std::uint16_t initialise(std::uint16_t) override { return present ? FOSSIL_SIGNATURE : 0; }
  void setSpeed(std::uint16_t, std::uint32_t) override {}
  // In a death test the child's output is read from its stderr.
  bool echoToStderr = false;
  void transmit(std::uint16_t, std::uint8_t ch) override {
    sent.push_back(static_cast<char>(ch));
    if (echoToStderr) std::fputc(ch, stderr);
  }
  std::uint8_t receive(std::uint16_t) override {
    std::uint8_t b = static_cast<std::uint8_t>(input.front());
    input.erase(0, 1);
    return b;
  }
  std::uint16_t status(std::uint16_t) override {
    std::uint16_t s = FOSSIL_TX_ROOM;
    if (carrier) s |= FOSSIL_CARRIER;
    if (txEmpty) s |= FOSSIL_TX_EMPTY;
    if (!input.empty()) return s | FOSSIL_DATA_READY;
    if (!bursts.empty()) {
      if (++emptyPolls >= POLLS_BETWEEN_BURSTS) {
        emptyPolls = 0;
        input = bursts.front();
        bursts.pop_front();
      }
    } else if (++idlePolls > 2000000) {
      std::fprintf(stderr, "FakeFossil: the editor waits for a key the test never sends\n");
      std::abort();
    }
    return s;
  }
  void deinitialise(std::uint16_t) override {}
  void purgeInput(std::uint16_t) override { input.clear(); }
  void localWrite(std::uint8_t ch) override { local.push_back(static_cast<char>(ch)); }
  int pollDescriptor() const override { return -1; }

  std::string take() {
    std::string s;
    s.swap(sent);
    return s;
  }
};

inline std::int32_t& fakeClockNow() {
  static std::int32_t now = 12 * 3600;
  return now;
}
inline std::int32_t fakeClock() { return fakeClockNow(); }

// A caller on line at 2400 bits/s with a link, a fresh screen and the default colours.
class TerminalTest : public ::testing::Test {
 protected:
  FakeFossil link;

  void SetUp() override {
    config = makeDefaultConfig();
    session = SessionState();
    session.params.baudRate = 2400;
    session.linkOpen = session.remoteInput = session.remoteOutput = true;
    session.refreshBudget = 2000;
    screen = ScreenState();
    status = StatusState();
    keyInput = KeyInputState();
    sessionClock = ClockState();
    editor = EditorState();
    fakeClockNow() = 12 * 3600;
    setClockSource(fakeClock);
    sessionClock.sessionDeadline = fakeClockNow() + 30 * 60;
    sessionClock.lastKeyTime = fakeClockNow();
    setFossilDriver(&link);
  }
  void TearDown() override {
    setFossilDriver(nullptr);
    setClockSource(nullptr);
  }

  // Refresh until the whole screen has been compared, as the key wait would.
  void refreshAll() {
    for (int i = 0; i < 1000; ++i) {
      if (screen.waitDrain) {
        screen.waitDrain = false;
        continue;
      }
      if (refreshStep()) return;
    }
    ADD_FAILURE() << "the refresh never finished";
  }
};
