// The caller's time and inactivity limits, checked from the status update, which
// shows their warnings.
#pragma once

#include <cstdint>

#include "platform/pstring.h"

constexpr std::int32_t SECONDS_PER_DAY = 86400;
constexpr std::int32_t IDLE_WARNING_SECONDS = 25;
constexpr std::int32_t HURRY_MINUTES = 2;
constexpr char TIME_LEFT_LABEL[] = "Time left:";
constexpr int MINUTES_WIDTH = 5;  // digits of the minutes after TIME_LEFT_LABEL
constexpr char TIME_LIMIT_TEXT[] = "Time limit exceeded\r\n";  // the farewell at the limit

// The clock counts seconds since midnight. A clock reading more than this below the
// session's start has gone past midnight since; a smaller step back is the clock being
// set back (summer time ending), not a new day.
constexpr std::int32_t CLOCK_SET_BACK_SECONDS = 2 * 3600;

struct ClockState {
  std::int32_t sessionStart = 0;  // clockSeconds when the deadline was fixed
  std::int32_t sessionDeadline = 0;
  std::int32_t lastKeyTime = 0;
  std::int32_t previousMinutesLeft = 0;
  std::int32_t checkedSecond = -1;  // clockSeconds of the latest check; -1 none yet
  PString<21> timeLeftText;
};
extern ClockState sessionClock;

// Fixes the deadline at start-up, minutesLeft from now, and starts the inactivity
// clock: called once the caller can type.
void startSessionClock();
// Seconds until the session's deadline at clockSeconds() `now`; 0 or less once it has
// passed.
std::int32_t sessionSecondsLeft(std::int32_t now);
// One check of both limits; may end the program.
void checkTime(PString<21>& timeLeftText, bool& hurry, bool& idleWarning);
