#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/selection/SelectionEditingSupport.h"

namespace convert_selected_paths_test {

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

// Top level: "c1" (cardinal), the group "G" holding "b" (triples) and "k" (point curve),
// then "c2" (cardinal) and "b2" (triples).
struct Drawing {
  std::unique_ptr<IDocument> document = MakeDocument();
  std::shared_ptr<CCardinalPath> c1 = Cardinal({{0, 0}, {10, 5}, {20, 0}, {30, 5}}, L"c1");
  std::shared_ptr<CKyvBezierPath> b = Circle({50, 50}, 20, L"b");
  std::shared_ptr<CKyvCurvePath> k = Square(0, 0, 10, L"k");
  std::shared_ptr<CGroup> G = MakeGroup(L"G", {b, k});
  std::shared_ptr<CCardinalPath> c2 = Cardinal({{0, 50}, {10, 55}, {20, 50}}, L"c2");
  std::shared_ptr<CKyvBezierPath> b2 = Circle({150, 50}, 20, L"b2");
  Drawing() {
    for (const auto& n : std::vector<std::shared_ptr<CNode>>{c1, G, c2, b2}) Root(*document).ChildAdd(n);
  }
  ISelection& Selection() { return *document->Selection(); }
  std::vector<std::string> Types(const CNode& parent) {
    std::vector<std::string> types;
    for (const auto& kid : parent.GetKids()) types.push_back(kid->GetTypeName());
    return types;
  }
};

TEST(ConvertSelectedPaths, TheDryRunsAskForAPathOfAConvertedKind) {
  Drawing d;
  Select({d.c1.get(), d.c2.get()});
  EXPECT_FALSE(d.Selection().ConvertToCardinalPath(EDryRun::DryRun));
  EXPECT_FALSE(d.Selection().ConvertToKyvCurve(EDryRun::DryRun));
  EXPECT_TRUE(d.Selection().ConvertToKyvBezier(EDryRun::DryRun));
  // Nor does the real run of the other two change anything.
  EventLog log;
  EXPECT_FALSE(d.Selection().ConvertToCardinalPath(EDryRun::Perform));
  EXPECT_FALSE(d.Selection().ConvertToKyvCurve(EDryRun::Perform));
  EXPECT_TRUE(log.events.empty());
  EXPECT_FALSE(d.document->UndoRedo()->CanUndo());
  EXPECT_EQ(d.Types(Root(*d.document)), (std::vector<std::string>{"CardinalPath", "Group", "CardinalPath", "KyvBezierPath"}));
}

TEST(ConvertSelectedPaths, EachConvertedPathKeepsItsPlaceAndOneStepBringsThemAllBack) {
  Drawing d;
  Select({d.c1.get(), d.G.get(), d.c2.get()});
  const UUID c1Uuid = d.c1->GetUuid();
  const UUID kUuid = d.k->GetUuid();
  const UUID bUuid = d.b->GetUuid();
  DidStoreLog stores(*d.document);
  EventLog log;

  ASSERT_TRUE(d.Selection().ConvertToKyvBezier(EDryRun::Perform));
  CRoot& root = Root(*d.document);
  EXPECT_EQ(d.Types(root), (std::vector<std::string>{"KyvBezierPath", "Group", "KyvBezierPath", "KyvBezierPath"}));
  // The triple path of the group stays as it was; the group is not touched.
  EXPECT_EQ(d.Types(*d.G), (std::vector<std::string>{"KyvBezierPath", "KyvBezierPath"}));
  EXPECT_EQ(d.G->GetKids().front().get(), d.b.get());
  EXPECT_EQ(d.b->GetUuid(), bUuid);
  EXPECT_EQ(KidNames(root), (Names{L"c1", L"G", L"c2", L"b2"}));
  EXPECT_NE(root.GetKids().front()->GetUuid(), c1Uuid);
  EXPECT_NE(d.G->GetKids().back()->GetUuid(), kUuid);
  EXPECT_EQ(SelectedNames(root), (Names{L"c1", L"G", L"b", L"k", L"c2"}));
  EXPECT_EQ(stores.calls.size(), 1u);
  EXPECT_EQ(stores.calls.front().name,
            (Localization::LocalizableString{"undo.convert_to_kyv_bezier_curve", "Convert to Bézier Line"}));
  EXPECT_EQ(log.events, (std::vector<Event>{{d.document.get(), "change 0", d.document->Selection()}}));

  EXPECT_EQ(UndoAll(*d.document), std::vector<std::string>{"undo.convert_to_kyv_bezier_curve"});
  CRoot& restored = Root(*d.document);
  EXPECT_EQ(d.Types(restored), (std::vector<std::string>{"CardinalPath", "Group", "CardinalPath", "KyvBezierPath"}));
  EXPECT_EQ(restored.GetKids().front()->GetUuid(), c1Uuid);
  EXPECT_EQ(Find(restored, L"k")->GetUuid(), kUuid);
}

TEST(ConvertSelectedPaths, TriplePathsBecomePointLinesOrCardinalPaths) {
  const struct {
    const char* what;
    bool cardinal;
    const char* type;
    const char* key;
  } cases[] = {
      {"to point lines", false, "KyvCurvePath", "undo.convert_to_kyv_curve"},
      {"to cardinal paths", true, "CardinalPath", "undo.convert_to_cardinal_path"},
  };
  for (const auto& c : cases) {
    Drawing d;
    Select({d.G.get(), d.b2.get()});
    const UUID bUuid = d.b->GetUuid();
    ISelection& s = d.Selection();
    EXPECT_TRUE(c.cardinal ? s.ConvertToCardinalPath(EDryRun::DryRun) : s.ConvertToKyvCurve(EDryRun::DryRun)) << c.what;
    ASSERT_TRUE(c.cardinal ? s.ConvertToCardinalPath(EDryRun::Perform) : s.ConvertToKyvCurve(EDryRun::Perform)) << c.what;
    const CNode& first = *d.G->GetKids().front();
    EXPECT_EQ(first.GetTypeName(), c.type) << c.what;
    EXPECT_NE(first.GetUuid(), bUuid) << c.what;
    EXPECT_TRUE(IsSelected(first)) << c.what;
    EXPECT_EQ(Root(*d.document).GetKids().back()->GetTypeName(), c.type) << c.what;
    // The point-curve path of the group is no triple path and stays.
    EXPECT_EQ(d.G->GetKids().back().get(), d.k.get()) << c.what;
    EXPECT_EQ(UndoAll(*d.document), std::vector<std::string>{c.key}) << c.what;
  }
}

// A point line that reaches to y = 1.276e7, within the drawing range, and whose end handle
// a conversion to a Bezier line draws out to 1.71e7, beyond it: the drawing would save but
// never open again. The conversion is refused for the whole selection before anything
// changes: no undo step, no notice; the dry run answers as the run, so the menu never
// offers it.
TEST(ConvertSelectedPaths, AConversionWhoseHandlesWouldLeaveTheDrawingRangeChangesNothing) {
  Drawing d;
  std::shared_ptr<CKyvCurvePath> far = MakeKyvCurvePath();
  const PointF points[3] = {{0, 0}, {100, 100}, {0, 1.276e7f}};
  const int kinds[3] = {1, 0, 0};
  far->AddCurve(points, kinds, 3);
  Root(*d.document).ChildAdd(far);
  Select({d.c1.get(), far.get()});
  DidStoreLog stores(*d.document);
  EventLog log;
  EXPECT_FALSE(d.Selection().ConvertToKyvBezier(EDryRun::DryRun));
  EXPECT_FALSE(d.Selection().ConvertToKyvBezier(EDryRun::Perform));
  EXPECT_EQ(d.Types(Root(*d.document)),
            (std::vector<std::string>{"CardinalPath", "Group", "CardinalPath", "KyvBezierPath", "KyvCurvePath"}));
  EXPECT_EQ(Root(*d.document).GetKids().front().get(), d.c1.get());
  EXPECT_EQ(Root(*d.document).GetKids().back().get(), far.get());
  EXPECT_TRUE(stores.calls.empty());
  EXPECT_TRUE(log.events.empty());
  EXPECT_FALSE(d.document->UndoRedo()->CanUndo());
  // Without it the rest converts.
  far->RemoveFlags(kNodeSelected);
  EXPECT_TRUE(d.Selection().ConvertToKyvBezier(EDryRun::DryRun));
  EXPECT_TRUE(log.events.empty());
  EXPECT_FALSE(d.document->UndoRedo()->CanUndo());
  EXPECT_TRUE(d.Selection().ConvertToKyvBezier(EDryRun::Perform));
  EXPECT_EQ(Root(*d.document).GetKids().front()->GetTypeName(), "KyvBezierPath");
}

// A triple sub-path of count points whose poly-Bezier runs back and forth between the
// corners (-m, -m) and (m, m), every side of its control polygon as long as it can be.
void AddZigZag(CKyvBezierPath& path, std::size_t count, float m) {
  std::vector<PointF> points(count);
  std::vector<StatesBezierPoint> states(count, StatesBezierPoint::Handle);
  for (std::size_t i = 0; i < count; ++i) {
    const float v = i == 0 || (i - 1) % 2 == 0 ? -m : m;
    points[i] = {v, v};
    if (i % 3 == 1) states[i] = StatesBezierPoint::Corner;
  }
  path.AddCurveWithPointTriples(points.data(), states.data(), count);
}

// The menus' dry run answers what converting says, for paths the fit takes in its stride
// and for those at its edges: points at and beyond the range, none at all, paths so long
// that the lattice grows coarser than the range and the conversion is refused.
TEST(ConvertSelectedPaths, TheDryRunOfARefitAnswersAsTheRefit) {
  constexpr float kRange = 16777216.0f;
  using S = StatesBezierPoint;
  const auto triples = [](std::vector<PointF> points) {
    return [points](CKyvBezierPath& path) {
      const std::vector<S> states(points.size(), S::Corner);
      path.AddCurveWithPointTriples(points.data(), states.data(), points.size());
    };
  };
  const struct {
    const char* what;
    std::function<void(CKyvBezierPath&)> make;
    bool converts;
  } cases[] = {
      {"a circle", [](CKyvBezierPath& p) { AddCircle(p, {50, 50}, 20); }, true},
      {"two circles", [](CKyvBezierPath& p) {
         AddCircle(p, {50, 50}, 20);
         AddCircle(p, {50, 50}, 10);
       }, true},
      {"a circle near the range's corner", [](CKyvBezierPath& p) { AddCircle(p, {kRange - 30, -kRange + 30}, 20); }, true},
      {"points on the range's edge", triples({{-kRange, -kRange}, {-kRange, kRange}, {kRange, kRange},
                                              {kRange, -kRange}, {0, 0}, {-kRange, kRange}}), true},
      {"a point beyond the range", triples({{0, 0}, {10, 10}, {20, 0}, {30, kRange + 16}, {40, 0}, {50, 10}}), true},
      {"a point that is not a number", triples({{0, 0}, {10, 10}, {20, 0}, {30, NAN}, {40, 0}, {50, 10}}), true},
      {"no sub-paths", [](CKyvBezierPath&) {}, true},
      {"one anchor", triples({{0, 0}, {10, 10}, {20, 0}}), true},
      {"every point in one place", triples({{7, 7}, {7, 7}, {7, 7}, {7, 7}, {7, 7}, {7, 7}}), true},
      {"no whole triples", triples({{0, 0}, {10, 10}, {20, 0}, {30, 10}}), true},
      {"8,192 points across the range", [](CKyvBezierPath& p) { AddZigZag(p, 8192, kRange); }, true},
      {"12,000 points across the range", [](CKyvBezierPath& p) { AddZigZag(p, 12000, kRange); }, true},
      {"18,000 points across the range", [](CKyvBezierPath& p) { AddZigZag(p, 18000, kRange); }, false},
      {"18,000 points within a tenth of it", [](CKyvBezierPath& p) { AddZigZag(p, 18000, kRange / 10); }, true},
  };
  for (const bool cardinal : {false, true}) {
    for (const auto& c : cases) {
      const std::unique_ptr<IDocument> document = MakeDocument();
      std::shared_ptr<CKyvBezierPath> path = MakeKyvBezierPath();
      c.make(*path);
      Root(*document).ChildAdd(path);
      Select({path.get()});
      ISelection& s = *document->Selection();
      const EDryRun dry = EDryRun::DryRun, perform = EDryRun::Perform;
      const bool offered = cardinal ? s.ConvertToCardinalPath(dry) : s.ConvertToKyvCurve(dry);
      const bool converted = cardinal ? s.ConvertToCardinalPath(perform) : s.ConvertToKyvCurve(perform);
      EXPECT_EQ(offered, converted) << c.what << (cardinal ? ", to a cardinal path" : ", to a point line");
      EXPECT_EQ(converted, c.converts) << c.what << (cardinal ? ", to a cardinal path" : ", to a point line");
    }
  }
}

TEST(ConvertSelectedPaths, NothingSelectedConvertsNothing) {
  Drawing d;
  EventLog log;
  ISelection& s = d.Selection();
  for (const EDryRun run : {EDryRun::DryRun, EDryRun::Perform}) {
    EXPECT_FALSE(s.ConvertToCardinalPath(run));
    EXPECT_FALSE(s.ConvertToKyvCurve(run));
    EXPECT_FALSE(s.ConvertToKyvBezier(run));
  }
  EXPECT_TRUE(log.events.empty());
  EXPECT_FALSE(d.document->UndoRedo()->CanUndo());
}

}  // namespace

}  // namespace convert_selected_paths_test
