/*
 * Holds the shared quote state and sets the text area's rows from it.
 */
#include "editor/message/quote_state.h"

#include "editor/message/editor_state.h"

QuoteState quote;

namespace {

constexpr int FULL_TEXT_ROWS = 21;

}  // namespace

std::int32_t messageRowsForQuote() {
  return quote.quoteWindowShown ? quote.quoteSeparatorRow - 3 : FULL_TEXT_ROWS;
}

void hideQuoteWindow() {
  // Cleared before the rows are worked out, since messageRowsForQuote reads it: a separator at 18
  // gives 15 rows, a hidden window 21.
  quote.quoteWindowShown = false;
  editor.textRows = messageRowsForQuote();
}
