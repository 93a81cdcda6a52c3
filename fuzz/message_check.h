// The check every fuzz target that changes the message ends with: the message written
// as MSGTMP is whole, its text followed by the trailer a BBS looks for.
#pragma once

#include <cstdlib>
#include <string>

#include "editor/loop/saving.h"

inline void checkSavedMessageIsWhole() {
  const std::string written = formatMessage();
  static const std::string trailer = " \r\n \r\n";
  if (written.size() < trailer.size() || written.compare(written.size() - trailer.size(), trailer.size(), trailer) != 0)
    std::abort();
  if (written.find('\x1a') != std::string::npos) std::abort();  // a BBS would cut the message there
}
