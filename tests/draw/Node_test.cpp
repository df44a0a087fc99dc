/*
 * Exercises the behaviour that groups and roots share as tree nodes: the binary basic section,
 * transforms chained through parents, flags, change ids, identity and the parent link. Most cases
 * build a small tree by hand with ChildAdd, which sets the parent link that GetCTM, GetPTM and the
 * upward walk of IncrementChangeIDDeep then follow. The section tests write a node to bytes, check
 * sizes or offsets and read the bytes into a fresh group. Children are held by shared pointers
 * while the link upward does not own, so the last tests turn on the order in which nodes are
 * destroyed.
 */
#include "draw/Node.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>

#include "draw/TestBytes.h"
#include "draw/Group.h"
#include "draw/Root.h"

namespace node_test {

using namespace KyvSoftware::RorodIdev;
using DrawTest::Bytes;
using DrawTest::Stream;
using DrawTest::Written;
using KyvSoftware::CommonTypes::PointF;

TEST(NodeBasicSection, SizeFollowsTheName) {
  const struct {
    std::wstring name;
    // A fixed part of 42 bytes, then two bytes for each character: 42 + 2 * 3 = 48 for "abc".
    std::size_t bytes;
  } cases[] = {{L"", 42}, {L"abc", 48}};
  for (const auto& c : cases) {
    CGroup g;
    g.SetName(c.name);
    EXPECT_EQ(Written([&](Stream& s) { g.WriteChunkBasic(s); }).size(), c.bytes);
  }
}

TEST(NodeBasicSection, LayoutAndRoundTrip) {
  CGroup g;
  g.SetMatrix(CMatrix3x3({1, 0, 2.5f, 0, 1, -3, 0, 0, 1}));
  g.SetName(L"Ab");
  const Bytes bytes = Written([&](Stream& s) { g.WriteChunkBasic(s); });
  ASSERT_EQ(bytes.size(), 46u);
  // The third matrix value starts at byte 2 * 4 = 8, low byte first. The 24 bytes before the UUID
  // have room for six floats, so the matrix's last row 0, 0, 1 is not stored, yet it must be there
  // again after reading.
  EXPECT_EQ(Bytes(bytes.begin() + 8, bytes.begin() + 12), (Bytes{0x00, 0x00, 0x20, 0x40}));  // 2.5f
  EXPECT_EQ(Bytes(bytes.begin() + 24, bytes.begin() + 40), Bytes(g.GetUuid().bytes.begin(), g.GetUuid().bytes.end()));
  // A 16-bit count of characters, not bytes, comes before the name; no terminator follows.
  EXPECT_EQ(Bytes(bytes.begin() + 40, bytes.end()), (Bytes{0x02, 0x00, 0x41, 0x00, 0x62, 0x00}));

  CGroup back;
  Stream in(bytes);
  EXPECT_TRUE(back.ReadChunkBasic(in));
  EXPECT_EQ(back.GetMatrix(), g.GetMatrix());
  EXPECT_EQ(back.GetUuid(), g.GetUuid());
  EXPECT_EQ(back.GetName(), L"Ab");
}

TEST(NodeBasicSection, OverlongNameIsCutToWhatTheCountCanSay) {
  const struct {
    std::wstring name;
    // Characters expected to survive. The count's 16 bits end at 65535; the last case has 65534 +
    // 2 = 65536 characters, and a plain cut at the limit would leave half a surrogate pair.
    std::size_t kept;
  } cases[] = {
      {std::wstring(70000, L'x'), 65535},
      {std::wstring(65535, L'x'), 65535},
      // A pair that would straddle the limit is dropped whole.
      {std::wstring(65534, L'x') + std::wstring{wchar_t(0xD83D), wchar_t(0xDE00)}, 65534},
  };
  for (const auto& c : cases) {
    CGroup g;
    g.SetName(c.name);
    const Bytes bytes = Written([&](Stream& s) { g.WriteChunkBasic(s); });
    EXPECT_EQ(bytes.size(), 42 + 2 * c.kept);
    CGroup back;
    Stream in(bytes);
    EXPECT_TRUE(back.ReadChunkBasic(in));
    EXPECT_EQ(back.GetName(), c.name.substr(0, c.kept));
  }
}

TEST(NodeBasicSection, CutShortIsReported) {
  CGroup g;
  g.SetName(L"name");
  const Bytes bytes = Written([&](Stream& s) { g.WriteChunkBasic(s); });
  // Tries each proper prefix, from no bytes up to one byte less than the whole section, so a cut
  // inside the matrix, UUID, count or name must make the read fail.
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    Stream in(Bytes(bytes.begin(), bytes.begin() + static_cast<long>(n)));
    CGroup back;
    EXPECT_FALSE(back.ReadChunkBasic(in)) << n;
  }
}

TEST(NodeTransform, ChainOfThreeLevels) {
  CRoot root;
  auto group = std::make_shared<CGroup>();
  group->SetMatrix(CMatrix3x3::MakeTranslation(10, 0));
  auto child = std::make_shared<CGroup>();
  child->SetMatrix(CMatrix3x3::MakeScale(2, 2, 0, 0));
  root.ChildAdd(group);
  group->ChildAdd(child);
  // The node's own matrix applies first, then its parent's: (1, 1) scales to (2, 2) and moves to
  // (12, 2). The opposite order would give (22, 2).
  EXPECT_EQ(child->GetCTM().Transform({1, 1}), (PointF{12, 2}));
  // The parent's total transform leaves out the child's own scale; the root's matrix is still the
  // identity, so the group's matrix remains.
  EXPECT_EQ(child->GetPTM(), group->GetMatrix());
}

TEST(NodeTransform, WithoutParent) {
  CGroup g;
  g.SetMatrix(CMatrix3x3::MakeScale(3, 3, 1, 1));
  EXPECT_EQ(g.GetCTM(), g.GetMatrix());
  EXPECT_EQ(g.GetPTM(), CMatrix3x3());
}

TEST(Node, NewNodeDefaults) {
  CGroup a;
  CGroup b;
  EXPECT_EQ(a.GetFlags(), 0u);
  // Ids start at 1, which the increment tests below count from.
  EXPECT_EQ(a.GetChangeID(), 1);
  EXPECT_EQ(a.GetParent(), nullptr);
  EXPECT_NE(a.GetUuid(), b.GetUuid());
  EXPECT_EQ(a.GetUuid().bytes[6] >> 4, 4);  // version 4
  EXPECT_EQ(CRoot().GetName(), L"");
  EXPECT_EQ(a.GetName(), L"Group");
}

TEST(Node, FlagOperationsLeaveTheChangeId) {
  CGroup g;
  g.AddFlags(0x11);
  g.RemoveFlags(0x10);
  // Toggling works bit by bit: 0x11 less 0x10 is 0x01, and flipping 0x3 clears bit 0 and sets bit
  // 1, leaving 0x2.
  g.ToggleFlags(0x3);
  EXPECT_EQ(g.GetFlags(), 0x2u);
  g.SetFlags(0x10);
  EXPECT_EQ(g.GetFlags(), 0x10u);
  EXPECT_EQ(g.GetChangeID(), 1);
}

TEST(Node, CopyFromTakesIdentityButKeepsPlaceInTree) {
  CRoot root;
  auto target = std::make_shared<CGroup>();
  root.ChildAdd(target);
  // The source has no children, so the count of 1 checked below shows that copying leaves the
  // target's own children alone.
  target->ChildAdd(std::make_shared<CGroup>());
  CGroup source;
  source.SetName(L"src");
  source.SetChangeID(7);
  source.SetFlags(1);
  source.SetMatrix(CMatrix3x3({1, 2, 3, 4, 5, 6, 7, 8, 9}));
  target->CopyFrom(source);
  EXPECT_EQ(target->GetUuid(), source.GetUuid());
  EXPECT_EQ(target->GetChangeID(), 7);
  EXPECT_EQ(target->GetName(), L"src");
  EXPECT_EQ(target->GetFlags(), 1u);
  EXPECT_EQ(target->GetMatrix(), source.GetMatrix());
  EXPECT_EQ(target->GetKids().size(), 1u);
  EXPECT_EQ(target->GetParent(), &root);
}

TEST(Node, IncrementChangeIdDeep) {
  CRoot root;
  auto top = std::make_shared<CGroup>();
  auto node = std::make_shared<CGroup>();
  auto a = std::make_shared<CGroup>();
  auto b = std::make_shared<CGroup>();
  root.ChildAdd(top);
  top->ChildAdd(node);
  node->ChildAdd(a);
  node->ChildAdd(b);

  // With false the node and its descendants are raised and the ancestors stay; with true the
  // ancestors up to the root are raised as well.
  CNode::IncrementChangeIDDeep(*node, false);
  EXPECT_EQ(node->GetChangeID(), 2);
  EXPECT_EQ(a->GetChangeID(), 2);
  EXPECT_EQ(b->GetChangeID(), 2);
  EXPECT_EQ(top->GetChangeID(), 1);
  EXPECT_EQ(root.GetChangeID(), 1);

  CNode::IncrementChangeIDDeep(*node, true);
  EXPECT_EQ(a->GetChangeID(), 3);
  EXPECT_EQ(top->GetChangeID(), 2);
  EXPECT_EQ(root.GetChangeID(), 2);

  // The largest id moves on to a new value instead of overflowing.
  b->SetChangeID(std::numeric_limits<std::int32_t>::max());
  // The root is put at the limit too, so the wrap is checked both on the starting node and on the
  // way up.
  root.SetChangeID(std::numeric_limits<std::int32_t>::max());
  CNode::IncrementChangeIDDeep(*b, true);
  EXPECT_EQ(b->GetChangeID(), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(root.GetChangeID(), std::numeric_limits<std::int32_t>::min());
}

TEST(Node, ResetObjIdsGivesEveryNodeANewIdentity) {
  CGroup g;
  auto a = std::make_shared<CGroup>();
  auto b = std::make_shared<CGroup>();
  g.ChildAdd(a);
  a->ChildAdd(b);
  g.SetChangeID(5);
  b->SetChangeID(9);
  const std::set<KyvSoftware::UUID> before{g.GetUuid(), a->GetUuid(), b->GetUuid()};
  CNode::ResetObjIDsChangeIDsDeep(g);
  const std::set<KyvSoftware::UUID> after{g.GetUuid(), a->GetUuid(), b->GetUuid()};
  // Three distinct values rule out one new UUID being shared by the whole subtree; the loop then
  // rules out any old one being reused.
  EXPECT_EQ(after.size(), 3u);
  for (const auto& u : after) EXPECT_EQ(before.count(u), 0u);
  EXPECT_EQ(g.GetChangeID(), 1);
  EXPECT_EQ(b->GetChangeID(), 1);
}

// Parent links do not own: a node outliving its parent must not reach it.
TEST(NodeParentLink, ClearedWhenTheParentIsDestroyed) {
  std::shared_ptr<CNode> kept;
  std::shared_ptr<CNode> removed;
  {
    auto root = std::make_unique<CRoot>();
    auto group = std::make_shared<CGroup>();
    group->SetMatrix(CMatrix3x3::MakeTranslation(5, 0));
    kept = std::make_shared<CGroup>();
    removed = std::make_shared<CGroup>();
    root->ChildAdd(group);
    group->ChildAdd(kept);
    group->ChildAdd(removed);
    // Once removed, the node is no longer among the group's children, yet its link must still be
    // cleared when the group dies. Walking the child list alone would miss it.
    ASSERT_TRUE(group->ChildRemove(removed.get()));
    EXPECT_EQ(removed->GetParent(), group.get());  // removal by pointer keeps the link
  }
  // Leaving the block releases the local group pointer and then the root, which held the last
  // reference to the group. The two children live on through the outer pointers.
  EXPECT_EQ(kept->GetParent(), nullptr);
  EXPECT_EQ(removed->GetParent(), nullptr);
  EXPECT_EQ(kept->GetCTM(), CMatrix3x3());
  // Walks upward from the orphan, which would touch a destroyed group if the link had stayed; the
  // id goes from 1 to 2.
  CNode::IncrementChangeIDDeep(*kept, true);
  EXPECT_EQ(kept->GetChangeID(), 2);
}

TEST(NodeParentLink, SharedNodeFollowsTheLastAdopter) {
  auto shared = std::make_shared<CGroup>();
  CRoot live;
  {
    CRoot snapshot;
    live.ChildAdd(shared);
    snapshot.ChildAdd(shared);
    EXPECT_EQ(shared->GetParent(), &snapshot);
  }
  // The link belonged to the snapshot, so its end clears it. It does not fall back to the other
  // root, although that one still holds the node at index 0.
  EXPECT_EQ(shared->GetParent(), nullptr);
  EXPECT_EQ(live.IndexOfChild(shared.get()), KyvSoftware::optional<unsigned>(0u));
}

}  // namespace node_test
