/*
 * Plays the caller, the clock and the node directory for the fuzz targets. One-time initialization
 * enters a scratch directory and stops the clock; the reset then rebuilds the session on a fake
 * line device. The reset also empties the key queue and clears the hang-up flag, so a target
 * scripts its caller after it.
 */
#include "fuzz_session.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <string>

#include "config/config_record.h"
#include "editor/loop/editor_loop.h"
#include "editor/loop/editor_reset.h"
#include "editor/message/edit_history.h"
#include "editor/message/editor_state.h"
#include "editor/message/line_store.h"
#include "editor/terminal/session_state.h"
#include "editor/terminal/key_input.h"
#include "editor/terminal/screen.h"
#include "editor/terminal/session_clock.h"
#include "editor/terminal/status_line.h"
#include "editor/message/quote_state.h"
#include "platform/caller_line.h"
#include "platform/line_device.h"
#include "platform/heap.h"
#include "platform/host_env.h"

namespace {

constexpr std::int32_t NOON = 12 * 3600;

// The caller at the far end of the real line: keys as fast as the editor takes them,
// then blanks for ever, or a hang-up once they are gone.
class FuzzCaller final : public LineDevice {
 public:
  std::deque<std::uint8_t> keys;
  bool hangUpWhenDone = false;

  bool open(int) override { return true; }
  void setSpeed(std::uint32_t) override {}
  // Hands over queued keys first, as many as fit. The blank comes only when no key was given: with
  // three keys left and room for eight, this read returns 3 and the next returns one blank.
  long read(std::uint8_t* into, std::size_t room) override {
    std::size_t n = 0;
    while (n < room && !keys.empty()) {
      into[n++] = keys.front();
      keys.pop_front();
    }
    if (n == 0 && !hangUpWhenDone && room > 0) into[n++] = ' ';
    return static_cast<long>(n);
  }
  // Reports all bytes as taken, and unsent() reports none waiting, so output never backs up.
  long write(const std::uint8_t*, std::size_t count) override { return static_cast<long>(count); }
  std::size_t unsent() override { return 0; }
  // Holds while a key is still queued, so the hang-up cannot overtake the last scripted key.
  bool carrier() override { return !(keys.empty() && hangUpWhenDone); }
};

FuzzCaller caller;
std::string scratch;

std::int32_t frozenClock() { return NOON; }

void removeScratch() {
  // The error_code form reports failure without throwing, which would end the program if it
  // happened in an exit handler.
  std::error_code ec;
  if (!scratch.empty()) std::filesystem::remove_all(scratch, ec);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("PLKCONSOLE", "none", 1);
  unsetenv("PLKPATH");
  // The spelling check (^Q K) runs on the tests' small dictionary: loaded again for
  // every input, a whole language would take most of the fuzzing's time.
  const std::filesystem::path dictionary =
      std::filesystem::path(__FILE__).parent_path() / "../tests/fixtures/spelling/plktest";
  setenv("PLKDICT", dictionary.lexically_normal().c_str(), 1);
  char name[] = "/tmp/plk-fuzz-XXXXXX";
  // The targets write and delete files by relative name, so going on in another directory would
  // touch the files there.
  if (!mkdtemp(name) || chdir(name) != 0) {
    std::perror("fuzz scratch directory");
    std::abort();
  }
  scratch = name;
  if (std::atexit(removeScratch) != 0) std::perror("fuzz: the scratch directory will be left behind");
  setClockSource(frozenClock);
  installFakeClock(0);
  return 0;
}

void fuzzSessionReset() {
  resetEditorState();
  useConfig(makeDefaultConfig());
  session.params.baudRate = 2400;
  session.linkOpen = session.remoteInput = session.remoteOutput = true;
  session.callerName = "Jane Doe";
  session.privileged = true;
  // In seconds: noon is 43200 and the deadline 45000. As the clock stands still, the half hour is
  // not used up.
  sessionClock.sessionDeadline = NOON + 30 * 60;
  sessionClock.lastKeyTime = NOON;
  caller.keys.clear();
  caller.hangUpWhenDone = false;
  // Installed before lineOpen, so that the session opens on this caller.
  lineUseDevice(&caller);
  LineOptions options;
  options.askTerminal = false;
  lineOpen(0, options);
  heapInit(HEAP_DEFAULT_SIZE);
  initLineStores();
  newMessage();
  startHistory();
}

// Adds to the queue, so keys still unread from an earlier call are played first.
void fuzzCallerTypes(std::string_view keys) {
  for (char c : keys) caller.keys.push_back(static_cast<std::uint8_t>(c));
}

void fuzzCallerHangsUpWhenDone() { caller.hangUpWhenDone = true; }

void fuzzWriteFile(const char* name, const std::uint8_t* data, std::size_t size) {
  std::FILE* f = std::fopen(name, "wb");
  if (!f) std::abort();
  // Empty input skips the write but still leaves an empty file, as opening with "wb" creates or
  // truncates it.
  if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
  if (std::fclose(f) != 0) std::abort();
}
