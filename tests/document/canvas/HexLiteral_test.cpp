/*
 * Checks the _hex literal, which collects hex digits from text into bytes, two digits to a byte.
 */
#include "document/canvas/HexLiteral.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace hex_literal_test {

using KyvSoftware::operator""_hex;
using Bytes = std::vector<std::uint8_t>;

TEST(HexLiteral, DigitsPairHighHalfFirstInEitherCase) {
  EXPECT_EQ("0A1b"_hex, (Bytes{0x0A, 0x1B}));
  EXPECT_EQ("00fFa9"_hex, (Bytes{0x00, 0xFF, 0xA9}));
}

TEST(HexLiteral, OtherCharactersAreSkippedWithoutBreakingAPair) {
  // A pair may span a skipped character: 5 and 8 around the newline give 0x58, 4 and 6 around the
  // g give 0x46.
  EXPECT_EQ("\n25\n4C 5\n8-4g6"_hex, (Bytes{0x25, 0x4C, 0x58, 0x46}));
  EXPECT_EQ(R"(
2540
)"_hex,
            (Bytes{0x25, 0x40}));
}

TEST(HexLiteral, AnOddLastDigitLeavesTheLowHalfZero) {
  EXPECT_EQ("ABC"_hex, (Bytes{0xAB, 0xC0}));
  EXPECT_EQ("7"_hex, (Bytes{0x70}));
}

TEST(HexLiteral, NoDigitsNoBytes) {
  EXPECT_TRUE(""_hex.empty());
  EXPECT_TRUE("\n \nxyz-"_hex.empty());
}

}  // namespace hex_literal_test
