#pragma once
// The SVG loader the insertion of files calls, and what it answers. The SVG library sits
// above this one, so the application installs its loader here at start-up; while empty,
// SVG files cannot be read.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "draw/Node.h"

namespace KyvSoftware::RorodIdev {

// The path kind an SVG import makes.
enum CurveType : std::int32_t {
  CurveType_CornerCurve = 0,  // corner-and-curve paths
  CurveType_Bezier = 1,       // Bezier point-triple paths
};

struct SVGLoadResult {
  bool failed = true;                // no node is delivered
  std::int32_t nothingToImport = 0;  // 1: failed because the file holds nothing to import
  std::unique_ptr<CNode> node;       // present exactly when not failed; the caller owns it
  std::string failure;               // why it failed, in words (English), when the loader tells
};

using SVGGraphicsLoader = std::function<SVGLoadResult(const wchar_t* path, CurveType curveType)>;
extern SVGGraphicsLoader g_loadSVGGraphics;

}  // namespace KyvSoftware::RorodIdev
