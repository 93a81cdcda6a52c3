/*
 * Flips two session flags and rewrites only their own fields of row 25, without a full repaint.
 */
#include "editor/terminal/sysop_keys.h"

#include "editor/terminal/link.h"
#include "editor/terminal/session_state.h"
#include "editor/terminal/status_line.h"

namespace {

constexpr int KEYBOARD_FIELD_COLUMN = 43;
constexpr int PRIVILEGED_FIELD_COLUMN = 36;

}  // namespace

void toggleUserKeyboard() {
  // Without an open link there is no caller input to lock or unlock.
  if (!session.linkOpen) return;
  if (session.remoteInput) {
    writeLocalStatus(KEYBOARD_FIELD_COLUMN, "(Disabled)", 10);
    session.remoteInput = false;
  } else {
    writeLocalStatus(KEYBOARD_FIELD_COLUMN, "", 10);
    session.remoteInput = true;
    // Drops what the caller typed while locked out, so that it is not carried out now.
    purgeCallerInput();
  }
}

void togglePrivileged() {
  session.privileged = !session.privileged;
  writeLocalStatus(PRIVILEGED_FIELD_COLUMN, session.privileged ? "(Priv)" : "", 6);
}
