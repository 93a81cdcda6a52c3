/*
 * Defines the shared session state and the configuration, which starts from defaults.
 */
#include "editor/session/session_state.h"

SessionState session;
ConfigRecord config = makeDefaultConfig();
