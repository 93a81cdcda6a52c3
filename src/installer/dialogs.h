// The two small boxes the installer's editors share: a message that waits for one of
// its keys, and a yes/no question.
#pragma once

#include <cstdint>
#include <string_view>

// A box three rows high from row, centred on col, in yellow on red; reads characters
// until one that `accept` allows; returns it.
std::uint8_t messageBox(int col, int row, std::string_view text, bool (*accept)(std::uint8_t));

struct YesNoAnswer {
  bool yes = false;
  bool escape = false;
};
YesNoAnswer askYesNo(int col, int row, std::string_view question, std::uint8_t frameAttr,
                     std::uint8_t windowAttr);

bool onlyEscape(std::uint8_t ch);
