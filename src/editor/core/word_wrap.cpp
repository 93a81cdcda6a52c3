#include "editor/core/word_wrap.h"

#include "editor/core/line_store.h"
#include "editor/core/text_helpers.h"

namespace {

// The carry plus the line it goes into. The full string capacity rather than two line
// widths: a carry that starts after a blank early in a long unbroken run can pass 76
// characters, and cutting the working line would drop the caller's text.
using WorkLine = String255;

// reflowFrom with, for its first line, the line end it is to keep (joining onto an empty
// line, which has no end byte of its own to take over the absorbed line's end).
void reflow(std::int32_t& column, std::int32_t& line, const String255& firstCarry,
            const LineEnd* firstKind) {
  std::int32_t n = line;
  std::int32_t p = column;
  WorkLine carry = firstCarry;
  for (;;) {
    WorkLine text;
    LineEnd kind;
    fetchLine(n, text, kind);
    if (firstKind) {
      kind = *firstKind;
      firstKind = nullptr;
    }
    if (static_cast<std::int32_t>(text.length()) < p - 1) padRight(text, p - 1);
    text.insert(static_cast<std::size_t>(p), carry.view());
    if (static_cast<std::int32_t>(text.length()) > p) trimRight(text);

    if (static_cast<std::int32_t>(text.length()) <= LINE_WIDTH) {
      storeLine(text, n, kind);
      return;
    }

    // Break at the last blank within the first 77 characters, dropping the blank; a
    // word longer than the line is broken after column 76.
    std::int32_t c = static_cast<std::int32_t>(text.length());
    if (c > LINE_WIDTH + 1) c = LINE_WIDTH + 1;
    while (c >= 1 && text.at(c) != ' ') --c;
    WorkLine kept = text;
    std::int32_t cut;
    if (c >= 1) {
      carry.assign(text.view().substr(static_cast<std::size_t>(c)));
      kept.truncate(static_cast<std::size_t>(c - 1));
      cut = c;
    } else {
      carry.assign(text.view().substr(LINE_WIDTH));
      kept.truncate(LINE_WIDTH);
      cut = LINE_WIDTH;
    }

    if (kind == hard) {
      // The paragraph's last line needs a new line after it for the overflow. Without
      // one the words stay where they are: an over-long line rather than lost text.
      if (!insertLine(n + 1)) {
        if (!storeLine(text, n, kind)) storeLine(kept, n, kind);
        return;
      }
      if (!storeLine(kept, n, soft)) return;
    } else {
      if (!storeLine(kept, n, kind)) return;
    }

    if (line == n && column > cut) {
      column -= cut;
      line = n + 1;
    }
    p = 1;
    ++n;
    appendChar(carry, ' ');
  }
}

}  // namespace

void reflowFrom(std::int32_t& column, std::int32_t& line, const String255& carry) {
  reflow(column, line, carry, nullptr);
}

bool splitLine(String255& text, LineEnd kind, std::int32_t column, std::int32_t n) {
  if (!insertLine(n + 1)) return false;
  String255 rest = restFrom(text, column);
  if (column >= 1) text.truncate(static_cast<std::size_t>(column - 1));
  bool firstStored = storeLine(text, n, hard);
  bool secondStored = storeLine(rest, n + 1, kind);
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
  reflow(editor.currentColumn, editor.currentLine, nextText, thisText.empty() ? &nextKind : nullptr);
}

void restoreLine() {
  storeLine(editor.savedLineText, editor.currentLine, editor.savedLineKind);
  editor.priorLineNumber = -1;
}
