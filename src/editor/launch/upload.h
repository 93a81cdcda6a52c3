// A message sent as a file: the caller's transfer program sends it to the configured
// receiver, which writes PENLARK.DSZ, and the text goes into the message at the cursor.
#pragma once

#include <cstdint>
#include <string_view>

#include "editor/terminal/key_input.h"

// The file import of the tools, handed down by the loop: inserts the file's lines after
// lineNumber (in/out: the last line inserted), wrapped at 76 columns.
using FileImporter = void (*)(std::string_view fileName, std::int32_t& lineNumber, std::int32_t maxLines);

// ^K X, ^K Y, ^K Z (after a question) and a Zmodem start the caller's terminal sent.
void uploadCommand(EditCommand command, FileImporter importFile);
// "<Enter> - start Xmodem Upload" with the protocol's letter; true only for Enter.
bool confirmUpload(char letter);
// Receives by the protocol of letter X, Y or Z and inserts what arrived.
void runUpload(char letter, FileImporter importFile);
