#include "document/selection/CopyPaste.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/DocumentTestSupport.h"
#include "document/ToolManagerStub.h"
#include "document/IMultiply.h"
#include "draw/Group.h"
#include "draw/NodeIterator.h"
#include "tools/ToolRegistry.h"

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

const LocalizableString kName{"undo.paste", "Paste Object(s)"};

std::vector<std::wstring> Names(const CNode& parent) {
  std::vector<std::wstring> names;
  for (const auto& k : parent.GetKids()) names.push_back(k->GetName());
  return names;
}

std::vector<std::wstring> SelectedNames(IDocument& document) {
  std::vector<std::wstring> names;
  for (const CNode& n : NodeRangeC(Root(document)))
    if (IsSelected(n)) names.push_back(n.GetName());
  return names;
}

std::unique_ptr<CRoot> RootOf(std::vector<std::shared_ptr<CNode>> nodes) {
  auto root = std::make_unique<CRoot>();
  for (auto& n : nodes) root->ChildAdd(std::move(n));
  return root;
}

// Top level: A (a group holding a1 and a2), B, C.
struct Drawing {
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

TEST(PasteFromRoot, OneObjectGoesInAsItselfSelectedAndAnnounced) {
  Drawing d;
  d.B->AddFlags(kNodeSelected);
  // Neither the drawing root's nor the source root's transform moves it on the page.
  Root(*d.document).SetMatrix(CMatrix3x3::MakeTranslation(100, 0));
  auto group = std::make_shared<CGroup>();
  group->SetName(L"new");
  group->ChildAdd(Square(0, 0, 5, L"inner"));
  group->SetMatrix(CMatrix3x3::MakeTranslation(0, 7));
  const KyvSoftware::UUID oldUuid = group->GetUuid();
  auto root = RootOf({group});
  root->SetMatrix(CMatrix3x3::MakeTranslation(3, 0));
  DidStoreLog stores(*d.document);
  EventLog log;

  ASSERT_TRUE(PasteFromRoot(d.document.get(), nullptr, std::move(root), kName));
  EXPECT_EQ(Names(Root(*d.document)), (std::vector<std::wstring>{L"A", L"B", L"new", L"C"}));
  EXPECT_NE(group->GetUuid(), oldUuid);
  EXPECT_EQ(group->GetCTM(), CMatrix3x3::MakeTranslation(3, 7));
  EXPECT_EQ(SelectedNames(*d.document), (std::vector<std::wstring>{L"new", L"inner"}));
  EXPECT_EQ(stores.calls, (std::vector<DidStoreLog::Call>{{d.document.get(), kName}}));
  void* selection = d.document->Selection();
  EXPECT_EQ(log.events, (std::vector<Event>{{d.document.get(), "change 0 1", selection}}));

  EXPECT_EQ(d.document->UndoRedo()->ApplyUndo(), kName.key);
  EXPECT_EQ(Names(Root(*d.document)), (std::vector<std::wstring>{L"A", L"B", L"C"}));
}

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
  EXPECT_NE(pasted.GetKids().front()->GetUuid(), oldX);
  EXPECT_EQ(SelectedNames(*d.document), (std::vector<std::wstring>{L"Pasted", L"x", L"y"}));
}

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

TEST(PasteFromRoot, PastedNodesTakeTheCurrentMultiplySettings) {
  for (const bool modeOn : {true, false}) {
    Drawing d;
    const auto mode = std::make_shared<const Multiply>();
    if (modeOn) d.document->Multiply()->SetMultiplyMode(mode);
    auto group = std::make_shared<CGroup>();
    group->ChildAdd(Square(0, 0, 1));
    group->SetMultiply(std::make_shared<const Multiply>());
    ASSERT_TRUE(PasteFromRoot(d.document.get(), nullptr, RootOf({group}), kName));
    for (const CNode& n : NodeRangeC(*group)) EXPECT_EQ(n.GetMultiply(), modeOn ? mode : nullptr) << modeOn;
  }
}

TEST(PasteFromRoot, NothingToPasteOrNowhereToPasteAnswersFalse) {
  Drawing d;
  EventLog log;
  EXPECT_FALSE(PasteFromRoot(nullptr, nullptr, RootOf({Square(0, 0, 1)}), kName));
  EXPECT_FALSE(PasteFromRoot(d.document.get(), nullptr, nullptr, kName));
  EXPECT_FALSE(d.document->UndoRedo()->CanUndo().has_value());
  EXPECT_TRUE(log.events.empty());
  EXPECT_EQ(Root(*d.document).GetKids().size(), 3u);
}

TEST(PasteFromRoot, ACreationToolGivesWayToTheDefaultTool) {
  using Name = ToolManagerStub::Name;
  const struct {
    Name current;
    Name defaultName;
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
    SelectDefaultActionToolIfNotSelectionTool(tools);
    EXPECT_EQ(tools.selected, c.selected) << c.current.value_or("(none)");

    Drawing d;
    ToolManagerStub pasteTools(c.current, c.defaultName);
    ASSERT_TRUE(PasteFromRoot(d.document.get(), &pasteTools, RootOf({Square(0, 0, 1)}), kName));
    EXPECT_EQ(pasteTools.selected, c.selected) << c.current.value_or("(none)");
  }
}

}  // namespace
