/*
 * Pastes and copies small drawings and checks the result against the tree, the selection, the undo
 * stack and the logged events. The first group of tests hands PasteFromRoot a ready-made root; the
 * later ones go through the document's Selection, so bytes travel from Copy through the clipboard
 * hooks to Paste. Those hooks are state shared beyond one test, so a MemoryClipboard must be alive
 * before a test copies or pastes and puts refusing hooks back when it goes. Node order reads from
 * back to front throughout: the last child of a parent is the front-most. The log objects are
 * created after the drawing is set up, so that they record just the step under test.
 */
#include "document/selection/CopyPaste.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "document/DocumentFile.h"
#include "document/DocumentTestSupport.h"
#include "document/IMultiply.h"
#include "document/IProperties.h"
#include "document/ToolManagerStub.h"
#include "document/canvas/SelectionTool.h"
#include "document/selection/ClipboardHooks.h"
#include "document/selection/ISelection.h"
#include "draw/Group.h"
#include "draw/NodeIterator.h"
#include "draw/io/KeyValueStore.h"
#include "fundamentals/ArchiverStreams.h"

namespace copy_paste_test {

using namespace KyvSoftware::RorodIdev;
using DocumentTest::DidStoreLog;
using DocumentTest::Event;
using DocumentTest::EventLog;
using DocumentTest::IsSelected;
using DocumentTest::Root;
using DocumentTest::Square;
using DocumentTest::ToolManagerStub;
using Localization::LocalizableString;

namespace {

// Undo answers with the key of this name, and Selection()->Paste must store the very same name as
// a direct PasteFromRoot call given it here.
const LocalizableString kName{"undo.paste", "Paste Object(s)"};

// Lists direct children only; a group shows up by its own name and its content needs a second call
// on the group.
std::vector<std::wstring> Names(const CNode& parent) {
  std::vector<std::wstring> names;
  for (const auto& k : parent.GetKids()) names.push_back(k->GetName());
  return names;
}

// Walks the whole tree with each parent before its children, so a selected group comes ahead of
// its selected content, as in "new", "inner".
std::vector<std::wstring> SelectedNames(IDocument& document) {
  std::vector<std::wstring> names;
  for (const CNode& n : NodeRangeC(Root(document)))
    if (IsSelected(n)) names.push_back(n.GetName());
  return names;
}

// The new root shares ownership of the nodes. A test that keeps its own pointer can therefore
// still look at a node after the root has been moved into the paste.
std::unique_ptr<CRoot> RootOf(std::vector<std::shared_ptr<CNode>> nodes) {
  auto root = std::make_unique<CRoot>();
  for (auto& n : nodes) root->ChildAdd(std::move(n));
  return root;
}

// Top level: A (a group holding a1 and a2), B, C.
struct Drawing {
  // The members next to the document hold the nodes as well, so tests can reach them directly
  // without searching the tree.
  std::unique_ptr<IDocument> document = MakeDocument();
  std::shared_ptr<CGroup> A = std::make_shared<CGroup>();
  std::shared_ptr<CKyvCurvePath> a1 = Square(0, 0, 5, L"a1");
  std::shared_ptr<CKyvCurvePath> a2 = Square(10, 0, 5, L"a2");
  std::shared_ptr<CKyvCurvePath> B = Square(20, 0, 5, L"B");
  std::shared_ptr<CKyvCurvePath> C = Square(30, 0, 5, L"C");
  Drawing() {
    A->SetName(L"A");
    A->ChildAdd(a1);
    A->ChildAdd(a2);
    Root(*document).ChildAdd(A);
    Root(*document).ChildAdd(B);
    Root(*document).ChildAdd(C);
  }
};

// Covers the whole effect of pasting a single object: place, identity, transform, selection, undo
// name and event.
TEST(PasteFromRoot, OneObjectGoesInAsItselfSelectedAndAnnounced) {
  Drawing d;
  // Selecting B puts the paste between B and C, and the later check on the selected names shows
  // that B loses its selection to the pasted nodes.
  d.B->AddFlags(kNodeSelected);
  // Neither the drawing root's nor the source root's transform moves it on the page.
  Root(*d.document).SetMatrix(CMatrix3x3::MakeTranslation(100, 0));
  auto group = std::make_shared<CGroup>();
  group->SetName(L"new");
  group->ChildAdd(Square(0, 0, 5, L"inner"));
  group->SetMatrix(CMatrix3x3::MakeTranslation(0, 7));
  const KyvSoftware::UUID oldUuid = group->GetUuid();
  auto root = RootOf({group});
  // The group's place before the paste is the source root's 3 across combined with its own 7 down,
  // so (3, 7) must come out although the drawing's root is shifted by 100.
  root->SetMatrix(CMatrix3x3::MakeTranslation(3, 0));
  DidStoreLog stores(*d.document);
  EventLog log;

  ASSERT_TRUE(PasteFromRoot(d.document.get(), nullptr, std::move(root), kName));
  EXPECT_EQ(Names(Root(*d.document)), (std::vector<std::wstring>{L"A", L"B", L"new", L"C"}));
  // The test's own pointer sees the new UUID: the node that was handed in goes into the drawing
  // itself and is renumbered, rather than being cloned.
  EXPECT_NE(group->GetUuid(), oldUuid);
  EXPECT_EQ(group->GetCTM(), CMatrix3x3::MakeTranslation(3, 7));
  EXPECT_EQ(SelectedNames(*d.document), (std::vector<std::wstring>{L"new", L"inner"}));
  EXPECT_EQ(stores.calls, (std::vector<DidStoreLog::Call>{{d.document.get(), kName}}));
  void* selection = d.document->Selection();
  EXPECT_EQ(log.events, (std::vector<Event>{{d.document.get(), "change 0 1", selection}}));

  // One undo must take the paste back completely, and it reports the key of the step it undid.
  EXPECT_EQ(d.document->UndoRedo()->ApplyUndo(), kName.key);
  EXPECT_EQ(Names(Root(*d.document)), (std::vector<std::wstring>{L"A", L"B", L"C"}));
}

// Two or more objects arrive as one new top-level group, so that a paste adds a single child to
// the drawing whatever it holds.
TEST(PasteFromRoot, SeveralObjectsComeWrappedInOneGroup) {
  Drawing d;
  auto x = Square(0, 0, 1, L"x");
  auto y = Square(0, 0, 1, L"y");
  const KyvSoftware::UUID oldX = x->GetUuid();
  ASSERT_TRUE(PasteFromRoot(d.document.get(), nullptr, RootOf({x, y}), kName));
  const CNode& pasted = *Root(*d.document).GetKids().back();
  EXPECT_EQ(pasted.GetName(), L"Pasted");
  EXPECT_EQ(pasted.GetTypeName(), "Group");
  EXPECT_EQ(Names(pasted), (std::vector<std::wstring>{L"x", L"y"}));
  // Renumbering reaches below the wrapping group; the objects inside get new UUIDs too.
  EXPECT_NE(pasted.GetKids().front()->GetUuid(), oldX);
  EXPECT_EQ(SelectedNames(*d.document), (std::vector<std::wstring>{L"Pasted", L"x", L"y"}));
}

// The last selected node in document order decides, and the paste goes right after its top-level
// ancestor. With a1 and B selected that is B at index 1, so "new" lands at index 2, before C. With
// nothing selected it goes to the end, which is the front.
TEST(PasteFromRoot, GoesInFrontOfTheTopLevelObjectHoldingTheLastSelectedNode) {
  const struct {
    const char* what;
    bool a1, a2, B, C;
    std::vector<std::wstring> order;
  } cases[] = {
      {"nothing selected", false, false, false, false, {L"A", L"B", L"C", L"new"}},
      {"inside a group", true, false, false, false, {L"A", L"new", L"B", L"C"}},
      {"last node of a group", false, true, false, false, {L"A", L"new", L"B", L"C"}},
      {"two objects", true, false, true, false, {L"A", L"B", L"new", L"C"}},
      {"the front-most", false, false, false, true, {L"A", L"B", L"C", L"new"}},
  };
  for (const auto& c : cases) {
    // Each case needs its own drawing, since a paste changes both the order and the selection.
    Drawing d;
    if (c.a1) d.a1->AddFlags(kNodeSelected);
    if (c.a2) d.a2->AddFlags(kNodeSelected);
    if (c.B) d.B->AddFlags(kNodeSelected);
    if (c.C) d.C->AddFlags(kNodeSelected);
    ASSERT_TRUE(PasteFromRoot(d.document.get(), nullptr, RootOf({Square(0, 0, 1, L"new")}), kName)) << c.what;
    EXPECT_EQ(Names(Root(*d.document)), c.order) << c.what;
    EXPECT_EQ(SelectedNames(*d.document), std::vector<std::wstring>{L"new"}) << c.what;
  }
}

// A pasted node's own setting does not survive: it is replaced by the document's mode, or cleared
// to null when no mode is set.
TEST(PasteFromRoot, PastedNodesTakeTheCurrentMultiplySettings) {
  for (const bool modeOn : {true, false}) {
    Drawing d;
    const auto mode = std::make_shared<const Multiply>();
    if (modeOn) d.document->Multiply()->SetMultiplyMode(mode);
    auto group = std::make_shared<CGroup>();
    group->ChildAdd(Square(0, 0, 1));
    // Gives the group a setting of its own beforehand, so that the case without a mode proves
    // clearing and not just a value that was null from the start.
    group->SetMultiply(std::make_shared<const Multiply>());
    ASSERT_TRUE(PasteFromRoot(d.document.get(), nullptr, RootOf({group}), kName));
    // Compares pointers, not contents: the nodes must share the very object set on the document,
    // as two default settings could look alike.
    for (const CNode& n : NodeRangeC(*group)) EXPECT_EQ(n.GetMultiply(), modeOn ? mode : nullptr) << modeOn;
  }
}

// Goes through a null document, a null root and a root without children. Each is turned down
// before anything is stored or announced.
TEST(PasteFromRoot, NothingToPasteOrNowhereToPasteAnswersFalse) {
  Drawing d;
  EventLog log;
  EXPECT_FALSE(PasteFromRoot(nullptr, nullptr, RootOf({Square(0, 0, 1)}), kName));
  EXPECT_FALSE(PasteFromRoot(d.document.get(), nullptr, nullptr, kName));
  EXPECT_FALSE(PasteFromRoot(d.document.get(), nullptr, std::make_unique<CRoot>(), kName));
  EXPECT_FALSE(d.document->UndoRedo()->CanUndo().has_value());
  EXPECT_TRUE(log.events.empty());
  EXPECT_EQ(Root(*d.document).GetKids().size(), 3u);
}

// The three select tools other than "selectFreehand" stay current, while other tools, or none at
// all, give way to the default. Where no default name is known, as in the "knife" row, nothing is
// chosen.
TEST(PasteFromRoot, ACreationToolGivesWayToTheDefaultTool) {
  using Name = ToolManagerStub::Name;
  const struct {
    Name current;
    Name defaultName;
    // The tools the stub is expected to be asked for, in order; empty means that the current tool
    // is left alone.
    std::vector<std::string> selected;
  } cases[] = {
      {std::string("selectFreehand"), std::string("selectDefault"), {"selectDefault"}},
      {std::string("createBezier"), std::string("selectDefault"), {"selectDefault"}},
      {std::string("getLength"), std::string("selectDefault"), {"selectDefault"}},  // even over selectBox
      {Name(), std::string("selectDefault"), {"selectDefault"}},
      {std::string("selectPoint"), std::string("selectDefault"), {}},
      {std::string("selectBox"), std::string("selectDefault"), {}},
      {std::string("selectDefault"), std::string("selectDefault"), {}},
      {std::string("knife"), Name(), {}},
  };
  for (const auto& c : cases) {
    ToolManagerStub tools(c.current, c.defaultName);
    // The rule is checked by itself first, then again through a paste, which must apply it to the
    // tool manager it is given.
    SelectDefaultActionToolIfNotSelectionTool(tools);
    EXPECT_EQ(tools.selected, c.selected) << c.current.value_or("(none)");

    Drawing d;
    ToolManagerStub pasteTools(c.current, c.defaultName);
    ASSERT_TRUE(PasteFromRoot(d.document.get(), &pasteTools, RootOf({Square(0, 0, 1)}), kName));
    EXPECT_EQ(pasteTools.selected, c.selected) << c.current.value_or("(none)");
  }
}

}  // namespace

namespace {

using KyvSoftware::optional;

// A clipboard in memory for the life of the object; afterwards an empty one that refuses
// writes.
struct MemoryClipboard {
  // An empty optional stands for a clipboard holding nothing, which differs from one holding zero
  // bytes.
  std::shared_ptr<optional<ClipboardBytes>> content = std::make_shared<optional<ClipboardBytes>>();
  std::shared_ptr<int> writes = std::make_shared<int>(0);
  MemoryClipboard() {
    // The hooks capture copies of the shared pointers and not the object itself, so they see later
    // changes of the content and do not depend on its address.
    SetClipboardWriteFunction([content = content, writes = writes](const ClipboardBytes& bytes) {
      ++*writes;
      *content = bytes;
      return true;
    });
    // Reading hands out a copy and leaves the content in place, which lets a test paste the same
    // bytes twice.
    SetClipboardReadFunction([content = content] { return *content; });
  }
  // Without this the hooks would go on serving this test's bytes to whatever runs next. Two of
  // these objects should not overlap, since the first to go would cut off the other.
  ~MemoryClipboard() {
    SetClipboardReadFunction([] { return optional<ClipboardBytes>(); });
    SetClipboardWriteFunction([](const ClipboardBytes&) { return false; });
  }
  // Bypasses the write hook, so bytes placed here do not add to the write count.
  void Hold(ClipboardBytes bytes) { *content = std::move(bytes); }
};

// Marks each given node with everything below it and adds to the existing selection; nothing is
// deselected first.
void Select(std::initializer_list<CNode*> nodes) {
  for (CNode* node : nodes)
    for (CNode& n : NodeRange(*node)) n.AddFlags(kNodeSelected);
}

// Counting uses the steps up: afterwards the document is back at its oldest state, so checks on
// the edited drawing must come before the call.
std::size_t UndoSteps(IDocument& document) {
  std::size_t steps = 0;
  while (document.UndoRedo()->ApplyUndo()) ++steps;
  return steps;
}

// The dry run and the real run must give the same answer, but only the real run may write, and it
// does so once.
TEST(Copy, NeedsASelectedPath) {
  const struct {
    const char* what;
    bool selectEmptyGroup;
    bool selectPath;
    bool answer;
  } cases[] = {
      {"nothing selected", false, false, false},
      {"only a group without paths", true, false, false},
      {"a path", false, true, true},
  };
  for (const auto& c : cases) {
    Drawing d;
    // A selected node that is no path must not be enough for a copy, which an empty group shows.
    auto empty = std::make_shared<CGroup>();
    Root(*d.document).ChildAdd(empty);
    if (c.selectEmptyGroup) Select({empty.get()});
    if (c.selectPath) Select({d.B.get()});
    MemoryClipboard clipboard;
    EventLog log;
    EXPECT_EQ(d.document->Selection()->Copy(EDryRun::DryRun), c.answer) << c.what;
    EXPECT_EQ(*clipboard.writes, 0) << c.what;
    EXPECT_EQ(d.document->Selection()->Copy(EDryRun::Perform), c.answer) << c.what;
    EXPECT_EQ(*clipboard.writes, c.answer ? 1 : 0) << c.what;
    // Copy changes nothing in the document.
    EXPECT_TRUE(log.events.empty()) << c.what;
    EXPECT_FALSE(d.document->UndoRedo()->CanUndo()) << c.what;
  }
}

TEST(Copy, WritesADrawingDocumentOfTheSizeAndTheCopiedTree) {
  Drawing d;
  // Width and height differ so that a mix-up of the two would show.
  d.document->Properties()->SetDocumentSize({1200, 800});
  // A quarter turn at double size plus a shift: the point (10, 0) goes to (40, 30). A copy of a2
  // that left out A's transform would thus land visibly elsewhere.
  d.A->SetMatrix(CMatrix3x3({0, -2, 40, 2, 0, 10, 0, 0, 1}));
  Select({d.a2.get(), d.C.get()});
  MemoryClipboard clipboard;
  ASSERT_TRUE(d.document->Selection()->Copy(EDryRun::Perform));
  const ClipboardBytes& bytes = **clipboard.content;

  const std::string magic = "%LXFF-v1%";
  // Requires more than 9 + 2 = 11 bytes, which keeps the iterators at offsets 9 and 11 below
  // within the buffer.
  ASSERT_GT(bytes.size(), magic.size() + 2);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 9), magic);
  // The key-value store begins after the nine characters of the magic and two further bytes.
  KyvSoftware::Archivers::MemoryStreamRW<> storeBytes(ClipboardBytes(bytes.begin() + 11, bytes.end()));
  const KyvSoftware::KeyValueStore store = KyvSoftware::SerializeReadV1(storeBytes, {});
  std::vector<std::string> keys;
  for (const auto& entry : store.Entries()) keys.push_back(entry.first);
  EXPECT_EQ(keys, (std::vector<std::string>{"document-width", "document-height", "rorod-idev-bytes"}));
  EXPECT_EQ(store.find("document-width")->int64Value, std::int64_t{1200});
  EXPECT_EQ(store.find("document-height")->int64Value, std::int64_t{800});

  // Each copy carries its place on the page as its own transform.
  KyvSoftware::Archivers::MemoryStreamRW<> file(bytes);
  const LoadLXFFResult loaded = LoadLXFF(file, LoadLXFFParams{false, false, FixUnexpectedStylesNone});
  ASSERT_FALSE(loaded.error);
  EXPECT_EQ(Names(*loaded.root), (std::vector<std::wstring>{L"a2", L"C"}));
  const CNode& a2 = *loaded.root->GetKids().front();
  EXPECT_EQ(a2.GetMatrix(), d.a2->GetCTM());
  // Copying keeps the UUID; a new one is given only when the object is pasted.
  EXPECT_EQ(a2.GetUuid(), d.a2->GetUuid());
}

// C is named first and A second, yet the copy follows the document. The nodes a1 and a2 are
// selected as well, but they come inside A and not a second time beside it.
TEST(GetRootForCopy, TakesTheTopMostSelectedNodesInDocumentOrder) {
  Drawing d;
  Select({d.C.get(), d.A.get()});
  const std::unique_ptr<CRoot> copy = GetRootForCopy(Root(*d.document));
  ASSERT_TRUE(copy);
  EXPECT_EQ(Names(*copy), (std::vector<std::wstring>{L"A", L"C"}));
  EXPECT_EQ(Names(*copy->GetKids().front()), (std::vector<std::wstring>{L"a1", L"a2"}));
  EXPECT_EQ(copy->GetMatrix(), CMatrix3x3());
  // The copies are new nodes; the drawing keeps its own.
  EXPECT_NE(copy->GetKids().front().get(), d.A.get());
  EXPECT_EQ(Root(*d.document).GetKids().size(), 3u);
}

// The original sits inside the transformed group A while its copy goes to the top level, so the
// copy must carry A's transform in its own to stay in the same place.
TEST(CopyAndPaste, ARoundTripPutsTheCopyBackOnTheSamePlaceOfThePage) {
  Drawing d;
  d.A->SetMatrix(CMatrix3x3({0, -2, 40, 2, 0, 10, 0, 0, 1}));
  Select({d.a1.get()});
  MemoryClipboard clipboard;
  ASSERT_TRUE(d.document->Selection()->Copy(EDryRun::Perform));
  DidStoreLog stores(*d.document);
  EventLog log;
  ToolManagerStub tools(std::string("createBezier"), std::string("selectDefault"));

  ASSERT_TRUE(d.document->Selection()->Paste(EDryRun::Perform, &tools));
  // One object pastes as itself, at the top level in front of A, which holds a1.
  EXPECT_EQ(Names(Root(*d.document)), (std::vector<std::wstring>{L"A", L"a1", L"B", L"C"}));
  const CNode& pasted = *Root(*d.document).GetChild(1);
  EXPECT_EQ(pasted.GetTypeName(), d.a1->GetTypeName());
  EXPECT_EQ(pasted.GetCTM(), d.a1->GetCTM());
  EXPECT_NE(pasted.GetUuid(), d.a1->GetUuid());
  EXPECT_EQ(SelectedNames(*d.document), std::vector<std::wstring>{L"a1"});
  EXPECT_FALSE(IsSelected(*d.a1));
  EXPECT_EQ(stores.calls, (std::vector<DidStoreLog::Call>{{d.document.get(), kName}}));
  EXPECT_EQ(log.events, (std::vector<Event>{{d.document.get(), "change 0 1", d.document->Selection()}}));
  EXPECT_EQ(tools.selected, std::vector<std::string>{"selectDefault"});

  // The clipboard is not used up: the next paste lands in front of the pasted object.
  ASSERT_TRUE(d.document->Selection()->Paste(EDryRun::Perform, nullptr));
  // The first paste left its object selected at index 1, so the second goes in at index 2.
  EXPECT_EQ(Names(Root(*d.document)), (std::vector<std::wstring>{L"A", L"a1", L"a1", L"B", L"C"}));
  // Both came from the same bytes, so each paste must hand out UUIDs afresh.
  EXPECT_NE(Root(*d.document).GetChild(1)->GetUuid(), Root(*d.document).GetChild(2)->GetUuid());
  EXPECT_EQ(UndoSteps(*d.document), 2u);
  EXPECT_EQ(Names(Root(*d.document)), (std::vector<std::wstring>{L"A", L"B", L"C"}));
}

// The objects come from different parents, a2 from inside A and C from the top level. Inside the
// new group they keep document order and their places on the page.
TEST(CopyAndPaste, SeveralObjectsPasteAsOneGroupInTheirOrder) {
  Drawing d;
  const auto mode = std::make_shared<const Multiply>();
  d.document->Multiply()->SetMultiplyMode(mode);
  Select({d.C.get(), d.a2.get()});
  MemoryClipboard clipboard;
  ASSERT_TRUE(d.document->Selection()->Copy(EDryRun::Perform));
  ASSERT_TRUE(d.document->Selection()->Paste(EDryRun::Perform, nullptr));
  const CNode& pasted = *Root(*d.document).GetKids().back();
  EXPECT_EQ(pasted.GetName(), L"Pasted");
  EXPECT_EQ(pasted.GetTypeName(), "Group");
  EXPECT_EQ(Names(pasted), (std::vector<std::wstring>{L"a2", L"C"}));
  EXPECT_EQ(pasted.GetKids().front()->GetCTM(), d.a2->GetCTM());
  EXPECT_EQ(pasted.GetKids().back()->GetCTM(), d.C->GetCTM());
  for (const CNode& n : NodeRangeC(*pasted.GetKids().front())) EXPECT_EQ(n.GetMultiply(), mode);
  EXPECT_EQ(SelectedNames(*d.document), (std::vector<std::wstring>{L"Pasted", L"a2", L"C"}));
  EXPECT_EQ(d.document->UndoRedo()->CanUndo(), std::string("undo.paste"));
}

// An offered paste can still fail: the dry run does not look into the bytes, and text that is no
// drawing is only turned down by the real run.
TEST(Paste, TheDryRunOnlyAsksWhetherTheClipboardHoldsAnything) {
  Drawing d;
  MemoryClipboard clipboard;
  EXPECT_FALSE(d.document->Selection()->Paste(EDryRun::DryRun, nullptr));
  EXPECT_FALSE(d.document->Selection()->Paste(EDryRun::Perform, nullptr));

  clipboard.Hold(ClipboardBytes{'n', 'o', 't', ' ', 'a', ' ', 'd', 'r', 'a', 'w', 'i', 'n', 'g'});
  EventLog log;
  EXPECT_TRUE(d.document->Selection()->Paste(EDryRun::DryRun, nullptr));
  EXPECT_FALSE(d.document->Selection()->Paste(EDryRun::Perform, nullptr));
  EXPECT_EQ(Names(Root(*d.document)), (std::vector<std::wstring>{L"A", L"B", L"C"}));
  EXPECT_FALSE(d.document->UndoRedo()->CanUndo());
  EXPECT_TRUE(log.events.empty());
}

// Bytes of a drawing holding the given objects, as Copy writes them.
ClipboardBytes DrawingBytes(std::vector<std::shared_ptr<CNode>> nodes) {
  auto root = RootOf(std::move(nodes));
  // The source holds a plain pointer to the root, so the local owner has to outlive the save.
  SaveLXFFSource source;
  source.documentSize = KyvSoftware::CommonTypes::SizeI{1000, 1000};
  source.root = root.get();
  KyvSoftware::Archivers::MemoryStreamRW<> stream;
  // The save answers with an error, so false means success. A fatal assertion could not be used in
  // this function, because it returns a value.
  EXPECT_FALSE(SaveLXFFV1(stream, source));
  return stream.Bytes();
}

TEST(Paste, CutOffOrDamagedCopiesPasteNothing) {
  Drawing d;
  const ClipboardBytes whole = DrawingBytes({Square(0, 0, 5, L"x"), Square(9, 9, 5, L"y")});
  MemoryClipboard clipboard;
  EventLog log;
  // Tries each proper prefix, starting with zero bytes. Even that counts as a held clipboard, so
  // the dry run still says yes. One drawing serves all sizes because none of them may change it.
  for (std::size_t size = 0; size < whole.size(); ++size) {
    clipboard.Hold(ClipboardBytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size)));
    EXPECT_TRUE(d.document->Selection()->Paste(EDryRun::DryRun, nullptr)) << size;
    EXPECT_FALSE(d.document->Selection()->Paste(EDryRun::Perform, nullptr)) << size;
  }
  EXPECT_EQ(Names(Root(*d.document)), (std::vector<std::wstring>{L"A", L"B", L"C"}));
  EXPECT_FALSE(d.document->UndoRedo()->CanUndo());
  EXPECT_TRUE(log.events.empty());

  // A changed byte may still leave a drawing; whatever it does, a paste is whole or nothing.
  for (std::size_t at = 0; at < whole.size(); ++at) {
    ClipboardBytes damaged = whole;
    // The mask is not zero, so the byte is certain to change.
    damaged[at] = static_cast<std::uint8_t>(damaged[at] ^ 0xA5);
    clipboard.Hold(damaged);
    // A damaged copy may still paste, so each byte position starts from an untouched drawing.
    Drawing fresh;
    const bool answer = fresh.document->Selection()->Paste(EDryRun::Perform, nullptr);
    // A successful paste adds one child to the three, as several objects come in one group; a
    // failed one must leave neither a child nor an undo step behind.
    EXPECT_EQ(Root(*fresh.document).GetKids().size(), answer ? 4u : 3u) << at;
    EXPECT_EQ(UndoSteps(*fresh.document), answer ? 1u : 0u) << at;
  }
}

// Unlike the damaged copies, these bytes are a complete file whose root has no children; that too
// ends without an undo step.
TEST(Paste, ADrawingWithoutObjectsPastesNothing) {
  Drawing d;
  MemoryClipboard clipboard;
  clipboard.Hold(DrawingBytes({}));
  EXPECT_TRUE(d.document->Selection()->Paste(EDryRun::DryRun, nullptr));
  EXPECT_FALSE(d.document->Selection()->Paste(EDryRun::Perform, nullptr));
  EXPECT_EQ(Root(*d.document).GetKids().size(), 3u);
  EXPECT_FALSE(d.document->UndoRedo()->CanUndo());
}

// Keeping a pasted object in its place means undoing the drawing root's transform, which a zero
// scale, an infinite entry or a NaN makes impossible. The paste must then be refused before the
// tree is touched.
TEST(PasteFromRoot, ADrawingRootThatCannotBeInvertedTakesNothing) {
  const CMatrix3x3 cases[] = {
      CMatrix3x3::MakeScale(0, 1, 0, 0),
      CMatrix3x3({std::numeric_limits<float>::infinity(), 0, 0, 0, 1, 0, 0, 0, 1}),
      CMatrix3x3({1, 0, std::numeric_limits<float>::quiet_NaN(), 0, 1, 0, 0, 0, 1}),
  };
  for (const CMatrix3x3& m : cases) {
    Drawing d;
    Root(*d.document).SetMatrix(m);
    EventLog log;
    EXPECT_FALSE(PasteFromRoot(d.document.get(), nullptr, RootOf({Square(0, 0, 1)}), kName));
    EXPECT_EQ(Root(*d.document).GetKids().size(), 3u);
    EXPECT_FALSE(d.document->UndoRedo()->CanUndo());
    EXPECT_TRUE(log.events.empty());
  }
}

}  // namespace

}  // namespace copy_paste_test
