/*
 * Checks a drawing for cutting and writes it as one SVG, DXF or FCM file in memory.
 * MakeExportCutter hands the object a clone of the drawing; SetParameter stores the choices,
 * Process checks them and the drawing, and GetAllFileBytes picks the shapes and writes them. With
 * hidden lines included the shapes come from a filtered copy of the tree, otherwise from
 * GetSVGExportData_ExcludeHiddenLines; both results are kept, so that a second format can reuse
 * them. Process and GetAllFileBytes run inside m_failure.Guard, which turns exceptions into a
 * reason for LastFailure.
 */
#include "export/cutter/ExportCutter.h"

#include <cctype>
#include <cmath>
#include <exception>
#include <utility>

#include "document/IDocument.h"
#include "draw/DrawingBounds.h"
#include "draw/DrawingRange.h"
#include "draw/GroupBase.h"
#include "draw/NodeAlgorithms.h"
#include "draw/NodeIterator.h"
#include "draw/PathBase.h"
#include "export/common/FillPathRule.h"
#include "export/cutter/CutShapesFCM.h"
#include "export/cutter/ShapesFromImage.h"
#include "export/cutter/VectorShapesFromPaths.h"
#include "export/expressembroidery/ExpressEmbroidery.h"
#include "export/vectorwriting/DXFWriter.h"
#include "export/vectorwriting/SVGWriter.h"
#include "fundamentals/ArchiverStreams.h"

namespace KyvSoftware::RorodIdev {

using Graphics::VectorShape;

namespace {

const char* const kBeyondTheNumbers =
    "The drawing cannot be written: a path reaches beyond the largest coordinates a file can hold.";

Graphics::VectorWriteUnits WriterUnits(const optional<std::int64_t>& units) {
  Graphics::VectorWriteUnits result;
  const std::int64_t value = units.value_or(kExportUnitsMillimetres);
  result.unit = value == kExportUnitsInches  ? Graphics::EVectorUnit::Inches
                : value == kExportUnitsPoints ? Graphics::EVectorUnit::Points
                                              : Graphics::EVectorUnit::Millimetres;
  return result;
}

// What shapes without a style of their own look like: a black cut line.
Graphics::VectorRenderParameters DefaultCutStyle() {
  Graphics::VectorRenderParameters style;
  style.fillColour = {0, 0, 0, 0};
  style.strokeColour = {255, 0, 0, 0};
  style.hasFill = false;
  style.hasStroke = true;
  style.strokeWidth = 2;
  return style;
}

std::string FormatName(std::int64_t format) {
  // Both SVG formats have the extension svg, so without this the refusal in FileBytes would say
  // that SVG files are not written and then list SVG among those that are.
  if (format == kExportFormatSVGPicture) return "SVG picture";
  std::string name = ExportFormatExtension(format);
  // Format 9 goes on to become "JPG", while 40, which has no extension, becomes "format 40".
  if (name.empty()) return "format " + std::to_string(format);
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

// Infinite coordinates would be written as "inf", which no cutter or program reads.
bool AllFinite(const std::vector<VectorShape>& shapes) {
  for (const VectorShape& shape : shapes) {
    for (const auto& outline : shape.outlines)
      for (const CommonTypes::PointF& p : outline)
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    if (shape.curveData)
      for (const auto& [points, kinds] : *shape.curveData)
        for (const CommonTypes::PointF& p : points)
          if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
  }
  return true;
}

// Black and 0.2 mm wide; the visible flag and every other line setting stay.
void Blacken(CPathBase& path) {
  path.GetLine().m_colour = 0xFF000000;
  path.GetLine().m_width = 2.0f;
}

}  // namespace

ExportCutterEngines DefaultExportCutterEngines() {
  ExportCutterEngines engines;
  engines.makeRenderer = MakePlatformBitmapRenderer;
  engines.traceLines = ObtainLinesFromImageOverPicture;
  engines.expressEmbroidery = MakeExpressEmbroideryFromDrawing;
  return engines;
}

ExportCutter::ExportCutter(std::unique_ptr<CNode> root, ExportCutterEngines engines)
    : m_root(std::move(root)), m_engines(std::move(engines)) {}

ExportCutter::~ExportCutter() = default;

// A document without a root node still yields an export object; Process and GetAllFileBytes then
// report that there is no drawing.
std::unique_ptr<IExport> MakeExportCutter(IDocument& document) {
  std::unique_ptr<CNode> root;
  if (const IRootNode* facet = document.RootNode()) root = facet->CloneAndFinalise();
  if (root) EnforceMireloFillPathRule(*root);
  return std::make_unique<ExportCutter>(std::move(root));
}

// A value in the wrong member leaves the earlier setting alone, and an unknown key is ignored.
// Numbers are stored unchecked; FileBytes refuses a format it cannot write.
void ExportCutter::SetParameter(std::string key, ExportParam value) {
  if (key == ExportKeys::kExportFormat) {
    if (value.intValue) m_exportFormat = *value.intValue;
  } else if (key == ExportKeys::kExportUnitsOfMeasurement) {
    if (value.intValue) m_units = *value.intValue;
  } else if (key == ExportKeys::kCutterMachineObjectType) {
    if (value.intValue) m_objectType = *value.intValue;
  } else if (key == ExportKeys::kCutterMachineIncludeHiddenLines) {
    if (value.boolValue) m_includeHiddenLines = *value.boolValue;
  }
}

bool ExportCutter::Process() {
  return m_failure.Guard("The drawing could not be checked: ", [&] { return ProcessSteps(); });
}

bool ExportCutter::ProcessSteps() {
  if (!m_root) return m_failure.Fail("There is no drawing to cut.");
  const CommonTypes::RectF bounds = DrawingBoundsOnCores(*m_root, true);
  // The comparisons are negated so that a NaN size, for which each of them is false, is refused as
  // well. An infinite size passes here and is left to the next check.
  if (!(bounds.width >= 1.0f) || !(bounds.height >= 1.0f))
    return m_failure.Fail("The drawing has nothing to cut: it is empty, or less than 0.1 mm wide or high.");
  if (!IsFiniteBox(bounds)) return m_failure.Fail(kBeyondTheNumbers);
  if (!m_objectType) return m_failure.Fail("No object type was chosen for the cutting machine.");
  if (!m_includeHiddenLines) return m_failure.Fail("Whether hidden lines are cut was not chosen.");
  if (*m_objectType == LinesOnly) {
    bool visibleLine = false;
    for (const CNode& node : NodeRangeC(*m_root)) {
      const auto* path = node.IsPathNode() ? dynamic_cast<const CPathBase*>(&node) : nullptr;
      if (path != nullptr && path->GetLine().m_visible) {
        visibleLine = true;
        break;
      }
    }
    if (!visibleLine) return m_failure.Fail("The drawing has no visible line to cut.");
  }
  return true;
}

// A path with neither visible line nor fill is kept for every object type. LinesOnly drops just
// the filled paths whose line is hidden, and FillsOnly just the unfilled paths whose line is
// visible.
bool FilterKeeps(const CPathBase& path, std::int64_t objectType) {
  const bool visible = path.GetLine().m_visible;
  const bool filled = path.GetFill().m_type != FillNone;
  switch (objectType) {
    case LinesOnly:
      return visible || !filled;
    case FillsOnly:
      return filled || !visible;
    default:
      return true;
  }
}

// Changes only paths with a visible line; one with a hidden line keeps its colour, width and fill.
// A path with a red line and a yellow fill gets a black line and keeps its fill for FillsOnly and
// LinesAndFills, but loses the fill for LinesOnly.
void FilterRestyle(CPathBase& path, std::int64_t objectType) {
  if (objectType != LinesOnly && objectType != FillsOnly && objectType != LinesAndFills) return;
  if (!path.GetLine().m_visible) return;
  if (objectType == FillsOnly && path.GetFill().m_type == FillNone) return;
  Blacken(path);
  if (objectType == LinesOnly) path.GetFill().m_type = FillNone;
}

std::unique_ptr<CNode> MakeFilteredRootNode(const CNode& root, std::int64_t objectType) {
  // The filter edits this copy, so the caller's tree can be filtered again for another object
  // type.
  std::unique_ptr<CNode> copy = root.Clone();
  if (objectType != LinesOnly && objectType != FillsOnly && objectType != LinesAndFills) return copy;
  std::vector<CNode*> removals;
  for (CNode& node : NodeRange(*copy)) {
    auto* path = node.IsPathNode() ? dynamic_cast<CPathBase*>(&node) : nullptr;
    if (path == nullptr) continue;
    if (FilterKeeps(*path, objectType))
      FilterRestyle(*path, objectType);
    else
      removals.push_back(&node);
  }
  // Removed after the walk, which must not lose the nodes it still has to visit.
  for (CNode* node : removals)
    if (auto* parent = dynamic_cast<CGroupBase*>(node->GetParent())) parent->ChildRemove(node);
  return copy;
}

bool ExportCutter::WriteShapes(const std::vector<VectorShape>& shapes, bool shapesFinite, std::int64_t format,
                               const optional<CommonTypes::RectF>& area, const std::string& baseName,
                               std::vector<std::uint8_t>& bytes) {
  if (!shapesFinite || (area && !IsFiniteBox(*area))) return m_failure.Fail(kBeyondTheNumbers);
  Archivers::MemoryStreamRW<> stream;
  bool written = false;
  if (format == kExportFormatSVGCut) {
    written = Graphics::WriteSVG(shapes, stream, WriterUnits(m_units), DefaultCutStyle(), area);
  } else if (format == kExportFormatDXF) {
    written = Graphics::WriteDXF(shapes, stream, WriterUnits(m_units));
  } else {
    written = WriteCutShapesFCM(shapes, stream, baseName);
    // WriteCutShapesFCM answers false both for shapes that are too large and for shapes without
    // points, so the points are looked for to tell the two apart.
    if (!written)
      return m_failure.Fail(HasAnyFCMPoint(shapes) ? "The shapes do not fit the cutting area of 296.6 x 298.8 mm."
                                                   : "There is nothing to cut: the shapes hold no point.");
  }
  if (!written) return m_failure.Fail("The " + FormatName(format) + " file could not be written.");
  bytes = std::move(stream.Bytes());
  return true;
}

// The settings the shapes were made for are stored beside them, as FileBytes compares them to
// decide on reuse. The bounds are taken from the filtered tree, so dropped paths do not widen the
// SVG area, and finiteness is tested once here rather than at each write.
ExportCutter::PathShapes ExportCutter::MakePathShapes(std::int64_t objectType, bool includeOpen) const {
  const std::unique_ptr<CNode> filtered = MakeFilteredRootNode(*m_root, objectType);
  PathShapes made;
  made.objectType = objectType;
  made.includeOpen = includeOpen;
  for (auto& [colour, shape] : getColoursAndShapesFromRoot(*filtered, includeOpen))
    made.shapes.push_back(std::move(shape));
  made.bounds = DrawingBoundsOnCores(*filtered, true);
  made.finite = AllFinite(made.shapes);
  return made;
}

optional<std::vector<IExport::FileBytesAndName>> ExportCutter::GetAllFileBytes(const std::string& baseName) {
  // The trace and the express embroidery run deep engines; whatever they throw stays here.
  return m_failure.Guard("The cutting-machine file could not be made: ", [&] { return FileBytes(baseName); });
}

// Repeats the checks it depends on instead of relying on an earlier Process. NoValue records the
// reason for a refusal and becomes the absent answer.
optional<std::vector<IExport::FileBytesAndName>> ExportCutter::FileBytes(const std::string& baseName) {
  if (!m_exportFormat) return m_failure.NoValue("No file format was chosen.");
  if (!m_objectType) return m_failure.NoValue("No object type was chosen for the cutting machine.");
  const std::int64_t format = *m_exportFormat;
  if (format != kExportFormatSVGCut && format != kExportFormatDXF && format != kExportFormatFCM)
    return m_failure.NoValue("The cutting-machine export does not write " + FormatName(format) +
                             " files; it writes SVG, DXF and FCM.");
  if (!m_root) return m_failure.NoValue("There is no drawing to cut.");

  static const std::vector<VectorShape> kNoShapes;
  const std::vector<VectorShape>* shapes = &kNoShapes;
  bool shapesFinite = true;
  optional<CommonTypes::RectF> area;
  // An unset choice counts as false here, although Process refuses it.
  if (m_includeHiddenLines.value_or(false)) {
    // An FCM file of filled shapes cuts closed outlines only.
    const bool includeOpen = format != kExportFormatFCM || *m_objectType != FillsOnly;
    // Changing only the file format from SVG to DXF reuses the shapes; going on to FCM with
    // FillsOnly turns includeOpen to false and rebuilds them.
    if (!m_pathShapes || m_pathShapes->objectType != *m_objectType || m_pathShapes->includeOpen != includeOpen) {
      // Frees the old shapes before the new ones are built, so that both sets are not in memory
      // together.
      m_pathShapes.reset();
      m_pathShapes = MakePathShapes(*m_objectType, includeOpen);
    }
    shapes = &m_pathShapes->shapes;
    shapesFinite = m_pathShapes->finite;
    if (format == kExportFormatSVGCut) {
      const CommonTypes::RectF& bounds = m_pathShapes->bounds;
      // Ten units, 1 mm, are added on every side: bounds of (0, 0, 100, 50) give an area of (-10,
      // -10, 120, 70).
      area = CommonTypes::RectF{bounds.x - 10, bounds.y - 10, bounds.width + 20, bounds.height + 20};
    }
  } else {
    // An absent result is not remembered, so the next call tries again; for this call shapes stays
    // the empty list.
    if (!m_shapeCache) m_shapeCache = GetSVGExportData_ExcludeHiddenLines();
    if (m_shapeCache) {
      shapes = &*m_shapeCache;
      shapesFinite = ShapeCacheFinite();
    }
  }

  std::vector<std::uint8_t> bytes;
  // WriteShapes has already recorded the reason, and Guard clears it only on success.
  if (!WriteShapes(*shapes, shapesFinite, format, area, baseName, bytes)) return {};
  return GetAllFileBytesOneTypeImplementation(std::move(bytes));
}

bool ExportCutter::ShapeCacheFinite() {
  // The answer is worked out once and holds for the shapes now in m_shapeCache; code that replaces
  // them has to reset it too. Without shapes there is no coordinate to refuse, so the answer is
  // true.
  if (!m_shapeCacheFinite) m_shapeCacheFinite = !m_shapeCache || AllFinite(*m_shapeCache);
  return *m_shapeCacheFinite;
}

std::string ExportCutter::LastFailure() const { return m_failure.Reason(); }

}  // namespace KyvSoftware::RorodIdev
