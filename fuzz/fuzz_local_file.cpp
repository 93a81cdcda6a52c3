// A file edited locally (penlark FILE): loaded into the message and written back.
#include <cstdint>

#include "editor/message/editor_state.h"
#include "editor/terminal/session_state.h"
#include "editor/tools/message_files.h"
#include "fuzz_session.h"
#include "message_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzSessionReset();
  fuzzWriteFile("LOCAL.TXT", data, size);
  session.localFileMode = true;
  session.localFileName = "LOCAL.TXT";
  loadLocalFile();
  exportText();
  checkSavedMessageIsWhole();
  return 0;
}
