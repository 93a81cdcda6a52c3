// For unit tests of the caller's terminal: a caller at the far end of the real line
// who records what is sent and plays scripted input, settable clocks, and a fixture
// that puts the editor's terminal state back to a fresh caller session.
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
#include "editor/terminal/terminal_reset.h"
#include "platform/caller_line.h"
#include "platform/line_device.h"
#include "platform/host_env.h"

// The caller at the far end of the real caller's line, in the test's own memory.
class FakeCaller : public LineDevice {
 public:
  std::string local;  // to the local screen
  // Caller input: each burst becomes readable only after the editor's wait has let time
  // pass on the fake clock, so the editor's key wait has to wait between bursts.
  std::deque<std::string> bursts;
  std::string input;  // sent by the caller, not yet taken by the line
  bool carrierUp = true;
  bool txEmpty = true;
  // In a death test the child's output is read from its stderr.
  bool echoToStderr = false;
  bool takesNothing = false;  // the line takes no byte: a caller who stopped reading

  void type(const std::string& bytes) { bursts.push_back(bytes); }

  bool open(int) override { return true; }
  void setSpeed(std::uint32_t) override {}
  // One byte a read, so what the editor has not read yet stays here, but for the one
  // byte the line may hold (see unread).
  long read(std::uint8_t* into, std::size_t room) override {
    if (input.empty() && !bursts.empty() && monotonicMillis() != releasedAt_) {
      input = bursts.front();
      bursts.pop_front();
      releasedAt_ = monotonicMillis();
    }
    if (lastGiven_ < 0) lastGiven_ = monotonicMillis();
    if (input.empty()) {
      if (bursts.empty() && monotonicMillis() - lastGiven_ > NEVER_MILLIS) {
        // The abort fails the test whether or not the reason gets out.
        static_cast<void>(std::fprintf(stderr, "FakeCaller: the editor waits for a key the test never sends\n"));
        std::abort();
      }
      return 0;
    }
    if (room == 0) return 0;
    into[0] = static_cast<std::uint8_t>(input.front());
    input.erase(0, 1);
    lastGiven_ = monotonicMillis();
    return 1;
  }
  long write(const std::uint8_t* bytes, std::size_t count) override {
    if (takesNothing) return 0;
    sent_.append(reinterpret_cast<const char*>(bytes), count);
    if (echoToStderr) static_cast<void>(std::fwrite(bytes, 1, count, stderr));  // a debugging aid: what is lost costs nothing
    return static_cast<long>(count);
  }
  std::size_t unsent() override { return txEmpty ? 0 : 1; }
  // The next burst comes a moment after the editor starts to wait for it.
  long long millisUntilInput() override { return input.empty() && !bursts.empty() ? 1 : -1; }
  bool carrier() override { return carrierUp; }

  // What reached the caller: the line's queue is pushed first, as a burst's end does.
  const std::string& sent() {
    linePush();
    return sent_;
  }
  std::string take() {
    linePush();
    std::string s;
    s.swap(sent_);
    return s;
  }
  // Keys the editor has not read, in the line or still here.
  std::size_t unread() {
    const std::size_t held = lineBytesWaiting();
    return held + input.size();
  }
  void dropInput() {
    input.clear();
    linePurgeInput();
  }

 private:
  static constexpr long long NEVER_MILLIS = 24LL * 3600 * 1000;
  std::string sent_;
  long long releasedAt_ = -1;
  long long lastGiven_ = -1;
};

inline std::int32_t& fakeClockNow() {
  static std::int32_t now = 12 * 3600;
  return now;
}
inline std::int32_t fakeClock() { return fakeClockNow(); }

// A caller on line at 2400 bits/s with a link, a fresh screen and the default colours.
class TerminalTest : public ::testing::Test {
 protected:
  FakeCaller link;

  void SetUp() override {
    resetTerminalState();
    useConfig(makeDefaultConfig());
    session.params.baudRate = 2400;
    session.linkOpen = session.remoteInput = session.remoteOutput = true;
    session.refreshBudget = 2000;
    fakeClockNow() = 12 * 3600;
    setClockSource(fakeClock);
    sessionClock.sessionDeadline = fakeClockNow() + 30 * 60;
    sessionClock.lastKeyTime = fakeClockNow();
    serialLink.localWrite = recordLocal;
    localRecord() = &link.local;
    installFakeClock(1000000);
    useCaller(link);
  }
  void TearDown() override {
    lineUseDevice(nullptr);
    removeFakeClock();
    setClockSource(nullptr);
    serialLink = LinkState{};
  }

  // The line of the session goes to `caller` (a fresh port, open, asking nothing).
  static void useCaller(LineDevice& caller) {
    lineUseDevice(&caller);
    LineOptions options;
    options.askTerminal = false;
    lineOpen(0, options);
  }
  static std::string*& localRecord() {
    static std::string* record = nullptr;
    return record;
  }
  static void recordLocal(std::uint8_t ch) {
    if (localRecord()) localRecord()->push_back(static_cast<char>(ch));
  }

  // Refresh until the whole screen has been compared, as the key wait would.
  void refreshAll() {
    for (int i = 0; i < 1000; ++i) {
      if (screen.waitDrain) {
        screen.waitDrain = false;
        continue;
      }
      if (refreshStep(refreshInputs())) return;
    }
    ADD_FAILURE() << "the refresh never finished";
  }
};
