#pragma once
// The zoom model of one window, shared by its zoom controls and its canvas. A percentage
// set by a control reaches the canvas through the change function 0.2 s after the last
// change; the canvas writes its own zoom back without firing. Percent of real size: 100
// shows the drawing at its physical size. Main thread only.
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "core/Observable.h"
#include "core/Scheduler.h"

class Zoom : public Runtime::KeyValueObservable {
 public:
  using ChangeFunction = std::function<void(float percentage)>;

  static constexpr double kFireDelaySeconds = 0.2;

  // The percentage is 100; nothing is announced.
  explicit Zoom(Runtime::IScheduler& scheduler = Runtime::MainScheduler());

  float zoomPercentage() const { return _zoomPercentage; }
  // "33%" for 33.4, "34%" for 33.5: the percentage plus 0.5, truncated toward zero.
  std::string zoomPercentageText() const;
  static std::string TextForPercentage(float percentage);

  // The property setter: announces "zoomPercentage" and fires.
  void setZoomPercentage(float percentage) { setZoomPercentage(percentage, true); }
  // Announces "zoomPercentage" (and "zoomPercentageText") around the store; with fire,
  // the change function runs 0.2 s later unless a newer value comes first.
  void setZoomPercentage(float percentage, bool fireNotification);

  ChangeFunction zoomDidChange() const;
  void setZoomDidChange(ChangeFunction function);

  // True while the change function runs.
  bool isFiringZoomDidChange() const { return _fireZoomDidChangeCounter > 0; }
  // Runs the change function with the value now; the delayed call lands here.
  void fireZoomDidChange(float percentage);

 private:
  void _setZoomPercentage(float percentage, bool fireNotification);

  float _last = 0.0f;  // the value of the pending delayed call
  std::int32_t _fireZoomDidChangeCounter = 0;
  float _zoomPercentage = 100.0f;
  ChangeFunction _zoomDidChange;
  mutable std::mutex _changeFunctionLock;
  // Qt timers fire during a slider drag too, so no run-loop mode is needed.
  Runtime::DelayedCall _pendingFire;
};
