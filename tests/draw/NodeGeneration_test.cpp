/*
 * Checks that a write gives the written node and its ancestors a new generation number while nodes
 * it does not reach keep theirs. The tests build the same small tree, note its generations, act on
 * it and look again. A table runs the writing methods, including accessors that hand out mutable
 * references. The other tests cover reads, the selected flag and curves written through a
 * reference held from earlier.
 */
#include "draw/Node.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "draw/Group.h"
#include "draw/KyvCurvePath.h"
#include "draw/Multiply.h"
#include "draw/NodeIterator.h"
#include "draw/Root.h"
#include "draw/SameSubtree.h"
#include "draw/TestBytes.h"

namespace node_generation_test {

using namespace KyvSoftware::RorodIdev;
using DrawTest::Bytes;
using DrawTest::Stream;
using DrawTest::Written;
using KyvSoftware::CommonTypes::PointF;

std::shared_ptr<CKyvCurvePath> Square(float x, const wchar_t* name) {
  std::shared_ptr<CKyvCurvePath> path = MakeKyvCurvePath();
  const PointF points[4] = {{x, 0}, {x + 10, 0}, {x + 10, 10}, {x, 10}};
  const int corners[4] = {1, 1, 1, 1};
  path->AddCurve(points, corners, 4);
  path->SetName(name);
  // ToggleFlags(0x20) and RemoveFlags(0x20) in the table need this flag set: without it
  // RemoveFlags(0x20) would change nothing and its case would fail.
  path->SetFlags(0x20);
  return path;
}

// root: group g (paths a, b), path c.
struct Tree {
  std::unique_ptr<CRoot> root = std::make_unique<CRoot>();
  // Shared pointers are kept here beside the links in the tree, so a case that takes a or b out of
  // the group can still read that node's generation afterwards.
  std::shared_ptr<CGroup> g = std::make_shared<CGroup>();
  std::shared_ptr<CKyvCurvePath> a = Square(0, L"a");
  std::shared_ptr<CKyvCurvePath> b = Square(20, L"b");
  std::shared_ptr<CKyvCurvePath> c = Square(40, L"c");
  Tree() {
    g->ChildAdd(a);
    g->ChildAdd(b);
    root->ChildAdd(g);
    root->ChildAdd(c);
  }
};

struct Generations {
  std::uint64_t root, g, a, b, c;
};

Generations Of(const Tree& t) {
  return {t.root->GetGeneration(), t.g->GetGeneration(), t.a->GetGeneration(), t.b->GetGeneration(),
          t.c->GetGeneration()};
}

// kA cases require a new generation on a as well as on g and the root. kG cases write the group
// and leave a unchecked.
enum class Target { kA, kG };

TEST(NodeGeneration, EveryWriterGivesTheNodeAndItsAncestorsANewGenerationAndNoOtherNode) {
  // Both byte blocks come from separate trees, so reading them into a leaves the c of the tree
  // under test untouched and its generation can still be checked.
  const Bytes basicOfC = [] {
    const Tree t;
    return Written([&](Stream& s) { t.c->WriteChunkBasic(s); });
  }();
  const Bytes chunkOfC = [] {
    const Tree t;
    t.c->GetCurves()[0].m_points[1].x = 77;
    return Written([&](Stream& s) { t.c->WriteChunk(s); });
  }();
  const struct {
    const char* writer;
    Target target;
    std::function<void(Tree&)> write;
    // True where the write goes down the whole group and must renew b too.
    bool siblingToo = false;
  } cases[] = {
      {"SetFlags", Target::kA, [](Tree& t) { t.a->SetFlags(0x10); }},
      {"AddFlags", Target::kA, [](Tree& t) { t.a->AddFlags(0x10); }},
      {"ToggleFlags", Target::kA, [](Tree& t) { t.a->ToggleFlags(0x20); }},
      {"RemoveFlags", Target::kA, [](Tree& t) { t.a->RemoveFlags(0x20); }},
      {"GetMatrix", Target::kA, [](Tree& t) { t.a->GetMatrix()[2] = 5; }},
      {"SetMatrix", Target::kA, [](Tree& t) { t.a->SetMatrix(CMatrix3x3::MakeTranslation(1, 2)); }},
      {"SetUuid", Target::kA, [](Tree& t) { t.a->SetUuid(CNode::CreateNewUuid()); }},
      {"SetChangeID", Target::kA, [](Tree& t) { t.a->SetChangeID(t.a->GetChangeID() + 5); }},
      {"SetName", Target::kA, [](Tree& t) { t.a->SetName(L"renamed"); }},
      {"SetMultiply", Target::kA, [](Tree& t) { t.a->SetMultiply(std::make_shared<const Multiply>()); }},
      {"CopyFrom", Target::kA, [](Tree& t) { t.a->CopyFrom(*t.c); }},
      {"IncrementChangeIDDeep", Target::kA, [](Tree& t) { CNode::IncrementChangeIDDeep(*t.a, false); }},
      {"IncrementChangeIDDeep of the group", Target::kG, [](Tree& t) { CNode::IncrementChangeIDDeep(*t.g, false); },
       true},
      {"ResetObjIDsChangeIDsDeep", Target::kA, [](Tree& t) { CNode::ResetObjIDsChangeIDsDeep(*t.a); }},
      {"ReadChunkBasic", Target::kA,
       [&basicOfC](Tree& t) {
         Stream in(basicOfC);
         t.a->ReadChunkBasic(in);
       }},
      {"ReadChunk", Target::kA,
       [&chunkOfC](Tree& t) {
         Stream in(chunkOfC);
         t.a->ReadChunk(in, nullptr);
       }},
      {"GetFill", Target::kA, [](Tree& t) { t.a->GetFill().m_colour = 0x123456; }},
      {"SetFill",
       Target::kA,
       [](Tree& t) {
         FillProperties fill = t.a->GetFill();
         fill.m_colour = 0x654321;
         t.a->SetFill(fill);
       }},
      {"GetLine", Target::kA, [](Tree& t) { t.a->GetLine().m_width = 3; }},
      {"SetLine",
       Target::kA,
       [](Tree& t) {
         // Read through the const accessor, so the copy is no write and the new generation must
         // come from SetLine.
         LineProperties line = std::as_const(*t.a).GetLine();
         line.m_width = 4;
         t.a->SetLine(line);
       }},
      {"GetCurves", Target::kA, [](Tree& t) { t.a->GetCurves()[0].m_points[2].y = -1; }},
      {"AddCurve",
       Target::kA,
       [](Tree& t) {
         const PointF points[2] = {{1, 1}, {2, 2}};
         const int corners[2] = {1, 1};
         t.a->AddCurve(points, corners, 2);
       }},
      {"GetKids", Target::kG, [](Tree& t) { t.g->GetKids().pop_front(); }},
      {"ChildAdd", Target::kG, [](Tree& t) { t.g->ChildAdd(Square(60, L"d")); }},
      {"ChildInsert", Target::kG, [](Tree& t) { t.g->ChildInsert(Square(60, L"d"), 1); }},
      {"ChildRemove by index", Target::kG, [](Tree& t) { t.g->ChildRemove(1u); }},
      {"ChildRemove of a node", Target::kG, [](Tree& t) { t.g->ChildRemove(t.a.get()); }},
      {"ChildReplace", Target::kG, [](Tree& t) { t.g->ChildReplace(t.b.get(), Square(60, L"d")); }},
      {"group GetMatrix", Target::kG, [](Tree& t) { t.g->GetMatrix()[0] = 2; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.writer);
    Tree t;
    const std::unique_ptr<CNode> copy = t.g->Clone();
    ASSERT_TRUE(SameSubtree(*t.g, *copy));
    // Taken after the clone and the comparison, so that only the write below can account for a
    // difference.
    const Generations before = Of(t);
    c.write(t);
    // Each case is a change the comparison sees.
    EXPECT_FALSE(SameSubtree(*t.g, *copy, kNodeSelected));
    const Generations after = Of(t);
    EXPECT_NE(after.root, before.root);
    EXPECT_NE(after.g, before.g);
    if (c.target == Target::kA) {
      EXPECT_NE(after.a, before.a);
    }
    if (c.siblingToo) {
      EXPECT_NE(after.b, before.b);
    } else {
      // Holds even for ChildReplace, which takes b out of the group: that is a write of the
      // parent, not of the node that left.
      EXPECT_EQ(after.b, before.b);
    }
    EXPECT_EQ(after.c, before.c);
  }
}

TEST(NodeGeneration, ReadsWalksAndCopiesWriteNothing) {
  Tree t;
  const Generations before = Of(t);
  const CRoot& root = *t.root;
  std::size_t nodes = 0;
  // Adds 9 here: 3 for the root, 3 for g and 1 for each of the three paths. The total only shows
  // that the walks were not empty.
  for (const CNode& n : NodeRangeC(root)) nodes += n.GetKids().size() + 1;
  for (CNode& n : NodeRange(*t.root)) nodes += n.IsPathNode() ? 1 : 0;
  for (CNodeIterator it(t.root->GetChild(0)); it != end(t.root->GetChild(0)); ++it) ++nodes;
  EXPECT_GT(nodes, 0u);
  const std::unique_ptr<CNode> copy = root.Clone();
  const Bytes bytes = Written([&](Stream& s) { root.WriteChunk(s); });
  EXPECT_FALSE(bytes.empty());
  EXPECT_TRUE(SameSubtree(root, *copy));
  (void)t.a->GetCTM();
  (void)std::as_const(*t.a).GetCurves();
  (void)std::as_const(*t.a).GetFill();
  // Flags set to what they are already.
  t.a->SetFlags(t.a->GetFlags());
  t.a->RemoveFlags(kNodeSelected);
  const Generations after = Of(t);
  EXPECT_EQ(after.root, before.root);
  EXPECT_EQ(after.g, before.g);
  EXPECT_EQ(after.a, before.a);
  EXPECT_EQ(after.b, before.b);
  EXPECT_EQ(after.c, before.c);
  // A copy is a state of its own.
  EXPECT_NE(copy->GetGeneration(), before.root);
  // The front kid of the copy corresponds to g, so cloned children get generations of their own
  // too, not just the top node.
  EXPECT_NE(copy->GetKids().front()->GetGeneration(), before.g);
}

TEST(NodeGeneration, ANodesOwnSelectionRaisesOnlyItsAncestors) {
  Tree t;
  const Generations before = Of(t);
  t.a->AddFlags(kNodeSelected);
  const Generations after = Of(t);
  EXPECT_EQ(after.a, before.a);
  EXPECT_NE(after.g, before.g);
  EXPECT_NE(after.root, before.root);
  EXPECT_EQ(after.b, before.b);
  EXPECT_EQ(after.c, before.c);
  // Selected and another flag at once: a write of the node itself.
  t.a->SetFlags(0x10);
  // Compared with after.a, which selecting did not move, so the difference comes from SetFlags
  // alone: it drops the selection and 0x20 and sets 0x10.
  EXPECT_NE(t.a->GetGeneration(), after.a);
}

TEST(NodeGeneration, UnchangedSinceAnswersOnlyForTheSameGenerationAndCurveStamps) {
  Tree t;
  const std::unique_ptr<CNode> copy = t.g->Clone();
  const std::uint64_t seen = t.g->GetGeneration();
  EXPECT_TRUE(UnchangedSince(*t.g, seen, *copy));
  // A curve held from before and written later tells by its stamp alone.
  CKyvCurvePath::Curve& curve = t.a->GetCurves()[0];
  // Read after GetCurves, which already gave a and g new generations. The write through curve
  // moves neither, so held still matches the current number and the false answer must come from
  // the curve's stamp.
  const std::uint64_t held = t.g->GetGeneration();
  curve.m_points[0].x = 99;
  EXPECT_FALSE(UnchangedSince(*t.g, held, *copy));
  EXPECT_FALSE(UnchangedSince(*t.g, seen, *copy));
}

}  // namespace node_generation_test
