#include "draw/render/GraphicsPath.h"

#include <utility>

namespace KyvSoftware::RorodIdev {

void GraphicsPath::AddCurveBits(const BrokenUpCurve& sections, bool closed) {
  curves.push_back(Curve{sections, closed});
}

void GraphicsPath::AddCurveBits(BrokenUpCurve&& sections, bool closed) {
  curves.push_back(Curve{std::move(sections), closed});
}

}  // namespace KyvSoftware::RorodIdev
