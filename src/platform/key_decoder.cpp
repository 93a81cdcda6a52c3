#include "platform/key_decoder.h"

#include "platform/cp437.h"

namespace {

constexpr std::uint8_t ESC = 0x1B;

// Scan codes of the keys with Shift, Ctrl and Alt variants, as a PC keyboard sends them.
struct ScanCodes {
  std::uint8_t plain, shift, ctrl, alt;
};
enum Key { UP, DOWN, RIGHT, LEFT, HOME, END, PGUP, PGDN, INS, DEL, F1, F11 = F1 + 10, F12, KEY_COUNT };
constexpr ScanCodes SCAN[KEY_COUNT] = {
    {0x48, 0x48, 0x8D, 0x98}, {0x50, 0x50, 0x91, 0xA0}, {0x4D, 0x4D, 0x74, 0x9D},
    {0x4B, 0x4B, 0x73, 0x9B}, {0x47, 0x47, 0x77, 0x97}, {0x4F, 0x4F, 0x75, 0x9F},
    {0x49, 0x49, 0x84, 0x99}, {0x51, 0x51, 0x76, 0xA1}, {0x52, 0x52, 0x92, 0xA2},
    {0x53, 0x53, 0x93, 0xA3}, {0x3B, 0x54, 0x5E, 0x68}, {0x3C, 0x55, 0x5F, 0x69},
    {0x3D, 0x56, 0x60, 0x6A}, {0x3E, 0x57, 0x61, 0x6B}, {0x3F, 0x58, 0x62, 0x6C},
    {0x40, 0x59, 0x63, 0x6D}, {0x41, 0x5A, 0x64, 0x6E}, {0x42, 0x5B, 0x65, 0x6F},
    {0x43, 0x5C, 0x66, 0x70}, {0x44, 0x5D, 0x67, 0x71}, {0x85, 0x87, 0x89, 0x8B},
    {0x86, 0x88, 0x8A, 0x8C},
};
// Alt with a letter sends the scan code of the letter's key: the keyboard's rows.
constexpr std::uint8_t ALT_LETTER[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                         0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                         0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

void scanKey(std::string& keys, std::uint8_t scan) {
  keys += '\0';
  keys += static_cast<char>(scan);
}

// xterm's modifier parameter is 1 + (1 shift, 2 alt, 4 ctrl).
void emitKey(std::string& keys, int key, int modifier) {
  int m = modifier > 1 ? modifier - 1 : 0;
  const ScanCodes& s = SCAN[key];
  scanKey(keys, (m & 4) ? s.ctrl : (m & 2) ? s.alt : (m & 1) ? s.shift : s.plain);
}

bool emitAlt(std::string& keys, std::uint8_t ch) {
  if (ch >= 'a' && ch <= 'z') ch = static_cast<std::uint8_t>(ch - 'a' + 'A');
  if (ch >= 'A' && ch <= 'Z') {
    scanKey(keys, ALT_LETTER[ch - 'A']);
  } else if (ch >= '1' && ch <= '9') {
    scanKey(keys, static_cast<std::uint8_t>(0x78 + ch - '1'));
  } else if (ch == '0') {
    scanKey(keys, 0x81);
  } else if (ch == '-') {
    scanKey(keys, 0x82);
  } else if (ch == '=') {
    scanKey(keys, 0x83);
  } else {
    return false;
  }
  return true;
}

int finalKey(std::uint8_t final) {
  switch (final) {
    case 'A': return UP;
    case 'B': return DOWN;
    case 'C': return RIGHT;
    case 'D': return LEFT;
    case 'H': return HOME;
    case 'F': return END;
    case 'P': return F1;
    case 'Q': return F1 + 1;
    case 'R': return F1 + 2;
    case 'S': return F1 + 3;
    default: return -1;
  }
}

int tildeKey(int code) {
  switch (code) {
    case 1: case 7: return HOME;
    case 2: return INS;
    case 3: return DEL;
    case 4: case 8: return END;
    case 5: return PGUP;
    case 6: return PGDN;
    case 11: case 12: case 13: case 14: case 15: return F1 + code - 11;
    case 17: case 18: case 19: case 20: case 21: return F1 + 5 + code - 17;
    case 23: return F11;
    case 24: return F12;
    default: return -1;
  }
}

// A complete ESC [ ... or ESC O ... sequence; unknown ones (mouse, paste marks) vanish.
void decodeSequence(const KeyDecoder& d, std::string& keys) {
  std::uint8_t final = d.pending[d.length - 1];
  if (d.length == 4 && d.pending[2] == '[') {  // the Linux console's F1-F5
    if (final >= 'A' && final <= 'E') emitKey(keys, F1 + final - 'A', 0);
    return;
  }
  int params[4] = {0, 0, 0, 0};
  int count = 0;
  for (int i = 2; i < d.length - 1; ++i) {
    std::uint8_t c = d.pending[i];
    if (c >= '0' && c <= '9') {
      if (count == 0) count = 1;
      if (count <= 4 && params[count - 1] < 1000) params[count - 1] = params[count - 1] * 10 + (c - '0');
    } else if (c == ';') {
      ++count;
    } else {
      return;  // private or intermediate bytes: not a key
    }
  }
  if (final == 'Z' && d.pending[1] == '[') {
    scanKey(keys, 0x0F);  // Shift-Tab
    return;
  }
  int key = final == '~' ? tildeKey(params[0]) : finalKey(final);
  if (key < 0) return;
  // ESC [ 1 ; 5 C and ESC [ 5 ; 5 ~ carry the modifier second; ESC O 5 C first.
  int modifier = count >= 2 ? params[1] : (final != '~' ? params[0] : 0);
  emitKey(keys, key, modifier);
}

int utf8Needed(std::uint8_t lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

void decodeUtf8(const KeyDecoder& d, std::string& keys) {
  int n = d.length;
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
      scanKey(keys, 0x03);  // Ctrl-2 on a PC: a lone 0 would swallow the next key
    } else {
      keys += static_cast<char>(b == 0x7F ? 0x08 : b);  // Backspace as a PC sends it
    }
    return;
  }
  if (d.pending[0] != ESC) {  // inside a UTF-8 character
    if ((b & 0xC0) != 0x80) {
      d.length = 0;  // broken character: drop it, the byte starts afresh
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
    if (b == ESC) {
      keys += static_cast<char>(ESC);
      d.pending[d.length++] = b;
    } else if (!emitAlt(keys, b)) {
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
  bool linuxFKey = d.length == 3 && b == '[' && d.pending[1] == '[';
  if (b >= 0x40 && b <= 0x7E && !linuxFKey) {
    decodeSequence(d, keys);
    d.length = 0;
  } else if (b < 0x20 || b > 0x7E) {
    d.length = 0;  // not a sequence after all
  }
}

void keyDecoderTimeout(KeyDecoder& d, std::string& keys) {
  if (d.length == 0) return;
  if (d.pending[0] == ESC) {
    if (d.length == 1) {
      keys += static_cast<char>(ESC);
    } else if (d.length == 2) {
      scanKey(keys, d.pending[1] == '[' ? 0x1A : 0x18);  // Alt-[ and Alt-O
    } else {
      keys += static_cast<char>(ESC);
    }
  }
  d.length = 0;
}
