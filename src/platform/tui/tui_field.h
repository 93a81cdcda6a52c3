// In-place editing of one text field: a visible width that scrolls over a longer text,
// a maximum length that typing never passes, Enter to accept and Esc to restore.
// Typing starts in insert mode with the cursor at the end; a character typed as the
// first key replaces the whole old text. fieldKey is the model, tuiEditField draws it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

struct FieldEdit {
  std::string text;
  std::string original;
  std::size_t maxLen = 0;
  std::size_t width = 1;
  std::size_t cursor = 0;  // 0-based, at most text.size()
  std::size_t scroll = 0;  // first character shown
  bool insert = true;
  bool untouched = true;  // no key yet
};

enum class FieldStep : std::uint8_t { editing, accepted, cancelled };

void fieldStart(FieldEdit& f, std::string_view text, std::size_t maxLen, std::size_t width);
FieldStep fieldKey(FieldEdit& f, std::uint16_t key);

// Without blanks at either end.
std::string trimBlanks(std::string_view text);

// Edits text at (col, row) in attr. On Enter text becomes the edited text, trimmed of
// blanks, and the result is true; on Esc it keeps its old value.
bool tuiEditField(int col, int row, std::string& text, std::size_t maxLen, int width, std::uint8_t attr);
