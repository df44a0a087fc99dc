/*
 * Puts pictures on tabs by letting the bar draw its tabs as usual, with an empty text for picture
 * tabs, and then painting an image button over each of those. A tab carries its item's address as
 * tab data, so size hints, painting and updates find the item by index even after tabs have
 * shifted. A change to an item goes through Changed() to the view's ItemDidChange(), which resets
 * the text and tooltip and asks for a repaint. The view shares ownership of its items, which keeps
 * those addresses valid.
 */
#include "ui/controls/KyvTabViewItemWithImage.h"

#include <cmath>

#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionTab>
#include <QTabBar>

class KyvTabView::Bar : public QTabBar {
 public:
  explicit Bar(QWidget* parent) : QTabBar(parent) {}

  // A tab without an item has no data, which converts to 0 and so to a null pointer; callers have
  // to test for it.
  KyvTabViewItemWithImage* Item(int index) const {
    return reinterpret_cast<KyvTabViewItemWithImage*>(tabData(index).value<quintptr>());
  }

 protected:
  QSize tabSizeHint(int index) const override {
    const KyvTabViewItemWithImage* item = Item(index);
    if (item == nullptr || item->image().isNull()) return QTabBar::tabSizeHint(index);
    // The label is 20 x 20, so a style with spaces of 24 and 12 gives a 44 x 32 tab.
    const QSize label = item->sizeOfLabel(false);
    const int hspace = style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, this);
    const int vspace = style()->pixelMetric(QStyle::PM_TabBarTabVSpace, nullptr, this);
    return QSize(label.width() + hspace, label.height() + vspace);
  }

  void paintEvent(QPaintEvent* event) override {
    // The tabs themselves, image tabs without a text; their pictures on top.
    QTabBar::paintEvent(event);
    QPainter painter(this);
    for (int i = 0; i < count(); ++i) {
      const KyvTabViewItemWithImage* item = Item(i);
      if (item == nullptr || item->image().isNull()) continue;
      const QSize label = item->sizeOfLabel(false);
      // In a 44 x 32 tab at the origin the centre is (22, 16), and the label takes (12, 6, 20,
      // 20).
      const QRectF labelRect(QRectF(tabRect(i)).center() - QPointF(label.width() / 2.0, label.height() / 2.0),
                             QSizeF(label));
      const auto state = i == currentIndex() ? KyvTabViewItemWithImage::SelectedTab
                                             : KyvTabViewItemWithImage::BackgroundTab;
      item->drawLabel(false, labelRect, painter, *this, state);
    }
  }
};

KyvTabViewItemWithImage::KyvTabViewItemWithImage(QString label) : m_label(std::move(label)) {}

void KyvTabViewItemWithImage::setLabel(const QString& label) {
  m_label = label;
  Changed();
}

// Both images are set before Changed(): the view decides by image() and drawLabel() by the
// prepared one, so they have to be null together.
void KyvTabViewItemWithImage::setImage(const QImage& image) {
  m_image = image;
  // Qt draws images upright in its top-down coordinates, so the prepared image is the
  // image itself; only its presence tells the label how to draw.
  m_flippedImage = image;
  Changed();
}

QSize KyvTabViewItemWithImage::sizeOfLabel(bool) const { return QSize(20, 20); }

// The image's own size counts, not the label's, so a larger image reaches past the label. A 15 x
// 15 image in the label (12, 6, 20, 20) would start at (14.5, 8.5), which rounds to (15, 9).
QRect KyvTabViewItemWithImage::LabelFrame(const QRectF& labelRect, const QSizeF& imageSize) {
  const double x = labelRect.x() + labelRect.width() * 0.5 - imageSize.width() * 0.5;
  const double y = labelRect.y() + labelRect.height() * 0.5 - imageSize.height() * 0.5;
  return QRect(static_cast<int>(std::round(x)), static_cast<int>(std::round(y)),
               static_cast<int>(std::round(imageSize.width())), static_cast<int>(std::round(imageSize.height())));
}

KyvTabViewItemWithImage::ImageButtonCell KyvTabViewItemWithImage::MakeImageButtonCell(TabState state) {
  ImageButtonCell cell;
  // Every state but the background tab counts as on, the pressed one included. This flag is the
  // only part of the cell that drawLabel() reads.
  cell.on = state != BackgroundTab;
  cell.bezelStyle = cell.on ? 13 : 12;
  return cell;
}

void KyvTabViewItemWithImage::drawLabel(bool, const QRectF& labelRect, QPainter& painter, QWidget& tabBar,
                                        TabState state) const {
  if (m_flippedImage.isNull()) {
    painter.save();
    painter.setPen(tabBar.palette().color(QPalette::WindowText));
    painter.drawText(labelRect, Qt::AlignCenter, m_label);
    painter.restore();
    return;
  }
  // Sizes are in points: 40 x 40 pixels at a pixel ratio of 2 take 20 x 20.
  const QRect frame = LabelFrame(labelRect, m_image.deviceIndependentSize());
  const ImageButtonCell cell = MakeImageButtonCell(state);
  QStyleOptionButton bezel;
  bezel.initFrom(&tabBar);
  bezel.rect = frame;
  bezel.state |= cell.on ? (QStyle::State_On | QStyle::State_Sunken) : QStyle::State_Raised;
  tabBar.style()->drawControl(QStyle::CE_PushButtonBevel, &bezel, &painter, &tabBar);
  // Scaled proportionally, up or down, into the frame.
  QSizeF size = m_flippedImage.deviceIndependentSize();
  // Rounding can change the frame's proportions: an image of 15.5 x 15 points gets a 16 x 15
  // frame, and is drawn at 15.5 x 15, centred in it.
  size.scale(QSizeF(frame.size()), Qt::KeepAspectRatio);
  const QRectF target(QRectF(frame).center() - QPointF(size.width() / 2, size.height() / 2), size);
  painter.drawImage(target, m_flippedImage);
}

void KyvTabViewItemWithImage::Changed() {
  if (m_tabView != nullptr) m_tabView->ItemDidChange(this);
}

// The bar is replaced in the constructor because QTabWidget requires that before the first tab is
// added.
KyvTabView::KyvTabView(QWidget* parent) : QTabWidget(parent), m_bar(new Bar(this)) { setTabBar(m_bar); }

// Items are shared and may outlive the view, so they are cut off from it before its members go.
KyvTabView::~KyvTabView() {
  for (const std::shared_ptr<KyvTabViewItemWithImage>& item : m_items) item->m_tabView = nullptr;
}

// The tab data has to be in place before ItemDidChange(), which finds the tab by it. Until then
// the bar treats the tab as one without an item. After the move the item is reached through
// m_items.back().
int KyvTabView::addTabItem(QWidget* page, std::shared_ptr<KyvTabViewItemWithImage> item) {
  const int index = addTab(page, QString());
  if (!item) return index;
  item->m_tabView = this;
  m_bar->setTabData(index, QVariant::fromValue(reinterpret_cast<quintptr>(item.get())));
  m_items.push_back(std::move(item));
  ItemDidChange(m_items.back().get());
  return index;
}

KyvTabViewItemWithImage* KyvTabView::tabItem(int index) const { return m_bar->Item(index); }

QString KyvTabView::shownTabText(int index) const { return m_bar->tabText(index); }

void KyvTabView::ItemDidChange(const KyvTabViewItemWithImage* item) {
  // The loop does not stop at the first match, so an item used on several tabs updates them all.
  // An item whose tab was removed matches none, and nothing happens.
  for (int i = 0; i < count(); ++i) {
    if (m_bar->Item(i) != item) continue;
    // An image tab shows no text of the style's; its tooltip still names it.
    setTabText(i, item->image().isNull() ? item->label() : QString());
    setTabToolTip(i, item->image().isNull() ? QString() : item->label());
    m_bar->updateGeometry();
    m_bar->update();
  }
}
