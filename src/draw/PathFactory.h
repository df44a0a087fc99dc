#pragma once
#include <cstdint>
#include <memory>

#include "draw/Node.h"

namespace KyvSoftware::RorodIdev {

// A new, empty path node of the kind stored under a path chunk type (272 to 275), or
// null for any other type; the kids reader then skips the chunk as unknown.
std::unique_ptr<CNode> MakePathForChunkType(std::uint16_t type);

namespace PathFactoryTesting {
using Factory = std::unique_ptr<CNode> (*)(std::uint16_t type);
// Makes MakePathForChunkType answer through factory (null restores the built-in kinds);
// answers the previous one.
Factory SetFactory(Factory factory);
}  // namespace PathFactoryTesting

}  // namespace KyvSoftware::RorodIdev
