/*
 * Checks groups as owners of a child list: editing the list, dissolving a group into its parent,
 * copying subtrees, turning a root into a group and writing a group's chunk. A child's place in
 * the list and its link back to the parent are checked separately, because some removals change
 * only the list. Uuids tie a copy to its original, and change ids show which nodes an edit
 * touched, up to the root. Most trees are built of named groups; path nodes join where a copy has
 * to cover other kinds.
 */
#include "draw/Group.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "draw/BezierPath.h"
#include "draw/CardinalPath.h"
#include "draw/KyvBezierPath.h"
#include "draw/KyvCurvePath.h"
#include "draw/TestBytes.h"
#include "draw/Root.h"
#include "draw/SameSubtree.h"
#include "fundamentals/TextEncoding.h"
#include "fundamentals/WorkPool.h"

namespace group_test {

using namespace KyvSoftware::RorodIdev;
using DrawTest::Bytes;
using DrawTest::Stream;
using DrawTest::Written;
using KyvSoftware::optional;

namespace {

std::shared_ptr<CGroup> NamedGroup(const wchar_t* name) {
  auto g = std::make_shared<CGroup>();
  g->SetName(name);
  return g;
}

// Fails after two bytes have gone out, so a half-written child is already in the stream when the
// exception passes through the parent's WriteChunk.
class ThrowingNode : public CGroup {
 public:
  void WriteChunk(KyvSoftware::IArchiverStream& stream) const override {
    const std::uint8_t junk[2] = {0xAA, 0xBB};
    stream.Write(junk, 2);
    throw std::runtime_error("write failed");
  }
};

}  // namespace

TEST(GroupChildren, AddInsertRemoveReplace) {
  CGroup g;
  auto a = NamedGroup(L"a");
  auto b = NamedGroup(L"b");
  auto c = NamedGroup(L"c");
  g.ChildAdd(a);
  g.ChildInsert(b, 0);
  g.ChildInsert(c, 2);  // index == count appends
  // Inserting b at 0 pushed a to index 1, so the order is b, a, c.
  EXPECT_EQ(g.GetChild(0), b);
  EXPECT_EQ(g.GetChild(1), a);
  EXPECT_EQ(g.GetChild(2), c);
  EXPECT_EQ(b->GetParent(), &g);
  EXPECT_EQ(g.IndexOfChild(c.get()), optional<unsigned>(2u));
  // A node that is not in the list, here the group itself, gives an empty optional instead of an
  // exception.
  EXPECT_FALSE(g.IndexOfChild(&g).has_value());

  auto d = NamedGroup(L"d");
  g.ChildReplace(a.get(), d);
  EXPECT_EQ(g.GetChild(1), d);
  EXPECT_EQ(d->GetParent(), &g);
  EXPECT_EQ(a->GetParent(), &g);  // the replaced node keeps its link

  // Removing by index clears the child's parent link, while removing by pointer, as below, leaves
  // it and reports whether the child was listed. The suffix in 0u matters: a plain 0 would convert
  // equally well to an index and to a null pointer, and the call would be ambiguous.
  g.ChildRemove(0u);
  EXPECT_EQ(b->GetParent(), nullptr);
  EXPECT_TRUE(g.ChildRemove(c.get()));
  EXPECT_EQ(c->GetParent(), &g);
  EXPECT_FALSE(g.ChildRemove(c.get()));
  EXPECT_EQ(g.GetKids().size(), 1u);

  std::unique_ptr<CNode> owned = std::make_unique<CGroup>();
  // The address is noted first because the move leaves the unique_ptr empty.
  CNode* raw = owned.get();
  g.ChildAdd(std::move(owned));
  EXPECT_EQ(raw->GetParent(), &g);
  EXPECT_EQ(g.GetChild(1).get(), raw);
}

TEST(GroupChildren, IndicesOutsideTheListAreRefused) {
  CGroup g;
  g.ChildAdd(NamedGroup(L"a"));
  // With one child, index 1 is the first that GetChild and ChildRemove refuse. ChildInsert still
  // takes 1, which means the end, so its first refused index is 2.
  EXPECT_THROW(g.GetChild(1), std::out_of_range);
  EXPECT_THROW(g.ChildRemove(1u), std::out_of_range);
  EXPECT_THROW(g.ChildInsert(NamedGroup(L"b"), 2), std::out_of_range);
  EXPECT_EQ(g.GetKids().size(), 1u);
}

TEST(Ungroup, MovesChildrenIntoTheParentInPlaceOfTheGroup) {
  CRoot root;
  auto parent = NamedGroup(L"parent");
  root.ChildAdd(parent);
  auto first = NamedGroup(L"0");
  auto last = NamedGroup(L"2");
  auto group = NamedGroup(L"g");
  group->SetMatrix(CMatrix3x3::MakeTranslation(10, 20));
  auto x = NamedGroup(L"x");
  auto y = NamedGroup(L"y");
  x->SetMatrix(CMatrix3x3::MakeScale(2, 2, 0, 0));
  y->AddFlags(kNodeSelected);
  group->ChildAdd(x);
  group->ChildAdd(y);
  parent->ChildAdd(first);
  parent->ChildAdd(group);
  parent->ChildAdd(last);
  // Taken while x still sits under the group, to prove later that ungrouping leaves it in the same
  // place in the drawing.
  const CMatrix3x3 xPlace = x->GetCTM();

  CGroup* raw = group.get();
  // Ungroup takes the group out of the parent's list, which would drop this last reference while
  // the method is still running. The call must get through that, and raw may not be used once it
  // returns.
  group.reset();  // the parent holds the only reference
  raw->Ungroup();

  ASSERT_EQ(parent->GetKids().size(), 4u);
  EXPECT_EQ(parent->GetChild(0), first);
  EXPECT_EQ(parent->GetChild(1), x);
  EXPECT_EQ(parent->GetChild(2), y);
  EXPECT_EQ(parent->GetChild(3), last);
  EXPECT_EQ(x->GetParent(), parent.get());
  // The group's matrix stands on the left, so the child's own scale acts first: (1, 1) goes to (2,
  // 2) and then to (12, 22). Swapping the factors would double the shift as well.
  EXPECT_EQ(x->GetMatrix(), CMatrix3x3::MakeTranslation(10, 20) * CMatrix3x3::MakeScale(2, 2, 0, 0));
  EXPECT_EQ(x->GetCTM(), xPlace);
  EXPECT_EQ(y->GetFlags(), kNodeSelected);
  // Ids start at 1. The moved child is raised once and reaches 2; the parent and the root are
  // raised for x and again for y and reach 3.
  EXPECT_EQ(x->GetChangeID(), 2);
  EXPECT_EQ(parent->GetChangeID(), 3);  // once per moved child
  EXPECT_EQ(root.GetChangeID(), 3);
}

TEST(Ungroup, KeepsTheGroupListAndClearsItsParent) {
  CRoot root;
  auto group = NamedGroup(L"g");
  group->ChildAdd(NamedGroup(L"x"));
  root.ChildAdd(group);
  group->Ungroup();
  // The test still holds the group, so its state can be read after it left the tree. Its list goes
  // on naming x, although the root lists x too by now; being listed does not prove who the parent
  // is.
  EXPECT_EQ(group->GetParent(), nullptr);
  EXPECT_EQ(group->GetKids().size(), 1u);
  EXPECT_EQ(root.GetKids().size(), 1u);
  EXPECT_EQ(root.GetChild(0)->GetName(), L"x");
}

TEST(Ungroup, WithoutAParentGroupNothingHappens) {
  CGroup lonely;
  lonely.ChildAdd(NamedGroup(L"x"));
  lonely.Ungroup();
  EXPECT_EQ(lonely.GetKids().size(), 1u);

  CRoot root;
  auto group = NamedGroup(L"g");
  group->ChildAdd(NamedGroup(L"x"));
  root.ChildAdd(group);
  root.ChildRemove(group.get());  // link kept, but the parent no longer lists it
  group->Ungroup();
  EXPECT_TRUE(root.GetKids().empty());
}

// Each transform finite, the product of a group's and a child's is not: no stored
// drawing may hold it, so the group stays as it is.
TEST(Ungroup, AProductThatIsNotFiniteLeavesTheGroupAsItIs) {
  // A float ends near 3.4e38. Each matrix holds 1e20, but the product of two needs 1e40 and
  // becomes infinite.
  const CMatrix3x3 huge = CMatrix3x3::MakeScale(1e20f, 1e20f, 0, 0);
  CRoot root;
  auto group = NamedGroup(L"g");
  group->SetMatrix(huge);
  auto plain = NamedGroup(L"x");
  auto scaled = NamedGroup(L"y");
  scaled->SetMatrix(huge);
  group->ChildAdd(plain);
  group->ChildAdd(scaled);
  root.ChildAdd(group);
  EXPECT_FALSE(group->CanUngroup());
  group->Ungroup();
  ASSERT_EQ(root.GetKids().size(), 1u);
  EXPECT_EQ(root.GetChild(0), group);
  EXPECT_EQ(group->GetParent(), &root);
  EXPECT_EQ(group->GetKids().size(), 2u);
  // This child comes first and its own product would be finite. Its unchanged matrix and its
  // change id of 1 show that all children are checked before the first one is moved.
  EXPECT_EQ(plain->GetMatrix(), CMatrix3x3());
  EXPECT_EQ(scaled->GetMatrix(), huge);
  EXPECT_EQ(plain->GetChangeID(), 1);
  EXPECT_EQ(root.GetChangeID(), 1);

  // Without the scaled child only the identity is left to multiply, so the same group can now be
  // dissolved and plain takes over the huge matrix.
  group->ChildRemove(scaled.get());
  EXPECT_TRUE(group->CanUngroup());
  group->Ungroup();
  EXPECT_EQ(root.GetChild(0), plain);
  EXPECT_EQ(plain->GetMatrix(), huge);
}

TEST(Clone, GroupAndRootCopyTheSubtree) {
  CRoot root;
  auto group = NamedGroup(L"g");
  group->SetFlags(1);
  group->SetChangeID(4);
  auto inner = NamedGroup(L"inner");
  group->ChildAdd(inner);
  root.ChildAdd(group);

  auto copy = group->Clone();
  EXPECT_EQ(copy->GetTypeName(), "Group");
  EXPECT_EQ(copy->GetUuid(), group->GetUuid());
  EXPECT_EQ(copy->GetFlags(), 1u);
  EXPECT_EQ(copy->GetChangeID(), 4);
  // The copy starts without a parent although the original sits under the root. Inside the copy,
  // children link to their copied parent and not to the original one.
  EXPECT_EQ(copy->GetParent(), nullptr);
  ASSERT_EQ(copy->GetKids().size(), 1u);
  EXPECT_NE(copy->GetKids().front(), inner);
  EXPECT_EQ(copy->GetKids().front()->GetUuid(), inner->GetUuid());
  EXPECT_EQ(copy->GetKids().front()->GetParent(), copy.get());

  auto rootCopy = root.Clone();
  EXPECT_EQ(rootCopy->GetTypeName(), "Root");
  EXPECT_FALSE(rootCopy->IsPathNode());
  EXPECT_EQ(rootCopy->GetKids().front()->GetKids().front()->GetName(), L"inner");
}

TEST(Clone, EveryKindKeepsItsUuidAndNodesMadeAfterwardsDrawTheirOwn) {
  CRoot root;
  auto group = NamedGroup(L"g");
  root.ChildAdd(group);
  group->ChildAdd(std::shared_ptr<CNode>(MakeBezierPath()));
  group->ChildAdd(std::shared_ptr<CNode>(MakeCardinalPath()));
  group->ChildAdd(std::shared_ptr<CNode>(MakeKyvBezierPath()));
  group->ChildAdd(std::shared_ptr<CNode>(MakeKyvCurvePath()));
  const std::unique_ptr<CNode> copy = root.Clone();
  EXPECT_EQ(copy->GetUuid(), root.GetUuid());
  const CNode& groupCopy = *copy->GetKids().front();
  EXPECT_EQ(groupCopy.GetUuid(), group->GetUuid());
  ASSERT_EQ(groupCopy.GetKids().size(), 4u);
  // Both lists are walked in step, which holds only because the sizes were asserted above and a
  // copy keeps the order.
  auto original = group->GetKids().begin();
  for (const auto& kid : groupCopy.GetKids()) {
    EXPECT_EQ(kid->GetTypeName(), (*original)->GetTypeName());
    EXPECT_EQ(kid->GetUuid(), (*original)->GetUuid());
    EXPECT_EQ(kid->GetChangeID(), (*original)->GetChangeID());
    ++original;
  }
  const KyvSoftware::UUID none{};
  // Built after the clone, to show that taking over uuids for a copy does not affect how later
  // nodes get theirs.
  CGroup fresh1, fresh2;
  EXPECT_NE(fresh1.GetUuid(), none);
  EXPECT_NE(fresh1.GetUuid(), fresh2.GetUuid());
  EXPECT_NE(fresh1.GetUuid(), root.GetUuid());
}

// Thousands of kids are copied on the cores: the copy is the same on one thread and on
// several, every kid in its place under its copied parent, groups of many inside too.
TEST(Clone, ThousandsOfKidsComeOutInOrderOnOneThreadAndOnSeveral) {
  for (const unsigned threads : {1u, 4u}) {
    SCOPED_TRACE(threads);
    // Has to be a named object that lives to the end of the round, so that the Clone below runs
    // with this thread count.
    const KyvSoftware::SharedThreadsScope pool(threads);
    CRoot root;
    for (int i = 0; i < 1200; ++i) {
      std::shared_ptr<CBezierPath> path = MakeBezierPath();
      const float x = static_cast<float>(i);
      path->AddSplitUpCurve(std::vector<KyvSoftware::CommonTypes::PointF>{{x, 0}, {x, 5}, {x + 5, 5}, {x + 5, 0}},
                            {StatesCornerNonCorner::Corner, StatesCornerNonCorner::NonCorner,
                             StatesCornerNonCorner::NonCorner, StatesCornerNonCorner::Corner});
      path->SetName(std::to_wstring(i));
      root.ChildAdd(path);
      if (i % 400 == 0) {
        auto group = NamedGroup(L"many");
        for (int k = 0; k < 300; ++k) group->ChildAdd(std::shared_ptr<CNode>(MakeBezierPath()));
        root.ChildAdd(group);
      }
    }
    // The root now has 1200 paths, 3 groups added at i = 0, 400 and 800, and this empty place:
    // 1204 entries, of which 1203 are copied. It comes last so that the walk in step below never
    // reaches it; further forward it would shift the pairs.
    root.ChildAdd(std::shared_ptr<CNode>());
    const std::unique_ptr<CNode> copy = root.Clone();
    // The empty place is left out.
    ASSERT_EQ(copy->GetKids().size(), root.GetKids().size() - 1);
    auto original = root.GetKids().begin();
    for (const auto& kid : copy->GetKids()) {
      ASSERT_NE(kid, nullptr);
      EXPECT_NE(kid, *original);
      EXPECT_EQ(kid->GetUuid(), (*original)->GetUuid());
      EXPECT_TRUE(SameSubtree(**original, *kid)) << KyvSoftware::Utf16ToUtf8(kid->GetName());
      EXPECT_EQ(kid->GetParent(), copy.get());
      for (const auto& inner : kid->GetKids()) EXPECT_EQ(inner->GetParent(), kid.get());
      ++original;
    }
  }
}

TEST(ConvertToGroup, ClonesTheChildrenAndOptionallyEmptiesTheRoot) {
  for (bool remove : {false, true}) {
    CRoot root;
    root.SetMatrix(CMatrix3x3::MakeTranslation(1, 1));
    auto a = NamedGroup(L"a");
    root.ChildAdd(a);
    auto group = root.ConvertToGroup(remove);
    EXPECT_EQ(group->GetName(), L"Group");
    // The root's translation is not handed on: the group starts with the identity and a uuid of
    // its own, while the cloned children keep theirs.
    EXPECT_EQ(group->GetMatrix(), CMatrix3x3());
    EXPECT_NE(group->GetUuid(), root.GetUuid());
    ASSERT_EQ(group->GetKids().size(), 1u);
    EXPECT_EQ(group->GetKids().front()->GetUuid(), a->GetUuid());
    EXPECT_NE(group->GetKids().front(), a);
    EXPECT_EQ(root.GetKids().size(), remove ? 0u : 1u);
    // Holds for both values of remove. Emptying the root leaves the link of the original child
    // alone, and the group holds clones only.
    EXPECT_EQ(a->GetParent(), &root);
  }
}

TEST(GroupChunk, EmptyGroupLayout) {
  CGroup g;
  // The name is set so that the size below does not depend on a default one.
  g.SetName(L"");
  const Bytes bytes = Written([&](Stream& s) { g.WriteChunk(s); });
  ASSERT_EQ(bytes.size(), 51u);
  // Bytes 4 to 7 hold the length of the whole chunk, lowest byte first. It counts itself in: 8
  // bytes of header, 42 of basic data and 1 for the child count make 51.
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 8), (Bytes{0x02, 0x01, 0x01, 0x00, 51, 0, 0, 0}));
  EXPECT_EQ(bytes.back(), 0x00);  // no children
}

TEST(GroupChunk, LengthIsPatchedWhenAChildThrows) {
  CGroup g;
  g.SetName(L"");
  g.ChildAdd(std::make_shared<ThrowingNode>());
  Stream s;
  EXPECT_THROW(g.WriteChunk(s), std::runtime_error);
  // header 8 + basic 42 + count 1 + the child's 2 bytes
  ASSERT_EQ(s.Bytes().size(), 53u);
  // The length includes the two bytes of the failed child, so the header matches what is really in
  // the stream even though the exception left WriteChunk early.
  EXPECT_EQ(Bytes(s.Bytes().begin() + 4, s.Bytes().begin() + 8), (Bytes{53, 0, 0, 0}));
}

TEST(WriteKidsChunkFn, WritesTheChildChunk) {
  auto g = NamedGroup(L"");
  Stream s;
  CGroupBase::WriteKidsChunkFn(g, &s);
  // The function adds nothing before or after the child's own chunk, so both ways must give the
  // same bytes.
  EXPECT_EQ(s.Bytes(), Written([&](Stream& o) { g->WriteChunk(o); }));
}

}  // namespace group_test
