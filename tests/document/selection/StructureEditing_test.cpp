/*
 * Checks the operations that change the structure of the drawing: delete, cut, duplicate, group
 * and ungroup. A test typically flags nodes of a small tree, notes page transforms, starts the
 * logs, and runs the operation dry and then for real. It then compares the child names,
 * transforms, selection, undo keys and notices. Page transforms must be noted before the
 * operation, because keeping an object in place while its parent changes is a main rule checked
 * here. The later tests also save a drawing and load it again, to show that transforms stay
 * finite.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "document/DocumentFile.h"
#include "document/ToolManagerStub.h"
#include "document/selection/ClipboardHooks.h"
#include "document/selection/SelectionEditingSupport.h"
#include "draw/DrawingRange.h"
#include "fundamentals/ArchiverStreams.h"

namespace structure_editing_test {

using namespace KyvSoftware::RorodIdev;
using namespace SelectionTest;
using DocumentTest::DidStoreLog;
using DocumentTest::Event;
using DocumentTest::EventLog;
using DocumentTest::Root;
using DocumentTest::Square;
using DocumentTest::ToolManagerStub;
using Localization::LocalizableString;

namespace {

// Top level, back to front: "A" (a group moved by (100, 0) holding "a1" and "a2"), "B",
// "C".
struct Drawing {
  std::unique_ptr<IDocument> document = MakeDocument();
  // The fixture shares ownership of its nodes, so a1, a2 and A can still be used after an
  // operation has taken them out of the tree.
  std::shared_ptr<CKyvCurvePath> a1 = Square(0, 0, 5, L"a1");
  std::shared_ptr<CKyvCurvePath> a2 = Square(10, 0, 5, L"a2");
  // Members are initialized in declaration order, so a1 and a2 must be declared before A.
  std::shared_ptr<CGroup> A = MakeGroup(L"A", {a1, a2});
  std::shared_ptr<CKyvCurvePath> B = Square(20, 0, 5, L"B");
  std::shared_ptr<CKyvCurvePath> C = Square(30, 0, 5, L"C");
  Drawing() {
    // With A moved, its children's page transforms differ from their own matrices, so an operation
    // that lifts a child without adding A's matrix shows up.
    A->SetMatrix(CMatrix3x3::MakeTranslation(100, 0));
    for (const auto& n : std::vector<std::shared_ptr<CNode>>{A, B, C}) Root(*document).ChildAdd(n);
  }
  CRoot& root() { return Root(*document); }
  ISelection& Selection() { return *document->Selection(); }
  void* Sender() { return document->Selection(); }
  // The selection notice, then the appearance notice.
  std::vector<Event> SelectionThenAppearance() {
    return {{document.get(), "change 1", Sender()}, {document.get(), "change 0", Sender()}};
  }
};

const LocalizableString kDelete{"undo.delete", "Delete Object(s)"};
const LocalizableString kGroup{"undo.group", "Group"};
const LocalizableString kUngroup{"undo.ungroup", "Ungroup"};

// A clipboard in memory while it lives; afterwards one that refuses, as without a platform.
struct MemoryClipboard {
  // Both hooks hold this pointer by value, so the content stays valid for as long as either hook
  // exists. An empty optional means that nothing has been written.
  std::shared_ptr<KyvSoftware::optional<ClipboardBytes>> content =
      std::make_shared<KyvSoftware::optional<ClipboardBytes>>();
  MemoryClipboard() {
    // Returning true tells the caller that the clipboard took the bytes; Cut deletes nothing
    // without it.
    SetClipboardWriteFunction([content = content](const ClipboardBytes& bytes) {
      *content = bytes;
      return true;
    });
    SetClipboardReadFunction([content = content] { return *content; });
  }
  // The hooks are set through free functions and outlive this object, so they are replaced here to
  // keep the content from reaching the next test.
  ~MemoryClipboard() { Refuse(); }
  static void Refuse() {
    SetClipboardReadFunction([] { return KyvSoftware::optional<ClipboardBytes>(); });
    SetClipboardWriteFunction([](const ClipboardBytes&) { return false; });
  }
};

TEST(Delete, NothingSelectedDeletesNothing) {
  Drawing d;
  EventLog log;
  EXPECT_FALSE(d.Selection().Delete(EDryRun::DryRun));
  EXPECT_FALSE(d.Selection().Delete(EDryRun::Perform));
  EXPECT_TRUE(log.events.empty());
  EXPECT_FALSE(d.document->UndoRedo()->CanUndo());
}

TEST(Delete, AChildOfATwoChildGroupDissolvesTheGroup) {
  Drawing d;
  Select({d.a1.get()});
  // Noted while a2 is still inside A, so that it includes A's move by (100, 0).
  const CMatrix3x3 a2Page = d.a2->GetCTM();
  DidStoreLog stores(*d.document);
  EventLog log;
  EXPECT_TRUE(d.Selection().Delete(EDryRun::DryRun));
  EXPECT_TRUE(log.events.empty());
  ASSERT_TRUE(d.Selection().Delete(EDryRun::Perform));
  // A would keep a2 alone, so it is dissolved and a2 takes its place at the back of the top level.
  EXPECT_EQ(KidNames(d.root()), (Names{L"a2", L"B", L"C"}));
  // a2 now hangs directly under the root, so its own matrix has to have absorbed that of A.
  EXPECT_EQ(d.root().GetKids().front()->GetCTM(), a2Page);
  EXPECT_TRUE(SelectedNames(d.root()).empty());
  EXPECT_EQ(stores.calls, (std::vector<DidStoreLog::Call>{{d.document.get(), kDelete}}));
  // Delete reports both changes in one notice, whereas Group and Ungroup send two.
  EXPECT_EQ(log.events, (std::vector<Event>{{d.document.get(), "change 0 1", d.Sender()}}));
  EXPECT_EQ(UndoAll(*d.document), std::vector<std::string>{"undo.delete"});
  EXPECT_EQ(KidNames(d.root()), (Names{L"A", L"B", L"C"}));
}

TEST(Delete, DeletingEveryChildOfAGroupRemovesIt) {
  Drawing d;
  // A loses both children and must vanish rather than stay behind empty; C goes with them, which
  // leaves B.
  Select({d.a1.get(), d.a2.get(), d.C.get()});
  ASSERT_TRUE(d.Selection().Delete(EDryRun::Perform));
  EXPECT_EQ(KidNames(d.root()), Names{L"B"});
}

TEST(Cut, DeletesOnlyWhatTheClipboardTook) {
  Drawing d;
  // Sets the refusing hooks explicitly, so the outcome does not depend on which test ran before.
  MemoryClipboard::Refuse();
  EventLog log;
  EXPECT_FALSE(d.Selection().Cut(EDryRun::DryRun));
  // Selected after the log started: setting the flags directly sends no notice, or the check for
  // an empty log below would fail.
  Select({d.B.get()});
  // The clipboard without a platform refuses every write: nothing is deleted.
  EXPECT_TRUE(d.Selection().Cut(EDryRun::DryRun));
  // The dry run does not try the clipboard, so it can promise a cut that the real run then
  // refuses.
  EXPECT_FALSE(d.Selection().Cut(EDryRun::Perform));
  EXPECT_EQ(KidNames(d.root()), (Names{L"A", L"B", L"C"}));
  EXPECT_TRUE(log.events.empty());
  EXPECT_FALSE(d.document->UndoRedo()->CanUndo());

  // From here on writes succeed. B is still selected, so the same cut can be tried again.
  MemoryClipboard clipboard;
  ASSERT_TRUE(d.Selection().Cut(EDryRun::Perform));
  EXPECT_EQ(KidNames(d.root()), (Names{L"A", L"C"}));
  EXPECT_TRUE(clipboard.content->has_value());
  EXPECT_EQ(log.events, (std::vector<Event>{{d.document.get(), "change 0 1", d.Sender()}}));
  // CanUndo returns the key of the next step to undo. A cut is stored under its own key, not as a
  // delete.
  EXPECT_EQ(d.document->UndoRedo()->CanUndo(), std::string("undo.cut"));
  // What was cut pastes back where it was.
  ASSERT_TRUE(d.Selection().Paste(EDryRun::Perform, nullptr));
  // Only the place on the page is restored: B comes back as the frontmost object, not between A
  // and C.
  EXPECT_EQ(KidNames(d.root()), (Names{L"A", L"C", L"B"}));
  EXPECT_EQ(d.root().GetKids().back()->GetCTM(), CMatrix3x3());
}

TEST(Duplicate, OneObjectGetsOneMovedCopyDirectlyInFront) {
  Drawing d;
  Select({d.B.get()});
  DidStoreLog stores(*d.document);
  EventLog log;
  // Duplicating must switch to the default tool, which the last check of this test reads back from
  // the stub.
  ToolManagerStub tools(std::string("createBezier"), std::string("selectDefault"));
  EXPECT_TRUE(d.Selection().Duplicate(EDryRun::DryRun, &tools));
  EXPECT_TRUE(log.events.empty());
  ASSERT_TRUE(d.Selection().Duplicate(EDryRun::Perform, &tools));
  EXPECT_EQ(KidNames(d.root()), (Names{L"A", L"B", L"B", L"C"}));
  const CNode& copy = *d.root().GetChild(2);
  // B has an identity transform, so the copy's page transform is exactly the offset of (50, 50).
  EXPECT_EQ(copy.GetCTM(), CMatrix3x3::MakeTranslation(50, 50));
  EXPECT_NE(copy.GetUuid(), d.B->GetUuid());
  EXPECT_EQ(SelectedNames(d.root()), Names{L"B"});
  // Original and copy are both named "B", so the name alone cannot tell which one is selected.
  EXPECT_TRUE(DocumentTest::IsSelected(copy));
  EXPECT_EQ(stores.calls.size(), 1u);
  EXPECT_EQ(stores.calls.front().name, (LocalizableString{"undo.duplicate", "Duplicate Object(s)"}));
  EXPECT_EQ(log.events, (std::vector<Event>{{d.document.get(), "change 0 1", d.Sender()}}));
  // One entry after both runs: the dry run must leave the tool alone.
  EXPECT_EQ(tools.selected, std::vector<std::string>{"selectDefault"});
}

TEST(Duplicate, ACopyFromInsideAGroupGoesToTheTopLevel) {
  Drawing d;
  Select({d.a2.get()});
  ASSERT_TRUE(d.Selection().Duplicate(EDryRun::Perform, nullptr));
  // The copy stands directly in front of A, the top-level object that contains the original.
  EXPECT_EQ(KidNames(d.root()), (Names{L"A", L"a2", L"B", L"C"}));
  // The offset is multiplied from the left, so it applies on the page and not in A's coordinates.
  // With A at (100, 0) the copy ends up at (150, 50).
  EXPECT_EQ(d.root().GetChild(1)->GetCTM(), CMatrix3x3::MakeTranslation(50, 50) * d.a2->GetCTM());
}

TEST(Duplicate, SeveralObjectsGetOnePastedGroup) {
  Drawing d;
  Select({d.a1.get(), d.B.get(), d.a2.get()});
  ASSERT_TRUE(d.Selection().Duplicate(EDryRun::Perform, nullptr));
  // The new group stands in front of B, the frontmost top-level object that holds something
  // selected.
  EXPECT_EQ(KidNames(d.root()), (Names{L"A", L"B", L"Pasted", L"C"}));
  const CNode& pasted = *d.root().GetChild(2);
  // The copies follow document order, not the order a1, B, a2 in which the originals were
  // selected.
  EXPECT_EQ(KidNames(pasted), (Names{L"a1", L"a2", L"B"}));
  EXPECT_EQ(pasted.GetKids().back()->GetCTM(), CMatrix3x3::MakeTranslation(50, 50));
  EXPECT_EQ(pasted.GetKids().front()->GetCTM(), CMatrix3x3::MakeTranslation(50, 50) * d.a1->GetCTM());
  // The selection has moved from the originals to the new group, and includes the group's
  // children.
  EXPECT_EQ(SelectedNames(d.root()), (Names{L"Pasted", L"a1", L"a2", L"B"}));
  EXPECT_EQ(UndoAll(*d.document), std::vector<std::string>{"undo.duplicate"});
}

TEST(Duplicate, ACopyFromAGroupScaledToNothingKeepsFiniteMatrices) {
  Drawing d;
  // A matrix with zero scale has no inverse, so a copy placed by way of A's inverse would end up
  // with infinite or undefined entries.
  d.A->SetMatrix(CMatrix3x3::MakeScale(0, 0, 3, 4));
  Select({d.a1.get()});
  ASSERT_TRUE(d.Selection().Duplicate(EDryRun::Perform, nullptr));
  EXPECT_EQ(KidNames(d.root()), (Names{L"A", L"a1", L"B", L"C"}));
  for (const float v : d.root().GetChild(1)->GetMatrix().m) EXPECT_TRUE(std::isfinite(v));
}

TEST(Duplicate, OnlyEmptyGroupsDuplicateNothing) {
  Drawing d;
  auto empty = MakeGroup(L"empty", {});
  d.root().ChildAdd(empty);
  Select({empty.get()});
  // Something is selected, but a group without children offers nothing to copy, and here the dry
  // run already says so.
  EXPECT_FALSE(d.Selection().Duplicate(EDryRun::DryRun, nullptr));
  EXPECT_FALSE(d.Selection().Duplicate(EDryRun::Perform, nullptr));
  EXPECT_FALSE(d.document->UndoRedo()->CanUndo());
}

TEST(Group, OneObjectLooksTheSameAndStaysSelected) {
  Drawing d;
  Select({d.a2.get()});
  const CMatrix3x3 page = d.a2->GetCTM();
  DidStoreLog stores(*d.document);
  EventLog log;
  EXPECT_TRUE(d.Selection().Group(EDryRun::DryRun));
  EXPECT_TRUE(log.events.empty());
  ASSERT_TRUE(d.Selection().Group(EDryRun::Perform));
  // No group is wrapped around a single path: a2 keeps its parent, its index and its type, and the
  // tree looks unchanged. The operation still counts as performed, with an undo step and both
  // notices.
  EXPECT_EQ(KidNames(d.root()), (Names{L"A", L"B", L"C"}));
  EXPECT_EQ(KidNames(*d.A), (Names{L"a1", L"a2"}));
  EXPECT_EQ(d.A->GetChild(1)->GetTypeName(), "KyvCurvePath");
  EXPECT_TRUE(Near(d.A->GetChild(1)->GetCTM(), page));
  EXPECT_EQ(SelectedNames(d.root()), Names{L"a2"});
  EXPECT_EQ(stores.calls, (std::vector<DidStoreLog::Call>{{d.document.get(), kGroup}}));
  EXPECT_EQ(log.events, d.SelectionThenAppearance());
  EXPECT_EQ(UndoAll(*d.document), std::vector<std::string>{"undo.group"});
}

TEST(Group, ObjectsFromDifferentGroupsJoinTheParentOfTheLastOne) {
  Drawing d;
  auto b1 = Square(0, 50, 5, L"b1");
  auto b2 = Square(10, 50, 5, L"b2");
  auto b3 = Square(20, 50, 5, L"b3");
  auto G2 = MakeGroup(L"G2", {b1, b2, b3});
  // Turns by a quarter, doubles and moves: x' = 40 - 2y and y' = 2x + 10, so the point (10, 50)
  // lands on (-60, 30). Moving a1 in here therefore takes the full inverse of this matrix;
  // correcting a translation alone would misplace it.
  G2->SetMatrix(CMatrix3x3({0, -2, 40, 2, 0, 10, 0, 0, 1}));
  d.root().ChildAdd(G2);
  Select({d.a1.get(), b2.get()});
  const CMatrix3x3 a1Page = d.a1->GetCTM();
  const CMatrix3x3 b2Page = b2->GetCTM();

  ASSERT_TRUE(d.Selection().Group(EDryRun::Perform));
  // A keeps one child and is dissolved; the group stands where b2 stood.
  EXPECT_EQ(KidNames(d.root()), (Names{L"a2", L"B", L"C", L"G2"}));
  EXPECT_EQ(KidNames(*G2), (Names{L"b1", L"Group", L"b3"}));
  const CNode& group = *G2->GetChild(1);
  EXPECT_EQ(KidNames(group), (Names{L"a1", L"b2"}));
  // Compared with a tolerance, since the way through an inverse matrix may round.
  EXPECT_TRUE(Near(group.GetKids().front()->GetCTM(), a1Page));
  EXPECT_TRUE(Near(group.GetKids().back()->GetCTM(), b2Page));
  EXPECT_EQ(SelectedNames(d.root()), (Names{L"Group", L"a1", L"b2"}));
}

TEST(Group, NothingSelectedOrALastParentScaledToNothingGroupsNothing) {
  Drawing d;
  EXPECT_FALSE(d.Selection().Group(EDryRun::DryRun));
  EXPECT_FALSE(d.Selection().Group(EDryRun::Perform));

  // The last selected object in document order sits in a group scaled to nothing.
  d.A->SetMatrix(CMatrix3x3::MakeScale(0, 0, 0, 0));
  auto D = MakeGroup(L"D", {Square(0, 0, 1, L"d1"), Square(0, 0, 1, L"d2")});
  D->SetMatrix(CMatrix3x3::MakeScale(0, 0, 0, 0));
  d.root().ChildAdd(D);
  // d2 comes last in document order, so D would be the parent of the new group. B would then need
  // a matrix relative to D, which does not exist at zero scale.
  Select({d.B.get(), D->GetKids().back().get()});
  EventLog log;
  // The dry run does not look at the parent's matrix, so it still answers true.
  EXPECT_TRUE(d.Selection().Group(EDryRun::DryRun));
  EXPECT_FALSE(d.Selection().Group(EDryRun::Perform));
  // The refusal must come before anything is moved: B and d2 are both still in place.
  EXPECT_EQ(KidNames(d.root()), (Names{L"A", L"B", L"C", L"D"}));
  EXPECT_EQ(KidNames(*D), (Names{L"d1", L"d2"}));
  EXPECT_TRUE(log.events.empty());
  EXPECT_FALSE(d.document->UndoRedo()->CanUndo());
}

TEST(Ungroup, TopLevelPathsHaveNothingToUngroup) {
  Drawing d;
  Select({d.B.get(), d.C.get()});
  // A path at the top level has no group to leave, so even the dry run is false.
  for (const EDryRun run : {EDryRun::DryRun, EDryRun::Perform}) {
    EXPECT_FALSE(d.Selection().Ungroup(run));
    EXPECT_FALSE(d.Selection().UngroupAll(run));
  }
  EXPECT_FALSE(d.document->UndoRedo()->CanUndo());
}

TEST(Ungroup, APathIsLiftedDirectlyInFrontOfItsGroup) {
  Drawing d;
  auto a3 = Square(20, 0, 5, L"a3");
  // With a third child, one remains in A after the other two have been lifted out.
  d.A->ChildAdd(a3);
  Select({d.a1.get(), d.a2.get()});
  const CMatrix3x3 a1Page = d.a1->GetCTM();
  DidStoreLog stores(*d.document);
  EventLog log;
  EXPECT_TRUE(d.Selection().Ungroup(EDryRun::DryRun));
  ASSERT_TRUE(d.Selection().Ungroup(EDryRun::Perform));
  // A keeps a3 alone and is dissolved as well.
  EXPECT_EQ(KidNames(d.root()), (Names{L"a3", L"a1", L"a2", L"B", L"C"}));
  EXPECT_EQ(d.root().GetChild(1)->GetCTM(), a1Page);
  EXPECT_EQ(SelectedNames(d.root()), (Names{L"a1", L"a2"}));
  EXPECT_EQ(stores.calls, (std::vector<DidStoreLog::Call>{{d.document.get(), kUngroup}}));
  EXPECT_EQ(log.events, d.SelectionThenAppearance());
}

TEST(Ungroup, AGroupOnlyTheDrawingHoldsIsDissolved) {
  // Nothing but the root holds the group, so dissolving it destroys it.
  Drawing d;
  // The group is passed as a temporary and no pointer to it is kept, unlike the fixture's own A.
  d.root().ChildAdd(MakeGroup(L"D", {Square(0, 50, 5, L"d1"), Square(10, 50, 5, L"d2")}));
  Select({d.root().GetChild(3).get()});
  ASSERT_TRUE(d.Selection().Ungroup(EDryRun::Perform));
  EXPECT_EQ(KidNames(d.root()), (Names{L"A", L"B", L"C", L"d1", L"d2"}));
  EXPECT_EQ(d.document->UndoRedo()->CanUndo(), KyvSoftware::optional<std::string>("undo.ungroup"));
}

TEST(Ungroup, AGroupInsideAGroupGoesOneLevelUpAndUngroupAllToTheTop) {
  // Three nested groups, each with two children: G1 { G2 { G3 { p1, p2 }, q2 }, q1 }.
  Drawing d;
  auto p1 = Square(0, 100, 5, L"p1");
  auto p2 = Square(10, 100, 5, L"p2");
  auto G3 = MakeGroup(L"G3", {p1, p2});
  auto G2 = MakeGroup(L"G2", {G3, Square(20, 100, 5, L"q2")});
  auto G1 = MakeGroup(L"G1", {G2, Square(30, 100, 5, L"q1")});
  // Different transforms on two levels make the order of multiplication matter: the point (0, 100)
  // is first moved to (0, 107) by G3 and then doubled to (0, 214) by G2.
  G2->SetMatrix(CMatrix3x3::MakeScale(2, 2, 0, 0));
  G3->SetMatrix(CMatrix3x3::MakeTranslation(0, 7));
  d.root().ChildAdd(G1);
  const CMatrix3x3 p1Page = p1->GetCTM();

  Select({G2.get()});
  ASSERT_TRUE(d.Selection().Ungroup(EDryRun::Perform));
  // Only G2 is dissolved. Its children take its place behind q1, and G3 stays a group.
  EXPECT_EQ(KidNames(*G1), (Names{L"G3", L"q2", L"q1"}));

  // The first tree has been changed by now, so UngroupAll gets an equal one in a drawing of its
  // own.
  Drawing all;
  auto r1 = Square(0, 100, 5, L"r1");
  auto H3 = MakeGroup(L"H3", {r1, Square(10, 100, 5, L"r2")});
  auto H2 = MakeGroup(L"H2", {H3, Square(20, 100, 5, L"s2")});
  auto H1 = MakeGroup(L"H1", {H2, Square(30, 100, 5, L"s1")});
  H2->SetMatrix(CMatrix3x3::MakeScale(2, 2, 0, 0));
  H3->SetMatrix(CMatrix3x3::MakeTranslation(0, 7));
  all.root().ChildAdd(H1);
  const CMatrix3x3 r1Page = r1->GetCTM();
  // Confirms that both trees place their first path alike.
  EXPECT_EQ(r1Page, p1Page);
  Select({H1.get()});
  EXPECT_TRUE(all.Selection().UngroupAll(EDryRun::DryRun));
  EXPECT_EQ(all.document->UndoRedo()->CanUndo(), KyvSoftware::optional<std::string>());
  ASSERT_TRUE(all.Selection().UngroupAll(EDryRun::Perform));
  EXPECT_EQ(KidNames(all.root()), (Names{L"A", L"B", L"C", L"r1", L"r2", L"s2", L"s1"}));
  // Checks the path's own matrix: at the top level it must carry the whole page transform that
  // three groups shared before.
  EXPECT_TRUE(Near(Find(all.root(), L"r1")->GetMatrix(), r1Page));
  // UngroupAll stores one step for each of the three levels, so a full return to H1 takes three
  // undos.
  EXPECT_EQ(UndoAll(*all.document), (std::vector<std::string>{"undo.ungroup", "undo.ungroup", "undo.ungroup"}));
  EXPECT_EQ(KidNames(all.root()), (Names{L"A", L"B", L"C", L"H1"}));
}

// A drawing file holding the tree, opened into a new document as the application does.
std::unique_ptr<IDocument> Reopened(const CRoot& tree) {
  SaveLXFFSource source;
  source.documentSize = KyvSoftware::CommonTypes::SizeI{1000, 1000};
  source.root = &tree;
  KyvSoftware::Archivers::MemoryStreamRW<> file;
  // The save returns an error value, so false means success.
  EXPECT_FALSE(SaveLXFFV1(file, source));
  // A second stream over the written bytes reads them from the start.
  KyvSoftware::Archivers::MemoryStreamRW<> in(file.Bytes());
  LoadLXFFResult loaded = LoadLXFF(in, LoadLXFFParams{});
  if (loaded.error || !loaded.root) return nullptr;
  std::unique_ptr<IDocument> document = MakeDocument();
  // The list is copied first, so the loop does not depend on what adding a child elsewhere does to
  // the loaded root.
  const CNode::Kids kids = loaded.root->GetKids();
  for (const auto& kid : kids) Root(*document).ChildAdd(kid);
  return document;
}

// A group scaled by 1e20 around a path scaled by 1e20: each transform is finite, their
// product is not. Whatever is selected, no edit puts that product into the drawing, which
// therefore saves to a file that opens again.
TEST(Ungroup, AProductThatIsNotFiniteLeavesTheGroupAndTheSaveOpens) {
  // The product would be 1e40, beyond the largest float of about 3.4e38, and so becomes infinite.
  const CMatrix3x3 huge = CMatrix3x3::MakeScale(1e20f, 1e20f, 0, 0);
  CRoot tree;
  auto path = Square(0, 0, 5, L"p");
  path->SetMatrix(huge);
  auto group = MakeGroup(L"g", {path});
  group->SetMatrix(huge);
  tree.ChildAdd(group);
  tree.ChildAdd(Square(20, 0, 5, L"B"));

  // The first pass selects everything, the second the inner path alone. Each pass loads its own
  // document, so neither sees the other's changes.
  for (const bool pathOnly : {false, true}) {
    std::unique_ptr<IDocument> document = Reopened(tree);
    ASSERT_TRUE(document);
    ISelection& selection = *document->Selection();
    CNode& g = *Root(*document).GetChild(0);
    if (pathOnly)
      Select({g.GetKids().front().get()});
    else
      ASSERT_TRUE(selection.SelectAll(nullptr, EDryRun::Perform));
    // The dry run sees a group to dissolve but not the overflow; the real runs must refuse and
    // leave no undo step.
    EXPECT_TRUE(selection.Ungroup(EDryRun::DryRun)) << pathOnly;
    EXPECT_FALSE(selection.Ungroup(EDryRun::Perform)) << pathOnly;
    EXPECT_FALSE(selection.UngroupAll(EDryRun::Perform)) << pathOnly;
    EXPECT_FALSE(document->UndoRedo()->CanUndo()) << pathOnly;
    EXPECT_EQ(KidNames(Root(*document)), (Names{L"g", L"B"})) << pathOnly;
    // The path alone has no finite place on the page to carry into a new group.
    EXPECT_EQ(selection.Group(EDryRun::Perform), !pathOnly) << pathOnly;
    // Runs after the attempt to group, so it also covers the new group made in the first pass.
    for (const CNode& n : NodeRangeC(Root(*document))) EXPECT_TRUE(IsFiniteTransform(n.GetMatrix())) << pathOnly;
    // Reopened returns null if loading fails, so this proves that the edited drawing still
    // survives a save.
    EXPECT_TRUE(Reopened(Root(*document))) << pathOnly;
  }
}

}  // namespace

}  // namespace structure_editing_test
