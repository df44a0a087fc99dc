// The realistic picture painted in bands of rows on several cores holds the pixels the
// one-core picture holds: plain and variegated threads, stitches across every band, a
// wing needle's holes and a second design laid over the first; a picture no longer
// wanted stops.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "fundamentals/StopRequest.h"
#include "fundamentals/WorkPool.h"
#include "zr4/drawing/Make3dBitmap.h"
#include "zr4/emb/ColourEffects.h"
#include "zr4/emb/EmbSubDesign.h"

namespace make3d_bitmap_bands_test {

using namespace KyvSoftware;
using namespace KyvSoftware::Zr4;
using namespace KyvSoftware::Zr4::Drawing;

namespace {

CEmbThread Thread(std::vector<CEmbThread::RGB_Length> runs) {
  CEmbThread t;
  t.colours = std::move(runs);
  return t;
}

// Zig-zags over the whole height and long diagonals, in three colour blocks.
std::shared_ptr<CEmbSubDesign> Design(int offset) {
  auto d = std::make_shared<CEmbSubDesign>();
  d->AddColourStitch(Thread({{0x2040C0, 1}}), PointI{offset, 0});
  for (int i = 1; i <= 60; ++i)
    d->AddStitch(CEmbStitch(PointI{offset + i * 7, (i % 2) * 900 + (i % 5)}, EmbStitchType::Normal));
  d->AddColourStitch(Thread({{0xC02020, 30}, {0x20C040, 50}, {0xE0E0E0, 20}}), PointI{offset, 900});
  for (int i = 1; i <= 40; ++i)
    d->AddStitch(CEmbStitch(PointI{offset + (i % 2) * 420 + i, 900 - i * 22}, EmbStitchType::Normal));
  CEmbThread wing = Thread({{0x806000, 1}});
  wing.colourEffect = std::make_shared<CE_WingNeedle>();
  d->AddColourStitch(wing, PointI{offset + 10, 10});
  for (int i = 1; i <= 30; ++i)
    d->AddStitch(CEmbStitch(PointI{offset + 10 + i * 13, 10 + (i * 97) % 880}, EmbStitchType::Normal));
  return d;
}

std::vector<std::uint32_t> Render(unsigned threads, const COneOrManyDesigns& designs) {
  const SharedThreadsScope pool(threads);
  const auto params = EmbStitchDrawingParams::Make3D(CutOutFill{}, -1.0f, 0, {});
  std::vector<std::uint32_t> pixels;
  BitmapFromDesignTransform t;
  Make3dBitmapFromDesigns(designs, params, 300, 700, pixels, 0, &t);
  return pixels;
}

}  // namespace

TEST(Make3dBitmapBands, SeveralCoresPaintThePixelsOfOne) {
  const std::vector<std::shared_ptr<IEmbSubDesign>> two = {Design(0), Design(150)};
  for (const COneOrManyDesigns& designs : {COneOrManyDesigns(*two[0]), COneOrManyDesigns(two)}) {
    const std::vector<std::uint32_t> one = Render(1, designs);
    std::size_t painted = 0;
    for (std::uint32_t p : one) painted += p != 0;
    ASSERT_GT(painted, one.size() / 20);
    for (const unsigned threads : {2u, 4u, 7u}) {
      SCOPED_TRACE(threads);
      EXPECT_TRUE(Render(threads, designs) == one);
    }
  }
}

TEST(Make3dBitmapBands, APictureNoLongerWantedStops) {
  auto design = std::make_shared<CEmbSubDesign>();
  design->AddColourStitch(Thread({{0x2040C0, 1}}), PointI{0, 0});
  for (int i = 1; i <= 5000; ++i)
    design->AddStitch(CEmbStitch(PointI{(i % 100) * 9, (i / 100) * 18}, EmbStitchType::Normal));
  auto stop = std::make_shared<StopRequest>();
  stop->Request();
  for (const unsigned threads : {1u, 4u}) {
    SCOPED_TRACE(threads);
    const SharedThreadsScope pool(threads);
    const StopRequestScope scope(stop);
    const auto params = EmbStitchDrawingParams::Make3D(CutOutFill{}, -1.0f, 0, {});
    std::vector<std::uint32_t> pixels;
    EXPECT_THROW(Make3dBitmapFromDesigns(COneOrManyDesigns(*design), params, 300, 300, pixels, 0, nullptr),
                 StoppedOnRequest);
  }
  // Without a request the same picture is painted.
  std::vector<std::uint32_t> pixels;
  Make3dBitmapFromDesigns(COneOrManyDesigns(*design), EmbStitchDrawingParams::Make3D(CutOutFill{}, -1.0f, 0, {}), 300,
                          300, pixels, 0, nullptr);
  EXPECT_EQ(pixels.size(), 300u * 300u);
}

}  // namespace make3d_bitmap_bands_test
