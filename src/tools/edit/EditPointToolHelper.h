#pragma once
// The drag of one point of the edit path, made for one press of the edit point tool: the
// whole path is loaded into editing models in document coordinates, the dragged point
// moves in the models, the path is drawn as it would become, and the release writes it
// back with one undo step "undo.edit_point".
#include <functional>
#include <memory>
#include <string>

#include "document/canvas/DrawContext.h"
#include "document/canvas/ModifierFlags.h"
#include "fundamentals/CommonTypes.h"
#include "fundamentals/Optional.h"
#include "tools/ToolDelegatePD.h"
#include "tools/edit/EditPointHelper.h"

namespace KyvSoftware::RorodIdev {

class IEditPointToolHelper {
 public:
  using TemporaryCursorFn = std::function<void(std::string)>;

  virtual ~IEditPointToolHelper() = default;
  // The cursor that shows p is on an editable point; the hit is kept for OnMouseDown.
  virtual optional<std::string> HitTest(const Tools::ModifierFlags& flags, const CommonTypes::PointF& p) = 0;
  // The positions to come are already snapped: the grabbed point goes onto them.
  virtual void SetPointAdjustInOperation(bool) {}
  // The path as it will become, its repeats faded, with outline and handles.
  virtual void DrawObjectAndHandles(Tools::IDrawContext& context) = 0;
  virtual void OnMouseDown(const Tools::ModifierFlags& flags, CommonTypes::PointF p) = 0;
  virtual void OnMouseDrag(const Tools::ModifierFlags& flags, CommonTypes::PointF p) = 0;
  virtual void OnMouseUp(const Tools::ModifierFlags& flags, CommonTypes::PointF p) = 0;
  virtual void SetTemporaryCursorFn(TemporaryCursorFn fn) = 0;
  virtual void ApplyTemporaryCursor(std::string name) = 0;
};

// The path must stay alive and unchanged by others while the helper lives.
std::unique_ptr<IEditPointToolHelper> MakeEditPointHelperOnBezierPath(CKyvBezierPath& path,
                                                                      IToolDelegatePD& delegate);
std::unique_ptr<IEditPointToolHelper> MakeEditPointHelperOnCardinalPath(CornerCurvePath& path,
                                                                        IToolDelegatePD& delegate);

}  // namespace KyvSoftware::RorodIdev
