/*
 * Wraps the snapping adjustors supplied by the document's properties into plain functions from
 * point to point. Each factory looks up the properties through PropertiesOf, asks for one kind of
 * adjustor and wraps it. The two factories without a Type argument return an empty function when
 * there is nothing to snap to, which callers must test for; the other two return a callable
 * pass-through instead.
 */
#include "tools/selection/SnapToolHelper.h"

#include <cmath>
#include <utility>

#include "document/IDocument.h"
#include "document/IProperties.h"
#include "maths/Rounding.h"
#include "tools/ToolDelegatePD.h"

namespace KyvSoftware::RorodIdev::SnapToolHelper {

namespace {

using CommonTypes::PointF;

IProperties* PropertiesOf(Tools::IToolDelegate* delegate) {
  // dynamic_cast of a null pointer yields null, so a null delegate ends up as null properties.
  auto* pd = dynamic_cast<IToolDelegatePD*>(delegate);
  IDocument* document = pd != nullptr ? pd->GetDocument() : nullptr;
  return document != nullptr ? document->Properties() : nullptr;
}

// The returned function owns the adjustor, so it can outlive the factory call.
PointAdjust Wrap(SnapAdjustor adjustor) {
  return [adjustor = std::move(adjustor)](const PointF& p) {
    const auto snapped = adjustor(p);
    return snapped ? snapped->first : p;
  };
}

PointAdjustWithType WrapWithType(SnapAdjustor adjustor) {
  return [adjustor = std::move(adjustor)](const PointF& p, SnapType* type) {
    const auto snapped = adjustor(p);
    // Written on each call, also when nothing snapped, so the caller never reads the result of an
    // earlier point. Any snap other than to the grid counts as a line.
    if (type != nullptr) *type = !snapped ? NotSnapped : snapped->second == SnapTypeGrid ? SnapToGrid : SnapToLine;
    return snapped ? snapped->first : p;
  };
}

PointAdjustWithType PassThroughAdjust() {
  return [](const PointF& p, SnapType* type) {
    if (type != nullptr) *type = NotSnapped;
    return p;
  };
}

// Type describes the whole function and is set once here; SnapType is set per point by the
// function returned.
PointAdjustWithType FromDocument(optional<SnapAdjustor> adjustor, Type* type) {
  if (type != nullptr) *type = PassThrough;
  if (!adjustor) return PassThroughAdjust();
  if (type != nullptr) *type = DocumentAdjustor;
  return WrapWithType(std::move(*adjustor));
}

}  // namespace

PointAdjust MakePointAdjustForGridOrNothing(Tools::IToolDelegate* delegate) {
  IProperties* properties = PropertiesOf(delegate);
  if (properties == nullptr) return {};
  optional<SnapAdjustor> adjustor = properties->MakeSnapToGridAdjustor();
  return adjustor ? Wrap(std::move(*adjustor)) : PointAdjust();
}

PointAdjust MakePointAdjustForSelectScaleConstrained(Tools::IToolDelegate* delegate, float x0, float y0, float x1,
                                                     float y1) {
  IProperties* properties = PropertiesOf(delegate);
  // The negated comparison also rejects a NaN length. A shorter segment gives no dependable
  // direction to extend.
  if (properties == nullptr || !(std::hypot(x0 - x1, y0 - y1) >= 1)) return {};
  const CommonTypes::SizeI size = properties->GetDocumentSize();
  // The document is taken as centred on (0, 0), reaching half its size to each side.
  const float halfW = size.width / 2.0f, halfH = size.height / 2.0f;
  const auto spans = [&] {
    const bool acrossX = std::fmin(x0, x1) < -halfW && std::fmax(x0, x1) > halfW;
    const bool acrossY = std::fmin(y0, y1) < -halfH && std::fmax(y0, y1) > halfH;
    return acrossX || acrossY;
  };
  int extensions = 0;
  // Each pass adds a third of the length at both ends, keeping midpoint and slope while the length
  // grows by 5/3. On a document 200 wide, a level segment from 0 to 30 becomes -10 to 40 and,
  // after four passes, about -100.7 to 130.7, which spans it.
  while (!spans()) {
    // Bounds the loop for segments that never come to span the document.
    if (++extensions > 98) return {};
    const float dx = (x1 - x0) / 3, dy = (y1 - y0) / 3;
    x1 += dx;
    x0 -= dx;
    y1 += dy;
    y0 -= dy;
  }
  // Rejects coordinates too large to round to integers; written as a negation, the test catches
  // NaN and infinity too.
  for (float v : {x0, y0, x1, y1})
    if (!(std::fabs(v) < 2e9f)) return {};
  optional<SnapAdjustor> adjustor = properties->MakeSnapToGridAlongLineAdjustor(
      Maths::RoundHalfAwayFromZero(x0), Maths::RoundHalfAwayFromZero(y0), Maths::RoundHalfAwayFromZero(x1),
      Maths::RoundHalfAwayFromZero(y1));
  return adjustor ? Wrap(std::move(*adjustor)) : PointAdjust();
}

PointAdjustWithType MakePointAdjustForGridAndLine(Tools::IToolDelegate* delegate, float tolerance,
                                                  std::set<CNode*> excluded, Type* type) {
  IProperties* properties = PropertiesOf(delegate);
  if (properties == nullptr) return FromDocument({}, type);
  // Dereferencing is fine here because properties can only be non-null when the delegate is. The
  // conversion turns view pixels into document units, which the adjustor expects.
  const float documentTolerance = Tools::ToolViewPixels(*delegate, tolerance);
  return FromDocument(properties->MakeSnapToLineOrGridAdjustor(documentTolerance, std::move(excluded)), type);
}

PointAdjustWithType MakePointAdjustForGrid(Tools::IToolDelegate* delegate, Type* type) {
  IProperties* properties = PropertiesOf(delegate);
  if (properties == nullptr) return FromDocument({}, type);
  return FromDocument(properties->MakeSnapToGridAdjustor(), type);
}

}  // namespace KyvSoftware::RorodIdev::SnapToolHelper
