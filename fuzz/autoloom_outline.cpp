// Outline to satin from outside data: a small two-colour picture (or raw outlines) through
// the outline source, its repair, the triangulation and the cutting into sub-areas. Nothing
// may crash or hang, and the sub-area lists must agree.
//
// Bytes: mode, width, height, steps, seed x, seed y, then the picture's pixels one bit each
// (mode bit 0 clear) or outlines as (count, then count x, y byte pairs) records (bit 0 set).
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "autoloom/outlinetosatin/ImageDataSource.h"
#include "autoloom/outlinetosatin/OutlineToSatin.h"
#include "autoloom/outlinetosatin/OutlineToSatinImpl.h"
#include "graphics/ColourMap32bit.h"

using namespace KyvSoftware;
using CommonTypes::PointI;

namespace {

constexpr std::uint32_t kBack = 0xFFFFFFFF;
constexpr std::uint32_t kInk = 0xFF336699;
constexpr std::size_t kHeader = 6;

void Check(bool condition) {
  if (!condition) std::abort();
}

void Run(const IOutlineDataSource* source, int coordDivide, int steps) {
  COutlineToSatin::CParameters parameters;
  parameters.outlineStep = 1 + steps % 6;
  parameters.holeStep = 1 + (steps / 6) % 6;
  COutlineToSatin engine(parameters);
  engine.SetCoordDivide(coordDivide);
  if (!engine.Initialize(source) || !engine.Triangulate()) return;
  std::vector<std::pair<PointI, PointI>> edges;
  engine.GetTriangulationWidthEdges(edges, true);
  CStitchableArea& area = engine.impl->area;
  engine.impl->Simplify();
  const std::size_t n = area.subAreaTriangles.size();
  Check(area.subAreaOutlines.size() == n && area.subAreaIsThin.size() == n && area.subAreaVertices.size() == n);
  area.GetConnectivity();
  area.GetFastSplitEdgeCount();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kHeader) return 0;
  const int mode = data[0];
  const int width = 1 + data[1] % 48;
  const int height = 1 + data[2] % 48;
  const int steps = data[3];
  const PointI seed{data[4] % 64 - 8, data[5] % 64 - 8};
  const std::uint8_t* body = data + kHeader;
  const std::size_t bodySize = size - kHeader;

  if (mode & 1) {
    // Raw outlines, bounded to a small grid so that raster fallbacks stay small.
    CImageDataSource::CImageIDS source;
    std::size_t at = 0;
    while (at < bodySize) {
      const std::size_t count = body[at++];
      std::vector<PointI> outline;
      for (std::size_t i = 0; i < count && at + 1 < bodySize; ++i, at += 2)
        outline.push_back(PointI{body[at], body[at + 1]});
      if (source.outlines.empty()) source.AddParentOutline(outline.data(), static_cast<int>(outline.size()));
      else source.AddChildOutline(outline.data(), static_cast<int>(outline.size()));
    }
    Run(&source, 1 + (mode >> 1) % 5, steps);
    return 0;
  }

  Graphics::CColourMap32bit picture(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), kBack);
  std::uint32_t* pixels = picture.GetData();
  for (int i = 0; i < width * height; ++i) {
    const std::size_t byte = static_cast<std::size_t>(i) / 8;
    if (byte < bodySize && (body[byte] >> (7 - i % 8)) & 1) pixels[i] = kInk;
  }
  CImageDataSource dataSource;
  const bool thicken = (mode & 2) != 0;
  const bool withSeed = (mode & 4) != 0;
  if (!dataSource.CreateFromImage(&picture, CommonTypes::SizeI{0, 0}, thicken, withSeed ? &seed : nullptr))
    return 0;
  std::vector<const IOutlineDataSource*> sources;
  dataSource.GetOutlines(sources);
  Check(!sources.empty());
  Check(dataSource.coordDivide == 1 || dataSource.coordDivide == 5);
  Run(sources[0], dataSource.coordDivide, steps);
  return 0;
}
