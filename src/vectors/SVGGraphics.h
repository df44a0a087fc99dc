#pragma once
// Loading SVG files into drawing nodes, as the insertion of files calls it. Declared here
// ahead of the SVG library, which defines it; until that library is linked, callers reach
// the loader only through a function object the application installs.
#include <cstdint>
#include <memory>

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
};

// A group named after the file's stem whose children are the paths of the file, line
// styles already normalised for import.
SVGLoadResult LoadSVGGraphics(const wchar_t* path, CurveType curveType);

}  // namespace KyvSoftware::RorodIdev
