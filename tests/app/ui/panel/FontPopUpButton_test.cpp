// The lettering's font popups: families ignoring case and filtered, typefaces in the font
// manager's order, each item named by its title and shown as a preview in its face.
#include "ui/panel/FontPopUpButton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ui/FakeFonts.h"
#include "app/ui/TestSupport.h"

namespace font_pop_up_button_test {

namespace {

// Lists the texts from top to bottom, so that one comparison checks the count, the names and their
// order.
QStringList Titles(const QComboBox& popup) {
  QStringList titles;
  for (int i = 0; i < popup.count(); ++i) titles << popup.itemText(i);
  return titles;
}

TEST(FontPopUpButtonTest, FamiliesAreSortedIgnoringCaseAndFiltered) {
  const ScopedFakeFonts fonts(ScopedFakeFonts::Families({"Beta", "alpha", "Gamma", "apex", "beta", "Beta"}));
  KyvFontPopUpButton popup;
  popup.fillWithFonts();
  // The six names give five items: the repeated "Beta" appears once, while "beta" differs by case
  // and stays. A plain byte order would put "Beta" and "Gamma" ahead of "alpha".
  EXPECT_EQ(Titles(popup), (QStringList{"alpha", "apex", "Beta", "beta", "Gamma"}));
  for (int i = 0; i < popup.count(); ++i) EXPECT_FALSE(popup.itemPreview(i).isNull()) << i;
  // Filling the popup chooses nothing, so the title stays empty although there are items.
  EXPECT_EQ(popup.cellTitle(), QString());

  // The filter returns true for a family to keep. Filling again replaces the old items: of the
  // five, "alpha" and "apex" drop out and three remain.
  popup.fillWithFontsAndFilter([](const std::string& family) { return family.front() != 'a'; });
  EXPECT_EQ(Titles(popup), (QStringList{"Beta", "beta", "Gamma"}));

  // A title is set first, so that the empty one expected below shows that filling clears it.
  popup.setCellTitle(QStringLiteral("Beta"));
  popup.fillWithFontsAndFilter([](const std::string&) { return false; });
  EXPECT_EQ(popup.count(), 0);
  EXPECT_EQ(popup.cellTitle(), QString());
}

TEST(FontPopUpButtonTest, EveryFamilyOfManyGetsItsPreview) {
  std::vector<std::string> names;
  for (int i = 0; i < 300; ++i) names.push_back("Family " + std::to_string(i));
  const ScopedFakeFonts fonts(ScopedFakeFonts::Families(names));
  KyvFontPopUpButton popup;
  popup.fillWithFonts();
  ASSERT_EQ(popup.count(), 300);
  for (int i = 0; i < popup.count(); ++i) {
    // The width below is measured in device-independent units, so the limit of 20 means the same
    // at any pixel ratio: an image 60 pixels wide at a ratio of 2 counts as 30.
    const QImage preview = popup.itemPreview(i);
    ASSERT_FALSE(preview.isNull()) << i;
    // Wide enough for the name it shows.
    EXPECT_GT(preview.deviceIndependentSize().width(), 20.0) << i;
  }
}

TEST(FontPopUpButtonTest, AFamilyOfFourMembersGivesFourTypefacesEachInItsFace) {
  // The last entry shares the title "Bold" with a member of "Quad" but has another family and
  // face, so a lookup by title alone could pick the wrong one.
  const ScopedFakeFonts fonts({{"Quad", "Book", "Quad-Book", DejaVuFile("DejaVuSans.ttf")},
                               {"Quad", "Oblique", "Quad-Oblique", DejaVuFile("DejaVuSans-Oblique.ttf")},
                               {"Quad", "Bold", "Quad-Bold", DejaVuFile("DejaVuSans-Bold.ttf")},
                               {"Quad", "Unbacked", "Quad-Unbacked", ""},
                               {"Other", "Bold", "Other-Bold", DejaVuFile("DejaVuSerif-Bold.ttf")}});
  KyvFontPopUpButton popup;
  popup.fillWithFontStyles(QStringLiteral("Quad"));
  // The order is that of the list above; sorting by title would put "Bold" before "Book".
  ASSERT_EQ(Titles(popup), (QStringList{"Book", "Oblique", "Bold", "Unbacked"}));
  EXPECT_EQ(popup.cellTitle(), QString());
  const QImage book = popup.itemPreview(0);
  const QImage bold = popup.itemPreview(2);
  ASSERT_FALSE(book.isNull());
  ASSERT_FALSE(bold.isNull());
  // Each title in its own member's face; a member no font backs in the default face.
  EXPECT_EQ(bold, KyvFontPopUpButton::previewImage(QStringLiteral("Bold"),
                                                   KyvFontPopUpButton::prepareAttributes(QStringLiteral("Quad-Bold"), 14),
                                                   popup.palette().color(QPalette::Text), popup.devicePixelRatioF()));
  // The counterpart of the comparison above: if the default face drew "Bold" identically, that
  // equality would prove nothing. Colour and pixel ratio are taken from the popup, so the face is
  // the only difference.
  EXPECT_NE(bold, KyvFontPopUpButton::previewImage(QStringLiteral("Bold"), std::nullopt,
                                                   popup.palette().color(QPalette::Text), popup.devicePixelRatioF()));
  EXPECT_EQ(popup.itemPreview(3), KyvFontPopUpButton::previewImage(QStringLiteral("Unbacked"), std::nullopt,
                                                                   popup.palette().color(QPalette::Text),
                                                                   popup.devicePixelRatioF()));
  // An unknown family leaves the popup empty, without the four typefaces of the previous filling.
  popup.fillWithFontStyles(QStringLiteral("Nobody"));
  EXPECT_EQ(popup.count(), 0);
}

// Works on the machine's own fonts, so it needs DejaVu installed. The first assertion also shows
// that no earlier test left its fake font manager in place.
TEST(FontPopUpButtonTest, ThePreviewFaceIsTheInstalledFontOfThatName) {
  // The installed fonts, DejaVu among them.
  ASSERT_EQ(SetPopupFontManager(nullptr), nullptr);
  // The size asked for does not carry through: 99 comes back as 14 pixels.
  const std::optional<QFont> family = KyvFontPopUpButton::prepareAttributes(QStringLiteral("DejaVu Sans"), 99);
  ASSERT_TRUE(family.has_value());
  EXPECT_EQ(family->family(), QStringLiteral("DejaVu Sans"));
  EXPECT_EQ(family->pixelSize(), 14);
  // This is the name of a single face and not of a family, and it must lead to the bold style.
  const std::optional<QFont> bold = KyvFontPopUpButton::prepareAttributes(QStringLiteral("DejaVuSans-Bold"), 0);
  ASSERT_TRUE(bold.has_value());
  EXPECT_EQ(bold->styleName(), QStringLiteral("Bold"));
  // An unknown name gives no value, where a QFont made from it would quietly fall back to a
  // substitute.
  EXPECT_FALSE(KyvFontPopUpButton::prepareAttributes(QStringLiteral("No Such Family"), 14).has_value());

  KyvFontPopUpButton popup;
  popup.fillWithFonts();
  // findText gives -1 for a missing title, which the assertions below catch before the index is
  // used.
  const int mono = popup.findText(QStringLiteral("DejaVu Sans Mono"));
  const int serif = popup.findText(QStringLiteral("DejaVu Serif"));
  ASSERT_GE(mono, 0);
  ASSERT_GE(serif, 0);
  // The titles stay the names; the previews differ by face.
  EXPECT_NE(popup.itemPreview(mono), popup.itemPreview(serif));
  // The face is 14 pixels high, so a lower preview would cut it off.
  EXPECT_GE(popup.itemPreview(mono).deviceIndependentSize().height(), 14.0);
}

}  // namespace

}  // namespace font_pop_up_button_test
