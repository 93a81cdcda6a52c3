// The BBS's system log as the door reads the caller's name from its end.
#include <cstdlib>

#include "editor/loop/caller_identity.h"
#include "editor/terminal/session_state.h"
#include "fuzz_session.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzSessionReset();
  fuzzWriteFile("SYSTEM.LOG", data, size);
  config.logFilePath = "SYSTEM.LOG";
  readCallerName();
  if (session.callerName.length() > 40) std::abort();  // a name fits the span it was found in
  return 0;
}
