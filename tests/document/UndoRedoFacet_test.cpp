#include "document/IUndoRedo.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DocumentTestSupport.h"
#include "document/IBitmap.h"
#include "document/IProperties.h"
#include "draw/Group.h"
#include "draw/Multiply.h"
#include "document/selection/ISelection.h"
#include "draw/NodeIterator.h"
#include "fundamentals/ArchiverStreams.h"

namespace undo_redo_facet_test {

using namespace KyvSoftware::RorodIdev;
using DocumentTest::DidStoreLog;
using DocumentTest::Event;
using DocumentTest::EventLog;
using DocumentTest::Root;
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
TEST(UndoRedo, RestoredNodesFollowTheMultiplyModeInForce) {
  const auto document = Drawing();
  Root(*document).GetKids().back()->SetMultiply(std::make_shared<const Multiply>());
  document->UndoRedo()->StorePreUndoState("undo.x");
  document->UndoRedo()->ApplyUndo();
  for (const CNode& n : NodeRangeC(Root(*document))) EXPECT_EQ(n.GetMultiply(), nullptr);
}

}  // namespace

}  // namespace undo_redo_facet_test
