/*
 * Composes row 2 as text in the screen model, and writes row 25 straight to the local screen, so
 * the caller never gets it. updateStatus draws row 2's fields and then checks the limits; a
 * warning goes through showMessage and clearMessageLine back into updateStatus. drawLocalStatus
 * repaints row 25 only while screen.localStatusDrawn is false, so code that wants the whole row
 * again clears that flag first.
 */
#include "editor/terminal/status_line.h"

#include <cstring>
#include <string>

#include "config/config_record.h"
#include "editor/message/editor_state.h"
#include "editor/message/text_helpers.h"
#include "editor/terminal/link.h"
#include "editor/terminal/screen.h"
#include "editor/terminal/session_clock.h"
#include "editor/terminal/session_state.h"
#include "platform/host_env.h"

namespace {

constexpr int INSERT_COL = 64;
constexpr char SYSOP_HELP[] =
    " Alt: H-angup  U-ser keyboard off  P-rivileged  J-ump to dos  E-ditor (local)";

}  // namespace

StatusState status;

namespace {

void drawStatusFields() {
  if (status.messageBusy) return;
  setScreenText(INSERT_COL, 2, editor.insertMode ? "Insert" : "      ");
  if (!session.localFileMode) setScreenText(TIME_FIELD_FIRST, 2, sessionClock.timeLeftText.view());
}

}  // namespace

void updateStatus() {
  drawStatusFields();
  // A check that changed the minutes shows them now, not a second later at the next
  // waking of the key wait.
  if (checkLimitsAndWarn()) drawStatusFields();
}

void clearMessageLine() {
  setScreenText(1, 2, std::string(SCREEN_COLS, ' '));
  updateStatus();
}

void showMessage(std::string_view text) {
  clearMessageLine();
  setScreenText(MESSAGE_COLUMN, 2, text);
}

void showHelpPrompt() {
  // A cursor on row 2 means a question is waiting for its answer there, and showMessage would
  // blank it.
  if (screen.helpPromptShown || status.messageBusy || screen.cursorRow == 2) return;
  showMessage(HELP_PROMPT);
  screen.helpPromptShown = true;
}

// A width is a minimum: 19200 in a field of 4 keeps its five characters, while an empty text in a
// field of 10 becomes ten blanks that erase the old one. Width 0 clears to the end of the row
// instead.
void writeLocalStatus(int column, std::string_view text, int width) {
  if (!session.localEcho) return;
  std::string padded(text);
  if (width > 0 && padded.size() < static_cast<std::size_t>(width)) padded.resize(width, ' ');
  beginLocalStatusRow(column);
  sendLocalString(padded);
  if (width == 0) clearLocalToLineEnd();
  endLocalStatusRow();
}

void drawLocalStatus() {
  if (screen.localStatusDrawn) return;
  screen.localStatusDrawn = true;
  // The notice does not go through writeLocalStatus, whose localEcho check would hold it back.
  if (!status.sysopNotice.empty()) {
    beginLocalStatusRow(0);
    clearLocalToLineEnd();
    sendLocalString(status.sysopNotice);
    clearLocalToLineEnd();
    endLocalStatusRow();
    return;
  }
  // Has to come first: width 0 clears the rest of the row, and with it any field already drawn to
  // the right.
  writeLocalStatus(1, session.callerName.view(), 0);
  if (session.privileged) writeLocalStatus(36, "(Priv)", 6);
  if (session.linkOpen && !session.remoteInput) writeLocalStatus(43, "(Disabled)", 10);
  if (session.params.baudRate != 0 && !session.linkOpen) {
    writeLocalStatus(55, NO_LINE_TEXT, 0);  // a call that never reached the door
  } else if (session.params.baudRate != 0) {
    writeLocalStatus(55, rightAligned(session.params.baudRate, 4), 4);
    writeLocalStatus(60, "baud", 0);
  }
  writeLocalStatus(66, "<F10> for Help", 10);
}

void showSysopNotice(std::string_view text) {
  status.sysopNotice = text.substr(0, 80);
  screen.localStatusDrawn = false;
  drawLocalStatus();
}

// Draws nothing itself; the cleared flag leaves the caller's row to the next drawLocalStatus.
void endSysopNotice() {
  if (status.sysopNotice.empty()) return;
  status.sysopNotice.clear();
  screen.localStatusDrawn = false;
}

void showSysopHelp() { showSysopNotice(SYSOP_HELP); }

bool checkLimitsAndWarn() {
  if (session.localFileMode) return false;
  bool hurry = false, idleWarning = false;
  // Once in each second of the clock, which the key wait wakes for. Noted before the
  // warnings: showing one updates the status again, which must not check a second time.
  std::int32_t now = clockSeconds();
  bool due = now != sessionClock.checkedSecond;
  sessionClock.checkedSecond = now;
  if (due) checkTime(sessionClock.timeLeftText, hurry, idleWarning);

  if (hurry) {
    screen.timeFieldColour = COLOUR_TIME_WARNING;
    // Index 1 is row 2. The zeroed cells no longer match the wanted text, so the refresh sends the
    // field again in its new colour even where the characters are unchanged.
    std::memset(&screen.sentScreen[1][TIME_FIELD_FIRST - 1], 0,
                std::strlen(TIME_LEFT_LABEL) + MINUTES_WIDTH);
    // A warning outranks a busy message. With the flag still set, clearMessageLine would blank the
    // row and drawStatusFields would leave the insert and time fields empty.
    status.messageBusy = false;
    showMessage("Please hurry up ...");
    ringBell();
  } else if (idleWarning) {
    status.messageBusy = false;
    showMessage("User inactivity time out, hangup in 20 sec.");
    ringBell();
  }
  return due;
}
