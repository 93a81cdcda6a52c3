/*
 * Turns the parts of one escape sequence into a key with its modifiers. The parameter text is
 * parsed first and anything malformed ends there; then the final byte picks the table, numbers for
 * '~' and letters for the rest. Nothing is kept between calls.
 */
#include "platform/xterm_keys.h"

namespace {

// Up to two decimal parameters; false for anything else.
bool parameters(std::string_view text, int& first, int& second, int& count) {
  // An absent parameter reads as 0, so count is what tells "no parameters" from a typed 0.
  first = second = count = 0;
  int* p = &first;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      if (count == 0) count = 1;
      // Further digits are dropped once the value reaches 1000, so it stops at four digits and
      // cannot overflow.
      if (*p < 1000) *p = *p * 10 + (c - '0');
    } else if (c == ';' && p == &first) {
      p = &second;
      count = 2;
    } else {
      return false;
    }
  }
  return true;
}

XtermKey tildeKey(int code) {
  switch (code) {
    case 1: case 7: return XtermKey::home;
    case 2: return XtermKey::insert;
    case 3: return XtermKey::del;
    case 4: case 8: return XtermKey::end;
    case 5: return XtermKey::pageUp;
    case 6: return XtermKey::pageDown;
    case 11: return XtermKey::f1;
    case 12: return XtermKey::f2;
    case 13: return XtermKey::f3;
    case 14: return XtermKey::f4;
    case 15: return XtermKey::f5;
    case 17: return XtermKey::f6;
    case 18: return XtermKey::f7;
    case 19: return XtermKey::f8;
    case 20: return XtermKey::f9;
    case 21: return XtermKey::f10;
    case 23: return XtermKey::f11;
    case 24: return XtermKey::f12;
    default: return XtermKey::none;
  }
}

XtermKey letterKey(std::uint8_t final) {
  switch (final) {
    case 'A': return XtermKey::up;
    case 'B': return XtermKey::down;
    case 'C': return XtermKey::right;
    case 'D': return XtermKey::left;
    case 'H': return XtermKey::home;
    case 'F': return XtermKey::end;
    case 'P': return XtermKey::f1;
    case 'Q': return XtermKey::f2;
    case 'R': return XtermKey::f3;
    case 'S': return XtermKey::f4;
    default: return XtermKey::none;
  }
}

XtermKeyPress withModifier(XtermKey key, int modifier) {
  XtermKeyPress press;
  if (key == XtermKey::none) return press;
  press.key = key;
  // A missing modifier (0) and an explicit 1 both mean none; 6 becomes 5, Shift 1 plus Ctrl 4.
  int m = modifier > 1 ? modifier - 1 : 0;
  press.shift = (m & 1) != 0;
  press.alt = (m & 2) != 0;
  press.ctrl = (m & 4) != 0;
  return press;
}

}  // namespace

XtermKeyPress decodeXtermKey(std::uint8_t introducer, std::string_view params, std::uint8_t final) {
  int first = 0, second = 0, count = 0;
  if (!parameters(params, first, second, count)) return {};
  if (introducer == '[' && final == '~') return withModifier(tildeKey(first), second);
  // The key itself means Shift-Tab, so shift stays false and parameters, though they must parse,
  // are ignored.
  if (introducer == '[' && final == 'Z') return withModifier(XtermKey::backTab, 0);
  if (introducer != '[' && introducer != 'O') return {};
  // ESC [ 1 ; 5 C carries the modifier second; the older ESC O 5 C and ESC [ 5 C first.
  XtermKeyPress press = withModifier(letterKey(final), count == 2 ? second : first);
  // "1;6" is xterm's form and leaves this false; a lone "5", "2;5" and "1;" set it. An unknown
  // letter never does.
  press.olderForm = press.key != XtermKey::none && count != 0 && !(count == 2 && first == 1 && second != 0);
  return press;
}
