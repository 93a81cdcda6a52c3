// The quote window's state: what painting needs to draw it, and what the window keeps
// between its openings (the replied message stays loaded until the message is cleared).
#pragma once

#include <cstdint>

constexpr int QUOTE_SEPARATOR_DEFAULT = 18;

struct QuoteState {
  bool quoteLoaded = false;       // quoteStore holds the replied message; not read again
  bool quoteWindowShown = false;  // the window is drawn and the message area is shorter
  int quoteSeparatorRow = QUOTE_SEPARATOR_DEFAULT;  // 6, 10, 14 or 18
  std::int32_t quoteLineCount = 1;    // last stored line of quoteStore
  std::int32_t quoteCurrentLine = 1;  // the line Enter copies
  std::int32_t quoteTopLine = 1;      // line of quoteStore on the window's first row
};
extern QuoteState quote;

// The message rows for the window's current state.
std::int32_t messageRowsForQuote();

// The message cursor left the rows above the window: the window goes, the text area
// grows back (the replied message stays loaded).
void hideQuoteWindow();
