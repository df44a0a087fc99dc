/*
 * Drives the multiply mode of a document through its whole life: entering with a pattern, swapping
 * the pattern, then finishing or cancelling. While the mode is on, the pattern hangs on the nodes
 * as a setting and no nodes are added. Passing a null pattern finishes the mode and turns the
 * repeats into real nodes under a single undo step, while cancelling drops them without one. The
 * tests watch the node tree, the undo store and the change notices together, because each
 * transition must affect the right ones and leave the others alone.
 */
#include "document/IMultiply.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DocumentTestSupport.h"
#include "draw/Group.h"
#include "draw/NodeIterator.h"

namespace multiply_facet_test {

using namespace KyvSoftware::RorodIdev;
using DocumentTest::DidStoreLog;
using DocumentTest::Event;
using DocumentTest::EventLog;
using DocumentTest::Root;
using DocumentTest::Square;
using Localization::LocalizableString;

namespace {

// Squares a and b on the root; a is selected.
struct Drawing {
  std::unique_ptr<IDocument> document = MakeDocument();
  std::shared_ptr<CKyvCurvePath> a = Square(10, 10, 10, L"a");
  std::shared_ptr<CKyvCurvePath> b = Square(40, 10, 10, L"b");
  Drawing() {
    Root(*document).ChildAdd(a);
    Root(*document).ChildAdd(b);
    a->AddFlags(kNodeSelected);
  }
  IMultiply& Facet() { return *document->Multiply(); }
  // Walks the whole tree, so nodes inside groups are counted too.
  int NodesWithSettings() {
    int n = 0;
    for (const CNode& node : NodeRangeC(Root(*document)))
      if (node.GetMultiply()) ++n;
    return n;
  }
};

// The tests compare the returned pointer itself, so a node passes only if it shares this very
// object and not an equal copy.
std::shared_ptr<const Multiply> Pattern(EMultiplyMode mode) {
  auto m = std::make_shared<Multiply>();
  m->m_mode = mode;
  return m;
}

TEST(MultiplyMode, OffFinalisingAndCancellingDoNothing) {
  Drawing d;
  EventLog log;
  d.Facet().SetMultiplyMode(nullptr);
  d.Facet().CancelMultiplyMode();
  // Both calls are made with the mode off, so neither may announce a change or leave an undo step.
  EXPECT_TRUE(log.events.empty());
  EXPECT_FALSE(d.document->UndoRedo()->CanUndo().has_value());
  EXPECT_EQ(Root(*d.document).GetKids().size(), 2u);
}

TEST(MultiplyMode, EnteringWithoutSelectionOnlyAnnounces) {
  Drawing d;
  d.a->RemoveFlags(kNodeSelected);
  EventLog log;
  const auto m = Pattern(MultiplyMirrorX);
  d.Facet().SetMultiplyMode(m);
  EXPECT_EQ(d.Facet().GetMultiplyMode(), m);
  EXPECT_EQ(d.NodesWithSettings(), 0);
  void* facet = &d.Facet();
  // The facet's own address is expected as the sender of the notice.
  EXPECT_EQ(log.events, (std::vector<Event>{{d.document.get(), "change 0 1", facet}}));
  EXPECT_FALSE(d.document->UndoRedo()->CanUndo().has_value());
}

TEST(MultiplyMode, ANewPatternReachesTheSelectionAndEveryObjectInTheMode) {
  Drawing d;
  d.Facet().SetMultiplyMode(Pattern(MultiplyMirrorX));
  EXPECT_NE(d.a->GetMultiply(), nullptr);
  EXPECT_EQ(d.b->GetMultiply(), nullptr);

  // Moving the selection from a to b separates the two ways a node gets the pattern: b through
  // being selected, a through already being in the mode.
  d.a->RemoveFlags(kNodeSelected);
  d.b->AddFlags(kNodeSelected);
  const auto next = Pattern(MultiplyRotate4);
  d.Facet().SetMultiplyMode(next);
  EXPECT_EQ(d.a->GetMultiply(), next);
  EXPECT_EQ(d.b->GetMultiply(), next);
  EXPECT_FALSE(d.document->UndoRedo()->CanUndo().has_value());
}

TEST(MultiplyMode, FinalisingMakesRealCopiesAsOneStep) {
  Drawing d;
  d.Facet().SetMultiplyMode(Pattern(MultiplyRotate4));  // three extra copies of a
  // Created after the mode was entered, so both logs record the finishing call alone.
  DidStoreLog stores(*d.document);
  EventLog log;

  d.Facet().SetMultiplyMode(nullptr);
  EXPECT_EQ(d.Facet().GetMultiplyMode(), nullptr);
  const auto& kids = Root(*d.document).GetKids();
  ASSERT_EQ(kids.size(), 5u);
  std::vector<std::wstring> names;
  for (const auto& k : kids) names.push_back(k->GetName());
  // The copies keep the name of their source and stay next to it in the list, ahead of b, so the
  // stacking order against other objects is kept.
  EXPECT_EQ(names, (std::vector<std::wstring>{L"a", L"a", L"a", L"a", L"b"}));
  // Copies need uuids of their own, since objects are looked up by uuid and a shared one would
  // address several nodes at once.
  EXPECT_NE((*std::next(kids.begin()))->GetUuid(), d.a->GetUuid());
  EXPECT_EQ(d.NodesWithSettings(), 0);

  const LocalizableString name{"undo.finalise.multiply", "Finalize Multiply"};
  EXPECT_EQ(stores.calls, (std::vector<DidStoreLog::Call>{{d.document.get(), name}}));
  void* facet = &d.Facet();
  EXPECT_EQ(log.events, (std::vector<Event>{{d.document.get(), "change 0 1", facet}}));

  // The mode is off by now and not part of the step, so the objects come back without
  // their repeats.
  EXPECT_EQ(d.document->UndoRedo()->ApplyUndo(), name.key);
  EXPECT_EQ(Root(*d.document).GetKids().size(), 2u);
  EXPECT_EQ(d.NodesWithSettings(), 0);
}

// The object tree finds its thumbnails by change id: a group that gained copies must show
// a new one.
TEST(MultiplyMode, FinalisingInsideAGroupRaisesTheGroupsChangeId) {
  Drawing d;
  auto group = std::make_shared<CGroup>();
  auto inner = Square(0, 0, 5, L"inner");
  group->ChildAdd(inner);
  Root(*d.document).ChildAdd(group);
  d.a->RemoveFlags(kNodeSelected);
  inner->AddFlags(kNodeSelected);
  d.Facet().SetMultiplyMode(Pattern(MultiplyMirrorX));
  // Taken after entering the mode, so a change made by entering cannot pass for one made by
  // finishing.
  const std::int32_t before = group->GetChangeID();
  d.Facet().SetMultiplyMode(nullptr);
  EXPECT_EQ(group->GetKids().size(), 2u);
  EXPECT_GT(group->GetChangeID(), before);
}

// Only the lists that gained copies changed: the nodes they held before keep their change
// ids, and with them their thumbnails.
TEST(MultiplyMode, FinalisingRaisesOnlyTheGroupsThatGainedCopiesAndTheirAncestors) {
  Drawing d;
  auto outer = std::make_shared<CGroup>();
  auto group = std::make_shared<CGroup>();
  auto inner = Square(0, 0, 5, L"inner");
  auto sibling = Square(20, 0, 5, L"sibling");
  group->ChildAdd(inner);
  group->ChildAdd(sibling);
  outer->ChildAdd(group);
  Root(*d.document).ChildAdd(outer);
  // The square a is still selected from the constructor, so two lists gain a copy: the root goes
  // from three children to four and the inner group from two to three.
  inner->AddFlags(kNodeSelected);
  d.Facet().SetMultiplyMode(Pattern(MultiplyMirrorX));
  std::vector<std::int32_t> before;
  const std::vector<CNode*> nodes = {d.a.get(), d.b.get(), inner.get(), sibling.get(), group.get(), outer.get()};
  for (const CNode* n : nodes) before.push_back(n->GetChangeID());
  d.Facet().SetMultiplyMode(nullptr);
  ASSERT_EQ(group->GetKids().size(), 3u);
  ASSERT_EQ(Root(*d.document).GetKids().size(), 4u);
  // In the order of the nodes above: the four squares stay as they were, while the inner group and
  // the group around it are raised.
  const std::vector<bool> raised = {false, false, false, false, true, true};
  for (std::size_t i = 0; i < nodes.size(); ++i)
    EXPECT_EQ(nodes[i]->GetChangeID() != before[i], raised[i]) << std::string(nodes[i]->GetName().begin(), nodes[i]->GetName().end());
}

// The notice of a Finish or a Cancel tells of the drawing as it now shows: the mode is off
// by then, so that a canvas drawing on it draws no repeats and no spokes.
TEST(MultiplyMode, FinishingAndCancellingAnnounceWithTheModeOff) {
  for (const bool finish : {true, false}) {
    Drawing d;
    d.Facet().SetMultiplyMode(Pattern(MultiplyRotate4));
    // Declared before the observers because the callback writes into it; locals are destroyed in
    // reverse order, so the bucket goes first.
    std::vector<bool> modeOn;
    KyvSoftware::CNotifierBucket observers;
    observers.AddObserver(
        [&](IDocument* document, const DocumentChangeFlags&, void*) {
          modeOn.push_back(document->Multiply()->GetMultiplyMode() != nullptr);
        },
        g_ntfyDocumentDidChange);
    if (finish)
      d.Facet().SetMultiplyMode(nullptr);
    else
      d.Facet().CancelMultiplyMode();
    // The braces make a list with one false element, so this also proves that exactly one notice
    // was sent.
    EXPECT_EQ(modeOn, std::vector<bool>{false}) << finish;
  }
}

TEST(MultiplyMode, CancellingDropsTheRepeatsWithoutAStep) {
  Drawing d;
  d.Facet().SetMultiplyMode(Pattern(MultiplyMirrorY));
  EventLog log;
  d.Facet().CancelMultiplyMode();
  EXPECT_EQ(d.Facet().GetMultiplyMode(), nullptr);
  EXPECT_EQ(d.NodesWithSettings(), 0);
  EXPECT_EQ(Root(*d.document).GetKids().size(), 2u);
  // Entering and cancelling together leave nothing to undo.
  EXPECT_FALSE(d.document->UndoRedo()->CanUndo().has_value());
  void* facet = &d.Facet();
  EXPECT_EQ(log.events, (std::vector<Event>{{d.document.get(), "change 0 1", facet}}));
}

TEST(MultiplyMode, UndoInTheModeRestoresObjectsOnTheActivePattern) {
  Drawing d;
  d.Facet().SetMultiplyMode(Pattern(MultiplyMirrorX));
  // The state is stored while a still carries the first pattern, so a plain restore would bring
  // that outdated pattern back.
  d.document->UndoRedo()->StorePreUndoState("undo.x");
  const auto next = Pattern(MultiplyKaleidoscope6);
  d.Facet().SetMultiplyMode(next);
  d.document->UndoRedo()->ApplyUndo();
  // Read from the root again instead of through the fixture's pointer, so the check covers the
  // node that is in the drawing after the undo.
  const CNode& restoredA = *Root(*d.document).GetKids().front();
  EXPECT_EQ(restoredA.GetMultiply(), next);
  EXPECT_EQ(d.NodesWithSettings(), 1);
}

}  // namespace

}  // namespace multiply_facet_test
