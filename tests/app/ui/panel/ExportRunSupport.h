#pragma once
// The Export tab's run goes on a thread of its own and its result comes through the event
// loop: tests that look at the result wait for it.
#include <QCoreApplication>
#include <QElapsedTimer>

#include "core/ExportTabState.h"

// Lets the event loop run until the state is idle; false when it is not within the limit.
inline bool WaitForExportRun(ExportTabState& state, int milliseconds = 20000) {
  QElapsedTimer timer;
  timer.start();
  while (state.runIsUnderWay() && timer.elapsed() < milliseconds) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return !state.runIsUnderWay();
}
