#include "document/IUndoRedo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "DocumentTestSupport.h"
#include "document/IBitmap.h"
#include "document/IProperties.h"
#include "draw/Group.h"
#include "draw/KyvCurvePath.h"
#include "draw/Multiply.h"
#include "document/selection/ISelection.h"
#include "draw/NodeIterator.h"
#include "draw/SameSubtree.h"
#include "fundamentals/ArchiverStreams.h"
#include "fundamentals/WorkPool.h"

namespace undo_redo_facet_test {

using namespace KyvSoftware::RorodIdev;
using DocumentTest::DidStoreLog;
using DocumentTest::Event;
using DocumentTest::EventLog;
using DocumentTest::Root;
using DocumentTest::RootChunk;
using DocumentTest::Square;
using KyvSoftware::CommonTypes::SizeI;
using KyvSoftware::Graphics::CColourMap32bit;
using Localization::LocalizableString;

namespace {

// Every node in walk order with what undo must bring back.
struct NodeState {
  KyvSoftware::UUID uuid;
  std::wstring name;
  CMatrix3x3 matrix;
  DrawNodeFlags flags;
  std::size_t kids;
  friend bool operator==(const NodeState&, const NodeState&) = default;
};

std::vector<NodeState> StateOf(IDocument& document) {
  std::vector<NodeState> out;
  for (const CNode& n : NodeRangeC(Root(document))) {
    if (&n == document.RootNode()->GetAsNode()) continue;  // the root is made anew
    out.push_back({n.GetUuid(), n.GetName(), n.GetMatrix(), n.GetFlags(), n.GetKids().size()});
  }
  return out;
}

// A group of two squares, scaled, and a selected square beside it.
std::unique_ptr<IDocument> Drawing() {
  auto document = MakeDocument();
  auto root = std::make_unique<CRoot>();
  auto group = std::make_shared<CGroup>();
  group->SetName(L"group");
  group->SetMatrix(CMatrix3x3::MakeScale(2, 2, 5, 5));
  group->ChildAdd(Square(0, 0, 10, L"a"));
  group->ChildAdd(Square(20, 0, 10, L"b"));
  auto c = Square(50, 0, 10, L"c");
  c->SetMatrix(CMatrix3x3::MakeTranslation(3, 4));
  c->AddFlags(kNodeSelected);
  root->ChildAdd(group);
  root->ChildAdd(c);
  document->RootNode()->Set(std::move(root));
  return document;
}

// Renames, moves, deselects, removes and adds, each in place in the live tree.
void Scramble(IDocument& document) {
  CRoot& root = Root(document);
  CNode& group = *root.GetKids().front();
  group.SetName(L"renamed");
  group.SetMatrix(CMatrix3x3::MakeTranslation(-7, 1));
  static_cast<CGroup&>(group).ChildRemove(0u);
  root.GetKids().back()->RemoveFlags(kNodeSelected);
  root.ChildAdd(Square(90, 90, 5, L"new"));
}

TEST(UndoRedo, UndoAndRedoBringBackTheTreeNodeForNode) {
  const auto document = Drawing();
  IUndoRedo& undo = *document->UndoRedo();
  const std::vector<NodeState> before = StateOf(*document);
  undo.StorePreUndoState("undo.scramble");
  Scramble(*document);
  const std::vector<NodeState> after = StateOf(*document);
  ASSERT_NE(before, after);

  EXPECT_EQ(undo.ApplyUndo(), std::string("undo.scramble"));
  EXPECT_EQ(StateOf(*document), before);
  EXPECT_FALSE(undo.CanUndo().has_value());
  EXPECT_EQ(undo.CanRedo(), std::string("undo.scramble"));

  EXPECT_EQ(undo.ApplyRedo(), std::string("undo.scramble"));
  EXPECT_EQ(StateOf(*document), after);
  EXPECT_EQ(undo.CanUndo(), std::string("undo.scramble"));
  EXPECT_FALSE(undo.CanRedo().has_value());
}

// The drawing as a file holds it, and every node's change id in walk order.
std::vector<std::uint8_t> BytesOf(IDocument& document) {
  KyvSoftware::Archivers::MemoryStreamRW<> stream;
  Root(document).WriteChunk(stream);
  return stream.Bytes();
}

std::vector<std::int32_t> ChangeIdsOf(IDocument& document) {
  std::vector<std::int32_t> ids;
  for (const CNode& n : NodeRangeC(Root(document))) {
    if (&n != document.RootNode()->GetAsNode()) ids.push_back(n.GetChangeID());
  }
  return ids;
}

// A move as the arrow keys make it, undone and redone twice: each time the drawing's bytes,
// nodes and change ids are exactly those before or after it.
TEST(UndoRedo, AMoveUndoneAndRedoneGivesBackTheSameBytesAndChangeIds) {
  const auto document = Drawing();
  IUndoRedo& undo = *document->UndoRedo();
  const std::vector<std::uint8_t> bytesBefore = BytesOf(*document);
  const std::vector<std::int32_t> idsBefore = ChangeIdsOf(*document);
  const std::vector<NodeState> before = StateOf(*document);
  document->Selection()->ApplyTransform(CMatrix3x3::MakeTranslation(10, 0), true, nullptr,
                                        {"undo.move_selected", "Move Selected"});
  const std::vector<std::uint8_t> bytesAfter = BytesOf(*document);
  const std::vector<std::int32_t> idsAfter = ChangeIdsOf(*document);
  const std::vector<NodeState> after = StateOf(*document);
  ASSERT_NE(bytesBefore, bytesAfter);
  ASSERT_NE(idsBefore, idsAfter);
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(undo.ApplyUndo(), std::string("undo.move_selected"));
    EXPECT_EQ(BytesOf(*document), bytesBefore) << round;
    EXPECT_EQ(ChangeIdsOf(*document), idsBefore) << round;
    EXPECT_EQ(StateOf(*document), before) << round;
    for (const auto& child : Root(*document).GetKids()) EXPECT_EQ(child->GetParent(), &Root(*document));
    ASSERT_EQ(undo.ApplyRedo(), std::string("undo.move_selected"));
    EXPECT_EQ(BytesOf(*document), bytesAfter) << round;
    EXPECT_EQ(ChangeIdsOf(*document), idsAfter) << round;
    EXPECT_EQ(StateOf(*document), after) << round;
  }
}

// What an undo must give back, to the byte: the drawing as a file holds it, and every
// node's change id and flags; and every node hangs in the node that holds it.
struct FullState {
  std::vector<std::uint8_t> bytes;
  std::vector<std::int32_t> ids;
  std::vector<DrawNodeFlags> flags;
  friend bool operator==(const FullState&, const FullState&) = default;
};

FullState FullStateOf(IDocument& document) {
  FullState state{BytesOf(document), ChangeIdsOf(document), {}};
  for (const CNode& n : NodeRangeC(Root(document))) {
    state.flags.push_back(n.GetFlags());
    for (const auto& kid : n.GetKids()) EXPECT_EQ(kid->GetParent(), &n);
  }
  return state;
}

// Edits of many kinds on a drawing of a few dozen children, each stored before it is made,
// walked back and forth and branched: each state comes back to the byte, also where states
// share the copies of what an edit left alone and where an edit raised no change id.
TEST(UndoRedo, ALongHistoryWalkedBackAndForthGivesBackEveryState) {
  const auto document = MakeDocument();
  for (int i = 0; i < 30; ++i) Root(*document).ChildAdd(Square(static_cast<float>(20 * i), 0, 10));
  IUndoRedo& undo = *document->UndoRedo();
  std::uint32_t seed = 12345;
  const auto next = [&seed](std::size_t below) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<std::size_t>((seed >> 8) % below);
  };
  const auto kid = [&](std::size_t index) -> CNode& {
    return **std::next(Root(*document).GetKids().begin(), static_cast<std::ptrdiff_t>(index));
  };
  const auto firstPath = [](CNode& node) -> CKyvCurvePath* {
    for (CNode& n : NodeRange(node))
      if (auto* path = dynamic_cast<CKyvCurvePath*>(&n)) return path;
    return nullptr;
  };
  const auto edit = [&] {
    CRoot& root = Root(*document);
    const std::size_t count = root.GetKids().size();
    CNode& one = kid(next(count));
    undo.StorePreUndoState("undo.edit");
    switch (next(7)) {
      case 0:  // moved as the arrow keys move it
        one.SetMatrix(CMatrix3x3::MakeTranslation(1, 2) * one.GetMatrix());
        CNode::IncrementChangeIDDeep(one, true);
        break;
      case 1:  // recoloured without a new change id
        if (CKyvCurvePath* path = firstPath(one)) path->GetFill().m_colour += 0x10101u;
        break;
      case 2:
        one.ToggleFlags(kNodeSelected);
        break;
      case 3:
        if (count > 2) root.ChildRemove(&one);
        break;
      case 4:
        root.ChildInsert(Square(7, 7, 3, L"new"), static_cast<unsigned>(next(count + 1)));
        break;
      case 5: {  // grouped with its neighbour
        if (count < 3) break;
        const std::size_t at = next(count - 1);
        auto group = std::make_shared<CGroup>();
        group->ChildAdd(std::shared_ptr<CNode>(kid(at).Clone()));
        group->ChildAdd(std::shared_ptr<CNode>(kid(at + 1).Clone()));
        root.ChildRemove(&kid(at + 1));
        root.ChildRemove(&kid(at));
        root.ChildInsert(group, static_cast<unsigned>(at));
        break;
      }
      default:  // a point moved, inside a group or not
        if (CKyvCurvePath* path = firstPath(one)) {
          path->GetCurves()[0].m_points[2].x += 0.5f;
          CNode::IncrementChangeIDDeep(*path, true);
        }
        break;
    }
  };

  std::vector<FullState> states{FullStateOf(*document)};
  const auto editAndRecord = [&](int edits) {
    for (int i = 0; i < edits; ++i) {
      edit();
      states.push_back(FullStateOf(*document));
    }
  };
  const auto walk = [&](std::size_t& at, int steps, bool back) {
    for (int i = 0; i < steps; ++i) {
      ASSERT_TRUE(back ? undo.ApplyUndo().has_value() : undo.ApplyRedo().has_value());
      at = back ? at - 1 : at + 1;
      ASSERT_EQ(FullStateOf(*document), states[at]) << (back ? "undo to " : "redo to ") << at;
    }
  };
  // Rounds of edits, walks back and forth by a few steps, and a new branch from where the
  // walk ended; then the whole history back and forth.
  std::size_t at = 0;
  for (int round = 0; round < 8; ++round) {
    editAndRecord(10);
    at = states.size() - 1;
    walk(at, static_cast<int>(1 + next(at)), true);
    walk(at, static_cast<int>(next(states.size() - at)), false);
    walk(at, static_cast<int>(next(at + 1)), true);
    states.resize(at + 1);
  }
  editAndRecord(5);
  at = states.size() - 1;
  walk(at, static_cast<int>(at), true);
  walk(at, static_cast<int>(states.size() - 1), false);
}

// Group of one shape after Select All, and after a selection of one made by hand, as the
// window makes them: the capture of a change of selection alone copies nothing, and each
// undo and redo gives back the bytes, change ids and every node's flags.
TEST(UndoRedo, AGroupAfterAChangeOfSelectionCopiesNothingMoreAndComesBackExactly) {
  const auto document = MakeDocument();
  for (int i = 0; i < 6; ++i) Root(*document).ChildAdd(Square(static_cast<float>(20 * i), 0, 10));
  IUndoRedo& undo = *document->UndoRedo();
  ISelection& selection = *document->Selection();
  const auto kids = [](const CRoot& root) {
    std::vector<const CNode*> nodes;
    for (const auto& kid : root.GetKids()) nodes.push_back(kid.get());
    return nodes;
  };
  // The state each step stored, as its undo gives it back.
  std::vector<FullState> stored;
  for (const std::size_t grouped : {1u, 5u}) {
    ASSERT_TRUE(selection.SelectAll(nullptr, EDryRun::Perform));
    stored.push_back(FullStateOf(*document));
    undo.StorePreUndoState("undo.edit");
    const std::shared_ptr<const CRoot> allSelected = document->RootNode()->CopyForReading();
    if (grouped == 1) {
      ASSERT_TRUE(selection.SelectNone(nullptr, EDryRun::Perform));
      ASSERT_TRUE(selection.SelectByIndices({1}));
    } else {
      for (const auto& kid : Root(*document).GetKids()) kid->RemoveFlags(kNodeSelected);
      Root(*document).GetKids().back()->AddFlags(kNodeSelected);
    }
    stored.push_back(FullStateOf(*document));
    ASSERT_TRUE(selection.Group(EDryRun::Perform));
    ASSERT_EQ(*undo.CanUndo(), "undo.group");
    // The group's capture shared the copies of every shape it left alone.
    std::vector<const CNode*> now = kids(*document->RootNode()->CopyForReading());
    std::vector<const CNode*> before = kids(*allSelected);
    ASSERT_EQ(now.size(), before.size());
    EXPECT_NE(now[grouped], before[grouped]);
    now.erase(now.begin() + static_cast<std::ptrdiff_t>(grouped));
    before.erase(before.begin() + static_cast<std::ptrdiff_t>(grouped));
    EXPECT_EQ(now, before);
  }
  const FullState end = FullStateOf(*document);
  ASSERT_NE(stored[0].flags, stored[1].flags);
  for (int pass = 0; pass < 2; ++pass) {
    for (std::size_t at = stored.size(); at-- > 0;) {
      ASSERT_TRUE(undo.ApplyUndo().has_value());
      EXPECT_EQ(FullStateOf(*document), stored[at]) << pass << " " << at;
    }
    ASSERT_FALSE(undo.ApplyUndo().has_value());
    for (std::size_t at = 1; at < stored.size(); ++at) {
      ASSERT_TRUE(undo.ApplyRedo().has_value());
      EXPECT_EQ(FullStateOf(*document), stored[at]) << pass << " " << at;
    }
    ASSERT_TRUE(undo.ApplyRedo().has_value());
    EXPECT_EQ(FullStateOf(*document), end) << pass;
  }
}

// Changes of a shape's curves made after a capture that shared its copy, also through a
// curve or a list of curves taken before that capture and with no change id raised: the
// undo gives back the shape as stored, the redo the change, to the byte.
TEST(UndoRedo, CurvesChangedInPlaceAfterACaptureThatSharedTheirCopyComeBackExactly) {
  using Curve = CKyvCurvePath::Curve;
  using Edit = std::function<void()>;
  const struct {
    const char* change;
    // Runs before the capture and answers the change made after it.
    std::function<Edit(CKyvCurvePath&)> prepare;
  } cases[] = {
      {"a point", [](CKyvCurvePath& p) { return Edit([&p] { p.GetCurves()[0].m_points[1].x += 1; }); }},
      {"a point of a curve held from before",
       [](CKyvCurvePath& p) {
         Curve* curve = &p.GetCurves()[0];
         return Edit([curve] { curve->m_points[2].y -= 1; });
       }},
      {"a state of a curve held from before",
       [](CKyvCurvePath& p) {
         Curve* curve = &p.GetCurves()[0];
         return Edit([curve] { curve->m_states[0] = StatesCornerNonCorner::NonCorner; });
       }},
      {"a curve added to the list held from before",
       [](CKyvCurvePath& p) {
         std::vector<Curve>* list = &p.GetCurves();
         return Edit([list] { list->push_back((*list)[0]); });
       }},
      {"the list replaced by one made before",
       [](CKyvCurvePath& p) {
         std::vector<Curve>* list = &p.GetCurves();
         auto made = std::make_shared<std::vector<Curve>>(*list);
         (*made)[0].m_points[0].x += 3;
         return Edit([list, made] { *list = std::move(*made); });
       }},
      {"the list swapped with one made before",
       [](CKyvCurvePath& p) {
         std::vector<Curve>* list = &p.GetCurves();
         auto made = std::make_shared<std::vector<Curve>>(*list);
         (*made)[0].m_points[3].y += 3;
         return Edit([list, made] { list->swap(*made); });
       }},
  };
  for (const auto& c : cases) {
    const auto document = MakeDocument();
    for (int i = 0; i < 4; ++i) Root(*document).ChildAdd(Square(static_cast<float>(20 * i), 0, 10));
    IUndoRedo& undo = *document->UndoRedo();
    auto& shape = static_cast<CKyvCurvePath&>(**std::next(Root(*document).GetKids().begin()));
    const FullState start = FullStateOf(*document);
    undo.StorePreUndoState("undo.first");
    const Edit edit = c.prepare(shape);
    // Shares the copies of the first capture: nothing changed since.
    undo.StorePreUndoState("undo.second");
    edit();
    const FullState changed = FullStateOf(*document);
    ASSERT_NE(changed, start) << c.change;
    for (int round = 0; round < 2; ++round) {
      ASSERT_TRUE(undo.ApplyUndo().has_value());
      EXPECT_EQ(FullStateOf(*document), start) << c.change << " " << round;
      ASSERT_TRUE(undo.ApplyUndo().has_value());
      EXPECT_EQ(FullStateOf(*document), start) << c.change << " " << round;
      ASSERT_TRUE(undo.ApplyRedo().has_value());
      ASSERT_TRUE(undo.ApplyRedo().has_value());
      EXPECT_EQ(FullStateOf(*document), changed) << c.change << " " << round;
    }
    // A reading copy made now holds the change too.
    const std::shared_ptr<const CRoot> read = document->RootNode()->CopyForReading();
    EXPECT_EQ(RootChunk(*read), RootChunk(Root(*document))) << c.change;
  }
}

// A child put back by an undo whose copy an older state shares, then changed in place:
// the older state still gives back what it stored.
TEST(UndoRedo, AChildPutBackAndChangedLeavesTheOlderStatesAsTheyWere) {
  const auto document = MakeDocument();
  for (int i = 0; i < 3; ++i) Root(*document).ChildAdd(Square(static_cast<float>(20 * i), 0, 10));
  IUndoRedo& undo = *document->UndoRedo();
  const auto kid = [&](std::size_t index) -> CNode& {
    return **std::next(Root(*document).GetKids().begin(), static_cast<std::ptrdiff_t>(index));
  };
  const auto move = [&](std::size_t index) {
    undo.StorePreUndoState("undo.move");
    kid(index).SetMatrix(CMatrix3x3::MakeTranslation(1, 0) * kid(index).GetMatrix());
    CNode::IncrementChangeIDDeep(kid(index), true);
  };
  const FullState start = FullStateOf(*document);
  move(0);
  const FullState first = FullStateOf(*document);
  move(1);
  ASSERT_TRUE(undo.ApplyUndo().has_value());
  ASSERT_EQ(FullStateOf(*document), first);
  move(1);
  move(1);
  ASSERT_TRUE(undo.ApplyUndo().has_value());
  ASSERT_TRUE(undo.ApplyUndo().has_value());
  EXPECT_EQ(FullStateOf(*document), first);
  ASSERT_TRUE(undo.ApplyUndo().has_value());
  EXPECT_EQ(FullStateOf(*document), start);
}

// An undo leaves in the drawing the children it put back as they are: only those it
// changed are new nodes.
TEST(UndoRedo, AnUndoKeepsTheChildrenItLeavesAsTheyAre) {
  const auto document = MakeDocument();
  for (int i = 0; i < 3; ++i) Root(*document).ChildAdd(Square(static_cast<float>(20 * i), 0, 10));
  const auto kids = [&] {
    std::vector<const CNode*> nodes;
    for (const auto& kid : Root(*document).GetKids()) nodes.push_back(kid.get());
    return nodes;
  };
  IUndoRedo& undo = *document->UndoRedo();
  undo.StorePreUndoState("undo.move");
  CNode& moved = **std::next(Root(*document).GetKids().begin());
  moved.SetMatrix(CMatrix3x3::MakeTranslation(5, 0));
  CNode::IncrementChangeIDDeep(moved, true);
  const std::vector<const CNode*> after = kids();
  ASSERT_TRUE(undo.ApplyUndo().has_value());
  const std::vector<const CNode*> undone = kids();
  EXPECT_EQ(undone[0], after[0]);
  EXPECT_NE(undone[1], after[1]);
  EXPECT_EQ(undone[2], after[2]);
  EXPECT_EQ((*std::next(Root(*document).GetKids().begin()))->GetMatrix(), CMatrix3x3());
  ASSERT_TRUE(undo.ApplyRedo().has_value());
  const std::vector<const CNode*> redone = kids();
  EXPECT_EQ(redone[0], after[0]);
  EXPECT_EQ(redone[2], after[2]);
  EXPECT_EQ((*std::next(Root(*document).GetKids().begin()))->GetMatrix(), CMatrix3x3::MakeTranslation(5, 0));
}

TEST(UndoRedo, RestoredNodesHangInTheNewRoot) {
  const auto document = Drawing();
  document->UndoRedo()->StorePreUndoState("undo.x");
  Scramble(*document);
  document->UndoRedo()->ApplyUndo();
  CRoot& root = Root(*document);
  for (const auto& child : root.GetKids()) EXPECT_EQ(child->GetParent(), &root);
  const CNode& a = *root.GetKids().front()->GetKids().front();
  EXPECT_EQ(a.GetName(), L"a");
  EXPECT_FLOAT_EQ(a.GetCTM().Transform({10, 10}).x, 15.0f);  // the group's scale about (5, 5) came back
}

TEST(UndoRedo, ApplyingAStepAnnouncesItBracketedAndThenBothHooks) {
  const auto document = Drawing();
  DidStoreLog stores(*document);
  document->UndoRedo()->StorePreUndoState("undo.x");
  Scramble(*document);
  EventLog log;
  void* undoFacet = document->UndoRedo();
  document->UndoRedo()->ApplyUndo();
  document->UndoRedo()->ApplyRedo();
  IDocument* d = document.get();
  const std::vector<Event> bracket = {
      {d, "undo 0", nullptr}, {d, "undo 1", nullptr}, {d, "change 1", undoFacet}, {d, "change 0", undoFacet}};
  std::vector<Event> twice = bracket;
  twice.insert(twice.end(), bracket.begin(), bracket.end());
  EXPECT_EQ(log.events, twice);
  EXPECT_TRUE(stores.calls.empty());
}

TEST(UndoRedo, NothingToApplyAnswersNothingAndAnnouncesNothing) {
  const auto document = Drawing();
  DidStoreLog stores(*document);
  EventLog log;
  const std::vector<NodeState> before = StateOf(*document);
  EXPECT_FALSE(document->UndoRedo()->ApplyUndo().has_value());
  EXPECT_FALSE(document->UndoRedo()->ApplyRedo().has_value());
  EXPECT_TRUE(log.events.empty());
  EXPECT_TRUE(stores.calls.empty());
  EXPECT_EQ(StateOf(*document), before);
}

TEST(UndoRedo, BackdatedFunctionRecordsOnceAndTellsTheHookOnce) {
  const auto document = Drawing();
  DidStoreLog stores(*document);
  const LocalizableString name{"undo.group", "Group"};
  const auto store = document->UndoRedo()->MakeBackdatedStorePreUndoFn(name, true);
  EXPECT_FALSE(document->UndoRedo()->CanUndo().has_value());
  const std::vector<NodeState> before = StateOf(*document);
  Scramble(*document);
  // A copy shares the first call: two entries would hold the same nodes.
  const auto copy = store;
  store();
  store();
  copy();
  EXPECT_EQ(stores.calls, (std::vector<DidStoreLog::Call>{{document.get(), name}}));
  EXPECT_EQ(document->UndoRedo()->ApplyUndo(), std::string("undo.group"));
  EXPECT_FALSE(document->UndoRedo()->CanUndo().has_value());
  // Captured when made, before the change.
  EXPECT_EQ(StateOf(*document), before);
}

TEST(UndoRedo, BackdatedFunctionWithoutNotifyLeavesTheHookOut) {
  const auto document = Drawing();
  DidStoreLog stores(*document);
  document->UndoRedo()->MakeBackdatedStorePreUndoFn({"undo.quiet", "Quiet"}, false)();
  EXPECT_EQ(document->UndoRedo()->CanUndo(), std::string("undo.quiet"));
  EXPECT_TRUE(stores.calls.empty());
}

TEST(UndoRedo, UncalledBackdatedFunctionAndImmediateStoreLeaveTheHookOut) {
  const auto document = Drawing();
  DidStoreLog stores(*document);
  { const auto unused = document->UndoRedo()->MakeBackdatedStorePreUndoFn({"undo.none", "None"}, true); }
  EXPECT_FALSE(document->UndoRedo()->CanUndo().has_value());
  document->UndoRedo()->StorePreUndoState("undo.now");
  EXPECT_EQ(document->UndoRedo()->CanUndo(), std::string("undo.now"));
  EXPECT_TRUE(stores.calls.empty());
}

TEST(UndoRedo, ANewRecordingEmptiesRedo) {
  const auto document = Drawing();
  IUndoRedo& undo = *document->UndoRedo();
  undo.StorePreUndoState("undo.first");
  undo.StorePreUndoState("undo.second");
  undo.ApplyUndo();
  EXPECT_EQ(undo.CanRedo(), std::string("undo.second"));
  undo.MakeBackdatedStorePreUndoFn({"undo.third", "Third"}, true)();
  EXPECT_FALSE(undo.CanRedo().has_value());
  EXPECT_EQ(undo.CanUndo(), std::string("undo.third"));
  undo.ApplyUndo();
  EXPECT_EQ(undo.CanUndo(), std::string("undo.first"));
}

TEST(UndoRedo, PropertiesAreNotPartOfASnapshot) {
  const auto document = Drawing();
  document->UndoRedo()->StorePreUndoState("undo.x");
  document->Properties()->SetGridSize(30);
  document->Properties()->SetDocumentSize({400, 300});
  document->UndoRedo()->ApplyUndo();
  EXPECT_EQ(document->Properties()->GetGridSize(), 30.0f);
  EXPECT_EQ(document->Properties()->GetDocumentSize(), (SizeI{400, 300}));
}

TEST(UndoRedo, UndoBringsBackARemovedBackgroundWithItsSizeAndMode) {
  const auto document = Drawing();
  IBitmap& background = *document->Bitmap();
  const auto picture = std::make_shared<const CColourMap32bit>(3, 2, 0xFF00FF00u);
  const auto bytes = std::make_shared<const std::vector<std::uint8_t>>(std::vector<std::uint8_t>{1, 2, 3});
  background.SetBitmap(picture, bytes, {3, 2});
  background.SetMode(EBitmapMode{7});
  document->UndoRedo()->StorePreUndoState("undo.x");
  background.ClearBitmap();
  background.SetMode(EBitmapMode{0});

  EventLog log;
  document->UndoRedo()->ApplyUndo();
  const BitmapData back = background.GetBitmap();
  EXPECT_EQ(back.bitmap, picture);
  EXPECT_EQ(back.bytes, bytes);
  EXPECT_EQ(back.size, (SizeI{3, 2}));
  EXPECT_EQ(back.mode, EBitmapMode{7});
  int backgroundNotices = 0;
  for (const Event& e : log.events) {
    if (e.what == "change 2") {
      ++backgroundNotices;
      EXPECT_EQ(e.sender, static_cast<void*>(&background));
    }
  }
  EXPECT_EQ(backgroundNotices, 2);  // the picture, then the mode
  // Restoring records nothing of its own; the redo brings the removal back.
  EXPECT_FALSE(document->UndoRedo()->CanUndo().has_value());
  document->UndoRedo()->ApplyRedo();
  EXPECT_EQ(background.GetBitmap().bitmap, nullptr);
  EXPECT_EQ(background.GetBitmap().mode, EBitmapMode{0});
}

// Outside multiply mode restored nodes carry no repeat settings.
// Each kind of edit of one child, at the first, a middle and the last place of a drawing
// of many, with captures that record nothing before and after it as the window makes
// when idle: undo gives back the whole drawing as it was before, redo as after, twice.
TEST(UndoRedo, EveryKindOfEditOfOneChildAnywhereComesBackWholeThroughUndoAndRedo) {
  using Edit = std::function<void(IDocument&, std::size_t)>;
  const auto at = [](IDocument& document, std::size_t index) -> CNode& {
    return **std::next(Root(document).GetKids().begin(), static_cast<std::ptrdiff_t>(index));
  };
  const auto firstPath = [](CNode& node) -> CKyvCurvePath& {
    for (CNode& n : NodeRange(node))
      if (auto* path = dynamic_cast<CKyvCurvePath*>(&n)) return *path;
    throw std::logic_error("no path");
  };
  // The children of the indices, each with all it holds, and nothing else.
  const auto selectOnly = [at](IDocument& d, std::vector<unsigned> indices) {
    for (CNode& n : NodeRange(Root(d))) n.RemoveFlags(kNodeSelected);
    for (const unsigned i : indices)
      for (CNode& n : NodeRange(at(d, i))) n.AddFlags(kNodeSelected);
  };
  const auto one = [selectOnly](IDocument& d, std::size_t i) { selectOnly(d, {static_cast<unsigned>(i)}); };
  const auto two = [selectOnly](IDocument& d, std::size_t i) {
    const auto k = static_cast<unsigned>(i);
    selectOnly(d, k == 0 ? std::vector<unsigned>{0, 1} : std::vector<unsigned>{k - 1, k});
  };
  const Edit none = [](IDocument&, std::size_t) {};
  // select: before the state to come back; edit: the change, which records its own step
  // under the key, or one recorded before it under "undo.edit" when the key is empty.
  const struct {
    const char* name;
    Edit select;
    Edit edit;
    const char* key;
  } cases[] = {
      {"move", one,
       [](IDocument& d, std::size_t) {
         d.Selection()->ApplyTransform(CMatrix3x3::MakeTranslation(10, 0), true, nullptr,
                                       {"undo.move_selected", "Move Selected"});
       },
       "undo.move_selected"},
      {"group of one", one, [](IDocument& d, std::size_t) { d.Selection()->Group(EDryRun::Perform); }, "undo.group"},
      {"group of two", two, [](IDocument& d, std::size_t) { d.Selection()->Group(EDryRun::Perform); }, "undo.group"},
      {"ungroup", one, [](IDocument& d, std::size_t) { d.Selection()->Ungroup(EDryRun::Perform); }, nullptr},
      {"delete", none, [&](IDocument& d, std::size_t i) { Root(d).ChildRemove(&at(d, i)); }, ""},
      {"insert", none,
       [](IDocument& d, std::size_t i) { Root(d).ChildInsert(Square(7, 7, 3, L"new"), static_cast<unsigned>(i)); }, ""},
      {"reorder", none,
       [](IDocument& d, std::size_t i) {
         const std::shared_ptr<CNode> kid = *std::next(Root(d).GetKids().begin(), static_cast<std::ptrdiff_t>(i));
         Root(d).ChildRemove(kid.get());
         Root(d).ChildInsert(kid, i == 0 ? 1u : 0u);
       },
       ""},
      {"rename", none, [&](IDocument& d, std::size_t i) { at(d, i).SetName(L"renamed"); }, ""},
      {"path change without a new change id", none,
       [&](IDocument& d, std::size_t i) { firstPath(at(d, i)).GetCurves()[0].m_points[1].y += 0.25f; }, ""},
      {"selection alone", none, [&](IDocument& d, std::size_t i) { at(d, i).ToggleFlags(kNodeSelected); }, ""},
  };
  constexpr std::size_t kChildren = 40;
  for (const auto& c : cases) {
    const bool ungroup = c.key == nullptr;
    // Groups are at every seventh place from the fourth; an ungroup takes one apart.
    for (const std::size_t index : ungroup ? std::vector<std::size_t>{3, 17, 38}
                                           : std::vector<std::size_t>{0, kChildren / 2, kChildren - 1}) {
      const auto document = MakeDocument();
      for (std::size_t i = 0; i < kChildren; ++i) {
        if (i % 7 == 3) {
          auto group = std::make_shared<CGroup>();
          group->ChildAdd(Square(static_cast<float>(20 * i), 0, 10, L"a"));
          group->ChildAdd(Square(static_cast<float>(20 * i), 15, 10, L"b"));
          Root(*document).ChildAdd(group);
        } else {
          Root(*document).ChildAdd(Square(static_cast<float>(20 * i), 0, 10));
        }
      }
      IUndoRedo& undo = *document->UndoRedo();
      // An earlier step and an idle capture, so that the edit's capture shares their copies.
      undo.StorePreUndoState("undo.first");
      at(*document, (index + 5) % kChildren).SetMatrix(CMatrix3x3::MakeTranslation(0, 3));
      undo.MakeBackdatedStorePreUndoFn({}, false);
      c.select(*document, index);
      const FullState before = FullStateOf(*document);
      const std::string key = ungroup ? "undo.ungroup" : *c.key == '\0' ? "undo.edit" : c.key;
      if (key == "undo.edit") undo.StorePreUndoState(key);
      c.edit(*document, index);
      const FullState after = FullStateOf(*document);
      ASSERT_NE(before, after) << c.name << " at " << index;
      ASSERT_EQ(undo.CanUndo(), key) << c.name;
      undo.MakeBackdatedStorePreUndoFn({}, false);
      for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(undo.ApplyUndo(), key);
        EXPECT_EQ(FullStateOf(*document), before) << c.name << " at " << index << " round " << round;
        undo.MakeBackdatedStorePreUndoFn({}, false);
        ASSERT_EQ(undo.ApplyRedo(), key);
        EXPECT_EQ(FullStateOf(*document), after) << c.name << " at " << index << " round " << round;
      }
    }
  }
}

TEST(UndoRedo, RestoredNodesFollowTheMultiplyModeInForce) {
  const auto document = Drawing();
  Root(*document).GetKids().back()->SetMultiply(std::make_shared<const Multiply>());
  document->UndoRedo()->StorePreUndoState("undo.x");
  document->UndoRedo()->ApplyUndo();
  for (const CNode& n : NodeRangeC(Root(*document))) EXPECT_EQ(n.GetMultiply(), nullptr);
}

}  // namespace

}  // namespace undo_redo_facet_test

namespace undo_redo_facet_test {

// An undo that drops hundreds of shapes only the drawing held (a group inserted, every
// shape changed) frees them, on the cores or on one thread, and brings back the drawing
// before, whose shapes it kept.
TEST(UndoRedo, ShapesOnlyTheDroppedDrawingHeldAreFreedAndTheDrawingBeforeComesBack) {
  constexpr int kShapes = 300;
  for (const unsigned threads : {1u, 4u}) {
    for (const bool group : {true, false}) {
      SCOPED_TRACE(std::to_string(threads) + " threads, " + (group ? "a group inserted" : "every shape moved"));
      const KyvSoftware::SharedThreadsScope pool(threads);
      const auto document = MakeDocument();
      for (int i = 0; i < kShapes; ++i) Root(*document).ChildAdd(Square(static_cast<float>(20 * i), 0, 10));
      const std::vector<NodeState> before = StateOf(*document);
      IUndoRedo& undo = *document->UndoRedo();
      undo.StorePreUndoState("undo.edit");
      std::vector<std::weak_ptr<CNode>> dropped;
      if (group) {
        auto inserted = std::make_shared<CGroup>();
        for (int i = 0; i < kShapes; ++i) inserted->ChildAdd(Square(static_cast<float>(20 * i), 50, 10));
        for (const auto& kid : std::as_const(*inserted).GetKids()) dropped.push_back(kid);
        dropped.push_back(inserted);
        Root(*document).ChildAdd(inserted);
      } else {
        for (const auto& kid : Root(*document).GetKids()) {
          kid->SetMatrix(CMatrix3x3::MakeTranslation(0, 5));
          CNode::IncrementChangeIDDeep(*kid, true);
          dropped.push_back(kid);
        }
      }
      const std::vector<NodeState> after = StateOf(*document);
      ASSERT_TRUE(undo.ApplyUndo().has_value());
      EXPECT_EQ(StateOf(*document), before);
      EXPECT_TRUE(std::all_of(dropped.begin(), dropped.end(), [](const auto& node) { return node.expired(); }));
      ASSERT_TRUE(undo.ApplyRedo().has_value());
      EXPECT_EQ(StateOf(*document), after);
      ASSERT_TRUE(undo.ApplyUndo().has_value());
      EXPECT_EQ(StateOf(*document), before);
    }
  }
}

// Captures of hundreds of children copied anew, on the cores or on one thread, hold copies
// of the children as they are, and share copies, with each other and between the places of
// a child held twice, exactly as on one thread; the undo brings back the drawing before.
TEST(UndoRedo, CapturesCopiedOnTheCoresHoldAndShareTheCopiesOneThreadMakes) {
  constexpr int kShapes = 600;
  std::map<unsigned, std::vector<std::vector<std::size_t>>> sharing;
  for (const unsigned threads : {1u, 4u}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    const KyvSoftware::SharedThreadsScope pool(threads);
    const auto document = MakeDocument();
    for (int i = 0; i < kShapes; ++i) Root(*document).ChildAdd(Square(static_cast<float>(20 * i), 0, 10));
    // Each copy named by the first place, in any capture, that held it; the copies held,
    // so that no address is of two.
    std::map<const CNode*, std::size_t> names;
    std::vector<std::shared_ptr<const CRoot>> reads;
    const auto capture = [&] {
      const std::shared_ptr<const CRoot> read = reads.emplace_back(document->RootNode()->CopyForReading());
      std::vector<std::size_t> named;
      std::size_t i = 0;
      for (const auto& kid : std::as_const(Root(*document)).GetKids()) {
        const CNode& copy = **std::next(read->GetKids().begin(), static_cast<std::ptrdiff_t>(i++));
        EXPECT_NE(&copy, kid.get());
        EXPECT_TRUE(SameSubtree(*kid, copy, kNodeSelected)) << "place " << i - 1;
        named.push_back(names.try_emplace(&copy, names.size()).first->second);
      }
      sharing[threads].push_back(std::move(named));
    };
    capture();
    // Every shape moved, and the eighth held once more at the ninth place: the second place
    // finds the entry the first was given in this capture.
    const std::vector<NodeState> before = StateOf(*document);
    IUndoRedo& undo = *document->UndoRedo();
    undo.StorePreUndoState("undo.edit");
    for (const auto& kid : Root(*document).GetKids()) kid->SetMatrix(CMatrix3x3::MakeTranslation(0, 5));
    CNode::Kids& kids = Root(*document).GetKids();
    kids.insert(std::next(kids.begin(), 8), *std::next(kids.begin(), 7));
    capture();
    // A few written, the rest shared with the capture before.
    for (int i = 100; i < 110; ++i) std::next(kids.begin(), i)->get()->SetMatrix(CMatrix3x3::MakeTranslation(1, 1));
    capture();
    ASSERT_TRUE(undo.ApplyUndo().has_value());
    EXPECT_EQ(StateOf(*document), before);
    capture();
  }
  EXPECT_EQ(sharing[4], sharing[1]);
  // The second place of the child held twice shares the first's copy.
  ASSERT_EQ(sharing[1].size(), 4u);
  EXPECT_EQ(sharing[1][1][8], sharing[1][1][7]);
}

}  // namespace undo_redo_facet_test
