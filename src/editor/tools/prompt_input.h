// The one-line input prompts on the status row: the find and replace texts and the file
// names of the file commands, each edited with the line editor under its label.
#pragma once

#include <cstddef>

#include "platform/pstring.h"

// A remembered prompt text holds 40 characters; the field shows 56 columns, but it
// accepts no further characters once the text is 40 long.
constexpr std::size_t PROMPT_TEXT_MAX = 40;
using PromptText = PString<PROMPT_TEXT_MAX>;

enum PromptIndex : int {
  PROMPT_FIND = 0,
  PROMPT_REPLACE = 1,
  PROMPT_WITH = 2,
  PROMPT_IN_FILE = 3,
  PROMPT_OUT_FILE = 4,
  PROMPT_SUBJECT = 5,
};
constexpr int PROMPT_COUNT = 6;

// The labels, 10 characters each, shown from column 1 of row 2.
extern const char* const PROMPT_LABELS[PROMPT_COUNT];

constexpr int PROMPT_ROW = 2;
constexpr int PROMPT_FIELD_COLUMN = 12;  // label length + 2
constexpr int PROMPT_FIELD_WIDTH = 56;   // columns 12 to 67

struct PromptState {
  PromptText promptFileName;  // the file name entered last
};
extern PromptState promptState;

// Edits text in place under the prompt of that index; true when confirmed with Enter.
// A cancelled prompt keeps its edits, but the command that asked is not carried out.
bool promptInput(PromptText& text, int index);
// The same for a longer text, held to `limit` characters (at most the 69 columns from
// the field to the end of the row).
bool promptInput(String255& text, int index, std::size_t limit);
