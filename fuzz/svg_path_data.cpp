// Bytes as the data of an SVG path and as the points of a polygon: whatever the text,
// reading gives records (of what stands before its first error) whose points are finite
// and whose states match them, or throws the reader's exception.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fundamentals/TextEncoding.h"
#include "vectors/SVGPathObject.h"
#include "vectors/SVGUnits.h"

using namespace KyvSoftware;
using namespace KyvSoftware::RorodIdev;

namespace {

template <class Record>
void Check(const Record& record, std::size_t states) {
  if (states != record.points.size()) std::abort();
  for (const CommonTypes::PointF& p : record.points)
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::wstring text = Utf8ToUtf16(std::string(reinterpret_cast<const char*>(data), size));
  for (const wchar_t* fill : {L"none", L"black"}) {
    PathObjSVG path;
    path.style.fill = fill;
    try {
      path.AssignObjSpecificAttribute(L"d", text);
      path.ApplyDefaultStyleIfNotPresent();
      bool keep = false;
      for (const CCardinalPathData& r : path.ExtractCardinalPathData(keep)) Check(r, r.cornerFlags.size());
      for (const CKyvBezierPathData& r : path.ExtractBezierPathData(keep)) {
        Check(r, r.states.size());
        if (r.points.size() % 3 != 0) std::abort();
      }
    } catch (const SVGReaderException&) {
    }
  }
  try {
    PolygonObjSVG polygon;
    polygon.AssignObjSpecificAttribute(L"points", text);
    polygon.ApplyDefaultStyleIfNotPresent();
    const auto cardinal = polygon.ExtractTransformedCardinalCurveData();
    Check(*cardinal, cardinal->cornerFlags.size());
    const auto bezier = polygon.ExtractTransformedKyvBezierCurveData();
    Check(*bezier, bezier->states.size());
  } catch (const SVGReaderException&) {
  }
  return 0;
}
