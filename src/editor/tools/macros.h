// Opening the macro file. Playing a macro is the key wait's work (startMacro): a caret
// starts a two-byte code (^^ a caret, ^@ an @, ^c the control byte c AND 1Fh), every
// other byte is typed as it stands, and a macro ends at the end of its line.
#pragma once

// Closes the macro file when open, looks for PENLARK.MAC (current directory, PLKPATH,
// the program's directory) and opens it; stops any playback. A missing file leaves
// macros off without a word.
void openMacroFile();
