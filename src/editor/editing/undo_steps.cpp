#include "editor/editing/undo_steps.h"

#include "editor/message/edit_history.h"
#include "editor/terminal/key_input.h"
#include "editor/terminal/status_line.h"
#include "editor/terminal/status_questions.h"

namespace {

constexpr char NOTHING_TO_UNDO[] = "Nothing to undo";
constexpr char NOTHING_TO_REDO[] = "Nothing to redo";

// The kinds of command a step is gathered from; 0 is the history's "no step open".
enum Kind : std::uint8_t { OTHER = 1, WORD, BLANKS, BACKSPACES, DELETIONS, MACRO };

Kind kindOf(EditCommand command, std::uint8_t key) {
  switch (command) {
    case CMD_CHARACTER:
      return key == ' ' ? BLANKS : WORD;
    case CMD_BACKSPACE:
      return BACKSPACES;
    case CMD_DELETE_CHAR:
      return DELETIONS;
    case CMD_MACRO_STARTED:
      return MACRO;
    default:
      return OTHER;
  }
}

// A word takes the blanks typed after it; the next word starts a step of its own.
bool goesOn(std::uint8_t open, Kind next) {
  switch (open) {
    case WORD:
      return next == WORD || next == BLANKS;
    case BLANKS:
    case BACKSPACES:
    case DELETIONS:
      return next == open;
    default:
      return false;
  }
}

}  // namespace

void beforeMessageCommand(EditCommand command, std::uint8_t key, StoreWorkingLine storeWorking) {
  // The macro's start opened its step; what it plays goes into that step.
  if (keyInput.commandFromMacro) return;
  const Kind kind = kindOf(command, key);
  if (!goesOn(gatheringKind(), kind)) {
    if (storeWorking) storeWorking();
    endUndoStep();
    // Typing changes only the working line until the step ends: the step starts here.
    noteStepCursor();
  }
  setGatheringKind(kind);
}

void endToolStep() {
  if (!keyInput.commandFromMacro) endUndoStep();
}

bool undoCommand(EditCommand command) {
  const bool redo = command == CMD_REDO;
  const UndoResult result = redo ? redoStep() : undoStep();
  if (result == UndoResult::done) return true;
  showBusyMessageAndPass(result == UndoResult::nothing ? (redo ? NOTHING_TO_REDO : NOTHING_TO_UNDO) : NO_MEMORY_TEXT);
  return false;
}
