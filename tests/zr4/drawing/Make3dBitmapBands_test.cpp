// The realistic picture painted in bands of rows on several cores holds the pixels the
// one-core picture holds: plain and variegated threads, stitches across every band, a
// wing needle's holes, a second design laid over the first, and long designs whose bands
// pass over the stretches that paint nothing in them, appliques among them; a picture no
// longer wanted stops.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "fundamentals/StopRequest.h"
#include "fundamentals/WorkPool.h"
#include "zr4/drawing/Make3dBitmap.h"
#include "zr4/drawing/QuickAppliqueFabric.h"
#include "zr4/emb/AppliqueData.h"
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

// Small patches of stitches all over the picture, each reached by a trim and a jump, some
// with stitches hidden, every third under a quick applique, in colour blocks of plain and
// wing-needle threads, and variegated ones (whose colour runs on from the block's start):
// thousands of stitches, most of them far from any one band.
std::shared_ptr<CEmbSubDesign> Patches(bool appliques, bool variegated) {
  auto d = std::make_shared<CEmbSubDesign>();
  std::vector<CEmbThread> threads = {
      Thread({{0x2040C0, 1}}), Thread({{0xC02020, 30}, {0x20C040, 50}, {0xE0E0E0, 20}}),
      [] {
        CEmbThread wing = Thread({{0x806000, 1}});
        wing.colourEffect = std::make_shared<CE_WingNeedle>();
        return wing;
      }(),
      [] {
        CEmbThread blended = Thread({{0x10A0A0, 12}, {0xA010A0, 7}});
        blended.blend = 1;
        return blended;
      }()};
  if (!variegated) threads = {threads[0], threads[2], Thread({{0x30C060, 1}})};
  for (int p = 0; p < 72; ++p) {
    // Across the patches row by row, back up the picture now and then.
    const int x = (p % 6) * 60 + 10, y = ((p / 6) * 7 % 12) * 150 + 10;
    if (p % 9 == 0) d->AddColourStitch(threads[static_cast<std::size_t>(p / 9) % threads.size()], PointI{x, y});
    d->AddStitch(CEmbStitch(PointI{x, y}, EmbStitchType::Trim));
    d->AddStitch(CEmbStitch(PointI{x + 3, y + 2}, EmbStitchType::Normal, true, false));
    if (appliques && p % 3 == 0) {
      auto applique = std::make_unique<AppliqueData>();
      applique->appliqueType = AppliqueType::Quick;
      applique->shapes = {{{{float(x - 5), float(y - 5)}, true}, {{float(x + 70), float(y - 2)}, false},
                           {{float(x + 75), float(y + 60)}, true}, {{float(x - 2), float(y + 64)}, true}}};
      applique->imageType = AppliqueData::ImageType::PNG;
      applique->imageData = QuickAppliqueFabricPicture(0x3060C0u + static_cast<std::uint32_t>(p) * 0x10203u, 0);
      applique->renderingSize = {128, 128};
      d->AddStitch(CEmbStitch(PointI{x, y}, EmbStitchType::Applique, true, true, std::move(applique)));
    }
    for (int i = 0; i < 70; ++i)
      d->AddStitch(CEmbStitch(PointI{x + 3 + (i % 2) * 60 + i % 7, y + 2 + i * 3 / 4}, EmbStitchType::Normal,
                              true, i % 23 != 5));
  }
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

TEST(Make3dBitmapBands, BandsPassingOverWhatPaintsNothingInThemPaintThePixelsOfOne) {
  struct Case {
    bool appliques;
    bool variegated;
  };
  // Plain threads are recorded in pieces on the cores, variegated ones from the first stitch.
  constexpr Case kCases[] = {{false, false}, {false, true}, {true, false}, {true, true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.appliques ? "with appliques" : "stitches only");
    SCOPED_TRACE(c.variegated ? "variegated threads" : "plain threads");
    const std::shared_ptr<CEmbSubDesign> design = Patches(c.appliques, c.variegated);
    ASSERT_GT(design->GetStitchCount(), 5000u);
    const std::vector<std::uint32_t> one = Render(1, COneOrManyDesigns(*design));
    std::size_t painted = 0;
    for (std::uint32_t p : one) painted += p != 0;
    ASSERT_GT(painted, one.size() / 10);
    for (const unsigned threads : {2u, 3u, 4u, 7u}) {
      SCOPED_TRACE(threads);
      EXPECT_TRUE(Render(threads, COneOrManyDesigns(*design)) == one);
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
