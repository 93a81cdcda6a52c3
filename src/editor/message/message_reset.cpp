/*
 * Resets the edit history first, while the stores and their observers still stand, then overwrites
 * each global with a default value; the store assignments free no line memory.
 */
#include "editor/message/message_reset.h"

#include "editor/message/bbs_message.h"
#include "editor/message/edit_history.h"
#include "editor/message/editor_state.h"
#include "editor/message/line_store.h"
#include "editor/message/quote_state.h"

void resetMessageState() {
  resetHistory();
  editor = EditorState{};
  quote = QuoteState{};
  bbsMessage = BbsMessage{};
  messageStore = LineStore{};
  deletedLines = LineStore{};
  quoteStore = LineStore{};
}
