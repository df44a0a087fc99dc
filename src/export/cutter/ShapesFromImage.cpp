#include "export/cutter/ShapesFromImage.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <utility>

#include "autoloom/creation/AutoloomCreation.h"
#include "autoloom/imagetoareas/PictureToAreas.h"
#include "autoloom/lxcommon/ITCParameters.h"
#include "autoloom/preferences/AutoloomPreferences.h"
#include "designobjects/base/MyObject.h"
#include "designobjects/lineobjects/SatinLine.h"
#include "draw/KyvCurvePath.h"
#include "draw/render/DrawRenderer.h"
#include "export/cutter/VectorShapesFromPaths.h"
#include "fundamentals/FreeMemory.h"
#include "fundamentals/StopRequest.h"
#include "fundamentals/WorkPool.h"
#include "maths/KyvCurveToPolyCubicBezier.h"
#include "maths/PolyBezierFlattening.h"
#include "zr4/emb/AppliqueData.h"
#include "zr4/emb/ColourDataEx.h"

namespace KyvSoftware::RorodIdev {

using CommonTypes::PointF;
using Graphics::ARGB;
using Graphics::VectorRenderParameters;
using Graphics::VectorShape;

namespace {

constexpr ARGB kOpaqueBlack{255, 0, 0, 0};

}  // namespace

VectorRenderParameters LineShapeStyle() {
  VectorRenderParameters style;
  style.fillColour = ARGB{0, 0, 0, 0};
  style.strokeColour = kOpaqueBlack;
  style.hasFill = false;
  style.hasStroke = true;
  style.strokeWidth = 2;
  return style;
}

VectorRenderParameters FillShapeStyle(std::uint32_t threadColour) {
  VectorRenderParameters style;
  style.fillColour = ARGB{255, static_cast<std::uint8_t>(threadColour & 0xFF),
                          static_cast<std::uint8_t>((threadColour >> 8) & 0xFF),
                          static_cast<std::uint8_t>((threadColour >> 16) & 0xFF)};
  style.strokeColour = kOpaqueBlack;
  style.hasFill = true;
  style.hasStroke = true;
  style.strokeWidth = 2;
  return style;
}

namespace {

// One satin line's centre line as SatinLineShapes answers it.
VectorShape SatinLineShape(const ShapeListObjects::SSatinLine& line, const AutoloomCreation::Transform& created,
                           const optional<CMatrix3x3>& transform) {
  const float scale = created.scale;
  const int count = line.GetCount();
  const CommonTypes::PointI* points = line.GetPoints();
  const ShapeListObjects::ECurvePointType* corners = line.GetCorners();
  std::vector<PointF> mapped;
  std::vector<std::int32_t> flags;
  if (count > 0 && points != nullptr && corners != nullptr) {
    mapped.reserve(static_cast<std::size_t>(count));
    flags.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
      PointF p{(static_cast<float>(points[i].x) - created.offsetX) / scale,
               (static_cast<float>(points[i].y) - created.offsetY) / scale};
      if (transform) p = transform->Transform(p);
      mapped.push_back(p);
      flags.push_back(static_cast<std::int32_t>(corners[i]));
    }
  }
  VectorShape shape;
  std::vector<PointF> outline = FlattenPointCurve(mapped.data(), flags.data(), static_cast<unsigned>(mapped.size()));
  shape.outlines.push_back(std::move(outline));
  std::vector<VectorShape::CurveEntry> curves;
  curves.emplace_back(std::move(mapped), std::move(flags));
  shape.curveData = std::move(curves);
  shape.renderParameters = LineShapeStyle();
  return shape;
}

}  // namespace

std::vector<VectorShape> SatinLineShapes(const ShapeListObjects::CShapeList& list,
                                         const AutoloomCreation::Transform& created,
                                         const optional<CMatrix3x3>& transform) {
  // A trace that made fewer objects than its thread change and one line found nothing.
  if (list.size() < 2) return {};
  // A degenerate scale would send every point to infinity; the engine never leaves one.
  if (!(created.scale != 0.0f)) return {};
  std::vector<const ShapeListObjects::SSatinLine*> lines;
  lines.reserve(list.size());
  for (const auto& entry : list) {
    if (!entry || !entry->object || entry->object->ObjectName() != ShapeListObjects::eSatinLine) continue;
    if (const auto* line = dynamic_cast<const ShapeListObjects::SSatinLine*>(entry->object.get()))
      lines.push_back(line);
  }
  // Each line's shape is its own: flattened on the cores, kept in list order.
  std::vector<VectorShape> shapes(lines.size());
  ForEachStretchOnCores(lines.size(), 16, [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) shapes[i] = SatinLineShape(*lines[i], created, transform);
  });
  return shapes;
}

namespace {

// over, when given, is the picture itself, which the engine may write over.
std::vector<VectorShape> LinesFromImage(const Graphics::CColourMap32bit& picture, Graphics::CColourMap32bit* over,
                                        optional<CMatrix3x3> transform) {
  // The engine reads the picture (or, given over, writes over it), so it needs no copy of
  // its own: a large drawing's copy would cost a quarter of a gigabyte faulted in afresh.
  const Graphics::CColourMap32bit& copy = picture;
  const CommonTypes::SizeI size = copy.GetSize();
  if (size.width <= 0 || size.height <= 0 || copy.GetData() == nullptr) return {};

  ShapeListObjects::CShapeList list;
  std::vector<ColourData> threads;
  ImageAreaList areas;

  CITCParameters parameters;
  parameters.creationType = CITCParameters::TraceCreation;
  parameters.width = size.width;  // one pixel per tenth of a millimetre
  parameters.height = 0x100000;   // never limits: the width governs
  parameters.sizeByWidth = true;
  parameters.pixelSize = 0.1;
  parameters.satinDensity = 4;
  parameters.satinWidth = 20;
  parameters.satinUnderlay = 0;

  StitchParameters::CAutoloomPreferences preferences;
  preferences.trace.type = StitchParameters::Trace::ConstantWidthSatin;
  preferences.trace.runLength = 10;
  preferences.trace.satin.density = 4;
  preferences.trace.satin.width = 20;
  preferences.trace.satin.underlay = 0;
  preferences.border.applique.enabled = false;
  preferences.border.colour = ColourDataEx::MakeSoldierBlue();
  preferences.trace.SetupParameters(parameters);

  ImageOptions::CPictureOptions pictureOptions;
  pictureOptions.filterLevel = 0;
  pictureOptions.detailLevel = 1;
  const StitchParameters::TiesAndTrims ties{true, 10};
  AutoloomCreation::Transform created{1.0f, 0.0f, 0.0f};

  ThrowIfStopRequested();
  const bool set = over != nullptr ? AutoloomCreation::SetupImageAreasForExpressTypesOverPicture(
                                         *over, pictureOptions, preferences, parameters, threads, areas)
                                   : AutoloomCreation::SetupImageAreasForExpressTypes(
                                         copy, pictureOptions, preferences, parameters, threads, areas);
  if (!set) return {};
  ThrowIfStopRequested();
  {
    // Its later steps take back what its earlier ones free, on the cores as on one: a
    // return between them cost the calling thread tens of milliseconds and held the peak
    // no lower.
    const KeepFreeMemory keep;
    // On several cores its own copies of the areas are let go with the others below, rather
    // than one after another on this thread as it ends.
    std::optional<AutoloomCreation::KeepAreasLetGo> held;
    if (WorkPool::Shared().Threads() >= 2) held.emplace();
    // Its warnings do not matter: whatever lines it made are taken.
    AutoloomCreation::CreateQuickTraceAppliqueBorder(copy, parameters, ties, preferences, areas, threads, created,
                                                     &list, nullptr);
    if (held)
      areas.insert(areas.end(), std::make_move_iterator(held->areas.begin()),
                   std::make_move_iterator(held->areas.end()));
  }
  // The sizing's passes on the cores leave their freed stitches in every thread's pool, and
  // there they stay: handed back here, they cost the cores a pass and the run's later steps
  // tens of megabytes faulted in again. Kept, the peak is a few percent above one core's.
  std::vector<VectorShape> shapes = SatinLineShapes(list, created, transform);
  if (WorkPool::Shared().Threads() >= 2) {
    // Tens of thousands of objects and areas made on the cores: let go on them too, where
    // the calling thread alone would spend milliseconds on it.
    std::vector<ShapeListObjects::CShapeList::Entry> objects(list.begin(), list.end());
    list.clear();
    LetGoOnCores(objects, 256);
    LetGoOnCores(areas, 64);
  }
  return shapes;
}

}  // namespace

std::vector<VectorShape> ObtainLinesFromImage(const Graphics::CColourMap32bit& picture,
                                              optional<CMatrix3x3> transform) {
  return LinesFromImage(picture, nullptr, transform);
}

std::vector<VectorShape> ObtainLinesFromImageOverPicture(Graphics::CColourMap32bit& picture,
                                                         optional<CMatrix3x3> transform) {
  return LinesFromImage(picture, &picture, transform);
}

std::vector<VectorShape> AppliqueFillShapes(const Zr4::IEmbSubDesign& design) {
  std::vector<VectorShape> shapes;
  const std::uint64_t colourCount = design.GetColourCount();
  design.VisitStitches([&](const Zr4::CEmbStitch& stitch, unsigned, unsigned colourIndex) {
    using Continue = Zr4::IEmbSubDesign::VisitContinuation;
    if (stitch.type != Zr4::EmbStitchType::Applique) return Continue::Continue;
    const auto* applique = dynamic_cast<const Zr4::AppliqueData*>(stitch.payload.get());
    if (applique == nullptr || applique->shapes.empty()) return Continue::Continue;

    VectorShape shape;
    for (const auto& curve : applique->shapes) {
      std::vector<PointF> points;
      std::vector<std::int32_t> kinds;
      points.reserve(curve.size());
      kinds.reserve(curve.size());
      for (const auto& point : curve) {
        points.push_back(point.point);
        kinds.push_back(point.isCorner ? 1 : 0);
      }
      const std::vector<PointF> bezier = Maths::KyvCurveToPolyCubicBezier(
          [&](unsigned i) { return points[i]; }, [&](unsigned i) { return kinds[i] == 1; },
          static_cast<unsigned>(points.size()), 0.6f);
      shape.push_back(Maths::PolyBezierToPolylineAndVectors(bezier).first, VectorShape::CurveEntry{points, kinds});
    }
    // Before the first thread change a stitch has no block of its own: it is sewn in the
    // default thread.
    const Zr4::CEmbThread thread =
        colourIndex < colourCount ? design.GetColour(colourIndex) : Zr4::CEmbThread{};
    shape.renderParameters = FillShapeStyle(thread.colours.empty() ? 0u : thread.colours.front().colour);
    shapes.push_back(std::move(shape));
    return Continue::Continue;
  });
  return shapes;
}

std::unique_ptr<CKyvCurvePath> MakeWhiteGround(const CommonTypes::RectF& rect) {
  std::unique_ptr<CKyvCurvePath> ground = MakeKyvCurvePath();
  const PointF corners[] = {{rect.x, rect.y},
                            {rect.x + rect.width, rect.y},
                            {rect.x + rect.width, rect.y + rect.height},
                            {rect.x, rect.y + rect.height},
                            {rect.x, rect.y}};
  const int kinds[] = {1, 1, 1, 1, 1};
  ground->AddCurve(corners, kinds, 5);
  ground->GetFill().m_type = FillSolid;
  ground->GetFill().m_colour = 0xFFFFFFFF;
  ground->GetLine().m_visible = false;
  return ground;
}

void SetGraphicsContextWithWhiteBackground(IGraphicsContext& context, const CommonTypes::RectF& rect) {
  Draw(context, *MakeWhiteGround(rect), EDrawStyle::Normal, {});
}

}  // namespace KyvSoftware::RorodIdev
