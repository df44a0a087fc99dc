/*
 * Sews fills made from small integer outlines and checks the stitches, threads and dirty state
 * that come out. Helpers build an outline, a fill around it and a new context. A test then calls
 * CreateStitches, or calls StitchShapeUnderlay between PushCurrentObject and PopCurrentObject, or
 * plans with PrepareStitches and hands the plan to CreateStitchesPrepared. The results are read
 * back from the fill's own stitch buffer. The later tests compare whole runs through a hash or a
 * text form, so that planned and unplanned sewing must agree stitch for stitch.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "designobjects/DesignObjectTestSupport.h"
#include "designobjects/StitchDescriptions.h"
#include "designobjects/base/FillShapePreparation.h"
#include "designobjects/driver/CreateStitchesDriver.h"
#include "designobjects/engines/FillsTooLargeWatch.h"
#include "designobjects/engines/StitchManager.h"
#include "designobjects/fillobjects/FillStitch.h"
#include "maths/PlanarGeometry.h"
#include "zr4/emb/EmbSubDesign.h"

namespace fill_stitch_stitching_test {

using namespace DesignObjectTests;
using ShapeListObjects::Properties::FillDensityData2;
using ShapeListObjects::Properties::FillDensityMarker;

namespace {

using TestFill = SFillStitch;

// The view holds only a pointer into the caller's vector, so that vector must outlive every use of
// the view. A temporary vector would do only within a single full expression.
PointTypeView CornerKinds(const std::vector<ECurvePointType>& kinds) {
  PointTypeView view;
  view.curveKinds = kinds.data();
  return view;
}

MyObjPtsWithCorners Corners(const std::vector<PointI>& points) {
  // One kind per point, because the kinds and the points share the count passed below. This vector
  // ends with the function, so the view on it is good only while the constructor runs.
  const std::vector<ECurvePointType> kinds(points.size(), eCornerPoint);
  return MyObjPtsWithCorners(points.data(), CornerKinds(kinds), points.size());
}

// Start index 0 and end index 2 are defaults that several tests override afterwards. On a Square
// they are opposite corners, so the sewing has to cross the whole area.
std::unique_ptr<TestFill> Fill(const std::vector<PointI>& outline, int underlay, FillDensityData2 density) {
  auto fill = std::make_unique<TestFill>();
  fill->GetShape()->SetOutline(Corners(outline));
  fill->GetShape()->startIndex = 0;
  fill->GetShape()->endIndex = 2;
  fill->underlay = static_cast<std::uint32_t>(underlay);
  fill->densityData = std::move(density);
  return fill;
}

// Four corners going round from (left, top), without repeating the first one at the end.
// Square(10, 10, 150) gives (10,10), (160,10), (160,160), (10,160).
std::vector<PointI> Square(int left, int top, int side) {
  return {{left, top}, {left + side, top}, {left + side, top + side}, {left, top + side}};
}

std::vector<CEmbStitch> StitchesOf(const MyObject& object) {
  const LockedStitchBuffer buffer = object.GetStitchBuffer();
  // A buffer without stitches may give a null begin pointer, which is turned into an empty vector
  // here. Otherwise the stitches are copied out, so the result stays usable once the buffer object
  // has gone.
  if (buffer->BeginStitch() == nullptr) return {};
  return {buffer->BeginStitch(), buffer->EndStitch()};
}

std::vector<std::string> ThreadsOf(const MyObject& object) {
  const LockedStitchBuffer buffer = object.GetStitchBuffer();
  std::vector<std::string> out;
  for (auto [it, end] = buffer->GetColourBuffer(); it != end; ++it) out.push_back(it->serialNumber);
  return out;
}

// The code fills both of the last two arguments, and tests find it again as serialNumber. All
// other values are the same for each thread, so only the code tells two threads apart.
CEmbThread Thread(const std::string& code) {
  return KyvSoftware::Zr4::MakeEmbThread(10, 20, 30, 40, KyvSoftware::Zr4::kMaterialRayon, "Maker", code, code);
}

FillDensityMarker Marker(float position, float density, const CEmbThread& thread) {
  FillDensityMarker m;
  FillDensityData2::Initialize(m, position, density, 0, thread);
  return m;
}

std::unique_ptr<ICreateStitchesContext> Context() { return ICreateStitchesContext::MakeDefault(1.0, 1.0, {}); }

int Count(const std::vector<CEmbStitch>& stitches, EmbStitchType type) {
  return static_cast<int>(std::count_if(stitches.begin(), stitches.end(),
                                        [type](const CEmbStitch& s) { return s.type == type; }));
}

}  // namespace

// The outline has four points and gets its first one appended, which makes 5. The hole already
// ends on its first point, so it stays at 4, and the flat list holds 5 + 4 = 9.
TEST(FillStitchStitching, PreparedShapeClosesCornerOutlinesOnly) {
  MyObjShapeWithHoles shape;
  std::vector<PointI> points;
  std::vector<std::int32_t> kinds, sizes;
  PrepareScaledShapeInfo(points, kinds, sizes, 2, 2, shape);
  EXPECT_TRUE(points.empty() && kinds.empty() && sizes.empty());

  shape.SetOutline(Corners(Square(0, 0, 10)));
  shape.AddHole(Corners({{2, 2}, {4, 2}, {4, 4}, {2, 2}}));
  // The two scales differ so that a swap of the axes would show: corner (10,10) becomes (20,30).
  // Index 4 is the added closing point, back at (0,0).
  PrepareScaledShapeInfo(points, kinds, sizes, 2, 3, shape);
  EXPECT_EQ(sizes, (std::vector<std::int32_t>{5, 4}));
  ASSERT_EQ(points.size(), 9u);
  EXPECT_EQ(points[2], (PointI{20, 30}));
  EXPECT_EQ(points[4], (PointI{0, 0}));
  EXPECT_EQ(kinds, std::vector<std::int32_t>(9, eCornerPoint));
  EXPECT_FALSE(ShapePointsKyvCurve2Handling());
}

TEST(FillStitchStitching, InnerThreadsAreTheMarkersOfAColourGradient) {
  auto fill = Fill(Square(0, 0, 100), 0, FillDensityData2::FromSingleDensity(4));
  EXPECT_EQ(fill->GetInternalThreadCount(), 0u);
  EXPECT_FALSE(fill->SetInternalThreadAt(0, Thread("9")));
  // Changing only the type makes two threads appear, so the single density already carried two
  // markers that were not counted as threads. Valid indexes are then 0 and 1, and index 2 is
  // refused by getter and setter alike.
  fill->densityData.type = FillDensityData2::eMultiColour;
  ASSERT_EQ(fill->GetInternalThreadCount(), 2u);
  // Cleared first, so that the dirty state seen below can only come from setting the thread.
  fill->SetDirty(false);
  EXPECT_TRUE(fill->SetInternalThreadAt(1, Thread("9")));
  EXPECT_TRUE(fill->IsDirty());
  EXPECT_EQ(fill->GetInternalThreadAt(1).value().serialNumber, "9");
  EXPECT_FALSE(fill->GetInternalThreadAt(2).has_value());
  EXPECT_FALSE(fill->SetInternalThreadAt(2, Thread("9")));
}

TEST(FillStitchStitching, SingleDensityWithoutUnderlayStartsWithOneNeedleDown) {
  auto fill = Fill(Square(0, 0, 200), 0, FillDensityData2::FromSingleDensity(4));
  auto ctx = Context();
  fill->CreateStitches(*ctx);
  const auto stitches = StitchesOf(*fill);
  ASSERT_GT(stitches.size(), 50u);
  EXPECT_EQ(ValueOf(stitches[0]), (StitchValue{0, 0, 0, true, false}));
  // The first stitch is checked exactly above, so the loop begins at the second. The x range
  // allows two units beyond the square's sides at 0 and 200.
  for (std::size_t i = 1; i < stitches.size(); ++i) {
    EXPECT_TRUE(stitches[i].visible) << i;
    EXPECT_GE(stitches[i].position.x, -2);
    EXPECT_LE(stitches[i].position.x, 202);
  }
  EXPECT_FALSE(fill->IsDirty());
}

TEST(FillStitchStitching, AFillBeyondTheRasterLimitIsReportedToTheWatch) {
  // 6000 x 6000 stays within the side limit but not within the cell limit.
  auto large = Fill(Square(0, 0, 6000), 0, FillDensityData2::FromSingleDensity(4));
  auto small = Fill(Square(0, 0, 200), 0, FillDensityData2::FromSingleDensity(4));
  {
    FillsTooLargeWatch watch;
    auto ctx = Context();
    small->CreateStitches(*ctx);
    EXPECT_EQ(watch.Count(), 0u);
    // The same context and watch have just sewn the small fill without a count, so the step from 0
    // to 1 belongs to this call. The refused fill may still hold one stitch, but no rows.
    large->CreateStitches(*ctx);
    EXPECT_EQ(watch.Count(), 1u);
    EXPECT_LE(StitchesOf(*large).size(), 1u);
  }
  // Without a watch the refusal goes nowhere.
  large->SetDirty(true);
  auto ctx = Context();
  EXPECT_NO_THROW(large->CreateStitches(*ctx));
}

// Two fills over the limit are sewn on threads other than the one that created the watches. The
// inner watch must see both, so reports cannot depend on the sewing thread alone.
TEST(FillStitchStitching, RefusedFillsOfBlocksOnOtherThreadsReachTheWatchThatAsked) {
  auto first = Fill(Square(0, 0, 6000), 0, FillDensityData2::FromSingleDensity(4));
  auto colour = std::make_unique<SColourStitch>();
  auto second = Fill(Square(0, 0, 7000), 0, FillDensityData2::FromSingleDensity(4));
  CreateStitchesParams params;
  params.useExecutor = true;
  // Runs each invoker on a thread of its own and joins them all before returning. The joins are
  // needed because the watch is read right after CreateStitchesFinal, when every report must have
  // arrived.
  params.executor = [](std::vector<CreateStitchesParams::Invoker>& invokers) {
    std::vector<std::thread> threads;
    for (auto& invoke : invokers) threads.emplace_back(invoke);
    for (auto& thread : threads) thread.join();
  };
  FillsTooLargeWatch outer;
  {
    FillsTooLargeWatch watch;
    KyvSoftware::Zr4::CEmbSubDesign design;
    CreateStitchesFinal({first.get(), colour.get(), second.get()}, params, design);
    EXPECT_EQ(watch.Count(), 2u);
  }
  EXPECT_EQ(outer.Count(), 2u);  // an inner watch counts for the outer one
}

// The outline has indexes 0 to 3, so 9999 is too high and -7 too low. The start must fall back to
// point 0 at (10,10); for the end it is only required that stitches are still made.
TEST(FillStitchStitching, StartIndexOutsideTheOutlineStartsAtItsFirstPoint) {
  auto fill = Fill(Square(10, 10, 150), 0, FillDensityData2::FromSingleDensity(4));
  fill->GetShape()->startIndex = 9999;
  fill->GetShape()->endIndex = -7;
  auto ctx = Context();
  fill->CreateStitches(*ctx);
  const auto stitches = StitchesOf(*fill);
  ASSERT_FALSE(stitches.empty());
  EXPECT_EQ(stitches[0].position, (PointI{10, 10}));
}

TEST(FillStitchStitching, UnderlayTypeTwoLaysRowsTwelveApartAcrossTheFill) {
  auto fill = Fill(Square(0, 0, 200), 2, FillDensityData2::FromSingleDensity(4));
  auto ctx = Context();
  // StitchShapeUnderlay is called directly here, so the test itself makes the fill the context's
  // current object. That is what puts the stitches into this fill's buffer, where they are read
  // back.
  ctx->PushCurrentObject(fill.get());
  ASSERT_TRUE(fill->StitchShapeUnderlay(*ctx, 1, 1));
  ctx->PopCurrentObject();
  const auto stitches = StitchesOf(*fill);
  // Fill angle 0: underlay rows run vertically. Row columns are 12 apart.
  std::set<int> columns;
  for (std::size_t i = 1; i < stitches.size(); ++i) {
    const PointI a = stitches[i - 1].position, b = stitches[i].position;
    // Only vertical steps longer than 30 count as parts of a row, which leaves out short moves
    // along the edge. The set merges the several stitches of one row and sorts the columns, so
    // neighbours can be subtracted below.
    if (a.x == b.x && std::abs(a.y - b.y) > 30) columns.insert(a.x);
  }
  ASSERT_GT(columns.size(), 8u);
  std::vector<int> xs(columns.begin(), columns.end());
  int twelve = 0;
  for (std::size_t i = 1; i < xs.size(); ++i) twelve += xs[i] - xs[i - 1] == 12;
  // With n columns there are n - 1 gaps and n - 3 of them must be 12, so at most two may differ.
  // For 16 columns that means 13 of 15 gaps.
  EXPECT_GE(twelve, static_cast<int>(xs.size()) - 3);
}

// A side of 25 leaves no room for underlay, and the false result says so. The full run on the same
// context must then begin as a fill without underlay does, with a stitch on the start point.
TEST(FillStitchStitching, TooSmallForUnderlayStartsWithNeedleDown) {
  auto fill = Fill(Square(0, 0, 25), 1, FillDensityData2::FromSingleDensity(4));
  auto ctx = Context();
  ctx->PushCurrentObject(fill.get());
  EXPECT_FALSE(fill->StitchShapeUnderlay(*ctx, 1, 1));
  ctx->PopCurrentObject();
  fill->CreateStitches(*ctx);
  const auto stitches = StitchesOf(*fill);
  ASSERT_FALSE(stitches.empty());
  EXPECT_EQ(ValueOf(stitches[0]), (StitchValue{0, 0, 0, true, false}));
}

TEST(FillStitchStitching, MultiDensityFillSewsFewerRowsWhereSparser) {
  FillDensityData2 density;
  density.type = FillDensityData2::eMultiDensity;
  density.baseDensity = 4;
  CEmbThread none;
  // The value goes from 1 at position 0 to 4 at position 1, and the larger value is the sparser
  // one. The rows are equally long in a square, so counting stitches above and below y = 100
  // stands in for counting rows.
  density.markers = {Marker(0, 1, none), Marker(1, 4, none)};
  auto fill = Fill(Square(0, 0, 200), 0, density);
  auto ctx = Context();
  fill->CreateStitches(*ctx);
  const auto stitches = StitchesOf(*fill);
  ASSERT_GT(stitches.size(), 20u);
  int top = 0, bottom = 0;
  for (const auto& s : stitches) (s.position.y < 100 ? top : bottom) += 1;
  EXPECT_GT(top, bottom);
}

TEST(FillStitchStitching, ThreeThreadGradientSewsThreePassesAndRestoresTheThread) {
  FillDensityData2 density;
  density.type = FillDensityData2::eMultiColour;
  density.baseDensity = 4;
  density.markers = {Marker(0, 1, Thread("A")), Marker(0.5f, 1, Thread("B")), Marker(1, 1, Thread("C"))};
  auto fill = Fill(Square(0, 0, 200), 0, density);
  auto before = Fill(Square(0, 0, 10), 0, FillDensityData2::FromSingleDensity(4));
  auto ctx = Context();
  // Gives the context a thread T before the fill is sewn, through another object so that nothing
  // of it lands in the fill's buffer. Without it there would be no earlier thread for the gradient
  // to return to.
  ctx->PushCurrentObject(before.get());
  CStitchManager::ColourOutPut(*ctx, Thread("T"), PointI{0, 0});
  CStitchManager::AddNeedlePoint0(*ctx, PointI{0, 0});
  ctx->PopCurrentObject();

  fill->CreateStitches(*ctx);
  EXPECT_EQ(ThreadsOf(*fill), (std::vector<std::string>{"A", "B", "C", "T"}));
  const auto stitches = StitchesOf(*fill);
  // Three changes bring in A, B and C, and the fourth goes back to T.
  EXPECT_EQ(Count(stitches, EmbStitchType::ColourChange), 4);
  // Each thread's rows lie in its part of the fill.
  int part = 0;
  // Slot k belongs to the stitches after colour change k + 1. A stitch after the second change has
  // part 2 and is added to slot 1, for thread B. Parts 0 and 4, before A and after the return to
  // T, are left out.
  std::vector<int> meanY(3, 0), count(3, 0);
  for (const auto& s : stitches) {
    if (s.type == EmbStitchType::ColourChange) {
      ++part;
      continue;
    }
    if (part >= 1 && part <= 3) {
      meanY[part - 1] += s.position.y;
      ++count[part - 1];
    }
  }
  // Stops the test on an empty part, since the means below would otherwise divide by zero.
  for (int k = 0; k < 3; ++k) ASSERT_GT(count[k], 0) << k;
  EXPECT_LT(meanY[0] / count[0], meanY[1] / count[1]);
  EXPECT_LT(meanY[1] / count[1], meanY[2] / count[2]);
}

TEST(FillStitchStitching, FarSecondUnderlayShapeIsReachedByTieTrimInvisibleStitchAndTie) {
  // A contour outside the outline makes a second region; starting away from the
  // inset outline's first point sends the underlay through the shrink, which keeps both.
  auto fill = Fill(Square(0, 0, 300), 1, FillDensityData2::FromSingleDensity(4));
  // The second square covers x from 1000 to 1300 and the outline covers 0 to 300. That is why x =
  // 500 serves below to tell which region a stitch lies in.
  fill->GetShape()->AddHole(Corners(Square(1000, 0, 300)));
  fill->GetShape()->startIndex = 2;
  auto ctx = Context();
  ctx->PushCurrentObject(fill.get());
  ASSERT_TRUE(fill->StitchShapeUnderlay(*ctx, 1, 1));
  ctx->PopCurrentObject();
  const auto stitches = StitchesOf(*fill);
  std::vector<std::size_t> trims;
  for (std::size_t i = 0; i < stitches.size(); ++i)
    if (stitches[i].type == EmbStitchType::Trim) trims.push_back(i);
  ASSERT_FALSE(trims.empty());
  bool crossed = false;
  // Each trim must lie on the stitch before it and be followed by an invisible stitch more than 40
  // away. The two asserts keep t - 1 and t + 1 inside the vector. At least one of these jumps has
  // to pass from one region to the other.
  for (std::size_t t : trims) {
    ASSERT_GT(t, 0u);
    ASSERT_LT(t + 1, stitches.size());
    const CEmbStitch& jump = stitches[t + 1];
    EXPECT_EQ(stitches[t].position, stitches[t - 1].position);
    EXPECT_FALSE(jump.visible);
    EXPECT_GT(KyvSoftware::Maths::DistanceBetween2Points(stitches[t].position, jump.position), 40.0);
    crossed = crossed || (stitches[t].position.x < 500) != (jump.position.x < 500);
  }
  EXPECT_TRUE(crossed);
  int left = 0, right = 0;
  for (const auto& s : stitches) (s.position.x < 500 ? left : right) += 1;
  EXPECT_GT(left, 20);
  EXPECT_GT(right, 20);
}

TEST(FillStitchStitching, EndFarFromEveryRowGivesUnderlayWithoutFill) {
  // The end lies on a spike along the rows, too thin for one, far from all of them.
  const std::vector<PointI> outline = {{0, 0}, {200, 0}, {200, 101}, {600, 101}, {200, 101}, {200, 200}, {0, 200}};
  auto near = Fill(outline, 1, FillDensityData2::FromSingleDensity(4));
  auto far = Fill(outline, 1, FillDensityData2::FromSingleDensity(4));
  // Index 3 is the tip of the spike at (600,101). The other fill keeps end index 2, which is the
  // foot of the spike at (200,101), on the edge of the square part.
  far->GetShape()->endIndex = 3;
  auto nearCtx = Context(), farCtx = Context(), underlayCtx = Context();
  near->CreateStitches(*nearCtx);
  far->CreateStitches(*farCtx);
  auto underlayOnly = Fill(outline, 1, FillDensityData2::FromSingleDensity(4));
  underlayCtx->PushCurrentObject(underlayOnly.get());
  ASSERT_TRUE(underlayOnly->StitchShapeUnderlay(*underlayCtx, 1, 1));
  underlayCtx->PopCurrentObject();
  const auto farStitches = StitchesOf(*far);
  // Only the counts are compared: the far fill must have as many stitches as a run of the underlay
  // alone, so no rows were added. Each fill has its own context, so none of them starts from
  // another's last stitch.
  EXPECT_EQ(farStitches.size(), StitchesOf(*underlayOnly).size());
  EXPECT_GT(StitchesOf(*near).size(), farStitches.size() * 2);
}

namespace {

std::vector<PointI> Polygon(int cx, int cy, int radius, int points, double ripple, bool reversed) {
  std::vector<PointI> out;
  for (int i = 0; i < points; ++i) {
    // Reversed runs the angle from a full turn downwards. It therefore starts at the same point as
    // the forward polygon but goes round the other way, which the tests use for holes.
    const double t = 2 * 3.141592653589793 * (reversed ? points - i : i) / points;
    // The radius swings in seven waves between radius * (1 - 2 * ripple) and radius. For radius
    // 500 and ripple 0.15 that is 350 to 500; a ripple of 0 gives a plain circle.
    const double r = radius * (1.0 - ripple + ripple * std::sin(7 * t));
    out.push_back({cx + static_cast<int>(std::lround(r * std::cos(t))),
                   cy + static_cast<int>(std::lround(r * std::sin(t)))});
  }
  return out;
}

// Position, type and both flags of every stitch.
std::uint64_t StitchHash(const std::vector<CEmbStitch>& stitches) {
  std::uint64_t hash = 14695981039346656037ull;
  // Feeds the value in as eight bytes, lowest first. Shifting rather than reading memory keeps the
  // hash independent of the machine's byte order, and each byte depends on those before it, so
  // swapped stitches change the result.
  auto mix = [&hash](std::int64_t v) {
    for (int k = 0; k < 8; ++k)
      hash = (hash ^ static_cast<std::uint64_t>((v >> (8 * k)) & 0xFF)) * 1099511628211ull;
  };
  for (const CEmbStitch& s : stitches) {
    mix(s.position.x);
    mix(s.position.y);
    // Packs the type above two flag bits so that they cannot overlap. Type 3 with both flags set
    // gives 12 + 2 + 1 = 15.
    mix(static_cast<std::int64_t>(s.type) << 2 | (s.flag ? 2 : 0) | (s.visible ? 1 : 0));
  }
  return hash;
}

}  // namespace

// The counts and hashes below are fixed results, so one moved stitch or changed flag fails the
// case. A deliberate change to how fills are sewn needs new values here.
TEST(FillStitchStitching, KnownFillsKeepTheirStitches) {
  // Stitches as first made, for the shapes the fill paths take: plain areas, a hole, an
  // outline of many points, turned rows, compensation, a start that sends the underlay to
  // its raster shrink, and a density gradient.
  struct Case {
    const char* name;
    std::vector<PointI> outline, hole;
    int underlay, angle, compensation, startIndex;
    bool gradient;
    std::size_t count;
    std::uint64_t hash;
  };
  const Case cases[] = {
      {"square", Square(0, 0, 600), {}, 1, 0, 0, 0, false, 2817, 4050966977122587554ull},
      {"ring", Polygon(400, 400, 400, 180, 0, false), Polygon(450, 380, 120, 60, 0, true), 2, 30, 2, 0, false,
       4288, 13752207324924072673ull},
      {"wavy", Polygon(500, 500, 500, 1200, 0.15, false), {}, 1, 0, 0, 0, false, 5034, 12897048728446338504ull},
      {"wavy started elsewhere", Polygon(500, 500, 500, 1200, 0.15, false), {}, 3, 135, 0, 700, false, 5634,
       9547243251835287528ull},
      {"gradient", Polygon(300, 300, 300, 90, 0.1, false), {}, 1, 60, 1, 10, true, 1797, 16033592125819949631ull},
  };
  for (const Case& c : cases) {
    auto fill = Fill(c.outline, c.underlay, FillDensityData2::FromSingleDensity(4));
    if (!c.hole.empty()) {
      const std::vector<ECurvePointType> kinds(c.hole.size(), eCornerPoint);
      ASSERT_TRUE(fill->AddHole(c.hole.data(), CornerKinds(kinds), static_cast<int>(c.hole.size()),
                                MyObjectWithHoles::eNoCheck));
    }
    fill->angle = c.angle;
    fill->compensation = c.compensation;
    fill->GetShape()->startIndex = c.startIndex;
    // The end lies halfway along the outline's list of points: index 2 for the square, 600 for the
    // 1200 points of the wavy shapes.
    fill->GetShape()->endIndex = static_cast<int>(c.outline.size() / 2);
    if (c.gradient) {
      const int densities[] = {3, 8, 5};
      fill->SetMultiDensity(densities, 3);
    }
    // Made at once, from rows worked out ahead (as the driver does), and with rows worked
    // out for another scale, which are not used.
    for (const double plannedScale : {0.0, 1.0, 2.0}) {
      // The same fill is sewn three times, each time with a new context. The count must stay
      // equal, so sewing again has to replace the earlier stitches and not add to them.
      auto ctx = Context();
      // Here 0.0 is no scale but the mark for sewing without a plan. The exact comparison works
      // because the loop takes its values from literals.
      if (plannedScale == 0.0) {
        fill->CreateStitches(*ctx);
      } else {
        const std::unique_ptr<PreparedStitches> plan = fill->PrepareStitches(plannedScale, plannedScale);
        ASSERT_NE(plan, nullptr);
        fill->CreateStitchesPrepared(*ctx, plan.get());
      }
      const auto stitches = StitchesOf(*fill);
      EXPECT_EQ(stitches.size(), c.count) << c.name << ", planned at " << plannedScale;
      EXPECT_EQ(StitchHash(stitches), c.hash) << c.name << ", planned at " << plannedScale;
    }
  }
}

TEST(FillStitchStitching, FillsPlannedInTurnOnOneThreadSewAsEachPlannedAloneOnAFreshThread) {
  // A thread keeps the plans' working memory from fill to fill: large and small areas,
  // holes, every underlay, turned rows and compensation, in turn and in reverse, must sew
  // as each planned on a thread that planned nothing before.
  std::vector<std::unique_ptr<TestFill>> fills;
  std::uint32_t seed = 180;
  // Returns a number from 0 to n - 1, so n must be above zero. The fixed seed repeats the same
  // sequence on each run, and the shift drops the low bits, which vary least in a generator of
  // this kind.
  auto next = [&seed](int n) {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(n));
  };
  for (int k = 0; k < 24; ++k) {
    // The first fill is by far the largest, and the others have radii from 40 to 439. Later plans
    // thus work in memory that has held a bigger area. The centre is never less than r, so no
    // coordinate goes below zero.
    const int r = k == 0 ? 900 : 40 + next(400);
    const int cx = r + next(300), cy = r + next(300);
    // C++ does not fix the order in which arguments draw from next, so the exact shapes may differ
    // between compilers. That does no harm, as each result is compared only with others from the
    // same run.
    auto fill = Fill(Polygon(cx, cy, r, 8 + next(200), next(20) / 100.0, false), next(4),
                     FillDensityData2::FromSingleDensity(2 + next(6)));
    if (next(2) == 0 && r > 100) {
      // The hole stays inside the outline: ripple is at most 0.19, so the outline never comes
      // nearer to the centre than 0.62 r, while the hole reaches only r / 3.
      const std::vector<PointI> hole = Polygon(cx, cy, r / 3, 6 + next(40), 0, true);
      const std::vector<ECurvePointType> kinds(hole.size(), eCornerPoint);
      ASSERT_TRUE(fill->AddHole(hole.data(), CornerKinds(kinds), static_cast<int>(hole.size()),
                                MyObjectWithHoles::eNoCheck));
    }
    fill->angle = next(360);
    fill->compensation = static_cast<std::uint32_t>(next(4));
    fills.push_back(std::move(fill));
  }
  // Plans and sews on whichever thread calls it, which is how the loops below choose between a
  // fresh thread and a used one.
  auto sew = [](const TestFill& fill) {
    const std::unique_ptr<PreparedStitches> plan = fill.PrepareStitches(1.0, 1.0);
    auto ctx = Context();
    fill.CreateStitchesPrepared(*ctx, plan.get());
    const std::vector<CEmbStitch> stitches = StitchesOf(fill);
    return std::make_pair(stitches.size(), StitchHash(stitches));
  };
  std::vector<std::pair<std::size_t, std::uint64_t>> alone(fills.size());
  // Each thread is joined before the next starts, so each fill is planned on a new thread and
  // nothing runs side by side. The result vector already has its full size, so each thread writes
  // to an existing slot.
  for (std::size_t i = 0; i < fills.size(); ++i) std::thread([&, i] { alone[i] = sew(*fills[i]); }).join();
  // Makes sure the large fill really produced stitches, as empty results would match one another
  // too.
  ASSERT_GT(alone[0].first, 1000u);
  for (std::size_t i = 0; i < fills.size(); ++i)
    EXPECT_EQ(sew(*fills[i]), alone[i]) << "fill " << i << " in turn";
  // The decrement in the condition makes the body run from index 23 down to 0 without the unsigned
  // index wrapping inside it. By now this thread has already planned all 24 fills once.
  for (std::size_t i = fills.size(); i-- > 0;)
    EXPECT_EQ(sew(*fills[i]), alone[i]) << "fill " << i << " in reverse";
}

}  // namespace fill_stitch_stitching_test

namespace fill_stitch_stitching_test {

namespace {

// Every field a stitch carries, its payload's presence among them.
std::string Describe(const std::vector<CEmbStitch>& stitches) {
  // Text is used here and not a hash, so that a failure shows which stitch differs. A visible
  // stitch of type 0 at (3,4) without flag or payload reads "3,4:0-v ". Only the presence of a
  // payload is compared, not its content.
  std::string out;
  for (const CEmbStitch& s : stitches)
    out += std::to_string(s.position.x) + "," + std::to_string(s.position.y) + ":" +
           std::to_string(static_cast<int>(s.type)) + (s.flag ? "f" : "-") + (s.visible ? "v" : "-") +
           (s.payload ? "p" : "") + " ";
  return out;
}

}  // namespace

TEST(FillStitchStitching, PlannedFillsSewAsUnplannedWhateverTheStitchesBefore) {
  // A plan makes a fill's stitches after its first point ahead of the context; what the
  // context holds before the fill (nothing, a colour change, a stitch near or far or on
  // the first point, a trim) decides only how that point is reached.
  std::uint32_t seed = 1119;
  auto next = [&seed](int n) {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(n));
  };
  enum Before { Nothing, ColourChange, HiddenColourChange, Far, Near, OnFirst, Trim };
  const Before befores[] = {Nothing, ColourChange, HiddenColourChange, Far, Near, OnFirst, Trim};
  int sewnAfterFirst = 0;
  for (int k = 0; k < 18; ++k) {
    const int r = 30 + next(k == 0 ? 10 : 450);
    const int cx = r + next(200), cy = r + next(200);
    auto fill = Fill(Polygon(cx, cy, r, 5 + next(120), next(25) / 100.0, next(2) == 0), next(4),
                     FillDensityData2::FromSingleDensity(2 + next(8)));
    fill->angle = next(360);
    fill->compensation = static_cast<std::uint32_t>(next(3));
    // The outline has at least 5 points, so a start index from 0 to 4 is always valid.
    fill->GetShape()->startIndex = next(5);
    // One plan serves all seven starting situations below, so sewing from it must leave it fit for
    // further use.
    const std::unique_ptr<PreparedStitches> plan = fill->PrepareStitches(1.0, 1.0);
    ASSERT_NE(plan, nullptr);
    PointI first{0, 0};
    {
      auto ctx = Context();
      fill->CreateStitches(*ctx);
      const std::vector<CEmbStitch> alone = StitchesOf(*fill);
      ASSERT_FALSE(alone.empty());
      // With an empty context the fill begins on its own first point. That position is the anchor
      // for placing the earlier stitches near, far or exactly on it.
      first = alone.front().position;
      sewnAfterFirst += static_cast<int>(alone.size()) - 1;
    }
    for (const Before before : befores) {
      auto sew = [&](bool planned) {
        // Receives the stitches laid before the fill, so they stay out of the fill's buffer. It is
        // declared ahead of the context and is therefore destroyed after it.
        TestFill earlier;
        auto ctx = Context();
        ctx->PushCurrentObject(&earlier);
        // Far is at least 300 to the right and 250 up, about 390 away. Near is at most 22 across
        // and 10 up, about 24 away. Both are drawn in every situation, so each call takes the same
        // count of random numbers.
        const PointI far{first.x + 300 + next(200), first.y - 250};
        const PointI near{first.x + 3 + next(20), first.y - 2 - next(9)};
        switch (before) {
          case Nothing: break;
          case ColourChange:
            ctx->Add(Thread("a"));
            ctx->Add(CEmbStitch(far, EmbStitchType::ColourChange));
            break;
          case HiddenColourChange:
            ctx->Add(CEmbStitch(near, EmbStitchType::Normal));
            ctx->Add(Thread("b"));
            ctx->Add(CEmbStitch(near, EmbStitchType::ColourChange, false, false));
            break;
          case Far: ctx->Add(CEmbStitch(far, EmbStitchType::Normal, false, true)); break;
          case Near: ctx->Add(CEmbStitch(near, EmbStitchType::Normal)); break;
          case OnFirst: ctx->Add(CEmbStitch(first, EmbStitchType::Normal)); break;
          case Trim:
            ctx->Add(CEmbStitch(far, EmbStitchType::Normal));
            ctx->Add(CEmbStitch(far, EmbStitchType::Trim));
            break;
        }
        ctx->PopCurrentObject();
        if (planned)
          fill->CreateStitchesPrepared(*ctx, plan.get());
        else
          fill->CreateStitches(*ctx);
        CEmbStitch newest;
        // Also looks at what the context is left with, since the next object would start from
        // there. The newest stitch is described only if the context really holds one.
        const std::size_t held = ctx->GetRecentStitches(1, &newest);
        return std::make_tuple(Describe(StitchesOf(*fill)), ThreadsOf(*fill), ctx->GetStitchesCount(),
                               held == 1 ? Describe({newest}) : std::string());
      };
      // The lambda draws its far and near positions from next. Putting the seed back gives the
      // planned run the same earlier stitches as the unplanned one; otherwise the two could differ
      // for that reason alone.
      const std::uint32_t kept = seed;
      const auto plain = sew(false);
      seed = kept;
      EXPECT_EQ(sew(true), plain) << "fill " << k << ", before " << static_cast<int>(before);
    }
  }
  // Fills long enough to be handed over in several batches.
  EXPECT_GT(sewnAfterFirst, 18 * 600);
}

}  // namespace fill_stitch_stitching_test
