#include "editor/message/word_wrap.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "editor/message/line_store.h"
#include "editor/message/text_helpers.h"

namespace {

// The carry plus the line it goes into, with no cap: a quoted line keeps its own
// length (up to a whole string), and joining a line to it, or carrying words into it,
// must not cut what passes one string.
using WorkLine = std::string;

void trimTrailingBlanks(WorkLine& s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
}

bool storeWorkLine(const WorkLine& text, std::int32_t n, LineEnd kind) {
  return storeLine(String255(text), n, kind);
}

// reflowFrom with, for its first line, the line end it is to keep (joining onto an empty
// line, which has no end byte of its own to take over the absorbed line's end).
void reflow(std::int32_t& column, std::int32_t& line, std::string_view firstCarry,
            const LineEnd* firstKind) {
  std::int32_t n = line;
  std::size_t p = column < 1 ? 1 : static_cast<std::size_t>(column);
  WorkLine carry(firstCarry);
  for (;;) {
    String255 stored;
    LineEnd kind;
    fetchLine(n, stored, kind);
    if (firstKind) {
      kind = *firstKind;
      firstKind = nullptr;
    }
    WorkLine text(stored.view());
    if (text.size() < p - 1) text.resize(p - 1, ' ');
    text.insert(p - 1, carry);
    if (text.size() > p) trimTrailingBlanks(text);

    if (text.size() <= static_cast<std::size_t>(LINE_WIDTH)) {
      storeWorkLine(text, n, kind);
      return;
    }

    // Break at the last blank within the first 77 characters, dropping the blank; a
    // word longer than the line is broken after column 76, and so is a line whose only
    // blank is its first, which would leave nothing in front of the break.
    std::size_t c = std::min<std::size_t>(text.size(), LINE_WIDTH + 1);
    while (c >= 1 && text[c - 1] != ' ') --c;
    WorkLine kept;
    std::int32_t cut;
    LineEnd end;
    if (c > 1) {
      carry = text.substr(c);
      kept = text.substr(0, c - 1);
      cut = static_cast<std::int32_t>(c);
      end = soft;
    } else {
      carry = text.substr(LINE_WIDTH);
      kept = text.substr(0, LINE_WIDTH);
      cut = LINE_WIDTH;
      end = forced;
    }
    // What stands between the carried text and the next line's: the blank of a soft
    // end, nothing after a forced one (the next line holds the rest of a word).
    const bool joinWithBlank = kind == soft;

    if (kind == hard) {
      // The paragraph's last line needs a new line after it for the overflow. Without
      // one the words stay where they are: an over-long line rather than lost text.
      if (!insertLine(n + 1)) {
        if (!storeWorkLine(text, n, kind)) storeWorkLine(kept, n, kind);
        return;
      }
    }
    if (!storeWorkLine(kept, n, end)) return;

    if (line == n && column > cut) {
      column -= cut;
      line = n + 1;
    }
    p = 1;
    ++n;
    if (joinWithBlank) carry.push_back(' ');
  }
}

}  // namespace

void reflowFrom(std::int32_t& column, std::int32_t& line, const String255& carry) {
  reflow(column, line, carry.view(), nullptr);
}

bool splitLine(String255& text, LineEnd kind, std::int32_t column, std::int32_t n) {
  // Enter in a quoted line the caller has not changed adds no words of the caller's:
  // both parts stay quoted.
  const bool quoted = holdsQuotedText(n, text);
  if (!insertLine(n + 1)) return false;
  String255 rest = restFrom(text, column);
  if (column >= 1) text.truncate(static_cast<std::size_t>(column - 1));
  bool firstStored = quoted ? storeQuotedLine(text, n, hard) : storeLine(text, n, hard);
  bool secondStored = quoted ? storeQuotedLine(rest, n + 1, kind) : storeLine(rest, n + 1, kind);
  return firstStored && secondStored;
}

void joinLines(std::int32_t n) {
  std::int32_t column = editor.currentColumn;
  String255 nextText;
  LineEnd nextKind;
  fetchLine(n + 1, nextText, nextKind);
  String255 thisText;
  LineEnd thisKind;
  fetchLine(n, thisText, thisKind);
  setLineEnd(n, nextKind);
  deleteLine(n + 1);
  editor.currentColumn = column;
  // An empty line keeps no end of its own, so the absorbed line's end is handed on.
  reflow(editor.currentColumn, editor.currentLine, nextText.view(), thisText.empty() ? &nextKind : nullptr);
}

void restoreLine() {
  storeLine(editor.savedLineText, editor.currentLine, editor.savedLineKind);
}
