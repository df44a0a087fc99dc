/*
 * Turns a drawing into cutting files held in memory. MakeCuttingMachineFileContentFromDrawing
 * checks the format and then takes one of two paths: SingleFile puts the shapes, without their
 * colour key, into one file, while PerColour sorts and groups them by colour and writes a file per
 * group. Each file gets its own memory stream, whose bytes are moved into the result only when the
 * writer reports success, so a failed write adds no file.
 */
#include "export/cutter/CuttingMachineFileContent.h"

#include <algorithm>
#include <string>
#include <utility>

#include "draw/CardinalPath.h"
#include "draw/Curve.h"
#include "export/cutter/CutShapesFCM.h"
#include "fundamentals/ArchiverStreams.h"
#include "export/vectorwriting/DXFWriter.h"
#include "export/vectorwriting/SVGWriter.h"

namespace KyvSoftware::RorodIdev {

using Graphics::VectorShape;

namespace {

enum class ECutFormat { SVG = 0, DXF = 1, FCM = 2 };

Graphics::VectorWriteUnits WriteUnitsOf(std::int32_t units) {
  Graphics::VectorWriteUnits writeUnits;
  writeUnits.unit = units == 1   ? Graphics::EVectorUnit::Inches
                    : units == 2 ? Graphics::EVectorUnit::Points
                                 : Graphics::EVectorUnit::Millimetres;
  return writeUnits;
}

// An opaque black line without fill, for shapes that carry no style of their own.
Graphics::VectorRenderParameters DefaultStyle(std::uint16_t strokeWidth) {
  Graphics::VectorRenderParameters style;
  style.strokeColour = {255, 0, 0, 0};
  style.hasStroke = true;
  style.strokeWidth = strokeWidth;
  return style;
}

// Builds a curve with one state for each point. Points beyond the end of kinds stay corners, so an
// empty kinds makes every point one: three points with kinds {1, 0} become corner, non-corner,
// corner.
CCurve<StatesCornerNonCorner> CornerCurve(const std::vector<CommonTypes::PointF>& points,
                                          const std::vector<std::int32_t>& kinds) {
  std::vector<StatesCornerNonCorner> states(points.size(), StatesCornerNonCorner::Corner);
  for (std::size_t i = 0; i < states.size() && i < kinds.size(); ++i)
    if (kinds[i] == 0) states[i] = StatesCornerNonCorner::NonCorner;
  CCurve<StatesCornerNonCorner> curve;
  curve.m_points = points;
  curve.m_states = states;
  return curve;
}

std::vector<FileLabelAndContent> SingleFile(const CNode& root, const CuttingMachineExportParams& params,
                                            ECutFormat format, const Graphics::VectorWriteUnits& units) {
  std::vector<VectorShape> shapes;
  for (auto& [colour, shape] : getShapesFromRoot(root, true)) shapes.push_back(std::move(shape));
  Archivers::MemoryStreamRW<> stream;
  bool written = false;
  switch (format) {
    case ECutFormat::SVG:
      // Only this SVG route goes through convertToPathNodeData, which rebuilds the points as curve
      // sections; PerColour hands its shapes to WriteSVG as they are.
      written = Graphics::WriteCurveDataToSVG(convertToPathNodeData(shapes), stream, units, DefaultStyle(2), {});
      break;
    case ECutFormat::DXF:
      written = Graphics::WriteDXF(shapes, stream, units);
      break;
    case ECutFormat::FCM:
      written = WriteCutShapesFCM(shapes, stream, params.label);
      break;
  }
  if (!written) return {};
  return {FileLabelAndContent(params.label, std::move(stream.Bytes()))};
}

std::vector<FileLabelAndContent> PerColour(const CNode& root, const CuttingMachineExportParams& params,
                                           ECutFormat format, const Graphics::VectorWriteUnits& units) {
  std::vector<ColourAndShape> pairs = getShapesFromRoot(root, false);
  std::vector<FileLabelAndContent> files;
  // With three groups of which the second cannot be written, SVG and DXF give 1 and 2, while FCM
  // with the label A gives A1 and A3.
  int written = 0;  // SVG and DXF number what they wrote
  int position = 0;  // FCM numbers the groups
  for (const std::vector<VectorShape>& group : GroupShapesByColour(pairs)) {
    ++position;
    Archivers::MemoryStreamRW<> stream;
    switch (format) {
      case ECutFormat::SVG:
        if (Graphics::WriteSVG(group, stream, units, DefaultStyle(4), {}))
          files.emplace_back(std::to_string(++written), std::move(stream.Bytes()));
        break;
      case ECutFormat::DXF:
        if (Graphics::WriteDXF(group, stream, units))
          files.emplace_back(std::to_string(++written), std::move(stream.Bytes()));
        break;
      case ECutFormat::FCM: {
        const std::string label = params.label + std::to_string(position);
        if (WriteCutShapesFCM(group, stream, label)) files.emplace_back(label, std::move(stream.Bytes()));
        break;
      }
    }
  }
  return files;
}

}  // namespace

std::vector<FileLabelAndContent> MakeCuttingMachineFileContentFromDrawing(const CNode& root,
                                                                          const CuttingMachineExportParams& params) {
  // Checked before the cast, so that the enum holds only formats the switches handle.
  if (params.format < 0 || params.format > 2) return {};
  const auto format = static_cast<ECutFormat>(params.format);
  const Graphics::VectorWriteUnits units = WriteUnitsOf(params.units);
  return params.singleFile ? SingleFile(root, params, format, units) : PerColour(root, params, format, units);
}

std::vector<std::vector<VectorShape>> GroupShapesByColour(std::vector<ColourAndShape>& pairs) {
  // Groups are found by comparing neighbours, so equal colours have to stand together first; an
  // unstable sort could shuffle the shapes within one colour.
  std::stable_sort(pairs.begin(), pairs.end(),
                   [](const ColourAndShape& a, const ColourAndShape& b) { return a.first < b.first; });
  std::vector<std::vector<VectorShape>> groups;
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    // The first pair always opens a group, which keeps pairs[i - 1] in range and groups.back()
    // valid. Colours 0xFF0000FF, 0xFFFF0000, 0xFFFF0000 give groups of one and two shapes.
    if (i == 0 || pairs[i].first != pairs[i - 1].first) groups.emplace_back();
    groups.back().push_back(pairs[i].second);
  }
  return groups;
}

// Each shape's point sequences become corner curves, and BreakupCurve splits each of those into
// the sections of one sub-path.
std::vector<Graphics::PathNodeData> convertToPathNodeData(const std::vector<VectorShape>& shapes) {
  const CCardinalPath converter;  // its sections depend on nothing of the path itself
  std::vector<Graphics::PathNodeData> paths;
  paths.reserve(shapes.size());
  for (const VectorShape& shape : shapes) {
    std::vector<CCurve<StatesCornerNonCorner>> curves;
    if (shape.curveData) {
      for (const auto& [points, kinds] : *shape.curveData) curves.push_back(CornerCurve(points, kinds));
    } else {
      for (const auto& outline : shape.outlines) curves.push_back(CornerCurve(outline, {}));
    }
    Graphics::PathNodeData path;
    for (const auto& curve : curves) {
      Graphics::PathNodeData::SubPath subPath;
      for (auto& [points, kind] : converter.BreakupCurve(curve)) {
        // Worked out before the points are moved away, since their count is read here. A section
        // marked cubic that does not have four points is passed on as not cubic.
        const bool cubic = kind == PathCurveType::Cubic && points.size() == 4;
        subPath.emplace_back(std::move(points), cubic);
      }
      path.subPaths.push_back(std::move(subPath));
    }
    path.renderParameters = shape.renderParameters;
    paths.push_back(std::move(path));
  }
  return paths;
}

}  // namespace KyvSoftware::RorodIdev
