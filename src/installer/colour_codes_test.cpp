/*
 * Checks parseColor and formatColor against each other, first on a table of chosen strings and
 * then over all 256 attribute values. Strings and attributes do not pair off one to one, so the
 * round trip is asserted only where it can hold.
 */
#include "installer/colour_codes.h"

#include <gtest/gtest.h>

#include "platform/test_case_name.h"

namespace {

struct ColourCase {
  const char* name;
  const char* text;
  std::uint8_t attr;
  bool roundTrip;  // formatColor(attr) gives text back
};

class ColourTable : public ::testing::TestWithParam<ColourCase> {};

TEST_P(ColourTable, ParsesAndFormats) {
  const ColourCase& c = GetParam();
  EXPECT_EQ(c.attr, parseColor(c.text));
  // Several strings can mean one attribute but only one is written: "1;0;36" parses to 0x0B, which
  // formats as "0;1;36".
  if (c.roundTrip) {
    EXPECT_EQ(c.text, formatColor(c.attr));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ColourTable,
    ::testing::Values(ColourCase{"bright cyan", "0;1;36", 0x0B, true}, ColourCase{"reverse", "0;7", 0x70, true},
                      ColourCase{"empty is light grey", "", 0x07, false}, ColourCase{"reset alone", "0", 0x07, true},
                      ColourCase{"underline is blue", "0;4", 0x01, true},
                      ColourCase{"light grey on blue", "0;44", 0x17, true},
                      ColourCase{"yellow on blue", "0;1;33;44", 0x1E, true},
                      ColourCase{"blue on cyan", "0;34;46", 0x31, true},
                      ColourCase{"bright white on red", "0;1;41", 0x4F, true},
                      ColourCase{"a zero after numbers resets nothing", "1;0;36", 0x0B, false},
                      ColourCase{"blink and bright kept by reverse", "0;1;5;7", 0xF8, true},
                      ColourCase{"unknown numbers ignored", "0;99;1234567;36", 0x03, false}),
    CaseName{});

// The background is lost on the way: 0x20 becomes "0;7", which reads back as black on light grey,
// 0x70.
TEST(ColourCodes, BlackForegroundFormatsAsReverse) {
  EXPECT_EQ("0;7", formatColor(0x20));
  EXPECT_EQ(0x70, parseColor(formatColor(0x20)));
}

TEST(ColourCodes, EveryAttributeFormatsWithinElevenCharacters) {
  // The counter is an int because a std::uint8_t would wrap at 255 and never end the loop. The
  // limit is reached by 0xB9, "0;1;5;34;46".
  for (int a = 0; a < 256; ++a) {
    std::string text = formatColor(static_cast<std::uint8_t>(a));
    EXPECT_LE(text.size(), 11u) << a;
    // What comes back differs only where the encoding cannot tell (black foreground).
    std::uint8_t back = parseColor(text);
    if ((a & 7) != 0) {
      EXPECT_EQ(a, back) << text;
    }
  }
}

}  // namespace
