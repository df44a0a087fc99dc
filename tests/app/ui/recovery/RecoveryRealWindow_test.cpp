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

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/ui/RealWindowSupport.h"
#include "app/ui/TestSupport.h"
#include "app/ui/X11Client.h"
#include "document/DocumentFile.h"
#include "document/DocumentTestSupport.h"
#include "draw/KyvCurvePath.h"
#include "draw/PathBounds.h"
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

// A red square without a line, its corner at (x, y): found on the screen by its colour.
QByteArray RedSquare(float x, float y, float side) {
  const KyvSoftware::CommonTypes::PointF points[5] = {{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}, {x, y}};
  const int corners[5] = {1, 1, 1, 1, 1};
  std::shared_ptr<RI::CKyvCurvePath> path = RI::MakeKyvCurvePath();
  path->AddCurve(points, corners, 5);
  path->GetFill().m_colour = 0xFFFF0000u;
  path->GetLine().m_visible = false;
  RI::CRoot root;
  root.ChildAdd(path);
  RI::SaveLXFFSource source;
  source.root = &root;
  KyvSoftware::Archivers::MemoryStreamRW<> out;
  EXPECT_FALSE(RI::SaveLXFFV1(out, source));
  return QByteArray(reinterpret_cast<const char*>(out.Bytes().data()), static_cast<qsizetype>(out.Bytes().size()));
}

// The top-left corner of a drawing file's only path, in drawing units; none when the bytes
// do not read as one path.
std::optional<QPointF> CornerIn(const QByteArray& bytes) {
  KyvSoftware::Archivers::MemStreamReadFromBuf<> stream(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                                       static_cast<std::uint64_t>(bytes.size()));
  const RI::LoadLXFFResult result = RI::LoadLXFF(stream, {});
  if (!result.root || result.root->GetKids().size() != 1) return std::nullopt;
  const auto* path = dynamic_cast<const RI::CKyvCurvePath*>(result.root->GetKids().front().get());
  if (path == nullptr) return std::nullopt;
  const auto bounds = RI::GetBoundBoxT(*path, false, RI::CMatrix3x3());
  if (!bounds) return std::nullopt;
  return QPointF(bounds->x, bounds->y);
}

// The largest patch of red in the image (the object tree shows a small one too).
QRect RedIn(const QImage& image) {
  const int width = image.width(), height = image.height();
  std::vector<char> red(static_cast<std::size_t>(width) * height, 0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const QColor pixel = image.pixelColor(x, y);
      red[static_cast<std::size_t>(y) * width + x] = pixel.red() > 245 && pixel.green() < 10 && pixel.blue() < 10;
    }
  }
  QRect largest;
  int largestCount = 0;
  std::vector<QPoint> stack;
  for (int start = 0; start < width * height; ++start) {
    if (!red[start]) continue;
    QRect patch;
    int count = 0;
    red[start] = 0;
    stack.push_back(QPoint(start % width, start / width));
    while (!stack.empty()) {
      const QPoint p = stack.back();
      stack.pop_back();
      patch |= QRect(p, QSize(1, 1));
      ++count;
      for (const QPoint next : {p + QPoint(1, 0), p - QPoint(1, 0), p + QPoint(0, 1), p - QPoint(0, 1)}) {
        const int at = next.y() * width + next.x();
        if (next.x() < 0 || next.y() < 0 || next.x() >= width || next.y() >= height || !red[at]) continue;
        red[at] = 0;
        stack.push_back(next);
      }
    }
    if (count > largestCount) {
      largest = patch;
      largestCount = count;
    }
  }
  return largest;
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
    // The update check of a program that lives five seconds goes to a closed local port.
    program.setProcessEnvironment(RealWindow::ChildProgramEnvironment(folder_.path()));
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(FYX_PROGRAM), arguments);
    ASSERT_TRUE(program.waitForStarted(5000));
  }

  // The program's mapped window whose title holds the text (and, for a dialog, that
  // belongs to another window); 0 when none comes within the time.
  xcb_window_t WaitForWindow(QProcess& program, const QString& title, bool dialog, int milliseconds = 10000) {
    xcb_window_t found = 0;
    RealWindow::WaitFor(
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

  QImage Grab(const QRect& frame) {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).toImage()
                             : QImage();
  }
  void Screenshot(const QRect& frame, const QString& name) {
    const QImage shot = Grab(frame);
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
  ASSERT_TRUE(RealWindow::WaitFor([&] { return Copies().size() == 1; }, 10000));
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
  RealWindow::WaitFor([&] { return x_.Frame(recovered) == frame; }, 3000);
  EXPECT_EQ(x_.Frame(recovered), frame);
  ProcessEvents(300);
  Screenshot(frame, "recovery-recovered.png");
  // No empty window beside it.
  const std::vector<xcb_window_t> windows = x_.WindowsOf(second_.processId());
  EXPECT_EQ(windows, std::vector<xcb_window_t>{recovered});
  EXPECT_FALSE(QFile::exists(copy));
  ASSERT_TRUE(x_.TypeKey(recovered, kKeyS, XCB_MOD_MASK_CONTROL));
  EXPECT_TRUE(RealWindow::WaitFor([&] { return PathsIn(Read(path)) == 6; }, 5000));
  EXPECT_TRUE(RealWindow::WaitFor([&] { return Copies().isEmpty(); }, 5000));

  // Quitting with nothing unsaved ends the program normally, and leaves no folder behind.
  ASSERT_TRUE(x_.TypeKey(recovered, kKeyQ, XCB_MOD_MASK_CONTROL));
  ASSERT_TRUE(second_.waitForFinished(10000));
  EXPECT_EQ(second_.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second_.exitCode(), 0);
  EXPECT_EQ(QDir(Recovery()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

TEST_F(RecoveryRealWindowTest, ADragLongerThanTheDelayIsRecoveredWhereItEnded) {
  const QString path = folder_.filePath("files") + "/leaf.fyx";
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(RedSquare(-100, -100, 200));
  }
  // Without the grid, whose lines cross the square.
  ASSERT_TRUE(QDir(folder_.path()).mkpath("config/corvian-fyx"));
  {
    QFile defaults(folder_.filePath("config/corvian-fyx/defaults.json"));
    ASSERT_TRUE(defaults.open(QIODevice::WriteOnly));
    defaults.write(R"({"gridIsVisible": false})");
  }
  const QRect frame(40, 30, 1000, 700);
  Start(first_, {path});
  const xcb_window_t window = WaitForWindow(first_, "leaf.fyx", false);
  ASSERT_NE(window, 0u);
  x_.SetFrame(window, frame);
  ASSERT_TRUE(RealWindow::WaitFor([&] { return x_.Frame(window) == frame; }, 3000));
  ProcessEvents(500);

  // The square on the screen gives the canvas's scale: its side is 200 units.
  const QRect square = RedIn(Grab(frame));
  ASSERT_GT(square.width(), 20) << "the square is not on the screen";
  EXPECT_NEAR(square.width(), square.height(), 1);
  const double unitsPerPixel = 200.0 / square.width();

  // Selected, pressed on and dragged for 2.5 s, longer than the copy's delay, 2 px right
  // and 1 px down every 50 ms.
  ASSERT_TRUE(x_.TypeKey(window, kKeyA, XCB_MOD_MASK_CONTROL));
  ProcessEvents(200);
  constexpr int kSteps = 50;
  // Off the centre, where the tracker's pivot is.
  const QPoint start = square.center() - QPoint(square.width() / 4, square.height() / 4);
  x_.Press(window, start);
  ProcessEvents(50);
  QElapsedTimer dragging;
  dragging.start();
  for (int i = 1; i <= kSteps; ++i) {
    x_.Drag(window, start + QPoint(2 * i, i));
    while (dragging.elapsed() < 50 * i) ProcessEvents(5);
  }
  const QPoint end = start + QPoint(2 * kSteps, kSteps);
  x_.Release(window, end);
  EXPECT_GE(dragging.elapsed(), 2500);

  // Where the drag ended, within a pixel and a half; a copy made during the drag, 2 s after
  // its start, is 20 px short.
  const QPointF moved(-100 + 2 * kSteps * unitsPerPixel, -100 + kSteps * unitsPerPixel);
  const auto atTheEnd = [&](const std::optional<QPointF>& corner) {
    return corner && std::abs(corner->x() - moved.x()) <= 1.5 * unitsPerPixel &&
           std::abs(corner->y() - moved.y()) <= 1.5 * unitsPerPixel;
  };
  std::optional<QPointF> copied;
  RealWindow::WaitFor(
      [&] {
        const QStringList copies = Copies();
        copied = copies.size() == 1 ? CornerIn(Read(copies.front())) : std::nullopt;
        return atTheEnd(copied);
      },
      8000);
  ASSERT_TRUE(copied) << "no copy";
  ASSERT_TRUE(atTheEnd(copied)) << "copied at " << copied->x() << ", " << copied->y() << " instead of " << moved.x()
                                << ", " << moved.y();
  Screenshot(frame, "recovery-dragged-before-the-kill.png");
  const QRect shown = RedIn(Grab(frame));
  EXPECT_NEAR(shown.center().x() - square.center().x(), 2 * kSteps, 2);
  EXPECT_NEAR(shown.center().y() - square.center().y(), kSteps, 2);

  first_.kill();
  ASSERT_TRUE(first_.waitForFinished(5000));
  EXPECT_EQ(CornerIn(Read(path)), QPointF(-100, -100));

  // Recovered at the next start and saved into the user's file: where the drag ended.
  Start(second_, {});
  const xcb_window_t question = WaitForWindow(second_, "", true);
  ASSERT_NE(question, 0u);
  ProcessEvents(300);
  ASSERT_TRUE(x_.TypeKey(question, kReturn));
  const xcb_window_t recovered = WaitForWindow(second_, "leaf.fyx", false);
  ASSERT_NE(recovered, 0u);
  RealWindow::WaitFor([&] { return x_.Frame(recovered) == frame; }, 3000);
  ProcessEvents(300);
  Screenshot(frame, "recovery-dragged-recovered.png");
  ASSERT_TRUE(x_.TypeKey(recovered, kKeyS, XCB_MOD_MASK_CONTROL));
  EXPECT_TRUE(RealWindow::WaitFor([&] { return atTheEnd(CornerIn(Read(path))); }, 5000));
  ASSERT_TRUE(x_.TypeKey(recovered, kKeyQ, XCB_MOD_MASK_CONTROL));
  ASSERT_TRUE(second_.waitForFinished(10000));
  EXPECT_EQ(second_.exitStatus(), QProcess::NormalExit);
}

}  // namespace

}  // namespace recovery_real_window_test
