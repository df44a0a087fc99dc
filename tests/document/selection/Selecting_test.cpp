/*
 * Runs the selecting calls of ISelection on small drawings built in memory and compares three
 * results: the bool answer, the names of the nodes left flagged, and the change events logged.
 * Most tests build a Drawing, set its starting flags with Flag, make the call and read the outcome
 * back through Selected. Where events are compared, the EventLog is created after the Drawing and
 * its starting flags. The table-driven tests build a new Drawing for each row, because a call
 * changes the flags the next one would start from. One test uses random node trees instead, and
 * another puts a time limit on two clicks.
 */
#include "document/selection/ISelection.h"

#include <gtest/gtest.h>

#include <chrono>
#include <utility>
#include <functional>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "document/DocumentTestSupport.h"
#include "document/ToolManagerStub.h"
#include "draw/Group.h"
#include "draw/NodeIterator.h"

namespace selecting_test {

using namespace KyvSoftware::RorodIdev;
using DocumentTest::Event;
using DocumentTest::EventLog;
using DocumentTest::IsSelected;
using DocumentTest::Root;
using DocumentTest::Square;
using DocumentTest::ToolManagerStub;
using KyvSoftware::UUID;
using KyvSoftware::CommonTypes::PointF;
using Names = std::vector<std::wstring>;

namespace {

// Top level, back to front: "back", the group "G" holding "mid" and "g2", and "front".
// back, mid and front overlap around (60, 60); g2 stands alone around (550, 50).
struct Drawing {
  // Being the first member, the document is destroyed last, after the shared pointers below have
  // let go of their nodes.
  std::unique_ptr<IDocument> document = MakeDocument();
  std::shared_ptr<CKyvCurvePath> back = Square(0, 0, 100, L"back");
  std::shared_ptr<CGroup> G = std::make_shared<CGroup>();
  std::shared_ptr<CKyvCurvePath> mid = Square(20, 20, 100, L"mid");
  std::shared_ptr<CKyvCurvePath> g2 = Square(500, 0, 100, L"g2");
  std::shared_ptr<CKyvCurvePath> front = Square(40, 40, 100, L"front");
  Drawing() {
    G->SetName(L"G");
    G->ChildAdd(mid);
    G->ChildAdd(g2);
    Root(*document).ChildAdd(back);
    Root(*document).ChildAdd(G);
    Root(*document).ChildAdd(front);
  }
  ISelection& Selection() { return *document->Selection(); }
  void* Sender() { return document->Selection(); }
  // The log entry expected for one change: this document as subject and its selection as sender.
  Event Announced() { return {document.get(), "change 1", Sender()}; }
  // Flags the named nodes alone, without their subtrees.
  void Flag(const Names& names) {
    // The walk includes the root, so its flag is cleared too. A test that wants the root flagged
    // has to do that after calling Flag. An empty list leaves the whole drawing unflagged.
    for (CNode& n : NodeRange(Root(*document))) {
      n.RemoveFlags(kNodeSelected);
      for (const auto& name : names)
        if (n.GetName() == name) n.AddFlags(kNodeSelected);
    }
  }
  // Names come back in document order, a group before its children, so an expected list has to be
  // written that way: G, mid, g2. A flagged root is listed too, under whatever name it has, which
  // is why some tests name it "root" first.
  Names Selected() {
    Names names;
    for (const CNode& n : NodeRangeC(Root(*document)))
      if (IsSelected(n)) names.push_back(n.GetName());
    return names;
  }
};

const PointF kEmptySpot{1000, 1000};
const PointF kAllThree{60, 60};
const PointF kOnG2{550, 50};
// What a hit on either mid or g2 is expected to select under the methods that work on top-level
// objects.
const Names kWholeG{L"G", L"mid", L"g2"};

// A Replace that hits nothing still empties the selection, and answers true if there was something
// to clear. With nothing selected beforehand it answers false. The other three methods need a hit
// to do anything.
TEST(SelectByPoint, AnEmptySpotOnlyClearsWithReplace) {
  const struct {
    ESelectMethodEx method;
    Names before;
    bool answer;
    Names after;
  } cases[] = {
      {ESelectMethodEx::Replace, {L"front"}, true, {}},
      {ESelectMethodEx::Replace, {}, false, {}},
      {ESelectMethodEx::Add, {L"front"}, false, {L"front"}},
      {ESelectMethodEx::Subtract, {L"front"}, false, {L"front"}},
      {ESelectMethodEx::Toggle, {L"front"}, false, {L"front"}},
  };
  for (const auto& c : cases) {
    for (const bool beneath : {false, true}) {
      Drawing d;
      d.Flag(c.before);
      EventLog log;
      // Converted to a number so that a failure message can show which method was running.
      const int method = static_cast<int>(c.method);
      EXPECT_EQ(d.Selection().SelectByPoint(kEmptySpot, c.method, 1, beneath), c.answer) << method << beneath;
      EXPECT_EQ(d.Selected(), c.after) << method << beneath;
      // The answer and the log have to agree: one event for true, none for false.
      EXPECT_EQ(log.events.size(), c.answer ? 1u : 0u) << method << beneath;
    }
  }
}

TEST(SelectByPoint, AHitActsOnTheWholeTopLevelObject) {
  Drawing d;
  d.Flag({L"back"});
  EventLog log;
  EXPECT_TRUE(d.Selection().SelectByPoint(kOnG2, ESelectMethodEx::Replace, 1, false));
  EXPECT_EQ(d.Selected(), kWholeG);
  // One click clears back and flags three nodes, yet a single event stands for the whole change.
  EXPECT_EQ(log.events, std::vector<Event>{d.Announced()});

  // The same click again changes nothing and announces nothing.
  EXPECT_FALSE(d.Selection().SelectByPoint(kOnG2, ESelectMethodEx::Replace, 1, false));
  EXPECT_EQ(log.events.size(), 1u);

  // All three squares contain (60, 60). Without beneath the front-most one is taken, so front
  // joins G and back stays unselected.
  EXPECT_TRUE(d.Selection().SelectByPoint(kAllThree, ESelectMethodEx::Add, 1, false));
  EXPECT_EQ(d.Selected(), (Names{L"G", L"mid", L"g2", L"front"}));
  // The point touches g2 alone, but Subtract clears G and mid along with it, as Replace selected
  // them together.
  EXPECT_TRUE(d.Selection().SelectByPoint(kOnG2, ESelectMethodEx::Subtract, 1, false));
  EXPECT_EQ(d.Selected(), Names{L"front"});
}

TEST(SelectByPoint, ToggleFollowsTheHitPathsOwnFlag) {
  const struct {
    const char* what;
    Names before;
    Names after;
  } cases[] = {
      {"group unselected", {}, kWholeG},
      {"group selected", kWholeG, {}},
      // Only the hit path's flag counts: with g2 flagged alone, the whole group is cleared.
      {"hit path selected alone", {L"g2"}, {}},
      {"sibling selected alone", {L"mid"}, kWholeG},
  };
  for (const auto& c : cases) {
    // Only g2 lies under this point, so there is nothing further down to walk to and both values
    // of beneath must give the same result.
    for (const bool beneath : {false, true}) {
      Drawing d;
      d.Flag(c.before);
      EXPECT_TRUE(d.Selection().SelectByPoint(kOnG2, ESelectMethodEx::Toggle, 1, beneath)) << c.what;
      EXPECT_EQ(d.Selected(), c.after) << c.what;
    }
  }
}

// The clicks share one Drawing because each starts from the selection the previous one left. With
// nothing selected the first takes front; the second moves on to mid and so selects all of G; the
// third reaches back; the fourth finds nothing further down and starts again at front.
TEST(SelectByPoint, BeneathWalksFromFrontToBackAndWrapsRound) {
  Drawing d;
  const Names expected[] = {{L"front"}, kWholeG, {L"back"}, {L"front"}};
  for (const Names& e : expected) {
    EXPECT_TRUE(d.Selection().SelectByPoint(kAllThree, ESelectMethodEx::Replace, 1, true));
    EXPECT_EQ(d.Selected(), e);
  }
  // Without beneath the front-most object is always the one.
  d.Flag({L"back"});
  EXPECT_TRUE(d.Selection().SelectByPoint(kAllThree, ESelectMethodEx::Replace, 1, false));
  EXPECT_EQ(d.Selected(), Names{L"front"});
}

TEST(SelectByPoint, BeneathAddAndSubtractTakeTheFrontMostPathTheyChange) {
  Drawing d;
  EXPECT_TRUE(d.Selection().SelectByPoint(kAllThree, ESelectMethodEx::Add, 1, true));
  EXPECT_EQ(d.Selected(), Names{L"front"});
  EXPECT_TRUE(d.Selection().SelectByPoint(kAllThree, ESelectMethodEx::Add, 1, true));
  EXPECT_EQ(d.Selected(), (Names{L"G", L"mid", L"g2", L"front"}));
  EXPECT_TRUE(d.Selection().SelectByPoint(kAllThree, ESelectMethodEx::Add, 1, true));
  // The three Adds before this took front, then G by way of mid, then back. No path under the
  // point is left unselected, so a fourth has nothing to change.
  EXPECT_FALSE(d.Selection().SelectByPoint(kAllThree, ESelectMethodEx::Add, 1, true));

  // Everything is selected at this point, so Subtract starts at the front as well: front goes
  // first, then G by way of mid, and back remains.
  EXPECT_TRUE(d.Selection().SelectByPoint(kAllThree, ESelectMethodEx::Subtract, 1, true));
  EXPECT_EQ(d.Selected(), (Names{L"back", L"G", L"mid", L"g2"}));
  EXPECT_TRUE(d.Selection().SelectByPoint(kAllThree, ESelectMethodEx::Subtract, 1, true));
  EXPECT_EQ(d.Selected(), Names{L"back"});
}

// One click has one pixel budget for all the paths it tests: forty outlines two million
// units wide, each of which the click has to draw because it lies within their boxes,
// are answered in a fraction of what forty full drawings took (seconds).
TEST(SelectByPoint, OneClickHasOneBudgetForAllItsPaths) {
  std::unique_ptr<IDocument> document = MakeDocument();
  for (int i = 0; i < 40; ++i) {
    // The squares are shifted by one unit each, so their left edges run from -1000000 to -999961
    // and their right edges from 1000000 to 1000039. Both clicks below fall inside all forty.
    auto square = Square(-1e6f + i, -1e6f, 2e6f, L"huge");
    // With no fill and a visible line, a click in the interior is a miss, and the search has to go
    // on to the next path.
    square->GetFill().m_type = FillNone;
    square->GetLine().m_visible = true;
    Root(*document).ChildAdd(square);
  }
  auto small = Square(-25, -25, 50, L"small");
  small->GetFill().m_type = FillSolid;
  Root(*document).ChildInsert(small, 0);  // at the back: the last one tested
  const auto start = std::chrono::steady_clock::now();
  // Inside every outline, far from each line: nothing, and then the small square.
  EXPECT_FALSE(document->Selection()->SelectByPoint({500000, 0}, ESelectMethodEx::Replace, 1, false));
  // The small square covers -25 to 25 on both axes. It is reached after the forty outlines have
  // been ruled out, so it must still be found after all that work.
  EXPECT_TRUE(document->Selection()->SelectByPoint({0, 0}, ESelectMethodEx::Replace, 1, false));
  EXPECT_TRUE(IsSelected(*small));
  // The limit covers both clicks together but not the building of the drawing. A steady clock
  // keeps changes to the system time out of the measurement.
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 3.0);
}

// Values outside the four methods are tried on a hit and on a miss. The miss matters because
// treating an unknown value as Replace would clear back there.
TEST(SelectByPoint, AnUnknownMethodChangesNothing) {
  for (const bool beneath : {false, true}) {
    Drawing d;
    d.Flag({L"back"});
    EventLog log;
    EXPECT_FALSE(d.Selection().SelectByPoint(kAllThree, static_cast<ESelectMethodEx>(4), 1, beneath));
    EXPECT_FALSE(d.Selection().SelectByPoint(kEmptySpot, static_cast<ESelectMethodEx>(-1), 1, beneath));
    EXPECT_EQ(d.Selected(), Names{L"back"});
    EXPECT_TRUE(log.events.empty());
  }
}

// Gives the four corners in order round the rectangle, without repeating the first one at the end.
std::vector<PointF> Box(float left, float top, float right, float bottom) {
  return {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
}

// g2 spans 500 to 600 across and 0 to 100 down. The box from 450 to 650 encloses it, while the one
// ending at 550 cuts it in half and so hits nothing. A hit on g2 takes the whole group, though mid
// lies outside the box. A Replace without hits clears the selection, as a click on an empty spot
// does.
TEST(SelectByPolygon, OnlyPathsWhollyInsideAreHit) {
  const struct {
    const char* what;
    std::vector<PointF> polygon;
    ESelectMethod method;
    Names before;
    bool answer;
    Names after;
  } cases[] = {
      {"around g2", Box(450, -50, 650, 150), ESelectMethod::Replace, {L"back"}, true, kWholeG},
      {"across g2", Box(450, -50, 550, 150), ESelectMethod::Replace, {L"back"}, true, {}},
      {"across g2, nothing selected", Box(450, -50, 550, 150), ESelectMethod::Replace, {}, false, {}},
      {"across g2, add", Box(450, -50, 550, 150), ESelectMethod::Add, {L"back"}, false, {L"back"}},
      {"everything", Box(-50, -50, 650, 200), ESelectMethod::Replace, {}, true,
       {L"back", L"G", L"mid", L"g2", L"front"}},
      {"around g2, subtract", Box(450, -50, 650, 150), ESelectMethod::Subtract, kWholeG, true, {}},
      {"unknown method", Box(450, -50, 650, 150), static_cast<ESelectMethod>(7), {}, false, {}},
  };
  for (const auto& c : cases) {
    Drawing d;
    d.Flag(c.before);
    EventLog log;
    EXPECT_EQ(d.Selection().SelectByPolygon(c.polygon.data(), c.polygon.size(), c.method), c.answer) << c.what;
    EXPECT_EQ(d.Selected(), c.after) << c.what;
    EXPECT_EQ(log.events.size(), c.answer ? 1u : 0u) << c.what;
  }
}

TEST(SelectByPolygon, ToggleTreatsTheHitsOneAfterAnother) {
  Drawing d;
  EventLog log;
  // Front to back: front is added, g2 adds G, mid (now selected) takes G off again, back
  // is added. G ends as it was, yet the answer is that something changed.
  const std::vector<PointF> all = Box(-50, -50, 650, 200);
  EXPECT_TRUE(d.Selection().SelectByPolygon(all.data(), all.size(), ESelectMethod::Toggle));
  EXPECT_EQ(d.Selected(), (Names{L"back", L"front"}));
  // Four paths are hit and G is switched on and off again, but the call announces itself once.
  EXPECT_EQ(log.events, std::vector<Event>{d.Announced()});
}

// Unlike SelectByPoint, this call flags the hit path without its group or siblings, and clears the
// group's flag if it was set.
TEST(SelectByPointForEditTools, SelectsThePathAloneWithoutItsGroup) {
  Drawing d;
  d.Flag({L"back", L"G", L"mid", L"g2"});
  EventLog log;
  EXPECT_TRUE(d.Selection().SelectByPointForEditTools(kOnG2, 1));
  EXPECT_EQ(d.Selected(), Names{L"g2"});
  EXPECT_EQ(log.events, std::vector<Event>{d.Announced()});

  EXPECT_FALSE(d.Selection().SelectByPointForEditTools(kOnG2, 1));
  // A miss keeps g2 selected, where SelectByPoint with Replace would have cleared it.
  EXPECT_FALSE(d.Selection().SelectByPointForEditTools(kEmptySpot, 1));
  EXPECT_EQ(d.Selected(), Names{L"g2"});
  EXPECT_EQ(log.events.size(), 1u);

  // The root is cleared like every other node.
  Root(*d.document).AddFlags(kNodeSelected);
  EXPECT_TRUE(d.Selection().SelectByPointForEditTools(kAllThree, 1));
  EXPECT_EQ(d.Selected(), Names{L"front"});
}

TEST(SelectAllAndNone, ChangeEveryNodeBelowTheRoot) {
  Drawing d;
  d.Flag({L"mid"});
  Root(*d.document).SetName(L"root");
  EventLog log;
  // With mid alone flagged, both calls would change something: Select All would flag the other
  // four nodes and Select None would clear mid. Both dry runs therefore answer true, while flags
  // and log stay as they were.
  EXPECT_TRUE(d.Selection().SelectAll(nullptr, EDryRun::DryRun));
  EXPECT_TRUE(d.Selection().SelectNone(nullptr, EDryRun::DryRun));
  EXPECT_EQ(d.Selected(), Names{L"mid"});
  EXPECT_TRUE(log.events.empty());

  EXPECT_TRUE(d.Selection().SelectAll(nullptr, EDryRun::Perform));
  EXPECT_EQ(d.Selected(), (Names{L"back", L"G", L"mid", L"g2", L"front"}));
  EXPECT_FALSE(d.Selection().SelectAll(nullptr, EDryRun::DryRun));
  EXPECT_FALSE(d.Selection().SelectAll(nullptr, EDryRun::Perform));
  EXPECT_EQ(log.events, std::vector<Event>{d.Announced()});

  // The root's own flag is never touched.
  Root(*d.document).AddFlags(kNodeSelected);
  EXPECT_TRUE(d.Selection().SelectNone(nullptr, EDryRun::Perform));
  EXPECT_EQ(d.Selected(), Names{L"root"});
  // The root is still flagged here, but it does not count towards the answer.
  EXPECT_FALSE(d.Selection().SelectNone(nullptr, EDryRun::DryRun));
  // One event from the Select All that changed something and one from the Select None. The dry
  // runs and the repeated Select All added none.
  EXPECT_EQ(log.events.size(), 2u);
}

// Drawings of paths at the top and in groups nested up to three deep, their flags drawn
// at random: Select All and Select None set every node below the root and no other, answer
// whether a flag changed, and a dry run, or a run that changes nothing, writes nothing.
TEST(SelectAllAndNone, EveryNodeBelowTheRootOfRandomDrawingsWhateverItsPlace) {
  // The fixed seed makes a failure repeatable. The product wraps modulo 2^32, and the low eight
  // bits are dropped because they repeat after short periods in such a generator. The first call
  // turns 7 into 3429651764, shifted to 13397077, which modulo 2 is 1, so the first drawing's root
  // gets one child.
  std::uint32_t seed = 7;
  const auto next = [&seed](std::uint32_t below) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % below;
  };
  for (int drawing = 0; drawing < 60; ++drawing) {
    auto document = MakeDocument();
    CRoot& root = Root(*document);
    // Whether each node is to be selected, drawn with the node.
    std::function<void(CGroupBase&, int)> fill = [&](CGroupBase& parent, int depth) {
      // In every third drawing a parent gets no child or one, which brings in empty documents and
      // empty groups. In the others it gets up to five.
      const std::uint32_t kids = next(drawing % 3 == 0 ? 2u : 6u);
      for (std::uint32_t k = 0; k < kids; ++k) {
        std::shared_ptr<CNode> kid;
        // The root is filled at depth 0, so groups appear at depths 0 to 2 and what lies in the
        // innermost ones is paths alone.
        if (depth < 3 && next(3) == 0) {
          auto group = std::make_shared<CGroup>();
          fill(*group, depth + 1);
          kid = std::move(group);
        } else {
          kid = Square(static_cast<float>(next(500)), static_cast<float>(next(500)), 10);
        }
        // Drawn separately for each node, so a flagged child may sit in an unflagged group and the
        // other way round. Code that trusted a group's flag to speak for its children would fail
        // here.
        if (next(2) == 0) kid->AddFlags(kNodeSelected);
        parent.ChildAdd(std::move(kid));
      }
    };
    fill(root, 0);
    // Every fifth drawing starts with a flagged root, so leaving the root alone is checked in both
    // states.
    if (drawing % 5 == 0) root.AddFlags(kNodeSelected);
    const DrawNodeFlags rootFlags = root.GetFlags();
    // The order covers the random start, a change in each direction, and a repeat of both calls on
    // a drawing that is already as they want it.
    for (const bool all : {true, false, false, true, true}) {
      SCOPED_TRACE(std::to_string(drawing) + (all ? " all" : " none"));
      std::vector<DrawNodeFlags> flags;
      bool differs = false;
      for (const CNode& n : NodeRangeC(root)) {
        flags.push_back(n.GetFlags());
        // Works out the expected answer independently: true if some node below the root is not yet
        // in the wanted state. A drawing without nodes gives false.
        if (&n != &root) differs = differs || IsSelected(n) != all;
      }
      const auto run = [&](EDryRun r) {
        return all ? document->Selection()->SelectAll(nullptr, r) : document->Selection()->SelectNone(nullptr, r);
      };
      // Taken before the dry run and compared after it, then again after the real run if there was
      // nothing to change. It would reveal a write that left all flags equal.
      const std::uint64_t generation = std::as_const(root).GetGeneration();
      EXPECT_EQ(run(EDryRun::DryRun), differs);
      std::size_t i = 0;
      // Compares the complete flags, not just the selected one, in the same walk order in which
      // they were stored.
      for (const CNode& n : NodeRangeC(root)) EXPECT_EQ(n.GetFlags(), flags[i++]);
      EXPECT_EQ(root.GetGeneration(), generation);
      EXPECT_EQ(run(EDryRun::Perform), differs);
      for (const CNode& n : NodeRangeC(root)) {
        if (&n != &root) {
          EXPECT_EQ(IsSelected(n), all);
        }
      }
      EXPECT_EQ(root.GetFlags(), rootFlags);
      if (!differs) {
        EXPECT_EQ(root.GetGeneration(), generation);
      }
    }
  }
}

// The document is empty, so both calls answer false throughout. The tool switch still has to
// happen on the real run, and must not happen on the dry run.
TEST(SelectAllAndNone, TheToolSwitchComesWhetherOrNotAnythingChanged) {
  for (const bool all : {true, false}) {
    auto document = MakeDocument();
    ISelection& selection = *document->Selection();
    ToolManagerStub tools(std::string("createBezier"), std::string("selectDefault"));
    const auto run = [&](EDryRun r) {
      return all ? selection.SelectAll(&tools, r) : selection.SelectNone(&tools, r);
    };
    EXPECT_FALSE(run(EDryRun::DryRun)) << all;
    EXPECT_TRUE(tools.selected.empty()) << all;
    EXPECT_FALSE(run(EDryRun::Perform)) << all;
    EXPECT_EQ(tools.selected, std::vector<std::string>{"selectDefault"}) << all;

    // With "selectBox" in place of "createBezier", the real run leaves the tool as it is.
    ToolManagerStub selecting(std::string("selectBox"), std::string("selectDefault"));
    EXPECT_FALSE(all ? selection.SelectAll(&selecting, EDryRun::Perform)
                     : selection.SelectNone(&selecting, EDryRun::Perform));
    EXPECT_TRUE(selecting.selected.empty()) << all;
  }
}

TEST(SelectByPathIndices, NumbersOnlyPathsAndDeselectsGroups) {
  Drawing d;
  // Paths in document order: back 0, mid 1, g2 2, front 3.
  d.Flag(kWholeG);
  // G is flagged as well but has no number of its own, so the answer names its two paths and
  // nothing else.
  EXPECT_EQ(d.Selection().GetSelectedPathIndices(), (std::vector<unsigned long>{1, 2}));

  d.Flag({L"back", L"G", L"mid", L"g2", L"front"});
  Root(*d.document).SetName(L"root");
  Root(*d.document).AddFlags(kNodeSelected);
  EventLog log;
  // The list is unsorted, holds 1 twice, and 9 is past the last path. The duplicate and the excess
  // number have no effect, while back, front, G and the root lose their flags.
  EXPECT_TRUE(d.Selection().SelectByPathIndices({2, 1, 1, 9}));
  EXPECT_EQ(d.Selected(), (Names{L"mid", L"g2"}));
  EXPECT_EQ(d.Selection().GetSelectedPathIndices(), (std::vector<unsigned long>{1, 2}));
  // Selecting by what GetSelectedPathIndices answers changes nothing.
  EXPECT_FALSE(d.Selection().SelectByPathIndices({1, 2}));
  // Neither call is announced, although the first one did change the selection.
  EXPECT_TRUE(log.events.empty());
}

// Groups count here, so the numbers differ from those of SelectByPathIndices: mid is 2 instead of
// 1. Index 1 flags G without its children, index 5 is one past the end and is ignored, and the
// root keeps its flag whatever the list says.
TEST(SelectByIndices, NumbersEveryNodeButTheRoot) {
  const struct {
    std::vector<unsigned> indices;
    Names after;
  } cases[] = {
      // back 0, G 1, mid 2, g2 3, front 4.
      {{4, 0, 4}, {L"root", L"back", L"front"}},
      {{1}, {L"root", L"G"}},
      {{5}, {L"root"}},
      {{}, {L"root"}},
  };
  for (const auto& c : cases) {
    Drawing d;
    d.Flag({L"mid"});
    Root(*d.document).SetName(L"root");
    Root(*d.document).AddFlags(kNodeSelected);
    EventLog log;
    // True in each row because mid starts out flagged and no list contains its index. The second
    // call finds the wanted state in place and answers false.
    EXPECT_TRUE(d.Selection().SelectByIndices(c.indices));
    EXPECT_EQ(d.Selected(), c.after);
    EXPECT_FALSE(d.Selection().SelectByIndices(c.indices));
    EXPECT_TRUE(log.events.empty());
  }
}

// A listed node is selected with its whole subtree, and an unlisted selected one is cleared with
// its whole subtree.
TEST(SelectNodes, FollowsTheListSubtreeBySubtree) {
  const struct {
    const char* what;
    Names before;
    Names listed;
    bool answer;
    Names after;
  } cases[] = {
      {"empty list", {L"back", L"G", L"mid", L"g2"}, {}, true, {}},
      {"empty list, nothing selected", {}, {}, false, {}},
      {"a group", {L"front"}, {L"G"}, true, kWholeG},
      // The unlisted selected group is cleared whole; its listed child goes with it.
      {"a child of a selected group", kWholeG, {L"mid"}, true, {}},
      {"a child of an unselected group", {}, {L"mid"}, true, {L"mid"}},
      {"already so", {L"front"}, {L"front"}, false, {L"front"}},
  };
  for (const auto& c : cases) {
    Drawing d;
    d.Flag(c.before);
    std::vector<UUID> uuids;
    for (const CNode& n : NodeRangeC(Root(*d.document)))
      for (const auto& name : c.listed)
        if (n.GetName() == name) uuids.push_back(n.GetUuid());
    const std::int32_t changeID = Root(*d.document).GetChangeID();
    EventLog log;
    EXPECT_EQ(d.Selection().SelectNodes(uuids), c.answer) << c.what;
    EXPECT_EQ(d.Selected(), c.after) << c.what;
    EXPECT_EQ(log.events.size(), c.answer ? 1u : 0u) << c.what;
    // The change ID moves on by one per call even if the answer is false, so it cannot be used to
    // tell whether the selection changed. The event can.
    EXPECT_EQ(Root(*d.document).GetChangeID(), changeID + 1) << c.what;
  }
}

TEST(SelectNode, SelectsTheNodeWithItsSubtree) {
  Drawing d;
  d.Flag({L"front"});
  CRoot& root = Root(*d.document);
  const std::int32_t changeID = root.GetChangeID();
  // The root's own UUID and a default-constructed one are both turned down before anything is
  // touched: front stays selected and the change ID does not move.
  EXPECT_FALSE(d.Selection().SelectNode(root.GetUuid()));
  EXPECT_FALSE(d.Selection().SelectNode(UUID{}));
  EXPECT_EQ(root.GetChangeID(), changeID);
  EXPECT_EQ(d.Selected(), Names{L"front"});

  EventLog log;
  EXPECT_TRUE(d.Selection().SelectNode(d.G->GetUuid()));
  EXPECT_EQ(d.Selected(), kWholeG);
  EXPECT_EQ(log.events, std::vector<Event>{d.Announced()});
  EXPECT_EQ(root.GetChangeID(), changeID + 1);
  // A node inside the selected group goes with the group's subtree, which is cleared whole.
  EXPECT_TRUE(d.Selection().SelectNode(d.mid->GetUuid()));
  EXPECT_EQ(d.Selected(), Names{});
  // The previous call cleared G together with mid. With no selected group in the way, the same
  // call now flags mid by itself.
  EXPECT_TRUE(d.Selection().SelectNode(d.mid->GetUuid()));
  EXPECT_EQ(d.Selected(), Names{L"mid"});
}

}  // namespace

}  // namespace selecting_test
