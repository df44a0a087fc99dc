#include "draw/render/GraphicsPath.h"

namespace KyvSoftware::RorodIdev {

void GraphicsPath::AddCurveBits(const BrokenUpCurve& sections, bool closed) {
  curves.push_back(Curve{sections, closed});
}

}  // namespace KyvSoftware::RorodIdev
