#pragma once
// What the point-editing tools share: the path they work on (the document's edit path),
// its drawing with outline and handles, the click that selects another path, and the
// insertion and deletion of single points prepared as function objects, so that a tool
// can ask first (for its cursor) and act on the click. Positions are document units;
// view-pixel sizes are asked of the owner's delegate afresh on every call.
#include <cstdint>
#include <functional>

#include "document/LocalizableString.h"
#include "document/canvas/DrawContext.h"
#include "document/canvas/ModifierFlags.h"
#include "document/canvas/Tool.h"
#include "draw/Curve.h"
#include "fundamentals/CommonTypes.h"
#include "fundamentals/Optional.h"
#include "tools/ToolDelegatePD.h"

namespace KyvSoftware::Tools {
class CBezierCurveManager;
}

namespace KyvSoftware::RorodIdev {

class CPathBase;
class CKyvBezierPath;
template <class States>
class CPathBaseT;
class CEditPointHelper;

using CornerCurvePath = CPathBaseT<StatesCornerNonCorner>;

// The owner of a CEditPointHelper: every point tool and both drag helpers.
class IEditPointHelperDelegate {
 public:
  virtual ~IEditPointHelperDelegate() = default;
  // 0 both path kinds, 1 KyvBezier paths only, 2 corner/curve paths only.
  virtual int EditObjectType(CEditPointHelper* helper) const = 0;
  virtual Tools::IToolDelegate* GetToolDelegate(CEditPointHelper* helper) = 0;
  virtual IToolDelegatePD* GetToolDelegatePD(CEditPointHelper* helper) = 0;
};

class CEditPointHelper {
 public:
  // The path being edited; exactly one of the two kind pointers is set, and node is the
  // same object. Not owned.
  struct EditObject {
    EditObject() = default;
    explicit EditObject(CKyvBezierPath* path);
    explicit EditObject(CornerCurvePath* path);

    CKyvBezierPath* bezier = nullptr;
    CornerCurvePath* cornerCurve = nullptr;
    CPathBase* node = nullptr;
  };

  // Called at most once, right away, before the document changes again.
  using Action = std::function<void()>;

  explicit CEditPointHelper(IEditPointHelperDelegate& owner) : m_owner(&owner) {}

  // The document's edit path, when it is of a kind the owner edits.
  optional<EditObject> GetEditPath();

  // The node as the document draws it, when the context is also a graphics context.
  void DrawObject(Tools::IDrawContext& context, CPathBase& path, optional<float> opacity);
  void DrawEditObject(Tools::IDrawContext& context);
  void DrawOutlineAndHandlesOfEditObject(Tools::IDrawContext& context);
  void DrawOutlineAndHandlesOfPath(CKyvBezierPath& path, Tools::IDrawContext& context);
  void DrawOutlineAndHandlesOfPath(CornerCurvePath& path, Tools::IDrawContext& context);

  // The top-most path within tolerance (document units) of p becomes the only selected
  // object; true when the selection changed.
  bool ChangeEditObjectByPointClick(CommonTypes::PointF p, float tolerance);

  // A point at p inserted after the start of the nearest section, at any distance: a
  // corner, or a curve point (on a KyvBezier path symmetric, with handles along the
  // section's chord). Nothing without a section, or when the node's transform has no
  // inverse to store p with.
  optional<Action> ActionAtMouseDown_Bezier(CKyvBezierPath& path, CommonTypes::PointF p, bool corner);
  optional<Action> ActionAtMouseDown_KyvCurve(CornerCurvePath& path, CommonTypes::PointF p, bool corner);
  // The insertion into the edit path; a corner with "insert_tool_corner" set.
  optional<Action> FunctionToInsertPoint(const Tools::ModifierFlags& flags, CommonTypes::PointF p);

  // The deletion of the stored point (handles included) within 5.5 view pixels of p, the
  // last sub-path and its last point first, when the document agrees. The document stores
  // the undo step.
  optional<Action> FunctionToDeletePoint(CommonTypes::PointF p);
  optional<Action> FunctionToDeletePointT(CommonTypes::PointF p, CKyvBezierPath& path);
  optional<Action> FunctionToDeletePointT(CommonTypes::PointF p, CornerCurvePath& path);

  // Replaces the manager's triples by sub-path index of the path, in document
  // coordinates when toDocument is set. Throws std::out_of_range for an index that does
  // not exist.
  static void AssignBezierCurveManager(Tools::CBezierCurveManager& manager, const CKyvBezierPath& path,
                                       unsigned subPath, bool toDocument);

 private:
  IDocument* Document();
  template <class Path>
  optional<Action> DeletePointSearch(CommonTypes::PointF p, Path& path);

  IEditPointHelperDelegate* m_owner;
};

// Stores the undo step of a change the tool makes itself: the snapshot under the key, then
// the document's did-store function with the name.
void StoreToolUndoStep(IDocument& document, const Localization::LocalizableString& name);

// The triple kind a stored anchor state loads as: 3 corner (0), 4 smooth (1), 5 (3),
// anything else symmetric (2).
std::int32_t TripleKindOfState(StatesBezierPoint state);

}  // namespace KyvSoftware::RorodIdev
