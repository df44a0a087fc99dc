#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "document/IFillLineProperties.h"
#include "document/selection/ClipboardHooks.h"
#include "document/selection/DryRunPass.h"
#include "document/selection/SelectionEditingSupport.h"
#include "draw/DrawingRange.h"
#include "draw/PathKindConversion.h"

namespace dry_runs_test {

using namespace KyvSoftware::RorodIdev;
using namespace SelectionTest;
using DocumentTest::EventLog;
using DocumentTest::Root;
using DocumentTest::Square;

namespace {

// Copy and Cut need a clipboard that takes the bytes.
struct AcceptingClipboard {
  AcceptingClipboard() {
    SetClipboardWriteFunction([](const ClipboardBytes&) { return true; });
  }
  ~AcceptingClipboard() {
    SetClipboardWriteFunction([](const ClipboardBytes&) { return false; });
  }
};

// Its end handle, once a Bezier line, reaches beyond the drawing range.
std::shared_ptr<CKyvCurvePath> FarLine(const wchar_t* name) {
  std::shared_ptr<CKyvCurvePath> far = MakeKyvCurvePath();
  const PointF points[3] = {{0, 0}, {100, 100}, {0, 1.276e7f}};
  const int kinds[3] = {1, 0, 0};
  far->AddCurve(points, kinds, 3);
  far->SetName(name);
  return far;
}

// Top level: "k1" (point line), "G" holding "b" (triples) and "k2" (point line), "c"
// (cardinal), "far", the empty group "E", and "inf", whose place on the page is not finite.
std::unique_ptr<IDocument> MakeDrawing() {
  std::unique_ptr<IDocument> document = MakeDocument();
  CRoot& root = Root(*document);
  root.ChildAdd(Square(0, 0, 10, L"k1"));
  root.ChildAdd(MakeGroup(L"G", {Circle({50, 50}, 20, L"b"), Square(20, 20, 10, L"k2")}));
  root.ChildAdd(Cardinal({{0, 50}, {10, 55}, {20, 50}, {30, 55}}, L"c"));
  root.ChildAdd(FarLine(L"far"));
  root.ChildAdd(MakeGroup(L"E", {}));
  std::shared_ptr<CKyvCurvePath> inf = Square(0, 0, 10, L"inf");
  inf->SetMatrix(CMatrix3x3::MakeTranslation(std::numeric_limits<float>::infinity(), 0));
  root.ChildAdd(inf);
  return document;
}

void SelectNamed(IDocument& document, const std::vector<std::wstring>& names) {
  for (const std::wstring& name : names) {
    CNode* node = Find(Root(document), name);
    ASSERT_NE(node, nullptr);
    Select({node});
  }
}

struct Operation {
  const char* name;
  std::function<bool(ISelection&, EDryRun)> run;
  // The real run answers what the dry run did. The stacking and aligning moves are
  // offered for enough objects, even where they are already in place.
  bool exact;
};

const std::vector<Operation>& Operations() {
  static const std::vector<Operation> operations = {
      {"copy", [](ISelection& s, EDryRun r) { return s.Copy(r); }, true},
      {"cut", [](ISelection& s, EDryRun r) { return s.Cut(r); }, true},
      {"duplicate", [](ISelection& s, EDryRun r) { return s.Duplicate(r, nullptr); }, true},
      {"delete", [](ISelection& s, EDryRun r) { return s.Delete(r); }, true},
      {"group", [](ISelection& s, EDryRun r) { return s.Group(r); }, false},
      {"ungroup", [](ISelection& s, EDryRun r) { return s.Ungroup(r); }, false},
      {"ungroupAll", [](ISelection& s, EDryRun r) { return s.UngroupAll(r); }, false},
      {"combine", [](ISelection& s, EDryRun r) { return s.CombinePaths(r); }, false},
      {"uncombine", [](ISelection& s, EDryRun r) { return s.UncombinePaths(r); }, false},
      {"toBezier", [](ISelection& s, EDryRun r) { return s.ConvertToKyvBezier(r); }, true},
      {"toPointLine", [](ISelection& s, EDryRun r) { return s.ConvertToKyvCurve(r); }, true},
      {"toCardinal", [](ISelection& s, EDryRun r) { return s.ConvertToCardinalPath(r); }, true},
      {"toBack", [](ISelection& s, EDryRun r) { return s.MoveToBack(r); }, false},
      {"backwards", [](ISelection& s, EDryRun r) { return s.MoveBackwards(r); }, false},
      {"forwards", [](ISelection& s, EDryRun r) { return s.MoveForwards(r); }, false},
      {"toFront", [](ISelection& s, EDryRun r) { return s.MoveToFront(r); }, false},
      {"center", [](ISelection& s, EDryRun r) { return s.CenterInCanvas(r); }, false},
      {"alignLeft", [](ISelection& s, EDryRun r) { return s.AlignLeft(r); }, false},
      {"distributeV", [](ISelection& s, EDryRun r) { return s.DistributeVertically(r); }, false},
      {"selectAll", [](ISelection& s, EDryRun r) { return s.SelectAll(nullptr, r); }, true},
      {"selectNone", [](ISelection& s, EDryRun r) { return s.SelectNone(nullptr, r); }, true},
  };
  return operations;
}

// One character per operation, in the order above: 1 offered, 0 not.
struct Case {
  const char* what;
  std::vector<std::wstring> selected;
  const char* answers;
};

TEST(DryRuns, EachAnswersAsItsRunWouldOverDrawingsAndSelections) {
  const AcceptingClipboard clipboard;
  const Case cases[] = {
      {"nothing selected", {}, "000000000000000000010"},
      {"one path", {L"k1"}, "111110001100111110011"},
      {"a group", {L"G"}, "111111111111111110011"},
      {"a path in a group", {L"k2"}, "111111101100111110011"},
      {"a conversion beyond the range", {L"k1", L"far"}, "111110011000111111111"},
      {"an empty group", {L"E"}, "000111100000111110011"},
      {"a place that is not finite", {L"inf"}, "000110001100111110011"},
      {"everything", {L"k1", L"G", L"c", L"far", L"E", L"inf"}, "111111111011111111101"},
  };
  for (const Case& c : cases) {
    std::unique_ptr<IDocument> document = MakeDrawing();
    SelectNamed(*document, c.selected);
    std::string answers, inPass;
    {
      EventLog log;
      for (const Operation& operation : Operations())
        answers += operation.run(*document->Selection(), EDryRun::DryRun) ? '1' : '0';
      // In a pass the answers come from one look at the selection.
      const DryRunPass pass;
      for (const Operation& operation : Operations())
        inPass += operation.run(*document->Selection(), EDryRun::DryRun) ? '1' : '0';
      EXPECT_TRUE(log.events.empty()) << c.what;
      EXPECT_FALSE(document->UndoRedo()->CanUndo()) << c.what;
    }
    EXPECT_EQ(answers, c.answers) << c.what;
    EXPECT_EQ(inPass, c.answers) << c.what << ", in a pass";

    for (std::size_t i = 0; i < Operations().size(); ++i) {
      const Operation& operation = Operations()[i];
      if (!operation.exact) continue;
      std::unique_ptr<IDocument> fresh = MakeDrawing();
      SelectNamed(*fresh, c.selected);
      EXPECT_EQ(operation.run(*fresh->Selection(), EDryRun::Perform), answers[i] == '1')
          << c.what << ": " << operation.name;
    }
  }
}

// A pass's answers hold for that pass only: the next one, nested passes aside, looks again.
TEST(DryRuns, APassAnswersFromWhatItFoundAndTheNextLooksAgain) {
  std::unique_ptr<IDocument> document = MakeDrawing();
  ISelection& selection = *document->Selection();
  {
    const DryRunPass pass;
    const std::uint64_t outer = DryRunPass::Current();
    EXPECT_NE(outer, 0u);
    EXPECT_FALSE(selection.Delete(EDryRun::DryRun));
    {
      const DryRunPass nested;
      EXPECT_EQ(DryRunPass::Current(), outer);
      EXPECT_FALSE(selection.Group(EDryRun::DryRun));
    }
    EXPECT_EQ(DryRunPass::Current(), outer);
  }
  EXPECT_EQ(DryRunPass::Current(), 0u);
  SelectNamed(*document, {L"G"});
  {
    const DryRunPass pass;
    EXPECT_TRUE(selection.Delete(EDryRun::DryRun));
    EXPECT_TRUE(selection.Ungroup(EDryRun::DryRun));
    EXPECT_FALSE(selection.AlignLeft(EDryRun::DryRun));
  }
  SelectNamed(*document, {L"k1"});
  const DryRunPass pass;
  EXPECT_TRUE(selection.AlignLeft(EDryRun::DryRun));
  EXPECT_TRUE(selection.CombinePaths(EDryRun::DryRun));
}

// The conversion's answer is kept between dry runs: it follows a change of the path's
// points that nobody announced, and tells the kinds of path apart.
TEST(DryRuns, TheConversionsAnswerFollowsEveryChangeOfThePaths) {
  std::unique_ptr<IDocument> document = MakeDrawing();
  ISelection& selection = *document->Selection();
  CNode* k1 = Find(Root(*document), L"k1");
  SelectNamed(*document, {L"k1"});
  ASSERT_TRUE(selection.ConvertToKyvBezier(EDryRun::DryRun));

  auto& curve = dynamic_cast<CKyvCurvePath&>(*k1).GetCurves().front();
  const std::vector<PointF> square = curve.m_points.items();
  curve.m_points = std::vector<PointF>{{0, 0}, {100, 100}, {0, 1.276e7f}};
  curve.m_states = std::vector<StatesCornerNonCorner>{StatesCornerNonCorner::Corner, StatesCornerNonCorner::NonCorner,
                                                      StatesCornerNonCorner::NonCorner};
  EXPECT_FALSE(selection.ConvertToKyvBezier(EDryRun::DryRun));
  EXPECT_FALSE(selection.ConvertToKyvBezier(EDryRun::Perform));
  curve.m_points = square;
  curve.m_states = std::vector<StatesCornerNonCorner>(4, StatesCornerNonCorner::Corner);
  EXPECT_TRUE(selection.ConvertToKyvBezier(EDryRun::DryRun));

  // A point line and a cardinal path of the very same closed run of curve points convert
  // differently: only the point line's seam takes the tangent through its neighbours,
  // which keeps its handles within the range.
  CRoot& root = Root(*document);
  const PointF points[4] = {{0, 1.67e7f}, {100, 1.0e7f}, {-100, 1.0e7f}, {0, 1.67e7f}};
  const int kinds[4] = {0, 0, 0, 0};
  std::shared_ptr<CKyvCurvePath> line = MakeKyvCurvePath();
  line->AddCurve(points, kinds, 4);
  std::shared_ptr<CCardinalPath> cardinal = MakeCardinalPath();
  cardinal->GetCurves().push_back(line->GetCurves().front());
  root.ChildAdd(line);
  root.ChildAdd(cardinal);
  selection.SelectNone(nullptr, EDryRun::Perform);
  Select({line.get()});
  EXPECT_TRUE(selection.ConvertToKyvBezier(EDryRun::DryRun));
  line->RemoveFlags(kNodeSelected);
  Select({cardinal.get()});
  EXPECT_FALSE(selection.ConvertToKyvBezier(EDryRun::DryRun));
  EXPECT_FALSE(selection.ConvertToKyvBezier(EDryRun::Perform));
  cardinal->RemoveFlags(kNodeSelected);
  Select({line.get()});
  EXPECT_TRUE(selection.ConvertToKyvBezier(EDryRun::DryRun));
  EXPECT_TRUE(selection.ConvertToKyvBezier(EDryRun::Perform));
}

// The dry run of the conversion to Bezier lines takes paths within an eighth of the
// drawing range as converting within it. The worst cases at that bound: coordinates
// swinging between its two ends, which the phantom end points, the end handles and the
// mirrored ones amplify most, with every choice of corners, open and closed.
TEST(DryRuns, PathsWithinAnEighthOfTheRangeConvertToBezierLinesWithinIt) {
  const float b = kDrawingRange / 8;
  const float swings[][7] = {{b, -b, b, -b, b, -b, b}, {-b, -b, b, b, -b, -b, b}, {b, b, -b, b, b, -b, b},
                             {0, b, -b, b, -b, 0, b}};
  int conversions = 0;
  for (unsigned n = 2; n <= 7; ++n) {
    for (const auto& xs : swings) {
      for (const auto& ys : swings) {
        for (const bool closed : {false, true}) {
          std::vector<PointF> points;
          for (unsigned i = 0; i < n; ++i) points.push_back({xs[i], ys[(i + 1) % 7]});
          if (closed) points.back() = points.front();
          for (unsigned corners = 0; corners < (1u << n); ++corners) {
            std::vector<int> kinds(n);
            for (unsigned i = 0; i < n; ++i) kinds[i] = (corners >> i) & 1u;
            std::shared_ptr<CKyvCurvePath> line = MakeKyvCurvePath();
            line->AddCurve(points.data(), kinds.data(), n);
            std::shared_ptr<CCardinalPath> cardinal = MakeCardinalPath();
            cardinal->GetCurves().push_back(line->GetCurves().front());
            ASSERT_TRUE(PointsInDrawingRange(*ConvertKyvCurvePathToKyvBezierPath(*line)))
                << n << " points, corners " << corners << (closed ? ", closed" : "");
            ASSERT_TRUE(PointsInDrawingRange(*ConvertCardinalToKyvBezierPath(*cardinal)))
                << n << " points, corners " << corners << (closed ? ", closed" : "");
            conversions += 2;
          }
        }
      }
    }
  }
  EXPECT_GT(conversions, 0);
}

// The drawing as a new document holds it: its first dry runs read every child.
std::unique_ptr<IDocument> CopyOf(IDocument& document) {
  std::unique_ptr<IDocument> copy = MakeDocument();
  const CRoot& from = Root(document);
  CRoot& to = Root(*copy);
  to.SetMatrix(from.GetMatrix());
  to.SetFlags(from.GetFlags());
  for (const auto& kid : from.GetKids())
    if (kid) to.ChildAdd(kid->Clone());
  return copy;
}

std::string DryRunAnswers(IDocument& document) {
  const DryRunPass pass;
  std::string answers;
  for (const Operation& operation : Operations())
    answers += operation.run(*document.Selection(), EDryRun::DryRun) ? '1' : '0';
  return answers;
}

std::string Shown(const IFillLineProperties::Properties& p) {
  return std::to_string(static_cast<int>(p.line)) + " " + (p.widthIndex ? std::to_string(*p.widthIndex) : "-") + " " +
         (p.lineColor ? std::to_string(*p.lineColor) : "-") + " " + std::to_string(static_cast<int>(p.fill)) + " " +
         (p.fillColor ? std::to_string(*p.fillColor) : "-");
}

bool AnySelectedPath(CNode& root) {
  for (CNode& node : NodeRange(root))
    if (node.IsPathNode() && DocumentTest::IsSelected(node)) return true;
  return false;
}

std::vector<CNode*> AllBelow(CNode& root) {
  std::vector<CNode*> nodes;
  for (CNode& node : NodeRange(root))
    if (&node != &root) nodes.push_back(&node);
  return nodes;
}

std::vector<bool> SelectedFlags(CNode& root) {
  std::vector<bool> flags;
  for (CNode* node : AllBelow(root)) flags.push_back(DocumentTest::IsSelected(*node));
  return flags;
}

using CornerCurves = std::vector<CCurve<StatesCornerNonCorner>>;

// A point line's curves made to convert beyond the range, or back to a square.
void WriteCurves(CornerCurves& curves, bool far) {
  if (curves.empty()) return;
  auto& curve = curves.front();
  if (far) {
    curve.m_points = std::vector<PointF>{{0, 0}, {100, 100}, {0, 1.276e7f}};
    curve.m_states = std::vector<StatesCornerNonCorner>{StatesCornerNonCorner::Corner,
                                                        StatesCornerNonCorner::NonCorner,
                                                        StatesCornerNonCorner::NonCorner};
  } else {
    curve.m_points = std::vector<PointF>{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    curve.m_states = std::vector<StatesCornerNonCorner>(4, StatesCornerNonCorner::Corner);
  }
}

std::shared_ptr<CNode> RandomShape(std::mt19937& random, int serial) {
  const std::wstring name = L"s" + std::to_wstring(serial);
  const float x = static_cast<float>(random() % 200);
  switch (random() % 6) {
    case 0:
      return Circle({x, 20}, 5 + static_cast<float>(random() % 10), name.c_str());
    case 1:
      return Cardinal({{x, 50}, {x + 10, 55}, {x + 20, 50}, {x + 30, 55}}, name.c_str());
    case 2:
      return FarLine(name.c_str());
    case 3:
      return MakeGroup(name.c_str(), {Square(x, 0, 5, L"in"), Circle({x, 9}, 3, L"in")});
    default:
      return Square(x, x, 10, name.c_str());
  }
}

// After every kind of edit, the dry runs' answers kept from the last look are those of the
// same drawing read whole, and a selection by places in the walk leaves every node as the
// walk of them all would.
TEST(DryRuns, AnswersKeptFromTheLastLookAreThoseOfTheDrawingReadWholeWhateverTheEdits) {
  const AcceptingClipboard clipboard;
  std::size_t checks = 0;
  for (unsigned seed = 1; seed <= 20; ++seed) {
    std::mt19937 random(seed);
    std::unique_ptr<IDocument> document = MakeDocument();
    ISelection& selection = *document->Selection();
    int serial = 0;
    const std::size_t count = 10 + random() % 40;
    for (std::size_t i = 0; i < count; ++i) Root(*document).ChildAdd(RandomShape(random, serial++));
    // Curve lists handed out and kept, to be written later without their accessor.
    std::vector<std::pair<std::shared_ptr<CNode>, CornerCurves*>> held;
    for (int edit = 0; edit < 70; ++edit) {
      CRoot& root = Root(*document);
      const std::vector<CNode*> nodes = AllBelow(root);
      CNode* some = nodes.empty() ? nullptr : nodes[random() % nodes.size()];
      const unsigned kind = random() % 17;
      switch (kind) {
        case 0:
        case 1:
          if (some != nullptr) Select({some});
          break;
        case 2:
          if (some != nullptr) some->RemoveFlags(kNodeSelected);
          break;
        case 3:
          if (random() % 2 == 0)
            selection.SelectAll(nullptr, EDryRun::Perform);
          else
            selection.SelectNone(nullptr, EDryRun::Perform);
          break;
        case 4:
          root.ChildInsert(RandomShape(random, serial++),
                           static_cast<unsigned>(random() % (root.GetKids().size() + 1)));
          break;
        case 5:
          if (random() % 2 == 0)
            selection.Delete(EDryRun::Perform);
          else if (!root.GetKids().empty())
            root.ChildRemove(static_cast<unsigned>(random() % root.GetKids().size()));
          break;
        case 6:
          if (random() % 2 == 0)
            selection.MoveToFront(EDryRun::Perform);
          else
            selection.MoveBackwards(EDryRun::Perform);
          break;
        case 7:
          if (random() % 2 == 0)
            selection.Group(EDryRun::Perform);
          else
            selection.Ungroup(EDryRun::Perform);
          break;
        case 8:
          if (random() % 2 == 0)
            document->UndoRedo()->ApplyUndo();
          else
            document->UndoRedo()->ApplyRedo();
          break;
        case 9:
          if (auto* path = dynamic_cast<CPathBaseT<StatesCornerNonCorner>*>(some)) {
            // Held from the drawing: the generations learn nothing of later writes.
            std::shared_ptr<CNode> owner;
            for (const auto& kid : root.GetKids())
              if (kid.get() == some) owner = kid;
            if (owner) held.emplace_back(owner, &path->GetCurves());
          }
          break;
        case 10:
          if (!held.empty()) WriteCurves(*held[random() % held.size()].second, random() % 2 == 0);
          break;
        case 11:
          selection.ApplyTransform(CMatrix3x3::MakeTranslation(10, 0), true, nullptr, {"undo.move", "Move"});
          break;
        case 12:
          if (random() % 2 == 0)
            selection.ConvertToKyvBezier(EDryRun::Perform);
          else
            selection.ConvertToKyvCurve(EDryRun::Perform);
          break;
        case 13:
          // Every child's place on the page leaves the range, or comes back.
          root.SetMatrix(random() % 3 == 0 ? CMatrix3x3::MakeTranslation(std::numeric_limits<float>::infinity(), 0)
                                           : CMatrix3x3());
          break;
        case 14: {
          std::vector<unsigned> places;
          for (unsigned n = random() % 4; n > 0; --n) places.push_back(static_cast<unsigned>(random() % (nodes.size() + 2)));
          const std::vector<bool> before = SelectedFlags(root);
          const bool changed = selection.SelectByIndices(places);
          const std::vector<bool> after = SelectedFlags(root);
          for (std::size_t at = 0; at < after.size(); ++at)
            ASSERT_EQ(after[at], std::find(places.begin(), places.end(), at) != places.end())
                << "seed " << seed << ", edit " << edit << ", node " << at;
          ASSERT_EQ(changed, before != after) << "seed " << seed << ", edit " << edit;
          break;
        }
        case 16:
          // A line or fill of its own, which the Design tab shows when it is selected.
          if (auto* path = dynamic_cast<CPathBase*>(some)) {
            LineProperties line = std::as_const(*path).GetLine();
            line.m_visible = random() % 3 != 0;
            line.m_width = static_cast<float>(random() % 4) * 2.5f;
            line.m_colour = random() % 2 == 0 ? 0xFF000000u : 0xFF112233u;
            path->SetLine(line);
            FillProperties fill = std::as_const(*path).GetFill();
            fill.m_type = static_cast<decltype(fill.m_type)>(random() % 3);
            fill.m_colour = random() % 2 == 0 ? 0xFFFFFFFFu : 0xFF445566u;
            path->SetFill(fill);
          }
          break;
        default:
          if (some != nullptr) some->SetMatrix(CMatrix3x3::MakeTranslation(static_cast<float>(random() % 7), 1));
          break;
      }
      if (random() % 3 == 0) continue;
      const std::unique_ptr<IDocument> copy = CopyOf(*document);
      ASSERT_EQ(SelectedNames(Root(*copy)), SelectedNames(Root(*document)));
      ASSERT_EQ(DryRunAnswers(*document), DryRunAnswers(*copy)) << "seed " << seed << ", edit " << edit << ", kind " << kind;
      // The line and fill shown for the selection; with none selected each document shows
      // its own settings for new objects.
      if (AnySelectedPath(Root(*copy))) {
        ASSERT_EQ(Shown(document->FillLineProperties()->GetProperties({})),
                  Shown(copy->FillLineProperties()->GetProperties({})))
            << "seed " << seed << ", edit " << edit << ", kind " << kind;
      }
      ++checks;
    }
  }
  EXPECT_GT(checks, 600u);
}

}  // namespace

}  // namespace dry_runs_test
