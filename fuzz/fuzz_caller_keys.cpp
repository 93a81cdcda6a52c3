// Arbitrary caller bytes through the key map into the editor loop, with no terminal,
// until the caller hangs up or a command ends the session. Whatever the bytes, nothing
// may crash or hang, a message that is saved is saved whole, and undoing every step the
// history holds and redoing them all gives the message back byte for byte.
//
// The session's ends come back here as they come back to the program's top: the end
// unwinds to this function, which stands in for it.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "config/config_record.h"
#include "editor/loop/editor_loop.h"
#include "editor/message/edit_history.h"
#include "editor/message/line_store.h"
#include "editor/terminal/session_state.h"
#include "platform/program_exit.h"
#include "fuzz_session.h"

namespace {

std::string readFile(const char* name) {
  std::string bytes;
  if (std::FILE* f = std::fopen(name, "rb")) {
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) bytes.append(buf, n);
    static_cast<void>(std::fclose(f));  // read only: nothing of ours is lost if it fails
  }
  return bytes;
}

std::vector<std::string> storedLines() {
  std::vector<std::string> lines;
  for (std::int32_t n = 1; n <= lineCount(messageStore); ++n) lines.emplace_back(peekText(messageStore, n));
  return lines;
}

// Plays the history to one end; false when the heap had no room for a step.
bool playToTheEnd(UndoResult (*step)()) {
  for (;;) {
    const UndoResult result = step();
    if (result != UndoResult::done) return result == UndoResult::nothing;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzSessionReset();
  // A caller who is not privileged: no file name typed can reach the fuzzer's files,
  // and no transfer program is started.
  session.privileged = false;
  config.uploadAllowed = UPLOAD_NONE;
  unlink("MSGTMP");
  fuzzCallerTypes(std::string_view(reinterpret_cast<const char*>(data), size));
  fuzzCallerHangsUpWhenDone();
  int code = -1;
  try {
    for (;;) editorPass();
  } catch (const ProgramExit& end) {
    code = end.code();
  }
  if (playToTheEnd(redoStep)) {
    const std::vector<std::string> last = storedLines();
    if (playToTheEnd(undoStep) && playToTheEnd(redoStep) && storedLines() != last) std::abort();
  }
  if (code == 0) {
    const std::string saved = readFile("MSGTMP");
    if (saved.size() < 6 || saved.compare(saved.size() - 6, 6, " \r\n \r\n") != 0) std::abort();
  }
  return 0;
}
