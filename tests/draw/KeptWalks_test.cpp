/*
 * Makes random edits to small drawings and compares TopMostSelected, SelectedPaths and
 * CleanseGroups with plain versions that walk the whole tree. Edit alters the tree one step at a
 * time; the test then asks both sides and expects the same nodes in the same order. The clean-up
 * works in place, so its plain version runs on a clone taken beforehand. Fixed starting numbers
 * drive the random choices, and a failed selection check in the long run names its seed and step.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "draw/Group.h"
#include "draw/KyvCurvePath.h"
#include "draw/NodeAlgorithms.h"
#include "draw/NodeIterator.h"
#include "draw/Root.h"
#include "draw/SameSubtree.h"
#include "draw/SquaresAndSeeds.h"

namespace kept_walks_test {

using namespace KyvSoftware::RorodIdev;
using KyvSoftware::CommonTypes::PointF;

using squares_and_seeds::Random;
using squares_and_seeds::Square;

// A group of n squares; n of 0 or 1 makes one the clean-up removes or dissolves. A huge
// matrix on a group of one makes one that cannot be dissolved.
std::shared_ptr<CGroup> GroupOf(std::size_t n, Random& random) {
  auto group = std::make_shared<CGroup>();
  for (std::size_t i = 0; i < n; ++i) {
    group->ChildAdd(Square(static_cast<float>(random.Below(500))));
    // The inner group comes on top of the n squares and holds one or two itself, so a clean-up can
    // also meet groups to dissolve one level down.
    if (random.Below(4) == 0) {
      auto inner = std::make_shared<CGroup>();
      inner->ChildAdd(Square(1));
      if (random.Below(2) == 0) inner->ChildAdd(Square(2));
      group->ChildAdd(inner);
    }
  }
  // The square was added first, so front() is that square even if an inner group followed. Both
  // scales are finite, but their product of 1e60 exceeds the float range, and CanUngroup has to
  // refuse.
  if (n == 1 && random.Below(5) == 0) {
    group->SetMatrix(CMatrix3x3::MakeScale(1e30f, 1e30f, 0, 0));
    group->GetKids().front()->SetMatrix(CMatrix3x3::MakeScale(1e30f, 1e30f, 0, 0));
  }
  return group;
}

// Lists the nodes in walk order without the root itself. The pointers own nothing, so the list is
// good only until an edit releases a node.
std::vector<CNode*> Below(CNode& root) {
  std::vector<CNode*> nodes;
  for (CNode& n : NodeRange(root))
    if (&n != &root) nodes.push_back(&n);
  return nodes;
}

// The root counts as a parent too, so Edit has one to choose from even in an empty drawing.
std::vector<CGroupBase*> Parents(CNode& root) {
  std::vector<CGroupBase*> parents;
  for (CNode& n : NodeRange(root))
    if (auto* p = dynamic_cast<CGroupBase*>(&n)) parents.push_back(p);
  return parents;
}

void RaiseUpward(CNode* node) {
  // The sum is made in unsigned arithmetic because signed overflow is undefined; 2147483647 goes
  // on to -2147483648.
  for (; node != nullptr; node = node->GetParent())
    node->SetChangeID(static_cast<std::int32_t>(static_cast<std::uint32_t>(node->GetChangeID()) + 1u));
}

// The clean-up as passes over the whole drawing, each ending at its first change.
void CleanseByPasses(CNode& root, ECleanseGroups mode) {
  // Each pass that changes something takes away exactly one group, so 30 groups need at most 31
  // passes. The bound only ends the loop if the changes never stop.
  for (int pass = 0; pass < 10000; ++pass) {
    bool changed = false;
    for (CNode& g : NodeRange(root)) {
      auto* group = dynamic_cast<CGroup*>(&g);
      // The root is passed over: it stays even when it has a single child or none.
      if (g.GetTypeName() == "Root" || group == nullptr) continue;
      const std::size_t count = std::as_const(g).GetKids().size();
      if (mode == ECleanseGroups::AlsoRemoveEmptyGroups && count == 0) {
        // Fetched before the removal, which may release g.
        auto* parent = dynamic_cast<CGroupBase*>(g.GetParent());
        if (parent == nullptr) continue;
        parent->ChildRemove(&g);
        RaiseUpward(parent);
        changed = true;
        break;
      }
      // In the mode that only unwraps, an empty group arrives here with a count of 0 and stays.
      if (count == 1 && group->CanUngroup()) {
        // Ungroup clears the group's parent link, so the parent has to be read first. Ungroup
        // already raises the parent once for the moved child; RaiseUpward adds one more, which
        // makes two for each dissolved group.
        CNode* parent = g.GetParent();
        group->Ungroup();
        RaiseUpward(parent);
        changed = true;
        break;
      }
    }
    if (!changed) return;
  }
}

// A selected path is listed even if a group above it is selected as well, so this list can be
// longer than the topmost one.
std::vector<CNode*> SelectedPathsByWalk(CNode& root) {
  std::vector<CNode*> found;
  for (CNode& n : NodeRange(root))
    if (n.IsPathNode() && (n.GetFlags() & kNodeSelected) != 0) found.push_back(&n);
  return found;
}

bool AnySelected(CNode& root) {
  for (CNode& n : NodeRange(root))
    if ((n.GetFlags() & kNodeSelected) != 0) return true;
  return false;
}

// One random edit of any kind the window makes: a write, a selection, an insert, a
// removal, a reorder, a group made or dissolved, a raise of change ids, or one of the
// kept walks' own edits.
void Edit(CRoot& root, Random& random) {
  // Gathered anew for each edit, since the previous one may have released nodes. Removals can
  // empty the drawing, hence the checks for an empty list below.
  std::vector<CNode*> nodes = Below(root);
  // Numbers 0 to 12 have their own labels, so 13 and 14 fall to the clean-up in the default
  // branch.
  switch (random.Below(15)) {
    case 0:
    case 1:
      if (!nodes.empty()) nodes[random.Below(nodes.size())]->ToggleFlags(kNodeSelected);
      break;
    case 2: {
      std::vector<CGroupBase*> parents = Parents(root);
      CGroupBase* parent = parents[random.Below(parents.size())];
      // One more than the number of children, so that the new node can also land at the end.
      const auto at = static_cast<unsigned>(random.Below(std::as_const(*parent).GetKids().size() + 1));
      std::shared_ptr<CNode> added =
          random.Below(2) == 0 ? Square(static_cast<float>(random.Below(900))) : GroupOf(random.Below(3), random);
      if (random.Below(3) == 0) added->AddFlags(kNodeSelected);
      parent->ChildInsert(added, at);
      break;
    }
    case 3:
      if (!nodes.empty()) {
        CNode* node = nodes[random.Below(nodes.size())];
        if (auto* parent = dynamic_cast<CGroupBase*>(node->GetParent())) parent->ChildRemove(node);
      }
      break;
    case 4:
      if (root.GetKids().size() > 1) {
        const auto from = static_cast<unsigned>(random.Below(root.GetKids().size()));
        // This reference keeps the child alive between its removal and its return.
        const std::shared_ptr<CNode> moved = root.GetChild(from);
        root.ChildRemove(from);
        // The size is read again after the removal: of 5 children 4 remain, and the new index runs
        // from 0 to 4.
        root.ChildInsert(moved, static_cast<unsigned>(random.Below(root.GetKids().size() + 1)));
      }
      break;
    case 5:
      for (CNode* node : nodes)
        if (auto* group = dynamic_cast<CGroup*>(node); group != nullptr && random.Below(4) == 0) {
          group->Ungroup();
          // One group per edit. Ungroup may release the group and the list was made before it, so
          // the loop does not go on.
          break;
        }
      break;
    case 6:
      if (!nodes.empty())
        nodes[random.Below(nodes.size())]->SetMatrix(
            CMatrix3x3::MakeTranslation(static_cast<float>(random.Below(50)), 0));
      break;
    case 7:
      if (!nodes.empty()) CNode::IncrementChangeIDDeep(*nodes[random.Below(nodes.size())], true);
      break;
    case 8:
      // A child wrapped into a new group of one in its place.
      if (!root.GetKids().empty()) {
        const auto at = static_cast<unsigned>(random.Below(root.GetKids().size()));
        const std::shared_ptr<CNode> child = root.GetChild(at);
        if (!child) break;
        auto group = std::make_shared<CGroup>();
        // The new group gets a clone, so the child itself stays untouched in the root's list until
        // ChildReplace looks it up by its pointer.
        std::shared_ptr<CNode> copy(child->Clone());
        group->ChildAdd(copy);
        root.ChildReplace(child.get(), group);
      }
      break;
    case 10:
    case 11: {
      // A write or a selection change where a selection already is: the look reads only
      // the children that held one.
      std::vector<CNode*> selected;
      for (CNode* node : nodes)
        if ((node->GetFlags() & kNodeSelected) != 0) selected.push_back(node);
      if (selected.empty()) break;
      CNode* node = selected[random.Below(selected.size())];
      if (random.Below(2) == 0) {
        node->SetMatrix(CMatrix3x3::MakeTranslation(0, static_cast<float>(random.Below(50))));
      } else {
        // Moves the selection downwards: the node loses its flag and about half of the nodes below
        // it are toggled.
        node->RemoveFlags(kNodeSelected);
        for (CNode* below : Below(*node))
          if (random.Below(2) == 0) below->ToggleFlags(kNodeSelected);
      }
      break;
    }
    case 12:
      // Most of the children selected: too many to keep.
      for (const std::shared_ptr<CNode>& kid : std::as_const(root).GetKids())
        if (kid && random.Below(5) != 0) kid->AddFlags(kNodeSelected);
      break;
    case 9:
      DeselectAll(root);
      EXPECT_FALSE(AnySelected(root));
      break;
    default: {
      const ECleanseGroups mode =
          random.Below(2) == 0 ? ECleanseGroups::AlsoRemoveEmptyGroups : ECleanseGroups::UnwrapSingleChildGroups;
      // The clone must come before CleanseGroups, which alters root itself.
      std::unique_ptr<CNode> expected = root.Clone();
      CleanseByPasses(*expected, mode);
      CleanseGroups(root, mode);
      EXPECT_TRUE(SameSubtree(root, *expected));
      break;
    }
  }
}

TEST(KeptWalks, SelectionAndCleanUpAfterEveryEditAreThoseOfTheWholeWalk) {
  for (std::uint32_t seed = 1; seed <= 40; ++seed) {
    Random random{seed * 7919u};
    CRoot root;
    const std::size_t count = 40 + random.Below(40);
    for (std::size_t i = 0; i < count; ++i) {
      if (random.Below(4) == 0)
        root.ChildAdd(GroupOf(random.Below(4), random));
      else
        root.ChildAdd(Square(static_cast<float>(i) * 12));
      // back() is the child added just above, whichever branch made it.
      if (random.Below(8) == 0) std::as_const(root).GetKids().back()->AddFlags(kNodeSelected);
    }
    for (int step = 0; step < 80; ++step) {
      Edit(root, random);
      // Several edits may come between two walks.
      if (random.Below(3) == 0) continue;
      const std::vector<CNode*> expected =
          TopMostByNodesMeetingCriteria(root, [](CNode* n) { return (n->GetFlags() & kNodeSelected) != 0; });
      const std::vector<CNode*> paths = SelectedPathsByWalk(root);
      // The walks only read: the drawing keeps its generation.
      const std::uint64_t generation = root.GetGeneration();
      ASSERT_EQ(TopMostSelected(root), expected) << "seed " << seed << " step " << step;
      ASSERT_EQ(SelectedPaths(root), paths) << "seed " << seed << " step " << step;
      ASSERT_EQ(root.GetGeneration(), generation);
    }
  }
}

TEST(KeptWalks, ASelectedRootOrAnotherRootAtTheSameAddressAnswersAsTheWalk) {
  Random random{5};
  for (int round = 0; round < 20; ++round) {
    auto root = std::make_unique<CRoot>();
    for (int i = 0; i < 30; ++i) root->ChildAdd(random.Below(3) == 0 ? GroupOf(random.Below(3), random) : Square(1));
    std::as_const(*root).GetKids().back()->AddFlags(kNodeSelected);
    // Only the last child is selected, so one node is expected. This call also comes before the
    // root's own flag may be set, and the next answer has to take that change into account.
    EXPECT_EQ(TopMostSelected(*root).size(), 1u);
    // Every other round selects the root itself, a case the random edits do not aim at because
    // Below leaves the root out.
    if (round % 2 == 0) root->AddFlags(kNodeSelected);
    const std::vector<CNode*> expected =
        TopMostByNodesMeetingCriteria(*root, [](CNode* n) { return (n->GetFlags() & kNodeSelected) != 0; });
    EXPECT_EQ(TopMostSelected(*root), expected);
    std::unique_ptr<CNode> cleaned = root->Clone();
    CleanseByPasses(*cleaned, ECleanseGroups::AlsoRemoveEmptyGroups);
    CleanseGroups(*root, ECleanseGroups::AlsoRemoveEmptyGroups);
    EXPECT_TRUE(SameSubtree(*root, *cleaned));
    // The next root may be made where this one was.
  }
}

}  // namespace kept_walks_test
