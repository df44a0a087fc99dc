#include "draw/PolyBezierCache.h"

#include <cstring>

namespace KyvSoftware::RorodIdev {

using CommonTypes::PointF;

namespace {

// Bytes, not values: -0 and 0 or two NaNs may convert differently.
template <class T>
bool SameBytes(const std::vector<T>& held, const T* items, std::size_t count) {
  return held.size() == count && (count == 0 || std::memcmp(held.data(), items, count * sizeof(T)) == 0);
}

}  // namespace

std::shared_ptr<const PolyBezierCache::Poly> PolyBezierCache::Get(
    const PointF* points, std::size_t count, const std::uint8_t* states, std::size_t stateCount,
    Maths::EKyvCurveToPolyCubicBezierBehaviour behaviour) const {
  std::shared_ptr<const Entry> entry = m_entry.load(std::memory_order_acquire);
  if (entry && entry->behaviour == behaviour && SameBytes(entry->points, points, count) &&
      SameBytes(entry->states, states, stateCount))
    return {entry, &entry->poly};

  auto made = std::make_shared<Entry>();
  made->behaviour = behaviour;
  made->points.assign(points, points + count);
  made->states.assign(states, states + stateCount);
  made->poly = Maths::KyvCurveToPolyCubicBezier2(
      [&](unsigned i) { return points[i]; }, [&](unsigned i) { return i >= stateCount || states[i] == 0; },
      static_cast<unsigned>(count), behaviour);
  made->poly.shrink_to_fit();
  entry = std::move(made);
  m_entry.store(entry, std::memory_order_release);
  return {entry, &entry->poly};
}

}  // namespace KyvSoftware::RorodIdev
