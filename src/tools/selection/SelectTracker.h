#pragma once
// The frame of handles around the selection while a selection tool is active: the
// selection's rectangle before the tracker's transform stack, the stack itself, and the
// parts (move area, size corners, skew, flip, rotate and rotate-origin handles) that the
// selection tools hit-test, draw and drag. It keeps the transform window informed and
// carries out what that window asks.
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "document/IDocument.h"
#include "document/canvas/DrawContext.h"
#include "document/canvas/SelectionTool.h"
#include "draw/PathBoundsCache.h"
#include "fundamentals/CommonTypes.h"
#include "fundamentals/NotificationCentre.h"
#include "fundamentals/Optional.h"
#include "tools/ToolDelegatePD.h"
#include "tools/selection/SelectTrackerTransformStack.h"

namespace KyvSoftware::RorodIdev {

using CommonTypes::PointF;
using CommonTypes::RectF;

// The handle positions; only the move part (0) and the size parts (3 to 6) answer one.
enum ESelectTrackerType : std::int32_t {
  SelectTrackerNone = -1,
  SelectTrackerMove = 0,
  SelectTrackerFlipUpDown = 1,     // middle of c0-c1
  SelectTrackerFlipLeftRight = 2,  // middle of c3-c0
  SelectTrackerCorner0 = 3,
  SelectTrackerCorner1 = 4,
  SelectTrackerCorner3 = 5,
  SelectTrackerCorner2 = 6,
  SelectTrackerRotate = 7,  // middle of c1-c2
};

// The corners c0 to c3: the rectangle's (x, y), (x + w, y), (x + w, y + h), (x, y + h).
enum ESizeTracker : std::int32_t {
  SizeTrackerCorner0 = 0,
  SizeTrackerCorner1 = 1,
  SizeTrackerCorner2 = 2,
  SizeTrackerCorner3 = 3,
};

// What WillApplyChange answers.
enum EApplyChange : std::int32_t {
  ApplyNoChange = 0,
  ApplyWithoutUndo = 1,
  ApplyAfterUndo = 2,
};

using PointAdjustFunction = std::function<PointF(const PointF&)>;

class ISelectTrackerPart {
 public:
  virtual ~ISelectTrackerPart() = default;
  virtual bool HitTest(const PointF& point) const = 0;
  virtual void Draw(Tools::IDrawContext& context) const = 0;
  virtual std::int32_t WillApplyChange(const PointF& from, const PointF& to) = 0;
  // The part may rewrite from (the reference of the next step).
  virtual void ApplyChange(PointF& from, const PointF& to) = 0;
  virtual void StorePreUndo() = 0;
  // The area it covers, for redrawing.
  virtual optional<std::vector<PointF>> GetAreaAsPolygon() const = 0;
  // 1: the click was handled and no drag follows.
  virtual std::int32_t LButtonDown(const PointF&) { return 0; }
  virtual std::string Cursor() const = 0;
  virtual ESelectTrackerType GetTrackerType() const { return SelectTrackerNone; }
  virtual void BumpVisibility() = 0;
  virtual bool IsVisible() const = 0;
  virtual void SetPointAdjustFunction(PointAdjustFunction) {}
  virtual void SetPointAdjustConstrainedFunction(PointAdjustFunction) {}
};

struct TrackerHandlePosition {
  ESelectTrackerType type;
  PointF position;
  float radius;          // document units
  std::int32_t visible;  // -1 not yet computed, 1 visible, 0 hidden
};

enum ESelectionTransformType : std::int32_t {
  SelectionTransformNothingSelected = -1,  // beside Availability when nothing is selected
  SelectionTransformWidth = 0,
  SelectionTransformHeight = 1,
  SelectionTransformRotation = 2,
  SelectionTransformSheerX = 3,
  SelectionTransformSheerY = 4,
  SelectionTransformAvailability = 5,
};

struct SelectionTransformValue {
  float scaleX = 1;
  // Tenths of a millimetre, unrounded: a width typed in the transform window is read back
  // as typed only when the scale it sends is taken from the width itself.
  float width = 0;
  float scaleY = 1;
  float height = 0;
  float rotation = 0;  // degrees, 0 to 360
  float sheerX = 0;
  float sheerY = 0;
  std::set<ESelectionTransformType> available;  // what the transform window may offer
  friend bool operator==(const SelectionTransformValue&, const SelectionTransformValue&) = default;
};

enum ESelectionNotifyContext : std::int32_t {
  SelectionNotifyReport = 0,
  SelectionNotifyApply = 1,
  SelectionNotifyRequestReport = 2,
};

using SelectionTransformCentre = CNotificationCentre<void(const std::set<ESelectionTransformType>&,
                                                          const SelectionTransformValue&, IDocument*,
                                                          ESelectionNotifyContext)>;
// Between the tracker, its parts, the selection tools and the transform window, both ways.
extern SelectionTransformCentre g_selectionTransformNotification;

// Its address is the sender of every document change the tracker and its parts make.
struct SelectTrackerDidChangeContext {};
extern const SelectTrackerDidChangeContext g_selectTrackerDidChangeContext;

struct SelectTrackerUpdateResult {
  bool singleObject = false;
  optional<RectF> bounds;
  std::vector<RectF> objectRects;
};

enum EPreservePoint : std::int32_t {
  PreserveCentre = 0,
  PreserveRotateOrigin = 1,
};

class SelectTracker : public ISelectionTool {
 public:
  SelectTracker();
  SelectTracker(const SelectTracker&) = delete;
  SelectTracker& operator=(const SelectTracker&) = delete;
  ~SelectTracker() override;

  // Replaces rectangle and stack (none: a neutral stack about the rectangle's centre) and
  // rebuilds the parts.
  void SetRectPreTransform(optional<RectF> rectangle, optional<SelectTrackerTransformStack> newStack);
  // Re-reads the selection of the delegate's document; a given other document is ignored.
  void UpdateSelection(optional<IDocument*> document);
  void FireSelectionTransformNotifications();

  // Forwarded to the part at index; throws std::out_of_range past the parts.
  std::int32_t WillApplyChange(std::size_t index, const PointF& from, const PointF& to);
  void ApplyChange(std::size_t index, PointF& from, const PointF& to);
  void StorePreUndo(std::size_t index);
  void SetPointAdjustFunction(std::size_t index, PointAdjustFunction function);
  void SetPointAdjustConstrainedFunction(std::size_t index, PointAdjustFunction function);

  optional<RectF> CalculateTrackerRenderArea() const;
  std::int32_t Rotate45(EDryRun run) override;
  static void* GetSenderContext();
  IDocument* CurrentDocument() const;
  // The point kept fixed by the transform window's changes, before the stack.
  PointF MakePreservePoint(EPreservePoint kind) const;

  CNotifierBucket observerTokens;
  SelectTrackerTransformStack stack;
  optional<RectF> rect;
  std::vector<std::unique_ptr<ISelectTrackerPart>> parts;
  IToolDelegatePD* delegate = nullptr;
  bool singleObject = true;
  std::vector<RectF> objectRects;
  std::shared_ptr<optional<PointF>> rotateOrigin;
  // The selected paths' boxes: a notice that changed none of them costs no bounding.
  PathBoundsCache boundsCache;
};

std::shared_ptr<SelectTracker> MakeSelectTracker();

// With a cache, the paths' boxes come from it; kept, the selected paths are read as the
// drawing's kept walks read them (the answer is the same).
SelectTrackerUpdateResult SelectTrackerUpdate(CNode& root, PathBoundsCache* cache = nullptr, bool kept = false);
SelectTrackerUpdateResult SelectTrackerUpdate(IDocument& document, PathBoundsCache* cache = nullptr,
                                              bool kept = false);
// c0 to c3: the rectangle's corners through the stack.
optional<std::vector<PointF>> GetTrackerPolygonInDocCoords(const SelectTracker& tracker);
std::vector<TrackerHandlePosition> GetTrackerHandlePositions(const std::vector<PointF>& corners,
                                                             Tools::IToolDelegate& delegate);
// Crowded handles give way: the rotate handle first, then the flips, then the corners.
void CalculateTrackerHandleVisibility(std::vector<TrackerHandlePosition>& handles);
// The diagonal a corner moves along when sized proportionally.
optional<std::pair<PointF, PointF>> GetTrackerProportionalLine(const SelectTracker& tracker, std::size_t index);
// Changes the stack keeping the document point keep (before the stack) where it is, then
// applies the change to the selection after calling storeUndo.
void AlterSelectionTransform(SelectTracker& tracker, const std::function<void()>& storeUndo,
                             const std::function<void(SelectTrackerTransformStack&)>& change, PointF keep);

// The parts.
std::unique_ptr<ISelectTrackerPart> MakeMoveTracker(SelectTracker& tracker);
std::unique_ptr<ISelectTrackerPart> MakeSizeTracker(SelectTracker& tracker, ESizeTracker corner);
std::unique_ptr<ISelectTrackerPart> MakeRotateTracker(SelectTracker& tracker, std::shared_ptr<optional<PointF>> origin);
std::unique_ptr<ISelectTrackerPart> MakeRotateOriginTracker(SelectTracker& tracker,
                                                            std::shared_ptr<optional<PointF>> origin);
std::unique_ptr<ISelectTrackerPart> MakeSkewXTracker(SelectTracker& tracker, std::shared_ptr<optional<PointF>> origin);
std::unique_ptr<ISelectTrackerPart> MakeSkewYTracker(SelectTracker& tracker, std::shared_ptr<optional<PointF>> origin);
// true: mirrors up and down (handle on c0-c1); false: left and right (handle on c3-c0).
std::unique_ptr<ISelectTrackerPart> MakeFlipTracker(SelectTracker& tracker, bool upDown);

bool TrackerLooksLikeZeroWidthOrHeight(const SelectTracker& tracker);
// The rotation origin in document coordinates: the shared point, else the transformed
// centre of the rectangle.
optional<PointF> GetPtOriginHandle(const std::shared_ptr<optional<PointF>>& origin, const SelectTracker& tracker,
                                   IToolDelegatePD* delegate);

}  // namespace KyvSoftware::RorodIdev
