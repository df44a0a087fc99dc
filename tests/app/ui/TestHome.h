#pragma once
// What a program of the application's tests or benchmarks sets up before its first window,
// so that nothing it runs sees or changes the user's own folders or services.
#include <optional>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include "FakeNetwork.h"
#include "ui/canvas/CanvasCursors.h"
#include "ui/services/ExternalServices.h"
#include "ui/services/WindowUpdateTicker.h"
#include "ui/window/Application.h"
#include "ui/window/ToolbarImages.h"

// Home, config, data, state, cache and runtime folders in a temporary folder, named in the
// environment for as long as it lives; no desktop services over D-Bus, where Qt on a real
// display would reach them. Before the QApplication.
class TemporaryHome {
 public:
  TemporaryHome() {
    if (!m_home.isValid()) return;
    const QString root = m_home.path();
    for (const char* folder : {".config", ".local/share", ".local/state", ".cache", "runtime"}) QDir(root).mkpath(folder);
    QFile::setPermissions(root + "/runtime", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("HOME", root.toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (root + "/.config").toLocal8Bit());
    qputenv("XDG_DATA_HOME", (root + "/.local/share").toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (root + "/.cache").toLocal8Bit());
    qputenv("XDG_STATE_HOME", (root + "/.local/state").toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", (root + "/runtime").toLocal8Bit());
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
  }

  bool isValid() const { return m_home.isValid(); }

 private:
  QTemporaryDir m_home;
};

// As the application sets itself up, after the QApplication: the "C" numbers, cursors, the
// window ticker and toolbar images; then a network that reaches nothing and no browser.
class OfflineApplicationServices {
 public:
  OfflineApplicationServices() {
    ResetNumericLocale();
    RegisterCursorImages();
    m_ticker.emplace();
    RegisterToolbarImages();
    m_offline.answerAtOnce = 0;
    SetNetworkAccess(&m_offline);
    SetUrlOpener([](const QUrl&) { return false; });
  }

 private:
  std::optional<WindowUpdateTicker> m_ticker;
  FakeNetwork m_offline;
};
