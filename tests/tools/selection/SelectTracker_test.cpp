// The select tracker on small documents: its transform stack, snap helpers, reports to the
// transform window, and the drags of each handle with their undo steps.
#include "tools/selection/SelectTracker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "tools/ToolTestFixture.h"
#include "document/DocumentNotifications.h"
#include "document/IProperties.h"
#include "document/IUndoRedo.h"
#include "draw/Group.h"
#include "draw/KyvCurvePath.h"
#include "draw/NodeAlgorithms.h"
#include "draw/NodeIterator.h"
#include "draw/RandomDrawingEdits.h"
#include "draw/Root.h"
#include "tools/selection/SnapToolHelper.h"
#include "tools/selection/TrackerPartSupport.h"

namespace select_tracker_test {

using namespace KyvSoftware::RorodIdev;
using KyvSoftware::optional;
using KyvSoftware::Maths::AffineTransform;
using KyvSoftware::Maths::TransformPoint;
using ToolTest::ExpectRect;

namespace {

// Drives the select tracker directly, without a selection tool around it, on documents built in
// memory. A scene adds paths, has the tracker read the selection, then calls its parts or sends
// transform notifications; observers record the reports, undo names and document changes that come
// back. The tracker keeps the selection's rectangle as first read and a transform stack on top of
// it, so a drag changes the stack and the paths while the rectangle stays until the selection is
// read again. Pure helpers, such as the stack's matrix, the scale solver and the snap adjusters,
// are checked on their own with numbers worked by hand.
constexpr double kPi = std::numbers::pi;

// Part indices in the order the tracker builds them.
enum Part : std::size_t {
  // These values index tracker->parts, so they must follow any change in the order or number of
  // parts; the tests expect eleven.
  kMove = 0,
  kSkewX = 1,
  kSkewY = 2,
  kFlipUpDown = 3,
  kFlipLeftRight = 4,
  kCorner0 = 5,
  kCorner1 = 6,
  // Corner 3 comes before corner 2 in the part list; the size test checks corner 2's index through
  // GetTrackerType.
  kCorner3 = 7,
  kCorner2 = 8,
  kRotate = 9,
  kRotateOrigin = 10,
};

struct Delegate : ToolTest::PlainToolDelegate {
  using PlainToolDelegate::PlainToolDelegate;
  // Reports go out only while this returns true; a test clears inStack to see them stop.
  bool SelectionToolIsInStack() override { return inStack; }
  bool inStack = true;
};

// One notification as the observer received it, with the set of changed kinds kept apart from the
// values, since the values hold more than what changed.
struct Report {
  std::set<ESelectionTransformType> changed;
  SelectionTransformValue value;
  IDocument* document;
  ESelectionNotifyContext context;
};

std::shared_ptr<CKyvCurvePath> Path(std::vector<PointF> points) {
  std::shared_ptr<CKyvCurvePath> path = MakeKyvCurvePath();
  // One corner flag for each point, all set, so the paths are straight-sided and their boxes
  // follow from the points alone.
  const std::vector<int> corners(points.size(), 1);
  path->AddCurve(points.data(), corners.data(), points.size());
  return path;
}

// The first point is repeated at the end to close the outline, so there are five stored points.
// Width or height may be zero.
std::shared_ptr<CKyvCurvePath> Rectangle(float x, float y, float w, float h) {
  return Path({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}, {x, y}});
}

// A document whose selection the tracker follows, with its reports and undo steps recorded.
struct Scene {
  // The delegate takes the document's pointer, so document must stay declared before it. The
  // tracker and the observers hold pointers into this object, so a Scene must stay where it was
  // built.
  Scene() : document(MakeDocument()), delegate(document.get()), tracker(MakeSelectTracker()) {
    tracker->delegate = &delegate;
    tokens.AddObserver(
        [this](const std::set<ESelectionTransformType>& changed, const SelectionTransformValue& value, IDocument* d,
               ESelectionNotifyContext context) {
          // The same notification also carries requests to the tracker, to apply values or to send
          // a report; only the tracker's answers are recorded.
          if (context == SelectionNotifyReport) reports.push_back({changed, value, d, context});
        },
        g_selectionTransformNotification);
    tokens.AddObserver(
        [this](IDocument*, const DocumentChangeFlags&, void* sender) {
          // Counts only changes the tracker itself sent; those from an undo or from a test have
          // another sender.
          if (sender == SelectTracker::GetSenderContext()) ++trackerChanges;
        },
        g_ntfyDocumentDidChange);
    document->UndoRedo()->SetNtfyDidStoreUndoStateFunction(
        [this](IDocument*, const Localization::LocalizableString& name) { undoNames.push_back(name.defaultText); });
  }

  // Puts the path under the given group, or under the root when group is null. The tracker does
  // not take this as its cue: call Update afterwards to have it read the selection.
  std::shared_ptr<CKyvCurvePath> Add(std::shared_ptr<CKyvCurvePath> path, bool selected = true,
                                     CGroupBase* group = nullptr) {
    if (selected) path->AddFlags(kNodeSelected);
    (group != nullptr ? *group : Root()).ChildAdd(path);
    return path;
  }
  // The cast is to a reference, so a root that is no group throws std::bad_cast here and does not
  // go on with a null pointer.
  CGroupBase& Root() { return dynamic_cast<CGroupBase&>(*document->RootNode()->GetAsNode()); }
  void Update() { tracker->UpdateSelection({}); }
  RectF Bounds(const CNode& node) { return GetBBoxRecurse(node, false, CMatrix3x3()); }

  std::unique_ptr<IDocument> document;
  Delegate delegate;
  std::shared_ptr<SelectTracker> tracker;
  KyvSoftware::CNotifierBucket tokens;
  std::vector<Report> reports;
  std::vector<std::string> undoNames;
  int trackerChanges = 0;
};

// Stored point i of the path's first curve where it shows in the document.
PointF Placed(const CKyvCurvePath& path, std::size_t i) {
  // Applies the first two rows of the matrix, stored row by row with the translation in entries 2
  // and 5. Stored points may stay as they were while the matrix moves them, so tests compare
  // placed points.
  const CMatrix3x3 m = path.GetCTM();
  const PointF p = path.GetCurves()[0].m_points[i];
  return {m.m[0] * p.x + m.m[1] * p.y + m.m[2], m.m[3] * p.x + m.m[4] * p.y + m.m[5]};
}

void ExpectPoint(PointF a, PointF b, float tolerance = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
}

}  // namespace

TEST(SelectTrackerTransformStack, KnownTransforms) {
  SelectTrackerTransformStack neutral;
  neutral.origin = {5, 7};
  // The origin is moved to zero and back around the other steps, so with none of them set the two
  // moves cancel.
  EXPECT_EQ(neutral.ToAffineTransform(), AffineTransform());

  SelectTrackerTransformStack flip;
  flip.origin = {10, 0};
  flip.flipX = true;
  // Mirrored about x = 10: 2 * 10 - 3 = 17, with y untouched.
  EXPECT_EQ(TransformPoint(flip.ToAffineTransform(), PointF{3, 5}), (PointF{17, 5}));

  SelectTrackerTransformStack scaled;
  scaled.scaleX = 2;
  scaled.sheerX = 1;
  // Scaling comes before the shear: x = 2 * 1 + 1 * 1 = 3. The other order would give 2 * (1 + 1)
  // = 4.
  EXPECT_EQ(TransformPoint(scaled.ToAffineTransform(), PointF{1, 1}), (PointF{3, 1}));

  SelectTrackerTransformStack sheared;
  sheared.sheerX = 1;
  sheared.sheerY = 1;
  EXPECT_EQ(TransformPoint(sheared.ToAffineTransform(), PointF{1, 0}), (PointF{1, 1}));
  // The x shear acts first: (0, 1) becomes (1, 1), then y gains x and gives (1, 2). The other
  // order would end at (1, 1).
  EXPECT_EQ(TransformPoint(sheared.ToAffineTransform(), PointF{0, 1}), (PointF{1, 2}));

  // Turning a quarter on the y-down canvas: x towards y.
  SelectTrackerTransformStack turned;
  // The stack holds radians, while the reports give degrees.
  turned.rotation = static_cast<float>(kPi / 2);
  ExpectPoint(TransformPoint(turned.ToAffineTransform(), PointF{1, 0}), {0, 1});
}

TEST(SelectTrackerTransformStack, KeptPointsAndSolvedScales) {
  SelectTrackerTransformStack stack;
  stack.scaleX = 2;
  // The point is given where it shows after the old transform, and must still show there once the
  // rotation is set. Only the translation can make up for that.
  AdjustForRotateOperation({5, 5}, 0.5f, stack);
  // The old transform is rebuilt here because the stack has already changed. Its inverse takes (5,
  // 5) to (2.5, 5), the source point that the new stack must bring back to (5, 5).
  const optional<AffineTransform> inverse = Inverse(SelectTrackerTransformStack{.scaleX = 2}.ToAffineTransform());
  ExpectPoint(TransformPoint(stack.ToAffineTransform(), TransformPoint(*inverse, PointF{5, 5})), {5, 5});
  EXPECT_FLOAT_EQ(stack.rotation, 0.5f);
  EXPECT_EQ(stack.scaleX, 2);

  SelectTrackerTransformStack twice;
  AdjustForSheerXOperation({3, 4}, 0.25f, twice);
  const AffineTransform once = twice.ToAffineTransform();
  // The shear is an absolute value, not an increment: giving 0.25 a second time must neither
  // double it nor shift the translation.
  AdjustForSheerXOperation({3, 4}, 0.25f, twice);
  const AffineTransform again = twice.ToAffineTransform();
  EXPECT_FLOAT_EQ(again.c, once.c);
  EXPECT_NEAR(again.tx, once.tx, 1e-5);

  // Points on one vertical or horizontal line: no solution, nothing changes.
  SelectTrackerTransformStack solid;
  solid.translation = {1, 2};
  // The arguments pair a source point with its target, twice. Both sources have x = 0 here and y =
  // 0 in the next call, so one scale would need a division by zero.
  EXPECT_THROW(AdjustForScaleOperation(0, 0, 0, 0, 0, 10, 5, 5, solid), DivideByZero);
  EXPECT_THROW(AdjustForScaleOperation(0, 0, 0, 0, 10, 0, 5, 5, solid), DivideByZero);
  // The throw comes before any field is written, so a caller may catch it and go on with the old
  // stack.
  EXPECT_EQ(solid.translation, (PointF{1, 2}));
  EXPECT_EQ(solid.scaleX, 1);

  SelectTrackerTransformStack solved;
  // (0, 0) goes to (10, 20) and (4, 2) to (18, 26): the scales are 8 / 4 = 2 and 6 / 2 = 3, and
  // the translation is (10, 20).
  AdjustForScaleOperation(0, 0, 10, 20, 4, 2, 18, 26, solved);
  EXPECT_FLOAT_EQ(solved.scaleX, 2);
  EXPECT_FLOAT_EQ(solved.scaleY, 3);
  EXPECT_EQ(solved.translation, (PointF{10, 20}));
  AdjustForScaleOperation(0, 0, 0, 0, 1, 1, 0, 1, solved);
  // A scale of zero would flatten the selection beyond recovery, so it is held at 1e-8 away from
  // zero, on the side of its sign: -1e-10 becomes -1e-8.
  EXPECT_EQ(solved.scaleX, 1e-8f);
  AdjustForScaleOperation(0, 0, 0, 0, 1, 1, -1e-10f, 1, solved);
  EXPECT_EQ(solved.scaleX, -1e-8f);
}

TEST(SnapToolHelper, AdjustersFromTheDocumentsSettings) {
  Scene scene;
  IProperties& properties = *scene.document->Properties();
  // Without a document: pass-through.
  ToolTest::PlainToolDelegate empty;
  // Both start at values the call must overwrite; otherwise the checks would pass on untouched
  // variables.
  SnapToolHelper::Type type = SnapToolHelper::DocumentAdjustor;
  SnapToolHelper::SnapType snap = SnapToolHelper::SnapToGrid;
  auto passThrough = SnapToolHelper::MakePointAdjustForGridAndLine(&empty, 5, {}, &type);
  EXPECT_EQ(passThrough({3, 4}, &snap), (PointF{3, 4}));
  EXPECT_EQ(snap, SnapToolHelper::NotSnapped);
  EXPECT_EQ(type, SnapToolHelper::PassThrough);
  // This variant returns an empty function when there is nothing to snap to, so callers must test
  // it before calling.
  EXPECT_FALSE(SnapToolHelper::MakePointAdjustForGridOrNothing(&empty));

  // Grid snapping off: nothing to snap to.
  EXPECT_FALSE(SnapToolHelper::MakePointAdjustForGridOrNothing(&scene.delegate));
  SnapToolHelper::MakePointAdjustForGrid(&scene.delegate, &type);
  EXPECT_EQ(type, SnapToolHelper::PassThrough);

  properties.SetSnapToGrid(true);
  properties.SetGridSize(100);
  properties.SetGridDivisions(IProperties::GridDivisions1);
  auto grid = SnapToolHelper::MakePointAdjustForGridOrNothing(&scene.delegate);
  ASSERT_TRUE(grid);
  // Each coordinate goes to the nearest multiple of 100, below zero as well: -260 is nearer to
  // -300 than to -200.
  EXPECT_EQ(grid({130, -260}), (PointF{100, -300}));
  auto knife = SnapToolHelper::MakePointAdjustForGrid(&scene.delegate, &type);
  EXPECT_EQ(type, SnapToolHelper::DocumentAdjustor);
  EXPECT_EQ(knife({-40, 10}, &snap), (PointF{0, 0}));
  EXPECT_EQ(snap, SnapToolHelper::SnapToGrid);

  // Lines within 5 view pixels at zoom 2: 2.5 units.
  properties.SetSnapToGrid(false);
  properties.SetSnapToLine(true);
  // Its top edge runs along y = -300 from x = -300 to -100, so the probes at x = -200 are well
  // away from the corners.
  scene.Add(Rectangle(-300, -300, 200, 200), false);
  scene.delegate.zoom = 2;
  auto line = SnapToolHelper::MakePointAdjustForGridAndLine(&scene.delegate, 5, {}, &type);
  EXPECT_EQ(type, SnapToolHelper::DocumentAdjustor);
  // 2 units from the edge, within the 2.5 allowed; the probe at y = -297 is 3 away and comes back
  // unchanged.
  const PointF near = line({-200, -298}, &snap);
  EXPECT_EQ(snap, SnapToolHelper::SnapToLine);
  EXPECT_NEAR(near.y, -300, 0.5);
  EXPECT_EQ(line({-200, -297}, &snap), (PointF{-200, -297}));
  EXPECT_EQ(snap, SnapToolHelper::NotSnapped);

  properties.SetSnapToGrid(true);
  // A line from (0, 0) to (0.3, 0.4) is only half a unit long and yields no adjuster, although
  // grid snapping is on.
  EXPECT_FALSE(SnapToolHelper::MakePointAdjustForSelectScaleConstrained(&scene.delegate, 0, 0, 0.3f, 0.4f));
  auto constrained = SnapToolHelper::MakePointAdjustForSelectScaleConstrained(&scene.delegate, 0, 0, 100, 100);
  ASSERT_TRUE(constrained);
  const PointF onDiagonal = constrained({190, 210});
  // The snapped point must stay on the line through (0, 0) and (100, 100), or the drag would lose
  // its proportions.
  EXPECT_EQ(onDiagonal.x, onDiagonal.y);
}

TEST(SelectTracker, NothingSelectedAndAvailableKinds) {
  Scene scene;
  scene.Add(Rectangle(0, 0, 100, 50), false);
  scene.Update();
  EXPECT_TRUE(scene.tracker->parts.empty());
  // With no selection there is no area to redraw, and that is told apart from an empty rectangle.
  EXPECT_FALSE(scene.tracker->CalculateTrackerRenderArea());
  ASSERT_FALSE(scene.reports.empty());
  EXPECT_EQ(scene.reports.back().changed,
            (std::set<ESelectionTransformType>{SelectionTransformNothingSelected, SelectionTransformAvailability}));
  EXPECT_TRUE(scene.reports.back().value.available.empty());

  const struct {
    RectF rect;
    std::set<ESelectionTransformType> available;
  } cases[] = {
      {{0, 0, 0, 100}, {SelectionTransformHeight, SelectionTransformRotation, SelectionTransformSheerX, SelectionTransformSheerY}},
      {{0, 0, 0, 0}, {SelectionTransformRotation, SelectionTransformSheerX, SelectionTransformSheerY}},
      {{0, 0, 10.4f, 20.5f},
       {SelectionTransformWidth, SelectionTransformHeight, SelectionTransformRotation, SelectionTransformSheerX,
        SelectionTransformSheerY}},
  };
  for (const auto& c : cases) {
    // The rectangle is set directly, with no selected path behind it, and a report follows at
    // once.
    scene.tracker->SetRectPreTransform(c.rect, {});
    EXPECT_EQ(scene.reports.back().value.available, c.available);
    // All parts are built even for a rectangle without size; what may be changed is told by the
    // available kinds.
    EXPECT_EQ(scene.tracker->parts.size(), 11u);
  }
  // Unrounded, so that a width typed from it is the width made.
  EXPECT_EQ(scene.reports.back().value.width, 10.4f);
  EXPECT_EQ(scene.reports.back().value.height, 20.5f);

  SelectTrackerTransformStack turned;
  turned.rotation = static_cast<float>(-kPi / 2);
  scene.tracker->SetRectPreTransform(RectF{0, 0, 10, 10}, turned);
  // A quarter turn backwards is reported as 270 degrees, not as -90.
  EXPECT_NEAR(scene.reports.back().value.rotation, 270, 1e-3);
  // Without a selection tool in the stack nothing is reported.
  const std::size_t count = scene.reports.size();
  scene.delegate.inStack = false;
  scene.tracker->FireSelectionTransformNotifications();
  EXPECT_EQ(scene.reports.size(), count);
}

TEST(SelectTracker, GroupsFullySelectedStandAsOneRectangle) {
  Scene scene;
  auto group = std::make_shared<CGroup>();
  scene.Root().ChildAdd(group);
  auto a = scene.Add(Rectangle(0, 0, 10, 10), true, group.get());
  auto b = scene.Add(Rectangle(20, 0, 10, 10), true, group.get());
  scene.Add(Rectangle(100, 100, 10, 10));
  scene.Update();
  // Three selected paths but two rectangles: a and b fill their group and share one from x 0 to
  // 30, and the third path has its own.
  EXPECT_FALSE(scene.tracker->singleObject);
  ASSERT_EQ(scene.tracker->objectRects.size(), 2u);
  ExpectRect(scene.tracker->objectRects[0], {0, 0, 30, 10});
  ExpectRect(*scene.tracker->rect, {0, 0, 110, 110});

  b->RemoveFlags(kNodeSelected);
  a->AddFlags(kNodeSelected);
  // With b left out the group is only partly selected, so its selected paths stand one by one.
  auto c = scene.Add(Rectangle(40, 0, 10, 10), true, group.get());
  scene.Update();
  EXPECT_EQ(scene.tracker->objectRects.size(), 3u);  // a, c and the lone rectangle

  b->RemoveFlags(kNodeSelected);
  c->RemoveFlags(kNodeSelected);
  // The root's last child is the lone rectangle. Clearing it leaves a as the only selected path.
  for (CNode* n : {static_cast<CNode*>(scene.Root().GetKids().back().get())}) n->RemoveFlags(kNodeSelected);
  scene.Update();
  EXPECT_TRUE(scene.tracker->singleObject);
  // For a single object the overall rectangle says it all, so no object rectangles are kept beside
  // it.
  EXPECT_TRUE(scene.tracker->objectRects.empty());
  ExpectRect(*scene.tracker->rect, {0, 0, 10, 10});
}

// Every top-level object selected, a group among them: the root's own paths stand as one
// rectangle each time the walk comes back to them, as first recorded.
TEST(SelectTracker, AllSelectedAroundAGroupGivesTheRootsPathsAndTheGroupInWalkOrder) {
  Scene scene;
  scene.Add(Rectangle(0, 0, 10, 10));
  auto group = std::make_shared<CGroup>();
  // The group carries the flag itself here, unlike in the test above, where only its paths do.
  group->AddFlags(kNodeSelected);
  scene.Root().ChildAdd(group);
  scene.Add(Rectangle(20, 40, 10, 10), true, group.get());
  scene.Add(Rectangle(40, 40, 10, 10), true, group.get());
  scene.Add(Rectangle(100, 0, 10, 20));
  scene.Add(Rectangle(0, 100, 5, 5));
  scene.Update();
  EXPECT_FALSE(scene.tracker->singleObject);
  ASSERT_EQ(scene.tracker->objectRects.size(), 3u);
  // The union of the root's three paths: right to 110 from the one at x = 100, down to 105 from
  // the one at y = 100.
  ExpectRect(scene.tracker->objectRects[0], {0, 0, 110, 105});
  ExpectRect(scene.tracker->objectRects[1], {20, 40, 30, 10});
  ExpectRect(scene.tracker->objectRects[2], {0, 0, 110, 105});
  ExpectRect(*scene.tracker->rect, {0, 0, 110, 105});
}

TEST(SelectTracker, TransformWindowRequests) {
  Scene scene;
  auto path = scene.Add(Rectangle(0, 0, 100, 50));
  scene.Update();
  SelectionTransformValue value;
  value.scaleX = 2;
  value.scaleY = 3;
  // The set says which values to take; rotation and shears in the same struct are left alone.
  g_selectionTransformNotification.Notify(std::set<ESelectionTransformType>{SelectionTransformWidth, SelectionTransformHeight},
                                          value, scene.document.get(), SelectionNotifyApply);
  EXPECT_EQ(scene.undoNames, std::vector<std::string>{"Transform"});
  // About the centre (50, 25).
  ExpectRect(scene.Bounds(*path), {-50, -50, 200, 150});
  EXPECT_EQ(scene.tracker->stack.scaleX, 2);

  // Another document, a report, or a value that is not a number: nothing happens.
  auto other = MakeDocument();
  // A different scale from the one in force, so that a request wrongly taken would show in the
  // bounds.
  value.scaleX = 5;
  g_selectionTransformNotification.Notify(std::set<ESelectionTransformType>{SelectionTransformWidth}, value, other.get(),
                                          SelectionNotifyApply);
  g_selectionTransformNotification.Notify(std::set<ESelectionTransformType>{SelectionTransformWidth}, value,
                                          scene.document.get(), SelectionNotifyReport);
  value.rotation = std::nanf("");
  value.sheerX = INFINITY;
  g_selectionTransformNotification.Notify(
      std::set<ESelectionTransformType>{SelectionTransformRotation, SelectionTransformSheerX}, value,
      scene.document.get(), SelectionNotifyApply);
  ExpectRect(scene.Bounds(*path), {-50, -50, 200, 150});
  EXPECT_EQ(scene.tracker->stack.rotation, 0);

  // The tracker's own changes keep its stack; an undo makes it read the selection afresh.
  const std::size_t reports = scene.reports.size();
  // An empty set asks for no change, so the leftover not-a-number in value does no harm; exactly
  // one report answers.
  g_selectionTransformNotification.Notify(std::set<ESelectionTransformType>{}, value, scene.document.get(),
                                          SelectionNotifyRequestReport);
  EXPECT_EQ(scene.reports.size(), reports + 1);
  // The undo changes the document with a sender other than the tracker, so the stack starts again
  // from neutral and the rectangle is read from the restored path.
  scene.document->UndoRedo()->ApplyUndo();
  EXPECT_EQ(scene.tracker->stack.scaleX, 1);
  ExpectRect(*scene.tracker->rect, {0, 0, 100, 50});
}

TEST(SelectTracker, KeptBoxesFollowEveryEditOfTheSelectedPaths) {
  Scene scene;
  auto group = std::make_shared<CGroup>();
  scene.Root().ChildAdd(group);
  auto inner1 = scene.Add(Rectangle(0, 0, 10, 10), true, group.get());
  auto inner2 = scene.Add(Path({{20, 0}, {40, 15}, {25, 30}}), true, group.get());
  auto loose = scene.Add(Path({{100, 100}, {130, 90}, {140, 140}, {105, 150}}));
  scene.Add(Rectangle(-50, -50, 5, 5), false);
  // Compares what the tracker holds with a reading made from scratch, bit for bit: even a rounding
  // difference means that a kept box was not computed the same way.
  const auto expectFresh = [&](const std::string& what) {
    const SelectTrackerUpdateResult fresh = SelectTrackerUpdate(scene.Root());
    ASSERT_TRUE(scene.tracker->rect.has_value()) << what;
    EXPECT_EQ(std::memcmp(&*scene.tracker->rect, &*fresh.bounds, sizeof(RectF)), 0) << what;
    ASSERT_EQ(scene.tracker->objectRects.size(), fresh.objectRects.size()) << what;
    for (std::size_t i = 0; i < fresh.objectRects.size(); ++i)
      EXPECT_EQ(std::memcmp(&scene.tracker->objectRects[i], &fresh.objectRects[i], sizeof(RectF)), 0) << what;
  };
  scene.Update();
  expectFresh("first");
  const RectF first = *scene.tracker->rect;

  const auto changed = [&] {
    // The null sender marks the change as not the tracker's own, which makes it read the selection
    // again.
    g_ntfyDocumentDidChange.Notify(scene.document.get(), DocumentChangeFlags{EDocumentChangeFlag::Objects}, nullptr);
  };
  // Edits made behind the tracker's back, without raising change ids.
  loose->GetCurves()[0].m_points[2] = PointF{300, 310};
  changed();
  expectFresh("reshaped");
  // The edited point lies at x = 300 and the group starts at 0, so a stale box, 140 wide, would
  // fail here.
  EXPECT_GE(scene.tracker->rect->width, 300);
  // Only the group's matrix changes; its paths' own points and matrices do not, yet their boxes
  // must move.
  group->SetMatrix(CMatrix3x3::MakeTranslation(-20, 5));
  changed();
  expectFresh("group moved");
  inner2->SetMatrix(CMatrix3x3::MakeScale(2, 2, 0, 0));
  changed();
  expectFresh("path scaled");
  group->SetMatrix(CMatrix3x3());
  inner2->SetMatrix(CMatrix3x3());
  loose->GetCurves()[0].m_points[2] = PointF{140, 140};
  changed();
  expectFresh("put back");
  EXPECT_EQ(std::memcmp(&*scene.tracker->rect, &first, sizeof(RectF)), 0);

  // A move through the transform window and its undo, which puts copies back.
  SelectionTransformValue value;
  value.scaleX = 3;
  g_selectionTransformNotification.Notify(std::set<ESelectionTransformType>{SelectionTransformWidth}, value,
                                          scene.document.get(), SelectionNotifyApply);
  // The tracker's own change leaves its rectangle as it was before the transform, so it is told to
  // read the scaled paths before the comparison.
  scene.Update();
  expectFresh("scaled");
  EXPECT_NE(scene.tracker->rect->width, first.width);
  // No Update here: the notification from the undo must be enough.
  scene.document->UndoRedo()->ApplyUndo();
  expectFresh("undone");
  EXPECT_EQ(std::memcmp(&*scene.tracker->rect, &first, sizeof(RectF)), 0);
  (void)inner1;
}

TEST(SelectTracker, CrowdedHandlesGiveWay) {
  Delegate delegate;
  // The delegate is captured by reference, so the zoom set further down counts in the later call.
  const auto visibility = [&](float w, float h) {
    std::vector<TrackerHandlePosition> handles =
        GetTrackerHandlePositions({{0, 0}, {w, 0}, {w, h}, {0, h}}, delegate);
    CalculateTrackerHandleVisibility(handles);
    std::vector<int> visible;
    for (const auto& handle : handles) visible.push_back(handle.visible);
    return visible;  // corners 0, 1, 2, 3, flips up-down and left-right, rotate
  };
  EXPECT_EQ(visibility(100, 100), (std::vector<int>{1, 1, 1, 1, 1, 1, 1}));
  // The corners, 34 apart, keep their places; the flips and the rotate handle between them give
  // way first.
  EXPECT_EQ(visibility(34, 34), (std::vector<int>{1, 1, 1, 1, 0, 0, 0}));
  // Corners 17 apart are closer than 18, so the whole set hides, however tall the rectangle is.
  EXPECT_EQ(visibility(17, 100), (std::vector<int>{0, 0, 0, 0, 0, 0, 0}));
  delegate.zoom = 0.5f;  // 18 view pixels are 36 units
  // 70 units at zoom 0.5 are 35 view pixels, which gives the same picture as the 34 above.
  EXPECT_EQ(visibility(70, 70), (std::vector<int>{1, 1, 1, 1, 0, 0, 0}));
}

TEST(SelectTracker, MoveDragsAndThinSelections) {
  Scene scene;
  auto a = scene.Add(Rectangle(0, 0, 100, 50));
  auto b = scene.Add(Rectangle(200, 0, 10, 10));
  scene.Update();
  ASSERT_EQ(scene.tracker->parts.size(), 11u);
  EXPECT_EQ(scene.tracker->parts[kMove]->Cursor(), "select_box_move");
  PointF from{50, 25};
  // The step must be stored before the change is applied, since it has to hold the state to return
  // to.
  scene.tracker->StorePreUndo(kMove);
  ASSERT_EQ(scene.tracker->WillApplyChange(kMove, from, {60, 30}), ApplyAfterUndo);
  scene.tracker->ApplyChange(kMove, from, {60, 30});
  // The from point is passed by reference and moved to where the drag has got to, so the next step
  // is measured from there.
  EXPECT_EQ(from, (PointF{60, 30}));
  EXPECT_EQ(scene.tracker->stack.translation, (PointF{10, 5}));
  EXPECT_EQ(scene.trackerChanges, 1);
  ExpectRect(scene.Bounds(*a), {10, 5, 100, 50});
  ExpectRect(scene.Bounds(*b), {210, 5, 10, 10});
  EXPECT_EQ(scene.undoNames, std::vector<std::string>{"Move Selected"});
  ExpectRect(*scene.tracker->rect, {0, 0, 210, 50});  // the stack, not the rectangle, moved

  // A snapping adjuster pulls the nearest corner onto its target.
  scene.tracker->SetPointAdjustFunction(kMove, [](const PointF& p) {
    return PointF{std::round(p.x / 100) * 100, std::round(p.y / 100) * 100};
  });
  // The pointer step is (3, 1) on top of the translation (10, 5) already in the stack.
  from = {0, 0};
  scene.tracker->ApplyChange(kMove, from, {3, 1});
  // Corners after the raw step: (13, 6), ...; (13, 6) is 14.3 from (0, 0), the nearest target.
  EXPECT_EQ(scene.tracker->stack.translation, (PointF{0, 0}));
  // The step applied was (-10, -5), not the pointer's (3, 1), and from follows the step applied.
  // What snapping withheld is thus still counted in the next step.
  EXPECT_EQ(from, (PointF{-10, -5}));

  // A horizontal line is hit within 3 view pixels of it only.
  Scene line;
  line.Add(Path({{0, 50}, {100, 50}}));
  line.Update();
  ASSERT_FALSE(line.tracker->parts.empty());
  // A line has no inside to hit, so nearness stands in: 2 pixels away hits, 4 misses, and so does
  // a point past the line's end.
  EXPECT_TRUE(line.tracker->parts[kMove]->HitTest({50, 52}));
  EXPECT_FALSE(line.tracker->parts[kMove]->HitTest({50, 54}));
  EXPECT_FALSE(line.tracker->parts[kMove]->HitTest({150, 50}));
}

TEST(SelectTracker, SizeDrags) {
  Scene scene;
  auto path = scene.Add(Rectangle(0, 0, 100, 50));
  scene.Update();
  EXPECT_EQ(scene.tracker->parts[kCorner0]->GetTrackerType(), SelectTrackerCorner0);
  EXPECT_EQ(scene.tracker->parts[kCorner2]->GetTrackerType(), SelectTrackerCorner2);
  EXPECT_EQ(scene.tracker->parts[kCorner0]->Cursor(), "select_box_nwse");
  EXPECT_EQ(scene.tracker->parts[kCorner3]->Cursor(), "select_box_nesw");
  EXPECT_TRUE(scene.tracker->parts[kCorner0]->HitTest({4, -5}));
  EXPECT_FALSE(scene.tracker->parts[kCorner0]->HitTest({7, 0}));

  // Corner 0 across the opposite corner: negative scales, the same width and height.
  ASSERT_EQ(scene.tracker->parts[kCorner0]->LButtonDown({0, 0}), 0);
  PointF from{0, 0};
  scene.tracker->ApplyChange(kCorner0, from, {150, 100});
  // Corner 2 at (100, 50) stays fixed: (100 - 150) / 100 = -0.5 across and (50 - 100) / 50 = -1
  // down.
  EXPECT_FLOAT_EQ(scene.tracker->stack.scaleX, -0.5f);
  EXPECT_FLOAT_EQ(scene.tracker->stack.scaleY, -1.0f);
  const Report& report = scene.reports.back();
  EXPECT_EQ(report.changed, (std::set<ESelectionTransformType>{SelectionTransformWidth, SelectionTransformHeight}));
  EXPECT_FLOAT_EQ(report.value.scaleX, -0.5f);
  // Width and height are those before the transform; the scales beside them carry the change, sign
  // included.
  EXPECT_EQ(report.value.width, 100);
  EXPECT_EQ(report.value.height, 50);
  ExpectRect(scene.Bounds(*path), {100, 50, 50, 50});

  // From the centre at the press, proportionally: the corner stays on the diagonal.
  Scene centred;
  auto square = centred.Add(Rectangle(0, 0, 100, 50));
  centred.Update();
  KyvSoftware::Tools::ModifierFlags flags;
  flags["select_scale_from_centre"] = true;
  flags["select_scale_proportional"] = true;
  // The flags must be in place before the press, which is when the centre is taken.
  centred.delegate.currentFlags = flags;
  centred.tracker->parts[kCorner2]->LButtonDown({100, 50});
  from = {100, 50};
  centred.tracker->ApplyChange(kCorner2, from, {150, 60});
  const RectF bounds = centred.Bounds(*square);
  EXPECT_NEAR(bounds.x + bounds.width / 2, 50, 1e-3);
  // The pointer at (150, 60) lies off the diagonal; the sides still keep their 100 to 50.
  EXPECT_NEAR(bounds.width / bounds.height, 2, 1e-4);

  // A rectangle without width cannot be sized: nothing changes, the report still goes.
  Scene flat;
  auto line = flat.Add(Path({{10, 0}, {10, 100}}));
  flat.Update();
  flat.tracker->parts[kCorner2]->LButtonDown({10, 100});
  const std::size_t reports = flat.reports.size();
  from = {10, 100};
  // The scale solver throws DivideByZero for two points with the same x; ApplyChange must not let
  // that escape into the drag.
  EXPECT_NO_THROW(flat.tracker->ApplyChange(kCorner2, from, {40, 120}));
  EXPECT_EQ(flat.reports.size(), reports + 1);
  // The height could have been scaled, but the step is given up as a whole, and from stays put.
  EXPECT_EQ(flat.tracker->stack.scaleY, 1);
  ExpectRect(flat.Bounds(*line), {10, 0, 0, 100});
  EXPECT_EQ(from, (PointF{10, 100}));
}

TEST(SelectTracker, FlipRotateOriginAndSkew) {
  Scene scene;
  auto path = scene.Add(Path({{0, 0}, {100, 0}, {100, 50}}));
  scene.Update();
  const std::vector<PointF> original{{0, 0}, {100, 0}, {100, 50}};
  // A flip at the press, twice: back where it was, two steps.
  EXPECT_EQ(scene.tracker->parts[kFlipUpDown]->LButtonDown({50, -10}), 1);
  // Flipping leaves the box the same, so the flag and, later, the placed points are what tell the
  // states apart.
  ExpectRect(scene.Bounds(*path), {0, 0, 100, 50});
  EXPECT_TRUE(scene.tracker->stack.flipY);
  scene.tracker->parts[kFlipUpDown]->LButtonDown({50, -10});
  EXPECT_FALSE(scene.tracker->stack.flipY);
  EXPECT_EQ(scene.undoNames, (std::vector<std::string>{"Mirror Up Down", "Mirror Up Down"}));
  for (std::size_t i = 0; i < original.size(); ++i) ExpectPoint(Placed(*path, i), original[i]);
  scene.tracker->parts[kFlipLeftRight]->LButtonDown({-10, 25});
  // About x = 50, (0, 0) goes to (100, 0) and (100, 50) to (0, 50).
  ExpectPoint(Placed(*path, 0), {100, 0});  // mirrored left and right about the centre
  ExpectPoint(Placed(*path, 2), {0, 50});
  // Flipped back so that the rotations below start from the original points.
  scene.tracker->parts[kFlipLeftRight]->LButtonDown({-10, 25});

  // The 45-degree command: a dry run changes nothing; four runs turn half a turn about
  // the centre, eight a full turn.
  EXPECT_EQ(scene.tracker->Rotate45(KyvSoftware::RorodIdev::EDryRun::DryRun), 1);
  EXPECT_EQ(scene.tracker->stack.rotation, 0);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(scene.tracker->Rotate45(KyvSoftware::RorodIdev::EDryRun::Perform), 1);
  // Half a turn about (50, 25) takes (0, 0) to (100, 50). The wider tolerance leaves room for
  // float rounding over several turns.
  ExpectPoint(Placed(*path, 0), {100, 50}, 1e-2f);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(scene.tracker->Rotate45(KyvSoftware::RorodIdev::EDryRun::Perform), 1);
  // The stack adds the angles up without wrapping, so a full turn reads as 2 pi, not 0.
  EXPECT_NEAR(scene.tracker->stack.rotation, 2 * kPi, 1e-5);
  EXPECT_EQ(std::count(scene.undoNames.begin(), scene.undoNames.end(), "Rotate Selected"), 8);
  for (std::size_t i = 0; i < original.size(); ++i) ExpectPoint(Placed(*path, i), original[i], 1e-2f);

  // Moving the origin: (5, 0) then (3, 0) leaves it 8 right of the centre.
  Scene fresh;
  fresh.Add(Rectangle(0, 0, 50, 50));
  fresh.Update();
  const auto& origin = fresh.tracker->rotateOrigin;
  PointF from{25, 25};
  // The origin belongs to the tracker and not to the document, so moving it needs no undo step.
  EXPECT_EQ(fresh.tracker->WillApplyChange(kRotateOrigin, from, {30, 25}), ApplyWithoutUndo);
  fresh.tracker->ApplyChange(kRotateOrigin, from, {30, 25});
  // The from point is now (30, 25), so this adds 3 to the 5 already moved: 25 + 5 + 3 = 33.
  fresh.tracker->ApplyChange(kRotateOrigin, from, {33, 25});
  ASSERT_TRUE(origin->has_value());
  EXPECT_EQ(**origin, (PointF{33, 25}));
  // The skew handles stay hidden on a selection under 80 view pixels until then.
  Scene small;
  small.Add(Rectangle(0, 0, 50, 50));
  small.Update();
  small.tracker->parts[kSkewX]->BumpVisibility();
  EXPECT_FALSE(small.tracker->parts[kSkewX]->IsVisible());
  // This selection is just as small, but its origin has been moved, and that lets the skew handle
  // show.
  fresh.tracker->parts[kSkewX]->BumpVisibility();
  EXPECT_TRUE(fresh.tracker->parts[kSkewX]->IsVisible());

  // A quarter turn of the rotate handle about the origin.
  Scene turn;
  auto square = turn.Add(Rectangle(0, 0, 100, 100));
  turn.Update();
  turn.tracker->parts[kRotate]->LButtonDown({100, 50});
  from = {100, 50};
  // About the centre (50, 50) the pointer goes from straight right to straight down, which is +90
  // degrees with y pointing down.
  turn.tracker->ApplyChange(kRotate, from, {50, 100});
  EXPECT_NEAR(turn.reports.back().value.rotation, 90, 1e-3);
  ExpectRect(turn.Bounds(*square), {0, 0, 100, 100}, 0.05f);
  // A square's box looks the same after a quarter turn, so one corner is followed: (0, 0) must
  // arrive at (100, 0).
  ExpectPoint(Placed(*square, 0), {100, 0}, 0.05f);

  // A horizontal skew: the pointer's sideways offset over the 30-pixel stalk.
  Scene skew;
  skew.Add(Rectangle(0, 0, 200, 200));
  skew.Update();
  from = {100, 130};
  skew.tracker->ApplyChange(kSkewX, from, {115, 130});
  // The pointer is 15 to the side of the centre at x = 100, and 15 / 30 = 0.5.
  EXPECT_FLOAT_EQ(skew.tracker->stack.sheerX, 0.5f);
  EXPECT_EQ(skew.reports.back().changed, std::set<ESelectionTransformType>{SelectionTransformSheerX});
  // An offset of 30 * 26 would mean a shear of 26; the step is dropped, not cut back to 25.
  skew.tracker->ApplyChange(kSkewX, from, {100 + 30 * 26, 130});  // beyond 25: ignored
  EXPECT_FLOAT_EQ(skew.tracker->stack.sheerX, 0.5f);
}

TEST(SelectTracker, ForwardingPastThePartsIsAnError) {
  Scene scene;
  scene.Add(Rectangle(0, 0, 10, 10));
  scene.Update();
  PointF from{0, 0};
  // Index 11 is the first one past the eleven parts, so an off-by-one in the range check would
  // show.
  EXPECT_THROW(scene.tracker->ApplyChange(11, from, {1, 1}), std::out_of_range);
  EXPECT_THROW(GetTrackerProportionalLine(*scene.tracker, 99), std::out_of_range);
  const auto diagonal = GetTrackerProportionalLine(*scene.tracker, kCorner1);
  ASSERT_TRUE(diagonal);
  // The line starts at the corner asked for and ends at the opposite one, here corner 3.
  EXPECT_EQ(diagonal->first, (PointF{10, 0}));
  EXPECT_EQ(diagonal->second, (PointF{0, 10}));
  // Only size handles have a line to keep to; a valid part without one gives an empty result, not
  // an exception.
  EXPECT_FALSE(GetTrackerProportionalLine(*scene.tracker, kMove));
}

// Random edits of every kind, one to a few between readings: the selected paths read below
// the children written since are those a walk of every node finds, in its order, and so is
// the tracker's answer made from them.
TEST(SelectTracker, SelectedPathsReadBelowTheChildrenWrittenAreThoseOfAWalkOfEveryNode) {
  // The seed is fixed, so a failing drawing and step come up again in the next run.
  std::mt19937 random(23);
  for (int drawing = 0; drawing < 30; ++drawing) {
    CRoot root;
    random_drawing_edits::FillRandomly(root, random, 1 + static_cast<int>(random() % 120));
    random_drawing_edits::HeldCurves held;
    // The result is dropped: this first reading is there so that later ones have something to
    // build on when edits follow.
    SelectedPaths(root);
    for (int step = 0; step < 60; ++step) {
      SCOPED_TRACE("drawing " + std::to_string(drawing) + ", step " + std::to_string(step));
      // Every ninth step makes no edit, which covers a reading with nothing written since the
      // last; the others make one to three.
      const int edits = step % 9 == 8 ? 0 : 1 + static_cast<int>(random() % 3);
      for (int e = 0; e < edits; ++e) random_drawing_edits::RandomEdit(root, random, held);
      // The reference answer comes from visiting each node and keeping the selected paths, with no
      // use of earlier readings.
      std::vector<CNode*> all;
      for (CNode& node : NodeRange(root))
        if (node.IsPathNode() && (node.GetFlags() & kNodeSelected) != 0) all.push_back(&node);
      // Compares the node pointers in order, so a path that is missing, repeated or out of place
      // fails.
      ASSERT_EQ(SelectedPaths(root), all);
      // The same question asked both ways: with true the answer is made from the kept selected
      // paths, and the call below reads the drawing afresh.
      const SelectTrackerUpdateResult kept = SelectTrackerUpdate(root, nullptr, true);
      const SelectTrackerUpdateResult plain = SelectTrackerUpdate(root);
      ASSERT_EQ(kept.singleObject, plain.singleObject);
      ASSERT_EQ(kept.bounds.has_value(), plain.bounds.has_value());
      // Random edits may leave nothing selected; then neither result has bounds, and there is
      // nothing to compare.
      if (kept.bounds) {
        ASSERT_EQ(std::memcmp(&*kept.bounds, &*plain.bounds, sizeof(RectF)), 0);
      }
      ASSERT_EQ(kept.objectRects.size(), plain.objectRects.size());
      for (std::size_t i = 0; i < kept.objectRects.size(); ++i)
        ASSERT_EQ(std::memcmp(&kept.objectRects[i], &plain.objectRects[i], sizeof(RectF)), 0) << i;
    }
  }
}

}  // namespace select_tracker_test
