#include "editor/launch/direct_launcher.h"

#include "editor/launch/program_runner.h"
#include "platform/heap.h"
#include "platform/run_program.h"

namespace {

constexpr std::size_t PROGRAM_CHARS = 79;
constexpr std::size_t ARGUMENT_CHARS = 126;
constexpr long PARAGRAPH = 16;

// What the editor's memory block could give up: the heap above its top, in paragraphs,
// less the one that keeps the block's end.
long freeableParagraphs() {
  return static_cast<long>((heapArenaBytes() - heapUsedBytes()) / PARAGRAPH) - 1;
}

}  // namespace

int directExec(std::string_view program, std::string_view arguments, ChildStdio stdio) {
  long freeable = freeableParagraphs();
  if (freeable > 0 && freeable < MIN_FREEABLE_PARAGRAPHS) return DIRECT_EXEC_TOO_LITTLE_MEMORY;
  runChildProgram(program.substr(0, PROGRAM_CHARS), arguments.substr(0, ARGUMENT_CHARS), stdio);
  return dosExec.error;
}

void initDirectLauncher() { programRunner.direct = directExec; }
