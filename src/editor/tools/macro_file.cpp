/*
 * Holds the one macro file state shared by opening and playback.
 */
#include "editor/tools/macro_file.h"

MacroFileState macros;
