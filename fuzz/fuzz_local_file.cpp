// A file edited locally (penlark FILE): loaded into the message and written back with
// the words of each of its lines, read back in again the same.
#include <cstdint>
#include <string_view>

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
  checkSavedMessageIsWhole();
  // A message that filled up keeps only the lines before the limit.
  const bool whole = lineCount(messageStore) < MAX_LINES - 1;
  std::string_view file(reinterpret_cast<const char*>(data), size);
  if (!file.empty() && file.back() == '\x1a') file.remove_suffix(1);  // the end marker
  const std::string written = checkExportReadsBack();
  if (whole && wordsOfLines(written) != wordsOfLines(file)) std::abort();
  return 0;
}
