#include "export/cutter/ShapesFromImage.h"

namespace KyvSoftware::RorodIdev {

// The satin-line trace of the automatic design engine is not in this build yet; until it
// is, no picture yields a line, which every caller already handles as "nothing found".
std::vector<Graphics::VectorShape> ObtainLinesFromImage(const Graphics::CColourMap32bit&, optional<CMatrix3x3>) {
  return {};
}

}  // namespace KyvSoftware::RorodIdev
