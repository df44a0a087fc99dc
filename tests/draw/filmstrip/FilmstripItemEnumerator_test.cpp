/*
 * Checks a callable that walks a drawing one node per call, each parent before its children, and
 * numbers the nodes from 0. The end is an item with a null node, which further calls repeat. The
 * walk keeps its own place and holds the nodes still waiting, so copies go on independently and
 * removals from the drawing do not cut it short.
 */
#include "draw/filmstrip/FilmstripItemEnumerator.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "draw/Group.h"
#include "draw/Root.h"
#include "draw/render/RenderTestSupport.h"

namespace filmstrip_item_enumerator_test {

using namespace KyvSoftware::RorodIdev;

namespace {

// Root -> G (P1, P2), P3.
struct Tree {
  // The members are built before this body runs, so the nodes exist when they are linked. The
  // order of the ChildAdd calls is the order the walk must follow.
  Tree() {
    g->ChildAdd(p1);
    g->ChildAdd(p2);
    root.ChildAdd(g);
    root.ChildAdd(p3);
  }
  CRoot root;
  std::shared_ptr<CGroup> g = std::make_shared<CGroup>();
  std::shared_ptr<CNode> p1 = RenderTest::FilledRect(0, 0, 1, 1);
  std::shared_ptr<CNode> p2 = RenderTest::FilledRect(0, 0, 2, 2);
  std::shared_ptr<CNode> p3 = RenderTest::FilledRect(0, 0, 3, 3);
};

void ExpectItem(const FilmstripEnumItem& item, const CNode* node, std::int64_t number) {
  EXPECT_EQ(item.node, node);
  EXPECT_EQ(item.number, number);
  EXPECT_EQ(item.weakNode.lock().get(), node);
}

void ExpectEmpty(const FilmstripEnumItem& item) {
  EXPECT_EQ(item.node, nullptr);
  EXPECT_EQ(item.number, 0);
  EXPECT_TRUE(item.weakNode.expired());
}

}  // namespace

TEST(FilmstripItemEnumerator, WalksGroupsBeforeTheirChildrenAndSkipsTheRoot) {
  Tree t;
  FilmstripItemEnumerator next = MakeFilmstripItemEnumerator(&t.root);
  ExpectItem(next(), t.g.get(), 0);
  ExpectItem(next(), t.p1.get(), 1);
  ExpectItem(next(), t.p2.get(), 2);
  ExpectItem(next(), t.p3.get(), 3);
  for (int i = 0; i < 3; ++i) ExpectEmpty(next());
}

// Unlike a root, a group given as the start is itself the first item. P3 lies outside the group
// and is not met.
TEST(FilmstripItemEnumerator, FromAGroupItselfFirst) {
  Tree t;
  FilmstripItemEnumerator next = MakeFilmstripItemEnumerator(t.g.get());
  EXPECT_EQ(next().node, t.g.get());
  ExpectItem(next(), t.p1.get(), 1);
  ExpectItem(next(), t.p2.get(), 2);
  ExpectEmpty(next());
}

TEST(FilmstripItemEnumerator, NothingToWalk) {
  CRoot root;
  ExpectEmpty(MakeFilmstripItemEnumerator(&root)());
  ExpectEmpty(MakeFilmstripItemEnumerator(nullptr)());
}

TEST(FilmstripItemEnumerator, CopyGoesOnFromTheSamePlace) {
  Tree t;
  FilmstripItemEnumerator next = MakeFilmstripItemEnumerator(&t.root);
  next();
  next();
  // Taken after G and P1. If the two shared their place, advancing the copy would make next skip
  // P2 and P3.
  FilmstripItemEnumerator copy = next;
  ExpectItem(copy(), t.p2.get(), 2);
  ExpectItem(copy(), t.p3.get(), 3);
  ExpectItem(next(), t.p2.get(), 2);
  ExpectItem(next(), t.p3.get(), 3);
  ExpectEmpty(copy());
  ExpectEmpty(next());
}

TEST(FilmstripItemEnumerator, NodeDroppedDuringTheWalkIsStillMet) {
  Tree t;
  FilmstripItemEnumerator next = MakeFilmstripItemEnumerator(&t.root);
  EXPECT_EQ(next().node, t.g.get());  // P3 now waits on the walk's stack
  std::weak_ptr<CNode> watch = t.p3;
  t.root.ChildRemove(t.p3.get());
  t.p3.reset();
  // The drawing and the test have both let go of P3, so only the walk keeps it alive here.
  EXPECT_FALSE(watch.expired());
  next();
  next();
  const FilmstripEnumItem item = next();
  // The walk gave up its hold when it returned this item, so the node is already destroyed. The
  // pointer may only be compared with null, and weakNode is what tells whether a node can still be
  // used.
  EXPECT_NE(item.node, nullptr);
  EXPECT_EQ(item.number, 3);
  // The walk has passed it: nothing holds it any more, and the weak reference tells.
  EXPECT_TRUE(item.weakNode.expired());
  ExpectEmpty(next());
}

}  // namespace filmstrip_item_enumerator_test
