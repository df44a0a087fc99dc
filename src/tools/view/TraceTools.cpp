/*
 * Finds the region of similar colour under the mouse, previews its outline and adds it to the
 * document on a click. A mouse move runs the detection on a cached scaled picture: colour mask,
 * border tracing, then conversion to document units. The result is kept in m_traceInfo, which
 * drawing, clicking and the arrow keys all work from. The picture is fetched once and forgotten on
 * activation, deactivation or a change of the background; a stored result holds its own reference
 * to the pixels and outlasts that.
 */
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "document/DocumentNotifications.h"
#include "document/IBitmap.h"
#include "document/IProperties.h"
#include "fundamentals/NotificationCentre.h"
#include "maths/BorderTracer.h"
#include "tools/ToolDelegatePD.h"
#include "tools/create/FreehandCurve.h"
#include "tools/view/TraceTools.h"

namespace KyvSoftware::RorodIdev {

namespace {

using CommonTypes::PointF;
using CommonTypes::PointI;
using CommonTypes::SizeI;
using Tools::Color;
using Tools::KeysState;
using Tools::ModifierFlags;

// Selects what a click adds. Area uses the first polyline alone; AreaWithHole uses them all; Line
// passes the mask on to TraceLine and has the polylines for the preview.
enum class ETrace : std::int32_t {
  Area = 0,
  AreaWithHole = 1,
  Line = 2,
};

// Keeps "not asked yet" apart from "asked, nothing usable", so that a document without a picture
// isn't asked again at each mouse move.
enum EPictureState : std::int32_t {
  kNotAsked = 0,
  kValid = 1,
  kNoPicture = 2,
};

// The result of one detection.
struct TraceInfo {
  std::vector<std::vector<PointF>> polylines;  // document units: the outline, then each hole
  PointF mousePoint{};
  ScaledBitmap picture;  // shares the pixels
  PointI seed{};
  std::vector<std::int32_t> mask;  // 1 for the seed's colour class, row by row
};

// Gives null for a null delegate as well, since dynamic_cast passes null through; callers need no
// check of their own.
IDocument* DocumentOf(Tools::IToolDelegate* delegate) {
  auto* pd = dynamic_cast<IToolDelegatePD*>(delegate);
  return pd != nullptr ? pd->GetDocument() : nullptr;
}

class TraceTool final : public Tools::ITool,
                        public Tools::IActionTool,
                        public Tools::IDrawTool,
                        public Tools::IMouseTool,
                        public Tools::IKeyboardTool {
 public:
  explicit TraceTool(ETrace mode) : m_mode(mode) {
    m_observers.AddObserver(
        [this](IDocument* document, const DocumentChangeFlags& flags, void*) {
          // The notification can concern another document, so it counts only if it comes from the
          // one this tool is working on.
          if (delegate == nullptr || document == nullptr || document != DocumentOf(delegate)) return;
          if (flags.Contains(EDocumentChangeFlag::Background)) ForgetPicture();
        },
        g_ntfyDocumentDidChange);
  }

  Tools::IDrawTool* GetDrawTool() override { return this; }
  Tools::IKeyboardTool* GetKeyboardTool() override { return this; }
  Tools::IMouseTool* GetMouseTool() override { return this; }
  Tools::IActionTool* GetActionTool() override { return this; }
  void SetDelegate(Tools::IToolDelegate& d) override {
    delegate = &d;
    m_document = DocumentOf(delegate);
  }

  std::pair<const Tools::EDrawLayer*, std::size_t> GetDrawLayers() const override {
    static const Tools::EDrawLayer layers[] = {90};
    return {layers, 1};
  }
  void OnSetActive() override {
    ForgetPicture();
    m_document = DocumentOf(delegate);
  }
  void OnKillActive() override { ForgetPicture(); }

  void OnDraw(Tools::IDrawContext& context, const Tools::DrawParams& params) override {
    if (params.layer != 90 || !m_traceInfo || delegate == nullptr) return;
    // Two view pixels in document units: at DPI scale 1 and zoom 4 this is 0.5.
    const float w = delegate->GetDpiScale() * 2 / delegate->GetZoomScale();
    // The minimum covers a result without polylines, where even the outline is missing.
    const std::size_t lists = m_mode == ETrace::Area ? std::min<std::size_t>(1, m_traceInfo->polylines.size())
                                                     : m_traceInfo->polylines.size();
    const Color red{1, 1, 0, 0}, yellow{1, 1, 1, 0}, blue{1, 0, 0, 1}, green{1, 0, 1, 0};
    for (std::size_t i = 0; i < lists; ++i) {
      // Smoothed at drawing time from the raw points, so the current smoothing setting applies
      // without a new detection.
      const Tools::Shape shape = Tools::Shape::FromPolyline(Smoothed(m_traceInfo->polylines[i]), true);
      context.RenderShape(shape, Tools::RenderProperties::Stroke({64.0f / 255, 128.0f / 255, 128.0f / 255, 128.0f / 255}, 2 * w));
      // Two interleaved dash patterns: the outline shows in alternating colours.
      const bool hole = i > 0 && m_mode == ETrace::AreaWithHole;
      Tools::RenderProperties first = Tools::RenderProperties::Stroke(hole ? yellow : red, w);
      first.dash = 0;
      context.RenderShape(shape, first);
      Tools::RenderProperties second = Tools::RenderProperties::Stroke(hole ? green : blue, w);
      second.dash = 1;
      context.RenderShape(shape, second);
    }
  }

  // Only claims the arrow keys; the tolerance changes on release, so holding a key down gives one
  // step.
  bool OnKeyDown(KeysState keys, unsigned, ModifierFlags) override {
    return keys.right || keys.up || keys.left || keys.down;
  }
  bool OnKeyUp(KeysState keys, unsigned, ModifierFlags) override {
    int step = 0;
    if (keys.right || keys.up)
      step = 10;
    else if (keys.left || keys.down)
      step = -10;
    else
      return false;
    if (m_document != nullptr) {
      const int tolerance = m_document->Properties()->GetTraceTolerance();
      // Example: 95 plus 10 stops at 100. At a limit nothing changes and the property isn't
      // written.
      const int changed = std::clamp(tolerance + step, 0, 100);
      if (changed != tolerance) m_document->Properties()->SetTraceTolerance(changed, this);
    }
    // The point is passed by value, which matters here: the detection replaces the m_traceInfo it
    // comes from.
    if (m_traceInfo) MaybeDetectEdges(m_traceInfo->mousePoint);
    return true;
  }

  bool OnMouseMove(const ModifierFlags&, PointF p) override {
    // Dropped before the new detection, and the view invalidated, so that the old outline
    // disappears when the mouse moves to where nothing is found.
    m_traceInfo.reset();
    if (delegate != nullptr) delegate->InvalidateView({});
    MaybeDetectEdges(p);
    return true;
  }
  bool OnLButtonDown(const ModifierFlags&, PointF) override {
    IDocument* document = DocumentOf(delegate);
    // The click uses the result of the last detection and doesn't run one itself; without a result
    // it adds nothing.
    if (document == nullptr || !m_traceInfo || m_traceInfo->polylines.empty()) return true;
    if (m_mode == ETrace::Line) {
      if (m_traceInfo->picture.documentToPixel && m_traceInfo->picture.bitmap)
        TraceLine(*document, m_traceInfo->mask, m_traceInfo->picture.bitmap->GetSize(), m_traceInfo->seed,
                  m_traceInfo->picture.pixelToDocument);
      return true;
    }
    std::vector<std::vector<PointF>> lists;
    const std::size_t count = m_mode == ETrace::Area ? 1 : m_traceInfo->polylines.size();
    // The same smoothing as in OnDraw, so the path follows the previewed outline.
    for (std::size_t i = 0; i < count; ++i) lists.push_back(Smoothed(m_traceInfo->polylines[i]));
    const ESmoothing smoothing = document->Properties()->GetSmoothing();
    // Up to SmoothingMinimal the fit runs opposite to the setting, as 2 minus its value; settings
    // above that use 1.
    const auto fit = static_cast<EKyvCurveFit>(smoothing <= SmoothingMinimal ? 2 - static_cast<int>(smoothing) : 1);
    const Localization::LocalizableString name = m_mode == ETrace::Area
                                                     ? Localization::LocalizableString{"undo.trace.area", "Trace Area"}
                                                     : Localization::LocalizableString{"undo.trace.area_with_hole",
                                                                                       "Trace Area & Hole"};
    // All rings go in together, so outline and holes end up in one path and one undo step.
    MakeKyvCurveFromMousePoints(*document, lists, {}, fit, EMakeKyvCurveStraightMethod::FitCurve,
                                EMakeKyvCurveCloseMe::Yes, name);
    return true;
  }
  void OnCaptureChanged() override {}
  bool OnSetCursor(const ModifierFlags&, PointF) override {
    // Fetches the picture ahead of the first detection; the answer isn't needed here.
    ScaledBitmapIsValid();
    return true;
  }

 private:
  // Clears picture and state together; kValid must never stand beside an empty picture, because
  // MaybeDetectEdges uses it unchecked. m_traceInfo is left as it is.
  void ForgetPicture() {
    m_scaledPicture = {};
    m_pictureState = kNotAsked;
  }

  // Asks the document once for the picture scaled to its size, and keeps the answer.
  bool ScaledBitmapIsValid() {
    if (m_pictureState == kValid) return true;
    if (m_pictureState == kNoPicture) return false;
    IDocument* document = DocumentOf(delegate);
    m_document = document;
    // A missing document isn't recorded as kNoPicture, so the next call tries again.
    if (document == nullptr) return false;
    const SizeI documentSize = document->Properties()->GetDocumentSize();
    const BitmapData data = document->Bitmap()->GetBitmap();
    const std::int32_t divisor = data.bitmap ? TracePictureDivisor(data.bitmap->GetSize(), documentSize) : 1;
    optional<ScaledBitmap> scaled = document->Bitmap()->GetCachedScaledBitmap(documentSize, divisor);
    // Checks everything MaybeDetectEdges relies on: the bitmap, its pixels and both mapping
    // functions.
    if (scaled && scaled->bitmap && scaled->bitmap->GetData() != nullptr && scaled->pixelToDocument &&
        scaled->documentToPixel) {
      m_scaledPicture = std::move(*scaled);
      m_pictureState = kValid;
      return true;
    }
    m_scaledPicture = {};
    m_pictureState = kNoPicture;
    return false;
  }

  // Returns early, with m_traceInfo untouched, if there is no picture or the point falls outside
  // it.
  void MaybeDetectEdges(PointF p) {
    if (!ScaledBitmapIsValid()) return;
    const ScaledBitmap picture = m_scaledPicture;
    const optional<PointI> seed = picture.documentToPixel(p);
    if (!seed) return;
    const SizeI size = picture.bitmap->GetSize();
    if (seed->x < 0 || seed->y < 0 || seed->x >= size.width || seed->y >= size.height) return;
    const int tolerance = m_document != nullptr ? m_document->Properties()->GetTraceTolerance() : 10;

    // Filled by position, so the values must follow the member order of TraceInfo.
    TraceInfo info{{}, p, picture, *seed, TraceColourMask(*picture.bitmap, *seed, tolerance)};
    Maths::CBorderTracer tracer;
    tracer.size = size;
    // The tracer reads the mask inside info, so info is moved into m_traceInfo only after the last
    // ring has been copied out.
    tracer.bitmap = info.mask.data();
    tracer.seedPoint = std::make_unique<PointI>(*seed);
    tracer.createControlPoints = false;
    tracer.allCorners = true;
    tracer.CreateBorderPoints();
    const auto add = [&](const Maths::CBorderTracer::BorderInfo& ring) {
      std::vector<PointF>& list = info.polylines.emplace_back();
      list.reserve(static_cast<std::size_t>(ring.count));
      for (int i = 0; i < ring.count; ++i)
        list.push_back(picture.pixelToDocument(
            {static_cast<float>(ring.points[i].x), static_cast<float>(ring.points[i].y)}));
    };
    if (const Maths::CBorderTracer::BorderInfo* outline = tracer.GetBorderPoints()) {
      add(*outline);
      if (tracer.GetFirstHole())
        while (const Maths::CBorderTracer::BorderInfo* hole = tracer.GetNextHole()) add(*hole);
      if (delegate != nullptr) delegate->InvalidateView({});
    }
    // A detection that finds nothing keeps the previous result.
    if (!info.polylines.empty()) m_traceInfo = std::move(info);
  }

  // The document's smoothing of freehand strokes, as the outline is drawn and added.
  std::vector<PointF> Smoothed(const std::vector<PointF>& points) const {
    if (m_document == nullptr) return points;
    // The smoother the setting, the smaller the factor. A value outside these cases leaves the
    // points as traced.
    switch (m_document->Properties()->GetSmoothing()) {
      case SmoothingVerySmooth:
        return SmoothedPolyline(points, 0.3f);
      case SmoothingSmooth:
        return SmoothedPolyline(points, 0.5f);
      case SmoothingMinimal:
        return SmoothedPolyline(points, 0.75f);
      case SmoothingNone:
        return SmoothedPolyline(points, 0.9f);
    }
    return points;
  }

  CNotifierBucket m_observers;
  ETrace m_mode;
  ScaledBitmap m_scaledPicture;
  std::int32_t m_pictureState = kNotAsked;
  IDocument* m_document = nullptr;  // the delegate's, as last seen
  // Empty while there is no outline to draw or add.
  optional<TraceInfo> m_traceInfo;
};

}  // namespace

std::int32_t TracePictureDivisor(SizeI pictureSize, SizeI documentSize) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
  // The document's answer for divisor d: too large while a side of its box passes 32 bits.
  const auto fits = [&](std::int64_t d) {
    const optional<SizeI> size = ScaledBitmapSize(pictureSize, documentSize, static_cast<std::int32_t>(d));
    // Multiplied in 64 bits, as two large 32-bit sides would overflow. No size at all counts as
    // not fitting.
    return size && std::int64_t{std::max(0, size->width)} * std::max(0, size->height) <= kTracePictureBudget;
  };
  // An empty picture has to leave here, because its sides are divisors below.
  if (fits(1) || pictureSize.width <= 0 || pictureSize.height <= 0) return 1;

  // From the linear scale that would bring the fitted picture to the budget, then exact.
  const double scale = std::min((static_cast<double>(documentSize.width) + 1) / pictureSize.width,
                                (static_cast<double>(documentSize.height) + 1) / pictureSize.height);
  const double area = scale * scale * pictureSize.width * pictureSize.height;
  // Example: a 1000 by 1000 picture in a 16384 by 16384 document has an area about 16 times the
  // budget, so the guess is 4. Rounding can put the guess off either way: the first loop climbs
  // until the size fits, by 1 or by d / 64 if that is more, and the second steps back one at a
  // time to the smallest divisor that fits. At kMax the climb ends even without a fit.
  std::int64_t d = std::clamp<std::int64_t>(static_cast<std::int64_t>(std::sqrt(area / kTracePictureBudget)), 1, kMax);
  while (!fits(d) && d < kMax) d = std::min(kMax, d + std::max<std::int64_t>(1, d / 64));
  while (d > 1 && fits(d - 1)) --d;
  return static_cast<std::int32_t>(d);
}

std::vector<std::int32_t> TraceColourMask(const Graphics::CColourMap32bit& picture, PointI seed, int tolerance) {
  const SizeI size = picture.GetSize();
  const std::uint32_t* pixels = picture.GetData();
  // Without pixels the result is empty, whereas a seed outside the picture gives a full-sized mask
  // of zeros.
  if (size.width <= 0 || size.height <= 0 || pixels == nullptr) return {};
  const std::size_t count = static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height);
  std::vector<std::int32_t> mask(count, 0);
  if (seed.x < 0 || seed.y < 0 || seed.x >= size.width || seed.y >= size.height) return mask;

  // 441.67294 is the largest distance of two colours, 255 * sqrt(3); the 0.1 keeps the
  // seed's own colour at tolerance 0.
  const float threshold = static_cast<float>(tolerance) * 441.67294f / 100.0f + 0.1f;
  const std::uint32_t reference = pixels[static_cast<std::size_t>(seed.y) * size.width + seed.x];
  const auto channel = [](std::uint32_t pixel, int shift) { return static_cast<float>((pixel >> shift) & 0xFF); };
  const float r0 = channel(reference, 0), g0 = channel(reference, 8), b0 = channel(reference, 16);
  // Compares the whole picture with the seed, connected or not; picking out the region around the
  // seed is left to the border tracer.
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t q = pixels[i];
    if ((q >> 24) == 0) continue;
    const float dr = channel(q, 0) - r0, dg = channel(q, 8) - g0, db = channel(q, 16) - b0;
    // At tolerance 10 the threshold is about 44.27: a difference of 25 in all three channels
    // (43.3) is accepted, one of 26 (45.0) is not.
    if (std::sqrt(dr * dr + dg * dg + db * db) <= threshold) mask[i] = 1;
  }
  return mask;
}

// The three tools share one class and differ only in the mode, which is fixed at construction.
std::unique_ptr<Tools::ITool> MakeTraceAreaTool() { return std::make_unique<TraceTool>(ETrace::Area); }
std::unique_ptr<Tools::ITool> MakeTraceAreaWithHoleTool() { return std::make_unique<TraceTool>(ETrace::AreaWithHole); }
std::unique_ptr<Tools::ITool> MakeTraceLineTool() { return std::make_unique<TraceTool>(ETrace::Line); }

}  // namespace KyvSoftware::RorodIdev
