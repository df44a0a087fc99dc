// The handles of the select tracker: the move area and the size corners, the rotate
// handle and its origin, the skew handles and the flip triangles.
#include <cmath>
#include <functional>
#include <set>

#include "document/selection/ISelection.h"

#include "maths/Angles.h"
#include "maths/PlanarGeometry.h"
#include "maths/Rounding.h"
#include "tools/selection/SelectTracker.h"
#include "tools/selection/TrackerPartSupport.h"

namespace KyvSoftware::RorodIdev {

namespace {

using Maths::AffineTransform;
using Maths::TransformPoint;

const Tools::Color kHalfWhite{0.5f, 1, 1, 1};
const Tools::Color kBlack{1, 0, 0, 0};
const Tools::Color kFaintBlack{84 / 255.0f, 0, 0, 0};
constexpr float kQuarterTurn = 0.7853982f;  // one eighth of a turn, the 45-degree command

float Length(PointF v) { return std::hypot(v.x, v.y); }

PointF RectCentre(const RectF& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }

// Corner k of the rectangle before the stack, and the corner across from it.
PointF PreCorner(const RectF& r, int corner) {
  switch (corner) {
    case SizeTrackerCorner0: return {r.x, r.y};
    case SizeTrackerCorner1: return {r.x + r.width, r.y};
    case SizeTrackerCorner2: return {r.x + r.width, r.y + r.height};
    default: return {r.x, r.y + r.height};
  }
}

PointF OppositePreCorner(const RectF& r, int corner) { return PreCorner(r, (corner + 2) % 4); }

// Visibility decided for the first handle of the type.
optional<bool> HandleVisible(SelectTracker& tracker, ESelectTrackerType type) {
  if (tracker.delegate == nullptr) return {};
  const optional<std::vector<PointF>> corners = GetTrackerPolygonInDocCoords(tracker);
  if (!corners) return false;
  std::vector<TrackerHandlePosition> handles = GetTrackerHandlePositions(*corners, *tracker.delegate);
  CalculateTrackerHandleVisibility(handles);
  for (const TrackerHandlePosition& h : handles)
    if (h.type == type) return h.visible == 1;
  return false;
}

// A document step that only moves: the translation itself, so the motion is exact.
void ApplyTranslation(SelectTracker& tracker, const AffineTransform& before, PointF delta) {
  IDocument* document = tracker.CurrentDocument();
  if (document == nullptr || Determinant(before) == 0) return;
  document->Selection()->ApplyTransform(CMatrix3x3({1, 0, delta.x, 0, 1, delta.y, 0, 0, 1}), false,
                                        SelectTracker::GetSenderContext(), {});
}

// Sends the step's report when it goes out of scope, however the step ends.
class ReportAtEnd {
 public:
  ReportAtEnd(SelectTracker& tracker, std::set<ESelectionTransformType> changed,
              std::function<void(SelectionTransformValue&)> fill)
      : m_tracker(tracker), m_changed(std::move(changed)), m_fill(std::move(fill)) {}
  ReportAtEnd(const ReportAtEnd&) = delete;
  ReportAtEnd& operator=(const ReportAtEnd&) = delete;
  ~ReportAtEnd() {
    SelectionTransformValue value;
    m_fill(value);
    ReportStep(m_tracker, m_changed, value);
  }

 private:
  SelectTracker& m_tracker;
  std::set<ESelectionTransformType> m_changed;
  std::function<void(SelectionTransformValue&)> m_fill;
};

// Move area.

class STPWholeArea final : public ISelectTrackerPart {
 public:
  explicit STPWholeArea(SelectTracker& tracker) : m_tracker(tracker) {}

  bool HitTest(const PointF& p) const override {
    if (m_tracker.delegate == nullptr || !m_tracker.rect) return false;
    const optional<std::vector<PointF>> polygon = GetAreaAsPolygon();
    if (!polygon) return false;
    if (TrackerLooksLikeZeroWidthOrHeight(m_tracker) && polygon->size() >= 3) {
      const float tolerance = ViewPixels(m_tracker, 3);
      for (std::size_t i = 0; i < polygon->size(); ++i) {
        const PointF a = (*polygon)[i], b = (*polygon)[(i + 1) % polygon->size()];
        if (Maths::GetSmallestDistanceToLine(a.x, a.y, b.x, b.y, p.x, p.y, tolerance + 10) < tolerance) return true;
      }
    }
    return InsidePolygon(*polygon, p);
  }

  void Draw(Tools::IDrawContext& context) const override {
    if (m_tracker.delegate == nullptr || !m_tracker.rect) return;
    const AffineTransform m = m_tracker.stack.ToAffineTransform();
    const float px = ViewPixels(m_tracker, 1);
    for (const RectF& r : m_tracker.objectRects) {
      context.RenderShape(ClosedPolyline({TransformPoint(m, PointF{r.x, r.y}), TransformPoint(m, PointF{r.x + r.width, r.y}),
                                          TransformPoint(m, PointF{r.x + r.width, r.y + r.height}),
                                          TransformPoint(m, PointF{r.x, r.y + r.height})}),
                          Tools::RenderProperties::Stroke(kFaintBlack, px));
    }
    const optional<std::vector<PointF>> corners = GetTrackerPolygonInDocCoords(m_tracker);
    const Tools::Shape outline = ClosedPolyline(*corners);
    Tools::RenderProperties halo = Tools::RenderProperties::Stroke(kHalfWhite, 2 * px);
    Tools::RenderProperties line = Tools::RenderProperties::Stroke(kBlack, px);
    if (!m_tracker.singleObject) halo.dash = line.dash = 0;
    context.RenderShape(outline, halo);
    context.RenderShape(outline, line);
  }

  std::int32_t WillApplyChange(const PointF&, const PointF&) override { return ApplyAfterUndo; }

  void ApplyChange(PointF& from, const PointF& to) override {
    if (m_tracker.CurrentDocument() == nullptr) return;
    const AffineTransform before = m_tracker.stack.ToAffineTransform();
    if (!m_pointAdjust) {
      const PointF d = to - from;
      m_tracker.stack.translation = m_tracker.stack.translation + d;
      ApplyTranslation(m_tracker, before, d);
      from = to;
      return;
    }
    if (!m_tracker.rect) return;
    // The corner nearest to where it would snap lands there; the earlier corner wins ties.
    SelectTrackerTransformStack moved = m_tracker.stack;
    moved.translation = moved.translation + (to - from);
    const AffineTransform m = moved.ToAffineTransform();
    const RectF& r = *m_tracker.rect;
    PointF best{0, 0};
    float bestDistance = 0;
    bool any = false;
    for (PointF corner : {PointF{r.x, r.y}, PointF{r.x + r.width, r.y}, PointF{r.x, r.y + r.height},
                          PointF{r.x + r.width, r.y + r.height}}) {
      const PointF k = TransformPoint(m, corner);
      const PointF offset = m_pointAdjust(k) - k;
      const float distance = std::hypot(offset.x, offset.y);
      if (!any || distance < bestDistance) {
        best = offset;
        bestDistance = distance;
        any = true;
      }
    }
    const PointF delta = to - from + best;
    m_tracker.stack.translation = m_tracker.stack.translation + delta;
    ApplyTranslation(m_tracker, before, delta);
    from = from + delta;
  }

  void StorePreUndo() override { StoreTrackerUndo(m_tracker, "undo.move_selected", "Move Selected"); }
  optional<std::vector<PointF>> GetAreaAsPolygon() const override { return GetTrackerPolygonInDocCoords(m_tracker); }
  std::string Cursor() const override { return "select_box_move"; }
  ESelectTrackerType GetTrackerType() const override { return SelectTrackerMove; }
  void BumpVisibility() override {}
  bool IsVisible() const override { return true; }
  void SetPointAdjustFunction(PointAdjustFunction function) override { m_pointAdjust = std::move(function); }

 private:
  SelectTracker& m_tracker;
  PointAdjustFunction m_pointAdjust;
};

// Size corners.

class STPSizeTracker final : public ISelectTrackerPart {
 public:
  STPSizeTracker(SelectTracker& tracker, ESizeTracker corner) : m_tracker(tracker), m_corner(corner) {}

  bool HitTest(const PointF& p) const override {
    const optional<std::vector<PointF>> square = GetHandlePolygon();
    return square && InsidePolygon(*square, p);
  }

  void Draw(Tools::IDrawContext& context) const override {
    if (const optional<std::vector<PointF>> square = GetHandlePolygon())
      PaintHandle(context, ClosedPolyline(*square), ViewPixels(m_tracker, 2), ViewPixels(m_tracker, 1));
  }

  std::int32_t WillApplyChange(const PointF&, const PointF&) override { return ApplyAfterUndo; }

  void ApplyChange(PointF& from, const PointF& to) override {
    BumpScaleFlags();
    const PointAdjustFunction& adjust = m_proportional ? m_constrainedAdjust : m_pointAdjust;
    PointF target = adjust ? adjust(to) : to;
    if (!m_tracker.rect || m_tracker.CurrentDocument() == nullptr) return;
    ReportAtEnd report(m_tracker, {SelectionTransformWidth, SelectionTransformHeight},
                       [this](SelectionTransformValue& value) {
                         value.scaleX = m_tracker.stack.scaleX;
                         value.scaleY = m_tracker.stack.scaleY;
                         if (m_tracker.rect) {
                           value.width = m_tracker.rect->width;
                           value.height = m_tracker.rect->height;
                         }
                       });
    if (m_proportional && m_handleFromOrigin) {
      if (const optional<PointF> o = ScaleOriginInDoc()) {
        const PointF h = *m_handleFromOrigin;
        if (const auto projection = Maths::GetSmallestDistanceToLine2(o->x, o->y, double(o->x) + h.x,
                                                                      double(o->y) + h.y, target.x, target.y))
          target = {static_cast<float>(o->x + h.x * projection->t), static_cast<float>(o->y + h.y * projection->t)};
      }
    }
    const AffineTransform before = m_tracker.stack.ToAffineTransform();
    const optional<PointF> origin = ScaleOriginInDoc();
    if (!origin) return;
    PointF originPre = RectCentre(*m_tracker.rect);
    if (m_fromOppositeCorner) {
      const optional<AffineTransform> inverse = Inverse(before);
      if (!inverse) return;
      originPre = TransformPoint(*inverse, *origin);
    }
    const PointF cornerPre = PreCorner(*m_tracker.rect, m_corner);
    try {
      AdjustForScaleOperation(originPre.x, originPre.y, origin->x, origin->y, cornerPre.x, cornerPre.y, target.x,
                              target.y, m_tracker.stack);
    } catch (const DivideByZero&) {
      // A rectangle without width or height cannot be sized; the drag goes on unchanged.
      return;
    }
    ApplyStepToDocument(m_tracker, before, m_tracker.stack.ToAffineTransform());
    from = target;
  }

  void StorePreUndo() override { StoreTrackerUndo(m_tracker, "undo.resize_selected", "Resize Selected"); }
  optional<std::vector<PointF>> GetAreaAsPolygon() const override { return GetHandlePolygon(); }

  std::int32_t LButtonDown(const PointF&) override {
    m_centreAtPress.reset();
    if (m_tracker.rect)
      m_centreAtPress = TransformPoint(m_tracker.stack.ToAffineTransform(), RectCentre(*m_tracker.rect));
    m_handleFromOrigin.reset();
    const optional<PointF> origin = ScaleOriginInDoc();
    const optional<std::vector<PointF>> square = GetHandlePolygon();
    if (origin && square) {
      const PointF centre{((*square)[0].x + (*square)[2].x) / 2, ((*square)[0].y + (*square)[2].y) / 2};
      m_handleFromOrigin = centre - *origin;
    }
    BumpScaleFlags();
    return 0;
  }

  std::string Cursor() const override {
    switch (m_corner) {
      case SizeTrackerCorner0:
      case SizeTrackerCorner2: return "select_box_nwse";
      case SizeTrackerCorner1:
      case SizeTrackerCorner3: return "select_box_nesw";
      default: return "default_one";
    }
  }

  ESelectTrackerType GetTrackerType() const override {
    switch (m_corner) {
      case SizeTrackerCorner0: return SelectTrackerCorner0;
      case SizeTrackerCorner1: return SelectTrackerCorner1;
      case SizeTrackerCorner2: return SelectTrackerCorner2;
      case SizeTrackerCorner3: return SelectTrackerCorner3;
      default: return SelectTrackerNone;
    }
  }

  void BumpVisibility() override {
    if (const optional<bool> visible = HandleVisible(m_tracker, GetTrackerType())) m_visible = *visible;
  }
  bool IsVisible() const override { return m_visible; }
  void SetPointAdjustFunction(PointAdjustFunction function) override { m_pointAdjust = std::move(function); }
  void SetPointAdjustConstrainedFunction(PointAdjustFunction function) override {
    m_constrainedAdjust = std::move(function);
  }

 private:
  optional<std::vector<PointF>> GetHandlePolygon() const {
    if (m_tracker.delegate == nullptr || !m_tracker.rect) return {};
    const PointF p = TransformPoint(m_tracker.stack.ToAffineTransform(), PreCorner(*m_tracker.rect, m_corner));
    const float s = ViewPixels(m_tracker, 6);
    const float turn = m_tracker.stack.rotation;
    return std::vector<PointF>{p + Rotated({-s, -s}, turn), p + Rotated({s, -s}, turn),
                               p + Rotated({s, s}, turn), p + Rotated({-s, s}, turn)};
  }

  void BumpScaleFlags() {
    const optional<Tools::ModifierFlags> flags =
        m_tracker.delegate != nullptr ? m_tracker.delegate->GetModifierFlags() : optional<Tools::ModifierFlags>();
    if (!flags) {
      m_fromOppositeCorner = true;
      m_proportional = false;
      return;
    }
    m_fromOppositeCorner = !flags->IsSet("select_scale_from_centre");
    m_proportional = flags->IsSet("select_scale_proportional");
  }

  optional<PointF> ScaleOriginInDoc() const {
    if (!m_tracker.rect) return {};
    const AffineTransform m = m_tracker.stack.ToAffineTransform();
    if (m_fromOppositeCorner) return TransformPoint(m, OppositePreCorner(*m_tracker.rect, m_corner));
    if (m_centreAtPress) return *m_centreAtPress;
    return TransformPoint(m, RectCentre(*m_tracker.rect));
  }

  SelectTracker& m_tracker;
  ESizeTracker m_corner;
  bool m_fromOppositeCorner = false;
  bool m_proportional = false;
  optional<PointF> m_centreAtPress;
  PointAdjustFunction m_pointAdjust;
  PointAdjustFunction m_constrainedAdjust;
  bool m_visible = true;
  optional<PointF> m_handleFromOrigin;
};

// Rotate handle.

class STPRotateTracker final : public ISelectTrackerPart, public ISelectionTool {
 public:
  STPRotateTracker(SelectTracker& tracker, std::shared_ptr<optional<PointF>> origin)
      : m_tracker(tracker), m_sharedOrigin(std::move(origin)) {}

  bool HitTest(const PointF& p) const override {
    const optional<Circle> circle = GetCircle();
    return circle && Length(p - circle->centre) < circle->diameter / 2 + ViewPixels(m_tracker, 2);
  }

  void Draw(Tools::IDrawContext& context) const override {
    const optional<Circle> circle = GetCircle();
    if (!circle) return;
    Tools::Shape shape;
    shape.ellipse = Tools::DCEllipse{circle->centre, {circle->diameter, circle->diameter}, {}};
    PaintHandle(context, shape, ViewPixels(m_tracker, 2), ViewPixels(m_tracker, 1));
  }

  std::int32_t WillApplyChange(const PointF&, const PointF&) override { return ApplyAfterUndo; }

  void ApplyChange(PointF& from, const PointF& to) override {
    if (m_tracker.CurrentDocument() == nullptr) return;
    ReportAtEnd report(m_tracker, {SelectionTransformRotation}, [this](SelectionTransformValue& value) {
      value.rotation = ReportedDegrees(m_tracker.stack.rotation, Maths::kRadiansToDegreesF);
    });
    const float previous = m_lastAngle.value_or(0.0f);
    const optional<Circle> circle = GetCircle();
    if (!circle) return;
    const float angle = std::atan2(to.y - circle->origin.y, to.x - circle->origin.x);
    m_lastAngle = angle;
    const PointF pivot = GetPtOriginHandle(m_sharedOrigin, m_tracker, m_tracker.delegate).value_or(PointF{0, 0});
    const AffineTransform before = m_tracker.stack.ToAffineTransform();
    AdjustForRotateOperation(pivot, angle - previous, m_tracker.stack);
    if (Determinant(before) == 0) return;
    from = to;
    ApplyStepToDocument(m_tracker, before, m_tracker.stack.ToAffineTransform());
  }

  void StorePreUndo() override { StoreTrackerUndo(m_tracker, "undo.rotate_selected", "Rotate Selected"); }

  optional<std::vector<PointF>> GetAreaAsPolygon() const override {
    const optional<Circle> circle = GetCircle();
    if (!circle) return {};
    const float r = circle->diameter / 2 + ViewPixels(m_tracker, 2);
    const PointF c = circle->centre;
    return std::vector<PointF>{{c.x - r, c.y - r}, {c.x + r, c.y - r}, {c.x + r, c.y + r}, {c.x - r, c.y + r}};
  }

  std::int32_t LButtonDown(const PointF& p) override {
    if (const optional<Circle> circle = GetCircle())
      m_lastAngle = std::atan2(p.y - circle->origin.y, p.x - circle->origin.x);
    else
      m_lastAngle.reset();
    return 0;
  }

  std::string Cursor() const override { return "select_box_rotate"; }
  void BumpVisibility() override {
    if (const optional<bool> visible = HandleVisible(m_tracker, SelectTrackerRotate)) m_visible = *visible;
  }
  bool IsVisible() const override { return m_visible; }

  std::int32_t Rotate45(EDryRun run) override {
    if (m_tracker.CurrentDocument() == nullptr) return 2;
    if (IsDryRun(run)) return 1;
    m_lastAngle = m_lastAngle ? *m_lastAngle + kQuarterTurn : kQuarterTurn;
    const PointF pivot = GetPtOriginHandle(m_sharedOrigin, m_tracker, m_tracker.delegate).value_or(PointF{0, 0});
    const AffineTransform before = m_tracker.stack.ToAffineTransform();
    AdjustForRotateOperation(pivot, kQuarterTurn, m_tracker.stack);
    if (Determinant(before) == 0) return 2;
    StorePreUndo();
    ApplyStepToDocument(m_tracker, before, m_tracker.stack.ToAffineTransform());
    return 1;
  }

 private:
  struct Circle {
    PointF centre;
    float diameter;
    PointF origin;
  };

  optional<Circle> GetCircle() const {
    if (m_tracker.delegate == nullptr || !m_tracker.rect) return {};
    const optional<PointF> origin = GetPtOriginHandle(m_sharedOrigin, m_tracker, m_tracker.delegate);
    if (!origin) return {};
    const RectF& r = *m_tracker.rect;
    const PointF centre = TransformPoint(m_tracker.stack.ToAffineTransform(), PointF{r.x + r.width, r.y + r.height / 2});
    return Circle{centre, ViewPixels(m_tracker, 12), *origin};
  }

  SelectTracker& m_tracker;
  std::shared_ptr<optional<PointF>> m_sharedOrigin;
  bool m_visible = true;
  optional<float> m_lastAngle;
};

// Rotation origin.

class STPRotateOriginTracker final : public ISelectTrackerPart {
 public:
  STPRotateOriginTracker(SelectTracker& tracker, std::shared_ptr<optional<PointF>> origin)
      : m_tracker(tracker), m_sharedOrigin(std::move(origin)) {}

  bool HitTest(const PointF& p) const override {
    const optional<PointF> o = Origin();
    return m_tracker.delegate != nullptr && o && Length(p - *o) < ViewPixels(m_tracker, 8);
  }

  void Draw(Tools::IDrawContext& context) const override {
    const optional<PointF> o = Origin();
    if (m_tracker.delegate == nullptr || !m_tracker.rect || !o) return;
    const float px = ViewPixels(m_tracker, 1);
    Tools::Shape halo;
    halo.ellipse = Tools::DCEllipse{*o, {16 * px, 16 * px}, {}};
    Tools::RenderProperties fill;
    fill.fill = kHalfWhite;
    context.RenderShape(halo, fill);
    Tools::Shape ring;
    ring.ellipse = Tools::DCEllipse{*o, {12 * px, 12 * px}, {}};
    context.RenderShape(ring, Tools::RenderProperties::Stroke(kBlack, px));
    const Tools::Shape vertical = Tools::Shape::FromPolyline({{o->x, o->y - 8 * px}, {o->x, o->y + 8 * px}}, false);
    const Tools::Shape horizontal = Tools::Shape::FromPolyline({{o->x - 8 * px, o->y}, {o->x + 8 * px, o->y}}, false);
    context.RenderShape(vertical, Tools::RenderProperties::Stroke(kHalfWhite, 2 * px));
    context.RenderShape(horizontal, Tools::RenderProperties::Stroke(kHalfWhite, 2 * px));
    context.RenderShape(vertical, Tools::RenderProperties::Stroke(kBlack, px));
    context.RenderShape(horizontal, Tools::RenderProperties::Stroke(kBlack, px));
  }

  std::int32_t WillApplyChange(const PointF&, const PointF&) override { return ApplyWithoutUndo; }

  void ApplyChange(PointF& from, const PointF& to) override {
    const optional<PointF> o = Origin();
    if (!o) return;
    const PointF d = to - from;
    if (m_sharedOrigin->has_value())
      *m_sharedOrigin = **m_sharedOrigin + d;
    else
      *m_sharedOrigin = *o + d;
    from = to;
  }

  void StorePreUndo() override {}

  optional<std::vector<PointF>> GetAreaAsPolygon() const override {
    const optional<PointF> o = Origin();
    if (m_tracker.delegate == nullptr || !o) return {};
    const float r = ViewPixels(m_tracker, 8);
    return std::vector<PointF>{{o->x - r, o->y - r}, {o->x + r, o->y - r}, {o->x + r, o->y + r}, {o->x - r, o->y + r}};
  }

  std::string Cursor() const override { return "select_box_origin"; }
  void BumpVisibility() override {}
  bool IsVisible() const override { return true; }

 private:
  optional<PointF> Origin() const { return GetPtOriginHandle(m_sharedOrigin, m_tracker, m_tracker.delegate); }

  SelectTracker& m_tracker;
  std::shared_ptr<optional<PointF>> m_sharedOrigin;
};

// Skew handles.

class STPSkewTracker final : public ISelectTrackerPart {
 public:
  STPSkewTracker(SelectTracker& tracker, bool horizontal, std::shared_ptr<optional<PointF>> origin)
      : m_tracker(tracker), m_horizontal(horizontal), m_sharedOrigin(std::move(origin)) {}

  bool HitTest(const PointF& p) const override {
    const optional<Points> points = GetPoints();
    return m_tracker.delegate != nullptr && points &&
           Length(p - points->handle) < ViewPixels(m_tracker, (kHandleSize + kHandleMargin) / 2);
  }

  void Draw(Tools::IDrawContext& context) const override {
    const optional<Points> points = GetPoints();
    if (m_tracker.delegate == nullptr || !points) return;
    const float px = ViewPixels(m_tracker, 1);
    context.RenderShape(Tools::Shape::FromPolyline({points->origin, points->handle}, true),
                        Tools::RenderProperties::Stroke(kBlack, px));
    const float r = ViewPixels(m_tracker, kHandleSize * 0.7f);
    const float turn = m_tracker.stack.rotation;
    const PointF h = points->handle;
    PaintHandle(context,
                ClosedPolyline({h + Rotated({0, -r}, turn), h + Rotated({r, 0}, turn),
                                h + Rotated({0, r}, turn), h + Rotated({-r, 0}, turn)}),
                px, px);
  }

  std::int32_t WillApplyChange(const PointF&, const PointF&) override { return ApplyAfterUndo; }

  void ApplyChange(PointF& from, const PointF& to) override {
    const optional<Points> points = GetPoints();
    if (m_tracker.delegate == nullptr || m_tracker.CurrentDocument() == nullptr || !points) return;
    ReportAtEnd report(m_tracker, {m_horizontal ? SelectionTransformSheerX : SelectionTransformSheerY},
                       [this](SelectionTransformValue& value) {
                         value.sheerX = m_tracker.stack.sheerX;
                         value.sheerY = m_tracker.stack.sheerY;
                       });
    const float theta = m_tracker.stack.rotation;
    const float stalk = ViewPixels(m_tracker, kStalk);
    const PointF d = to - points->origin;
    const float v = m_horizontal ? (d.x * std::cos(theta) + d.y * std::sin(theta)) / stalk
                                 : (-d.x * std::sin(theta) + d.y * std::cos(theta)) / stalk;
    if (!std::isfinite(v) || std::fabs(v) > 25) return;
    const AffineTransform before = m_tracker.stack.ToAffineTransform();
    if (m_horizontal)
      AdjustForSheerXOperation(points->origin, v, m_tracker.stack);
    else
      AdjustForSheerYOperation(points->origin, v, m_tracker.stack);
    if (Determinant(before) == 0) return;
    ApplyStepToDocument(m_tracker, before, m_tracker.stack.ToAffineTransform());
    from = to;
  }

  void StorePreUndo() override { StoreTrackerUndo(m_tracker, "undo.skew_selected", "Skew Selected"); }

  optional<std::vector<PointF>> GetAreaAsPolygon() const override {
    const optional<Points> points = GetPoints();
    if (!points) return {};
    const float grow = m_tracker.delegate != nullptr ? ViewPixels(m_tracker, (kHandleSize + kHandleMargin) / 2) : 0;
    const float left = std::fmin(points->origin.x, points->handle.x) - grow;
    const float right = std::fmax(points->origin.x, points->handle.x) + grow;
    const float top = std::fmin(points->origin.y, points->handle.y) - grow;
    const float bottom = std::fmax(points->origin.y, points->handle.y) + grow;
    return std::vector<PointF>{{left, top}, {right, top}, {right, bottom}, {left, bottom}};
  }

  std::string Cursor() const override { return m_horizontal ? "select_box_hskew" : "select_box_vskew"; }

  // Shown on selections large enough on screen, or once the origin has been moved.
  void BumpVisibility() override {
    if (m_tracker.delegate == nullptr) return;
    if (m_sharedOrigin && m_sharedOrigin->has_value()) {
      m_visible = true;
      return;
    }
    const optional<std::vector<PointF>> c = GetTrackerPolygonInDocCoords(m_tracker);
    if (!c) {
      m_visible = false;
      return;
    }
    const double toView = double(m_tracker.delegate->GetZoomScale()) / m_tracker.delegate->GetDpiScale();
    const double a = Length((*c)[1] - (*c)[0]) * toView, b = Length((*c)[2] - (*c)[1]) * toView;
    const double d = Length((*c)[2] - (*c)[0]) * toView;
    const double s = (a + b + d) / 2;
    const double area = std::sqrt(std::fmax(0.0, s * (s - a) * (s - b) * (s - d)));
    m_visible = !(a < 80 || b < 80 || 2 * area < 3612.0098);
  }
  bool IsVisible() const override { return m_visible; }

 private:
  static constexpr float kHandleSize = 10;
  static constexpr float kHandleMargin = 2;
  static constexpr float kStalk = 30;

  struct Points {
    PointF origin;
    PointF handle;
  };

  optional<Points> GetPoints() const {
    const optional<PointF> o = GetPtOriginHandle(m_sharedOrigin, m_tracker, m_tracker.delegate);
    if (!o) return {};
    const float stalk = ViewPixels(m_tracker, kStalk);
    const PointF offset = m_horizontal ? PointF{m_tracker.stack.sheerX * stalk, stalk}
                                       : PointF{stalk, m_tracker.stack.sheerY * stalk};
    return Points{*o, *o + Rotated(offset, m_tracker.stack.rotation)};
  }

  SelectTracker& m_tracker;
  bool m_horizontal;
  std::shared_ptr<optional<PointF>> m_sharedOrigin;
  bool m_visible = true;
};

// Flip triangles.

class STPFlipTracker final : public ISelectTrackerPart {
 public:
  STPFlipTracker(SelectTracker& tracker, std::int32_t axis) : m_tracker(tracker), m_axis(axis) {}

  bool HitTest(const PointF& p) const override {
    const optional<std::vector<PointF>> triangle = GetPoints(true);
    return triangle && InsidePolygon(*triangle, p);
  }

  void Draw(Tools::IDrawContext& context) const override {
    if (const optional<std::vector<PointF>> triangle = GetPoints(false))
      PaintHandle(context, ClosedPolyline(*triangle), ViewPixels(m_tracker, 1), ViewPixels(m_tracker, 1));
  }

  std::int32_t WillApplyChange(const PointF&, const PointF&) override { return ApplyNoChange; }
  void ApplyChange(PointF&, const PointF&) override {}

  void StorePreUndo() override {
    if (m_axis == 0)
      StoreTrackerUndo(m_tracker, "undo.mirror_updown_selected", "Mirror Up Down");
    else
      StoreTrackerUndo(m_tracker, "undo.mirror_leftright_selected", "Mirror Left Right");
  }

  optional<std::vector<PointF>> GetAreaAsPolygon() const override { return GetPoints(true); }

  // The mirror happens at the press.
  std::int32_t LButtonDown(const PointF&) override {
    IDocument* document = m_tracker.CurrentDocument();
    if (!GetTrackerPolygonInDocCoords(m_tracker) || m_tracker.delegate == nullptr || document == nullptr ||
        document->RootNode()->GetAsNode() == nullptr)
      return 1;
    const AffineTransform before = m_tracker.stack.ToAffineTransform();
    if (m_axis == 0)
      m_tracker.stack.flipY = !m_tracker.stack.flipY;
    else
      m_tracker.stack.flipX = !m_tracker.stack.flipX;
    if (Determinant(before) != 0) {
      StorePreUndo();
      ApplyStepToDocument(m_tracker, before, m_tracker.stack.ToAffineTransform());
      m_tracker.delegate->InvalidateView({});
    }
    return 1;
  }

  std::string Cursor() const override {
    return m_axis == 0 ? "select_box_mirror_updown" : "select_box_mirror_leftright";
  }
  void BumpVisibility() override {
    if (const optional<bool> visible =
            HandleVisible(m_tracker, m_axis == 0 ? SelectTrackerFlipUpDown : SelectTrackerFlipLeftRight))
      m_visible = *visible;
  }
  bool IsVisible() const override { return m_visible; }

 private:
  // A triangle on the middle of its edge, pointing away from the selection.
  optional<std::vector<PointF>> GetPoints(bool enlarged) const {
    const optional<std::vector<PointF>> c = GetTrackerPolygonInDocCoords(m_tracker);
    if (!c || m_tracker.delegate == nullptr) return {};
    const PointF a = m_axis == 0 ? (*c)[0] : (*c)[3];
    const PointF b = m_axis == 0 ? (*c)[1] : (*c)[0];
    PointF u = b - a;
    const float length = Length(u);
    if (length >= 1e-5f) u = {u.x / length, u.y / length};
    const PointF m{(a.x + b.x) / 2, (a.y + b.y) / 2};
    const float half = ViewPixels(m_tracker, enlarged ? 10 : 8), height = ViewPixels(m_tracker, enlarged ? 15 : 13);
    const SelectTrackerTransformStack& s = m_tracker.stack;
    const int mirrors = int(s.flipX) + int(s.flipY) + int(s.scaleX < 0) + int(s.scaleY < 0);
    const PointF apex = mirrors % 2 != 0 ? PointF{m.x - height * u.y, m.y + height * u.x}
                                         : PointF{m.x + height * u.y, m.y - height * u.x};
    return std::vector<PointF>{{m.x - half * u.x, m.y - half * u.y}, apex, {m.x + half * u.x, m.y + half * u.y}};
  }

  SelectTracker& m_tracker;
  std::int32_t m_axis;
  bool m_visible = true;
};

}  // namespace

std::unique_ptr<ISelectTrackerPart> MakeMoveTracker(SelectTracker& tracker) {
  return std::make_unique<STPWholeArea>(tracker);
}

std::unique_ptr<ISelectTrackerPart> MakeSizeTracker(SelectTracker& tracker, ESizeTracker corner) {
  return std::make_unique<STPSizeTracker>(tracker, corner);
}

std::unique_ptr<ISelectTrackerPart> MakeRotateTracker(SelectTracker& tracker, std::shared_ptr<optional<PointF>> origin) {
  return std::make_unique<STPRotateTracker>(tracker, std::move(origin));
}

std::unique_ptr<ISelectTrackerPart> MakeRotateOriginTracker(SelectTracker& tracker,
                                                            std::shared_ptr<optional<PointF>> origin) {
  return std::make_unique<STPRotateOriginTracker>(tracker, std::move(origin));
}

std::unique_ptr<ISelectTrackerPart> MakeSkewXTracker(SelectTracker& tracker, std::shared_ptr<optional<PointF>> origin) {
  return std::make_unique<STPSkewTracker>(tracker, true, std::move(origin));
}

std::unique_ptr<ISelectTrackerPart> MakeSkewYTracker(SelectTracker& tracker, std::shared_ptr<optional<PointF>> origin) {
  return std::make_unique<STPSkewTracker>(tracker, false, std::move(origin));
}

std::unique_ptr<ISelectTrackerPart> MakeFlipTracker(SelectTracker& tracker, bool upDown) {
  return std::make_unique<STPFlipTracker>(tracker, upDown ? 0 : 1);
}

bool TrackerLooksLikeZeroWidthOrHeight(const SelectTracker& tracker) {
  if (!tracker.rect) return false;
  return std::fabs(tracker.rect->width * tracker.stack.scaleX) < 0.001f ||
         std::fabs(tracker.rect->height * tracker.stack.scaleY) < 0.001f;
}

optional<PointF> GetPtOriginHandle(const std::shared_ptr<optional<PointF>>& origin, const SelectTracker& tracker,
                                   IToolDelegatePD* delegate) {
  if (origin && origin->has_value()) return **origin;
  if (delegate == nullptr || !tracker.rect) return {};
  return TransformPoint(tracker.stack.ToAffineTransform(), RectCentre(*tracker.rect));
}

}  // namespace KyvSoftware::RorodIdev
