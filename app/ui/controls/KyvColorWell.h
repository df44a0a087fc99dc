#pragma once
// A colour well: a button showing its colour that opens a colour panel, whose choices it
// takes at once and reports through its action. It can also show that there is no single
// colour (indeterminate): filled with its colour (the control colour, as its callers set
// it) under the overlay image "TabDesignOverlayMixedValues". Main thread only.
#include <cstdint>
#include <functional>
#include <optional>

#include <QAbstractButton>
#include <QColor>
#include <QColorDialog>
#include <QPointer>

class KyvColorWell : public QAbstractButton {
 public:
  static constexpr const char* kOverlayImageName = "TabDesignOverlayMixedValues";
  static constexpr int kOverlaySize = 16;

  explicit KyvColorWell(QWidget* parent = nullptr);
  ~KyvColorWell() override;

  QColor color() const { return m_color; }
  // Shows the colour; sends no action.
  void setColor(const QColor& color);
  // Sent after each colour the user chose in the panel.
  void setAction(std::function<void(KyvColorWell&)> action) { m_action = std::move(action); }

  // Empty: the colour is shown. Engaged (with the caller's symbol, which the drawing does
  // not look at): the overlay is shown.
  void setIsIndeterminate(std::optional<std::uint8_t> indeterminate);
  std::optional<std::uint8_t> isIndeterminate() const { return m_isIndeterminate; }

  // Opens the colour panel on the well's colour, as a click does.
  void activate();
  // Null until the well was first activated.
  QColorDialog* colorPanel() const { return m_panel; }

  // The rectangle inside the well's bezel, where the colour shows.
  QRectF wellInsideRect() const;
  // The 16 x 16 overlay centred on the truncated centre of the inside rectangle.
  static QRect OverlayRect(const QRectF& inside);

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  // The colour, or, while indeterminate, the colour copied over the rectangle and the
  // overlay on top.
  virtual void drawWellInside(QPainter& painter, const QRectF& inside);

 private:
  void PanelColorChanged(const QColor& color);

  QColor m_color = Qt::black;
  std::optional<std::uint8_t> m_isIndeterminate;
  std::function<void(KyvColorWell&)> m_action;
  QPointer<QColorDialog> m_panel;
};

// The overlay of indeterminate wells, registered under its name unless the application
// has its own.
void RegisterColorWellImages();
