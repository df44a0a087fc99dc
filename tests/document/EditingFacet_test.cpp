#include "document/IEditing.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "DocumentTestSupport.h"
#include "document/canvas/SelectionTool.h"
#include "document/canvas/Tools.h"
#include "draw/Group.h"
#include "draw/NodeIterator.h"

namespace editing_facet_test {

using namespace KyvSoftware::RorodIdev;
using DocumentTest::DidStoreLog;
using DocumentTest::Event;
using DocumentTest::EventLog;
using DocumentTest::IsSelected;
using DocumentTest::Root;
using DocumentTest::Square;
using KyvSoftware::optional;
using KyvSoftware::CommonTypes::PointF;
using Localization::LocalizableString;
namespace Tools = KyvSoftware::Tools;

namespace {

// Sine and cosine of 45 degrees as a float.
const float kHalfRoot2 = 0.70710677f;

// Takes the two upper rows in row order, {a, b, tx, c, d, ty}, and adds the affine bottom row 0 0
// 1.
CMatrix3x3 Matrix(std::array<float, 6> top) {
  return CMatrix3x3({top[0], top[1], top[2], top[3], top[4], top[5], 0, 0, 1});
}

// Compares exactly, without a tolerance, so expected values have to be the floats the code arrives
// at. The index in the message tells which element is off.
void ExpectMatrix(const CMatrix3x3& actual, const CMatrix3x3& expected, const std::string& what) {
  for (int i = 0; i < 9; ++i) EXPECT_EQ(actual[i], expected[i]) << what << " m" << i;
}

// Two squares side by side on the root.
struct TwoPaths {
  std::unique_ptr<IDocument> document = MakeDocument();
  // The fixture keeps its own references beside the tree's, so tests can read a node's matrix or
  // flags without searching for it.
  std::shared_ptr<CKyvCurvePath> left = Square(0, 0, 10, L"left");
  std::shared_ptr<CKyvCurvePath> right = Square(20, 0, 10, L"right");
  TwoPaths() {
    Root(*document).ChildAdd(left);
    Root(*document).ChildAdd(right);
  }
  IEditing& Editing() { return *document->Editing(); }
};

TEST(Editing, Rotate45TurnsAboutTheCentre) {
  TwoPaths d;
  EventLog log;
  EXPECT_TRUE(d.Editing().Rotate45ToSelectedOrAll({10, 20}));
  // The offsets are what keeps the centre in place. For (10, 20): x = 7.071068 - 14.142136 +
  // 17.071068 = 10 and y = 7.071068 + 14.142136 - 1.2132031 = 20.
  const CMatrix3x3 expected = Matrix({kHalfRoot2, -kHalfRoot2, 17.071068f, kHalfRoot2, kHalfRoot2, -1.2132031f});
  ExpectMatrix(d.left->GetMatrix(), expected, "left");
  ExpectMatrix(d.right->GetMatrix(), expected, "right");
  EXPECT_EQ(d.document->UndoRedo()->CanUndo(), std::string("undo.rotate45"));
  // Two paths were turned, but there is a single notice for the whole operation.
  EXPECT_EQ(log.events, (std::vector<Event>{{d.document.get(), "change 0", &d.Editing()}}));
}

TEST(Editing, MirrorsMoveOnlyTheSelectedPathsOrElseAll) {
  struct Case {
    const char* what;
    bool selectLeft;
    bool sideSide;
    CMatrix3x3 expected;
  };
  // Mirroring about 5 maps x to 10 - x, hence the -1 and the offset 10. The left square, from 0 to
  // 10, lands on itself, so only its matrix shows that it was mirrored.
  const Case cases[] = {
      {"side-side, left selected", true, true, Matrix({-1, 0, 10, 0, 1, 0})},
      {"top-bottom, left selected", true, false, Matrix({1, 0, 0, 0, -1, 10})},
      {"side-side, none selected", false, true, Matrix({-1, 0, 10, 0, 1, 0})},
  };
  for (const Case& c : cases) {
    TwoPaths d;
    if (c.selectLeft) d.left->AddFlags(kNodeSelected);
    const bool changed = c.sideSide ? d.Editing().MirrorSideSideToSelectedOrAll(5.0f)
                                    : d.Editing().MirrorTopBottomToSelectedOrAll(5.0f);
    EXPECT_TRUE(changed) << c.what;
    ExpectMatrix(d.left->GetMatrix(), c.expected, c.what);
    // The right path is never selected: it stays at the identity when the left one is, and is
    // mirrored along with it when nothing is.
    ExpectMatrix(d.right->GetMatrix(), c.selectLeft ? CMatrix3x3() : c.expected, c.what);
    EXPECT_EQ(d.document->UndoRedo()->CanUndo(),
              std::string(c.sideSide ? "undo.mirror_sideside" : "undo.mirror_topbottom"))
        << c.what;
  }
}

TEST(Editing, TransformActsInDocumentSpaceThroughGroups) {
  const auto document = MakeDocument();
  auto group = std::make_shared<CGroup>();
  group->SetMatrix(CMatrix3x3::MakeScale(2, 2, 0, 0));
  group->AddFlags(kNodeSelected);  // a selected group is not transformed itself
  auto path = Square(0, 0, 10);
  path->SetMatrix(CMatrix3x3::MakeTranslation(1, 1));
  group->ChildAdd(path);
  Root(*document).ChildAdd(group);
  const CMatrix3x3 groupBefore = group->GetMatrix();
  const CMatrix3x3 before = path->GetCTM();
  const CMatrix3x3 m = CMatrix3x3::MakeTranslation(3, -4);

  DidStoreLog stores(*document);
  // Only a group is selected and no path, so the selection counts as empty and every path is
  // moved.
  EXPECT_TRUE(document->Editing()->ApplyTransformToSelectedOrAll(m, nullptr, {{"undo.nudge", "Nudge"}},
                                                                EDryRun::Perform));
  ExpectMatrix(group->GetMatrix(), groupBefore, "group");
  ExpectMatrix(path->GetCTM(), m * before, "path in document space");
  // The move has to be carried into the group's space. The path's x reaches the page as 2x + 2,
  // and moving by 3 gives 2x + 5; undoing the group's scale leaves x + 2.5. Likewise y goes from
  // 2y + 2 to 2y - 2, which leaves y - 1.
  ExpectMatrix(path->GetMatrix(), Matrix({1, 0, 2.5f, 0, 1, -1}), "path in the group");
  EXPECT_EQ(stores.calls, (std::vector<DidStoreLog::Call>{{document.get(), {"undo.nudge", "Nudge"}}}));

  // Without a name the step is stored under the default one.
  EXPECT_TRUE(document->Editing()->ApplyTransformToSelectedOrAll(m, nullptr, {}, EDryRun::Perform));
  EXPECT_EQ(document->UndoRedo()->CanUndo(), std::string("undo.transform"));
  EXPECT_EQ(stores.calls.back().name, (LocalizableString{"undo.transform", "Transform"}));
}

TEST(Editing, DryRunAnswersWithoutChangingAnything) {
  TwoPaths d;
  DidStoreLog stores(*d.document);
  EventLog log;
  const CMatrix3x3 m = CMatrix3x3::MakeTranslation(5, 5);
  EXPECT_TRUE(d.Editing().ApplyTransformToSelectedOrAll(m, nullptr, {}, EDryRun::DryRun));
  ExpectMatrix(d.left->GetMatrix(), CMatrix3x3(), "left");
  // The id is still that of a new node, so the dry run did not write even an unchanged matrix
  // back.
  EXPECT_EQ(d.left->GetChangeID(), 1);
  EXPECT_FALSE(d.document->UndoRedo()->CanUndo().has_value());
  EXPECT_TRUE(stores.calls.empty());
  EXPECT_TRUE(log.events.empty());

  const auto empty = MakeDocument();
  EXPECT_FALSE(empty->Editing()->ApplyTransformToSelectedOrAll(m, nullptr, {}, EDryRun::DryRun));
  // Performing on a drawing without paths also answers false and leaves no undo step, so an empty
  // edit never shows up in the history.
  EXPECT_FALSE(empty->Editing()->ApplyTransformToSelectedOrAll(m, nullptr, {}, EDryRun::Perform));
  EXPECT_FALSE(empty->UndoRedo()->CanUndo().has_value());
  // The log listens to the centres and not to one document, so it covers the empty document as
  // well.
  EXPECT_TRUE(log.events.empty());
}

// The dry run answers as the walk of the selection would: the selected paths if any, else
// every path. Drawings of empty groups nested deep, paths deep or last, selected groups
// without paths, and the drawing written between the runs.
TEST(Editing, DryRunAnswersAsTheWalkOfTheSelectedOrAllPaths) {
  // With a fixed seed, and plain remainders in place of library distributions, each run builds the
  // same drawings, so a failing drawing number can be reproduced.
  std::mt19937 random(11);
  const CMatrix3x3 m = CMatrix3x3::MakeTranslation(1, 0);
  int checks = 0;
  for (int drawing = 0; drawing < 60; ++drawing) {
    const auto document = MakeDocument();
    CRoot& root = Root(*document);
    const int children = static_cast<int>(random() % 30);
    for (int i = 0; i < children; ++i) {
      std::shared_ptr<CNode> child;
      // About two in three children are groups with up to four more nested inside, and a quarter
      // of these chains end in a path. The rest are paths on the root.
      if (random() % 3 != 0) {
        child = std::make_shared<CGroup>();
        // Follows the chain down, so that the path, if there is one, lands in the innermost group.
        CNode* at = child.get();
        for (int depth = static_cast<int>(random() % 5); depth > 0; --depth) {
          auto inner = std::make_shared<CGroup>();
          if (random() % 6 == 0) inner->AddFlags(kNodeSelected);
          static_cast<CGroup*>(at)->ChildAdd(inner);
          at = inner.get();
        }
        if (random() % 4 == 0) static_cast<CGroup*>(at)->ChildAdd(Square(0, 0, 1, L"deep"));
      } else {
        child = Square(static_cast<float>(i), 0, 1, L"top");
      }
      if (random() % 5 == 0) child->AddFlags(kNodeSelected);
      root.ChildAdd(child);
    }
    for (int edit = 0; edit < 6; ++edit) {
      // Works out the answer the slow way: one walk finds whether a path is selected, the next
      // whether a path qualifies. A selected path satisfies both, so the result is true exactly
      // when the tree holds a path. Selected groups do not count.
      bool selectedOnly = false, expected = false;
      for (const CNode& node : NodeRangeC(root))
        if (node.IsPathNode() && IsSelected(node)) selectedOnly = true;
      for (const CNode& node : NodeRangeC(root))
        if (node.IsPathNode() && (!selectedOnly || IsSelected(node))) expected = true;
      ASSERT_EQ(document->Editing()->ApplyTransformToSelectedOrAll(m, nullptr, {}, EDryRun::DryRun), expected)
          << "drawing " << drawing << ", edit " << edit;
      ++checks;
      // The nodes are listed before the edit, as removing one during the walk would pull the tree
      // from under the iterator. The list is built anew each round, since a removal can free a
      // whole subtree. The root is left out because it has no parent to be removed from.
      std::vector<CNode*> nodes;
      for (CNode& node : NodeRange(root))
        if (&node != &root) nodes.push_back(&node);
      // Once only the root is left there is nothing to edit, so this drawing ends early.
      if (nodes.empty()) break;
      CNode* some = nodes[random() % nodes.size()];
      if (random() % 3 == 0) {
        if (auto* parent = dynamic_cast<CGroupBase*>(some->GetParent())) parent->ChildRemove(some);
      } else {
        some->ToggleFlags(kNodeSelected);
      }
    }
  }
  // Drawings can end early, so fewer than the possible 60 x 6 = 360 checks may run. This makes
  // sure the loop did not pass by testing next to nothing.
  EXPECT_GT(checks, 200);
}

// A path under a group that cannot be inverted cannot be moved in document space.
TEST(Editing, APathThatCannotBeTransformedCountsAsNoChange) {
  const auto document = MakeDocument();
  auto group = std::make_shared<CGroup>();
  // An x scale of 0 flattens the group, so its matrix has no inverse and a move on the page cannot
  // be turned into one inside the group.
  group->SetMatrix(CMatrix3x3::MakeScale(0, 1, 0, 0));
  auto path = Square(0, 0, 10);
  group->ChildAdd(path);
  Root(*document).ChildAdd(group);
  EventLog log;
  // There is a path to work on, but it could not be changed, so the call answers false and neither
  // an undo step nor a notice follows.
  EXPECT_FALSE(document->Editing()->MirrorSideSideToSelectedOrAll(3.0f));
  ExpectMatrix(path->GetMatrix(), CMatrix3x3(), "path");
  EXPECT_FALSE(document->UndoRedo()->CanUndo().has_value());
  EXPECT_TRUE(log.events.empty());
}

// An action tool that is not a selection tool, for the case where Rotate45 finds nobody to ask.
class PlainTool : public Tools::ITool, public Tools::IActionTool {
 public:
  Tools::IDrawTool* GetDrawTool() override { return nullptr; }
  Tools::IActionTool* GetActionTool() override { return this; }
};

// Differs from PlainTool by the ISelectionTool base, which is what Rotate45 looks for. It moves
// nothing itself: it records how it was called and returns the scripted answer, so a rotated path
// can only be the facet's work.
class RotatingTool : public PlainTool, public ISelectionTool {
 public:
  explicit RotatingTool(std::int32_t answer) : m_answer(answer) {}
  std::int32_t Rotate45(EDryRun run) override {
    runs.push_back(run);
    return m_answer;
  }
  std::vector<EDryRun> runs;

 private:
  std::int32_t m_answer;
};

// A manager whose stack holds at most the one given tool.
class OneToolManager : public Tools::ITools {
 public:
  // The tool is borrowed and has to outlive the manager. Null stands for an empty stack.
  explicit OneToolManager(PlainTool* tool) : m_tool(tool) {}
  void RegisterActionTool(std::string, std::shared_ptr<Tools::ITool>) override {}
  void SelectActionTool(std::string) override {}
  optional<std::string> GetDefaultActionToolName() const override { return {}; }
  void SetDefaultActionToolName(std::string) override {}
  void PopActionTool() override {}
  bool CanPopActionTool() const override { return m_tool != nullptr; }
  // Both pointers come from the one tool, each converted to its own base; a null tool gives two
  // nulls.
  std::pair<Tools::IActionTool*, Tools::ITool*> GetActionTool() override { return {m_tool, m_tool}; }
  void AddDrawTool(std::shared_ptr<Tools::ITool>) override {}
  void OnDraw(Tools::IDrawContext&, const Tools::DrawParams&) override {}
  void OnDrawLayers(Tools::IDrawContext&, const Tools::DrawParams&, Tools::EDrawLayer, Tools::EDrawLayer) override {}
  optional<std::string> CurrentActionToolName(bool) const override { return {}; }
  Tools::ToolCount GetToolCount() const override { return {}; }
  void EnumerateToolsInStack(const std::function<void(Tools::ITool*)>&) override {}

 private:
  PlainTool* m_tool;
};

TEST(Editing, Rotate45AsksTheSelectionToolFirst) {
  // When the tool leaves the work to the facet, the paths turn about the origin, so the offsets
  // are 0.
  const CMatrix3x3 aboutOrigin = Matrix({kHalfRoot2, -kHalfRoot2, 0, kHalfRoot2, kHalfRoot2, 0});
  struct Case {
    const char* what;
    // 1 means the tool dealt with it, 0 and 2 pass the work on to the facet, and any other number
    // ends the call with false.
    std::int32_t toolAnswer;
    EDryRun run;
    bool answer;
    // Whether the facet itself turned the paths. In the declined dry run the answer is true and
    // this is false: it could rotate, but must not.
    bool rotated;
  };
  const Case cases[] = {
      {"tool rotated", 1, EDryRun::Perform, true, false},
      {"tool could rotate", 1, EDryRun::DryRun, true, false},
      {"tool declined", 2, EDryRun::Perform, true, true},
      {"tool had no tracker", 0, EDryRun::Perform, true, true},
      {"tool declined, dry run", 2, EDryRun::DryRun, true, false},
      {"unknown answer", 3, EDryRun::Perform, false, false},
  };
  for (const Case& c : cases) {
    TwoPaths d;
    RotatingTool tool(c.toolAnswer);
    OneToolManager tools(&tool);
    EXPECT_EQ(d.Editing().Rotate45(tools, c.run), c.answer) << c.what;
    // The tool is asked exactly once and gets the caller's run mode, so a dry run stays dry inside
    // the tool too.
    EXPECT_EQ(tool.runs, std::vector<EDryRun>{c.run}) << c.what;
    ExpectMatrix(d.left->GetMatrix(), c.rotated ? aboutOrigin : CMatrix3x3(), c.what);
    EXPECT_EQ(d.document->UndoRedo()->CanUndo().has_value(), c.rotated) << c.what;
  }
}

TEST(Editing, Rotate45WithoutASelectionToolDoesNothing) {
  TwoPaths d;
  PlainTool plain;
  OneToolManager withPlain(&plain);
  OneToolManager empty(nullptr);
  EventLog log;
  // The paths could be rotated, but without a selection tool the facet does not fall back to them:
  // the fallback needs a tool that was asked and did not do it.
  EXPECT_FALSE(d.Editing().Rotate45(withPlain, EDryRun::Perform));
  EXPECT_FALSE(d.Editing().Rotate45(empty, EDryRun::Perform));
  ExpectMatrix(d.left->GetMatrix(), CMatrix3x3(), "left");
  EXPECT_TRUE(log.events.empty());
}

TEST(Editing, AddingNothingOnlyClearsTheSelection) {
  TwoPaths d;
  d.left->AddFlags(kNodeSelected);
  DidStoreLog stores(*d.document);
  EventLog log;
  d.Editing().AddNewNodes({}, {"undo.add", "Add"});
  // The old selection goes even though nothing takes its place.
  for (const CNode& n : NodeRangeC(Root(*d.document))) EXPECT_FALSE(IsSelected(n));
  EXPECT_FALSE(d.document->UndoRedo()->CanUndo().has_value());
  EXPECT_TRUE(stores.calls.empty());
  void* editing = &d.Editing();
  // Clearing the selection still posts both notices, selection before appearance, but stores no
  // undo step.
  EXPECT_EQ(log.events, (std::vector<Event>{{d.document.get(), "change 1", editing},
                                            {d.document.get(), "change 0", editing}}));
}

TEST(Editing, AddedNodesGoOnTopAsTheOnlySelectionInOneStep) {
  TwoPaths d;
  d.left->AddFlags(kNodeSelected);
  // The root's own transform must not move the new nodes on the page.
  Root(*d.document).SetMatrix(CMatrix3x3::MakeTranslation(100, 0));
  auto group = std::make_shared<CGroup>();
  group->ChildAdd(Square(0, 0, 5, L"inner"));
  auto path = Square(50, 50, 5, L"new");
  DidStoreLog stores(*d.document);
  EventLog log;

  d.Editing().AddNewPathNodes({group, path}, {"undo.draw", "Draw"});
  // The new nodes follow the two old ones in the order given. The last child is the topmost, so
  // the path ends up above the group.
  const auto& kids = Root(*d.document).GetKids();
  ASSERT_EQ(kids.size(), 4u);
  EXPECT_EQ(kids.back(), path);
  EXPECT_EQ(*std::next(kids.begin(), 2), group);
  // The identity on the page means the path's own matrix had to take up -100 to cancel the root's
  // shift.
  ExpectMatrix(path->GetCTM(), CMatrix3x3(), "placement kept");
  std::vector<std::wstring> selected;
  for (const CNode& n : NodeRangeC(Root(*d.document)))
    if (IsSelected(n)) selected.push_back(n.GetName());
  // The left square has lost its flag, and "inner" has gained one: selecting a new group selects
  // what is inside it as well. "Group" is the name a group has by default.
  EXPECT_EQ(selected, (std::vector<std::wstring>{L"Group", L"inner", L"new"}));
  // Two nodes were added, but one step is stored, so a single undo removes both.
  EXPECT_EQ(stores.calls, (std::vector<DidStoreLog::Call>{{d.document.get(), {"undo.draw", "Draw"}}}));
  void* editing = &d.Editing();
  EXPECT_EQ(log.events, (std::vector<Event>{{d.document.get(), "change 1", editing},
                                            {d.document.get(), "change 0", editing}}));

  EXPECT_EQ(d.document->UndoRedo()->ApplyUndo(), std::string("undo.draw"));
  EXPECT_EQ(Root(*d.document).GetKids().size(), 2u);
  // The undo step includes the selection as it was before the call. The node is read from the tree
  // again and not through the fixture's pointer, since undo puts back copies.
  EXPECT_TRUE(IsSelected(*Root(*d.document).GetKids().front()));
}

}  // namespace

}  // namespace editing_facet_test
