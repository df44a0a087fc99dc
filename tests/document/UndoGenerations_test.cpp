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

}  // namespace undo_generations_test
