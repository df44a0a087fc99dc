#pragma once
// The "window did update" tick: after each pass of events that reached a window, one
// announcement per window, coalesced, once the pass is over. Self-validating controls and
// menu items listen to it, and validate only: the announcements of one tick share one
// pass of dry runs.
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <vector>

#include "fundamentals/NotificationCentre.h"

class WindowUpdateTicker : public QObject {
 public:
  // Installs itself as an event filter of the application; one per application.
  WindowUpdateTicker();
  ~WindowUpdateTicker() override;

  // Observers take the top-level window that updated.
  static KyvSoftware::CNotificationCentre<void(QWidget* window)>& WindowDidUpdate();

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Flush();

  std::vector<QPointer<QWidget>> m_windows;
  bool m_pending = false;
};
