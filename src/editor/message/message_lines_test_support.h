// For tests that set up a message and read it back: the message as (text, line end)
// pairs, one a line.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "editor/message/line_store.h"

using MessageLines = std::vector<std::pair<std::string, LineEnd>>;

inline void setMessage(const MessageLines& lines) {
  clearStore(messageStore);
  std::int32_t n = 1;
  for (const auto& [text, kind] : lines) storeLine(String255(text), n++, kind);
}

inline MessageLines message() {
  MessageLines lines;
  std::int32_t n = lineCount(messageStore);
  for (std::int32_t i = 1; i <= n; ++i) {
    String255 text;
    LineEnd kind = hard;
    fetchLine(i, text, kind);
    lines.emplace_back(text.str(), kind);
  }
  return lines;
}
