/*
 * Compares a press with the single remembered one and then remembers it instead.
 */
#include "core/ClickCounter.h"

#include <cmath>

int ClickCounter::Press(std::uint64_t timestamp, double x, double y, int button, std::uint64_t interval,
                        double maxDistance) {
  int count = 1;
  // Testing the order first keeps the unsigned subtraction from wrapping.
  if (m_last && m_last->button == button && timestamp >= m_last->timestamp &&
      timestamp - m_last->timestamp <= interval && std::fabs(x - m_last->x) + std::fabs(y - m_last->y) <= maxDistance) {
    count = m_last->count + 1;
  }
  m_last = Last{timestamp, x, y, button, count};
  return count;
}
