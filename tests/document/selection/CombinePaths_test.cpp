/*
 * Tests joining the selected paths into one path with several sub-paths, and splitting such a path
 * up again. The first path in tree order leads: the result takes its place, name, UUID, fill and
 * matrix, and its kind decides the form into which the others are converted. The others' points
 * are carried over the page into the leader's space, so nothing shifts visibly, and a path that
 * cannot be carried over or converted stays out. PagePoints and ExpectSamePoints check this by
 * comparing page positions before and after.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/selection/SelectionEditingSupport.h"
#include "draw/BezierPath.h"
#include "draw/PathHitTest.h"

namespace combine_paths_test {

using namespace KyvSoftware::RorodIdev;
using namespace SelectionTest;
using DocumentTest::DidStoreLog;
using DocumentTest::Event;
using DocumentTest::EventLog;
using DocumentTest::IsSelected;
using DocumentTest::Root;
using DocumentTest::Square;
using KyvSoftware::UUID;

namespace {

const Localization::LocalizableString kCombine{"undo.combine_paths", "Make Holes"};
const Localization::LocalizableString kUncombine{"undo.uncombine_paths", "Uncombine Paths"};

struct Document {
  std::unique_ptr<IDocument> document = MakeDocument();
  CRoot& root() { return Root(*document); }
  ISelection& Selection() { return *document->Selection(); }
  void Add(std::initializer_list<std::shared_ptr<CNode>> nodes) {
    for (const auto& n : nodes) root().ChildAdd(n);
  }
};

// Every point of every sub-path of the path, on the page.
template <class Path>
std::vector<std::vector<PointF>> PagePoints(const Path& path) {
  std::vector<std::vector<PointF>> curves;
  // Includes the matrices of the groups above, so the points must be taken while the path is still
  // in the tree.
  const CMatrix3x3 ctm = path.GetCTM();
  for (const auto& curve : path.GetCurves()) {
    std::vector<PointF> points;
    for (const PointF& p : curve.m_points) points.push_back(ctm.Transform(p));
    curves.push_back(points);
  }
  return curves;
}

void ExpectSamePoints(const std::vector<PointF>& a, const std::vector<PointF>& b, const char* what) {
  // Unequal sizes end the helper here, before the loop could index past the shorter list.
  ASSERT_EQ(a.size(), b.size()) << what;
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_NEAR(a[i].x, b[i].x, 1e-3) << what << " " << i;
    EXPECT_NEAR(a[i].y, b[i].y, 1e-3) << what << " " << i;
  }
}

TEST(CombinePaths, ACircleInsideAnotherBecomesAHole) {
  Document d;
  auto big = Circle({100, 100}, 50, L"big");
  big->GetFill().m_colour = 0xFF00FF00;
  auto small = Circle({100, 100}, 10, L"small");
  auto other = Square(300, 0, 10, L"other");
  d.Add({big, small, other});
  Select({big.get(), small.get()});
  const UUID bigUuid = big->GetUuid();
  const PointF inHole{100, 100};
  // 30 from the common centre, between the radii 10 and 50, so it lies in the ring that must stay
  // filled.
  const PointF inRing{100, 70};
  // The small circle covers this point on its own, so the miss after combining is due to the hole
  // and not to a badly chosen point.
  ASSERT_TRUE(IsPathNodeUnderPoint(*small, inHole, 0));
  DidStoreLog stores(*d.document);
  EventLog log;

  EXPECT_TRUE(d.Selection().CombinePaths(EDryRun::DryRun));
  EXPECT_TRUE(log.events.empty());
  ASSERT_TRUE(d.Selection().CombinePaths(EDryRun::Perform));
  ASSERT_EQ(d.root().GetKids().size(), 2u);
  // A borrowed pointer into the tree, read only before UndoAll changes the tree again.
  const auto* combined = dynamic_cast<const CKyvBezierPath*>(d.root().GetKids().front().get());
  ASSERT_NE(combined, nullptr);
  EXPECT_EQ(combined->GetCurves().size(), 2u);
  EXPECT_EQ(combined->GetName(), L"big");
  // Keeping the UUID of the leading path means the result still counts as that node.
  EXPECT_EQ(combined->GetUuid(), bigUuid);
  EXPECT_EQ(combined->GetFill().m_colour, 0xFF00FF00u);
  EXPECT_TRUE(IsSelected(*combined));
  EXPECT_FALSE(IsPathNodeUnderPoint(*combined, inHole, 0));
  EXPECT_TRUE(IsPathNodeUnderPoint(*combined, inRing, 0));
  EXPECT_EQ(stores.calls, (std::vector<DidStoreLog::Call>{{d.document.get(), kCombine}}));
  void* sender = d.document->Selection();
  EXPECT_EQ(log.events, (std::vector<Event>{{d.document.get(), "change 1", sender}, {d.document.get(), "change 0", sender}}));

  EXPECT_EQ(UndoAll(*d.document), std::vector<std::string>{"undo.combine_paths"});
  EXPECT_EQ(KidNames(d.root()), (Names{L"big", L"small", L"other"}));
}

TEST(CombinePaths, CurvesFromDifferentlyTransformedGroupsStayOnThePage) {
  Document d;
  auto a = Circle({0, 0}, 10, L"a");
  a->SetMatrix(CMatrix3x3::MakeTranslation(5, 5));
  auto b = Circle({30, 0}, 10, L"b");
  auto c = Circle({0, 40}, 5, L"c");
  auto A = MakeGroup(L"A", {a, Square(500, 0, 1, L"a-rest")});
  // Maps (x, y) to (40 - 2y, 2x + 10). The centre of c, (0, 40) on the page, is therefore (15, 20)
  // inside A, and (10, 15) in the space of a once its shift of (5, 5) is taken off.
  A->SetMatrix(CMatrix3x3({0, -2, 40, 2, 0, 10, 0, 0, 1}));
  auto B = MakeGroup(L"B", {b, Square(600, 0, 1, L"b-rest")});
  B->SetMatrix(CMatrix3x3::MakeScale(3, 0.5f, 7, 7));
  d.Add({A, B, c});
  Select({a.get(), b.get(), c.get()});
  // Worked out before combining, which takes b and c out of the tree. The order a, b, c is also
  // the order expected of the sub-paths afterwards.
  const auto expected = [&] {
    std::vector<std::vector<PointF>> all;
    for (const auto* p : {a.get(), b.get(), c.get()})
      for (const auto& curve : PagePoints(*p)) all.push_back(curve);
    return all;
  }();
  const CMatrix3x3 aLocal = a->GetMatrix();

  ASSERT_TRUE(d.Selection().CombinePaths(EDryRun::Perform));
  const auto* combined = dynamic_cast<const CKyvBezierPath*>(A->GetKids().front().get());
  ASSERT_NE(combined, nullptr);
  // The leader's matrix stays as it was; the difference between the groups is absorbed by the
  // incoming points.
  EXPECT_EQ(combined->GetMatrix(), aLocal);
  const auto got = PagePoints(*combined);
  ASSERT_EQ(got.size(), 3u);
  for (std::size_t i = 0; i < got.size(); ++i) ExpectSamePoints(got[i], expected[i], "curve");
  // B survives because b-rest is still in it; a group left without children is removed, as the
  // next test shows.
  EXPECT_EQ(KidNames(*B), Names{L"b-rest"});
  EXPECT_EQ(KidNames(d.root()), (Names{L"A", L"B"}));
}

TEST(CombinePaths, AGroupEmptiedByCombiningIsRemoved) {
  Document d;
  auto first = Circle({0, 0}, 10, L"first");
  auto x = Circle({50, 0}, 10, L"x");
  auto y = Circle({100, 0}, 10, L"y");
  auto H = MakeGroup(L"H", {x, y});
  d.Add({first, H, Square(300, 0, 5, L"last")});
  // Selecting the group brings in the paths inside it: first, x and y make the three curves
  // counted below.
  Select({first.get(), H.get()});
  ASSERT_TRUE(d.Selection().CombinePaths(EDryRun::Perform));
  EXPECT_EQ(KidNames(d.root()), (Names{L"first", L"last"}));
  EXPECT_EQ(dynamic_cast<const CKyvBezierPath&>(*d.root().GetKids().front()).GetCurves().size(), 3u);
}

// The leader is a point curve here, so the circle is converted to that form, where two circles
// would give a CKyvBezierPath.
TEST(CombinePaths, APointCurveFirstMakesAPointCurvePath) {
  Document d;
  auto k = Square(0, 0, 10, L"k");
  auto b = Circle({50, 50}, 20, L"b");
  d.Add({k, b});
  Select({k.get(), b.get()});
  ASSERT_TRUE(d.Selection().CombinePaths(EDryRun::Perform));
  ASSERT_EQ(d.root().GetKids().size(), 1u);
  const auto* combined = dynamic_cast<const CKyvCurvePath*>(d.root().GetKids().front().get());
  ASSERT_NE(combined, nullptr);
  EXPECT_EQ(combined->GetCurves().size(), 2u);
  EXPECT_EQ(combined->GetName(), L"k");
}

TEST(CombinePaths, CardinalAndPlainBezierPathsTakePartInTripleForm) {
  const auto bezier = [] {
    std::shared_ptr<CBezierPath> path = MakeBezierPath();
    using S = StatesCornerNonCorner;
    // A single cubic segment: two corners with their two control points between them, not stored
    // as triples.
    path->AddSplitUpCurve(std::vector<PointF>{{0, 100}, {10, 120}, {20, 120}, {30, 100}},
                          std::vector<S>{S::Corner, S::NonCorner, S::NonCorner, S::Corner});
    path->SetName(L"bezier");
    return path;
  };
  const struct {
    const char* what;
    bool pointCurveFirst;
    const char* type;
  } cases[] = {
      {"a cardinal path first leads in triple form", false, "KyvBezierPath"},
      {"a point curve first takes them as point curves", true, "KyvCurvePath"},
  };
  for (const auto& c : cases) {
    Document d;
    auto cardinal = Cardinal({{0, 0}, {10, 5}, {20, 0}, {30, 5}}, L"cardinal");
    auto k = Square(0, 50, 10, L"k");
    auto plain = bezier();
    if (c.pointCurveFirst)
      d.Add({k, cardinal, plain});
    else
      d.Add({cardinal, plain, k});
    // The list is the same in both cases, so the leader is decided by the order in the tree and
    // not by the order of selecting.
    Select({cardinal.get(), plain.get(), k.get()});
    // Read beforehand, since a converted leader comes back as another type: the cardinal path
    // returns as a KyvBezierPath under its old UUID.
    const UUID firstUuid = d.root().GetKids().front()->GetUuid();

    ASSERT_TRUE(d.Selection().CombinePaths(EDryRun::Perform)) << c.what;
    ASSERT_EQ(d.root().GetKids().size(), 1u) << c.what;
    const CNode& combined = *d.root().GetKids().front();
    EXPECT_EQ(combined.GetTypeName(), c.type) << c.what;
    EXPECT_EQ(combined.GetUuid(), firstUuid) << c.what;
    EXPECT_EQ(dynamic_cast<const CPathBase&>(combined).GetCurveCount(), 3u) << c.what;
    EXPECT_TRUE(IsSelected(combined)) << c.what;
  }
}

TEST(CombinePaths, APathThatCannotBeConvertedWholeStaysOutAndInPlace) {
  Document d;
  auto b = Circle({0, 0}, 10, L"b");
  // Two points: no whole triple, so no point-curve form of this path.
  std::shared_ptr<CKyvBezierPath> broken = MakeKyvBezierPath();
  const PointF points[] = {{0, 0}, {5, 5}};
  const StatesBezierPoint states[] = {StatesBezierPoint::Handle, StatesBezierPoint::Corner};
  // With k leading, every other path needs a point-curve form. The circle has one and is absorbed,
  // giving two curves in all, while this path is left where it stands instead of being taken over
  // in part.
  broken->AddCurveWithPointTriples(points, states, 2);
  broken->SetName(L"broken");
  auto k = Square(100, 0, 10, L"k");
  d.Add({k, broken, b});
  Select({k.get(), broken.get(), b.get()});
  ASSERT_TRUE(d.Selection().CombinePaths(EDryRun::Perform));
  EXPECT_EQ(KidNames(d.root()), (Names{L"k", L"broken"}));
  EXPECT_EQ(d.root().GetKids().front()->GetTypeName(), "KyvCurvePath");
  EXPECT_EQ(dynamic_cast<const CPathBase&>(*d.root().GetKids().front()).GetCurveCount(), 2u);
}

TEST(CombinePaths, OnePathOrAFirstPathInAGroupScaledToNothingCombinesNothing) {
  {
    Document d;
    auto a = Circle({0, 0}, 10, L"a");
    d.Add({a, Circle({50, 0}, 10, L"b")});
    Select({a.get()});
    // A single path is refused even by the dry run, which wants at least two.
    EXPECT_FALSE(d.Selection().CombinePaths(EDryRun::DryRun));
    EXPECT_FALSE(d.Selection().CombinePaths(EDryRun::Perform));
  }
  Document d;
  auto a = Circle({0, 0}, 10, L"a");
  auto G = MakeGroup(L"G", {a, Square(0, 0, 1, L"g-rest")});
  // The leader's space is flattened to zero width, so points on the page cannot be mapped back
  // into it. No other path can join, and a leader alone combines nothing.
  G->SetMatrix(CMatrix3x3::MakeScale(0, 1, 0, 0));
  auto b = Circle({50, 0}, 10, L"b");
  d.Add({G, b});
  Select({a.get(), b.get()});
  EventLog log;
  // Counts the paths without trying the conversion, so true here does not promise that Perform
  // will succeed.
  EXPECT_TRUE(d.Selection().CombinePaths(EDryRun::DryRun));
  EXPECT_FALSE(d.Selection().CombinePaths(EDryRun::Perform));
  EXPECT_EQ(KidNames(d.root()), (Names{L"G", L"b"}));
  EXPECT_EQ(KidNames(*G), (Names{L"a", L"g-rest"}));
  EXPECT_TRUE(log.events.empty());
  EXPECT_FALSE(d.document->UndoRedo()->CanUndo());
}

// The first path sits 6e23 units down: the second's points in its space would lie beyond
// the drawing range, which no file holds. The second stays out, so nothing combines.
TEST(CombinePaths, APathWhosePointsWouldLeaveTheDrawingRangeStaysOut) {
  Document d;
  auto a = Circle({0, 0}, 10, L"a");
  // The centre of b, at y = 0 on the page, would be at -6e23 in this space. A float can still hold
  // that, so the refusal comes from the range of the drawing and not from an overflow.
  a->SetMatrix(CMatrix3x3::MakeTranslation(0, 6e23f));
  auto b = Circle({50, 0}, 10, L"b");
  d.Add({a, b});
  Select({a.get(), b.get()});
  EXPECT_TRUE(d.Selection().CombinePaths(EDryRun::DryRun));
  EXPECT_FALSE(d.Selection().CombinePaths(EDryRun::Perform));
  EXPECT_EQ(KidNames(d.root()), (Names{L"a", L"b"}));
  // Nothing was appended to the leader before the attempt was given up.
  EXPECT_EQ(a->GetCurves().size(), 1u);
  EXPECT_FALSE(d.document->UndoRedo()->CanUndo());
}

TEST(UncombinePaths, AOneCurvePathPassesTheDryRunButDoesNotSplit) {
  Document d;
  auto a = Circle({0, 0}, 10, L"a");
  d.Add({a});
  // With nothing selected even the dry run fails; with one path it passes, whatever the number of
  // its curves.
  EXPECT_FALSE(d.Selection().UncombinePaths(EDryRun::DryRun));
  Select({a.get()});
  EventLog log;
  EXPECT_TRUE(d.Selection().UncombinePaths(EDryRun::DryRun));
  EXPECT_FALSE(d.Selection().UncombinePaths(EDryRun::Perform));
  EXPECT_TRUE(log.events.empty());
  EXPECT_FALSE(d.document->UndoRedo()->CanUndo());
  // The very same object is still in the tree, not a copy with equal contents.
  EXPECT_EQ(d.root().GetKids().front().get(), a.get());
}

TEST(UncombinePaths, ThreeSubPathsGiveThreeSelectedPathsInOrder) {
  Document d;
  auto three = Circle({0, 0}, 10, L"three");
  // Adds two more sub-paths to the same node. With the shift of (3, 4) and the group's scale of 2,
  // the three centres lie at (6, 8), (106, 8) and (206, 8) on the page.
  AddCircle(*three, {50, 0}, 10);
  AddCircle(*three, {100, 0}, 10);
  three->SetMatrix(CMatrix3x3::MakeTranslation(3, 4));
  three->GetLine().m_width = 7;
  auto G = MakeGroup(L"G", {Square(0, 0, 1, L"before"), three, Square(0, 0, 1, L"after")});
  G->SetMatrix(CMatrix3x3::MakeScale(2, 2, 0, 0));
  d.Add({G});
  Select({three.get()});
  // The UUID and the points are taken first, as the path is replaced by its pieces.
  const UUID uuid = three->GetUuid();
  const auto pagePoints = PagePoints(*three);
  DidStoreLog stores(*d.document);
  EventLog log;

  ASSERT_TRUE(d.Selection().UncombinePaths(EDryRun::Perform));
  EXPECT_EQ(KidNames(*G), (Names{L"before", L"three", L"three", L"three", L"after"}));
  for (unsigned i = 0; i < 3; ++i) {
    const auto& piece = dynamic_cast<const CKyvBezierPath&>(*G->GetChild(1 + i));
    // Equality, not a bit test: a piece carries the selected flag and no other.
    EXPECT_EQ(piece.GetFlags(), kNodeSelected);
    EXPECT_NE(piece.GetUuid(), uuid);
    EXPECT_EQ(piece.GetLine().m_width, 7.0f);
    // Each piece keeps the matrix of the whole, so its points need no conversion to stay in place.
    EXPECT_TRUE(Near(piece.GetMatrix(), CMatrix3x3::MakeTranslation(3, 4)));
    ASSERT_EQ(piece.GetCurves().size(), 1u);
    ExpectSamePoints(PagePoints(piece).front(), pagePoints[i], "piece");
  }
  // Giving one piece the old UUID would make it pass for the whole path, so the old one must be
  // gone from the entire tree.
  for (const CNode& n : NodeRangeC(d.root())) EXPECT_NE(n.GetUuid(), uuid);
  EXPECT_EQ(stores.calls, (std::vector<DidStoreLog::Call>{{d.document.get(), kUncombine}}));
  void* sender = d.document->Selection();
  EXPECT_EQ(log.events, (std::vector<Event>{{d.document.get(), "change 1", sender}, {d.document.get(), "change 0", sender}}));

  // Combined again: the same sub-paths in the same order, under the first piece's UUID.
  const UUID firstPiece = G->GetChild(1)->GetUuid();
  // The pieces come out selected, so they can be combined straight away without another Select.
  ASSERT_TRUE(d.Selection().CombinePaths(EDryRun::Perform));
  EXPECT_EQ(KidNames(*G), (Names{L"before", L"three", L"after"}));
  const auto& again = dynamic_cast<const CKyvBezierPath&>(*G->GetChild(1));
  EXPECT_EQ(again.GetUuid(), firstPiece);
  const auto againPoints = PagePoints(again);
  ASSERT_EQ(againPoints.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) ExpectSamePoints(againPoints[i], pagePoints[i], "again");

  // Undone newest first. Afterwards the path has its original UUID again, not that of a piece.
  EXPECT_EQ(UndoAll(*d.document), (std::vector<std::string>{"undo.combine_paths", "undo.uncombine_paths"}));
  EXPECT_EQ(Find(d.root(), L"three")->GetUuid(), uuid);
}

TEST(UncombinePaths, APathInAGroupScaledToNothingStaysWhole) {
  Document d;
  auto two = Circle({0, 0}, 10, L"two");
  AddCircle(*two, {50, 0}, 10);
  auto G = MakeGroup(L"G", {two, Square(0, 0, 1, L"rest")});
  // Both axes collapse to a point, so the group's matrix has no inverse. The path has two curves
  // and could otherwise be split, but it is left alone and no undo step is stored.
  G->SetMatrix(CMatrix3x3::MakeScale(0, 0, 0, 0));
  d.Add({G});
  Select({two.get()});
  EXPECT_FALSE(d.Selection().UncombinePaths(EDryRun::Perform));
  EXPECT_EQ(G->GetKids().front().get(), two.get());
  EXPECT_FALSE(d.document->UndoRedo()->CanUndo());
}

}  // namespace

}  // namespace combine_paths_test
