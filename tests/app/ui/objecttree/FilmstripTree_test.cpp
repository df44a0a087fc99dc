/*
 * Tests the outline that lists a drawing's nodes as rows of thumbnail, kind and name, inside a
 * document window but on a clock the test advances by hand. A test writes nodes directly or
 * through the selection and editing interfaces, has the change announced, and compares the rows,
 * their selection and the model's signals with what the drawing holds. Pictures come from a
 * delayed pass in steps, so they appear once the scheduler is advanced, and a hook between its
 * calls reaches into the middle of a pass. Fresh pictures and a freshly made tree serve as the
 * reference.
 */
#include "ui/objecttree/FilmstripTreeVC.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <QUndoStack>

#include "app/ui/TestSupport.h"
#include "core/Scheduler.h"
#include "document/DocumentNotifications.h"
#include "document/DocumentTestSupport.h"
#include "document/IDocument.h"
#include "document/IEditing.h"
#include "document/selection/ISelection.h"
#include "draw/Group.h"
#include "draw/NodeIterator.h"
#include "draw/filmstrip/FilmstripItemCache.h"
#include "draw/filmstrip/FilmstripItemGenerator.h"
#include "fundamentals/TextEncoding.h"
#include "ui/controls/BitmapImageRep.h"
#include "draw/Root.h"
#include "draw/StructureDump.h"
#include "export/ExportTestDrawings.h"
#include "ui/objecttree/FilmstripTreeOutline.h"
#include "ui/window/Document.h"
#include "ui/window/DocumentController.h"
#include "ui/window/DocumentWindow.h"

namespace filmstrip_tree_test {

namespace {

namespace RI = KyvSoftware::RorodIdev;
using DocumentTest::EventLog;
using DocumentTest::IsSelected;

// The test drawing: group "G" holding paths "a" and "b", then path "s".
struct Drawing {
  // Plain pointers into nodes the root owns. They hold as long as that root is in place: an undo
  // brings a copy of the drawing, after which the nodes must be looked up again.
  RI::CGroup* group = nullptr;
  RI::CNode* a = nullptr;
  RI::CNode* b = nullptr;
  RI::CNode* s = nullptr;
};

// Squares of 80 units, so that callers placing them 100 apart get shapes that do not touch: x =
// 100 covers 100 to 180.
std::shared_ptr<RI::CKyvCurvePath> Path(float x, float y, const wchar_t* name) {
  std::shared_ptr<RI::CKyvCurvePath> path =
      RI::ExportTesting::ColouredPath(RI::ExportTesting::Square(x, y, x + 80, y + 80), true, RI::ExportTesting::kRed);
  path->SetName(name);
  return path;
}

// Adds to whatever the drawing holds already. In a walk of every node below the root the order is
// G, a, b, s, which gives them the indices 0 to 3 that SelectByIndices takes in the tests.
Drawing PutDrawing(RI::IDocument& document) {
  Drawing drawing;
  auto group = std::make_shared<RI::CGroup>();
  group->SetName(L"G");
  auto a = Path(0, 0, L"a");
  auto b = Path(100, 0, L"b");
  auto s = Path(0, 200, L"s");
  group->ChildAdd(a);
  group->ChildAdd(b);
  RI::CRoot& root = *document.RootNode()->Get();
  root.ChildAdd(group);
  root.ChildAdd(s);
  // The locals go at the end of the function, but the root and the group share ownership of the
  // nodes, so the plain pointers stay good.
  drawing = {group.get(), a.get(), b.get(), s.get()};
  // Announced once, after the last node is in, so that the tree reads the finished drawing and not
  // a part of it.
  RI::g_ntfyObjectAppearanceDidChange(&document, nullptr);
  return drawing;
}

// Runs the calls as its base does, counting them, and between one call and the next what
// the test asks: the window's event loop between two steps of a thumbnail pass.
class SteppingScheduler : public Runtime::ManualScheduler {
 public:
  // Wraps the function instead of keeping a list of its own, so time and order stay those of the
  // base. The hook is looked up when the call runs: one set after the call was scheduled still
  // takes effect, and one cleared meanwhile is left out.
  TimerId CallAfter(double seconds, std::function<void()> function) override {
    return ManualScheduler::CallAfter(seconds, [this, function = std::move(function)] {
      // Counted before the function runs, so that what the function announces and what the hook
      // sees carry the same number: during the third call both read 3.
      ++calls;
      function();
      if (betweenCalls) betweenCalls();
    });
  }
  // Goes up for the scheduler's whole life and is not reset between passes; tests compare numbers
  // or take differences.
  int calls = 0;
  // Left empty when a test has nothing to do between calls. It runs while Advance is still at
  // work, so whatever it does happens in the midst of a pass.
  std::function<void()> betweenCalls;
};

// n squares side by side at the top level, named p0, p1, ...
void PutSquares(RI::IDocument& document, int n) {
  // Appends to the top level, so after PutDrawing the squares follow G and s. With nothing else in
  // the drawing, square i is both row i and index i of the walk.
  RI::CRoot& root = *document.RootNode()->Get();
  for (int i = 0; i < n; ++i) {
    root.ChildAdd(Path(static_cast<float>(100 * i), 0, (L"p" + std::to_wstring(i)).c_str()));
  }
  RI::g_ntfyObjectAppearanceDidChange(&document, nullptr);
}

// Every row shows the picture its node gets from a generator with nothing cached, and no
// stand-in.
bool PicturesAreFresh(FilmstripOutlineView& outline, const RI::CNode& root) {
  // A cache made here for this call holds nothing the outline drew earlier, so a stale picture in
  // a row cannot be matched by the same stale picture from a shared cache.
  std::unique_ptr<RI::IFilmstripItemCache> cache = RI::MakeFilmstripItemCache();
  std::unique_ptr<RI::IFilmstripItemGenerator> gen = RI::MakeFilmstripItemGenerator(RI::MakeCairoFilmstripOsRenderer());
  // An outline without rows passes; tests that need rows check their number or names themselves.
  for (FilmstripTreeItem* row : outline.rowItems()) {
    const auto* lx = dynamic_cast<IFilmstripTreeItemLX*>(row);
    const std::optional<KyvSoftware::UUID> uuid = lx->UUID();
    const RI::CNode* node = nullptr;
    // The walk runs to its end but keeps the first match: where several nodes share a UUID, the
    // row is expected to show the picture of the one that comes first from the root.
    for (const RI::CNode& n : RI::NodeRangeC(root))
      if (node == nullptr && uuid && n.GetUuid() == *uuid) node = &n;
    // A row whose node has left the drawing fails here, as does one still showing the image from
    // before a change.
    if (node == nullptr || lx->imageIsTemporary()) return false;
    using Style = RI::IFilmstripItemGenerator::Style;
    // Both styles have to be those the outline draws with, as the images are compared as a whole,
    // background and frame included.
    const RI::FilmstripItem item = gen->MakeItem(node, *cache, {Style::CheckerBackground, Style::GroupFrame});
    // QImage compares contents here, not identity: a picture kept from an earlier pass passes if
    // it has the same pixels as the new one.
    if (row->image() != KyvSoftware::MakeBitmapImageRepOnCm32(item.image, KyvSoftware::EBitmapImageRepColorspace::sRGB))
      return false;
  }
  return true;
}

// What the outline announces: resets, layout changes and the names of the rows whose
// cells changed, by the scheduler's call in which they did.
struct OutlineChanges {
  // The connections hang on the context member and end with this object, so a test may make one
  // for a part of its steps. The scheduler is kept by reference and has to live longer.
  OutlineChanges(FilmstripOutlineView& outline, const SteppingScheduler& scheduler) {
    QAbstractItemModel& model = outline.outlineModel();
    QObject::connect(&model, &QAbstractItemModel::modelReset, &context, [this] { ++resets; });
    QObject::connect(&model, &QAbstractItemModel::layoutChanged, &context, [this] { ++layouts; });
    QObject::connect(&model, &QAbstractItemModel::dataChanged, &context,
                     [this, &scheduler](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                       // One signal covers a run of rows under one parent. A signal from row 2 to
                       // row 4 adds three names, so the result does not depend on how the outline
                       // gathers rows into signals.
                       for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
                         const QModelIndex name = topLeft.siblingAtRow(row).siblingAtColumn(2);
                         // A change made outside the scheduler's calls is filed under the number
                         // of the last call that ran; tests interested in a pass alone clear the
                         // record just before it.
                         byCall[scheduler.calls].push_back(name.data().toString().toStdString());
                       }
                     });
  }
  // Sorted and with repeats kept: a row announced in two signals is listed twice, so comparing
  // with a list of names also shows that each was announced once.
  std::vector<std::string> Changed() const {
    std::vector<std::string> all;
    for (const auto& [call, names] : byCall) all.insert(all.end(), names.begin(), names.end());
    std::sort(all.begin(), all.end());
    return all;
  }
  // Forgets what was recorded but not the scheduler's count, so the keys of the next pass go on
  // from the earlier ones.
  void Clear() {
    resets = layouts = 0;
    byCall.clear();
  }

  QObject context;
  int resets = 0;
  int layouts = 0;
  // Ordered by call number, which lets a test take the first entry as the first step that changed
  // something and the last as the latest.
  std::map<int, std::vector<std::string>> byCall;
};

// Gives each test a controller for documents, the stepping clock, preferences in memory and
// scripted dialogs. Helpers take row numbers as the outline shows them at that moment, so opening
// a group shifts the numbers of the rows below it.
class FilmstripTreeTest : public testing::Test {
 protected:
  // The scheduler becomes the global one before the first document is made, as making a document
  // may already put timers on it.
  FilmstripTreeTest() : controller_([] { return std::make_unique<Document>(); }) {
    Runtime::SetMainScheduler(&scheduler_);
  }
  // The order matters: change counts are cleared so that closing finds nothing unsaved, the event
  // loop then finishes what closing put off, and the scheduler stays in place until that is done.
  ~FilmstripTreeTest() override {
    // The modifier source is static and would stay in force for the next test, where a held Option
    // key stops rebuilds.
    FilmstripTreeVC::SetModifierSource({});
    for (DocumentBase* document : controller_.Documents()) document->UpdateChangeCount(DocumentBase::ChangeCleared);
    controller_.CloseAllDocuments();
    ProcessEvents();
    Runtime::SetMainScheduler(nullptr);
  }

  Document* NewDocument() { return static_cast<Document*>(controller_.NewDocument()); }
  static FilmstripTreeVC& Tree(Document& document) { return *document.filmstrip(); }
  static FilmstripOutlineView& Outline(Document& document) { return *document.filmstrip()->outlineView(); }

  // "kind name" of every row, top to bottom.
  static std::vector<std::string> Rows(Document& document) {
    // Lists the rows that are shown, so nodes inside a closed group are missing. A node without a
    // name gives its kind and a trailing space, "Path ".
    std::vector<std::string> rows;
    FilmstripOutlineView& outline = Outline(document);
    for (FilmstripTreeItem* item : outline.rowItems()) {
      const QModelIndex text = outline.outlineModel().indexForItem(item, 1);
      const QModelIndex name = outline.outlineModel().indexForItem(item, 2);
      rows.push_back((text.data().toString() + " " + name.data().toString()).toStdString());
    }
    return rows;
  }

  // Turns a row as counted on the screen into a model index, whose own row counts within its
  // parent: with G open, screen row 3 is s, which is row 1 of the top level.
  static QModelIndex RowIndex(Document& document, int row, int column = 2) {
    FilmstripOutlineView& outline = Outline(document);
    return outline.outlineModel().indexForItem(outline.itemAtRow(row), column);
  }

  // Aims at the middle of the name cell, which lies clear of the sign that opens or closes a group
  // in the first column.
  static void Click(Document& document, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    FilmstripOutlineView& outline = Outline(document);
    const QPoint at = outline.visualRect(RowIndex(document, row)).center();
    Press(outline, at, modifiers);
  }

  // Needs at least one row, as the point is taken from the last one: 20 pixels under its lower
  // edge, where the view finds no item.
  static void ClickBelowTheRows(Document& document) {
    FilmstripOutlineView& outline = Outline(document);
    const QRect last = outline.visualRect(RowIndex(document, outline.numberOfRows() - 1));
    Press(outline, QPoint(last.center().x(), last.bottom() + 20), Qt::NoModifier);
  }

  // Events go straight to the viewport, which receives the mouse for an item view, so the window
  // need not be on the screen. Both are delivered before the function returns.
  static void Press(FilmstripOutlineView& outline, QPoint at, Qt::KeyboardModifiers modifiers) {
    QWidget* viewport = outline.viewport();
    const QPointF global = viewport->mapToGlobal(QPointF(at));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), global, Qt::LeftButton, Qt::LeftButton, modifiers);
    QApplication::sendEvent(viewport, &press);
    // The button that changed is the left one, but the buttons still held are none, as Qt reports
    // a release.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), global, Qt::LeftButton, Qt::NoButton, modifiers);
    QApplication::sendEvent(viewport, &release);
  }

  static std::set<int> SelectedRows(Document& document) { return Outline(document).selectedRowIndexes(); }

  // The row is looked up at the time of the call. To open a group inside G, G is opened first and
  // the inner row counted with G's children shown: H after a and b is row 3.
  static void Expand(Document& document, int row) { Outline(document).expandItem(Outline(document).itemAtRow(row)); }

  // Reads the nodes' own flags in the order group, a, b, s, whether they have a row or not;
  // SelectedRows gives the outline's side of the same matter.
  static std::vector<bool> Selection(const Drawing& d) {
    return {IsSelected(*d.group), IsSelected(*d.a), IsSelected(*d.b), IsSelected(*d.s)};
  }

  // Declared before the controller, so it is destroyed after it, and no document outlives the
  // clock it may have timers on.
  SteppingScheduler scheduler_;
  ScopedMemoryDefaults defaults_;
  ScriptedDialogs dialogs_;
  DocumentController controller_;
};

TEST_F(FilmstripTreeTest, RowsListGroupsAndPathsNestedWithKindAndName) {
  Document* document = NewDocument();
  EXPECT_EQ(Outline(*document).numberOfRows(), 0);
  PutDrawing(*document->pdDoc());
  EXPECT_EQ(Rows(*document), (std::vector<std::string>{"Group G", "Path s"}));
  // Opening row 0 puts a and b between G and s, which moves s from row 1 to row 3.
  Expand(*document, 0);
  EXPECT_EQ(Rows(*document), (std::vector<std::string>{"Group G", "Path a", "Path b", "Path s"}));
  EXPECT_EQ(Outline(*document).visualRect(RowIndex(*document, 1)).height(), FilmstripOutlineView::kRowHeight);

  // An unnamed node shows "".
  RI::CRoot& root = *document->pdDoc()->RootNode()->Get();
  // The empty name must still give a text in the cell, so the row reads as its kind followed by
  // nothing.
  root.ChildAdd(Path(0, 400, L""));
  RI::g_ntfyObjectAppearanceDidChange(document->pdDoc(), nullptr);
  EXPECT_EQ(Rows(*document).back(), "Path ");
  // A column the tree does not know gives a null value and not the text of another column.
  EXPECT_TRUE(Tree(*document).objectValueForTableColumn("OtherColumn", Outline(*document).itemAtRow(0)).isNull());
}

// Both walks go through the items of closed groups too: G has not been opened here, and yet b and
// a are visited after it.
TEST_F(FilmstripTreeTest, WalksVisitAnItemBeforeItsChildrenAndTheLastChildFirst) {
  Document* document = NewDocument();
  PutDrawing(*document->pdDoc());
  std::vector<std::string> enumerated, iterated;
  Tree(*document).enumerateItems([&](FilmstripTreeItem& item) {
    const auto* lx = dynamic_cast<IFilmstripTreeItemLX*>(&item);
    // The item at the top stands for no node: its name is null and it has no UUID, which is how
    // the two walks tell it from a node with an empty name.
    enumerated.push_back(lx->name().isNull() ? "root" : lx->name().toStdString());
  });
  Tree(*document).iterateItems([&](IFilmstripTreeItemLX& item) {
    iterated.push_back(item.UUID() ? item.name().toStdString() : "root");
  });
  EXPECT_EQ(enumerated, (std::vector<std::string>{"root", "s", "G", "b", "a"}));
  EXPECT_EQ(iterated, enumerated);

  // Adding a child announces the count around the change.
  auto item = FilmstripTreeVC::makeLXItem();
  // The observers read the count themselves, so the first has to be called before the child is in,
  // with 0, and the second after it, with 1.
  std::vector<std::string> told;
  item->WillChange().AddObserver([&](const std::string& key) { told.push_back("will " + key + std::to_string(item->childCount())); });
  item->DidChange().AddObserver([&](const std::string& key) { told.push_back("did " + key + std::to_string(item->childCount())); });
  item->addChild(FilmstripTreeVC::makeLXItem());
  EXPECT_EQ(told, (std::vector<std::string>{"will childCount0", "did childCount1"}));
  EXPECT_FALSE(item->UUID());
  EXPECT_FALSE(item->imageIsTemporary());
}

TEST_F(FilmstripTreeTest, ThumbnailsComeHalfASecondAfterTheLastRebuildAndOnlyTheirRowsReload) {
  Document* document = NewDocument();
  // Timers the window has of its own are counted first; the checks below look at the difference a
  // notice makes.
  const std::size_t idle = scheduler_.Pending();
  RI::g_ntfyObjectAppearanceDidChange(document->pdDoc(), nullptr);
  EXPECT_EQ(scheduler_.Pending(), idle) << "an empty drawing schedules no thumbnail pass";

  Drawing drawing = PutDrawing(*document->pdDoc());
  // However many nodes are new, one timer is added for them all.
  EXPECT_EQ(scheduler_.Pending(), idle + 1);
  FilmstripTreeItem* top = Outline(*document).itemAtRow(0);
  EXPECT_TRUE(top->image().isNull());
  EXPECT_TRUE(dynamic_cast<IFilmstripTreeItemLX*>(top)->imageIsTemporary());

  int resets = 0;
  // Each change as "parent's name: first row-last row, first column-last column".
  std::vector<std::string> changes;
  // Connected after the rebuild, so the changes listed further down come from the pass alone.
  FilmstripTreeModel& model = Outline(*document).outlineModel();
  QObject counting;
  QObject::connect(&model, &QAbstractItemModel::modelReset, &counting, [&resets] { ++resets; });
  QObject::connect(&model, &QAbstractItemModel::dataChanged, &counting,
                   [&changes](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                     const QModelIndex parent = topLeft.parent().siblingAtColumn(2);
                     changes.push_back((parent.isValid() ? parent.data().toString().toStdString() : std::string("top")) +
                                       ": " + std::to_string(topLeft.row()) + "-" + std::to_string(bottomRight.row()) +
                                       ", " + std::to_string(topLeft.column()) + "-" +
                                       std::to_string(bottomRight.column()));
                   });
  // The delay is tried from both sides: nothing has been drawn at 0.4 seconds, and the 0.1 added
  // after it reaches the half second.
  scheduler_.Advance(0.4);
  EXPECT_TRUE(top->image().isNull());
  scheduler_.Advance(0.1);
  EXPECT_EQ(resets, 0);
  // The rows of the pass as one change per parent, whose rows are all new.
  std::sort(changes.begin(), changes.end());
  // The group is closed, yet its two children have been drawn as well: the first entry stands for
  // a and b, the second for G and s, each over the columns 0 to 2.
  EXPECT_EQ(changes, (std::vector<std::string>{"G: 0-1, 0-2", "top: 0-1, 0-2"}));
  ASSERT_FALSE(top->image().isNull());
  EXPECT_EQ(top->image().size(), QSize(32, 32));
  EXPECT_FALSE(dynamic_cast<IFilmstripTreeItemLX*>(top)->imageIsTemporary());
  EXPECT_FALSE(RowIndex(*document, 0, 0).data(Qt::DecorationRole).value<QImage>().isNull());

  // A rebuild whose rows have the same nodes keeps their items: a node renamed or
  // unchanged keeps its picture; a changed one shows the image it had, as a stand-in, until
  // the next pass.
  const QImage before = top->image();
  // The item pointers are held over the rebuild on purpose: rows of the same nodes must keep the
  // same item objects, not merely equal ones.
  FilmstripTreeItem* last = Outline(*document).itemAtRow(1);
  const QImage lastBefore = last->image();
  drawing.group->SetName(L"G2");
  // The rename leaves the group's change counter alone, while this call gives s a new one although
  // it looks the same. The counter decides about the picture, not the look.
  RI::CNode::IncrementChangeIDDeep(*drawing.s, true);
  RI::g_ntfyObjectAppearanceDidChange(document->pdDoc(), nullptr);
  ASSERT_EQ(Rows(*document), (std::vector<std::string>{"Group G2", "Path s"}));
  FilmstripTreeItem* again = Outline(*document).itemAtRow(0);
  EXPECT_EQ(again, top);
  // The cache key tells whether it is the same image data; an equal picture drawn again would have
  // another key.
  EXPECT_EQ(again->image().cacheKey(), before.cacheKey());
  EXPECT_FALSE(dynamic_cast<IFilmstripTreeItemLX*>(again)->imageIsTemporary());
  EXPECT_EQ(last->image().cacheKey(), lastBefore.cacheKey());
  // The old image stays visible, so that the row does not go blank for half a second, and the flag
  // marks it as waiting for the pass.
  EXPECT_TRUE(dynamic_cast<IFilmstripTreeItemLX*>(last)->imageIsTemporary());
  scheduler_.Advance(0.5);
  EXPECT_FALSE(dynamic_cast<IFilmstripTreeItemLX*>(last)->imageIsTemporary());
  EXPECT_TRUE(PicturesAreFresh(Outline(*document), *document->pdDoc()->RootNode()->GetAsNode()));
}

// The width Qt gives the column when it sizes it to its contents itself; the outline's
// own width is put back.
int QtContentsWidth(FilmstripOutlineView& outline, int column) {
  // Serves as the reference for the outline's own sizing: Qt measures the column, the result is
  // read, and the width found on entry is restored, so a check does not alter what the next one
  // sees.
  QHeaderView& header = *outline.header();
  const int ours = header.sectionSize(column);
  header.setSectionResizeMode(column, QHeaderView::ResizeToContents);
  // A protected slot: what the header runs when its sections are to follow their contents.
  QMetaObject::invokeMethod(&header, "resizeSections");
  const int width = header.sectionSize(column);
  // The mode goes back before the width, because a section that follows its contents does not take
  // a size set from code.
  header.setSectionResizeMode(column, QHeaderView::Fixed);
  header.resizeSection(column, ours);
  return width;
}

// Counts the cells measured; every row as tall as the outline's rows, as its own delegate.
class CountingDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // Each call counts, whoever asks, so repeated measuring of the same cell shows up. The height is
  // forced to that of the outline's rows, as another height would lay out the view differently
  // from the real one.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    ++measured;
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(FilmstripOutlineView::kRowHeight);
    return size;
  }
  // Mutable because sizeHint is const; the test sets it back to 0 before each part it measures.
  mutable int measured = 0;
};

TEST_F(FilmstripTreeTest, TheKindAndThumbnailColumnsAreAsWideAsTheirWidestRowShown) {
  Document* document = NewDocument();
  Drawing drawing = PutDrawing(*document->pdDoc());
  // H becomes the third child of G and holds c, which gives the test rows at three depths.
  auto inner = std::make_shared<RI::CGroup>();
  inner->SetName(L"H");
  inner->ChildAdd(Path(300, 0, L"c"));
  drawing.group->ChildAdd(inner);
  RI::g_ntfyObjectAppearanceDidChange(document->pdDoc(), nullptr);
  FilmstripOutlineView& outline = Outline(*document);
  std::vector<int> thumbnails;
  // Compares the columns with Qt's own measure first and then notes the first one's width, so that
  // the six widths can be related to each other at the end.
  const auto check = [&](const char* step) {
    SCOPED_TRACE(step);
    for (const int column : {0, 1}) EXPECT_EQ(outline.header()->sectionSize(column), QtContentsWidth(outline, column));
    thumbnails.push_back(outline.header()->sectionSize(0));
  };
  check("without thumbnails");
  scheduler_.Advance(0.5);
  check("with thumbnails");
  Expand(*document, 0);
  check("one level down shown");
  // With G open the rows are G, a, b, H, s, so row 3 is the inner group.
  Expand(*document, 3);
  check("two levels down shown");
  // Nothing in the drawing has changed, so both groups stay open and the width must come out as
  // before the rebuild.
  RI::g_ntfyObjectAppearanceDidChange(document->pdDoc(), nullptr);
  check("rebuilt with both groups open");
  outline.collapse(outline.outlineModel().indexForItem(outline.itemAtRow(0)));
  check("collapsed");
  // The thumbnail widens the column; each level shown widens it by one indentation.
  const int step = outline.indentation();
  ASSERT_EQ(thumbnails.size(), 6u);
  EXPECT_GT(thumbnails[1], thumbnails[0]);
  // If the column is w wide with the top level alone, it is w + step with G's children shown and w
  // + 2 * step with c shown, and closing G brings it back to w.
  EXPECT_EQ(thumbnails[2], thumbnails[1] + step);
  EXPECT_EQ(thumbnails[3], thumbnails[1] + 2 * step);
  EXPECT_EQ(thumbnails[4], thumbnails[3]);
  EXPECT_EQ(thumbnails[5], thumbnails[1]);
}

TEST_F(FilmstripTreeTest, ARebuildAndAThumbnailPassMeasureTheRowsOnce) {
  Document* document = NewDocument();
  auto group = std::make_shared<RI::CGroup>();
  group->SetName(L"G");
  RI::CRoot& root = *document->pdDoc()->RootNode()->Get();
  // The group is added after the forty paths and so is row 40. Opened, it gives 40 + 1 + 40 = 81
  // rows.
  for (int i = 0; i < 40; ++i) {
    group->ChildAdd(Path(static_cast<float>(10 * i), 300, L"g"));
    root.ChildAdd(Path(static_cast<float>(10 * i), 0, L"p"));
  }
  root.ChildAdd(group);
  RI::g_ntfyObjectAppearanceDidChange(document->pdDoc(), nullptr);
  Expand(*document, 40);
  FilmstripOutlineView& outline = Outline(*document);
  const int rows = outline.numberOfRows();
  ASSERT_EQ(rows, 81);
  // The view does not take ownership of a delegate; the parent passed here is what has it deleted.
  auto* counting = new CountingDelegate(&outline);
  outline.setItemDelegate(counting);
  // Laid out and painted, as the window shows it.
  ProcessEvents();
  // The layout and painting that the new delegate set off are done by now and are left out of the
  // count.
  counting->measured = 0;

  // Each of the two measured columns row by row once, and a few cells of the rows first
  // in a change.
  const int once = 2 * rows + 9;
  scheduler_.Advance(0.5);
  EXPECT_LE(counting->measured, once) << "thumbnail pass";
  ProcessEvents();
  counting->measured = 0;
  RI::g_ntfyObjectAppearanceDidChange(document->pdDoc(), nullptr);
  EXPECT_EQ(outline.numberOfRows(), rows);
  EXPECT_LE(counting->measured, once) << "rebuild";
}

TEST_F(FilmstripTreeTest, RebuildsOnContentAndSelectionNoticesOfItsOwnDocumentOnly) {
  Document* document = NewDocument();
  Document* other = NewDocument();
  PutDrawing(*document->pdDoc());
  // Each case gives the document and flags of a notice and whether the tree must rebuild. Mixed
  // flags count as soon as one of them matters, and a notice that names another document or none
  // is passed over.
  const struct {
    RI::IDocument* document;
    RI::DocumentChangeFlags flags;
    bool rebuilds;
  } cases[] = {
      {document->pdDoc(), {RI::EDocumentChangeFlag::Background}, false},
      {document->pdDoc(), {RI::EDocumentChangeFlag::TraceTolerance}, false},
      {document->pdDoc(), {RI::EDocumentChangeFlag::Objects}, true},
      {document->pdDoc(), {RI::EDocumentChangeFlag::Selection}, true},
      {document->pdDoc(), {RI::EDocumentChangeFlag::Background, RI::EDocumentChangeFlag::Selection}, true},
      {other->pdDoc(), {RI::EDocumentChangeFlag::Objects}, false},
      {nullptr, {RI::EDocumentChangeFlag::Objects}, false},
  };
  for (const auto& c : cases) {
    // A rebuild makes a new item for the top even where the rows keep theirs, so its address tells
    // whether one took place.
    const FilmstripTreeItem* before = Tree(*document).rootAsGroup();
    RI::g_ntfyDocumentDidChange.Notify(c.document, c.flags, nullptr);
    EXPECT_EQ(Tree(*document).rootAsGroup() != before, c.rebuilds) << DocumentTest::Describe(c.flags);
  }
}

TEST_F(FilmstripTreeTest, AnUndoRebuildsBeforeAndAfterTheStep) {
  Document* document = NewDocument();
  PutDrawing(*document->pdDoc());
  // Renaming acts on the selected row, so s is selected by a click before the new name is sent.
  Click(*document, 1);
  ASSERT_EQ(SelectedRows(*document), (std::set<int>{1}));
  Tree(*document).nodeNameDidChange(QStringLiteral("renamed"));
  ASSERT_EQ(Rows(*document)[1], "Path renamed");

  // The list starts with the item from before the undo and gets one more for each of the two
  // notices of the undo, which makes three.
  std::vector<const FilmstripTreeItem*> roots{Tree(*document).rootAsGroup()};
  KyvSoftware::CNotifierBucket bucket;
  // The pointers are compared and not followed, since an item noted here may be gone after the
  // next rebuild.
  bucket.AddObserver([&](RI::IDocument*, RI::ENtfyUndoRedoState) { roots.push_back(Tree(*document).rootAsGroup()); },
                     RI::g_ntfyApplyUndoRedo);
  document->undo();
  ASSERT_EQ(roots.size(), 3u);
  EXPECT_NE(roots[1], roots[0]);
  EXPECT_NE(roots[2], roots[1]);
  EXPECT_EQ(Rows(*document)[1], "Path s");
}

TEST_F(FilmstripTreeTest, WithOptionHeldARebuildOnlyWritesTheDump) {
  Document* document = NewDocument();
  Drawing drawing = PutDrawing(*document->pdDoc());
  // Set on the node without a notice, so that the dump has a selected node in it while the tree
  // has not been told.
  drawing.a->AddFlags(RI::kNodeSelected);
  RI::CNode& root = *document->pdDoc()->RootNode()->GetAsNode();
  // One line of the log, however many lines the text holds.
  std::string expected = "Structure is\n" + RI::DumpStructure(root, true, false) + "\n" +
                         RI::DumpStructure(root, false, false);
  if (expected.back() != '\n') expected += '\n';

  FilmstripTreeVC::SetModifierSource([] { return Qt::KeyboardModifiers(Qt::AltModifier); });
  // Taken before the notice, to show below that the tree kept its old top item and did not read
  // the drawing.
  const FilmstripTreeItem* before = Tree(*document).rootAsGroup();
  testing::internal::CaptureStderr();
  RI::g_ntfyObjectAppearanceDidChange(document->pdDoc(), nullptr);
  const std::string written = testing::internal::GetCapturedStderr();
  EXPECT_EQ(written, expected);
  EXPECT_EQ(Tree(*document).rootAsGroup(), before);

  // Other keys held do not count as Option, so the same notice rebuilds again.
  FilmstripTreeVC::SetModifierSource([] { return Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier); });
  RI::g_ntfyObjectAppearanceDidChange(document->pdDoc(), nullptr);
  EXPECT_NE(Tree(*document).rootAsGroup(), before);
}

TEST_F(FilmstripTreeTest, ExpandedGroupsStayExpandedWhileTheirIdentityStays) {
  Document* document = NewDocument();
  Drawing drawing = PutDrawing(*document->pdDoc());
  auto inner = std::make_shared<RI::CGroup>();
  inner->SetName(L"H");
  inner->ChildAdd(Path(300, 0, L"c"));
  drawing.group->ChildAdd(inner);
  RI::g_ntfyObjectAppearanceDidChange(document->pdDoc(), nullptr);
  Expand(*document, 0);
  // Row 3 is H while G is open; the open state of both is what the rebuilds below have to carry
  // over.
  Expand(*document, 3);
  const std::vector<std::string> open{"Group G", "Path a", "Path b", "Group H", "Path c", "Path s"};
  ASSERT_EQ(Rows(*document), open);
  // The tree gives the open groups sorted by UUID. The UUIDs are made when the nodes are, so which
  // group comes first is not known in advance and the smaller one is put first here.
  EXPECT_EQ(Tree(*document).expandedItems(),
            (FilmstripTreeVC::UuidList{std::min(drawing.group->GetUuid(), inner->GetUuid()),
                                       std::max(drawing.group->GetUuid(), inner->GetUuid())}));

  RI::g_ntfyObjectAppearanceDidChange(document->pdDoc(), nullptr);
  EXPECT_EQ(Rows(*document), open);

  // To the tree a group with another UUID is another group: H comes back closed and c loses its
  // row, while G, whose UUID stayed, is still open.
  inner->SetUuid(RI::CNode::CreateNewUuid());
  RI::g_ntfyObjectAppearanceDidChange(document->pdDoc(), nullptr);
  EXPECT_EQ(Rows(*document), (std::vector<std::string>{"Group G", "Path a", "Path b", "Group H", "Path s"}));
}

TEST_F(FilmstripTreeTest, TheDrawingsSelectionIsShownOnTheRowsThatExist) {
  Document* document = NewDocument();
  Drawing drawing = PutDrawing(*document->pdDoc());
  // Flags set directly on the nodes go unnoticed until the notice below, which is sent once for
  // both.
  drawing.b->AddFlags(RI::kNodeSelected);
  drawing.s->AddFlags(RI::kNodeSelected);
  RI::g_ntfySelectionDidChange(document->pdDoc(), nullptr);
  EXPECT_EQ(SelectedRows(*document), (std::set<int>{1})) << "b has no row inside the collapsed group";
  // Opening the group gives b a row, and that row must come up selected without another notice. s
  // has moved from row 1 to row 3.
  Expand(*document, 0);
  EXPECT_EQ(SelectedRows(*document), (std::set<int>{2, 3}));
}

// Rows show the selection by UUID: a node not selected shows selected when a selected node
// shares its UUID, after a rebuild as after a change of selection alone.
TEST_F(FilmstripTreeTest, ARowIsSelectedWhenASelectedNodeSharesItsUuid) {
  Document* document = NewDocument();
  Drawing drawing = PutDrawing(*document->pdDoc());
  Expand(*document, 0);
  // From here a at row 1 and s at row 3 have one UUID, so selecting either must mark both rows,
  // and b at row 2 must stay out of it.
  drawing.s->SetUuid(drawing.a->GetUuid());
  RI::g_ntfyObjectAppearanceDidChange(document->pdDoc(), nullptr);
  drawing.s->AddFlags(RI::kNodeSelected);
  RI::g_ntfySelectionDidChange(document->pdDoc(), nullptr);
  EXPECT_EQ(SelectedRows(*document), (std::set<int>{1, 3}));
  // The flag changes hands within one UUID, which leaves the set of selected rows as it was.
  drawing.s->RemoveFlags(RI::kNodeSelected);
  drawing.a->AddFlags(RI::kNodeSelected);
  RI::g_ntfySelectionDidChange(document->pdDoc(), nullptr);
  EXPECT_EQ(SelectedRows(*document), (std::set<int>{1, 3}));
  drawing.a->RemoveFlags(RI::kNodeSelected);
  drawing.b->AddFlags(RI::kNodeSelected);
  RI::g_ntfySelectionDidChange(document->pdDoc(), nullptr);
  EXPECT_EQ(SelectedRows(*document), (std::set<int>{2}));
}

// A row shows selected when any node of its UUID is, whether few or most nodes are
// selected, and whether that node has a row or not.
TEST_F(FilmstripTreeTest, ARowIsSelectedWhereANodeOfItsUuidIsSelected) {
  Document* document = NewDocument();
  Drawing drawing = PutDrawing(*document->pdDoc());
  RI::CRoot& root = *document->pdDoc()->RootNode()->Get();
  std::vector<RI::CNode*> more;
  for (int i = 0; i < 4; ++i) {
    auto p = Path(static_cast<float>(100 * i), 400, L"p");
    more.push_back(p.get());
    root.ChildAdd(p);
  }
  // s carries b's UUID. Rows, collapsed: G 0, s 1, p 2-5; expanded: G 0, a 1, b 2, s 3, p 4-7.
  drawing.s->SetUuid(drawing.b->GetUuid());
  // The cases build on one another in one respect: once the group has been opened it stays open,
  // so the closed ones have to come first. In the fifth case b selects row 2 and, through the
  // shared UUID, row 3; in the sixth both go with it.
  const struct {
    std::vector<RI::CNode*> selected;
    bool expanded;
    std::set<int> rows;
  } cases[] = {
      {{drawing.b}, false, {1}},
      {{drawing.b}, true, {2, 3}},
      {{drawing.a}, true, {1}},
      {{drawing.group, drawing.a, drawing.b, more[0], more[1], more[2], more[3]}, true, {0, 1, 2, 3, 4, 5, 6, 7}},
      {{drawing.group, drawing.a, more[0], more[1], more[2], more[3]}, true, {0, 1, 4, 5, 6, 7}},
      {{}, true, {}},
  };
  bool expanded = false;
  for (const auto& c : cases) {
    // The old flags are removed from every node first, so a case does not inherit a selection from
    // the one before.
    for (RI::CNode& node : RI::NodeRange(static_cast<RI::CNode&>(root))) node.RemoveFlags(RI::kNodeSelected);
    for (RI::CNode* node : c.selected) node->AddFlags(RI::kNodeSelected);
    RI::g_ntfySelectionDidChange(document->pdDoc(), nullptr);
    // Opened after the notice, so in the first open case the rows of a and b have to take on a
    // selection made while they had none.
    if (c.expanded && !expanded) {
      Expand(*document, 0);
      expanded = true;
    }
    EXPECT_EQ(SelectedRows(*document), c.rows) << c.selected.size() << " selected, expanded " << c.expanded;
  }
}

// Paths at the top sharing UUIDs at random, none to a dozen of them selected: each row
// shows selected exactly when a selected node, the root included, has its UUID.
TEST_F(FilmstripTreeTest, RowsOfRandomSharedUuidsShowSelectedAsTheirUuidIsWhateverHowManyAreSelected) {
  Document* document = NewDocument();
  RI::CRoot& root = *document->pdDoc()->RootNode()->Get();
  std::vector<RI::CNode*> paths;
  for (int i = 0; i < 30; ++i) {
    auto p = Path(static_cast<float>(100 * (i % 6)), static_cast<float>(100 * (i / 6)), L"p");
    paths.push_back(p.get());
    root.ChildAdd(p);
  }
  // A generator of its own with a fixed start gives the same rounds on every machine. Unsigned
  // arithmetic wraps by definition, and the lowest eight bits are dropped because they repeat
  // soonest in this kind of generator.
  std::uint32_t seed = 5;
  const auto next = [&seed](std::uint32_t below) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % below;
  };
  for (int round = 0; round < 40; ++round) {
    // A few UUIDs shared by several paths each, the root's among them now and then.
    for (RI::CNode* path : paths) {
      // Of ten values, 0 to 2 give the path the UUID of one of the first three paths, 3 gives it
      // the root's in every fourth round, and the others leave it as it is. UUIDs are not renewed,
      // so sharing carries on from round to round.
      const std::uint32_t pick = next(10);
      if (pick < 3) path->SetUuid(paths[pick]->GetUuid());
      if (pick == 3 && round % 4 == 0) path->SetUuid(root.GetUuid());
    }
    RI::g_ntfyObjectAppearanceDidChange(document->pdDoc(), nullptr);
    for (RI::CNode& node : RI::NodeRange(static_cast<RI::CNode&>(root))) node.RemoveFlags(RI::kNodeSelected);
    const std::uint32_t count = next(13);
    // The same path may be drawn twice, so count is the most that can be selected and not the
    // exact number.
    for (std::uint32_t k = 0; k < count; ++k) paths[next(30)]->AddFlags(RI::kNodeSelected);
    if (round % 5 == 0) root.AddFlags(RI::kNodeSelected);
    RI::g_ntfySelectionDidChange(document->pdDoc(), nullptr);
    // Worked out the slow way, each row against each node from the root down. All paths are at the
    // top level, so a path's place in the vector is its row.
    std::set<int> expected;
    for (std::size_t row = 0; row < paths.size(); ++row) {
      for (const RI::CNode& node : RI::NodeRangeC(static_cast<const RI::CNode&>(root))) {
        if ((node.GetFlags() & RI::kNodeSelected) != 0 && node.GetUuid() == paths[row]->GetUuid()) {
          expected.insert(static_cast<int>(row));
          break;
        }
      }
    }
    EXPECT_EQ(SelectedRows(*document), expected) << "round " << round << ", " << count << " selected";
  }
}

// Notices with nothing written between them read the drawing as the last did; the root's
// own flag, which gives no node a new generation, selects the rows of its UUID as well.
TEST_F(FilmstripTreeTest, NoticesOfAnUnwrittenDrawingShowWhatItsRootsFlagAndNodesSelect) {
  Document* document = NewDocument();
  Drawing drawing = PutDrawing(*document->pdDoc());
  RI::CRoot& root = *document->pdDoc()->RootNode()->Get();
  // Rows, collapsed: G 0, s 1.
  drawing.s->SetUuid(root.GetUuid());
  // Sends the notice and nothing else, so that two in a row have no write between them and the
  // second meets an unchanged drawing.
  const auto notice = [&] { RI::g_ntfySelectionDidChange(document->pdDoc(), nullptr); };
  notice();
  notice();
  EXPECT_EQ(SelectedRows(*document), std::set<int>{});
  // The root has no row of its own, but s carries its UUID, so selecting the root shows on row 1.
  root.AddFlags(RI::kNodeSelected);
  notice();
  EXPECT_EQ(SelectedRows(*document), std::set<int>{1});
  notice();
  EXPECT_EQ(SelectedRows(*document), std::set<int>{1});
  root.RemoveFlags(RI::kNodeSelected);
  notice();
  EXPECT_EQ(SelectedRows(*document), std::set<int>{});
  drawing.group->AddFlags(RI::kNodeSelected);
  notice();
  notice();
  EXPECT_EQ(SelectedRows(*document), std::set<int>{0});
  // a is selected while the group is closed and has no row to show it on; opening the group below
  // makes it row 1.
  drawing.a->AddFlags(RI::kNodeSelected);
  drawing.group->RemoveFlags(RI::kNodeSelected);
  notice();
  Expand(*document, 0);
  notice();
  EXPECT_EQ(SelectedRows(*document), std::set<int>{1});
}

TEST_F(FilmstripTreeTest, RunsOfNeighbouringSelectedRowsAreOneRangeEach) {
  Document* document = NewDocument();
  Drawing drawing = PutDrawing(*document->pdDoc());
  RI::CRoot& root = *document->pdDoc()->RootNode()->Get();
  for (int i = 0; i < 6; ++i) root.ChildAdd(Path(static_cast<float>(100 * i), 400, L"p"));
  RI::g_ntfyObjectAppearanceDidChange(document->pdDoc(), nullptr);
  Expand(*document, 0);
  // Rows: G, a, b, s, then the six paths p at rows 4 to 9.
  FilmstripOutlineView& outline = Outline(*document);
  // Ranges lie within one parent and follow the rows as shown. G, s and the paths p are neighbours
  // at the top level, so rows 0 and 3 to 9 make one range. In rows 0 to 3 the children a and b
  // come between G and s, which makes three: G, a with b, and s.
  const struct {
    std::set<int> rows;
    int ranges;
  } cases[] = {
      {{}, 0}, {{3}, 1}, {{0, 3, 4, 5, 6, 7, 8, 9}, 1}, {{1, 2, 3}, 2}, {{0, 1, 2, 3}, 3}, {{4, 6, 7, 9}, 3},
  };
  for (const auto& c : cases) {
    outline.selectRowIndexes(c.rows);
    EXPECT_EQ(SelectedRows(*document), c.rows) << c.ranges;
    // Counting the ranges matters beyond the rows themselves: one range for each row would give
    // the same set of rows.
    EXPECT_EQ(outline.selectionModel()->selection().size(), c.ranges) << c.ranges;
  }
  (void)drawing;
}

TEST_F(FilmstripTreeTest, APassRemakesTheThumbnailsOfChangedNodesOnlyAndAnUndoneDeleteKeepsItsPictures) {
  Document* document = NewDocument();
  Drawing drawing = PutDrawing(*document->pdDoc());
  Expand(*document, 0);
  scheduler_.Advance(FilmstripTreeVC::kThumbnailDelay);
  FilmstripOutlineView& outline = Outline(*document);
  // Every row's image is the thumbnail its node has now, pixel for pixel.
  const auto showsItsNodes = [&](const char* step) {
    SCOPED_TRACE(step);
    const std::vector<RI::CNode*> nodes{drawing.group, drawing.a, drawing.b, drawing.s};
    const std::vector<FilmstripTreeItem*> rows = outline.rowItems();
    ASSERT_EQ(rows.size(), nodes.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      EXPECT_FALSE(dynamic_cast<IFilmstripTreeItemLX*>(rows[i])->imageIsTemporary()) << i;
      EXPECT_EQ(rows[i]->image(), Tree(*document).makeImageForNode(*nodes[i])) << i;
    }
  };
  showsItsNodes("first pass");
  std::vector<std::string> changes;
  QObject counting;
  QObject::connect(&outline.outlineModel(), &QAbstractItemModel::dataChanged, &counting,
                   [&changes](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                     changes.push_back(topLeft.siblingAtColumn(2).data().toString().toStdString() + "-" +
                                       bottomRight.siblingAtColumn(2).data().toString().toStdString());
                   });

  // b moved: its row alone gets a new image.
  drawing.b->SetMatrix(RI::CMatrix3x3::MakeTranslation(40, 0));
  RI::CNode::IncrementChangeIDDeep(*drawing.b, true);
  RI::g_ntfyObjectAppearanceDidChange(document->pdDoc(), nullptr);
  scheduler_.Advance(FilmstripTreeVC::kThumbnailDelay);
  std::sort(changes.begin(), changes.end());
  // Each entry names the first and last row of a signal, so "b-b" is b alone; a and s are not
  // announced.
  EXPECT_EQ(changes, (std::vector<std::string>{"G-G", "b-b"})) << "the group shows b moved too";
  showsItsNodes("one path moved");

  // Everything deleted, then the delete undone: the nodes come back as they were, with
  // the pictures they had.
  changes.clear();
  document->pdDoc()->Selection()->SelectAll(nullptr, RI::EDryRun::Perform);
  document->pdDoc()->Selection()->Delete(RI::EDryRun::Perform);
  // The pass runs over the empty drawing before the undo, so the pictures have to survive a pass
  // in which no row asked for them.
  scheduler_.Advance(FilmstripTreeVC::kThumbnailDelay);
  ASSERT_EQ(outline.numberOfRows(), 0);
  document->undo();
  RI::CRoot& root = *document->pdDoc()->RootNode()->Get();
  // The nodes that come back are other objects, so all four pointers are looked up again from the
  // new root.
  drawing = {dynamic_cast<RI::CGroup*>(root.GetChild(0).get()), nullptr, nullptr, root.GetChild(1).get()};
  ASSERT_NE(drawing.group, nullptr);
  drawing.a = drawing.group->GetChild(0).get();
  drawing.b = drawing.group->GetChild(1).get();
  // Opened so that a and b have rows for the check, whichever state the group came back in.
  Expand(*document, 0);
  scheduler_.Advance(FilmstripTreeVC::kThumbnailDelay);
  showsItsNodes("delete undone");
}

// Grouping, deleting and their undo: the drawing, the rows and every row's picture after
// each step as first recorded; a step redraws the pictures of the nodes it changed only.
TEST_F(FilmstripTreeTest, GroupDeleteAndUndoShowTheirDrawingAndRedrawOnlyTheNodesTheyChanged) {
  Document* document = NewDocument();
  RI::IDocument& drawing = *document->pdDoc();
  PutDrawing(drawing);
  // The walk now reads G 0, a 1, b 2, s 3, t 4, u 5, which are the indices used in the steps
  // below.
  drawing.RootNode()->Get()->ChildAdd(Path(200, 200, L"t"));
  drawing.RootNode()->Get()->ChildAdd(Path(300, 200, L"u"));
  // An undo puts a new root in place.
  const auto root = [&]() -> RI::CRoot& { return *drawing.RootNode()->Get(); };
  RI::g_ntfyObjectAppearanceDidChange(&drawing, nullptr);
  scheduler_.Advance(FilmstripTreeVC::kThumbnailDelay);
  FilmstripOutlineView& outline = Outline(*document);
  std::vector<std::string> redrawn;
  QObject counting;
  QObject::connect(&outline.outlineModel(), &QAbstractItemModel::dataChanged, &counting,
                   [&redrawn](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                     for (int row = topLeft.row(); row <= bottomRight.row(); ++row)
                       redrawn.push_back(topLeft.siblingAtRow(row).siblingAtColumn(2).data().toString().toStdString());
                   });
  const auto picturesAreFresh = [&] { return PicturesAreFresh(outline, root()); };
  // The selected rows are those of the selected nodes.
  const auto rowsShowTheSelection = [&] {
    // Goes both ways: a row selected without its node fails, and so does a selected node whose row
    // is not.
    const std::set<int> rows = SelectedRows(*document);
    const std::vector<FilmstripTreeItem*> items = outline.rowItems();
    for (std::size_t row = 0; row < items.size(); ++row) {
      const std::optional<KyvSoftware::UUID> uuid = dynamic_cast<IFilmstripTreeItemLX*>(items[row])->UUID();
      bool nodeSelected = false;
      for (const RI::CNode& n : RI::NodeRangeC(root()))
        if (uuid && n.GetUuid() == *uuid) nodeSelected = IsSelected(n);
      if (nodeSelected != (rows.count(static_cast<int>(row)) != 0)) return false;
    }
    return true;
  };
  // Starts from nothing selected, so that the indices given decide alone and nothing is left over
  // from the step before.
  const auto select = [&](std::vector<unsigned> indices) {
    drawing.Selection()->SelectNone(nullptr, RI::EDryRun::Perform);
    drawing.Selection()->SelectByIndices(indices);
  };
  const auto selected = [&] {
    std::string names;
    for (const RI::CNode& node : RI::NodeRangeC(root()))
      if (IsSelected(node)) names += KyvSoftware::Utf16ToUtf8(node.GetName()) + " ";
    return names;
  };
  // A step with what must hold after it: the dump of the structure, the selected names in walk
  // order, the rows, the name of the next undo, and the names redrawn by the pass.
  struct Step {
    const char* what;
    std::function<void()> act;
    std::string structure;
    std::string selection;
    std::vector<std::string> rows;
    std::string undo;
    std::vector<std::string> redrawn;
  };
  const std::vector<std::string> all{"Group G", "Path a", "Path b", "Path s", "Path t", "Path u"};
  // A single path is not wrapped when grouped, though a step named Group is stored and its picture
  // is made again. Grouping a with t leaves b alone in G, and deleting b leaves a alone; in both
  // cases the one left moves up to the top level and G goes.
  const Step steps[] = {
      {"group of s", [&] { select({3}); drawing.Selection()->Group(RI::EDryRun::Perform); },
       "{ G1|G| { c2|a| c3|b| } c4*|s| c5|t| c6|u| }", "s ", all, "Group", {"s"}},
      {"its undo", [&] { document->undo(); }, "{ G1|G| { c2|a| c3|b| } c4*|s| c5|t| c6|u| }", "s ", all, "", {"s"}},
      {"group of a and t", [&] { select({1, 4}); drawing.Selection()->Group(RI::EDryRun::Perform); },
       "{ c1|b| c2|s| G3*|Group| { c4*|a| c5*|t| } c6|u| }", "Group a t ", {"Path b", "Path s", "Group Group", "Path u"},
       "Group", {"Group", "a", "b", "t"}},
      {"its undo", [&] { document->undo(); }, "{ G1|G| { c2*|a| c3|b| } c4|s| c5*|t| c6|u| }", "a t ", all, "",
       {"G", "a", "b", "t"}},
      {"delete of b", [&] { select({2}); drawing.Selection()->Delete(RI::EDryRun::Perform); },
       "{ c1|a| c2|s| c3|t| c4|u| }", "", {"Path a", "Path s", "Path t", "Path u"}, "Delete Object(s)", {"a"}},
      {"its undo", [&] { document->undo(); }, "{ G1|G| { c2|a| c3*|b| } c4|s| c5|t| c6|u| }", "b ", all, "", {"G", "a", "b"}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act();
    // Opens G where it is the first row; in the steps where row 0 is a path this shows nothing
    // more.
    Expand(*document, 0);
    // Cleared after the edit and the opening, so that the list holds what the pass announces and
    // not what the rebuild did.
    redrawn.clear();
    scheduler_.Advance(FilmstripTreeVC::kThumbnailDelay);
    std::sort(redrawn.begin(), redrawn.end());
    EXPECT_EQ(RI::DumpStructure(root(), true, true), step.structure);
    EXPECT_EQ(selected(), step.selection);
    EXPECT_EQ(Rows(*document), step.rows);
    EXPECT_EQ(document->undoStack()->undoText().toStdString(), step.undo);
    EXPECT_TRUE(picturesAreFresh());
    EXPECT_TRUE(rowsShowTheSelection());
    EXPECT_EQ(redrawn, step.redrawn);
  }
}

TEST_F(FilmstripTreeTest, AnInsertAndItsUndoRedrawOnlyTheShapesAddedAndKeepTheRowsOfTheOthers) {
  Document* document = NewDocument();
  RI::IDocument& drawing = *document->pdDoc();
  PutDrawing(drawing);
  PutSquares(drawing, 3);
  scheduler_.Advance(FilmstripTreeVC::kThumbnailDelay);
  FilmstripOutlineView& outline = Outline(*document);
  const std::vector<std::string> before{"Group G", "Path s", "Path p0", "Path p1", "Path p2"};
  ASSERT_EQ(Rows(*document), before);
  // The items of the paths' rows, by name.
  const auto pathItems = [&] {
    std::map<std::string, FilmstripTreeItem*> items;
    // Groups are left out, as a later step adds a group row that has no earlier item to compare
    // with.
    for (FilmstripTreeItem* item : outline.rowItems()) {
      if (item->text() == "Path") items[dynamic_cast<IFilmstripTreeItemLX*>(item)->name().toStdString()] = item;
    }
    return items;
  };
  const std::map<std::string, FilmstripTreeItem*> itemsBefore = pathItems();
  OutlineChanges changes(outline, scheduler_);

  drawing.Editing()->AddNewNodes({Path(0, 900, L"n0"), Path(100, 900, L"n1")}, {"undo.insert", "Insert"});
  EXPECT_EQ(Rows(*document),
            (std::vector<std::string>{"Group G", "Path s", "Path p0", "Path p1", "Path p2", "Path n0", "Path n1"}));
  std::map<std::string, FilmstripTreeItem*> itemsAfter = pathItems();
  // The pointers are compared, so a row rebuilt with the same text but a new item fails.
  for (const auto& [name, item] : itemsBefore) EXPECT_EQ(itemsAfter[name], item) << name;
  // The insert has announced its new rows already; what is wanted from here is what the pass
  // redraws.
  changes.Clear();
  scheduler_.Advance(FilmstripTreeVC::kThumbnailDelay);
  EXPECT_EQ(changes.Changed(), (std::vector<std::string>{"n0", "n1"}));
  EXPECT_TRUE(PicturesAreFresh(outline, *drawing.RootNode()->GetAsNode()));

  // The undo puts back a copy of the drawing before: the same nodes, unchanged.
  document->undo();
  EXPECT_EQ(Rows(*document), before);
  itemsAfter = pathItems();
  for (const auto& [name, item] : itemsBefore) EXPECT_EQ(itemsAfter[name], item) << name;
  changes.Clear();
  // The pass runs its full delay and has nothing to do, as the nodes came back with the identity
  // and counter their pictures were made for.
  scheduler_.Advance(FilmstripTreeVC::kThumbnailDelay);
  EXPECT_TRUE(changes.Changed().empty());
  EXPECT_TRUE(PicturesAreFresh(outline, *drawing.RootNode()->GetAsNode()));
  // Paths moved into a new group keep their items, the group's row is new, and all show
  // their own pictures once the pass is over.
  drawing.Selection()->SelectNone(nullptr, RI::EDryRun::Perform);
  // Indices in a walk of every node: G, a, b, s, p0, p1, p2.
  drawing.Selection()->SelectByIndices({5, 6});
  drawing.Selection()->Group(RI::EDryRun::Perform);
  // G is closed, so the rows are G, s, p0 and then the new group at 3.
  Expand(*document, 3);
  EXPECT_EQ(Rows(*document),
            (std::vector<std::string>{"Group G", "Path s", "Path p0", "Group Group", "Path p1", "Path p2"}));
  itemsAfter = pathItems();
  for (const auto& [name, item] : itemsBefore) EXPECT_EQ(itemsAfter[name], item) << name;
  scheduler_.Advance(FilmstripTreeVC::kThumbnailDelay);
  EXPECT_TRUE(PicturesAreFresh(outline, *drawing.RootNode()->GetAsNode()));
}

TEST_F(FilmstripTreeTest, ThumbnailsComeInBoundedStepsTheRowsInViewFirst) {
  Document* document = NewDocument();
  constexpr int kRows = 150;
  PutSquares(*document->pdDoc(), kRows);
  // The window's size decides how many rows are in view, so the events it causes are processed
  // before the rows are measured.
  document->Window()->resize(900, 500);
  ProcessEvents();
  FilmstripOutlineView& outline = Outline(*document);
  outline.scrollTo(RowIndex(*document, 100, 0), QAbstractItemView::PositionAtTop);
  std::set<std::string> inView;
  // A row cut off by the edge of the viewport counts as in view as well.
  for (int row = 0; row < kRows; ++row) {
    if (outline.visualRect(RowIndex(*document, row, 0)).intersects(outline.viewport()->rect()))
      inView.insert("p" + std::to_string(row));
  }
  ASSERT_EQ(inView.count("p100"), 1u);
  // All rows in view have to fit into one step, otherwise the order checked below would say less
  // about which rows come first.
  ASSERT_LT(inView.size(), FilmstripTreeVC::kThumbnailsPerStep);
  OutlineChanges changes(outline, scheduler_);
  scheduler_.Advance(FilmstripTreeVC::kThumbnailDelay);

  // Every row once, in steps no larger than the bound; no row out of view before the last
  // row in view.
  EXPECT_GE(changes.byCall.size(), std::size_t{kRows / FilmstripTreeVC::kThumbnailsPerStep + 1});
  // Numbers of the scheduler's calls. The start values make the comparison hold if one of the two
  // kinds of row does not come up.
  int lastInView = 0, firstOutOfView = std::numeric_limits<int>::max();
  for (const auto& [call, names] : changes.byCall) {
    EXPECT_LE(names.size(), FilmstripTreeVC::kThumbnailsPerStep) << "step " << call;
    for (const std::string& name : names) {
      if (inView.count(name) != 0) {
        lastInView = std::max(lastInView, call);
      } else {
        firstOutOfView = std::min(firstOutOfView, call);
      }
    }
  }
  // Equal is allowed: a step that has room left after the rows in view may fill up with others.
  EXPECT_LE(lastInView, firstOutOfView);
  std::vector<std::string> all;
  for (int row = 0; row < kRows; ++row) all.push_back("p" + std::to_string(row));
  // Sorted as text, where "p10" comes before "p2", to match the order Changed gives.
  std::sort(all.begin(), all.end());
  EXPECT_EQ(changes.Changed(), all);
  EXPECT_EQ(changes.resets, 0);
  EXPECT_TRUE(PicturesAreFresh(outline, *document->pdDoc()->RootNode()->GetAsNode()));
}

TEST_F(FilmstripTreeTest, ARebuildBetweenTwoStepsEndsThePassForTheNextOne) {
  Document* document = NewDocument();
  constexpr int kRows = 150;
  PutSquares(*document->pdDoc(), kRows);
  FilmstripOutlineView& outline = Outline(*document);
  OutlineChanges changes(outline, scheduler_);
  // After the first step the last 100 squares are deleted: their nodes go.
  int deletedAfter = 0;
  // Runs after each of the scheduler's calls but acts once, after the first that announced a
  // picture; until then and afterwards it returns at once.
  scheduler_.betweenCalls = [&] {
    if (deletedAfter != 0 || changes.byCall.empty()) return;
    deletedAfter = scheduler_.calls;
    std::vector<unsigned> last;
    // Squares stand in the walk in the order of their rows, so 50 to 149 are the last hundred.
    for (unsigned i = 50; i < kRows; ++i) last.push_back(i);
    document->pdDoc()->Selection()->SelectByIndices(last);
    document->pdDoc()->Selection()->Delete(RI::EDryRun::Perform);
  };
  // All steps of a pass fall within this one call, which is why the deletion has to come from the
  // hook and cannot stand between two calls of Advance.
  scheduler_.Advance(FilmstripTreeVC::kThumbnailDelay);
  scheduler_.betweenCalls = {};
  ASSERT_NE(deletedAfter, 0);
  ASSERT_EQ(outline.numberOfRows(), 50);
  // The first entry is the step before the deletion. It stays under 50 rows, so that some of the
  // rows that remain still wait for their pictures.
  const std::size_t drawnBefore = changes.byCall.begin()->second.size();
  EXPECT_LT(drawnBefore, std::size_t{50});
  // The hook runs under the number of the call before it, so the rebuild's own announcements count
  // as deletedAfter and any later number would come from the old pass going on.
  EXPECT_EQ(changes.byCall.rbegin()->first, deletedAfter) << "nothing drawn for the old rows after the rebuild";

  // The next pass comes half a second after the rebuild and gives the rows left theirs.
  changes.Clear();
  // The delay starts over at the rebuild, so a tenth of a second before its end nothing may have
  // been drawn.
  scheduler_.Advance(FilmstripTreeVC::kThumbnailDelay - 0.1);
  EXPECT_TRUE(changes.byCall.empty());
  scheduler_.Advance(0.1);
  // Rows drawn before the deletion keep their pictures. If the first step drew 20 of them, this
  // pass draws the other 30.
  EXPECT_EQ(changes.Changed().size(), 50 - drawnBefore);
  EXPECT_TRUE(PicturesAreFresh(outline, *document->pdDoc()->RootNode()->GetAsNode()));
}

TEST_F(FilmstripTreeTest, ClosingTheWindowBetweenTwoStepsOfAPassIsSafe) {
  Document* document = NewDocument();
  PutSquares(*document->pdDoc(), 150);
  // Outlives the outline it watches. Qt drops the connections when the model goes, and after that
  // only the recorded numbers are read.
  OutlineChanges changes(Outline(*document), scheduler_);
  bool closed = false;
  scheduler_.betweenCalls = [&] {
    if (closed || changes.byCall.empty()) return;
    // Set before closing, so that the hook does nothing if it is called again while the documents
    // are on their way out.
    closed = true;
    document->UpdateChangeCount(DocumentBase::ChangeCleared);
    controller_.CloseAllDocuments();
  };
  scheduler_.Advance(FilmstripTreeVC::kThumbnailDelay);
  scheduler_.betweenCalls = {};
  ASSERT_TRUE(closed);
  // The document and its window go once the event loop is back; what was pending goes
  // with them.
  ProcessEvents();
  const int calls = scheduler_.calls;
  // A whole second, twice the delay, would bring out any step of the pass still waiting on the
  // scheduler.
  scheduler_.Advance(1.0);
  EXPECT_TRUE(controller_.Documents().empty());
  EXPECT_LE(scheduler_.calls - calls, 1) << "at most the window's own timers";
}

TEST_F(FilmstripTreeTest, ADrawingReplacedByItsCopyBetweenTwoStepsIsLookedUpAnewByTheNextStep) {
  Document* document = NewDocument();
  RI::IDocument& drawing = *document->pdDoc();
  constexpr int kRows = 150;
  PutSquares(drawing, kRows);
  FilmstripOutlineView& outline = Outline(*document);
  OutlineChanges changes(outline, scheduler_);
  // Rows of the same nodes: the pass goes on, and its next steps must find the copy's
  // nodes, those it started on being gone.
  int replacedAfter = 0;
  scheduler_.betweenCalls = [&] {
    if (replacedAfter != 0 || changes.byCall.empty()) return;
    replacedAfter = scheduler_.calls;
    // The clone's nodes have the same identity but are other objects, and setting it lets go of
    // the old root. The notice then finds rows that all match, which is why the pass is not broken
    // off as it is after a deletion.
    drawing.RootNode()->Set(drawing.RootNode()->CloneAndFinalise());
    RI::g_ntfyObjectAppearanceDidChange(&drawing, nullptr);
  };
  scheduler_.Advance(FilmstripTreeVC::kThumbnailDelay);
  scheduler_.betweenCalls = {};
  ASSERT_NE(replacedAfter, 0);
  // A picture announced under a later number than the replacement can only come from a step that
  // worked on the copy.
  EXPECT_GT(changes.byCall.rbegin()->first, replacedAfter) << "the pass went on";
  // Repeats would be counted, so 150 means that no row was left out and none was drawn a second
  // time.
  EXPECT_EQ(changes.Changed().size(), std::size_t{kRows});
  EXPECT_TRUE(PicturesAreFresh(outline, *drawing.RootNode()->GetAsNode()));
}

TEST_F(FilmstripTreeTest, EachStepOfAPassLeavesTheColumnsAsWideAsTheirWidestRowShown) {
  // The rows deepest down get their pictures in the last steps, and one group's rows are
  // hidden: each step may widen the thumbnails' column, and only by what it shows.
  Document* document = NewDocument();
  RI::CRoot& root = *document->pdDoc()->RootNode()->Get();
  // Twice the bound in paths, with six more nodes in the two groups, makes at least three steps.
  for (int i = 0; i < 2 * static_cast<int>(FilmstripTreeVC::kThumbnailsPerStep); ++i) {
    root.ChildAdd(Path(static_cast<float>(100 * i), 0, L"p"));
  }
  auto hidden = std::make_shared<RI::CGroup>();
  auto deeper = std::make_shared<RI::CGroup>();
  deeper->ChildAdd(Path(0, 700, L"d"));
  hidden->ChildAdd(deeper);
  auto outer = std::make_shared<RI::CGroup>();
  auto inner = std::make_shared<RI::CGroup>();
  inner->ChildAdd(Path(0, 500, L"i"));
  outer->ChildAdd(inner);
  // The closed group comes before the open one, so rows is the number at the top level with outer
  // as the last of them.
  root.ChildAdd(hidden);
  root.ChildAdd(outer);
  RI::g_ntfyObjectAppearanceDidChange(document->pdDoc(), nullptr);
  FilmstripOutlineView& outline = Outline(*document);
  const int rows = outline.numberOfRows();
  Expand(*document, rows - 1);
  // Opening outer at rows - 1 puts inner directly below it, at the number that was one past the
  // end. Opening inner then adds its path, which makes two rows more.
  Expand(*document, rows);
  ASSERT_EQ(outline.numberOfRows(), rows + 2);
  std::vector<int> widths;
  int steps = 0;
  const auto check = [&] {
    ++steps;
    SCOPED_TRACE("after step " + std::to_string(steps));
    for (const int column : {0, 1}) EXPECT_EQ(outline.header()->sectionSize(column), QtContentsWidth(outline, column));
    widths.push_back(outline.header()->sectionSize(0));
  };
  // Set after the rows are in place, so the check runs after each call of the pass and not during
  // the preparation.
  scheduler_.betweenCalls = check;
  scheduler_.Advance(FilmstripTreeVC::kThumbnailDelay);
  scheduler_.betweenCalls = {};
  ASSERT_GE(steps, 3);
  EXPECT_TRUE(PicturesAreFresh(outline, *document->pdDoc()->RootNode()->GetAsNode()));
  // Wider as the pictures come, never narrower.
  EXPECT_TRUE(std::is_sorted(widths.begin(), widths.end()));
  // At least one step has to widen the column, otherwise the order checked above would hold for a
  // column that stays the same.
  EXPECT_LT(widths.front(), widths.back());
  // A column narrowed by hand is sized again in full by the next step.
  outline.header()->resizeSection(0, 10);
  // Moving the first square gives the next pass a single picture to make. The width has to come
  // out in full all the same, from all the rows shown and not just the changed one.
  document->pdDoc()->Selection()->SelectByIndices({0});
  document->pdDoc()->Selection()->ApplyTransform(RI::CMatrix3x3::MakeTranslation(10, 0), false, nullptr, {});
  scheduler_.Advance(FilmstripTreeVC::kThumbnailDelay);
  EXPECT_EQ(outline.header()->sectionSize(0), widths.back());
}

TEST_F(FilmstripTreeTest, ASelectionChangeAloneTouchesOnlyTheRowsWhoseSelectionChanged) {
  Document* document = NewDocument();
  PutSquares(*document->pdDoc(), 20);
  scheduler_.Advance(FilmstripTreeVC::kThumbnailDelay);
  FilmstripOutlineView& outline = Outline(*document);
  RI::CRoot& root = *document->pdDoc()->RootNode()->Get();
  // Writes the flags of the top-level nodes directly, where the child's place is its row, and
  // sends one notice for all of them.
  const auto selectOnly = [&](const std::set<int>& rows) {
    int i = 0;
    for (const auto& node : root.GetKids()) {
      if (rows.count(i++) != 0) {
        node->AddFlags(RI::kNodeSelected);
      } else {
        node->RemoveFlags(RI::kNodeSelected);
      }
    }
    RI::g_ntfySelectionDidChange(document->pdDoc(), nullptr);
  };
  // These gather what the selection model says has changed, not what is selected afterwards:
  // moving from {3, 4} to {4, 5} must give 5 as selected and 3 as deselected, with 4 in neither.
  std::set<int> selected, deselected;
  const auto rowsOf = [](const QItemSelection& selection) {
    std::set<int> rows;
    for (const QItemSelectionRange& range : selection)
      for (int row = range.top(); row <= range.bottom(); ++row) rows.insert(row);
    return rows;
  };
  QObject context;
  QObject::connect(outline.selectionModel(), &QItemSelectionModel::selectionChanged, &context,
                   [&](const QItemSelection& on, const QItemSelection& off) {
                     for (int row : rowsOf(on)) selected.insert(row);
                     for (int row : rowsOf(off)) deselected.insert(row);
                   });
  OutlineChanges changes(outline, scheduler_);
  // The items from before the steps; each step must leave the very same objects in the same rows.
  const std::vector<FilmstripTreeItem*> items = outline.rowItems();
  std::set<int> all;
  for (int row = 0; row < 20; ++row) all.insert(row);
  // Each step starts from the selection the last one left. "All" therefore lists 18 rows as newly
  // selected, the 20 without 4 and 5, and "none" has all 20 to take back.
  const struct {
    const char* what;
    std::function<void()> act;
    std::set<int> selected, deselected, shown;
  } steps[] = {
      {"two rows", [&] { selectOnly({3, 4}); }, {3, 4}, {}, {3, 4}},
      {"moved on by one", [&] { selectOnly({4, 5}); }, {5}, {3}, {4, 5}},
      {"a save's notices", [&] { document->UpdateChangeCount(DocumentBase::ChangeCleared); }, {}, {}, {4, 5}},
      {"all", [&] { document->pdDoc()->Selection()->SelectAll(nullptr, RI::EDryRun::Perform); },
       {0, 1, 2, 3, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}, {}, all},
      {"none", [&] { document->pdDoc()->Selection()->SelectNone(nullptr, RI::EDryRun::Perform); }, {}, all, {}},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    selected.clear();
    deselected.clear();
    changes.Clear();
    const std::size_t pending = scheduler_.Pending();
    step.act();
    EXPECT_EQ(selected, step.selected);
    EXPECT_EQ(deselected, step.deselected);
    EXPECT_EQ(SelectedRows(*document), step.shown);
    EXPECT_EQ(outline.rowItems(), items) << "the rows keep their items";
    EXPECT_EQ(changes.resets + changes.layouts, 0);
    EXPECT_TRUE(changes.byCall.empty());
    // Not an exact number, as a timer waiting before the step may have gone meanwhile; what must
    // not happen is one being added.
    EXPECT_LE(scheduler_.Pending(), pending) << "no thumbnail pass";
  }
}

// An undo puts a copy of the drawing in place: rows whose nodes come back with the same
// identity, name and change counter keep what they showed.
TEST_F(FilmstripTreeTest, AnUndoKeepsTheRowsAndPicturesOfTheNodesItBringsBackUnchanged) {
  Document* document = NewDocument();
  RI::IDocument& drawing = *document->pdDoc();
  PutDrawing(drawing);
  Expand(*document, 0);
  scheduler_.Advance(FilmstripTreeVC::kThumbnailDelay);
  FilmstripOutlineView& outline = Outline(*document);
  const std::vector<std::string> rows{"Group G", "Path a", "Path b", "Path s"};
  ASSERT_EQ(Rows(*document), rows);
  // Each case makes a change, lets its pass finish, takes it back and states whether the rows keep
  // their items and which rows are announced over the undo and its pass together.
  const struct {
    const char* what;
    std::function<void()> change;
    std::function<void()> undo;
    bool sameItems;
    std::vector<std::string> redrawn;
  } cases[] = {
      {"the drawing replaced by its copy",
       [] {},
       [&] {
         drawing.RootNode()->Set(drawing.RootNode()->CloneAndFinalise());
         RI::g_ntfyObjectAppearanceDidChange(&drawing, nullptr);
       },
       true,
       {}},
      {"a rename undone",
       [&] {
         drawing.Selection()->SelectByIndices({3});
         RI::g_ntfySelectionDidChange(&drawing, nullptr);
         Tree(*document).nodeNameDidChange(QStringLiteral("t"));
         EXPECT_EQ(Rows(*document).back(), "Path t");
       },
       [&] { document->undo(); }, true, {"s"}},
      {"a move of s undone",
       [&] {
         drawing.Selection()->SelectNone(nullptr, RI::EDryRun::Perform);
         drawing.Selection()->SelectByIndices({3});
         drawing.Selection()->ApplyTransform(RI::CMatrix3x3::MakeTranslation(10, 0), true, nullptr,
                                             {"undo.move_selected", "Move Selected"});
       },
       [&] { document->undo(); }, true, {"s"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    // The change's own pass is finished here, so nothing of it is counted for the undo.
    scheduler_.Advance(FilmstripTreeVC::kThumbnailDelay);
    const std::vector<FilmstripTreeItem*> items = outline.rowItems();
    const std::set<int> selection = SelectedRows(*document);
    // Made anew for each case after the change, so the rename or move itself is not in the record.
    OutlineChanges changes(outline, scheduler_);
    c.undo();
    scheduler_.Advance(FilmstripTreeVC::kThumbnailDelay);
    EXPECT_EQ(Rows(*document), rows);
    EXPECT_EQ(SelectedRows(*document), selection);
    EXPECT_EQ(changes.resets + changes.layouts, 0) << "the rows stay, expanded as they were";
    EXPECT_EQ(outline.rowItems() == items, c.sameItems);
    // Repeats would show, so {"s"} means one announcement for s in all, and an empty list means
    // that the copy was taken over without touching a cell.
    EXPECT_EQ(changes.Changed(), c.redrawn);
    EXPECT_TRUE(PicturesAreFresh(outline, *drawing.RootNode()->GetAsNode()));
  }
}

TEST_F(FilmstripTreeTest, ClickingACollapsedGroupSelectsItsSubtreeAndUnselectsTheRowsBefore) {
  Document* document = NewDocument();
  Drawing drawing = PutDrawing(*document->pdDoc());
  // With the group closed, row 1 is s.
  Click(*document, 1);
  EXPECT_EQ(Selection(drawing), (std::vector<bool>{false, false, false, true}));

  // Records notices from here on, so the first click is not in it.
  EventLog log;
  Click(*document, 0);
  EXPECT_EQ(Selection(drawing), (std::vector<bool>{true, true, true, false}));
  // Four nodes change their flags but one notice goes out, with the tree as its sender.
  ASSERT_EQ(log.events.size(), 1u);
  EXPECT_EQ(log.events[0].what, "change 1");
  EXPECT_EQ(log.events[0].sender, &Tree(*document));
  // a and b are selected in the drawing but have no rows; opening the group is enough to show them
  // selected.
  EXPECT_EQ(SelectedRows(*document), (std::set<int>{0}));
  Expand(*document, 0);
  EXPECT_EQ(SelectedRows(*document), (std::set<int>{0, 1, 2}));

  // Adding with Control selects that node only; the others stay.
  Click(*document, 3, Qt::ControlModifier);
  EXPECT_EQ(Selection(drawing), (std::vector<bool>{true, true, true, true}));
  EXPECT_EQ(SelectedRows(*document), (std::set<int>{0, 1, 2, 3}));
}

TEST_F(FilmstripTreeTest, ShiftSelectsTheRangeAndControlRemovesARowWithItsSubtree) {
  Document* document = NewDocument();
  Drawing drawing = PutDrawing(*document->pdDoc());
  Expand(*document, 0);
  Click(*document, 1);
  // The range runs from the row clicked before, 1, to row 3 and leaves out the group at 0,
  // although its two children are in it.
  Click(*document, 3, Qt::ShiftModifier);
  EXPECT_EQ(Selection(drawing), (std::vector<bool>{false, true, true, true}));
  // Adding the group selects its node, with a and b selected already. The second click takes the
  // group out, and its subtree with it, which leaves s.
  Click(*document, 0, Qt::ControlModifier);
  EXPECT_EQ(Selection(drawing), (std::vector<bool>{true, true, true, true}));
  Click(*document, 0, Qt::ControlModifier);
  EXPECT_EQ(Selection(drawing), (std::vector<bool>{false, false, false, true}));
  EXPECT_EQ(SelectedRows(*document), (std::set<int>{3}));
}

TEST_F(FilmstripTreeTest, AnEmptyProposalUnselectsTheRowsNodesButNotASelectedNodeWithoutARow) {
  Document* document = NewDocument();
  Drawing drawing = PutDrawing(*document->pdDoc());
  // a is inside the closed group: selected in the drawing and without a row the user could see or
  // click.
  drawing.a->AddFlags(RI::kNodeSelected);
  drawing.s->AddFlags(RI::kNodeSelected);
  RI::g_ntfySelectionDidChange(document->pdDoc(), nullptr);
  ASSERT_EQ(SelectedRows(*document), (std::set<int>{1}));

  // A proposal equal to the selection changes nothing and posts nothing.
  {
    EventLog log;
    // Asked directly, without a click, to see what the tree answers; the proposal comes back as it
    // was.
    EXPECT_EQ(Tree(*document).selectionIndexesForProposedSelection({1}), (std::set<int>{1}));
    EXPECT_TRUE(log.events.empty());
  }
  EventLog log;
  ClickBelowTheRows(*document);
  // s had a row and is unselected; a had none and keeps its flag, so a click on empty ground does
  // not undo a selection that was out of sight.
  EXPECT_EQ(Selection(drawing), (std::vector<bool>{false, true, false, false}));
  EXPECT_EQ(SelectedRows(*document), (std::set<int>{}));
  ASSERT_EQ(log.events.size(), 1u);
  EXPECT_EQ(log.events[0].what, "change 1");
}

TEST_F(FilmstripTreeTest, SelectionByUuidActsOnTheFirstNodeWithItAndItsSubtree) {
  Document* document = NewDocument();
  Drawing drawing = PutDrawing(*document->pdDoc());
  // Two nodes now have the group's UUID; the group comes first in the walk, so s must stay
  // untouched.
  drawing.s->SetUuid(drawing.group->GetUuid());
  EventLog log;
  const KyvSoftware::UUID uuid = drawing.group->GetUuid();
  EXPECT_TRUE(Tree(*document).selectNodeAndKidsInDocumentByUUID(&uuid));
  EXPECT_EQ(Selection(drawing), (std::vector<bool>{true, true, true, false}));
  EXPECT_TRUE(Tree(*document).unselectNodeAndKidsInDocumentByUUID(&uuid));
  EXPECT_EQ(Selection(drawing), (std::vector<bool>{false, false, false, false}));
  const KyvSoftware::UUID unknown = RI::CNode::CreateNewUuid();
  EXPECT_FALSE(Tree(*document).selectNodeAndKidsInDocumentByUUID(&unknown));
  // These two functions change the flags and leave the notice to their caller.
  EXPECT_TRUE(log.events.empty());

  // A tree without a document finds no node, lists no selected items and hands a proposal back
  // unchanged, whether or not such rows exist.
  FilmstripTreeVC loose;
  EXPECT_FALSE(loose.selectNodeAndKidsInDocumentByUUID(&uuid));
  EXPECT_TRUE(loose.selectedItemsByDocument().empty());
  EXPECT_EQ(loose.selectionIndexesForProposedSelection({2, 5}), (std::set<int>{2, 5}));
}

TEST_F(FilmstripTreeTest, RenamingTheSelectedRowIsOneUndoableStep) {
  Document* document = NewDocument();
  Drawing drawing = PutDrawing(*document->pdDoc());
  QUndoStack& undo = *document->undoStack();
  // Counted at the start, so that the checks below do not depend on steps stored before.
  const int steps = undo.count();

  // Without a selected row nothing happens and no step is stored.
  EXPECT_TRUE(Outline(*document).outlineModel().setData(RowIndex(*document, 1), QStringLiteral("x"), Qt::EditRole));
  EXPECT_EQ(drawing.s->GetName(), L"s");
  EXPECT_EQ(undo.count(), steps);

  Click(*document, 1);
  EventLog log;
  Outline(*document).outlineModel().setData(RowIndex(*document, 1), QStringLiteral("Stern \u00e9"), Qt::EditRole);
  EXPECT_EQ(drawing.s->GetName(), L"Stern \u00e9");
  EXPECT_EQ(Rows(*document)[1], "Path Stern \u00e9");
  ASSERT_EQ(undo.count(), steps + 1);
  EXPECT_EQ(undo.undoText(), "Set Object Name");
  ASSERT_FALSE(log.events.empty());
  EXPECT_EQ(log.events[0].what, "change 0");
  EXPECT_EQ(log.events[0].sender, &Tree(*document));
  EXPECT_TRUE(document->IsDocumentEdited());

  // The same text again still stores a step and rebuilds; renaming applies to the
  // selected row whichever row's field sent it.
  const FilmstripTreeItem* before = Tree(*document).rootAsGroup();
  // Sent through the group's row while s is selected: s is renamed to the name it has, and the
  // group keeps its own.
  Outline(*document).outlineModel().setData(RowIndex(*document, 0), QStringLiteral("Stern \u00e9"), Qt::EditRole);
  EXPECT_EQ(undo.count(), steps + 2);
  EXPECT_NE(Tree(*document).rootAsGroup(), before);
  EXPECT_EQ(drawing.group->GetName(), L"G");

  // A null string is still a name, the empty one, and stores the third step; a missing value
  // further down is no name at all and stores nothing.
  Tree(*document).nodeNameDidChange(QString());
  EXPECT_EQ(drawing.s->GetName(), L"");
  EXPECT_EQ(Rows(*document)[1], "Path ");
  document->undo();
  document->undo();
  // Of the three steps the last two are taken back, which leaves the name from the first. The node
  // is read from the root again, as the undo has replaced it.
  EXPECT_EQ(document->pdDoc()->RootNode()->Get()->GetChild(1)->GetName(), L"Stern \u00e9");
  Tree(*document).nodeNameDidChange(std::nullopt);
  // Undone steps stay in the stack until another is pushed. A step stored by the call above would
  // have dropped two and added one, giving steps + 2 here.
  EXPECT_EQ(undo.count(), steps + 3);
  EXPECT_EQ(undo.index(), steps + 1);
}

TEST_F(FilmstripTreeTest, TypingANameIntoTheNameColumnRenamesTheNode) {
  Document* document = NewDocument();
  PutDrawing(*document->pdDoc());
  Click(*document, 1);
  FilmstripOutlineView& outline = Outline(*document);
  // Opens the editor as a child of the viewport, which is where it is looked up next.
  outline.edit(RowIndex(*document, 1));
  auto* editor = outline.viewport()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  editor->setText(QStringLiteral("Sun"));
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(editor, &enter);
  // Qt's delegate commits on Return through a queued call, so the name arrives when the event loop
  // runs and not with the key.
  ProcessEvents();
  EXPECT_EQ(document->pdDoc()->RootNode()->Get()->GetChild(1)->GetName(), L"Sun");
  EXPECT_EQ(Rows(*document), (std::vector<std::string>{"Group G", "Path Sun"}));
  EXPECT_EQ(SelectedRows(*document), (std::set<int>{1}));
}

}  // namespace

namespace {

TEST_F(FilmstripTreeTest, ArrowKeysMoveTheSelectionOnFromTheCurrentRow) {
  Document* document = NewDocument();
  Drawing drawing = PutDrawing(*document->pdDoc());
  Expand(*document, 0);
  Click(*document, 1);
  FilmstripOutlineView& outline = Outline(*document);
  // Starting at a in row 1, the first press goes to b and the second to s in row 3; the selection
  // moves with the current row and leaves nothing behind.
  for (int i = 0; i < 2; ++i) {
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(&outline, &down);
  }
  EXPECT_EQ(Selection(drawing), (std::vector<bool>{false, false, false, true}));
  EXPECT_EQ(SelectedRows(*document), (std::set<int>{3}));

  // Run so that the saved picture shows thumbnails and not empty cells.
  scheduler_.Advance(FilmstripTreeVC::kThumbnailDelay);
  document->Window()->resize(900, 500);
  ProcessEvents();
  const QString folder = QStringLiteral(FYX_BUILD_DIR "/screenshots");
  QDir().mkpath(folder);
  EXPECT_TRUE(document->filmstrip()->view()->grab().save(folder + "/object-tree.png", "PNG"));
}

// What the outline shows, row by row: depth, kind, name, identity, whether selected and,
// for a group, whether expanded.
std::vector<std::string> Shown(FilmstripTreeVC& tree) {
  // Puts all that can differ between two outlines of one drawing into text, so a failed comparison
  // prints readable rows. Pictures are not part of it and are checked apart.
  FilmstripOutlineView& outline = *tree.outlineView();
  const std::set<int> selected = outline.selectedRowIndexes();
  std::vector<std::string> shown;
  int row = 0;
  for (const FilmstripTreeModel::ShownRow& r : outline.shownRows()) {
    const auto* lx = dynamic_cast<const IFilmstripTreeItemLX*>(r.item);
    std::string line = std::to_string(r.depth) + " " + r.item->text().toStdString() + " " +
                       (lx != nullptr ? lx->name().toStdString() : std::string("?")) + " ";
    const std::optional<KyvSoftware::UUID> uuid = lx != nullptr ? lx->UUID() : std::nullopt;
    if (uuid) {
      // Two digits for each byte, the upper half first: 0x3f is written as 3f.
      for (const std::uint8_t byte : uuid->bytes) line += "0123456789abcdef"[byte >> 4], line += "0123456789abcdef"[byte & 15];
    }
    // These marks go at the end in a fixed order, "selected" before "open", and a caller below
    // relies on "open" being last.
    if (selected.count(row) != 0) line += " selected";
    if (outline.isItemExpanded(r.item)) line += " open";
    shown.push_back(line);
    ++row;
  }
  return shown;
}

TEST_F(FilmstripTreeTest, AfterEveryKindOfEditTheOutlineShowsWhatAFreshReadingOfTheDrawingShows) {
  Document* document = NewDocument();
  RI::IDocument& drawing = *document->pdDoc();
  PutDrawing(drawing);
  PutSquares(drawing, 4);
  // An undo puts a new root in place.
  const auto root = [&]() -> RI::CRoot& { return *drawing.RootNode()->Get(); };
  // The first group at the top level, looked up at each call because undo and ungroup replace or
  // remove it. Without one the test stops with an exception instead of going on with a bad
  // reference.
  const auto group = [&]() -> RI::CGroup& {
    for (const auto& kid : root().GetKids())
      if (auto* g = dynamic_cast<RI::CGroup*>(kid.get())) return *g;
    throw std::logic_error("no group");
  };
  // Sends a notice of its own after the selection calls, so the tree has been told by the time the
  // next action runs.
  const auto select = [&](std::vector<unsigned> indices) {
    drawing.Selection()->SelectNone(nullptr, RI::EDryRun::Perform);
    drawing.Selection()->SelectByIndices(indices);
    RI::g_ntfyDocumentDidChange.Notify(&drawing, RI::DocumentChangeFlags{RI::EDocumentChangeFlag::Selection}, nullptr);
  };
  const auto objects = [&] {
    RI::g_ntfyDocumentDidChange.Notify(&drawing, RI::DocumentChangeFlags{RI::EDocumentChangeFlag::Objects}, nullptr);
  };
  const auto nth = [&](std::size_t i) -> RI::CNode& { return **std::next(root().GetKids().begin(), static_cast<long>(i)); };
  // The steps build on one another, with undo and redo taken straight after the edit they belong
  // to, so moving or removing one changes what the later ones act on.
  const struct {
    const char* what;
    std::function<void()> act;
  } steps[] = {
      {"select one", [&] { select({2}); }},
      {"group of one", [&] { drawing.Selection()->Group(RI::EDryRun::Perform); }},
      {"its undo", [&] { document->undo(); }},
      {"its redo", [&] { document->redo(); }},
      {"group of two", [&] { select({3, 4}); drawing.Selection()->Group(RI::EDryRun::Perform); }},
      {"expand the new group", [&] { Expand(*document, 3); }},
      {"ungroup", [&] { drawing.Selection()->Ungroup(RI::EDryRun::Perform); }},
      {"undo of the ungroup", [&] { document->undo(); }},
      {"redo of the ungroup", [&] { document->redo(); }},
      {"select inside the group", [&] { Expand(*document, 0); select({0}); }},
      {"rename in place", [&] { nth(1).SetName(L"renamed"); objects(); }},
      {"a changed path", [&] { RI::CNode::IncrementChangeIDDeep(nth(2), true); objects(); }},
      {"a path given the UUID of another, both selected",
       [&] { nth(3).SetUuid(nth(2).GetUuid()); nth(2).AddFlags(RI::kNodeSelected); objects(); }},
      {"selection of a node sharing it", [&] { nth(3).RemoveFlags(RI::kNodeSelected); objects(); }},
      {"a new UUID", [&] { nth(3).SetUuid(RI::CNode::CreateNewUuid()); objects(); }},
      {"two paths swapped", [&] { std::swap(*std::next(root().GetKids().begin(), 1), *std::next(root().GetKids().begin(), 2)); objects(); }},
      {"delete", [&] { select({1}); drawing.Selection()->Delete(RI::EDryRun::Perform); }},
      {"its undo", [&] { document->undo(); }},
      {"insert", [&] { drawing.Editing()->AddNewNodes({Path(0, 900, L"n0"), Path(100, 900, L"n1")}, {"undo.insert", "Insert"}); }},
      {"select the inserted", [&] { select({static_cast<unsigned>(root().GetKids().size() - 1)}); }},
      {"its undo", [&] { document->undo(); }},
      {"its redo", [&] { document->redo(); }},
      {"a path moved into the group", [&] {
         std::shared_ptr<RI::CNode> moved = root().GetKids().back();
         root().GetKids().pop_back();
         group().ChildAdd(moved);
         objects();
       }},
      {"a group's name", [&] { group().SetName(L"H"); objects(); }},
      {"select all", [&] { drawing.Selection()->SelectAll(nullptr, RI::EDryRun::Perform); objects(); }},
      {"select none", [&] { select({}); }},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    step.act();
    // A second tree on the same drawing, made after the edit: it has no earlier rows to carry
    // over, so it shows what reading the drawing from the start gives.
    FilmstripTreeVC fresh;
    fresh.setIDocument(&drawing);
    fresh.view();
    // Which groups are open is the user's doing and not in the drawing, so it is handed to the
    // fresh tree before the two are compared.
    const FilmstripTreeVC::UuidList expanded = Tree(*document).expandedItems();
    fresh.expandItems(&expanded);
    EXPECT_EQ(Shown(Tree(*document)), Shown(fresh));
    EXPECT_EQ(Tree(*document).selectedItemsByRows(), fresh.selectedItemsByRows());
  }
}

// Most notices read only the children the drawing names as written since the last one:
// after every kind of edit, in any order, the outline shows what a fresh reading shows, and
// after a pass every row the picture of its node.
TEST_F(FilmstripTreeTest, AfterRandomEditsOfEveryKindTheOutlineShowsWhatAFreshReadingShows) {
  Document* document = NewDocument();
  RI::IDocument& drawing = *document->pdDoc();
  PutDrawing(drawing);
  PutSquares(drawing, 40);
  const auto root = [&]() -> RI::CRoot& { return *drawing.RootNode()->Get(); };
  const auto kids = [&] { return root().GetKids().size(); };
  const auto nth = [&](std::size_t i) -> RI::CNode& {
    return **std::next(std::as_const(root()).GetKids().begin(), static_cast<long>(i));
  };
  // Collected anew at each use, since edits, undo and redo replace nodes. The root is left out, so
  // positions here match the indices SelectByIndices takes.
  const auto everyNode = [&] {
    std::vector<RI::CNode*> nodes;
    for (RI::CNode& node : RI::NodeRange(static_cast<RI::CNode&>(root())))
      if (&node != &root()) nodes.push_back(&node);
    return nodes;
  };
  const auto notice = [&](RI::EDocumentChangeFlag flag) {
    RI::g_ntfyDocumentDidChange.Notify(&drawing, RI::DocumentChangeFlags{flag}, nullptr);
  };
  // The generator's sequence is laid down by the standard, so a failing step has the same number
  // on every machine. A plain remainder is used because the library's distributions may differ
  // between implementations.
  std::mt19937 random(19);
  // Needs n of at least 1; a remainder by 0 is undefined.
  const auto pick = [&random](std::size_t n) { return static_cast<std::size_t>(random() % n); };
  const auto selectSome = [&] {
    std::vector<unsigned> indices;
    const std::size_t count = 1 + pick(3);
    // The same index may come up twice, so one to three nodes end up selected.
    for (std::size_t k = 0; k < count; ++k) indices.push_back(static_cast<unsigned>(pick(everyNode().size())));
    drawing.Selection()->SelectNone(nullptr, RI::EDryRun::Perform);
    drawing.Selection()->SelectByIndices(indices);
    notice(RI::EDocumentChangeFlag::Selection);
  };
  int made = 0;
  FilmstripOutlineView& outline = Outline(*document);
  for (int step = 0; step < 240; ++step) {
    std::string what;
    // Values 0 and 1 both stand for a move, which makes it twice as likely as the others; the
    // default takes the value 13.
    switch (random() % 14) {
      case 0:
      case 1:
        what = "a move of the selection";
        selectSome();
        drawing.Selection()->ApplyTransform(RI::CMatrix3x3::MakeTranslation(10, 0), true, nullptr,
                                            {"undo.move_selected", "Move Selected"});
        break;
      case 2: {
        what = "a node's flag";
        const std::vector<RI::CNode*> nodes = everyNode();
        // Written on the node itself and not through the selection interface, so the tree learns
        // of it from the notice alone.
        nodes[pick(nodes.size())]->ToggleFlags(RI::kNodeSelected);
        notice(RI::EDocumentChangeFlag::Selection);
        break;
      }
      case 3:
        what = "a selection by indices";
        selectSome();
        break;
      case 4:
        what = "an insert";
        drawing.Editing()->AddNewNodes({Path(static_cast<float>(10 * made), 900, L"n"), Path(0, 1000, L"m")},
                                       {"undo.insert", "Insert"});
        ++made;
        break;
      case 5:
        what = "a delete";
        selectSome();
        drawing.Selection()->Delete(RI::EDryRun::Perform);
        break;
      case 6:
        what = "two children swapped";
        if (kids() > 2) {
          // Both may name the same child; the swap then does nothing and the notice reports a
          // drawing that is as it was.
          const std::size_t a = pick(kids()), b = pick(kids());
          std::swap(*std::next(root().GetKids().begin(), static_cast<long>(a)),
                    *std::next(root().GetKids().begin(), static_cast<long>(b)));
        }
        notice(RI::EDocumentChangeFlag::Objects);
        break;
      case 7:
        what = "a group";
        selectSome();
        drawing.Selection()->Group(RI::EDryRun::Perform);
        break;
      case 8:
        what = "an ungroup";
        selectSome();
        drawing.Selection()->Ungroup(RI::EDryRun::Perform);
        break;
      case 9:
        what = "an undo";
        // One time in three the redo follows at once, so the rows have to go back and forth within
        // one step.
        document->undo();
        if (random() % 3 == 0) {
          what = "an undo and its redo";
          document->redo();
        }
        break;
      case 10: {
        const std::vector<RI::CNode*> nodes = everyNode();
        RI::CNode& node = *nodes[pick(nodes.size())];
        if (random() % 2 == 0) {
          what = "a name";
          node.SetName(L"r" + std::to_wstring(step));
        } else {
          what = "a change counter";
          RI::CNode::IncrementChangeIDDeep(node, true);
        }
        notice(RI::EDocumentChangeFlag::Objects);
        break;
      }
      case 11: {
        what = "a row opened or closed";
        const int rows = outline.numberOfRows();
        // An outline without rows has nothing to pick from.
        if (rows == 0) break;
        const QModelIndex index = outline.outlineModel().indexForItem(outline.itemAtRow(static_cast<int>(pick(rows))));
        if (outline.isExpanded(index)) {
          outline.collapse(index);
        } else {
          outline.expand(index);
        }
        break;
      }
      case 12: {
        const std::vector<RI::CNode*> nodes = everyNode();
        // The two draws give each of the three kinds a third: one in three for the root's flag,
        // then half of the remaining two thirds each.
        if (random() % 3 == 0) {
          what = "the root's flag";
          root().ToggleFlags(RI::kNodeSelected);
        } else if (random() % 2 == 0) {
          what = "a UUID of another node";
          nodes[pick(nodes.size())]->SetUuid(nodes[pick(nodes.size())]->GetUuid());
        } else {
          what = "a top-level child's UUID the root's";
          nth(pick(kids())).SetUuid(root().GetUuid());
        }
        notice(RI::EDocumentChangeFlag::Selection);
        break;
      }
      default:
        what = "a new UUID for every node sharing one";
        // If three nodes share one UUID, the first and the second get new ones and the third, then
        // alone with it, keeps it.
        for (RI::CNode* node : everyNode()) {
          for (RI::CNode* other : everyNode())
            if (other != node && other->GetUuid() == node->GetUuid()) node->SetUuid(RI::CNode::CreateNewUuid());
        }
        notice(RI::EDocumentChangeFlag::Objects);
        break;
    }
    SCOPED_TRACE("step " + std::to_string(step) + ": " + what);
    // Rows are opened by UUID: where nodes share one, the fresh outline opens all their rows.
    std::set<KyvSoftware::UUID> uuids{root().GetUuid()};
    bool shared = false;
    for (const RI::CNode* node : everyNode()) shared |= !uuids.insert(node->GetUuid()).second;
    // While UUIDs are shared, the ending " open", five characters, is cut from the rows of both
    // outlines before they are compared; depth, name, identity and selection still count.
    const auto shown = [shared](FilmstripTreeVC& tree) {
      std::vector<std::string> lines = Shown(tree);
      for (std::string& line : lines)
        if (shared && line.size() > 5 && line.compare(line.size() - 5, 5, " open") == 0) line.resize(line.size() - 5);
      return lines;
    };
    FilmstripTreeVC fresh;
    fresh.setIDocument(&drawing);
    fresh.view();
    const FilmstripTreeVC::UuidList expanded = Tree(*document).expandedItems();
    fresh.expandItems(&expanded);
    // Stops the test at the first difference, as the steps after it would start from outlines that
    // already disagree.
    ASSERT_EQ(shown(Tree(*document)), shown(fresh));
    ASSERT_EQ(Tree(*document).selectedItemsByRows(), fresh.selectedItemsByRows());
    // A thumbnail is kept by its node's UUID and change counter: nodes sharing both share it.
    if (step % 12 == 11 && !shared) {
      scheduler_.Advance(FilmstripTreeVC::kThumbnailDelay);
      // Advancing by nothing runs what is due at this moment. The limit ends the loop when some
      // other timer stays pending.
      for (int k = 0; k < 200 && scheduler_.Pending() != 0; ++k) scheduler_.Advance(0.0);
      ASSERT_TRUE(PicturesAreFresh(outline, root()));
    }
  }
}

// A row shows the picture of the first node in a walk from the root with its UUID, wherever
// that node stands and whichever kind it is; nodes of their own UUID show their own.
TEST_F(FilmstripTreeTest, ARowShowsThePictureOfTheFirstNodeWithItsUuid) {
  // Each drawing: top-level paths (a letter each) and one group holding two more; then
  // which node takes the UUID of which, by their order in the walk: G, g0, g1 and the paths.
  struct Case {
    const char* what;
    int paths;
    int groupAt;  // the group's place among the top-level nodes
    std::vector<std::pair<int, int>> shares;  // (node taking, node given) in walk order
  };
  // With 6 paths and the group at 4, the walk is four paths at 0 to 3, G 4, g0 5, g1 6 and two
  // paths at 7 and 8. In the case where three share one, 2 and 6 take the UUID of 8, and all three
  // rows must show node 2, the first of them.
  const Case cases[] = {
      {"no UUID shared", 4, 1, {}},
      {"a later path takes an earlier one's", 5, 2, {{7, 4}}},
      {"an earlier path takes a later one's", 5, 2, {{0, 7}}},
      {"a path takes a nested path's", 3, 0, {{4, 1}}},
      {"a nested path takes a top-level path's", 3, 2, {{4, 0}}},
      {"a path takes the group's", 4, 1, {{5, 1}}},
      {"the group takes a path's", 4, 3, {{3, 0}}},
      {"three share one", 6, 4, {{2, 8}, {6, 8}}},
      {"the last node alone changed", 8, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new document for each case, so that no picture or open group is left from the one before.
    Document* document = NewDocument();
    RI::IDocument& drawing = *document->pdDoc();
    RI::CRoot& root = *drawing.RootNode()->Get();
    // Shapes of different proportions and colours, so that each node has a picture of its own.
    int made = 0;
    const auto shape = [&made](float x) {
      // Heights go 20, 35, 50, 65, 80 and start over, while the colour goes on with each shape, so
      // two shapes of the same height still differ.
      const float height = 20.0f + 15.0f * static_cast<float>(made % 5);
      const RI::Color colour = RI::ExportTesting::DistinctColour(made++);
      return RI::ExportTesting::ColouredPath(RI::ExportTesting::Square(x, 0, x + 80, height), true, colour);
    };
    // Runs one beyond the last path, so that the group's place may also be after all of them.
    for (int i = 0; i <= c.paths; ++i) {
      if (i == c.groupAt) {
        auto group = std::make_shared<RI::CGroup>();
        group->ChildAdd(shape(1000));
        group->ChildAdd(shape(1100));
        root.ChildAdd(group);
      }
      if (i < c.paths) root.ChildAdd(shape(100.0f * static_cast<float>(i)));
    }
    std::vector<RI::CNode*> walk;
    for (RI::CNode& node : RI::NodeRange(root))
      if (&node != &root) walk.push_back(&node);
    // Applied in the order listed, each pair reading the UUID the giving node has at that moment.
    for (const auto& [taking, given] : c.shares) walk.at(static_cast<std::size_t>(taking))->SetUuid(walk.at(static_cast<std::size_t>(given))->GetUuid());
    RI::g_ntfyObjectAppearanceDidChange(&drawing, nullptr);
    // Nothing above the group is open, so its place among the top-level nodes is also its row.
    Expand(*document, c.groupAt);
    scheduler_.Advance(FilmstripTreeVC::kThumbnailDelay);
    FilmstripOutlineView& outline = Outline(*document);
    // The paths, the group and its two children: with 4 paths that is 7 rows.
    EXPECT_EQ(outline.numberOfRows(), c.paths + 3);
    EXPECT_TRUE(PicturesAreFresh(outline, root));
    // One node changed, then the next pass: the lookup is made again for that row alone.
    RI::CNode& last = *walk.back();
    // Twice as high, so its picture must change. In the second case this node shares the UUID of a
    // nested one that comes earlier, and its row has to go on showing that one.
    last.SetMatrix(RI::CMatrix3x3::MakeScale(1, 2, 0, 0));
    RI::CNode::IncrementChangeIDDeep(last, true);
    RI::g_ntfyObjectAppearanceDidChange(&drawing, nullptr);
    scheduler_.Advance(FilmstripTreeVC::kThumbnailDelay);
    EXPECT_TRUE(PicturesAreFresh(outline, root));
  }
}

// Whatever the user, the drawing and the outline did before it, every notice leaves the
// rows of selected nodes selected and no others.
TEST_F(FilmstripTreeTest, EveryNoticeLeavesTheRowsOfSelectedNodesSelectedWhateverCameBefore) {
  Document* document = NewDocument();
  RI::IDocument& drawing = *document->pdDoc();
  PutDrawing(drawing);
  PutSquares(drawing, 5);
  {
    auto group = std::make_shared<RI::CGroup>();
    group->ChildAdd(Path(0, 500, L"h0"));
    group->ChildAdd(Path(100, 500, L"h1"));
    drawing.RootNode()->Get()->ChildAdd(group);
    RI::g_ntfyObjectAppearanceDidChange(&drawing, nullptr);
  }
  // This reference and the nodes collected below are held through all 300 steps. That works
  // because no step adds, deletes or undoes anything, so the root stays in place.
  RI::CNode& root = *drawing.RootNode()->GetAsNode();
  FilmstripOutlineView& outline = Outline(*document);
  // Works from the drawing alone: the UUIDs of selected nodes first, then the shown rows that
  // carry one of them. A selected node in a closed group adds no row.
  const auto expected = [&] {
    std::set<KyvSoftware::UUID> selected;
    for (const RI::CNode& node : RI::NodeRangeC(root))
      if (IsSelected(node)) selected.insert(node.GetUuid());
    std::set<int> rows;
    const std::vector<FilmstripTreeItem*> items = outline.rowItems();
    for (std::size_t i = 0; i < items.size(); ++i) {
      const std::optional<KyvSoftware::UUID> uuid = dynamic_cast<IFilmstripTreeItemLX*>(items[i])->UUID();
      if (uuid && selected.count(*uuid) != 0) rows.insert(static_cast<int>(i));
    }
    return rows;
  };
  std::vector<RI::CNode*> nodes;
  for (RI::CNode& node : RI::NodeRange(root))
    if (&node != &root) nodes.push_back(&node);
  const auto notice = [&](RI::EDocumentChangeFlag flag) {
    RI::g_ntfyDocumentDidChange.Notify(&drawing, RI::DocumentChangeFlags{flag}, nullptr);
  };
  std::mt19937 random(180);
  const auto pick = [&random](std::size_t n) { return static_cast<std::size_t>(random() % n); };
  for (int step = 0; step < 300; ++step) {
    const int rows = outline.numberOfRows();
    std::string what;
    // Seven kinds of step that mix the ways a selection can change: in the drawing, on the outline
    // and through the user's clicks. The default takes the value 6.
    switch (random() % 7) {
      case 0: {
        RI::CNode& node = *nodes[pick(nodes.size())];
        node.ToggleFlags(RI::kNodeSelected);
        what = "a node's flag";
        notice(RI::EDocumentChangeFlag::Selection);
        break;
      }
      case 1:
        what = "a notice of nothing changed";
        notice(random() % 2 == 0 ? RI::EDocumentChangeFlag::Objects : RI::EDocumentChangeFlag::Selection);
        break;
      // No notice is sent here; rows that appear on opening have to show their selection without
      // one.
      case 2: {
        const int row = static_cast<int>(pick(static_cast<std::size_t>(rows)));
        const QModelIndex index = outline.outlineModel().indexForItem(outline.itemAtRow(row));
        what = "row " + std::to_string(row) + " opened or closed";
        if (outline.isExpanded(index)) {
          outline.collapse(index);
        } else {
          outline.expand(index);
        }
        break;
      }
      case 3: {
        static const Qt::KeyboardModifiers kModifiers[] = {Qt::NoModifier, Qt::ControlModifier, Qt::ShiftModifier};
        const int row = static_cast<int>(pick(static_cast<std::size_t>(rows)));
        what = "a click on row " + std::to_string(row);
        // With Shift the range starts from where earlier clicks left off, so the outcome depends
        // on the steps before; the check compares the rows with the flags the click has written
        // and not with a fixed list.
        Click(*document, row, kModifiers[pick(3)]);
        break;
      }
      case 4: {
        // The outline's rows chosen as no user would, then a notice that changed nothing.
        std::set<int> chosen;
        for (int row = 0; row < rows; ++row)
          if (random() % 3 == 0) chosen.insert(row);
        // Sets the view's selection past the tree, so rows and drawing disagree until the notice
        // brings the rows back to what the nodes say.
        outline.selectRowIndexes(chosen);
        what = "rows set on the outline, then a notice";
        notice(RI::EDocumentChangeFlag::Objects);
        break;
      }
      case 5:
        if (random() % 2 == 0) {
          // Any item, in view or inside a closed group.
          std::vector<FilmstripTreeItem*> items;
          Tree(*document).enumerateItems([&items](FilmstripTreeItem& item) { items.push_back(&item); });
          // An item inside a closed group can be opened without coming into view, and the tree has
          // to list it as open all the same.
          outline.expandItem(items[pick(items.size())]);
          what = "an item expanded";
          break;
        }
        what = "a name";
        nodes[pick(nodes.size())]->SetName(L"n" + std::to_wstring(step));
        notice(RI::EDocumentChangeFlag::Objects);
        break;
      default:
        what = "select all or none";
        if (random() % 2 == 0) {
          drawing.Selection()->SelectAll(nullptr, RI::EDryRun::Perform);
        } else {
          drawing.Selection()->SelectNone(nullptr, RI::EDryRun::Perform);
        }
        notice(RI::EDocumentChangeFlag::Selection);
        break;
    }
    // Checked after every step, including those that sent no notice, as neither opening a row nor
    // a click may leave the two apart.
    ASSERT_EQ(SelectedRows(*document), expected()) << "step " << step << ": " << what;
    // Every item asked, shown or not, as the expanded rows are listed.
    FilmstripTreeVC::UuidList expanded;
    // The item at the top has no UUID and is left out. Sorting follows because the tree gives its
    // list in the order of the UUIDs, while the walk gives that of the items.
    Tree(*document).iterateItems([&](IFilmstripTreeItemLX& item) {
      if (outline.isItemExpanded(&item) && item.UUID()) expanded.push_back(*item.UUID());
    });
    std::sort(expanded.begin(), expanded.end());
    ASSERT_EQ(Tree(*document).expandedItems(), expanded) << "step " << step << ": " << what;
  }
}

}  // namespace

}  // namespace filmstrip_tree_test
