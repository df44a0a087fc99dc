#include "ui/objecttree/FilmstripTreeOutline.h"

#include <QEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QStyledItemDelegate>

#include <algorithm>
#include <functional>
#include <map>
#include <tuple>
#include <utility>

#include "fundamentals/ScopeGuard.h"
#include "ui/objecttree/FilmstripTreeItem.h"
#include "ui/objecttree/FilmstripTreeVC.h"

namespace {

constexpr int kNameColumn = 2;

// Every row as tall as the panel's rows.
class RowHeightDelegate : public QStyledItemDelegate {
 public:
  RowHeightDelegate(int height, QObject* parent) : QStyledItemDelegate(parent), m_height(height) {}
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    if (!m_remembering) return Measure(option, index);
    const QImage image = index.data(Qt::DecorationRole).value<QImage>();
    const QSize imageSize = image.isNull() ? QSize() : image.deviceIndependentSize().toSize();
    const Key key{index.column(), imageSize.width(), imageSize.height(), index.data(Qt::DisplayRole).toString()};
    const auto known = m_sizes.find(key);
    if (known != m_sizes.end()) return known->second;
    return m_sizes.emplace(key, Measure(option, index)).first->second;
  }
  // While the columns are sized the view hands every cell the same options, and the model
  // gives a cell nothing but its text and image, whose size alone counts: the cells of one
  // kind are measured once, a thumbnail made into an icon once rather than at every row.
  void rememberSizes(bool remembering) const {
    m_remembering = remembering;
    m_sizes.clear();
  }

 private:
  using Key = std::tuple<int, int, int, QString>;
  QSize Measure(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(m_height);
    return size;
  }
  int m_height;
  mutable bool m_remembering = false;
  mutable std::map<Key, QSize> m_sizes;
};

}  // namespace

const std::vector<std::string>& FilmstripTreeModel::ColumnIdentifiers() {
  static const std::vector<std::string> identifiers{"ImageColumn", "TextColumn", "NameColumn"};
  return identifiers;
}

FilmstripTreeModel::FilmstripTreeModel(FilmstripTreeVC& panel, QObject* parent)
    : QAbstractItemModel(parent), m_panel(&panel) {}

void FilmstripTreeModel::detach() {
  beginResetModel();
  m_panel = nullptr;
  m_places.clear();
  endResetModel();
}

void FilmstripTreeModel::reloadData() {
  beginResetModel();
  IndexItems();
  endResetModel();
}

void FilmstripTreeModel::IndexItems() {
  m_places.clear();
  if (m_panel == nullptr) return;
  std::vector<const FilmstripTreeItem*> stack{nullptr};
  while (!stack.empty()) {
    const FilmstripTreeItem* item = stack.back();
    stack.pop_back();
    const std::size_t count = m_panel->numberOfChildrenOfItem(item);
    for (std::size_t i = 0; i < count; ++i) {
      const FilmstripTreeItem* child = m_panel->childOfItem(i, item);
      if (child == nullptr) continue;
      m_places.insert(child, Place{item, static_cast<int>(i)});
      stack.push_back(child);
    }
  }
}

void FilmstripTreeModel::reloadItem(FilmstripTreeItem* item) {
  const QModelIndex first = indexForItem(item, 0);
  if (!first.isValid()) return;
  emit dataChanged(first, indexForItem(item, columnCount() - 1));
}

void FilmstripTreeModel::reloadItems(const std::vector<FilmstripTreeItem*>& items) {
  struct Row {
    Place place;
    FilmstripTreeItem* item;
  };
  std::vector<Row> rows;
  rows.reserve(items.size());
  for (FilmstripTreeItem* item : items) {
    const auto place = m_places.constFind(item);
    if (place != m_places.constEnd()) rows.push_back({*place, item});
  }
  std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
    if (a.place.parent != b.place.parent) return std::less<const FilmstripTreeItem*>()(a.place.parent, b.place.parent);
    return a.place.row < b.place.row;
  });
  const int last = columnCount() - 1;
  for (std::size_t first = 0; first < rows.size();) {
    std::size_t end = first;
    while (end + 1 < rows.size() && rows[end + 1].place.parent == rows[first].place.parent &&
           rows[end + 1].place.row <= rows[end].place.row + 1) {
      ++end;
    }
    emit dataChanged(createIndex(rows[first].place.row, 0, rows[first].item),
                     createIndex(rows[end].place.row, last, rows[end].item));
    first = end + 1;
  }
}

QModelIndex FilmstripTreeModel::indexForItem(const FilmstripTreeItem* item, int column) const {
  if (item == nullptr) return {};
  const auto place = m_places.constFind(item);
  if (place == m_places.constEnd()) return {};
  return createIndex(place->row, column, const_cast<FilmstripTreeItem*>(item));
}

FilmstripTreeItem* FilmstripTreeModel::itemForIndex(const QModelIndex& index) {
  return index.isValid() ? static_cast<FilmstripTreeItem*>(index.internalPointer()) : nullptr;
}

QModelIndex FilmstripTreeModel::indexForUuid(const KyvSoftware::UUID& uuid) const {
  // The first in the order the panel walks its items, as its own searches do.
  std::vector<const FilmstripTreeItem*> stack;
  if (m_panel != nullptr) {
    for (std::size_t i = m_panel->numberOfChildrenOfItem(nullptr); i-- > 0;) stack.push_back(m_panel->childOfItem(i, nullptr));
  }
  while (!stack.empty()) {
    const FilmstripTreeItem* item = stack.back();
    stack.pop_back();
    if (item == nullptr) continue;
    const auto* lx = dynamic_cast<const IFilmstripTreeItemLX*>(item);
    if (lx != nullptr && lx->UUID() == uuid) return indexForItem(item);
    for (std::size_t i = item->childCount(); i-- > 0;) stack.push_back(item->childAt(i));
  }
  return {};
}

QModelIndex FilmstripTreeModel::index(int row, int column, const QModelIndex& parent) const {
  if (m_panel == nullptr || row < 0 || column < 0 || column >= columnCount()) return {};
  FilmstripTreeItem* child = m_panel->childOfItem(static_cast<std::size_t>(row), itemForIndex(parent));
  if (child == nullptr) return {};
  return createIndex(row, column, child);
}

QModelIndex FilmstripTreeModel::parent(const QModelIndex& child) const {
  const FilmstripTreeItem* item = itemForIndex(child);
  if (item == nullptr) return {};
  const auto place = m_places.constFind(item);
  if (place == m_places.constEnd() || place->parent == nullptr) return {};
  return indexForItem(place->parent, 0);
}

int FilmstripTreeModel::rowCount(const QModelIndex& parent) const {
  if (m_panel == nullptr || (parent.isValid() && parent.column() != 0)) return 0;
  return static_cast<int>(m_panel->numberOfChildrenOfItem(itemForIndex(parent)));
}

int FilmstripTreeModel::columnCount(const QModelIndex&) const { return static_cast<int>(ColumnIdentifiers().size()); }

bool FilmstripTreeModel::hasChildren(const QModelIndex& parent) const {
  if (m_panel == nullptr) return false;
  if (!parent.isValid()) return m_panel->numberOfChildrenOfItem(nullptr) != 0;
  return parent.column() == 0 && m_panel->isItemExpandable(itemForIndex(parent));
}

QVariant FilmstripTreeModel::data(const QModelIndex& index, int role) const {
  const FilmstripTreeItem* item = itemForIndex(index);
  if (m_panel == nullptr || item == nullptr) return {};
  const std::string& column = ColumnIdentifiers().at(static_cast<std::size_t>(index.column()));
  if (column == "ImageColumn") {
    if (role != Qt::DecorationRole) return {};
    const QVariant image = m_panel->objectValueForTableColumn(column, item);
    return image.value<QImage>().isNull() ? QVariant() : image;
  }
  if (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::ToolTipRole) return {};
  // A missing text shows as "".
  return m_panel->objectValueForTableColumn(column, item).toString();
}

bool FilmstripTreeModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (m_panel == nullptr || role != Qt::EditRole || index.column() != kNameColumn) return false;
  m_panel->nodeNameDidChange(value.isValid() ? std::optional<QString>(value.toString()) : std::nullopt);
  return true;
}

Qt::ItemFlags FilmstripTreeModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags flags = QAbstractItemModel::flags(index);
  if (index.isValid() && index.column() == kNameColumn) flags |= Qt::ItemIsEditable;
  return flags;
}

FilmstripSelectionModel::FilmstripSelectionModel(FilmstripTreeModel* model, FilmstripTreeVC& panel, QObject* parent)
    : QItemSelectionModel(model, parent), m_panel(&panel) {
  // A reset clears the selection through select(); that is no user's doing. The base
  // class's own reset runs first, its connection being older.
  connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { m_resetting = true; });
  connect(model, &QAbstractItemModel::modelReset, this, [this] { m_resetting = false; });
}

void FilmstripSelectionModel::select(const QModelIndex& index, QItemSelectionModel::SelectionFlags command) {
  select(QItemSelection(index, index), command);
}

void FilmstripSelectionModel::select(const QItemSelection& selection, QItemSelectionModel::SelectionFlags command) {
  auto* outline = dynamic_cast<FilmstripOutlineView*>(parent());
  if (m_applying || m_resetting || m_panel == nullptr || outline == nullptr || command == QItemSelectionModel::NoUpdate) {
    QItemSelectionModel::select(selection, command);
    return;
  }
  // The rows the command would leave selected.
  QItemSelectionModel probe(model());
  probe.select(this->selection(), QItemSelectionModel::Select);
  probe.select(selection, command);
  const std::set<int> proposed = outline->rowsOf(probe);
  // The answer is worked out on the outline as it stands after any rebuild.
  const std::set<int> answer = m_panel->selectionIndexesForProposedSelection(proposed);
  setRows(outline->selectionOfRows(answer));
}

void FilmstripSelectionModel::setRows(const QItemSelection& rows) {
  const bool applying = m_applying;
  m_applying = true;
  QItemSelectionModel::select(rows, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  m_applying = applying;
}

FilmstripOutlineView::FilmstripOutlineView(FilmstripTreeVC& panel, QWidget* parent)
    : QTreeView(parent), m_panel(&panel), m_model(new FilmstripTreeModel(panel, this)) {
  setModel(m_model);
  m_selection = new FilmstripSelectionModel(m_model, panel, this);
  QItemSelectionModel* initial = selectionModel();
  setSelectionModel(m_selection);
  delete initial;
  setHeaderHidden(true);
  setFrameShape(QFrame::NoFrame);
  // A narrow panel elides names rather than scroll sideways; the splitter widens it.
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setUniformRowHeights(true);
  setItemDelegate(new RowHeightDelegate(kRowHeight, this));
  setIconSize(QSize(32, 32));
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
  header()->setStretchLastSection(true);
  // The thumbnails' column widens with the deepest row shown.
  header()->setSectionResizeMode(0, QHeaderView::Fixed);
  header()->setSectionResizeMode(1, QHeaderView::Fixed);
  connect(this, &QTreeView::expanded, this, [this] { sizeColumnsToContents(); });
  connect(this, &QTreeView::collapsed, this, [this] { sizeColumnsToContents(); });
  connect(this, &QTreeView::expanded, this, [&panel](const QModelIndex&) { panel.outlineViewItemDidExpand(); });
}

FilmstripOutlineView::~FilmstripOutlineView() = default;

void FilmstripOutlineView::detach() {
  m_panel = nullptr;
  m_selection->detach();
  m_model->detach();
  disconnect(this, &QTreeView::expanded, this, nullptr);
}

std::vector<FilmstripTreeItem*> FilmstripOutlineView::rowItems() const {
  std::vector<FilmstripTreeItem*> items;
  // Depth first, a row's children right after it while it is expanded.
  std::vector<QModelIndex> stack;
  for (int row = m_model->rowCount() - 1; row >= 0; --row) stack.push_back(m_model->index(row, 0));
  while (!stack.empty()) {
    const QModelIndex index = stack.back();
    stack.pop_back();
    items.push_back(FilmstripTreeModel::itemForIndex(index));
    if (!isExpanded(index)) continue;
    for (int row = m_model->rowCount(index) - 1; row >= 0; --row) stack.push_back(m_model->index(row, 0, index));
  }
  return items;
}

int FilmstripOutlineView::numberOfRows() const { return static_cast<int>(rowItems().size()); }

FilmstripTreeItem* FilmstripOutlineView::itemAtRow(int row) const {
  const std::vector<FilmstripTreeItem*> items = rowItems();
  return row >= 0 && row < static_cast<int>(items.size()) ? items[static_cast<std::size_t>(row)] : nullptr;
}

bool FilmstripOutlineView::isItemExpanded(const FilmstripTreeItem* item) const {
  const QModelIndex index = m_model->indexForItem(item);
  return index.isValid() && isExpanded(index);
}

void FilmstripOutlineView::expandItem(const FilmstripTreeItem* item) {
  const QModelIndex index = m_model->indexForItem(item);
  if (index.isValid()) expand(index);
}

void FilmstripOutlineView::reloadData() {
  std::optional<KyvSoftware::UUID> current;
  if (const auto* item = dynamic_cast<const IFilmstripTreeItemLX*>(FilmstripTreeModel::itemForIndex(currentIndex()))) {
    current = item->UUID();
  }
  m_model->reloadData();
  sizeColumnsToContents();
  if (!current) return;
  // The keyboard goes on from the same node; the rows are left where they are.
  const QModelIndex index = m_model->indexForUuid(*current);
  if (!index.isValid()) return;
  const bool scrolls = hasAutoScroll();
  setAutoScroll(false);
  m_selection->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
  setAutoScroll(scrolls);
}

void FilmstripOutlineView::reloadItem(FilmstripTreeItem* item) {
  m_model->reloadItem(item);
  sizeColumnsToContents();
}

void FilmstripOutlineView::reloadItems(const std::vector<FilmstripTreeItem*>& items) {
  if (items.empty()) return;
  m_model->reloadItems(items);
  sizeColumnsToContents();
}

void FilmstripOutlineView::sizeColumnsToContents() {
  if (m_sizingHeld > 0) {
    m_sizingWanted = true;
    return;
  }
  m_sizingWanted = false;
  // As Qt sizes a column to its contents: the widest row or the header's own hint, within
  // the header's bounds.
  QHeaderView* columns = header();
  const auto* delegate = dynamic_cast<const RowHeightDelegate*>(itemDelegate());
  if (delegate != nullptr) delegate->rememberSizes(true);
  const KyvSoftware::ScopeGuard forget([delegate] {
    if (delegate != nullptr) delegate->rememberSizes(false);
  });
  for (const int column : {0, 1}) {
    const int width = std::max(sizeHintForColumn(column), columns->sectionSizeHint(column));
    columns->resizeSection(column, qBound(columns->minimumSectionSize(), width, columns->maximumSectionSize()));
  }
}

FilmstripOutlineView::ColumnSizingScope::ColumnSizingScope(FilmstripOutlineView& view) : m_view(&view) {
  ++view.m_sizingHeld;
}

FilmstripOutlineView::ColumnSizingScope::~ColumnSizingScope() {
  if (m_view == nullptr) return;
  if (--m_view->m_sizingHeld == 0 && m_view->m_sizingWanted) m_view->sizeColumnsToContents();
}

bool FilmstripOutlineView::event(QEvent* event) {
  // All a key or click expands or collapses is measured once, when it has been handled.
  const ColumnSizingScope sizing(*this);
  return QTreeView::event(event);
}

bool FilmstripOutlineView::viewportEvent(QEvent* event) {
  const ColumnSizingScope sizing(*this);
  return QTreeView::viewportEvent(event);
}

void FilmstripOutlineView::changeEvent(QEvent* event) {
  QTreeView::changeEvent(event);
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) sizeColumnsToContents();
}

std::set<int> FilmstripOutlineView::rowsOf(const QItemSelectionModel& selection) const {
  // The items the ranges touch, once each; rowIntersectsSelection would look at the
  // parent of the first range only.
  std::set<const FilmstripTreeItem*> touched;
  for (const QItemSelectionRange& range : selection.selection()) {
    if (!range.isValid()) continue;
    for (int row = range.top(); row <= range.bottom(); ++row) {
      touched.insert(FilmstripTreeModel::itemForIndex(m_model->index(row, 0, range.parent())));
    }
  }
  std::set<int> rows;
  const std::vector<FilmstripTreeItem*> items = rowItems();
  for (std::size_t row = 0; row < items.size(); ++row) {
    if (touched.count(items[row]) != 0) rows.insert(static_cast<int>(row));
  }
  return rows;
}

std::set<int> FilmstripOutlineView::selectedRowIndexes() const { return rowsOf(*m_selection); }

QItemSelection FilmstripOutlineView::selectionOfRows(const std::set<int>& rows) const {
  // Neighbouring rows of one parent make one range: the selection model compares every
  // range it had with every range it gets, so a range per row costs the square of the rows.
  QItemSelection selection;
  const std::vector<FilmstripTreeItem*> items = rowItems();
  const int last = m_model->columnCount() - 1;
  QModelIndex first, end;
  const auto flush = [&] {
    if (first.isValid()) selection.select(first, end);
  };
  for (int row : rows) {
    if (row < 0 || row >= static_cast<int>(items.size())) continue;
    const FilmstripTreeItem* item = items[static_cast<std::size_t>(row)];
    const QModelIndex index = m_model->indexForItem(item, 0);
    if (!index.isValid()) continue;
    if (first.isValid() && index.parent() == first.parent() && index.row() == end.row() + 1) {
      end = index.siblingAtColumn(last);
      continue;
    }
    flush();
    first = index;
    end = index.siblingAtColumn(last);
  }
  flush();
  return selection;
}

void FilmstripOutlineView::selectRowIndexes(const std::set<int>& rows) { m_selection->setRows(selectionOfRows(rows)); }

int FilmstripOutlineView::selectedRow() const {
  const QModelIndex current = currentIndex();
  if (current.isValid() && m_selection->isRowSelected(current.row(), current.parent())) {
    const std::vector<FilmstripTreeItem*> items = rowItems();
    for (std::size_t row = 0; row < items.size(); ++row) {
      if (items[row] == FilmstripTreeModel::itemForIndex(current)) return static_cast<int>(row);
    }
  }
  const std::set<int> selected = selectedRowIndexes();
  return selected.empty() ? -1 : *selected.rbegin();
}

void FilmstripOutlineView::commitData(QWidget* editor) {
  if (auto* field = qobject_cast<QLineEdit*>(editor)) {
    m_typedName = field->text();
    return;
  }
  QTreeView::commitData(editor);
}

void FilmstripOutlineView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
  QTreeView::closeEditor(editor, hint);
  const std::optional<QString> name = std::exchange(m_typedName, std::nullopt);
  if (name && m_panel != nullptr) m_panel->nodeNameDidChange(name);
}
