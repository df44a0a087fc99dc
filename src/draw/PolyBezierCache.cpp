#include "draw/PolyBezierCache.h"

#include <array>
#include <cstring>
#include <mutex>
#include <utility>

namespace KyvSoftware::RorodIdev {

using CommonTypes::PointF;

namespace {

// Bytes, not values: -0 and 0 or two NaNs may convert differently.
template <class T>
bool SameBytes(const std::vector<T>& held, const T* items, std::size_t count) {
  return held.size() == count && (count == 0 || std::memcmp(held.data(), items, count * sizeof(T)) == 0);
}

// A few locks for all caches: each is held for a pointer copy only, so sharing one between
// the caches that hash to it costs next to nothing.
std::mutex& SlotLock(const void* slot) {
  static std::array<std::mutex, 64> locks;
  return locks[(reinterpret_cast<std::uintptr_t>(slot) >> 4) % locks.size()];
}

}  // namespace

std::shared_ptr<const PolyBezierCache::Entry> PolyBezierCache::Load() const {
  const std::lock_guard<std::mutex> lock(SlotLock(this));
  return m_entry;
}

void PolyBezierCache::Store(std::shared_ptr<const Entry> entry) const {
  const std::lock_guard<std::mutex> lock(SlotLock(this));
  m_entry.swap(entry);
  // The old entry, if this was its last owner, is freed after the lock is let go.
}

std::shared_ptr<const PolyBezierCache::Poly> PolyBezierCache::Get(
    const PointF* points, std::size_t count, const std::uint8_t* states, std::size_t stateCount,
    Maths::EKyvCurveToPolyCubicBezierBehaviour behaviour, const Maths::PolyBezierReach** reach) const {
  std::shared_ptr<const Entry> entry = Load();
  if (entry && entry->behaviour == behaviour && SameBytes(entry->points, points, count) &&
      SameBytes(entry->states, states, stateCount)) {
    if (reach != nullptr) *reach = &entry->reach;
    return {entry, &entry->poly};
  }

  auto made = std::make_shared<Entry>();
  made->behaviour = behaviour;
  made->points.assign(points, points + count);
  made->states.assign(states, states + stateCount);
  made->poly = Maths::KyvCurveToPolyCubicBezier2(
      [&](unsigned i) { return points[i]; }, [&](unsigned i) { return i >= stateCount || states[i] == 0; },
      static_cast<unsigned>(count), behaviour);
  made->poly.shrink_to_fit();
  made->reach = Maths::ReachOfPolyCubicBezier(made->poly.data(), static_cast<unsigned>(made->poly.size()));
  made->reach.reaching.shrink_to_fit();
  entry = std::move(made);
  Store(entry);
  if (reach != nullptr) *reach = &entry->reach;
  return {entry, &entry->poly};
}

}  // namespace KyvSoftware::RorodIdev
