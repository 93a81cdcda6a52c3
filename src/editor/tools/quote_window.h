// The quote window: the message being answered (MSGTMP., left by the BBS) in the lower
// part of the screen, from which the caller copies lines into the reply with Enter.
#pragma once

#include <cstdint>

constexpr char QUOTE_FILE[] = "MSGTMP.";
constexpr std::int32_t QUOTE_MAX_LINES = 20000;

// Entered on CMD_QUOTE_WINDOW; returns when the caller goes back to the message (the
// window stays shown) or never, when the caller saves or leaves from here.
void quoteWindow();

// Reads MSGTMP. into quoteStore: tabs expanded, lines holding byte 01h and leading
// empty lines dropped, at most 20000 lines. True on success.
bool loadQuote();

// Back to nothing loaded and no window, separator at row 18.
void resetQuote();

// The message cursor left the rows above the window: the window goes, the text area
// grows back (the replied message stays loaded).
void hideQuoteWindow();

// Line k of quoteStore becomes a new message line, with a hard end, before the line at
// the message cursor; the cursor moves down with its line.
void insertQuotedLine(std::int32_t k);

// The message rows for the window's current state.
std::int32_t messageRowsForQuote();
