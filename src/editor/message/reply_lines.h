// The lines of a replied message as the quote window shows and quotes them. A message
// saved by this editor, and one written by QuickBBS-style BBSes, ends each line that word
// wrap broke with a blank and 8Dh: that pair ends a line (the blank stays, as saved),
// and a paragraph longer than the message width is shown as the lines it wraps into.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

constexpr char SOFT_LINE_END = '\x8D';

// The screen lines of one file line: the words of each within `width` characters, a
// blank after them kept; together they hold every character of the line but the 8Dh
// bytes of its soft ends.
std::vector<std::string> replyLines(std::string_view fileLine, std::size_t width);
