#include "autoloom/creation/AutoloomSizing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <tuple>
#include <vector>

#include "designobjects/base/MyObject.h"
#include "designobjects/lineobjects/ColourStitch.h"
#include "designobjects/lineobjects/LineObjects.h"
#include "designobjects/lineobjects/SatinLine.h"
#include "designobjects/lineobjects/StitchObjects.h"
#include "fundamentals/WorkPool.h"
#include "zr4/emb/SubDesignAlgorithms.h"

namespace autoloom_sizing_test {

using AutoloomCreation::CreateSizedOutputDesign;
using AutoloomCreation::Transform;
using KyvSoftware::CommonTypes::PointF;
using KyvSoftware::CommonTypes::PointI;
using KyvSoftware::CommonTypes::RectI;
using KyvSoftware::CommonTypes::SizeI;
using ShapeListObjects::CShapeList;

namespace {

// A colour change and one unsplit stitch across (0, 0) to (w, h).
CShapeList Diagonal(int w, int h) {
  CShapeList list;
  list.push_back(new ShapeListObjects::SColourStitch({0, 0}));
  list.push_back(new ShapeListObjects::SNormalStitch({0, 0}, {w, h}, 0));
  return list;
}

using ShapeListObjects::ECurvePointType;

// A list of colour changes, single stitches, running and satin lines, and entries without
// an object, of count entries wandering about the origin.
CShapeList RandomList(std::uint32_t seed, int count) {
  std::mt19937 random(seed);
  const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<std::uint32_t>(n)); };
  CShapeList list;
  PointI at{pick(2001) - 1000, pick(2001) - 1000};
  for (int k = 0; k < count; ++k) {
    const int kind = pick(12);
    if (kind == 0) {
      list.push_back(new ShapeListObjects::SColourStitch(at));
    } else if (kind == 1) {
      list.push_back(std::make_shared<ShapeListObjects::MyObjectWrapper>());
    } else if (kind < 4) {
      const PointI to{at.x + pick(121) - 60, at.y + pick(121) - 60};
      list.push_back(new ShapeListObjects::SNormalStitch(at, to, 0));
      at = to;
    } else {
      std::vector<PointI> points;
      std::vector<ECurvePointType> kinds;
      for (int i = 2 + pick(8); i > 0; --i) {
        points.push_back(at);
        kinds.push_back(pick(3) == 0 ? ShapeListObjects::eCurvePoint : ShapeListObjects::eCornerPoint);
        at = {at.x + pick(161) - 80, at.y + pick(161) - 80};
      }
      ShapeListObjects::PointTypeView view;
      view.curveKinds = kinds.data();
      const int size = static_cast<int>(points.size());
      if (kind < 8)
        list.push_back(new ShapeListObjects::SRunningStitch(points.data(), view, size, 10 + pick(30)));
      else
        list.push_back(new ShapeListObjects::SSatinLine(points.data(), view, size, 10 + pick(40), 2 + pick(5)));
    }
  }
  return list;
}

using Stitch = std::tuple<std::int32_t, std::int32_t, int, unsigned>;

std::vector<Stitch> StitchesOf(const KyvSoftware::Zr4::IEmbSubDesign& design) {
  std::vector<Stitch> stitches;
  design.VisitStitches([&](const KyvSoftware::Zr4::CEmbStitch& stitch, unsigned, unsigned colour) {
    stitches.emplace_back(stitch.position.x, stitch.position.y, static_cast<int>(stitch.type), colour);
    return KyvSoftware::Zr4::IEmbSubDesign::VisitContinuation::Continue;
  });
  return stitches;
}

// Every point of every object, in list order.
std::vector<PointI> PointsOf(const CShapeList& list) {
  std::vector<PointI> points;
  CShapeList copy;
  for (const auto& entry : list) copy.push_back(entry);
  copy.AlterPoints([&](PointI& p) { points.push_back(p); }, true);
  return points;
}

SizeI SizeOf(const KyvSoftware::Zr4::IEmbSubDesign& design) {
  const RectI r = KyvSoftware::Zr4::GetBounds(design, KyvSoftware::Zr4::EGetBounds::Stitches);
  return {r.right - r.left, r.bottom - r.top};
}

}  // namespace

TEST(AutoloomSizing, TransformsInSinglePrecision) {
  const Transform half{0.5f, 0, 0};
  PointI p{3, -3};
  half.MakeTransformI()(p);
  EXPECT_EQ(p, (PointI{2, -2}));
  const Transform moved{2.0f, 1.5f, -0.25f};
  PointF f{1.0f, 2.0f};
  moved.MakeTransformF()(f);
  EXPECT_EQ(f.x, 3.5f);
  EXPECT_EQ(f.y, 3.75f);
}

TEST(AutoloomSizing, OnePassAtScaleOneWithoutTarget) {
  const CShapeList list = Diagonal(500, 400);
  Transform transform{3, 4, 5};
  auto design = CreateSizedOutputDesign(list, 0.1, {}, {true, 10}, transform);
  ASSERT_NE(design, nullptr);
  EXPECT_EQ(transform.scale, 1.0f);
  EXPECT_EQ(transform.offsetX, 0.0f);
  EXPECT_EQ(transform.offsetY, 0.0f);
  const RectI r = KyvSoftware::Zr4::GetBounds(*design, KyvSoftware::Zr4::EGetBounds::Stitches);
  // Not moved: the stitches stay where the list put them.
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(SizeOf(*design), (SizeI{500, 400}));
  EXPECT_EQ(CreateSizedOutputDesign(CShapeList(), 0.1, {}, {true, 10}, transform), nullptr);
}

TEST(AutoloomSizing, SecondPassAimsJustBelowTheTarget) {
  const CShapeList list = Diagonal(500, 400);
  Transform transform;
  auto design = CreateSizedOutputDesign(list, 0.1, SizeI{1000, 1000}, {true, 10}, transform);
  ASSERT_NE(design, nullptr);
  // 998 / 500: the second pass lands 2 below the target's width and ends the search.
  EXPECT_FLOAT_EQ(transform.scale, 1.996f);
  EXPECT_EQ(SizeOf(*design), (SizeI{998, 798}));
  const RectI r = KyvSoftware::Zr4::GetBounds(*design, KyvSoftware::Zr4::EGetBounds::Stitches);
  EXPECT_EQ(r.left + r.right, 0);
  EXPECT_EQ(transform.offsetX, -499.0f);
  EXPECT_EQ(transform.offsetY, -399.0f);
}

TEST(AutoloomSizing, LargeInOneSideCountsAsTooLarge) {
  // 600 wide for a 500 target but far below in height: the design shrinks to the width.
  const CShapeList list = Diagonal(600, 100);
  Transform transform;
  auto design = CreateSizedOutputDesign(list, 0.1, SizeI{500, 1000}, {true, 10}, transform);
  ASSERT_NE(design, nullptr);
  const SizeI size = SizeOf(*design);
  EXPECT_LT(size.width, 500);
  EXPECT_GE(size.width, 490);
}

TEST(AutoloomSizing, TinyTargetSidesAreLeftOut) {
  const CShapeList list = Diagonal(500, 400);
  Transform transform;
  // Neither side can steer: one pass at scale one.
  auto design = CreateSizedOutputDesign(list, 0.1, SizeI{2, 0}, {true, 10}, transform);
  ASSERT_NE(design, nullptr);
  EXPECT_EQ(transform.scale, 1.0f);
  // Only the height steers.
  design = CreateSizedOutputDesign(list, 0.1, SizeI{1, 202}, {true, 10}, transform);
  ASSERT_NE(design, nullptr);
  EXPECT_EQ(SizeOf(*design).height, 200);
}

TEST(AutoloomSizing, ScaledPassesOnTheCoresStitchAsOnOneThread) {
  // Lists short and long, stitched at scales off one (every pass scales a copy) and at one,
  // with targets that take one pass or several.
  const struct {
    int count;
    double pixelSize;
    int targetWidth, targetHeight;
  } cases[] = {
      {0, 0.1, 0, 0},        {1, 0.25, 0, 0},      {3, 0.1, 300, 300},     {63, 0.1, 2000, 0x100000},
      {64, 0.05, 0, 0},      {65, 0.1, 900, 700},  {200, 0.3, 0, 0},       {700, 0.1, 5000, 0x100000},
      {1500, 0.1, 2, 2500},  {129, 0.1, 40, 40},   {2000, 0.2, 0, 0},      {400, 0.1, 12000, 9000},
  };
  std::uint32_t seed = 11;
  for (const auto& c : cases) {
    const CShapeList list = RandomList(seed++, c.count);
    const KyvSoftware::optional<SizeI> target =
        c.targetWidth == 0 ? KyvSoftware::optional<SizeI>{} : SizeI{c.targetWidth, c.targetHeight};
    std::vector<Stitch> plain;
    Transform plainTransform;
    {
      const KyvSoftware::SharedThreadsScope pool(1);
      const auto design = CreateSizedOutputDesign(list, c.pixelSize, target, {true, 10}, plainTransform);
      if (design) plain = StitchesOf(*design);
    }
    for (const unsigned threads : {2u, 3u, 4u}) {
      const KyvSoftware::SharedThreadsScope pool(threads);
      Transform transform;
      const auto design = CreateSizedOutputDesign(list, c.pixelSize, target, {true, 10}, transform);
      ASSERT_EQ(design == nullptr, c.count == 0);
      EXPECT_EQ(design ? StitchesOf(*design) : std::vector<Stitch>{}, plain) << c.count << " on " << threads;
      EXPECT_EQ(transform.scale, plainTransform.scale) << c.count << " on " << threads;
      EXPECT_EQ(transform.offsetX, plainTransform.offsetX) << c.count << " on " << threads;
      EXPECT_EQ(transform.offsetY, plainTransform.offsetY) << c.count << " on " << threads;
    }
    // The list handed in is left as it was.
    EXPECT_EQ(PointsOf(list), PointsOf(RandomList(seed - 1, c.count))) << c.count;
  }
}

TEST(AutoloomSizing, PointsAlteredOnTheCoresAreThoseAlteredInTurn) {
  const Transform transforms[] = {{0.37f, -12.5f, 40.25f}, {1.0f, 0.0f, 0.0f}, {3.5f, 1e6f, -7.75f}};
  std::uint32_t seed = 500;
  for (const int count : {0, 1, 127, 128, 129, 500, 3000}) {
    for (const Transform& transform : transforms) {
      CShapeList plain = RandomList(seed, count);
      plain.AlterPoints(transform.MakeTransformI(), true);
      for (const unsigned threads : {1u, 2u, 4u}) {
        const KyvSoftware::SharedThreadsScope pool(threads);
        CShapeList list = RandomList(seed, count);
        AutoloomCreation::AlterPointsOnCores(list, transform.MakeTransformI());
        EXPECT_EQ(PointsOf(list), PointsOf(plain)) << count << " on " << threads;
      }
      ++seed;
    }
  }
}

}  // namespace autoloom_sizing_test
