/*
 * Keeps one zoom percentage, renders it as text and hands changes on with a delay. A set stores
 * the value at once, between the will and did announcements, while the change function is
 * scheduled and later gets the value captured at that moment. The function is swapped and copied
 * under a lock but called outside it, so it may itself install another one.
 */
#include "core/Zoom.h"

#include <cmath>
#include <cstdio>
#include <limits>

Zoom::Zoom(Runtime::IScheduler& scheduler) : _pendingFire(scheduler) {}

std::string Zoom::TextForPercentage(float percentage) {
  const double rounded = static_cast<double>(percentage + 0.5f);
  // NaN fails all three tests below, so it keeps this 0 and reads "0%".
  int whole = 0;
  // Out of range or NaN has no int; hold it rather than convert undefined.
  if (rounded >= static_cast<double>(std::numeric_limits<int>::max())) {
    whole = std::numeric_limits<int>::max();
  } else if (rounded <= static_cast<double>(std::numeric_limits<int>::min())) {
    whole = std::numeric_limits<int>::min();
  } else if (!std::isnan(rounded)) {
    whole = static_cast<int>(rounded);
  }
  char text[24];
  std::snprintf(text, sizeof text, "%d%%", whole);
  return text;
}

std::string Zoom::zoomPercentageText() const { return TextForPercentage(_zoomPercentage); }

void Zoom::setZoomPercentage(float percentage, bool fireNotification) {
  WillChangeValueForKey("zoomPercentage");
  _setZoomPercentage(percentage, fireNotification);
  DidChangeValueForKey("zoomPercentage");
}

void Zoom::_setZoomPercentage(float percentage, bool fireNotification) {
  WillChangeValueForKey("zoomPercentageText");
  _zoomPercentage = percentage;
  if (fireNotification && zoomDidChange()) {
    _last = percentage;
    // Scheduling cancels the pending call: a burst of changes fires once, with the last.
    _pendingFire.Schedule(kFireDelaySeconds, [this, value = _last] { fireZoomDidChange(value); });
  }
  DidChangeValueForKey("zoomPercentageText");
}

Zoom::ChangeFunction Zoom::zoomDidChange() const {
  std::lock_guard<std::mutex> lock(_changeFunctionLock);
  return _zoomDidChange;
}

void Zoom::setZoomDidChange(ChangeFunction function) {
  std::lock_guard<std::mutex> lock(_changeFunctionLock);
  _zoomDidChange = std::move(function);
}

void Zoom::fireZoomDidChange(float percentage) {
  // A counter, not a flag: a nested call goes from 1 to 2 and back, so isFiringZoomDidChange stays
  // true until the outer call ends, also by an exception.
  struct Depth {
    std::int32_t& counter;
    explicit Depth(std::int32_t& c) : counter(c) { ++counter; }
    ~Depth() { --counter; }
  } depth(_fireZoomDidChangeCounter);
  if (const ChangeFunction function = zoomDidChange()) function(percentage);
}
