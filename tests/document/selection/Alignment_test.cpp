/*
 * Runs the align, distribute and centre operations of ISelection on small drawings and checks
 * where the objects end up on the page. Each operation is a member function taking EDryRun, so
 * tables of cases can drive them through Document::Run. A dry run only answers whether the
 * operation applies to the selection; Perform moves objects and returns whether anything moved.
 * The tests also hold it to its side effects: one stored undo step and one pair of change events
 * for a move, and neither when nothing moves.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "document/IProperties.h"
#include "document/selection/SelectionEditingSupport.h"
#include "draw/NodeAlgorithms.h"

namespace alignment_test {

using namespace KyvSoftware::RorodIdev;
using namespace SelectionTest;
using DocumentTest::DidStoreLog;
using DocumentTest::Event;
using DocumentTest::EventLog;
using DocumentTest::Root;
using KyvSoftware::CommonTypes::RectF;

namespace {

// Builds a closed-up box from its four corners, starting at the top left, so that its bounds are
// exactly the numbers passed in.
std::shared_ptr<CKyvCurvePath> Rect(float x, float y, float w, float h, const wchar_t* name) {
  std::shared_ptr<CKyvCurvePath> path = MakeKyvCurvePath();
  const PointF points[4] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
  const int corners[4] = {1, 1, 1, 1};
  path->AddCurve(points, corners, 4);
  path->SetName(name);
  return path;
}

// Bounds on the page, with the matrices of parent groups applied and the line width left out; the
// expected numbers in these tests count on both.
RectF Bounds(const CNode& node) { return GetBBoxRecurse(node, false, CMatrix3x3()); }

using Operation = bool (ISelection::*)(EDryRun);

struct Document {
  std::unique_ptr<IDocument> document = MakeDocument();
  CRoot& root() { return Root(*document); }
  ISelection& Selection() { return *document->Selection(); }
  bool Run(Operation op, EDryRun run) { return (Selection().*op)(run); }
  void Add(std::initializer_list<std::shared_ptr<CNode>> nodes) {
    for (const auto& n : nodes) root().ChildAdd(n);
  }
};

// Centre and middle modes use the middle of the span: x 110 / 2 = 55, so a 10 wide object starts
// at 50 and the 20 wide one at 45. Distributing vertically puts c at 10 + 10 = 20, between a and
// b, although it comes last in the tree.
TEST(Alignment, EachModeLinesTheObjectsUpAgainstTheSelectionBounds) {
  // Bounds x 0..10, 30..50, 100..110 and y 0..10, 40..60, 5..15: the selection spans
  // x 0..110, y 0..60.
  const struct {
    Operation op;
    const char* key;
    const char* text;
    std::vector<float> xs;  // left edges afterwards
    std::vector<float> ys;  // top edges afterwards
  } cases[] = {
      {&ISelection::AlignLeft, "undo.align_left", "Align Left", {0, 0, 0}, {0, 40, 5}},
      {&ISelection::AlignCenter, "undo.align_center", "Align Center", {50, 45, 50}, {0, 40, 5}},
      {&ISelection::AlignRight, "undo.align_right", "Align Right", {100, 90, 100}, {0, 40, 5}},
      {&ISelection::AlignTop, "undo.align_top", "Align Top", {0, 30, 100}, {0, 0, 0}},
      {&ISelection::AlignMiddle, "undo.align_middle", "Align Middle", {0, 30, 100}, {25, 20, 25}},
      {&ISelection::AlignBottom, "undo.align_bottom", "Align Bottom", {0, 30, 100}, {50, 40, 50}},
      // Sorted by centre: a (y 0..10), c (5..15), b (40..60); span 60, total 40, gap 10.
      {&ISelection::DistributeVertically, "undo.distribute_vertically", "Distribute Vertically", {0, 30, 100}, {0, 40, 20}},
      // Span 110, total 40, gap 35.
      {&ISelection::DistributeHorizontally, "undo.distribute_horizontally", "Distribute Horizontally", {0, 45, 100}, {0, 40, 5}},
  };
  for (const auto& c : cases) {
    Document d;
    auto a = Rect(0, 0, 10, 10, L"a");
    auto b = Rect(30, 40, 20, 20, L"b");
    auto e = Rect(100, 5, 10, 10, L"c");
    d.Add({a, b, e});
    Select({a.get(), b.get(), e.get()});
    // Both logs start after the set-up, so they hold only what the operation itself causes.
    DidStoreLog stores(*d.document);
    EventLog log;
    // The dry run comes first on purpose: the single store and single pair of events expected
    // below also prove that it left no trace.
    EXPECT_TRUE(d.Run(c.op, EDryRun::DryRun)) << c.key;
    const bool moved = d.Run(c.op, EDryRun::Perform);
    const std::vector<const CNode*> nodes{a.get(), b.get(), e.get()};
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_FLOAT_EQ(Bounds(*nodes[i]).x, c.xs[i]) << c.key << " " << i;
      EXPECT_FLOAT_EQ(Bounds(*nodes[i]).y, c.ys[i]) << c.key << " " << i;
    }
    EXPECT_TRUE(moved) << c.key;
    EXPECT_EQ(stores.calls, (std::vector<DidStoreLog::Call>{{d.document.get(), {c.key, c.text}}})) << c.key;
    void* sender = d.document->Selection();
    EXPECT_EQ(log.events, (std::vector<Event>{{d.document.get(), "change 1", sender}, {d.document.get(), "change 0", sender}}))
        << c.key;
    // One key means the move of several objects is a single undo step.
    EXPECT_EQ(UndoAll(*d.document), std::vector<std::string>{c.key});
  }
}

TEST(Alignment, DistributingKeepsTheEndsAndSpacesTheRestEvenly) {
  Document d;
  // In the tree out of their order along the axis.
  auto middle = Rect(50, 0, 20, 10, L"middle");
  auto right = Rect(100, 0, 10, 10, L"right");
  auto left = Rect(0, 0, 10, 10, L"left");
  d.Add({middle, right, left});
  Select({middle.get(), right.get(), left.get()});
  ASSERT_TRUE(d.Selection().DistributeHorizontally(EDryRun::Perform));
  // Span 110, total 40, gap 35.
  EXPECT_FLOAT_EQ(Bounds(*middle).x, 45);
  EXPECT_FLOAT_EQ(Bounds(*left).x, 0);
  EXPECT_FLOAT_EQ(Bounds(*right).x, 100);
  EXPECT_EQ(d.document->UndoRedo()->CanUndo(), std::string("undo.distribute_horizontally"));
}

// The dry run looks at the number of selected objects, not at whether they would move. Two objects
// therefore pass it even where Perform finds nothing to do: in a distribution both are ends, with
// none between them to shift.
TEST(Alignment, TooFewObjectsOrNothingToMoveStoresNothing) {
  const struct {
    const char* what;
    Operation op;
    int objects;
    bool dryRun;
  } cases[] = {
      {"align one object", &ISelection::AlignLeft, 1, false},
      {"distribute one object", &ISelection::DistributeVertically, 1, false},
      {"centre nothing", &ISelection::CenterInCanvas, 0, false},
      {"distribute two objects", &ISelection::DistributeHorizontally, 2, true},
      {"two objects left-aligned already", &ISelection::AlignLeft, 2, true},
  };
  for (const auto& c : cases) {
    Document d;
    for (int i = 0; i < c.objects; ++i) {
      // The left edges agree at 0 while the widths differ (10, then 11), so the pair is aligned on
      // the left but not on the right.
      auto r = Rect(0, 20.0f * i, 10.0f + i, 10, L"r");
      d.root().ChildAdd(r);
      // Select adds to what is already selected, so after the loop all the objects are selected.
      Select({r.get()});
    }
    EventLog log;
    EXPECT_EQ(d.Run(c.op, EDryRun::DryRun), c.dryRun) << c.what;
    EXPECT_FALSE(d.Run(c.op, EDryRun::Perform)) << c.what;
    EXPECT_TRUE(log.events.empty()) << c.what;
    EXPECT_FALSE(d.document->UndoRedo()->CanUndo()) << c.what;
  }
}

TEST(Alignment, GroupsWithoutPathsHaveNoBoundsAndStayPut) {
  Document d;
  auto e1 = MakeGroup(L"e1", {});
  auto e2 = MakeGroup(L"e2", {});
  d.Add({e1, e2});
  Select({e1.get(), e2.get()});
  // Two selected objects satisfy the dry run; only Perform finds that neither has bounds to align.
  EXPECT_TRUE(d.Selection().AlignLeft(EDryRun::DryRun));
  EXPECT_FALSE(d.Selection().AlignLeft(EDryRun::Perform));
  EXPECT_FALSE(d.Selection().CenterInCanvas(EDryRun::Perform));
  EXPECT_FALSE(d.document->UndoRedo()->CanUndo());

  // Among objects with paths, an empty group neither moves nor counts in a distribution.
  auto left = Rect(0, 0, 10, 10, L"left");
  auto middle = Rect(50, 0, 20, 10, L"middle");
  auto right = Rect(100, 0, 10, 10, L"right");
  d.Add({left, middle, right});
  Select({left.get(), middle.get(), right.get()});
  // The empty groups are still selected here. Were they counted in the distribution, the gap would
  // no longer be (110 - 40) / 2 = 35.
  for (const Operation op : {&ISelection::DistributeHorizontally, &ISelection::AlignRight, &ISelection::CenterInCanvas}) {
    ASSERT_TRUE(d.Run(op, EDryRun::Perform));
    EXPECT_EQ(e1->GetMatrix(), CMatrix3x3());
    EXPECT_EQ(e2->GetMatrix(), CMatrix3x3());
  }
  // Takes back the centring and the right alignment, which leaves the distribution in place:
  // middle at 10 + 35 = 45. The node is looked up by name, so the check does not depend on undo
  // keeping the same objects.
  d.document->UndoRedo()->ApplyUndo();
  d.document->UndoRedo()->ApplyUndo();
  EXPECT_FLOAT_EQ(Bounds(*Find(d.root(), L"middle")).x, 45);
}

TEST(Alignment, CentringOnAnOddCanvasPutsTheCentreAtAHalf) {
  Document d;
  d.document->Properties()->SetDocumentSize({1001, 1000});
  auto r = Rect(200, 300, 40, 20, L"r");
  d.Add({r});
  Select({r.get()});
  DidStoreLog stores(*d.document);
  EXPECT_TRUE(d.Selection().CenterInCanvas(EDryRun::DryRun));
  ASSERT_TRUE(d.Selection().CenterInCanvas(EDryRun::Perform));
  const RectF b = Bounds(*r);
  // The odd width of 1001 gives 0.5 and the even height of 1000 gives 0. The box starts centred on
  // (220, 310), so it moves by (-219.5, -310).
  EXPECT_FLOAT_EQ(b.x + b.width / 2, 0.5f);
  EXPECT_FLOAT_EQ(b.y + b.height / 2, 0);
  EXPECT_EQ(stores.calls, (std::vector<DidStoreLog::Call>{{d.document.get(), {"undo.center_in_canvas", "Center in Canvas"}}}));
  // Centred already: nothing moves.
  EXPECT_FALSE(d.Selection().CenterInCanvas(EDryRun::Perform));
}

TEST(Alignment, PathsAlignWithoutTheirLineWidth) {
  Document d;
  auto thin = Rect(0, 0, 10, 10, L"thin");
  auto wide = Rect(50, 0, 10, 10, L"wide");
  // A line this wide reaches 20 outside the outline. If it counted, the left edge would be 30
  // instead of 50 and the outline would not land on 0.
  wide->GetLine().m_width = 40;
  d.Add({thin, wide});
  Select({thin.get(), wide.get()});
  ASSERT_TRUE(d.Selection().AlignLeft(EDryRun::Perform));
  EXPECT_FLOAT_EQ(Bounds(*wide).x, 0);
}

TEST(Alignment, AnObjectInARotatedGroupMovesByTheOffsetOnThePage) {
  Document d;
  auto inner = Rect(0, 0, 10, 10, L"inner");
  auto G = MakeGroup(L"G", {inner, Rect(500, 500, 1, 1, L"other")});
  // Maps (x, y) to (300 - y, x), so inner appears at x 290..300 and y 0..10. To rise by 50 on the
  // page it has to move by -50 along its own x axis, which means the page offset must be turned
  // back through the group's matrix.
  G->SetMatrix(CMatrix3x3({0, -1, 300, 1, 0, 0, 0, 0, 1}));
  auto anchor = Rect(0, -50, 10, 10, L"anchor");
  d.Add({anchor, G});
  Select({anchor.get(), inner.get()});
  const RectF before = Bounds(*inner);
  ASSERT_TRUE(d.Selection().AlignTop(EDryRun::Perform));
  // The move goes into the object's own matrix; changing the group's would drag the unselected
  // sibling along.
  EXPECT_EQ(G->GetMatrix(), CMatrix3x3({0, -1, 300, 1, 0, 0, 0, 0, 1}));
  const RectF after = Bounds(*inner);
  EXPECT_NEAR(after.x, before.x, 1e-3);
  EXPECT_NEAR(after.y, -50, 1e-3);
  EXPECT_NEAR(after.width, before.width, 1e-3);
}

TEST(Alignment, AnObjectInAGroupScaledToNothingStays) {
  Document d;
  auto flat = Rect(0, 0, 10, 10, L"flat");
  auto G = MakeGroup(L"G", {flat, Rect(0, 0, 1, 1, L"other")});
  // A scale of 0 in x has no inverse, so no offset inside the group can produce a horizontal move
  // on the page. The object is passed over, and the others still align: the right edge is 60, so s
  // goes to 60 - 5 = 55 and r stays.
  G->SetMatrix(CMatrix3x3::MakeScale(0, 1, 0, 0));
  auto r = Rect(50, 50, 10, 10, L"r");
  auto s = Rect(20, 0, 5, 5, L"s");
  d.Add({G, r, s});
  Select({flat.get(), r.get(), s.get()});
  ASSERT_TRUE(d.Selection().AlignRight(EDryRun::Perform));
  EXPECT_EQ(flat->GetMatrix(), CMatrix3x3());
  EXPECT_FLOAT_EQ(Bounds(*r).x, 50);
  EXPECT_FLOAT_EQ(Bounds(*s).x, 55);

  // With only such an object left to move, nothing moves and nothing is stored.
  UndoAll(*d.document);
  Select({Find(d.root(), L"flat")});
  // Select does not clear earlier flags, so s, the one object that moved above, has to be taken
  // out by hand.
  Find(d.root(), L"s")->RemoveFlags(kNodeSelected);
  EventLog log;
  EXPECT_FALSE(d.Selection().AlignRight(EDryRun::Perform));
  EXPECT_TRUE(log.events.empty());
  EXPECT_FALSE(d.document->UndoRedo()->CanUndo());
}

}  // namespace

}  // namespace alignment_test
