/*
 * Joins two open paths at chosen ends, or closes one path by joining it to itself, and checks the
 * drawing that results. When two paths are joined, the points of path 1 come first, turned round
 * if needed so that its chosen end meets that of path 2; path 1 then leaves the drawing and the
 * result stands where path 2 stood. Connect keeps both end points, while Merge gives up the one of
 * path 1. The loggers are created after the setup, so they show what the join itself did.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DocumentTestSupport.h"
#include "KnifeTestSupport.h"
#include "document/ClosedCurves.h"
#include "document/IEditing.h"
#include "draw/CardinalPath.h"
#include "draw/Group.h"

namespace join_path_ends_test {

using namespace KyvSoftware::RorodIdev;
using DocumentTest::DidStoreLog;
using DocumentTest::Event;
using DocumentTest::EventLog;
using DocumentTest::Root;
using KnifeTest::CornerKyvCurvePath;
using KnifeTest::StraightKyvBezierPath;
using KyvSoftware::CommonTypes::PointF;
using Pos = IEditing::JoinPos;
using Mode = IEditing::JoinMode;
using C = StatesCornerNonCorner;
using S = StatesBezierPoint;

namespace {

// Curve points only, so that a join shows which ends became corners.
std::shared_ptr<CKyvCurvePath> SmoothPath(const std::vector<PointF>& points, const wchar_t* name) {
  auto path = std::make_shared<CKyvCurvePath>();
  const std::vector<int> kinds(points.size(), 0);
  path->AddCurve(points.data(), kinds.data(), points.size());
  path->SetName(name);
  return path;
}

const PointF a0{0, 0}, a1{10, 5}, a2{20, 0}, b0{30, 0}, b1{40, 5};

}  // namespace

// Path 2 takes in the points of path 1 and stays the same object, with its UUID and name; a higher
// change ID marks the new content. The points at the joint become corners and the others keep
// their state. Path 2 is reversed when its end is joined: the start of A to the end of B gives a2,
// a1, a0, b1, b0.
TEST(JoinPathEnds, TwoKyvCurvePathsBecomeTheSecond) {
  struct Case {
    const char* what;
    Pos pos1;
    Pos pos2;
    Mode mode;
    std::vector<PointF> points;
    std::vector<C> states;
  };
  const C N = C::NonCorner, K = C::Corner;
  const Case cases[] = {
      {"end to start, connect", Pos::End, Pos::Start, Mode::Connect, {a0, a1, a2, b0, b1}, {N, N, K, K, N}},
      {"end to start, merge", Pos::End, Pos::Start, Mode::Merge, {a0, a1, b0, b1}, {N, N, K, N}},
      {"start to end, connect", Pos::Start, Pos::End, Mode::Connect, {a2, a1, a0, b1, b0}, {N, N, K, K, N}},
      {"start to start, merge", Pos::Start, Pos::Start, Mode::Merge, {a2, a1, b0, b1}, {N, N, K, N}},
  };
  for (const Case& c : cases) {
    const auto document = MakeDocument();
    auto a = SmoothPath({a0, a1, a2}, L"A");
    auto b = SmoothPath({b0, b1}, L"B");
    Root(*document).ChildAdd(a);
    Root(*document).ChildAdd(b);
    const auto uuid = b->GetUuid();
    const auto changeId = b->GetChangeID();
    DidStoreLog stores(*document);
    EventLog log;

    EXPECT_TRUE(document->Editing()->JoinPathAtEnds(a.get(), c.pos1, b.get(), c.pos2, c.mode)) << c.what;
    // This has to stop the test on failure, because front() on an empty list of kids is undefined
    // behaviour.
    ASSERT_EQ(Root(*document).GetKids().size(), 1u) << c.what;
    EXPECT_EQ(Root(*document).GetKids().front(), b) << c.what;
    EXPECT_EQ(b->GetUuid(), uuid) << c.what;
    EXPECT_GT(b->GetChangeID(), changeId) << c.what;
    EXPECT_EQ(b->GetName(), L"B") << c.what;
    EXPECT_EQ(b->GetCurves()[0].m_points.items(), c.points) << c.what;
    EXPECT_EQ(b->GetCurves()[0].m_states.items(), c.states) << c.what;
    EXPECT_EQ(stores.calls, (std::vector<DidStoreLog::Call>{{document.get(), {"undo.join", "Join"}}})) << c.what;
    EXPECT_EQ(log.events, (std::vector<Event>{{document.get(), "change 0", document->Editing()}})) << c.what;
  }
}

// Joined points are stored in the space of path 2, so those of path 1 must be mapped to the page
// and back by the inverse of path 2's transform. a2 at (20, 0) lies at (120, 0) on the page and is
// stored as (60, 0), which the scale of 2 takes back to (120, 0).
TEST(JoinPathEnds, JoinedPointsKeepTheirPlaceOnThePage) {
  const auto document = MakeDocument();
  auto group = std::make_shared<CGroup>();
  group->SetMatrix(CMatrix3x3::MakeTranslation(100, 0));
  auto a = SmoothPath({a0, a1, a2}, L"A");
  // A second child, so that the count after the join tells the removal of a from that of the
  // group's whole content.
  auto keep = SmoothPath({{0, 50}, {10, 50}}, L"keep");
  group->ChildAdd(a);
  group->ChildAdd(keep);
  auto b = SmoothPath({b0, b1}, L"B");
  b->SetMatrix(CMatrix3x3::MakeScale(2, 2, 0, 0));
  Root(*document).ChildAdd(group);
  Root(*document).ChildAdd(b);

  EXPECT_TRUE(document->Editing()->JoinPathAtEnds(a.get(), Pos::End, b.get(), Pos::Start, Mode::Connect));
  EXPECT_EQ(group->GetKids().size(), 1u);
  const auto& points = b->GetCurves()[0].m_points;
  ASSERT_EQ(points.size(), 5u);
  const CMatrix3x3 ctm = b->GetCTM();
  EXPECT_EQ(ctm.Transform(points[0]), (PointF{100, 0}));
  EXPECT_EQ(ctm.Transform(points[2]), (PointF{120, 0}));
  EXPECT_EQ(ctm.Transform(points[3]), (PointF{60, 0}));
}

// A document is built for each case and compared with a clone taken before the call, by count,
// UUID and first curve. To close a path, the two ends must differ, and one point or one triple is
// not enough.
TEST(JoinPathEnds, RefusedJoinsChangeNothing) {
  struct Case {
    const char* what;
    std::shared_ptr<CPathBase> path1;
    Pos pos1;
    std::shared_ptr<CPathBase> path2;  // null: path 1 again
    Pos pos2;
    Mode mode;
  };
  auto twoCurves = SmoothPath({a0, a1}, L"two");
  const PointF more[] = {{0, 9}, {5, 9}};
  const int kinds[] = {0, 0};
  twoCurves->AddCurve(more, kinds, 2);
  auto closed = SmoothPath({a0, a1, a2, a0}, L"closed");
  auto cardinal = std::make_shared<CCardinalPath>();
  cardinal->AddCurve(more, kinds, 2);
  auto singular = SmoothPath({b0, b1}, L"singular");
  // A scale of 0 in y leaves the matrix without an inverse, so page points cannot be taken back
  // into the space of this path.
  singular->SetMatrix(CMatrix3x3::MakeScale(1, 0, 0, 0));
  const Case cases[] = {
      {"two curves", twoCurves, Pos::End, SmoothPath({b0, b1}, L"B"), Pos::Start, Mode::Connect},
      {"a closed path", closed, Pos::End, SmoothPath({b0, b1}, L"B"), Pos::Start, Mode::Connect},
      {"a Cardinal path", cardinal, Pos::End, SmoothPath({b0, b1}, L"B"), Pos::Start, Mode::Connect},
      {"a Cardinal path 2", StraightKyvBezierPath({a0, a2}), Pos::End, cardinal, Pos::Start, Mode::Connect},
      {"the same end twice", SmoothPath({a0, a1, a2}, L"A"), Pos::End, nullptr, Pos::End, Mode::Connect},
      {"closing one point", SmoothPath({a0}, L"A"), Pos::Start, nullptr, Pos::End, Mode::Connect},
      {"closing one triple", StraightKyvBezierPath({a0}), Pos::Start, nullptr, Pos::End, Mode::Merge},
      {"path 2 without inverse", SmoothPath({a0, a1}, L"A"), Pos::End, singular, Pos::Start, Mode::Connect},
      {"path 2 without inverse, KyvBezier", StraightKyvBezierPath({a0, a2}), Pos::End, singular, Pos::Start,
       Mode::Merge},
  };
  for (const Case& c : cases) {
    const auto document = MakeDocument();
    Root(*document).ChildAdd(c.path1);
    if (c.path2) Root(*document).ChildAdd(c.path2);
    const std::unique_ptr<CNode> before = Root(*document).Clone();
    DidStoreLog stores(*document);
    EventLog log;
    CPathBase* path2 = c.path2 ? c.path2.get() : c.path1.get();
    EXPECT_FALSE(document->Editing()->JoinPathAtEnds(c.path1.get(), c.pos1, path2, c.pos2, c.mode)) << c.what;
    EXPECT_TRUE(stores.calls.empty()) << c.what;
    EXPECT_TRUE(log.events.empty()) << c.what;
    // Must hold before the loop, which steps kid along with the kids of the clone and could
    // otherwise run past the end.
    ASSERT_EQ(Root(*document).GetKids().size(), before->GetKids().size()) << c.what;
    auto kid = Root(*document).GetKids().begin();
    for (const auto& old : before->GetKids()) {
      auto* now = dynamic_cast<CPathBase*>(kid->get());
      ASSERT_NE(now, nullptr) << c.what;
      EXPECT_EQ(now->GetUuid(), old->GetUuid()) << c.what;
      EXPECT_EQ(now->BreakupCurveAtIndex(0), dynamic_cast<CPathBase&>(*old).BreakupCurveAtIndex(0)) << c.what;
      ++kid;
    }
    Root(*document).GetKids().clear();  // the shared paths go on to the next case
  }
  EXPECT_FALSE(
      MakeDocument()->Editing()->JoinPathAtEnds(nullptr, Pos::End, twoCurves.get(), Pos::Start, Mode::Connect));
}

// The first path lies 2.5e27 units down: its points in the second path's space would lie
// beyond the drawing range, which no file holds, so the join is refused.
TEST(JoinPathEnds, AJoinBeyondTheDrawingRangeChangesNothing) {
  const auto document = MakeDocument();
  auto first = CornerKyvCurvePath({a0, a1, a2}, L"first");
  // Well within the range of a float, so the coordinates stay finite and the refusal cannot rest
  // on a test for infinity.
  first->SetMatrix(CMatrix3x3::MakeTranslation(0, 2.5e27f));
  auto second = CornerKyvCurvePath({b0, b1}, L"second");
  Root(*document).ChildAdd(first);
  Root(*document).ChildAdd(second);
  EXPECT_FALSE(document->Editing()->JoinPathAtEnds(first.get(), Pos::End, second.get(), Pos::Start, Mode::Connect));
  EXPECT_EQ(Root(*document).GetKids().size(), 2u);
  EXPECT_EQ(second->GetCurves()[0].m_points.size(), 2u);
  EXPECT_FALSE(document->UndoRedo()->CanUndo());
}

TEST(JoinPathEnds, KyvCurvePath2WithoutGroupKeepsPath1) {
  // Path 2 would be replaced by a KyvBezier path, but it has no group to be replaced in.
  const auto document = MakeDocument();
  auto bezier = StraightKyvBezierPath({a0, a2});
  Root(*document).ChildAdd(bezier);
  // Not added to the root, so it has no parent group; the join must fail with path 1 still in the
  // drawing.
  auto loose = SmoothPath({b0, b1}, L"loose");
  DidStoreLog stores(*document);
  EXPECT_FALSE(document->Editing()->JoinPathAtEnds(bezier.get(), Pos::End, loose.get(), Pos::Start, Mode::Connect));
  EXPECT_EQ(Root(*document).GetKids().size(), 1u);
  EXPECT_TRUE(stores.calls.empty());
}

// Both path arguments are the same object here. Connect appends a copy of the first point: a0, a1
// becomes a0, a1, a0. Merge keeps the number of points and puts the end named by pos1 onto the one
// named by pos2, so a0, a1, a2, b0 closes at a0 or at b0. The coinciding ends become corners.
TEST(JoinPathEnds, ClosingAKyvCurvePath) {
  struct Case {
    const char* what;
    std::vector<PointF> points;
    Pos pos1;
    Pos pos2;
    Mode mode;
    std::vector<PointF> expected;
    std::vector<C> states;
  };
  const C N = C::NonCorner, K = C::Corner;
  const Case cases[] = {
      {"two points, connect", {a0, a1}, Pos::Start, Pos::End, Mode::Connect, {a0, a1, a0}, {K, K, K}},
      {"merge onto the start", {a0, a1, a2, b0}, Pos::End, Pos::Start, Mode::Merge, {a0, a1, a2, a0}, {K, N, N, K}},
      {"merge onto the end", {a0, a1, a2, b0}, Pos::Start, Pos::End, Mode::Merge, {b0, a1, a2, b0}, {K, N, N, K}},
  };
  for (const Case& c : cases) {
    const auto document = MakeDocument();
    auto path = SmoothPath(c.points, L"A");
    Root(*document).ChildAdd(path);
    EXPECT_TRUE(document->Editing()->JoinPathAtEnds(path.get(), c.pos1, path.get(), c.pos2, c.mode)) << c.what;
    const auto& curve = path->GetCurves()[0];
    EXPECT_EQ(curve.m_points.items(), c.expected) << c.what;
    EXPECT_EQ(curve.m_states.items(), c.states) << c.what;
    EXPECT_TRUE(isPointCurveClosed(curve)) << c.what;
  }
}

// Points come in triples of incoming handle, anchor and outgoing handle, so anchor i is at index
// 3i + 1. Connecting adds a fourth triple to the three, which gives 12 points; merging leaves the
// four triples at 12.
TEST(JoinPathEnds, ClosingAKyvBezierPath) {
  const auto document = MakeDocument();
  auto connected = StraightKyvBezierPath({{0, 0}, {30, 0}, {30, 30}});
  auto merged = StraightKyvBezierPath({{0, 0}, {30, 0}, {30, 30}, {0, 2}});
  Root(*document).ChildAdd(connected);
  Root(*document).ChildAdd(merged);

  EXPECT_TRUE(
      document->Editing()->JoinPathAtEnds(connected.get(), Pos::End, connected.get(), Pos::Start, Mode::Connect));
  const auto& c = connected->GetCurves()[0];
  ASSERT_EQ(c.m_points.size(), 12u);
  EXPECT_TRUE(isKyvBezierCurveClosed(c));
  // Handle 8 sits on anchor 7 and handle 9 on anchor 10, which makes the segment from (30, 30) to
  // (0, 0) straight.
  EXPECT_EQ(c.m_points[9], (PointF{0, 0})) << "a straight closing segment";
  EXPECT_EQ(c.m_points[8], (PointF{30, 30}));
  EXPECT_EQ(c.m_states[7], S::Corner);

  EXPECT_TRUE(document->Editing()->JoinPathAtEnds(merged.get(), Pos::End, merged.get(), Pos::Start, Mode::Merge));
  const auto& m = merged->GetCurves()[0];
  ASSERT_EQ(m.m_points.size(), 12u);
  EXPECT_TRUE(isKyvBezierCurveClosed(m));
  // The last triple moved onto the first anchor, its incoming handle along with it.
  EXPECT_EQ(m.m_points[10], (PointF{0, 0}));
  // The handle began two thirds of the way from (30, 30) to (0, 2), at (10, 34 / 3), and lost 2 in
  // y with its anchor. Thirds are not exact in float, hence the comparison with a small tolerance.
  EXPECT_FLOAT_EQ(m.m_points[9].x, 10);
  EXPECT_FLOAT_EQ(m.m_points[9].y, 28.0f / 3);
  // The first and last triples of the closed curve are equal: the first takes over the incoming
  // handle of the last, and the last the outgoing handle of the first.
  EXPECT_EQ(m.m_points[0], m.m_points[9]);
  EXPECT_EQ(m.m_points[11], m.m_points[2]);
}

// Connect puts the six points of b after the six of a; the handles at the joint sit on their
// anchors, so the new segment is straight. Merge makes one triple of two: b's anchor and outgoing
// handle, and a's incoming handle moved by (10, 0) like its anchor, from (20, 0) to (30, 0).
TEST(JoinPathEnds, KyvBezierJoinsCarryTheHandles) {
  struct Case {
    const char* what;
    Mode mode;
    std::vector<PointF> points;
  };
  const Case cases[] = {
      {"connect",
       Mode::Connect,
       {{0, 0}, {0, 0}, {10, 0}, {20, 0}, {30, 0}, {30, 0}, {40, 0}, {40, 0}, {50, 0}, {60, 0}, {70, 0}, {70, 0}}},
      {"merge", Mode::Merge, {{0, 0}, {0, 0}, {10, 0}, {30, 0}, {40, 0}, {50, 0}, {60, 0}, {70, 0}, {70, 0}}},
  };
  for (const Case& c : cases) {
    const auto document = MakeDocument();
    auto a = StraightKyvBezierPath({{0, 0}, {30, 0}});
    auto b = StraightKyvBezierPath({{40, 0}, {70, 0}});
    Root(*document).ChildAdd(a);
    Root(*document).ChildAdd(b);
    EXPECT_TRUE(document->Editing()->JoinPathAtEnds(a.get(), Pos::End, b.get(), Pos::Start, c.mode)) << c.what;
    EXPECT_EQ(Root(*document).GetKids().size(), 1u) << c.what;
    EXPECT_EQ(b->GetCurves()[0].m_points.items(), c.points) << c.what;
    const auto& states = b->GetCurves()[0].m_states;
    // Index of b's first anchor: 3 * 2 + 1 = 7 after the two triples of a, or 4 when the joint is
    // the second triple.
    EXPECT_EQ(states[c.mode == Mode::Connect ? 7 : 4], S::Corner) << c.what;
  }
}

// A new CKyvBezierPath made from both takes the place of path 2 among the kids. Fill, line and
// flags come from path 2, but its name "curve" gives way to "Path".
TEST(JoinPathEnds, KyvBezierWithKyvCurveBecomesAKyvBezierPath) {
  const auto document = MakeDocument();
  auto first = SmoothPath({{0, 90}, {10, 90}}, L"first");
  auto bezier = StraightKyvBezierPath({a0, a2});
  auto curve = CornerKyvCurvePath({b0, b1}, L"curve");
  curve->GetFill().m_colour = 0xff123456;
  curve->GetLine().m_width = 7;
  curve->AddFlags(kNodeSelected);
  Root(*document).ChildAdd(first);
  Root(*document).ChildAdd(curve);
  Root(*document).ChildAdd(bezier);

  EXPECT_TRUE(document->Editing()->JoinPathAtEnds(bezier.get(), Pos::End, curve.get(), Pos::Start, Mode::Connect));
  ASSERT_EQ(Root(*document).GetKids().size(), 2u);
  auto* joined = dynamic_cast<CKyvBezierPath*>(std::next(Root(*document).GetKids().begin())->get());
  ASSERT_NE(joined, nullptr);
  EXPECT_EQ(joined->GetName(), L"Path");
  EXPECT_EQ(joined->GetFill().m_colour, 0xff123456u);
  EXPECT_EQ(joined->GetLine().m_width, 7.0f);
  EXPECT_EQ(joined->GetFlags(), kNodeSelected);
  // Two triples from path 1 and two made from the corner points of path 2.
  ASSERT_EQ(joined->GetCurves()[0].m_points.size(), 12u);
  EXPECT_EQ(joined->GetCurves()[0].m_points[1], a0);
  EXPECT_EQ(joined->GetCurves()[0].m_points[7], b0);
  EXPECT_EQ(joined->GetCurves()[0].m_points[10], b1);
}

}  // namespace join_path_ends_test
