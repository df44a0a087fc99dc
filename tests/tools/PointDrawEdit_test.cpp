// The uncommitted point list of the point tools: closing, hit tests, the pending edit and
// its preview, drags with the corner toggle, drawing and the builder. The delegate zooms
// by 2, so the 4-pixel hit tolerance is 2 document units.
#include "tools/PointDrawEdit.h"

#include <gtest/gtest.h>

#include <vector>

#include "ToolTestFixture.h"

namespace point_draw_edit_test {

namespace Tools = KyvSoftware::Tools;
using Tools::PointDrawEdit;
using Tools::PointF;
using Tools::RectF;
using Mode = PointDrawEdit::EGetPointsCornersMode;
using Entry = PointDrawEdit::Entry;

namespace {

// Ties an edit to a delegate of its own. The edit keeps a pointer to the sibling member, so a
// Model must not be copied or moved: the pointer would still lead to the old object's delegate.
struct Model {
  explicit Model(std::vector<Entry> entries, bool highlight = true) : edit(highlight) {
    delegate.zoom = 2;
    edit.delegate = &delegate;
    // Written straight into the list, past AddPoint, so no closing rule runs and no pending edit
    // is recorded.
    edit.points.entries = std::move(entries);
  }
  // The list as it would look with the pending edit carried out; the entries themselves stay as
  // they are.
  std::vector<Entry> Shown() { return edit.points.GetPointsCorners(Mode::WithPendingEdit); }

  ToolTest::PlainToolDelegate delegate;
  PointDrawEdit edit;
};

// Keeps shapes and properties under the same index and draws nothing.
struct Recorder : Tools::IDrawContext {
  void RenderShape(const Tools::Shape& shape, const Tools::RenderProperties& properties) override {
    shapes.push_back(shape);
    props.push_back(properties);
  }
  std::vector<Tools::Shape> shapes;
  std::vector<Tools::RenderProperties> props;
};

// A flag of 1 is a corner and 0 a curve point. The first flag differs from the others so that a
// copied one can be told apart, and the ends are far apart, so the list starts open.
const std::vector<Entry> kTriangle = {{{0, 0}, 1}, {{100, 0}, 0}, {{100, 100}, 0}};

}  // namespace

TEST(PointDrawEdit, AddingNearTheFirstPointClosesFromThreePoints) {
  Model three(kTriangle);
  // (1, 1) is about 1.41 from the first point, within the 2 units, so a copy of the first entry is
  // added instead of the given point.
  three.edit.AddPoint(false, {1, 1});
  ASSERT_EQ(three.edit.points.entries.size(), 4u);
  EXPECT_EQ(three.edit.points.entries[3], (Entry{{0, 0}, 1}));  // the first entry's flag, not the asked one
  EXPECT_TRUE(three.edit.IsClosed());
  // A closed list takes no more points and offers neither an add nor a close.
  three.edit.AddPoint(true, {50, 50});
  EXPECT_EQ(three.edit.points.entries.size(), 4u);
  EXPECT_FALSE(three.edit.CanAddPoint(true, {50, 50}));
  EXPECT_FALSE(three.edit.CanClose({0, 0}));

  Model two({kTriangle[0], kTriangle[1]});
  // Just as near, but two points cannot be closed, so the point goes in where it was asked for and
  // with the flag asked for.
  two.edit.AddPoint(false, {1, 1});
  ASSERT_EQ(two.edit.points.entries.size(), 3u);
  EXPECT_EQ(two.edit.points.entries[2], (Entry{{1, 1}, 0}));
  EXPECT_FALSE(two.edit.IsClosed());

  // The tolerance is 4 view pixels: 2 units at zoom 2, 4 at zoom 1.
  Model far(kTriangle);
  // (1.5, 1.5) is about 2.12 from the first point: too far for 2 units, near enough for 4.
  far.edit.AddPoint(true, {1.5f, 1.5f});
  EXPECT_EQ(far.edit.points.entries.back(), (Entry{{1.5f, 1.5f}, 1}));
  Model near(kTriangle);
  near.delegate.zoom = 1;
  near.edit.AddPoint(true, {1.5f, 1.5f});
  EXPECT_TRUE(near.edit.IsClosed());
}

TEST(PointDrawEdit, ClosedListsAreHitAtTheirLastIndexAndDragAsOne) {
  Model model(kTriangle);
  model.edit.AddPoint(true, {0, 0});
  ASSERT_TRUE(model.edit.IsClosed());
  // Entries 0 and 3 share a position in a closed list, and the search gives the higher index.
  EXPECT_EQ(model.edit.HitTest({0.5f, 0}), KyvSoftware::optional<unsigned>(3));
  model.edit.MouseDown({0, 0}, 3);
  // Dragging the last entry has to move the first with it, or the ends would part and the list
  // would open.
  model.edit.MouseDrag({-20, 10}, 3, false);
  EXPECT_EQ(model.edit.points.entries.front(), (Entry{{-20, 10}, 1}));
  EXPECT_EQ(model.edit.points.entries.back(), (Entry{{-20, 10}, 1}));
  EXPECT_TRUE(model.edit.IsClosed());
  // Two points within tolerance: the higher index wins.
  EXPECT_EQ(model.edit.HitTest({-20, 10}), KyvSoftware::optional<unsigned>(3));
  EXPECT_FALSE(model.edit.HitTest({50, 50}).has_value());
}

TEST(PointDrawEdit, DraggingTheLastPointOntoTheFirstClosesTheList) {
  Model model({{{0, 0}, 1}, {{100, 0}, 1}, {{100, 100}, 1}, {{0, 100}, 0}});
  model.edit.MouseDown({0, 100}, 3);
  model.edit.MouseDrag({1, 1}, 3, false);
  // The dragged entry snaps to the exact position of the first but keeps its own flag, unlike a
  // point added by AddPoint. The list still counts as closed, so closing goes by position and not
  // by flag.
  EXPECT_EQ(model.edit.points.entries[3], (Entry{{0, 0}, 0}));
  EXPECT_TRUE(model.edit.IsClosed());
  // And the first onto the last.
  Model first({{{0, 0}, 1}, {{100, 0}, 1}, {{100, 100}, 1}, {{0, 100}, 1}});
  first.edit.MouseDown({0, 0}, 0);
  // No drag comes before this: MouseUp alone moves the entry, and it snaps as well, since (1, 99)
  // is about 1.41 from (0, 100).
  first.edit.MouseUp({1, 99}, 0, false);
  EXPECT_EQ(first.edit.points.entries[0], (Entry{{0, 100}, 1}));
  EXPECT_TRUE(first.edit.IsClosed());
}

TEST(PointDrawEdit, ToggleIsMeasuredAgainstThePress) {
  struct Case {
    unsigned char start;
    bool duringDrag;
    bool atUp;
    unsigned char result;
  };
  // The result is the flag at the press, flipped if the toggle is on at that moment. In the third
  // case 1 becomes 0 during the drag and returns to 1 at the release without the toggle.
  const Case cases[] = {{1, false, true, 0}, {1, true, true, 0}, {1, true, false, 1}, {0, false, true, 1}, {0, true, false, 0}};
  for (const Case& c : cases) {
    Model model({{{0, 0}, 1}, {{100, 0}, c.start}, {{100, 100}, 1}});
    model.edit.MouseDown({100, 0}, 1);
    model.edit.MouseDrag({110, 0}, 1, c.duringDrag);
    // The second drag with the same toggle must not flip the flag back, as it would if it started
    // from the current flag.
    model.edit.MouseDrag({120, 0}, 1, c.duringDrag);
    model.edit.MouseUp({130, 0}, 1, c.atUp);
    // The cast prints the flag as a number; an unsigned char would be streamed as a character.
    EXPECT_EQ(model.edit.points.entries[1], (Entry{{130, 0}, c.result})) << int(c.start) << c.duringDrag << c.atUp;
  }
}

TEST(PointDrawEdit, NearestPointAndLineRecordThePendingEdit) {
  Model model({{{0, 0}, 1}, {{1, 0}, 1}, {{100, 0}, 1}});
  // The highest index within tolerance, not the nearest.
  EXPECT_EQ(model.edit.GetNearestPoint({0, 0}, 2), KyvSoftware::optional<unsigned>(1));
  EXPECT_EQ(model.edit.points.pendingKind, PointDrawEdit::EPending::Remove);
  // Entry 1 is missing from the preview only; removing it for real takes a call to DeletePoint.
  EXPECT_EQ(model.Shown(), (std::vector<Entry>{{{0, 0}, 1}, {{100, 0}, 1}}));
  EXPECT_FALSE(model.edit.GetNearestPoint({50, 50}, 2).has_value());
  // A search that finds nothing leaves the earlier pending edit in place.
  EXPECT_EQ(model.edit.points.pendingKind, PointDrawEdit::EPending::Remove);

  // On two points any position gives index 1.
  Model two({{{0, 0}, 1}, {{100, 0}, 1}});
  // There is only one segment to choose from and distance sets no limit. The index is where the
  // new point would go, between entries 0 and 1.
  EXPECT_EQ(two.edit.GetNearestLine(false, {5000, -7000}), KyvSoftware::optional<unsigned>(1));
  EXPECT_EQ(two.Shown(), (std::vector<Entry>{{{0, 0}, 1}, {{5000, -7000}, 0}, {{100, 0}, 1}}));
  // The nearest segment of a longer list; one entry gives nothing and keeps the edit.
  EXPECT_EQ(model.edit.GetNearestLine(true, {60, 3}), KyvSoftware::optional<unsigned>(2));
  Model one({{{0, 0}, 1}});
  one.edit.CanAddPoint(true, {5, 5});
  EXPECT_FALSE(one.edit.GetNearestLine(true, {5, 5}).has_value());
  EXPECT_EQ(one.edit.points.pendingKind, PointDrawEdit::EPending::Add);

  // A real change clears the pending edit.
  model.edit.InsertPoint(2, false, {50, 0});
  EXPECT_EQ(model.edit.points.pendingKind, PointDrawEdit::EPending::None);
  EXPECT_EQ(model.edit.points.entries[2], (Entry{{50, 0}, 0}));
  // Records a removal first, so that the check after DeletePoint has something to see cleared.
  model.edit.GetNearestPoint({50, 0}, 2);
  model.edit.DeletePoint(2);
  EXPECT_EQ(model.edit.points.pendingKind, PointDrawEdit::EPending::None);
  EXPECT_EQ(model.edit.points.entries.size(), 3u);
}

TEST(PointDrawEdit, ClosingAndAddingPreviews) {
  Model model(kTriangle);
  EXPECT_FALSE(model.edit.CanClose({50, 50}));
  EXPECT_EQ(model.edit.points.pendingKind, PointDrawEdit::EPending::None);
  EXPECT_TRUE(model.edit.CanAddPoint(false, {50, 50}));
  EXPECT_EQ(model.Shown().back(), (Entry{{50, 50}, 0}));
  // Replaces the pending add: the preview now ends in a copy of the first entry instead of (50,
  // 50).
  EXPECT_TRUE(model.edit.CanClose({1, 0}));
  EXPECT_EQ(model.Shown().back(), (Entry{{0, 0}, 1}));
  // A failed close leaves the recorded edit as it was.
  EXPECT_FALSE(model.edit.CanClose({50, 50}));
  EXPECT_EQ(model.Shown().back(), (Entry{{0, 0}, 1}));
  // A successful hit test clears it.
  model.edit.HitTest({100, 0});
  EXPECT_EQ(model.Shown(), kTriangle);
  Model two({kTriangle[0], kTriangle[1]});
  // Even an exact hit on the first point does not close a list of two.
  EXPECT_FALSE(two.edit.CanClose({0, 0}));
}

TEST(PointDrawEdit, TakingTheListOutKeepsThePendingEdit) {
  Model model(kTriangle);
  model.edit.CanAddPoint(true, {50, 50});
  // Filled beforehand to show that GetPoints appends and does not overwrite.
  std::vector<PointF> points = {{-1, -1}};
  std::vector<std::int32_t> corners = {7};
  model.edit.GetPoints(points, corners, Mode::TakeOut);
  EXPECT_EQ(points, (std::vector<PointF>{{-1, -1}, {0, 0}, {100, 0}, {100, 100}}));
  EXPECT_EQ(corners, (std::vector<std::int32_t>{7, 1, 0, 0}));
  EXPECT_TRUE(model.edit.points.entries.empty());
  EXPECT_EQ(model.edit.points.pendingKind, PointDrawEdit::EPending::Add);
  Recorder recorder;
  // The pending add is still recorded, but without real entries nothing is drawn.
  model.edit.Draw(recorder);
  EXPECT_TRUE(recorder.shapes.empty());

  // Stale indexes are not applied.
  Model stale(kTriangle);
  stale.edit.points.pendingKind = PointDrawEdit::EPending::Insert;
  // An insert may go at any index up to the size, which is 3 here, so 4 is ignored and 3 adds at
  // the end. A removal needs an existing entry, so 3 is ignored and 2 takes the last one out.
  stale.edit.points.pendingIndex = 4;
  EXPECT_EQ(stale.Shown(), kTriangle);
  stale.edit.points.pendingIndex = 3;
  EXPECT_EQ(stale.Shown().size(), 4u);
  stale.edit.points.pendingKind = PointDrawEdit::EPending::Remove;
  EXPECT_EQ(stale.Shown(), kTriangle);
  stale.edit.points.pendingIndex = 2;
  EXPECT_EQ(stale.Shown().size(), 2u);
  // Copy returns the real entries although a removal is still pending.
  EXPECT_EQ(stale.edit.GetPoints(Mode::Copy), (std::vector<PointF>{{0, 0}, {100, 0}, {100, 100}}));
}

TEST(PointDrawEdit, DrawsTheLineWithAHaloAndTheMarkers) {
  const Tools::Color white{1, 1, 1, 1}, black{1, 0, 0, 0}, orange{1, 1, 165 / 255.0f, 0};
  Recorder none;
  Model({}).edit.Draw(none);
  EXPECT_TRUE(none.shapes.empty());

  Recorder single;
  Model({{{5, 5}, 0}}).edit.Draw(single);
  // One entry makes no line, so the marker is the only shape.
  ASSERT_EQ(single.shapes.size(), 1u);
  ASSERT_TRUE(single.shapes[0].ellipse.has_value());
  EXPECT_EQ(single.shapes[0].ellipse->size, (Tools::SizeF{4, 4}));  // 8 pixels at zoom 2

  Model model(kTriangle);
  model.edit.CanAddPoint(true, {0, 100});
  Recorder recorder;
  model.edit.Draw(recorder);
  ASSERT_EQ(recorder.shapes.size(), 5u);  // the line twice, then one marker per real entry
  ASSERT_TRUE(recorder.shapes[0].kyvCurve.has_value());
  // The line includes the pending point, which gets no marker of its own.
  EXPECT_EQ(recorder.shapes[0].kyvCurve->size(), 4u);
  EXPECT_FALSE(recorder.shapes[0].closed);
  EXPECT_EQ(recorder.props[0].stroke, KyvSoftware::optional<Tools::Color>(white));
  EXPECT_EQ(recorder.props[0].strokeWidth, KyvSoftware::optional<float>(1.0f));
  EXPECT_FALSE(recorder.props[0].fill.has_value());
  // The black line comes second and is half as wide, which leaves the white one showing on both
  // sides.
  EXPECT_EQ(recorder.props[1].stroke, KyvSoftware::optional<Tools::Color>(black));
  EXPECT_EQ(recorder.props[1].strokeWidth, KyvSoftware::optional<float>(0.5f));
  ASSERT_TRUE(recorder.shapes[2].rectCtr.has_value());  // corner: a square
  EXPECT_EQ(recorder.shapes[2].rectCtr->centre, (PointF{0, 0}));
  EXPECT_TRUE(recorder.shapes[2].closed);
  EXPECT_EQ(recorder.props[2].fill, KyvSoftware::optional<Tools::Color>(orange));
  ASSERT_TRUE(recorder.shapes[3].ellipse.has_value());  // curve: a circle
  EXPECT_EQ(recorder.props[3].fill, KyvSoftware::optional<Tools::Color>(white));
  EXPECT_EQ(recorder.props[3].stroke, KyvSoftware::optional<Tools::Color>(black));

  // Without highlighting, or with fewer than 3 entries, the first marker is white.
  Recorder plain;
  // The line takes up the first two shapes, so index 2 is the marker of the first entry.
  Model(kTriangle, false).edit.Draw(plain);
  EXPECT_EQ(plain.props[2].fill, KyvSoftware::optional<Tools::Color>(white));
  Recorder short_;
  Model({kTriangle[0], kTriangle[1]}).edit.Draw(short_);
  EXPECT_EQ(short_.props[2].fill, KyvSoftware::optional<Tools::Color>(white));
}

TEST(PointDrawEdit, RenderAreaCoversThePreviewWithEightPixels) {
  Model model({{{0, 0}, 1}, {{100, 0}, 1}});
  // 8 pixels at zoom 2 are 4 units on every side: 100 + 8 wide and 0 + 8 high. The pending point
  // at y 50 then raises the height to 58.
  EXPECT_EQ(model.edit.CalculateRenderArea(), KyvSoftware::optional<RectF>(RectF{-4, -4, 108, 8}));
  model.edit.CanAddPoint(true, {100, 50});
  EXPECT_EQ(model.edit.CalculateRenderArea(), KyvSoftware::optional<RectF>(RectF{-4, -4, 108, 58}));
  Model one({{{10, 20}, 1}});
  EXPECT_EQ(one.edit.CalculateRenderArea(), KyvSoftware::optional<RectF>(RectF{6, 16, 8, 8}));
  EXPECT_FALSE(Model({}).edit.CalculateRenderArea().has_value());
}

TEST(PointDrawEdit, BuilderStagesThroughTheMatrixAndCommits) {
  Model model(kTriangle);
  model.edit.CanAddPoint(true, {1, 2});
  // The matrix maps x to 2x + 10 and y to 3y + 20, so (1, 1) becomes (12, 23) and (2, 0) becomes
  // (14, 20). Both functions share one staging list, and commit writes into the model, which has
  // to outlive them.
  auto [add, commit] = model.edit.MakeBuilder(KyvSoftware::RorodIdev::CMatrix3x3({2, 0, 10, 0, 3, 20, 0, 0, 1}));
  commit();  // nothing staged: the list stays
  EXPECT_EQ(model.edit.points.entries, kTriangle);
  add({1, 1}, true);
  add({2, 0}, false);
  EXPECT_EQ(model.edit.points.entries, kTriangle);
  commit();
  // A commit replaces the whole list instead of adding to it, and leaves the pending edit alone.
  EXPECT_EQ(model.edit.points.entries, (std::vector<Entry>{{{12, 23}, 1}, {{14, 20}, 0}}));
  EXPECT_EQ(model.edit.points.pendingKind, PointDrawEdit::EPending::Add);
  commit();  // the staging was emptied
  EXPECT_EQ(model.edit.points.entries.size(), 2u);
}

TEST(PointDrawEdit, ListOperations) {
  // The list is used without a delegate here, so the tolerance is passed in directly, in document
  // units.
  PointDrawEdit::Points list;
  list.entries = {{{0, 0}, 1}, {{100, 0}, 0}, {{100, 100}, 0}, {{0, 100}, 1}};
  EXPECT_FALSE(list.IsClosed());
  EXPECT_EQ(list.CanCloseOnAdd({1, 0}, 2), KyvSoftware::optional<PointF>(PointF{0, 0}));
  // The first entry can close only onto the last, and the last only onto the first. Entry 1 below
  // is refused even though its new position is near the first point.
  EXPECT_EQ(list.CanCloseOnEdit(0, {1, 100}, 2), KyvSoftware::optional<PointF>(PointF{0, 100}));
  EXPECT_EQ(list.CanCloseOnEdit(3, {1, 0}, 2), KyvSoftware::optional<PointF>(PointF{0, 0}));
  EXPECT_FALSE(list.CanCloseOnEdit(1, {1, 0}, 2).has_value());
  // Exactly 2 apart is not near.
  EXPECT_FALSE(list.CanCloseOnAdd({2, 0}, 2).has_value());
  list.pendingKind = PointDrawEdit::EPending::Add;
  // Close moves the first entry to the last one's position and adds nothing, so the list still has
  // four entries.
  list.Close();
  EXPECT_TRUE(list.IsClosed());
  EXPECT_EQ(list.entries.front(), (Entry{{0, 100}, 1}));
  EXPECT_EQ(list.pendingKind, PointDrawEdit::EPending::Add);
  list.AddPoint(true, {5, 5}, 2);  // refused, the edit stays
  EXPECT_EQ(list.entries.size(), 4u);
  EXPECT_EQ(list.pendingKind, PointDrawEdit::EPending::Add);
  list.Reset();
  EXPECT_TRUE(list.entries.empty());
  EXPECT_EQ(list.pendingKind, PointDrawEdit::EPending::None);
}

TEST(PointDrawEdit, KyvCurveShapes) {
  const Tools::Shape shape = Tools::Shape::FromKyvCurve(kTriangle, true);
  ASSERT_TRUE(shape.kyvCurve.has_value());
  EXPECT_EQ(*shape.kyvCurve, kTriangle);
  EXPECT_TRUE(shape.closed);
  // A shape made from a curve leaves all the other geometry fields unset.
  EXPECT_FALSE(shape.ellipse || shape.rectTL || shape.rectCtr || shape.polyBezier || shape.polyline);
  EXPECT_FALSE(Tools::Shape::FromKyvCurve(kTriangle, false).closed);
}

}  // namespace point_draw_edit_test
