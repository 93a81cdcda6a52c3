#include "editor/terminal/caller_sequences.h"

#include "platform/xterm_keys.h"

namespace {

// The caller's commands for the keys of today's terminals; F5 and beyond, Shift-Tab and
// the rest have none.
EditCommand keyCommand(XtermKey key) {
  switch (key) {
    case XtermKey::up: return CMD_UP;
    case XtermKey::down: return CMD_DOWN;
    case XtermKey::right: return CMD_RIGHT;
    case XtermKey::left: return CMD_LEFT;
    case XtermKey::home: return CMD_HOME;
    case XtermKey::end: return CMD_END;
    case XtermKey::pageUp: return CMD_PAGE_UP;
    case XtermKey::pageDown: return CMD_PAGE_DOWN;
    case XtermKey::insert: return CMD_TOGGLE_INSERT;
    case XtermKey::del: return CMD_DELETE_CHAR;
    case XtermKey::f1: return CMD_HELP;
    case XtermKey::f2: return CMD_TOGGLE_INSERT;
    case XtermKey::f3: return CMD_QUOTE_WINDOW;
    case XtermKey::f4: return CMD_F4;
    default: return CMD_NONE;
  }
}

// Ctrl-Left and Ctrl-Right move by words; any other modifier gives the plain key.
EditCommand pressCommand(const XtermKeyPress& press) {
  EditCommand plain = keyCommand(press.key);
  if (press.ctrl && plain == CMD_LEFT) return CMD_WORD_LEFT;
  if (press.ctrl && plain == CMD_RIGHT) return CMD_WORD_RIGHT;
  return plain;
}

}  // namespace

EditCommand extendedCsiCommand(std::string_view params, std::uint8_t final) {
  if (params.empty()) {
    // Without parameters the map's own table has the cursor keys; ANSI-BBS terminals
    // send PgUp, PgDn and Insert as these, and xterm's End is the only letter key left.
    switch (final) {
      case 'F': return CMD_END;
      case 'V': return CMD_PAGE_UP;
      case 'U': return CMD_PAGE_DOWN;
      case '@': return CMD_TOGGLE_INSERT;
      default: return CMD_NONE;
    }
  }
  XtermKeyPress press = decodeXtermKey('[', params, final);
  // A caller's letter key with parameters is xterm's ESC [ 1 ; m X alone.
  if (press.olderForm) return CMD_NONE;
  return pressCommand(press);
}

EditCommand extendedSs3Command(std::uint8_t final) { return pressCommand(decodeXtermKey('O', {}, final)); }
