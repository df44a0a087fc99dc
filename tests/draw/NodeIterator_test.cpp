/*
 * Checks the order, the end behaviour and the ownership of the node walks, and which node kinds a
 * visitor reacts to. The walks are pre-order: a node comes before its children. Most tests turn a
 * walk into a string of names, so one comparison covers both the order and the set of nodes
 * visited. The walk over shared pointers differs from the others in that it yields null entries
 * and keeps pending nodes alive.
 */
#include "draw/NodeIterator.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "draw/CardinalPath.h"
#include "draw/Group.h"
#include "draw/KyvBezierPath.h"
#include "draw/KyvCurvePath.h"
#include "draw/BezierPath.h"
#include "draw/NodeVisitor.h"
#include "draw/Root.h"

namespace node_iterator_test {

using namespace KyvSoftware::RorodIdev;

namespace {

using ForwardIterator = CNodeIteratorPR<false, CNode>;

std::shared_ptr<CGroup> Named(const wchar_t* name) {
  auto g = std::make_shared<CGroup>();
  g->SetName(name);
  return g;
}

// R { A { a1 a2 } B }
struct Tree {
  CRoot root;
  std::shared_ptr<CGroup> a = Named(L"A");
  std::shared_ptr<CGroup> a1 = Named(L"a1");
  std::shared_ptr<CGroup> a2 = Named(L"a2");
  std::shared_ptr<CGroup> b = Named(L"B");
  Tree() {
    root.SetName(L"R");
    a->ChildAdd(a1);
    a->ChildAdd(a2);
    root.ChildAdd(a);
    root.ChildAdd(b);
  }
};

template <class Range>
std::wstring Names(const Range& range) {
  std::wstring out;
  for (const auto& n : range) out += n.GetName() + L",";
  return out;
}

}  // namespace

TEST(NodeIterator, ForwardReverseAndReadOnlyWalks) {
  Tree t;
  EXPECT_EQ(Names(NodeRange(t.root)), L"R,A,a1,a2,B,");
  EXPECT_EQ(Names(NodeRangeC(t.root)), L"R,A,a1,a2,B,");
  // Not the forward order backwards: a parent still precedes its children, and only siblings are
  // taken last to first, so A comes after B but before a2 and a1.
  EXPECT_EQ(Names(NodeRangeR(t.root)), L"R,B,A,a2,a1,");
  EXPECT_EQ(Names(NodeRange(*t.a)), L"A,a1,a2,");
  EXPECT_EQ(Names(NodeRange(*t.b)), L"B,");  // a childless node visits only itself
}

TEST(NodeIterator, NullEntriesArePassedOver) {
  Tree t;
  t.a->GetKids().insert(std::next(t.a->GetKids().begin()), nullptr);
  EXPECT_EQ(Names(NodeRange(t.root)), L"R,A,a1,a2,B,");
  EXPECT_EQ(Names(NodeRangeR(t.root)), L"R,B,A,a2,a1,");
}

TEST(NodeIterator, EndIteratorsCompareAndRefuseAccess) {
  Tree t;
  ForwardIterator it(&t.root);
  EXPECT_EQ(&*it, &t.root);
  EXPECT_TRUE(it != end(t.root));
  EXPECT_TRUE(it.end() == end(t.root));
  EXPECT_FALSE(ForwardIterator(t.b.get()).end() == end(t.root));  // other start node
  // The tree has five nodes: four steps reach A, a1, a2 and B, and the fifth reaches the end.
  for (int i = 0; i < 5; ++i) ++it;
  EXPECT_TRUE(it == end(t.root));
  try {
    *it;
    FAIL() << "dereferencing an end iterator must throw";
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "Incorrect iterator access");
  }
  EXPECT_THROW(++it, std::out_of_range);
  EXPECT_TRUE(ForwardIterator(nullptr) == ForwardIterator(nullptr).end());
}

TEST(NodeIterator, SharedWalkVisitsNullEntriesAndKeepsDroppedNodesAlive) {
  Tree t;
  t.a->GetKids().insert(std::next(t.a->GetKids().begin()), nullptr);
  const std::shared_ptr<CNode> start(&t.root, [](CNode*) {});  // not owned
  std::wstring names;
  CNodeIterator it(start);
  EXPECT_TRUE(it == CNodeIterator(start));
  EXPECT_FALSE(it == end(start));
  for (; it != end(start); ++it) names += *it ? (*it)->GetName() + L"," : L"null,";
  EXPECT_EQ(names, L"R,A,a1,null,a2,B,");
  EXPECT_THROW(*it, std::out_of_range);
  EXPECT_THROW(++it, std::out_of_range);

  // A node the tree drops while it waits on the stack is still visited.
  CNodeIterator walk(start);
  ++walk;  // A is on top, B below it
  const std::weak_ptr<CGroup> b = t.b;
  t.root.GetKids().pop_back();
  // With the list entry and this pointer gone, the walk's stack is the last owner of B.
  t.b.reset();
  ASSERT_FALSE(b.expired());
  // From A the four steps land on a1, the null entry, a2 and B.
  for (int i = 0; i < 4; ++i) ++walk;
  EXPECT_EQ((*walk)->GetName(), L"B");
  // Stepping past B releases it, which is why the weak pointer has expired below.
  ++walk;
  EXPECT_TRUE(walk == end(start));
  EXPECT_TRUE(b.expired());

  // A null start is one null entry, with nothing below it.
  CNodeIterator none{std::shared_ptr<CNode>()};
  EXPECT_TRUE(*none == nullptr);
  ++none;
  EXPECT_TRUE(none == end(std::shared_ptr<CNode>()));
  EXPECT_FALSE(CNodeIterator(t.a).end() == end(start));  // other node
}

TEST(NodeIterator, FilteredWalkPrunesBelowRejectedNodes) {
  Tree t;
  // The predicate decides about descending, not about visiting: A is rejected yet still listed,
  // and only a1 and a2 are left out.
  EXPECT_EQ(Names(NodeRangeFiltered(t.root, [&](CNode& n) { return &n != t.a.get(); })), L"R,A,B,");
  EXPECT_EQ(Names(NodeRangeFiltered(t.root, [](CNode&) { return false; })), L"R,");

  CNodeIteratorFiltered empty(&t.root, {});
  // Reading the start node does not call the predicate. Advancing does, and calling an empty
  // std::function throws.
  EXPECT_EQ(&*empty, &t.root);
  EXPECT_THROW(++empty, std::bad_function_call);
}

TEST(NodeVisitor, CallsTheFunctionOfTheEditableKindOnly) {
  CRoot root;
  root.ChildAdd(std::unique_ptr<CNode>(MakeCardinalPath()));
  root.ChildAdd(std::unique_ptr<CNode>(MakeKyvCurvePath()));
  root.ChildAdd(std::unique_ptr<CNode>(MakeKyvBezierPath()));
  root.ChildAdd(std::unique_ptr<CNode>(MakeBezierPath()));
  root.ChildAdd(std::make_shared<CGroup>());

  std::string seen;
  Visitor<false> visitor{[&](CCardinalPath&) { seen += "C"; }, [&](CKyvCurvePath&) { seen += "c"; },
                         [&](CKyvBezierPath&) { seen += "B"; }};
  for (CNode& n : NodeRange(root)) VisitLeafNode(n, visitor);
  // The plain Bezier path and the group add no letter, having no function in this visitor.
  EXPECT_EQ(seen, "CcB");

  seen.clear();
  // Kinds whose function is left empty are passed over without a throw, unlike the empty predicate
  // of the filtered walk.
  Visitor<true> onlyCurves{{}, [&](const CKyvCurvePath&) { seen += "c"; }, {}};
  for (const CNode& n : NodeRangeC(root)) VisitLeafNode(n, onlyCurves);
  EXPECT_EQ(seen, "c");
}

}  // namespace node_iterator_test
