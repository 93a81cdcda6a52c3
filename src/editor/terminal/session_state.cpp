/*
 * Defines the session globals, with configColours after the config it is computed from.
 */
#include "editor/terminal/session_state.h"

SessionState session;
ConfigRecord config = makeDefaultConfig();
StandardColours configColours = standardColours(config);

void useConfig(const ConfigRecord& record) {
  config = record;
  configColours = standardColours(record);
}
