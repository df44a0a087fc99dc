/*
 * Checks how a thread's colour runs become a colour iterator and what it answers along the thread.
 * Run lengths are scaled by 0.559 and rounded into entry positions, the last of which is the
 * period. Move advances and wraps at the period, SetPosition does not wrap, and Get and Convert
 * turn the current position into a packed colour through the gamma table.
 */
#include <gtest/gtest.h>

#include <vector>

#include "zr4/drawing/ColourIterators.h"
#include "zr4/drawing/Gamma.h"

namespace colour_iterators_test {

using namespace KyvSoftware::Zr4;
using namespace KyvSoftware::Zr4::Drawing;

namespace {

// Red is in the lowest byte, the same layout that Convert returns, so thread colours and results
// compare directly.
constexpr std::uint32_t kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000;

CEmbThread Variegated(std::vector<CEmbThread::RGB_Length> runs, std::uint8_t blend) {
  CEmbThread t;
  t.colours = std::move(runs);
  t.blend = blend;
  return t;
}

unsigned Current(IDD3DColourIterator& it) {
  float c0, c1, c2;
  it.Get(c0, c1, c2);
  return IDD3DColourIterator::Convert(c0, c1, c2);
}

template <class Policy>
const VariegatedColourIterator<Policy>& As(const std::unique_ptr<IDD3DColourIterator>& it) {
  const auto* v = dynamic_cast<const VariegatedColourIterator<Policy>*>(it.get());
  if (v == nullptr) throw std::runtime_error("not the expected iterator");
  return *v;
}

}  // namespace

TEST(ColourIterators, ConvertLooksUpEachChannel) {
  EXPECT_EQ(IDD3DColourIterator::Convert(0, 0, 0), 0u);
  // Values are truncated to a table index, so 4095.9375 uses entry 4095 and 100.7 below uses entry
  // 100.
  EXPECT_EQ(IDD3DColourIterator::Convert(4095.9375f, 0, 4095.0f), 0xFF00FFu);
  const GammaTable* g = gamma();
  EXPECT_EQ(IDD3DColourIterator::Convert(100.7f, 2000.2f, 3000.9f),
            g->toGamma[100] | g->toGamma[2000] << 8 | g->toGamma[3000] << 16);
}

TEST(ColourIterators, OneRunOrMoreThanTenIsThePlainFirstColour) {
  for (std::uint8_t blend : {0, 1}) {
    auto one = MakeColourIteratorFromThread(Variegated({{kRed, 10}}, blend));
    ASSERT_NE(dynamic_cast<SimpleColourIterator*>(one.get()), nullptr);
    one->Move(1000);
    EXPECT_EQ(one->GetPosition(), 0);
    EXPECT_EQ(Current(*one), kRed);

    std::vector<CEmbThread::RGB_Length> eleven(11, {kGreen, 5});
    // A first run that differs from the others shows that its colour is the one taken.
    eleven[0].colour = kBlue;
    auto many = MakeColourIteratorFromThread(Variegated(eleven, blend));
    ASSERT_NE(dynamic_cast<SimpleColourIterator*>(many.get()), nullptr);
    EXPECT_EQ(Current(*many), kBlue);
  }
  // Ten runs still vary.
  std::vector<CEmbThread::RGB_Length> ten(10, {kGreen, 5});
  auto varied = MakeColourIteratorFromThread(Variegated(ten, 0));
  EXPECT_EQ(dynamic_cast<SimpleColourIterator*>(varied.get()), nullptr);
}

TEST(ColourIterators, StepsWithoutBlend) {
  auto it = MakeColourIteratorFromThread(Variegated({{kRed, 10}, {kGreen, 20}}, 0));
  const auto& v = As<DD3D_WithoutBlend>(it);
  ASSERT_EQ(v.Entries().size(), 3u);
  // Starts are rounded from the summed lengths: 0.559 x 10 = 5.59 gives 6 and 0.559 x 30 = 16.77
  // gives 17. The third entry is run 0 again, closing the period.
  EXPECT_EQ(v.Entries()[0].start, 0);
  EXPECT_EQ(v.Entries()[1].start, 6);
  EXPECT_EQ(v.Entries()[2].start, 17);
  EXPECT_EQ(v.Period(), 17.0f);

  EXPECT_EQ(Current(*it), kRed);
  it->Move(5);
  EXPECT_EQ(Current(*it), kRed);
  it->Move(1);
  EXPECT_EQ(it->GetPosition(), 6);
  EXPECT_EQ(Current(*it), kGreen);
  it->Move(11);  // reaches the period: run 0 again
  EXPECT_EQ(it->GetPosition(), 0);
  EXPECT_EQ(Current(*it), kRed);
  // 40 less two periods of 17 leaves 6, the start of green.
  it->Move(40);  // more than two periods
  EXPECT_EQ(it->GetPosition(), 6);
  // SetPosition does not wrap; beyond the period the last entry (run 0) holds.
  it->SetPosition(30);
  EXPECT_EQ(it->GetPosition(), 30);
  EXPECT_EQ(Current(*it), kRed);
}

TEST(ColourIterators, BlendsIntoTheNextRun) {
  auto it = MakeColourIteratorFromThread(Variegated({{kRed, 10}, {kGreen, 20}}, 1));
  As<DD3D_WithBlend>(it);
  EXPECT_EQ(Current(*it), kRed);
  it->SetPosition(6);
  EXPECT_EQ(Current(*it), kGreen);
  // Halfway between the entries at 0 and 6, so red and green are both at half strength.
  it->SetPosition(3);
  float c0, c1, c2;
  it->Get(c0, c1, c2);
  EXPECT_NEAR(c0, 4095.9375f / 2, 0.01f);
  EXPECT_NEAR(c1, 4095.9375f / 2, 0.01f);
  EXPECT_EQ(c2, 0.0f);
  // The last run blends back into run 0 over positions 6 ... 17.
  it->SetPosition(17);
  EXPECT_EQ(Current(*it), kRed);
  // Beyond the period the line of run 0 runs on past run 1's colour: red would fall below
  // 0 and green above 4095, and both are held at the ends of the table.
  it->SetPosition(30);
  it->Get(c0, c1, c2);
  // Get returns the raw values, even outside the table. Holding them to its ends is left to
  // Convert.
  EXPECT_LT(c0, 0.0f);
  EXPECT_GT(c1, 4096.0f);
  EXPECT_EQ(Current(*it), kGreen);
}

TEST(ColourIterators, ShortRunsCountAsTwo) {
  // Lengths 0, 1 and 2 must give identical entries, so no run collapses to zero width.
  for (std::uint32_t length : {0u, 1u, 2u}) {
    auto it = MakeColourIteratorFromThread(Variegated({{kRed, length}, {kBlue, 2}}, 0));
    const auto& v = As<DD3D_WithoutBlend>(it);
    ASSERT_EQ(v.Entries().size(), 3u);
    EXPECT_EQ(v.Entries()[1].start, 1) << length;  // round(0.559 x 2)
    EXPECT_EQ(v.Period(), 2.0f) << length;          // round(0.559 x 4)
  }
}

TEST(ColourIterators, HugeRunsStillWrap) {
  const std::uint32_t big = 0xFFFFFFFFu;
  // Ten such runs add up to about 4.3e10, more than 32 bits hold. With all runs red, the colour
  // check does not depend on the exact position.
  auto it = MakeColourIteratorFromThread(Variegated(std::vector<CEmbThread::RGB_Length>(10, {kRed, big}), 0));
  it->Move(0xFFFFFFFFu);
  it->Move(0xFFFFFFFFu);
  EXPECT_GE(it->GetPosition(), 0);
  EXPECT_EQ(Current(*it), kRed);
}

TEST(ColourIterators, PositionsBeyondTheIntRangeAnswerItsTop) {
  auto it = MakeColourIteratorFromThread(Variegated({{kRed, 10}, {kGreen, 20}}, 0));
  // 4294967295 does not fit the int that GetPosition returns, so the answer is held at the largest
  // int instead of turning negative.
  it->SetPosition(0xFFFFFFFFu);
  EXPECT_EQ(it->GetPosition(), 2147483647);
}

}  // namespace colour_iterators_test
