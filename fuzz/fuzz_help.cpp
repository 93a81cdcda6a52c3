// PENLARK.HLP as the help viewer shows it: the caller pages through it with Enter and
// leaves with a blank, at the start and at the quote window's topic.
#include "fuzz_session.h"
#include "editor/tools/help_viewer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzSessionReset();
  fuzzWriteFile("PENLARK.HLP", data, size);
  for (std::uint8_t topic : {std::uint8_t(' '), std::uint8_t('Q')}) {
    fuzzCallerTypes("\r\r\r\r");
    showHelp(topic);
  }
  return 0;
}
