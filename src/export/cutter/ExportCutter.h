#pragma once
// The cutting-machine export: the drawing as one FCM, DXF or SVG file of cut shapes. The
// object type keeps lines, filled shapes or both; with hidden lines every outline of the
// kept paths is cut, without them only what shows in the rendered drawing, traced back
// into shapes. Works on its own copy of the drawing.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "draw/Matrix3x3.h"
#include "draw/Node.h"
#include "draw/PathBase.h"
#include "draw/render/PlatformBitmapRenderer.h"
#include "export/ExpressEmbroideryParams.h"
#include "export/common/ExportFailure.h"
#include "export/common/IExport.h"
#include "export/common/PreviewImageCache.h"
#include "export/expressembroidery/Embroidery.h"
#include "fundamentals/CommonTypes.h"
#include "fundamentals/Optional.h"
#include "graphics/ColourMap32bit.h"
#include "export/vectorwriting/VectorShape.h"

namespace KyvSoftware::RorodIdev {

class IDocument;

enum EExportCutterMachineObjectType : std::int64_t {
  LinesOnly = 0,      // paths with a visible line, unfilled
  FillsOnly = 1,      // filled paths
  LinesAndFills = 2,  // every path
};

// The expensive services the cutter calls; tests replace them to watch or refuse them.
struct ExportCutterEngines {
  std::function<PlatformBitmapRenderer()> makeRenderer;
  // The picture is the render pass's own, which nothing reads after the trace.
  std::function<std::vector<Graphics::VectorShape>(Graphics::CColourMap32bit&, optional<CMatrix3x3>)> traceLines;
  // An empty function makes no fill shapes.
  std::function<ExpressEmbroideryResult(const CNode&, const ExpressEmbroideryParams&)> expressEmbroidery;
};

// The platform renderer, the satin-line trace and express embroidery.
ExportCutterEngines DefaultExportCutterEngines();

class ExportCutter final : public IExport {
 public:
  // root may be null (a document without a drawing); the fill-path rule is the maker's.
  explicit ExportCutter(std::unique_ptr<CNode> root, ExportCutterEngines engines = DefaultExportCutterEngines());
  ~ExportCutter() override;

  // Whether an export can be made: a drawing of at least 1 x 1, an object type and a
  // hidden-lines choice, and for LinesOnly a visible line. Changes nothing.
  bool Process() override;
  // One file without a name for formats 10 (SVG), 11 (DXF) and 12 (FCM). An engine that
  // throws gives no value, its text the reason.
  optional<std::vector<FileBytesAndName>> GetAllFileBytes(const std::string& baseName) override;
  void SetParameter(std::string key, ExportParam value) override;
  // Built on the first call and kept; always present, a 1 x 1 transparent placeholder at
  // (-1, -1, 2, 2) when there is nothing to show or the build threw.
  optional<PreviewImage> GetPreviewImage(bool redBlueSwapped) override;
  std::string LastFailure() const override;

  // The shapes of what shows in the rendered drawing: fill shapes from the applique
  // outlines of an express embroidery, then line shapes traced from a render pass. No
  // value when there is none, or without an object type.
  optional<std::vector<Graphics::VectorShape>> GetSVGExportData_ExcludeHiddenLines() const;
  // The filled paths of drawing (this object's own) as the applique outlines an express
  // embroidery makes of them, in document units.
  std::vector<Graphics::VectorShape> ObtainShapesFromImageForFillsOnly(const CNode& drawing) const;
  // Renders the tree at 150 dpi into the preview, or leaves the placeholder.
  // alongside, when given, runs once beside it (ExportAsPNGOptions::alongside).
  void CreateImgFromNode(CNode* node, std::function<void()> alongside = {});

 private:
  bool ProcessSteps();
  optional<std::vector<FileBytesAndName>> FileBytes(const std::string& baseName);
  void BuildPreview();
  // The line shapes of one render pass on white; no value when no picture could be made.
  optional<std::vector<Graphics::VectorShape>> TraceRenderPass(std::int64_t objectType) const;
  void SetPlaceholderPreview();
  // Whether the shapes (shapesFinite: every point of them finite) were written into bytes;
  // a failure sets the reason.
  bool WriteShapes(const std::vector<Graphics::VectorShape>& shapes, bool shapesFinite, std::int64_t format,
                   const optional<CommonTypes::RectF>& area, const std::string& baseName,
                   std::vector<std::uint8_t>& bytes);

  std::unique_ptr<CNode> m_root;
  optional<std::int64_t> m_objectType;
  optional<bool> m_includeHiddenLines;
  optional<std::int64_t> m_exportFormat;
  optional<std::int64_t> m_units;
  optional<std::vector<Graphics::VectorShape>> m_shapeCache;
  // Whether every point of m_shapeCache is finite, found once for every save.
  optional<bool> m_shapeCacheFinite;
  bool ShapeCacheFinite();
  // The shapes with hidden lines of the last object type and choice of open paths asked
  // for, with the filtered drawing's bounds: the formats of one save each need them.
  struct PathShapes {
    std::int64_t objectType = 0;
    bool includeOpen = false;
    std::vector<Graphics::VectorShape> shapes;
    CommonTypes::RectF bounds;
    bool finite = true;  // every point of the shapes
  };
  // The shapes for an object type and choice of open paths, made anew.
  PathShapes MakePathShapes(std::int64_t objectType, bool includeOpen) const;

  optional<PathShapes> m_pathShapes;
  PreviewImageCache m_preview;
  ExportCutterEngines m_engines;
  ExportFailure m_failure;
};

// A copy of root keeping the paths the object type cuts, their visible lines black and
// 2 units wide; LinesOnly also takes their fill off. Other values copy root unfiltered.
std::unique_ptr<CNode> MakeFilteredRootNode(const CNode& root, std::int64_t objectType);
// Whether that copy keeps the path, and what it does to the copy of a path it keeps.
bool FilterKeeps(const CPathBase& path, std::int64_t objectType);
void FilterRestyle(CPathBase& path, std::int64_t objectType);

// An export of a copy of the document's drawing with the fill-path rule applied.
std::unique_ptr<IExport> MakeExportCutter(IDocument& document);

}  // namespace KyvSoftware::RorodIdev
