/*
 * Exercises a document through the objects it hands out: root node, undo, properties, bitmap and
 * the rest. The tests fix three things: what a new document holds, who owns the tree when it is
 * replaced or copied, and which settings announce themselves. Trees are compared by address where
 * sharing or identity matters and by their serialized bytes where content matters. An EventLog
 * listens to the notification centres, so an empty log proves that nothing was posted.
 */
#include "document/Document.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DocumentTestSupport.h"
#include "document/IBitmap.h"
#include "document/IMultiply.h"
#include "document/IProperties.h"
#include "document/IUndoRedo.h"
#include "draw/Group.h"
#include "draw/NodeIterator.h"

namespace document_test {

using namespace KyvSoftware::RorodIdev;
using DocumentTest::Event;
using DocumentTest::EventLog;
using DocumentTest::Root;
using DocumentTest::Square;
using KyvSoftware::CommonTypes::SizeI;

namespace {

// These defaults are what every other test in this file starts from; the settings tests below pick
// values that differ from them.
TEST(Document, StartsEmptyWithDefaults) {
  const auto document = MakeDocument();
  const CRoot* root = document->RootNode()->Get();
  ASSERT_NE(root, nullptr);
  EXPECT_TRUE(root->GetKids().empty());
  EXPECT_EQ(root->GetChangeID(), 1);
  EXPECT_EQ(root->GetFlags(), 0u);
  EXPECT_EQ(root->GetMatrix(), CMatrix3x3());
  EXPECT_FALSE(document->UndoRedo()->CanUndo().has_value());
  EXPECT_FALSE(document->UndoRedo()->CanRedo().has_value());
  EXPECT_FALSE(document->UndoRedo()->GetNtfyDidStoreUndoStateFunction());
  EXPECT_EQ(document->Multiply()->GetMultiplyMode(), nullptr);

  const BitmapData background = document->Bitmap()->GetBitmap();
  EXPECT_EQ(background.bitmap, nullptr);
  EXPECT_EQ(background.bytes, nullptr);
  EXPECT_EQ(background.size, (SizeI{0, 0}));
  // Enum values are written as raw numbers here and below, so the test fixes the number itself and
  // not just a name that could be renumbered.
  EXPECT_EQ(background.mode, EBitmapMode{0});

  const IProperties& p = *document->Properties();
  EXPECT_EQ(p.GetDocumentSize(), (SizeI{1000, 1000}));
  EXPECT_FALSE(p.GetSnapToGrid());
  EXPECT_FALSE(p.GetSnapToLine());
  EXPECT_EQ(p.GetSmoothing(), ESmoothing{0});
  EXPECT_TRUE(p.GetGridIsVisible());
  EXPECT_EQ(p.GetGridSize(), 100.0f);
  EXPECT_EQ(p.GetGridColor(), (IProperties::RGB{64, 64, 120}));
  EXPECT_EQ(p.GetGridOrigin(), IProperties::GridOrigin{0});
  EXPECT_EQ(p.GetGridDivisions(), IProperties::GridDivisions{3});
  EXPECT_TRUE(p.GetRulerIsVisible());
  EXPECT_EQ(p.GetTraceTolerance(), 10);
}

// Callers may keep the pointer an accessor returned: asking again, or through a const document,
// has to give the same object and not a new wrapper.
TEST(Document, EachAccessorAnswersOneObject) {
  const auto document = MakeDocument();
  IDocument& d = *document;
  const IDocument& c = d;
  EXPECT_EQ(d.UndoRedo(), d.UndoRedo());
  EXPECT_EQ(d.UndoRedo(), c.UndoRedo());
  EXPECT_EQ(d.Multiply(), c.Multiply());
  EXPECT_EQ(d.RootNode(), c.RootNode());
  EXPECT_EQ(d.Bitmap(), c.Bitmap());
  EXPECT_EQ(d.Properties(), c.Properties());
  EXPECT_EQ(d.Selection(), d.Selection());
  EXPECT_EQ(d.Editing(), d.Editing());
  EXPECT_EQ(d.Path(), d.Path());
  EXPECT_EQ(d.FillLineProperties(), d.FillLineProperties());
  EXPECT_NE(d.Selection(), nullptr);
  EXPECT_NE(d.Path(), nullptr);
  EXPECT_NE(d.FillLineProperties(), nullptr);

  IRootNode& r = *d.RootNode();
  const IRootNode& rc = r;
  // The root facet converts implicitly to a reference to the tree. Both conversions and both
  // getters have to lead to the one root, or code using different routes would edit different
  // trees.
  CRoot& asReference = r;
  const CRoot& asConstReference = rc;
  EXPECT_EQ(r.Get(), r.GetAsNode());
  EXPECT_EQ(r.Get(), &asReference);
  EXPECT_EQ(rc.Get(), &asConstReference);
  EXPECT_EQ(rc.GetAsNode(), r.Get());
}

TEST(Document, SetReplacesTheTreeAndDestroysTheOldOne) {
  const auto document = MakeDocument();
  auto oldChild = Square(0, 0, 10);
  Root(*document).ChildAdd(oldChild);
  const std::weak_ptr<CNode> watch = oldChild;
  // Dropping the local reference leaves the tree as the only owner. Without this the weak pointer
  // could not expire, and the test could not tell whether Set released the old tree.
  oldChild.reset();

  auto next = std::make_unique<CRoot>();
  // Taken before the move, since the unique_ptr is null afterwards. Finding the same address later
  // shows that Set adopts the tree instead of copying it.
  CRoot* nextAddress = next.get();
  document->RootNode()->Set(std::move(next));
  EXPECT_TRUE(watch.expired());
  EXPECT_EQ(document->RootNode()->Get(), nextAddress);
  EXPECT_EQ(document->RootNode()->GetAsNode(), nextAddress);
  EXPECT_EQ(&static_cast<CRoot&>(*document->RootNode()), nextAddress);

  // Goes through the overload for a plain node pointer, which accepts the tree because the object
  // behind it is a root.
  std::unique_ptr<CNode> asNode = std::make_unique<CRoot>();
  CNode* asNodeAddress = asNode.get();
  document->RootNode()->Set(std::move(asNode));
  EXPECT_EQ(document->RootNode()->GetAsNode(), asNodeAddress);
}

// A group or a null tree would leave a document whose operations have no root to work on.
TEST(Document, SetRefusesANullTreeAndNodesThatAreNotRoots) {
  const auto document = MakeDocument();
  CRoot* before = document->RootNode()->Get();
  document->RootNode()->Set(std::unique_ptr<CNode>(std::make_unique<CGroup>()));
  EXPECT_EQ(document->RootNode()->Get(), before);
  // Null is tried on both overloads, for a root and for a plain node, since each has to refuse it
  // on its own.
  document->RootNode()->Set(std::unique_ptr<CRoot>());
  EXPECT_EQ(document->RootNode()->Get(), before);
  document->RootNode()->Set(std::unique_ptr<CNode>());
  EXPECT_EQ(document->RootNode()->Get(), before);
}

TEST(Document, CloneAndFinaliseGivesASeparateTreeWithTheSameIdentities) {
  const auto document = MakeDocument();
  auto group = std::make_shared<CGroup>();
  group->ChildAdd(Square(0, 0, 10, L"a"));
  auto b = Square(20, 0, 10, L"b");
  b->AddFlags(kNodeSelected);
  Root(*document).ChildAdd(group);
  Root(*document).ChildAdd(b);

  std::unique_ptr<CRoot> copy = document->RootNode()->CloneAndFinalise();
  ASSERT_NE(copy, nullptr);
  // Both walks visit nodes in the same order, so equal indices name a node and its copy. The size
  // check has to stop the test on a mismatch, or the loop would read past the shorter vector.
  std::vector<const CNode*> original, copied;
  for (const CNode& n : NodeRangeC(Root(*document))) original.push_back(&n);
  for (const CNode& n : NodeRangeC(*copy)) copied.push_back(&n);
  ASSERT_EQ(original.size(), copied.size());
  for (std::size_t i = 0; i < original.size(); ++i) {
    // The addresses differ while uuid, flags and name agree, so a node of the copy can still be
    // matched to its original.
    EXPECT_NE(original[i], copied[i]);
    EXPECT_EQ(original[i]->GetUuid(), copied[i]->GetUuid()) << i;
    EXPECT_EQ(original[i]->GetFlags(), copied[i]->GetFlags()) << i;
    EXPECT_EQ(original[i]->GetName(), copied[i]->GetName()) << i;
  }
  // The suffix in 0u selects removal by index; a plain 0 could also be read as a null node
  // pointer. With the group gone, the first child is the copy of "b", and renaming it must not
  // reach the document.
  copy->ChildRemove(0u);
  copy->GetKids().front()->SetName(L"changed");
  EXPECT_EQ(Root(*document).GetKids().size(), 2u);
  EXPECT_EQ(b->GetName(), L"b");
}

// A copy for reading writes the bytes of a deep copy, shares with the undo history what
// it copied of children left as they were, and stays as it was through later edits, undo
// and redo.
TEST(Document, ACopyForReadingWritesAsADeepCopyAndStaysAsItWas) {
  const auto document = MakeDocument();
  auto group = std::make_shared<CGroup>();
  group->ChildAdd(Square(0, 0, 10, L"a"));
  Root(*document).ChildAdd(group);
  Root(*document).ChildAdd(Square(20, 0, 10, L"b"));
  Root(*document).ChildAdd(Square(40, 0, 10, L"c"));
  Root(*document).SetName(L"root");
  const auto bytes = [](const CRoot& root) { return DocumentTest::RootChunk(root); };
  const auto kid = [](const CRoot& root, std::size_t index) {
    // Children are reached by stepping an iterator, so the helper does not depend on the container
    // offering an index. The index has to be in range, as nothing checks it.
    return std::next(root.GetKids().begin(), static_cast<std::ptrdiff_t>(index))->get();
  };

  IUndoRedo& undo = *document->UndoRedo();
  // Gives the undo further down a state to return to. It is stored before the recolouring, so
  // undoing brings back the first colours.
  undo.StorePreUndoState("undo.recolour");
  const std::shared_ptr<const CRoot> first = document->RootNode()->CopyForReading();
  const std::vector<std::uint8_t> firstBytes = bytes(*first);
  EXPECT_EQ(firstBytes, bytes(*document->RootNode()->CloneAndFinalise()));
  // Recoloured in place, without a new change id.
  static_cast<CPathBase&>(*kid(Root(*document), 1)).GetFill().m_colour = 0xFF123456u;
  const std::shared_ptr<const CRoot> second = document->RootNode()->CopyForReading();
  const std::vector<std::uint8_t> secondBytes = bytes(*second);
  EXPECT_EQ(secondBytes, bytes(*document->RootNode()->CloneAndFinalise()));
  EXPECT_NE(secondBytes, firstBytes);
  // Equal addresses mean the two copies share the child. Only "b" was recoloured between them, so
  // child 1 is a new copy while 0 and 2 are reused. The recolouring raised no change id, so
  // sharing cannot rest on the change id alone.
  EXPECT_EQ(kid(*first, 0), kid(*second, 0));
  EXPECT_NE(kid(*first, 1), kid(*second, 1));
  EXPECT_EQ(kid(*first, 2), kid(*second, 2));

  ASSERT_TRUE(undo.ApplyUndo().has_value());
  EXPECT_EQ(bytes(Root(*document)), firstBytes);
  // Writes to the restored tree, once inside the group and once at the top level, both in children
  // the two copies share. If the live tree shared them too, these edits would show in the copies'
  // bytes.
  static_cast<CPathBase&>(*kid(Root(*document), 0)->GetKids().front()).GetFill().m_colour = 0xFF654321u;
  static_cast<CPathBase&>(*kid(Root(*document), 2)).GetLine().m_width = 9;
  ASSERT_TRUE(undo.ApplyRedo().has_value());
  // Both copies still give their first bytes after an undo, two edits in place and a redo, so a
  // reader can hold one while the drawing goes on changing.
  EXPECT_EQ(bytes(*first), firstBytes);
  EXPECT_EQ(bytes(*second), secondBytes);
}

TEST(Document, TraceToleranceAnnouncesOnlyANewValue) {
  const auto document = MakeDocument();
  EventLog log;
  int sender = 0;
  // Setting 10 is silent because it is the default, the first 25 posts, and the second 25 is
  // silent again: three calls, one event, carrying the caller's sender.
  document->Properties()->SetTraceTolerance(10, &sender);
  document->Properties()->SetTraceTolerance(25, &sender);
  document->Properties()->SetTraceTolerance(25, &sender);
  EXPECT_EQ(document->Properties()->GetTraceTolerance(), 25);
  EXPECT_EQ(log.events, (std::vector<Event>{{document.get(), "change 3", &sender}}));
}

TEST(Document, OtherSettingsAreStoredWithoutNotices) {
  const auto document = MakeDocument();
  EventLog log;
  IProperties& p = *document->Properties();
  // Each value differs from the default, so a setter that did nothing would fail its check below.
  p.SetDocumentSize({2000, 1500});
  p.SetSnapToGrid(true);
  p.SetSnapToLine(true);
  p.SetSmoothing(ESmoothing{3});
  p.SetGridIsVisible(false);
  p.SetGridSize(42.5f);
  p.SetGridColor({1, 2, 3});
  p.SetGridOrigin(IProperties::GridOrigin{7});
  p.SetGridDivisions(IProperties::GridDivisions{9});
  p.SetRulerIsVisible(false);
  EXPECT_EQ(p.GetDocumentSize(), (SizeI{2000, 1500}));
  EXPECT_TRUE(p.GetSnapToGrid());
  EXPECT_TRUE(p.GetSnapToLine());
  EXPECT_EQ(p.GetSmoothing(), ESmoothing{3});
  EXPECT_FALSE(p.GetGridIsVisible());
  EXPECT_EQ(p.GetGridSize(), 42.5f);
  EXPECT_EQ(p.GetGridColor(), (IProperties::RGB{1, 2, 3}));
  EXPECT_EQ(p.GetGridOrigin(), IProperties::GridOrigin{7});
  EXPECT_EQ(p.GetGridDivisions(), IProperties::GridDivisions{9});
  EXPECT_FALSE(p.GetRulerIsVisible());
  EXPECT_TRUE(log.events.empty());
  // Settings are not part of the undo history: changing all of these leaves nothing to undo.
  EXPECT_FALSE(document->UndoRedo()->CanUndo().has_value());
}

}  // namespace

}  // namespace document_test
