// Quoting as FidoNet-style readers do it: each line of the replied message gets the
// author's initials (" JD> ") or a plain " > ", a line quoted before keeps the prefix it
// has, and a paragraph too long for the message with its prefix is wrapped again, the
// prefix on every piece.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

constexpr char QUOTE_STRING[] = " > ";

// "John Doe" gives "JD", "John Ronald Tolkien" "JRT" (a longer name its first two words
// and its last), one word its first two letters ("Zorro" "Zo"). Empty for a name with
// nothing to take them from, and for "Anonymous" and "All", who wrote nothing of their own.
std::string authorInitials(std::string_view name);

// The FidoNet prefix of an author: " JD> ", or the quote string when the name gives
// no initials.
std::string initialsPrefix(std::string_view author);

// The length of the quote prefix a line already carries (" XY> ", " > ", ">> ", the
// blank after it included), or 0 when the line is not quoted text.
std::size_t existingQuotePrefix(std::string_view line);

// The screen lines of one line of the replied message, quoted with `prefix` within
// `width` columns: without a prefix exactly replyLines; a line quoted before keeps its
// own prefix (and gets it again on every piece of a re-wrap); an empty line stays empty.
std::vector<std::string> quotedReplyLines(std::string_view fileLine, std::string_view prefix, std::size_t width);

// The author a header line of a replied message names ("John Doe wrote:", "On 1 May,
// John Doe wrote to All:", "-=> John Doe wrote to All <=-"), or empty when it is no
// such line.
std::string authorFromQuoteHeader(std::string_view line);

// The lines a BBS puts before the text of a replied message it hands over, and the
// author they name.
struct RepliedHeader {
  std::size_t lines = 0;  // how many of the first lines are the header
  std::string author;     // empty where the header names nobody
};
// The header the first lines of a replied message (at most the first two) make: WWIV's
// author line ("John Caller #2 @0": the name, "#" and the user number, "@" and the
// node) with its date line ("Tue Jan  5 02:38:32 2027"), or the "#" and empty line of
// its older layout; no lines when they are text.
RepliedHeader repliedHeader(const std::vector<std::string>& firstLines);
