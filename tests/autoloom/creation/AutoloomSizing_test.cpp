#include "autoloom/creation/AutoloomSizing.h"

#include <gtest/gtest.h>

#include "designobjects/lineobjects/ColourStitch.h"
#include "designobjects/lineobjects/StitchObjects.h"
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

}  // namespace autoloom_sizing_test
