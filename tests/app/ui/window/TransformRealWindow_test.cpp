// The transform window on the screen, typed into as a user types: with the proportion lock
// closed, every field shows the selection as each edit leaves it, and the drawing is that
// size. Under Xvfb the screenshots go to build/screenshots/xvfb/.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QStringList>
#include <QTest>

#include "app/ui/RealWindowSupport.h"
#include "app/ui/TestSupport.h"
#include "document/DocumentNotifications.h"
#include "document/IDocument.h"
#include "draw/PathBounds.h"
#include "draw/Root.h"
#include "export/ExportTestDrawings.h"
#include "ui/services/QtScheduler.h"
#include "ui/window/Document.h"
#include "ui/window/DocumentController.h"
#include "ui/window/DocumentWindow.h"
#include "ui/window/Transform.h"

namespace transform_real_window_test {

namespace {

namespace RI = KyvSoftware::RorodIdev;
using RealWindow::CaptureWindow;
using RealWindow::ScreenshotPath;
using RealWindow::ShowAndWait;

class TransformRealWindow : public testing::Test {
 protected:
  TransformRealWindow() : controller_([] { return std::make_unique<Document>(); }) {
    Runtime::SetMainScheduler(&scheduler_);
  }
  ~TransformRealWindow() override {
    Transform::ReleaseShared();
    for (DocumentBase* document : controller_.Documents()) document->UpdateChangeCount(DocumentBase::ChangeCleared);
    controller_.CloseAllDocuments();
    ProcessEvents();
    Runtime::SetMainScheduler(nullptr);
  }

  // The field's text replaced from the keyboard, then Return.
  static void Type(QLineEdit* field, const QString& text) {
    QTest::mouseClick(field, Qt::LeftButton);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
    ProcessEvents(20);
  }

  QtScheduler scheduler_;
  ScopedMemoryDefaults defaults_;
  ScriptedDialogs dialogs_;
  DocumentController controller_;
};

TEST_F(TransformRealWindow, WithTheLockClosedEveryFieldShowsTheSelectionAsItNowIs) {
  auto& document = *static_cast<Document*>(controller_.NewDocument());
  auto shape = RI::ExportTesting::ColouredPath(RI::ExportTesting::Square(-150, -200, 150, 175), true,
                                               RI::ExportTesting::kRed);
  document.pdDoc()->RootNode()->Get()->ChildAdd(shape);
  shape->AddFlags(RI::kNodeSelected);
  RI::g_ntfySelectionDidChange(document.pdDoc(), nullptr);
  ASSERT_TRUE(ShowAndWait(*document.Window()));

  Transform& transform = Transform::Shared();
  transform.orderFront(nullptr);
  QWidget* window = transform.window();
  window->move(document.Window()->frameGeometry().topRight() + QPoint(10, 0));
  ASSERT_TRUE(ShowAndWait(*window));
  // Width, height, scale X and scale Y as the fields show them.
  const auto fields = [&transform] {
    return QStringList{transform.tfWidth()->text(), transform.tfHeight()->text(), transform.scaleXField()->text(),
                       transform.scaleYField()->text()}
        .join(" | ")
        .toStdString();
  };
  ASSERT_EQ(fields(), "30 mm | 37.5 mm | 100 | 100");
  QTest::mouseClick(transform.proportionalButton(), Qt::LeftButton);
  ProcessEvents(20);
  ASSERT_TRUE(transform.proportionalButton()->isChecked());

  // Each edit in turn, the lock staying closed: what the fields show at once, and still
  // once the edit has reached the drawing, is the drawing's size.
  struct Edit {
    const char* name;
    QLineEdit* (Transform::*field)() const;
    const char* typed;
    const char* shown;
    float width, height;  // tenths
  };
  const Edit edits[] = {
      {"width", &Transform::tfWidth, "40", "40 mm | 50 mm | 133.33 | 133.33", 400, 500},
      {"height", &Transform::tfHeight, "60", "48 mm | 60 mm | 160 | 160", 480, 600},
      {"scale", &Transform::scaleXField, "80", "24 mm | 30 mm | 80 | 80", 240, 300},
  };
  for (const Edit& edit : edits) {
    SCOPED_TRACE(edit.name);
    Type((transform.*edit.field)(), edit.typed);
    EXPECT_EQ(fields(), edit.shown);
    // Half a second after the edit the window sends it.
    QElapsedTimer sent;
    sent.start();
    const auto size = [&shape] {
      const auto bounds = RI::GetBoundBoxT(*shape, false, RI::CMatrix3x3());
      return bounds ? std::pair{bounds->width, bounds->height} : std::pair{-1.0f, -1.0f};
    };
    const auto before = size();
    while (size() == before && sent.elapsed() < 3000) ProcessEvents(10);
    ProcessEvents(20);
    EXPECT_EQ(fields(), edit.shown) << "once sent";
    EXPECT_TRUE(transform.proportionalButton()->isChecked());
    EXPECT_NEAR(size().first, edit.width, 0.05f);
    EXPECT_NEAR(size().second, edit.height, 0.05f);
    EXPECT_TRUE(CaptureWindow(*window).save(ScreenshotPath(QStringLiteral("transform-locked-%1.png").arg(edit.name))));
  }

  // Selected anew: the same size, both scales 100 %, the lock open.
  RI::g_ntfySelectionDidChange(document.pdDoc(), nullptr);
  transform.requestTransformSelectionNotification();
  ProcessEvents(50);
  EXPECT_EQ(fields(), "24 mm | 30 mm | 100 | 100");
  EXPECT_FALSE(transform.proportionalButton()->isChecked());
  EXPECT_TRUE(CaptureWindow(*window).save(ScreenshotPath(QStringLiteral("transform-locked-reselected.png"))));
}

}  // namespace

}  // namespace transform_real_window_test
