// The Export tab of a document window as a user meets it: modes, options, the preview on
// the canvas and the save run with its chooser, questions and alerts.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QMessageBox>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "app/ui/TestSupport.h"
#include "app/ui/canvas/CanvasTestSupport.h"
#include "app/ui/panel/ExportRunSupport.h"
#include "core/BackgroundRunner.h"
#include "core/ExportTabState.h"
#include "core/OnlineAddresses.h"
#include "core/OnlineHelp.h"
#include "core/Preferences.h"
#include "export/ExportTestDrawings.h"
#include "ui/controls/ActionBridge.h"
#include "ui/controls/KyvColorWell.h"
#include "ui/controls/ViewColors.h"
#include "ui/panel/ControlPanel.h"
#include "ui/services/DialogService.h"
#include "ui/services/ExternalServices.h"
#include "ui/window/AppDelegate.h"
#include "ui/window/Document.h"
#include "ui/window/DocumentController.h"
#include "ui/window/DocumentWindow.h"

namespace export_tab_test {

namespace {

using namespace CanvasTesting;
using KyvSoftware::optional;
using KyvSoftware::RorodIdev::EExportMode;
using KyvSoftware::RorodIdev::ExportParam;
using KyvSoftware::RorodIdev::IDocument;
using KyvSoftware::RorodIdev::IExport;
using KyvSoftware::RorodIdev::Preferences;

// An export of fixed files: the first takes the chosen name, the others their own.
class FilesExport final : public IExport {
 public:
  // The list sets how many files there are and the names of those after the first. Entry 0 is not
  // read: {"", "second.txt"} gives one file without a name and one called second.txt.
  explicit FilesExport(std::vector<std::string> names) : m_names(std::move(names)) {}
  bool Process() override { return true; }
  optional<std::vector<FileBytesAndName>> GetAllFileBytes(const std::string&) override {
    std::vector<FileBytesAndName> files;
    for (std::size_t i = 0; i < m_names.size(); ++i) {
      FileBytesAndName file;
      // Each file holds "new", while the tests put "old" into the files already there, so the
      // contents tell whether a file was replaced.
      file.bytes = {'n', 'e', 'w'};
      // A file left without a name is the one saved under the name chosen in the chooser.
      if (i > 0) file.name = m_names[i];
      files.push_back(std::move(file));
    }
    return files;
  }
  void SetParameter(std::string, ExportParam) override {}
  // No preview at all, which the canvas test uses to see the kept pixels dropped.
  optional<PreviewImage> GetPreviewImage(bool) override { return {}; }
  std::string LastFailure() const override { return {}; }

 private:
  std::vector<std::string> m_names;
};

// Gives an empty string for a file that cannot be opened as well as for an empty one; where the
// difference matters the tests also ask QFile::exists.
std::string Contents(const QString& path) {
  std::ifstream in(QFile::encodeName(path).toStdString(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces what the file held. The unnamed stream is closed at the end of the statement, so the
// text is on disk when the next line runs.
void Write(const QString& path, const std::string& text) {
  std::ofstream(QFile::encodeName(path).toStdString(), std::ios::binary) << text;
}

// What choosing the entry of that title does.
void Choose(QComboBox* popup, const QString& title) {
  // A failed ASSERT here leaves Choose and not the calling test, which goes on with the entry
  // unchanged.
  ASSERT_NE(popup, nullptr);
  const int index = popup->findText(title);
  ASSERT_GE(index, 0) << title.toStdString();
  popup->setCurrentIndex(index);
  // Qt sends activated for a choice by the user and not for setCurrentIndex, so it is sent by hand
  // for whatever listens to it.
  emit popup->activated(index);
}

// Declared early because the fixture names it in a method's parameter; a shared pointer to it
// needs no complete type there.
struct TimedGate;

// Shared ground for the tests: defaults in memory, scripted dialogs and a clock that moves by
// Advance. The controller is the last member and so is destroyed first, while the things its
// windows use still exist.
class ExportTabTest : public testing::Test {
 protected:
  ExportTabTest() : controller_([] { return std::make_unique<Document>(); }) { Runtime::SetMainScheduler(&scheduler_); }
  ~ExportTabTest() override {
    // Marks each drawing as unchanged before closing, so no unsaved change stands in the way of
    // the shutdown.
    for (DocumentBase* document : controller_.Documents()) document->UpdateChangeCount(DocumentBase::ChangeCleared);
    controller_.CloseAllDocuments();
    // Lets the events that closing has queued run while the scheduler is still set; it is taken
    // away after that.
    ProcessEvents();
    Runtime::SetMainScheduler(nullptr);
  }

  // A window with the red square and the blue line of the export tests.
  Document& NewDocument(bool withDrawing = true) {
    // The cast holds because the factory given to the controller makes nothing but Document
    // objects. The controller keeps the document; callers get a reference that is good until it is
    // closed.
    auto* document = static_cast<Document*>(controller_.NewDocument());
    if (withDrawing) {
      KyvSoftware::RorodIdev::ExportTesting::AddRedSquareAndBlueLine(*document->pdDoc()->RootNode()->Get());
    }
    ProcessEvents();
    return *document;
  }

  template <class Widget>
  static Widget* Find(ControlPanel& panel, const char* name) {
    // The tab's controls, made as when it is first shown.
    panel.loadPage(ControlPanel::kExportTabIndex);
    // Gives null when no control has that name or it is of another type. Because the page is
    // loaded first, a control can be looked up before the tab was ever opened.
    return panel.view()->findChild<Widget*>(QString::fromLatin1(name));
  }

  // A window on the Export tab whose export makes its files, the chosen one and
  // "second.txt", once the gate lets it; its saves go into the folder as "first.svg".
  Document& WindowWithGatedFiles(const std::shared_ptr<TimedGate>& gate, const QTemporaryDir& folder);

  // Switches to the tab and waits for the run this starts. On a tab that is already current the
  // switch does nothing, and just the wait remains.
  static void ShowExportTab(ControlPanel& panel) {
    panel.tabView()->setCurrentIndex(ControlPanel::kExportTabIndex);
    Settle(panel);
  }
  // The result of a run comes through the event loop, so checks on it have to follow this wait. A
  // timeout is recorded as a failure but ends this helper only, not the test.
  static void Settle(ControlPanel& panel) { ASSERT_TRUE(WaitForExportRun(panel.ets())); }

  ScopedMemoryDefaults defaults_;
  ScriptedDialogs dialogs_;
  // Stands still until a test advances it, so delayed work such as the rebuild after an option
  // change happens at an exact moment.
  Runtime::ManualScheduler scheduler_;
  DocumentController controller_;
};

TEST_F(ExportTabTest, EnteringTheTabProcessesTheModeAndTheCanvasShowsItsPreview) {
  Document& document = NewDocument();
  ControlPanel& panel = *document.controlPanel();
  LXView& canvas = *document.mainView();
  auto* exportButton = Find<QPushButton>(panel, "exportButton");
  ASSERT_NE(exportButton, nullptr);
  // Finding the button has loaded the page, but the tab has not been entered: nothing is processed
  // yet, so there is nothing to export.
  EXPECT_FALSE(exportButton->isEnabled());

  ShowExportTab(panel);
  EXPECT_EQ(panel.ets().mode(), EExportMode::Picture);
  EXPECT_TRUE(panel.exportProcessingSucceeded());
  EXPECT_TRUE(exportButton->isEnabled());
  EXPECT_TRUE(Find<QRadioButton>(panel, "exportPictureIsEnabled")->isChecked());
  EXPECT_FALSE(Find<QRadioButton>(panel, "exportEmbroideryFilledIsEnabled")->isChecked());
  for (const char* group : {"embroideryOptions", "cuttingOptions", "appliqueOptions", "quiltingOptions"}) {
    EXPECT_TRUE(Find<QGroupBox>(panel, group)->isHidden()) << group;
  }

  // The picture of the drawing where the drawing is, nothing of the grid around it.
  const QImage image = Rendered(canvas);
  // The two document points lie on the red square and on the blue line, and are looked up in the
  // rendered image through the canvas's own mapping.
  const QColor red = PixelAtDocumentPoint(canvas, image, 60, 60);
  EXPECT_TRUE(Near(red, Rgb(0xFFFF0000u), 8)) << red.name().toStdString();
  const QColor blue = PixelAtDocumentPoint(canvas, image, 60, 170);
  EXPECT_TRUE(blue.blue() > 200 && blue.red() < 80) << blue.name().toStdString();
  const QColor canvasColour = ToQColor(Preferences::kCanvasColorDefault);
  // This point is outside the drawing and on a grid line. The plain canvas colour here means the
  // grid is not drawn; the same point in the Design tab must differ, which shows that it does lie
  // on a line.
  EXPECT_TRUE(Near(PixelAtDocumentPoint(canvas, image, -200, -350), canvasColour));
  // Back in the Design tab the grid line is drawn there again.
  panel.tabView()->setCurrentIndex(0);
  EXPECT_FALSE(Near(PixelAtDocumentPoint(canvas, Rendered(canvas), -200, -350), canvasColour));
}

TEST_F(ExportTabTest, ModesShowTheirOptionsAndTheChosenModeRebuildsWhenClickedAgain) {
  Document& document = NewDocument();
  ControlPanel& panel = *document.controlPanel();
  ShowExportTab(panel);
  int builds = 0;
  // Counts the changes of the success flag. A run that replaces an earlier export reports two, one
  // when the old result is dropped and one when the new one is ready, so two runs make four.
  const std::uint32_t id = panel.ets().DidChange().AddObserver([&](const std::string& key) {
    if (key == ExportTabState::kProcessingSucceededKey) ++builds;
  });

  auto* applique = Find<QRadioButton>(panel, "exportEmbroideryAppliqueIsEnabled");
  // The click starts the run, but its result needs the event loop. Nothing pumps events before
  // Settle, so the checks in between see the run under way however fast it is.
  applique->click();
  // One mode checked at once, while its run is under way.
  EXPECT_EQ(panel.ets().mode(), EExportMode::EmbroideryApplique);
  EXPECT_TRUE(applique->isChecked());
  EXPECT_FALSE(Find<QRadioButton>(panel, "exportPictureIsEnabled")->isChecked());
  EXPECT_TRUE(panel.ets().runIsUnderWay());
  EXPECT_EQ(panel.exportStatusText(), "Processing\u2026");
  EXPECT_FALSE(Find<QProgressBar>(panel, "exportProgress")->isHidden());
  Settle(panel);
  EXPECT_TRUE(Find<QProgressBar>(panel, "exportProgress")->isHidden());
  EXPECT_EQ(panel.exportStatusText(), "");
  EXPECT_TRUE(panel.exportProcessingSucceeded()) << panel.exportStatusText().toStdString();
  EXPECT_FALSE(Find<QGroupBox>(panel, "embroideryOptions")->isHidden());
  EXPECT_FALSE(Find<QGroupBox>(panel, "appliqueOptions")->isHidden());
  EXPECT_TRUE(Find<QGroupBox>(panel, "cuttingOptions")->isHidden());
  EXPECT_TRUE(Find<QGroupBox>(panel, "quiltingOptions")->isHidden());
  EXPECT_EQ(builds, 2);  // dropped, then processed

  // A click on the chosen mode: unchecked for a moment, then chosen and built again.
  applique->click();
  EXPECT_FALSE(applique->isChecked());
  // The button is checked again by a delayed task. The manual clock has to pass that delay, and 11
  // ms is enough.
  scheduler_.Advance(0.011);
  EXPECT_TRUE(applique->isChecked());
  EXPECT_EQ(panel.ets().mode(), EExportMode::EmbroideryApplique);
  Settle(panel);
  EXPECT_EQ(builds, 4);

  Find<QRadioButton>(panel, "exportCuttingMachineIsEnabled")->click();
  EXPECT_FALSE(Find<QGroupBox>(panel, "cuttingOptions")->isHidden());
  EXPECT_TRUE(Find<QGroupBox>(panel, "embroideryOptions")->isHidden());
  // Clicked while the run of the cutting mode may still be going: the option groups follow the
  // chosen mode and do not wait for a result.
  Find<QRadioButton>(panel, "exportQuiltingRobotIsEnabled")->click();
  EXPECT_FALSE(Find<QGroupBox>(panel, "quiltingOptions")->isHidden());
  EXPECT_TRUE(Find<QGroupBox>(panel, "cuttingOptions")->isHidden());
  // The last run has to end first, since its notifications still reach the observer. The observer
  // holds a reference to the local counter and must be gone before the test returns, as the
  // document lives on until the fixture is destroyed.
  Settle(panel);
  panel.ets().DidChange().RemoveObserver(id);
}

TEST_F(ExportTabTest, EachOptionGroupAndTheExportHaveAHelpButtonOpeningTheirTopic) {
  // Starts from the built-in help address, which the expected addresses are built from; it is done
  // again at the end so that no help setting is carried into another test.
  Runtime::ForgetHelpSettings();
  std::vector<QString> opened;
  // Records the addresses instead of opening a browser. The earlier opener is kept and put back,
  // since this one refers to a local vector.
  UrlOpener previous = SetUrlOpener([&opened](const QUrl& url) {
    opened.push_back(url.toString());
    return true;
  });
  {
    AppDelegate delegate;
    // The help buttons' actions are looked for along this chain, and the delegate has to be in it
    // to answer them. The chain is emptied again before the delegate goes out of scope.
    SetApplicationChain([&delegate] { return std::vector<Runtime::IActionTarget*>{delegate.actionTarget()}; });
    ControlPanel& panel = *NewDocument(false).controlPanel();
    ShowExportTab(panel);
    // Each group shown by a mode that has it, its button clicked.
    const struct {
      const char* mode;
      const char* help;
    } clicks[] = {{"exportEmbroideryAppliqueIsEnabled", "panel_exporttab_embroidery_options_help"},
                  {"exportEmbroideryAppliqueIsEnabled", "panel_exporttab_applique_options_help"},
                  {"exportCuttingMachineIsEnabled", "panel_exporttab_cutter_options_help"},
                  {"exportQuiltingRobotIsEnabled", "panel_exporttab_quilting_options_help"},
                  {"exportPictureIsEnabled", "panel_exporttab_exported_file_type_help"}};
    for (const auto& click : clicks) {
      // A click on a mode already chosen would uncheck it until the clock moves and start another
      // build, so the second applique entry leaves the button alone.
      if (!Find<QRadioButton>(panel, click.mode)->isChecked()) Find<QRadioButton>(panel, click.mode)->click();
      auto* help = Find<QPushButton>(panel, click.help);
      ASSERT_NE(help, nullptr) << click.help;
      // Asks whether the button would show if the panel did, so a hidden option group is noticed
      // even when the window is not on the screen.
      EXPECT_TRUE(help->isVisibleTo(panel.view())) << click.help;
      EXPECT_EQ(help->text(), "?");
      QTest::mouseClick(help, Qt::LeftButton);
    }
    SetApplicationChain({});
    // Back to applique for the picture, because this mode shows two option groups with their help
    // buttons.
    Find<QRadioButton>(panel, "exportEmbroideryAppliqueIsEnabled")->click();
    ProcessEvents();
    const QString folder = QStringLiteral(FYX_BUILD_DIR "/screenshots");
    QDir().mkpath(folder);
    EXPECT_TRUE(panel.view()->grab().save(folder + "/export-tab-help-buttons.png", "PNG"));
  }
  SetUrlOpener(std::move(previous));
  Runtime::ForgetHelpSettings();
  const QString pages = QString::fromUtf8(Runtime::BuiltInHelpBaseAddress()) + "index.html#rhmapid=";
  // One address for each click, in the order of the table above; an extra, missing or swapped one
  // fails the comparison.
  EXPECT_EQ(opened, (std::vector<QString>{pages + "ExportTab_EmbroideryOptions", pages + "ExportTab_AppliqueOptions",
                                          pages + "ExportTab_CuttingOptions", pages + "ExportTab_QuiltingOptions",
                                          pages + "ExportTab_ExportButton"}));
}

TEST_F(ExportTabTest, OptionControlsEditTheOptionsAndTheExportFollowsASecondLater) {
  Document& document = NewDocument();
  ControlPanel& panel = *document.controlPanel();
  ShowExportTab(panel);
  Find<QRadioButton>(panel, "exportEmbroideryOutlinesIsEnabled")->click();
  Settle(panel);
  // Counted from after the mode's own run, so what is counted below comes from the option edits.
  int builds = 0;
  const std::uint32_t id = panel.ets().DidChange().AddObserver([&](const std::string& key) {
    if (key == ExportTabState::kProcessingSucceededKey) ++builds;
  });

  auto* fabric = Find<QComboBox>(panel, "embroideryFabric");
  EXPECT_EQ(fabric->currentText(), "Woven");
  Choose(fabric, "Fleece");
  EXPECT_EQ(panel.exportOptions().embroideryFabric(), 3);
  // The option is stored at once under its own key and as a floating-point number, so index 3 is
  // read back as 3.0.
  EXPECT_EQ(Runtime::StandardUserDefaults().Get("eo_embroideryFabric"), Runtime::DefaultsValue(3.0));

  // The fixed line is editable once all outlines take it; its length or width by its type.
  auto* line = Find<QWidget>(panel, "fixedLine");
  EXPECT_FALSE(line->isEnabled());
  // This option opens the fixed line; which of its two sizes can be edited then depends on the
  // line type, the length at first and the width after Satin.
  Find<QCheckBox>(panel, "identicalLines")->click();
  EXPECT_TRUE(panel.exportOptions().identicalLines());
  EXPECT_TRUE(line->isEnabled());
  auto* length = Find<QComboBox>(panel, "stitchLength");
  auto* width = Find<QComboBox>(panel, "satinWidth");
  EXPECT_TRUE(length->isEnabled());
  EXPECT_FALSE(width->isEnabled());
  Choose(Find<QComboBox>(panel, "lineType"), "Satin");
  EXPECT_FALSE(length->isEnabled());
  EXPECT_TRUE(width->isEnabled());
  ASSERT_EQ(width->count(), 9);
  EXPECT_EQ(width->itemText(1), "1.5 mm");
  Choose(width, "4 mm");
  // The option counts tenths of a millimetre, so "4 mm" becomes 40.
  EXPECT_EQ(panel.exportOptions().satinWidthIn0p1mm(), 40u);

  // The clock has stood still during the edits, so 0.99 s is just short of the one second delay
  // and the next 0.02 s pass it. All the edits together then cause one rebuild, which is two
  // changes of the flag.
  scheduler_.Advance(0.99);
  EXPECT_EQ(builds, 0);
  scheduler_.Advance(0.02);
  Settle(panel);
  EXPECT_EQ(builds, 2);
  EXPECT_TRUE(panel.exportProcessingSucceeded()) << panel.exportStatusText().toStdString();

  // The lengths follow the units.
  Preferences::SetPrefSetting("units", Runtime::DefaultsValue(1.0));
  // The popups are filled again when the observers are told of the change. The labels turn to
  // inches, while index 6, the entry chosen as 4 mm, stays selected.
  KyvSoftware::RorodIdev::g_prefsChangesNotify.Notify(Preferences());
  EXPECT_EQ(width->itemText(8), "0.24\"");
  EXPECT_EQ(width->currentIndex(), 6);
  panel.ets().DidChange().RemoveObserver(id);
}

TEST_F(ExportTabTest, TheLineColourWellShowsAndSetsTheEmbroideryColour) {
  Document& document = NewDocument();
  ControlPanel& panel = *document.controlPanel();
  auto* well = Find<KyvColorWell>(panel, "embroideryRGB");
  ASSERT_NE(well, nullptr);
  EXPECT_EQ(well->color(), QColor(Qt::white));
  // First direction: a colour set in the options reaches the well without any call on the well.
  panel.exportOptions().setEmbroideryRGB(Runtime::DefaultsValue(Runtime::DefaultsValue::Array{0.2, 0.4, 0.6}));
  EXPECT_EQ(well->color(), QColor::fromRgbF(0.2f, 0.4f, 0.6f));

  well->activate();
  ASSERT_NE(well->colorPanel(), nullptr);
  // Second direction: a colour picked in the panel is written to the options. It is read back
  // through the transformer, where 255 of 255 gives 1.0 and 51 of 255 gives 0.2.
  well->colorPanel()->setCurrentColor(QColor(255, 0, 51));
  const KyvSoftware::RorodIdev::ViewColor chosen =
      KyvColorRGBTransformer().transformedValue(panel.exportOptions().embroideryRGB());
  EXPECT_FLOAT_EQ(static_cast<float>(chosen.red), 1.0f);
  EXPECT_FLOAT_EQ(static_cast<float>(chosen.green), 0.0f);
  EXPECT_FLOAT_EQ(static_cast<float>(chosen.blue), 0.2f);
  // The colour panel is a window of its own, so it is closed here and not left open for the next
  // test.
  well->colorPanel()->close();
}

TEST_F(ExportTabTest, TheExportButtonSavesTheChosenFormatWhereTheUserChose) {
  Document& document = NewDocument();
  ControlPanel& panel = *document.controlPanel();
  ShowExportTab(panel);
  Find<QRadioButton>(panel, "exportEmbroideryFilledIsEnabled")->click();
  Settle(panel);
  ASSERT_TRUE(panel.exportProcessingSucceeded()) << panel.exportStatusText().toStdString();

  // Two folders keep the cases apart: one holds the drawing and is remembered from before, the
  // other is where the user ends up. The remembered one must change from the first to the second.
  const QTemporaryDir earlier, folder;
  document.SetFilePath(earlier.filePath("flower.fyx"));
  // The folder is remembered as a file URL in text form and not as a plain path, and the check
  // after the save builds the same form.
  Runtime::StandardUserDefaults().Set(ControlPanel::kExportSavePanelFolderKey,
                                      QUrl::fromLocalFile(earlier.path()).toString().toStdString());
  dialogs_.saveIntoFolder = folder.path();
  QString nameBefore;
  // Runs while the chooser is open. The name is noted before the format changes, so it shows the
  // extension of the format preset; picking the DST entry afterwards changes the extension of the
  // file that is written.
  dialogs_.whileSaving = [&](ISavePanel& chooser, QWidget* accessory) {
    ASSERT_NE(accessory, nullptr);
    nameBefore = chooser.nameFieldStringValue();
    Choose(accessory->findChild<QComboBox*>("extensions"), "Tajima (.dst)");
  };
  Find<QPushButton>(panel, "exportButton")->click();

  ASSERT_EQ(dialogs_.saveChooserNames.size(), 1u);
  // The chooser is opened with the drawing's own name. The extension is changed once the chooser
  // has its format popup, which is why the name noted inside it is flower.zr4.
  EXPECT_EQ(dialogs_.saveChooserNames[0], "flower.fyx");
  EXPECT_EQ(dialogs_.saveChooserFolders[0], earlier.path());
  EXPECT_EQ(nameBefore, "flower.zr4");
  const QString written = folder.filePath("flower.dst");
  EXPECT_TRUE(QFile::exists(written));
  EXPECT_TRUE(dialogs_.alerts.empty());
  EXPECT_EQ(panel.exportStatusText(), "Saved flower.dst.");
  EXPECT_EQ(Runtime::StandardUserDefaults().Get(ControlPanel::kExportSavePanelFolderKey),
            Runtime::DefaultsValue(QUrl::fromLocalFile(folder.path()).toString().toStdString()));
  // The format is remembered as well as the folder, by its extension and not by its title.
  EXPECT_EQ(Runtime::StandardUserDefaults().Get("ExportEmbroideryFormat"), Runtime::DefaultsValue("dst"));
  ASSERT_NE(panel.savePanelBase(), nullptr);
  EXPECT_EQ(panel.savePanelBase()->delegate(), &panel);
  EXPECT_EQ(panel.savePanelBase()->savePanel(), nullptr);  // gone with its chooser

  // Cancelled: nothing written, the folder kept.
  QFile::remove(written);
  // Without a folder the scripted chooser ends as cancelled.
  dialogs_.saveIntoFolder.reset();
  dialogs_.whileSaving = {};
  // Holding the earlier object keeps it alive past the next save, so that its delegate can be seen
  // to be cleared when a new one takes its place.
  const std::shared_ptr<SavePanelBase> previous = panel.savePanelBase();
  Find<QPushButton>(panel, "exportButton")->click();
  EXPECT_FALSE(QFile::exists(written));
  EXPECT_NE(panel.savePanelBase(), previous);
  EXPECT_EQ(previous->delegate(), nullptr);
  // The second chooser opened where the first save went, so the remembered folder was used and the
  // cancel did not change it.
  EXPECT_EQ(dialogs_.saveChooserFolders.back(), folder.path());
}

TEST_F(ExportTabTest, AnExistingFileIsAskedAboutOnceBeforeAnyWriteAndAFailedWriteIsShown) {
  Document& document = NewDocument();
  ControlPanel& panel = *document.controlPanel();
  // Set before the tab is first shown, so that its first run already makes these fixed files.
  panel.ets().setExportMaker([](EExportMode, IDocument&, const std::string&) {
    return std::make_unique<FilesExport>(std::vector<std::string>{"", "second.txt", "third.txt"});
  });
  ShowExportTab(panel);
  ASSERT_TRUE(panel.exportProcessingSucceeded());
  const QTemporaryDir folder;
  const QString folderName = QDir(folder.path()).dirName();
  dialogs_.saveIntoFolder = folder.path();
  // The chosen file exists too, yet the question below is about second.txt, the first of the files
  // the user did not name in the chooser.
  dialogs_.whileSaving = [](ISavePanel& chooser, QWidget*) { chooser.setNameFieldStringValue("first.svg"); };
  Write(folder.filePath("first.svg"), "old");
  Write(folder.filePath("second.txt"), "old");
  Write(folder.filePath("third.txt"), "old");

  // Cancel: the question came before any file was written, and none is.
  dialogs_.buttonAnswers = {1};
  panel.saveExportResult();
  ASSERT_EQ(dialogs_.Questions().size(), 1u);
  // A copy, because the next save adds a question to the list and could move its entries.
  const Alert question = dialogs_.Questions()[0];
  EXPECT_EQ(question.message, "\u201Csecond.txt\u201D already exists. Do you want to replace it?");
  EXPECT_EQ(question.reason,
            "One or more files with the same name already exist in the folder " + folderName +
                ". Replacing them will overwrite their current contents.");
  EXPECT_EQ(question.buttons, (QStringList{"Replace", "Cancel"}));
  EXPECT_EQ(question.style, AlertStyle::Warning);
  EXPECT_EQ(Contents(folder.filePath("first.svg")), "old");
  EXPECT_EQ(Contents(folder.filePath("second.txt")), "old");
  EXPECT_EQ(Contents(folder.filePath("third.txt")), "old");
  EXPECT_TRUE(dialogs_.PlainAlerts().empty());
  EXPECT_EQ(panel.exportStatusText(), "Nothing was saved; second.txt was not replaced.");

  // Replace once covers the rest of the run. While it asks, the tab no longer tells of the
  // save before.
  dialogs_.buttonAnswers = {0};
  QString statusWhileAsked = "unasked";
  // Reads the status at the moment the question is up, when the message of the cancelled save must
  // already be gone. The starting text "unasked" would show that the question did not come.
  dialogs_.whileAsking = [&] { statusWhileAsked = panel.exportStatusText(); };
  panel.saveExportResult();
  dialogs_.whileAsking = {};
  EXPECT_EQ(statusWhileAsked, "");
  // Two in all, one for each save: third.txt also existed and was replaced without a question of
  // its own.
  EXPECT_EQ(dialogs_.Questions().size(), 2u);
  EXPECT_EQ(Contents(folder.filePath("second.txt")), "new");
  EXPECT_EQ(Contents(folder.filePath("third.txt")), "new");
  EXPECT_EQ(panel.exportStatusText(), "Saved 3 files.");

  // A file that cannot be written ends the run with its name and the reason.
  QFile::remove(folder.filePath("second.txt"));
  QFile::remove(folder.filePath("third.txt"));
  // A directory of that name makes the write fail, since it cannot be opened as a file. With
  // third.txt removed, its absence afterwards shows that the run stopped at the failure.
  ASSERT_TRUE(QDir(folder.path()).mkdir("second.txt"));
  dialogs_.buttonAnswers = {0};
  panel.saveExportResult();
  const std::vector<Alert> failures = dialogs_.PlainAlerts();
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0].message, "Failed to write file \u201Csecond.txt\u201D.");
  EXPECT_FALSE(failures[0].reason.isEmpty());
  EXPECT_TRUE(failures[0].sheet);
  EXPECT_EQ(failures[0].style, AlertStyle::Critical);
  EXPECT_FALSE(QFile::exists(folder.filePath("third.txt")));
  // The tab says which files were written and which not.
  EXPECT_EQ(panel.exportStatusText(), "Saved first.svg; second.txt and third.txt were not written.");
}

// The window goes while its replace question is shown (Ctrl+Q typed in another window of
// the program): the question goes with it as a Cancel, and nothing is written.
TEST_F(ExportTabTest, TheWindowGoingWhileTheReplaceQuestionShowsWritesNothing) {
  Document& document = NewDocument();
  ControlPanel& panel = *document.controlPanel();
  panel.ets().setExportMaker([](EExportMode, IDocument&, const std::string&) {
    return std::make_unique<FilesExport>(std::vector<std::string>{"", "second.txt"});
  });
  ShowExportTab(panel);
  const QTemporaryDir folder;
  Write(folder.filePath("second.txt"), "old");
  // The program's own question, over a chooser that ends with "first.svg".
  class Chooser final : public QtDialogService {
   public:
    // Overrides the chooser and nothing else, so that the replace question stays the real message
    // box, which the scripted dialogs would not show.
    explicit Chooser(QString path) : m_path(std::move(path)) {}
    std::optional<QString> ChooseSaveFileWithAccessory(QWidget*, const QString&, QString&, const QString&,
                                                       const SaveAccessoryMaker&) override {
      return m_path;
    }

   private:
    QString m_path;
  } chooser(folder.filePath("first.svg"));
  // Stands in for the scripted dialogs until the save returns. They are put back before the other
  // checks, as this object is local to the test.
  SetDialogService(&chooser);
  bool closed = false;
  QTimer close;
  QObject::connect(&close, &QTimer::timeout, [&] {
    // Waits until a message box is the active modal window, so the closing falls inside the
    // question and not before it. The flag makes it happen once although the timer goes on firing.
    if (closed || qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) == nullptr) return;
    // Set before closing, because closing may run events and with them this timer again.
    closed = true;
    document.UpdateChangeCount(DocumentBase::ChangeCleared);
    controller_.CloseAllDocuments();
  });
  close.start(5);
  // Returns once the question is gone. The window has been closed by then, so the panel and the
  // document must not be touched below; the checks use the controller and the folder.
  panel.saveExportResult();
  close.stop();
  SetDialogService(&dialogs_);
  EXPECT_TRUE(closed);
  ProcessEvents();
  EXPECT_TRUE(controller_.Documents().empty());
  // A write still going on a runner's thread would end after the checks and be missed, so the
  // runners are waited for first.
  Runtime::WaitForAllRunners();
  EXPECT_FALSE(QFile::exists(folder.filePath("first.svg")));
  EXPECT_EQ(Contents(folder.filePath("second.txt")), "old");
}

TEST_F(ExportTabTest, AnExportWithNothingToSaveSaysWhy) {
  // A document without shapes: the filled embroidery mode has nothing to stitch and its run fails.
  Document& document = NewDocument(false);
  ControlPanel& panel = *document.controlPanel();
  ShowExportTab(panel);
  Find<QRadioButton>(panel, "exportEmbroideryFilledIsEnabled")->click();
  Settle(panel);
  EXPECT_FALSE(panel.exportProcessingSucceeded());
  EXPECT_FALSE(Find<QPushButton>(panel, "exportButton")->isEnabled());
  const QString why = panel.exportStatusText();
  EXPECT_FALSE(why.isEmpty());

  const QTemporaryDir folder;
  dialogs_.saveIntoFolder = folder.path();
  // Called directly because the button is disabled and would not react to a click. The save has to
  // refuse by itself, with the same reason the tab shows.
  panel.saveExportResult();
  ASSERT_EQ(dialogs_.alerts.size(), 1u);
  EXPECT_EQ(dialogs_.alerts[0].message, why);
  EXPECT_EQ(dialogs_.alerts[0].style, AlertStyle::Critical);
  EXPECT_TRUE(QDir(folder.path()).isEmpty());
}

TEST_F(ExportTabTest, AContentChangeWhileTheTabIsHiddenDropsTheExport) {
  Document& document = NewDocument();
  ControlPanel& panel = *document.controlPanel();
  ShowExportTab(panel);
  EXPECT_TRUE(Find<QPushButton>(panel, "exportButton")->isEnabled());
  panel.tabView()->setCurrentIndex(0);
  // The tab is hidden, so the export is dropped within this call and no run is started; the checks
  // need no wait. Entering the tab again builds a new one.
  KyvSoftware::RorodIdev::g_ntfyObjectAppearanceDidChange(document.pdDoc(), nullptr);
  EXPECT_FALSE(Find<QPushButton>(panel, "exportButton")->isEnabled());
  EXPECT_EQ(panel.ets().exportObject(), nullptr);
  ShowExportTab(panel);
  EXPECT_TRUE(Find<QPushButton>(panel, "exportButton")->isEnabled());
}

TEST_F(ExportTabTest, EditsBeforeTheTabIsFirstShownStartNoRun) {
  Document& document = NewDocument();
  ControlPanel& panel = *document.controlPanel();
  EXPECT_FALSE(panel.ets().tabActive());
  // Several changes in a row, to see that neither a run nor a delayed rebuild is queued for a tab
  // that was never opened.
  for (int i = 0; i < 3; ++i) KyvSoftware::RorodIdev::g_ntfyObjectAppearanceDidChange(document.pdDoc(), nullptr);
  EXPECT_FALSE(panel.ets().runIsUnderWay());
  EXPECT_FALSE(panel.ets().rebuildIsPending());
  EXPECT_EQ(panel.ets().exportObject(), nullptr);
  // Entering the tab builds the drawing as it is now.
  ShowExportTab(panel);
  EXPECT_TRUE(panel.exportProcessingSucceeded());
  EXPECT_NE(panel.ets().exportObject(), nullptr);
}

TEST_F(ExportTabTest, TheCanvasKeepsThePreviewsPixelsUntilTheExportLetsThePreviewGo) {
  Document& document = NewDocument();
  ControlPanel& panel = *document.controlPanel();
  LXView& canvas = *document.mainView();
  ShowExportTab(panel);
  // The pixels are made when the canvas draws, so it is rendered once before they are looked at.
  const QImage first = Rendered(canvas);
  ASSERT_FALSE(panel.exportPreview().pixels().isNull());
  // The key changes whenever the pixel data is made anew. The same key after a second rendering
  // means the preview was not converted again, which equal pictures alone would not show.
  const qint64 kept = panel.exportPreview().pixels().cacheKey();
  EXPECT_EQ(Rendered(canvas), first);
  EXPECT_EQ(panel.exportPreview().pixels().cacheKey(), kept) << "converted once";
  // A rebuild brings a new preview.
  KyvSoftware::RorodIdev::g_ntfyObjectAppearanceDidChange(document.pdDoc(), nullptr);
  Settle(panel);
  // Drawn once more so that the new preview is converted before its key is compared with the old
  // one.
  Rendered(canvas);
  EXPECT_NE(panel.exportPreview().pixels().cacheKey(), kept);
  // A rebuild that drops the export takes its preview and the pixels with it.
  panel.ets().setExportMaker([](EExportMode, IDocument&, const std::string&) {
    return std::make_unique<FilesExport>(std::vector<std::string>{""});
  });
  KyvSoftware::RorodIdev::g_ntfyObjectAppearanceDidChange(document.pdDoc(), nullptr);
  Settle(panel);
  EXPECT_TRUE(panel.exportPreview().pixels().isNull());
  // Leaving the tab lets the pixels go; coming back makes them again.
  panel.ets().setExportMaker({});
  KyvSoftware::RorodIdev::g_ntfyObjectAppearanceDidChange(document.pdDoc(), nullptr);
  Settle(panel);
  EXPECT_EQ(Rendered(canvas), first);
  ASSERT_FALSE(panel.exportPreview().pixels().isNull());
  panel.tabView()->setCurrentIndex(0);
  EXPECT_TRUE(panel.exportPreview().pixels().isNull());
  ShowExportTab(panel);
  EXPECT_EQ(Rendered(canvas), first);
}

// Holds the run that reaches it until opened; never a run of the main thread.
struct RunGate {
  // Guards both flags. The run's thread sets entered and the test's thread sets open, and each
  // waits for the other's.
  std::mutex lock;
  std::condition_variable changed;
  bool entered = false;
  bool open = false;
  // Reports that the run has arrived and then blocks without a time limit. On the window's thread
  // nobody would be left to open it.
  void Pass() {
    std::unique_lock<std::mutex> guard(lock);
    entered = true;
    changed.notify_all();
    // The condition is checked before sleeping and after each wake-up, so a gate that is already
    // open lets the run straight through and a stray wake-up does not.
    changed.wait(guard, [this] { return open; });
  }
  void WaitForEntered() {
    std::unique_lock<std::mutex> guard(lock);
    // Blocks the caller without handling events, so it suits a run that needs nothing from the
    // event loop to reach the gate.
    changed.wait(guard, [this] { return entered; });
  }
  void Open() {
    {
      // The flag changes under the lock, so a waiter cannot check it, miss the change and then
      // sleep through the notification.
      const std::lock_guard<std::mutex> guard(lock);
      open = true;
    }
    changed.notify_all();
  }
};

// The tab's sheet of that name while it shows.
QProgressDialog* ShownSheet(const char* name) {
  // Looks by object name, because the waiting sheet and the saving sheet are both progress
  // dialogs. A hidden one does not count.
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->objectName() == name && widget->isVisible()) return qobject_cast<QProgressDialog*>(widget);
  }
  return nullptr;
}

QProgressDialog* WaitSheet() { return ShownSheet(ExportTabPage::kWaitSheetName); }

TEST_F(ExportTabTest, ExportDuringARunWaitsForItAndWritesWhatTheRunOfTheDrawingWrites) {
  Document& document = NewDocument();
  ControlPanel& panel = *document.controlPanel();
  ShowExportTab(panel);
  Find<QRadioButton>(panel, "exportEmbroideryFilledIsEnabled")->click();
  Settle(panel);
  // A change: the run of the newer drawing is under way when Export is clicked.
  KyvSoftware::RorodIdev::ExportTesting::AddRedSquareAndBlueLine(*document.pdDoc()->RootNode()->Get(), false);
  KyvSoftware::RorodIdev::g_ntfyObjectAppearanceDidChange(document.pdDoc(), nullptr);
  // The notification has started the run on its own thread, and its end comes through the event
  // loop. No events run before the click, so it still counts as under way there.
  ASSERT_TRUE(panel.ets().runIsUnderWay());
  const QTemporaryDir folder;
  dialogs_.saveIntoFolder = folder.path();
  bool sheetShown = false;
  dialogs_.whileSaving = [&](ISavePanel& chooser, QWidget*) {
    chooser.setNameFieldStringValue("during.zr4");
    // The chooser comes up after the wait is over, so what is saved is the result of the newer
    // drawing.
    EXPECT_FALSE(panel.ets().runIsUnderWay());
  };
  QTimer look;
  // Watches during the click, which does not return before the save is done. One millisecond
  // between looks, as the sheet may show just briefly.
  QObject::connect(&look, &QTimer::timeout, [&] {
    if (QProgressDialog* sheet = WaitSheet()) {
      sheetShown = true;
      EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
      EXPECT_EQ(sheet->labelText(), "Processing\u2026");
    }
  });
  look.start(1);
  Find<QPushButton>(panel, "exportButton")->click();
  look.stop();
  EXPECT_TRUE(sheetShown);
  EXPECT_EQ(WaitSheet(), nullptr);
  EXPECT_EQ(panel.exportStatusText(), "Saved during.zr4.");

  // What the run writes for the same drawing and options on this thread.
  KyvSoftware::RorodIdev::ExportRun run;
  ASSERT_TRUE(run.Start(EExportMode::EmbroideryFilled, *document.pdDoc(), "",
                        ExportCreationParameters(EExportMode::EmbroideryFilled, panel.exportOptions(), false))
                  .Succeeded());
  const QTemporaryDir here;
  // Taken from the save that has just happened, so both files are written with the same values.
  KyvSoftware::RorodIdev::ExportSaveValues values = panel.savePanelBase()->saveValues();
  ASSERT_TRUE(run.Save(QFile::encodeName(here.filePath("during.zr4")).toStdString(), values, {}).Succeeded());
  const std::string expected = Contents(here.filePath("during.zr4"));
  // Without this, two files that could not be read would compare as equal.
  EXPECT_FALSE(expected.empty());
  EXPECT_EQ(Contents(folder.filePath("during.zr4")), expected);
}

TEST_F(ExportTabTest, ACancelledWaitWritesNothingAndClosingTheWindowDuringARunIsSafe) {
  Document& document = NewDocument();
  ControlPanel& panel = *document.controlPanel();
  ShowExportTab(panel);
  // Shared between the test and the maker, so the gate exists as long as a run may still stand at
  // it.
  auto gate = std::make_shared<RunGate>();
  panel.ets().setExportMaker([gate](EExportMode, IDocument&, const std::string&) {
    gate->Pass();
    return std::make_unique<FilesExport>(std::vector<std::string>{""});
  });
  KyvSoftware::RorodIdev::g_ntfyObjectAppearanceDidChange(document.pdDoc(), nullptr);
  // Makes sure that the run is held before Export is asked for; the wait for it then cannot end by
  // itself, and Cancel is the way out.
  gate->WaitForEntered();
  const QTemporaryDir folder;
  dialogs_.saveIntoFolder = folder.path();
  // The window answers while it waits; the user gives up.
  int ticks = 0;
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, [&] {
    QProgressDialog* sheet = WaitSheet();
    // Counts just the ticks at which the sheet shows and clicks Cancel at the twentieth. Ticks
    // that go on arriving prove that the window handles events while it waits.
    if (sheet == nullptr || ++ticks != 20) return;
    auto* cancel = sheet->findChild<QPushButton*>();
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->text(), "Cancel");
    QTest::mouseClick(cancel, Qt::LeftButton);
  });
  tick.start(1);
  panel.saveExportResult();
  tick.stop();
  EXPECT_GE(ticks, 20);
  EXPECT_TRUE(dialogs_.saveChooserNames.empty());
  EXPECT_TRUE(QDir(folder.path()).isEmpty());
  // Cancel gives up the waiting and not the run, which is still held at the gate.
  EXPECT_TRUE(panel.ets().runIsUnderWay());

  // The window goes with the run still under way; the run ends unseen.
  controller_.CloseAllDocuments();
  ProcessEvents();
  // Opened after the window is gone, so the run's result arrives with nobody to take it. It has to
  // come before the wait for the runners, which would otherwise not end.
  gate->Open();
  Runtime::WaitForAllRunners();
  ProcessEvents(20);
  EXPECT_TRUE(controller_.Documents().empty());
}

// Holds whoever reaches it until opened, for at most a few seconds: a hold on the window's
// thread then ends and the test fails instead of hanging.
struct TimedGate {
  std::mutex lock;
  std::condition_variable changed;
  bool entered = false;
  bool open = false;
  // The thread that reached the gate, so a test can tell whether the work ran on the window's
  // thread. Read under the lock, like the flags.
  std::thread::id passedOn;
  void Pass() {
    std::unique_lock<std::mutex> guard(lock);
    entered = true;
    passedOn = std::this_thread::get_id();
    changed.notify_all();
    // Goes on after three seconds even if the gate was not opened. The outcome is not reported, so
    // the tests notice a timeout by other signs, such as too few ticks.
    changed.wait_for(guard, std::chrono::seconds(3), [this] { return open; });
  }
  // Answers at once instead of waiting, so timers on the window's thread can ask on every tick
  // without holding up the events.
  bool Entered() {
    const std::lock_guard<std::mutex> guard(lock);
    return entered;
  }
  void Open() {
    {
      const std::lock_guard<std::mutex> guard(lock);
      open = true;
    }
    changed.notify_all();
  }
};

// An export whose run fails once a gate lets it, or whose files are made once a gate lets them.
class GatedExport final : public IExport {
 public:
  // A null gate does not hold anything, so a test picks the step that blocks: the processing, or
  // the making of the files. The last argument decides whether the processing succeeds.
  GatedExport(std::shared_ptr<TimedGate> processGate, std::shared_ptr<TimedGate> filesGate, bool processes)
      : m_processGate(std::move(processGate)), m_filesGate(std::move(filesGate)), m_processes(processes) {}
  bool Process() override {
    if (m_processGate) m_processGate->Pass();
    return m_processes;
  }
  optional<std::vector<FileBytesAndName>> GetAllFileBytes(const std::string&) override {
    if (m_filesGate) m_filesGate->Pass();
    std::vector<FileBytesAndName> files(2);
    // Two files: the first has no name and takes the chosen one, the second keeps "second.txt".
    files[0].bytes = {'n', 'e', 'w'};
    files[1].bytes = {'n', 'e', 'w'};
    files[1].name = "second.txt";
    return files;
  }
  void SetParameter(std::string, ExportParam) override {}
  optional<PreviewImage> GetPreviewImage(bool) override { return {}; }
  // The reason for the failed run, which is expected word for word in the alert.
  std::string LastFailure() const override { return m_processes ? "" : "The gated drawing has nothing to stitch."; }

 private:
  std::shared_ptr<TimedGate> m_processGate;
  std::shared_ptr<TimedGate> m_filesGate;
  bool m_processes;
};

QProgressDialog* SaveSheet() { return ShownSheet(ExportTabPage::kSaveSheetName); }

Document& ExportTabTest::WindowWithGatedFiles(const std::shared_ptr<TimedGate>& gate, const QTemporaryDir& folder) {
  Document& document = NewDocument();
  ControlPanel& panel = *document.controlPanel();
  panel.ets().setExportMaker([gate](EExportMode, IDocument&, const std::string&) {
    // No gate on the processing, so the tab's run ends normally; the gate holds the later save,
    // when the files are asked for.
    return std::make_unique<GatedExport>(nullptr, gate, true);
  });
  // The maker has to be in place before this, because showing the tab starts the run that uses it.
  ShowExportTab(panel);
  EXPECT_TRUE(panel.exportProcessingSucceeded());
  dialogs_.saveIntoFolder = folder.path();
  dialogs_.whileSaving = [](ISavePanel& chooser, QWidget*) { chooser.setNameFieldStringValue("first.svg"); };
  return document;
}

TEST_F(ExportTabTest, ExportAfterARunThatFailsDuringTheWaitShowsItsReasonAndNoChooser) {
  Document& document = NewDocument();
  ControlPanel& panel = *document.controlPanel();
  ShowExportTab(panel);
  // An export exists before the change. The save below must report the failed run and not fall
  // back on this earlier success.
  ASSERT_TRUE(panel.exportProcessingSucceeded());
  auto gate = std::make_shared<TimedGate>();
  panel.ets().setExportMaker([gate](EExportMode, IDocument&, const std::string&) {
    return std::make_unique<GatedExport>(gate, nullptr, false);
  });
  KyvSoftware::RorodIdev::g_ntfyObjectAppearanceDidChange(document.pdDoc(), nullptr);
  ASSERT_TRUE(panel.ets().runIsUnderWay());
  const QTemporaryDir folder;
  dialogs_.saveIntoFolder = folder.path();
  // The run fails while Export... waits for it.
  QTimer open;
  QObject::connect(&open, &QTimer::timeout, [&] {
    // Opens when the sheet shows and the run has reached the gate, so the failure falls within the
    // wait and not before it.
    if (WaitSheet() != nullptr && gate->Entered()) gate->Open();
  });
  open.start(5);
  panel.saveExportResult();
  open.stop();
  EXPECT_FALSE(panel.exportProcessingSucceeded());
  // The failure is reported in place of the chooser: the user is not asked for a name when there
  // is nothing to save.
  EXPECT_TRUE(dialogs_.saveChooserNames.empty());
  ASSERT_EQ(dialogs_.alerts.size(), 1u);
  EXPECT_EQ(dialogs_.alerts[0].message, "The gated drawing has nothing to stitch.");
  EXPECT_EQ(dialogs_.alerts[0].style, AlertStyle::Critical);
  EXPECT_TRUE(QDir(folder.path()).isEmpty());
}

// The files are made on the run's thread while the window answers; Cancel on the save's
// sheet writes nothing.
TEST_F(ExportTabTest, TheFilesOfASaveAreMadeOffTheWindowsThreadBehindASheet) {
  for (const bool cancel : {false, true}) {
    SCOPED_TRACE(cancel);
    // A new gate for each pass, since a gate once opened stays open.
    auto gate = std::make_shared<TimedGate>();
    const QTemporaryDir folder;
    Document& document = WindowWithGatedFiles(gate, folder);
    ControlPanel& panel = *document.controlPanel();
    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
      QProgressDialog* sheet = SaveSheet();
      // Ticks count while the sheet shows and the files are being made. If they were made on the
      // window's thread, this timer could not fire during the hold and the count would stay below
      // twenty.
      if (sheet == nullptr || !gate->Entered()) return;
      EXPECT_EQ(sheet->labelText(), "Saving\u2026");
      EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
      if (++ticks != 20) return;
      // Cancel is clicked while the gate is still shut, so the files cannot be finished before it
      // takes effect.
      if (cancel) QTest::mouseClick(sheet->findChild<QPushButton*>(), Qt::LeftButton);
      gate->Open();
    });
    tick.start(1);
    panel.saveExportResult();
    tick.stop();
    EXPECT_GE(ticks, 20);
    {
      const std::lock_guard<std::mutex> guard(gate->lock);
      EXPECT_NE(gate->passedOn, std::this_thread::get_id());
    }
    // A cancelled save leaves no message, neither of success nor of failure.
    EXPECT_EQ(panel.exportStatusText(), cancel ? "" : "Saved 2 files.");
    EXPECT_EQ(SaveSheet(), nullptr);
    // Whatever the run's thread still does ends with the window.
    document.UpdateChangeCount(DocumentBase::ChangeCleared);
    controller_.CloseAllDocuments();
    ProcessEvents();
    // Waited for before looking into the folder: a file written late by the cancelled save would
    // otherwise go unseen.
    Runtime::WaitForAllRunners();
    EXPECT_EQ(QFile::exists(folder.filePath("first.svg")), !cancel);
    EXPECT_EQ(QFile::exists(folder.filePath("second.txt")), !cancel);
  }
}

// The window goes while the files are made: they are still written, unless one would
// replace a file: nobody is left to be asked, and a save not answered writes nothing.
TEST_F(ExportTabTest, ClosingTheWindowDuringASaveWritesItsFilesUnlessOneWouldReplaceAFile) {
  for (const bool secondExists : {false, true}) {
    SCOPED_TRACE(secondExists);
    auto gate = std::make_shared<TimedGate>();
    const QTemporaryDir folder;
    Document& document = WindowWithGatedFiles(gate, folder);
    ControlPanel& panel = *document.controlPanel();
    if (secondExists) Write(folder.filePath("second.txt"), "old");
    bool closed = false;
    QTimer close;
    QObject::connect(&close, &QTimer::timeout, [&] {
      // Closes the window once, at a moment when the save is surely between its start and the
      // finished files.
      if (closed || SaveSheet() == nullptr || !gate->Entered()) return;
      closed = true;
      document.UpdateChangeCount(DocumentBase::ChangeCleared);
      controller_.CloseAllDocuments();
    });
    close.start(1);
    // Returns although the gate is still shut, because the window has gone. The document and the
    // panel must not be used after this line.
    panel.saveExportResult();
    close.stop();
    EXPECT_TRUE(closed);
    ProcessEvents();
    EXPECT_TRUE(controller_.Documents().empty());
    // Lets the files be made now that no window is left; the wait for the runners then covers the
    // writing as well.
    gate->Open();
    Runtime::WaitForAllRunners();
    ProcessEvents(20);
    // A missing file reads as an empty string here, and the next line tells it apart from an empty
    // one. With second.txt in the way, first.svg is not written either: the save is all or
    // nothing.
    EXPECT_EQ(Contents(folder.filePath("first.svg")), secondExists ? "" : "new");
    EXPECT_EQ(QFile::exists(folder.filePath("first.svg")), !secondExists);
    EXPECT_EQ(Contents(folder.filePath("second.txt")), secondExists ? "old" : "new");
    // No question may come up in either pass, not even when second.txt exists, as there is no
    // window to ask it in.
    EXPECT_TRUE(dialogs_.Questions().empty());
  }
}

}  // namespace

}  // namespace export_tab_test
