/*
 * Checks how the image-to-stitches driver chooses a stitch creator for each area and sets it up. A
 * test builds small masks, lets Initialize copy them into the driver, calls one of the Determine
 * or Force methods, and then inspects the attached creator by dynamic cast together with the
 * area's ends and flags. Because Initialize makes copies and drops creators, flags and creators
 * that a case needs are set afterwards on the driver's own areas. In the normal decision the
 * underlay flag comes before the pixel test, and the triangulation settles what the pixel test
 * leaves open. Further tests cover the lightest thread, border tracing, copied parameters,
 * progress reports and equal results on several threads.
 */
#include "autoloom/imagetostitches/ImageToStitches.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "AreaListFixture.h"
#include "autoloom/creators/StitchCreators.h"
#include "autoloom/imagetostitches/DetermineStitchType.h"
#include "autoloom/outlinetosatin/OutlineToSatin.h"
#include "fundamentals/Progress.h"
#include "fundamentals/WorkPool.h"

namespace image_to_stitches_test {

using AreaListFixture::Block;
using AreaListFixture::Box;
using AreaListFixture::MakeArea;
using KyvSoftware::CImageArea;
using KyvSoftware::CImageToCanConverter;
using KyvSoftware::CImageToStitches;
using KyvSoftware::CITCParameters;
using KyvSoftware::ColourData;
using KyvSoftware::ImageAreaList;
using KyvSoftware::CommonTypes::PointI;
using StitchCreatorClasses::CBorderOrRunCreator;
using StitchCreatorClasses::CFillCreator;
using StitchCreatorClasses::CQuickTypeCreator;
using StitchCreatorClasses::CSatinCreator;
using StitchCreatorClasses::CUnderlayCreator;
using Type = CImageToCanConverter::ObjectType;

namespace {

// The count is independent of what is stored: only entry 0 is written, so a test can claim two
// values or none at all.
ColourData Colour(std::uint32_t rgb, std::uint32_t count = 1) {
  ColourData colour;
  colour.count = count;
  colour.colours[0] = rgb;
  return colour;
}

// An area without a creator gives -1, so a type check fails with a message instead of crashing on
// a null pointer.
Type TypeOf(const CImageArea& area) {
  return area.creator ? area.creator->GetType() : static_cast<Type>(-1);
}

// Null both when there is no creator and when it has another class, so check the type or the
// pointer before reading through the result.
template <class Creator>
Creator* CreatorOf(const CImageArea& area) {
  return dynamic_cast<Creator*>(area.creator.get());
}

// A square ring: side x side, the band width pixels wide.
std::shared_ptr<CImageArea> Ring(int side, int width, PointI position = {0, 0}) {
  // The last box clears the inside: Ring(20, 3) clears (3, 3) to (17, 17), which leaves a hole of
  // 14 x 14. A hole remains only if the side is more than twice the width.
  return MakeArea(position, side, side, {{0, 0, side, side}}, CImageToCanConverter::Fill, true, 0,
                  {{width, width, side - width, side - width}});
}

// A horizontal bar, one pixel wide: the pixel test's thin line.
std::shared_ptr<CImageArea> Line(int length) { return Block({0, 0}, length, 1); }

// A driver holding the areas (creators dropped, seeds in the middle) and the colours.
struct Driver {
  CImageToStitches driver;
  Driver(std::vector<std::shared_ptr<CImageArea>> areas, std::vector<ColourData> colours, double pixelSize = 0.5) {
    CITCParameters p;
    p.pixelSize = pixelSize;
    // Seeds go onto the caller's areas before Initialize, which copies them. The halves are whole
    // numbers, so a 30 x 1 line gets (15, 0). The areas and their masks must not be null here.
    for (auto& area : areas) area->seedPoint = {area->mask->GetSize().width / 2, area->mask->GetSize().height / 2};
    // EXPECT and not ASSERT, because the fatal gtest macros return from the function and cannot be
    // used in a constructor.
    EXPECT_TRUE(driver.Initialize(p, areas, colours));
  }
  // The driver's own copy. Changes to the areas passed to the constructor no longer reach the
  // driver, so tests must set flags and colours through this.
  CImageArea& Area(std::size_t i) { return *driver.areas.at(i); }
};

class Sink : public KyvSoftware::ISubThreadProgress {
 public:
  void ReportPercent(std::int32_t percent) override { reports.push_back(percent); }
  std::vector<std::int32_t> reports;
};

}  // namespace


// The result is an index, and an empty list gives 0 as well, so 0 does not prove that a colour
// exists. With the channels summed, the third row scores 96, 765 and 510, and index 1 wins. In the
// row of white and black with two values each, -3 beats -768.
TEST(ImageToStitches, LightestThreadColour) {
  const struct {
    std::vector<ColourData> colours;
    int lightest;
  } cases[] = {
      {{}, 0},
      {{Colour(0x808080), Colour(0x808080)}, 0},          // equal scores: the first
      {{Colour(0x102030), Colour(0xFFFFFF), Colour(0x00FFFF)}, 1},
      // Every colour value past the first costs 768: white with two values scores -3.
      {{Colour(0xFFFFFF, 2), Colour(0xFFFFFF)}, 1},
      {{Colour(0xFFFFFF, 2), Colour(0x000000)}, 1},
      {{Colour(0xFFFFFF, 2), Colour(0x000000, 2)}, 0},
      {{Colour(0xFFFFFF), Colour(0x000000, 0)}, 1},     // no value at all: 768
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    CImageToStitches driver;
    driver.colours = cases[i].colours;
    EXPECT_EQ(driver.FindLightestThreadColour(), cases[i].lightest) << "case " << i;
  }
}

TEST(ImageToStitches, InitializeKeepsOnlyRecordedFields) {
  auto area = Block({3, 4}, 5, 6, CImageToCanConverter::Satin, true, 1);
  // The fields get values that differ from those of a fresh area, so that a copied field can be
  // told from one that was reset.
  area->seedPoint = {2, 2};
  area->flags = CImageArea::Background | CImageArea::ThinBand;
  area->linkType = CImageArea::LinkSewn;
  area->linkPoints = {{1, 1}, {9, 9}};
  area->startPoint = {1, 2};
  area->endPoint = {3, 4};
  area->index = 7;
  const std::vector<ColourData> colours{Colour(0x112233), Colour(0x445566, 2)};
  CITCParameters p;
  p.pixelSize = 0.25;
  p.underlayColour = 1;

  CImageToStitches driver;
  // Set before the call and tested after it: Initialize must not clear warnings.
  driver.warnings.set(3);
  ASSERT_TRUE(driver.Initialize(p, {area}, colours));
  ASSERT_EQ(driver.areas.size(), 1u);
  const CImageArea& own = *driver.areas[0];
  EXPECT_NE(&own, area.get());
  // The mask has to be a new object too. If it were shared, the pixel cleared by the caller
  // further down would also vanish from the driver's area.
  EXPECT_NE(own.mask.get(), area->mask.get());
  EXPECT_EQ(own.mask->GetSize(), area->mask->GetSize());
  EXPECT_EQ(own.position, (PointI{3, 4}));
  EXPECT_EQ(own.seedPoint, (PointI{2, 2}));
  EXPECT_EQ(own.colourIndex, 1u);
  // The full block of 5 x 6 pixels.
  EXPECT_EQ(own.pixelCount, 30u);
  EXPECT_EQ(own.flags, area->flags);
  // From here on the fields must not come across: the creator, the link, the ends and the index
  // start afresh, although the caller's area had most of them set.
  EXPECT_EQ(own.creator, nullptr);
  EXPECT_EQ(own.linkType, CImageArea::LinkUndecided);
  EXPECT_TRUE(own.linkPoints.empty());
  EXPECT_EQ(own.startPoint, (PointI{0, 0}));
  EXPECT_EQ(own.index, 0);
  ASSERT_EQ(driver.colours.size(), 2u);
  EXPECT_EQ(driver.colours[1].count, 2u);
  EXPECT_EQ(driver.colours[1].colours[0], 0x445566u);
  EXPECT_EQ(driver.parameters.pixelSize, 0.25);
  EXPECT_EQ(driver.parameters.underlayColour, 1);
  // The addresses must differ, so the driver keeps an applique object of its own and does not
  // share the caller's.
  EXPECT_NE(&driver.parameters.applique.Get(), &p.applique.Get());
  EXPECT_TRUE(driver.warnings.test(3));

  // The caller's areas stay the caller's.
  area->mask->ResetPixel(0, 0);
  EXPECT_EQ(own.mask->GetPixel(0, 0), 1);

  // A list that cannot be recorded: no areas are kept, the colours stay.
  auto noMask = std::make_shared<CImageArea>();
  // One area without a mask spoils the whole list, so the good one is not kept either. The colours
  // still come from the earlier call, although this one passed none; after a false result the
  // areas and colours do not belong together.
  EXPECT_FALSE(driver.Initialize(p, {area, noMask}, {}));
  EXPECT_TRUE(driver.areas.empty());
  EXPECT_EQ(driver.colours.size(), 2u);

  ASSERT_TRUE(driver.Initialize(p, {area, area}, colours));
  EXPECT_EQ(driver.areas.size(), 2u);
  // The same area given twice becomes two separate copies, so a change to one does not show in the
  // other.
  EXPECT_NE(driver.areas[0], driver.areas[1]);
  driver.Cleanup();
  EXPECT_TRUE(driver.areas.empty());
}

TEST(ImageToStitches, BorderTraceKeepsPixelPathsAndShortHoles) {
  // A 4 x 4 hole has an outline of 12 pixels: kept with the limit of 10 (the tracer's
  // default of 30 would drop it); a 1 x 1 hole is dropped.
  const struct {
    std::vector<Box> clear;
    bool hole;
  } cases[] = {{{{4, 4, 8, 8}}, true}, {{{5, 5, 6, 6}}, false}, {{}, false}};
  for (const auto& c : cases) {
    // The position is away from zero on purpose: points in picture coordinates would start at 40
    // and 50 and miss the mask of 12 x 12.
    auto area = MakeArea({40, 50}, 12, 12, {{0, 0, 12, 12}}, CImageToCanConverter::Fill, true, 0, c.clear);
    auto tracer = CImageToStitches::RunBorderTrace(area.get(), nullptr);
    ASSERT_NE(tracer, nullptr);
    EXPECT_EQ(tracer->bitmap, nullptr);
    const auto* border = tracer->GetBorderPoints();
    ASSERT_NE(border, nullptr);
    // Traced pixels of the mask (area-local), each next to the one before.
    for (int i = 0; i < border->count; ++i) {
      const PointI q = border->points[i];
      EXPECT_EQ(area->mask->GetPixel(q.x, q.y), 1);
      // On a full block the outer border is made of exactly the pixels with a coordinate of 0 or
      // 11. A point from the rim of the hole would fail here.
      EXPECT_TRUE(q.x == 0 || q.y == 0 || q.x == 11 || q.y == 11);
      if (i > 0) {
        // Steps may be diagonal, so x and y are limited to 1 separately. A path reduced to its
        // corners would have longer steps and fail.
        EXPECT_LE(std::abs(q.x - border->points[i - 1].x), 1);
        EXPECT_LE(std::abs(q.y - border->points[i - 1].y), 1);
      }
    }
    EXPECT_EQ(tracer->GetFirstHole(), c.hole) << c.clear.size();
  }

  // With a start point only the shape around it is served.
  auto two = MakeArea({0, 0}, 10, 4, {{0, 0, 3, 4}, {6, 0, 10, 4}});
  const PointI start{7, 1};
  auto tracer = CImageToStitches::RunBorderTrace(two.get(), &start);
  ASSERT_NE(tracer->seedPoint, nullptr);
  EXPECT_EQ(*tracer->seedPoint, start);
  const auto* border = tracer->GetBorderPoints();
  ASSERT_NE(border, nullptr);
  // The left shape covers x 0 to 2 and the right one 6 to 9, so a point below 6 would belong to
  // the wrong shape.
  for (int i = 0; i < border->count; ++i) EXPECT_GE(border->points[i].x, 6);

  // A null area still yields a tracer, only one without border points. It is the points that tell
  // whether a trace exists.
  EXPECT_EQ(CImageToStitches::RunBorderTrace(nullptr, nullptr)->GetBorderPoints(), nullptr);
}

TEST(ImageToStitches, NoStitchesGetsTheNullCreator) {
  Driver d({Ring(24, 4), Ring(24, 4)}, {Colour(0x102030)});
  for (std::size_t i = 0; i < 2; ++i) {
    CImageArea& area = d.Area(i);
    area.SetFlag(CImageArea::NoStitches, true);
    // Both calls below must replace a creator that is already attached.
    area.creator = std::make_unique<AreaListFixture::TestCreator>(CImageToCanConverter::Fill, true);
  }
  d.driver.DetermineStitchType(0);
  // Forcing satin has to respect the flag as well, hence one area for each entry point.
  d.driver.ForceSatinStitchType(1);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(TypeOf(d.Area(i)), CImageToCanConverter::Null);
    EXPECT_EQ(d.Area(i).startPoint, (PointI{0, 0}));  // the null creator leaves the ends alone
  }
  EXPECT_EQ(d.Area(0).index, 0);
}

TEST(ImageToStitches, UnderlayAreas) {
  // Mode 0 leaves both angles at -1 and marks the area NoStitches, yet still attaches an underlay
  // creator. Modes 1 and 3 set one angle, mode 2 sets both.
  const struct {
    int mode;
    int first, second;
    bool noStitches;
  } modes[] = {{0, -1, -1, true}, {1, 45, -1, false}, {2, 45, 135, false}, {3, 90, -1, false}};
  for (const auto& m : modes) {
    for (const bool given : {false, true}) {
      // A thin line would otherwise be a run.
      Driver d({Line(30)}, {Colour(0x000000), Colour(0xF0F0F0), Colour(0x303030)});
      d.driver.parameters.underlayMode = m.mode;
      // Without a given colour the lightest thread is taken, 0xF0F0F0 at index 1. The given index
      // 2 wins although that thread is darker.
      if (given) d.driver.parameters.underlayColour = 2;
      CImageArea& area = d.Area(0);
      area.SetFlag(CImageArea::UnderlayArea, true);
      d.driver.DetermineStitchType(0);
      ASSERT_EQ(TypeOf(area), CImageToCanConverter::Underlay) << m.mode;
      const auto* creator = CreatorOf<CUnderlayCreator>(area);
      EXPECT_EQ(creator->firstAngle, m.first) << m.mode;
      EXPECT_EQ(creator->secondAngle, m.second) << m.mode;
      EXPECT_EQ(creator->angle, 0);
      EXPECT_NE(creator->borderTracer, nullptr);
      EXPECT_EQ(area.HasFlag(CImageArea::NoStitches), m.noStitches) << m.mode;
      EXPECT_EQ(area.colourIndex, given ? 2u : 1u);
      EXPECT_EQ(area.startPoint, area.seedPoint);
      EXPECT_EQ(area.endPoint, area.seedPoint);
    }
  }
}

TEST(ImageToStitches, PixelTestAndBackground) {
  // At 0.5 mm a pixel: lines up to 1.6 px are thin, blocks over 16 px solid.
  Driver d({Line(30), Line(30), Block({5, 6}, 20, 20)}, {Colour(0x808080)});
  // This line equals the one at index 0, so only the flag can turn the run into a fill. The fill
  // then gets the satin-like pattern checked below.
  d.Area(1).SetFlag(CImageArea::Background, true);
  for (int i = 0; i < 3; ++i) d.driver.DetermineStitchType(i);

  const CImageArea& line = d.Area(0);
  ASSERT_EQ(TypeOf(line), CImageToCanConverter::Run);
  const auto* run = CreatorOf<CBorderOrRunCreator>(line);
  EXPECT_FALSE(run->heavy);
  EXPECT_FALSE(run->border);
  EXPECT_EQ(run->fallbackStart, line.seedPoint);
  EXPECT_EQ(line.startPoint, line.seedPoint);
  // A run found by the pixel test carries no ThinBand flag, unlike the runs and borders that the
  // triangulation finds further down.
  EXPECT_FALSE(line.HasFlag(CImageArea::ThinBand));

  for (int i : {1, 2}) {
    const CImageArea& area = d.Area(static_cast<std::size_t>(i));
    ASSERT_EQ(TypeOf(area), CImageToCanConverter::Fill) << i;
    const auto* fill = CreatorOf<CFillCreator>(area);
    EXPECT_EQ(fill->angle, 180);  // from the grey
    // The origin is the area's place in the picture, (5, 6) for the block, and not the corner of
    // its mask.
    EXPECT_EQ(fill->origin, area.position);
    EXPECT_NE(fill->borderTracer, nullptr);
    EXPECT_EQ(area.endPoint, area.seedPoint);
    EXPECT_EQ(area.index, i);
  }
  EXPECT_EQ(CreatorOf<CFillCreator>(d.Area(1))->parameters.fillPattern, StitchCreatorClasses::nFillSatinlikePattern());

  // One past the last area and a negative index must both be caught.
  EXPECT_THROW(d.driver.DetermineStitchType(3), std::out_of_range);
  EXPECT_THROW(d.driver.DetermineStitchType(-1), std::out_of_range);
}

TEST(ImageToStitches, ColourIndexOutsideTheListThrows) {
  Driver d({Block({0, 0}, 20, 20), Line(30)}, {Colour(0x808080)});
  d.Area(0).colourIndex = 1;
  EXPECT_THROW(d.driver.DetermineStitchType(0), std::out_of_range);
  // The throw has to come before anything is attached, so the area is left without a creator.
  EXPECT_EQ(d.Area(0).creator, nullptr);
  // A run looks no colour up.
  d.Area(1).colourIndex = 5;
  d.driver.DetermineStitchType(1);
  EXPECT_EQ(TypeOf(d.Area(1)), CImageToCanConverter::Run);
}

TEST(ImageToStitches, AttachingBordersAndRuns) {
  CITCParameters p;
  p.satinCompensation = 25;
  // A width that must not reach the creator: the border width is worked out from the third
  // argument instead.
  p.satinWidth = 99;
  auto area = Line(10);
  area->seedPoint = {4, 0};
  KyvSoftware::ImageToStitches_DTS::SetForBorderStitches(area.get(), p, 2.0);
  auto* border = CreatorOf<CBorderOrRunCreator>(*area);
  ASSERT_NE(border, nullptr);
  EXPECT_TRUE(border->border);
  EXPECT_EQ(border->parameters.satinWidth, 30);  // int(2.0 x 1.5 x 10 + 0.99)
  EXPECT_EQ(border->fallbackStart, (PointI{4, 0}));
  EXPECT_EQ(area->startPoint, (PointI{4, 0}));

  // The rows fit a factor of 1 + compensation / 50, so 25 gives 1.5, 10 gives 1.2 and -50 gives 0.
  // Width x factor x 10 plus 0.99 is then cut to a whole number: 1.0 x 1.2 x 10 + 0.99 = 12.99
  // becomes 12.
  const struct {
    double width;
    int compensation;
    int tenths;
  } widths[] = {{2.0, 25, 30}, {1.4, 0, 14}, {4.0, 0, 40}, {1.0, 10, 12}, {0.0, 0, 0}, {2.5, -50, 0}};
  for (const auto& w : widths)
    EXPECT_EQ(KyvSoftware::ImageToStitches_DTS::BorderWidthTenths(w.width, w.compensation), w.tenths) << w.width;

  // A width of exactly 0.8 is still a light run; heavy starts just above it.
  for (const double width : {0.8, 0.81, 2.0}) {
    // Each call replaces the creator before it, so the border flag set by the earlier call must be
    // false again.
    KyvSoftware::ImageToStitches_DTS::SetForRunStitches(area.get(), p, width);
    EXPECT_EQ(CreatorOf<CBorderOrRunCreator>(*area)->heavy, width > 0.8) << width;
    EXPECT_FALSE(CreatorOf<CBorderOrRunCreator>(*area)->border);
  }
}

TEST(ImageToStitches, SatinParametersFromTheRun) {
  // The numbers are all different, so a value that lands in the wrong field shows up.
  CITCParameters from;
  from.packingFillDensity = 41;
  from.fillDensity = 7;
  from.fillUnderlay = 1;
  from.fillCompensation = 3;
  from.reducePrecision = KyvSoftware::Maths::ReduceControlPointsPrecision::Fine;
  from.satinDensity = 6;
  from.satinCompensation = 12;
  from.zigZagUnderlay = false;
  from.edgeWalkUnderlay = false;
  from.travelRunLength = 23;
  // This one must appear nowhere in the result: the three run lengths below all come from
  // travelRunLength, 23.
  from.runLength = 99;
  KyvSoftware::COutlineToSatin::CParameters to;
  // An untouched object supplies the defaults, so the test does not repeat their values and
  // survives a change to them.
  const KyvSoftware::COutlineToSatin::CParameters defaults;
  KyvSoftware::ImageToStitches_DTS::CopyParameters(from, to);
  EXPECT_EQ(to.packingFillDensity, 41);
  EXPECT_EQ(to.satinLikeFillDensity, 7);
  EXPECT_EQ(to.satinLikeFillUnderlay, 1);
  EXPECT_EQ(to.satinLikeFillCompensation, 3);
  EXPECT_EQ(to.reducePrecision, KyvSoftware::Maths::ReduceControlPointsPrecision::Fine);
  EXPECT_EQ(to.satinDensity, 6);
  EXPECT_EQ(to.satinCompensation, 12);
  EXPECT_FALSE(to.zigZagUnderlay);
  EXPECT_FALSE(to.edgeWalkUnderlay);
  EXPECT_EQ(to.packingRunLength, 23);
  EXPECT_EQ(to.travelRunLength, 23);
  EXPECT_EQ(to.outlineRunLength, 23);
  // What the run does not set keeps the satin defaults.
  EXPECT_EQ(to.satinLikeFillPattern, defaults.satinLikeFillPattern);
  EXPECT_EQ(to.packingFillPattern, defaults.packingFillPattern);
  EXPECT_EQ(to.outlineStep, defaults.outlineStep);
  EXPECT_EQ(to.position, defaults.position);
}

TEST(ImageToStitches, TraceMode) {
  const struct {
    CImageToStitches::TraceOption option;
    bool border, heavy;
    int compensation;
    int satinWidth;
  } cases[] = {
      {CImageToStitches::TraceLight, false, false, 0, 40},
      {CImageToStitches::TraceHeavy, false, true, 25, 40},
      {CImageToStitches::TraceConstantWidthSatin, true, false, 0, 40},   // int(40 x 0.1 x 10 + 0.99)
      {CImageToStitches::TraceConstantWidthSatin, true, false, 25, 60},  // x 1.5
  };
  for (const auto& c : cases) {
    Driver d({Block({2, 3}, 20, 20), Line(30)}, {Colour(0x808080)});
    // The width is in tenths: 40 means 4.0, and a compensation of 25 makes it 4.0 x 1.5 x 10 = 60.
    // The heavy row has the same compensation but keeps 40, because only the satin option
    // recalculates the width.
    d.driver.parameters.satinWidth = 40;
    d.driver.parameters.satinCompensation = c.compensation;
    d.Area(1).SetFlag(CImageArea::NoStitches, true);  // traced all the same
    d.driver.ForceAreasToTrace(c.option);
    for (std::size_t i = 0; i < 2; ++i) {
      const CImageArea& area = d.Area(i);
      const auto* creator = CreatorOf<CBorderOrRunCreator>(area);
      ASSERT_NE(creator, nullptr) << c.option;
      EXPECT_EQ(creator->border, c.border);
      EXPECT_EQ(creator->heavy, c.heavy);
      EXPECT_EQ(creator->parameters.satinWidth, c.satinWidth) << c.option << " " << c.compensation;
      EXPECT_EQ(creator->areaPosition, area.position);
      EXPECT_EQ(creator->fallbackStart, area.seedPoint);
      EXPECT_EQ(area.startPoint, area.seedPoint);
      EXPECT_EQ(area.endPoint, area.seedPoint);
    }
  }
  Driver d({Line(30)}, {Colour(0x808080)});
  // A value outside the options attaches nothing; there is no fallback to one of the modes.
  d.driver.ForceAreasToTrace(static_cast<CImageToStitches::TraceOption>(3));
  EXPECT_EQ(d.Area(0).creator, nullptr);
}

TEST(ImageToStitches, TraceCreatorsMadeOnTheCoresAreThoseMadeInTurn) {
  // Drivers of 0 to 900 areas of every size and place, some gone, each option, on pools
  // of 1 to 4 threads: every area's creator and ends as a pool of one makes them.
  const struct {
    int count;
    CImageToStitches::TraceOption option;
  } cases[] = {{0, CImageToStitches::TraceLight},   {1, CImageToStitches::TraceConstantWidthSatin},
               {63, CImageToStitches::TraceHeavy},  {65, CImageToStitches::TraceConstantWidthSatin},
               {300, CImageToStitches::TraceLight}, {900, CImageToStitches::TraceConstantWidthSatin}};
  std::uint32_t seed = 3;
  for (const auto& c : cases) {
    const auto make = [&] {
      // A fresh generator with the same seed on each call gives every driver of a case the same
      // areas, parameters and gaps. A generator shared between calls would make the comparison
      // meaningless.
      std::mt19937 random(seed);
      // Gives 0 to n - 1, so n must be above zero.
      const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<std::uint32_t>(n)); };
      std::vector<std::shared_ptr<CImageArea>> areas;
      for (int k = 0; k < c.count; ++k) {
        // Positions run from -50 to 349, so some areas start at negative coordinates. Braces fix
        // the order: x is drawn before y.
        const PointI at{pick(400) - 50, pick(400) - 50};
        areas.push_back(pick(4) == 0 ? Ring(4 + pick(40), 1 + pick(3), at) : Block(at, 1 + pick(60), 1 + pick(60)));
      }
      auto d = std::make_unique<Driver>(areas, std::vector<ColourData>{Colour(0x808080)});
      d->driver.parameters.satinWidth = 20 + pick(40);
      d->driver.parameters.satinCompensation = pick(30);
      // Gaps are made only now, because the Driver constructor dereferences every area it is
      // given.
      for (auto& area : d->driver.areas)
        if (pick(9) == 0) area.reset();
      return d;
    };
    const auto plain = make();
    {
      // The inner block keeps this pool to the one call, so that the drivers below run on pools of
      // their own.
      const KyvSoftware::SharedThreadsScope pool(1);
      plain->driver.ForceAreasToTrace(c.option);
    }
    for (const unsigned threads : {2u, 3u, 4u}) {
      const auto d = make();
      {
        const KyvSoftware::SharedThreadsScope pool(threads);
        d->driver.ForceAreasToTrace(c.option);
      }
      ASSERT_EQ(d->driver.areas.size(), plain->driver.areas.size());
      for (std::size_t i = 0; i < d->driver.areas.size(); ++i) {
        const CImageArea* expected = plain->driver.areas[i].get();
        const CImageArea* area = d->driver.areas[i].get();
        // A gap must stay a gap at the same index. Such pairs are then skipped, as there is
        // nothing to compare.
        ASSERT_EQ(area == nullptr, expected == nullptr);
        if (area == nullptr) continue;
        const auto* want = CreatorOf<CBorderOrRunCreator>(*expected);
        const auto* got = CreatorOf<CBorderOrRunCreator>(*area);
        ASSERT_NE(want, nullptr);
        ASSERT_NE(got, nullptr) << c.count << " area " << i << " on " << threads;
        EXPECT_EQ(got->border, want->border);
        EXPECT_EQ(got->heavy, want->heavy);
        EXPECT_EQ(got->parameters.satinWidth, want->parameters.satinWidth);
        EXPECT_EQ(got->areaPosition, want->areaPosition);
        EXPECT_EQ(got->gridSize, want->gridSize);
        EXPECT_EQ(got->mask.GetSize(), want->mask.GetSize());
        // Comparing every bit of the mask reveals a creator that was built from another area's
        // pixels.
        EXPECT_EQ(got->mask.bits, want->mask.bits) << c.count << " area " << i << " on " << threads;
        EXPECT_EQ(got->fallbackStart, want->fallbackStart);
        EXPECT_EQ(area->startPoint, expected->startPoint);
        EXPECT_EQ(area->endPoint, expected->endPoint);
      }
    }
    // The next case gets other areas, and every run of the test still sees the same ones.
    ++seed;
  }
}

TEST(ImageToStitches, QuickModes) {
  // Lambdas without captures convert to plain function pointers, so calls with different arguments
  // fit in one table. A count of 7, outside one to three, gives the single run.
  const struct {
    const char* name;
    void (*force)(CImageToStitches&);
    Type type;
  } cases[] = {
      {"border", [](CImageToStitches& d) { d.ForceAreasToQuickBorder(); }, CImageToCanConverter::QuickBorder},
      {"run 1", [](CImageToStitches& d) { d.ForceAreasToQuickRun(1); }, CImageToCanConverter::QuickRun},
      {"run 2", [](CImageToStitches& d) { d.ForceAreasToQuickRun(2); }, CImageToCanConverter::QuickDoubleRun},
      {"run 3", [](CImageToStitches& d) { d.ForceAreasToQuickRun(3); }, CImageToCanConverter::QuickTripleRun},
      {"run 7", [](CImageToStitches& d) { d.ForceAreasToQuickRun(7); }, CImageToCanConverter::QuickRun},
      {"motif", [](CImageToStitches& d) { d.ForceAreasToQuickMotif(); }, CImageToCanConverter::QuickMotif},
  };
  for (const auto& c : cases) {
    Driver d({Block({2, 3}, 8, 6), Line(12)}, {Colour(0x808080)});
    auto kept = std::make_unique<AreaListFixture::TestCreator>(CImageToCanConverter::Satin, true);
    // The address is taken before the creator is moved into the area. The later check compares
    // addresses, so a new creator of the same type would fail. Quick modes leave NoStitches areas
    // alone, whereas the trace modes give them a new creator.
    const auto* keptPointer = kept.get();
    d.Area(1).SetFlag(CImageArea::NoStitches, true);
    d.Area(1).creator = std::move(kept);
    c.force(d.driver);
    const CImageArea& area = d.Area(0);
    ASSERT_EQ(TypeOf(area), c.type) << c.name;
    const auto* quick = CreatorOf<CQuickTypeCreator>(area);
    EXPECT_NE(quick->borderTracer, nullptr);
    EXPECT_EQ(quick->areaPosition, area.position);
    EXPECT_EQ(area.startPoint, area.endPoint);
    EXPECT_EQ(d.Area(1).creator.get(), keptPointer) << c.name;
  }
}

TEST(ImageToStitches, QuickModeProgress) {
  // The values match 100 x i / (n - 1), rounded down: for four areas, i = 1 gives 33 and i = 2
  // gives 66. A single area, where n - 1 is zero, reports 100, and an empty list reports nothing.
  const struct {
    int areas;
    std::vector<std::int32_t> reports;
  } cases[] = {{0, {}}, {1, {100}}, {3, {0, 50, 100}}, {4, {0, 33, 66, 100}}};
  for (const auto& c : cases) {
    std::vector<std::shared_ptr<CImageArea>> areas;
    for (int i = 0; i < c.areas; ++i) areas.push_back(Line(5));
    Driver d(areas, {Colour(0)});
    Sink sink;
    d.driver.ForceAreasToQuickType(CImageToCanConverter::QuickRun, &sink);
    EXPECT_EQ(sink.reports, c.reports) << c.areas;
  }
}

TEST(ImageToStitches, ClassifiedByTheTriangulation) {
  // At 0.5 mm a pixel the pixel test leaves lines of 2 px and more open. Rings have a hole
  // and so may be lines or bands: 2 px (1.0 mm) is a heavy run, 3 px a 1.5 mm border.
  // Bars have none: satin up to the widest satin, else fill.
  Driver d({Ring(20, 2), Ring(20, 3), Ring(20, 3), Block({0, 0}, 30, 12), Block({0, 0}, 30, 12)},
           {Colour(0x808080)});
  d.driver.DetermineStitchType(0);
  d.driver.DetermineStitchType(1);
  // Parameters are read at the time of each call, so the order of these lines matters. The
  // compensation of 25 must apply to area 2 alone, which is why it is set back to 0 before the
  // bars are classified.
  d.driver.parameters.satinCompensation = 25;
  d.driver.DetermineStitchType(2);
  d.driver.parameters.satinCompensation = 0;
  d.driver.DetermineStitchType(3);
  // Areas 3 and 4 are equal bars, so the change from satin to fill can come only from this limit.
  d.driver.parameters.maxSatinWidth = 40;  // the bar is 6 mm wide
  d.driver.DetermineStitchType(4);

  ASSERT_EQ(TypeOf(d.Area(0)), CImageToCanConverter::Run);
  // 2 pixels x 0.5 mm is 1.0 mm, above the 0.8 up to which a run is light.
  EXPECT_TRUE(CreatorOf<CBorderOrRunCreator>(d.Area(0))->heavy);
  EXPECT_TRUE(d.Area(0).HasFlag(CImageArea::ThinBand));

  for (const std::size_t i : {1, 2}) {
    ASSERT_EQ(TypeOf(d.Area(i)), CImageToCanConverter::Border) << i;
    EXPECT_TRUE(d.Area(i).HasFlag(CImageArea::ThinBand));
    const auto* border = CreatorOf<CBorderOrRunCreator>(d.Area(i));
    EXPECT_FALSE(border->heavy);
    EXPECT_EQ(border->fallbackStart, d.Area(i).seedPoint);
  }
  // The window ends at bin 15: 1.5 mm, grown by half with a compensation of 25.
  EXPECT_EQ(CreatorOf<CBorderOrRunCreator>(d.Area(1))->parameters.satinWidth, 15);
  // 1.5 x 1.5 x 10 = 22.5, and with 0.99 added it is cut to 23; without compensation 15.99 is cut
  // to 15.
  EXPECT_EQ(CreatorOf<CBorderOrRunCreator>(d.Area(2))->parameters.satinWidth, 23);

  ASSERT_EQ(TypeOf(d.Area(3)), CImageToCanConverter::Satin);
  EXPECT_NE(CreatorOf<CSatinCreator>(d.Area(3))->outlineToSatin, nullptr);
  EXPECT_EQ(CreatorOf<CSatinCreator>(d.Area(3))->areaPosition, d.Area(3).position);
  EXPECT_EQ(d.Area(3).startPoint, d.Area(3).seedPoint);
  EXPECT_FALSE(d.Area(3).HasFlag(CImageArea::ThinBand));
  EXPECT_EQ(TypeOf(d.Area(4)), CImageToCanConverter::Fill);
}

TEST(ImageToStitches, UntriangulatedAreasAreFilled) {
  // At 1 mm a pixel a one-pixel line is neither thin for the pixel test nor triangulable.
  Driver d({Line(30), Line(30), Block({4, 4}, 30, 6)}, {Colour(0x808080)}, 1.0);
  d.driver.DetermineStitchType(0);
  // Forcing satin also ends in a fill when the area cannot be triangulated, so a caller may not
  // count on a satin creator afterwards.
  d.driver.ForceSatinStitchType(1);
  d.driver.ForceSatinStitchType(2);
  for (const std::size_t i : {0, 1}) {
    ASSERT_EQ(TypeOf(d.Area(i)), CImageToCanConverter::Fill) << i;
    EXPECT_NE(CreatorOf<CFillCreator>(d.Area(i))->borderTracer, nullptr);
    EXPECT_EQ(d.Area(i).startPoint, d.Area(i).seedPoint);
  }
  // Forced satin: no pixel test, no classification.
  ASSERT_EQ(TypeOf(d.Area(2)), CImageToCanConverter::Satin);
  EXPECT_NE(CreatorOf<CSatinCreator>(d.Area(2))->outlineToSatin, nullptr);
  // DetermineStitchType stores the area's number in index, but the forced path does not: area 2
  // still has 0.
  EXPECT_EQ(d.Area(2).index, 0);

  // The fill of a forced satin looks its colour up too.
  d.Area(1).colourIndex = 3;
  EXPECT_THROW(d.driver.ForceSatinStitchType(1), std::out_of_range);
  // The earlier call had attached a fill here. After the throw that fill must be gone, so the area
  // holds no creator and not an outdated one.
  EXPECT_EQ(d.Area(1).creator, nullptr);
  EXPECT_THROW(d.driver.ForceSatinStitchType(3), std::out_of_range);
}

}  // namespace image_to_stitches_test
