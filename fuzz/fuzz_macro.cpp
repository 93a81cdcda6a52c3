// PENLARK.MAC as the key wait plays it: every macro of the file, each to its end.
#include "editor/terminal/key_input.h"
#include "editor/terminal/macro_file.h"
#include "editor/tools/macros.h"
#include "fuzz_session.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzSessionReset();
  fuzzWriteFile("PENLARK.MAC", data, size);
  openMacroFile();
  for (int n = 0; n < 9; ++n) {
    startMacro(n);
    // A macro is a line of the file: it cannot give more keys than the file has bytes.
    for (std::size_t k = 0; macros.playbackActive; ++k) {
      if (k > size + 1) __builtin_trap();
      readKey();
    }
  }
  return 0;
}
