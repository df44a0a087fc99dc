/*
 * Checks the binary stitch file byte by byte: a 24-byte header, then blocks made of a 32-bit tag,
 * a 32-bit length and that many bytes. The Put helpers build an expected file, and the At helpers
 * read single values back at fixed offsets. Points are stored as pairs of floats, centred on the
 * drawing's extent, scaled, and with y negated.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "draw/io/quilting/QuiltingWriters.h"

namespace intelli_quilter_iqp_test {

using namespace KyvSoftware::RorodIdev;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Lowest byte first, whatever the byte order of the machine running the test.
void PutU32(Bytes& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void PutF32(Bytes& b, float v) {
  std::uint32_t bits;
  std::memcpy(&bits, &v, 4);
  PutU32(b, bits);
}
void PutText(Bytes& b, const std::string& text) { b.insert(b.end(), text.begin(), text.end()); }

std::uint32_t U32At(const Bytes& b, std::size_t at) {
  // The top byte is widened to unsigned before the shift, since a value of 128 or more shifted by
  // 24 does not fit a signed int.
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
float F32At(const Bytes& b, std::size_t at) {
  const std::uint32_t bits = U32At(b, at);
  float v;
  std::memcpy(&v, &bits, 4);
  return v;
}

}  // namespace

// The extent is 10 by 0 and its centre (5,0), so a scale of 2 puts the ends at -10 and 10.
TEST(IntelliQuilterIQP, OneLineIsCentredAndScaledToTwenty) {
  Bytes expected;
  PutText(expected, "StitchV2        ");
  expected.resize(24, 0);
  PutU32(expected, 4);
  PutU32(expected, 12);
  PutText(expected, "Pattern name");
  PutU32(expected, 5);
  PutU32(expected, 39);
  PutText(expected, "Exported stitch file for IntelliQuilter");
  PutU32(expected, 7);
  PutU32(expected, 8);
  PutF32(expected, -10.0f);
  PutF32(expected, -0.0f);
  PutF32(expected, 10.0f);
  PutF32(expected, -0.0f);
  PutU32(expected, 8);
  PutU32(expected, 18);
  PutText(expected, "Note1:...Note2:...");
  PutU32(expected, 1);
  PutU32(expected, 0);
  ASSERT_EQ(expected.size(), 149u);

  const Bytes bytes = SaveIntelliQuilterIQP({{{0, 0}, {10, 0}}});
  EXPECT_EQ(bytes, expected);
  // The centre line's y is a negative zero.
  EXPECT_EQ(bytes[99 + 7], 0x80);
  EXPECT_EQ(Bytes(bytes.end() - 8, bytes.end()), (Bytes{1, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(IntelliQuilterIQP, PolylinesAreSeparatedByOneRecord) {
  struct Case {
    const char* name;
    QuiltingPolylines polylines;
    std::uint32_t records;
  };
  // Separators stand just between polylines that have points: 2+1+2 gives 5 and 2+1+1 gives 4,
  // while a leading empty polyline adds none.
  const Case cases[] = {
      {"two lines", {{{0, 0}, {10, 0}}, {{0, 10}, {10, 10}}}, 5},
      {"empty between", {{{0, 0}, {1, 1}}, {}, {{2, 2}}}, 4},
      {"empty first", {{}, {{0, 0}, {1, 1}}}, 2},
  };
  for (const Case& c : cases) {
    const Bytes bytes = SaveIntelliQuilterIQP(c.polylines);
    // 99 bytes precede the points and 34 follow them: 26 for the note block and 8 for the closing
    // one.
    ASSERT_EQ(bytes.size(), 133u + 8 * c.records) << c.name;
    EXPECT_EQ(U32At(bytes, 91), 7u) << c.name;
    EXPECT_EQ(U32At(bytes, 95), 4 * c.records) << c.name;
    EXPECT_EQ(U32At(bytes, 99 + 8 * c.records), 8u) << c.name;
  }

  const Bytes bytes = SaveIntelliQuilterIQP(cases[0].polylines);
  // A 10 by 10 extent gets scale 1. The separator's 11000 is neither centred nor scaled.
  const float records[][2] = {{-5, 5}, {5, 5}, {11000, 11000}, {-5, -5}, {5, -5}};
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(F32At(bytes, 99 + 8 * i), records[i][0]) << i;
    EXPECT_EQ(F32At(bytes, 103 + 8 * i), records[i][1]) << i;
  }
}

TEST(IntelliQuilterIQP, CoincidentPointsAreWrittenUnscaledAtTheCentre) {
  // The extent is zero in both directions, so no scale can be derived from it. Three points and
  // one separator make four records.
  const Bytes bytes = SaveIntelliQuilterIQP({{{7, 7}, {7, 7}}, {{7, 7}}});
  ASSERT_EQ(bytes.size(), 133u + 8 * 4);
  const float expected[] = {0.0f, -0.0f, 0.0f, -0.0f, 11000.0f, 11000.0f, 0.0f, -0.0f};
  for (std::size_t i = 0; i < 8; ++i) {
    const float v = F32At(bytes, 99 + 4 * i);
    EXPECT_EQ(v, expected[i]) << i;
    EXPECT_EQ(std::signbit(v), std::signbit(expected[i])) << i;
  }
}

TEST(IntelliQuilterIQP, NoPointGivesNoFile) {
  EXPECT_TRUE(SaveIntelliQuilterIQP({}).empty());
  EXPECT_TRUE(SaveIntelliQuilterIQP({{}, {}}).empty());
}

}  // namespace intelli_quilter_iqp_test
