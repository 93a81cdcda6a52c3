/*
 * Runs a table of colour strings through the parser and back out to SGR. The second check uses the
 * parsed attribute, not the expected one, so it covers the whole path a configured string takes.
 */
#include "config/colour_sgr.h"

#include <gtest/gtest.h>

#include "platform/test_case_name.h"

namespace {

struct ColourCase {
  const char* name;
  const char* configured;
  std::uint8_t attribute;
  const char* standard;
};

class ColourStrings : public ::testing::TestWithParam<ColourCase> {};

TEST_P(ColourStrings, MeanThePcAttributeAndGoOutAsStandardSgr) {
  EXPECT_EQ(colourAttribute(GetParam().configured), GetParam().attribute);
  EXPECT_EQ(standardSgr(colourAttribute(GetParam().configured)), GetParam().standard);
}

// In "0;1;5;4", 07h becomes 0Fh, then 8Fh, and 4 replaces the low three bits to give 89h; PC blue
// 1 goes out as ANSI 34. In "0;7;31", 7 gives 70h and 31 turns that into 74h, no longer plain
// reverse.
INSTANTIATE_TEST_SUITE_P(
    Factory, ColourStrings,
    ::testing::Values(ColourCase{"title", "0;1;36", 0x0B, "0;1;36"},
                      ColourCase{"status is bright blue, not underlined", "0;1;4", 0x09, "0;1;34"},
                      ColourCase{"time warning blinks", "0;1;5;4", 0x89, "0;1;5;34"},
                      ColourCase{"marker", "0;1;5", 0x8F, "0;1;5"},
                      ColourCase{"message keeps the terminal's own colours", "0", 0x07, "0"},
                      ColourCase{"local status reversed", "0;7", 0x70, "0;7"},
                      ColourCase{"empty", "", 0x07, "0"},
                      ColourCase{"yellow on blue", "1;33;44", 0x1E, "0;1;33;44"},
                      ColourCase{"7 then a foreground", "0;7;31", 0x74, "0;31;47"},
                      ColourCase{"black on black", "0;30", 0x00, "0;30"},
                      ColourCase{"numbers that mean nothing", "0;22;99;12345", 0x07, "0"}),
    CaseName{});

}  // namespace
