/*
 * Compares the hexadecimal digests of known inputs as text, so case and length count as well as
 * the value.
 */
#include "platform/sha256.h"

#include <gtest/gtest.h>

struct Sha256Case {
  std::string input;
  const char* hex;
};

// The standard's test vectors, and lengths on either side of the padding's block edge.
TEST(Sha256, KnownDigests) {
  // 55 bytes, the 0x80 byte and the 8-byte length fill one 64-byte block exactly; 64 bytes need a
  // second block.
  const Sha256Case cases[] = {
      {"", "E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855"},
      {"abc", "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248D6A61D20638B8E5C026930C3E6039A33CE45964FF2167F6ECEDD419DB06C1"},
      {std::string(55, 'a'), "9F4390F8D30C2DD92EC9F095B65E2B9AE9B0A925A5258E241C9F1E910F734318"},
      {std::string(64, 'a'), "FFE054FE7AE0CB6DC65C3AF9B61D5209F439851DB43D0BA5997337DF154668EB"},
      {std::string(1000000, 'a'), "CDC76E5C9914FB9281A1C7E284D73E67F1809A48A497200E046D39CCC7112CD0"},
  };
  // Reports the length, as one input is a million bytes.
  for (const auto& c : cases) EXPECT_EQ(c.hex, sha256Hex(c.input)) << c.input.size() << " bytes";
}
