/*
 * Tests the default stitch buffer, which collects stitches and threads in two separate sequences.
 * The copying getters take an output pointer and a maximum, and return a count. Direct access
 * gives pointer pairs over the stored elements, and buffers can be appended to one another.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "designobjects/DesignObjectTestSupport.h"
#include "designobjects/base/StitchBuffer.h"
#include "zr4/emb/StopData.h"

namespace stitch_buffer_test {

using namespace DesignObjectTests;
using KyvSoftware::Zr4::CEmbStitch;

namespace {

// Stitch i has x position i and thread i has serial number i, so a test can read from a value
// where the element stood.
std::unique_ptr<IMyObjectStitchBuffer> BufferOf(int stitches, int threads) {
  auto buffer = IMyObjectStitchBuffer::MakeDefault();
  for (int i = 0; i < stitches; ++i) buffer->Add(Stitch(i));
  for (int i = 0; i < threads; ++i) buffer->Add(NamedThread(std::to_string(i)));
  return buffer;
}

}  // namespace

TEST(DefaultStitchBuffer, GetStitchesCountsAndCopiesTheNewest) {
  const auto buffer = BufferOf(40, 0);
  // A null output asks for the count alone, still capped by the maximum: 40 stitches give 40 for a
  // limit of 100, but 7 for a limit of 7.
  EXPECT_EQ(buffer->GetStitches(nullptr, 100), 40u);
  EXPECT_EQ(buffer->GetStitches(nullptr, 7), 7u);

  std::vector<CEmbStitch> out(10);
  ASSERT_EQ(buffer->GetStitches(out.data(), 10), 10u);
  // The last ten of 40 are numbers 30 to 39, handed over in the order they were added, not newest
  // first.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(out[i].position.x, 30 + i);
}

TEST(DefaultStitchBuffer, GetColoursCountsAndCopiesTheNewest) {
  const auto buffer = BufferOf(0, 5);
  EXPECT_EQ(buffer->GetColours(nullptr, 100), 5u);
  std::vector<CEmbThread> out(2);
  ASSERT_EQ(buffer->GetColours(out.data(), 2), 2u);
  EXPECT_EQ(out[0].serialNumber, "3");
  EXPECT_EQ(out[1].serialNumber, "4");

  // Unlike GetColours, this range covers the stored threads from the oldest on, without a limit.
  const auto [first, last] = buffer->GetColourBuffer();
  ASSERT_EQ(last - first, 5);
  EXPECT_EQ(first->serialNumber, "0");
}

TEST(DefaultStitchBuffer, DirectAccessAndClear) {
  auto buffer = BufferOf(3, 2);
  ASSERT_NE(buffer->BeginStitch(), nullptr);
  EXPECT_EQ(buffer->EndStitch() - buffer->BeginStitch(), 3);
  EXPECT_EQ(buffer->BeginStitch()[2].position.x, 2);

  buffer->Clear();
  EXPECT_EQ(buffer->GetStitches(nullptr, 100), 0u);
  EXPECT_EQ(buffer->GetColours(nullptr, 100), 0u);
  // An empty buffer gives null for both ends, so callers may compare them but must not read
  // through them.
  EXPECT_EQ(buffer->BeginStitch(), nullptr);
  EXPECT_EQ(buffer->EndStitch(), nullptr);
  const auto [first, last] = buffer->GetColourBuffer();
  EXPECT_EQ(first, last);
}

TEST(DefaultStitchBuffer, KeepsItsOwnCopyOfAPayload) {
  auto buffer = IMyObjectStitchBuffer::MakeDefault();
  CEmbStitch stop({1, 1}, EmbStitchType::Stop, true, true,
                  std::make_unique<KyvSoftware::Zr4::StopData>("fabric"));
  buffer->Add(stop);
  // Changes the original after it was added. A buffer that shared the payload would now show
  // "changed".
  static_cast<KyvSoftware::Zr4::StopData&>(*stop.payload).text = "changed";
  const auto* kept = dynamic_cast<const KyvSoftware::Zr4::StopData*>(buffer->BeginStitch()->payload.get());
  ASSERT_NE(kept, nullptr);
  EXPECT_NE(kept, stop.payload.get());
  EXPECT_EQ(kept->text, "fabric");
}

TEST(IMyObjectStitchBuffer, AddAppendsStitchesThenThreadsOfTheOther) {
  auto target = BufferOf(2, 1);
  const auto other = BufferOf(3, 2);
  target->Add(*other);
  EXPECT_EQ(target->GetStitches(nullptr, 100), 5u);
  std::vector<CEmbStitch> stitches(5);
  target->GetStitches(stitches.data(), 5);
  // The target's own two stitches come first, then the three of the other buffer in their order.
  EXPECT_EQ(Positions(stitches), (std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {0, 0}, {1, 0}, {2, 0}}));
  std::vector<CEmbThread> threads(3);
  ASSERT_EQ(target->GetColours(threads.data(), 3), 3u);
  EXPECT_EQ(threads[0].serialNumber, "0");
  EXPECT_EQ(threads[1].serialNumber, "0");
  EXPECT_EQ(threads[2].serialNumber, "1");
  EXPECT_EQ(other->GetStitches(nullptr, 100), 3u);

  // Source and target are the same object, so the copy has to end at the elements present at the
  // start: 5 stitches become 10 and 3 threads become 6.
  target->Add(*target);  // onto itself: doubles
  EXPECT_EQ(target->GetStitches(nullptr, 100), 10u);
  EXPECT_EQ(target->GetColours(nullptr, 100), 6u);
}

}  // namespace stitch_buffer_test
