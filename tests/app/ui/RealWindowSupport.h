#pragma once
// Windows on the screen for the real-window tests: shown and waited for, captured as the
// screen shows them, screenshots kept in the build folder (build/screenshots/xvfb/ under
// an X server, build/screenshots/ under the offscreen platform).
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcessEnvironment>
#include <QScreen>
#include <QString>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include "TestSupport.h"
#include "ui/services/DialogService.h"
#include "ui/services/SavePanel.h"

namespace RealWindow {

// X key symbols the tests press.
constexpr std::uint32_t kReturn = 0xff0d;
constexpr std::uint32_t kEscape = 0xff1b;
constexpr std::uint32_t kSpace = 0x20;

// Waits up to the time for the condition, letting the test's own events run.
inline bool WaitFor(const std::function<bool()>& condition, int milliseconds, int step = 10) {
  QElapsedTimer timer;
  timer.start();
  while (!condition()) {
    if (timer.elapsed() > milliseconds) return false;
    ProcessEvents(step);
  }
  return true;
}

// The program's own alerts and questions, with a chooser that picks the format of the
// label in its accessory and ends in the folder with the name the panel gives.
class FormatChooser : public QtDialogService {
 public:
  FormatChooser(QString folder, QString format) : m_folder(std::move(folder)), m_format(std::move(format)) {
    SetDialogService(this);
  }
  ~FormatChooser() override { SetDialogService(nullptr); }
  std::optional<QString> ChooseSaveFileWithAccessory(QWidget*, const QString&, QString& folder, const QString& name,
                                                     const SaveAccessoryMaker& makeAccessory) override {
    const auto panel = std::make_shared<MemorySavePanel>(name);
    QWidget* accessory = makeAccessory ? makeAccessory(panel) : nullptr;
    auto* popup = accessory != nullptr ? accessory->findChild<QComboBox*>("extensions") : nullptr;
    if (popup == nullptr) return std::nullopt;
    const int index = popup->findText(m_format);
    if (index < 0) return std::nullopt;
    popup->setCurrentIndex(index);
    emit popup->activated(index);
    folder = m_folder;
    return folder + QStringLiteral("/") + NameForSaving(panel->nameFieldStringValue(), panel->allowedFileTypes());
  }

 private:
  QString m_folder;
  QString m_format;
};

// Waits until the window is on the screen and has been painted.
inline bool ShowAndWait(QWidget& window) {
  window.show();
  window.raise();
  window.activateWindow();
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < 5000 && (window.windowHandle() == nullptr || !window.windowHandle()->isExposed())) {
    ProcessEvents(10);
  }
  ProcessEvents(200);
  return window.windowHandle() != nullptr && window.windowHandle()->isExposed();
}

// The window as the screen shows it, on top of any other window of the X server.
inline QImage CaptureWindow(QWidget& window) {
  window.raise();
  ProcessEvents(50);
  QScreen* screen = window.screen();
  QPixmap shot = screen != nullptr ? screen->grabWindow(window.winId()) : QPixmap();
  if (shot.isNull() || shot.size() != window.size() * window.devicePixelRatio()) shot = window.grab();
  return shot.toImage();
}

// The screen around the window, popups included, where the platform can capture it.
inline QImage CaptureAround(QWidget& window) {
  QScreen* screen = window.screen();
  const QRect frame = window.frameGeometry().adjusted(-10, -10, 10, 10);
  QPixmap shot = screen != nullptr ? screen->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height())
                                   : QPixmap();
  if (shot.isNull() || QGuiApplication::platformName() != QLatin1String("xcb")) shot = window.grab();
  return shot.toImage();
}

// The environment of a child fyx whose home, configuration and state folders are "home",
// "config" and "state" under root. Its update check goes to a closed local port, and no
// in-house switch reaches it.
inline QProcessEnvironment ChildProgramEnvironment(const QString& root) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("HOME", root + "/home");
  environment.insert("XDG_CONFIG_HOME", root + "/config");
  environment.insert("XDG_STATE_HOME", root + "/state");
  environment.insert("http_proxy", "http://127.0.0.1:9");
  environment.insert("https_proxy", "http://127.0.0.1:9");
  environment.remove("no_proxy");
  environment.remove("KYV_IN_HOUSE");
  return environment;
}

inline QString ScreenshotPath(const QString& name) {
  QString folder = QStringLiteral(FYX_BUILD_DIR "/screenshots");
  if (QGuiApplication::platformName() == QLatin1String("xcb")) folder += QStringLiteral("/xvfb");
  QDir().mkpath(folder);
  return folder + "/" + name;
}

// How many pixels of a sparse grid (every second row and column) differ between two
// captures of the same widget; -1 when their sizes differ.
inline int ChangedPixels(const QImage& before, const QImage& after) {
  if (before.size() != after.size()) return -1;
  int changed = 0;
  for (int y = 0; y < before.height(); y += 2) {
    for (int x = 0; x < before.width(); x += 2) changed += before.pixel(x, y) != after.pixel(x, y) ? 1 : 0;
  }
  return changed;
}

// Clicks the tab's title, as a user changes tabs.
inline void ClickTab(QTabWidget& tabs, int index) {
  QTest::mouseClick(tabs.tabBar(), Qt::LeftButton, {}, tabs.tabBar()->tabRect(index).center());
  ProcessEvents(100);
}

}  // namespace RealWindow
