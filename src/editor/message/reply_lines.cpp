#include "editor/message/reply_lines.h"

namespace {

// Breaks after the last blank that keeps the words within width (the blank stays on the
// line, as word wrap leaves it); a word longer than the width is cut.
void wrapInto(std::string_view text, std::size_t width, std::vector<std::string>& lines) {
  while (text.size() > width && !(text.size() == width + 1 && text.back() == ' ')) {
    std::size_t blank = text.substr(0, width + 1).find_last_of(' ');
    std::size_t cut = blank == std::string_view::npos || blank == 0 ? width : blank + 1;
    lines.emplace_back(text.substr(0, cut));
    text.remove_prefix(cut);
  }
  lines.emplace_back(text);
}

}  // namespace

std::vector<std::string> replyLines(std::string_view line, std::size_t width) {
  std::vector<std::string> lines;
  for (;;) {
    std::size_t soft = line.find(std::string_view(" \x8D", 2));
    if (soft == std::string_view::npos) break;
    wrapInto(line.substr(0, soft + 1), width, lines);
    line.remove_prefix(soft + 2);
    if (line.empty()) return lines;  // the file line ended with its soft end
  }
  wrapInto(line, width, lines);
  return lines;
}
