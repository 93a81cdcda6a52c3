// Searching the message for a text (^Q F) and replacing it (^Q A), always forward from
// the cursor, letters A to Z matching either case, never past line 20000.
#pragma once

#include <cstdint>

#include "editor/tools/prompt_input.h"

constexpr char SEARCH_NOT_FOUND[] = "Search string not found";
constexpr char REPLACE_QUESTION[] = "Replace: Yes, No, All, Quit ?";

struct SearchState {
  PromptText searchText;   // shared by find and replace: offered again at both prompts
  PromptText replaceText;
};
extern SearchState searchState;

// Finds pattern at or after (column, line); on success both are set to the first
// character of the occurrence. An occurrence never spans two lines.
bool searchFrom(const PromptText& pattern, std::int32_t& column, std::int32_t& line);

// After the find prompt was confirmed: move to the next occurrence or say there is none.
void findCommand();
// After both replace prompts were confirmed: replace occurrences one by one with
// Yes, No, All, Quit.
void replaceCommand();
