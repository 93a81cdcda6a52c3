#include "fuzz_session.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <string>

#include "config/config_record.h"
#include "editor/loop/editor_loop.h"
#include "editor/message/editor_state.h"
#include "editor/message/line_store.h"
#include "editor/terminal/session_state.h"
#include "editor/terminal/key_input.h"
#include "editor/terminal/screen.h"
#include "editor/terminal/session_clock.h"
#include "editor/terminal/status_line.h"
#include "editor/message/quote_state.h"
#include "platform/fossil.h"
#include "platform/heap.h"
#include "platform/host_env.h"

namespace {

constexpr std::int32_t NOON = 12 * 3600;

class FuzzCaller final : public FossilDriver {
 public:
  std::deque<std::uint8_t> keys;
  bool hangUpWhenDone = false;

  std::uint16_t initialise(std::uint16_t) override { return FOSSIL_SIGNATURE; }
  void setSpeed(std::uint16_t, std::uint32_t) override {}
  void transmit(std::uint16_t, std::uint8_t) override {}
  std::uint8_t receive(std::uint16_t) override {
    if (keys.empty()) return ' ';
    std::uint8_t k = keys.front();
    keys.pop_front();
    return k;
  }
  std::uint16_t status(std::uint16_t) override {
    if (keys.empty() && hangUpWhenDone) return FOSSIL_TX_ROOM | FOSSIL_TX_EMPTY;
    return FOSSIL_CARRIER | FOSSIL_TX_ROOM | FOSSIL_TX_EMPTY | FOSSIL_DATA_READY;
  }
  void deinitialise(std::uint16_t) override {}
  void purgeInput(std::uint16_t) override { keys.clear(); }
  void localWrite(std::uint8_t) override {}
  int pollDescriptor() const override { return -1; }
};

FuzzCaller caller;
std::string scratch;

std::int32_t frozenClock() { return NOON; }

void removeScratch() {
  std::error_code ec;
  if (!scratch.empty()) std::filesystem::remove_all(scratch, ec);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("PLKCONSOLE", "none", 1);
  unsetenv("PLKPATH");
  char name[] = "/tmp/plk-fuzz-XXXXXX";
  if (!mkdtemp(name) || chdir(name) != 0) {
    std::perror("fuzz scratch directory");
    std::abort();
  }
  scratch = name;
  std::atexit(removeScratch);
  setClockSource(frozenClock);
  setFossilDriver(&caller);
  return 0;
}

void fuzzSessionReset() {
  config = makeDefaultConfig();
  session = SessionState();
  session.params.baudRate = 2400;
  session.linkOpen = session.remoteInput = session.remoteOutput = true;
  session.callerName = "Jane Doe";
  session.privileged = true;
  screen = ScreenState();
  status = StatusState();
  keyInput = KeyInputState();
  sessionClock = ClockState();
  sessionClock.sessionDeadline = NOON + 30 * 60;
  sessionClock.lastKeyTime = NOON;
  editor = EditorState();
  quote = QuoteState();
  caller.keys.clear();
  caller.hangUpWhenDone = false;
  heapInit(HEAP_DEFAULT_SIZE);
  initLineStores();
  newMessage();
}

void fuzzCallerTypes(std::string_view keys) {
  for (char c : keys) caller.keys.push_back(static_cast<std::uint8_t>(c));
}

void fuzzCallerHangsUpWhenDone() { caller.hangUpWhenDone = true; }

void fuzzWriteFile(const char* name, const std::uint8_t* data, std::size_t size) {
  std::FILE* f = std::fopen(name, "wb");
  if (!f) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);
}
