#pragma once
// A window's inserts read their files on threads of their own and come back through the
// event loop; the tests' main scheduler runs the stages after them.
#include <chrono>
#include <thread>

#include <QCoreApplication>

#include "core/Scheduler.h"
#include "core/StagedInsert.h"
#include "ui/window/Document.h"

// Until no file of the window is being read; false when one still is after the limit.
inline bool WaitForInsertReads(const Document& document, std::chrono::seconds limit = std::chrono::seconds(20)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (document.insertFromVectorFilesSessions().isReading()) {
    if (std::chrono::steady_clock::now() > end) return false;
    QCoreApplication::processEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  QCoreApplication::processEvents();
  return true;
}

// Every insert run of the window to its end, reads and stages; false when one is left.
inline bool SettleInserts(const Document& document, Runtime::ManualScheduler& scheduler) {
  for (int stages = 0; stages < 1000; ++stages) {
    if (!WaitForInsertReads(document)) return false;
    if (document.insertFromVectorFilesSessions().runs().empty()) return true;
    scheduler.Advance(InsertFromVectorFilesSessions::kStageDelaySeconds);
  }
  return false;
}
