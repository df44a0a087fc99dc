/*
 * Fills a combo box with the font families, or with one family's typefaces, and pairs each name
 * with an image of it set in its own face. A name is resolved to a QFont by prepareAttributes,
 * drawn by previewImage and stored under a private item role, from which the delegate paints the
 * open list. The closed box is painted from a separate title, which both fills reset to empty, so
 * an owner sets it after filling. Lookups go through PopupFontManager(), so one replaced manager
 * changes the lists and the previews together.
 */
#include "ui/panel/FontPopUpButton.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QStylePainter>
#include <QtConcurrent/QtConcurrentMap>

#include "draw/FontLayer.h"
#include "ui/controls/NamedImages.h"

namespace RI = KyvSoftware::RorodIdev;

namespace {

// Kept apart from Qt::UserRole itself, where an owner stores its tags, so an item can carry a tag
// and a preview at once.
constexpr int kPreviewRole = Qt::UserRole + 40;
constexpr int kItemMarginX = 6;
constexpr int kItemMarginY = 3;

// Not owned: whoever puts a manager keeps it alive for as long as it is put. Null stands for the
// shared one.
const RI::CFontManager* g_popupFontManager = nullptr;

// Draws an item as its preview, in the highlighted text's colour when highlighted.
class PreviewDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem background(option);
    initStyleOption(&background, index);
    // With text and icon cleared, the style draws only the row's background and highlight; left
    // in, the plain name would show beneath the preview.
    background.text.clear();
    background.icon = QIcon();
    const QWidget* widget = option.widget;
    QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);
    QImage preview = index.data(kPreviewRole).value<QImage>();
    if (preview.isNull()) return;
    if (option.state & QStyle::State_Selected) {
      // The ratio is read before tinting and set again after it, so the size below is in logical
      // pixels whatever ratio the tinted image comes with.
      const qreal ratio = preview.devicePixelRatio();
      preview = TintedImage(preview, option.palette.color(QPalette::HighlightedText));
      preview.setDevicePixelRatio(ratio);
    }
    const QSizeF size = preview.deviceIndependentSize();
    // QRect::center() is a whole pixel index, hence the half pixel: in a row 21 high from 0 the
    // centre is 10, and an image 16 high starts at 10 - 8 + 0.5 = 2.5, with 2.5 left below it.
    const QPointF at(option.rect.left() + kItemMarginX, option.rect.center().y() - size.height() / 2.0 + 0.5);
    painter->drawImage(at, preview);
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const QImage preview = index.data(kPreviewRole).value<QImage>();
    if (preview.isNull()) return QStyledItemDelegate::sizeHint(option, index);
    const QSizeF size = preview.deviceIndependentSize();
    // Rounded up before the margins are added, so a fraction is not cut off: 40.2 by 16.5 becomes
    // 41 + 12 = 53 by 17 + 6 = 23.
    return QSize(static_cast<int>(std::ceil(size.width())) + 2 * kItemMarginX,
                 static_cast<int>(std::ceil(size.height())) + 2 * kItemMarginY);
  }
};

// Ignoring case first; names equal but for case in byte order, so that the order is
// always the same.
bool CaseInsensitiveLess(const std::string& a, const std::string& b) {
  // "arial" and "Arial" fold to equal, so the bytes decide and "Arial" comes first, 'A' being 65
  // and 'a' 97.
  const int folded = QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive);
  return folded != 0 ? folded < 0 : a < b;
}

}  // namespace

const RI::CFontManager* PopupFontManager() {
  return g_popupFontManager != nullptr ? g_popupFontManager : RI::CFontManager::Shared();
}

// Answers the replacement itself, null when none was put, so handing the result back restores the
// earlier state exactly.
const RI::CFontManager* SetPopupFontManager(const RI::CFontManager* manager) {
  const RI::CFontManager* previous = g_popupFontManager;
  g_popupFontManager = manager;
  return previous;
}

KyvFontPopUpButton::KyvFontPopUpButton(QWidget* parent) : QComboBox(parent) {
  setItemDelegate(new PreviewDelegate(this));
  // The widest family name would make the panel as wide.
  setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  setMinimumContentsLength(14);
}

// Runs on the preview tasks as well as on the main thread, so it touches no widget.
std::optional<QFont> KyvFontPopUpButton::prepareAttributes(const QString& fontName, double) {
  const RI::CFontManager* manager = PopupFontManager();
  if (manager == nullptr) return std::nullopt;
  const std::shared_ptr<const RI::CFont> face = manager->FontWithName(fontName.toStdString(), kPreviewPixelSize);
  if (!face) return std::nullopt;
  const RI::FontDescription& description = face->GetDescription();
  QFont font;
  // The description's first family and style name the face to Qt; where either list is empty, that
  // part of the QFont stays at its default.
  if (!description.families.empty()) font.setFamily(QString::fromStdString(description.families.front()));
  if (!description.styles.empty()) font.setStyleName(QString::fromStdString(description.styles.front()));
  // Points of the interface, which are the screen's logical pixels.
  font.setPixelSize(kPreviewPixelSize);
  return font;
}

// Works only on a QImage and on values passed in, which is what lets the family previews be drawn
// off the main thread.
QImage KyvFontPopUpButton::previewImage(const QString& title, const std::optional<QFont>& attributes,
                                        const QColor& ink, qreal devicePixelRatio) {
  QFont font;
  if (attributes) {
    font = *attributes;
  } else {
    // As a text without attributes is drawn: the default face at 12.
    font.setPixelSize(12);
  }
  // Measured on an image, not the screen: the tasks drawing previews may not ask it.
  const QImage probe(1, 1, QImage::Format_ARGB32_Premultiplied);
  const QFontMetricsF metrics(font, &probe);
  const QSizeF size = metrics.size(Qt::TextSingleLine, title);
  const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
  // Device pixels, rounded up: 50.3 by 17 at ratio 2 gives 101 by 34. The floor of 1 keeps an
  // empty title from making a null image, which no painter can draw on.
  const int width = std::max(1, static_cast<int>(std::ceil(size.width() * ratio)));
  const int height = std::max(1, static_cast<int>(std::ceil(size.height() * ratio)));
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  // Set before the painter begins, so the drawing below is in logical units and the font keeps its
  // size at any ratio.
  image.setDevicePixelRatio(ratio);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.setFont(font);
  painter.setPen(ink);
  painter.drawText(QRectF(QPointF(0, 0), size), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, title);
  painter.end();
  return image;
}

void KyvFontPopUpButton::fillWithFontsAndFilter(const FamilyFilter& filter) {
  clear();
  const RI::CFontManager* manager = PopupFontManager();
  std::vector<std::string> families = manager != nullptr ? manager->AvailableFontFamilies() : std::vector<std::string>();
  std::sort(families.begin(), families.end(), CaseInsensitiveLess);

  struct Preview {
    QString title;
    QImage image;
  };
  std::vector<Preview> previews;
  for (const std::string& family : families) {
    if (filter && !filter(family)) continue;
    previews.push_back({QString::fromStdString(family), QImage()});
  }
  // Items go in the same order as the vector, so item i and previews[i] belong together. The first
  // one added becomes the current item.
  for (const Preview& preview : previews) addItem(preview.title);

  // Read here and captured by value, since the tasks may not ask a widget. Each task writes only
  // its own element, and the vector does not grow meanwhile.
  const QColor ink = palette().color(QPalette::Text);
  const qreal ratio = devicePixelRatioF();
  // Each family on its own task; this thread waits for all of them.
  QtConcurrent::blockingMap(previews, [ink, ratio](Preview& preview) {
    preview.image = previewImage(preview.title, prepareAttributes(preview.title, kPreviewPixelSize), ink, ratio);
  });
  for (int i = 0; i < static_cast<int>(previews.size()); ++i) setItemData(i, previews[i].image, kPreviewRole);
  useEmptyDisplayedItem();
}

// Drawn one after another on the calling thread, unlike the families.
void KyvFontPopUpButton::fillWithFontStyles(const QString& family) {
  const RI::CFontManager* manager = PopupFontManager();
  const std::vector<RI::FontFamilyMember> members =
      manager != nullptr ? manager->AvailableMembersOfFontFamily(family.toStdString())
                         : std::vector<RI::FontFamilyMember>();
  clear();
  for (const RI::FontFamilyMember& member : members) addItem(QString::fromStdString(member.styleName));
  const QColor ink = palette().color(QPalette::Text);
  const qreal ratio = devicePixelRatioF();
  for (int i = 0; i < static_cast<int>(members.size()); ++i) {
    const QString title = itemText(i);
    // The item is titled by its style name but looked up by the member's font name, since a style
    // such as Bold exists in many families.
    const std::optional<QFont> face =
        prepareAttributes(QString::fromStdString(members[static_cast<std::size_t>(i)].fontName), kPreviewPixelSize);
    setItemData(i, previewImage(title, face, ink, ratio), kPreviewRole);
  }
  useEmptyDisplayedItem();
}

void KyvFontPopUpButton::useEmptyDisplayedItem() { setCellTitle(QString()); }

void KyvFontPopUpButton::setCellTitle(const QString& title) {
  m_cellTitle = title;
  update();
}

// An index outside the list gives a null image.
QImage KyvFontPopUpButton::itemPreview(int index) const { return itemData(index, kPreviewRole).value<QImage>(); }

void KyvFontPopUpButton::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionComboBox option;
  initStyleOption(&option);
  // Replaced after initStyleOption, which fills in the current item's text. Only the option
  // changes, so currentText() still answers the item chosen.
  option.currentText = m_cellTitle;
  option.currentIcon = QIcon();
  painter.drawComplexControl(QStyle::CC_ComboBox, option);
  painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}
