// MSGTMP, the BBS's replied message, as the quote window loads it and quoted lines go
// into the new message, which is then saved, and exported and read back.
#include <cstdint>

#include "editor/message/quote_state.h"
#include "editor/tools/quote_window.h"
#include "fuzz_session.h"
#include "message_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzSessionReset();
  fuzzWriteFile("MSGTMP", data, size);
  if (loadQuote()) {
    for (std::int32_t k = 1; k <= 30; ++k) insertQuotedLine(k);
  }
  checkSavedMessageIsWhole();
  checkExportReadsBack();
  return 0;
}
