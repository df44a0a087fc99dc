/*
 * Makes an empty path node for a chunk type through a fixed switch, or through a replacement
 * factory while one is set.
 */
#include "draw/PathFactory.h"

#include <utility>

#include "draw/BezierPath.h"
#include "draw/CardinalPath.h"
#include "draw/ChunkIO.h"
#include "draw/KyvBezierPath.h"
#include "draw/KyvCurvePath.h"

namespace KyvSoftware::RorodIdev {

namespace {
PathFactoryTesting::Factory g_testFactory = nullptr;
}  // namespace

// A set factory answers for every type, including those the switch would refuse with null.
std::unique_ptr<CNode> MakePathForChunkType(std::uint16_t type) {
  if (g_testFactory != nullptr) return g_testFactory(type);
  switch (type) {
    case Chunks::kChunkCardinalPath:
      return MakeCardinalPath();
    case Chunks::kChunkBezierPath:
      return MakeBezierPath();
    case Chunks::kChunkKyvBezierPath:
      return MakeKyvBezierPath();
    case Chunks::kChunkKyvCurvePath:
      return MakeKyvCurvePath();
    default:
      return nullptr;
  }
}

// Passing the returned value back in later restores the earlier state.
PathFactoryTesting::Factory PathFactoryTesting::SetFactory(Factory factory) {
  return std::exchange(g_testFactory, factory);
}

}  // namespace KyvSoftware::RorodIdev
