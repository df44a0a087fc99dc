/*
 * Checks the pair of lookup tables that turn colour bytes into linear light and back, and the two
 * helpers that go with them. The linear side is held at 16 bits in its table but handed out
 * divided by 16, 65535 / 16 = 4095.9375, so that its whole part can index the 4096 gamma entries.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "zr4/drawing/Gamma.h"

namespace gamma_test {

using namespace KyvSoftware::Zr4;

TEST(Gamma, TableEnds) {
  const GammaTable* t = gamma();
  EXPECT_EQ(t->toLinear[0], 0);
  EXPECT_EQ(t->toLinear[255], 65535);
  EXPECT_EQ(t->toGamma[0], 0);
  EXPECT_EQ(t->toGamma[4095], 255);
  EXPECT_EQ(LinearFromByte(255), 4095.9375f);
  // One table for the whole process, laid out as the shading reads it.
  EXPECT_EQ(gamma(), t);
  // The 256 linear entries of two bytes each come first, which puts the gamma entries at byte 512.
  EXPECT_EQ(reinterpret_cast<const unsigned char*>(t->toGamma) -
                reinterpret_cast<const unsigned char*>(t),
            512);
}

TEST(Gamma, EntriesFollowTheSinglePrecisionPowers) {
  const GammaTable* t = gamma();
  for (int i : {1, 64, 128, 200}) {
    const float v = ::powf(static_cast<float>(i) * 0.003921569f, 2.2f) * 65535.0f;
    EXPECT_EQ(t->toLinear[i], static_cast<int>(v)) << i;
  }
  for (int i : {1, 100, 1000, 2048, 4000}) {
    const float v = ::powf(static_cast<float>(i) * 0.00024420026f, 0.45454544f) * 255.0f;
    EXPECT_EQ(t->toGamma[i], static_cast<int>(v)) << i;
  }
  // Both tables rise.
  for (int i = 1; i < 256; ++i) EXPECT_GE(t->toLinear[i], t->toLinear[i - 1]);
  for (int i = 1; i < 4096; ++i) EXPECT_GE(t->toGamma[i], t->toGamma[i - 1]);
}

TEST(Gamma, BytesOfLinearValuesAreClamped) {
  EXPECT_EQ(ByteFromLinear(-5.0), 0);
  EXPECT_EQ(ByteFromLinear(4095.9375), 255);
  EXPECT_EQ(ByteFromLinear(1e30), 255);
  EXPECT_EQ(ByteFromLinear(std::numeric_limits<double>::quiet_NaN()), 0);
  // The fraction is dropped, not rounded, so 100.99 reads entry 100.
  EXPECT_EQ(ByteFromLinear(100.99), gamma()->toGamma[100]);
}

}  // namespace gamma_test
