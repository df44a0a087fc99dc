// Plotter text of text-only quilting-robot files. Text that loads is turned back into
// polylines and written by the quilting HPGL writer; that text, loaded and written again,
// must give the same bytes. The writer works in floats, so the check is made only where
// every coordinate is exact in a float.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "draw/CardinalPath.h"
#include "draw/GroupBase.h"
#include "draw/io/HPGLImport.h"
#include "draw/io/quilting/QuiltingWriters.h"
#include "fundamentals/ArchiverStreams.h"

namespace {

using namespace KyvSoftware;
using namespace KyvSoftware::RorodIdev;

// Coordinates up to this size stay exact when the writer multiplies them by 4 in floats.
constexpr float kExact = 1 << 22;

// The runs of the loaded paths, each path's only curve one polyline; false when a path
// breaks the importer's promises or a coordinate is too large to compare.
bool Polylines(const CNode& node, QuiltingPolylines& out) {
  for (const auto& kid : node.GetKids()) {
    const auto* path = dynamic_cast<const CCardinalPath*>(kid.get());
    if (path == nullptr || path->GetCurves().size() != 1) std::abort();
    const auto& points = path->GetCurves()[0].m_points;
    if (points.size() < 2) std::abort();
    std::vector<CommonTypes::PointI> polyline;
    for (std::size_t i = 0; i < points.size(); ++i) {
      if (points[i].x > kExact || points[i].x < -kExact || points[i].y > kExact || points[i].y < -kExact)
        return false;
      polyline.push_back({static_cast<std::int32_t>(points[i].x), static_cast<std::int32_t>(points[i].y)});
    }
    out.push_back(std::move(polyline));
  }
  return true;
}

int Load(const std::uint8_t* data, std::size_t size, bool asGroup, std::unique_ptr<CNode>& node) {
  Archivers::MemStreamReadFromBuf<> in(data, size);
  const int status = IO::LoadHPGLGraphics(in, size, node, asGroup, {});
  if (in.GetPos() > size) std::abort();
  if ((status == 0) != (node != nullptr)) std::abort();
  if (status != 0 && status != 2 && status != 4) std::abort();
  return status;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::unique_ptr<CNode> asGroup;
  Load(data, size, true, asGroup);
  std::unique_ptr<CNode> node;
  if (Load(data, size, false, node) != 0) return 0;

  QuiltingPolylines polylines;
  if (!Polylines(*node, polylines)) return 0;
  const std::vector<std::uint8_t> first = SaveHPGLGraphics(polylines);
  std::unique_ptr<CNode> again;
  if (Load(first.data(), first.size(), false, again) != 0) std::abort();
  QuiltingPolylines reread;
  if (!Polylines(*again, reread)) std::abort();
  if (SaveHPGLGraphics(reread) != first) std::abort();
  return 0;
}
