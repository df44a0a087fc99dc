#include "draw/PathFactory.h"

#include <utility>

namespace KyvSoftware::RorodIdev {

namespace {
PathFactoryTesting::Factory g_testFactory = nullptr;
}  // namespace

std::unique_ptr<CNode> MakePathForChunkType(std::uint16_t type) {
  if (g_testFactory != nullptr) return g_testFactory(type);
  // Each path kind adds its factory here under its chunk type.
  return nullptr;
}

PathFactoryTesting::Factory PathFactoryTesting::SetFactory(Factory factory) {
  return std::exchange(g_testFactory, factory);
}

}  // namespace KyvSoftware::RorodIdev
