#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "draw/Group.h"
#include "draw/KyvCurvePath.h"
#include "draw/Node.h"
#include "draw/Root.h"
#include "draw/SameSubtree.h"
#include "draw/SquaresAndSeeds.h"

namespace node_children_written_test {

using namespace KyvSoftware::RorodIdev;
using KyvSoftware::CommonTypes::PointF;

using squares_and_seeds::Random;
using squares_and_seeds::Square;

// A child as it was at a mark: compared afterwards with what it is.
struct Seen {
  const CNode* node;
  std::uint64_t generation;
  DrawNodeFlags flags;
  std::unique_ptr<CNode> copy;
};

std::vector<Seen> Look(const CRoot& root) {
  std::vector<Seen> seen;
  for (const auto& kid : root.GetKids())
    seen.push_back({kid.get(), kid->GetGeneration(), kid->GetFlags(), kid->Clone()});
  return seen;
}

// Every node below the root, in order.
std::vector<CNode*> Below(CRoot& root) {
  std::vector<CNode*> nodes;
  std::vector<CNode*> pending;
  for (auto it = std::as_const(root).GetKids().rbegin(); it != std::as_const(root).GetKids().rend(); ++it)
    pending.push_back(it->get());
  while (!pending.empty()) {
    CNode* node = pending.back();
    pending.pop_back();
    nodes.push_back(node);
    const auto& kids = std::as_const(*node).GetKids();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) pending.push_back(it->get());
  }
  return nodes;
}

CKyvCurvePath* PathOf(const std::vector<CNode*>& nodes, Random& random) {
  std::vector<CKyvCurvePath*> paths;
  for (CNode* n : nodes)
    if (auto* p = dynamic_cast<CKyvCurvePath*>(n)) paths.push_back(p);
  return paths.empty() ? nullptr : paths[random.Below(paths.size())];
}

CGroup* GroupOf(CRoot& root, Random& random) {
  std::vector<CGroup*> groups;
  for (CNode* n : Below(root))
    if (auto* g = dynamic_cast<CGroup*>(n)) groups.push_back(g);
  return groups.empty() ? nullptr : groups[random.Below(groups.size())];
}

// Writes of every kind, through the accessors, through a curve list held from an earlier
// round, the selected flag alone, and changes of the lists of children.
void Edit(CRoot& root, Random& random, std::vector<std::vector<CKyvCurvePath::Curve>*>& held, float& x) {
  const std::vector<CNode*> nodes = Below(root);
  CNode* node = nodes.empty() ? nullptr : nodes[random.Below(nodes.size())];
  switch (random.Below(13)) {
    case 0:
      if (node) node->SetMatrix(CMatrix3x3::MakeTranslation(1, static_cast<float>(random.Below(9))));
      break;
    case 1:
      if (node) node->SetName(L"n" + std::to_wstring(random.Below(100)));
      break;
    case 2:
      if (node) node->ToggleFlags(kNodeSelected);
      break;
    case 3:
      if (node) node->ToggleFlags(0x20);
      break;
    case 4:
      if (CKyvCurvePath* path = PathOf(nodes, random)) {
        path->GetCurves()[0].m_points[1].x += 1;
        // Kept to be written later without the accessor.
        held.push_back(&path->GetCurves());
      }
      break;
    case 5:
      if (!held.empty()) {
        std::vector<CKyvCurvePath::Curve>& curves = *held[random.Below(held.size())];
        if (!curves.empty()) curves[0].m_points[2].y += 1;
      }
      break;
    case 6:
      if (!held.empty()) {
        std::vector<CKyvCurvePath::Curve>& curves = *held[random.Below(held.size())];
        std::vector<CKyvCurvePath::Curve> other = curves;
        if (!other.empty()) other[0].m_points[0].x -= 2;
        curves.swap(other);
      }
      break;
    case 7:
      root.ChildInsert(Square(x += 20), static_cast<unsigned>(random.Below(std::as_const(root).GetKids().size() + 1)));
      break;
    case 8:
      if (!std::as_const(root).GetKids().empty()) {
        // Curve lists held stay valid: the removed nodes are kept.
        static std::vector<std::shared_ptr<CNode>> kept;
        kept.push_back(root.GetChild(static_cast<unsigned>(random.Below(std::as_const(root).GetKids().size()))));
        root.ChildRemove(kept.back().get());
      }
      break;
    case 9:
      if (CGroup* group = GroupOf(root, random)) group->ChildAdd(Square(x += 20));
      break;
    case 10:
      if (CGroup* group = GroupOf(root, random); group != nullptr && group->CanUngroup()) {
        static std::vector<std::shared_ptr<CNode>> kept;
        for (const auto& kid : std::as_const(*group->GetParent()).GetKids())
          if (kid.get() == group) kept.push_back(kid);
        group->Ungroup();
      }
      break;
    case 11:
      if (node) CNode::IncrementChangeIDDeep(*node, random.Below(2) == 0);
      break;
    case 12:
      if (CKyvCurvePath* path = PathOf(nodes, random)) path->GetFill().m_colour ^= 0x10u;
      break;
  }
}

// After random edits of random drawings, what the root answers as written since a mark
// names every child that differs from what it was at the mark (its subtree, its own
// flags or its generation), or a child below which curves were handed out; where no null
// entry says the list changed, the list holds the same children in the same order.
TEST(NodeChildrenWritten, AnswerCoversEveryChildThatDiffersSinceTheMark) {
  std::size_t answered = 0, listsChanged = 0, differing = 0;
  for (std::uint32_t drawing = 0; drawing < 60; ++drawing) {
    SCOPED_TRACE(drawing);
    Random random{drawing * 7919u + 1};
    CRoot root;
    float x = 0;
    const std::size_t children = 1 + random.Below(40);
    for (std::size_t i = 0; i < children; ++i) {
      if (random.Below(4) == 0) {
        auto group = std::make_shared<CGroup>();
        for (std::size_t k = 0, n = 1 + random.Below(3); k < n; ++k) group->ChildAdd(Square(x += 20));
        root.ChildAdd(group);
      } else {
        root.ChildAdd(Square(x += 20));
      }
    }
    std::vector<std::vector<CKyvCurvePath::Curve>*> held;
    for (int round = 0; round < 30; ++round) {
      SCOPED_TRACE(round);
      const CNode::ChildrenMark mark = root.MarkChildren();
      const std::vector<Seen> seen = Look(root);
      for (std::size_t e = 0, n = 1 + random.Below(4); e < n; ++e) Edit(root, random, held, x);
      const std::vector<const CNode*>* written = root.ChildrenWrittenSince(mark);
      if (written == nullptr) continue;
      ++answered;
      std::unordered_set<const CNode*> named(written->begin(), written->end());
      const std::vector<const CNode*>& handedOut = root.ChildrenWithCurvesHandedOut();
      named.insert(handedOut.begin(), handedOut.end());
      const bool listChanged = named.count(nullptr) != 0;
      listsChanged += listChanged;
      std::size_t at = 0;
      bool sameList = std::as_const(root).GetKids().size() == seen.size();
      for (const auto& kid : std::as_const(root).GetKids()) {
        const auto was = std::find_if(seen.begin(), seen.end(), [&](const Seen& s) { return s.node == kid.get(); });
        const bool differs = was == seen.end() || was->generation != kid->GetGeneration() ||
                             was->flags != kid->GetFlags() || !SameSubtree(*kid, *was->copy, kNodeSelected);
        differing += differs;
        EXPECT_TRUE(!differs || named.count(kid.get()) != 0) << "child " << at << " not named";
        sameList = sameList && at < seen.size() && seen[at].node == kid.get();
        ++at;
      }
      EXPECT_TRUE(listChanged || sameList);
    }
  }
  // The answers were mostly given, and they named changes of every kind.
  EXPECT_GT(answered, 1500u);
  EXPECT_GT(listsChanged, 200u);
  EXPECT_GT(differing, 1000u);
}

// A mark of a record begun anew, a child written under a root it left, an overflow of
// the record: each answers "everything" or names what changed, never less.
TEST(NodeChildrenWritten, MarksOfAnotherRootOrBeforeTheWholeSubtreeWasWrittenAnswerEverything) {
  CRoot first, second;
  first.ChildAdd(Square(0));
  second.ChildAdd(Square(0));
  const CNode::ChildrenMark mark = first.MarkChildren();
  EXPECT_EQ(second.ChildrenWrittenSince(mark), nullptr);
  ASSERT_NE(first.ChildrenWrittenSince(mark), nullptr);
  EXPECT_TRUE(first.ChildrenWrittenSince(mark)->empty());
  CNode::IncrementChangeIDDeep(first, false);
  EXPECT_EQ(first.ChildrenWrittenSince(mark), nullptr);
  // Past the record's room every earlier mark reads everything.
  const CNode::ChildrenMark before = first.MarkChildren();
  CNode& child = *std::as_const(first).GetKids().front();
  for (int i = 0; i < 70000; ++i) {
    first.MarkChildren();
    child.SetName(L"x");
  }
  EXPECT_EQ(first.ChildrenWrittenSince(before), nullptr);
  const CNode::ChildrenMark now = first.MarkChildren();
  child.SetName(L"y");
  ASSERT_NE(first.ChildrenWrittenSince(now), nullptr);
  EXPECT_EQ(*first.ChildrenWrittenSince(now), std::vector<const CNode*>{&child});
}

}  // namespace node_children_written_test
