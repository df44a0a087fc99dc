#pragma once
// The drawing-document side of the tool delegate. Tools reach it by a run-time cast of
// their delegate and do nothing where the cast fails.
#include <cstdint>
#include <string>

#include "document/IDocument.h"
#include "document/canvas/Tool.h"
#include "fundamentals/Optional.h"

namespace KyvSoftware::RorodIdev {

class IToolDelegatePD : public Tools::IToolDelegate {
 public:
  // Null when the view has no document.
  virtual IDocument* GetDocument() = 0;
  // 0 replace, 1 add to, 2 remove from the selection.
  virtual int GetSelectMethod() const = 0;
  // None zooms in one step.
  virtual void ZoomToRect(optional<Tools::RectF> rect) = 0;
  // Scrolls so that the document point is shown at the new position.
  virtual void PanToPoint(Tools::PointF from, Tools::PointF to) = 0;
  // Red in the lowest byte, then green, blue, alpha; none without a window image.
  virtual optional<std::uint32_t> GetColourUnderMousePoint(float x, float y) = 0;
  // The first text when the units preference is millimetres, else the second.
  virtual void DrawToolTipBox(Tools::IDrawContext& context, std::string metricText, std::string imperialText,
                              Tools::PointF at) = 0;
  // Whether "selectBox", "selectPoint", "selectFreehand" or "selectDefault" is stacked.
  virtual bool SelectionToolIsInStack() = 0;
};

}  // namespace KyvSoftware::RorodIdev
