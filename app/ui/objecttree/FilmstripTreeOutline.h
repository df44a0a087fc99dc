#pragma once
// The object tree's outline: a tree view whose model asks the panel for its rows and
// columns, and whose selection model hands every selection the user makes to the panel
// as a proposal and then selects the rows the panel answers. Rows are numbered as they
// are shown: top to bottom, the children of collapsed items not counted.
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <QAbstractItemModel>
#include <QHash>
#include <QItemSelectionModel>
#include <QPointer>
#include <QTreeView>

#include "fundamentals/Uuid.h"

class FilmstripTreeItem;
class FilmstripTreeVC;

class FilmstripTreeModel : public QAbstractItemModel {
 public:
  // Column identifiers, in column order.
  static const std::vector<std::string>& ColumnIdentifiers();

  explicit FilmstripTreeModel(FilmstripTreeVC& panel, QObject* parent = nullptr);

  // After the panel went: no rows.
  void detach();
  // The panel's items are asked again from the top.
  void reloadData();
  // The panel's items were replaced by as many, each with as many children, in the same
  // places: the rows stay (with their selection, expansion and current row) and show the
  // new items. Nothing is announced; the caller reloads the rows whose values differ. A
  // panel of another shape is reloaded from the top instead. False when it was.
  bool rebindItems();
  // The row's cells are shown again; its children are left as they are.
  void reloadItem(FilmstripTreeItem* item);
  // The same for many rows as one change: one notice per run of neighbouring rows of one
  // parent, so that the view looks at its rows once rather than once per row.
  void reloadItems(const std::vector<FilmstripTreeItem*>& items);
  // The index of the item in the column; invalid for the invisible root or an item not in
  // the model.
  QModelIndex indexForItem(const FilmstripTreeItem* item, int column = 0) const;
  // The first item of the node in pre-order; invalid without one.
  QModelIndex indexForUuid(const KyvSoftware::UUID& uuid) const;
  static FilmstripTreeItem* itemForIndex(const QModelIndex& index);
  // The rows shown top to bottom, each with its depth (0 at the top): an item's children
  // follow it when open(its index in column 0) says so; only items with children are asked.
  struct ShownRow {
    FilmstripTreeItem* item;
    int depth;
  };
  std::vector<ShownRow> shownRows(const std::function<bool(const QModelIndex&)>& open) const;
  // The item's depth among the rows shown (0 at the top); -1 when it is not in the model or
  // a parent of it is not open.
  int shownDepth(const FilmstripTreeItem* item, const std::function<bool(const QModelIndex&)>& open) const;
  // The item's index in column 0 while it is shown; invalid otherwise.
  QModelIndex shownIndex(const FilmstripTreeItem* item, const std::function<bool(const QModelIndex&)>& open) const;

  QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  // A name typed into the name column goes to the panel's rename.
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  // Where an item stands. Indexes point at slots rather than items, so that items of the
  // same shape can take the place of others without the rows being made again.
  struct Slot {
    FilmstripTreeItem* item = nullptr;
    Slot* parent = nullptr;
    int row = 0;
    std::vector<Slot*> kids;
  };
  void IndexItems();
  const Slot* SlotOf(const QModelIndex& index) const;
  QModelIndex IndexOf(const Slot* slot, int column) const;

  FilmstripTreeVC* m_panel;
  // The invisible root's slot; the top level's slots have it as their parent.
  Slot m_root;
  std::deque<Slot> m_slots;
  // Made anew by every reload and rebinding.
  QHash<const FilmstripTreeItem*, const Slot*> m_slotOfItem;
};

class FilmstripSelectionModel : public QItemSelectionModel {
 public:
  FilmstripSelectionModel(FilmstripTreeModel* model, FilmstripTreeVC& panel, QObject* parent);

  void detach() { m_panel = nullptr; }
  // What the user asks for becomes a proposal to the panel; while `applying` the
  // selection is set as given.
  void select(const QItemSelection& selection, QItemSelectionModel::SelectionFlags command) override;
  void select(const QModelIndex& index, QItemSelectionModel::SelectionFlags command) override;
  // Selects exactly these rows, without a proposal.
  void setRows(const QItemSelection& rows);

 private:
  FilmstripTreeVC* m_panel;
  bool m_applying = false;
  bool m_resetting = false;
};

class FilmstripOutlineView : public QTreeView {
 public:
  static constexpr int kRowHeight = 36;
  // Only the rows' vertical place follows the current cell: the panel never scrolls
  // sideways, also when a click lands on a column partly out of view.
  void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

  FilmstripOutlineView(FilmstripTreeVC& panel, QWidget* parent = nullptr);
  ~FilmstripOutlineView() override;

  // The panel is going: the outline shows nothing more and proposes nothing.
  void detach();

  FilmstripTreeModel& outlineModel() const { return *m_model; }
  int numberOfRows() const;
  // Null for a row out of range.
  FilmstripTreeItem* itemAtRow(int row) const;
  // The items of the rows, in row order.
  std::vector<FilmstripTreeItem*> rowItems() const;
  bool isItemExpanded(const FilmstripTreeItem* item) const;
  void expandItem(const FilmstripTreeItem* item);

  // Keeps the current row's item, by identity, as the current row.
  void reloadData();
  void reloadItem(FilmstripTreeItem* item);
  void reloadItems(const std::vector<FilmstripTreeItem*>& items);
  // The rows of items whose images alone changed, each from an image of the size given
  // (an empty size: none), shown again; the columns are sized as by sizeColumnsToContents,
  // measuring only these rows where their new images can only widen column 0.
  void reloadImagesOf(const std::vector<FilmstripTreeItem*>& items, const std::vector<QSize>& sizesBefore);

  // Columns 0 and 1 are as wide as their widest row shown, sized again at every change of
  // the rows shown: a reload, a thumbnail pass, a group expanded or collapsed. The cells of
  // a column differ only in their image's size or text and, in the tree's column, their
  // depth: one cell of each kind is measured.
  void sizeColumnsToContents();
  // While one lives, sizing waits; the last one gone sizes once if it was asked for.
  class ColumnSizingScope {
   public:
    explicit ColumnSizingScope(FilmstripOutlineView& view);
    ColumnSizingScope(const ColumnSizingScope&) = delete;
    ColumnSizingScope& operator=(const ColumnSizingScope&) = delete;
    ~ColumnSizingScope();

   private:
    QPointer<FilmstripOutlineView> m_view;
  };

  std::set<int> selectedRowIndexes() const;
  // Exactly these rows become selected.
  void selectRowIndexes(const std::set<int>& rows);
  // Exactly the rows shown of these items, given in the order of the rows, become
  // selected, ranges as by selectRowIndexes; nothing is done when they are so already, and
  // otherwise only the rows whose state changes are announced as such. Items not shown
  // take no part.
  void selectShownItems(const std::vector<const FilmstripTreeItem*>& items);
  // The current row when it is selected, else the last selected row; -1 with none.
  int selectedRow() const;
  // The rows that a selection touches.
  std::set<int> rowsOf(const QItemSelectionModel& selection) const;
  QItemSelection selectionOfRows(const std::set<int>& rows) const;
  // The rows shown with their depths, as rowItems.
  std::vector<FilmstripTreeModel::ShownRow> shownRows() const;
  // Moves on whenever the rows shown, their items' places or the selection may have
  // changed: equal twice, the selection set between is still the one shown.
  std::uint64_t rowsAndSelectionState() const { return m_rowsAndSelectionState; }

 protected:
  // A name typed into a field is handed to the panel once its editor has closed, since
  // the rename rebuilds the outline and so every editor in it.
  void commitData(QWidget* editor) override;
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
  bool event(QEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  // Another font or style measures the rows anew.
  void changeEvent(QEvent* event) override;

 private:
  FilmstripTreeVC* m_panel;
  // Made in the constructor's body: their making sends the view events, which find the
  // members set by then.
  FilmstripTreeModel* m_model = nullptr;
  FilmstripSelectionModel* m_selection = nullptr;
  std::optional<QString> m_typedName;
  // The selection of the rows shown whose items the test takes, neighbouring rows of one
  // parent as one range.
  QItemSelection SelectionOf(const std::vector<FilmstripTreeModel::ShownRow>& rows,
                             const std::function<bool(std::size_t)>& take) const;
  // The same of the items given in row order, each at its index in column 0 (invalid for
  // an item not shown).
  QItemSelection SelectionOfIndexes(std::size_t count, const std::function<QModelIndex(std::size_t)>& indexAt) const;

  std::uint64_t m_rowsAndSelectionState = 0;
  int m_sizingHeld = 0;
  bool m_sizingWanted = false;
  // The widths of columns 0 and 1 as the last sizing left them; -1 before any.
  int m_sizedWidths[2] = {-1, -1};
};
