// The design gallery as the user meets it: folders walked into sections, labels in the
// order a person expects, four icon sizes, inserting by double click or the insert
// button, the window document's three ways in, and the gallery the program ships.
#include "ui/gallery/Browser.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include "app/ui/TestSupport.h"
#include "core/Scheduler.h"
#include "document/DocumentFile.h"
#include "document/IDocument.h"
#include "draw/Root.h"
#include "export/ExportTestDrawings.h"
#include "fundamentals/ArchiverStreams.h"
#include "ui/controls/ActionBridge.h"
#include "ui/gallery/DesignGallery.h"
#include "ui/window/Document.h"
#include "ui/window/DocumentController.h"
#include "ui/window/DocumentWindow.h"
#include "app/ui/window/InsertSupport.h"

namespace design_gallery_test {

namespace {

namespace RI = KyvSoftware::RorodIdev;
using Runtime::DefaultsValue;

// Saves a drawing with one red square of 300 by 300 and gives back its bytes, so the tests need no
// sample file on disk.
QByteArray SquareFile() {
  RI::CRoot root;
  root.ChildAdd(RI::ExportTesting::ColouredPath(RI::ExportTesting::Square(0, 0, 300, 300), true,
                                                RI::ExportTesting::kRed));
  RI::SaveLXFFSource source;
  source.root = &root;
  KyvSoftware::Archivers::MemoryStreamRW<> out;
  // The saver's result is false when it succeeded.
  EXPECT_FALSE(RI::SaveLXFFV1(out, source));
  // Copies the bytes, since the stream that owns them ends with this function.
  return QByteArray(reinterpret_cast<const char*>(out.Bytes().data()), static_cast<qsizetype>(out.Bytes().size()));
}

// One byte will do wherever only the file's name matters. The folders above the file are made on
// the way. A failed assertion leaves this helper, not the test that called it.
void Write(const QString& path, const QByteArray& bytes = QByteArray("x")) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  file.write(bytes);
}

// Keeps the order of the section, so a comparison checks the sorting along with the content.
std::vector<QString> Labels(const BrowserItemSection& section) {
  std::vector<QString> labels;
  for (const auto& item : section.items) labels.push_back(item->label());
  return labels;
}

std::vector<QString> SectionLabels(const Browser& browser) {
  std::vector<QString> labels;
  for (const BrowserItemSection& section : browser.sections()) labels.push_back(section.label);
  return labels;
}

void DoubleClick(BrowserCollectionView& view, QPoint at) {
  QTest::mouseDClick(&view, Qt::LeftButton, Qt::NoModifier, at);
}

// Modifiers are passed on for the tests that extend a selection with Shift or change one cell with
// Control.
void Click(BrowserCollectionView& view, QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QTest::mouseClick(&view, Qt::LeftButton, modifiers, at);
}

class DesignGalleryTest : public testing::Test {
 protected:
  // Admits "fyx" files, counts the thumbnails made and records the inserts.
  std::unique_ptr<Browser> Gallery(const QString& root) {
    // Everything is set before window() is first called, because that call walks the root and
    // makes the thumbnails. The callbacks capture the fixture, so a browser must not outlive it.
    auto browser = std::make_unique<Browser>();
    browser->setRootURL(QUrl::fromLocalFile(root));
    browser->setFileURLFilter([](const QUrl& url) { return IsDesignGalleryFile(url); });
    browser->setImageFromURL([this](const QUrl&) {
      // The picture is made without reading the file, so files of one byte are enough and the
      // count is the number of thumbnails asked for.
      ++images_;
      QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
      image.fill(Qt::darkGreen);
      return image;
    });
    // Records the files in the order of the inserts, so a test sees double inserts as well as
    // wrong ones.
    browser->setInsertCallback([this](const QUrl& url) { inserted_.push_back(url.toLocalFile()); });
    browser->setBrowserIsModeless(true);
    return browser;
  }
  QString Path(const QString& name) const { return folder_.filePath(name); }

  ScopedMemoryDefaults defaults_;
  QTemporaryDir folder_;
  int images_ = 0;
  std::vector<QString> inserted_;
};

TEST_F(DesignGalleryTest, FoldersBecomeSectionsInOrderAndLinksAreNotWalked) {
  const QString root = Path("gallery");
  // The names cover upper case extensions, numbers, a second dot, a name that is nothing but the
  // extension, and files of other kinds. "A" and "C/Deeper" hold no drawing of their own and get
  // no section.
  for (const char* name : {"b 2.fyx", "B 10.fyx", "a.FYX", "x.y.fyx", "notes.txt", ".fyx", "A/B/deep.fyx",
                           "A/readme.txt", "C/c 1.fyx", "C/Deeper/Deepest/last.fyx"}) {
    Write(root + "/" + name);
  }
  // A link to the folder above the root and one to the root itself: neither is a folder.
  ASSERT_TRUE(QFile::link(folder_.path(), root + "/up"));
  ASSERT_TRUE(QFile::link(root, root + "/C/loop"));
  ASSERT_TRUE(QFile::link(root + "/A/B/deep.fyx", root + "/linked.fyx"));
  // Points at a file that does not exist, so it must not become an item.
  ASSERT_TRUE(QFile::link(root + "/gone.fyx", root + "/dangling.fyx"));
  Write(Path("outside.fyx"));

  const std::unique_ptr<Browser> browser = Gallery(root);
  browser->window();
  // Files directly in the root form the section with the empty label, and a nested folder is named
  // by its path below the root.
  EXPECT_EQ(SectionLabels(*browser), (std::vector<QString>{"", "A > B", "C", "C > Deeper > Deepest"}));
  // Ignoring case, by number value; the last extension only goes; a link to a file is a file.
  EXPECT_EQ(Labels(browser->sections()[0]), (std::vector<QString>{"a", "b 2", "B 10", "linked", "x.y"}));
  EXPECT_EQ(Labels(browser->sections()[1]), (std::vector<QString>{"deep"}));
  EXPECT_EQ(browser->sections()[1].items[0]->url(), QUrl::fromLocalFile(root + "/A/B/deep.fyx"));
  // Five in the root including the linked file, and one each in "A > B", "C" and "C > Deeper >
  // Deepest" make 8. Files that were filtered out cost no thumbnail.
  EXPECT_EQ(images_, 8);
  // The headers name their sections.
  BrowserCollectionView& view = *browser->collectionView();
  ASSERT_EQ(view.numberOfSections(), 4);
  ASSERT_NE(BrowserHeaderView::LabelOf(view.headerForSection(1)), nullptr);
  EXPECT_EQ(BrowserHeaderView::LabelOf(view.headerForSection(1))->text(), "A > B");
  EXPECT_EQ(BrowserHeaderView::LabelOf(view.headerForSection(0))->text(), "");
  EXPECT_EQ(view.numberOfItemsInSection(0), 5);

  // Files only in the root: one section with an empty header.
  const QString flat = Path("flat");
  Write(flat + "/one.fyx");
  Write(flat + "/two.fyx");
  const std::unique_ptr<Browser> second = Gallery(flat);
  second->window();
  EXPECT_EQ(SectionLabels(*second), (std::vector<QString>{""}));
  // No root: nothing walked.
  Browser empty;
  empty.window();
  EXPECT_TRUE(empty.sections().empty());
}

TEST_F(DesignGalleryTest, IconSizesLayTheCellsOutAndAreRemembered) {
  const QString root = Path("gallery");
  Write(root + "/a.fyx");
  Write(root + "/b.fyx");
  const std::unique_ptr<Browser> browser = Gallery(root);
  EXPECT_EQ(browser->iconSize(), 3);
  browser->window();
  BrowserCollectionView& view = *browser->collectionView();
  // Opening the gallery stores the size even if the user never chose one.
  EXPECT_EQ(Runtime::StandardUserDefaults().Get(Browser::kIconSizeKey), DefaultsValue(3));
  struct Case {
    int size;
    QSizeF item;
    bool labels;
  };
  for (const Case& c : {Case{0, {280, 260}, true}, Case{1, {200, 180}, true}, Case{2, {160, 160}, false},
                        Case{3, {100, 100}, false}}) {
    browser->iconSizePopup()->setCurrentIndex(c.size);
    // In Qt, setCurrentIndex() does not send activated(), which stands for a choice by the user,
    // so the test sends it itself.
    emit browser->iconSizePopup()->activated(c.size);
    EXPECT_EQ(Runtime::StandardUserDefaults().Get(Browser::kIconSizeKey), DefaultsValue(c.size));
    ASSERT_TRUE(view.collectionViewLayout().has_value());
    EXPECT_EQ(view.collectionViewLayout()->itemSize, c.item) << c.size;
    EXPECT_EQ(view.collectionViewLayout()->minimumInteritemSpacing, 2);
    EXPECT_EQ(view.collectionViewLayout()->minimumLineSpacing, 2);
    EXPECT_EQ(view.collectionViewLayout()->sectionInset, QMarginsF(5, 5, 5, 5));
    auto* cell = dynamic_cast<BrowserCollectionViewItem*>(view.itemAtIndexPath({0, 1}));
    ASSERT_NE(cell, nullptr);
    // Only the two larger sizes, 0 and 1, have a text field. The label itself stays available in
    // all four.
    EXPECT_EQ(cell->textField() != nullptr, c.labels) << c.size;
    EXPECT_EQ(cell->label(), "b");
    EXPECT_EQ(cell->size(), c.item.toSize());
    // Cells were made again from the stored thumbnails.
    EXPECT_EQ(images_, 2);
  }

  // A new gallery opens at the size last chosen; a stored size that is no number is passed
  // over, one outside 0 to 3 kept and shown with the first layout.
  browser->iconSizePopup()->setCurrentIndex(1);
  emit browser->iconSizePopup()->activated(1);
  EXPECT_EQ(Browser().iconSize(), 1);
  Runtime::StandardUserDefaults().Set(Browser::kIconSizeKey, "large");
  // Text under the key counts as no choice, so the default of 3 applies although 1 was chosen
  // before.
  EXPECT_EQ(Browser().iconSize(), 3);
  Runtime::StandardUserDefaults().Set(Browser::kIconSizeKey, 7);
  const std::unique_ptr<Browser> odd = Gallery(root);
  EXPECT_EQ(odd->iconSize(), 7);
  odd->window();
  // Cells of 80 by 80 with a spacing of 5 match none of the four sizes, which shows that 7 was not
  // moved to the nearest one.
  EXPECT_EQ(odd->collectionView()->collectionViewLayout()->itemSize, QSizeF(80, 80));
  EXPECT_EQ(odd->collectionView()->collectionViewLayout()->minimumInteritemSpacing, 5);
  EXPECT_NE(dynamic_cast<BrowserCollectionViewItem*>(odd->collectionView()->itemAtIndexPath({0, 0}))->textField(),
            nullptr);
  // Opening the gallery leaves the unusual number as it was stored.
  EXPECT_EQ(Runtime::StandardUserDefaults().Get(Browser::kIconSizeKey), DefaultsValue(7));
}

TEST_F(DesignGalleryTest, ADoubleClickOnACellInsertsItOnceAndBetweenCellsNothing) {
  const QString root = Path("gallery");
  for (const char* name : {"a.fyx", "b.fyx", "c.fyx"}) Write(root + "/" + name);
  const std::unique_ptr<Browser> browser = Gallery(root);
  QDialog* window = browser->window();
  window->resize(600, 400);
  // Set before show(), so the window counts as visible to Qt and is laid out without appearing on
  // the screen.
  window->setAttribute(Qt::WA_DontShowOnScreen);
  window->show();
  BrowserCollectionView& view = *browser->collectionView();
  ASSERT_NE(browser->doubleClickRecognizer(), nullptr);
  EXPECT_EQ(browser->doubleClickRecognizer()->numberOfClicksRequired(), 2);
  EXPECT_FALSE(browser->doubleClickRecognizer()->delaysPrimaryMouseButtonEvents());
  // Called a second time on purpose: with a second recognizer every double click would insert
  // twice.
  browser->setupCollectionViewDoubleClicks();
  EXPECT_EQ(view.gestureRecognizers().size(), 1u);

  const QRectF a = view.frameForItemAtIndexPath({0, 0});
  const QRectF b = view.frameForItemAtIndexPath({0, 1});
  // QRectF::right() is left plus width, so the difference is the gap itself. With the integer
  // QRect it would be one more.
  EXPECT_EQ(b.left() - a.right(), 2);  // the spacing of size 3
  // Between the cells, and below them.
  DoubleClick(view, QPoint(static_cast<int>((a.right() + b.left()) / 2), static_cast<int>(a.center().y())));
  DoubleClick(view, QPoint(static_cast<int>(a.center().x()), static_cast<int>(a.bottom() + 30)));
  EXPECT_TRUE(inserted_.empty());
  EXPECT_TRUE(browser->selectedURL().isEmpty());

  // With c selected, a double click on b inserts b once.
  Click(view, view.frameForItemAtIndexPath({0, 2}).center().toPoint());
  // Control adds a to the selected c. The double click on b must then drop both and not insert
  // three files or the old selection.
  Click(view, a.center().toPoint(), Qt::ControlModifier);
  EXPECT_EQ(view.selectionIndexPaths(), (BrowserIndexPathSet{{0, 0}, {0, 2}}));
  DoubleClick(view, b.center().toPoint());
  EXPECT_EQ(inserted_, std::vector<QString>{root + "/b.fyx"});
  EXPECT_EQ(browser->selectedURL(), QUrl::fromLocalFile(root + "/b.fyx"));
  EXPECT_TRUE(window->isVisible());  // the gallery stays open

  // Insert with two selected does nothing; with one, inserts it.
  Click(view, a.center().toPoint());
  // Shift extends from a to c and takes b in, which makes three. Control on b takes it out again
  // and leaves two cells that are not neighbours.
  Click(view, view.frameForItemAtIndexPath({0, 2}).center().toPoint(), Qt::ShiftModifier);
  EXPECT_EQ(view.selectionIndexPaths().size(), 3u);
  Click(view, b.center().toPoint(), Qt::ControlModifier);
  EXPECT_EQ(view.selectionIndexPaths().size(), 2u);
  browser->insertButton()->click();
  // Still only the b from the double click.
  EXPECT_EQ(inserted_.size(), 1u);
  Click(view, a.center().toPoint());
  browser->insertButton()->click();
  EXPECT_EQ(inserted_, (std::vector<QString>{root + "/b.fyx", root + "/a.fyx"}));
  // A selected cell shows the selection colour.
  EXPECT_TRUE(view.itemAtIndexPath({0, 0})->isSelected());
  EXPECT_FALSE(view.itemAtIndexPath({0, 1})->isSelected());
  // A click on no cell clears the selection; insert then does nothing.
  Click(view, QPoint(static_cast<int>(a.center().x()), static_cast<int>(a.bottom() + 30)));
  EXPECT_TRUE(view.selectionIndexPaths().empty());
  // Calls the button's action directly with nothing selected, so the two inserts so far remain the
  // only ones.
  browser->insert(nullptr);
  EXPECT_EQ(inserted_.size(), 2u);

  // Closing hides the modeless gallery; it comes back with the same content.
  browser->closeButton()->click();
  // Closing only hides: the window found below is the same object, and the count of 3 shows that
  // no thumbnail was made again.
  EXPECT_FALSE(window->isVisible());
  browser->showWindow();
  EXPECT_EQ(browser->window(), window);
  EXPECT_EQ(images_, 3);
  // The help button names its page.
  EXPECT_EQ(browser->helpButton()->objectName(), "designgallery_help");
}

TEST_F(DesignGalleryTest, AGallerySheetEndsWithZero) {
  const QString root = Path("gallery");
  Write(root + "/a.fyx");
  // Declared before the browser, so it is destroyed after it. The gallery's window is a child of
  // this widget while the sheet is up.
  QWidget parent;
  parent.setAttribute(Qt::WA_DontShowOnScreen);
  parent.show();
  const std::unique_ptr<Browser> browser = Gallery(root);
  browser->setBrowserIsModeless(false);
  std::vector<int> ended;
  // Collects the codes in a list, so an end that is reported twice would be noticed too.
  browser->beginSheetModalForWindow(&parent, [&ended](int code) { ended.push_back(code); });
  EXPECT_EQ(browser->window()->parentWidget(), &parent);
  EXPECT_EQ(browser->window()->windowModality(), Qt::WindowModal);
  EXPECT_TRUE(browser->window()->isVisible());
  browser->close(nullptr);
  EXPECT_EQ(ended, std::vector<int>{0});
  EXPECT_FALSE(browser->window()->isVisible());
}

TEST_F(DesignGalleryTest, ThumbnailsAreOfTheDrawingOrAnEmptyPointAndEachBufferIsFreedOnce) {
  Write(Path("square.fyx"), SquareFile());
  // The first 20 bytes of a real drawing: the file opens and can be read, but its content breaks
  // off.
  Write(Path("broken.fyx"), SquareFile().left(20));
  const QImage square = DesignGalleryThumbnail(QUrl::fromLocalFile(Path("square.fyx")));
  EXPECT_EQ(square.size(), QSize(128, 128));
  // The square fills the middle of the picture, so the centre pixel has to be fully red.
  EXPECT_EQ(square.pixelColor(64, 64).red(), 255);
  for (const QString& path : {Path("broken.fyx"), Path("missing.fyx"), folder_.path()}) {
    const QImage none = DesignGalleryThumbnail(QUrl::fromLocalFile(path));
    // A damaged file, a missing one and a folder all give one transparent pixel, so the caller
    // gets a picture in every case and not a null image.
    EXPECT_EQ(none.size(), QSize(1, 1)) << path.toStdString();
    EXPECT_EQ(qAlpha(none.pixel(0, 0)), 0);
  }
  // A pipe is not waited on.
  ASSERT_EQ(::mkfifo(QFile::encodeName(Path("pipe.fyx")).constData(), 0600), 0);
  EXPECT_EQ(DesignGalleryThumbnail(QUrl::fromLocalFile(Path("pipe.fyx"))).size(), QSize(1, 1));

  // The buffer is released once, also when it is no picture.
  static int made = 0, released = 0;
  static std::uint32_t asked = 0;
  static const unsigned char garbage[] = {1, 2, 3, 4};
  const GalleryPngEntryPoints counting{
      [](const unsigned char*, std::size_t, std::uint32_t width, std::uint32_t, std::uint32_t* length) {
        ++made;
        asked = width;
        *length = sizeof garbage;
        // Hands out memory that was not allocated, so the release function below can only count
        // and must not free it.
        return static_cast<const unsigned char*>(garbage);
      },
      [](const unsigned char* bytes) {
        // Compares the address, so only a release of this very buffer is counted.
        if (bytes == garbage) ++released;
      }};
  // A valid drawing gets as far as asking for the picture, and the four bytes then fail to decode.
  // The result is the transparent pixel, and the buffer still has to be released.
  EXPECT_EQ(DesignGalleryThumbnail(QUrl::fromLocalFile(Path("square.fyx")), counting).size(), QSize(1, 1));
  EXPECT_EQ(made, 1);
  EXPECT_EQ(released, 1);
  EXPECT_EQ(asked, 128u);
  // Nothing read, nothing asked.
  EXPECT_EQ(DesignGalleryThumbnail(QUrl::fromLocalFile(Path("missing.fyx")), counting).size(), QSize(1, 1));
  // The missing file ends the work before the entry points are used, so the count stays at 1.
  EXPECT_EQ(made, 1);
}

// Runs of digits compare as numbers: in "x9y" and "x10" 9 is less than 10, and the "y" after it no
// longer matters. Leading zeros do not count, so "file007" equals "file7". In "v1.10" and "v1.9"
// the part after the dot is a number of its own, 10 against 9. The number with 20 digits is beyond
// the signed 64-bit range and must still be greater than 9.
TEST(DesignGalleryLabels, CaseIsIgnoredAndNumbersCompareByValue) {
  struct Case {
    const char* a;
    const char* b;
    int order;
  };
  for (const Case& c : {Case{"Star 2", "star 10", -1}, Case{"STAR 10", "star 2", 1}, Case{"a", "B", -1},
                        Case{"x9y", "x10", -1}, Case{"file007", "file7", 0}, Case{"file 0", "file 00", 0},
                        Case{"abc", "abcd", -1}, Case{"", "a", -1}, Case{"12345678901234567890", "9", 1},
                        Case{"Ärmel", "ärmel", 0}, Case{"v1.10", "v1.9", 1}}) {
    const QString a = QString::fromUtf8(c.a), b = QString::fromUtf8(c.b);
    EXPECT_EQ(Browser::CompareLabels(a, b), c.order) << c.a << " / " << c.b;
    // Swapping the arguments must turn the sign around, which a sort relies on. The result is
    // exactly -1, 0 or 1.
    EXPECT_EQ(Browser::CompareLabels(b, a), -c.order) << c.b << " / " << c.a;
  }
}

TEST_F(DesignGalleryTest, GalleryFilesAndFoldersInsideTheGallery) {
  EXPECT_TRUE(IsDesignGalleryFile(QUrl::fromLocalFile("/g/a.fyx")));
  EXPECT_TRUE(IsDesignGalleryFile(QUrl::fromLocalFile("/g/a.b.FyX")));
  // The extension alone is no drawing's name, with or without its dot, and only the last extension
  // counts.
  EXPECT_FALSE(IsDesignGalleryFile(QUrl::fromLocalFile("/g/.fyx")));
  EXPECT_FALSE(IsDesignGalleryFile(QUrl::fromLocalFile("/g/a.fyx.svg")));
  EXPECT_FALSE(IsDesignGalleryFile(QUrl::fromLocalFile("/g/fyx")));
  // The gallery folder itself counts as inside, and a slash at the end makes no difference.
  EXPECT_TRUE(FolderIsInsideGallery("/d/DesignGallery", "/d/DesignGallery"));
  EXPECT_TRUE(FolderIsInsideGallery("/d/DesignGallery/Shapes/", "/d/DesignGallery"));
  // Starts with the same characters but is a sibling, so comparing the beginning of the text is
  // not enough.
  EXPECT_FALSE(FolderIsInsideGallery("/d/DesignGallery2", "/d/DesignGallery"));
  // Resolves to "/d/Other", so the dots have to be worked out before the comparison.
  EXPECT_FALSE(FolderIsInsideGallery("/d/DesignGallery/../Other", "/d/DesignGallery"));
  EXPECT_FALSE(FolderIsInsideGallery("", "/d/DesignGallery"));
}

TEST_F(DesignGalleryTest, TheProgramShipsItsGalleryBesideItself) {
  // The build writes it beside fyx; this test program lies elsewhere.
  EXPECT_EQ(ProgramDataFolder(), QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../share/corvian-fyx"));
  const QString app = QStringLiteral(FYX_BUILD_DIR "/app");
  // Points the lookup at the build's folder for as long as this gallery loads.
  SetProgramDataFolder(app);
  EXPECT_EQ(DesignGalleryFolder(), app + "/DesignGallery");
  Browser browser;
  browser.setRootURL(QUrl::fromLocalFile(DesignGalleryFolder()));
  browser.setFileURLFilter([](const QUrl& url) { return IsDesignGalleryFile(url); });
  browser.setImageFromURL([](const QUrl& url) { return DesignGalleryThumbnail(url); });
  browser.window();
  // Put back before the checks, because a failed assertion leaves the test at once and would carry
  // the folder into later ones. The content was loaded by window() and no longer depends on it.
  SetProgramDataFolder(std::nullopt);
  // "Motifs" has no entry of its own, so no drawing lies directly in it.
  EXPECT_EQ(SectionLabels(browser), (std::vector<QString>{"", "Frames", "Motifs > Flowers", "Motifs > Stars", "Shapes"}));
  ASSERT_EQ(browser.sections().size(), 5u);
  EXPECT_EQ(Labels(browser.sections()[4]),
            (std::vector<QString>{"Flower 6", "Flower 12", "Star 5", "Star 8", "Star 16"}));
  for (const BrowserItemSection& section : browser.sections()) {
    // Damaged or unreadable drawings would give a picture of 1 by 1, so this size shows that each
    // shipped file can be drawn.
    for (const auto& item : section.items) EXPECT_EQ(item->image().size(), QSize(128, 128)) << item->label().toStdString();
  }
}

// The window document's galleries, inserting into drawings.
class DocumentGalleryTest : public DesignGalleryTest {
 protected:
  DocumentGalleryTest() : controller_([] { return std::make_unique<Document>(); }) {
    Runtime::SetMainScheduler(&scheduler_);
    // Comes before the write, as DesignGalleryFolder() is derived from the data folder. Each test
    // so has a gallery with one section and one drawing.
    SetProgramDataFolder(folder_.path());
    Write(DesignGalleryFolder() + "/Squares/square.fyx", SquareFile());
    SetApplicationChain([this] {
      std::vector<Runtime::IActionTarget*> chain;
      if (DocumentBase* document = controller_.CurrentDocument()) chain = document->ResponderTargets();
      return chain;
    });
  }
  ~DocumentGalleryTest() override {
    SetApplicationChain({});
    // The shared gallery belongs to the class and not to a document, so it would otherwise still
    // be there in the next test, with the content of a folder that is gone.
    Document::releaseSharedBrowser();
    SetProgramDataFolder(std::nullopt);
    for (DocumentBase* document : controller_.Documents()) document->UpdateChangeCount(DocumentBase::ChangeCleared);
    controller_.CloseAllDocuments();
    ProcessEvents();
    // Last, so that closing the documents still finds a scheduler, and before scheduler_ itself is
    // destroyed.
    Runtime::SetMainScheduler(nullptr);
  }

  Document* NewDocument() { return static_cast<Document*>(controller_.NewDocument()); }
  // Counts the children of the drawing's root, which is 0 for a new document and grows by one with
  // each square inserted.
  static std::size_t Objects(Document& document) { return document.pdDoc()->RootNode()->Get()->GetKids().size(); }
  static void InsertFirst(Browser& browser) {
    // Selects through the view and not by mouse, so the gallery needs no layout or visible cells.
    browser.collectionView()->setSelectionIndexPaths({{0, 0}});
    browser.insert(nullptr);
  }

  ScriptedDialogs dialogs_;
  Runtime::ManualScheduler scheduler_;
  DocumentController controller_;
};

TEST_F(DocumentGalleryTest, TheSharedGalleryIsMadeOnceAndInsertsIntoTheCurrentWindow) {
  Document* first = NewDocument();
  Document* second = NewDocument();
  controller_.DocumentWindowBecameMain(*first);
  // Sent through the router, so it reaches the first document by way of the chain, as a menu
  // command would.
  ASSERT_TRUE(ApplicationRouter().SendAction("insertDesignGallery:"));
  Browser* shared = Document::getSharedBrowser();
  ASSERT_NE(shared, nullptr);
  EXPECT_TRUE(shared->browserIsModeless());
  EXPECT_TRUE(shared->window()->isVisible());
  // Without a parent the gallery belongs to no drawing window and is not closed along with one.
  EXPECT_EQ(shared->window()->parentWidget(), nullptr);
  // Closing the last drawing window still ends the application.
  EXPECT_FALSE(shared->window()->testAttribute(Qt::WA_QuitOnClose));
  EXPECT_EQ(SectionLabels(*shared), std::vector<QString>{"Squares"});
  EXPECT_EQ(shared->sections()[0].items[0]->image().size(), QSize(128, 128));

  // A second request only brings it forward.
  shared->close(nullptr);
  EXPECT_FALSE(shared->window()->isVisible());
  // Asked for by the other document, and still the same gallery is shown again.
  second->insertDesignGallery(nullptr);
  EXPECT_EQ(Document::getSharedBrowser(), shared);
  EXPECT_TRUE(shared->window()->isVisible());

  // It inserts into the window current at the time, not the one that opened it.
  controller_.DocumentWindowBecameMain(*second);
  InsertFirst(*shared);
  // The insert is finished by way of the scheduler, so the objects are counted only after it has
  // settled.
  ASSERT_TRUE(SettleInserts(*second, scheduler_));
  EXPECT_EQ(Objects(*first), 0u);
  EXPECT_EQ(Objects(*second), 1u);
  EXPECT_TRUE(dialogs_.alerts.empty());
}

TEST_F(DocumentGalleryTest, ASheetGalleryPerRequestInsertsIntoItsWindowAndGoesWhenEnded) {
  Document* document = NewDocument();
  Document* other = NewDocument();
  // The other window is the current one, which shows below that a sheet inserts into the document
  // it was opened for.
  controller_.DocumentWindowBecameMain(*other);
  document->insertDesignGallery_DocModal(nullptr);
  document->insertDesignGallery_DocModal(nullptr);
  ASSERT_EQ(document->sheetGalleries().size(), 2u);
  Browser& sheet = *document->sheetGalleries()[0];
  EXPECT_FALSE(sheet.browserIsModeless());
  EXPECT_EQ(sheet.window()->parentWidget(), document->Window());
  EXPECT_EQ(sheet.window()->windowModality(), Qt::WindowModal);
  // Sheets do not bring the shared gallery into being.
  EXPECT_EQ(Document::getSharedBrowser(), nullptr);
  InsertFirst(sheet);
  ASSERT_TRUE(SettleInserts(*document, scheduler_));
  EXPECT_EQ(Objects(*document), 1u);
  EXPECT_EQ(Objects(*other), 0u);

  sheet.close(nullptr);
  // The sheet is still in the list while its own close is being handled; the event loop removes it
  // afterwards.
  EXPECT_EQ(document->sheetGalleries().size(), 2u);  // not inside its own signal
  ProcessEvents();
  ASSERT_EQ(document->sheetGalleries().size(), 1u);
  // A window closed with its sheet up takes the sheet along.
  document->UpdateChangeCount(DocumentBase::ChangeCleared);
  document->Window()->close();
  ProcessEvents();
  EXPECT_EQ(controller_.Documents().size(), 1u);
}

TEST_F(DocumentGalleryTest, TheOpenPanelStartsInTheRememberedFolderOnlyInsideTheGallery) {
  Document* document = NewDocument();
  const QString gallery = DesignGalleryFolder();
  const QString inside = gallery + "/Squares";
  // A name that begins with the gallery's path without lying inside it.
  const QString sibling = gallery + "Extra";
  QDir().mkpath(sibling);
  struct Case {
    std::optional<QString> remembered;
    QString opensIn;
  };
  // Nothing remembered, a folder inside, the gallery's parent and the sibling; only the folder
  // inside is taken over.
  for (const Case& c : {Case{std::nullopt, gallery}, Case{inside, inside}, Case{folder_.path(), gallery},
                        Case{sibling, gallery}}) {
    if (c.remembered) {
      Runtime::StandardUserDefaults().Set(Document::kInsertDesignGalleryFolderKey,
                                          QUrl::fromLocalFile(*c.remembered).toString().toStdString());
    }
    // The list is emptied for each case so that exactly one panel is counted. With no file to
    // open, the panel ends without a choice.
    dialogs_.openedInFolders.clear();
    dialogs_.filesToOpen.clear();
    ASSERT_TRUE(ApplicationRouter().SendAction("insertDesignGallery_NSOpenPanel:"));
    ASSERT_EQ(dialogs_.openedInFolders.size(), 1u);
    EXPECT_EQ(dialogs_.openedInFolders[0], c.opensIn) << (c.remembered ? c.remembered->toStdString() : "none");
    EXPECT_EQ(dialogs_.openFilters.back(), "Drawings (*.fyx)");
    // Stored whatever the answer.
    EXPECT_EQ(Runtime::StandardUserDefaults().Get(Document::kInsertDesignGalleryFolderKey),
              DefaultsValue(QUrl::fromLocalFile(c.opensIn).toString().toStdString()));
  }
  // Four panels without a choice have inserted nothing, so the one object below comes from the
  // file chosen next.
  EXPECT_EQ(Objects(*document), 0u);
  dialogs_.filesToOpen = {inside + "/square.fyx"};
  document->insertDesignGallery_NSOpenPanel(nullptr);
  ASSERT_TRUE(SettleInserts(*document, scheduler_));
  EXPECT_EQ(Objects(*document), 1u);
}

TEST_F(DocumentGalleryTest, TheFileMenuOffersTheThreeGalleries) {
  Document* document = NewDocument();
  std::vector<std::string> names;
  for (QAction* action : document->Window()->FileMenu()->actions()) names.push_back(RoutedActionName(action));
  const auto at = std::find(names.begin(), names.end(), "insertFile:");
  ASSERT_NE(at, names.end());
  // Four entries counting "insertFile:" itself, which keeps the offsets up to 3 below within the
  // list.
  ASSERT_GE(names.end() - at, 4);
  EXPECT_EQ(*(at + 1), "insertDesignGallery:");
  EXPECT_EQ(*(at + 2), "insertDesignGallery_DocModal:");
  EXPECT_EQ(*(at + 3), "insertDesignGallery_NSOpenPanel:");
}

}  // namespace

}  // namespace design_gallery_test
