#include "ui/objecttree/FilmstripTreeVC.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <chrono>
#include <cstring>
#include <iterator>
#include <unordered_map>
#include <typeinfo>
#include <unordered_set>
#include <utility>

#include <QFrame>
#include <QGuiApplication>
#include <QVBoxLayout>

#include "document/DocumentNotifications.h"
#include "document/IDocument.h"
#include "document/IUndoRedo.h"
#include "draw/NodeClassAnswers.h"
#include "draw/NodeIterator.h"
#include "draw/SameSubtree.h"
#include "draw/StructureDump.h"
#include "draw/filmstrip/FilmstripItemCache.h"
#include "draw/filmstrip/FilmstripItemGenerator.h"
#include "fundamentals/ScopeGuard.h"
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

// As ==, without a call for the 16 bytes.
bool SameUuid(const KyvSoftware::UUID& a, const KyvSoftware::UUID& b) {
  std::uint64_t a0 = 0, a1 = 0, b0 = 0, b1 = 0;
  std::memcpy(&a0, a.bytes.data(), 8);
  std::memcpy(&a1, a.bytes.data() + 8, 8);
  std::memcpy(&b0, b.bytes.data(), 8);
  std::memcpy(&b1, b.bytes.data() + 8, 8);
  return ((a0 ^ b0) | (a1 ^ b1)) == 0;
}

// Up to this many selected UUIDs, comparing each row with every one costs less than a hash.
constexpr std::size_t kFewSelectedUuids = 4;

// Children new in their places beyond this many: the list is read as a whole.
constexpr std::size_t kFewReplaced = 8;

FilmstripTreeVC::UuidList Sorted(FilmstripTreeVC::UuidList list) {
  std::sort(list.begin(), list.end());
  return list;
}

}  // namespace

std::size_t FilmstripTreeVC::UuidHash::operator()(const UUID& uuid) const {
  // The bytes are random already.
  std::uint64_t low = 0, high = 0;
  std::memcpy(&low, uuid.bytes.data(), sizeof low);
  std::memcpy(&high, uuid.bytes.data() + sizeof low, sizeof high);
  return static_cast<std::size_t>(low ^ (high * 0x9E3779B97F4A7C15ull));
}

FilmstripTreeVC::FilmstripTreeVC() : m_self(std::make_shared<FilmstripTreeVC*>(this)) {}

FilmstripTreeVC::~FilmstripTreeVC() {
  m_filmstripUpdateCall.Cancel();
  m_thumbnailStepCall.Cancel();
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
        if (const auto self = weak.lock(); self && document == (*self)->m_pDocument) (*self)->m_thumbnailNodes.reset();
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
        if (const auto self = weak.lock()) {
          if (document == (*self)->m_pDocument) (*self)->m_thumbnailNodes.reset();
          (*self)->bumpIfCorrectDocument(document);
        }
      },
      RI::g_ntfyApplyUndoRedo);
}

void FilmstripTreeVC::bumpIfCorrectDocument(IDocument* document) {
  if (document != nullptr && document == m_pDocument) bump(nullptr);
}

void FilmstripTreeVC::bump(void*) {
  m_thumbnailNodes.reset();
  if (m_pDocument == nullptr) return;
  if (CurrentModifiers().testFlag(Qt::AltModifier)) {
    bumpAlt();
    return;
  }
  if (!m_cache) m_cache = RI::MakeFilmstripItemCache();
  // Most notices leave the rows as they are shown: the drawing is read beside them, and
  // only where its rows' nodes or nesting differ is it read again into new rows.
  std::vector<ValueChange> changes;
  // A drawing of the generation of the last reading, its root's flags the same, asks for
  // what that reading found: the rows shown, none changed, the same selection.
  const CNode& root = *m_pDocument->RootNode()->GetAsNode();
  const bool unwritten = m_rootItem && m_lastReading && m_lastReading->root == &root &&
                         m_lastReading->generation == root.GetGeneration() &&
                         m_lastReading->rootFlags == root.GetFlags();
  const bool checks = RI::GenerationChecksOn();
  if (!unwritten || checks) {
    // Where the root names the children written since the last reading, those alone are
    // read; the checking mode reads the drawing all the same and must find the same.
    std::vector<std::pair<std::uint32_t, bool>> written;
    const bool partly = !unwritten && m_rootItem && SameShapeOfWritten(root, changes, written);
    std::vector<std::uint8_t> selected;
    TopsRead tops;
    bool same = false;
    if (!partly || checks) {
      std::vector<ValueChange> all;
      same = m_rootItem && SameShape(all, selected, tops);
      if (unwritten || partly) {
        // What was kept or read in part, with the rows' selection after it, against the
        // whole drawing.
        std::vector<std::uint8_t> now(m_rows.size());
        for (std::size_t i = 0; i < m_rows.size(); ++i) now[i] = m_rows[i].selected ? 1 : 0;
        for (const auto& [row, on] : written) now[row] = on ? 1 : 0;
        const auto rowsOf = [](const std::vector<ValueChange>& list) {
          std::vector<std::size_t> rows;
          for (const ValueChange& change : list) rows.push_back(change.row);
          std::sort(rows.begin(), rows.end());
          return rows;
        };
        bool agree = same && now == selected && rowsOf(all) == rowsOf(changes);
        if (agree && partly) {
          agree = tops.plain && tops.nodes == m_topNodes && tops.tops.size() == m_tops.size();
          for (std::size_t i = 0; agree && i < m_tops.size(); ++i)
            agree = tops.tops[i].firstRow == m_tops[i].firstRow && tops.tops[i].rows == m_tops[i].rows;
        }
        if (!agree) {
          std::fprintf(stderr, unwritten ? "the object tree's drawing changed without a new generation\n"
                                         : "the object tree's rows of the children written are not the drawing's\n");
          std::abort();
        }
      }
      if (!partly && !unwritten) {
        if (!same) {
          Rebuild(ReadRows(tops));
          KeepReading(root, std::move(tops));
          return;
        }
        changes = std::move(all);
        SetRowsSelected(selected);
        KeepReading(root, std::move(tops));
      }
    }
    if (partly) {
      for (const auto& [row, on] : written) SetRowSelected(row, on);
      m_lastReading = LastReading{&root, root.GetGeneration(), root.GetFlags(), root.GetUuid()};
      m_mark = root.MarkChildren();
    }
  }
  if (!changes.empty()) {
    m_gen = RI::MakeFilmstripItemGenerator(RI::MakeCairoFilmstripOsRenderer());
    UpdateValues(changes);
    return;
  }
  // The rows are those shown, the same items under a new root; a pass under way goes on.
  RenewRoot();
  ShowRowSelection();
}

void FilmstripTreeVC::KeepReading(const CNode& root, TopsRead tops) {
  m_topsPlain = tops.plain;
  m_topNodes = std::move(tops.nodes);
  m_tops = std::move(tops.tops);
  if (!m_topsPlain) {
    m_topNodes.clear();
    m_tops.clear();
  }
  m_lastReading = LastReading{&root, root.GetGeneration(), root.GetFlags(), root.GetUuid()};
  m_mark = root.MarkChildren();
}

void FilmstripTreeVC::SetRowsSelected(const std::vector<std::uint8_t>& selected) {
  bool changed = false;
  for (std::size_t i = 0; i < m_rows.size(); ++i) {
    const bool on = selected[i] != 0;
    changed |= m_rows[i].selected != on;
    m_rows[i].selected = on;
  }
  if (!changed) return;
  ++m_selectionVersion;
  m_selectedRows.clear();
  for (std::size_t i = 0; i < m_rows.size(); ++i)
    if (m_rows[i].selected) m_selectedRows.push_back(static_cast<std::uint32_t>(i));
}

void FilmstripTreeVC::SetRowSelected(std::uint32_t row, bool selected) {
  if (m_rows[row].selected == selected) return;
  m_rows[row].selected = selected;
  ++m_selectionVersion;
  const auto at = std::lower_bound(m_selectedRows.begin(), m_selectedRows.end(), row);
  if (selected) {
    m_selectedRows.insert(at, row);
  } else if (at != m_selectedRows.end() && *at == row) {
    m_selectedRows.erase(at);
  }
}

bool FilmstripTreeVC::SameShapeOfWritten(const CNode& root, std::vector<ValueChange>& changes,
                                         std::vector<std::pair<std::uint32_t, bool>>& selection) {
  changes.clear();
  selection.clear();
  // A row is selected where a node of its UUID is: read in part only while no two rows
  // share a UUID and every node has a row, so that a node's flag tells its own row alone
  // (and the root's, which is read every time, the row of the root's UUID).
  if (!m_topsPlain || !m_lastReading || m_lastReading->root != &root || m_lastReading->rootFlags != root.GetFlags() ||
      !SameUuid(m_lastReading->rootUuid, root.GetUuid()) || !m_rowUuidsIndexed || m_rowUuidsShared)
    return false;
  const std::vector<const CNode*>* written = root.ChildrenWrittenSince(m_mark);
  if (written == nullptr) return false;
  // The rows read no curves, so the children below which curves were handed out are not
  // read for them. Past a quarter of the children named, the whole walk costs less.
  if (4 * written->size() > m_tops.size() + 32) return false;
  // The children new in their places where the list changed, and the places of the
  // children named.
  std::vector<std::pair<std::size_t, const std::shared_ptr<CNode>*>> replaced;
  if (std::find(written->begin(), written->end(), nullptr) != written->end()) {
    // As many children, all but a few the same in the same places (a group of one made
    // and dissolved puts a copy in its child's place).
    const CNode* const* held = m_topNodes.data();
    const CNode* const* const end = held + m_topNodes.size();
    for (const std::shared_ptr<CNode>& kid : root.GetKids()) {
      if (!kid) continue;
      if (held == end) return false;
      if (*held != kid.get()) {
        if (replaced.size() == kFewReplaced) return false;
        replaced.emplace_back(static_cast<std::size_t>(held - m_topNodes.data()), &kid);
      }
      ++held;
    }
    if (held != end) return false;
  }
  const auto isReplaced = [&replaced](std::size_t at) {
    return std::any_of(replaced.begin(), replaced.end(), [at](const auto& r) { return r.first == at; });
  };
  std::vector<std::size_t> held;
  for (const CNode* child : *written) {
    if (child == nullptr) continue;
    // A child named may be gone since, or be one of those new in their places.
    const auto found = std::find(m_topNodes.begin(), m_topNodes.end(), child);
    if (found == m_topNodes.end()) continue;
    const auto at = static_cast<std::size_t>(found - m_topNodes.begin());
    if (!isReplaced(at)) held.push_back(at);
  }
  std::sort(held.begin(), held.end());
  held.erase(std::unique(held.begin(), held.end()), held.end());
  // Each place read with the child there now, taken from the root's list as far as the
  // last place named: only children the root holds are read.
  std::vector<std::pair<std::size_t, const CNode*>> places;
  places.reserve(held.size() + replaced.size());
  if (!held.empty()) {
    std::size_t at = 0;
    auto next = held.begin();
    for (const std::shared_ptr<CNode>& kid : root.GetKids()) {
      if (!kid) continue;
      if (at == *next) {
        if (kid.get() != m_topNodes[at]) return false;
        places.emplace_back(at, kid.get());
        if (++next == held.end()) break;
      }
      ++at;
    }
    if (next != held.end()) return false;
  }
  for (const auto& [at, kid] : replaced) places.emplace_back(at, kid->get());
  std::sort(places.begin(), places.end());
  const bool rootSelected = (root.GetFlags() & RI::kNodeSelected) != 0;
  struct Entry {
    const CNode* node;
    std::int32_t parent;
  };
  std::vector<Entry> stack;
  for (const auto& [at, node] : places) {
    const Top& top = m_tops[at];
    std::size_t next = top.firstRow;
    const std::size_t end = next + top.rows;
    stack.clear();
    stack.push_back({node, -1});
    while (!stack.empty()) {
      const Entry entry = stack.back();
      stack.pop_back();
      const CNode& n = *entry.node;
      const RowKind kind = KindOf(n);
      if (kind == RowKind::None || next >= end) return false;
      const Row& shown = m_rows[next];
      if (shown.parent != entry.parent || shown.group != (kind == RowKind::Group) || !SameUuid(shown.uuid, n.GetUuid()))
        return false;
      if (shown.changeID != n.GetChangeID() || shown.name != n.GetName()) changes.push_back({next, &n});
      const bool on =
          (n.GetFlags() & RI::kNodeSelected) != 0 || (rootSelected && SameUuid(root.GetUuid(), shown.uuid));
      selection.emplace_back(static_cast<std::uint32_t>(next), on);
      const CNode::Kids& kids = n.GetKids();
      for (auto k = kids.rbegin(); k != kids.rend(); ++k) {
        if (*k) stack.push_back({k->get(), static_cast<std::int32_t>(next)});
      }
      ++next;
    }
    if (next != end) return false;
  }
  // The children new in their places are matched from now on.
  for (const auto& [at, kid] : replaced) m_topNodes[at] = kid->get();
  return true;
}

FilmstripTreeVC::RowKind FilmstripTreeVC::KindOf(const CNode& node) {
  // Kind texts and IsPathNode belong to a node's class; neighbours mostly share theirs.
  thread_local const std::type_info* lastType = nullptr;
  thread_local RowKind lastKind = RowKind::None;
  const std::type_info& type = typeid(node);
  if (&type == lastType) return lastKind;
  lastType = &type;
  return lastKind = RI::ToldOncePerClass(node, [](const CNode& n) {
    const std::string type = n.GetTypeName();
    if (type == "Root") return RowKind::None;
    if (type == "Group") return RowKind::Group;
    return n.IsPathNode() ? RowKind::Path : RowKind::None;
  });
}

std::shared_ptr<FilmstripTreeItem> FilmstripTreeVC::TopLevelRoot() const {
  std::vector<std::shared_ptr<FilmstripTreeItem>> top;
  top.reserve(m_rows.size());
  for (const Row& row : m_rows) {
    if (row.parent < 0) top.push_back(row.item);
  }
  const std::shared_ptr<FilmstripTreeItemLX> root = makeLXItem();
  root->addChildren(std::move(top));
  return root;
}

void FilmstripTreeVC::RenewRoot() {
  // The root shown holds the top-level rows' items: its children pass to the new one.
  auto* shown = dynamic_cast<FilmstripTreeItemLX*>(m_rootItem.get());
  if (shown == nullptr) {
    m_rootItem = TopLevelRoot();
    return;
  }
  const std::shared_ptr<FilmstripTreeItemLX> root = makeLXItem();
  root->takeChildrenOf(*shown);
  m_rootItem = root;
}

template <class Visit>
bool FilmstripTreeVC::WalkRows(std::size_t expected, std::vector<const UUID*>& selected, TopsRead& tops,
                               Visit&& visit) const {
  const CNode& root = *m_pDocument->RootNode()->GetAsNode();
  struct Entry {
    const CNode* node;
    std::int32_t parent;
  };
  std::vector<Entry> stack;
  // Most readings find the rows shown.
  stack.reserve(expected);
  const auto pushKids = [&stack](const CNode& node, std::int32_t row) {
    const CNode::Kids& kids = node.GetKids();
    for (auto kid = kids.rbegin(); kid != kids.rend(); ++kid) {
      if (*kid) stack.push_back({kid->get(), row});
    }
  };
  if ((root.GetFlags() & RI::kNodeSelected) != 0) selected.push_back(&root.GetUuid());
  // Each child of the root with the place of its first row, as met.
  tops.plain = true;
  tops.nodes.clear();
  tops.tops.clear();
  tops.nodes.reserve(root.GetKids().size());
  tops.tops.reserve(root.GetKids().size());
  pushKids(root, -1);
  while (!stack.empty()) {
    const Entry entry = stack.back();
    stack.pop_back();
    const CNode& node = *entry.node;
    if ((node.GetFlags() & RI::kNodeSelected) != 0) selected.push_back(&node.GetUuid());
    const std::int32_t row = entry.parent == kNoRow ? kNoRow : visit(node, entry.parent);
    if (row == kEndWalk) return false;
    if (row < 0) {
      tops.plain = false;
    } else if (entry.parent == -1) {
      tops.nodes.push_back(&node);
      tops.tops.push_back({static_cast<std::uint32_t>(row), 0});
    }
    pushKids(node, row);
  }
  return true;
}

void FilmstripTreeVC::CountTopRows(TopsRead& tops, std::size_t rows) {
  if (!tops.plain) return;
  for (std::size_t i = 0; i < tops.tops.size(); ++i) {
    const std::uint32_t end = i + 1 < tops.tops.size() ? tops.tops[i + 1].firstRow : static_cast<std::uint32_t>(rows);
    tops.tops[i].rows = end - tops.tops[i].firstRow;
  }
}

template <class UuidAt, class SelectedAt, class SelectAt>
void FilmstripTreeVC::SelectSharedUuids(const std::vector<const UUID*>& selected, std::size_t count, UuidAt uuidAt,
                                        SelectedAt selectedAt, SelectAt selectAt) {
  // A row's own node's flag says so at once; only a node sharing a UUID with a selected
  // one can answer yes otherwise.
  if (selected.empty()) return;
  std::size_t unselected = 0;
  for (std::size_t i = 0; i < count; ++i) unselected += selectedAt(i) ? 0 : 1;
  if (unselected == 0) return;
  // A few selected UUIDs, mostly one, are compared with each row directly: a set costs a
  // hash a row.
  if (selected.size() <= kFewSelectedUuids) {
    for (std::size_t i = 0; i < count; ++i) {
      if (selectedAt(i)) continue;
      const UUID& uuid = uuidAt(i);
      for (const UUID* one : selected) {
        if (SameUuid(*one, uuid)) {
          selectAt(i);
          break;
        }
      }
    }
    return;
  }
  std::unordered_set<UUID, UuidHash> selectedSet;
  selectedSet.reserve(selected.size());
  for (const UUID* uuid : selected) selectedSet.insert(*uuid);
  for (std::size_t i = 0; i < count; ++i)
    if (!selectedAt(i) && selectedSet.count(uuidAt(i)) != 0) selectAt(i);
}

bool FilmstripTreeVC::SameShape(std::vector<ValueChange>& changes, std::vector<std::uint8_t>& selected,
                                TopsRead& tops) const {
  changes.clear();
  selected.assign(m_rows.size(), 0);
  // Each row met compared with the one shown in its place.
  std::vector<const UUID*> selectedUuids;
  std::size_t next = 0;
  const bool walked = WalkRows(64, selectedUuids, tops, [&](const CNode& node, std::int32_t parent) {
    const RowKind kind = KindOf(node);
    if (kind == RowKind::None) return kNoRow;
    if (next >= m_rows.size()) return kEndWalk;
    const Row& shown = m_rows[next];
    if (shown.parent != parent || shown.group != (kind == RowKind::Group) || !SameUuid(shown.uuid, node.GetUuid()))
      return kEndWalk;
    if (shown.changeID != node.GetChangeID() || shown.name != node.GetName()) changes.push_back({next, &node});
    selected[next] = (node.GetFlags() & RI::kNodeSelected) != 0 ? 1 : 0;
    return static_cast<std::int32_t>(next++);
  });
  if (!walked || next != m_rows.size()) return false;
  CountTopRows(tops, next);
  SelectSharedUuids(
      selectedUuids, m_rows.size(), [this](std::size_t i) -> const UUID& { return m_rows[i].uuid; },
      [&selected](std::size_t i) { return selected[i] != 0; },
      [&selected](std::size_t i) { selected[i] = 1; });
  return true;
}

std::vector<FilmstripTreeVC::Row> FilmstripTreeVC::ReadRows(TopsRead& tops) const {
  std::vector<Row> rows;
  tops.plain = false;
  if (m_pDocument == nullptr) return rows;
  rows.reserve(m_rows.size());
  std::vector<const UUID*> selectedUuids;
  WalkRows(m_rows.size(), selectedUuids, tops, [&rows](const CNode& node, std::int32_t parent) {
    const RowKind kind = KindOf(node);
    if (kind == RowKind::None) return kNoRow;
    const auto row = static_cast<std::int32_t>(rows.size());
    Row& added = rows.emplace_back();
    added.uuid = node.GetUuid();
    added.parent = parent;
    added.changeID = node.GetChangeID();
    added.group = kind == RowKind::Group;
    added.name = node.GetName();
    added.selected = (node.GetFlags() & RI::kNodeSelected) != 0;
    return row;
  });
  CountTopRows(tops, rows.size());
  SelectSharedUuids(
      selectedUuids, rows.size(), [&rows](std::size_t i) -> const UUID& { return rows[i].uuid; },
      [&rows](std::size_t i) { return rows[i].selected; }, [&rows](std::size_t i) { rows[i].selected = true; });
  return rows;
}

void FilmstripTreeVC::IndexRowUuids() {
  // One open-addressed block: a table of nodes would cost an allocation a row.
  std::size_t size = 16;
  while (size < 2 * m_rows.size()) size *= 2;
  m_firstRowOfUuid.assign(size, 0);
  m_rowUuidsShared = false;
  for (std::size_t i = 0; i < m_rows.size(); ++i) {
    const UUID& uuid = m_rows[i].uuid;
    std::size_t slot = UuidHash()(uuid) & (size - 1);
    while (m_firstRowOfUuid[slot] != 0 && !SameUuid(m_rows[m_firstRowOfUuid[slot] - 1].uuid, uuid))
      slot = (slot + 1) & (size - 1);
    if (m_firstRowOfUuid[slot] == 0) {
      m_firstRowOfUuid[slot] = static_cast<std::uint32_t>(i + 1);
    } else {
      m_rowUuidsShared = true;
    }
  }
  m_rowUuidsIndexed = true;
}

std::uint32_t FilmstripTreeVC::FirstRowOf(const UUID& uuid) const {
  const std::size_t size = m_firstRowOfUuid.size();
  if (size == 0) return 0;
  std::size_t slot = UuidHash()(uuid) & (size - 1);
  while (m_firstRowOfUuid[slot] != 0 && !SameUuid(m_rows[m_firstRowOfUuid[slot] - 1].uuid, uuid))
    slot = (slot + 1) & (size - 1);
  return m_firstRowOfUuid[slot];
}

void FilmstripTreeVC::Rebuild(std::vector<Row> rows) {
  m_gen = RI::MakeFilmstripItemGenerator(RI::MakeCairoFilmstripOsRenderer());
  // A path's row keeps its item where the same node has a path's row again (an item of a
  // path has no children to change): its picture stays, final while the node's change
  // counter is the same, so that an insert, a delete or their undo costs what they changed.
  // Every other row gets a new item, which shows the image its node had as a stand-in until
  // the pass has looked at the node.
  // The first row shown of each UUID.
  if (!m_rowUuidsIndexed) IndexRowUuids();
  std::vector<bool> kept(m_rows.size(), false);
  std::vector<std::shared_ptr<FilmstripTreeItem>> top;
  top.reserve(rows.size());
  const auto nameText = [](const std::wstring& name) {
    return name.empty() ? QStringLiteral("") : QString::fromStdString(KyvSoftware::Utf16ToUtf8(name));
  };
  const std::shared_ptr<FilmstripTreeItemLX> root = makeLXItem();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    Row& row = rows[i];
    const std::uint32_t found = FirstRowOf(row.uuid);
    const Row* shown = found != 0 ? &m_rows[found - 1] : nullptr;
    if (shown != nullptr && !shown->group && !row.group && !kept[found - 1]) {
      kept[found - 1] = true;
      row.item = shown->item;
      if (row.name != shown->name) row.item->setName(nameText(row.name));
      if (row.changeID != shown->changeID) row.item->setImageIsTemporary(true);
    } else {
      row.item = makeLXItem();
      row.item->setUUID(row.uuid);
      row.item->setText(row.group ? QStringLiteral("Group") : QStringLiteral("Path"));
      row.item->setName(nameText(row.name));
      row.item->setImageIsTemporary(true);
      if (shown != nullptr) {
        const QImage image = shown->item->image();
        if (!image.isNull()) row.item->setImage(image);
      }
    }
    if (row.parent < 0) {
      top.push_back(row.item);
    } else {
      rows[static_cast<std::size_t>(row.parent)].item->addChild(row.item);
    }
  }
  root->addChildren(std::move(top));
  const UuidList expanded = expandedItems();
  // The outline still shows the old items until it has the new ones, so they live until then.
  std::vector<Row> previous = std::exchange(m_rows, std::move(rows));
  m_lastReading.reset();
  IndexRowUuids();
  ++m_selectionVersion;
  m_selectedRows.clear();
  m_temporaryRows.clear();
  for (std::size_t i = 0; i < m_rows.size(); ++i) {
    if (m_rows[i].selected) m_selectedRows.push_back(static_cast<std::uint32_t>(i));
    if (m_rows[i].item->imageIsTemporary()) m_temporaryRows.push_back(static_cast<std::uint32_t>(i));
  }
  std::shared_ptr<FilmstripTreeItem> previousRoot = std::exchange(m_rootItem, root);
  // A pass under way was for the old items.
  m_thumbnailStepCall.Cancel();
  m_thumbnailQueue.clear();
  m_nextThumbnail = 0;
  if (!m_rows.empty()) m_filmstripUpdateCall.Schedule(kThumbnailDelay, [this] { filmstripUpdate(); });
  // The items of thousands of rows take a millisecond or more to free, with their pictures
  // and names: they go aside once the outline has let go of them.
  const auto letGo = [&] { m_letGo.Give(std::make_pair(std::move(previous), std::move(previousRoot))); };
  if (m_outlineView == nullptr) {
    letGo();
    return;
  }

  {
    // The reload and the expansions after it are measured once, the selection shown once.
    const FilmstripOutlineView::ColumnSizingScope sizing(*m_outlineView);
    m_rebuilding = true;
    const KyvSoftware::ScopeGuard rebuilt([this] { m_rebuilding = false; });
    m_outlineView->reloadData();
    expandItems(&expanded);
  }
  ShowRowSelection();
  letGo();
}

void FilmstripTreeVC::UpdateValues(const std::vector<ValueChange>& changes) {
  // The rows stand for the same nodes in the same places: each keeps its item, and only
  // those whose node changed become stand-ins for the pass, so that an edit of one shape
  // costs what it changed rather than new items for all of it. A node whose change
  // counter stayed has the picture it had (its cache key is the same).
  std::vector<FilmstripTreeItem*> renamed;
  for (const ValueChange& change : changes) {
    Row& row = m_rows[change.row];
    const CNode& node = *change.node;
    if (row.changeID != node.GetChangeID()) {
      row.changeID = node.GetChangeID();
      row.item->setImageIsTemporary(true);
      m_temporaryRows.push_back(static_cast<std::uint32_t>(change.row));
    }
    if (row.name != node.GetName()) {
      row.name = node.GetName();
      row.item->setName(row.name.empty() ? QStringLiteral("")
                                         : QString::fromStdString(KyvSoftware::Utf16ToUtf8(row.name)));
      renamed.push_back(row.item.get());
    }
  }
  RenewRoot();
  // A pass under way goes on from the start, half a second after the last change.
  m_thumbnailStepCall.Cancel();
  m_thumbnailQueue.clear();
  m_nextThumbnail = 0;
  if (!m_rows.empty()) m_filmstripUpdateCall.Schedule(kThumbnailDelay, [this] { filmstripUpdate(); });
  if (m_outlineView == nullptr) return;
  m_outlineView->reloadItems(renamed);
  ShowRowSelection();
}

void FilmstripTreeVC::ShowRowSelection() {
  if (m_outlineView == nullptr) return;
  // Most notices leave every row's selection as it was shown: nothing to look at then.
  if (m_selectionShown && m_selectionShown->state == m_outlineView->rowsAndSelectionState() &&
      m_selectionShown->version == m_selectionVersion) {
    return;
  }
  m_selectionShown.reset();
  SelectRows();
  if (m_outlineView != nullptr) {
    m_selectionShown = SelectionShown{m_selectionVersion, m_outlineView->rowsAndSelectionState()};
  }
}

void FilmstripTreeVC::SelectRows() {
  // The selected rows in their order, which is that of the rows shown: those shown of them
  // are the selection.
  std::vector<const FilmstripTreeItem*> selected;
  selected.reserve(m_selectedRows.size());
  for (const std::uint32_t row : m_selectedRows) selected.push_back(m_rows[row].item.get());
  m_outlineView->selectShownItems(selected);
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
  m_thumbnailStepCall.Cancel();
  m_thumbnailQueue.clear();
  m_nextThumbnail = 0;
  // Only stand-ins are drawn: the queue holds them alone, so that a pass after an edit of
  // one shape costs that shape rather than a table of every row.
  std::vector<std::size_t> temporary;
  if (m_temporaryRows.size() > m_rows.size()) {
    m_temporaryRows.clear();
    for (std::size_t i = 0; i < m_rows.size(); ++i) m_temporaryRows.push_back(static_cast<std::uint32_t>(i));
  }
  if (!std::is_sorted(m_temporaryRows.begin(), m_temporaryRows.end()))
    std::sort(m_temporaryRows.begin(), m_temporaryRows.end());
  m_temporaryRows.erase(std::unique(m_temporaryRows.begin(), m_temporaryRows.end()), m_temporaryRows.end());
  std::size_t still = 0;
  for (const std::uint32_t i : m_temporaryRows) {
    if (i < m_rows.size() && m_rows[i].item->imageIsTemporary()) {
      temporary.push_back(i);
      m_temporaryRows[still++] = i;
    }
  }
  m_temporaryRows.resize(still);
  m_thumbnailQueue.reserve(2 * temporary.size());
  if (m_outlineView != nullptr && !temporary.empty()) {
    QModelIndex row = m_outlineView->indexAt(QPoint(0, 0));
    if (row.isValid()) {
      std::unordered_map<const FilmstripTreeItem*, std::size_t> rowOfItem;
      rowOfItem.reserve(temporary.size());
      for (const std::size_t i : temporary) rowOfItem.emplace(m_rows[i].item.get(), i);
      const int rowsInView = m_outlineView->viewport()->height() / FilmstripOutlineView::kRowHeight + 1;
      for (int n = 0; n < rowsInView && row.isValid(); ++n, row = m_outlineView->indexBelow(row)) {
        if (const auto found = rowOfItem.find(FilmstripTreeModel::itemForIndex(row)); found != rowOfItem.end()) {
          m_thumbnailQueue.push_back({m_rows[found->second].item, static_cast<std::uint32_t>(found->second)});
        }
      }
    }
  }
  // The rows in view come again among the rest; by then they are no stand-ins any more.
  for (const std::size_t i : temporary) m_thumbnailQueue.push_back({m_rows[i].item, static_cast<std::uint32_t>(i)});
  MakeThumbnailStep();
}

FilmstripTreeVC::ThumbnailNodes FilmstripTreeVC::FindThumbnailNodes(std::size_t from) const {
  // The UUIDs the queue asks for from there on; the walk ends once each has its first node.
  ThumbnailNodes nodes;
  std::size_t wanted = 0;
  for (std::size_t i = from; i < m_thumbnailQueue.size(); ++i) {
    const std::shared_ptr<FilmstripTreeItemLX> item = m_thumbnailQueue[i].item.lock();
    if (!item || !item->imageIsTemporary()) continue;
    if (const std::optional<UUID> uuid = item->UUID(); uuid && nodes.emplace(*uuid, nullptr).second) ++wanted;
  }
  if (wanted == 0 || m_pDocument == nullptr) return nodes;
  const CNode& root = *m_pDocument->RootNode()->GetAsNode();
  std::optional<ThumbnailNodes> byRows;
  if (ThumbnailNodes found = nodes; FindThumbnailNodesByRows(root, from, found)) {
    if (!RI::GenerationChecksOn()) return found;
    byRows = std::move(found);
  }
  std::vector<const CNode*> stack{&root};
  while (!stack.empty() && wanted != 0) {
    const CNode* node = stack.back();
    stack.pop_back();
    if (const auto entry = nodes.find(node->GetUuid()); entry != nodes.end() && entry->second == nullptr) {
      entry->second = node;
      --wanted;
    }
    const CNode::Kids& kids = node->GetKids();
    for (auto kid = kids.rbegin(); kid != kids.rend(); ++kid) {
      if (*kid) stack.push_back(kid->get());
    }
  }
  for (auto entry = nodes.begin(); entry != nodes.end();) {
    entry = entry->second != nullptr ? std::next(entry) : nodes.erase(entry);
  }
  if (byRows && *byRows != nodes) {
    std::fprintf(stderr, "the object tree's rows do not lead to the nodes of their thumbnails\n");
    std::abort();
  }
  return nodes;
}

bool FilmstripTreeVC::FindThumbnailNodesByRows(const CNode& root, std::size_t from, ThumbnailNodes& nodes) const {
  // Nothing written since the reading: each row's node lies in its top's subtree, the only
  // node of its UUID but for the root, which comes first.
  if (!m_topsPlain || !m_rowUuidsIndexed || m_rowUuidsShared || !m_lastReading || m_lastReading->root != &root ||
      m_lastReading->generation != root.GetGeneration())
    return false;
  // The tops of the rows asked for, each with the UUID to find below it.
  std::vector<std::pair<std::size_t, ThumbnailNodes::iterator>> wanted;
  for (std::size_t i = from; i < m_thumbnailQueue.size(); ++i) {
    const Queued& queued = m_thumbnailQueue[i];
    if (queued.row >= m_rows.size()) return false;
    const Row& row = m_rows[queued.row];
    const auto entry = nodes.find(row.uuid);
    if (entry == nodes.end() || entry->second != nullptr) continue;
    if (SameUuid(root.GetUuid(), row.uuid)) {
      entry->second = &root;
      continue;
    }
    const auto top = std::upper_bound(m_tops.begin(), m_tops.end(), queued.row,
                                      [](std::uint32_t at, const Top& t) { return at < t.firstRow; });
    if (top == m_tops.begin()) return false;
    wanted.emplace_back(static_cast<std::size_t>(std::prev(top) - m_tops.begin()), entry);
  }
  std::sort(wanted.begin(), wanted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  // Each top's node taken from the root's list, read as far as the last top asked for.
  std::vector<const CNode*> stack;
  auto next = wanted.begin();
  std::size_t at = 0;
  for (const std::shared_ptr<CNode>& kid : root.GetKids()) {
    if (next == wanted.end()) break;
    if (!kid) continue;
    for (; next != wanted.end() && next->first == at; ++next) {
      if (kid.get() != m_topNodes[at]) return false;
      const auto entry = next->second;
      if (entry->second != nullptr) continue;
      stack.assign(1, kid.get());
      while (!stack.empty()) {
        const CNode* n = stack.back();
        stack.pop_back();
        if (SameUuid(n->GetUuid(), entry->first)) {
          entry->second = n;
          break;
        }
        const CNode::Kids& kids = n->GetKids();
        for (auto k = kids.rbegin(); k != kids.rend(); ++k) {
          if (*k) stack.push_back(k->get());
        }
      }
      if (entry->second == nullptr) return false;
    }
    ++at;
  }
  if (next != wanted.end()) return false;
  // Every UUID asked for is a queued row's.
  for (const auto& [uuid, node] : nodes)
    if (node == nullptr) return false;
  return true;
}

void FilmstripTreeVC::MakeThumbnailStep() {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  const auto budget = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kThumbnailStepSeconds));
  std::vector<FilmstripTreeItem*> changed;
  std::vector<QSize> sizesBefore;
  std::size_t drawn = 0;
  const std::size_t first = m_nextThumbnail;
  while (m_pDocument != nullptr && m_nextThumbnail < m_thumbnailQueue.size() && drawn < kThumbnailsPerStep) {
    if (m_nextThumbnail != first && Clock::now() - start >= budget) break;
    const std::shared_ptr<FilmstripTreeItemLX> item = m_thumbnailQueue[m_nextThumbnail++].item.lock();
    if (!item || !item->imageIsTemporary()) continue;
    const std::optional<UUID> uuid = item->UUID();
    if (!uuid) continue;
    if (!m_thumbnailNodes) m_thumbnailNodes = FindThumbnailNodes(m_nextThumbnail - 1);
    const auto found = m_thumbnailNodes->find(*uuid);
    if (found == m_thumbnailNodes->end()) continue;
    item->setImageIsTemporary(false);
    // A node whose cache key is the one its last thumbnail was made of has that picture:
    // the row keeps it, so that a pass costs what changed rather than the whole drawing.
    std::string nodeKey = m_cache ? m_cache->MakeCacheKey(found->second) : std::string();
    const auto before = m_shownThumbnails.find(*uuid);
    sizesBefore.push_back(item->imageSize());
    if (before != m_shownThumbnails.end() && before->second.node == nodeKey) {
      if (item->image().cacheKey() == before->second.image.cacheKey()) {
        sizesBefore.pop_back();
        continue;
      }
      item->setImage(before->second.image);
    } else {
      const QImage image = makeImageForNode(*found->second);
      item->setImage(image);
      m_shownThumbnails.insert_or_assign(*uuid, ShownThumbnail{image, std::move(nodeKey)});
      ++drawn;
    }
    changed.push_back(item.get());
  }
  const bool more = m_pDocument != nullptr && m_nextThumbnail < m_thumbnailQueue.size();
  if (more) {
    m_thumbnailStepCall.Schedule(0.0, [this] { MakeThumbnailStep(); });
  } else if (drawn != 0) {
    // The cache's clean-up walks the whole drawing: a step of its own.
    m_thumbnailStepCall.Schedule(0.0, [this] { EndThumbnailPass(); });
  }
  // The rows whose images came, as one change; last, as whatever it sets off may rebuild.
  if (m_outlineView != nullptr) m_outlineView->reloadImagesOf(changed, sizesBefore);
  if (!more && drawn == 0) EndThumbnailPass();
}

void FilmstripTreeVC::EndThumbnailPass() {
  m_thumbnailNodes.reset();
  // The rows the pass was for mostly have their pictures now.
  std::size_t still = 0;
  for (const std::uint32_t i : m_temporaryRows) {
    if (i < m_rows.size() && m_rows[i].item->imageIsTemporary()) m_temporaryRows[still++] = i;
  }
  m_temporaryRows.resize(still);
  m_thumbnailQueue.clear();
  m_nextThumbnail = 0;
  // The pictures of nodes gone are kept for an undo that brings them back, within a bound.
  if (m_shownThumbnails.size() > kKeptThumbnails + 2 * m_rows.size()) {
    std::unordered_set<UUID, UuidHash> live;
    for (const Row& row : m_rows) live.insert(row.uuid);
    for (auto i = m_shownThumbnails.begin(); i != m_shownThumbnails.end();) {
      i = live.count(i->first) != 0 ? std::next(i) : m_shownThumbnails.erase(i);
    }
  }
  // Only a pass adds to the cache; what it holds of nodes changed or gone goes once a pass
  // is over rather than at every rebuild.
  if (m_cache && m_pDocument != nullptr) m_cache->StripRedundantCacheItems(m_pDocument->RootNode()->GetAsNode());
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
  if (m_outlineView == nullptr) return uuids;
  for (const Row& row : m_rows) {
    if (m_outlineView->isItemExpanded(row.item.get())) uuids.push_back(row.uuid);
  }
  return Sorted(std::move(uuids));
}

void FilmstripTreeVC::expandItems(const UuidList* uuids) {
  if (uuids == nullptr || m_outlineView == nullptr || uuids->empty()) return;
  for (const Row& row : m_rows) {
    if (Contains(*uuids, row.uuid)) m_outlineView->expandItem(row.item.get());
  }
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
  const UuidList selected = selectedItemsByDocument();
  std::vector<std::uint8_t> rows(m_rows.size());
  for (std::size_t i = 0; i < m_rows.size(); ++i) rows[i] = Contains(selected, m_rows[i].uuid) ? 1 : 0;
  SetRowsSelected(rows);
  ShowRowSelection();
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

void FilmstripTreeVC::outlineViewItemDidExpand() {
  if (!m_rebuilding) bumpSelectionStates();
}

std::set<int> FilmstripTreeVC::selectionIndexesForProposedSelection(const std::set<int>& proposed) {
  if (m_outlineView == nullptr) return proposed;
  // The rows and their selection read once, and each node looked up in one walk: a click
  // that leaves one row of thousands selected changes thousands of nodes.
  const std::vector<FilmstripTreeItem*> items = m_outlineView->rowItems();
  const std::set<int> selectedRows = m_outlineView->selectedRowIndexes();
  const UuidList selectedNow = UuidsOfRows(items, [&](int row) { return selectedRows.count(row) != 0; });
  const UuidList notSelectedNow = UuidsOfRows(items, [&](int row) { return selectedRows.count(row) == 0; });
  const UuidList selectedByProposal = UuidsOfRows(items, [&](int row) { return proposed.count(row) != 0; });
  const UuidList notSelectedByProposal = UuidsOfRows(items, [&](int row) { return proposed.count(row) == 0; });

  // The first node of each UUID in a walk from the root, as FindNode answers.
  std::optional<std::unordered_map<UUID, CNode*, UuidHash>> nodes;
  const auto setSubtree = [&](const UUID& uuid, bool selected) {
    if (m_pDocument == nullptr) return false;
    if (!nodes) {
      nodes.emplace();
      for (CNode& node : RI::NodeRange(*m_pDocument->RootNode()->GetAsNode())) nodes->emplace(node.GetUuid(), &node);
    }
    const auto found = nodes->find(uuid);
    if (found == nodes->end()) return false;
    for (CNode& node : RI::NodeRange(*found->second)) {
      if (selected) {
        node.AddFlags(RI::kNodeSelected);
      } else {
        node.RemoveFlags(RI::kNodeSelected);
      }
    }
    return true;
  };
  bool found = false;
  for (const UUID& uuid : notSelectedByProposal) {
    if (!Contains(notSelectedNow, uuid)) found = setSubtree(uuid, false) || found;
  }
  for (const UUID& uuid : selectedByProposal) {
    if (!Contains(selectedNow, uuid)) found = setSubtree(uuid, true) || found;
  }
  if (found) {
    RI::g_ntfyDocumentDidChange.Notify(m_pDocument, RI::DocumentChangeFlags{RI::EDocumentChangeFlag::Selection},
                                       static_cast<void*>(this));
  }
  return RowsOfUuids(selectedItemsByDocument());
}

FilmstripTreeVC::UuidList FilmstripTreeVC::UuidsOfRows(const std::vector<FilmstripTreeItem*>& items,
                                                       const std::function<bool(int row)>& take) {
  UuidList uuids;
  for (std::size_t row = 0; row < items.size(); ++row) {
    if (!take(static_cast<int>(row))) continue;
    const auto* lx = dynamic_cast<const IFilmstripTreeItemLX*>(items[row]);
    if (lx == nullptr) continue;
    if (const std::optional<UUID> uuid = lx->UUID()) uuids.push_back(*uuid);
  }
  return Sorted(std::move(uuids));
}

FilmstripTreeVC::UuidList FilmstripTreeVC::RowUuids(const std::function<bool(int row)>& take) const {
  if (m_outlineView == nullptr) return {};
  return UuidsOfRows(m_outlineView->rowItems(), take);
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
