#pragma once
// The poly cubic Bezier of one corner/curve point list, kept with a copy of the list it
// was made from. Curves are changed in place through references everywhere, so an answer
// is reused only while the points, the state bytes and the behaviour are bit for bit those
// it was made from; no change notice is relied on. Answers are immutable and shared:
// copies of a cache hold the same one, and several threads may ask one cache at once.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "fundamentals/CommonTypes.h"
#include "maths/KyvCurveToPolyCubicBezier.h"

namespace KyvSoftware::RorodIdev {

class PolyBezierCache {
 public:
  using Poly = std::vector<CommonTypes::PointF>;

  PolyBezierCache() = default;
  PolyBezierCache(const PolyBezierCache& other) noexcept : m_entry(other.m_entry.load(std::memory_order_acquire)) {}
  PolyBezierCache& operator=(const PolyBezierCache& other) noexcept {
    if (this != &other) m_entry.store(other.m_entry.load(std::memory_order_acquire), std::memory_order_release);
    return *this;
  }

  // What Maths::KyvCurveToPolyCubicBezier2 answers at its default tension for count points,
  // point i a corner when i >= stateCount or states[i] is 0.
  std::shared_ptr<const Poly> Get(const CommonTypes::PointF* points, std::size_t count, const std::uint8_t* states,
                                  std::size_t stateCount, Maths::EKyvCurveToPolyCubicBezierBehaviour behaviour) const;

 private:
  struct Entry {
    Maths::EKyvCurveToPolyCubicBezierBehaviour behaviour;
    std::vector<CommonTypes::PointF> points;
    std::vector<std::uint8_t> states;
    Poly poly;
  };

  // Filled lazily from const callers, hence atomic: a reader sees no entry or a whole one.
  mutable std::atomic<std::shared_ptr<const Entry>> m_entry;
};

}  // namespace KyvSoftware::RorodIdev
