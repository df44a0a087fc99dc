// Saving, opening and inserting drawing files through the window, as a user does it, with
// the dialogs answered by script.
#include <gtest/gtest.h>

#include <future>

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include "app/ui/TestSupport.h"
#include "core/BackgroundRunner.h"
#include "core/Preferences.h"
#include "core/Scheduler.h"
#include "core/StagedInsert.h"
#include "document/DocumentFile.h"
#include "document/DocumentTestSupport.h"
#include "document/IBitmap.h"
#include "document/IDocument.h"
#include "document/IEditing.h"
#include "document/IProperties.h"
#include "document/IUndoRedo.h"
#include "document/PictureTestSupport.h"
#include "draw/Group.h"
#include "draw/Root.h"
#include "fundamentals/ArchiverStreams.h"
#include "fundamentals/UuidGenerator.h"
#include "fundamentals/WorkPool.h"
#include "ui/controls/ActionBridge.h"
#include "ui/window/Document.h"
#include "ui/window/DocumentController.h"
#include "ui/window/DocumentWindow.h"
#include "app/ui/window/InsertSupport.h"
#include "vectors/SVGGraphics.h"

namespace document_file_test {

namespace {

namespace RI = KyvSoftware::RorodIdev;

// Serialises the source in memory, so tests can make drawing files without touching the disk. A
// failed write is recorded as a test failure but does not stop the caller, which then gets
// whatever bytes were written. The QByteArray constructor copies them, so the result outlives the
// stream.
QByteArray FileBytes(const RI::SaveLXFFSource& source) {
  KyvSoftware::Archivers::MemoryStreamRW<> out;
  EXPECT_FALSE(RI::SaveLXFFV1(out, source));
  return QByteArray(reinterpret_cast<const char*>(out.Bytes().data()), static_cast<qsizetype>(out.Bytes().size()));
}

// A drawing file holding one square.
QByteArray SquareFile() {
  // The source holds just the address of this local root, so the bytes must be made before the
  // function returns.
  RI::CRoot root;
  root.ChildAdd(DocumentTest::Square(0, 0, 100));
  RI::SaveLXFFSource source;
  source.root = &root;
  return FileBytes(source);
}

// Squares of several colours, side by side, as a drawing program writes them.
QByteArray SquaresSVG(int count) {
  QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1000mm\" height=\"1000mm\" viewBox=\"0 0 1000 1000\">\n";
  // The squares lie 40 to a row at steps of 20: square 41 starts at x 20, y 20. The mask keeps the
  // colour to six hex digits once the product grows past them: at i = 14 it is 0x111110A, which
  // becomes 11110a.
  for (int i = 0; i < count; ++i) {
    svg += QStringLiteral("<path fill=\"#%1\" stroke=\"#203040\" stroke-width=\"0.5\" d=\"M%2 %3h12v12h-12z\"/>\n")
               .arg((0x123456 * (i + 1)) & 0xFFFFFF, 6, 16, QLatin1Char('0'))
               .arg(20 * (i % 40))
               .arg(20 * (i / 40))
               .toUtf8();
  }
  return svg + "</svg>\n";
}

// Puts nothing but the object tree into the source. Two drawings with equal trees therefore give
// equal bytes even where their grid, size or background picture differ.
QByteArray DrawingBytes(const RI::IDocument& document) {
  RI::SaveLXFFSource source;
  source.root = document.RootNode()->Get();
  return FileBytes(source);
}

// The application's SVG reader, holding every file until the test lets it go. The test
// sees that no file is read any more before it goes.
// The PNG file of a picture of one colour; empty where it could not be made.
QByteArray PngOf(int width, int height, const QColor& colour) {
  // The picture is encoded into memory. Callers check for the empty result first, so a PNG that
  // could not be made stops the test before a document sees it.
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(colour);
  QByteArray png;
  QBuffer buffer(&png);
  if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) return {};
  return png;
}

// Swaps the global loader RI::g_loadSVGGraphics for one that blocks on a future and then calls
// RI::LoadSVGGraphics, and puts the former loader back at the end. Holding a read this way lets a
// test look at the window, or close it, at a known point in the middle of an insert.
class HeldSVGReader {
 public:
  // The old loader is moved out before the new one is assigned over it. The future is shared
  // because the loader may be copied and called for several files, while a plain future can
  // neither be copied nor waited for twice. Once released, later calls pass straight through.
  HeldSVGReader() : previous_(std::move(RI::g_loadSVGGraphics)) {
    RI::g_loadSVGGraphics = [released = released_.get_future().share()](const wchar_t* path, RI::CurveType type) {
      released.wait();
      return RI::LoadSVGGraphics(path, type);
    };
  }
  // Releases first, so that a read still waiting can finish even when the test left early on a
  // failed assertion.
  ~HeldSVGReader() {
    Release();
    RI::g_loadSVGGraphics = std::move(previous_);
  }
  // May be called more than once: tests call it and the destructor calls it again, and a second
  // set_value on the same promise would throw.
  void Release() {
    if (!done_) released_.set_value();
    done_ = true;
  }

 private:
  std::promise<void> released_;
  bool done_ = false;
  RI::SVGGraphicsLoader previous_;
};

// Goes through Editing with an undo name, as a user's insertion does, whereas adding a child
// straight to the root bypasses that interface.
void InsertSquareInto(Document& document) {
  document.pdDoc()->Editing()->AddNewNodes({DocumentTest::Square(0, 0, 100)}, {"undo.insert.shape", "Insert Shape"});
}

// Counts the children of the root and not what lies inside them, so a group of 300 paths counts as
// one.
std::size_t Objects(Document& document) { return document.pdDoc()->RootNode()->Get()->GetKids().size(); }

// Gives each test a controller of its own, scripted dialogs, a scheduler that is advanced by hand
// and a temporary folder. The scheduler and the action chain are installed globally, so the
// destructor has to take them out again before the members they point to are gone.
class DocumentFileTest : public testing::Test {
 protected:
  DocumentFileTest() : controller_([] { return std::make_unique<Document>(); }) {
    // The last smoothing is shared by the whole process. It is forgotten here and again in the
    // destructor, so that the order of the tests cannot change what a drawing opens with.
    DocumentCore::forgetLastSmoothingValue();
    Runtime::SetMainScheduler(&scheduler_);
    // The chain is worked out anew each time it is asked for, so actions reach whichever document
    // is current then. With no document it is empty.
    SetApplicationChain([this] {
      std::vector<Runtime::IActionTarget*> chain;
      if (DocumentBase* document = controller_.CurrentDocument()) chain = document->ResponderTargets();
      return chain;
    });
  }
  // The order matters. The chain goes first because its lambda captures this fixture. The
  // documents are marked unedited before they are closed, so unsaved edits left by a test do not
  // get in the way. Events are then run while the scheduler is still installed, as windows that
  // are closing may still need it.
  ~DocumentFileTest() override {
    SetApplicationChain({});
    for (DocumentBase* document : controller_.Documents()) document->UpdateChangeCount(DocumentBase::ChangeCleared);
    controller_.CloseAllDocuments();
    ProcessEvents();
    Runtime::SetMainScheduler(nullptr);
    DocumentCore::forgetLastSmoothingValue();
  }

  // The cast holds because the factory given to the controller makes Document objects. In Open
  // below, a null result stays null through the cast, which is how a refused file is noticed.
  Document* NewDocument() { return static_cast<Document*>(controller_.NewDocument()); }
  Document* Open(const QString& path) { return static_cast<Document*>(controller_.OpenDocument(path)); }
  // The file is flushed and closed when the local QFile goes out of scope, so the path returned
  // names a complete file. Writing a name again replaces the earlier contents.
  QString Write(const QString& name, const QByteArray& bytes) {
    QFile file(folder_.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return file.fileName();
  }
  // A missing or unreadable file gives empty bytes rather than a failure here; the caller's checks
  // on the contents then fail.
  static QByteArray Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  // The controller is declared last and so destroyed first, while the defaults, dialogs, scheduler
  // and folder that its documents may use still exist. Keep it last when adding members.
  ScopedMemoryDefaults defaults_;
  ScriptedDialogs dialogs_;
  Runtime::ManualScheduler scheduler_;
  QTemporaryDir folder_;
  DocumentController controller_;
};

TEST_F(DocumentFileTest, AnEmptyDrawingSavedAndOpenedAgainKeepsItsSizeAndGrid) {
  Document* drawn = NewDocument();
  RI::IProperties& properties = *drawn->pdDoc()->Properties();
  properties.SetGridSize(50.0f);
  properties.SetGridIsVisible(false);
  properties.SetGridDivisions(RI::IProperties::GridDivisions5);
  properties.SetGridOrigin(RI::IProperties::GridOriginCorner);
  // The name is given without an extension, and the save is expected to add it: "empty" becomes
  // "empty.fyx".
  dialogs_.savePath = folder_.filePath("empty");
  ASSERT_TRUE(controller_.SaveDocumentAs(*drawn));
  const QString path = folder_.filePath("empty.fyx");
  const QByteArray bytes = Read(path);
  EXPECT_TRUE(bytes.startsWith("%LXFF-v1%"));
  // Nothing after where the writer stopped: a reader ends exactly at the end.
  KyvSoftware::Archivers::MemStreamReadFromBuf<> stream(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                                       static_cast<std::uint64_t>(bytes.size()));
  EXPECT_FALSE(RI::LoadLXFF(stream, {}).error.has_value());
  EXPECT_EQ(stream.GetPos(), static_cast<std::uint64_t>(bytes.size()));

  // The first window is closed before the file is opened, so the values checked below come from
  // the file and not from the document in which they were set.
  EXPECT_TRUE(drawn->Window()->close());
  ProcessEvents();
  Document* opened = Open(path);
  ASSERT_NE(opened, nullptr);
  const RI::IProperties& read = *opened->pdDoc()->Properties();
  // Lengths are in tenths of a millimetre: 1000 here is the 100 mm that the alert for an
  // unreadable drawing size names.
  EXPECT_EQ(read.GetDocumentSize().width, 1000);
  EXPECT_EQ(read.GetDocumentSize().height, 1000);
  EXPECT_EQ(read.GetGridSize(), 50.0f);
  EXPECT_FALSE(read.GetGridIsVisible());
  EXPECT_EQ(read.GetGridDivisions(), RI::IProperties::GridDivisions5);
  EXPECT_EQ(read.GetGridOrigin(), RI::IProperties::GridOriginCorner);
  EXPECT_EQ(opened->pdDoc()->Bitmap()->GetBitmap().bitmap, nullptr);
  EXPECT_EQ(Objects(*opened), 0u);
  // The file's grid came with a notice, yet the drawing opens unedited.
  EXPECT_FALSE(opened->IsDocumentEdited());
  EXPECT_FALSE(opened->Window()->isWindowModified());
  EXPECT_EQ(opened->Window()->windowTitle(), "empty.fyx[*]");
  EXPECT_TRUE(dialogs_.alerts.empty());

  // Saved again unchanged, the file stays byte for byte what it was.
  QString reason;
  EXPECT_EQ(opened->WriteToBytes(reason), std::optional<QByteArray>(bytes));
  EXPECT_TRUE(reason.isEmpty());
}

// The bytes a save writes to its file, made on the cores with memory kept from earlier
// writes, are the bytes of the document, at sizes about the cores' stretches, with a
// picture, and so is a refusal.
TEST_F(DocumentFileTest, TheBytesSavedAreTheBytesOfTheDocumentOnOneCoreAndOnFour) {
  const QByteArray png = PngOf(30, 10, QColor(20, 130, 30));
  ASSERT_FALSE(png.isEmpty());
  for (const unsigned threads : {1u, 4u}) {
    // The shared pool has this many threads until the end of the loop's round, so the drawings and
    // the refusal below are run once on one thread and once on four.
    const KyvSoftware::SharedThreadsScope pool(threads);
    // The 700 after 3000 is deliberate in effect: a smaller drawing follows the largest, so bytes
    // left over in kept memory would show up as a difference.
    for (const int squares : {0, 1, 511, 512, 1300, 3000, 700}) {
      for (const bool picture : {false, true}) {
        SCOPED_TRACE(testing::Message() << squares << " squares, picture " << picture << ", " << threads << " threads");
        Document drawn;
        if (picture) {
          ASSERT_FALSE(drawn.pdDoc()
                           ->Bitmap()
                           ->SetBitmapFromBytes(png.constData(), static_cast<std::uint32_t>(png.size()))
                           .error.has_value());
        }
        auto root = std::make_unique<RI::CRoot>();
        for (int i = 0; i < squares; ++i) {
          // One object in seven, at i = 3, 10, 17 and so on, is a group of two squares, so the
          // tree has nested objects too. The rest are laid out 50 to a row: i = 57 gives x 140, y
          // 20 and a third argument of 6.
          if (i % 7 == 3) {
            auto group = std::make_shared<RI::CGroup>();
            group->ChildAdd(DocumentTest::Square(static_cast<float>(i), 5, 3));
            group->ChildAdd(DocumentTest::Square(5, static_cast<float>(i), 4, L"inner"));
            root->ChildAdd(group);
          } else {
            root->ChildAdd(DocumentTest::Square(static_cast<float>(i % 50) * 20, static_cast<float>(i / 50) * 20,
                                                1 + static_cast<float>(i % 13)));
          }
        }
        // Replaces the whole tree at once and hands its ownership to the document, with no step
        // through Editing.
        drawn.pdDoc()->RootNode()->Set(std::move(root));
        QString reason, fileReason;
        const std::optional<QByteArray> bytes = drawn.WriteToBytes(reason);
        ASSERT_TRUE(bytes.has_value()) << reason.toStdString();
        // This FileBytes is a type of DocumentBase with a pointer and a size, not the helper
        // function at the top. Its contents are copied into a QByteArray so that the two results
        // can be compared.
        const std::optional<DocumentBase::FileBytes> file = drawn.WriteToFileBytes(fileReason);
        ASSERT_TRUE(file.has_value()) << fileReason.toStdString();
        EXPECT_EQ(QByteArray(file->data, file->size), *bytes);
      }
    }
    // A drawing no file of which would open again is refused with the same words.
    Document far;
    // The first square is within range and the second is not: 1.9e7 units exceeds the limit of
    // 16777216. One bad object is enough to refuse the whole drawing, and both ways of writing
    // must give the same reason.
    InsertSquareInto(far);
    far.pdDoc()->RootNode()->Get()->ChildAdd(DocumentTest::Square(0, 1.9e7f, 10));
    QString reason, fileReason;
    EXPECT_FALSE(far.WriteToBytes(reason).has_value());
    EXPECT_FALSE(far.WriteToFileBytes(fileReason).has_value());
    EXPECT_FALSE(fileReason.isEmpty());
    EXPECT_EQ(fileReason, reason);
  }
}

TEST_F(DocumentFileTest, TheBackgroundPictureAndTheDrawingComeBackFromTheFile) {
  // The sides differ, so a width and height swapped on the way through the file would be noticed.
  const QByteArray png = PngOf(40, 20, QColor(200, 30, 30));
  ASSERT_FALSE(png.isEmpty());
  Document drawn;
  RI::SetBitmapFromBytesResult loaded =
      drawn.pdDoc()->Bitmap()->SetBitmapFromBytes(png.constData(), static_cast<std::uint32_t>(png.size()));
  ASSERT_FALSE(loaded.error.has_value());
  InsertSquareInto(drawn);
  QString reason;
  const std::optional<QByteArray> bytes = drawn.WriteToBytes(reason);
  ASSERT_TRUE(bytes.has_value()) << reason.toStdString();

  Document opened;
  ASSERT_TRUE(opened.ReadFromBytes(*bytes, reason));
  EXPECT_TRUE(opened.PartsNotRead().isEmpty());
  const RI::BitmapData picture = opened.pdDoc()->Bitmap()->GetBitmap();
  ASSERT_NE(picture.bitmap, nullptr);
  EXPECT_EQ(picture.size.width, 40);
  EXPECT_EQ(picture.size.height, 20);
  ASSERT_NE(picture.bytes, nullptr);
  // Compares the encoded picture itself, so a picture that was re-encoded with the same size would
  // not pass.
  EXPECT_EQ(*picture.bytes, *drawn.pdDoc()->Bitmap()->GetBitmap().bytes);
  EXPECT_EQ(Objects(opened), 1u);
  // Opening is no change to undo.
  EXPECT_FALSE(opened.pdDoc()->UndoRedo()->CanUndo().has_value());
}

// A drawing whose file would never open again (a point beyond the drawing range) is not
// saved: the alert gives the reason in words, no file is written and the edits stay.
TEST_F(DocumentFileTest, ADrawingThatWouldNotOpenAgainIsNotSavedAndSaysWhy) {
  Document* drawn = NewDocument();
  std::shared_ptr<RI::CKyvCurvePath> far = RI::MakeKyvCurvePath();
  // At ten units to the millimetre, 1.754e7 is the 1754000.0 mm of the alert, and the limit of
  // 1677721.6 mm is 16777216 units, or 2 to the power 24. The other two points are in range, so
  // the alert has to pick out the third.
  const KyvSoftware::CommonTypes::PointF points[3] = {{0, 0}, {100, 100}, {0, 1.754e7f}};
  const int kinds[3] = {1, 0, 0};
  far->AddCurve(points, kinds, 3);
  far->SetName(L"Leaf");
  drawn->pdDoc()->Editing()->AddNewNodes({far}, {"undo.insert.shape", "Insert Shape"});
  dialogs_.savePath = folder_.filePath("far");
  EXPECT_FALSE(controller_.SaveDocumentAs(*drawn));
  ASSERT_EQ(dialogs_.alerts.size(), 1u);
  EXPECT_EQ(dialogs_.alerts[0].message, QStringLiteral("The document \u201Cfar.fyx\u201D could not be saved."));
  EXPECT_EQ(dialogs_.alerts[0].reason,
            QStringLiteral("The drawing reaches too far: the path \u201CLeaf\u201D has a point at x 0.0 mm, y 1754000.0 "
                           "mm, beyond the 1677721.6 mm that drawing files hold either side of the origin; a file of "
                           "it would never open again."));
  EXPECT_FALSE(QFileInfo::exists(folder_.filePath("far.fyx")));
  EXPECT_TRUE(drawn->IsDocumentEdited());
}

TEST_F(DocumentFileTest, BytesThatAreNoDrawingFileOpenNoWindowAndNameTheReason) {
  const QByteArray square = SquareFile();
  QByteArray newer = square;
  // The magic "%LXFF-v1%" takes nine bytes, at indices 0 to 8, so index 9 is the first byte behind
  // it.
  newer[9] = 1;  // the version after the magic
  const struct {
    const char* name;
    QByteArray bytes;
    const char* reason;
  } cases[] = {
      {"text.fyx", "just some text", "Unrecognised file type"},
      {"short.fyx", square.left(square.size() / 2), "Data is corrupt"},
      {"newer.fyx", newer, "File is a newer version"},
      {"nothing.fyx", QByteArray(), "Unrecognised file type"},
  };
  // Each case is tried twice, once through the controller, which shows an alert, and once directly
  // on a document, which returns the reason. Both must agree. The half file still starts with the
  // magic, so it counts as corrupt, while empty bytes count as an unknown type.
  for (const auto& c : cases) {
    dialogs_.alerts.clear();
    EXPECT_EQ(Open(Write(c.name, c.bytes)), nullptr) << c.name;
    ASSERT_EQ(dialogs_.alerts.size(), 1u) << c.name;
    EXPECT_EQ(dialogs_.alerts[0].message,
              QStringLiteral("The document \u201C%1\u201D could not be opened.").arg(c.name));
    EXPECT_EQ(dialogs_.alerts[0].reason, c.reason) << c.name;
    EXPECT_TRUE(controller_.Documents().empty());

    // The drawing that was to be filled stays the empty new one.
    Document document;
    QString reason;
    EXPECT_FALSE(document.ReadFromBytes(c.bytes, reason));
    EXPECT_EQ(reason, c.reason);
    EXPECT_EQ(Objects(document), 0u);
    EXPECT_EQ(document.pdDoc()->Properties()->GetDocumentSize().width, 1000);
  }
  // The uncut square file does load, which shows that the refusals above come from the changes
  // made to the bytes.
  Document document;
  QString reason;
  ASSERT_TRUE(document.ReadFromBytes(square, reason));
  EXPECT_EQ(Objects(document), 1u);
}

TEST_F(DocumentFileTest, OpeningAppliesTheLastSmoothingChosenInAnyWindow) {
  const QString path = Write("square.fyx", SquareFile());
  Document* first = Open(path);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->pdDoc()->Properties()->GetSmoothing(), 0);
  first->Window()->close();
  ProcessEvents();

  // The same file gave smoothing 0 a moment ago, so a different value now can come from nowhere
  // but this shared setting.
  DocumentCore::setLastSmoothingValue(RI::SmoothingMinimal);
  Document* second = Open(path);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->pdDoc()->Properties()->GetSmoothing(), RI::SmoothingMinimal);
  EXPECT_EQ(Objects(*second), 1u);
  // A new drawing keeps the smoothing it starts with.
  EXPECT_EQ(NewDocument()->pdDoc()->Properties()->GetSmoothing(), 0);
}

TEST_F(DocumentFileTest, APartThatCannotBeReadIsNamedInOneAlertAndTheDrawingStaysOpen) {
  RI::CRoot root;
  root.ChildAdd(DocumentTest::Square(0, 0, 100));
  RI::SaveLXFFSource source;
  source.root = &root;
  // Four bytes that are no picture, and a size whose width is 0, beside a good object tree. The
  // two bad parts are dropped and the tree is kept. The size falls back as a whole to 100 by 100
  // mm, although its height of 500 would have been usable.
  source.picture.bytes = std::make_shared<const std::vector<std::uint8_t>>(std::vector<std::uint8_t>{1, 2, 3, 4});
  source.picture.size = {10, 10};
  source.documentSize = KyvSoftware::CommonTypes::SizeI{0, 500};
  Document* opened = Open(Write("torn.fyx", FileBytes(source)));
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(Objects(*opened), 1u);
  EXPECT_EQ(opened->pdDoc()->Properties()->GetDocumentSize().width, 1000);
  ASSERT_EQ(dialogs_.alerts.size(), 1u);
  const Alert& alert = dialogs_.alerts[0];
  EXPECT_TRUE(alert.sheet);
  EXPECT_EQ(alert.message, "The document \u201Ctorn.fyx\u201D was opened without some of its parts.");
  EXPECT_EQ(alert.reason,
            "The background picture could not be read.\n"
            "The drawing size could not be read; the drawing is 100 \u00D7 100 mm.\n"
            "Saving the document leaves out what could not be read.");
  EXPECT_EQ(opened->PartsNotRead().size(), 2);
}

TEST_F(DocumentFileTest, APictureOverThePixelLimitIsNamedWithItsSize) {
  RI::CRoot root;
  root.ChildAdd(DocumentTest::Square(0, 0, 100));
  RI::SaveLXFFSource source;
  source.root = &root;
  // 12000 by 12000 is 144 million pixels, above the limit of 100 million. Unlike the unreadable
  // picture in the test before, this one is named together with the reason.
  source.picture.bytes = std::make_shared<const std::vector<std::uint8_t>>(DocumentTest::PngClaiming(12000, 12000));
  source.picture.size = {12000, 12000};
  Document* opened = Open(Write("huge.fyx", FileBytes(source)));
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(Objects(*opened), 1u);
  ASSERT_EQ(dialogs_.alerts.size(), 1u);
  EXPECT_EQ(dialogs_.alerts[0].reason,
            "The background picture could not be read: The picture is 12000 x 12000 pixels; at most 100 "
            "megapixels can be used.\n"
            "Saving the document leaves out what could not be read.");
}

TEST_F(DocumentFileTest, ThreeFilesWithTheSecondCorruptInsertTheFirstAndShowOneAlert) {
  const QByteArray square = SquareFile();
  const QList<QUrl> urls = {QUrl::fromLocalFile(Write("first.fyx", square)),
                            QUrl::fromLocalFile(Write("second.fyx", square.left(square.size() / 2))),
                            QUrl::fromLocalFile(Write("third.fyx", square))};
  // The files and the failure are the same in both rounds; quiet mode changes whether an alert is
  // shown, not what is inserted.
  for (const bool quietly : {false, true}) {
    dialogs_.alerts.clear();
    Document* document = NewDocument();
    document->insertFilesFromUrls(urls, quietly);
    ASSERT_TRUE(WaitForInsertReads(*document));
    // The first file is in as soon as the reads are done, while later stages wait for the
    // scheduler, which SettleInserts drives. The count is still 1 after that, because the error in
    // the second file ends the run before the readable third one.
    EXPECT_EQ(Objects(*document), 1u);
    ASSERT_TRUE(SettleInserts(*document, scheduler_));
    EXPECT_TRUE(document->insertFromVectorFilesSessions().runs().empty());
    EXPECT_EQ(Objects(*document), 1u) << quietly;
    if (quietly) {
      EXPECT_TRUE(dialogs_.alerts.empty());
      continue;
    }
    ASSERT_EQ(dialogs_.alerts.size(), 1u);
    const Alert& alert = dialogs_.alerts[0];
    EXPECT_TRUE(alert.sheet);
    EXPECT_EQ(alert.style, AlertStyle::Critical);
    EXPECT_EQ(alert.message, "Error while inserting file");
    EXPECT_EQ(alert.reason, "\u201Csecond.fyx\u201D could not be inserted. The error \u201C"
                            "Data is corrupt\u201D occurred.");
    // The inserted file is one undoable change.
    EXPECT_TRUE(document->IsDocumentEdited());
  }
  // URLs that are no files make a run that ends at its first stage.
  Document* document = NewDocument();
  document->insertFilesFromUrls({QUrl("https://example.com/a.fyx")}, false);
  EXPECT_TRUE(document->insertFromVectorFilesSessions().runs().empty());
  EXPECT_EQ(Objects(*document), 0u);
}

TEST_F(DocumentFileTest, AnSVGNestedTooDeepIsRefusedWithWhyInTheAlert) {
  QByteArray deep = "<svg xmlns=\"http://www.w3.org/2000/svg\">";
  // The svg element and the 255 groups make 256 levels, so the rect inside them is at level 257,
  // one more than the import reads.
  for (int i = 0; i < 255; ++i) deep += "<g>";
  deep += "<rect width=\"3\" height=\"3\"/>";
  for (int i = 0; i < 255; ++i) deep += "</g>";
  deep += "</svg>";
  // Released at once, this reader holds nothing back; it makes sure that the file goes through
  // RI::LoadSVGGraphics.
  HeldSVGReader reader;
  reader.Release();
  Document* document = NewDocument();
  document->insertFilesFromUrls({QUrl::fromLocalFile(Write("deep.svg", deep))}, false);
  ASSERT_TRUE(SettleInserts(*document, scheduler_));
  EXPECT_EQ(Objects(*document), 0u);
  ASSERT_EQ(dialogs_.alerts.size(), 1u);
  const Alert& alert = dialogs_.alerts[0];
  EXPECT_EQ(alert.message, "Error while inserting file");
  EXPECT_EQ(alert.reason, "\u201Cdeep.svg\u201D could not be inserted. The error \u201C"
                          "Couldn't read the file\u201D occurred.\n"
                          "The file's elements are nested more than 256 deep, deeper than an import reads.");
}

TEST_F(DocumentFileTest, AnSVGReadOffTheWindowsThreadShowsItsProgressAndInsertsWhatTheStepInserts) {
  const QString path = Write("squares.svg", SquaresSVG(300));
  QByteArray before;
  {
    HeldSVGReader reader;
    reader.Release();
    const std::unique_ptr<RI::IDocument> drawing = RI::MakeDocument();
    // Seeded after the document is made, here and again below with the same numbers, so that both
    // inserts draw the same identifiers. Without that the byte comparison at the end could not
    // succeed.
    KyvSoftware::UuidGeneratorTesting::Seed(0x2468ace0, 0x13579bdf);
    // Calls the stage directly and waits for it on this thread. Its drawing is the reference for
    // the insert through the window.
    const RI::InsertFromVectorFilesStageResult result =
        drawing->RootNode()->InsertFromVectorFiles({path.toStdWString()}, {true, true})();
    ASSERT_FALSE(result.error);
    before = DrawingBytes(*drawing);
  }

  HeldSVGReader reader;
  Document* document = NewDocument();
  KyvSoftware::UuidGeneratorTesting::Seed(0x2468ace0, 0x13579bdf);
  document->insertFilesFromUrls({QUrl::fromLocalFile(path)}, false);
  EXPECT_TRUE(document->insertFromVectorFilesSessions().isReading());
  // The window goes on answering while the file is read, and says what it reads.
  int beats = 0;
  // The timer can tick only while this thread runs its event loop, so a read that blocked the
  // window would leave the count near zero. Asking for more than 20 ticks leaves ample room for a
  // slow machine.
  QTimer beat;
  QObject::connect(&beat, &QTimer::timeout, [&beats] { ++beats; });
  beat.start(1);
  // The progress dialog appears after a delay, so the wait has to go beyond it.
  ProcessEvents(Document::kInsertProgressDelayMs + 150);
  EXPECT_GT(beats, 20);
  ASSERT_NE(document->insertProgress(), nullptr);
  EXPECT_TRUE(document->insertProgress()->isVisible());
  EXPECT_FALSE(document->insertProgress()->isModal());
  EXPECT_EQ(document->insertProgress()->labelText(), "Inserting \u201Csquares.svg\u201D\u2026");
  EXPECT_EQ(Objects(*document), 0u);

  reader.Release();
  ASSERT_TRUE(SettleInserts(*document, scheduler_));
  // The dialog is hidden and not destroyed when the insert ends, so its pointer can still be used
  // here.
  EXPECT_FALSE(document->insertProgress()->isVisible());
  // The SVG arrives as one object with the 300 paths as its children.
  ASSERT_EQ(Objects(*document), 1u);
  EXPECT_EQ(document->pdDoc()->RootNode()->Get()->GetChild(0)->GetKids().size(), 300u);
  EXPECT_EQ(DrawingBytes(*document->pdDoc()), before);
  EXPECT_TRUE(document->IsDocumentEdited());
  EXPECT_TRUE(dialogs_.alerts.empty());
}

TEST_F(DocumentFileTest, ClosingTheWindowOrQuittingWhileAFileIsReadIsSafe) {
  const QString path = Write("squares.svg", SquaresSVG(50));
  for (const bool quit : {false, true}) {
    HeldSVGReader reader;
    Document* document = NewDocument();
    // Two files are queued, so the run still has work ahead of it when the window goes during the
    // first read.
    document->insertFilesFromUrls({QUrl::fromLocalFile(path), QUrl::fromLocalFile(path)}, false);
    ASSERT_TRUE(document->insertFromVectorFilesSessions().isReading());
    ProcessEvents(Document::kInsertProgressDelayMs + 50);
    if (quit) {
      EXPECT_TRUE(controller_.CloseAllDocuments());
    } else {
      document->Window()->close();
    }
    ProcessEvents();
    // The documents are gone while the reader is still held, so closing does not wait for the file
    // to be read.
    EXPECT_TRUE(controller_.Documents().empty()) << quit;
    reader.Release();
    // The order matters: the read is let go, the background work ends, its results posted to this
    // thread are handled, and then scheduled work runs. A late result that still reached for the
    // closed window would show here. It also ends the reads before the reader restores the old
    // loader.
    Runtime::WaitForAllRunners();
    ProcessEvents(50);
    scheduler_.Advance(1.0);
    EXPECT_TRUE(dialogs_.alerts.empty()) << quit;
  }
}

TEST_F(DocumentFileTest, StagesOfAWindowThatClosedAreDropped) {
  const QString square = Write("square.fyx", SquareFile());
  Document* document = NewDocument();
  document->insertFilesFromUrls({QUrl::fromLocalFile(square), QUrl::fromLocalFile(square)}, false);
  ASSERT_TRUE(WaitForInsertReads(*document));
  // The next stage, and the object tree's thumbnails of the square inserted.
  EXPECT_EQ(scheduler_.Pending(), 2u);
  // The first square has already been inserted and has edited the drawing, so the edit is cleared
  // before the window is closed.
  document->UpdateChangeCount(DocumentBase::ChangeCleared);
  document->Window()->close();
  ProcessEvents();
  EXPECT_TRUE(controller_.Documents().empty());
  // Runs what was still pending when the window closed; it must come to nothing.
  scheduler_.Advance(1.0);
  EXPECT_TRUE(dialogs_.alerts.empty());
}

TEST_F(DocumentFileTest, TheInsertPanelOffersTheDrawingTypesAndKeepsItsFolderOnCancel) {
  Document* document = NewDocument();
  QAction* item = nullptr;
  for (QAction* action : document->Window()->FileMenu()->actions()) {
    // The item is found by the name of its action, so the text can be checked on its own below.
    if (RoutedActionName(action) == "insertFile:") item = action;
  }
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->text(), "Insert File\u2026");
  document->Window()->ValidateActions();
  EXPECT_TRUE(item->isEnabled());

  QTemporaryDir browsed;
  // With no files scripted, the panel counts as cancelled after the user has browsed to this
  // folder. The folder is remembered all the same, stored as a URL string.
  dialogs_.endInFolder = browsed.path();
  item->trigger();  // cancelled
  ASSERT_EQ(dialogs_.openFilters.size(), 1u);
  EXPECT_EQ(dialogs_.openFilters[0], "Drawings and vector graphics (*.7kt *.7ktx *.lxff *.fyx *.svg)");
  EXPECT_EQ(dialogs_.openCaptions[0], "Insert File");
  EXPECT_EQ(dialogs_.openedInFolders[0], QString());
  EXPECT_EQ(Runtime::StandardUserDefaults().Get(Document::kInsertFolderKey),
            Runtime::DefaultsValue(QUrl::fromLocalFile(browsed.path()).toString().toStdString()));
  // The Open panel keeps a folder of its own.
  EXPECT_FALSE(Runtime::StandardUserDefaults().Get(DocumentController::kOpenFolderKey).has_value());

  dialogs_.endInFolder.reset();
  dialogs_.filesToOpen = {Write("a.fyx", SquareFile()), Write("b.fyx", SquareFile())};
  // Sent by name through the router this time, which finds the current document by way of the
  // chain the fixture installed. The panel now starts in the folder where the cancelled one ended.
  ASSERT_TRUE(ApplicationRouter().SendAction("insertFile:"));
  EXPECT_EQ(dialogs_.openedInFolders[1], browsed.path());
  ASSERT_TRUE(SettleInserts(*document, scheduler_));
  EXPECT_EQ(Objects(*document), 2u);
  EXPECT_TRUE(dialogs_.alerts.empty());
}

TEST_F(DocumentFileTest, AWindowThatClosesWhileItsInsertPanelIsUpInsertsNothing) {
  Document* document = NewDocument();
  dialogs_.filesToOpen = {Write("a.fyx", SquareFile())};
  // Runs while the panel is up. The panel still answers with a file afterwards, so insertFile has
  // to notice that its window has gone in the meantime. The test does not touch the document
  // pointer again after that call.
  dialogs_.whileChoosing = [&] {
    document->Window()->close();
    ProcessEvents();
  };
  document->insertFile();
  EXPECT_TRUE(controller_.Documents().empty());
  scheduler_.Advance(1.0);
}

}  // namespace

}  // namespace document_file_test
