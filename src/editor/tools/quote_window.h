// The quote window: the message being answered (MSGTMP., left by the BBS) in the lower
// part of the screen, from which the caller copies lines into the reply with Enter.
#pragma once

#include <cstdint>

constexpr char QUOTE_FILE[] = "MSGTMP.";
constexpr std::int32_t QUOTE_MAX_LINES = 20000;

// Saving and leaving, and the sysop's programs, belong to the layers above the window;
// the main loop hands them down so that ^K S, ^K Q, Alt-J and Alt-E act from the window
// as they do from the message.
struct LeaveCommands {
  void (*save)();          // does not return
  void (*confirmAbort)();  // returns when the caller answers N
  void (*shell)();         // returns to the window as it was
  void (*localEditor)();   // returns only when the local editor could not start
};

// Entered on CMD_QUOTE_WINDOW; returns when the caller goes back to the message (the
// window stays shown) or never, when the caller saves or leaves from here.
void quoteWindow(const LeaveCommands& leave);

// Reads MSGTMP. into quoteStore: tabs expanded, lines holding byte 01h and leading
// empty lines dropped, at most 20000 lines. True on success.
bool loadQuote();

// Back to nothing loaded and no window, separator at row 18.
void resetQuote();

// Line k of quoteStore becomes a new message line, with a hard end, before the line at
// the message cursor; the cursor moves down with its line.
void insertQuotedLine(std::int32_t k);
