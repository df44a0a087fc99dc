// The flat object list over a drawing of groups and paths: rows by depth made on request,
// the drawing's selection shown, and the user's clicks written into the nodes with the
// single-group rule.
#include "ui/objecttree/QuickFilmstrip.h"

#include <gtest/gtest.h>

#include <QTableView>
#include <QTest>

#include "app/ui/TestSupport.h"
#include "document/DocumentNotifications.h"
#include "document/DocumentTestSupport.h"
#include "document/IDocument.h"
#include "draw/Group.h"
#include "draw/Root.h"
#include "export/ExportTestDrawings.h"
#include "ui/objecttree/FilmstripTreeVC.h"

namespace quick_filmstrip_test {

namespace {

namespace RI = KyvSoftware::RorodIdev;
using DocumentTest::IsSelected;

// A fixed drawing of eight nodes is shown in the flat list, and the tests compare the nodes'
// selected flags with the rows the list reports. Some tests ask the list directly without a view;
// others load the view and send mouse clicks to its table. On a click the list first keeps a
// snapshot of the selected nodes, then compares it with the new rows, writes the flags and
// announces the change under its own sender. The fixture records the senders of selection changes,
// which tells a write by the list from a mere display of the drawing's state.
std::shared_ptr<RI::CKyvCurvePath> Path(float x, float y) {
  return RI::ExportTesting::ColouredPath(RI::ExportTesting::Square(x, y, x + 80, y + 80), true, RI::ExportTesting::kRed);
}

// Rows: 0 G, 1 a, 2 b, 3 s, 4 H, 5 I, 6 J, 7 d (depths 1 2 2 1 1 2 3 4).
struct Drawing {
  RI::CNode* G;
  RI::CNode* a;
  RI::CNode* b;
  RI::CNode* s;
  RI::CNode* H;
  RI::CNode* I;
  RI::CNode* J;
  RI::CNode* d;
  // The order is that of the rows, so an index into this vector is also a row number.
  std::vector<RI::CNode*> Nodes() const { return {G, a, b, s, H, I, J, d}; }
};

// The tree takes shared ownership of the nodes, and the returned raw pointers are valid only while
// something still holds them. The order of the calls fixes the rows: G with a and b gives 0 to 2,
// s gives 3, and the nested H, I, J, d give 4 to 7.
Drawing PutDrawing(RI::IDocument& document) {
  auto G = std::make_shared<RI::CGroup>();
  auto a = Path(0, 0), b = Path(100, 0), s = Path(0, 200), d = Path(200, 200);
  G->ChildAdd(a);
  G->ChildAdd(b);
  auto H = std::make_shared<RI::CGroup>(), I = std::make_shared<RI::CGroup>(), J = std::make_shared<RI::CGroup>();
  J->ChildAdd(d);
  I->ChildAdd(J);
  H->ChildAdd(I);
  RI::CRoot& root = *document.RootNode()->Get();
  root.ChildAdd(G);
  root.ChildAdd(s);
  root.ChildAdd(H);
  return {G.get(), a.get(), b.get(), s.get(), H.get(), I.get(), J.get(), d.get()};
}

// Members are built in the order declared: the document first, then the drawing put into it, then
// the list. Destruction runs backwards, so the list goes before the document it points to.
class QuickFilmstripTest : public testing::Test {
 protected:
  QuickFilmstripTest() : document_(RI::MakeDocument()) {
    bucket_.AddObserver(
        [this](RI::IDocument* document, const RI::DocumentChangeFlags& flags, void* sender) {
          // Changes of other documents and changes without the selection flag are left out, so the
          // vector's size counts this drawing's selection announcements.
          if (document == document_.get() && flags.Contains(RI::EDocumentChangeFlag::Selection)) senders_.push_back(sender);
        },
        RI::g_ntfyDocumentDidChange);
  }
  // The modifier source is static and would otherwise carry over into later tests.
  ~QuickFilmstripTest() override { FilmstripTreeVC::SetModifierSource({}); }

  // Handed over as for the object tree: made, given the drawing, its view loaded and shown.
  void Open() {
    list_.setIDocument(document_.get());
    QWidget* view = list_.view();
    // The widget counts as shown and gets its layout, which the row rectangles in ClickRow need,
    // yet no window appears.
    view->setAttribute(Qt::WA_DontShowOnScreen);
    view->resize(300, 400);
    view->show();
  }
  // The sender is null, unlike that of the list's own writes. A Selection notice sent this way is
  // recorded in senders_ too.
  void Notify(RI::EDocumentChangeFlag flag) {
    RI::g_ntfyDocumentDidChange.Notify(document_.get(), RI::DocumentChangeFlags{flag}, nullptr);
  }
  void ClickRow(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTableView* table = list_.tableView();
    const QRect rect = table->visualRect(table->model()->index(row, 3));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, modifiers, rect.center());
  }
  std::vector<bool> Selected() const {
    std::vector<bool> flags;
    for (RI::CNode* node : drawing_.Nodes()) flags.push_back(IsSelected(*node));
    return flags;
  }

  std::unique_ptr<RI::IDocument> document_;
  Drawing drawing_ = PutDrawing(*document_);
  QuickFilmstrip list_;
  KyvSoftware::CNotifierBucket bucket_;
  std::vector<void*> senders_;
};

TEST_F(QuickFilmstripTest, RowsShowTheirThumbnailInTheColumnOfTheirDepthAndAreMadeOnRequest) {
  list_.setIDocument(document_.get());
  EXPECT_EQ(list_.numberOfRowsInTableView(), 8);
  // Counting the rows makes none of them; a row object comes into being when it is first asked
  // for.
  EXPECT_EQ(list_.madeRowCount(), 0u);
  const QuickFilmstrip::RowObject d = list_.objectValueForRow(7);
  ASSERT_TRUE(d);
  EXPECT_EQ(list_.madeRowCount(), 1u);
  EXPECT_EQ(d->ptr, drawing_.d);
  // There are three thumbnail columns, so depth 4 shares the third with depth 3. The columns not
  // used hold 1 by 1 images.
  EXPECT_EQ(d->image3.size(), QSize(32, 32));
  EXPECT_EQ(d->image1.size(), QSize(1, 1));
  EXPECT_EQ(d->image2.size(), QSize(1, 1));
  EXPECT_EQ(d->string1, "");
  EXPECT_EQ(list_.objectValueForRow(7), d);  // kept

  struct Case {
    int row;
    int column;  // 1, 2 or 3: where the thumbnail shows
  };
  for (const Case& c : {Case{0, 1}, Case{1, 2}, Case{3, 1}, Case{6, 3}}) {
    const QuickFilmstrip::RowObject row = list_.objectValueForRow(c.row);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->image1.size(), QSize(c.column == 1 ? 32 : 1, c.column == 1 ? 32 : 1)) << c.row;
    EXPECT_EQ(row->image2.size(), QSize(c.column == 2 ? 32 : 1, c.column == 2 ? 32 : 1)) << c.row;
    EXPECT_EQ(row->image3.size(), QSize(c.column == 3 ? 32 : 1, c.column == 3 ? 32 : 1)) << c.row;
    // The ending marks a selected row, and nothing is selected in this drawing yet.
    EXPECT_FALSE(row->string.endsWith(":*"));
  }
  EXPECT_EQ(list_.objectValueForRow(0)->ptr, drawing_.G);
  EXPECT_EQ(list_.objectValueForRow(5)->ptr, drawing_.I);
  EXPECT_FALSE(list_.objectValueForRow(8));
  EXPECT_FALSE(list_.objectValueForRow(-1));

  // Only the root: no rows.
  const std::unique_ptr<RI::IDocument> empty = RI::MakeDocument();
  QuickFilmstrip none;
  none.setIDocument(empty.get());
  EXPECT_EQ(none.numberOfRowsInTableView(), 0);
  none.view();
  EXPECT_EQ(none.tableView()->model()->rowCount(), 0);
  // Without a drawing, nothing at all.
  QuickFilmstrip unset;
  unset.view();
  EXPECT_EQ(unset.numberOfRowsInTableView(), 0);
  // With no drawing there is nothing to take a snapshot of, so none is kept.
  unset.tableViewSelectionIsChanging();
  EXPECT_FALSE(unset.nodesAtIsChanging().has_value());
}

TEST_F(QuickFilmstripTest, TheDrawingsSelectionShowsAsRowsAndMarksAfterEveryRebuild) {
  // The flag is set before the list has a view, so the first load itself must pick it up.
  drawing_.s->AddFlags(RI::kNodeSelected);
  Open();
  EXPECT_EQ(list_.tableView()->model()->rowCount(), 8);
  EXPECT_EQ(list_.selectedRowIndexes(), std::set<int>{3});
  EXPECT_TRUE(list_.objectValueForRow(3)->string.endsWith(":*"));
  EXPECT_TRUE(senders_.empty());  // shown, not written back

  drawing_.s->RemoveFlags(RI::kNodeSelected);
  drawing_.d->AddFlags(RI::kNodeSelected);
  Notify(RI::EDocumentChangeFlag::Selection);
  EXPECT_EQ(list_.selectedRowIndexes(), std::set<int>{7});
  EXPECT_FALSE(list_.objectValueForRow(3)->string.endsWith(":*"));
  EXPECT_TRUE(list_.objectValueForRow(7)->string.endsWith(":*"));

  // A background change leaves the rows; an undo or redo rebuilds them.
  const std::size_t made = list_.madeRowCount();
  // A rebuild brings the count to 0, so the next check would prove nothing if no row had been
  // made.
  ASSERT_GT(made, 0u);
  Notify(RI::EDocumentChangeFlag::Background);
  EXPECT_EQ(list_.madeRowCount(), made);
  RI::g_ntfyApplyUndoRedo.Notify(document_.get(), RI::ENtfyUndoRedoState::WillApply);
  EXPECT_EQ(list_.madeRowCount(), 0u);
  // With Alt held the rebuild only writes the tree to the log.
  list_.objectValueForRow(0);
  const std::size_t before = list_.madeRowCount();
  FilmstripTreeVC::SetModifierSource([] { return Qt::KeyboardModifiers(Qt::AltModifier); });
  Notify(RI::EDocumentChangeFlag::Objects);
  EXPECT_EQ(list_.madeRowCount(), before);
  FilmstripTreeVC::SetModifierSource({});
  // Another drawing's changes are not ours.
  const std::unique_ptr<RI::IDocument> other = RI::MakeDocument();
  RI::g_ntfyDocumentDidChange.Notify(other.get(), RI::DocumentChangeFlags{RI::EDocumentChangeFlag::Objects}, nullptr);
  EXPECT_EQ(list_.madeRowCount(), before);
}

TEST_F(QuickFilmstripTest, OneGroupRowAddedByTheUserBringsItsWholeGroup) {
  Open();
  ClickRow(3);  // s
  EXPECT_EQ(Selected(), (std::vector<bool>{false, false, false, true, false, false, false, false}));
  ASSERT_EQ(senders_.size(), 1u);
  EXPECT_EQ(senders_[0], QuickFilmstrip::drawIconsViewContext());
  EXPECT_FALSE(list_.nodesAtIsChanging().has_value());

  ClickRow(4, Qt::ControlModifier);  // H, with I, J and d inside it
  // The snapshot held s, and the new rows are s and H. Exactly one node was added and it is a
  // group, so I, J and d are selected with it while s stays.
  EXPECT_EQ(Selected(), (std::vector<bool>{false, false, false, true, true, true, true, true}));
  EXPECT_EQ(list_.selectedRowIndexes(), (std::set<int>{3, 4, 5, 6, 7}));
  EXPECT_TRUE(list_.objectValueForRow(7)->string.endsWith(":*"));

  // Deselecting a row clears its node alone.
  ClickRow(6, Qt::ControlModifier);
  // J is a group as well, but it was removed, not added, so d inside it keeps its flag.
  EXPECT_EQ(Selected(), (std::vector<bool>{false, false, false, true, true, true, false, true}));

  // A plain click on the group alone: the group and its inside, nothing else.
  ClickRow(0);
  EXPECT_EQ(Selected(), (std::vector<bool>{true, true, true, false, false, false, false, false}));
  EXPECT_EQ(list_.selectedRowIndexes(), (std::set<int>{0, 1, 2}));
}

TEST_F(QuickFilmstripTest, ARangeWithAGroupSelectsOnlyTheChosenRows) {
  Open();
  ClickRow(3);
  // Against the snapshot {s}, the range adds H and I. Two added nodes switch the group rule off,
  // so J and d in rows 6 and 7 stay clear.
  ClickRow(5, Qt::ShiftModifier);  // s, H, I
  EXPECT_EQ(Selected(), (std::vector<bool>{false, false, false, true, true, true, false, false}));
  EXPECT_EQ(list_.selectedRowIndexes(), (std::set<int>{3, 4, 5}));
}

TEST_F(QuickFilmstripTest, WithoutASnapshotOrWithOneThatLeftTheTreeThereIsNoGroupRule) {
  Open();
  // Selected in code, no user input before: the chosen rows only.
  QTableView* table = list_.tableView();
  // Going through the selection model skips the mouse input that takes the snapshot. With one, G
  // would have brought a and b along.
  table->selectionModel()->select(table->model()->index(0, 0),
                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  EXPECT_EQ(Selected(), (std::vector<bool>{true, false, false, false, false, false, false, false}));
  ASSERT_EQ(senders_.size(), 1u);

  // A snapshot whose node has left the tree says nothing.
  drawing_.G->RemoveFlags(RI::kNodeSelected);
  drawing_.s->AddFlags(RI::kNodeSelected);
  Notify(RI::EDocumentChangeFlag::Selection);
  // Called by hand in place of user input, this takes the snapshot, which holds s alone.
  list_.tableViewSelectionIsChanging();
  ASSERT_TRUE(list_.nodesAtIsChanging().has_value());
  EXPECT_EQ(*list_.nodesAtIsChanging(), (std::set<const RI::CNode*>{drawing_.s}));
  // The snapshot and the fixture hold raw pointers, so this reference keeps s alive once the tree
  // lets go of it. Child 1 of the root is s, after G.
  const std::shared_ptr<RI::CNode> keep = document_->RootNode()->Get()->GetChild(1);
  document_->RootNode()->Get()->ChildRemove(1u);
  list_.selectRowIndexes({0}, false);
  list_.tableViewSelectionDidChange();
  // G is a single added group, yet a stays clear, because the snapshot's node is no longer in the
  // tree and the comparison is dropped.
  EXPECT_TRUE(IsSelected(*drawing_.G));
  EXPECT_FALSE(IsSelected(*drawing_.a));
  EXPECT_FALSE(list_.nodesAtIsChanging().has_value());
}

}  // namespace

}  // namespace quick_filmstrip_test
