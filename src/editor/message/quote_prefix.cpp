#include "editor/message/quote_prefix.h"

#include <algorithm>

#include "editor/message/reply_lines.h"
#include "editor/message/text_helpers.h"

namespace {

// A name of more words than this, or a longer one, is a sentence rather than a header.
constexpr std::size_t MAX_AUTHOR_WORDS = 4;
constexpr std::size_t MAX_AUTHOR_LENGTH = 36;
// Initials a quote prefix may carry before its '>'.
constexpr std::size_t MAX_PREFIX_INITIALS = 4;
constexpr std::size_t MAX_PREFIX_INDENT = 3;

bool isAsciiAlnum(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }
bool endsWithIgnoringCase(std::string_view s, std::string_view end) {
  return s.size() >= end.size() && equalsIgnoringCase(s.substr(s.size() - end.size()), end);
}

std::vector<std::string_view> words(std::string_view s) {
  std::vector<std::string_view> out;
  while (!(s = trimmed(s)).empty()) {
    std::size_t blank = s.find(' ');
    out.push_back(s.substr(0, blank));
    if (blank == std::string_view::npos) break;
    s.remove_prefix(blank);
  }
  return out;
}

// What is left once a line's soft ends are taken out: the paragraph it holds.
std::string joinedSoftEnds(std::string_view line) {
  std::string out;
  for (std::size_t i = 0; i < line.size(); ++i)
    if (!(line[i] == SOFT_LINE_END && i > 0 && line[i - 1] == ' ')) out += line[i];
  return out;
}

// The name part of a header: "On 1 May, John Doe" and "In a message to All, John Doe"
// name John Doe; a FidoNet address after the name goes.
std::string_view nameOfHeader(std::string_view who) {
  std::size_t comma = who.rfind(", ");
  if (comma != std::string_view::npos) who.remove_prefix(comma + 2);
  who = trimmed(who);
  if (!who.empty() && who.back() == ')') {
    std::size_t open = who.rfind(" (");
    if (open != std::string_view::npos) who = trimmed(who.substr(0, open));
  }
  return who;
}

bool plausibleName(std::string_view name) {
  std::vector<std::string_view> w = words(name);
  return !w.empty() && w.size() <= MAX_AUTHOR_WORDS && name.size() <= MAX_AUTHOR_LENGTH &&
         std::any_of(name.begin(), name.end(), isAsciiAlnum);
}

bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// "John Caller #2 @0" names John Caller; a network's node may be followed by more
// ("@1234 (Some BBS)"), a local message's "@0" may be missing.
std::string_view nameOfWwivAuthorLine(std::string_view line) {
  std::string_view t = trimmed(line);
  std::size_t hash = t.rfind(" #");
  if (hash == std::string_view::npos) return {};
  std::string_view rest = t.substr(hash + 2);
  std::size_t digits = 0;
  while (digits < rest.size() && isAsciiDigit(rest[digits])) ++digits;
  rest.remove_prefix(digits);
  if (digits == 0 || !(rest.empty() || (rest.size() > 2 && rest.substr(0, 2) == " @"))) return {};
  std::string_view name = trimmed(t.substr(0, hash));
  return plausibleName(name) ? name : std::string_view();
}

// The header's date is a short line with a time of day in it.
constexpr std::size_t MAX_DATE_LINE = 40;
bool looksLikeDateLine(std::string_view line) {
  if (line.size() > MAX_DATE_LINE) return false;
  for (std::size_t i = 1; i + 2 < line.size(); ++i)
    if (line[i] == ':' && isAsciiDigit(line[i - 1]) && isAsciiDigit(line[i + 1]) && isAsciiDigit(line[i + 2]))
      return true;
  return false;
}

}  // namespace

std::string authorInitials(std::string_view name) {
  name = trimmed(name);
  if (equalsIgnoringCase(name, "Anonymous") || equalsIgnoringCase(name, "All")) return "";
  std::vector<std::string> letters;  // each word's letters and digits
  for (std::string_view w : words(name)) {
    std::string kept;
    std::copy_if(w.begin(), w.end(), std::back_inserter(kept), isAsciiAlnum);
    if (!kept.empty()) letters.push_back(kept);
  }
  if (letters.empty()) return "";
  if (letters.size() == 1) {
    std::string one = letters[0].substr(0, 2);
    one[0] = upCaseAscii(one[0]);
    return one;
  }
  if (letters.size() > 3) letters.erase(letters.begin() + 2, letters.end() - 1);
  std::string initials;
  for (const std::string& w : letters) initials += upCaseAscii(w[0]);
  return initials;
}

std::string initialsPrefix(std::string_view author) {
  std::string initials = authorInitials(author);
  return initials.empty() ? std::string(QUOTE_STRING) : " " + initials + "> ";
}

std::size_t existingQuotePrefix(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size() && i < MAX_PREFIX_INDENT && line[i] == ' ') ++i;
  std::size_t initialsStart = i;
  while (i < line.size() && i - initialsStart < MAX_PREFIX_INITIALS && isAsciiAlnum(line[i])) ++i;
  bool initials = i > initialsStart;
  if (i == line.size() || line[i] != '>') return 0;
  while (i < line.size() && line[i] == '>') ++i;
  // "x>y" is text; after initials only a blank or the line's end makes it a quote.
  if (i < line.size() && line[i] == ' ') return i + 1;
  return initials && i < line.size() ? 0 : i;
}

std::vector<std::string> quotedReplyLines(std::string_view fileLine, std::string_view prefix, std::size_t width) {
  if (prefix.empty()) return replyLines(fileLine, width);
  std::string text = joinedSoftEnds(fileLine);
  if (trimmed(text).empty()) return {""};
  std::string own(prefix);
  std::string_view body = text;
  if (std::size_t quoted = existingQuotePrefix(text); quoted > 0) {
    own = text.substr(0, quoted);
    body.remove_prefix(quoted);
  }
  // However deep the prefix a line brings, its pieces keep half the width for text.
  std::size_t bodyWidth = std::max(width > own.size() ? width - own.size() : 0, width / 2);
  std::vector<std::string> lines = replyLines(body, bodyWidth);
  for (std::string& l : lines) l.insert(0, own);
  return lines;
}

std::string authorFromQuoteHeader(std::string_view line) {
  std::string_view t = trimmed(line);
  std::string_view who;
  if (t.substr(0, 3) == "-=>" && t.size() >= 6 && t.substr(t.size() - 3) == "<=-") {
    t = trimmed(t.substr(3, t.size() - 6));
  } else if (!t.empty() && t.back() == ':') {
    t = trimmed(t.substr(0, t.size() - 1));
  } else {
    return "";
  }
  // "NAME wrote", "NAME wrote to WHOM", "NAME writes", "NAME said", "NAME said to WHOM".
  for (std::string_view verb : {" wrote", " writes", " said"}) {
    std::string_view head = t;
    std::size_t to = std::string_view::npos;
    for (std::size_t at = 0; (at = head.find(" to ", at)) != std::string_view::npos; ++at) to = at;
    if (to != std::string_view::npos && endsWithIgnoringCase(head.substr(0, to), verb)) head = head.substr(0, to);
    if (!endsWithIgnoringCase(head, verb)) continue;
    who = nameOfHeader(head.substr(0, head.size() - verb.size()));
    break;
  }
  return plausibleName(who) ? std::string(who) : "";
}

RepliedHeader repliedHeader(const std::vector<std::string>& firstLines) {
  if (firstLines.size() < 2) return {};
  if (firstLines[0] == "#" && firstLines[1].empty()) return {2, ""};
  std::string_view author = nameOfWwivAuthorLine(firstLines[0]);
  if (author.empty() || !looksLikeDateLine(firstLines[1])) return {};
  return {2, std::string(author)};
}
