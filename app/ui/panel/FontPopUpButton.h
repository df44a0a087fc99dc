#pragma once
// The lettering's font popups: one lists the installed font families, the other the
// typefaces of one family. Each item keeps its name as its text (what the owner reads as
// the choice) while the menu shows the name set in its own face, and the closed popup
// shows the title its owner gives it, not the chosen item. Family previews are drawn by
// one parallel task per family; filling returns when all are attached. Main thread.
#include <functional>
#include <optional>
#include <string>

#include <QComboBox>
#include <QFont>
#include <QImage>
#include <QString>

namespace KyvSoftware::RorodIdev {
class CFontManager;
}

// The font manager the popups list: the installed fonts' unless another was put. Answers
// the previous one; null goes back to the installed fonts.
const KyvSoftware::RorodIdev::CFontManager* PopupFontManager();
const KyvSoftware::RorodIdev::CFontManager* SetPopupFontManager(const KyvSoftware::RorodIdev::CFontManager* manager);

class KyvFontPopUpButton : public QComboBox {
 public:
  using FamilyFilter = std::function<bool(const std::string& family)>;

  static constexpr int kPreviewPixelSize = 14;

  explicit KyvFontPopUpButton(QWidget* parent = nullptr);

  // The face of that name (PostScript, full or family name) at the preview size; none when
  // no installed face has the name, so that the default face draws. The height is ignored.
  static std::optional<QFont> prepareAttributes(const QString& fontName, double fontHeight);
  // The title drawn in the face into an image of the title's size.
  static QImage previewImage(const QString& title, const std::optional<QFont>& attributes, const QColor& ink,
                             qreal devicePixelRatio);

  void fillWithFonts() { fillWithFontsAndFilter({}); }
  // The families of the font manager ignoring case, those the filter takes (all without
  // one).
  void fillWithFontsAndFilter(const FamilyFilter& filter);
  // The family's members in the font manager's order, titled by their typeface names.
  void fillWithFontStyles(const QString& family);

  // What the closed popup shows; empty after filling.
  const QString& cellTitle() const { return m_cellTitle; }
  void setCellTitle(const QString& title);
  // The preview an item shows in the menu.
  QImage itemPreview(int index) const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void useEmptyDisplayedItem();

  QString m_cellTitle;
};
