/*
 * Draws the well and keeps its colour in step with a colour panel that is made at the first
 * activation and reused while it exists. A click leads to activate(), which loads the well's
 * colour into the panel with the panel's signals blocked. A choice in the panel comes back through
 * PanelColorChanged(), which stores it, asks for a repaint and then calls the action. Painting
 * puts the colour, with the mixed-values overlay on top while indeterminate, inside a push button
 * bezel.
 */
#include "ui/controls/KyvColorWell.h"

#include <cmath>

#include <QColorDialog>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionButton>
#include <QStylePainter>

#include "ui/controls/NamedImages.h"

namespace {

// A grey disc with a white dash, drawn at twice its 16 points: "more than one value".
QImage MixedValuesOverlay() {
  // A new QImage holds uninitialised pixels, so it is cleared first. The pixel ratio is set before
  // the painter opens, so the coordinates below are in points: the 14 point disc with its 1 point
  // pen covers 0.5 to 15.5 and is not cut off.
  QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  image.setDevicePixelRatio(2.0);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(255, 255, 255, 220), 1.0));
  painter.setBrush(QColor(70, 70, 70, 230));
  painter.drawEllipse(QRectF(1.0, 1.0, 14.0, 14.0));
  painter.setPen(QPen(Qt::white, 2.0, Qt::SolidLine, Qt::RoundCap));
  painter.drawLine(QPointF(4.5, 8.0), QPointF(11.5, 8.0));
  return image;
}

}  // namespace

void RegisterColorWellImages() {
  if (!ImageNamed(KyvColorWell::kOverlayImageName)) {
    RegisterImage(KyvColorWell::kOverlayImageName, {MixedValuesOverlay(), false});
  }
}

KyvColorWell::KyvColorWell(QWidget* parent) : QAbstractButton(parent) {
  RegisterColorWellImages();
  setFocusPolicy(Qt::StrongFocus);
  connect(this, &QAbstractButton::clicked, this, [this] { activate(); });
}

// The panel is a child of the window, not of the well, so the well has to delete it. If the window
// deleted it first, the QPointer is null and the delete does nothing.
KyvColorWell::~KyvColorWell() { delete m_panel; }

void KyvColorWell::setColor(const QColor& color) {
  m_color = color;
  update();
}

void KyvColorWell::setIsIndeterminate(std::optional<std::uint8_t> indeterminate) {
  m_isIndeterminate = indeterminate;
  update();
}

void KyvColorWell::activate() {
  if (m_panel == nullptr) {
    // A panel of the well's own, beside its window; it follows the user's choice at once.
    m_panel = new QColorDialog(window());
    m_panel->setOption(QColorDialog::NoButtons);
    m_panel->setWindowModality(Qt::NonModal);
    connect(m_panel, &QColorDialog::currentColorChanged, this, [this](const QColor& color) { PanelColorChanged(color); });
  }
  // Setting the panel's colour is no choice of the user's.
  const QSignalBlocker quiet(m_panel.data());
  m_panel->setCurrentColor(m_color);
  m_panel->show();
  m_panel->raise();
  m_panel->activateWindow();
}

// The colour is stored before the action runs, so the action reads the new one from color(). The
// indeterminate state stays as it was.
void KyvColorWell::PanelColorChanged(const QColor& color) {
  if (!color.isValid()) return;
  m_color = color;
  update();
  if (m_action) m_action(*this);
}

QRectF KyvColorWell::wellInsideRect() const { return QRectF(rect()).adjusted(4.0, 4.0, -4.0, -4.0); }

// At the 44 x 24 size hint the inside is (4, 4, 36, 16) and its centre (22, 12), so the overlay
// lands at (14, 4) and just fills the height.
QRect KyvColorWell::OverlayRect(const QRectF& inside) {
  const int cx = static_cast<int>(std::trunc(inside.x() + inside.width() * 0.5));
  const int cy = static_cast<int>(std::trunc(inside.y() + inside.height() * 0.5));
  const int half = kOverlaySize / 2;
  return QRect(cx - half, cy - half, kOverlaySize, kOverlaySize);
}

QSize KyvColorWell::sizeHint() const { return QSize(44, 24); }

void KyvColorWell::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionButton bezel;
  bezel.initFrom(this);
  if (isDown()) bezel.state |= QStyle::State_Sunken;
  painter.drawControl(QStyle::CE_PushButtonBevel, bezel);
  drawWellInside(painter, wellInsideRect());
}

void KyvColorWell::drawWellInside(QPainter& painter, const QRectF& inside) {
  painter.save();
  // Tests only whether there is a value, so an engaged 0 counts as indeterminate too.
  if (!m_isIndeterminate) {
    painter.fillRect(inside, isEnabled() ? m_color : m_color.lighter(130));
    painter.setPen(QPen(palette().color(QPalette::Mid), 1.0));
    painter.setBrush(Qt::NoBrush);
    // The half point inset keeps the 1 point outline within the inside rectangle.
    painter.drawRect(inside.adjusted(0.5, 0.5, -0.5, -0.5));
    painter.restore();
    return;
  }
  // Source mode replaces the bezel's pixels, alpha included, where the branch above blends a
  // translucent colour with them. SourceOver has to be back before the overlay is drawn, or its
  // transparent corners would erase the colour.
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.fillRect(inside, m_color);
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  if (const std::optional<NamedImage> overlay = ImageNamed(kOverlayImageName)) {
    painter.drawImage(QRectF(OverlayRect(inside)), overlay->image);
  }
  painter.restore();
}
