/*
 * Applies a transform to the current selection and checks three results: the matrices of the
 * nodes, the undo entry and the change event. The transform is given in page terms, so the tests
 * compare GetMatrix, a node's own matrix, with GetCTM, its place on the page. Every test builds
 * its own Drawing and selects nodes first; where logs are used they start after that, so they hold
 * just what ApplyTransform causes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "document/selection/SelectionEditingSupport.h"

namespace transform_selection_test {

using namespace KyvSoftware::RorodIdev;
using namespace SelectionTest;
using DocumentTest::DidStoreLog;
using DocumentTest::Event;
using DocumentTest::EventLog;
using DocumentTest::Root;
using DocumentTest::Square;
using Localization::LocalizableString;

namespace {

const LocalizableString kMove{"undo.move", "Move"};

// Top level: the group "G" (scaled by 2) holding "p" and "q", then "r".
struct Drawing {
  std::unique_ptr<IDocument> document = MakeDocument();
  std::shared_ptr<CKyvCurvePath> p = Square(0, 0, 10, L"p");
  std::shared_ptr<CKyvCurvePath> q = Square(20, 0, 10, L"q");
  // Members are initialised in the order they are declared, so p and q must stay above G, which
  // takes them in.
  std::shared_ptr<CGroup> G = MakeGroup(L"G", {p, q});
  std::shared_ptr<CKyvCurvePath> r = Square(100, 0, 10, L"r");
  Drawing() {
    G->SetMatrix(CMatrix3x3::MakeScale(2, 2, 0, 0));
    Root(*document).ChildAdd(G);
    Root(*document).ChildAdd(r);
  }
  ISelection& Selection() { return *document->Selection(); }
};

TEST(ApplyTransform, ActsOnThePageWhateverGroupsLieAbove) {
  Drawing d;
  Select({d.p.get()});
  // Read before the transform, as the expected page matrix is built from it.
  const CMatrix3x3 pageBefore = d.p->GetCTM();
  DidStoreLog stores(*d.document);
  EventLog log;
  // Only the address matters: it must come back unchanged in the event.
  int sender = 0;

  d.Selection().ApplyTransform(CMatrix3x3::MakeTranslation(10, 0), true, &sender, kMove);
  // 10 on the page is 5 inside a group scaled by 2.
  EXPECT_EQ(d.p->GetMatrix(), CMatrix3x3::MakeTranslation(5, 0));
  // The new transform stands on the left, so it acts after everything that placed the path before.
  EXPECT_EQ(d.p->GetCTM(), CMatrix3x3::MakeTranslation(10, 0) * pageBefore);
  EXPECT_EQ(d.q->GetMatrix(), CMatrix3x3());
  EXPECT_EQ(d.G->GetMatrix(), CMatrix3x3::MakeScale(2, 2, 0, 0));
  EXPECT_EQ(stores.calls, (std::vector<DidStoreLog::Call>{{d.document.get(), kMove}}));
  EXPECT_EQ(log.events, (std::vector<Event>{{d.document.get(), "change 0", &sender}}));

  EXPECT_EQ(UndoAll(*d.document), std::vector<std::string>{"undo.move"});
  // The path is looked up again by name, so the check does not rely on undo keeping the same
  // object.
  EXPECT_EQ(Find(Root(*d.document), L"p")->GetMatrix(), CMatrix3x3());
}

TEST(ApplyTransform, ASelectedGroupKeepsItsMatrixWhileItsPathsMove) {
  Drawing d;
  Select({d.G.get()});
  const int groupId = d.G->GetChangeID();
  const int pId = d.p->GetChangeID();
  const int qId = d.q->GetChangeID();
  const int rId = d.r->GetChangeID();
  // Rows come first: x' = -y and y' = x, a quarter turn that takes (10, 0) to (0, 10).
  const CMatrix3x3 rotate({0, -1, 0, 1, 0, 0, 0, 0, 1});
  const CMatrix3x3 pBefore = d.p->GetCTM();
  const CMatrix3x3 qBefore = d.q->GetCTM();

  d.Selection().ApplyTransform(rotate, true, nullptr, kMove);
  EXPECT_EQ(d.G->GetMatrix(), CMatrix3x3::MakeScale(2, 2, 0, 0));
  EXPECT_TRUE(Near(d.p->GetCTM(), rotate * pBefore));
  EXPECT_TRUE(Near(d.q->GetCTM(), rotate * qBefore));
  EXPECT_GT(d.p->GetChangeID(), pId);
  EXPECT_GT(d.q->GetChangeID(), qId);
  // The group's id rises although its own matrix is unchanged, because its contents moved; r lies
  // outside and keeps its id.
  EXPECT_GT(d.G->GetChangeID(), groupId);
  EXPECT_EQ(d.r->GetChangeID(), rId);
}

TEST(ApplyTransform, WithoutASelectedPathNothingHappens) {
  Drawing d;
  auto empty = MakeGroup(L"empty", {});
  Root(*d.document).ChildAdd(empty);
  // The first pass has no selection, the second only a group without paths. Both share one
  // drawing, so anything stored in the first would show in the second.
  for (const bool selectEmptyGroup : {false, true}) {
    if (selectEmptyGroup) Select({empty.get()});
    DidStoreLog stores(*d.document);
    EventLog log;
    d.Selection().ApplyTransform(CMatrix3x3::MakeTranslation(10, 0), true, nullptr, kMove);
    EXPECT_TRUE(stores.calls.empty()) << selectEmptyGroup;
    EXPECT_TRUE(log.events.empty()) << selectEmptyGroup;
    EXPECT_FALSE(d.document->UndoRedo()->CanUndo()) << selectEmptyGroup;
  }
}

TEST(ApplyTransform, WithoutStoringUndoOnlyTheNoticeIsSent) {
  Drawing d;
  Select({d.r.get()});
  DidStoreLog stores(*d.document);
  EventLog log;
  int sender = 0;
  d.Selection().ApplyTransform(CMatrix3x3::MakeTranslation(0, 3), false, &sender, kMove);
  EXPECT_EQ(d.r->GetMatrix(), CMatrix3x3::MakeTranslation(0, 3));
  EXPECT_TRUE(stores.calls.empty());
  EXPECT_FALSE(d.document->UndoRedo()->CanUndo());
  EXPECT_EQ(log.events, (std::vector<Event>{{d.document.get(), "change 0", &sender}}));
}

TEST(ApplyTransform, APathInAGroupScaledToNothingStaysAsItIs) {
  Drawing d;
  // A zero x scale has no inverse: no matrix of p could move it by 10 on the page. The other
  // selected path, r, must still move.
  d.G->SetMatrix(CMatrix3x3::MakeScale(0, 2, 0, 0));
  Select({d.p.get(), d.r.get()});
  d.Selection().ApplyTransform(CMatrix3x3::MakeTranslation(10, 0), true, nullptr, kMove);
  EXPECT_EQ(d.p->GetMatrix(), CMatrix3x3());
  EXPECT_EQ(d.r->GetMatrix(), CMatrix3x3::MakeTranslation(10, 0));

  // With only such a path selected nothing changes, so nothing is recorded or announced.
  Drawing only;
  only.G->SetMatrix(CMatrix3x3::MakeScale(0, 0, 0, 0));
  Select({only.p.get()});
  EventLog log;
  only.Selection().ApplyTransform(CMatrix3x3::MakeTranslation(10, 0), true, nullptr, kMove);
  // Dividing by a zero determinant would leave infinities or NaN in the matrix.
  for (float v : only.p->GetMatrix().m) EXPECT_TRUE(std::isfinite(v));
  EXPECT_EQ(only.p->GetMatrix(), CMatrix3x3());
  EXPECT_TRUE(log.events.empty());
  EXPECT_FALSE(only.document->UndoRedo()->CanUndo());
}

}  // namespace

}  // namespace transform_selection_test
