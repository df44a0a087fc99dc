/*
 * A grid of cells in sections, built from a data source and placed by a flow layout. reloadData
 * throws away all cells and headers, makes new ones and calls Layout, which computes the frames
 * that hit testing, the mouse handlers and the lookups by path use. The selection is a set of
 * index paths, and ShowSelection carries it over to the cells. Inside a BrowserScrollView the two
 * work on each other: Layout asks the scroll view to fit the grid, and a changed size brings
 * Layout back.
 */
#include "ui/gallery/BrowserCollectionView.h"

#include <algorithm>
#include <cmath>

#include <QMouseEvent>
#include <QScrollBar>

CollectionViewItem::CollectionViewItem(QWidget* parent) : QWidget(parent) {
  // The view takes every click and tells the cell what it became.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

BrowserCollectionView::BrowserCollectionView(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::StrongFocus);
}

BrowserCollectionView::~BrowserCollectionView() = default;

// Moves the cells that exist and makes none. If the new layout goes with another kind of cell,
// reloadData must follow.
void BrowserCollectionView::setCollectionViewLayout(const BrowserFlowLayout& layout) {
  m_layout = layout;
  Layout();
}

void BrowserCollectionView::registerItem(const std::string& identifier, ItemMaker maker) {
  m_itemMakers[identifier] = std::move(maker);
}

void BrowserCollectionView::registerSupplementaryView(const std::string& kind, const std::string& identifier,
                                                      SupplementaryMaker maker) {
  // The line break keeps the two names apart, so "ab" with "c" and "a" with "bc" get different
  // keys.
  m_supplementaryMakers[kind + "\n" + identifier] = std::move(maker);
}

// Makes a new cell on each call; none is reused, and the path plays no part. An identifier that
// was not registered gives null. The cell has no parent until reloadData adopts it.
CollectionViewItem* BrowserCollectionView::makeItemWithIdentifier(const std::string& identifier,
                                                                  const BrowserIndexPath&) {
  const auto found = m_itemMakers.find(identifier);
  if (found == m_itemMakers.end() || !found->second) return nullptr;
  CollectionViewItem* item = found->second();
  if (item != nullptr) item->setObjectName(QString::fromStdString(identifier));
  return item;
}

QWidget* BrowserCollectionView::makeSupplementaryViewOfKind(const std::string& kind, const std::string& identifier,
                                                            const BrowserIndexPath&) {
  const auto found = m_supplementaryMakers.find(kind + "\n" + identifier);
  if (found == m_supplementaryMakers.end() || !found->second) return nullptr;
  QWidget* view = found->second();
  if (view != nullptr) view->setObjectName(QString::fromStdString(identifier));
  return view;
}

// Deletes cells and headers at once, so pointers got from itemAtIndexPath or headerForSection
// before are no longer valid. The selection and the anchor go too, because the same path may now
// mean another item. Without a data source the grid ends up empty.
void BrowserCollectionView::reloadData() {
  for (Section& section : m_sections) {
    delete section.header;
    for (QPointer<CollectionViewItem>& item : section.items) delete item;
  }
  m_sections.clear();
  m_selection.clear();
  m_anchor.reset();
  if (m_dataSource != nullptr) {
    const int sections = std::max(m_dataSource->numberOfSectionsInCollectionView(*this), 0);
    // Sized before the loop, so the reference to each section stays valid while it is filled.
    m_sections.resize(static_cast<std::size_t>(sections));
    for (int s = 0; s < sections; ++s) {
      Section& section = m_sections[static_cast<std::size_t>(s)];
      section.headerHeight = m_dataSource->referenceSizeForHeaderInSection(*this, s).height();
      section.header = m_dataSource->viewForSupplementaryElementOfKind(*this, kSectionHeaderKind, {s, 0});
      if (section.header != nullptr) {
        section.header->setParent(this);
        // Clicks on a header go to the grid, which finds no item there and clears the selection.
        section.header->setAttribute(Qt::WA_TransparentForMouseEvents);
        section.header->show();
      }
      const int items = std::max(m_dataSource->numberOfItemsInSection(*this, s), 0);
      for (int i = 0; i < items; ++i) {
        CollectionViewItem* item = m_dataSource->itemForRepresentedObjectAtIndexPath(*this, {s, i});
        if (item != nullptr) {
          item->setParent(this);
          item->setSelected(false);
          item->show();
        }
        // Added even when null: the place must stay, or the following items would no longer match
        // the data source's numbers.
        section.items.emplace_back(item);
      }
    }
  }
  Layout();
  ShowSelection();
}

int BrowserCollectionView::numberOfItemsInSection(int section) const {
  if (section < 0 || section >= numberOfSections()) return 0;
  return static_cast<int>(m_sections[static_cast<std::size_t>(section)].items.size());
}

// Paths without an item are dropped silently, a wrong section included, as that counts 0 items.
// The anchor for Shift clicks stays as it was.
void BrowserCollectionView::setSelectionIndexPaths(const BrowserIndexPathSet& indexPaths) {
  m_selection.clear();
  for (const BrowserIndexPath& path : indexPaths) {
    if (path.item >= 0 && path.item < numberOfItemsInSection(path.section)) m_selection.insert(path);
  }
  ShowSelection();
}

const BrowserFlowLayout& BrowserCollectionView::LayoutInUse() const {
  static const BrowserFlowLayout standard;
  return m_layout ? *m_layout : standard;
}

// Never less than 1, as Layout and contentHeight divide by it; a grid narrower than one cell still
// gets one column.
int BrowserCollectionView::ColumnCount() const {
  const BrowserFlowLayout& layout = LayoutInUse();
  const double room = width() - layout.sectionInset.left() - layout.sectionInset.right();
  const double step = layout.itemSize.width() + layout.minimumInteritemSpacing;
  if (step <= 0) return 1;
  // n cells need only n - 1 gaps, so one gap is added to the room. With cells of 200 and gaps of
  // 2, three cells fit in 604: 606 / 202 is 3, while 604 / 202 would round down to 2.
  return std::max(1, static_cast<int>(std::floor((room + layout.minimumInteritemSpacing) / step)));
}

// Goes down the sections with y as the running top edge: header, top inset, rows, bottom inset. A
// section without items still takes its header and insets. Frames are kept as fractions; only the
// widgets get whole pixels.
void BrowserCollectionView::Layout() {
  const BrowserFlowLayout& layout = LayoutInUse();
  const int columns = ColumnCount();
  double y = 0;
  for (Section& section : m_sections) {
    section.headerFrame = QRectF(0, y, width(), section.headerHeight);
    if (section.header != nullptr) section.header->setGeometry(section.headerFrame.toRect());
    y += section.headerHeight + layout.sectionInset.top();
    section.itemFrames.clear();
    const int count = static_cast<int>(section.items.size());
    for (int i = 0; i < count; ++i) {
      // With 3 columns, item 7 goes to row 2, column 1, both counted from 0.
      const int row = i / columns, column = i % columns;
      const QRectF frame(layout.sectionInset.left() + column * (layout.itemSize.width() + layout.minimumInteritemSpacing),
                         y + row * (layout.itemSize.height() + layout.minimumLineSpacing), layout.itemSize.width(),
                         layout.itemSize.height());
      // Empty places get a frame as well, so the index of a frame is the index of its item.
      section.itemFrames.push_back(frame);
      if (section.items[static_cast<std::size_t>(i)] != nullptr) {
        section.items[static_cast<std::size_t>(i)]->setGeometry(frame.toRect());
      }
    }
    // Rounds up: 7 items in 3 columns make (7 + 2) / 3 = 3 rows. At height 180 and line spacing 2
    // they take 540 + 4 = 544.
    const int rows = (count + columns - 1) / columns;
    if (rows > 0) y += rows * layout.itemSize.height() + (rows - 1) * layout.minimumLineSpacing;
    y += layout.sectionInset.bottom();
  }
  // Inside its scroll view the grid is as high as its rows.
  if (auto* scroll = dynamic_cast<BrowserScrollView*>(parentWidget() != nullptr ? parentWidget()->parentWidget() : nullptr)) {
    // This may resize the grid and so run Layout again from resizeEvent. It comes to rest because
    // FitCollectionView leaves a size that already matches alone.
    scroll->FitCollectionView();
  }
  update();
}

// Adds up the same heights as Layout without touching a widget. A change to the spacing in one
// must be made in the other, or the grid is cut off or too long.
int BrowserCollectionView::contentHeight() const {
  if (m_sections.empty()) return 0;
  const BrowserFlowLayout& layout = LayoutInUse();
  const int columns = ColumnCount();
  double y = 0;
  for (const Section& section : m_sections) {
    const int count = static_cast<int>(section.items.size());
    const int rows = (count + columns - 1) / columns;
    y += section.headerHeight + layout.sectionInset.top() + layout.sectionInset.bottom();
    if (rows > 0) y += rows * layout.itemSize.height() + (rows - 1) * layout.minimumLineSpacing;
  }
  return static_cast<int>(std::ceil(y));
}

// The point is in the grid's own coordinates. Headers, insets and the gaps between cells give
// nothing.
std::optional<BrowserIndexPath> BrowserCollectionView::indexPathForItemAtPoint(const QPointF& point) const {
  for (std::size_t s = 0; s < m_sections.size(); ++s) {
    const std::vector<QRectF>& frames = m_sections[s].itemFrames;
    for (std::size_t i = 0; i < frames.size(); ++i) {
      if (frames[i].contains(point)) return BrowserIndexPath{static_cast<int>(s), static_cast<int>(i)};
    }
  }
  return std::nullopt;
}

QRectF BrowserCollectionView::frameForItemAtIndexPath(const BrowserIndexPath& indexPath) const {
  if (indexPath.item < 0 || indexPath.item >= numberOfItemsInSection(indexPath.section)) return QRectF();
  const Section& section = m_sections[static_cast<std::size_t>(indexPath.section)];
  // Items can be there before their frames: during a reload Layout runs only after all cells are
  // made.
  if (static_cast<std::size_t>(indexPath.item) >= section.itemFrames.size()) return QRectF();
  return section.itemFrames[static_cast<std::size_t>(indexPath.item)];
}

// Null for a path out of range and also for a place the data source left empty.
CollectionViewItem* BrowserCollectionView::itemAtIndexPath(const BrowserIndexPath& indexPath) const {
  if (indexPath.item < 0 || indexPath.item >= numberOfItemsInSection(indexPath.section)) return nullptr;
  return m_sections[static_cast<std::size_t>(indexPath.section)].items[static_cast<std::size_t>(indexPath.item)];
}

QWidget* BrowserCollectionView::headerForSection(int section) const {
  if (section < 0 || section >= numberOfSections()) return nullptr;
  return m_sections[static_cast<std::size_t>(section)].header;
}

void BrowserCollectionView::addGestureRecognizer(std::shared_ptr<ClickGestureRecognizer> recognizer) {
  if (recognizer) m_recognizers.push_back(std::move(recognizer));
}

// In the order of display, section by section; Shift clicks take their range from it.
std::vector<BrowserIndexPath> BrowserCollectionView::AllIndexPaths() const {
  std::vector<BrowserIndexPath> paths;
  for (int s = 0; s < numberOfSections(); ++s) {
    for (int i = 0; i < numberOfItemsInSection(s); ++i) paths.push_back({s, i});
  }
  return paths;
}

void BrowserCollectionView::ShowSelection() {
  for (std::size_t s = 0; s < m_sections.size(); ++s) {
    for (std::size_t i = 0; i < m_sections[s].items.size(); ++i) {
      CollectionViewItem* item = m_sections[s].items[i];
      if (item == nullptr) continue;
      const bool selected = m_selection.count({static_cast<int>(s), static_cast<int>(i)}) != 0;
      // Only cells whose state differs are told, so a click does not set the palette of every
      // cell.
      if (item->isSelected() != selected) item->setSelected(selected);
    }
  }
}

// Shift selects from the anchor to the cell, Ctrl switches one cell, and a plain click selects
// that cell alone. Without multiple selection, or for Shift with no anchor and no Ctrl, a hit
// counts as a plain click.
void BrowserCollectionView::mousePressEvent(QMouseEvent* event) {
  setFocus(Qt::MouseFocusReason);
  if (event->button() != Qt::LeftButton || !m_selectable) return QWidget::mousePressEvent(event);
  const std::optional<BrowserIndexPath> hit = indexPathForItemAtPoint(event->position());
  const Qt::KeyboardModifiers modifiers = event->modifiers();
  if (m_multiple && hit && (modifiers & Qt::ShiftModifier) && m_anchor) {
    const std::vector<BrowserIndexPath> all = AllIndexPaths();
    auto from = std::find(all.begin(), all.end(), *m_anchor);
    auto to = std::find(all.begin(), all.end(), *hit);
    if (from != all.end() && to != all.end()) {
      // A click before the anchor turns the ends round: anchor 5 and a click on 2 select 2 to 5.
      // The anchor does not move, so the next Shift click starts from 5 again.
      if (to < from) std::swap(from, to);
      // The end of a range is exclusive, hence + 1. The old selection is replaced, cells added
      // with Ctrl included.
      m_selection = BrowserIndexPathSet(from, to + 1);
    }
  } else if (m_multiple && hit && (modifiers & Qt::ControlModifier)) {
    // erase returns how many it removed: 0 means the cell was not selected, so it is added. The
    // anchor moves here in both cases.
    if (!m_selection.erase(*hit)) m_selection.insert(*hit);
    m_anchor = hit;
  } else if (hit) {
    m_selection = {*hit};
    m_anchor = hit;
  } else if (!(modifiers & (Qt::ShiftModifier | Qt::ControlModifier))) {
    // Reached only for a click beside the cells. With Shift or Ctrl held, the selection is kept.
    m_selection.clear();
    m_anchor.reset();
  }
  ShowSelection();
}

void BrowserCollectionView::mouseDoubleClickEvent(QMouseEvent* event) {
  // The first click of the two has selected already.
  if (event->button() != Qt::LeftButton) return;
  // Handed on in window coordinates, which Browser::onDoubleClick maps back into the grid.
  const QPointF inWindow = mapTo(window(), event->position());
  // Runs over a copy, so a handler may add a recognizer without upsetting the loop.
  for (const std::shared_ptr<ClickGestureRecognizer>& recognizer : std::vector(m_recognizers)) {
    if (recognizer->numberOfClicksRequired() == 2) recognizer->Recognized(inWindow);
  }
}

void BrowserCollectionView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The number of columns follows from the width.
  Layout();
}

BrowserScrollView::BrowserScrollView(BrowserCollectionView* collectionView, QWidget* parent)
    : QScrollArea(parent), m_collectionView(collectionView) {
  // The grid's size is set by FitCollectionView, not by the scroll area.
  setWidgetResizable(false);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // Puts the grid into the viewport, which is a child of the scroll area. Layout depends on this
  // when it looks for the scroll view two parents up.
  setWidget(collectionView);
  setBackgroundRole(QPalette::Base);
}

// The width is set first, since the number of columns and so contentHeight depend on it. The grid
// is at least as high as the viewport: rows of 300 in a viewport of 500 give 500, so a click below
// the last row still reaches the grid and clears the selection.
void BrowserScrollView::FitCollectionView() {
  if (m_collectionView == nullptr) return;
  const int width = viewport()->width();
  if (m_collectionView->width() != width) m_collectionView->resize(width, m_collectionView->height());
  const int height = std::max(m_collectionView->contentHeight(), viewport()->height());
  if (m_collectionView->height() != height) m_collectionView->resize(width, height);
}

void BrowserScrollView::resizeEvent(QResizeEvent* event) {
  QScrollArea::resizeEvent(event);
  FitCollectionView();
}
