/*
 * Edits one text held in a FieldEdit. fieldStart loads it, fieldKey applies a single key and tells
 * whether the edit goes on, and tuiEditField repeats drawing, reading a key and fieldKey until the
 * text is accepted or cancelled. fieldKey itself draws nothing, and leaves messages in refused and
 * full for its caller to show.
 */
#include "platform/tui/tui_field.h"


namespace {

constexpr std::uint8_t CTRL_T = 0x14;  // delete the word right of the cursor
constexpr std::uint8_t CTRL_Y = 0x19;  // delete to the end of the text

bool wordChar(char c) { return c != ' '; }

// Skips blanks, then the word before them: in "one two three" position 13 gives 8, and 8 gives 4.
std::size_t wordLeft(const std::string& t, std::size_t pos) {
  while (pos > 0 && !wordChar(t[pos - 1])) --pos;
  while (pos > 0 && wordChar(t[pos - 1])) --pos;
  return pos;
}

// Skips the rest of the word, then the blanks, to reach the next word's start: 4 gives 8 in "one
// two three". Ctrl-T deletes this span, so the blank goes with the word.
std::size_t wordRight(const std::string& t, std::size_t pos) {
  while (pos < t.size() && wordChar(t[pos])) ++pos;
  while (pos < t.size() && !wordChar(t[pos])) ++pos;
  return pos;
}

void typeChar(FieldEdit& f, char c) {
  // Still set during the first key, because fieldKey clears it only after the edit.
  if (f.untouched) {
    f.text.clear();
    f.cursor = 0;
  }
  // At the end of the text even overwriting makes it longer, so it meets the same limit.
  // Overwriting inside the text still works in a full field.
  if (f.insert || f.cursor == f.text.size()) {
    if (f.text.size() >= f.maxLen) {
      f.full = true;
      return;
    }
    f.text.insert(f.cursor, 1, c);
  } else {
    f.text[f.cursor] = c;
  }
  ++f.cursor;
}

// Moves the window no further than needed; the place after the last character counts as a position
// to show.
void keepCursorShown(FieldEdit& f) {
  if (f.cursor < f.scroll) f.scroll = f.cursor;
  if (f.cursor >= f.scroll + f.width) f.scroll = f.cursor - f.width + 1;
}

}  // namespace

std::string trimBlanks(std::string_view text) {
  std::size_t a = text.find_first_not_of(' ');
  if (a == std::string_view::npos) return {};
  std::size_t b = text.find_last_not_of(' ');
  return std::string(text.substr(a, b - a + 1));
}

void fieldStart(FieldEdit& f, std::string_view text, std::size_t maxLen, std::size_t width,
                const FieldRules& rules) {
  f = FieldEdit{};
  f.rules = rules;
  f.maxLen = maxLen;
  f.text = std::string(text.substr(0, maxLen));
  // Kept uncut, so Esc brings back even a text longer than maxLen.
  f.original = std::string(text);
  // With a width of 0 keepCursorShown would put scroll one past the cursor.
  f.width = width < 1 ? 1 : width;
  f.cursor = f.text.size();
  keepCursorShown(f);
}

FieldStep fieldKey(FieldEdit& f, std::uint16_t key) {
  bool first = f.untouched;
  FieldStep step = FieldStep::editing;
  std::uint8_t ch = keyChar(key);
  f.refused.clear();
  f.full = false;
  if (key == KEY_ENTER) {
    // The rule sees the trimmed text, the same form tuiEditField hands back.
    if (f.rules.refusal) f.refused = f.rules.refusal(trimBlanks(f.text));
    if (!f.refused.empty()) return step;
    step = FieldStep::accepted;
  } else if (key == KEY_ESC) {
    f.text = f.original;
    step = FieldStep::cancelled;
  } else if (key >= 0x20 && key <= 0xFF) {
    if (f.rules.typeable && !f.rules.typeable(ch)) return step;
    typeChar(f, static_cast<char>(ch));
  } else if (key == KEY_BACKSPACE) {
    if (f.cursor > 0) f.text.erase(--f.cursor, 1);
  } else if (key == KEY_DEL) {
    if (f.cursor < f.text.size()) f.text.erase(f.cursor, 1);
  } else if (key == CTRL_T) {
    f.text.erase(f.cursor, wordRight(f.text, f.cursor) - f.cursor);
  } else if (key == CTRL_Y || key == KEY_CTRL_END) {
    f.text.erase(f.cursor);
  } else if (key == KEY_LEFT) {
    if (f.cursor > 0) --f.cursor;
  } else if (key == KEY_RIGHT) {
    if (f.cursor < f.text.size()) ++f.cursor;
  } else if (key == KEY_HOME) {
    f.cursor = 0;
  } else if (key == KEY_END) {
    f.cursor = f.text.size();
  } else if (key == KEY_CTRL_LEFT) {
    f.cursor = wordLeft(f.text, f.cursor);
  } else if (key == KEY_CTRL_RIGHT) {
    f.cursor = wordRight(f.text, f.cursor);
  } else if (key == KEY_INS) {
    f.insert = !f.insert;
  } else {
    return step;  // a key the field does not know leaves it as it was
  }
  // The early returns skip this: after a refused Enter, a refused character or an unknown key as
  // the first key, the next character still replaces the whole text.
  if (first) f.untouched = false;
  keepCursorShown(f);
  return step;
}

bool tuiEditField(int col, int row, std::string& text, std::size_t maxLen, int width, std::uint8_t attr,
                  const FieldRules& rules) {
  FieldEdit f;
  fieldStart(f, text, maxLen, static_cast<std::size_t>(width), rules);
  tuiShowCursor();
  FieldStep step = FieldStep::editing;
  while (step == FieldStep::editing) {
    // substr throws when its start lies past the end, hence the cap.
    std::string shown = f.text.substr(f.scroll < f.text.size() ? f.scroll : f.text.size(), f.width);
    // The blanks colour the full width and wipe what a longer text left there.
    shown.resize(f.width, ' ');
    tuiWriteAt(col, row, shown, attr);
    tuiGotoAbs(col + static_cast<int>(f.cursor - f.scroll), row);
    step = fieldKey(f, tuiReadKeyWord());
    if (f.full && f.rules.atLimit) f.rules.atLimit(row, f.maxLen);
    if (!f.refused.empty()) {
      std::string why = f.refused;
      // Filled to the full row so that a shorter reason covers a longer one.
      why.resize(TUI_COLS, ' ');
      tuiWriteAt(1, f.rules.messageRow, why, f.rules.messageAttr);
    }
  }
  tuiHideCursor();
  if (step == FieldStep::cancelled) return false;
  text = trimBlanks(f.text);
  return true;
}
