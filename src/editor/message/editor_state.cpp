/*
 * Gives the program its single editing state, starting with no saved line.
 */
#include "editor/message/editor_state.h"

EditorState editor;
