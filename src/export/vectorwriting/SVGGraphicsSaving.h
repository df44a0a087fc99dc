#pragma once
// A drawing's paths as an SVG document: every childless Cardinal, KyvCurve and KyvBezier
// path with curves becomes one path element in drawing coordinates, styled with its own
// fill and line.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "draw/CardinalPath.h"
#include "draw/Color.h"
#include "draw/KyvBezierPath.h"
#include "draw/KyvCurvePath.h"
#include "draw/Node.h"
#include "draw/NodeIterator.h"
#include "draw/PathBase.h"
#include "export/vectorwriting/SVGWriter.h"
#include "export/vectorwriting/VectorShape.h"
#include "fundamentals/ArchiverStream.h"
#include "fundamentals/ArchiverStreams.h"
#include "fundamentals/FileAccess.h"
#include "maths/Rounding.h"

namespace KyvSoftware::RorodIdev {

// Output unit of a drawing's SVG; any other value writes points.
enum Units : std::int32_t {
  Units_Inches = 0,
  Units_Millimetres = 1,
  Units_Points = 2,
};

namespace SvgGraphicsDetail {

inline Graphics::ARGB ToARGB(Color colour) {
  return {static_cast<std::uint8_t>(colour >> 24), static_cast<std::uint8_t>(colour >> 16),
          static_cast<std::uint8_t>(colour >> 8), static_cast<std::uint8_t>(colour)};
}

// Any fill type but none counts as a fill, unless the shape is not closed; the line counts
// when it is visible.
inline Graphics::VectorRenderParameters getPathNodeVectorRenderParameters(const CPathBase& path, bool closed = true) {
  Graphics::VectorRenderParameters parameters;
  parameters.hasFill = closed && path.GetFill().m_type != FillNone;
  if (parameters.hasFill) parameters.fillColour = ToARGB(path.GetFill().m_colour);
  const LineProperties& line = path.GetLine();
  parameters.hasStroke = line.m_visible;
  if (parameters.hasStroke) {
    parameters.strokeColour = ToARGB(line.m_colour);
    // A width that no 16-bit value holds (negative, huge, NaN) is held at the nearer end.
    const float width = std::isnan(line.m_width) ? 0.0f : std::clamp(line.m_width, 0.0f, 65535.0f);
    parameters.strokeWidth = static_cast<std::uint16_t>(Maths::RoundHalfAwayFromZero(width));
  }
  return parameters;
}

inline bool IsWrittenPathKind(const CNode& node) {
  return dynamic_cast<const CCardinalPath*>(&node) != nullptr || dynamic_cast<const CKyvCurvePath*>(&node) != nullptr ||
         dynamic_cast<const CKyvBezierPath*>(&node) != nullptr;
}

}  // namespace SvgGraphicsDetail

// Walks the tree under root (root included) in pre-order and writes its paths with a
// default style of an opaque black line 0.2 mm wide and no fill. A null root writes an
// empty document. Always 0; the stream is not flushed.
inline std::int32_t SaveSVGGraphics(IArchiverStream& stream, const CNode* root, Units units) {
  using namespace SvgGraphicsDetail;
  std::vector<Graphics::PathNodeData> paths;
  if (root != nullptr) {
    for (const CNode& node : NodeRangeC(*root)) {
      if (!node.GetKids().empty() || !node.IsPathNode() || !IsWrittenPathKind(node)) continue;
      const auto& path = static_cast<const CPathBase&>(node);
      if (path.GetCurveCount() == 0) continue;
      const CMatrix3x3 ctm = node.GetCTM();
      Graphics::PathNodeData data;
      data.renderParameters = getPathNodeVectorRenderParameters(path);
      for (std::size_t i = 0; i < path.GetCurveCount(); ++i) {
        Graphics::PathNodeData::SubPath subPath;
        for (auto& [points, type] : path.BreakupCurveAtIndex(i)) {
          for (CommonTypes::PointF& p : points) p = ctm.Transform(p);
          subPath.emplace_back(std::move(points), type == PathCurveType::Cubic);
        }
        data.subPaths.push_back(std::move(subPath));
      }
      paths.push_back(std::move(data));
    }
  }

  Graphics::VectorWriteUnits writeUnits;
  writeUnits.unit = units == Units_Inches        ? Graphics::EVectorUnit::Inches
                    : units == Units_Millimetres ? Graphics::EVectorUnit::Millimetres
                                                 : Graphics::EVectorUnit::Points;
  Graphics::VectorRenderParameters defaults;
  defaults.strokeColour = {255, 0, 0, 0};
  defaults.hasFill = false;
  defaults.hasStroke = true;
  defaults.strokeWidth = 2;
  Graphics::WriteCurveDataToSVG(paths, stream, writeUnits, defaults, {});
  return 0;
}

// Writes the drawing in points to a new file at path: 1 when the file cannot be opened,
// written or closed (a full disk must not pass for a saved picture), else 0.
inline std::int32_t SaveSVGGraphics(const wchar_t* path, const CNode* root) {
  Archivers::MemoryStreamRW<> bytes;
  SaveSVGGraphics(bytes, root, Units_Points);
  std::FILE* file = wfopen(path, L"wb");
  if (file == nullptr) return 1;
  const std::vector<std::uint8_t>& data = bytes.Bytes();
  const bool written = data.empty() || std::fwrite(data.data(), 1, data.size(), file) == data.size();
  const bool closed = std::fclose(file) == 0;
  return written && closed ? 0 : 1;
}

}  // namespace KyvSoftware::RorodIdev
