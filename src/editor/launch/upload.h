// A message sent as a file: the caller's transfer program sends it to the configured
// receiver, which writes PENLARK.DSZ, and the text goes into the message at the cursor.
#pragma once

#include "editor/terminal/key_input.h"

// ^K X, ^K Y, ^K Z (after a question) and a Zmodem start the caller's terminal sent.
void uploadCommand(EditCommand command);
// "<Enter> - start Xmodem Upload" with the protocol's letter; true only for Enter.
bool confirmUpload(char letter);
// Receives by the protocol of letter X, Y or Z and inserts what arrived.
void runUpload(char letter);
