/*
 * Covers the curve path node, which stores plain points with a corner or non-corner state each and
 * breaks them up into cubic sections. Closedness is not stored but follows from the distance
 * between the ends, and the tests detect it by comparing against a cardinal path with the same
 * points. Cloning and the chunk format are checked for what they keep and what they refuse.
 */
#include "draw/KyvCurvePath.h"

#include <gtest/gtest.h>

#include <vector>

#include "draw/CardinalPath.h"
#include "draw/ChunkBytes.h"
#include "draw/ChunkIO.h"

namespace kyv_curve_path_test {

using namespace KyvSoftware::RorodIdev;
using namespace DrawTest;
using KyvSoftware::CommonTypes::PointF;
using KyvSoftware::CommonTypes::PointI;

namespace {

constexpr auto C = StatesCornerNonCorner::Corner;
constexpr auto N = StatesCornerNonCorner::NonCorner;

std::vector<StatesCornerNonCorner> States(const CCurve<StatesCornerNonCorner>& c) { return c.m_states.items(); }

// The size test must come first, since it keeps b[i] in range; after that, order matters as well
// as content.
bool SameSections(const BrokenUpCurve& a, const BrokenUpCurve& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) return false;
  return true;
}

}  // namespace

TEST(KyvCurvePath, NewPath) {
  const auto p = MakeKyvCurvePath();
  EXPECT_EQ(p->GetTypeName(), "KyvCurvePath");
  EXPECT_EQ(p->GetName(), L"Path");
  EXPECT_TRUE(p->IsPathNode());
  EXPECT_EQ(p->GetCurveCount(), 0u);
}

TEST(KyvCurvePath, AddCurveStatesFromKinds) {
  CKyvCurvePath p;
  const PointI pts[3] = {{1, 2}, {3, 4}, {5, 6}};
  // Kind 0 becomes NonCorner, while 7 and 1 both become Corner.
  const int kinds[3] = {0, 7, 1};
  p.AddCurve(pts, kinds, 3);
  // AddCurve accepts integer and float points, so a bare nullptr would not say which; the cast
  // does. A count of 0 still adds a sub-path, an empty one.
  p.AddCurve(static_cast<const PointF*>(nullptr), nullptr, 0);
  ASSERT_EQ(p.GetCurveCount(), 2u);
  EXPECT_EQ(States(p.GetCurves()[0]), (std::vector{N, C, C}));
  EXPECT_EQ(p.GetCurves()[0].m_points.items(), (std::vector<PointF>{{1, 2}, {3, 4}, {5, 6}}));
  EXPECT_TRUE(p.GetCurves()[1].m_points.empty());
}

// A sub-path is closed for its breakup when it has three or more points and its ends
// lie less than 0.01 apart; a cardinal path breaks the same points up as open.
TEST(KyvCurvePath, ClosesWhenTheEndsMeet) {
  struct Case {
    float gap;
    bool withMiddle;
    bool closed;
  };
  for (const Case c : {Case{0.005f, true, true}, Case{0.02f, true, false}, Case{0.005f, false, false}}) {
    std::vector<PointF> pts{{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    // Leaves two points 0.005 apart: near enough to close, but below the three points needed.
    if (!c.withMiddle) pts.resize(1);
    pts.push_back({c.gap, 0});
    // All points are smooth, so the shape near each end depends on its neighbours and closing the
    // curve visibly changes the sections.
    const std::vector<int> kinds(pts.size(), 0);
    CKyvCurvePath kyv;
    CCardinalPath open;
    kyv.AddCurve(pts.data(), kinds.data(), pts.size());
    open.AddCurve(pts.data(), kinds.data(), pts.size());
    const BrokenUpCurve sections = kyv.BreakupCurveAtIndex(0);
    // Closing adds no section: five points give four either way, as the ends already meet.
    ASSERT_EQ(sections.size(), pts.size() - 1) << c.gap;
    for (const auto& s : sections) EXPECT_EQ(s.second, PathCurveType::Cubic);
    EXPECT_EQ(!SameSections(sections, open.BreakupCurveAtIndex(0)), c.closed) << c.gap << " " << c.withMiddle;
  }
}

TEST(KyvCurvePath, CloneKeepsEverything) {
  CKyvCurvePath p;
  const PointF pts[2] = {{0, 0}, {10, 0}};
  const int kinds[2] = {1, 1};
  p.AddCurve(pts, kinds, 2);
  // Bounds and change ID are set because comparing chunk bytes would not reveal their loss; they
  // get checks of their own below.
  p.GetCurves()[0].m_bounds = KyvSoftware::CommonTypes::RectF{0, 0, 10, 0};
  p.SetChangeID(9);
  p.GetLine().m_width = 3;
  const auto copy = p.Clone();
  EXPECT_EQ(copy->GetTypeName(), "KyvCurvePath");
  // A clone shares the UUID of its source, so it is a true duplicate and not a new node.
  EXPECT_EQ(copy->GetUuid(), p.GetUuid());
  EXPECT_EQ(copy->GetChangeID(), 9);
  EXPECT_EQ(ChunkOf(*copy), ChunkOf(p));
  EXPECT_TRUE(static_cast<CKyvCurvePath&>(*copy).GetCurves()[0].m_bounds.has_value());
}

TEST(KyvCurvePath, ChunkVersions) {
  CKyvCurvePath p;
  std::vector<PointF> pts;
  std::vector<int> kinds;
  for (int i = 0; i < 9; ++i) {
    pts.push_back({static_cast<float>(i), static_cast<float>(i * i)});
    kinds.push_back(i % 3 == 0 ? 1 : 0);
  }
  p.AddCurve(pts.data(), kinds.data(), pts.size());
  const Bytes v1 = ChunkOf(p);
  ASSERT_EQ(v1[0] | v1[1] << 8, 275);
  ASSERT_EQ(v1[2] | v1[3] << 8, 1);

  CKyvCurvePath back;
  Stream in(v1);
  EXPECT_EQ(back.ReadChunk(in, nullptr), 0u);
  EXPECT_EQ(in.GetPos(), v1.size());
  EXPECT_EQ(States(back.GetCurves()[0]), States(p.GetCurves()[0]));
  EXPECT_EQ(back.GetCurves()[0].m_points.items(), pts);

  // Unlike KyvBezierPath, version 0 is skipped here too, not read as version 1. The body is valid
  // in both cases, so the version alone causes the refusal.
  for (std::uint16_t version : {0, 2}) {
    const Bytes other = Chunk(275, version, BodyOf(v1));
    CKyvCurvePath q;
    Stream s(other);
    EXPECT_EQ(q.ReadChunk(s, nullptr), Chunks::kNoteSkipped) << version;
    EXPECT_EQ(s.GetPos(), other.size());
    EXPECT_EQ(q.GetCurveCount(), 0u);
  }
  CKyvCurvePath q;
  const Bytes foreign = Chunk(274, 1, BodyOf(v1));
  Stream s(foreign);
  EXPECT_EQ(q.ReadChunk(s, nullptr), Chunks::kStatusWrongChunk);
  EXPECT_EQ(s.GetPos(), foreign.size());
}

}  // namespace kyv_curve_path_test
