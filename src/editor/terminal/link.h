// The caller's link on the caller's line: the one output primitive sendChar (to the
// caller, mirrored on the sysop's screen), the caller's bytes, and the line-failure
// ends (carrier lost, modem timeout). Console flags live in `session`.
#pragma once

#include <cstdint>
#include <string_view>

#include "editor/terminal/session_end.h"

// A line that takes nothing for this long is stuck, whether a byte waits for room or a
// burst for the line to empty: the modem timeout.
constexpr long long STUCK_LINE_MILLIS = 10000;
constexpr long long DRAIN_CHECK_GAP_MILLIS = 1000;

struct LinkState {
  int linePort = 0;               // command-line port - 1
  long long drainWaitSince = -1;  // when the current wait for an empty line began
  long long drainLastCheck = -1;  // the wait's latest check
  // Where the sysop's copy of the caller's screen goes: the console, or a test's record.
  void (*localWrite)(std::uint8_t ch) = nullptr;
};
extern LinkState serialLink;

// Opens the caller's line of command-line port `port` at `baudRate` bits per second.
bool openLink(std::int32_t port, std::int32_t baudRate);
void closeLink();
void sendChar(std::uint8_t ch);
// The end of a burst: what sendChar queued goes to the line in one write.
void pushLink();
void sendLocalChar(std::uint8_t ch);
void sendLocalString(std::string_view text);
void sendLocalNewLine();
// Ends the session with a last word on the sysop's screen alone.
[[noreturn]] void localFatalExit(ExitCode code, std::string_view message);
bool readCallerChar(std::uint8_t& ch);
bool callerCharWaiting();
// A key waits on a keyboard that is read: the sysop's or the caller's.
bool isKeyWaiting();
bool carrierLost();
bool outputDrained();
// The refresh's wait between bursts: outputDrained, except that a line that has not
// emptied for STUCK_LINE_MILLIS ends the program as the modem timeout does (a caller
// who stops reading would otherwise leave the editor waiting for ever). Time spent
// away from the key wait (a shell, a transfer) does not count: a check more than
// DRAIN_CHECK_GAP_MILLIS after the one before starts the count again.
bool outputDrainedInTime();
void purgeCallerInput();
void watchCarrier();
