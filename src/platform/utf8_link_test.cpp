#include "platform/utf8_link.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/test_case_name.h"

namespace {

using namespace std::string_literals;

// Byte by byte, as the bytes of any split of reads arrive: only the decoder carries
// a character from one read to the next.
std::string decode(const std::string& bytes) {
  Utf8Decoder d;
  std::string chars;
  for (char c : bytes) utf8LinkDecode(d, static_cast<std::uint8_t>(c), chars);
  return chars;
}

struct DecodeCase {
  const char* name;
  std::string utf8;
  std::string cp437;
};

class Utf8DecodeTable : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Utf8DecodeTable, TurnsUtf8IntoTheCodePage) {
  EXPECT_EQ(decode(GetParam().utf8), GetParam().cp437);
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, Utf8DecodeTable,
    ::testing::Values(
        DecodeCase{"ascii and controls", "ab\r\x1b[A\x7f", "ab\r\x1b[A\x7f"},
        DecodeCase{"accented letters", "\xC3\xA9\xC3\xBC\xC3\x87", "\x82\x81\x80"},
        DecodeCase{"box drawing", "\xE2\x95\x90\xE2\x94\x82", "\xCD\xB3"},
        DecodeCase{"block and nbsp", "\xE2\x96\x88\xC2\xA0", "\xDB\xFF"},
        DecodeCase{"not in the code page: its nearest ascii", "\xE2\x82\xAC" "x", "EURx"},
        // Polish, Hungarian and Czech letters the code page lacks, beside one it has (ó).
        DecodeCase{"letters beyond the code page", "\xC5\x81\xC3\xB3" "d\xC5\xBA Sz\xC5\x91ke \xC4\x8D",
                   "L\xA2" "dz Szoke c"},
        DecodeCase{"emoji four bytes", "\xF0\x9F\x98\x80" "x", "?x"},
        DecodeCase{"picture glyph is never a control", "\xE2\x98\xBA", "?"},
        DecodeCase{"c1 control", "\xC2\x9B", "?"},
        DecodeCase{"stray continuation", "a\x80" "b", "a?b"},
        DecodeCase{"cut short by ascii", "\xC3" "a", "?a"},
        DecodeCase{"cut short by a lead", "\xE2\x95\xC3\xA9", "?\x82"},
        DecodeCase{"overlong", "\xC0\xAF\xE0\x80\xAF", "???"},
        DecodeCase{"surrogate", "\xED\xA0\x80", "?"},
        DecodeCase{"beyond unicode", "\xF5\x80", "??"},
        // E9h leads a three-byte form; the "!" breaks it and is kept.
        DecodeCase{"latin-1 byte alone", "caf\xE9!", "caf?!"}),
    CaseName{});

// A board without high characters: a UTF-8 caller's letters keep their nearest ASCII
// form rather than vanishing with the code page's upper half.
TEST(Utf8Link, NearestAsciiWhereHighCharactersAreNotAllowed) {
  const std::string typed = "Merci, \xC3\xA0 bient\xC3\xB4t \xE2\x80\x94 \xC3\xA7" "a va? "
                            "\xC2\xBD \xE2\x82\xAC \xC3\xB1";
  EXPECT_EQ(utf8TextToNearestAscii(typed), "Merci, a bientot - ca va? 1/2 EUR n");
  EXPECT_EQ(utf8TextToCp437(typed), "Merci, \x85 bient\x93t ? \x87" "a va? \xAB ? \xA4");
  EXPECT_EQ(utf8TextToCp437OrAscii(typed), "Merci, \x85 bient\x93t - \x87" "a va? \xAB EUR \xA4");
  EXPECT_EQ(utf8TextToNearestAscii("\xC3\x9F\xC3\x86\xC5\x93 \xE2\x80\x9Cq\xE2\x80\x9D \xE2\x80\xA6"),
            "ssAEoe \"q\" ...");
  // What has no ASCII form, each byte of an overlong form and a cut-off end are one
  // '?' each.
  EXPECT_EQ(utf8TextToNearestAscii("\xE2\x95\x90\xF0\x9F\x98\x80\xC2\x9B\xC0\xAF!\xC3"), "?????" "!?");
  // Byte by byte, as the line's reads cut it, the decoder gives the same.
  Utf8Decoder d;
  d.nearestAscii = true;
  std::string chars;
  for (char c : typed) utf8LinkDecode(d, static_cast<std::uint8_t>(c), chars);
  EXPECT_EQ(chars, "Merci, a bientot - ca va? 1/2 EUR n");
}

struct LacksCase {
  const char* name;
  std::string typed;
  std::string highCharacters, asciiOnly;
};

class CharacterTheCodePageLacks : public ::testing::TestWithParam<LacksCase> {};

// A board that takes high characters keeps the code page's lookalike, else the nearest
// ASCII, never '?' where either exists; byte by byte as the caller's line reads it.
TEST_P(CharacterTheCodePageLacks, BecomesItsNearestCodePageCharacterElseItsNearestAscii) {
  const LacksCase& c = GetParam();
  for (bool ascii : {false, true}) {
    Utf8Decoder d;
    d.nearestAscii = ascii;
    std::string chars;
    for (char b : c.typed) utf8LinkDecode(d, static_cast<std::uint8_t>(b), chars);
    EXPECT_EQ(chars, ascii ? c.asciiOnly : c.highCharacters) << (ascii ? "ASCII only" : "high characters");
  }
  EXPECT_EQ(utf8TextToCp437OrAscii(c.typed), c.highCharacters);
}

INSTANTIATE_TEST_SUITE_P(
    Characters, CharacterTheCodePageLacks,
    ::testing::Values(LacksCase{"EmDash", "\xE2\x80\x94", "-", "-"}, LacksCase{"Euro", "\xE2\x82\xAC", "EUR", "EUR"},
                      LacksCase{"CheckMark", "\xE2\x9C\x93", "\xFB", "?"},
                      LacksCase{"HeavyCheckMark", "\xE2\x9C\x94", "\xFB", "?"},
                      LacksCase{"SquareRootItself", "\xE2\x88\x9A", "\xFB", "?"},
                      LacksCase{"NoFormAtAll", "\xF0\x9F\x98\x80", "?", "?"}),
    CaseName{});

TEST(Utf8Link, EncodesUpperHalfAsUtf8AndLowerAsItself) {
  std::uint8_t out[3];
  ASSERT_EQ(utf8LinkEncode('A', out), 1);
  EXPECT_EQ(out[0], 'A');
  ASSERT_EQ(utf8LinkEncode(0x1B, out), 1);
  EXPECT_EQ(out[0], 0x1B);
  ASSERT_EQ(utf8LinkEncode(0x82, out), 2);  // é
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 2), "\xC3\xA9");
  ASSERT_EQ(utf8LinkEncode(0xCD, out), 3);  // ═
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 3), "\xE2\x95\x90");
}

TEST(Utf8Link, EveryUpperHalfCharacterComesBackAsItself) {
  for (int ch = 0x80; ch < 0x100; ++ch) {
    std::uint8_t out[3];
    int n = utf8LinkEncode(static_cast<std::uint8_t>(ch), out);
    Utf8Decoder d;
    std::string back;
    for (int i = 0; i < n; ++i) utf8LinkDecode(d, out[i], back);
    EXPECT_EQ(back, std::string(1, static_cast<char>(ch))) << ch;
  }
}

}  // namespace
