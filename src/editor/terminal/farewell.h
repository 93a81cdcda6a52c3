// Ending the session with a last word to the caller: attributes off, the caller's
// screen cleared and the text on it.
#pragma once

#include <string_view>

#include "editor/terminal/session_end.h"

[[noreturn]] void fatalExit(ExitCode code, std::string_view message);
