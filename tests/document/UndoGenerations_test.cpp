#include "document/IUndoRedo.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "DocumentTestSupport.h"
#include "draw/Group.h"
#include "draw/KyvCurvePath.h"
#include "draw/NodeIterator.h"
#include "draw/SameSubtree.h"
#include "fundamentals/ArchiverStreams.h"

namespace undo_generations_test {

using namespace KyvSoftware::RorodIdev;
using DocumentTest::Root;
using DocumentTest::Square;
using KyvSoftware::CommonTypes::PointF;

namespace {

// A group of two squares and two squares beside it.
std::unique_ptr<IDocument> Drawing() {
  auto document = MakeDocument();
  auto root = std::make_unique<CRoot>();
  auto group = std::make_shared<CGroup>();
  group->ChildAdd(Square(0, 0, 10, L"a"));
  group->ChildAdd(Square(20, 0, 10, L"b"));
  root->ChildAdd(group);
  root->ChildAdd(Square(50, 0, 10, L"c"));
  root->ChildAdd(Square(70, 0, 10, L"d"));
  document->RootNode()->Set(std::move(root));
  return document;
}

std::vector<std::unique_ptr<CNode>> CopiesOfKids(IDocument& document) {
  std::vector<std::unique_ptr<CNode>> out;
  for (const auto& kid : std::as_const(Root(document)).GetKids()) out.push_back(kid->Clone());
  return out;
}

// Node for node as the copies, but for the top-level nodes' own selection, which undo
// keeps beside its copies.
bool SameAs(IDocument& document, const std::vector<std::unique_ptr<CNode>>& copies) {
  const CNode::Kids& kids = std::as_const(Root(document)).GetKids();
  if (kids.size() != copies.size()) return false;
  std::size_t i = 0;
  for (const auto& kid : kids)
    if (!SameSubtree(*kid, *copies[i++], kNodeSelected)) return false;
  return true;
}

CKyvCurvePath& A(IDocument& d) {
  return static_cast<CKyvCurvePath&>(*std::as_const(*std::as_const(Root(d)).GetKids().front()).GetKids().front());
}
CGroup& G(IDocument& d) { return static_cast<CGroup&>(*std::as_const(Root(d)).GetKids().front()); }
CKyvCurvePath& C(IDocument& d) {
  return static_cast<CKyvCurvePath&>(**std::next(std::as_const(Root(d)).GetKids().begin()));
}

}  // namespace

// An edit in place through each writer, after captures that shared their copies: undo
// brings back the tree as it was and redo the edit, node for node.
TEST(UndoGenerations, AnEditThroughEachWriterIsUndoneAndRedoneExactly) {
  using Edit = std::function<void(IDocument&)>;
  const struct {
    const char* writer;
    Edit edit;
  } cases[] = {
      {"SetFlags of a nested path", [](IDocument& d) { A(d).SetFlags(0x10); }},
      {"the selection of a nested path", [](IDocument& d) { A(d).AddFlags(kNodeSelected); }},
      {"ToggleFlags", [](IDocument& d) { C(d).ToggleFlags(0x10); }},
      {"GetMatrix", [](IDocument& d) { A(d).GetMatrix()[2] = 7; }},
      {"SetMatrix", [](IDocument& d) { C(d).SetMatrix(CMatrix3x3::MakeTranslation(1, 1)); }},
      {"SetName", [](IDocument& d) { A(d).SetName(L"renamed"); }},
      {"SetUuid", [](IDocument& d) { C(d).SetUuid(CNode::CreateNewUuid()); }},
      {"SetChangeID", [](IDocument& d) { A(d).SetChangeID(40); }},
      {"CopyFrom", [](IDocument& d) { A(d).CopyFrom(C(d)); }},
      {"IncrementChangeIDDeep", [](IDocument& d) { CNode::IncrementChangeIDDeep(G(d), false); }},
      {"ResetObjIDsChangeIDsDeep", [](IDocument& d) { CNode::ResetObjIDsChangeIDsDeep(A(d)); }},
      {"GetFill", [](IDocument& d) { A(d).GetFill().m_colour = 0x11223344; }},
      {"SetFill",
       [](IDocument& d) {
         FillProperties fill = std::as_const(C(d)).GetFill();
         fill.m_colour = 0x44332211;
         C(d).SetFill(fill);
       }},
      {"GetLine", [](IDocument& d) { A(d).GetLine().m_width = 9; }},
      {"SetLine",
       [](IDocument& d) {
         LineProperties line = std::as_const(C(d)).GetLine();
         line.m_visible = !line.m_visible;
         C(d).SetLine(line);
       }},
      {"GetCurves", [](IDocument& d) { A(d).GetCurves()[0].m_points[1].y = 3; }},
      {"AddCurve",
       [](IDocument& d) {
         const PointF points[2] = {{1, 1}, {5, 5}};
         const int corners[2] = {1, 1};
         C(d).AddCurve(points, corners, 2);
       }},
      {"GetKids of the group", [](IDocument& d) { G(d).GetKids().reverse(); }},
      {"ChildAdd", [](IDocument& d) { G(d).ChildAdd(Square(90, 0, 5, L"e")); }},
      {"ChildRemove", [](IDocument& d) { G(d).ChildRemove(1u); }},
      {"ChildReplace", [](IDocument& d) { G(d).ChildReplace(&A(d), Square(90, 0, 5, L"e")); }},
      {"ReadChunk",
       [](IDocument& d) {
         KyvSoftware::Archivers::MemoryStreamRW<> out;
         const auto other = Square(5, 5, 30, L"read");
         other->WriteChunk(out);
         KyvSoftware::Archivers::MemStreamReadFromBuf<> in(out.Bytes().data(), out.Bytes().size());
         C(d).ReadChunk(in, nullptr);
       }},
  };
  for (const auto& c : cases) {
    for (const bool capturedTwice : {false, true}) {
      SCOPED_TRACE(std::string(c.writer) + (capturedTwice ? ", captured twice" : ""));
      const auto document = Drawing();
      IUndoRedo& undo = *document->UndoRedo();
      // A capture before shares its copies with the one of the step.
      if (capturedTwice) undo.StorePreUndoState("undo.before");
      const std::vector<std::unique_ptr<CNode>> before = CopiesOfKids(*document);
      undo.StorePreUndoState("undo.edit");
      c.edit(*document);
      const std::vector<std::unique_ptr<CNode>> after = CopiesOfKids(*document);
      ASSERT_FALSE(SameAs(*document, before));
      ASSERT_EQ(undo.ApplyUndo(), std::string("undo.edit"));
      EXPECT_TRUE(SameAs(*document, before));
      ASSERT_EQ(undo.ApplyRedo(), std::string("undo.edit"));
      EXPECT_TRUE(SameAs(*document, after));
      ASSERT_EQ(undo.ApplyUndo(), std::string("undo.edit"));
      EXPECT_TRUE(SameAs(*document, before));
    }
  }
}

// The copy for reading shares the capture's copies only for children as they were.
TEST(UndoGenerations, TheCopyForReadingShowsAnEditThroughAWriter) {
  const auto document = Drawing();
  const std::shared_ptr<const CRoot> first = document->RootNode()->CopyForReading();
  A(*document).GetFill().m_colour = 0x01020304;
  const std::shared_ptr<const CRoot> second = document->RootNode()->CopyForReading();
  const auto& group = static_cast<const CKyvCurvePath&>(**std::as_const(*second->GetKids().front()).GetKids().begin());
  EXPECT_EQ(group.GetFill().m_colour, 0x01020304u);
  // The children not written since share the first copy's nodes.
  EXPECT_EQ(std::next(second->GetKids().begin())->get(), std::next(first->GetKids().begin())->get());
  EXPECT_NE(second->GetKids().front().get(), first->GetKids().front().get());
  const auto later = document->RootNode()->CopyForReadingLater();
  C(*document).SetName(L"after the copy");
  const std::shared_ptr<const CRoot> third = later();
  EXPECT_EQ((*std::next(third->GetKids().begin()))->GetName(), L"c");
}

// Random drawings edited at random, a few writes between captures: writes through each
// kind of writer, a curve list held from an earlier round written or swapped, the
// selection alone, children added, removed, replaced by copies in their places and
// ungrouped. Each capture, which reads only the children written since the last, holds
// what the drawing holds, and its Undo brings back the drawing and selection before.
void EditAtRandom(std::uint32_t drawings, std::size_t fewest, std::size_t spread, std::size_t& undone) {
  for (std::uint32_t drawing = 0; drawing < drawings; ++drawing) {
    SCOPED_TRACE(drawing);
    std::uint32_t seed = drawing * 2654435761u + 7;
    const auto below = [&seed](std::size_t n) {
      seed = seed * 1664525u + 1013904223u;
      return n == 0 ? std::size_t{0} : static_cast<std::size_t>((seed >> 8) % n);
    };
    const auto document = MakeDocument();
    auto root = std::make_unique<CRoot>();
    float x = 0;
    const auto square = [&x] { return std::shared_ptr<CNode>(Square(x += 20, 0, 10)->Clone()); };
    for (std::size_t i = 0, n = fewest + below(spread); i < n; ++i) {
      if (below(4) == 0) {
        auto group = std::make_shared<CGroup>();
        for (std::size_t k = 0, m = 1 + below(3); k < m; ++k) group->ChildAdd(square());
        root->ChildAdd(group);
      } else {
        root->ChildAdd(square());
      }
    }
    document->RootNode()->Set(std::move(root));
    IUndoRedo& undo = *document->UndoRedo();
    std::vector<std::vector<CKyvCurvePath::Curve>*> held;
    std::vector<std::shared_ptr<CNode>> kept;  // removed nodes whose curve lists are held
    // The drawing before each state stored and not undone.
    std::vector<std::vector<std::unique_ptr<CNode>>> history;
    for (int round = 0; round < 20; ++round) {
      SCOPED_TRACE(round);
      CRoot& live = Root(*document);
      const std::vector<std::unique_ptr<CNode>> before = CopiesOfKids(*document);
      history.push_back(CopiesOfKids(*document));
      std::vector<DrawNodeFlags> flags;
      for (const auto& kid : std::as_const(live).GetKids()) flags.push_back(kid->GetFlags());
      undo.StorePreUndoState("undo.edit");
      for (std::size_t e = 0, n = 1 + below(3); e < n; ++e) {
        std::vector<CNode*> nodes;
        for (CNode& node : NodeRange(live))
          if (&node != &live) nodes.push_back(&node);
        std::vector<CKyvCurvePath*> paths;
        for (CNode* node : nodes)
          if (auto* p = dynamic_cast<CKyvCurvePath*>(node)) paths.push_back(p);
        CNode* node = nodes.empty() ? nullptr : nodes[below(nodes.size())];
        CKyvCurvePath* path = paths.empty() ? nullptr : paths[below(paths.size())];
        const auto count = static_cast<unsigned>(std::as_const(live).GetKids().size());
        switch (below(10)) {
          case 0:
            if (node) node->SetMatrix(CMatrix3x3::MakeTranslation(1, static_cast<float>(below(5))));
            break;
          case 1:
            if (node) node->ToggleFlags(kNodeSelected);
            break;
          case 2:
            if (path) path->GetFill().m_colour ^= 0x100u;
            break;
          case 3:
            if (path) {
              path->GetCurves()[0].m_points[1].x += 1;
              held.push_back(&path->GetCurves());
            }
            break;
          case 4:
            if (!held.empty()) (*held[below(held.size())])[0].m_points[2].y -= 1;
            break;
          case 5:
            if (!held.empty()) {
              std::vector<CKyvCurvePath::Curve>& list = *held[below(held.size())];
              std::vector<CKyvCurvePath::Curve> other = list;
              other[0].m_points[0].x += 3;
              list.swap(other);
            }
            break;
          case 6:
            live.ChildInsert(square(), static_cast<unsigned>(below(count + 1)));
            break;
          case 7:
            if (count > 1) {
              kept.push_back(live.GetChild(static_cast<unsigned>(below(count))));
              live.ChildRemove(kept.back().get());
            }
            break;
          case 8:
            // A copy in the place of the child, as a group of one made and dissolved.
            if (count > 0) {
              const std::shared_ptr<CNode> old = live.GetChild(static_cast<unsigned>(below(count)));
              kept.push_back(old);
              live.ChildReplace(old.get(), std::shared_ptr<CNode>(old->Clone()));
            }
            break;
          case 9:
            for (CNode* n : nodes)
              if (auto* group = dynamic_cast<CGroup*>(n); group != nullptr && group->CanUngroup()) {
                for (const auto& kid : std::as_const(*group->GetParent()).GetKids())
                  if (kid.get() == group) kept.push_back(kid);
                group->Ungroup();
                break;
              }
            break;
        }
      }
      const std::shared_ptr<const CRoot> read = document->RootNode()->CopyForReading();
      const std::vector<std::unique_ptr<CNode>> now = CopiesOfKids(*document);
      ASSERT_EQ(read->GetKids().size(), now.size());
      std::size_t i = 0;
      for (const auto& copy : read->GetKids()) EXPECT_TRUE(SameSubtree(*now[i++], *copy, kNodeSelected)) << i;
      if (below(3) == 0) {
        ASSERT_EQ(undo.ApplyUndo(), std::string("undo.edit"));
        EXPECT_TRUE(SameAs(*document, before));
        std::vector<DrawNodeFlags> back;
        for (const auto& kid : std::as_const(Root(*document)).GetKids()) back.push_back(kid->GetFlags());
        EXPECT_EQ(back, flags);
        ++undone;
        history.pop_back();
        // Curves held are of nodes no longer in the drawing.
        held.clear();
      }
    }
    // Every state left, walked back in turn: states that shared what they held each
    // still hold it.
    while (!history.empty()) {
      ASSERT_EQ(undo.ApplyUndo(), std::string("undo.edit"));
      EXPECT_TRUE(SameAs(*document, history.back()));
      history.pop_back();
    }
  }
}

TEST(UndoGenerations, CapturesOfWhatWasWrittenHoldTheDrawingWhateverTheEdits) {
  std::size_t undone = 0;
  EditAtRandom(25, 1, 30, undone);
  EXPECT_GT(undone, 100u);
}

// Drawings of many blocks of children: a capture makes anew only the blocks of the
// children written, and every copy, Undo and copy for reading holds the drawing.
TEST(UndoGenerations, CapturesOfLargeDrawingsHoldTheDrawingWhateverTheEdits) {
  std::size_t undone = 0;
  EditAtRandom(8, 130, 300, undone);
  EXPECT_GT(undone, 30u);
}

}  // namespace undo_generations_test
