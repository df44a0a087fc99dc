/*
 * Shows the panel's items as a tree with three columns and lets the panel decide what is selected.
 * The model copies the shape of the panel's tree into slots, and its indexes carry slot addresses,
 * so items can be swapped under the same rows without a reset. User selections pass through the
 * selection model, which asks the panel for an answer and applies that instead. The view numbers
 * rows by what is expanded, sizes the first two columns itself and hands typed names to the panel.
 * The panel is reached through plain pointers, so detach must run before the panel goes.
 */
#include "ui/objecttree/FilmstripTreeOutline.h"

#include <QEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <algorithm>
#include <functional>
#include <map>
#include <tuple>
#include <unordered_set>
#include <utility>

#include "ui/objecttree/FilmstripTreeItem.h"
#include "ui/objecttree/FilmstripTreeVC.h"

namespace {

constexpr int kNameColumn = 2;

// Every row as tall as the panel's rows.
class RowHeightDelegate : public QStyledItemDelegate {
 public:
  RowHeightDelegate(int height, QObject* parent) : QStyledItemDelegate(parent), m_height(height) {}
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(m_height);
    return size;
  }

 private:
  int m_height;
};

}  // namespace

const std::vector<std::string>& FilmstripTreeModel::ColumnIdentifiers() {
  static const std::vector<std::string> identifiers{"ImageColumn", "TextColumn", "NameColumn"};
  return identifiers;
}

FilmstripTreeModel::FilmstripTreeModel(FilmstripTreeVC& panel, QObject* parent)
    : QAbstractItemModel(parent), m_panel(&panel) {}

// Forgets the panel and every slot inside one reset, so that views drop their indexes before the
// slots these point at are gone. With no panel the model reports no rows and no data from then on.
void FilmstripTreeModel::detach() {
  beginResetModel();
  m_panel = nullptr;
  m_slotOfItem.clear();
  m_root.kids.clear();
  m_slots.clear();
  endResetModel();
}

void FilmstripTreeModel::reloadData() {
  beginResetModel();
  IndexItems();
  endResetModel();
}

// Rebuilds the slots from the panel's tree with an explicit stack, so deep trees cost no
// recursion. It must run inside a model reset, because clearing m_slots leaves every index handed
// out before pointing at nothing.
void FilmstripTreeModel::IndexItems() {
  // Most reloads index about as many items as the last.
  const auto before = static_cast<qsizetype>(m_slots.size());
  m_slotOfItem.clear();
  m_root.kids.clear();
  m_slots.clear();
  if (m_panel == nullptr) return;
  m_slotOfItem.reserve(before);
  std::vector<Slot*> stack{&m_root};
  while (!stack.empty()) {
    Slot* slot = stack.back();
    stack.pop_back();
    const std::size_t count = m_panel->numberOfChildrenOfItem(slot->item);
    slot->kids.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
      FilmstripTreeItem* child = m_panel->childOfItem(i, slot->item);
      // Rows are numbered by the slots kept, not by the panel's positions: children A, null, B
      // become rows 0 and 1.
      if (child == nullptr) continue;
      // Parents, the stack and the indexes hold addresses of slots, so m_slots must be a container
      // that leaves its elements in place when it grows at the end.
      Slot& kid = m_slots.emplace_back();
      kid.item = child;
      kid.parent = slot;
      kid.row = static_cast<int>(slot->kids.size());
      slot->kids.push_back(&kid);
      m_slotOfItem.insert(child, &kid);
      stack.push_back(&kid);
    }
  }
}

// Puts the panel's present items into the existing slots, matched by position alone, and returns
// true when the shapes agree. No reset happens then, so indexes, expansion and selection stay as
// they are. A differing count of children or a null child causes a full reload and returns false.
// The old items are not looked into here, so they may already be gone.
bool FilmstripTreeModel::rebindItems() {
  if (m_panel == nullptr) return false;
  // Each slot beside the panel's item in its place, all checked before any is bound, so
  // that no slot is left pointing at an item that goes.
  std::vector<std::pair<Slot*, FilmstripTreeItem*>> bound;
  bound.reserve(m_slots.size());
  std::vector<std::pair<Slot*, FilmstripTreeItem*>> stack{{&m_root, nullptr}};
  while (!stack.empty()) {
    const auto [slot, item] = stack.back();
    stack.pop_back();
    const std::size_t count = m_panel->numberOfChildrenOfItem(item);
    if (count != slot->kids.size()) {
      reloadData();
      return false;
    }
    for (std::size_t i = 0; i < count; ++i) {
      FilmstripTreeItem* child = m_panel->childOfItem(i, item);
      if (child == nullptr) {
        reloadData();
        return false;
      }
      bound.emplace_back(slot->kids[i], child);
      stack.emplace_back(slot->kids[i], child);
    }
  }
  // Old item addresses must leave the lookup before the new ones enter, or an item that has gone
  // would still be found.
  m_slotOfItem.clear();
  for (const auto& [slot, item] : bound) {
    slot->item = item;
    m_slotOfItem.insert(item, slot);
  }
  return true;
}

// An invalid index stands for the root, as Qt's models have it; a valid one must come from this
// model, since its pointer is taken for a slot unchecked.
const FilmstripTreeModel::Slot* FilmstripTreeModel::SlotOf(const QModelIndex& index) const {
  return index.isValid() ? static_cast<const Slot*>(index.internalPointer()) : &m_root;
}

// Null and the root both give an invalid index, so callers can pass on a failed lookup, or a top
// row's parent, without a test.
QModelIndex FilmstripTreeModel::IndexOf(const Slot* slot, int column) const {
  if (slot == nullptr || slot == &m_root) return {};
  return createIndex(slot->row, column, const_cast<Slot*>(slot));
}

void FilmstripTreeModel::reloadItem(FilmstripTreeItem* item) {
  const QModelIndex first = indexForItem(item, 0);
  if (!first.isValid()) return;
  emit dataChanged(first, indexForItem(item, columnCount() - 1));
}

// Announces the rows of these items in as few ranges as their parents and positions allow. Items
// that have no slot are passed over, and the pointers serve only as lookup keys.
void FilmstripTreeModel::reloadItems(const std::vector<FilmstripTreeItem*>& items) {
  std::vector<const Slot*> rows;
  rows.reserve(items.size());
  for (FilmstripTreeItem* item : items) {
    if (const Slot* slot = m_slotOfItem.value(item, nullptr)) rows.push_back(slot);
  }
  // Grouping by parent puts siblings side by side in row order. std::less is used because a plain
  // < between pointers to separate objects has no guaranteed order.
  std::sort(rows.begin(), rows.end(), [](const Slot* a, const Slot* b) {
    if (a->parent != b->parent) return std::less<const Slot*>()(a->parent, b->parent);
    return a->row < b->row;
  });
  const int last = columnCount() - 1;
  for (std::size_t first = 0; first < rows.size();) {
    std::size_t end = first;
    // Allowing an equal row as well as the next one absorbs items given twice: rows 2, 2, 3, 5 of
    // one parent are announced as 2 to 3 and then 5.
    while (end + 1 < rows.size() && rows[end + 1]->parent == rows[first]->parent &&
           rows[end + 1]->row <= rows[end]->row + 1) {
      ++end;
    }
    emit dataChanged(IndexOf(rows[first], 0), IndexOf(rows[end], last));
    first = end + 1;
  }
}

// Counts the ancestors between the item and the root, so a top row has depth 0. The answer is -1
// for null, for an item without a slot and for one with a closed ancestor; whether the item itself
// is open does not matter.
int FilmstripTreeModel::shownDepth(const FilmstripTreeItem* item,
                                   const std::function<bool(const QModelIndex&)>& open) const {
  if (item == nullptr) return -1;
  const Slot* slot = m_slotOfItem.value(item, nullptr);
  if (slot == nullptr) return -1;
  int depth = 0;
  for (const Slot* parent = slot->parent; parent != nullptr && parent != &m_root; parent = parent->parent) {
    if (!open(IndexOf(parent, 0))) return -1;
    ++depth;
  }
  return depth;
}

// The same climb as shownDepth, with an invalid index where that gives -1.
QModelIndex FilmstripTreeModel::shownIndex(const FilmstripTreeItem* item,
                                       const std::function<bool(const QModelIndex&)>& open) const {
  if (item == nullptr) return {};
  const Slot* slot = m_slotOfItem.value(item, nullptr);
  if (slot == nullptr) return {};
  for (const Slot* parent = slot->parent; parent != nullptr && parent != &m_root; parent = parent->parent) {
    if (!open(IndexOf(parent, 0))) return {};
  }
  return IndexOf(slot, 0);
}

QModelIndex FilmstripTreeModel::indexForItem(const FilmstripTreeItem* item, int column) const {
  if (item == nullptr) return {};
  return IndexOf(m_slotOfItem.value(item, nullptr), column);
}

FilmstripTreeItem* FilmstripTreeModel::itemForIndex(const QModelIndex& index) {
  return index.isValid() ? static_cast<const Slot*>(index.internalPointer())->item : nullptr;
}

QModelIndex FilmstripTreeModel::indexForUuid(const KyvSoftware::UUID& uuid) const {
  // The first in the order the panel walks its items, as its own searches do.
  std::vector<const Slot*> stack(m_root.kids.rbegin(), m_root.kids.rend());
  while (!stack.empty()) {
    const Slot* slot = stack.back();
    stack.pop_back();
    const auto* lx = dynamic_cast<const IFilmstripTreeItemLX*>(slot->item);
    // An item without an identity compares unequal to every uuid, so it is never found.
    if (lx != nullptr && lx->UUID() == uuid) return IndexOf(slot, 0);
    for (auto kid = slot->kids.rbegin(); kid != slot->kids.rend(); ++kid) stack.push_back(*kid);
  }
  return {};
}

// Lists the rows in the order they appear, each with its depth. Children are pushed last to first
// so that the first is popped next: A with open children B and C, followed by D, gives A 0, B 1, C
// 1, D 0.
std::vector<FilmstripTreeModel::ShownRow> FilmstripTreeModel::shownRows(
    const std::function<bool(const QModelIndex&)>& open) const {
  std::vector<ShownRow> rows;
  rows.reserve(m_slots.size());
  std::vector<std::pair<const Slot*, int>> stack;
  for (auto kid = m_root.kids.rbegin(); kid != m_root.kids.rend(); ++kid) stack.emplace_back(*kid, 0);
  while (!stack.empty()) {
    const auto [slot, depth] = stack.back();
    stack.pop_back();
    rows.push_back({slot->item, depth});
    // Below a closed row nothing is visited, so rows left expanded inside it are not listed.
    if (slot->kids.empty() || !open(IndexOf(slot, 0))) continue;
    for (auto kid = slot->kids.rbegin(); kid != slot->kids.rend(); ++kid) stack.emplace_back(*kid, depth + 1);
  }
  return rows;
}

// Stores the child's own slot in the index, not its parent's; parent() and itemForIndex rely on
// this.
QModelIndex FilmstripTreeModel::index(int row, int column, const QModelIndex& parent) const {
  if (m_panel == nullptr || row < 0 || column < 0 || column >= columnCount()) return {};
  const Slot* slot = SlotOf(parent);
  if (static_cast<std::size_t>(row) >= slot->kids.size()) return {};
  return createIndex(row, column, slot->kids[static_cast<std::size_t>(row)]);
}

QModelIndex FilmstripTreeModel::parent(const QModelIndex& child) const {
  if (!child.isValid()) return {};
  return IndexOf(SlotOf(child)->parent, 0);
}

int FilmstripTreeModel::rowCount(const QModelIndex& parent) const {
  // Children hang under column 0 only, as is usual for Qt's tree models; hasChildren must agree
  // with this.
  if (m_panel == nullptr || (parent.isValid() && parent.column() != 0)) return 0;
  return static_cast<int>(SlotOf(parent)->kids.size());
}

int FilmstripTreeModel::columnCount(const QModelIndex&) const { return static_cast<int>(ColumnIdentifiers().size()); }

bool FilmstripTreeModel::hasChildren(const QModelIndex& parent) const {
  if (m_panel == nullptr) return false;
  return (!parent.isValid() || parent.column() == 0) && !SlotOf(parent)->kids.empty();
}

QVariant FilmstripTreeModel::data(const QModelIndex& index, int role) const {
  const FilmstripTreeItem* item = itemForIndex(index);
  if (m_panel == nullptr || item == nullptr) return {};
  const std::string& column = ColumnIdentifiers().at(static_cast<std::size_t>(index.column()));
  if (column == "ImageColumn") {
    if (role != Qt::DecorationRole) return {};
    const QVariant image = m_panel->objectValueForTableColumn(column, item);
    // A null image is turned into an invalid variant, so the delegate finds no decoration to draw.
    return image.value<QImage>().isNull() ? QVariant() : image;
  }
  if (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::ToolTipRole) return {};
  // A missing text shows as "".
  return m_panel->objectValueForTableColumn(column, item).toString();
}

// Passes the name to the panel without saying which row was edited, and an invalid value as no
// name. Names typed into a line edit do not come this way: the view's commitData keeps them until
// the editor closes.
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

// Replaces what the user asked for with what the panel allows. Selections made by setRows, by a
// reset or without a panel go straight to the base class, as asking the panel about them would be
// wrong or endless.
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
  // The former value is put back rather than false, so that when a selectionChanged handler calls
  // setRows again, the inner call does not end the outer one's exemption.
  m_applying = true;
  QItemSelectionModel::select(rows, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  m_applying = applying;
}

FilmstripOutlineView::FilmstripOutlineView(FilmstripTreeVC& panel, QWidget* parent)
    : QTreeView(parent), m_panel(&panel) {
  m_model = new FilmstripTreeModel(panel, this);
  setModel(m_model);
  m_selection = new FilmstripSelectionModel(m_model, panel, this);
  // setModel has installed a selection model of its own, and setSelectionModel does not delete the
  // one it replaces. The panel's selection model therefore has to come after setModel, and the old
  // one is deleted by hand.
  QItemSelectionModel* initial = selectionModel();
  setSelectionModel(m_selection);
  delete initial;
  setHeaderHidden(true);
  setFrameShape(QFrame::NoFrame);
  // A narrow panel elides names rather than scroll sideways; the splitter widens it.
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  // Holds because the delegate set next gives every row the same height.
  setUniformRowHeights(true);
  setItemDelegate(new RowHeightDelegate(kRowHeight, this));
  setIconSize(QSize(32, 32));
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
  header()->setStretchLastSection(true);
  // The thumbnails' column widens with the deepest row shown.
  header()->setSectionResizeMode(0, QHeaderView::Fixed);
  header()->setSectionResizeMode(1, QHeaderView::Fixed);
  // First, so that everything these signals set off sees the state moved on.
  const auto moved = [this] { ++m_rowsAndSelectionState; };
  connect(this, &QTreeView::expanded, this, moved);
  connect(this, &QTreeView::collapsed, this, moved);
  connect(m_selection, &QItemSelectionModel::selectionChanged, this, moved);
  connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, moved);
  connect(m_model, &QAbstractItemModel::modelReset, this, moved);
  connect(m_model, &QAbstractItemModel::layoutChanged, this, moved);
  connect(m_model, &QAbstractItemModel::rowsInserted, this, moved);
  connect(m_model, &QAbstractItemModel::rowsRemoved, this, moved);
  connect(m_model, &QAbstractItemModel::rowsMoved, this, moved);
  connect(this, &QTreeView::expanded, this, [this] { sizeColumnsToContents(); });
  connect(this, &QTreeView::collapsed, this, [this] { sizeColumnsToContents(); });
  connect(this, &QTreeView::expanded, this, [&panel](const QModelIndex&) { panel.outlineViewItemDidExpand(); });
}

FilmstripOutlineView::~FilmstripOutlineView() = default;

// The view's own pointer is cleared first, so that nothing the model's reset sets off can reach
// the panel from here. The handler of expanded captured the panel by reference and has to be
// disconnected as well.
void FilmstripOutlineView::detach() {
  m_panel = nullptr;
  m_selection->detach();
  m_model->detach();
  disconnect(this, &QTreeView::expanded, this, nullptr);
}

std::vector<FilmstripTreeModel::ShownRow> FilmstripOutlineView::shownRows() const {
  return m_model->shownRows([this](const QModelIndex& index) { return isExpanded(index); });
}

std::vector<FilmstripTreeItem*> FilmstripOutlineView::rowItems() const {
  // Depth first, a row's children right after it while it is expanded.
  const std::vector<FilmstripTreeModel::ShownRow> rows = shownRows();
  std::vector<FilmstripTreeItem*> items;
  items.reserve(rows.size());
  for (const FilmstripTreeModel::ShownRow& row : rows) items.push_back(row.item);
  return items;
}

// Walks all the shown rows on every call, as itemAtRow does; code that needs many rows takes
// rowItems once.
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

// Reloads the tree and makes the node that was current the current one again, found by its
// identity since the items may be new. The old current item is read first, so it must still be
// alive when this is called. The selection is cleared by the reset and not restored here.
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
  // A change of the current index scrolls to it while auto scroll is on, so it is switched off for
  // this one call. NoUpdate moves the current index without selecting anything.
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
  // While a ColumnSizingScope is open the request is only noted; the last scope to close carries
  // it out.
  if (m_sizingHeld > 0) {
    m_sizingWanted = true;
    return;
  }
  m_sizingWanted = false;
  if (m_model == nullptr) return;
  // As Qt sizes a column to its contents: the widest row or the header's own hint, within
  // the header's bounds. A cell's width is its delegate's hint, in the tree's column plus
  // one indentation for each level (and one more with the root decorated); the model gives
  // a cell nothing but its text or image, so the cells of one kind measure alike.
  ensurePolished();
  const std::vector<FilmstripTreeModel::ShownRow> rows = shownRows();
  // By image size, the deepest row with it; by text, a row with it.
  std::map<std::pair<int, int>, FilmstripTreeModel::ShownRow> deepest;
  std::map<QString, const FilmstripTreeItem*> texts;
  // Neighbouring rows mostly share both: the entry of the row before is tried first.
  auto lastKind = deepest.end();
  auto lastText = texts.end();
  for (const FilmstripTreeModel::ShownRow& row : rows) {
    const QSize size = row.item->imageSize();
    const std::pair<int, int> key{size.width(), size.height()};
    // Insertion leaves a map's iterators valid, so the remembered entry can be compared without a
    // new lookup.
    if (lastKind == deepest.end() || lastKind->first != key) {
      bool added = false;
      std::tie(lastKind, added) = deepest.try_emplace(key, row);
      if (added) lastKind->second = row;
    }
    if (lastKind->second.depth < row.depth) lastKind->second = row;
    QString text = row.item->text();
    if (lastText == texts.end() || lastText->first != text) lastText = texts.try_emplace(std::move(text), row.item).first;
  }
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  const auto hint = [&](const FilmstripTreeItem* item, int column) {
    const QModelIndex index = m_model->indexForItem(item, column);
    return itemDelegateForIndex(index)->sizeHint(option, index).width();
  };
  // Without rows the -1 stays and the header's own hint decides the width.
  int widths[2] = {-1, -1};
  if (!rows.empty()) {
    widths[0] = widths[1] = 0;
    for (const auto& [size, row] : deepest) {
      // With an indentation of 20, an undecorated root and a hint of 36, a row at depth 2 needs 36
      // + 2 * 20 = 76.
      const int levels = row.depth + (rootIsDecorated() ? 1 : 0);
      widths[0] = std::max(widths[0], hint(row.item, 0) + levels * indentation());
    }
    for (const auto& [text, item] : texts) widths[1] = std::max(widths[1], hint(item, 1));
  }
  QHeaderView* columns = header();
  for (const int column : {0, 1}) {
    const int width = std::max(widths[column], columns->sectionSizeHint(column));
    columns->resizeSection(column, qBound(columns->minimumSectionSize(), width, columns->maximumSectionSize()));
    // The width is read back from the header, so that reloadImagesOf can tell whether anything
    // else has resized the column since.
    m_sizedWidths[column] = columns->sectionSize(column);
  }
}

// Announces the changed images and widens the first column if they need it. sizesBefore must hold
// each item's image size from before the change, in the order of items; a list of another length
// leads to the full sizing.
void FilmstripOutlineView::reloadImagesOf(const std::vector<FilmstripTreeItem*>& items,
                                          const std::vector<QSize>& sizesBefore) {
  if (items.empty()) return;
  m_model->reloadItems(items);
  // A thumbnail pass changes images alone, and mostly from none to one of the same size as
  // the rest: then the widest row shown is the widest before or one of these, and measuring
  // these alone spares a walk of every row at each step of the pass. A row whose image
  // changed its size, or columns that something else resized since, are measured in full.
  QHeaderView* columns = header();
  bool onlyWider = m_sizingHeld == 0 && sizesBefore.size() == items.size() &&
                   columns->sectionSize(0) == m_sizedWidths[0] && columns->sectionSize(1) == m_sizedWidths[1];
  for (std::size_t i = 0; i < items.size() && onlyWider; ++i) {
    // A row that had no image, or keeps its image's size, cannot make the column narrower. A row
    // that had another size may have been the widest, and only the full walk finds the next
    // widest.
    onlyWider = sizesBefore[i].isEmpty() || sizesBefore[i] == items[i]->imageSize();
  }
  if (!onlyWider) {
    sizeColumnsToContents();
    return;
  }
  ensurePolished();
  const auto open = [this](const QModelIndex& index) { return isExpanded(index); };
  // By image size, the deepest row shown with it, as the full sizing measures.
  std::map<std::pair<int, int>, std::pair<const FilmstripTreeItem*, int>> deepest;
  for (const FilmstripTreeItem* item : items) {
    const int depth = m_model->shownDepth(item, open);
    // Rows under a closed parent take no width now; opening the parent measures them.
    if (depth < 0) continue;
    const QSize size = item->imageSize();
    const auto [kind, added] = deepest.try_emplace({size.width(), size.height()}, item, depth);
    if (!added && kind->second.second < depth) kind->second = {item, depth};
  }
  if (deepest.empty()) return;
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  int widest = 0;
  for (const auto& [size, row] : deepest) {
    const QModelIndex index = m_model->indexForItem(row.first, 0);
    const int levels = row.second + (rootIsDecorated() ? 1 : 0);
    widest = std::max(widest, itemDelegateForIndex(index)->sizeHint(option, index).width() + levels * indentation());
  }
  const int width = qBound(columns->minimumSectionSize(), std::max(widest, columns->sectionSizeHint(0)),
                           columns->maximumSectionSize());
  // The column only grows here: at a width of 76, new rows that need 60 leave it at 76.
  if (width > columns->sectionSize(0)) columns->resizeSection(0, width);
  m_sizedWidths[0] = columns->sectionSize(0);
}

// Scopes may nest, as an event handled inside another does, so they are counted.
FilmstripOutlineView::ColumnSizingScope::ColumnSizingScope(FilmstripOutlineView& view) : m_view(&view) {
  ++view.m_sizingHeld;
}

FilmstripOutlineView::ColumnSizingScope::~ColumnSizingScope() {
  if (m_view == nullptr) return;
  // The count has to drop before the call, since sizeColumnsToContents only notes the request
  // while it is above zero. Three rows expanded within one event are thus measured once.
  if (--m_view->m_sizingHeld == 0 && m_view->m_sizingWanted) m_view->sizeColumnsToContents();
}

bool FilmstripOutlineView::event(QEvent* event) {
  // All a key or click expands or collapses is measured once, when it has been handled.
  const ColumnSizingScope sizing(*this);
  return QTreeView::event(event);
}

// Mouse events arrive through the viewport rather than through event(), so they need a scope of
// their own.
bool FilmstripOutlineView::viewportEvent(QEvent* event) {
  const ColumnSizingScope sizing(*this);
  return QTreeView::viewportEvent(event);
}

// Only the vertical movement of the base class is kept. With its scroll bar hidden, the user would
// have no bar to undo a sideways shift.
void FilmstripOutlineView::scrollTo(const QModelIndex& index, ScrollHint hint) {
  QScrollBar* sideways = horizontalScrollBar();
  const int left = sideways->value();
  QTreeView::scrollTo(index, hint);
  sideways->setValue(left);
}

void FilmstripOutlineView::changeEvent(QEvent* event) {
  QTreeView::changeEvent(event);
  // Both change the delegate's and the header's hints, on which the column widths rest.
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) sizeColumnsToContents();
}

// Turns a selection into the numbers of the rows shown, counted from the top over all levels.
// Selected items under a closed parent have no such number and are left out.
std::set<int> FilmstripOutlineView::rowsOf(const QItemSelectionModel& selection) const {
  // The items the ranges touch, once each; rowIntersectsSelection would look at the
  // parent of the first range only.
  std::unordered_set<const FilmstripTreeItem*> touched;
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

// Picks the shown rows that take accepts, asking once for each in order, and looks up indexes for
// those alone.
QItemSelection FilmstripOutlineView::SelectionOf(const std::vector<FilmstripTreeModel::ShownRow>& rows,
                                                 const std::function<bool(std::size_t)>& take) const {
  std::vector<std::size_t> taken;
  for (std::size_t row = 0; row < rows.size(); ++row)
    if (take(row)) taken.push_back(row);
  return SelectionOfIndexes(taken.size(),
                            [&](std::size_t i) { return m_model->indexForItem(rows[taken[i]].item, 0); });
}

// Joins the indexes into ranges across all the columns, leaving out invalid ones. Rows 0, 1, 2 and
// 4 of one parent give the ranges 0 to 2 and 4. Indexes in another order select the same rows,
// only in more ranges.
QItemSelection FilmstripOutlineView::SelectionOfIndexes(std::size_t count,
                                                        const std::function<QModelIndex(std::size_t)>& indexAt) const {
  // Neighbouring rows of one parent make one range: the selection model compares every
  // range it had with every range it gets, so a range per row costs the square of the rows.
  // A run's parent and last row are kept rather than asked of its indexes again.
  QItemSelection selection;
  const int last = m_model->columnCount() - 1;
  QModelIndex first, parent;
  int end = -1;
  const auto flush = [&] {
    if (first.isValid()) selection.select(first, m_model->index(end, last, parent));
  };
  for (std::size_t i = 0; i < count; ++i) {
    const QModelIndex index = indexAt(i);
    if (!index.isValid()) continue;
    if (first.isValid() && index.row() == end + 1 && index.parent() == parent) {
      ++end;
      continue;
    }
    flush();
    first = index;
    parent = index.parent();
    end = index.row();
  }
  // The last run has no successor to close it.
  flush();
  return selection;
}

// Numbers beyond the rows shown match nothing and are ignored.
QItemSelection FilmstripOutlineView::selectionOfRows(const std::set<int>& rows) const {
  return SelectionOf(shownRows(), [&rows](std::size_t row) { return rows.count(static_cast<int>(row)) != 0; });
}

void FilmstripOutlineView::selectRowIndexes(const std::set<int>& rows) { m_selection->setRows(selectionOfRows(rows)); }

// Selects exactly these items, without asking the panel. Those that are unknown or under a closed
// parent drop out, because shownIndex gives an invalid index for them.
void FilmstripOutlineView::selectShownItems(const std::vector<const FilmstripTreeItem*>& items) {
  // Only the items asked for are looked at, not every row shown.
  const auto open = [this](const QModelIndex& index) { return isExpanded(index); };
  const QItemSelection wanted =
      SelectionOfIndexes(items.size(), [&](std::size_t i) { return m_model->shownIndex(items[i], open); });
  // The selection model announces only what differs from the rows selected before.
  if (wanted != m_selection->selection()) m_selection->setRows(wanted);
}

// Prefers the current row if it is selected and shown, else takes the lowest one on screen: with
// rows 2 and 5 selected and the current row elsewhere, the answer is 5. It is -1 when no shown row
// is selected.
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

// Keeps the text of a line edit instead of writing it to the model, so the panel hears of the name
// only once the editor is closed. Other editors take the base class's way through setData.
void FilmstripOutlineView::commitData(QWidget* editor) {
  if (auto* field = qobject_cast<QLineEdit*>(editor)) {
    m_typedName = field->text();
    return;
  }
  QTreeView::commitData(editor);
}

void FilmstripOutlineView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
  QTreeView::closeEditor(editor, hint);
  // An edit that is cancelled closes without a commit, so there is no name and the panel is not
  // called. The stored name is emptied before the call, so a name is reported once even if the
  // panel's answer closes another editor.
  const std::optional<QString> name = std::exchange(m_typedName, std::nullopt);
  if (name && m_panel != nullptr) m_panel->nodeNameDidChange(name);
}
