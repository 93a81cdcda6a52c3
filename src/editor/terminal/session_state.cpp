#include "editor/terminal/session_state.h"

SessionState session;
ConfigRecord config = makeDefaultConfig();
