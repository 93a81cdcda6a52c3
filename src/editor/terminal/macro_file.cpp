/*
 * Defines the one shared macro state, initially closed and not playing.
 */
#include "editor/terminal/macro_file.h"

MacroFileState macros;
