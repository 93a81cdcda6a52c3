#include "editor/message/edit_history.h"

void endUndoStep() {}
