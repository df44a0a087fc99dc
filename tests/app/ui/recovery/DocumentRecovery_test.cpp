// Recovery copies of edited documents, in a state folder of the test's own: when they are
// written and removed, what they hold, and how the next start offers, recovers, discards
// or keeps them.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <cstdio>
#include <cstdlib>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "app/ui/TestSupport.h"
#include "core/RecoveryTiming.h"
#include "core/Scheduler.h"
#include "document/DocumentFile.h"
#include "document/DocumentTestSupport.h"
#include "document/IDocument.h"
#include "document/IEditing.h"
#include "document/selection/ISelection.h"
#include "export/ExportTestDrawings.h"
#include "fundamentals/ArchiverStreams.h"
#include "ui/recovery/DocumentRecovery.h"
#include "ui/recovery/RecoveryStore.h"
#include "ui/window/Document.h"
#include "ui/window/DocumentController.h"
#include "ui/window/DocumentWindow.h"

namespace document_recovery_test {

namespace {

namespace RI = KyvSoftware::RorodIdev;

// The bytes of a drawing file with the given number of squares, 10 apart in x. The root is only
// pointed at by the source, so it has to live until the save returns; the result is a deep copy
// and outlives the stream.
QByteArray FileBytes(int squares) {
  RI::CRoot root;
  for (int i = 0; i < squares; ++i) root.ChildAdd(DocumentTest::Square(static_cast<float>(i * 10), 0, 100));
  RI::SaveLXFFSource source;
  source.root = &root;
  KyvSoftware::Archivers::MemoryStreamRW<> out;
  // The save returns an error that tests as true, so false means success.
  EXPECT_FALSE(RI::SaveLXFFV1(out, source));
  return QByteArray(reinterpret_cast<const char*>(out.Bytes().data()), static_cast<qsizetype>(out.Bytes().size()));
}

// The number of objects of a drawing file's bytes; -1 when they do not read.
int ObjectsIn(const QByteArray& bytes) {
  // The stream reads straight from the caller's bytes, which have to stay alive until the load is
  // done.
  KyvSoftware::Archivers::MemStreamReadFromBuf<> stream(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                                       static_cast<std::uint64_t>(bytes.size()));
  const RI::LoadLXFFResult result = RI::LoadLXFF(stream, {});
  // -1 keeps a file that cannot be read apart from a readable drawing with no objects, which gives
  // 0.
  return result.root ? static_cast<int>(result.root->GetKids().size()) : -1;
}

// Counts the direct children of the root; objects inside groups would not add to it.
int Objects(Document& document) { return static_cast<int>(document.pdDoc()->RootNode()->Get()->GetKids().size()); }

void AddSquare(Document& document) {
  // Added through the editing interface and not to the root directly, so the document becomes
  // edited and the step can be undone.
  document.pdDoc()->Editing()->AddNewNodes({DocumentTest::Square(0, 0, 100)}, {"undo.insert.shape", "Insert Shape"});
}

// Gives empty bytes for a file that cannot be opened as well as for an empty one, so tests that
// care about the difference check that the file exists.
QByteArray Read(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void Write(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  // A failed ASSERT in a helper ends only the helper; the test itself is marked as failed but runs
  // on. The file is flushed and closed when the QFile goes out of scope, so the bytes can be read
  // on return.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  file.write(bytes);
}

// Runs a controller and a recovery together over temporary folders. Time comes from a manual
// scheduler, so delays of seconds cost no real waiting, and dialogs are answered from lists that
// the tests fill.
class DocumentRecoveryTest : public testing::Test {
 protected:
  DocumentRecoveryTest() : controller_([] { return std::make_unique<Document>(); }) {
    Runtime::SetMainScheduler(&scheduler_);
    Start();
  }
  // The order matters: documents are marked unchanged and closed while the recovery is still
  // attached, then the controller lets go of the recovery before it is destroyed, and the global
  // scheduler pointer goes last.
  ~DocumentRecoveryTest() override {
    for (DocumentBase* document : controller_.Documents()) document->UpdateChangeCount(DocumentBase::ChangeCleared);
    controller_.CloseAllDocuments();
    ProcessEvents();
    controller_.SetRecovery(nullptr);
    recovery_.reset();
    Runtime::SetMainScheduler(nullptr);
  }

  // This program's recovery, as at its start.
  void Start() {
    // A new store on the same root acts like another start of the program. Tests that end the
    // recovery call this to begin again.
    recovery_ = std::make_unique<DocumentRecovery>(std::make_unique<RecoveryStore>(Root()), scheduler_);
    ASSERT_TRUE(Store().IsOpen());
    // Failures are collected rather than shown, so a test can demand that there were none or check
    // their exact text.
    Store().SetFailureSink([this](const QString& message) { failures_ << message; });
    controller_.SetRecovery(recovery_.get());
  }

  // Inside a temporary folder, so the tests neither see nor touch the copies of a real
  // installation.
  QString Root() const { return state_.path() + "/corvian-fyx/recovery"; }
  RecoveryStore& Store() { return recovery_->Store(); }
  // Only names the place where the copy goes; the file need not exist, which lets tests use it to
  // check that there is no copy.
  QString CopyOf(Document& document) { return Store().DrawingPath(recovery_->CopyIdOf(document)); }
  QString InfoOf(Document& document) { return Store().InfoPath(recovery_->CopyIdOf(document)); }
  // Lets the copies' time pass, and their writes end.
  void Wait(double seconds) {
    // Advancing the scheduler brings the copy due, but the write is a job of the store, so the
    // files can be checked only after its jobs have ended.
    scheduler_.Advance(seconds);
    Store().WaitForJobs();
  }

  // The user's drawing file; its bytes stay in userBytes_ (each drawing made gets new
  // node identities).
  QString UserFile(int squares) {
    // The name is the same on each call, so a later call in the same test replaces the file and
    // userBytes_ with it.
    const QString path = files_.filePath("drawing.fyx");
    userBytes_ = FileBytes(squares);
    Write(path, userBytes_);
    return path;
  }
  // The cast holds because the controller's factory makes nothing but Document objects.
  Document& Open(const QString& path) { return *static_cast<Document*>(controller_.OpenDocument(path)); }

  // The folder of a program that ended without removing its copies: its lock is free.
  QString DeadProgram() {
    // The folder name returns in the names of kept copies, as in 4242-0000dead-1.fyx, so the tests
    // that look there depend on it.
    const QString folder = Root() + "/4242-0000dead";
    EXPECT_TRUE(QDir().mkpath(folder));
    // The lock file exists but nobody holds it, which is what sets this folder apart from that of
    // a running program.
    Write(folder + "/lock", "4242\n");
    return folder;
  }
  // A description as a store would have left it. The frame goes in without quotes, so a caller can
  // pass "[]" for a missing one; path and name go in unescaped and must not contain quotes or
  // backslashes.
  static QByteArray Info(const QString& path, const QString& name, const QString& frame = "[30, 40, 800, 600]") {
    return QStringLiteral(R"({"format": 1, "path": "%1", "name": "%2", "frame": %3, "written": "2024-05-06T07:08:09.000Z"})")
        .arg(path, name, frame)
        .toUtf8();
  }

  ScopedMemoryDefaults defaults_;
  ScriptedDialogs dialogs_;
  Runtime::ManualScheduler scheduler_;
  // Both folders are declared before controller_ and recovery_, so they are removed only after
  // those two are gone.
  QTemporaryDir state_;
  QTemporaryDir files_;
  QStringList failures_;
  QByteArray userBytes_;
  DocumentController controller_;
  std::unique_ptr<DocumentRecovery> recovery_;
};

TEST_F(DocumentRecoveryTest, AnEditIsCopiedTwoSecondsAfterItBesideTheDocumentsFileAndFrame) {
  const QString path = UserFile(1);
  Document& document = Open(path);
  // A frame of known numbers, to be found again in the description below.
  document.Window()->setGeometry(QRect(30, 40, 800, 600));
  ProcessEvents();
  // Each program has its folder with its lock; an unedited document has no copy.
  EXPECT_EQ(QFileInfo(Store().Folder()).absolutePath(), Root());
  EXPECT_TRUE(QFile::exists(Store().Folder() + "/lock"));
  // Well past the delay, so a missing copy means that none was due and not that it was too early.
  Wait(5.0);
  EXPECT_FALSE(QFile::exists(CopyOf(document)));

  AddSquare(document);
  ASSERT_TRUE(document.IsDocumentEdited());
  // Just short of the delay; the 0.1 s that follows completes it. Together they pin the copy to
  // that moment.
  Wait(Runtime::RecoveryTiming::kQuietSeconds - 0.1);
  EXPECT_FALSE(QFile::exists(CopyOf(document)));
  Wait(0.1);
  ASSERT_TRUE(QFile::exists(CopyOf(document)));
  // The drawing as Save would write it; the user's file as it was.
  QString reason;
  // WriteToBytes() gives an optional, and an empty one equals no bytes, so a failed write would
  // fail this check too.
  EXPECT_EQ(Read(CopyOf(document)), document.WriteToBytes(reason));
  EXPECT_EQ(ObjectsIn(Read(CopyOf(document))), 2);
  EXPECT_EQ(Read(path), userBytes_);
  const QJsonObject info = QJsonDocument::fromJson(Read(InfoOf(document))).object();
  EXPECT_EQ(info.value("format").toInt(), 1);
  EXPECT_EQ(info.value("path").toString(), QFileInfo(path).absoluteFilePath());
  EXPECT_EQ(info.value("name").toString(), "drawing.fyx");
  EXPECT_EQ(info.value("frame").toVariant().toList(), (QVariantList{30, 40, 800, 600}));
  EXPECT_TRUE(QDateTime::fromString(info.value("written").toString(), Qt::ISODateWithMs).isValid());
  EXPECT_TRUE(failures_.isEmpty());
}

TEST_F(DocumentRecoveryTest, ADragLongerThanTheDelayIsCopiedWhereItEnded) {
  Document& document = Open(UserFile(1));
  RI::ISelection& selection = *document.pdDoc()->Selection();
  // The transform below acts on the selection, so the square has to be selected first.
  ASSERT_TRUE(selection.SelectByPathIndices({0}));
  // As the selection tools drag: the state is stored at the first step only, and every
  // step moves the drawing, 0.1 s apart for 4 s.
  const auto step = [&selection](bool first) {
    // The 5 is the shift in x. The first step and the 40 that follow therefore move the square by
    // 41 * 5 = 205.
    selection.ApplyTransform(RI::CMatrix3x3({1, 0, 5, 0, 1, 0, 0, 0, 1}), first, nullptr, {"undo.move", "Move"});
  };
  step(true);
  // 40 waits of 0.1 s make 4 s, longer than the delay as a whole, but no single pause between two
  // steps reaches it.
  for (int i = 0; i < 40; ++i) {
    Wait(0.1);
    step(false);
  }
  // Nothing was copied while the drag went on: each step put the copy off.
  EXPECT_FALSE(QFile::exists(CopyOf(document)));
  Wait(Runtime::RecoveryTiming::kQuietSeconds - 0.1);
  EXPECT_FALSE(QFile::exists(CopyOf(document)));
  Wait(0.1);
  QString reason;
  const std::optional<QByteArray> ended = document.WriteToBytes(reason);
  ASSERT_TRUE(ended);
  EXPECT_EQ(Read(CopyOf(document)), *ended);
  // A step after the copy is copied again, 2 s after it.
  step(false);
  Wait(Runtime::RecoveryTiming::kQuietSeconds);
  EXPECT_NE(Read(CopyOf(document)), *ended);
  EXPECT_EQ(Read(CopyOf(document)), document.WriteToBytes(reason));
  EXPECT_TRUE(failures_.isEmpty());
}

TEST_F(DocumentRecoveryTest, SavingUndoingToTheFileAndClosingByChoiceRemoveTheCopy) {
  // One way of finishing with an edited document, and whether its copy should still be there
  // afterwards. The lambdas capture nothing, so they receive the controller, dialogs and document
  // as arguments.
  struct Case {
    const char* name;
    std::function<void(DocumentController&, ScriptedDialogs&, Document&)> finish;
    bool copyStays;
  };
  const Case cases[] = {
      {"saved", [](DocumentController& controller, ScriptedDialogs&, Document& document) {
         EXPECT_TRUE(controller.SaveDocument(document));
       }, false},
      {"undone to the file", [](DocumentController&, ScriptedDialogs&, Document& document) { document.undo(); }, false},
      {"closed, saving", [](DocumentController& controller, ScriptedDialogs& dialogs, Document& document) {
         dialogs.saveAnswers = {SaveChangesAnswer::Save};
         EXPECT_TRUE(controller.CloseDocument(document));
       }, false},
      {"closed without saving", [](DocumentController& controller, ScriptedDialogs& dialogs, Document& document) {
         dialogs.saveAnswers = {SaveChangesAnswer::DontSave};
         EXPECT_TRUE(controller.CloseDocument(document));
       }, false},
      {"kept open", [](DocumentController& controller, ScriptedDialogs& dialogs, Document& document) {
         // Cancel at the question leaves the document open and edited, so its copy is still
         // needed.
         dialogs.saveAnswers = {SaveChangesAnswer::Cancel};
         EXPECT_FALSE(controller.CloseDocument(document));
       }, true},
  };
  for (const Case& test : cases) {
    // Written afresh for each case, because the saving ones leave a file with two squares behind.
    Document& document = Open(UserFile(1));
    AddSquare(document);
    Wait(Runtime::RecoveryTiming::kQuietSeconds);
    // Both paths are taken before the case is finished, since closing destroys the document that
    // they are asked for.
    const QString copy = CopyOf(document), info = InfoOf(document);
    ASSERT_TRUE(QFile::exists(copy)) << test.name;
    test.finish(controller_, dialogs_, document);
    ProcessEvents();
    // Removing is waited for like writing, so the checks see the folder as it finally is.
    Store().WaitForJobs();
    EXPECT_EQ(QFile::exists(copy), test.copyStays) << test.name;
    EXPECT_EQ(QFile::exists(info), test.copyStays) << test.name;
    // The case that keeps its document open leaves it edited; cleared, it closes without a
    // question.
    for (DocumentBase* open : controller_.Documents()) open->UpdateChangeCount(DocumentBase::ChangeCleared);
    controller_.CloseAllDocuments();
    ProcessEvents();
  }
  EXPECT_TRUE(failures_.isEmpty());
}

TEST_F(DocumentRecoveryTest, CopiesOfARunningProgramAreLeftAloneAndThoseOfAnEndedOneAreFound) {
  Document& document = Open(UserFile(1));
  AddSquare(document);
  Wait(Runtime::RecoveryTiming::kQuietSeconds);
  const QString copy = CopyOf(document);
  ASSERT_TRUE(QFile::exists(copy));
  {
    // A second store on the same root while the first still holds its lock: the copy exists but
    // must not be claimed.
    RecoveryStore other(Root());
    EXPECT_TRUE(other.ClaimLeftCopies().empty());
  }
  EXPECT_TRUE(QFile::exists(copy));

  // The program ends with the document still open and edited, as when it is killed.
  controller_.SetRecovery(nullptr);
  recovery_.reset();
  ASSERT_TRUE(QFile::exists(copy));
  RecoveryStore next(Root());
  // The first store is gone and its lock free, so the copy now counts as left behind and is
  // claimed by this one.
  const std::vector<LeftCopy> left = next.ClaimLeftCopies();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].drawingPath, copy);
  ASSERT_TRUE(left[0].info.has_value());
  EXPECT_EQ(left[0].info->path, files_.filePath("drawing.fyx"));
  // A third program does not offer what the second has claimed.
  {
    RecoveryStore third(Root());
    EXPECT_TRUE(third.ClaimLeftCopies().empty());
  }
  // Giving up a claim leaves the files where they are.
  next.ReleaseClaims();
  EXPECT_TRUE(QFile::exists(copy));
  document.UpdateChangeCount(DocumentBase::ChangeCleared);
  Start();
}

TEST_F(DocumentRecoveryTest, LeftCopiesAreOfferedOnceAndOpenEditedWithTheirFiles) {
  const QString path = UserFile(1);
  const QString dead = DeadProgram();
  const QByteArray two = FileBytes(2), three = FileBytes(3);
  // A copy is a pair of files with the same number: the drawing and its description.
  Write(dead + "/3.fyx", two);
  Write(dead + "/3.json", Info(path, "drawing.fyx"));
  Write(dead + "/5.fyx", three);
  // An empty path means a document that was never saved, and an empty frame gives no window
  // position to restore.
  Write(dead + "/5.json", Info("", "Untitled 4", "[]"));
  Write(dead + "/7.json", Info("", "Untitled 5"));  // its drawing was never written
  // Answers are indices into the question's buttons: 0 is Recover and 1 is Discard.
  dialogs_.buttonAnswers = {0};
  recovery_->OfferLeftCopies(controller_);

  const std::vector<Alert> questions = dialogs_.Questions();
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_EQ(questions[0].buttons, (QStringList{"Recover", "Discard"}));
  EXPECT_EQ(questions[0].message,
            "CORVIAN+ FYX ended without saving the changes of these documents. Do you want to recover them?");
  const QStringList listed = questions[0].reason.split('\n');
  // Two lines for three descriptions: the one without a drawing is left out.
  ASSERT_EQ(listed.size(), 2);
  // Only the start is compared, because the rest of the line is the time of the change.
  EXPECT_TRUE(listed[0].startsWith("\u201Cdrawing.fyx\u201D in " + files_.path() + ", changed ")) << listed[0].toStdString();
  EXPECT_TRUE(listed[1].startsWith("\u201CUntitled 4\u201D, changed ")) << listed[1].toStdString();
  EXPECT_TRUE(dialogs_.PlainAlerts().empty());

  const std::vector<DocumentBase*> documents = controller_.Documents();
  ASSERT_EQ(documents.size(), 2u);
  Document& titled = *static_cast<Document*>(documents[0]);
  Document& untitled = *static_cast<Document*>(documents[1]);
  EXPECT_EQ(titled.FilePath(), path);
  EXPECT_TRUE(titled.IsDocumentEdited());
  EXPECT_EQ(Objects(titled), 2);
  EXPECT_EQ(titled.Window()->geometry(), QRect(30, 40, 800, 600));
  EXPECT_TRUE(untitled.FilePath().isEmpty());
  // The name from the description appears in the question, but the reopened document is named
  // anew.
  EXPECT_EQ(untitled.DisplayName(), "Untitled");
  EXPECT_TRUE(untitled.IsDocumentEdited());
  EXPECT_EQ(Objects(untitled), 3);
  // The copies are the recovered documents' own now; the ended program's folder went.
  EXPECT_EQ(Read(CopyOf(titled)), two);
  EXPECT_EQ(Read(CopyOf(untitled)), three);
  EXPECT_FALSE(QFileInfo::exists(dead));
  // Recovering alone leaves the user's file as it was; only the save below writes it.
  EXPECT_EQ(Read(path), userBytes_);

  // Save writes the user's file, and the copy goes.
  ASSERT_TRUE(controller_.SaveDocument(titled));
  Store().WaitForJobs();
  EXPECT_EQ(ObjectsIn(Read(path)), 2);
  EXPECT_FALSE(QFile::exists(CopyOf(titled)));
  EXPECT_FALSE(titled.IsDocumentEdited());

  // Offered once: nothing is left to ask about.
  recovery_->OfferLeftCopies(controller_);
  // Still the one question from before, so the second call asked nothing.
  EXPECT_EQ(dialogs_.Questions().size(), 1u);
}

TEST_F(DocumentRecoveryTest, AFileOpenAndRecoveredHasOneWindowHoldingTheRecoveredChanges) {
  const QString path = UserFile(1);
  const QString dead = DeadProgram();
  const QByteArray two = FileBytes(2);
  Write(dead + "/1.fyx", two);
  Write(dead + "/1.json", Info(path, "drawing.fyx"));
  // Named on the command line: open, unedited, when the copies are offered.
  controller_.OpenAtStart({path});
  ASSERT_EQ(controller_.Documents().size(), 1u);
  const QRect frame = controller_.Documents().front()->Window()->geometry();
  // Opening at the start does not ask at once: the question comes when events are processed, which
  // leaves time to set its answer.
  EXPECT_TRUE(dialogs_.Questions().empty());
  dialogs_.buttonAnswers = {0};
  // Kept only to compare addresses. The file's document is replaced during the recovery, so the
  // pointer must not be used for anything else afterwards.
  const QWidget* fileWindow = controller_.Documents().front()->Window();
  ProcessEvents();
  ASSERT_EQ(dialogs_.Questions().size(), 1u);
  EXPECT_EQ(dialogs_.Questions().front().parent, fileWindow);

  // The recovered document has taken the place of the unedited one, so the file is not open twice.
  ASSERT_EQ(controller_.Documents().size(), 1u);
  Document& recovered = *static_cast<Document*>(controller_.Documents().front());
  EXPECT_EQ(controller_.CurrentDocument(), &recovered);
  EXPECT_EQ(recovered.FilePath(), path);
  EXPECT_TRUE(recovered.IsDocumentEdited());
  EXPECT_EQ(Objects(recovered), 2);
  EXPECT_EQ(Read(CopyOf(recovered)), two);
  // The copy's own frame, where it has one; else where the file's window was.
  EXPECT_EQ(recovered.Window()->geometry(), QRect(30, 40, 800, 600));
  // Makes the check before it count: had the file's window already been there, an unchanged
  // position would have passed too.
  EXPECT_NE(frame, QRect(30, 40, 800, 600));
  EXPECT_TRUE(dialogs_.PlainAlerts().empty());
}

TEST_F(DocumentRecoveryTest, ACopyOfAFileOpenWithChangesOfItsOwnIsKeptAndNamed) {
  const QString path = UserFile(1);
  Document& open = Open(path);
  // Two squares added to the one in the file make 3, while the copy has 2, so the counts below
  // tell whose changes are where.
  AddSquare(open);
  AddSquare(open);
  const QString dead = DeadProgram();
  Write(dead + "/1.fyx", FileBytes(2));
  Write(dead + "/1.json", Info(path, "drawing.fyx"));
  dialogs_.buttonAnswers = {0};
  recovery_->OfferLeftCopies(controller_);

  // Neither change is lost: the window keeps its own, the copy waits in the kept folder.
  ASSERT_EQ(controller_.Documents().size(), 1u);
  EXPECT_EQ(controller_.Documents().front(), &open);
  EXPECT_EQ(Objects(open), 3);
  const std::vector<Alert> alerts = dialogs_.PlainAlerts();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0].message, "Some documents could not be recovered.");
  EXPECT_TRUE(alerts[0].reason.contains(": The document is open with changes of its own.")) << alerts[0].reason.toStdString();
  // The kept file's name joins the ended program's folder name and the copy's own name, so copies
  // with equal numbers from different programs do not collide.
  EXPECT_EQ(ObjectsIn(Read(Root() + "/kept/4242-0000dead-1.fyx")), 2);
}

TEST_F(DocumentRecoveryTest, AtTheStartANewWindowOpensOnlyWhenNothingWasRecovered) {
  // What is left behind, how the question is answered, and what should follow: the number of
  // questions, of alerts and of objects in the window.
  struct Case {
    const char* name;
    bool copy;
    bool readable;
    int answer;
    std::size_t questions;
    std::size_t alerts;
    int objects;  // of the one window; 0 for a new one
  };
  const Case cases[] = {
      {"recovered", true, true, 0, 1, 0, 2},
      {"discarded", true, true, 1, 1, 0, 0},
      {"nothing left", false, true, 0, 0, 0, 0},
      {"not readable", true, false, 0, 1, 1, 0},
  };
  for (const Case& test : cases) {
    if (test.copy) {
      const QString dead = DeadProgram();
      // The unreadable copy is ten bytes long, too few for the drawing of two squares used in the
      // other cases.
      Write(dead + "/1.fyx", test.readable ? FileBytes(2) : QByteArray("%LXFF-v1%\x01"));
      Write(dead + "/1.json", Info("", "Untitled 3"));
    }
    dialogs_.alerts.clear();
    // Set anew in each round, so an answer that a round without a question did not use cannot
    // reach the next one.
    dialogs_.buttonAnswers = {test.answer};
    controller_.OpenAtStart({});
    ASSERT_EQ(dialogs_.Questions().size(), test.questions) << test.name;
    // Without a window of its own, over none.
    if (test.questions != 0) {
      EXPECT_EQ(dialogs_.Questions().front().parent, nullptr) << test.name;
    }
    EXPECT_EQ(dialogs_.PlainAlerts().size(), test.alerts) << test.name;
    // One window in each case: either the recovered document or a new one, never both.
    ASSERT_EQ(controller_.Documents().size(), 1u) << test.name;
    Document& document = *static_cast<Document*>(controller_.Documents().front());
    EXPECT_EQ(Objects(document), test.objects) << test.name;
    // A recovered document has unsaved changes by its nature, while a new one starts unedited.
    EXPECT_EQ(document.IsDocumentEdited(), test.objects != 0) << test.name;
    if (test.alerts != 0) {
      // The alert belongs to the new window, so that window was opened before the failure was
      // told.
      EXPECT_EQ(dialogs_.PlainAlerts().front().parent, document.Window()) << test.name;
    }
    for (DocumentBase* open : controller_.Documents()) open->UpdateChangeCount(DocumentBase::ChangeCleared);
    controller_.CloseAllDocuments();
    ProcessEvents();
    QDir(Root() + "/kept").removeRecursively();
  }
}

TEST_F(DocumentRecoveryTest, DiscardRemovesTheLeftCopiesAndOpensNothing) {
  const QString dead = DeadProgram();
  Write(dead + "/1.fyx", FileBytes(2));
  Write(dead + "/1.json", Info(files_.filePath("drawing.fyx"), "drawing.fyx"));
  // The second button, Discard.
  dialogs_.buttonAnswers = {1};
  recovery_->OfferLeftCopies(controller_);
  EXPECT_EQ(dialogs_.Questions().size(), 1u);
  EXPECT_TRUE(controller_.Documents().empty());
  EXPECT_FALSE(QFileInfo::exists(dead));
  // The running program's own folder is the only one left, so discarding did not put anything into
  // a kept folder either.
  EXPECT_EQ(QDir(Root()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{QFileInfo(Store().Folder()).fileName()});
}

TEST_F(DocumentRecoveryTest, ACorruptCopyIsRefusedWithItsReasonAndKeptForTheUser) {
  const QString dead = DeadProgram();
  const QByteArray garbage = "not a drawing at all";
  Write(dead + "/1.fyx", garbage);
  Write(dead + "/1.json", Info(files_.filePath("broken.fyx"), "broken.fyx"));
  // This drawing is good and only its description is cut short, so the refusal below is due to the
  // description alone.
  const QByteArray two = FileBytes(2);
  Write(dead + "/2.fyx", two);
  Write(dead + "/2.json", "{\"format\": 1, \"path\": ");
  // The readable copy has the highest number, so it is reached only if the two bad ones do not
  // stop the recovery.
  Write(dead + "/3.fyx", FileBytes(1));
  Write(dead + "/3.json", Info(files_.filePath("good.fyx"), "good.fyx"));
  dialogs_.buttonAnswers = {0};
  recovery_->OfferLeftCopies(controller_);

  // The good one opens; the other two are named with their reasons in one alert.
  ASSERT_EQ(controller_.Documents().size(), 1u);
  EXPECT_EQ(controller_.Documents()[0]->FilePath(), files_.filePath("good.fyx"));
  const std::vector<Alert> alerts = dialogs_.PlainAlerts();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0].message, "Some documents could not be recovered.");
  const QString kept = Root() + "/kept";
  const QStringList lines = alerts[0].reason.split('\n');
  // One line for each of the two refused copies and a last one naming the folder.
  ASSERT_EQ(lines.size(), 3);
  // Without a readable description there is no document name, so the copy's own file name stands
  // in the message. The text in brackets is left unchecked.
  EXPECT_TRUE(lines[0].startsWith("\u201C2.fyx\u201D: Its description is damaged (")) << lines[0].toStdString();
  EXPECT_TRUE(lines[1].startsWith("\u201Cbroken.fyx\u201D in ")) << lines[1].toStdString();
  EXPECT_TRUE(lines[1].endsWith(": Unrecognised file type")) << lines[1].toStdString();
  EXPECT_EQ(lines[2], "Their recovery copies were kept in " + kept + ".");

  // Kept as they were, not offered again.
  EXPECT_EQ(Read(kept + "/4242-0000dead-1.fyx"), garbage);
  EXPECT_EQ(Read(kept + "/4242-0000dead-1.json"), Info(files_.filePath("broken.fyx"), "broken.fyx"));
  EXPECT_EQ(Read(kept + "/4242-0000dead-2.fyx"), two);
  EXPECT_EQ(Read(kept + "/4242-0000dead-2.json"), "{\"format\": 1, \"path\": ");
  EXPECT_FALSE(QFileInfo::exists(dead));
  recovery_->OfferLeftCopies(controller_);
  // The kept folder is not searched on the second call, so the number of questions stays at 1.
  EXPECT_EQ(dialogs_.Questions().size(), 1u);
}

TEST_F(DocumentRecoveryTest, AFailedWriteIsTracedOnceUntilAWriteSucceedsAndLeavesTheCopyBefore) {
  RecoveryInfo info;
  info.path = files_.filePath("drawing.fyx");
  info.name = "drawing.fyx";
  // Makes a maker, the function that a store calls for the bytes of a copy: this kind succeeds
  // with the text, the next one gives no bytes and a reason.
  const auto bytes = [](const char* text) {
    return [text](QString&) -> std::optional<QByteArray> { return QByteArray(text); };
  };
  const auto failing = [](QString& reason) -> std::optional<QByteArray> {
    reason = "There is not enough memory to save the drawing.";
    return std::nullopt;
  };
  const QString copy = Store().DrawingPath(40);
  // Each write waited for: a write that waits is replaced by the next of its copy.
  const auto write = [this](int id, const RecoveryInfo& description, const RecoveryStore::BytesMaker& maker) {
    // The id is chosen by the test and no document stands behind it, so the store is tried on its
    // own.
    Store().Write(id, description, maker);
    Store().WaitForJobs();
  };
  write(40, info, bytes("first"));
  write(40, info, failing);
  write(40, info, failing);
  EXPECT_EQ(Read(copy), "first");
  // Two failures in a row give one message, and the copy still holds the last bytes that were
  // written.
  ASSERT_EQ(failures_.size(), 1);
  EXPECT_EQ(failures_[0], "the copy " + copy + " of " + info.path +
                              " was not written: There is not enough memory to save the drawing.");
  // The success ends the run of failures, so the one after it is reported again and the count goes
  // from 1 to 2.
  write(40, info, bytes("second"));
  write(40, info, failing);
  EXPECT_EQ(Read(copy), "second");
  EXPECT_EQ(failures_.size(), 2);

  // A folder where the drawing should go: the rename fails, the description stays.
  ASSERT_TRUE(QDir().mkdir(Store().DrawingPath(41)));
  write(41, info, bytes("third"));
  EXPECT_EQ(failures_.size(), 2);  // still failing since the last
  // Never written over the document's own file, even when it lies where the copy goes.
  write(40, info, bytes("fourth"));
  // The document's own path is now the very place where copy 42 would go, so writing it has to be
  // refused.
  info.path = Store().DrawingPath(42);
  write(42, info, bytes("fifth"));
  // The success with "fourth" came in between, so this failure is reported as the third.
  ASSERT_EQ(failures_.size(), 3);
  EXPECT_TRUE(failures_[2].endsWith("was not written: it is the document's file")) << failures_[2].toStdString();
  EXPECT_FALSE(QFile::exists(Store().DrawingPath(42)));
  QDir().rmdir(Store().DrawingPath(41));
  Store().Remove(40);
  Store().Remove(41);
}

TEST_F(DocumentRecoveryTest, WritesOfACopyWaitingBehindASlowOneAreReplacedByTheLast) {
  RecoveryInfo info;
  info.name = "Untitled";
  std::promise<void> release;
  // A shared future can be copied, and the lambda below captures it by copy.
  std::shared_future<void> slow = release.get_future().share();
  // Holds the store's work up until the promise is kept, so the writes that follow have to wait in
  // line.
  Store().Write(50, info, [slow](QString&) -> std::optional<QByteArray> {
    slow.wait();
    return QByteArray("slow");
  });
  // Atomic because the makers run on another thread: this one goes on while the slow maker is
  // blocked.
  std::atomic<int> made{0};
  for (const char* text : {"a", "b", "c"}) {
    Store().Write(51, info, [&made, text](QString&) -> std::optional<QByteArray> {
      ++made;
      return QByteArray(text);
    });
  }
  // A job for another copy joins the line behind the writes of 51 and must not disturb the last of
  // them.
  Store().Remove(52);
  // Has to come before the wait for the jobs, or the slow maker and this thread would wait for
  // each other for good.
  release.set_value();
  Store().WaitForJobs();
  // Three writes were asked for but one maker ran: "a" and "b" were replaced while they waited and
  // cost nothing.
  EXPECT_EQ(made.load(), 1);
  EXPECT_EQ(Read(Store().DrawingPath(51)), "c");
  EXPECT_EQ(Read(Store().DrawingPath(50)), "slow");
  Store().Remove(50);
  Store().Remove(51);
  Store().WaitForJobs();
  // Both files of each copy are gone after the removals, descriptions included.
  EXPECT_TRUE(QDir(Store().Folder()).entryList({"*.fyx", "*.json"}, QDir::Files).isEmpty());
  EXPECT_TRUE(failures_.isEmpty());
}

// Works on bytes alone through static functions, so it needs neither the fixture nor a folder.
TEST(RecoveryInfoTest, DescriptionsRoundTripAndOthersAreRefusedWithTheirReason) {
  RecoveryInfo info;
  info.path = QString::fromUtf8("/home/\u00E9l\u00E8ve/Dessins/fleur \u2013 2.fyx");
  info.name = QString::fromUtf8("fleur \u2013 2.fyx");
  // A negative x is a valid position, as on a screen to the left of the main one.
  info.frame = QRect(-20, 35, 1024, 768);
  // With milliseconds and in UTC, so a description that dropped either would not give the same
  // time back.
  info.written = QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9, 123), Qt::UTC);
  QString reason;
  const std::optional<RecoveryInfo> read = RecoveryStore::ReadInfo(RecoveryStore::InfoBytes(info), reason);
  ASSERT_TRUE(read.has_value()) << reason.toStdString();
  EXPECT_EQ(read->path, info.path);
  EXPECT_EQ(read->name, info.name);
  EXPECT_EQ(read->frame, info.frame);
  EXPECT_EQ(read->written, info.written);

  const QString damaged = "Its description is damaged.";
  const QString newer = "It was written by another version of CORVIAN+ FYX.";
  // Bytes to read and what they should give. An empty reason means that they are accepted; a frame
  // with a number out of range, a text or too few entries then reads as none instead of spoiling
  // the description.
  const struct {
    const char* bytes;
    QString reason;  // empty: read, with the frame below
    QRect frame;
  } cases[] = {
      {"", "Its description is damaged (illegal value at byte 0).", {}},
      {"[1, 2]", damaged, {}},
      {"{}", damaged, {}},
      {R"({"format": "1", "path": "", "name": ""})", damaged, {}},
      {R"({"format": 1, "path": 5, "name": ""})", damaged, {}},
      {R"({"format": 1, "path": ""})", damaged, {}},
      {R"({"format": 2, "path": "", "name": ""})", newer, {}},
      {R"({"format": 1, "path": "", "name": "", "frame": [1, 2, 300, 400], "written": "yesterday"})", {},
       QRect(1, 2, 300, 400)},
      {R"({"format": 1, "path": "", "name": "", "frame": [1e12, 2, 300, 400]})", {}, {}},
      {R"({"format": 1, "path": "", "name": "", "frame": ["1", 2, 300, 400]})", {}, {}},
      {R"({"format": 1, "path": "", "name": "", "frame": [1, 2, 300]})", {}, {}},
  };
  for (const auto& test : cases) {
    QString why;
    const std::optional<RecoveryInfo> result = RecoveryStore::ReadInfo(test.bytes, why);
    EXPECT_EQ(result.has_value(), test.reason.isEmpty()) << test.bytes;
    // Also checks that an accepted description leaves the reason empty.
    EXPECT_EQ(why, test.reason) << test.bytes;
    if (result) {
      EXPECT_EQ(result->frame, test.frame) << test.bytes;
      // The accepted cases have either no time or the text "yesterday", and neither yields a valid
      // one or causes a refusal.
      EXPECT_FALSE(result->written.isValid()) << test.bytes;
    }
  }
}

TEST_F(DocumentRecoveryTest, TheFolderIsInTheStateFolderOrElseInHome) {
  const QByteArray previous = qgetenv("XDG_STATE_HOME");
  const QString home = QDir::homePath();
  struct Case {
    const char* value;  // null: unset
    QString root;
  };
  // An absolute path is used as it is; a relative, an empty and an unset variable all lead to the
  // folder in home.
  const Case cases[] = {{"/var/lib/someone/state", "/var/lib/someone/state/corvian-fyx/recovery"},
                        {"relative/state", home + "/.local/state/corvian-fyx/recovery"},
                        {"", home + "/.local/state/corvian-fyx/recovery"},
                        {nullptr, home + "/.local/state/corvian-fyx/recovery"}};
  for (const Case& test : cases) {
    if (test.value != nullptr) {
      qputenv("XDG_STATE_HOME", test.value);
    } else {
      qunsetenv("XDG_STATE_HOME");
    }
    // A null pointer cannot be streamed as text, so the unset case gets a word of its own.
    EXPECT_EQ(RecoveryStore::DefaultRoot(), test.root) << (test.value ? test.value : "unset");
  }
  qputenv("XDG_STATE_HOME", previous);
}

// Reports what writing a copy of a drawing of a thousand shapes costs: the part the window
// waits for (copying the drawing) and the whole (with turning the copy into bytes).
TEST_F(DocumentRecoveryTest, AThousandShapesAreCopiedWithLittleOfItOnTheMainThread) {
  // The filled flowers and squares of the export benchmark.
  const std::unique_ptr<RI::IDocument> shapes = RI::ExportTesting::RowsOfFilledShapes(1000);
  RI::SaveLXFFSource source;
  // Only a pointer into the drawing, which therefore has to stay alive until the save is done.
  source.root = shapes->RootNode()->Get();
  KyvSoftware::Archivers::MemoryStreamRW<> out;
  ASSERT_FALSE(RI::SaveLXFFV1(out, source));
  const QString path = files_.filePath("thousand.fyx");
  // Saved to a file and opened from it, so the copy measured is that of a document in a window.
  Write(path, QByteArray(reinterpret_cast<const char*>(out.Bytes().data()), static_cast<qsizetype>(out.Bytes().size())));
  Document& document = Open(path);
  ASSERT_EQ(Objects(document), 1000);
  using Clock = std::chrono::steady_clock;
  const auto milliseconds = [](Clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
  };
  // The best of three: the main thread's part, and the whole until the copy is on the disk.
  double mainThread = 1e9, onDisk = 1e9;
  RecoveryInfo info;
  info.path = path;
  for (int round = 0; round < 3; ++round) {
    const Clock::time_point start = Clock::now();
    // The part the window waits for: it runs here and returns a maker, which the store calls later
    // for the bytes.
    DocumentBase::BytesMaker maker = document.BytesForRecovery();
    const Clock::time_point copied = Clock::now();
    Store().Write(99, info, std::move(maker));
    Store().WaitForJobs();
    const Clock::time_point written = Clock::now();
    // Other work on the machine can only add time, so the smallest of the rounds is the closest to
    // the real cost.
    mainThread = std::min(mainThread, milliseconds(copied - start));
    // Counted from the same start, so this figure includes the main thread's part.
    onDisk = std::min(onDisk, milliseconds(written - start));
  }
  // Confirms that what was timed is a complete copy and not a quick failure.
  EXPECT_EQ(ObjectsIn(Read(Store().DrawingPath(99))), 1000);
  EXPECT_TRUE(failures_.isEmpty());
  Store().Remove(99);
  std::printf("recovery copy of 1000 shapes: %.1f ms on the main thread, %.1f ms until on the disk\n", mainThread,
              onDisk);
  // Puts the figures into GoogleTest's report as well, where they can be read without the printed
  // output.
  RecordProperty("mainThreadMilliseconds", std::to_string(mainThread));
  RecordProperty("onDiskMilliseconds", std::to_string(onDisk));
  // A frame's time is what the window may lose; far more than the machine needs.
  EXPECT_LT(mainThread, 100.0);
}

}  // namespace

}  // namespace document_recovery_test
