/*
 * Edits single points of the path that the document currently offers for editing, and checks the
 * geometry, the undo store and the notices after each call. Most calls first resolve the edit
 * path, then address a point by curve index and point index, and refuse with false when either
 * does not exist. A refusal must leave points, undo steps and notices untouched; a successful edit
 * normally stores one step and sends a notice. Closed curves repeat their first point as their
 * last, so edits at the seam have to change both ends.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "DocumentTestSupport.h"
#include "KnifeTestSupport.h"
#include "document/IPath.h"
#include "draw/BezierPath.h"
#include "draw/CardinalPath.h"
#include "draw/Group.h"

namespace path_facet_test {

using namespace KyvSoftware::RorodIdev;
using DocumentTest::DidStoreLog;
using DocumentTest::Event;
using DocumentTest::EventLog;
using DocumentTest::Root;
using KnifeTest::CornerKyvCurvePath;
using KnifeTest::StraightKyvBezierPath;
using KyvSoftware::optional;
using KyvSoftware::CommonTypes::PointF;
using Localization::LocalizableString;
using C = StatesCornerNonCorner;
using S = StatesBezierPoint;
using Kind = IPath::EConvertBezierPointType;

namespace {

// Key and default text of the undo steps; the tests compare both with what the store was given.
const LocalizableString kDeletePoint{"undo.delete_point", "Delete Point"};
const LocalizableString kToCorner{"undo.convert_point_to_corner", "Convert Point to Corner"};
const LocalizableString kToCurve{"undo.convert_point_to_curve", "Convert Point to Curve"};

// Anchors with both handles retracted onto them.
std::shared_ptr<CKyvBezierPath> RetractedPath(const std::vector<PointF>& anchors, S state = S::Corner) {
  // With the handles on the anchors, a conversion has no old handle directions to start from and
  // must derive the new ones from the neighbouring anchors.
  std::vector<PointF> points;
  std::vector<S> states;
  for (const PointF& a : anchors) {
    points.insert(points.end(), {a, a, a});
    states.insert(states.end(), {S::Handle, state, S::Handle});
  }
  auto path = std::make_shared<CKyvBezierPath>();
  path->AddCurveWithPointTriples(points.data(), states.data(), points.size());
  return path;
}

// A third kind of path, which the facet edits through the same slot as point paths.
std::shared_ptr<CCardinalPath> CardinalPath(const std::vector<PointF>& points) {
  auto path = std::make_shared<CCardinalPath>();
  const std::vector<int> corners(points.size(), 1);
  path->AddCurve(points.data(), corners.data(), points.size());
  return path;
}

void ExpectNear(const PointF& actual, const PointF& expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, 0.01f) << what;
  EXPECT_NEAR(actual.y, expected.y, 0.01f) << what;
}

struct OnePath {
  std::unique_ptr<IDocument> document = MakeDocument();
  IPath& Path() { return *document->Path(); }
  template <class P>
  std::shared_ptr<P> Add(std::shared_ptr<P> path) {
    // Children added later lie higher, so the order of the calls sets which path is top-most. The
    // caller gets its own typed pointer back to inspect the path after an edit.
    Root(*document).ChildAdd(path);
    return path;
  }
};

}  // namespace

TEST(PathFacet, EditPathIsTheTopMostSelectedPathElseTheTopMostPath) {
  OnePath d;
  EXPECT_FALSE(d.Path().GetEditPath().has_value()) << "empty drawing";

  auto bezierKind = d.Add(std::make_shared<CBezierPath>());
  bezierKind->AddFlags(kNodeSelected);
  // Being selected is not enough: a path of this class is not offered for editing, even when it is
  // the only one.
  EXPECT_FALSE(d.Path().GetEditPath().has_value()) << "Bezier paths only";

  auto cardinal = d.Add(CardinalPath({{0, 0}, {10, 0}}));
  auto group = d.Add(std::make_shared<CGroup>());
  auto bezier = StraightKyvBezierPath({{0, 0}, {10, 0}});
  // The path sits inside a group, so the search has to descend into groups to find it.
  group->ChildAdd(bezier);
  auto top = d.Add(std::make_shared<CBezierPath>());  // top-most, not editable

  optional<IPath::EditPath> edit = d.Path().GetEditPath();
  ASSERT_TRUE(edit.has_value());
  EXPECT_EQ(edit->first, bezier.get()) << "nothing editable selected: the top-most editable path";
  // One of the two pointers is set and the other is null, which tells the caller the kind of path.
  EXPECT_EQ(edit->second, nullptr);

  cardinal->AddFlags(kNodeSelected);
  edit = d.Path().GetEditPath();
  ASSERT_TRUE(edit.has_value());
  EXPECT_EQ(edit->first, nullptr);
  EXPECT_EQ(edit->second, cardinal.get()) << "selected, below the KyvBezier path";
}

TEST(PathFacet, ChangeNameOfNodeNamesEveryNodeWithTheUuid) {
  OnePath d;
  auto a = d.Add(CornerKyvCurvePath({{0, 0}, {10, 0}}, L"a"));
  auto b = d.Add(CornerKyvCurvePath({{0, 5}, {10, 5}}, L"b"));
  // Gives two nodes the same uuid, so that a search stopping at its first match would fail the
  // test.
  b->SetUuid(a->GetUuid());
  auto c = d.Add(CornerKyvCurvePath({{0, 9}, {10, 9}}, L"c"));
  DidStoreLog stores(*d.document);
  EventLog log;

  EXPECT_TRUE(d.Path().ChangeNameOfNode(a->GetUuid(), L"twin"));
  EXPECT_EQ(a->GetName(), L"twin");
  EXPECT_EQ(b->GetName(), L"twin");
  EXPECT_EQ(c->GetName(), L"c");
  EXPECT_EQ(stores.calls,
            (std::vector<DidStoreLog::Call>{{d.document.get(), {"undo.object_name_changed", "Change Object Name"}}}));
  // Two nodes are renamed, but there is one step and one notice, with the facet as its sender.
  EXPECT_EQ(log.events, (std::vector<Event>{{d.document.get(), "change 0", &d.Path()}}));

  EXPECT_FALSE(d.Path().ChangeNameOfNode(CNode::CreateNewUuid(), L"nobody"));
  // An unknown uuid must not leave an undo step that changes nothing; the count is still 1 from
  // the rename above.
  EXPECT_EQ(stores.calls.size(), 1u);
}

TEST(PathFacet, FindPointSearchesFromTheLastPointOnThePage) {
  OnePath d;
  auto path = d.Add(CornerKyvCurvePath({{0, 0}, {3, 0}, {10, 0}}));
  path->SetMatrix(CMatrix3x3::MakeTranslation(100, 0));
  // On the page the points lie at x = 100, 103 and 110. Both 100 (distance 1) and 103 (distance 2)
  // are within the tolerance, and index 1 wins because the search runs backwards, not because it
  // is nearest.
  EXPECT_EQ(d.Path().FindPointOnKyvCurve({101, 0}, 2), (IPath::PointAddress{0, 1}));
  EXPECT_EQ(d.Path().FindPointOnKyvCurve({98, 0}, 2), (IPath::PointAddress{0, 0})) << "exactly at the tolerance";
  EXPECT_FALSE(d.Path().FindPointOnKyvCurve({1, 0}, 2).has_value()) << "the path's own coordinates";

  OnePath k;
  k.Add(StraightKyvBezierPath({{0, 0}, {10, 0}}));
  // The curve does have an anchor at this position, but the search covers point paths and not
  // Bezier triples.
  EXPECT_FALSE(k.Path().FindPointOnKyvCurve({0, 0}, 2).has_value()) << "no point path";
}

TEST(PathFacet, DeletingPointsOfKyvCurveCurves) {
  struct Case {
    const char* what;
    std::vector<PointF> points;
    unsigned index;
    std::vector<PointF> expected;
  };
  const PointF a{0, 0}, b{10, 0}, c{10, 10}, e{0, 10};
  // Removing either end of a closed curve gives the same result: a, b, c, e, a loses both copies
  // of a, and the new first point b is repeated at the end to close it again.
  const Case cases[] = {
      {"the middle of three", {a, b, c}, 1, {a, c}},
      {"the first of a closed curve", {a, b, c, e, a}, 0, {b, c, e, b}},
      {"the last of a closed curve", {a, b, c, e, a}, 4, {b, c, e, b}},
      {"inside a closed curve", {a, b, c, e, a}, 2, {a, b, e, a}},
  };
  for (const Case& t : cases) {
    OnePath d;
    auto path = d.Add(CornerKyvCurvePath(t.points));
    DidStoreLog stores(*d.document);
    EventLog log;
    // The third argument asks whether the deletion is possible: it answers true but changes and
    // stores nothing.
    EXPECT_TRUE(d.Path().DeletePointOnEditPath(0, t.index, true, nullptr)) << t.what;
    EXPECT_EQ(path->GetCurves()[0].m_points.items(), t.points) << t.what << ": test only";
    EXPECT_TRUE(stores.calls.empty()) << t.what;

    // Only its address matters; it must come back as the sender of the notice.
    int sender = 0;
    EXPECT_TRUE(d.Path().DeletePointOnEditPath(0, t.index, false, &sender)) << t.what;
    EXPECT_EQ(path->GetCurves()[0].m_points.items(), t.expected) << t.what;
    // Points and states are parallel lists, so a deletion has to shorten both.
    EXPECT_EQ(path->GetCurves()[0].m_states.size(), t.expected.size()) << t.what;
    EXPECT_EQ(stores.calls, (std::vector<DidStoreLog::Call>{{d.document.get(), kDeletePoint}})) << t.what;
    EXPECT_EQ(log.events, (std::vector<Event>{{d.document.get(), "change 0", &sender}})) << t.what;
  }
}

TEST(PathFacet, DeletingAnyPointOfAKyvBezierTripleDeletesTheTriple) {
  // Handle, anchor and handle of the middle triple: whichever is named, all three points go,
  // leaving 9 - 3 = 6.
  for (const unsigned index : {3u, 4u, 5u}) {
    OnePath d;
    auto path = d.Add(StraightKyvBezierPath({{0, 0}, {30, 0}, {60, 0}}));
    EXPECT_TRUE(d.Path().DeletePointOnEditPath(0, index, false, nullptr)) << index;
    const auto& points = path->GetCurves()[0].m_points;
    ASSERT_EQ(points.size(), 6u) << index;
    EXPECT_EQ(points[1], (PointF{0, 0})) << index;
    EXPECT_EQ(points[4], (PointF{60, 0})) << index;
  }
  // A closed curve loses both end triples for its first anchor and is closed again.
  OnePath d;
  auto square = d.Add(StraightKyvBezierPath({{0, 0}, {30, 0}, {30, 30}, {0, 30}, {0, 0}}));
  EXPECT_TRUE(d.Path().DeletePointOnEditPath(0, 2, false, nullptr));
  const auto& points = square->GetCurves()[0].m_points;
  // Five triples lose the first and the last, and a copy of the new first is appended: 15 - 6 + 3
  // = 12 points, with (30, 0) as the anchor at both ends.
  ASSERT_EQ(points.size(), 12u);
  EXPECT_EQ(points[1], (PointF{30, 0}));
  EXPECT_EQ(points[10], (PointF{30, 0}));
}

TEST(PathFacet, DeletingTheLastPointsRemovesTheSubPathOrThePath) {
  // (a, b, a) closed: any point empties the curve.
  for (const bool selected : {false, true}) {
    OnePath d;
    auto group = d.Add(std::make_shared<CGroup>());
    auto keep = CornerKyvCurvePath({{50, 50}, {60, 50}}, L"keep");
    auto path = CornerKyvCurvePath({{0, 0}, {10, 0}, {0, 0}}, L"gone");
    group->ChildAdd(keep);
    group->ChildAdd(path);
    // A selected path that disappears also changes the selection, which adds a notice of its own.
    if (selected) path->AddFlags(kNodeSelected);
    DidStoreLog stores(*d.document);
    EventLog log;
    int sender = 0;
    EXPECT_TRUE(d.Path().DeletePointOnEditPath(0, 1, false, &sender));
    // The group left with one child is unwrapped.
    ASSERT_EQ(Root(*d.document).GetKids().size(), 1u);
    // The remaining path itself has moved up to the root; the pointer comparison rules out a copy.
    EXPECT_EQ(Root(*d.document).GetKids().front(), keep);
    EXPECT_EQ(stores.calls, (std::vector<DidStoreLog::Call>{{d.document.get(), kDeletePoint}}));
    std::vector<Event> expected;
    if (selected) expected.push_back({d.document.get(), "change 1", &sender});
    // The order matters: the extra notice for a selected path comes before the one for the
    // drawing.
    expected.push_back({d.document.get(), "change 0", &sender});
    EXPECT_EQ(log.events, expected) << "selected " << selected;
    ASSERT_TRUE(d.document->UndoRedo()->ApplyUndo().has_value());
    EXPECT_EQ(Root(*d.document).GetKids().size(), 1u);
    // A single undo brings back the group with both of its paths, so the removal and the
    // unwrapping belong to one step.
    EXPECT_EQ(Root(*d.document).GetKids().front()->GetKids().size(), 2u);
  }

  // Of two curves, only the emptied one goes.
  OnePath d;
  // An open curve of two points: taking one away leaves a single point, which is no curve, so the
  // whole curve goes. The path stays because its second curve is left.
  auto path = d.Add(CornerKyvCurvePath({{0, 0}, {10, 0}}));
  const PointF more[] = {{0, 5}, {10, 5}, {20, 5}};
  const int kinds[] = {1, 1, 1};
  path->AddCurve(more, kinds, 3);
  DidStoreLog stores(*d.document);
  EXPECT_TRUE(d.Path().DeletePointOnEditPath(0, 0, false, nullptr));
  ASSERT_EQ(path->GetCurveCount(), 1u);
  EXPECT_EQ(path->GetCurves()[0].m_points.size(), 3u);
  EXPECT_EQ(stores.calls, (std::vector<DidStoreLog::Call>{{d.document.get(), kDeletePoint}}));
}

TEST(PathFacet, RefusedDeletionsChangeNothing) {
  OnePath d;
  auto path = d.Add(CornerKyvCurvePath({{0, 0}, {10, 0}, {20, 0}}));
  DidStoreLog stores(*d.document);
  EXPECT_FALSE(d.Path().DeletePointOnEditPath(1, 0, false, nullptr)) << "no such curve";
  EXPECT_FALSE(d.Path().DeletePointOnEditPath(0, 3, false, nullptr)) << "no such point";
  EXPECT_FALSE(d.Path().DeleteSubpathOnPath(*path, 1, kDeletePoint, nullptr)) << "no such curve";
  auto loose = CornerKyvCurvePath({{0, 0}, {10, 0}});
  // A path without a parent has no list it could be removed from.
  EXPECT_FALSE(d.Path().DeleteSubpathOnPath(*loose, 0, kDeletePoint, nullptr)) << "not in a group";
  EXPECT_TRUE(stores.calls.empty());
  EXPECT_EQ(path->GetCurves()[0].m_points.size(), 3u);
  // Even the mere question is answered with false when the drawing offers no path.
  EXPECT_FALSE(MakeDocument()->Path()->DeletePointOnEditPath(0, 0, true, nullptr)) << "no edit path";
}

TEST(PathFacet, ConvertingKyvCurvePoints) {
  OnePath d;
  auto path = d.Add(CornerKyvCurvePath({{0, 0}, {10, 0}, {10, 10}, {0, 0}}));
  DidStoreLog stores(*d.document);
  EventLog log;
  // Conversions must raise the change id, as anything cached under the old one would otherwise go
  // on showing the old shape.
  const auto changeId = path->GetChangeID();
  EXPECT_TRUE(d.Path().ConvertKyvCurvePointToNonCorner(0, 1));
  EXPECT_GT(path->GetChangeID(), changeId);
  EXPECT_EQ(path->GetCurves()[0].m_states[1], C::NonCorner);
  // Converting to the state a point already has is refused, so it stores no empty step.
  EXPECT_FALSE(d.Path().ConvertKyvCurvePointToNonCorner(0, 1)) << "already a curve point";
  EXPECT_TRUE(d.Path().ConvertKyvCurvePointToCorner(0, 1));
  EXPECT_EQ(path->GetCurves()[0].m_states[1], C::Corner);
  // The first point of a closed curve is also its last.
  EXPECT_TRUE(d.Path().ConvertKyvCurvePointToNonCorner(0, 0));
  // Converting index 0 also changes index 3. Otherwise the two ends of the closed curve, which are
  // one point to the user, would disagree.
  EXPECT_EQ(path->GetCurves()[0].m_states.items(), (std::vector<C>{C::NonCorner, C::Corner, C::Corner, C::NonCorner}));
  EXPECT_FALSE(d.Path().ConvertKyvCurvePointToCorner(0, 4)) << "no such point";
  EXPECT_FALSE(d.Path().ConvertKyvCurvePointToCorner(1, 0)) << "no such curve";
  EXPECT_FALSE(d.Path().ConvertKyvBezierPointToCorner(0, 1)) << "not a KyvBezier path";

  // Four conversions were refused and three succeeded; the log holds the three alone.
  EXPECT_EQ(stores.calls,
            (std::vector<DidStoreLog::Call>{
                {d.document.get(), kToCurve}, {d.document.get(), kToCorner}, {d.document.get(), kToCurve}}));
  EXPECT_EQ(log.events.size(), 3u);
}

TEST(PathFacet, ConvertingKyvBezierAnchorsRebuildsTheirHandles) {
  struct Case {
    const char* what;
    std::vector<PointF> anchors;
    Kind kind;
    PointF in;
    PointF out;
  };
  // Each handle is a third of the distance to its own neighbour: 60 / 3 = 20 before and 30 / 3 =
  // 10 after. The symmetric kind uses the shorter length, 10, on both sides. At the bend the
  // handles run parallel to the line between the neighbours, so a length of 30 becomes 21.21 on
  // each axis. Neighbours at 5 and 6 would give less than 2, but a handle is at least 10 long.
  const Case cases[] = {
      {"smooth", {{-60, 0}, {0, 0}, {30, 0}}, Kind::Smooth, {-20, 0}, {10, 0}},
      {"symmetric", {{-60, 0}, {0, 0}, {30, 0}}, Kind::Symmetric, {-10, 0}, {10, 0}},
      {"smooth at a bend", {{0, 0}, {90, 0}, {90, 90}}, Kind::Smooth, {68.79f, -21.21f}, {111.21f, 21.21f}},
      {"close neighbours", {{-5, 0}, {0, 0}, {6, 0}}, Kind::Smooth, {-10, 0}, {10, 0}},
  };
  for (const Case& c : cases) {
    OnePath d;
    auto path = d.Add(RetractedPath(c.anchors));
    // This call finds its anchor by position and a tolerance of 0.5, not by indexes.
    EXPECT_TRUE(d.Path().ConvertBezierPoint(c.anchors[1], 0.5f, c.kind)) << c.what;
    const auto& p = path->GetCurves()[0].m_points;
    ExpectNear(p[3], c.in, c.what);
    ExpectNear(p[5], c.out, c.what);
    EXPECT_EQ(p[4], c.anchors[1]) << c.what;
    // The cast relies on the conversion kinds having the same numeric values as the anchor states.
    EXPECT_EQ(path->GetCurves()[0].m_states[4], static_cast<S>(c.kind)) << c.what;
  }
}

TEST(PathFacet, KyvBezierConversionsStoreOneStepAndWorkOnThePage) {
  OnePath d;
  auto path = d.Add(RetractedPath({{-30, 0}, {0, 0}, {15, 0}}));
  // The scale of 2 makes page lengths differ from stored ones, so the test can tell in which space
  // the handles are laid out.
  path->SetMatrix(CMatrix3x3::MakeScale(2, 2, 0, 0));
  DidStoreLog stores(*d.document);
  EventLog log;
  EXPECT_TRUE(d.Path().ConvertKyvBezierPointToNonCorner(0, 4));
  // Laid out on the page (anchors -60, 0, 30), stored in the path's own coordinates.
  EXPECT_EQ(path->GetCurves()[0].m_points[3], (PointF{-10, 0}));
  // On the page the handle is 30 / 3 = 10 long, stored as 5. Laid out in the path's own
  // coordinates, 15 / 3 = 5 would be raised to the minimum of 10, so this value proves the order
  // of the steps.
  EXPECT_EQ(path->GetCurves()[0].m_points[5], (PointF{5, 0}));
  EXPECT_TRUE(d.Path().ConvertKyvBezierPointToCorner(0, 4));
  // Turning an anchor into a corner pulls both handles back onto it.
  EXPECT_EQ(path->GetCurves()[0].m_points[3], (PointF{0, 0}));
  EXPECT_EQ(path->GetCurves()[0].m_points[5], (PointF{0, 0}));
  EXPECT_EQ(path->GetCurves()[0].m_states[4], S::Corner);
  EXPECT_EQ(stores.calls,
            (std::vector<DidStoreLog::Call>{{d.document.get(), kToCurve}, {d.document.get(), kToCorner}}));
  EXPECT_EQ(log.events.size(), 2u);

  // ConvertBezierPoint stores nothing and announces nothing.
  EXPECT_TRUE(d.Path().ConvertBezierPoint({0, 0}, 1, Kind::Symmetric));
  EXPECT_EQ(path->GetCurves()[0].m_states[4], S::Symmetric);
  // Still the two steps and two notices of the conversions above.
  EXPECT_EQ(stores.calls.size(), 2u);
  EXPECT_EQ(log.events.size(), 2u);
}

TEST(PathFacet, RefusedKyvBezierConversionsChangeNothing) {
  struct Case {
    const char* what;
    std::shared_ptr<CKyvBezierPath> path;
    unsigned point;
    bool toCorner;
  };
  auto oneTriple = RetractedPath({{0, 0}});
  // Smooth by its state, but with both handles already on the anchor, so there is nothing left to
  // pull back.
  auto retractedSmooth = RetractedPath({{-60, 0}, {0, 0}, {30, 0}}, S::Smooth);
  auto singular = RetractedPath({{-60, 0}, {0, 0}, {30, 0}});
  // A scale of 0 in x flattens the page positions; handles laid out on the page could not be
  // mapped back into the path.
  singular->SetMatrix(CMatrix3x3::MakeScale(0, 1, 0, 0));
  // The cases keep a shared pointer to their path, so it can still be inspected after it was added
  // to the document. Nine points end at index 8, which puts index 10 past the end.
  const Case cases[] = {
      {"an anchor without neighbours", oneTriple, 1, false},
      {"a corner already", RetractedPath({{-60, 0}, {0, 0}, {30, 0}}), 4, true},
      {"a handle on its anchor", retractedSmooth, 4, true},
      {"a handle index", StraightKyvBezierPath({{-60, 0}, {0, 0}, {30, 0}}), 3, false},
      {"a handle index, corner", StraightKyvBezierPath({{-60, 0}, {0, 0}, {30, 0}}), 5, true},
      {"past the end", RetractedPath({{-60, 0}, {0, 0}, {30, 0}}), 10, false},
      {"a transform without inverse", singular, 4, false},
  };
  for (const Case& c : cases) {
    OnePath d;
    d.Add(c.path);
    // Copies, not references, since the path itself is compared with them after the call.
    const std::vector<PointF> before = c.path->GetCurves()[0].m_points.items();
    const std::vector<S> states = c.path->GetCurves()[0].m_states.items();
    DidStoreLog stores(*d.document);
    EventLog log;
    const bool done = c.toCorner ? d.Path().ConvertKyvBezierPointToCorner(0, c.point)
                                 : d.Path().ConvertKyvBezierPointToNonCorner(0, c.point);
    EXPECT_FALSE(done) << c.what;
    EXPECT_EQ(c.path->GetCurves()[0].m_points.items(), before) << c.what;
    EXPECT_EQ(c.path->GetCurves()[0].m_states.items(), states) << c.what;
    EXPECT_TRUE(stores.calls.empty()) << c.what;
    EXPECT_TRUE(log.events.empty()) << c.what;
  }
  OnePath d;
  d.Add(RetractedPath({{-60, 0}, {0, 0}, {30, 0}}));
  // The position matches the middle anchor exactly, so the refusal comes from the kind alone.
  EXPECT_FALSE(d.Path().ConvertBezierPoint({0, 0}, 1, static_cast<Kind>(2))) << "not an anchor kind";
  // The tolerance is exclusive here, unlike in the search for points on point paths, where a
  // distance equal to it still matches.
  EXPECT_FALSE(d.Path().ConvertBezierPoint({0, 5}, 5, Kind::Smooth)) << "exactly at the tolerance";
}

TEST(PathFacet, ClosedKyvBezierCurvesStayClosed) {
  OnePath d;
  auto path = d.Add(RetractedPath({{0, 0}, {30, 0}, {30, 30}, {0, 0}}));
  // Both ends of the closed curve lie at (0, 0), at indexes 1 and 10; the lower one is reported.
  EXPECT_EQ(d.Path().CanConvertBezierPoint({0, 0}, 1), (IPath::PointAddress{0, 1})) << "the first match";
  EXPECT_TRUE(d.Path().ConvertKyvBezierPointToNonCorner(0, 1));
  const auto& p = path->GetCurves()[0].m_points;
  const auto& s = path->GetCurves()[0].m_states;
  // The last triple has to equal the first in handles as well as anchor, or the curve would show a
  // kink at its seam.
  for (int k = 0; k < 3; ++k) EXPECT_EQ(p[9 + k], p[k]) << k;
  EXPECT_EQ(s[10], S::Smooth);
  // Neighbours (30, 30) before and (30, 0) after: the handles run parallel to (0, 1).
  EXPECT_NEAR(p[0].x, 0, 1e-5);
  // The lengths are still thirds: (30, 30) is 42.43 away, which gives 14.14 on the incoming side,
  // and (30, 0) is 30 away, which gives 10 on the outgoing side.
  EXPECT_NEAR(p[0].y, 14.142136f, 1e-4);
  EXPECT_NEAR(p[2].y, -10, 1e-4);
}

}  // namespace path_facet_test
