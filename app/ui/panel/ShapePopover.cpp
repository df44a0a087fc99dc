/*
 * Builds a popup grid of pictures and turns a pick in it into an observable number. The
 * constructor fills the model, one row per item, and wires the view; a selection change goes from
 * the view through setSelectionIndexes to setSelectedShape, and a click or activation hides the
 * popup. Rows count from 0 while the shape numbers stored with them count from 1, so row 4 holds
 * shape 5. Showing the popup first writes the view's selection under m_selectingInView, then
 * places the popup beside the anchor.
 */
#include "ui/panel/ShapePopover.h"

#include <algorithm>

#include <QFrame>
#include <QGuiApplication>
#include <QIcon>
#include <QItemSelectionModel>
#include <QListView>
#include <QPixmap>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

#include "ui/controls/BitmapImageRep.h"

namespace {

constexpr int kCell = 44;
constexpr int kColumns = 6;
constexpr int kVisibleRows = 6;

// A null item gives a null image, so its cell still exists and the numbering of the cells after it
// does not shift.
QImage ImageOf(const std::shared_ptr<IKyvShapePopoverItem>& item) {
  if (!item) return QImage();
  return KyvSoftware::MakeBitmapImageRepOnCm32(item->GetImage(), KyvSoftware::EBitmapImageRepColorspace::sRGB);
}

// Where a popup of the size goes by the anchor's edge (0 left, 1 top, 2 right, 3 bottom),
// moved to the other side when it would leave the screen there, and kept on it.
QPoint PopupPosition(const QRect& anchor, const QSize& size, int edge, const QRect& screen) {
  // QRect::right() and bottom() are the last pixel inside, hence the + 1 wherever the first pixel
  // outside is meant. Below an anchor spanning y 870 to 899 a popup 272 high starts at 900 and
  // would end at 1172; on a screen whose bottom() is 1079 that passes 1080, so it goes above, at
  // 870 - 272 = 598.
  QPoint at;
  switch (edge) {
    case 0:
      at = QPoint(anchor.left() - size.width(), anchor.top());
      if (at.x() < screen.left()) at.setX(anchor.right() + 1);
      break;
    case 1:
      at = QPoint(anchor.left(), anchor.top() - size.height());
      if (at.y() < screen.top()) at.setY(anchor.bottom() + 1);
      break;
    case 2:
      at = QPoint(anchor.right() + 1, anchor.top());
      if (at.x() + size.width() > screen.right() + 1) at.setX(anchor.left() - size.width());
      break;
    default:
      at = QPoint(anchor.left(), anchor.bottom() + 1);
      if (at.y() + size.height() > screen.bottom() + 1) at.setY(anchor.top() - size.height());
      break;
  }
  if (screen.isValid()) {
    // The inner max keeps the upper bound from falling under the lower one, which std::clamp does
    // not allow. A popup wider than the screen is therefore pinned to the left edge and runs over
    // on the right.
    at.setX(std::clamp(at.x(), screen.left(), std::max(screen.left(), screen.right() + 1 - size.width())));
    at.setY(std::clamp(at.y(), screen.top(), std::max(screen.top(), screen.bottom() + 1 - size.height())));
  }
  return at;
}

}  // namespace

KyvShapePopover::KyvShapePopover(KyvShapePopoverItems items) : m_items(std::move(items)) {
  initKyvShapePopoverForVetrix(0);
}

// The frame has no parent, so it is deleted here, and the view goes with it as its child. This
// body runs before the members are destroyed, so the view is gone before m_arrCtrl, the model it
// shows.
KyvShapePopover::~KyvShapePopover() { delete m_popover; }

void KyvShapePopover::initKyvShapePopoverForVetrix(int) {
  auto* popover = new QFrame(nullptr, Qt::Popup);
  popover->setObjectName(QStringLiteral("KyvShapePopover"));
  popover->setFrameShape(QFrame::StyledPanel);
  auto* layout = new QVBoxLayout(popover);
  layout->setContentsMargins(4, 4, 4, 4);
  auto* view = new QListView(popover);
  view->setObjectName(QStringLiteral("collectionView"));
  view->setViewMode(QListView::IconMode);
  view->setMovement(QListView::Static);
  view->setResizeMode(QListView::Adjust);
  view->setWrapping(true);
  view->setUniformItemSizes(true);
  view->setGridSize(QSize(kCell, kCell));
  view->setIconSize(QSize(InsertTabState::kShapePreviewSide, InsertTabState::kShapePreviewSide));
  view->setSelectionMode(QAbstractItemView::SingleSelection);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  layout->addWidget(view);
  m_popover = popover;
  m_collectionView = view;

  if (m_items) {
    int n = 1;
    for (const std::shared_ptr<IKyvShapePopoverItem>& item : *m_items) {
      const QImage image = ImageOf(item);
      auto* entry = new QStandardItem();
      entry->setEditable(false);
      entry->setData(n, kDisplayIndexRole);
      entry->setData(n, kShapeIndexRole);
      entry->setData(image, kImageRole);
      entry->setData(image, kImageSelectedRole);
      QIcon icon;
      // The same pixmap is given for the selected mode, as Qt would otherwise derive a tinted one
      // for selected cells.
      icon.addPixmap(QPixmap::fromImage(image), QIcon::Normal);
      icon.addPixmap(QPixmap::fromImage(image), QIcon::Selected);
      entry->setIcon(icon);
      entry->setToolTip(QObject::tr("Shape %1").arg(n));
      m_arrCtrl.appendRow(entry);
      ++n;
    }
  }
  // setModel gives the view its selection model, so the selectionChanged connection below has to
  // come after it.
  view->setModel(&m_arrCtrl);
  const int frame = 2 * view->frameWidth();
  const int scrollBar = view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
  // Six columns of 44 make 264 pixels; the frame and the permanently shown scroll bar are added on
  // top, so that the bar does not take the width of the sixth column.
  view->setFixedSize(kColumns * kCell + frame + scrollBar + 2, kVisibleRows * kCell + frame + 2);

  QObject::connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, view, [this] {
    if (m_selectingInView || m_collectionView == nullptr) return;
    std::vector<int> rows;
    for (const QModelIndex& index : m_collectionView->selectionModel()->selectedIndexes()) rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    setSelectionIndexes(std::move(rows));
  });
  // A pick ends the choice.
  QObject::connect(view, &QAbstractItemView::clicked, view, [this] { close(); });
  QObject::connect(view, &QAbstractItemView::activated, view, [this] { close(); });
  setSelectionIndexes({});
}

// Only exactly one row changes the shape: none or several are stored but leave the last shape
// standing, as does a row outside the model.
void KyvShapePopover::setSelectionIndexes(std::vector<int> indexes) {
  m_selectionIndexes = std::move(indexes);
  if (m_selectionIndexes.size() != 1) return;
  const QStandardItem* entry = m_arrCtrl.item(m_selectionIndexes.front());
  if (entry == nullptr) return;
  setSelectedShape(entry->data(kShapeIndexRole).toInt());
}

void KyvShapePopover::setSelectedShape(std::int32_t shape) {
  WillChangeValueForKey("selectedShape");
  m_selectedShape = shape;
  DidChangeValueForKey("selectedShape");
}

QImage KyvShapePopover::shapeImageWithIndex(std::int64_t n) const {
  const KyvShapePopoverItems items = m_items;
  // Checked before the subtraction: with 10 items, n = 10 reads element 9, while 0 and 11 give a
  // null image.
  if (n < 1 || !items || n > static_cast<std::int64_t>(items->size())) return QImage();
  return ImageOf((*items)[static_cast<std::size_t>(n - 1)]);
}

void KyvShapePopover::showPopoverByView(QWidget* view, int edge) {
  if (m_popover == nullptr || m_collectionView == nullptr) return;
  const QModelIndex index = m_arrCtrl.index(m_selectedShape, 0);
  {
    // Both calls below make the view report a selection change; the flag has the connected handler
    // ignore them, so the result is stored once, after the block.
    m_selectingInView = true;
    m_collectionView->selectionModel()->clearSelection();
    // A shape below 0 or past the last row gives an invalid index, and the popup opens with
    // nothing selected. A shape of 3 selects row 3, after which the selected shape reads 4, that
    // row's own number.
    if (index.isValid()) {
      m_collectionView->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    }
    m_selectingInView = false;
  }
  // From here on the popover counts in its own numbering again.
  setSelectionIndexes(index.isValid() ? std::vector<int>{index.row()} : std::vector<int>());

  const QRect anchor = view != nullptr ? QRect(view->mapToGlobal(QPoint(0, 0)), view->size()) : QRect();
  QScreen* screen = view != nullptr ? view->screen() : QGuiApplication::primaryScreen();
  const QRect available = screen != nullptr ? screen->availableGeometry() : QRect();
  // The size has to be settled before the move, as the placement is worked out from it.
  m_popover->adjustSize();
  m_popover->move(PopupPosition(anchor, m_popover->size(), edge, available));
  m_popover->show();
  if (index.isValid()) m_collectionView->scrollTo(index, QAbstractItemView::EnsureVisible);
  m_collectionView->setFocus(Qt::PopupFocusReason);
}

void KyvShapePopover::close() {
  if (m_popover != nullptr) m_popover->hide();
}

QWidget* KyvShapePopover::popover() const { return m_popover; }
