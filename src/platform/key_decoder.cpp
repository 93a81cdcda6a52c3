/*
 * Turns a terminal's byte stream into PC-style keys: one code page 437 byte, or a zero followed by
 * a scan code. decodeKeyByte takes one byte at a time and keeps an unfinished escape sequence or
 * UTF-8 character in the KeyDecoder, so input may be split anywhere. Since a lone Escape looks
 * like the start of a sequence, the caller has to call keyDecoderTimeout when no more bytes
 * follow; keyDecoderWaiting tells whether anything is held.
 */
#include "platform/key_decoder.h"

#include <iterator>
#include <string_view>

#include "platform/cp437.h"
#include "platform/scan_codes.h"
#include "platform/xterm_keys.h"

namespace {

constexpr std::uint8_t ESC = 0x1B;

// Scan codes of the keys with Shift, Ctrl and Alt variants, as a PC keyboard sends them,
// in the order of XtermKey.
struct ScanCodes {
  std::uint8_t plain, shift, ctrl, alt;
};
constexpr ScanCodes fKey(int n) {  // F1 to F10
  const auto at = [n](std::uint8_t first) { return static_cast<std::uint8_t>(first + n - 1); };
  return {at(scan::F1), at(scan::SHIFT_F1), at(scan::CTRL_F1), at(scan::ALT_F1)};
}
// Indexed by the numeric value of XtermKey; the zero row only keeps the place of none, which
// emitKey filters out first.
constexpr ScanCodes SCAN[] = {
    {0, 0, 0, 0},
    {scan::UP, scan::UP, scan::CTRL_UP, scan::ALT_UP},
    {scan::DOWN, scan::DOWN, scan::CTRL_DOWN, scan::ALT_DOWN},
    {scan::RIGHT, scan::RIGHT, scan::CTRL_RIGHT, scan::ALT_RIGHT},
    {scan::LEFT, scan::LEFT, scan::CTRL_LEFT, scan::ALT_LEFT},
    {scan::HOME, scan::HOME, scan::CTRL_HOME, scan::ALT_HOME},
    {scan::END, scan::END, scan::CTRL_END, scan::ALT_END},
    {scan::PAGE_UP, scan::PAGE_UP, scan::CTRL_PAGE_UP, scan::ALT_PAGE_UP},
    {scan::PAGE_DOWN, scan::PAGE_DOWN, scan::CTRL_PAGE_DOWN, scan::ALT_PAGE_DOWN},
    {scan::INSERT, scan::INSERT, scan::CTRL_INSERT, scan::ALT_INSERT},
    {scan::DELETE, scan::DELETE, scan::CTRL_DELETE, scan::ALT_DELETE},
    fKey(1), fKey(2), fKey(3), fKey(4), fKey(5), fKey(6), fKey(7), fKey(8), fKey(9), fKey(10),
    {scan::F11, scan::SHIFT_F11, scan::CTRL_F11, scan::ALT_F11},
    {scan::F12, scan::SHIFT_F12, scan::CTRL_F12, scan::ALT_F12},
    {scan::SHIFT_TAB, scan::SHIFT_TAB, scan::SHIFT_TAB, scan::SHIFT_TAB},
};
// Catches a missing or extra row, but not two rows in the wrong order.
static_assert(std::size(SCAN) == static_cast<std::size_t>(XtermKey::backTab) + 1);

// PC scan codes follow the position on the keyboard, not the alphabet, so letters need a table
// where the digits 1 to 9 can be computed.
constexpr std::uint8_t ALT_LETTER[26] = {
    scan::ALT_A, scan::ALT_B, scan::ALT_C, scan::ALT_D, scan::ALT_E, scan::ALT_F, scan::ALT_G,
    scan::ALT_H, scan::ALT_I, scan::ALT_J, scan::ALT_K, scan::ALT_L, scan::ALT_M, scan::ALT_N,
    scan::ALT_O, scan::ALT_P, scan::ALT_Q, scan::ALT_R, scan::ALT_S, scan::ALT_T, scan::ALT_U,
    scan::ALT_V, scan::ALT_W, scan::ALT_X, scan::ALT_Y, scan::ALT_Z};

void scanKey(std::string& keys, std::uint8_t code) {
  keys += '\0';
  keys += static_cast<char>(code);
}

void emitKey(std::string& keys, const XtermKeyPress& press) {
  if (press.key == XtermKey::none) return;  // mouse reports, paste marks: they vanish
  const ScanCodes& s = SCAN[static_cast<int>(press.key)];
  // One variant is chosen when several modifiers are held: Ctrl wins over Alt, and Alt over Shift.
  scanKey(keys, press.ctrl ? s.ctrl : press.alt ? s.alt : press.shift ? s.shift : s.plain);
}

// Returns false with keys untouched when the character has no Alt code, so the caller can still
// deliver Escape and the byte separately.
bool emitAlt(std::string& keys, std::uint8_t ch) {
  if (ch >= 'a' && ch <= 'z') ch = static_cast<std::uint8_t>(ch - 'a' + 'A');
  if (ch >= 'A' && ch <= 'Z') {
    scanKey(keys, ALT_LETTER[ch - 'A']);
  } else if (ch >= '1' && ch <= '9') {
    scanKey(keys, static_cast<std::uint8_t>(scan::ALT_1 + ch - '1'));
  } else if (ch == '0') {
    scanKey(keys, scan::ALT_0);
  } else if (ch == '-') {
    scanKey(keys, scan::ALT_MINUS);
  } else if (ch == '=') {
    scanKey(keys, scan::ALT_EQUALS);
  } else {
    return false;
  }
  return true;
}

// A complete ESC [ ... or ESC O ... sequence.
void decodeSequence(const KeyDecoder& d, std::string& keys) {
  std::uint8_t final = d.pending[d.length - 1];
  if (d.length == 4 && d.pending[2] == '[') {  // the Linux console's F1-F5
    if (final >= 'A' && final <= 'E') scanKey(keys, static_cast<std::uint8_t>(scan::F1 + final - 'A'));
    return;
  }
  // Leaves out the two introducing bytes and the final one: ESC [ 1 ; 5 A has length 6 and gives
  // the three characters "1;5".
  std::string_view params(reinterpret_cast<const char*>(d.pending) + 2, static_cast<std::size_t>(d.length - 3));
  emitKey(keys, decodeXtermKey(d.pending[1], params, final));
}

// Length of the character a lead byte opens, or 0 for a byte that cannot open one; such a byte is
// then handled as a single key.
int utf8Needed(std::uint8_t lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

void decodeUtf8(const KeyDecoder& d, std::string& keys) {
  int n = d.length;
  // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for 2, 3 or 4 bytes. C3 A9 gives 3,
  // then 3 * 64 + 0x29 = 0xE9.
  char32_t cp = d.pending[0] & (0x7F >> n);
  for (int i = 1; i < n; ++i) cp = (cp << 6) | (d.pending[i] & 0x3F);
  std::uint8_t byte;
  // Characters the code page lacks are not typed at all; a control code is never made
  // from a picture character.
  if (cp >= 0x80 && unicodeToCp437(cp, byte)) keys += static_cast<char>(byte);
}

}  // namespace

bool keyDecoderWaiting(const KeyDecoder& d) { return d.length > 0; }

void decodeKeyByte(KeyDecoder& d, std::uint8_t b, std::string& keys) {
  if (d.length == 0) {
    if (b == ESC || utf8Needed(b) > 0) {
      d.pending[d.length++] = b;
    } else if (b == 0) {
      scanKey(keys, scan::CTRL_2);  // Ctrl-2 on a PC: a lone 0 would swallow the next key
    } else {
      keys += static_cast<char>(b == 0x7F ? 0x08 : b);  // Backspace as a PC sends it
    }
    return;
  }
  if (d.pending[0] != ESC) {  // inside a UTF-8 character
    if ((b & 0xC0) != 0x80) {
      d.length = 0;  // broken character: drop it, the byte starts afresh
      // Recurses only once, because the length is now 0 and that branch makes no further call.
      decodeKeyByte(d, b, keys);
      return;
    }
    d.pending[d.length++] = b;
    if (d.length == utf8Needed(d.pending[0])) {
      decodeUtf8(d, keys);
      d.length = 0;
    }
    return;
  }
  if (d.length == 1) {
    if (b == '[' || b == 'O') {
      d.pending[d.length++] = b;
      return;
    }
    d.length = 0;
    // The first Escape was a key of its own; the second may still open a sequence, so it is held
    // back.
    if (b == ESC) {
      keys += static_cast<char>(ESC);
      d.pending[d.length++] = b;
    } else if (!emitAlt(keys, b)) {
      // Not an Alt combination, so Escape is typed and the byte decoded afresh, which lets it
      // start a UTF-8 character.
      keys += static_cast<char>(ESC);
      decodeKeyByte(d, b, keys);
    }
    return;
  }
  if (d.length == static_cast<int>(sizeof d.pending)) {
    d.length = 0;  // runaway sequence
    return;
  }
  d.pending[d.length++] = b;
  // The second '[' lies in the range of final bytes but here only announces one more, as in ESC [
  // [ A for F1.
  bool linuxFKey = d.length == 3 && b == '[' && d.pending[1] == '[';
  if (b >= 0x40 && b <= 0x7E && !linuxFKey) {
    decodeSequence(d, keys);
    d.length = 0;
  } else if (b < 0x20 || b > 0x7E) {
    // Bytes from 0x20 to 0x3F are parameters and keep collecting; a control or high byte discards
    // the sequence without typing anything.
    d.length = 0;  // not a sequence after all
  }
}

// Settles what is held once no more input came: a lone ESC is the Escape key, and ESC with '[' or
// 'O' was that key with Alt. A longer unfinished sequence shrinks to Escape, and part of a UTF-8
// character is dropped.
void keyDecoderTimeout(KeyDecoder& d, std::string& keys) {
  if (d.length == 0) return;
  if (d.pending[0] == ESC) {
    if (d.length == 2) {
      scanKey(keys, d.pending[1] == '[' ? scan::ALT_LEFT_BRACKET : scan::ALT_O);
    } else {
      keys += static_cast<char>(ESC);
    }
  }
  d.length = 0;
}
