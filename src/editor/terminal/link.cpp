#include "editor/terminal/link.h"

#include "editor/terminal/session_end.h"
#include "editor/terminal/session_state.h"
#include "editor/terminal/terminal_type.h"
#include "platform/caller_line.h"
#include "platform/console.h"
#include "platform/exit_chain.h"
#include "platform/host_env.h"

LinkState serialLink;

namespace {

constexpr std::uint8_t BEL = 0x07;

[[noreturn]] void modemTimeout() {
  callCutOff();
  sendLocalString("Penlark");
  localFatalExit(ExitCode::notSaved, " : Modem timeout.");
}

void localWrite(std::uint8_t ch) {
  if (serialLink.localWrite) serialLink.localWrite(ch);
  else consoleWrite(ch);
}

}  // namespace

bool openLink(std::int32_t port, std::int32_t baudRate) {
  serialLink.linePort = port - 1;
  // A terminal that may be the caller's own (standard input and output, or the line's
  // device under another name) is let go of before the line takes it and its mode.
  consoleStaysSysops(linePlace(serialLink.linePort));
  LineOptions options;
  options.highCharacters = config.highChars != 0;
  // A terminal the sysop named is what the call uses whatever it would answer.
  options.askTerminal = !terminalType.fromSetting;
  if (!lineOpen(serialLink.linePort, options)) return false;
  // The speed goes to the device as given; the line chooses the standard speed it runs.
  lineSetSpeed(static_cast<std::uint32_t>(baudRate > 0 ? baudRate : 0));
  return true;
}

void closeLink() { lineClose(); }

void sendChar(std::uint8_t ch) {
  if (ch == BEL && config.quietMode) return;
  if (!session.linkOpen) {
    consoleWrite(ch);
    return;
  }
  if (session.remoteOutput && lineWrite(&ch, 1) == 0) {
    // On the way out (the exit handlers' last bytes) a full line is not worth ten
    // seconds, nor a second end of the program.
    if (exitInProgress()) return;
    // A line that takes nothing for ten seconds ends the program.
    if (!lineWaitForRoom(monotonicMillis() + STUCK_LINE_MILLIS) || lineWrite(&ch, 1) == 0) modemTimeout();
  }
  if (session.localEcho) localWrite(ch);
}

void pushLink() {
  if (session.linkOpen) linePush();
}

void sendLocalChar(std::uint8_t ch) {
  if (session.linkOpen) localWrite(ch);
  else consoleWrite(ch);
}

void sendLocalString(std::string_view text) {
  for (char c : text) sendLocalChar(static_cast<std::uint8_t>(c));
}

void sendLocalNewLine() {
  sendLocalChar('\r');
  sendLocalChar('\n');
}

void localFatalExit(ExitCode code, std::string_view message) {
  sendLocalString(message);
  sendLocalNewLine();
  endSession(code);
}

bool readCallerChar(std::uint8_t& ch) {
  return session.linkOpen && lineBytesWaiting() > 0 && lineRead(&ch, 1) == 1;
}

bool callerCharWaiting() { return session.linkOpen && lineBytesWaiting() > 0; }

bool carrierLost() { return session.linkOpen && !lineCarrier(); }

bool outputDrained() { return !(session.linkOpen && session.remoteOutput && !lineAllSent()); }

bool outputDrainedInTime() {
  if (outputDrained()) {
    serialLink.drainWaitSince = -1;
    return true;
  }
  long long now = monotonicMillis();
  if (serialLink.drainWaitSince < 0 || now - serialLink.drainLastCheck > DRAIN_CHECK_GAP_MILLIS)
    serialLink.drainWaitSince = now;
  serialLink.drainLastCheck = now;
  if (now - serialLink.drainWaitSince >= STUCK_LINE_MILLIS) modemTimeout();
  return false;
}

void purgeCallerInput() {
  if (session.linkOpen) linePurgeInput();
}

void watchCarrier() {
  // The caller has gone: nothing to show anyone, and the BBS reads exit code 1.
  if ((session.remoteInput || session.remoteOutput) && carrierLost()) {
    callCutOff();
    endSession(ExitCode::notSaved);
  }
}

bool isKeyWaiting() {
  return (session.localKeyboard && consoleKeyWaiting()) ||
         (session.remoteInput && callerCharWaiting());
}
