// The Qt tests run headless (offscreen platform unless one is set) with home, config, data
// and state folders in a temporary folder, so that no test sees or changes the user's own.
#include <gtest/gtest.h>

#include <locale.h>
#include <cstdlib>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "FakeNetwork.h"
#include "TestSupport.h"
#include "ui/canvas/CanvasCursors.h"
#include "ui/services/ExternalServices.h"
#include "ui/services/WindowUpdateTicker.h"
#include "ui/window/Application.h"
#include "ui/window/ToolbarImages.h"

bool g_startedUnderGermanLocale = false;

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // The switch is read once per process: on, so that the canvas's test-function menu can
  // be reached.
  qputenv("KYV_PD_ALLOW_TEST_MENU", "1");
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");

  QTemporaryDir home;
  if (!home.isValid()) return 2;
  const QString root = home.path();
  for (const char* folder : {".config", ".local/share", ".local/state", ".cache", "runtime"}) QDir(root).mkpath(folder);
  QFile::setPermissions(root + "/runtime", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  qputenv("HOME", root.toLocal8Bit());
  qputenv("XDG_CONFIG_HOME", (root + "/.config").toLocal8Bit());
  qputenv("XDG_DATA_HOME", (root + "/.local/share").toLocal8Bit());
  qputenv("XDG_CACHE_HOME", (root + "/.cache").toLocal8Bit());
  qputenv("XDG_STATE_HOME", (root + "/.local/state").toLocal8Bit());
  qputenv("XDG_RUNTIME_DIR", (root + "/runtime").toLocal8Bit());
  // Nor the user's desktop services: on a real display Qt would reach them over D-Bus.
  qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");

  // Where a German locale is installed, the application starts under it, as a German
  // user's would: the numbers it writes must still use a point.
  if (locale_t german = newlocale(LC_ALL_MASK, "de_DE.UTF-8", nullptr)) {
    freelocale(german);
    qputenv("LC_ALL", "de_DE.UTF-8");
    g_startedUnderGermanLocale = true;
  }

  QApplication application(argc, argv);
  ResetNumericLocale();
  RegisterCursorImages();
  WindowUpdateTicker ticker;
  // As the application does, before any delegate.
  RegisterToolbarImages();
  // No test reaches the network or starts a browser.
  FakeNetwork offline;
  offline.answerAtOnce = 0;
  SetNetworkAccess(&offline);
  SetUrlOpener([](const QUrl&) { return false; });
  return RUN_ALL_TESTS();
}
