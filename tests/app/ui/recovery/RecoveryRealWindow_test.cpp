// The program itself, killed with an edit not saved, and started again: the edit comes
// back. Two child processes of fyx on the test's X server, typed into as a user would,
// with home, config and state folders of the test's own.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>

#include <functional>

#include "app/ui/RealWindowSupport.h"
#include "app/ui/TestSupport.h"
#include "app/ui/X11Client.h"
#include "document/DocumentFile.h"
#include "document/DocumentTestSupport.h"
#include "fundamentals/ArchiverStreams.h"

namespace recovery_real_window_test {

namespace {

namespace RI = KyvSoftware::RorodIdev;

constexpr std::uint32_t kKeyA = 0x61, kKeyD = 0x64, kKeyQ = 0x71, kKeyS = 0x73, kReturn = 0xff0d;

QByteArray Squares(int count) {
  RI::CRoot root;
  for (int i = 0; i < count; ++i) root.ChildAdd(DocumentTest::Square(static_cast<float>(i * 150 - 150), 0, 100));
  RI::SaveLXFFSource source;
  source.root = &root;
  KyvSoftware::Archivers::MemoryStreamRW<> out;
  EXPECT_FALSE(RI::SaveLXFFV1(out, source));
  return QByteArray(reinterpret_cast<const char*>(out.Bytes().data()), static_cast<qsizetype>(out.Bytes().size()));
}

int PathsIn(const RI::CNode& node) {
  int paths = node.IsPathNode() ? 1 : 0;
  for (const auto& kid : node.GetKids()) paths += PathsIn(*kid);
  return paths;
}

// The paths of a drawing file's bytes, at any depth (a duplicate is a group); -1 when they
// do not read.
int PathsIn(const QByteArray& bytes) {
  KyvSoftware::Archivers::MemStreamReadFromBuf<> stream(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                                       static_cast<std::uint64_t>(bytes.size()));
  const RI::LoadLXFFResult result = RI::LoadLXFF(stream, {});
  return result.root ? PathsIn(*result.root) : -1;
}

QByteArray Read(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Waits up to the time for the condition, letting the test's own events run.
bool WaitFor(const std::function<bool()>& condition, int milliseconds) {
  QElapsedTimer timer;
  timer.start();
  while (!condition()) {
    if (timer.elapsed() > milliseconds) return false;
    ProcessEvents(20);
  }
  return true;
}

class RecoveryRealWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !x_.IsConnected()) {
      GTEST_SKIP() << "needs an X server";
    }
    ASSERT_TRUE(folder_.isValid());
    for (const char* name : {"home", "config", "state", "files"}) ASSERT_TRUE(QDir(folder_.path()).mkpath(name));
  }
  void TearDown() override {
    for (QProcess* program : {&first_, &second_}) {
      if (program->state() != QProcess::NotRunning) {
        program->kill();
        program->waitForFinished(5000);
      }
    }
  }

  void Start(QProcess& program, const QStringList& arguments) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", folder_.filePath("home"));
    environment.insert("XDG_CONFIG_HOME", folder_.filePath("config"));
    environment.insert("XDG_STATE_HOME", folder_.filePath("state"));
    // The update check of a program that lives five seconds goes to a closed local port.
    environment.insert("http_proxy", "http://127.0.0.1:9");
    environment.insert("https_proxy", "http://127.0.0.1:9");
    environment.remove("no_proxy");
    environment.remove("KYV_IN_HOUSE");
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(FYX_PROGRAM), arguments);
    ASSERT_TRUE(program.waitForStarted(5000));
  }

  // The program's mapped window whose title holds the text (and, for a dialog, that
  // belongs to another window); 0 when none comes within the time.
  xcb_window_t WaitForWindow(QProcess& program, const QString& title, bool dialog, int milliseconds = 10000) {
    xcb_window_t found = 0;
    WaitFor(
        [&] {
          for (xcb_window_t window : x_.WindowsOf(program.processId())) {
            if ((x_.TransientFor(window) != 0) == dialog && x_.Title(window).contains(title)) found = window;
          }
          return found != 0;
        },
        milliseconds);
    return found;
  }

  QString Recovery() const { return folder_.filePath("state") + "/corvian-fyx/recovery"; }
  // The drawings among the recovery copies of every program.
  QStringList Copies() const {
    QStringList copies;
    for (const QString& program : QDir(Recovery()).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
      for (const QString& name : QDir(Recovery() + "/" + program).entryList({"*.fyx"}, QDir::Files)) {
        copies << Recovery() + "/" + program + "/" + name;
      }
    }
    return copies;
  }

  void Screenshot(const QRect& frame, const QString& name) {
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QImage shot = screen->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).toImage();
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(RealWindow::ScreenshotPath(name), "PNG"));
  }

  X11::Client x_;
  QTemporaryDir folder_;
  QProcess first_;
  QProcess second_;
};

TEST_F(RecoveryRealWindowTest, AnEditOfAKilledProgramIsRecoveredAtTheNextStartAndSavedIntoItsFile) {
  const QString path = folder_.filePath("files") + "/three squares.fyx";
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Squares(3));
  }
  const QRect frame(40, 30, 1000, 700);

  // The first program: the drawing opened, its window placed, everything selected and
  // duplicated. Two seconds later the copy holds the edit.
  Start(first_, {path});
  const xcb_window_t window = WaitForWindow(first_, "three squares.fyx", false);
  ASSERT_NE(window, 0u);
  x_.SetFrame(window, frame);
  ProcessEvents(300);
  ASSERT_TRUE(x_.TypeKey(window, kKeyA, XCB_MOD_MASK_CONTROL));
  ProcessEvents(100);
  ASSERT_TRUE(x_.TypeKey(window, kKeyD, XCB_MOD_MASK_CONTROL));
  ASSERT_TRUE(WaitFor([&] { return Copies().size() == 1; }, 10000));
  const QString copy = Copies().front();
  EXPECT_EQ(PathsIn(Read(copy)), 6);
  const QJsonObject info = QJsonDocument::fromJson(Read(copy.chopped(4) + ".json")).object();
  EXPECT_EQ(info.value("path").toString(), path);
  EXPECT_EQ(info.value("frame").toVariant().toList(), (QVariantList{40, 30, 1000, 700}));
  Screenshot(frame, "recovery-edited-before-the-kill.png");

  first_.kill();  // SIGKILL: nothing of the program's runs any more
  ASSERT_TRUE(first_.waitForFinished(5000));
  EXPECT_EQ(first_.exitStatus(), QProcess::CrashExit);
  EXPECT_EQ(PathsIn(Read(path)), 3);
  ASSERT_EQ(Copies(), QStringList{copy});

  // The second program asks once, over its new window; Return recovers.
  Start(second_, {});
  const xcb_window_t question = WaitForWindow(second_, "", true);
  ASSERT_NE(question, 0u);
  ProcessEvents(300);
  Screenshot(x_.Frame(question).adjusted(-20, -20, 20, 20), "recovery-question.png");
  ASSERT_TRUE(x_.TypeKey(question, kReturn));

  // The drawing opens edited, in its frame, with its file: Save writes the user's file.
  const xcb_window_t recovered = WaitForWindow(second_, "three squares.fyx", false);
  ASSERT_NE(recovered, 0u);
  // The window is mapped first and placed then.
  WaitFor([&] { return x_.Frame(recovered) == frame; }, 3000);
  EXPECT_EQ(x_.Frame(recovered), frame);
  ProcessEvents(300);
  Screenshot(frame, "recovery-recovered.png");
  EXPECT_FALSE(QFile::exists(copy));
  ASSERT_TRUE(x_.TypeKey(recovered, kKeyS, XCB_MOD_MASK_CONTROL));
  EXPECT_TRUE(WaitFor([&] { return PathsIn(Read(path)) == 6; }, 5000));
  EXPECT_TRUE(WaitFor([&] { return Copies().isEmpty(); }, 5000));

  // Quitting with nothing unsaved ends the program normally, and leaves no folder behind.
  ASSERT_TRUE(x_.TypeKey(recovered, kKeyQ, XCB_MOD_MASK_CONTROL));
  ASSERT_TRUE(second_.waitForFinished(10000));
  EXPECT_EQ(second_.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second_.exitCode(), 0);
  EXPECT_EQ(QDir(Recovery()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

}  // namespace

}  // namespace recovery_real_window_test
