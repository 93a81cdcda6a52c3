#include "editor/terminal/session_clock.h"

#include "config/config_record.h"
#include "editor/message/text_helpers.h"
#include "editor/terminal/farewell.h"
#include "editor/terminal/session_end.h"
#include "editor/terminal/session_state.h"
#include "platform/host_env.h"

ClockState sessionClock;

void startSessionClock() {
  // Kept far enough inside 32 bits that the arithmetic of the checks cannot overflow,
  // whatever the command line said.
  constexpr std::int64_t LIMIT = 0x7FFFFFFF - 2 * SECONDS_PER_DAY;
  std::int32_t now = clockSeconds();
  sessionClock.sessionStart = now;
  std::int64_t deadline = std::int64_t(session.params.minutesLeft) * 60 + now;
  if (deadline > LIMIT) deadline = LIMIT;
  if (deadline < -LIMIT) deadline = -LIMIT;
  sessionClock.sessionDeadline = static_cast<std::int32_t>(deadline);
  // Inactivity counts from here, when the caller can type: the time spent reading a
  // start-up banner and the key that dismissed it are not idle time.
  sessionClock.lastKeyTime = now;
}

std::int32_t sessionSecondsLeft(std::int32_t now) {
  // Past midnight the deadline is counted on from the start's day. Correcting only a
  // left over a day would miss a deadline reached after midnight: from then on left
  // would be a day or less, and the limit would never come.
  std::int32_t nowOnStartDay = now;
  if (now < sessionClock.sessionStart - CLOCK_SET_BACK_SECONDS) nowOnStartDay += SECONDS_PER_DAY;
  std::int32_t left = sessionClock.sessionDeadline - nowOnStartDay;
  // More than a day away: the clock cannot tell days apart, so it counts as within one.
  if (left > SECONDS_PER_DAY) left -= SECONDS_PER_DAY;
  return left;
}

void checkTime(PString<21>& timeLeftText, bool& hurry, bool& idleWarning) {
  std::int32_t now = clockSeconds();
  std::int32_t left = sessionSecondsLeft(now);
  std::int32_t minutes = (left + 59) / 60;

  std::int32_t idle = 0;
  idleWarning = false;
  std::int32_t limit = session.params.idleLimit;
  if ((session.remoteInput || session.remoteOutput || config.localIdleCheck) && limit != 0) {
    idle = now - sessionClock.lastKeyTime;
    // The clock went past midnight since the last key: count the real time.
    if (idle < 0) idle += SECONDS_PER_DAY;
    idleWarning = idle > limit - IDLE_WARNING_SECONDS;
  }
  if ((limit != 0 && idle > limit) || left <= 0) callCutOff();
  if (limit != 0 && idle > limit) fatalExit(ExitCode::limitOrSysop, "Idle time limit exceeded\r\n");
  if (left <= 0) fatalExit(ExitCode::limitOrSysop, TIME_LIMIT_TEXT);

  timeLeftText = TIME_LEFT_LABEL;
  timeLeftText.append(rightAligned(minutes, MINUTES_WIDTH));

  hurry = minutes < sessionClock.previousMinutesLeft && minutes <= HURRY_MINUTES;
  sessionClock.previousMinutesLeft = minutes;
}

