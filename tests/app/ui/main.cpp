// The Qt tests run headless (offscreen platform unless one is set) with home, config, data
// and state folders in a temporary folder, so that no test sees or changes the user's own.
#include <gtest/gtest.h>

#include <locale.h>
#include <cstdlib>

#include <QApplication>

#include "TestHome.h"
#include "core/BackgroundRunner.h"
#include "TestSupport.h"

bool g_startedUnderGermanLocale = false;

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // The switch is read once per process: on, so that the canvas's test-function menu can
  // be reached.
  qputenv("KYV_PD_ALLOW_TEST_MENU", "1");
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");

  const TemporaryHome home;
  if (!home.isValid()) return 2;

  // Where a German locale is installed, the application starts under it, as a German
  // user's would: the numbers it writes must still use a point.
  if (locale_t german = newlocale(LC_ALL_MASK, "de_DE.UTF-8", nullptr)) {
    freelocale(german);
    qputenv("LC_ALL", "de_DE.UTF-8");
    g_startedUnderGermanLocale = true;
  }

  QApplication application(argc, argv);
  // As the application does, before any delegate; no test reaches the network or starts a
  // browser.
  const OfflineApplicationServices services;
  const int status = RUN_ALL_TESTS();
  // An export run of a window a test closed finishes before the program's statics go.
  Runtime::WaitForAllRunners();
  return status;
}
