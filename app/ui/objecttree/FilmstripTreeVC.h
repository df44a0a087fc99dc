#pragma once
// The object-tree panel at the left of a document window: the drawing's groups and paths
// as an outline, each row with a thumbnail, a kind text and the node's name. Whenever the
// drawing's content or selection changes and around every undo or redo it reads the
// drawing again and does what the difference asks: new items for the rows when the rows'
// nodes or nesting differ; while they do not, the same items take new names and become
// stand-ins for the pass where their node's change counter moved; the selected rows alone
// when only the selection differs. Expanded rows stay
// expanded by node identity; it shows the drawing's selection, applies the user's
// selection to the drawing (a group with everything inside it) and renames nodes as an
// undoable step. Thumbnails come 0.5 s after the last rebuild, in steps between which the
// event loop runs, the rows in view first. Its view is made on first use and belongs to
// the window once placed there. Main thread only.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <QImage>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

#include "core/Scheduler.h"
#include "draw/Node.h"
#include "fundamentals/LetGoAside.h"
#include "fundamentals/NotificationCentre.h"
#include "fundamentals/Uuid.h"
#include "ui/objecttree/FilmstripTreeItem.h"

namespace KyvSoftware::RorodIdev {
class IDocument;
class IFilmstripItemCache;
class IFilmstripItemGenerator;
}  // namespace KyvSoftware::RorodIdev

class FilmstripOutlineView;

class FilmstripTreeVC {
 public:
  using IDocument = KyvSoftware::RorodIdev::IDocument;
  using CNode = KyvSoftware::RorodIdev::CNode;
  using UUID = KyvSoftware::UUID;
  // Sorted by the unsigned bytes, first to last; tested by binary search.
  using UuidList = std::vector<UUID>;
  // Which modifier keys the event being handled holds.
  using ModifierSource = std::function<Qt::KeyboardModifiers()>;

  // Delay of the thumbnail pass after the last item made, in seconds.
  static constexpr double kThumbnailDelay = 0.5;
  // A step of the pass draws at most this many thumbnails and stops drawing once it has
  // taken kThumbnailStepSeconds, so that the window's thread is never held for long.
  static constexpr std::size_t kThumbnailsPerStep = 48;
  static constexpr double kThumbnailStepSeconds = 0.012;

  FilmstripTreeVC();
  FilmstripTreeVC(const FilmstripTreeVC&) = delete;
  FilmstripTreeVC& operator=(const FilmstripTreeVC&) = delete;
  ~FilmstripTreeVC();

  static const char* nibName() { return "FilmstripTreeVC"; }
  static std::shared_ptr<FilmstripTreeItemLX> makeLXItem() { return std::make_shared<FilmstripTreeItemLX>(); }
  // Until one is set, the application's keyboard modifiers of the last input event.
  static void SetModifierSource(ModifierSource source);
  // The modifiers that source answers now.
  static Qt::KeyboardModifiers currentModifiers();

  // Made with the outline on first use, which then subscribes and rebuilds.
  QWidget* view();
  // The window's drawing document, not owned. No rebuild.
  void setIDocument(IDocument* document) {
    m_pDocument = document;
    m_thumbnailNodes.reset();
  }
  IDocument* iDocument() const { return m_pDocument; }
  // Null until the view is made and after it went.
  FilmstripOutlineView* outlineView() const;

  void setupLXNotifications();
  // Brings the outline up to the drawing (every call hands out a new root item); with
  // Option (Alt) held it only writes the tree's dump to the log.
  void bump(void* sender);
  void bumpIfCorrectDocument(IDocument* document);
  void bumpAlt();
  // The node's 32 x 32 thumbnail (from the cache while the node is unchanged).
  QImage makeImageForNode(const CNode& node);
  // Begins the pass that replaces the stand-in images of the items whose nodes are still in
  // the drawing: the rows in view first, then the others top to bottom, a step at a time.
  // A rebuild with new items ends it; the steps look their nodes up anew in the drawing.
  void filmstripUpdate();
  // Both visit an item before its children, the children of one item last first;
  // iterateItems only the items that carry a node identity and name.
  void iterateItems(const std::function<void(IFilmstripTreeItemLX&)>& function) const;
  void enumerateItems(const std::function<void(FilmstripTreeItem&)>& function) const;
  UuidList expandedItems() const;
  void expandItems(const UuidList* uuids);
  UuidList selectedItemsByDocument() const;
  // Exactly the rows of selected nodes become selected; only rows whose state changes are
  // touched.
  void bumpSelectionStates();
  // The first node with the UUID in a walk from the root, and its subtree; no notice.
  // False without a drawing or such a node.
  bool selectNodeAndKidsInDocumentByUUID(const UUID* uuid);
  bool unselectNodeAndKidsInDocumentByUUID(const UUID* uuid);
  // Renames the node of the outline's selected row as one undoable step, then announces
  // the change; nothing (and no step) without a text, a selected row or its node.
  void nodeNameDidChange(const std::optional<QString>& stringValue);
  FilmstripTreeItem* rootAsGroup() const { return m_rootItem.get(); }

  // The outline's data source: a null item is the invisible root.
  std::size_t numberOfChildrenOfItem(const FilmstripTreeItem* item) const;
  FilmstripTreeItem* childOfItem(std::size_t index, const FilmstripTreeItem* item) const;
  bool isItemExpandable(const FilmstripTreeItem* item) const;
  // The item's image, text or name by column identifier; nothing for other columns.
  QVariant objectValueForTableColumn(const std::string& column, const FilmstripTreeItem* item) const;
  // The newly shown rows of selected nodes become selected.
  void outlineViewItemDidExpand();
  // Applies the user's proposed rows to the drawing (rows removed are unselected, rows
  // added selected, each with its subtree; one notice if anything was found), then
  // answers the rows of the nodes selected now.
  std::set<int> selectionIndexesForProposedSelection(const std::set<int>& proposed);

  UuidList selectedItemsByRows() const;
  UuidList notSelectedItemsByRows() const;
  UuidList selectedByIndices(const std::set<int>& rows) const;
  UuidList unselectedByIndices(const std::set<int>& rows) const;

  static bool Contains(const UuidList& sorted, const UUID& uuid);

 private:
  // One item of the outline as last read from the drawing, in pre-order.
  struct Row {
    std::shared_ptr<FilmstripTreeItemLX> item;
    UUID uuid;
    std::int32_t parent = -1;  // the parent's index among the rows, -1 at the top level
    std::int32_t changeID = 0;
    bool group = false;
    // A node with the row's UUID is selected.
    bool selected = false;
    std::wstring name;
  };
  // Which rows a node has.
  enum class RowKind : std::uint8_t { None, Group, Path };
  // A row shown whose node's change counter or name is no longer the row's.
  struct ValueChange {
    std::size_t row;
    const CNode* node;
  };
  // The rows of a top-level child of the drawing as the last reading found them: `rows`
  // from `firstRow` on.
  struct Top {
    std::uint32_t firstRow;
    std::uint32_t rows;
  };
  // What a reading found besides the rows: every child of the root with its rows, and
  // whether every node below the root has a row (else the tops are of no use).
  struct TopsRead {
    std::vector<const CNode*> nodes;
    std::vector<Top> tops;
    bool plain = true;
  };

  void viewDidLoad();
  // The rows the drawing asks for now, without items.
  std::vector<Row> ReadRows(TopsRead& tops) const;
  static RowKind KindOf(const CNode& node);
  // The walk both read the drawing by: pre-order, first child first. A group or path has a
  // row when its parent is the root or has one; nodes of other kinds and everything below
  // them have none. visit(node, parent) answers the row of such a node, kNoRow for none, or
  // kEndWalk to end the walk (false then). Every selected node's UUID goes into selected.
  static constexpr std::int32_t kNoRow = -2;
  static constexpr std::int32_t kEndWalk = -3;
  template <class Visit>
  bool WalkRows(std::size_t expected, std::vector<const UUID*>& selected, TopsRead& tops, Visit&& visit) const;
  // Each top's count of rows, the rows read being `rows`.
  static void CountTopRows(TopsRead& tops, std::size_t rows);
  // selectAt(i) for each of count rows not yet selected whose UUID uuidAt(i) a selected
  // node has.
  template <class UuidAt, class SelectedAt, class SelectAt>
  static void SelectSharedUuids(const std::vector<const UUID*>& selected, std::size_t count, UuidAt uuidAt,
                                SelectedAt selectedAt, SelectAt selectAt);
  // Whether the drawing asks for the rows shown, node for node in the same nesting; if so,
  // the rows whose values changed and each row's selection as ReadRows would read them.
  bool SameShape(std::vector<ValueChange>& changes, std::vector<std::uint8_t>& selected, TopsRead& tops) const;
  // As SameShape, reading only the children the root names as written since the last
  // reading: each one's rows and, for them alone, their selection as (row, selected).
  // False where that cannot tell, and the whole drawing is to be read.
  bool SameShapeOfWritten(const CNode& root, std::vector<ValueChange>& changes,
                          std::vector<std::pair<std::uint32_t, bool>>& selection);
  // The rows' selection set to what a reading found.
  void SetRowsSelected(const std::vector<std::uint8_t>& selected);
  void SetRowSelected(std::uint32_t row, bool selected);
  // The reading's tops kept, and the mark of the root from which the next asks what was
  // written.
  void KeepReading(const CNode& root, TopsRead tops);
  // The first row of each UUID among m_rows, and whether two share one.
  void IndexRowUuids();
  // The row index plus one of the first row with the UUID, 0 for none.
  std::uint32_t FirstRowOf(const UUID& uuid) const;
  // New items for the rows read.
  void Rebuild(std::vector<Row> rows);
  // Rows of the shape shown: the changed ones take their nodes' values.
  void UpdateValues(const std::vector<ValueChange>& changes);
  // A new root item over the top-level rows' items.
  std::shared_ptr<FilmstripTreeItem> TopLevelRoot() const;
  // A new root item taking the children of the one shown, which are the top-level rows'
  // items.
  void RenewRoot();
  // The selection of m_rows shown on the outline.
  void ShowRowSelection();
  void SelectRows();
  void MakeThumbnailStep();
  void EndThumbnailPass();
  // The rows whose items carry a UUID, taken or left by the test.
  UuidList RowUuids(const std::function<bool(int row)>& take) const;
  // The sorted UUIDs of the rows take accepts.
  static UuidList UuidsOfRows(const std::vector<FilmstripTreeItem*>& items, const std::function<bool(int row)>& take);
  std::set<int> RowsOfUuids(const UuidList& uuids) const;
  CNode* FindNode(const UUID& uuid) const;
  bool SetSubtreeSelected(const UUID* uuid, bool selected);

  std::shared_ptr<FilmstripTreeItem> m_rootItem;
  std::vector<Row> m_rows;
  // The rows and root a rebuild replaced, freed off the window's thread.
  KyvSoftware::LetGoAside m_letGo;
  // The last reading, which found the rows shown and their selection: the root read, its
  // generation, flags and UUID then.
  struct LastReading {
    const CNode* root;
    std::uint64_t generation;
    std::uint32_t rootFlags;
    UUID rootUuid;
  };
  std::optional<LastReading> m_lastReading;
  // The root's children as the last reading found them, in order (their addresses, only
  // to be matched against the root's list), while every node below the root has a row; and
  // the root's mark then.
  std::vector<const CNode*> m_topNodes;
  std::vector<Top> m_tops;
  bool m_topsPlain = false;
  CNode::ChildrenMark m_mark;
  // Open-addressed by UUID: the first row of each plus one, 0 where free; made for the
  // rows of each rebuild (the rows of a reading of the same shape have the same UUIDs).
  std::vector<std::uint32_t> m_firstRowOfUuid;
  bool m_rowUuidsIndexed = false;
  bool m_rowUuidsShared = false;
  // The selected rows, ascending; m_selectionVersion moves on with every change of a
  // row's selection.
  std::vector<std::uint32_t> m_selectedRows;
  std::uint64_t m_selectionVersion = 0;
  // Every row whose item may be a stand-in (some more, some twice).
  std::vector<std::uint32_t> m_temporaryRows;
  // While the outline is made anew: its expansions wait for the selection shown after.
  bool m_rebuilding = false;
  // The items of the thumbnail pass in the order they are drawn, the next one at
  // m_nextThumbnail.
  struct Queued {
    std::weak_ptr<FilmstripTreeItemLX> item;
    std::uint32_t row;
  };
  std::vector<Queued> m_thumbnailQueue;
  std::size_t m_nextThumbnail = 0;
  struct UuidHash {
    std::size_t operator()(const UUID& uuid) const;
  };
  // The first node of each UUID the pass still has to draw in a walk from the root, as
  // FindNode answers, made by the first step that needs it and dropped by every notice of
  // the drawing (and so by every change, undo and redo): the steps of one pass share one
  // walk of the drawing.
  using ThumbnailNodes = std::unordered_map<UUID, const CNode*, UuidHash>;
  ThumbnailNodes FindThumbnailNodes(std::size_t from) const;
  // The same from the rows' places, while the last reading is of the drawing as it is and
  // each UUID has one node (or the root and one node); false otherwise.
  bool FindThumbnailNodesByRows(const CNode& root, std::size_t from, ThumbnailNodes& nodes) const;
  std::optional<ThumbnailNodes> m_thumbnailNodes;
  // The window's drawing document (the engine's, not the window document), not owned.
  IDocument* m_pDocument = nullptr;
  std::unique_ptr<KyvSoftware::RorodIdev::IFilmstripItemCache> m_cache;
  std::unique_ptr<KyvSoftware::RorodIdev::IFilmstripItemGenerator> m_gen;
  // By the node's 16 UUID bytes: the last thumbnail made of it and the node's cache key
  // then; beyond the items' nodes at most kKeptThumbnails more are kept.
  struct ShownThumbnail {
    QImage image;
    std::string node;
  };
  static constexpr std::size_t kKeptThumbnails = 2048;
  std::unordered_map<UUID, ShownThumbnail, UuidHash> m_shownThumbnails;
  // The rows' selection as last shown, and the outline's state then.
  struct SelectionShown {
    std::uint64_t version = 0;
    std::uint64_t state = 0;
  };
  std::optional<SelectionShown> m_selectionShown;
  QPointer<QWidget> m_view;
  QPointer<FilmstripOutlineView> m_outlineView;
  // The pass's start, 0.5 s after a rebuild, and its next step.
  Runtime::DelayedCall m_filmstripUpdateCall;
  Runtime::DelayedCall m_thumbnailStepCall;
  // Observers hold this weakly.
  std::shared_ptr<FilmstripTreeVC*> m_self;
  // Last: its observers go first.
  KyvSoftware::CNotifierBucket m_notifications;
};
