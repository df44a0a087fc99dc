#pragma once
// The SVG loader the insertion of files calls. The SVG library sits above this one, so
// the application installs its loader here at start-up; while empty, SVG files cannot be
// read.
#include <functional>

#include "vectors/SVGGraphics.h"

namespace KyvSoftware::RorodIdev {

using SVGGraphicsLoader = std::function<SVGLoadResult(const wchar_t* path, CurveType curveType)>;
extern SVGGraphicsLoader g_loadSVGGraphics;

}  // namespace KyvSoftware::RorodIdev
