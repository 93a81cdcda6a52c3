/*
 * Feeds byte strings through a fresh decoder and compares the keys that come out with the expected
 * PC form. The table's rows are complete in their bytes alone, so they run without a timeout. The
 * separate test at the end covers input cut short, where keyDecoderTimeout has to settle what is
 * still pending.
 */
#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include "platform/test_case_name.h"

#include <string>

namespace {

std::string decode(const std::string& bytes, bool timeout = false) {
  KeyDecoder d;
  std::string keys;
  for (char c : bytes) decodeKeyByte(d, static_cast<std::uint8_t>(c), keys);
  // Without the timeout, bytes still pending at the end vanish with the decoder, so input that
  // stops inside a sequence yields fewer keys.
  if (timeout) keyDecoderTimeout(d, keys);
  return keys;
}

// The zero is made by count because a string built from the literal "\0" would be empty.
// scan(0x48) is the two bytes 00 48.
std::string scan(int code) { return std::string(1, '\0') + static_cast<char>(code); }

struct KeyCase {
  const char* name;
  // A std::string can hold NUL, but one made from a bare literal stops at the first, so the
  // ctrl-space row passes its length of 2.
  std::string bytes;
  std::string keys;
};

class KeyDecoderTable : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyDecoderTable, DecodesToPcForm) {
  EXPECT_EQ(decode(GetParam().bytes), GetParam().keys) << GetParam().name;
}

// Literals such as "\x1b" "1" are split because a hex escape takes in every hex digit after it. In
// the rows with a modifier, 2 is Shift, 3 is Alt and 5 is Ctrl: ESC [1;5D is Ctrl-Left, 00 73.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyDecoderTable,
    ::testing::Values(
        KeyCase{"plain text", "aZ ", "aZ "}, KeyCase{"ctrl keys", "\x01\x0b\x11\r", "\x01\x0b\x11\r"},
        KeyCase{"ctrl-/ and ctrl-6", "\x1f\x1e", "\x1f\x1e"}, KeyCase{"backspace 7F", "\x7f", "\x08"}, KeyCase{"ctrl-h stays", "\x08", "\x08"},
        // Ctrl-Space sends NUL: a PC keyboard gives 0 and scan code 3 (Ctrl-2), so the
        // next key is not taken for a scan code.
        KeyCase{"ctrl-space nul", std::string("\0a", 2), scan(0x03) + "a"},
        KeyCase{"up csi", "\x1b[A", scan(0x48)}, KeyCase{"down ss3", "\x1bOB", scan(0x50)},
        KeyCase{"right", "\x1b[C", scan(0x4D)}, KeyCase{"left", "\x1b[D", scan(0x4B)},
        KeyCase{"home H", "\x1b[H", scan(0x47)}, KeyCase{"end F", "\x1bOF", scan(0x4F)},
        KeyCase{"home 1~", "\x1b[1~", scan(0x47)}, KeyCase{"end 4~", "\x1b[4~", scan(0x4F)},
        KeyCase{"ins", "\x1b[2~", scan(0x52)}, KeyCase{"del", "\x1b[3~", scan(0x53)},
        KeyCase{"pgup", "\x1b[5~", scan(0x49)}, KeyCase{"pgdn", "\x1b[6~", scan(0x51)},
        KeyCase{"f1 ss3", "\x1bOP", scan(0x3B)}, KeyCase{"f4 ss3", "\x1bOS", scan(0x3E)},
        KeyCase{"f5", "\x1b[15~", scan(0x3F)}, KeyCase{"f6", "\x1b[17~", scan(0x40)},
        KeyCase{"f10", "\x1b[21~", scan(0x44)}, KeyCase{"f1 vt", "\x1b[11~", scan(0x3B)},
        KeyCase{"f2 linux", "\x1b[[B", scan(0x3C)},
        KeyCase{"ctrl-left", "\x1b[1;5D", scan(0x73)}, KeyCase{"ctrl-right", "\x1b[1;5C", scan(0x74)},
        KeyCase{"ctrl-end", "\x1b[1;5F", scan(0x75)}, KeyCase{"ctrl-home", "\x1b[1;5H", scan(0x77)},
        KeyCase{"ctrl-pgdn", "\x1b[6;5~", scan(0x76)}, KeyCase{"ctrl-pgup", "\x1b[5;5~", scan(0x84)},
        KeyCase{"alt-up", "\x1b[1;3A", scan(0x98)}, KeyCase{"shift-f1", "\x1b[1;2P", scan(0x54)},
        KeyCase{"alt-f2", "\x1b[1;3Q", scan(0x69)}, KeyCase{"ctrl-f5", "\x1b[15;5~", scan(0x62)},
        KeyCase{"ss3 with modifier", "\x1bO5C", scan(0x74)}, KeyCase{"shift-tab", "\x1b[Z", scan(0x0F)},
        KeyCase{"alt-h", "\x1bh", scan(0x23)}, KeyCase{"alt-H", "\x1bH", scan(0x23)},
        KeyCase{"alt-u", "\x1bu", scan(0x16)}, KeyCase{"alt-z", "\x1bz", scan(0x2C)},
        KeyCase{"alt-1", "\x1b" "1", scan(0x78)}, KeyCase{"alt-9", "\x1b" "9", scan(0x80)},
        KeyCase{"alt-0", "\x1b" "0", scan(0x81)},
        KeyCase{"esc then other", "\x1b\x01", "\x1b\x01"},
        KeyCase{"esc esc up", "\x1b\x1b[A", "\x1b" + scan(0x48)},
        KeyCase{"paste marks vanish", "\x1b[200~ab\x1b[201~", "ab"},
        KeyCase{"keys in a row", "x\x1b[Ay", "x" + scan(0x48) + "y"},
        KeyCase{"utf-8 to cp437", "\xc3\xa9\xe2\x94\x80", "\x82\xc4"},
        KeyCase{"utf-8 not in code page", "\xe2\x82\xac" "a", "a"},
        KeyCase{"picture glyph is no control", "\xe2\x98\xba", ""},
        KeyCase{"broken utf-8", "\xc3" "a", "a"}),
    CaseName());

TEST(KeyDecoder, LoneEscapeWaitsForTimeout) {
  KeyDecoder d;
  std::string keys;
  decodeKeyByte(d, 0x1B, keys);
  // ESC may be the key itself or the start of a sequence, so no key may come out yet.
  EXPECT_TRUE(keys.empty());
  EXPECT_TRUE(keyDecoderWaiting(d));
  keyDecoderTimeout(d, keys);
  EXPECT_EQ(keys, "\x1b");
  EXPECT_FALSE(keyDecoderWaiting(d));
  EXPECT_EQ(decode("\x1b[", true), scan(0x1A));  // Alt-[
  // Unlike ESC [, this prefix matches no Alt key: Esc comes out and the rest of the sequence is
  // dropped, not typed as text.
  EXPECT_EQ(decode("\x1b[1;", true), "\x1b");
}

}  // namespace
