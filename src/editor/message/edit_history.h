// The message's undo and redo history. It watches the message's line store and keeps,
// for every change, its inverse with the line's bytes as stored (line ends included),
// gathered into steps; undoing a step plays the inverses back through the store, last
// first, and what that does becomes the step's redo. The history lives on the C++ heap,
// not the editor's, with a cap of its own: the oldest steps go when it is passed, and a
// step that alone would pass it, or an allocation that fails, empties the history while
// the editing goes on.
#pragma once

#include <cstddef>
#include <cstdint>

// Enough for every line of a message of MAX_LINES full lines, once.
constexpr std::size_t HISTORY_CAP_BYTES = std::size_t{8} << 20;

// Empties the history and records the message's changes from now on: called once the
// editor is ready, so the start-up's own loading is not a step.
void startHistory();
// Empties the history and stops recording; the cap goes back to HISTORY_CAP_BYTES.
void resetHistory();
void setHistoryCap(std::size_t bytes);
// What the history holds now, in the bytes the cap counts.
std::size_t historyBytes();

// Ends the step being gathered: the changes made since the last end undo as one. A tool
// that makes several changes in one command (a replacement at a time, a quoted line at
// a time) ends a step after each.
void endUndoStep();
// The step being gathered starts at the editor's cursor as it is now, unless it holds a
// change already. Without a note a step starts where the cursor is at its first change.
// An end of step drops the note.
void noteStepCursor();
// What kind of command opened the step being gathered, as the editing names its kinds,
// so it can tell whether the next command goes on with it; 0 after each end of step.
std::uint8_t gatheringKind();
void setGatheringKind(std::uint8_t kind);

enum class UndoResult : std::uint8_t { done, nothing, noMemory };
// Undo puts the message back as it was before the last step and the cursor where it was
// then; redo does the step again and puts the cursor where it was after it. Redo is
// possible until a new change is made. noMemory: the editor's heap lacks room for what
// the step must store, and nothing was changed.
UndoResult undoStep();
UndoResult redoStep();
