/*
 * Assigns a default-constructed value over each tool's state; the next spelling check then looks
 * for its dictionary again.
 */
#include "editor/tools/tools_reset.h"

#include "editor/tools/message_files.h"
#include "editor/tools/prompt_input.h"
#include "editor/tools/search_replace.h"
#include "editor/tools/spell_check.h"

void resetToolsState() {
  promptState = PromptState{};
  searchState = SearchState{};
  fileState = FileState{};
  spellCheck = SpellCheckState{};
}
