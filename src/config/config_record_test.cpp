/*
 * Checks the default record at fixed byte offsets instead of through its members, so a moved or
 * changed field shows up as a change of the file format.
 */
#include "config/config_record.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(ConfigRecord, DefaultsHaveTheFileLayout) {
  const std::uint8_t* b = recordBytes(defaultConfig);
  EXPECT_EQ(0, std::memcmp(b, "PLKINST103", 10));
  EXPECT_EQ(0xC4, b[81]);
  const std::uint8_t frame[6] = {0xDA, 0xC0, 0xBF, 0xD9, 0xC4, 0xB3};
  EXPECT_EQ(0, std::memcmp(b + 82, frame, 6));
  EXPECT_EQ(1, b[88]);
  EXPECT_EQ(1, b[230]);
  EXPECT_EQ(0x20, b[431]);
  EXPECT_EQ(0, b[432]);
  EXPECT_EQ(1, b[433]) << "no taglines unless the sysop turns them on";
  EXPECT_EQ(1, b[434]);
  for (int i = 468; i < 532; ++i) EXPECT_EQ(0, b[i]) << i;
  // A string is its length byte and zero-filled capacity.
  EXPECT_EQ(8, b[91]);
  EXPECT_EQ(0, std::memcmp(b + 92, "EDIT.EXE", 8));
  // The eight characters end at offset 99; the rest of the 32-byte capacity runs up to the next
  // field at 124.
  for (int i = 100; i < 124; ++i) EXPECT_EQ(0, b[i]) << i;
}

TEST(ConfigRecord, ColourKSitsAt145Plus12K) {
  ConfigRecord r = makeDefaultConfig();
  const char* want[] = {"0;1;36", "0;1;4", "0;1;5;4", "0;1;5", "0", "0;7"};
  for (int k = 1; k <= 6; ++k) {
    // Each string takes 12 bytes, a length byte and 11 characters: k = 1 gives 157, k = 6 gives
    // 217.
    const std::uint8_t* at = recordBytes(r) + 145 + 12 * static_cast<std::size_t>(k);
    EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(&colors(r, k)), at);
    EXPECT_EQ(colors(r, k).view(), want[k - 1]);
  }
}
