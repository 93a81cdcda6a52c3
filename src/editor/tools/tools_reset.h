// Puts the tools' states (prompts, search and replace, message files) back to what the
// program starts with. The terminal's are resetTerminalState's.
#pragma once

void resetToolsState();
