#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "designobjects/DesignObjectTestSupport.h"
#include "designobjects/StitchDescriptions.h"
#include "designobjects/fillobjects/SpecialityFill.h"

namespace speciality_fill_stitching_test {

using namespace DesignObjectTests;

namespace {

// The speciality fill with the operations that are not about stitching answered trivially.
class TestFill : public FinishedArea<SSpecialityFill> {
 public:
  void CreateStitches(ICreateStitchesContext& ctx) const override { SSpecialityFill::CreateStitches(ctx); }
};

MyObjPtsWithCorners Corners(const std::vector<PointI>& points) {
  const std::vector<ECurvePointType> kinds(points.size(), eCornerPoint);
  PointTypeView view;
  view.curveKinds = kinds.data();
  return MyObjPtsWithCorners(points.data(), view, points.size());
}

std::unique_ptr<TestFill> Fill(std::uint32_t style, int left, int top, int width, int height) {
  auto fill = std::make_unique<TestFill>();
  fill->GetShape()->SetOutline(
      Corners({{left, top}, {left + width, top}, {left + width, top + height}, {left, top + height}}));
  fill->GetShape()->startIndex = 0;
  fill->GetShape()->endIndex = 2;
  fill->specialityStyle = style;
  return fill;
}

std::vector<CEmbStitch> StitchesOf(const MyObject& object) {
  const LockedStitchBuffer buffer = object.GetStitchBuffer();
  if (buffer->BeginStitch() == nullptr) return {};
  return {buffer->BeginStitch(), buffer->EndStitch()};
}

std::unique_ptr<ICreateStitchesContext> Context(double scale = 1.0) {
  return ICreateStitchesContext::MakeDefault(scale, scale, {});
}

double Length(const CEmbStitch& a, const CEmbStitch& b) {
  return std::hypot(double(a.position.x) - b.position.x, double(a.position.y) - b.position.y);
}

}  // namespace

TEST(SpecialityFillStitching, StippleMeandersFromStartToEnd) {
  for (const bool curveLine : {true, false}) {
    SCOPED_TRACE(curveLine);
    auto fill = Fill(SSpecialityFill::eStipple, 0, 0, 300, 200);
    fill->curveLine = curveLine;
    fill->SetDirty(true);
    auto ctx = Context();
    fill->CreateStitches(*ctx);
    EXPECT_FALSE(fill->IsDirty());
    const auto stitches = StitchesOf(*fill);
    ASSERT_GT(stitches.size(), 50u);
    // The needle goes down unseen at the start point; a plain stitch ends at the end point.
    EXPECT_EQ(ValueOf(stitches.front()), (StitchValue{0, 0, 0, true, false}));
    EXPECT_EQ(ValueOf(stitches.back()), (StitchValue{300, 200, 0, true, true}));
    for (std::size_t i = 1; i + 1 < stitches.size(); ++i) {
      EXPECT_LE(Length(stitches[i - 1], stitches[i]), 15.0 + 8) << i;
      EXPECT_GE(stitches[i].position.x, -5);
      EXPECT_LE(stitches[i].position.x, 305);
    }
    // The same object stitched again gives the same line.
    auto again = Context();
    fill->CreateStitches(*again);
    EXPECT_EQ(Values(StitchesOf(*fill)), Values(stitches));
  }
}

TEST(SpecialityFillStitching, StippleWithoutAPathStillMarksStartAndEnd) {
  auto fill = Fill(SSpecialityFill::eStipple, 10, 20, 300, 200);
  fill->spacing = 0;
  auto ctx = Context();
  fill->CreateStitches(*ctx);
  EXPECT_EQ(Values(StitchesOf(*fill)),
            (std::vector<StitchValue>{{10, 20, 0, true, false}, {310, 220, 0, true, true}}));
}

TEST(SpecialityFillStitching, TripledStippleSewsEachStepThreeTimes) {
  auto single = Fill(SSpecialityFill::eStipple, 0, 0, 300, 200);
  auto triple = Fill(SSpecialityFill::eStipple, 0, 0, 300, 200);
  triple->isSingleRun = false;
  auto ctxSingle = Context(), ctxTriple = Context();
  single->CreateStitches(*ctxSingle);
  triple->CreateStitches(*ctxTriple);
  const auto once = StitchesOf(*single), thrice = StitchesOf(*triple);
  std::set<std::pair<int, int>> a, b;
  for (const CEmbStitch& s : once) a.insert({s.position.x, s.position.y});
  for (const CEmbStitch& s : thrice) b.insert({s.position.x, s.position.y});
  EXPECT_EQ(a, b);
  // All but the way to the first point and the two ends are sewn three times.
  EXPECT_GT(thrice.size(), once.size() * 5 / 2);
}

TEST(SpecialityFillStitching, ContourSewsItsRunsFromTheStart) {
  for (const std::uint32_t type : {0u, 1u, 2u, 7u}) {
    SCOPED_TRACE(type);
    auto fill = Fill(SSpecialityFill::eContour, 0, 0, 200, 160);
    fill->stitchType = type;
    fill->singleDensity = 20;
    auto ctx = Context();
    fill->CreateStitches(*ctx);
    const auto stitches = StitchesOf(*fill);
    ASSERT_GT(stitches.size(), 50u);
    // Needle-down at the start, then the first run's plain stitch at the start point.
    EXPECT_EQ(ValueOf(stitches[0]), (StitchValue{0, 0, 0, true, false}));
    EXPECT_EQ(ValueOf(stitches[1]), (StitchValue{0, 0, 0, true, true}));
    for (const CEmbStitch& s : stitches) {
      EXPECT_GE(s.position.x, 0);
      EXPECT_LE(s.position.x, 200);
      EXPECT_GE(s.position.y, 0);
      EXPECT_LE(s.position.y, 160);
    }
  }
}

TEST(SpecialityFillStitching, ContourScalesTheShapeOnly) {
  auto fill = Fill(SSpecialityFill::eContour, 0, 0, 100, 80);
  auto ctx = Context(2.0);
  fill->CreateStitches(*ctx);
  const auto stitches = StitchesOf(*fill);
  ASSERT_GT(stitches.size(), 20u);
  int maxX = 0;
  for (const CEmbStitch& s : stitches) maxX = std::max(maxX, s.position.x);
  EXPECT_EQ(maxX, 200);
}

TEST(SpecialityFillStitching, NoOutlineNoStitches) {
  for (const std::uint32_t style : {0u, 4u}) {
    TestFill fill;
    fill.specialityStyle = style;
    auto ctx = Context();
    fill.CreateStitches(*ctx);
    EXPECT_TRUE(StitchesOf(fill).empty());
  }
}

TEST(SpecialityFillStitching, PolylineListOutputStartsEachRunWithAPlainStitch) {
  TestFill fill;
  auto ctx = Context();
  ctx->PushCurrentObject(&fill);
  const std::deque<std::vector<PointI>> runs{{{0, 0}, {30, 0}}, {}, {{30, 10}, {30, 20}}};
  SSpecialityFill::OutputStitches(*ctx, runs, 20);
  ctx->PopCurrentObject();
  EXPECT_EQ(Values(StitchesOf(fill)), (std::vector<StitchValue>{{0, 0}, {20, 0}, {30, 0}, {30, 10}, {30, 20}}));
}

}  // namespace speciality_fill_stitching_test
