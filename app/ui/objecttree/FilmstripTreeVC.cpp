#include "ui/objecttree/FilmstripTreeVC.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include <QFrame>
#include <QGuiApplication>
#include <QVBoxLayout>

#include "document/DocumentNotifications.h"
#include "document/IDocument.h"
#include "document/IUndoRedo.h"
#include "draw/NodeIterator.h"
#include "draw/StructureDump.h"
#include "draw/filmstrip/FilmstripItemCache.h"
#include "draw/filmstrip/FilmstripItemEnumerator.h"
#include "draw/filmstrip/FilmstripItemGenerator.h"
#include "fundamentals/TextEncoding.h"
#include "ui/controls/BitmapImageRep.h"
#include "ui/objecttree/FilmstripTreeOutline.h"

namespace RI = KyvSoftware::RorodIdev;

namespace {

FilmstripTreeVC::ModifierSource& Modifiers() {
  static FilmstripTreeVC::ModifierSource source;
  return source;
}

Qt::KeyboardModifiers CurrentModifiers() {
  if (Modifiers()) return Modifiers()();
  return QGuiApplication::keyboardModifiers();
}

FilmstripTreeVC::UuidList Sorted(FilmstripTreeVC::UuidList list) {
  std::sort(list.begin(), list.end());
  return list;
}

std::string UuidKey(const KyvSoftware::UUID& uuid) {
  return std::string(reinterpret_cast<const char*>(uuid.bytes.data()), uuid.bytes.size());
}

}  // namespace

FilmstripTreeVC::FilmstripTreeVC() : m_self(std::make_shared<FilmstripTreeVC*>(this)) {}

FilmstripTreeVC::~FilmstripTreeVC() {
  m_filmstripUpdateCall.Cancel();
  if (m_outlineView != nullptr) m_outlineView->detach();
  // A view never placed in a window is still ours.
  if (m_view != nullptr && m_view->parent() == nullptr) delete m_view;
}

void FilmstripTreeVC::SetModifierSource(ModifierSource source) { Modifiers() = std::move(source); }

Qt::KeyboardModifiers FilmstripTreeVC::currentModifiers() { return CurrentModifiers(); }

QWidget* FilmstripTreeVC::view() {
  if (m_view == nullptr) {
    auto* frame = new QFrame();
    frame->setObjectName(QStringLiteral("FilmstripTreeVC"));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setMinimumWidth(160);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* outline = new FilmstripOutlineView(*this, frame);
    outline->setObjectName(QStringLiteral("outlineView"));
    layout->addWidget(outline);
    m_view = frame;
    m_outlineView = outline;
    viewDidLoad();
  }
  return m_view;
}

FilmstripOutlineView* FilmstripTreeVC::outlineView() const { return m_outlineView; }

void FilmstripTreeVC::viewDidLoad() {
  setupLXNotifications();
  bump(this);
}

void FilmstripTreeVC::setupLXNotifications() {
  std::weak_ptr<FilmstripTreeVC*> weak = m_self;
  m_notifications.AddObserver(
      [weak](RI::IDocument* document, const RI::DocumentChangeFlags& flags, void* sender) {
        if (!flags.Contains(RI::EDocumentChangeFlag::Objects) && !flags.Contains(RI::EDocumentChangeFlag::Selection))
          return;
        // An undo's own notices follow the rebuild after it, which already shows what they
        // announce: rebuilding again for each would show the same rows at twice the cost.
        if (document != nullptr && sender == static_cast<void*>(document->UndoRedo())) return;
        if (const auto self = weak.lock()) (*self)->bumpIfCorrectDocument(document);
      },
      RI::g_ntfyDocumentDidChange);
  m_notifications.AddObserver(
      [weak](RI::IDocument* document, RI::ENtfyUndoRedoState) {
        if (const auto self = weak.lock()) (*self)->bumpIfCorrectDocument(document);
      },
      RI::g_ntfyApplyUndoRedo);
}

void FilmstripTreeVC::bumpIfCorrectDocument(IDocument* document) {
  if (document != nullptr && document == m_pDocument) bump(nullptr);
}

void FilmstripTreeVC::bump(void*) {
  const UuidList expanded = expandedItems();
  if (m_pDocument == nullptr) return;
  if (CurrentModifiers().testFlag(Qt::AltModifier)) {
    bumpAlt();
    return;
  }

  std::unordered_map<std::string, QImage> carriedOver;
  iterateItems([&carriedOver](IFilmstripTreeItemLX& item) {
    const std::optional<UUID> uuid = item.UUID();
    const QImage image = item.image();
    if (uuid && !image.isNull()) carriedOver[UuidKey(*uuid)] = image;
  });

  if (!m_cache) m_cache = RI::MakeFilmstripItemCache();
  m_gen = RI::MakeFilmstripItemGenerator(RI::MakeCairoFilmstripOsRenderer());

  // The reload and the expansions after it are measured once.
  std::optional<FilmstripOutlineView::ColumnSizingScope> sizing;
  if (m_outlineView != nullptr) sizing.emplace(*m_outlineView);
  // The outline still shows the old items until it reloads, so they live until then.
  const std::shared_ptr<FilmstripTreeItem> previous = std::move(m_rootItem);
  m_rootItem = makeLXItem();
  CNode* root = m_pDocument->RootNode()->GetAsNode();
  std::map<const CNode*, std::weak_ptr<FilmstripTreeItem>> parents;
  parents[root] = m_rootItem;

  // The thumbnail pass follows the last item made; one request for the walk serves as
  // well as one cancelled and made again per item, at a fraction of the timers.
  bool madeItems = false;
  RI::FilmstripItemEnumerator next = RI::MakeFilmstripItemEnumerator(root);
  for (RI::FilmstripEnumItem entry = next(); entry.node != nullptr; entry = next()) {
    const CNode& node = *entry.node;
    const std::string type = node.GetTypeName();
    QString text;
    if (type == "Root") continue;
    if (type == "Group") {
      text = QStringLiteral("Group");
    } else if (node.IsPathNode()) {
      text = QStringLiteral("Path");
    } else {
      continue;
    }
    const std::shared_ptr<FilmstripTreeItemLX> item = makeLXItem();
    item->setUUID(node.GetUuid());
    item->setText(text);
    item->setName(node.GetName().empty() ? QStringLiteral("")
                                         : QString::fromStdString(KyvSoftware::Utf16ToUtf8(node.GetName())));
    item->setImageIsTemporary(true);
    madeItems = true;
    if (const auto found = carriedOver.find(UuidKey(node.GetUuid())); found != carriedOver.end()) {
      item->setImage(found->second);
    }
    const auto parent = parents.find(node.GetParent());
    if (parent == parents.end()) continue;
    const std::shared_ptr<FilmstripTreeItem> parentItem = parent->second.lock();
    if (!parentItem) continue;
    parentItem->addChild(item);
    parents[&node] = item;
  }

  if (madeItems) m_filmstripUpdateCall.Schedule(kThumbnailDelay, [this] { filmstripUpdate(); });

  if (m_outlineView != nullptr) m_outlineView->reloadData();
  expandItems(&expanded);
  bumpSelectionStates();
  m_cache->StripRedundantCacheItems(root);
}

void FilmstripTreeVC::bumpAlt() {
  RI::TraceStructure(m_pDocument != nullptr ? m_pDocument->RootNode()->GetAsNode() : nullptr);
}

QImage FilmstripTreeVC::makeImageForNode(const CNode& node) {
  if (!m_gen || !m_cache) return QImage();
  const RI::FilmstripItem item =
      m_gen->MakeItem(&node, *m_cache,
                      {RI::IFilmstripItemGenerator::Style::CheckerBackground, RI::IFilmstripItemGenerator::Style::GroupFrame});
  QImage image = KyvSoftware::MakeBitmapImageRepOnCm32(item.image, KyvSoftware::EBitmapImageRepColorspace::sRGB);
  image.setDevicePixelRatio(1.0);
  return image;
}

void FilmstripTreeVC::filmstripUpdate() {
  // The first node of each UUID in a walk from the root, as FindNode answers, made once.
  std::optional<std::unordered_map<std::string, const CNode*>> nodes;
  std::vector<FilmstripTreeItem*> changed;
  std::size_t live = 0;
  std::unordered_set<std::string> liveUuids;
  iterateItems([&](IFilmstripTreeItemLX& item) {
    if (m_pDocument == nullptr) return;
    const std::optional<UUID> uuid = item.UUID();
    if (!uuid) return;
    ++live;
    const std::string uuidKey = UuidKey(*uuid);
    liveUuids.insert(uuidKey);
    if (!item.imageIsTemporary()) return;
    if (!nodes) {
      nodes.emplace();
      for (const CNode& node : RI::NodeRangeC(*m_pDocument->RootNode()->GetAsNode())) {
        nodes->emplace(UuidKey(node.GetUuid()), &node);
      }
    }
    const auto found = nodes->find(uuidKey);
    if (found == nodes->end()) return;
    item.setImageIsTemporary(false);
    // A node whose cache key is the one its last thumbnail was made of has that picture:
    // the row keeps it, so that a pass costs what changed rather than the whole drawing.
    std::string nodeKey = m_cache ? m_cache->MakeCacheKey(found->second) : std::string();
    const auto before = m_shownThumbnails.find(uuidKey);
    if (before != m_shownThumbnails.end() && before->second.node == nodeKey) {
      if (item.image().cacheKey() == before->second.image.cacheKey()) return;
      item.setImage(before->second.image);
    } else {
      const QImage image = makeImageForNode(*found->second);
      item.setImage(image);
      m_shownThumbnails.insert_or_assign(uuidKey, ShownThumbnail{image, std::move(nodeKey)});
    }
    changed.push_back(&item);
  });
  // The pictures of nodes gone are kept for an undo that brings them back, within a bound.
  if (m_shownThumbnails.size() > kKeptThumbnails + 2 * live) {
    for (auto i = m_shownThumbnails.begin(); i != m_shownThumbnails.end();) {
      i = liveUuids.count(i->first) != 0 ? std::next(i) : m_shownThumbnails.erase(i);
    }
  }
  // The rows whose images came, as one change.
  if (m_outlineView != nullptr) m_outlineView->reloadItems(changed);
}

void FilmstripTreeVC::iterateItems(const std::function<void(IFilmstripTreeItemLX&)>& function) const {
  if (!m_rootItem) return;
  std::vector<FilmstripTreeItem*> stack{m_rootItem.get()};
  while (!stack.empty()) {
    FilmstripTreeItem* item = stack.back();
    stack.pop_back();
    for (std::size_t i = 0; i < item->childCount(); ++i) stack.push_back(item->childAt(i));
    if (auto* lx = dynamic_cast<IFilmstripTreeItemLX*>(item)) function(*lx);
  }
}

void FilmstripTreeVC::enumerateItems(const std::function<void(FilmstripTreeItem&)>& function) const {
  if (!m_rootItem) return;
  std::vector<FilmstripTreeItem*> stack{m_rootItem.get()};
  while (!stack.empty()) {
    FilmstripTreeItem* item = stack.back();
    stack.pop_back();
    function(*item);
    for (std::size_t i = 0; i < item->childCount(); ++i) stack.push_back(item->childAt(i));
  }
}

FilmstripTreeVC::UuidList FilmstripTreeVC::expandedItems() const {
  UuidList uuids;
  if (!m_rootItem || m_outlineView == nullptr) return uuids;
  enumerateItems([&](FilmstripTreeItem& item) {
    const auto* lx = dynamic_cast<const IFilmstripTreeItemLX*>(&item);
    if (lx == nullptr || !m_outlineView->isItemExpanded(&item)) return;
    if (const std::optional<UUID> uuid = lx->UUID()) uuids.push_back(*uuid);
  });
  return Sorted(std::move(uuids));
}

void FilmstripTreeVC::expandItems(const UuidList* uuids) {
  if (uuids == nullptr || m_outlineView == nullptr) return;
  enumerateItems([&](FilmstripTreeItem& item) {
    const auto* lx = dynamic_cast<const IFilmstripTreeItemLX*>(&item);
    if (lx == nullptr) return;
    const std::optional<UUID> uuid = lx->UUID();
    if (uuid && Contains(*uuids, *uuid)) m_outlineView->expandItem(&item);
  });
}

FilmstripTreeVC::UuidList FilmstripTreeVC::selectedItemsByDocument() const {
  UuidList uuids;
  if (m_pDocument == nullptr) return uuids;
  for (const CNode& node : RI::NodeRangeC(*m_pDocument->RootNode()->GetAsNode())) {
    if ((node.GetFlags() & RI::kNodeSelected) != 0) uuids.push_back(node.GetUuid());
  }
  return Sorted(std::move(uuids));
}

void FilmstripTreeVC::bumpSelectionStates() {
  if (m_outlineView == nullptr) return;
  m_outlineView->selectRowIndexes(RowsOfUuids(selectedItemsByDocument()));
}

RI::CNode* FilmstripTreeVC::FindNode(const UUID& uuid) const {
  if (m_pDocument == nullptr) return nullptr;
  for (CNode& node : RI::NodeRange(*m_pDocument->RootNode()->GetAsNode())) {
    if (node.GetUuid() == uuid) return &node;
  }
  return nullptr;
}

bool FilmstripTreeVC::SetSubtreeSelected(const UUID* uuid, bool selected) {
  if (uuid == nullptr) return false;
  CNode* found = FindNode(*uuid);
  if (found == nullptr) return false;
  for (CNode& node : RI::NodeRange(*found)) {
    if (selected) {
      node.AddFlags(RI::kNodeSelected);
    } else {
      node.RemoveFlags(RI::kNodeSelected);
    }
  }
  return true;
}

bool FilmstripTreeVC::selectNodeAndKidsInDocumentByUUID(const UUID* uuid) { return SetSubtreeSelected(uuid, true); }

bool FilmstripTreeVC::unselectNodeAndKidsInDocumentByUUID(const UUID* uuid) { return SetSubtreeSelected(uuid, false); }

void FilmstripTreeVC::nodeNameDidChange(const std::optional<QString>& stringValue) {
  if (m_pDocument == nullptr) return;
  const std::function<void()> storeUndo =
      m_pDocument->UndoRedo()->MakeBackdatedStorePreUndoFn({"undo.node-name.set", "Set Object Name"}, true);
  if (!stringValue || m_outlineView == nullptr) return;
  const int row = m_outlineView->selectedRow();
  if (row < 0) return;
  const auto* item = dynamic_cast<const IFilmstripTreeItemLX*>(m_outlineView->itemAtRow(row));
  if (item == nullptr) return;
  const std::optional<UUID> uuid = item->UUID();
  if (!uuid) return;
  CNode* node = FindNode(*uuid);
  if (node == nullptr) return;
  storeUndo();
  node->SetName(KyvSoftware::Utf8ToUtf16(stringValue->toStdString()));
  RI::g_ntfyDocumentDidChange.Notify(m_pDocument, RI::DocumentChangeFlags{RI::EDocumentChangeFlag::Objects},
                                     static_cast<void*>(this));
}

std::size_t FilmstripTreeVC::numberOfChildrenOfItem(const FilmstripTreeItem* item) const {
  if (item == nullptr) item = m_rootItem.get();
  return item != nullptr ? item->childCount() : 0;
}

FilmstripTreeItem* FilmstripTreeVC::childOfItem(std::size_t index, const FilmstripTreeItem* item) const {
  if (item == nullptr) item = m_rootItem.get();
  if (item == nullptr || index >= item->childCount()) return nullptr;
  return item->childAt(index);
}

bool FilmstripTreeVC::isItemExpandable(const FilmstripTreeItem* item) const {
  return item != nullptr && item->childCount() != 0;
}

QVariant FilmstripTreeVC::objectValueForTableColumn(const std::string& column, const FilmstripTreeItem* item) const {
  if (item == nullptr) return {};
  if (column == "ImageColumn") return item->image();
  if (column == "TextColumn") return item->text();
  if (column == "NameColumn") {
    if (const auto* lx = dynamic_cast<const IFilmstripTreeItemLX*>(item)) return lx->name();
  }
  return {};
}

void FilmstripTreeVC::outlineViewItemDidExpand() { bumpSelectionStates(); }

std::set<int> FilmstripTreeVC::selectionIndexesForProposedSelection(const std::set<int>& proposed) {
  if (m_outlineView == nullptr) return proposed;
  const UuidList selectedNow = selectedItemsByRows();
  const UuidList notSelectedNow = notSelectedItemsByRows();
  const UuidList selectedByProposal = selectedByIndices(proposed);
  const UuidList notSelectedByProposal = unselectedByIndices(proposed);

  bool found = false;
  for (const UUID& uuid : notSelectedByProposal) {
    if (!Contains(notSelectedNow, uuid)) found = unselectNodeAndKidsInDocumentByUUID(&uuid) || found;
  }
  for (const UUID& uuid : selectedByProposal) {
    if (!Contains(selectedNow, uuid)) found = selectNodeAndKidsInDocumentByUUID(&uuid) || found;
  }
  if (found) {
    RI::g_ntfyDocumentDidChange.Notify(m_pDocument, RI::DocumentChangeFlags{RI::EDocumentChangeFlag::Selection},
                                       static_cast<void*>(this));
  }
  return RowsOfUuids(selectedItemsByDocument());
}

FilmstripTreeVC::UuidList FilmstripTreeVC::RowUuids(const std::function<bool(int row)>& take) const {
  UuidList uuids;
  if (m_outlineView == nullptr) return uuids;
  const std::vector<FilmstripTreeItem*> items = m_outlineView->rowItems();
  for (std::size_t row = 0; row < items.size(); ++row) {
    if (!take(static_cast<int>(row))) continue;
    const auto* lx = dynamic_cast<const IFilmstripTreeItemLX*>(items[row]);
    if (lx == nullptr) continue;
    if (const std::optional<UUID> uuid = lx->UUID()) uuids.push_back(*uuid);
  }
  return Sorted(std::move(uuids));
}

FilmstripTreeVC::UuidList FilmstripTreeVC::selectedItemsByRows() const {
  if (m_outlineView == nullptr) return {};
  const std::set<int> selected = m_outlineView->selectedRowIndexes();
  return RowUuids([&selected](int row) { return selected.count(row) != 0; });
}

FilmstripTreeVC::UuidList FilmstripTreeVC::notSelectedItemsByRows() const {
  if (m_outlineView == nullptr) return {};
  const std::set<int> selected = m_outlineView->selectedRowIndexes();
  return RowUuids([&selected](int row) { return selected.count(row) == 0; });
}

FilmstripTreeVC::UuidList FilmstripTreeVC::selectedByIndices(const std::set<int>& rows) const {
  return RowUuids([&rows](int row) { return rows.count(row) != 0; });
}

FilmstripTreeVC::UuidList FilmstripTreeVC::unselectedByIndices(const std::set<int>& rows) const {
  return RowUuids([&rows](int row) { return rows.count(row) == 0; });
}

std::set<int> FilmstripTreeVC::RowsOfUuids(const UuidList& uuids) const {
  std::set<int> rows;
  if (m_outlineView == nullptr) return rows;
  const std::vector<FilmstripTreeItem*> items = m_outlineView->rowItems();
  for (std::size_t row = 0; row < items.size(); ++row) {
    const auto* lx = dynamic_cast<const IFilmstripTreeItemLX*>(items[row]);
    if (lx == nullptr) continue;
    const std::optional<UUID> uuid = lx->UUID();
    if (uuid && Contains(uuids, *uuid)) rows.insert(static_cast<int>(row));
  }
  return rows;
}

bool FilmstripTreeVC::Contains(const UuidList& sorted, const UUID& uuid) {
  return std::binary_search(sorted.begin(), sorted.end(), uuid);
}
