/*
 * Checks how selected objects move back and forth among their siblings, and how the top-most
 * selected ones are counted. Index 0 of a child list is the back, so a move to the back runs
 * towards index 0. The table-driven tests build a fresh Drawing for each row, flag its nodes
 * directly, start the logs and then run Restack. Results are read back from the child names, the
 * selection flags, the undo store and the notices.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/selection/SelectionEditingSupport.h"

namespace stacking_order_test {

using namespace KyvSoftware::RorodIdev;
using namespace SelectionTest;
using DocumentTest::DidStoreLog;
using DocumentTest::Event;
using DocumentTest::EventLog;
using DocumentTest::Root;
using DocumentTest::Square;

namespace {

enum class Move { ToBack, Backwards, Forwards, ToFront };

bool Restack(ISelection& s, Move move, EDryRun run) {
  switch (move) {
    case Move::ToBack:
      return s.MoveToBack(run);
    case Move::Backwards:
      return s.MoveBackwards(run);
    case Move::Forwards:
      return s.MoveForwards(run);
    case Move::ToFront:
      return s.MoveToFront(run);
  }
  // Reached only if move holds none of the enumerators.
  return false;
}

const char* Key(Move move) {
  switch (move) {
    case Move::ToBack:
      return "undo.move_to_back";
    case Move::Backwards:
      return "undo.move_backwards";
    case Move::Forwards:
      return "undo.move_forwards";
    case Move::ToFront:
      return "undo.move_to_front";
  }
  return "";
}

// n top-level squares named "0", "1", ...
struct Drawing {
  std::unique_ptr<IDocument> document = MakeDocument();
  explicit Drawing(int n) {
    // The squares go straight into the tree and leave no undo step, so a test that finds one knows
    // it came from the operation.
    for (int i = 0; i < n; ++i) Root(*document).ChildAdd(Square(10.0f * i, 0, 5, std::to_wstring(i).c_str()));
  }
  CRoot& root() { return Root(*document); }
  ISelection& Selection() { return *document->Selection(); }
  // Adds to the current selection and clears nothing; the count of six further down depends on
  // that.
  void SelectAt(std::initializer_list<unsigned> indices) {
    for (unsigned i : indices) Select({root().GetChild(i).get()});
  }
  // Where the selected children now stand.
  std::vector<unsigned> SelectedAt() {
    // Scans by index, so the result is ascending whatever the order in which the nodes were
    // selected.
    std::vector<unsigned> at;
    for (unsigned i = 0; i < root().GetKids().size(); ++i)
      if (DocumentTest::IsSelected(*root().GetChild(i))) at.push_back(i);
    return at;
  }
};

TEST(StackingOrder, SelectedSiblingsMoveWithoutPassingEachOther) {
  // In the first row "0" already stands at the back and stays, while "2" passes "1", giving 0, 2,
  // 1, 3. In the fifth "0" stays again and "3" lands directly in front of it. Selected objects
  // keep their relative order in each row.
  const struct {
    int count;
    std::vector<unsigned> selected;
    Move move;
    std::vector<unsigned> after;
    Names order;
  } cases[] = {
      {4, {0, 2}, Move::Backwards, {0, 1}, {L"0", L"2", L"1", L"3"}},
      {4, {0, 2}, Move::Forwards, {1, 3}, {L"1", L"0", L"3", L"2"}},
      {5, {1, 3}, Move::ToFront, {3, 4}, {L"0", L"2", L"4", L"1", L"3"}},
      {5, {1, 3}, Move::ToBack, {0, 1}, {L"1", L"3", L"0", L"2", L"4"}},
      {5, {0, 3}, Move::ToBack, {0, 1}, {L"0", L"3", L"1", L"2", L"4"}},
  };
  for (const auto& c : cases) {
    Drawing d(c.count);
    // A vector does not convert to an initializer_list, so the indices are selected one by one.
    for (unsigned i : c.selected) d.SelectAt({i});
    // The logs start before the dry run, so the one store and two notices expected below also
    // prove that the dry run added none.
    DidStoreLog stores(*d.document);
    EventLog log;
    EXPECT_TRUE(Restack(d.Selection(), c.move, EDryRun::DryRun)) << Key(c.move);
    ASSERT_TRUE(Restack(d.Selection(), c.move, EDryRun::Perform)) << Key(c.move);
    EXPECT_EQ(d.SelectedAt(), c.after) << Key(c.move);
    EXPECT_EQ(KidNames(d.root()), c.order) << Key(c.move);
    ASSERT_EQ(stores.calls.size(), 1u) << Key(c.move);
    EXPECT_EQ(stores.calls.front().name.key, Key(c.move));
    void* sender = d.document->Selection();
    EXPECT_EQ(log.events, (std::vector<Event>{{d.document.get(), "change 1", sender}, {d.document.get(), "change 0", sender}}))
        << Key(c.move);
  }
}

TEST(StackingOrder, TheEnglishNamesOfTheSteps) {
  // Of two squares, the one selected is the one with room to move: index 1 for the backward moves,
  // index 0 for the forward ones.
  const struct {
    Move move;
    std::vector<unsigned> selected;
    const char* text;
  } cases[] = {
      {Move::ToBack, {1}, "Move to Back"},
      {Move::Backwards, {1}, "Move Backwards"},
      {Move::Forwards, {0}, "Move Forwards"},
      {Move::ToFront, {0}, "Move to Front"},
  };
  for (const auto& c : cases) {
    Drawing d(2);
    for (unsigned i : c.selected) d.SelectAt({i});
    DidStoreLog stores(*d.document);
    ASSERT_TRUE(Restack(d.Selection(), c.move, EDryRun::Perform)) << c.text;
    ASSERT_EQ(stores.calls.size(), 1u);
    EXPECT_EQ(stores.calls.front().name.defaultText, c.text);
  }
}

TEST(StackingOrder, WhatCannotMoveStoresNothing) {
  // The dry run answers true as soon as something is selected, even where the real move then
  // refuses. With {0, 1} backwards, "0" is at the back already and "1" may not pass it, so nothing
  // changes.
  const struct {
    Move move;
    std::vector<unsigned> selected;
    bool dryRun;
  } cases[] = {
      {Move::ToBack, {}, false},          {Move::Backwards, {}, false},      {Move::Forwards, {}, false},
      {Move::ToFront, {}, false},         {Move::ToBack, {0}, true},         {Move::Backwards, {0, 1}, true},
      {Move::Forwards, {2}, true},        {Move::ToFront, {1, 2}, true},
  };
  for (const auto& c : cases) {
    Drawing d(3);
    for (unsigned i : c.selected) d.SelectAt({i});
    EventLog log;
    EXPECT_EQ(Restack(d.Selection(), c.move, EDryRun::DryRun), c.dryRun) << Key(c.move);
    EXPECT_FALSE(Restack(d.Selection(), c.move, EDryRun::Perform)) << Key(c.move);
    EXPECT_EQ(KidNames(d.root()), (Names{L"0", L"1", L"2"})) << Key(c.move);
    EXPECT_TRUE(log.events.empty()) << Key(c.move);
    EXPECT_FALSE(d.document->UndoRedo()->CanUndo()) << Key(c.move);
  }
}

TEST(StackingOrder, ObjectsMoveWithinTheirOwnGroupAndAGroupMovesWhole) {
  Drawing d(2);
  auto G = MakeGroup(L"G", {Square(0, 0, 1, L"g0"), Square(0, 0, 1, L"g1"), Square(0, 0, 1, L"g2")});
  auto H = MakeGroup(L"H", {Square(0, 0, 1, L"h0"), Square(0, 0, 1, L"h1")});
  d.root().ChildAdd(G);
  d.root().ChildAdd(H);
  // Selecting H flags h0 and h1 too, yet their order must stay: H moves as one object. G is not
  // selected, only its child g2 is, so G moves solely because H passes it.
  Select({G->GetChild(2).get(), H.get()});
  const int rootId = d.root().GetChangeID();
  ASSERT_TRUE(d.Selection().MoveToBack(EDryRun::Perform));
  EXPECT_EQ(KidNames(*G), (Names{L"g2", L"g0", L"g1"}));
  EXPECT_EQ(KidNames(d.root()), (Names{L"H", L"0", L"1", L"G"}));
  EXPECT_EQ(KidNames(*H), (Names{L"h0", L"h1"}));
  // The reordered lists are reported through their owners' change ids.
  EXPECT_GT(d.root().GetChangeID(), rootId);
  // Two child lists were reordered, but a single undo step covers both.
  EXPECT_EQ(UndoAll(*d.document), std::vector<std::string>{"undo.move_to_back"});
  EXPECT_EQ(KidNames(d.root()), (Names{L"0", L"1", L"G", L"H"}));
}

TEST(HowManyTopMostSelected, CountsSelectedObjectsNotTheirInsides) {
  Drawing d(5);
  // The empty argument sets no limit.
  EXPECT_EQ(d.Selection().HowManyTopMostSelected({}), 0u);
  auto G = MakeGroup(L"G", {Square(0, 0, 1, L"g0"), Square(0, 0, 1, L"g1")});
  d.root().ChildAdd(G);
  Select({G.get()});
  EXPECT_EQ(d.Selection().HowManyTopMostSelected({}), 1u);
  d.SelectAt({0, 1, 2, 3, 4});
  // G is still selected from before and counts once despite its two flagged children: five squares
  // and one group make six.
  EXPECT_EQ(d.Selection().HowManyTopMostSelected({}), 6u);
  EXPECT_EQ(d.Selection().HowManyTopMostSelected(2ul), 2u);
  // The limit is checked after each counted node.
  EXPECT_EQ(d.Selection().HowManyTopMostSelected(0ul), 1u);
}

}  // namespace

}  // namespace stacking_order_test
