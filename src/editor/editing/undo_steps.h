// Where one undo step of the message ends and the next begins, as the caller sees the
// changes: a typed word (with the blanks after it), a run of Backspace, a run of Del,
// and every other change by itself; a move, or a command that changes nothing, ends
// the step. A macro's whole playback is one step. Also the undo and redo commands.
#pragma once

#include <cstdint>

#include "editor/terminal/edit_command.h"

// Stores the line under the line editor, whose edits are on a working copy.
using StoreWorkingLine = void (*)();

// Before each command of the message (the navigator's, the line editor's): ends the step
// being gathered unless the command goes on with it. storeWorking, when given, first
// puts the working line in the store, so its edits are in the step they belong to.
void beforeMessageCommand(EditCommand command, std::uint8_t key, StoreWorkingLine storeWorking);

// A tool's own change (a quoted line, a replacement) is a step: ends it, unless the
// command came from a macro, whose playback stays one step.
void endToolStep();

// Undoes (CMD_UNDO) or redoes (CMD_REDO) a step. Row 2 says when there is nothing to,
// or no memory for it. True when the message changed.
bool undoCommand(EditCommand command);
