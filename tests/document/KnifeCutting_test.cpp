/*
 * Cuts paths in a drawing by a line or at a point and checks what comes out. The cut path object
 * keeps the first piece of each of its curves; the other pieces become new paths of the same kind,
 * placed after it at the top level, or after the top-level group that holds it. A little of the
 * curve is lost on both sides of a cut, so the new ends lie apart. When nothing can be cut, the
 * methods return false and leave the document and the logs alone.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "DocumentTestSupport.h"
#include "KnifeTestSupport.h"
#include "document/IEditing.h"
#include "draw/BezierPath.h"
#include "draw/CardinalPath.h"
#include "draw/Group.h"

namespace knife_cutting_test {

using namespace KyvSoftware::RorodIdev;
using DocumentTest::DidStoreLog;
using DocumentTest::Event;
using DocumentTest::EventLog;
using DocumentTest::IsSelected;
using DocumentTest::Root;
using KnifeTest::CornerKyvCurvePath;
using KnifeTest::StraightKyvBezierPath;
using KyvSoftware::CommonTypes::PointF;
using Localization::LocalizableString;

namespace {

// Gives null past the end, where stepping the iterator further would be undefined. PathAt relies
// on this: a dynamic_cast of null is null again, so a missing child and one of another kind both
// end in its exception.
CNode* ChildAt(CNode& parent, std::size_t i) {
  if (i >= parent.GetKids().size()) return nullptr;
  return std::next(parent.GetKids().begin(), static_cast<std::ptrdiff_t>(i))->get();
}

template <class P>
P& PathAt(CNode& parent, std::size_t i) {
  auto* path = dynamic_cast<P*>(ChildAt(parent, i));
  if (path == nullptr) throw std::runtime_error("no path of that kind at " + std::to_string(i));
  return *path;
}

const LocalizableString kKnife{"undo.knife_tool", "Knife Tool"};

}  // namespace

// The cut at x = 15 leaves a gap: the old path now ends at 14 and the new one starts at 16. Index
// 4 is the second anchor, since points come in triples of handle, anchor, handle.
TEST(Knife, LineCutSplitsAPathIntoItAndANewPathAfterIt) {
  const auto document = MakeDocument();
  auto path = StraightKyvBezierPath({{0, 0}, {30, 0}}, L"line");
  auto other = StraightKyvBezierPath({{0, 50}, {30, 50}}, L"other");
  Root(*document).ChildAdd(path);
  Root(*document).ChildAdd(other);
  DidStoreLog stores(*document);
  EventLog log;

  EXPECT_TRUE(document->Editing()->CutPathsByLine({15, -10}, {15, 10}));
  ASSERT_EQ(Root(*document).GetKids().size(), 3u);
  EXPECT_EQ(ChildAt(Root(*document), 0), path.get());
  auto& second = PathAt<CKyvBezierPath>(Root(*document), 1);
  EXPECT_EQ(ChildAt(Root(*document), 2), other.get());
  EXPECT_EQ(second.GetName(), L"line");
  EXPECT_EQ(path->GetCurves()[0].m_points[4], (PointF{14, 0}));
  EXPECT_EQ(second.GetCurves()[0].m_points[1], (PointF{16, 0}));
  EXPECT_EQ(second.GetCurves()[0].m_points[4], (PointF{30, 0}));
  EXPECT_EQ(other->GetCurves()[0].m_points.size(), 6u);

  EXPECT_EQ(stores.calls, (std::vector<DidStoreLog::Call>{{document.get(), kKnife}}));
  EXPECT_EQ(log.events, (std::vector<Event>{{document.get(), "change 0", document->Editing()}}));
  // The cut is a single undo step: one undo takes the new path away and two kids remain.
  ASSERT_TRUE(document->UndoRedo()->ApplyUndo().has_value());
  EXPECT_EQ(Root(*document).GetKids().size(), 2u);
}

// Stretched a million times along x, the line's far piece would become a path of points
// beyond the drawing range, which no file holds: the line stays whole.
TEST(Knife, APieceBeyondTheDrawingRangeLeavesTheCurveWhole) {
  const auto document = MakeDocument();
  auto path = StraightKyvBezierPath({{0, 0}, {70, 0}}, L"line");
  path->SetMatrix(CMatrix3x3::MakeScale(1048576, 1, 0, 0));
  Root(*document).ChildAdd(path);
  // 1048576 is 2 to the power of 20, so 35 times it is exact in float, and the cut falls in the
  // middle of the line, at x = 35 of 70 in the path's own space.
  EXPECT_FALSE(document->Editing()->CutPathsByLine({1048576.0f * 35, -10}, {1048576.0f * 35, 10}));
  ASSERT_EQ(Root(*document).GetKids().size(), 1u);
  EXPECT_EQ(path->GetCurves()[0].m_points.size(), 6u);
  EXPECT_EQ(path->GetCurves()[0].m_points[4], (PointF{70, 0}));
  EXPECT_FALSE(document->UndoRedo()->CanUndo());
}

// The open pieces have no fill and the line was invisible, so without a new line style nothing of
// them would show. They get a visible black line of width 5; the old green and the width of 12 are
// dropped.
TEST(Knife, FilledRectangleLosesItsFillAndShowsALine) {
  const auto document = MakeDocument();
  auto rectangle = CornerKyvCurvePath({{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}}, L"rect");
  rectangle->GetLine().m_visible = false;
  rectangle->GetLine().m_colour = 0xff00ff00;
  rectangle->GetLine().m_width = 12;
  rectangle->GetFill().m_type = FillSolid;
  Root(*document).ChildAdd(rectangle);
  DidStoreLog stores(*document);

  EXPECT_TRUE(document->Editing()->CutPathsByLine({50, -20}, {50, 120}));
  ASSERT_EQ(Root(*document).GetKids().size(), 2u);
  auto& piece = PathAt<CKyvCurvePath>(Root(*document), 1);
  for (const CKyvCurvePath* p : {rectangle.get(), &piece}) {
    EXPECT_EQ(p->GetFill().m_type, FillNone);
    EXPECT_TRUE(p->GetLine().m_visible);
    EXPECT_EQ(p->GetLine().m_colour, 0xff000000u);
    EXPECT_EQ(p->GetLine().m_width, 5.0f);
    ASSERT_EQ(p->GetCurveCount(), 1u);
    // The closed curve holds (0, 0) twice, at its start and its end. Cut at the top and the
    // bottom, it gives each half two corners and two cut ends, which makes four points; the left
    // half runs over the old closing point and holds it once.
    EXPECT_EQ(p->GetCurves()[0].m_points.size(), 4u);
  }
  // The left half stays, running from the bottom cut round to the top cut.
  EXPECT_EQ(rectangle->GetCurves()[0].m_points[1], (PointF{0, 100}));
  EXPECT_EQ(rectangle->GetCurves()[0].m_points[2], (PointF{0, 0}));
  EXPECT_EQ(piece.GetCurves()[0].m_points[1], (PointF{100, 0}));
  EXPECT_EQ(stores.calls.size(), 1u);
  EXPECT_EQ(document->UndoRedo()->CanUndo(), std::string("undo.knife_tool"));
}

// One cut of a closed curve leaves one piece, so no path is added. The five triples, with the
// corner (0, 0) twice, become six: four corners and a new end on either side of the cut. That
// makes 18 points, with the first anchor at 1 and the last at 16.
TEST(Knife, ClosedCurveCutOnceOpensWithoutNewPath) {
  const auto document = MakeDocument();
  auto square = StraightKyvBezierPath({{0, 0}, {30, 0}, {30, 30}, {0, 30}, {0, 0}});
  Root(*document).ChildAdd(square);
  const auto changeId = square->GetChangeID();
  EXPECT_TRUE(document->Editing()->CutPathsByPoint({15, 1}, 3));
  EXPECT_GT(square->GetChangeID(), changeId) << "views know the path changed";
  EXPECT_EQ(Root(*document).GetKids().size(), 1u);
  const auto& points = square->GetCurves()[0].m_points;
  ASSERT_EQ(points.size(), 18u);
  EXPECT_NE(points[1], points[16]) << "open now";
}

TEST(Knife, EveryPieceOfASelectedPathIsSelected) {
  for (const bool selected : {true, false}) {
    const auto document = MakeDocument();
    auto zigzag = StraightKyvBezierPath({{0, 0}, {30, 30}, {60, 0}});
    if (selected) zigzag->AddFlags(kNodeSelected);
    Root(*document).ChildAdd(zigzag);
    // The line crosses both slopes, at (15, 15) and (45, 15), which gives three pieces.
    EXPECT_TRUE(document->Editing()->CutPathsByLine({-10, 15}, {70, 15}));
    ASSERT_EQ(Root(*document).GetKids().size(), 3u);
    for (const auto& kid : Root(*document).GetKids()) EXPECT_EQ(IsSelected(*kid), selected);
    EXPECT_EQ(PathAt<CKyvBezierPath>(Root(*document), 2).GetCurves()[0].m_points[4], (PointF{60, 0}));
  }
}

TEST(Knife, CardinalPathsStayCardinal) {
  const auto document = MakeDocument();
  auto cardinal = std::make_shared<CCardinalPath>();
  const PointF points[] = {{0, 0}, {60, 0}, {120, 0}};
  const int corners[] = {1, 1, 1};
  cardinal->AddCurve(points, corners, 3);
  Root(*document).ChildAdd(cardinal);
  EXPECT_TRUE(document->Editing()->CutPathsByLine({90, -10}, {90, 10}));
  ASSERT_EQ(Root(*document).GetKids().size(), 2u);
  EXPECT_EQ(ChildAt(Root(*document), 0), cardinal.get());
  const auto& piece = PathAt<CCardinalPath>(Root(*document), 1);
  ASSERT_EQ(cardinal->GetCurveCount(), 1u);
  ASSERT_EQ(piece.GetCurveCount(), 1u);
  EXPECT_EQ(cardinal->GetCurves()[0].m_points.front(), (PointF{0, 0}));
  // The new ends should lie near 89 and 91 but may differ by 1, while the untouched ends must
  // match exactly.
  EXPECT_NEAR(cardinal->GetCurves()[0].m_points.back().x, 89, 1.0f);
  EXPECT_NEAR(piece.GetCurves()[0].m_points.front().x, 91, 1.0f);
  EXPECT_EQ(piece.GetCurves()[0].m_points.back(), (PointF{120, 0}));
}

// The line crosses both curves. Their first pieces stay together in the old path, which keeps two
// curves; the second pieces become a path each, that of the first curve first.
TEST(Knife, PiecesOfEachCurveFollowInCurveOrder) {
  const auto document = MakeDocument();
  auto path = StraightKyvBezierPath({{0, 0}, {30, 0}});
  const auto lower = KnifeTest::StraightTriples({{0, 10}, {30, 10}});
  path->AddCurveWithPointTriples(lower.m_points.data(), lower.m_states.data(), lower.m_points.size());
  Root(*document).ChildAdd(path);
  EXPECT_TRUE(document->Editing()->CutPathsByLine({15, -10}, {15, 20}));
  ASSERT_EQ(Root(*document).GetKids().size(), 3u);
  EXPECT_EQ(path->GetCurveCount(), 2u);
  EXPECT_EQ(PathAt<CKyvBezierPath>(Root(*document), 1).GetCurves()[0].m_points[4], (PointF{30, 0}));
  EXPECT_EQ(PathAt<CKyvBezierPath>(Root(*document), 2).GetCurves()[0].m_points[4], (PointF{30, 10}));
}

TEST(Knife, PiecesOfAGroupedPathFollowItsTopLevelGroup) {
  const auto document = MakeDocument();
  auto outer = std::make_shared<CGroup>();
  auto inner = std::make_shared<CGroup>();
  inner->SetMatrix(CMatrix3x3::MakeTranslation(100, 0));
  auto untouched = StraightKyvBezierPath({{0, 50}, {30, 50}});
  auto path = StraightKyvBezierPath({{0, 0}, {30, 0}}, L"grouped");
  inner->ChildAdd(untouched);
  inner->ChildAdd(path);
  outer->ChildAdd(inner);
  auto later = StraightKyvBezierPath({{0, 80}, {30, 80}}, L"later");
  auto last = StraightKyvBezierPath({{0, 90}, {30, 90}}, L"last");
  Root(*document).ChildAdd(outer);
  Root(*document).ChildAdd(later);
  Root(*document).ChildAdd(last);

  EXPECT_TRUE(document->Editing()->CutPathsByLine({115, -10}, {115, 10}));
  ASSERT_EQ(Root(*document).GetKids().size(), 4u);
  EXPECT_EQ(inner->GetKids().size(), 2u) << "the first piece stays in the group";
  // The new path is at the root and not in inner, so it no longer gets the shift of 100 from its
  // parents. Its own transform and points must make up for that: the end at (30, 0) has to stay at
  // (130, 0) on the page.
  auto& piece = PathAt<CKyvBezierPath>(Root(*document), 1);
  EXPECT_EQ(piece.GetName(), L"grouped");
  EXPECT_EQ(ChildAt(Root(*document), 2), later.get());
  // In place on the page.
  EXPECT_EQ(piece.GetCTM().Transform(piece.GetCurves()[0].m_points[4]), (PointF{130, 0}));
  EXPECT_EQ(path->GetCTM().Transform(path->GetCurves()[0].m_points[4]), (PointF{114, 0}));
}

// The Bezier path and the two flattened ones do lie across the line y = 15 on the page, so it is
// their kind or their transform that prevents the cut, not their place.
TEST(Knife, NothingCutStoresNothing) {
  struct Case {
    const char* what;
    std::shared_ptr<CNode> node;
  };
  auto bezier = std::make_shared<CBezierPath>();
  const PointF points[] = {{0, 0}, {0, 10}, {0, 20}, {0, 30}};
  const StatesCornerNonCorner states[] = {StatesCornerNonCorner::Corner, StatesCornerNonCorner::NonCorner,
                                          StatesCornerNonCorner::NonCorner, StatesCornerNonCorner::Corner};
  bezier->GetCurves().emplace_back();
  bezier->GetCurves()[0].m_points.assign(std::begin(points), std::end(points));
  bezier->GetCurves()[0].m_states.assign(std::begin(states), std::end(states));
  auto singular = StraightKyvBezierPath({{0, 0}, {0, 30}});
  // A scale of 0 in x has no inverse, so the page coordinates of the knife cannot be brought into
  // the path's space.
  singular->SetMatrix(CMatrix3x3::MakeScale(0, 1, 0, 0));
  auto singularCurve = CornerKyvCurvePath({{0, 0}, {0, 30}});
  singularCurve->SetMatrix(CMatrix3x3::MakeScale(0, 1, 0, 0));
  const Case cases[] = {
      {"an empty drawing", nullptr},
      {"a Bezier path", bezier},
      {"a transform without inverse", singular},
      {"a KyvCurve path under a transform without inverse", singularCurve},
      {"a path the line misses", StraightKyvBezierPath({{0, 20}, {30, 20}})},
  };
  for (const Case& c : cases) {
    const auto document = MakeDocument();
    if (c.node) Root(*document).ChildAdd(c.node);
    DidStoreLog stores(*document);
    EventLog log;
    EXPECT_FALSE(document->Editing()->CutPathsByLine({-10, 15}, {40, 15})) << c.what;
    EXPECT_FALSE(document->Editing()->CutPathsByPoint({0, 15}, 2)) << c.what;
    EXPECT_TRUE(stores.calls.empty()) << c.what;
    EXPECT_TRUE(log.events.empty()) << c.what;
    EXPECT_FALSE(document->UndoRedo()->CanUndo().has_value()) << c.what;
    EXPECT_EQ(Root(*document).GetKids().size(), c.node ? 1u : 0u) << c.what;
  }
  // Read after the loop through the shared pointer, which keeps the path alive once its document
  // is gone.
  EXPECT_EQ(singular->GetCurves()[0].m_points.size(), 6u);
}

}  // namespace knife_cutting_test
