// In-place editing of one text field: a visible width that scrolls over a longer text,
// a maximum length that typing never passes, Enter to accept and Esc to restore.
// Typing starts in insert mode with the cursor at the end; a character typed as the
// first key replaces the whole old text. fieldKey is the model, tuiEditField draws it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/tui/tui_screen.h"

// What a field may hold beyond its length: the characters typing takes (every printable
// one when null), and why Enter cannot take a text (empty: it can), shown on
// messageRow until the text is mended or Esc brings the old one back. atLimit tells the
// user that a character was not taken because the field is full.
struct FieldRules {
  bool (*typeable)(std::uint8_t ch) = nullptr;
  std::string (*refusal)(std::string_view text) = nullptr;
  int messageRow = TUI_ROWS;
  std::uint8_t messageAttr = 0x0E;
  void (*atLimit)(int row, std::size_t maxLen) = nullptr;
};

struct FieldEdit {
  std::string text;
  std::string original;
  std::size_t maxLen = 0;
  std::size_t width = 1;
  std::size_t cursor = 0;  // 0-based, at most text.size()
  std::size_t scroll = 0;  // first character shown
  bool insert = true;
  bool untouched = true;  // no key yet
  FieldRules rules;
  std::string refused;  // why the last Enter was refused
  bool full = false;    // the last key was a character the full field did not take
};

enum class FieldStep : std::uint8_t { editing, accepted, cancelled };

void fieldStart(FieldEdit& f, std::string_view text, std::size_t maxLen, std::size_t width,
                const FieldRules& rules = {});
FieldStep fieldKey(FieldEdit& f, std::uint16_t key);

// Without blanks at either end.
std::string trimBlanks(std::string_view text);

// Edits text at (col, row) in attr. On Enter text becomes the edited text, trimmed of
// blanks, and the result is true; on Esc it keeps its old value.
bool tuiEditField(int col, int row, std::string& text, std::size_t maxLen, int width, std::uint8_t attr,
                  const FieldRules& rules = {});
