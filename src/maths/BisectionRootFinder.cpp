/*
 * Finds a root by halving an interval, with FCacher holding the values already computed so that an
 * end which was once a midpoint costs no second call.
 */
#include "maths/BisectionRootFinder.h"

#include <cmath>

namespace KyvSoftware::Maths {

template <class T>
T FCacher<T>::get(T x) {
  if (!m_fn) return T(0);
  // NaN compares as equivalent to every key, so a lookup could return another argument's value.
  if (std::isnan(x)) return m_fn(x);
  const auto found = m_values.find(x);
  if (found != m_values.end()) return found->second;
  const T value = m_fn(x);
  m_values.emplace(x, value);
  return value;
}

template class FCacher<float>;

namespace {

int Sign(float v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

}  // namespace

RootByBisection FindRootByBisectionMethod(std::function<float(float)> f, float lo, float hi,
                                          unsigned maxIterations,
                                          const std::function<bool(float, float)>& isDone,
                                          const std::function<bool(float, float)>& isBetter) {
  RootByBisection best{false, 0, 0, 0, false};
  if (maxIterations == 0) return best;
  FCacher<float> memo(std::move(f));
  for (unsigned i = 1;; ++i) {
    // Halving before adding keeps the sum of two large ends from overflowing.
    const float mid = lo * 0.5f + hi * 0.5f;
    const float valueLo = memo.get(lo);
    const float valueMid = memo.get(mid);
    const float width = hi - lo;
    if (isDone(width, valueMid)) return {true, mid, valueMid, i, true};
    // Candidates compare by magnitude on both sides, so a negative value can be bettered.
    if (isBetter && (!best.found || std::fabs(best.value) > std::fabs(valueMid)) &&
        isBetter(width, valueMid))
      best = {true, mid, valueMid, i, false};
    if (i >= maxIterations) break;
    // Only the sign at lo is consulted; f(hi) is not evaluated for its own sake. For x - 1 on [0,
    // 4], f(2) = 1 differs from f(0) = -1, so hi becomes 2.
    if (Sign(valueMid) == Sign(valueLo))
      lo = mid;
    else
      hi = mid;
  }
  return best;
}

}  // namespace KyvSoftware::Maths
