// The main loop of penlark: move between lines, edit the line under the cursor, store
// it, and carry out the command that ended the editing. Commands travel between the
// stages through the pending-command slot: a stage that meets a command it does not
// handle pushes it back and returns, and the next stage reads it first.
#pragma once

#include <cstdint>

// Resets the editor for an empty message and paints the screen.
void newMessage();

// Puts the cursor on the new, empty line after the message's text: a message the BBS
// filled in before (a reply it quoted) is answered below it, its own lines as they are.
// The empty line is none of the message until the caller writes on it.
void startAfterText();

// The line editor's edits of the line under the cursor go into the message now: the
// call is being cut off and a draft must not lose them.
void storeWorkingLine();

// Runs until an exit path ends the program.
[[noreturn]] void editorLoop();
// One pass of the loop (the loop is this, forever); tests drive it pass by pass.
void editorPass();
