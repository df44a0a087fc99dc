#pragma once
// One shape of the insert palette.
#include <cstdint>
#include <memory>

#include "draw/Node.h"
#include "graphics/ColourMap32bit.h"

namespace KyvSoftware::RorodIdev {

struct DrawShape {
  std::shared_ptr<CNode> root;                          // the shape's loaded CRoot; null when loading failed
  std::shared_ptr<Graphics::CColourMap32bit> preview;  // null when no previews were asked for
  std::uint32_t id = 0;                                 // 1-based
};

}  // namespace KyvSoftware::RorodIdev
