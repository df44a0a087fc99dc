// The Insert tab as the user meets it: the family chosen at first, typefaces kept across
// families, sizes, the lettering sent and inserted, the shape button and its picker, the
// help and gallery buttons.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "app/ui/FakeFonts.h"
#include "app/ui/TestSupport.h"
#include "core/InsertTabState.h"
#include "document/IDocument.h"
#include "document/IUndoRedo.h"
#include "draw/NodeIterator.h"
#include "draw/Root.h"
#include "draw/TextOutlines.h"
#include "fundamentals/TextEncoding.h"
#include "ui/controls/ActionBridge.h"
#include "ui/controls/ValidatingControls.h"
#include "ui/panel/ControlPanel.h"
#include "ui/panel/ShapePopover.h"
#include "ui/window/Document.h"
#include "ui/window/DocumentController.h"

namespace insert_tab_test {

namespace {

namespace RI = KyvSoftware::RorodIdev;

// Takes the tab's actions before the window document does, and keeps what they carried.
struct RecordingTarget {
  // The handlers cast the sender according to the action's name, so an action must arrive with the
  // type expected here: TextParams, DrawShape or a QObject. They hold a pointer to this object,
  // which therefore has to stay where it was built.
  RecordingTarget() {
    table.Add("letteringApplyWithParameters:", [this](void* sender) {
      // Keeps a copy of the parameters, because the tests read them after the call that sent them
      // has returned.
      lettering.push_back(*static_cast<const RI::TextParams*>(sender));
    });
    table.Add("applyShapeWithDrawShapesPointer:", [this](void* sender) {
      shapes.push_back(static_cast<const RI::DrawShape*>(sender)->id);
    });
    table.Add("launchMireloHelp:", [this](void* sender) {
      help.push_back(static_cast<QObject*>(sender)->objectName());
    });
    table.Add("insertDesignGallery:", [this](void*) { ++galleries; });
    // Installed last, once the table is filled. From here on a tab action ends in the table, so a
    // test with this target sees what was sent while the drawing stays as it was.
    SetApplicationChain([this] { return std::vector<Runtime::IActionTarget*>{&table}; });
  }
  // An empty chain replaces the one that points at the table, so no later action is routed to a
  // target that is gone.
  ~RecordingTarget() { SetApplicationChain({}); }

  Runtime::ActionTable table;
  std::vector<RI::TextParams> lettering;
  std::vector<std::uint32_t> shapes;
  QStringList help;
  int galleries = 0;
};

// Holds a controller over in-memory defaults and a scheduler that tests drive by hand. Tests make
// documents through NewDocument, reach controls by object name with Find, and pick popup entries
// with Choose.
class InsertTabTest : public testing::Test {
 protected:
  InsertTabTest() : controller_([] { return std::make_unique<Document>(); }) { Runtime::SetMainScheduler(&scheduler_); }
  ~InsertTabTest() override {
    // Documents are closed while the scheduler is still set, since closing and the events after it
    // may need it.
    CloseAll();
    Runtime::SetMainScheduler(nullptr);
  }

  Document& NewDocument() {
    auto* document = static_cast<Document*>(controller_.NewDocument());
    // Lets events queued while the window was made run before a test looks at the panel.
    ProcessEvents();
    return *document;
  }
  void CloseAll() {
    // Clears the edited state of the open documents first, so closing them has nothing unsaved to
    // ask about.
    for (DocumentBase* document : controller_.Documents()) document->UpdateChangeCount(DocumentBase::ChangeCleared);
    controller_.CloseAllDocuments();
    ProcessEvents();
  }
  template <class T>
  static T* Find(ControlPanel& panel, const char* name) {
    // The tab's controls, made as when it is first shown.
    panel.loadPage(ControlPanel::kInsertTabIndex);
    // Gives null when no control of that type has the name, so tests check the result where a
    // missing control would otherwise be used.
    return panel.view()->findChild<T*>(QString::fromLatin1(name));
  }
  // As the user picks an item of a popup.
  static void Choose(QComboBox* popup, const QString& title) {
    const int index = popup->findText(title);
    // An unknown title ends this helper, not the test that called it. The test goes on with the
    // earlier choice and its later checks run against that.
    ASSERT_GE(index, 0) << title.toStdString();
    popup->setCurrentIndex(index);
    // Setting the index alone does not send activated, which Qt keeps for a user's pick, so it is
    // emitted here.
    emit popup->activated(index);
  }
  static int Children(Document& document) {
    return static_cast<int>(document.pdDoc()->RootNode()->Get()->GetKids().size());
  }

  // Members are destroyed in reverse order, so the controller goes first, while the scheduler, the
  // dialogs and the defaults still exist. Keep it last.
  ScopedMemoryDefaults defaults_;
  ScriptedDialogs dialogs_;
  Runtime::ManualScheduler scheduler_;
  DocumentController controller_;
};

TEST_F(InsertTabTest, ArialIsChosenBeforeTahomaAndWithNeitherTheFirstFamily) {
  struct Case {
    std::vector<std::string> installed;
    const char* chosen;
  };
  // The lists are out of order on purpose for the check. Abadi sorts before Arial and Tahoma yet
  // loses to both, and in the third case Bodoni wins over Verdana, which was given first, so first
  // means first in the sorted list.
  const Case cases[] = {
      {{"Verdana", "Tahoma", "Arial", "Abadi"}, "Arial"},
      {{"Verdana", "Tahoma", "Abadi"}, "Tahoma"},
      {{"Verdana", "courier", "Bodoni"}, "Bodoni"},
  };
  for (const Case& c : cases) {
    // The fonts are replaced before the document is made, because the panel fills its font lists
    // from what is installed then.
    const ScopedFakeFonts fonts(ScopedFakeFonts::Families(c.installed));
    ControlPanel& panel = *NewDocument().controlPanel();
    ASSERT_NE(panel.itFontPicker(), nullptr);
    EXPECT_EQ(panel.itFontPicker()->currentText(), c.chosen);
    EXPECT_EQ(panel.itFontPicker()->cellTitle(), c.chosen);
    EXPECT_EQ(panel.itTypefacePicker()->cellTitle(), "Regular");
    // Closes this case's document before its fonts go out of scope, and lets the next case start
    // with a new panel.
    CloseAll();
  }
  // With no fonts at all the panel must still come up, with both lists empty and no title.
  const ScopedFakeFonts none(std::vector<FakeFace>{});
  ControlPanel& panel = *NewDocument().controlPanel();
  EXPECT_EQ(panel.itFontPicker()->count(), 0);
  EXPECT_EQ(panel.itFontPicker()->cellTitle(), QString());
  EXPECT_EQ(panel.itTypefacePicker()->count(), 0);
}

TEST_F(InsertTabTest, AFamilyChangeKeepsTheTypefaceTheNewFamilyHas) {
  // Bold exists in One and Two but not in Three, and Two and Three have Book in place of Regular,
  // so a kept typeface can be told from one that was merely first.
  const ScopedFakeFonts fonts({{"One", "Regular", "One-Regular", ""},
                               {"One", "Bold", "One-Bold", ""},
                               {"One", "Italic", "One-Italic", ""},
                               {"Two", "Book", "Two-Book", ""},
                               {"Two", "Bold", "Two-Bold", ""},
                               {"Three", "Book", "Three-Book", ""},
                               {"Three", "Oblique", "Three-Oblique", ""}});
  ControlPanel& panel = *NewDocument().controlPanel();
  KyvFontPopUpButton* families = panel.itFontPicker();
  KyvFontPopUpButton* typefaces = panel.itTypefacePicker();
  ASSERT_EQ(families->currentText(), "One");
  ASSERT_EQ(typefaces->count(), 3);
  Choose(typefaces, "Bold");
  EXPECT_EQ(typefaces->cellTitle(), "Bold");

  Choose(families, "Two");
  EXPECT_EQ(families->cellTitle(), "Two");
  EXPECT_EQ(typefaces->currentText(), "Bold");
  EXPECT_EQ(typefaces->cellTitle(), "Bold");
  // The popup's item data is a tag that the tab's state resolves to a style. Checking it shows
  // that the title and the style behind it changed together.
  const SelectedTextStyle kept = panel.insertTabState()->styleForTag(typefaces->currentData().toLongLong());
  EXPECT_EQ(kept.typefaceName, std::optional<std::string>("Bold"));

  // Without Bold, the selection filling gave.
  Choose(families, "Three");
  EXPECT_EQ(typefaces->currentIndex(), 0);
  EXPECT_EQ(typefaces->cellTitle(), "Book");
}

// The tag of a size is the size itself, so the entry 144 puts 144 in fontSizeTag without a lookup.
TEST_F(InsertTabTest, SizesFrom36To360StartAt72) {
  ControlPanel& panel = *NewDocument().controlPanel();
  QComboBox* sizes = panel.itFontSizePicker();
  ASSERT_NE(sizes, nullptr);
  QStringList titles;
  for (int i = 0; i < sizes->count(); ++i) {
    titles << sizes->itemText(i);
    // Compares the number behind an entry with the number in its title, so the two lists cannot
    // drift apart.
    EXPECT_EQ(sizes->itemData(i).toLongLong(), sizes->itemText(i).toLongLong());
  }
  EXPECT_EQ(titles, (QStringList{"36", "48", "60", "72", "96", "120", "144", "180", "216", "252", "288", "324", "360"}));
  EXPECT_EQ(sizes->currentText(), "72");
  EXPECT_EQ(panel.insertTabState()->fontSizeTag(), 72);
  Choose(sizes, "144");
  EXPECT_EQ(panel.insertTabState()->fontSizeTag(), 144);
  // The alignment has not been touched, so it is still the first entry with tag 0.
  EXPECT_EQ(panel.itFontAlignmentPicker()->currentIndex(), 0);
  EXPECT_EQ(panel.insertTabState()->fontAlignmentTag(), 0);
}

TEST_F(InsertTabTest, TheLetteringIsSentAsTypedWithTheChoicesAndAnEmptyTextSendsNothing) {
  const ScopedFakeFonts fonts({{"Tahoma", "Regular", "Tahoma", ""}, {"Tahoma", "Bold", "Tahoma-Bold", ""}});
  // The target stands in front of the document, so the click on Insert below is recorded here and
  // adds nothing to the drawing.
  const RecordingTarget target;
  ControlPanel& panel = *NewDocument().controlPanel();
  auto* apply = Find<QPushButton>(panel, "letteringApply");
  auto* field = Find<QPlainTextEdit>(panel, "itFontTextField");
  ASSERT_NE(apply, nullptr);
  ASSERT_NE(field, nullptr);
  // No text is an absent value, not an empty string, and the button follows it.
  EXPECT_FALSE(panel.insertTabState()->letteringText().has_value());
  EXPECT_FALSE(apply->isEnabled());
  // Called directly because a disabled button ignores clicks. The method has to refuse missing
  // text on its own.
  panel.letteringApply(apply);
  EXPECT_TRUE(target.lettering.empty());

  QTest::keyClicks(field, QStringLiteral("Ab"));
  QTest::keyClick(field, Qt::Key_Return);
  // A key beyond ASCII, as a keyboard layout types it.
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Ccedilla, Qt::NoModifier, QStringLiteral("\u00E7"));
  QApplication::sendEvent(field, &press);
  // The state holds UTF-8. Return became a line feed, and U+00E7 became the two bytes C3 A7.
  EXPECT_EQ(panel.insertTabState()->letteringText(), std::optional<std::string>("Ab\n\xC3\xA7"));
  EXPECT_TRUE(apply->isEnabled());
  Choose(panel.itTypefacePicker(), "Bold");
  Choose(panel.itFontSizePicker(), "216");
  Choose(panel.itFontAlignmentPicker(), "Centre");
  QTest::mouseClick(apply, Qt::LeftButton);
  ASSERT_EQ(target.lettering.size(), 1u);
  const RI::TextParams& sent = target.lettering.front();
  // The same text goes out as UTF-16, so the two bytes C3 A7 are one unit again and the line break
  // is kept.
  EXPECT_EQ(sent.text, KyvSoftware::Utf8ToUtf16("Ab\n\xC3\xA7"));
  EXPECT_EQ(sent.fontName, L"Tahoma");
  EXPECT_FALSE(sent.useFontFile);
  EXPECT_EQ(sent.pointSize, 216u);
  // The typeface travels by its name: useStyleName is set, styleName says Bold, and style is left
  // without a value.
  EXPECT_FALSE(sent.style.has_value());
  EXPECT_TRUE(sent.useStyleName);
  EXPECT_EQ(sent.styleName, "Bold");
  EXPECT_EQ(sent.alignment, RI::TextHorizontalAlignment::Centred);
  // Kept for the next launch.
  const std::optional<Runtime::DefaultsValue> stored = Runtime::StandardUserDefaults().Get("LetteringText");
  ASSERT_TRUE(stored && stored->IsString());
  EXPECT_EQ(*stored->String(), "Ab\n\xC3\xA7");

  // Emptied: nothing more is sent.
  field->clear();
  EXPECT_FALSE(apply->isEnabled());
  // Again called past the disabled button. The count stays at 1, so the text sent earlier is not
  // sent a second time.
  panel.letteringApply(apply);
  EXPECT_EQ(target.lettering.size(), 1u);
}

TEST_F(InsertTabTest, TheStoredTextComesBackAndIsInsertedAsLettering) {
  // Stored before the document is made, because the field and the state take the text from the
  // defaults when the panel is set up.
  Runtime::StandardUserDefaults().Set("LetteringText", "Fyx\nTwo");
  Document& document = NewDocument();
  ControlPanel& panel = *document.controlPanel();
  auto* field = Find<QPlainTextEdit>(panel, "itFontTextField");
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->toPlainText(), "Fyx\nTwo");
  EXPECT_EQ(panel.insertTabState()->letteringText(), std::optional<std::string>("Fyx\nTwo"));
  Choose(panel.itFontPicker(), "DejaVu Sans");
  Choose(panel.itTypefacePicker(), "Bold");
  const int before = Children(document);
  // There is no recording target in this test, so the action reaches the window document and the
  // drawing changes.
  QTest::mouseClick(Find<QPushButton>(panel, "letteringApply"), Qt::LeftButton);
  ASSERT_EQ(Children(document), before + 1);
  // The new node is added at the end of the root's children, so back() is the lettering just
  // inserted.
  const RI::CNode& lettering = *document.pdDoc()->RootNode()->Get()->GetKids().back();
  EXPECT_TRUE(lettering.GetFlags() & 1u);
  int glyphs = 0;
  // Walks the whole subtree and counts paths. Fyx and Two give one path for each letter, 3 + 3 =
  // 6, and the line break gives none.
  for (const RI::CNode& node : RI::NodeRangeC(lettering)) glyphs += node.IsPathNode() ? 1 : 0;
  EXPECT_EQ(glyphs, 6);
  EXPECT_TRUE(document.pdDoc()->UndoRedo()->CanUndo());
}

TEST_F(InsertTabTest, TheFirstShapeIsCurrentFromTheStartAndIsInserted) {
  Document& document = NewDocument();
  ControlPanel& panel = *document.controlPanel();
  QAbstractButton* button = panel.shapeSelectButton();
  ASSERT_NE(button, nullptr);
  ASSERT_FALSE(button->icon().isNull());
  EXPECT_EQ(button->iconSize(), QSize(28, 28));
  // The two numberings differ by one: selectedShapeIndex counts from 0 and shapeImageWithIndex
  // from 1, so index 0 has image 1. Both images are brought to the same format, so that the
  // comparison is about their pixels.
  EXPECT_EQ(button->icon().pixmap(QSize(32, 32)).toImage().convertToFormat(QImage::Format_ARGB32),
            panel.shapePopover()->shapeImageWithIndex(1).convertToFormat(QImage::Format_ARGB32));
  EXPECT_EQ(panel.insertTabState()->selectedShapeIndex(), 0);
  const int before = Children(document);
  QTest::mouseClick(Find<QPushButton>(panel, "applyShape"), Qt::LeftButton);
  ASSERT_EQ(Children(document), before + 1);
  // Index 0 also gives the name with number 1, the same step of one as for the images.
  EXPECT_EQ(document.pdDoc()->RootNode()->Get()->GetKids().back()->GetName(), L"Shape 1");
}

TEST_F(InsertTabTest, OpeningThePickerKeepsTheCurrentShapeAndAPickMakesItCurrent) {
  const RecordingTarget target;
  ControlPanel& panel = *NewDocument().controlPanel();
  // The window is shown first, since the test checks that the popover is visible and clicks cells
  // by their place on it.
  panel.view()->window()->show();
  auto* button = static_cast<QToolButton*>(panel.shapeSelectButton());
  KyvShapePopover& popover = *panel.shapePopover();
  QListView* view = popover.collectionView();

  QTest::mouseClick(button, Qt::LeftButton);
  ProcessEvents();
  ASSERT_TRUE(popover.popover()->isVisible());
  // Row 7 is the eighth shape. Its state index is 7, and its image number and its id are 8.
  const QModelIndex eighth = popover.arrangedObjects().index(7, 0);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(eighth).center());
  ProcessEvents();
  EXPECT_FALSE(popover.popover()->isVisible());
  EXPECT_EQ(panel.insertTabState()->selectedShapeIndex(), 7);
  EXPECT_EQ(button->icon().pixmap(QSize(32, 32)).toImage().convertToFormat(QImage::Format_ARGB32),
            popover.shapeImageWithIndex(8).convertToFormat(QImage::Format_ARGB32));

  // Opening selects the current cell again. That selection must not count as a pick, and closing
  // without a pick must leave index 7, however often it is repeated.
  for (int opening = 0; opening < 3; ++opening) {
    QTest::mouseClick(button, Qt::LeftButton);
    ProcessEvents();
    const QModelIndexList selected = view->selectionModel()->selectedIndexes();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.front().row(), 7);
    popover.close();
    EXPECT_EQ(panel.insertTabState()->selectedShapeIndex(), 7) << opening;
  }
  QTest::mouseClick(Find<QPushButton>(panel, "applyShape"), Qt::LeftButton);
  // What is sent is the shape with id 8, found from index 7, and one click sends it once.
  EXPECT_EQ(target.shapes, (std::vector<std::uint32_t>{8}));

  // An index outside the shapes inserts nothing.
  panel.insertTabState()->setSelectedShapeIndex(120);
  panel.applyShape();
  EXPECT_EQ(target.shapes.size(), 1u);
}

TEST_F(InsertTabTest, HelpButtonsAskForTheirPagesAndTheGalleryButtonForTheGallery) {
  // Not const here, because the test takes an action out of its table near the end.
  RecordingTarget target;
  ControlPanel& panel = *NewDocument().controlPanel();
  for (const char* name : {"panel_inserttab_design_help", "panel_inserttab_lettering_help", "panel_inserttab_shape_help"}) {
    auto* help = Find<QPushButton>(panel, name);
    ASSERT_NE(help, nullptr) << name;
    QTest::mouseClick(help, Qt::LeftButton);
  }
  // The button itself is the sender, and its object name is the name of the page asked for. The
  // list keeps the order of the clicks.
  EXPECT_EQ(target.help, (QStringList{"panel_inserttab_design_help", "panel_inserttab_lettering_help",
                                      "panel_inserttab_shape_help"}));
  auto* gallery = Find<KyvValidatingNSButton>(panel, "insertDesignGallery");
  ASSERT_NE(gallery, nullptr);
  EXPECT_EQ(gallery->action(), "insertDesignGallery:");
  // The button is validated on a window update, not continuously, so the update is called before
  // its state is read.
  gallery->windowDidUpdate();
  ASSERT_TRUE(gallery->isEnabled());
  QTest::mouseClick(gallery, Qt::LeftButton);
  EXPECT_EQ(target.galleries, 1);
  // Disabled while nothing takes the action.
  target.table.Remove("insertDesignGallery:");
  gallery->windowDidUpdate();
  // Compared with the router's answer and not with false, because another object in the chain may
  // still take the action once the table no longer does.
  EXPECT_EQ(gallery->isEnabled(), ApplicationRouter().TargetForAction("insertDesignGallery:") != nullptr);
}

}  // namespace

}  // namespace insert_tab_test
