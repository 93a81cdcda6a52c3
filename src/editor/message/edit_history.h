// The message's undo and redo history.
#pragma once

// Ends the step being gathered: the changes made since the last end undo as one. A tool
// that makes several changes in one command (a replacement at a time, a quoted line at
// a time) ends a step after each.
void endUndoStep();
