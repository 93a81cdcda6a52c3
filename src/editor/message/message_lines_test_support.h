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

// Texts a save must give back exactly, as the lines of a file in the export format (one
// line per paragraph, CR LF after each): where word wrap breaks them, the pieces must
// join with the blank dropped there, or with nothing inside a word longer than a line.
struct RoundTripText {
  const char* name;
  std::string bytes;
};

inline std::vector<RoundTripText> roundTripTexts() {
  const std::string letters76(76, 'L');
  const std::string url = "https://example.org/" + std::string(80, 'u');  // 100 characters
  std::string words76;
  for (int i = 0; i < 15; ++i) words76 += "abcd ";
  words76 += "e";  // words that end exactly at the width
  return {
      {"WordEndingAtTheWidthThenAWord", letters76 + " tail\r\n"},
      {"TwoBlanksAfterAWordAtTheWidth", letters76 + "  tail\r\n"},
      {"Url", url + "\r\n"},
      {"UrlBetweenWords", "see " + url + " here\r\n"},
      {"UrlAfterOneBlank", " " + url + "\r\n"},
      {"WordOf200", std::string(200, 'w') + "\r\n"},
      {"WordOf200BetweenWords", "see " + std::string(200, 'w') + " here\r\n"},
      {"WordFillingTwoLines", std::string(152, 'v') + "\r\n"},
      {"WordsEndingAtTheWidth", words76 + " next\r\n"},
      {"TwoBlanksWhereTheLineWraps", std::string(70, 'a') + "  " + std::string(10, 'b') + "\r\n"},
      {"TrailingBlanks", "text with blanks   \r\n"},
      {"ParagraphsAndAnEmptyLine", "first\r\n\r\n" + letters76 + " second " + url + "\r\n"},
  };
}
