// The caller's link through the FOSSIL driver: the one output primitive sendChar (to
// the caller, mirrored locally), the caller's bytes, and the line-failure ends
// (carrier lost, modem timeout). Console flags live in `session`.
#pragma once

#include <cstdint>
#include <string_view>

#include "editor/terminal/session_end.h"

constexpr int MODEM_TIMEOUT_POLLS = 1000;
// A line that takes nothing for as long as the modem timeout's status checks last is
// stuck, whether a byte waits for room or a burst for the line to empty.
constexpr long long STUCK_LINE_MILLIS = MODEM_TIMEOUT_POLLS * 10;
constexpr long long DRAIN_CHECK_GAP_MILLIS = 1000;

long long monotonicMillis();

struct LinkState {
  std::uint16_t fossilPort = 0;  // command-line port - 1
  long long drainWaitSince = -1;  // when the current wait for an empty line began
  long long drainLastCheck = -1;  // the wait's latest check
  std::uint32_t bytesSent = 0;    // every byte sendChar has passed on (wraps)
  long long (*millis)() = monotonicMillis;  // replaceable for tests
};
extern LinkState serialLink;

bool openLink(std::int32_t port, std::int32_t baudRate);
void closeLink();
void sendChar(std::uint8_t ch);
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
