#pragma once
// The poly cubic Bezier of one corner/curve point list, kept with a copy of the list it
// was made from. Curves are changed in place through references everywhere, so an answer
// is reused only while the points, the state bytes and the behaviour are bit for bit those
// it was made from; no change notice is relied on. Answers are immutable and shared:
// copies of a cache hold the same one, and several threads may ask one cache at once.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "fundamentals/CommonTypes.h"
#include "maths/BezierBounds.h"
#include "maths/KyvCurveToPolyCubicBezier.h"

namespace KyvSoftware::RorodIdev {

class PolyBezierCache {
 public:
  using Poly = std::vector<CommonTypes::PointF>;

  PolyBezierCache() = default;
  PolyBezierCache(const PolyBezierCache& other) : m_entry(other.Load()) {}
  PolyBezierCache& operator=(const PolyBezierCache& other) {
    if (this != &other) Store(other.Load());
    return *this;
  }

  // What Maths::KyvCurveToPolyCubicBezier2 answers at its default tension for count points,
  // point i a corner when i >= stateCount or states[i] is 0. With reach, also its
  // Maths::ReachOfPolyCubicBezier, which lives as long as the answer.
  std::shared_ptr<const Poly> Get(const CommonTypes::PointF* points, std::size_t count, const std::uint8_t* states,
                                  std::size_t stateCount, Maths::EKyvCurveToPolyCubicBezierBehaviour behaviour,
                                  const Maths::PolyBezierReach** reach = nullptr) const;

 private:
  struct Entry {
    Maths::EKyvCurveToPolyCubicBezierBehaviour behaviour;
    std::vector<CommonTypes::PointF> points;
    std::vector<std::uint8_t> states;
    Poly poly;
    Maths::PolyBezierReach reach;
  };

  // Under a lock shared with other caches, held only to copy or replace the pointer: the
  // slot is filled lazily from const callers on several threads.
  std::shared_ptr<const Entry> Load() const;
  void Store(std::shared_ptr<const Entry> entry) const;

  mutable std::shared_ptr<const Entry> m_entry;
};

}  // namespace KyvSoftware::RorodIdev
