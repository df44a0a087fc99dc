// The accessories of the export save chooser: format lists, the name's extension, the
// remembered choices and the enabling of their options.
#include "ui/panel/SavePanels.h"

#include <gtest/gtest.h>

#include <memory>

#include <QComboBox>

#include "app/ui/TestSupport.h"
#include "ui/services/SavePanel.h"

namespace save_panels_test {

namespace {

using Runtime::DefaultsValue;

// The accessory of a chooser whose name field reads name, its view loaded.
template <class Accessory>
std::unique_ptr<Accessory> Loaded(const std::shared_ptr<MemorySavePanel>& panel) {
  auto accessory = std::make_unique<Accessory>();
  // The chooser is set before the view loads, so that loading can put the format's extension on
  // its name and file types.
  accessory->setSavePanel(panel);
  // Called for its effect: the first request for the view builds the popups that the tests then
  // look up.
  accessory->view();
  return accessory;
}

// What choosing the entry of that title does.
void Choose(QComboBox* popup, const QString& title) {
  // Both checks end just this helper. After a failed lookup the test goes on with the earlier
  // choice.
  ASSERT_NE(popup, nullptr);
  const int index = popup->findText(title);
  ASSERT_GE(index, 0) << title.toStdString();
  popup->setCurrentIndex(index);
  // Setting the index does not send activated, which is what a user's pick does, so it is emitted
  // for the accessory to react.
  emit popup->activated(index);
}

QComboBox* Popup(SavePanelBase& accessory, const char* name) {
  // Gives null for a name that no popup of this accessory has, which Choose checks before using
  // it.
  return accessory.view()->findChild<QComboBox*>(QString::fromLatin1(name));
}

// The in-memory defaults are made anew for a test, so a format remembered in one test is not there
// in the next.
class SavePanelsTest : public testing::Test {
 protected:
  Runtime::IUserDefaults& store() { return Runtime::StandardUserDefaults(); }
  ScopedMemoryDefaults defaults_;
};

TEST_F(SavePanelsTest, WithoutRememberedFormatsEachFamilyStartsAtItsDefault) {
  struct Case {
    std::unique_ptr<SavePanelBase> accessory;
    QString title;
    QString extension;
    std::int64_t format;
  };
  // A plain array, because the cases own their accessories through unique_ptr and could not be
  // copied from an initializer list into a vector.
  Case cases[] = {
      {std::make_unique<SavePanelEmbroidery>(), "CORVIAN+ (.zr4)", "zr4", 1},
      {std::make_unique<SavePanelEmbroideryApplique>(), "CORVIAN+ (.zr4)", "zr4", 1},
      {std::make_unique<SavePanelPicture>(), "SVG Scalable Vector Graphic (.svg)", "svg", 8},
      {std::make_unique<SavePanelCutter>(), "SVG Scalable Vector Graphic (.svg)", "svg", 10},
      {std::make_unique<SavePanelQuilting>(), "Patchwise Creator & CORVIAN+ 7KT (.7kt)", "7kt", 13},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.title.toStdString());
    // The name starts with an extension that none of the rows expects, so the changed name shows
    // that loading put the default one in its place.
    const auto panel = std::make_shared<MemorySavePanel>("flower.fyx");
    c.accessory->setSavePanel(panel);
    c.accessory->view();
    EXPECT_EQ(c.accessory->extensions()->currentText(), c.title);
    // The format numbers run across the families and are not positions in a popup: the embroidery
    // default is 1, the picture default 8, the cutter default 10 and the quilting default 13.
    EXPECT_EQ(c.accessory->exportFormat(), c.format);
    EXPECT_EQ(panel->allowedFileTypes(), QStringList{c.extension});
    EXPECT_EQ(panel->nameFieldStringValue(), "flower." + c.extension);
  }
  // Setting up writes nothing.
  EXPECT_TRUE(store().Keys().empty());
  // Rows 0, 2 and 4 are embroidery, picture and quilting. Their popups are counted after the loop
  // because the views are loaded there.
  EXPECT_EQ(cases[0].accessory->extensions()->count(), 7);
  EXPECT_EQ(cases[2].accessory->extensions()->count(), 3);
  EXPECT_EQ(cases[4].accessory->extensions()->count(), 10);
}

TEST_F(SavePanelsTest, TheEmbroideryPopupListsEveryEmbroideryFormatInOrder) {
  // An entry holds the title, the extension and the format number. In this family the number
  // equals the position in the list.
  const std::vector<SavePanelExtension> expected = {
      {"Brelandar Dorlun / Grelo (.zr3)", "zr3", 0},
      {"CORVIAN+ (.zr4)", "zr4", 1},
      {"Brother / Baby Lock / Bernina (.pes)", "pes", 2},
      {"Compucon / Singer (.xxx)", "xxx", 3},
      {"Janome / Singer (.jef)", "jef", 4},
      {"Melco Expanded (.exp)", "exp", 5},
      {"Tajima (.dst)", "dst", 6},
  };
  const auto accessory = Loaded<SavePanelEmbroidery>(std::make_shared<MemorySavePanel>("e"));
  EXPECT_EQ(accessory->formatsHolder(), expected);
  // ASSERT, because the loop below uses the popup's positions to index the expected list.
  ASSERT_EQ(accessory->extensions()->count(), static_cast<int>(expected.size()));
  for (int i = 0; i < accessory->extensions()->count(); ++i)
    EXPECT_EQ(accessory->extensions()->itemText(i), expected[static_cast<std::size_t>(i)].label);
}

TEST_F(SavePanelsTest, ChoosingAFormatRenamesTheFileAndRemembersIt) {
  const auto panel = std::make_shared<MemorySavePanel>("flower.zr4");
  const auto accessory = Loaded<SavePanelEmbroidery>(panel);
  EXPECT_EQ(accessory->keyForFileExtension(), "ExportEmbroideryFormat");
  Choose(accessory->extensions(), "Tajima (.dst)");
  EXPECT_EQ(panel->nameFieldStringValue(), "flower.dst");
  EXPECT_EQ(panel->allowedFileTypes(), QStringList{"dst"});
  // The extension is remembered, not the format number, so the stored value is the text dst.
  EXPECT_EQ(store().Get("ExportEmbroideryFormat"), DefaultsValue("dst"));
  EXPECT_EQ(accessory->exportFormat(), 6);
  // exportFormatEx gives the whole entry, of which exportFormat is the last part.
  EXPECT_EQ(accessory->exportFormatEx(),
            (SavePanelExtension{QStringLiteral("Tajima (.dst)"), QStringLiteral("dst"), 6}));

  // Every extension goes before the new one.
  panel->setNameFieldStringValue("design.zr4.pes");
  Choose(accessory->extensions(), "Brother / Baby Lock / Bernina (.pes)");
  EXPECT_EQ(panel->nameFieldStringValue(), "design.pes");

  // The next accessory starts where this one ended; a chooser that went changes nothing.
  const auto next = Loaded<SavePanelEmbroidery>(std::make_shared<MemorySavePanel>("x"));
  // The new accessory reads pes from the defaults and so starts at format 2 and not at the default
  // 1.
  EXPECT_EQ(next->exportFormat(), 2);
  // With no chooser a pick has no name to change, and it must not be remembered either, so the
  // defaults still say pes.
  accessory->setSavePanel({});
  Choose(accessory->extensions(), "Tajima (.dst)");
  EXPECT_EQ(store().Get("ExportEmbroideryFormat"), DefaultsValue("pes"));
}

TEST_F(SavePanelsTest, ARememberedFormatOutsideTheFamilySelectsTheFirst) {
  store().Set("ExportQuiltingFormat", DefaultsValue("dxf"));
  store().Set("ExportPictureFormat", DefaultsValue("dst"));
  // The remembered dxf gives 11, the first quilting entry, while an empty store would give the
  // default 13. The two fallbacks are different.
  EXPECT_EQ(Loaded<SavePanelQuilting>(std::make_shared<MemorySavePanel>("q"))->exportFormat(), 11);
  // The value dst belongs to the embroidery formats. The picture popup has no entry for it, so it
  // goes to its first, 8.
  EXPECT_EQ(Loaded<SavePanelPicture>(std::make_shared<MemorySavePanel>("p"))->exportFormat(), 8);
}

TEST_F(SavePanelsTest, ThePictureOptionsFollowTheFormat) {
  store().Set("ExportDpi", DefaultsValue(3.0));
  const auto panel = std::make_shared<MemorySavePanel>("p");
  const auto accessory = Loaded<SavePanelPicture>(panel);
  // The remembered 3 is the number behind the popup's entry, whose title is 600 dpi, and not a
  // resolution. Numbers are stored as doubles and read back as whole ones.
  EXPECT_EQ(accessory->pictureDpi(), 3);
  EXPECT_EQ(accessory->pictureJpegQuality(), 1);
  QComboBox* quality = Popup(*accessory, "pictureJpegQuality");
  QComboBox* dpi = Popup(*accessory, "pictureDpi");
  ASSERT_NE(quality, nullptr);
  ASSERT_NE(dpi, nullptr);
  EXPECT_EQ(dpi->currentText(), "600 dpi");
  struct Case {
    const char* title;
    bool quality, dpi;
  };
  // A vector file needs neither option, PNG has a resolution but no quality, and JPEG has both.
  const Case cases[] = {{"SVG Scalable Vector Graphic (.svg)", false, false},
                        {"PNG Portable Network Graphics (.png)", false, true},
                        {"JPEG File Interchange Format (.jpg)", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    Choose(accessory->extensions(), c.title);
    EXPECT_EQ(accessory->pictureJpegQualityIsAvailable(), c.quality);
    EXPECT_EQ(accessory->pictureDpiIsAvailable(), c.dpi);
    // The popups must agree with the accessory's own answers after the format changes, without the
    // view being loaded again.
    EXPECT_EQ(quality->isEnabled(), c.quality);
    EXPECT_EQ(dpi->isEnabled(), c.dpi);
  }
  // The loop ended on JPEG, so the quality popup is enabled here and the format in the values
  // below is 9.
  Choose(quality, "High");
  EXPECT_EQ(accessory->pictureJpegQuality(), 2);
  EXPECT_EQ(store().Get("ExportJpegQuality"), DefaultsValue(2.0));
  // Collects the choices for the export in one value: the format, the quality of 2 just chosen,
  // and the 3 remembered from the defaults.
  const KyvSoftware::RorodIdev::ExportSaveValues values = accessory->saveValues();
  EXPECT_EQ(values.format, 9);
  EXPECT_EQ(values.rasterJpegQuality, 2);
  EXPECT_EQ(values.rasterDpi, 3);
}

TEST_F(SavePanelsTest, TheAppliqueOptionsFollowThePreCutPieces) {
  const auto accessory = Loaded<SavePanelEmbroideryApplique>(std::make_shared<MemorySavePanel>("a"));
  // With nothing remembered the accessory starts at type 1, a file for a cutting machine, with
  // cutter format 10, which is SVG.
  EXPECT_EQ(accessory->embAplqCreatePreCutPieces(), 1);
  EXPECT_EQ(accessory->embAplqCutterFormat(), 10);
  EXPECT_EQ(accessory->unitsOfMeasurement(), 0);
  EXPECT_EQ(accessory->embAplqCutworkNeedleMethod(), 0);
  EXPECT_EQ(accessory->embAplqCutworkNeedleSecurePoints(), 2);
  EXPECT_TRUE(accessory->cutterFormatsIsEnabled());
  // The units are available because both conditions hold: the pieces go to a cutting machine and
  // its format is SVG.
  EXPECT_TRUE(accessory->unitsOfMeasurementIsEnabled());

  // Type 2 swaps the two groups of options: the needle method and the secure points become
  // available, the cutter format and the units do not.
  Choose(Popup(*accessory, "embAplqCreatePreCutPieces"), "Cutwork-needle designs");
  EXPECT_EQ(store().Get("ExportEmbAplqCreatePreCut"), DefaultsValue(2.0));
  EXPECT_TRUE(accessory->cutworkNeedleMethodIsEnabled());
  EXPECT_TRUE(accessory->securePointsIsEnabled());
  EXPECT_FALSE(accessory->cutterFormatsIsEnabled());
  EXPECT_FALSE(accessory->unitsOfMeasurementIsEnabled());
  EXPECT_TRUE(Popup(*accessory, "embAplqCutworkNeedleSecurePoints")->isEnabled());
  EXPECT_FALSE(Popup(*accessory, "embAplqCutterFormat")->isEnabled());

  // Back to type 1 but with DXF. The cutter format is available again while the units are not,
  // which shows that they depend on the format as well as on the type.
  Choose(Popup(*accessory, "embAplqCreatePreCutPieces"), "Cutting-machine file");
  Choose(Popup(*accessory, "embAplqCutterFormat"), "DXF (.dxf)");
  EXPECT_EQ(accessory->embAplqCutterFormat(), 11);
  EXPECT_EQ(store().Get("ExportEmbAplqCutterFmt"), DefaultsValue(11.0));
  EXPECT_TRUE(accessory->cutterFormatsIsEnabled());
  EXPECT_FALSE(accessory->unitsOfMeasurementIsEnabled());
  EXPECT_FALSE(accessory->cutworkNeedleMethodIsEnabled());
  EXPECT_FALSE(Popup(*accessory, "unitsOfMeasurement")->isEnabled());

  // Chosen while the type is 1, for which the needle method is disabled. The value is remembered
  // all the same.
  Choose(Popup(*accessory, "embAplqCutworkNeedleSecurePoints"), "Every 50 mm");
  EXPECT_EQ(store().Get("ExportEmbAplqCutworkSecurePoints"), DefaultsValue(3.0));
  const KyvSoftware::RorodIdev::ExportSaveValues values = accessory->saveValues();
  EXPECT_EQ(values.appliqueCreatePrecutPiecesType, 1);
  EXPECT_EQ(values.appliqueVectorFileFormat, 11);
  // saveValues passes the secure points on as 3 even though the type is 1, so whoever reads the
  // values has to look at the type first.
  EXPECT_EQ(values.appliqueCutworkNeedlesSecurePoints, 3);
}

TEST_F(SavePanelsTest, TheCutterUnitsAreForSVGAndShared) {
  const auto accessory = Loaded<SavePanelCutter>(std::make_shared<MemorySavePanel>("c"));
  EXPECT_TRUE(accessory->unitsOfMeasurementIsEnabled());
  Choose(Popup(*accessory, "unitsOfMeasurement"), "Inches");
  EXPECT_EQ(store().Get("ExportUnitsOfMeasurement"), DefaultsValue(1.0));
  // Leaving SVG disables the units but does not reset them, as the last check of this test shows.
  Choose(accessory->extensions(), "Brother ScanNCut (.fcm)");
  EXPECT_FALSE(accessory->unitsOfMeasurementIsEnabled());
  // A different accessory gets the 1 for inches, because both read the same
  // ExportUnitsOfMeasurement entry.
  EXPECT_EQ(Loaded<SavePanelEmbroideryApplique>(std::make_shared<MemorySavePanel>("a"))->unitsOfMeasurement(), 1);
}

TEST_F(SavePanelsTest, NoSelectionIsFormatNine) {
  const auto accessory = Loaded<SavePanelEmbroidery>(std::make_shared<MemorySavePanel>("e"));
  // An index of -1 clears the popup's selection, so no entry can be given back.
  accessory->extensions()->setCurrentIndex(-1);
  EXPECT_FALSE(accessory->exportFormatEx().has_value());
  // 9 is also the number of JPEG in the picture accessory. exportFormatEx tells the cases apart,
  // since it has no value when nothing is selected.
  EXPECT_EQ(accessory->exportFormat(), 9);
  // A title of no entry is no format either.
  accessory->extensions()->addItem("Something else");
  // Selects the entry just added at the end. It has a title but no format behind it, so a valid
  // popup index alone is not enough.
  accessory->extensions()->setCurrentIndex(accessory->extensions()->count() - 1);
  EXPECT_EQ(accessory->exportFormat(), 9);
}

TEST(SavePanelNames, ExtensionsAreReplacedOrAppended) {
  struct Case {
    const char* name;
    const char* allowed;
    const char* withAllowed;
    const char* forSaving;
  };
  // Choosing a format replaces an extension that is there, and saving appends one where none is.
  // The comparison ignores case, so flower.DST stays. A leading dot starts a hidden name and not
  // an extension, so .hidden becomes .hidden.dst on saving. Of a.b.c just the last part is
  // replaced, and an empty name stays empty.
  const Case cases[] = {{"flower.fyx", "dst", "flower.dst", "flower.dst"},
                        {"flower", "dst", "flower", "flower.dst"},
                        {"flower.DST", "dst", "flower.DST", "flower.DST"},
                        {".hidden", "dst", ".hidden", ".hidden.dst"},
                        {"a.b.c", "pes", "a.b.pes", "a.b.pes"},
                        {"", "dst", "", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(NameWithAllowedExtension(c.name, {c.allowed}), c.withAllowed);
    // The steps run in the order of a save: first the name is adapted to the allowed type, then
    // that result is completed.
    EXPECT_EQ(NameForSaving(NameWithAllowedExtension(c.name, {c.allowed}), {c.allowed}), c.forSaving);
  }
  // Removes one extension, the last, unlike a pick in the format popup, which removes them all
  // before adding the new one.
  EXPECT_EQ(DeletingPathExtension("design.zr4.pes"), "design.zr4");
  // A dot with nothing after it gives an empty extension.
  EXPECT_EQ(PathExtension("name."), "");
}

}  // namespace

}  // namespace save_panels_test
