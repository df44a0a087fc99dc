// The Bezier line model: handle coupling by kind, toggling, collapsing and closing, insert
// and delete, the hit and feedback lists, the drawing of both, and the text recording.
#include "draw/BezierCurveManager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace bezier_curve_manager_test {

namespace Tools = KyvSoftware::Tools;
using Tools::BezierManagerDrawable;
using Tools::BezierManagerEditable;
using Tools::BezierMoveOptions;
using Tools::BezierTriple;
using Tools::CBezierCurveManager;
using KyvSoftware::CommonTypes::PointF;
using Mode = CBezierCurveManager::EMode;

namespace {

// In the recordings further down the parts appear as numbers: 1 for the anchor and 2 for the
// outgoing handle.
constexpr std::int32_t kIn = BezierManagerEditable::kIncoming;
constexpr std::int32_t kAnchor = BezierManagerEditable::kAnchor;
constexpr std::int32_t kOut = BezierManagerEditable::kOutgoing;

// Both handles lie on the anchor, and kind 0 marks the corner.
BezierTriple Corner(PointF p) { return {p, p, p, 0}; }

BezierManagerEditable On(std::uint64_t index, std::int32_t part) {
  BezierManagerEditable editable;
  editable.index = index;
  editable.part = part;
  return editable;
}

BezierMoveOptions Options(bool toggle = false, float collapse = 0, float closing = 0) {
  BezierMoveOptions options;
  options.toggle = toggle;
  options.handleCollapseDistance = collapse;
  options.closingDistance = closing;
  return options;
}

// A whole gesture on one part: press where it is, drag and release at `to`.
void Gesture(CBezierCurveManager& manager, BezierManagerEditable editable, PointF from, PointF to,
             BezierMoveOptions options = Options()) {
  // MouseDown may change the editable, and the drag and release must see that change, so all three
  // share it. It is a copy, so the caller's own stays as it was.
  manager.MouseDown(from, editable, options, true);
  manager.MouseDrag(to, editable, options);
  manager.MouseUp(to, editable, options);
}

void ExpectPoint(PointF actual, PointF expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
}

std::string ReadFile(const std::filesystem::path& path) {
  // Read as binary, so the line ends reach the test as they were written.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

TEST(BezierCurveManager, InsertedSymmetricPointHasHandlesAlongTheChord) {
  struct Case {
    PointF second;  // the first anchor is at the origin
    PointF handle;  // expected outgoing offset of the new point
  };
  // The handle is a sixth of the distance between the two neighbours, but at least 20. For (30,
  // 40) the distance is 50, a sixth is about 8.3, so 20 is taken along the direction (0.6, 0.8),
  // which gives (12, 16).
  const Case cases[] = {
      {{60, 0}, {20, 0}},    // 60 / 6 = 10, raised to 20
      {{0, 300}, {0, 50}},   // 300 / 6
      {{0, 0}, {20, 0}},     // coinciding anchors: along x
      {{30, 40}, {12, 16}},  // 50 long: 20 along the chord
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.second.x << "," << c.second.y);
    const BezierTriple triples[] = {Corner({0, 0}), Corner(c.second)};
    CBezierCurveManager manager(triples, 2);
    // The new triple goes after the named one, here to index 1. The false asks for a symmetric
    // point, kind 2; true would ask for a corner, kind 0.
    manager.InsertTriple(0, {5, 5}, false);
    ASSERT_EQ(manager.GetTriples().size(), 3u);
    const BezierTriple& added = manager.GetTriples()[1];
    EXPECT_EQ(added.kind, 2);
    ExpectPoint(added.anchor, {5, 5});
    ExpectPoint(added.out, {5 + c.handle.x, 5 + c.handle.y});
    ExpectPoint(added.in, {5 - c.handle.x, 5 - c.handle.y});
  }
}

TEST(BezierCurveManager, InsertAfterTheLastOnlyAppendsACorner) {
  const BezierTriple triples[] = {Corner({0, 0}), Corner({60, 0})};
  CBezierCurveManager manager(triples, 2);
  // A symmetric point needs a neighbour on both sides to get its direction. After the last triple
  // there is none, so the call changes nothing.
  manager.InsertTriple(1, {90, 0}, false);
  EXPECT_EQ(manager.GetTriples().size(), 2u);
  manager.InsertTriple(1, {90, 10}, true);
  ASSERT_EQ(manager.GetTriples().size(), 3u);
  const BezierTriple& last = manager.GetTriples().back();
  EXPECT_EQ(last.kind, 0);
  ExpectPoint(last.in, {90, 10});
  ExpectPoint(last.out, {90, 10});
  // A corner goes after the named triple too.
  manager.InsertTriple(0, {30, 30}, true);
  // It lands between the first two triples and pushes the later ones back.
  ExpectPoint(manager.GetTriples()[1].anchor, {30, 30});
}

TEST(BezierCurveManager, IndexesThatNameNoTripleThrow) {
  const BezierTriple triples[] = {Corner({0, 0}), Corner({60, 0})};
  CBezierCurveManager manager(triples, 2);
  // With two triples, 2 is the first index out of range. All three calls must throw without
  // changing the list.
  EXPECT_THROW(manager.InsertTriple(2, {0, 0}, true), std::out_of_range);
  EXPECT_THROW(manager.DeleteTriple(2), std::out_of_range);
  BezierManagerEditable beyond = On(2, kAnchor);
  EXPECT_THROW(manager.MouseDown({0, 0}, beyond, Options(), true), std::out_of_range);
  EXPECT_EQ(manager.GetTriples().size(), 2u);
  // Without a press a drag does nothing, whatever it names.
  manager.MouseDrag({5, 5}, beyond, Options());
  // The remaining triple moves down to index 0.
  manager.DeleteTriple(0);
  ExpectPoint(manager.GetTriples()[0].anchor, {60, 0});
  CBezierCurveManager empty(Mode::Create);
  // On an empty line a delete is ignored for any index, while a line with triples throws for a bad
  // one.
  empty.DeleteTriple(7);
  EXPECT_TRUE(empty.GetTriples().empty());
}

TEST(BezierCurveManager, DraggingAHandleMovesTheOtherByKind) {
  struct Case {
    // Kind 0 leaves the other handle alone. Kind 1 turns it to the opposite side but keeps its
    // length: pulling to (10, 10) puts the incoming one, 5 long, at about (-3.54, -3.54). Kinds 2
    // and 3 mirror direction and length.
    std::int32_t kind;
    PointF in;  // expected incoming handle after pulling the outgoing one to (10, 10)
  };
  // Anchor at the origin, incoming handle 5 to the left, outgoing 5 to the right.
  const Case cases[] = {
      {0, {-5, 0}},
      {1, {-5 / std::sqrt(2.0f), -5 / std::sqrt(2.0f)}},  // opposite, its own length
      {2, {-10, -10}},                                    // mirrored
      {3, {-10, -10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    const BezierTriple triples[] = {{{-5, 0}, {0, 0}, {5, 0}, c.kind}, Corner({100, 0})};
    CBezierCurveManager manager(triples, 2);
    BezierManagerEditable editable = On(0, kOut);
    manager.MouseDown({5, 0}, editable, Options(), false);
    manager.MouseDrag({10, 10}, editable, Options());
    const BezierTriple& t = manager.GetTriples()[0];
    ExpectPoint(t.out, {10, 10});
    ExpectPoint(t.in, c.in);
    // A drag shapes the handles but leaves the kind alone.
    EXPECT_EQ(t.kind, c.kind);
  }
}

TEST(BezierCurveManager, ReleaseWithAShortIncomingHandleMakesACorner) {
  const BezierTriple triples[] = {{{-5, 0}, {0, 0}, {5, 0}, 2}, Corner({100, 0})};
  CBezierCurveManager manager(triples, 2);
  BezierManagerEditable editable = On(0, kIn);
  // The handle ends about 0.07 from the anchor. That is short enough to make a corner even with a
  // collapse distance of 0.
  Gesture(manager, editable, {-5, 0}, {0.05f, 0.05f});
  EXPECT_EQ(manager.GetTriples()[0].kind, 0);
  // A handle pulled out less than the collapse distance lies on the anchor, both of them.
  CBezierCurveManager other(triples, 2);
  BezierManagerEditable out = On(0, kOut);
  // (3, 4) is exactly 5 from the anchor, so a handle right at the collapse distance still
  // collapses. The point is symmetric, so the incoming handle goes with it and the kind becomes 0.
  Gesture(other, out, {5, 0}, {3, 4}, Options(false, 5));
  const BezierTriple& t = other.GetTriples()[0];
  ExpectPoint(t.in, {0, 0});
  ExpectPoint(t.out, {0, 0});
  EXPECT_EQ(t.kind, 0);
}

TEST(BezierCurveManager, ToggleSwapsCornerAndSymmetricForTheGesture) {
  const BezierTriple triples[] = {Corner({0, 0}), Corner({100, 0})};
  // Create mode: a toggled press on an anchor toggles the kind and pulls the handle.
  {
    CBezierCurveManager manager(Mode::Create);
    // This mode starts without triples, so they are put straight into the list.
    manager.GetTriples().assign(std::begin(triples), std::end(triples));
    BezierManagerEditable editable = On(1, kAnchor);
    manager.MouseDown({100, 0}, editable, Options(true), false);
    // The press redirects the editable from the anchor to the outgoing handle, so the same
    // variable must go to the drags that follow.
    EXPECT_EQ(editable.part, kOut);
    EXPECT_FALSE(editable.forceSymmetric);
    EXPECT_EQ(manager.GetTriples()[1].kind, 2);
    manager.MouseDrag({110, 0}, editable, Options(true));
    // Now symmetric, the point mirrors the outgoing handle at 110 about its anchor at 100.
    ExpectPoint(manager.GetTriples()[1].in, {90, 0});
    // Without the modifier the press-time kind is back: a corner, the incoming stays.
    manager.MouseDrag({120, 0}, editable, Options(false));
    // Each drag works out the kind anew from the one at press time and the current modifier. The
    // incoming handle stays at 90, where the toggled drag left it, because a corner does not move
    // it.
    EXPECT_EQ(manager.GetTriples()[1].kind, 0);
    ExpectPoint(manager.GetTriples()[1].in, {90, 0});
    ExpectPoint(manager.GetTriples()[1].out, {120, 0});
  }
  // Edit mode: the anchor becomes symmetric, whatever it was.
  {
    // Already symmetric, so a plain swap would make it a corner; the result below tells the two
    // behaviours apart.
    const BezierTriple symmetric[] = {{{-5, 0}, {0, 0}, {5, 0}, 2}, Corner({100, 0})};
    CBezierCurveManager manager(symmetric, 2);
    BezierManagerEditable editable = On(0, kAnchor);
    manager.MouseDown({0, 0}, editable, Options(true), false);
    EXPECT_EQ(editable.part, kOut);
    // The editable carries this flag from the press to the drag, which must receive the same
    // variable.
    EXPECT_TRUE(editable.forceSymmetric);
    manager.MouseDrag({0, 10}, editable, Options(true));
    EXPECT_EQ(manager.GetTriples()[0].kind, 2);
    ExpectPoint(manager.GetTriples()[0].in, {0, -10});
  }
}

TEST(BezierCurveManager, NewLineClosesOnItsFirstAnchor) {
  CBezierCurveManager manager(Mode::Create);
  // Both the collapse and the closing distance are 5.
  const BezierMoveOptions options = Options(false, 5, 5);
  for (PointF p : {PointF{0, 0}, PointF{100, 0}, PointF{100, 100}}) {
    // The call adds the triple and returns its outgoing handle, so the gesture that follows would
    // pull the handles out. Here press and release are at the same spot, and the points stay
    // corners.
    BezierManagerEditable editable = manager.BeginCreateBezierTriple(p, options, false);
    EXPECT_EQ(editable.part, kOut);
    Gesture(manager, editable, p, p, options);
  }
  EXPECT_FALSE(manager.IsClosed());
  // A new anchor within the closing distance goes onto the first one.
  BezierManagerEditable closing = manager.BeginCreateBezierTriple({3, 2}, options, false);
  // (3, 2) is about 3.6 from the first anchor, inside the closing distance of 5, so the new anchor
  // takes the first one's exact place.
  EXPECT_TRUE(manager.IsClosed());
  ExpectPoint(manager.GetTriples().back().anchor, {0, 0});
  // Its handles shape the first point as well.
  Gesture(manager, closing, {3, 2}, {20, 0}, options);
  // Both ends now form one symmetric point: the handle pulled to (20, 0) on the last triple
  // appears on the first one too, with its mirror image at (-20, 0).
  ExpectPoint(manager.GetTriples().front().out, {20, 0});
  ExpectPoint(manager.GetTriples().front().in, {-20, 0});

  // Dragging the last anchor near the first moves the whole last triple onto it.
  CBezierCurveManager drag(Mode::Create);
  // The last triple has handles of its own, to show that they move along with the anchor.
  drag.GetTriples() = {Corner({0, 0}), Corner({100, 0}), {{90, 90}, {100, 100}, {110, 110}, 2}};
  Gesture(drag, On(2, kAnchor), {100, 100}, {2, 3}, options);
  const BezierTriple& last = drag.GetTriples().back();
  // The release at (2, 3) is about 3.6 from the first anchor, so the anchor snaps to (0, 0). The
  // triple as a whole shifts by (-100, -100), which takes the incoming handle from (90, 90) to
  // (-10, -10).
  ExpectPoint(last.anchor, {0, 0});
  ExpectPoint(last.in, {-10, -10});
  EXPECT_TRUE(drag.IsClosed());
}

TEST(BezierCurveManager, EditedClosedLineMovesBothEnds) {
  // The first and last triples are equal, which is how a closed line is stored: the shared point
  // is there twice.
  const BezierTriple closed[] = {
      {{-5, 0}, {0, 0}, {5, 0}, 2}, Corner({100, 0}), Corner({50, 80}), {{-5, 0}, {0, 0}, {5, 0}, 2}};
  CBezierCurveManager manager(closed, 4);
  Gesture(manager, On(0, kAnchor), {0, 0}, {10, 10});
  ExpectPoint(manager.GetTriples().front().anchor, {10, 10});
  ExpectPoint(manager.GetTriples().back().anchor, {10, 10});
  // The handles move with their anchor, from (5, 0) to (15, 10), in the last triple as well.
  ExpectPoint(manager.GetTriples().back().out, {15, 10});
  // The first triple leads: a handle drag is copied to the last.
  Gesture(manager, On(0, kOut), {15, 10}, {10, 30});
  ExpectPoint(manager.GetTriples().back().out, {10, 30});
  // The incoming handle mirrors (10, 30) about the anchor at (10, 10).
  ExpectPoint(manager.GetTriples().back().in, {10, -10});
}

TEST(BezierCurveManager, DrawPointsAndInsertPoints) {
  CBezierCurveManager manager(Mode::Create);
  manager.GetTriples() = {{{-5, 0}, {0, 0}, {5, 0}, 2}};
  // With true the outer handles of the line are left out, as no curve section uses them. One
  // triple leaves just its anchor.
  EXPECT_EQ(manager.GetDrawPoints(true), (std::vector<PointF>{{0, 0}}));
  EXPECT_EQ(manager.GetDrawPoints(false).size(), 3u);
  EXPECT_FALSE(manager.IsClosed());
  // One point makes no section, so there is nothing to find.
  EXPECT_FALSE(manager.FindInsertPoint({0, 0}));
  manager.GetTriples().push_back(Corner({100, 0}));
  // Two triples give 3 * 2 - 2 = 4 points, the start, two controls and the end of one cubic
  // section.
  EXPECT_EQ(manager.GetDrawPoints(true), (std::vector<PointF>{{0, 0}, {5, 0}, {100, 0}, {100, 0}}));
  const auto far = manager.FindInsertPoint({50, 1000});
  ASSERT_TRUE(far);
  // Section 0 runs from triple 0 to triple 1, so its number is also the index after which
  // InsertTriple would add the point.
  EXPECT_EQ(far->section, 0u);
  // The search has no limit of its own: the nearest point is returned however far away it is, and
  // the caller has to judge by the distance.
  EXPECT_NEAR(far->distance, 1000, 0.01);
  manager.GetTriples().push_back(Corner({100, 100}));
  const auto second = manager.FindInsertPoint({105, 50});
  ASSERT_TRUE(second);
  // (105, 50) is 5 from the upright section between (100, 0) and (100, 100), and much further from
  // the first.
  EXPECT_EQ(second->section, 1u);
  EXPECT_NEAR(second->distance, 5, 0.01);
}

TEST(BezierCurveManager, HitCandidatesPutHandlesAndLaterPointsFirst) {
  CBezierCurveManager manager(Mode::Create);
  manager.GetTriples() = {{{-5, 0}, {0, 0}, {5, 0}, 2}, {{95, 0}, {100, 0}, {105, 0}, 2}};
  std::vector<std::pair<std::uint64_t, std::int32_t>> order;
  for (const BezierManagerEditable& c : manager.GetHitStuff(3)) {
    // The circle is optional, so its presence is checked before the radius is read.
    ASSERT_TRUE(c.hitCircle);
    EXPECT_EQ(c.hitCircle->radius, 3);
    order.emplace_back(c.index, c.part);
  }
  // All handles come before all anchors, later triples before earlier ones, and outgoing before
  // incoming. A caller that takes the first match thus gets a handle even where it overlaps an
  // anchor.
  EXPECT_EQ(order, (std::vector<std::pair<std::uint64_t, std::int32_t>>{
                       {1, kOut}, {1, kIn}, {0, kOut}, {0, kIn}, {1, kAnchor}, {0, kAnchor}}));
  // Retracted handles are no candidates; with 3 points the first anchor of a new line
  // is none either.
  manager.GetTriples().push_back(Corner({100, 100}));
  manager.GetTriples()[0] = Corner({0, 0});
  order.clear();
  for (const BezierManagerEditable& c : manager.GetHitStuff(3)) order.emplace_back(c.index, c.part);
  EXPECT_EQ(order, (std::vector<std::pair<std::uint64_t, std::int32_t>>{
                       {1, kOut}, {1, kIn}, {2, kAnchor}, {1, kAnchor}}));
  // An edited closed line offers its shared point once, as the first.
  const BezierTriple closed[] = {Corner({0, 0}), Corner({100, 0}), Corner({50, 80}), Corner({0, 0})};
  CBezierCurveManager edit(closed, 4);
  order.clear();
  for (const BezierManagerEditable& c : edit.GetHitStuff(3)) order.emplace_back(c.index, c.part);
  // Index 3 repeats the point of index 0 and is missing from the list, so an edit always starts
  // from the first triple.
  EXPECT_EQ(order, (std::vector<std::pair<std::uint64_t, std::int32_t>>{{2, kAnchor}, {1, kAnchor}, {0, kAnchor}}));
}

TEST(BezierCurveManager, FeedbackItemsAndTheirStyles) {
  // Turns each item into a short word: L for a line, C for a circle, S and the style number for a
  // square. The style is read only for squares here, and a space ends each item.
  auto describe = [](const std::vector<BezierManagerDrawable>& items) {
    std::string text;
    for (const BezierManagerDrawable& item : items) {
      if (item.line) text += "L";
      if (item.circle) text += "C";
      if (item.square) text += "S" + std::to_string(*item.style);
      text += " ";
    }
    return text;
  };
  CBezierCurveManager manager(Mode::Create);
  manager.GetTriples() = {{{-5, 0}, {0, 0}, {5, 0}, 2}, Corner({100, 0})};
  // The first five items belong to the first triple: two handle lines, then a circle, the anchor's
  // square and the other circle. The last square is the corner, whose retracted handles show
  // nothing.
  EXPECT_EQ(describe(manager.GetDrawThings(7)), "L L C S0 C S0 ");
  manager.GetTriples().push_back(Corner({100, 100}));
  // With three triples the first anchor of an open new line gets style 2; the others keep 0.
  EXPECT_EQ(describe(manager.GetDrawThings(7)), "L L C S2 C S0 S0 ");
  // Closed while creating: the first point's outgoing side, the last's incoming side.
  manager.GetTriples().push_back({{-5, 0}, {0, 0}, {5, 0}, 2});
  // The first triple gives a line, its square and one circle, the two corners a square each, and
  // the last triple a line, a circle and its square.
  EXPECT_EQ(describe(manager.GetDrawThings(7)), "L S2 C S0 S0 L C S0 ");
  // Closed while editing: the last triple is not shown.
  CBezierCurveManager edit(manager.GetTriples().data(), manager.GetTriples().size());
  // The first triple now shows both handles and has style 0 again.
  EXPECT_EQ(describe(edit.GetDrawThings(7)), "L L C S0 C S0 S0 ");
  const std::vector<BezierManagerDrawable> items = edit.GetDrawThings(7);
  ASSERT_TRUE(items[2].circle);
  EXPECT_EQ(items[2].circle->radius, 7);
  EXPECT_EQ(*items[2].style, BezierManagerDrawable::kHandle);
  // A handle line runs from the handle to the anchor, and the incoming one comes first.
  ExpectPoint(items[0].line->from, {-5, 0});
  ExpectPoint(items[0].line->to, {0, 0});
}

TEST(BezierCurveManager, RecordingWritesOneLinePerActionAndPlaysBack) {
  // The process id keeps test runs at the same time from sharing a file.
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("bezier-recording-" + std::to_string(::getpid()) + ".txt");
  const BezierMoveOptions options = Options(false, 2.5f, 5);
  std::vector<BezierTriple> original;
  {
    // The block ends the manager's life before the file is read, so nothing can still be waiting
    // to be written.
    CBezierCurveManager manager(Mode::Create);
    manager.EnableRecordingMode(file.string());
    // 100.125 has an exact float value and shows that fractions are written; the third added to y
    // below does not, and tests the rounding.
    for (PointF p : {PointF{0, 0}, PointF{100.125f, 0}, PointF{100, 100}}) {
      BezierManagerEditable editable = manager.BeginCreateBezierTriple(p, options, false);
      Gesture(manager, editable, p, {p.x + 20, p.y + 1.0f / 3}, options);
    }
    // A toggled gesture on an anchor, so that playback must also bring back the modifier and the
    // change of part.
    Gesture(manager, On(1, kAnchor), {100.125f, 0}, {120, -10}, Options(true, 2.5f, 5));
    original = manager.GetTriples();
  }
  const std::string text = ReadFile(file);
  // Removed before the first check, so a failure leaves no file behind.
  std::filesystem::remove(file);
  std::istringstream lines(text);
  std::string first, down;
  std::getline(lines, first);
  std::getline(lines, down);
  EXPECT_EQ(first, "BeginCreateBezierTriple 0 0 0 5 2.5 0");
  // The fields are x, y, index, part, toggle, closing distance and collapse distance. The two
  // distances come in the reverse order of the Options arguments.
  EXPECT_EQ(down, "MouseDown 0 0 0 2 0 5 2.5");
  // 1/3 is written with six digits, so the text holds slightly less than the float.
  EXPECT_NE(text.find("MouseDrag 20 0.333333 0 2 0 5 2.5\n"), std::string::npos);
  EXPECT_NE(text.find("MouseDown 100.125 0 1 1 1 5 2.5\n"), std::string::npos);

  CBezierCurveManager replay(Mode::Create);
  // The line breaks and blanks around the text must not disturb playback.
  replay.PlayRecording("\r\n  " + text + "\n\n");
  ASSERT_EQ(replay.GetTriples().size(), original.size());
  for (std::size_t i = 0; i < original.size(); ++i) {
    SCOPED_TRACE(i);
    // The tolerance is wider than usual because the coordinates went through six-digit text.
    ExpectPoint(replay.GetTriples()[i].in, original[i].in, 1e-3f);
    ExpectPoint(replay.GetTriples()[i].anchor, original[i].anchor, 1e-3f);
    ExpectPoint(replay.GetTriples()[i].out, original[i].out, 1e-3f);
    EXPECT_EQ(replay.GetTriples()[i].kind, original[i].kind);
  }
}

TEST(BezierCurveManager, PlaybackAdjustsSkipsAndFails) {
  CBezierCurveManager manager(Mode::Create);
  int adjusted = 0;
  // The word before the first action is skipped, although it stands on the same line.
  manager.PlayRecording(
      "Hello BeginCreateBezierTriple 10 10 0 0 0 0\nMouseDown 10 10 0 2 0 0 0\nMouseUp 30 10 0 2 0 0 0",
      [&](PointF& p, BezierManagerEditable&, BezierMoveOptions&) {
        ++adjusted;
        p.y += 5;
      });
  // Three actions but two calls: the press and the release are passed through the callback, the
  // creation of the point is not.
  EXPECT_EQ(adjusted, 2);
  ASSERT_EQ(manager.GetTriples().size(), 1u);
  // The callback changed y from 10 to 15 before the release was carried out, so the handle ends
  // there.
  ExpectPoint(manager.GetTriples()[0].out, {30, 15});

  struct Case {
    const char* text;
    bool throws;
  };
  // Once an action is recognised, all its fields must be present and numeric. Text without any
  // known action plays as nothing and is no error.
  const Case cases[] = {
      {"MouseDown 1", true},
      {"MouseDown 1 2 x 2 0 0 0", true},
      {"BeginCreateBezierTriple abc 1 0 0 0 0", true},
      {"MouseDrag 1 2 0", true},
      {"nothing to play here", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // A new manager for each case, so no state is left over from a playback that stopped halfway.
    CBezierCurveManager fresh(Mode::Create);
    if (c.throws)
      EXPECT_THROW(fresh.PlayRecording(c.text), CBezierCurveManager::PlaybackError);
    else
      EXPECT_NO_THROW(fresh.PlayRecording(c.text));
  }
  // A recording that names a triple the manager lacks stops with the range error.
  CBezierCurveManager fresh(Mode::Create);
  // The text itself is well formed, so this is not a PlaybackError: index 4 fails in MouseDown,
  // just as in a direct call.
  EXPECT_THROW(fresh.PlayRecording("MouseDown 1 2 4 1 0 0 0"), std::out_of_range);
}

TEST(BezierCurveManager, RecordingWithoutAFileWritesNothing) {
  CBezierCurveManager manager(Mode::Create);
  manager.EnableRecordingMode("");
  manager.BeginCreateBezierTriple({1, 1}, Options(), false);
  // The folder does not exist, so the file cannot be opened; the press below must work all the
  // same.
  manager.EnableRecordingMode("/nonexistent-folder/recording.txt");
  BezierManagerEditable editable = On(0, kOut);
  EXPECT_NO_THROW(manager.MouseDown({1, 1}, editable, Options(), true));
  // The one point made above is still there, and the press added none.
  EXPECT_EQ(manager.GetTriples().size(), 1u);
}

}  // namespace bezier_curve_manager_test
