/*
 * Shows the nodes of a drawing as table rows, with a thumbnail placed in one of three columns by
 * depth and a text in the fourth. A bump reads the selected rows from the drawing, drops the rows
 * made so far, resets the model and then shows that selection again. Rows are made only when asked
 * for and kept until the next bump. In the other direction, mouse or key input first takes a
 * snapshot of the selected nodes, and the table's new selection is then written into the node
 * flags and announced once. m_settingSelection keeps the two directions apart.
 */
#include "ui/objecttree/QuickFilmstrip.h"

#include <QAbstractTableModel>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTableView>
#include <QVBoxLayout>

#include "document/DocumentNotifications.h"
#include "document/IDocument.h"
#include "document/IUndoRedo.h"
#include "draw/NodeIterator.h"
#include "draw/StructureDump.h"
#include "draw/filmstrip/FilmstripItemCache.h"
#include "draw/filmstrip/FilmstripItemGenerator.h"
#include "ui/controls/BitmapImageRep.h"
#include "ui/objecttree/FilmstripTreeVC.h"

namespace RI = KyvSoftware::RorodIdev;

namespace {

// Only the address matters: it is the context pointer handed out with selection notices, and the
// value is not read.
const char g_drawIconsViewContext = 0;

// Fills the depth columns a row does not use. The fill is needed because a new QImage has
// uninitialised pixels.
QImage BlankImage() {
  QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  return image;
}

}  // namespace

// The table's rows, asked of the list as the table needs them. The row count is the one
// of the last rebuild: a model may not change its count unannounced.
class QuickFilmstripModel : public QAbstractTableModel {
 public:
  QuickFilmstripModel(QuickFilmstrip& list, QObject* parent) : QAbstractTableModel(parent), m_list(list) {}

  int rowCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : static_cast<int>(m_list.m_rowCount);
  }
  int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 4; }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid()) return {};
    // Fetched before the role is looked at, so the first query of any role makes the whole row,
    // thumbnail included; later queries find it in m_objs.
    const QuickFilmstrip::RowObject row = m_list.objectValueForRow(index.row());
    if (!row) return {};
    switch (index.column()) {
      case 0:
        return role == Qt::DecorationRole ? QVariant(row->image1) : QVariant();
      case 1:
        return role == Qt::DecorationRole ? QVariant(row->image2) : QVariant();
      case 2:
        return role == Qt::DecorationRole ? QVariant(row->image3) : QVariant();
      case 3:
        return role == Qt::DisplayRole ? QVariant(row->string) : QVariant();
      default:
        return {};
    }
  }
  // The change must run between the two calls, since it alters the row count. A reset also clears
  // the selection and current index, without a selectionChanged signal, so the caller has to
  // restore both.
  void Reset(const std::function<void()>& change) {
    beginResetModel();
    change();
    endResetModel();
  }

 private:
  QuickFilmstrip& m_list;
};

// The table: the user's mouse and key input begins a selection change, which is written
// back once the mouse is released (a drag selects rows as it goes, written back at its
// end) or at once for keys.
class QuickFilmstripTableView : public QTableView {
 public:
  QuickFilmstripTableView(QuickFilmstrip& list, QWidget* parent) : QTableView(parent), m_list(list) {}

  // Changes made by selectRowIndexes are ignored, as they came from the drawing. While the mouse
  // is down a change is only noted, and Finish writes it back.
  void SelectionChanged() {
    if (m_list.m_settingSelection) return;
    if (m_tracking) {
      m_pending = true;
      return;
    }
    m_list.tableViewSelectionDidChange();
  }

 protected:
  // The snapshot and m_tracking come before the base handler, which may change the selection and
  // emit its signal inside the call.
  void mousePressEvent(QMouseEvent* event) override {
    m_list.tableViewSelectionIsChanging();
    m_tracking = true;
    m_pending = false;
    QTableView::mousePressEvent(event);
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    // The base handler goes first because a release can still change the selection; that change is
    // then part of the one write-back.
    QTableView::mouseReleaseEvent(event);
    Finish();
  }
  // m_tracking stays false here, so a selection change made by the base handler is written back
  // before it returns.
  void keyPressEvent(QKeyEvent* event) override {
    m_list.tableViewSelectionIsChanging();
    QTableView::keyPressEvent(event);
  }

 private:
  void Finish() {
    m_tracking = false;
    if (!m_pending) return;
    m_pending = false;
    m_list.tableViewSelectionDidChange();
  }

  QuickFilmstrip& m_list;
  bool m_tracking = false;
  bool m_pending = false;
};

const void* QuickFilmstrip::drawIconsViewContext() { return &g_drawIconsViewContext; }

QuickFilmstrip::QuickFilmstrip() : m_self(std::make_shared<QuickFilmstrip*>(this)) {
  // The observer holds the cell weakly, so a notice that arrives once m_self is gone does nothing.
  const std::weak_ptr<QuickFilmstrip*> weak = m_self;
  RI::ObserveContentChanges(m_notifications, [weak](RI::IDocument* document) {
    if (const auto self = weak.lock()) (*self)->bumpIfCorrectDocument(document);
  });
}

QuickFilmstrip::~QuickFilmstrip() {
  // A view never placed in a window is still ours.
  if (m_view != nullptr && m_view->parent() == nullptr) delete m_view;
}

QWidget* QuickFilmstrip::view() {
  if (m_view == nullptr) {
    auto* frame = new QFrame();
    frame->setObjectName(QString::fromLatin1(nibName()));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setMinimumWidth(180);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* table = new QuickFilmstripTableView(*this, frame);
    table->setObjectName(QStringLiteral("tableView"));
    m_model = new QuickFilmstripModel(*this, table);
    table->setModel(m_model);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setShowGrid(false);
    table->horizontalHeader()->hide();
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(36);
    table->setIconSize(QSize(32, 32));
    // The thumbnail columns are 36 wide, as the rows are high, which leaves 4 around the 32 icon;
    // the text column takes the remaining width.
    for (int column = 0; column < 3; ++column) table->setColumnWidth(column, 36);
    table->horizontalHeader()->setStretchLastSection(true);
    // Must follow setModel, which creates the selection model connected here.
    QObject::connect(table->selectionModel(), &QItemSelectionModel::selectionChanged, table,
                     [table] { table->SelectionChanged(); });
    layout->addWidget(table);
    // Both pointers are set before viewDidLoad, because the bump it runs can show the selection
    // only through m_tableView.
    m_view = frame;
    m_tableView = table;
    viewDidLoad();
  }
  return m_view;
}

QTableView* QuickFilmstrip::tableView() const { return m_tableView; }

void QuickFilmstrip::viewDidLoad() { bump(this); }

void QuickFilmstrip::bumpIfCorrectDocument(IDocument* document) {
  if (document != nullptr && document == m_pDocument) bump(nullptr);
}

// Does nothing without a drawing, and with Alt held only dumps the structure. Otherwise the
// selection and current row are read before the reset, which would lose them, and put back after
// it.
void QuickFilmstrip::bump(void*) {
  if (m_pDocument == nullptr) return;
  if (FilmstripTreeVC::currentModifiers().testFlag(Qt::AltModifier)) {
    bumpAlt();
    return;
  }
  if (!m_cache) m_cache = RI::MakeFilmstripItemCache();
  // Made rows hold node pointers and old images, and the cursor walks the old state, so all go
  // together. m_cache is kept across rebuilds.
  const auto rebuild = [this] {
    m_objs.clear();
    m_cursor.reset();
    m_cursorNext = 0;
    m_gen = RI::MakeFilmstripItemGenerator(RI::MakeCairoFilmstripOsRenderer());
    m_rowCount = numberOfRowsInTableView();
  };
  std::set<int> selected;
  const CNode* root = m_pDocument->RootNode()->GetAsNode();
  RI::FilmstripItemEnumerator next = RI::MakeFilmstripItemEnumerator(root);
  for (RI::FilmstripEnumItem entry = next(); entry.node != nullptr; entry = next()) {
    if ((entry.node->GetFlags() & RI::kNodeSelected) != 0) selected.insert(static_cast<int>(entry.number));
  }
  // The row a Shift-click extends from stays where it was.
  const int current = m_tableView != nullptr ? m_tableView->currentIndex().row() : -1;
  // Before the view exists there is no model to announce the change to, so the rebuild runs
  // directly.
  if (m_model != nullptr) {
    m_model->Reset(rebuild);
  } else {
    rebuild();
  }
  selectRowIndexes(selected, false);
  // NoUpdate moves the current index without touching the selection just shown. A row that no
  // longer exists is skipped: with 5 rows left, a current row of 7 is not restored.
  if (m_model != nullptr && current >= 0 && current < m_model->rowCount(QModelIndex())) {
    m_tableView->selectionModel()->setCurrentIndex(m_model->index(current, 0), QItemSelectionModel::NoUpdate);
  }
  m_cache->StripRedundantCacheItems(root);
}

void QuickFilmstrip::bumpAlt() {
  RI::TraceStructure(m_pDocument != nullptr ? m_pDocument->RootNode()->GetAsNode() : nullptr);
}

// Walks the drawing anew and answers the last entry's number plus one: a last number of 6 gives 7,
// and no entry gives 0. The model answers m_rowCount instead, which changes only in a bump.
std::int64_t QuickFilmstrip::numberOfRowsInTableView() const {
  if (m_pDocument == nullptr) return 0;
  RI::FilmstripItemEnumerator next = RI::MakeFilmstripItemEnumerator(m_pDocument->RootNode()->GetAsNode());
  std::int64_t count = 0;
  for (RI::FilmstripEnumItem entry = next(); entry.node != nullptr; entry = next()) count = entry.number + 1;
  return count;
}

QuickFilmstrip::RowObject QuickFilmstrip::MakeRow(const RI::FilmstripEnumItem& entry) {
  if (!m_gen) m_gen = RI::MakeFilmstripItemGenerator(RI::MakeCairoFilmstripOsRenderer());
  if (!m_cache) m_cache = RI::MakeFilmstripItemCache();
  const RI::FilmstripItem item =
      m_gen->MakeItem(entry.node, *m_cache,
                      {RI::IFilmstripItemGenerator::Style::CheckerBackground, RI::IFilmstripItemGenerator::Style::GroupFrame});
  QImage thumbnail = KyvSoftware::MakeBitmapImageRepOnCm32(item.image, KyvSoftware::EBitmapImageRepColorspace::sRGB);
  thumbnail.setDevicePixelRatio(1.0);
  auto row = std::make_shared<Row>();
  // Depth picks the column: 1 the first, 2 the second, 3 and deeper the third. An item of depth 5
  // thus has blanks in the first two.
  row->image1 = item.depth == 1 ? thumbnail : BlankImage();
  row->image2 = item.depth == 2 ? thumbnail : BlankImage();
  row->image3 = item.depth >= 3 ? thumbnail : BlankImage();
  // The mark is fixed when the row is made; a later change of selection shows in it only after
  // m_objs is cleared and the row made again.
  row->string = QString::fromStdString(item.text) + (item.isSelected ? QStringLiteral(":*") : QString());
  row->ptr = entry.node;
  return row;
}

// Makes each row once, from a cursor that only moves forward. If row 5 is asked for first, the
// walk passes 0 to 4 without making them and m_cursorNext becomes 6; row 8 then continues from
// there, while row 2 starts a new walk.
QuickFilmstrip::RowObject QuickFilmstrip::objectValueForRow(std::int64_t row) {
  if (const auto made = m_objs.find(row); made != m_objs.end()) return made->second;
  RowObject object;
  if (m_pDocument != nullptr && row >= 0) {
    if (!m_cursor || row < m_cursorNext) {
      m_cursor = RI::MakeFilmstripItemEnumerator(m_pDocument->RootNode()->GetAsNode());
      m_cursorNext = 0;
    }
    for (RI::FilmstripEnumItem entry = (*m_cursor)(); entry.node != nullptr; entry = (*m_cursor)()) {
      m_cursorNext = entry.number + 1;
      if (entry.number == row) {
        object = MakeRow(entry);
        break;
      }
    }
  }
  // A null result is stored too, so a row that was not found is not searched for again until the
  // next bump.
  m_objs[row] = object;
  return object;
}

// Remembers which nodes were selected before the input, so that the write-back can tell newly
// added ones. Without a drawing no snapshot remains.
void QuickFilmstrip::tableViewSelectionIsChanging() {
  m_nodesAtIsChanging.reset();
  if (m_pDocument == nullptr) return;
  std::set<const CNode*> selected;
  for (const CNode& node : RI::NodeRangeC(*m_pDocument->RootNode()->GetAsNode())) {
    if ((node.GetFlags() & RI::kNodeSelected) != 0) selected.insert(&node);
  }
  m_nodesAtIsChanging = std::move(selected);
}

// Makes the node flags match the table's selected rows, with one addition: a group newly added on
// its own brings everything inside it.
void QuickFilmstrip::tableViewSelectionDidChange() {
  if (m_pDocument != nullptr) {
    const std::set<int> rows = selectedRowIndexes();
    std::set<const CNode*> chosen;
    const std::int64_t count = numberOfRowsInTableView();
    // Ascending order suits the forward-only cursor of objectValueForRow.
    for (std::int64_t row = 0; row < count; ++row) {
      const RowObject object = objectValueForRow(row);
      if (object && rows.count(static_cast<int>(row)) != 0) chosen.insert(object->ptr);
    }
    CNode& root = *m_pDocument->RootNode()->GetAsNode();
    if (m_nodesAtIsChanging) {
      // Snapshot pointers are only compared, never followed, as their nodes may be gone. With 3 in
      // the snapshot and 2 found in the tree, the snapshot is dropped and no group is expanded.
      std::size_t found = 0;
      for (const CNode& node : RI::NodeRangeC(root)) found += m_nodesAtIsChanging->count(&node);
      // A node of the snapshot has left the tree: the snapshot says nothing any more.
      if (found != m_nodesAtIsChanging->size()) m_nodesAtIsChanging.reset();
    }
    if (m_nodesAtIsChanging) {
      std::vector<const CNode*> added;
      for (const CNode* node : chosen) {
        if (m_nodesAtIsChanging->count(node) == 0) added.push_back(node);
      }
      // Clicking one unselected group selects its subtree; adding a group and a path together does
      // not. A group already in the snapshot is not in added, so a child can be taken out of a
      // selected group without being selected again.
      if (added.size() == 1 && added.front()->GetTypeName() == "Group") {
        for (const CNode& node : RI::NodeRangeC(*added.front())) chosen.insert(&node);
      }
    }
    bool changed = false;
    // Flags are touched only where they differ, so changed stays false if the drawing already
    // agrees. A selected node outside chosen loses its flag whether or not it has a row.
    for (CNode& node : RI::NodeRange(root)) {
      const bool isSelected = (node.GetFlags() & RI::kNodeSelected) != 0;
      const bool choose = chosen.count(&node) != 0;
      if (choose && !isSelected) {
        node.AddFlags(RI::kNodeSelected);
        changed = true;
      } else if (!choose && isSelected) {
        node.RemoveFlags(RI::kNodeSelected);
        changed = true;
      }
    }
    if (changed && RI::g_ntfySelectionDidChange) {
      RI::g_ntfySelectionDidChange(m_pDocument, const_cast<void*>(drawIconsViewContext()));
    }
  }
  // A snapshot serves one write-back; the next input takes its own.
  m_nodesAtIsChanging.reset();
}

// Rows out of range are skipped. Without byExtendingSelection, an empty set clears the selection.
void QuickFilmstrip::selectRowIndexes(const std::set<int>& rows, bool byExtendingSelection) {
  if (m_tableView == nullptr || m_model == nullptr) return;
  QItemSelection selection;
  for (int row : rows) {
    if (row < 0 || row >= m_model->rowCount(QModelIndex())) continue;
    selection.select(m_model->index(row, 0), m_model->index(row, m_model->columnCount(QModelIndex()) - 1));
  }
  // select emits selectionChanged before it returns, so the flag must enclose the call; otherwise
  // the drawing's own selection would be written back to it.
  m_settingSelection = true;
  m_tableView->selectionModel()->select(
      selection, (byExtendingSelection ? QItemSelectionModel::Select : QItemSelectionModel::ClearAndSelect));
  m_settingSelection = false;
}

std::set<int> QuickFilmstrip::selectedRowIndexes() const {
  std::set<int> rows;
  if (m_tableView == nullptr) return rows;
  // A fully selected row yields one index for each of its four columns; the set reduces them to
  // one row number.
  for (const QModelIndex& index : m_tableView->selectionModel()->selection().indexes()) rows.insert(index.row());
  return rows;
}
