#pragma once
// The click count of a button press: a press of the same button within the double-click
// interval of the previous press and near it continues the run of clicks, any other press
// starts a new run at 1.
#include <cstdint>
#include <optional>

class ClickCounter {
 public:
  // Timestamps in milliseconds; the distance is the sum of the two axes' distances, in
  // points, at most maxDistance to count as near.
  int Press(std::uint64_t timestamp, double x, double y, int button, std::uint64_t interval, double maxDistance);
  void Reset() { m_last.reset(); }

 private:
  struct Last {
    std::uint64_t timestamp;
    double x;
    double y;
    int button;
    int count;
  };
  std::optional<Last> m_last;
};
