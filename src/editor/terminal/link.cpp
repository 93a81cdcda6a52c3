#include "editor/terminal/link.h"

#include "editor/terminal/session_end.h"
#include "editor/terminal/session_state.h"
#include "platform/console.h"
#include "platform/console_state.h"
#include "platform/exit_chain.h"
#include "platform/fossil.h"
#include "platform/fossil_host.h"

LinkState serialLink;

namespace {

constexpr std::uint8_t BEL = 0x07;

std::uint16_t linkStatus() { return fossil().status(serialLink.fossilPort); }

[[noreturn]] void modemTimeout() {
  callCutOff();
  sendLocalString("Penlark");
  localFatalExit(ExitCode::notSaved, " : Modem timeout.");
}

}  // namespace

bool openLink(std::int32_t port, std::int32_t baudRate) {
  serialLink.fossilPort = static_cast<std::uint16_t>(port - 1);
  hostFossilAllowHighCharacters(config.highChars != 0);
  if (fossil().initialise(serialLink.fossilPort) != FOSSIL_SIGNATURE) return false;
  // The speed goes to the device as given; the line chooses the standard speed it runs.
  fossil().setSpeed(serialLink.fossilPort, static_cast<std::uint32_t>(baudRate > 0 ? baudRate : 0));
  return true;
}

void closeLink() { fossil().deinitialise(serialLink.fossilPort); }

void sendChar(std::uint8_t ch) {
  if (ch == BEL && config.quietMode) return;
  serialLink.bytesSent += 1;
  if (!session.linkOpen) {
    consoleWrite(ch);
    return;
  }
  if (session.remoteOutput) {
    // On the way out (the exit handlers' last bytes) a full buffer is not worth ten
    // seconds, nor a second end of the program.
    int polls = exitInProgress() ? 1 : MODEM_TIMEOUT_POLLS;
    bool room = false;
    for (int i = 0; i < polls && !room; ++i) room = (linkStatus() & FOSSIL_TX_ROOM) != 0;
    if (room) {
      fossil().transmit(serialLink.fossilPort, ch);
    } else if (!exitInProgress()) {
      modemTimeout();
    }
  }
  if (session.localEcho) fossil().localWrite(ch);
}

void sendLocalChar(std::uint8_t ch) {
  if (session.linkOpen) fossil().localWrite(ch);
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
  if (!session.linkOpen || !(linkStatus() & FOSSIL_DATA_READY)) return false;
  ch = fossil().receive(serialLink.fossilPort);
  return true;
}

bool callerCharWaiting() { return session.linkOpen && (linkStatus() & FOSSIL_DATA_READY) != 0; }

bool carrierLost() { return session.linkOpen && !(linkStatus() & FOSSIL_CARRIER); }

bool outputDrained() {
  return !(session.linkOpen && session.remoteOutput && !(linkStatus() & FOSSIL_TX_EMPTY));
}

long long monotonicMillis() { return consoleNowMillis(); }

bool outputDrainedInTime() {
  if (outputDrained()) {
    serialLink.drainWaitSince = -1;
    return true;
  }
  long long now = serialLink.millis();
  if (serialLink.drainWaitSince < 0 || now - serialLink.drainLastCheck > DRAIN_CHECK_GAP_MILLIS)
    serialLink.drainWaitSince = now;
  serialLink.drainLastCheck = now;
  if (now - serialLink.drainWaitSince >= STUCK_LINE_MILLIS) modemTimeout();
  return false;
}

void purgeCallerInput() {
  if (session.linkOpen) fossil().purgeInput(serialLink.fossilPort);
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
