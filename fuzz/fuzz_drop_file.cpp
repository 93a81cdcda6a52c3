// The drop files a BBS leaves in the node directory: DOOR32.SYS when the first byte is
// even, DOOR.SYS otherwise, as start-up reads them.
#include <cstdlib>
#include <string_view>

#include "editor/loop/drop_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  DropFileInfo info;
  std::string problem;
  bool read = (data[0] & 1) == 0 ? parseDoor32Sys(text, info, problem) : parseDoorSys(text, info, problem);
  if (!read && problem.empty()) std::abort();  // a refusal always says why
  if (read && (info.callerName.size() > 60 || info.minutesLeft < 0 || info.baudRate < 0)) std::abort();
  if (read) {
    ModeChoice choice = chooseMode({});
    applyDropFile(info, 0, choice);
    if (choice.mode != SessionMode::Caller || choice.refreshBudget == 0) std::abort();
  }
  return 0;
}
