// The keys today's terminals send as control sequences, as xterm defines them and both
// the sysop's terminal and the caller's speak them: ESC [ params final (VT220's editing
// keys and F-keys as ESC [ n ~, the cursor keys and xterm's Home, End and F1 to F4 as a
// letter) and ESC O final, each with xterm's modifier parameter. Only the sequence's
// meaning: where it starts and ends in the byte stream is each terminal's reader's.
#pragma once

#include <cstdint>
#include <string_view>

enum class XtermKey : std::uint8_t {
  none,
  up, down, right, left, home, end, pageUp, pageDown, insert, del,
  f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12,
  backTab,  // Shift-Tab
};

struct XtermKeyPress {
  XtermKey key = XtermKey::none;
  // xterm's modifier parameter less one: 1 Shift, 2 Alt, 4 Ctrl, added up.
  bool shift = false, alt = false, ctrl = false;
  // A letter key's parameters were not xterm's ESC [ 1 ; m X but an older form (ESC [ m X,
  // ESC O m X): not every reader takes it.
  bool olderForm = false;
};

// `introducer` is '[' or 'O', `params` the bytes between it and the final byte. Anything
// that is not one of those keys (private or intermediate bytes, more than two
// parameters, an unknown final byte) is XtermKey::none.
XtermKeyPress decodeXtermKey(std::uint8_t introducer, std::string_view params, std::uint8_t final);
