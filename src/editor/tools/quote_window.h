// The quote window: the message being answered (the BBS's QUOTES.TXT, else the message
// file, MSGTMP.) in the lower part of the screen, from which the caller copies lines
// into the reply with Enter.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

constexpr std::int32_t QUOTE_MAX_LINES = 20000;

// Saving and leaving, and the sysop's programs, belong to the layers above the window;
// the main loop hands them down so that ^K S, ^K Q, Alt-J and Alt-E act from the window
// as they do from the message.
struct LeaveCommands {
  void (*save)();          // returns only when the save failed (row 2 says so)
  void (*confirmAbort)();  // returns when the caller answers N
  void (*shell)();         // returns to the window as it was
  void (*localEditor)();   // returns only when the local editor could not start
};

// Entered on CMD_QUOTE_WINDOW; returns when the caller goes back to the message (the
// window stays shown) or never, when the caller saves or leaves from here (a failed
// save leaves the caller in the window).
void quoteWindow(const LeaveCommands& leave);

// Reads the replied message into quoteStore: tabs expanded, control lines (holding
// byte 01h, or starting with 04h) and leading empty lines dropped, and the header WWIV
// puts before the text (its author and date lines, or its older "#" and blank line),
// whose author names the replied message's author where the BBS named none; each line
// prefixed as the configuration's quotePrefix says, at most 20000 lines. True on
// success.
bool loadQuote();

// The prefix the quote setting (config byte quotePrefix) puts before a quoted line of
// `author`: the initials (" JD> ", or " > " when the author gives none), the quote
// string " > ", none, or (the factory 0, and a value the setting does not know) the
// initials where an author is named and none where nobody is.
std::string quotePrefixFor(std::uint8_t setting, std::string_view author);

// Back to nothing loaded and no window, separator at row 18.
void resetQuote();

// Line k of quoteStore becomes a new message line, with a hard end, before the line at
// the message cursor; the cursor moves down with its line.
void insertQuotedLine(std::int32_t k);
