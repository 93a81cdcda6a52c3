/*
 * Defines the one global editor state, which the line store also updates.
 */
#include "editor/core/editor_state.h"

EditorState editor;
