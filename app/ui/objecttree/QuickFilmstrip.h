#pragma once
// The flat object list: a table with one row for every node of the drawing but the root,
// in tree order, showing the node's thumbnail in one of three columns by its depth and
// the generator's label, marked ":*" when the node is selected. Rows are made when the
// table asks for them and kept until the next rebuild, which every content or selection
// change and every undo or redo brings. The drawing's selection shows as selected rows;
// the user's selection is written into the nodes, and a single group row newly added
// brings its whole group. No window places it; like the object tree it is made, given its
// drawing, then its view is made. Main thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include <QImage>
#include <QPointer>
#include <QString>

#include "draw/filmstrip/FilmstripItemEnumerator.h"
#include "fundamentals/NotificationCentre.h"

namespace KyvSoftware::RorodIdev {
class CNode;
class IDocument;
class IFilmstripItemCache;
class IFilmstripItemGenerator;
}  // namespace KyvSoftware::RorodIdev

class QTableView;
class QWidget;
class QuickFilmstripModel;
class QuickFilmstripTableView;

class QuickFilmstrip {
 public:
  using IDocument = KyvSoftware::RorodIdev::IDocument;
  using CNode = KyvSoftware::RorodIdev::CNode;

  // One row's values by key: "image1".."image3", "string", "string1".."string3", "ptr".
  struct Row {
    QImage image1;
    QImage image2;
    QImage image3;
    QString string;
    QString string1;
    QString string2;
    QString string3;
    // Valid until the next rebuild.
    const CNode* ptr = nullptr;
  };
  // Null for a row beyond the drawing's nodes.
  using RowObject = std::shared_ptr<const Row>;

  static const char* nibName() { return "QuickFilmstrip"; }
  // The table's columns show these keys of the row objects, in this order.
  static constexpr const char* kColumnKeys[4] = {"image1", "image2", "image3", "string"};
  // The sender of the list's own selection changes.
  static const void* drawIconsViewContext();

  // Subscribes to the drawing's changes and to undo and redo.
  QuickFilmstrip();
  QuickFilmstrip(const QuickFilmstrip&) = delete;
  QuickFilmstrip& operator=(const QuickFilmstrip&) = delete;
  ~QuickFilmstrip();

  // Not owned; no rebuild.
  void setIDocument(IDocument* document) { m_pDocument = document; }
  IDocument* iDocument() const { return m_pDocument; }
  // Made on first use, then rebuilt. Ours until placed in a window.
  QWidget* view();
  QTableView* tableView() const;

  // Nothing without a drawing; with Alt held only the tree's dump to the log.
  void bump(void* sender);
  void bumpIfCorrectDocument(IDocument* document);
  void bumpAlt();

  std::int64_t numberOfRowsInTableView() const;
  RowObject objectValueForRow(std::int64_t row);
  // How many row objects were made since the last rebuild.
  std::size_t madeRowCount() const { return m_objs.size(); }

  // The user begins to change the table's selection: the selected nodes are noted.
  void tableViewSelectionIsChanging();
  // The table's selection written into the nodes, one notice when any flag changed.
  void tableViewSelectionDidChange();
  const std::optional<std::set<const CNode*>>& nodesAtIsChanging() const { return m_nodesAtIsChanging; }

  // Exactly these rows selected (or added to the selection), without writing them back.
  void selectRowIndexes(const std::set<int>& rows, bool byExtendingSelection);
  std::set<int> selectedRowIndexes() const;

 private:
  void viewDidLoad();
  RowObject MakeRow(const KyvSoftware::RorodIdev::FilmstripEnumItem& entry);

  // The window's drawing document (the engine's, not the window document), not owned.
  IDocument* m_pDocument = nullptr;
  std::map<std::int64_t, RowObject> m_objs;
  std::unique_ptr<KyvSoftware::RorodIdev::IFilmstripItemCache> m_cache;
  std::unique_ptr<KyvSoftware::RorodIdev::IFilmstripItemGenerator> m_gen;
  std::optional<std::set<const CNode*>> m_nodesAtIsChanging;
  // Where the last walk for a row stopped, so that rows asked in order cost one walk.
  std::optional<KyvSoftware::RorodIdev::FilmstripItemEnumerator> m_cursor;
  std::int64_t m_cursorNext = 0;
  std::int64_t m_rowCount = 0;
  bool m_settingSelection = false;
  QPointer<QWidget> m_view;
  QPointer<QuickFilmstripTableView> m_tableView;
  // Owned by the table.
  QPointer<QuickFilmstripModel> m_model;
  std::shared_ptr<QuickFilmstrip*> m_self;
  // Last: its observers go first.
  KyvSoftware::CNotifierBucket m_notifications;

  friend class QuickFilmstripModel;
  friend class QuickFilmstripTableView;
};
