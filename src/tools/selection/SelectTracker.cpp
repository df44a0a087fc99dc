/*
 * Keeps the frame around the selection: a rectangle, a transform stack laid over it, and the
 * draggable parts built from both. A document change in objects or selection leads to a re-read,
 * which gathers the selected paths' boxes, resets the stack and rebuilds the parts. Drags reach a
 * part by its index, while requests from the transform window alter the stack and then carry the
 * same step into the document. State goes back to that window through the notification centre that
 * also brings its requests. The free functions at the end derive corner points, handle positions
 * and handle visibility from the rectangle and stack.
 */
#include "tools/selection/SelectTracker.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <unordered_map>

#include "document/DocumentNotifications.h"
#include "document/IUndoRedo.h"
#include "document/selection/ISelection.h"
#include "draw/NodeAlgorithms.h"
#include "draw/NodeIterator.h"
#include "maths/Angles.h"
#include "maths/Rounding.h"
#include "tools/selection/TrackerPartSupport.h"

namespace KyvSoftware::RorodIdev {

SelectionTransformCentre g_selectionTransformNotification;
const SelectTrackerDidChangeContext g_selectTrackerDidChangeContext{};

namespace {

using Maths::AffineTransform;
using Maths::TransformPoint;

constexpr float kRadiansPerDegree = Maths::kDegreesToRadiansF;

PointF Centre(const RectF& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }

// Works on edges, not sizes: {0, 0, 10, 10} with {20, 5, 10, 10} gives {0, 0, 30, 15}, the gap
// between them included.
RectF Unite(const RectF& a, const RectF& b) {
  const float left = std::min(a.x, b.x), top = std::min(a.y, b.y);
  const float right = std::max(a.x + a.width, b.x + b.width), bottom = std::max(a.y + a.height, b.y + b.height);
  return {left, top, right - left, bottom - top};
}

ISelectTrackerPart& PartAt(std::vector<std::unique_ptr<ISelectTrackerPart>>& parts, std::size_t index) {
  if (index >= parts.size()) throw std::out_of_range("select tracker part index");
  return *parts[index];
}

// A scale from the transform window: not finite is ignored, tiny is the minimum.
optional<float> WindowScale(float value, float minimum) {
  if (!std::isfinite(value)) return {};
  // The sign survives, so a mirrored selection stays mirrored when its scale is raised to the
  // minimum. Zero counts as positive.
  if (std::fabs(value) < minimum) return value < 0 ? -minimum : minimum;
  return value;
}

}  // namespace

// Both observers capture this, which is why the class can't be copied; their registrations live in
// observerTokens.
SelectTracker::SelectTracker() {
  observerTokens.AddObserver(
      [this](IDocument* document, const DocumentChangeFlags& flags, void* sender) {
        // The stack already holds a change the tracker made itself. Re-reading here would reset
        // the stack to neutral and destroy the parts, even the one being dragged.
        if (sender == GetSenderContext()) return;
        if (!flags.Contains(EDocumentChangeFlag::Objects) && !flags.Contains(EDocumentChangeFlag::Selection)) return;
        UpdateSelection(document);
      },
      g_ntfyDocumentDidChange);
  observerTokens.AddObserver(
      [this](const std::set<ESelectionTransformType>& changed, const SelectionTransformValue& value,
             IDocument* document, ESelectionNotifyContext context) {
        IDocument* own = CurrentDocument();
        // Two null documents also match, so a request made while there is no document can still be
        // answered.
        if (context == SelectionNotifyRequestReport && document == own) {
          FireSelectionTransformNotifications();
          return;
        }
        // The tracker's own reports go out through this same centre; stopping at anything but an
        // apply request keeps them from being taken as orders.
        if (context != SelectionNotifyApply || document == nullptr || document != own) return;
        const std::function<void()> storeUndo =
            document->UndoRedo()->MakeBackdatedStorePreUndoFn({"undo.transform", "Transform"}, true);
        // A set iterates in enum order, so width comes before height, then rotation, then the
        // shears. Each change starts from the stack the previous one left.
        for (ESelectionTransformType kind : changed) {
          switch (kind) {
            case SelectionTransformWidth:
              // The value replaces the stack's scale instead of multiplying it: sending 2 twice
              // leaves the scale at 2, not 4.
              if (const optional<float> v = WindowScale(value.scaleX, stack.minimumScale))
                AlterSelectionTransform(*this, storeUndo, [s = *v](SelectTrackerTransformStack& t) { t.scaleX = s; },
                                        MakePreservePoint(PreserveCentre));
              break;
            case SelectionTransformHeight:
              if (const optional<float> v = WindowScale(value.scaleY, stack.minimumScale))
                AlterSelectionTransform(*this, storeUndo, [s = *v](SelectTrackerTransformStack& t) { t.scaleY = s; },
                                        MakePreservePoint(PreserveCentre));
              break;
            // A rotation or shear that is not a number would poison every selected path.
            case SelectionTransformRotation:
              // The window speaks degrees and the stack radians, so 90 is stored as about 1.571.
              // Rotation and shear hold the rotate origin still if one is placed, otherwise the
              // rectangle's centre.
              if (std::isfinite(value.rotation))
                AlterSelectionTransform(
                    *this, storeUndo,
                    [r = value.rotation * kRadiansPerDegree](SelectTrackerTransformStack& t) { t.rotation = r; },
                    MakePreservePoint(PreserveRotateOrigin));
              break;
            case SelectionTransformSheerX:
              if (std::isfinite(value.sheerX))
                AlterSelectionTransform(*this, storeUndo,
                                        [v = value.sheerX](SelectTrackerTransformStack& t) { t.sheerX = v; },
                                        MakePreservePoint(PreserveRotateOrigin));
              break;
            case SelectionTransformSheerY:
              if (std::isfinite(value.sheerY))
                AlterSelectionTransform(*this, storeUndo,
                                        [v = value.sheerY](SelectTrackerTransformStack& t) { t.sheerY = v; },
                                        MakePreservePoint(PreserveRotateOrigin));
              break;
            default:
              break;
          }
        }
      },
      g_selectionTransformNotification);
}

SelectTracker::~SelectTracker() = default;

// Every call destroys the existing parts, so a pointer to a part must not be kept across it.
// Listeners are notified on both ways out, with or without a rectangle.
void SelectTracker::SetRectPreTransform(optional<RectF> rectangle, optional<SelectTrackerTransformStack> newStack) {
  if (newStack) {
    stack = *newStack;
  } else {
    stack = SelectTrackerTransformStack();
    stack.origin = rectangle ? Centre(*rectangle) : PointF{0, 0};
  }
  rect = rectangle;
  while (!parts.empty()) parts.pop_back();
  if (!rect) {
    FireSelectionTransformNotifications();
    return;
  }
  // One point, still empty, shared by the skew, rotate and rotate-origin parts and by the tracker:
  // what one of them sets, the others see. As it is made anew here, a placed rotate origin doesn't
  // outlive a rebuild.
  auto origin = std::make_shared<optional<PointF>>();
  // The push order fixes the index that callers pass to the forwarding methods: move 0, skews 1
  // and 2, flips 3 and 4, corners 5 to 8, rotate 9, rotate origin 10. These are not the
  // ESelectTrackerType values; corner 0 has index 5 but type 3.
  parts.push_back(MakeMoveTracker(*this));
  parts.push_back(MakeSkewXTracker(*this, origin));
  parts.push_back(MakeSkewYTracker(*this, origin));
  parts.push_back(MakeFlipTracker(*this, true));
  parts.push_back(MakeFlipTracker(*this, false));
  // Corner 3 goes before corner 2, the same order as in ESelectTrackerType.
  for (ESizeTracker corner : {SizeTrackerCorner0, SizeTrackerCorner1, SizeTrackerCorner3, SizeTrackerCorner2})
    parts.push_back(MakeSizeTracker(*this, corner));
  parts.push_back(MakeRotateTracker(*this, origin));
  parts.push_back(MakeRotateOriginTracker(*this, origin));
  rotateOrigin = origin;
  // Sent last, so that listeners who look at the tracker find its parts and rotate origin in
  // place.
  FireSelectionTransformNotifications();
}

// An empty argument means whatever document the delegate has now. The old state is copied first,
// the tracker rebuilt, and the two compared to decide whether the view needs redrawing.
void SelectTracker::UpdateSelection(optional<IDocument*> document) {
  if (delegate == nullptr) return;
  IDocument* own = delegate->GetDocument();
  if (own == nullptr || (document && *document != own)) return;
  // Must be read before the rebuild, because the area is computed from parts that the rebuild
  // destroys.
  const optional<RectF> before = CalculateTrackerRenderArea();
  const optional<RectF> oldRect = rect;
  const std::vector<RectF> oldObjectRects = objectRects;
  const bool oldSingleObject = singleObject;
  const SelectTrackerTransformStack oldStack = stack;
  // Also read early: the rebuild swaps in a fresh, empty point, and a placed origin that vanishes
  // has to be redrawn.
  const bool hadRotateOrigin = rotateOrigin && rotateOrigin->has_value();
  // The document's boxes when it keeps them: an insert's checks have bounded what it brought.
  PathBoundsCache* const kept = own->PathBounds();
  SelectTrackerUpdateResult result = SelectTrackerUpdate(*own, kept != nullptr ? kept : &boundsCache, true);
  singleObject = result.singleObject;
  // Passing no stack makes it neutral about the new centre. The transform window is told here even
  // when the comparison below finds nothing to redraw.
  SetRectPreTransform(result.bounds, {});
  objectRects = std::move(result.objectRects);
  // The same marks in the same place, as when a save announces the selection again:
  // nothing to redraw.
  if (rect == oldRect && objectRects == oldObjectRects && singleObject == oldSingleObject && stack == oldStack &&
      !hadRotateOrigin)
    return;
  // Both areas are needed: the old one to wipe the former frame, the new one to show it in its new
  // place.
  if (before) delegate->InvalidateView(before);
  if (const optional<RectF> after = CalculateTrackerRenderArea()) delegate->InvalidateView(after);
}

void SelectTracker::FireSelectionTransformNotifications() {
  IDocument* document = CurrentDocument();
  // This report goes out even without a delegate or an active selection tool, and its document may
  // then be null.
  if (!rect) {
    g_selectionTransformNotification.Notify(
        std::set<ESelectionTransformType>{SelectionTransformNothingSelected, SelectionTransformAvailability},
        SelectionTransformValue(), document, SelectionNotifyReport);
    return;
  }
  // With something selected, only a tracker whose selection tool is in the stack reports.
  if (delegate == nullptr || !delegate->SelectionToolIsInStack()) return;
  SelectionTransformValue value;
  value.scaleX = stack.scaleX;
  value.scaleY = stack.scaleY;
  // Width and height are those before the stack, sent beside the scale: a rectangle 100 wide at
  // scale 1.5 is reported as 100 and 1.5, not as 150.
  value.width = rect->width;
  value.height = rect->height;
  value.rotation = ReportedDegrees(stack.rotation);
  value.sheerX = stack.sheerX;
  value.sheerY = stack.sheerY;
  value.available = {SelectionTransformRotation, SelectionTransformSheerX, SelectionTransformSheerY};
  // Editable from a whole tenth of a millimetre, as when the size was reported rounded.
  if (Maths::RoundHalfAwayFromZero(rect->width) > 0) value.available.insert(SelectionTransformWidth);
  // A side of 0.4 rounds to 0 and can't be edited, while 0.5 rounds to 1 and can. A flat
  // horizontal line thus offers its width but not its height.
  if (Maths::RoundHalfAwayFromZero(rect->height) > 0) value.available.insert(SelectionTransformHeight);
  g_selectionTransformNotification.Notify(
      std::set<ESelectionTransformType>{SelectionTransformWidth, SelectionTransformHeight, SelectionTransformRotation,
                                        SelectionTransformSheerX, SelectionTransformSheerY,
                                        SelectionTransformAvailability},
      value, document, SelectionNotifyReport);
}

// Answers an EApplyChange value; ApplyAfterUndo tells the caller that StorePreUndo comes before
// ApplyChange.
std::int32_t SelectTracker::WillApplyChange(std::size_t index, const PointF& from, const PointF& to) {
  return PartAt(parts, index).WillApplyChange(from, to);
}

// from goes by reference because the part may move it; a drag has to pass the same variable again
// on its next step.
void SelectTracker::ApplyChange(std::size_t index, PointF& from, const PointF& to) {
  PartAt(parts, index).ApplyChange(from, to);
}

void SelectTracker::StorePreUndo(std::size_t index) { PartAt(parts, index).StorePreUndo(); }

// A part that doesn't override the setter drops the function, so the call does no harm on such an
// index.
void SelectTracker::SetPointAdjustFunction(std::size_t index, PointAdjustFunction function) {
  PartAt(parts, index).SetPointAdjustFunction(std::move(function));
}

void SelectTracker::SetPointAdjustConstrainedFunction(std::size_t index, PointAdjustFunction function) {
  PartAt(parts, index).SetPointAdjustConstrainedFunction(std::move(function));
}

// The upright box around the polygons of all parts that have one, widened by a margin; empty when
// no part has an area.
optional<RectF> SelectTracker::CalculateTrackerRenderArea() const {
  bool any = false;
  float left = 0, top = 0, right = 0, bottom = 0;
  for (const auto& part : parts) {
    const optional<std::vector<PointF>> area = part->GetAreaAsPolygon();
    if (!area) continue;
    for (const PointF& p : *area) {
      // The first point seeds all four edges. Starting from the zeros would stretch the box to the
      // document's origin: points between 100 and 120 would give a box from 0 to 120.
      if (!any) {
        left = right = p.x;
        top = bottom = p.y;
        any = true;
      }
      left = std::min(left, p.x);
      top = std::min(top, p.y);
      right = std::max(right, p.x);
      bottom = std::max(bottom, p.y);
    }
  }
  if (!any) return {};
  // Two view pixels turned into document units, or plainly 2 units when there is no delegate to
  // convert them.
  const float margin = delegate != nullptr ? Tools::ToolViewPixels(*delegate, 2) : 2;
  // The size grows by twice the margin because the corner moves back by one: 10 to 30 with margin
  // 2 becomes x 8, width 24.
  return RectF{left - margin, top - margin, right - left + 2 * margin, bottom - top + 2 * margin};
}

// Asks the parts in index order. An answer of 2 passes the question to the next part, any other
// ends the search, and 0 is returned if none takes it.
std::int32_t SelectTracker::Rotate45(EDryRun run) {
  for (const auto& part : parts) {
    if (auto* tool = dynamic_cast<ISelectionTool*>(part.get())) {
      const std::int32_t answer = tool->Rotate45(run);
      if (answer != 2) return answer;
    }
  }
  return 0;
}

// Only the address matters, as an identity to compare against; the cast merely fits it to the
// void* sender.
void* SelectTracker::GetSenderContext() {
  return const_cast<SelectTrackerDidChangeContext*>(&g_selectTrackerDidChangeContext);
}

IDocument* SelectTracker::CurrentDocument() const { return delegate != nullptr ? delegate->GetDocument() : nullptr; }

// The rotate origin is kept in document coordinates, after the stack, so the inverse takes it
// back: with a stack that only shifts by (10, 0), an origin at (30, 20) gives (20, 20). A
// collapsed stack has no inverse and falls back to the centre.
PointF SelectTracker::MakePreservePoint(EPreservePoint kind) const {
  if (kind == PreserveRotateOrigin && rotateOrigin && rotateOrigin->has_value()) {
    if (const optional<AffineTransform> inverse = Inverse(stack.ToAffineTransform()))
      return TransformPoint(*inverse, **rotateOrigin);
  }
  return rect ? Centre(*rect) : PointF{0, 0};
}

std::shared_ptr<SelectTracker> MakeSelectTracker() { return std::make_shared<SelectTracker>(); }

SelectTrackerUpdateResult SelectTrackerUpdate(CNode& root, PathBoundsCache* cache, bool kept) {
  std::vector<CNode*> selected;
  if (kept) {
    selected = SelectedPaths(root);
  } else {
    for (CNode& node : NodeRange(root))
      if (node.IsPathNode() && (node.GetFlags() & kNodeSelected) != 0) selected.push_back(&node);
  }
  SelectTrackerUpdateResult result;
  // Neither nothing nor one path forgets the kept boxes: the undo of a delete brings the
  // many back.
  if (selected.empty()) return result;
  // A single path skips the grouping and the cache, and leaves objectRects empty.
  if (selected.size() == 1) {
    result.singleObject = true;
    result.bounds = GetBBoxRecurse(*selected.front(), false, CMatrix3x3());
    return result;
  }
  // Paths whose group has all its paths selected stand for that group.
  struct Entry {
    // The path itself, or its parent when group is set.
    CNode* node;
    bool group;
    // Needed by std::unique below.
    bool operator==(const Entry&) const = default;
  };
  std::vector<Entry> entries;
  // Asked once a parent: a root of every selected shape would otherwise look at all its
  // children for each of them.
  std::unordered_map<const CNode*, bool> wholeParents;
  for (CNode* node : selected) {
    CNode* parent = node->GetParent();
    bool whole = parent != nullptr;
    if (whole) {
      // fresh is true only on a parent's first visit. The verdict starts as true, and one
      // unselected path among the direct children turns it false; children that aren't paths have
      // no say.
      const auto [known, fresh] = wholeParents.try_emplace(parent, true);
      if (fresh) {
        for (const auto& child : parent->GetKids())
          if (child->IsPathNode() && (child->GetFlags() & kNodeSelected) == 0) known->second = false;
      }
      whole = known->second;
    }
    entries.push_back(whole ? Entry{parent, true} : Entry{node, false});
  }
  // Merges neighbours only: three selected paths in a row from one whole group shrink to a single
  // entry.
  entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
  // Used only where cache isn't null, so the captured pointer needs no check inside.
  const std::function<optional<RectF>(const CNode&)> boxOf = [cache](const CNode& path) {
    return cache->BoundBox(path);
  };
  if (cache != nullptr) {
    // The boxes of thousands of paths changed at once are worked out on the cores. A
    // group's box asks only for the few of its paths that reach its edges.
    std::vector<const CNode*> asked;
    for (const Entry& entry : entries)
      if (!entry.group) asked.push_back(entry.node);
    cache->Prepare(asked);
  }
  for (const Entry& entry : entries) {
    optional<RectF> box;
    if (cache == nullptr)
      box = entry.group ? GetBoundBoxOfGroupDirectPathNodesOnly(*entry.node, false)
                        : GetBoundBox(*entry.node, false, CMatrix3x3());
    else
      box = entry.group ? GetBoundBoxOfGroupDirectPathNodesOnly(*entry.node, boxOf) : cache->BoundBox(*entry.node);
    // An entry without a box adds neither an object rectangle nor anything to the bounds.
    if (!box) continue;
    result.objectRects.push_back(*box);
    // The first box is taken as it is; uniting it with a zero rectangle would pull the bounds to
    // the origin.
    result.bounds = result.bounds ? Unite(*result.bounds, *box) : *box;
  }
  // Reached only with two or more selected paths, since both early returns leave before it.
  if (cache != nullptr) cache->EndPass();
  return result;
}

SelectTrackerUpdateResult SelectTrackerUpdate(IDocument& document, PathBoundsCache* cache, bool kept) {
  CNode* root = document.RootNode()->GetAsNode();
  // Without a root the default result has no bounds, which leaves the tracker without parts.
  return root != nullptr ? SelectTrackerUpdate(*root, cache, kept) : SelectTrackerUpdateResult();
}

optional<std::vector<PointF>> GetTrackerPolygonInDocCoords(const SelectTracker& tracker) {
  if (!tracker.rect) return {};
  const RectF& r = *tracker.rect;
  const AffineTransform m = tracker.stack.ToAffineTransform();
  // The order runs round the rectangle, and GetTrackerHandlePositions relies on it to pair
  // neighbours. Before the stack, {10, 20, 30, 40} gives (10, 20), (40, 20), (40, 60), (10, 60).
  return std::vector<PointF>{TransformPoint(m, PointF{r.x, r.y}), TransformPoint(m, PointF{r.x + r.width, r.y}),
                             TransformPoint(m, PointF{r.x + r.width, r.y + r.height}),
                             TransformPoint(m, PointF{r.x, r.y + r.height})};
}

std::vector<TrackerHandlePosition> GetTrackerHandlePositions(const std::vector<PointF>& c,
                                                             Tools::IToolDelegate& delegate) {
  std::vector<TrackerHandlePosition> handles;
  if (c.size() < 4) return handles;
  // Converted from view pixels, so the reach follows the zoom and stays the same on screen.
  const float radius = Tools::ToolViewPixels(delegate, 9);
  const auto mid = [](PointF a, PointF b) { return PointF{(a.x + b.x) / 2, (a.y + b.y) / 2}; };
  handles.push_back({SelectTrackerCorner0, c[0], radius, -1});
  handles.push_back({SelectTrackerCorner1, c[1], radius, -1});
  handles.push_back({SelectTrackerCorner2, c[2], radius, -1});
  handles.push_back({SelectTrackerCorner3, c[3], radius, -1});
  handles.push_back({SelectTrackerFlipUpDown, mid(c[0], c[1]), radius, -1});
  handles.push_back({SelectTrackerFlipLeftRight, mid(c[3], c[0]), radius, -1});
  // Three sides carry a middle handle; the side c2-c3 has none. All handles start at -1 until
  // CalculateTrackerHandleVisibility decides.
  handles.push_back({SelectTrackerRotate, mid(c[1], c[2]), radius, -1});
  return handles;
}

// Types are tried in the order they should vanish, and one that touches a handle still visible is
// hidden with its companions. Take a 30 by 30 square with radius 9: the rotate handle is 15 from
// c1, within the reach of 18, and goes; the flips are 15 from a corner and go together; the
// corners are 30 apart and stay. With a side of 15 the corners would go too.
void CalculateTrackerHandleVisibility(std::vector<TrackerHandlePosition>& handles) {
  // Corner2 is the upper bound because it has the highest value of the four, 6, above Corner3 with
  // 5. Reordering the enum would break this test.
  const auto isCorner = [](ESelectTrackerType t) { return t >= SelectTrackerCorner0 && t <= SelectTrackerCorner2; };
  const auto isFlip = [](ESelectTrackerType t) { return t == SelectTrackerFlipUpDown || t == SelectTrackerFlipLeftRight; };
  // t and u give way together.
  const auto companions = [&](ESelectTrackerType t, ESelectTrackerType u) {
    return t == u || (isCorner(t) && isCorner(u)) || (isFlip(t) && isFlip(u));
  };
  // Starts afresh each time, so the result doesn't depend on an earlier call.
  for (TrackerHandlePosition& h : handles) h.visible = 1;
  for (ESelectTrackerType t : {SelectTrackerRotate, SelectTrackerFlipLeftRight, SelectTrackerFlipUpDown,
                               SelectTrackerCorner0, SelectTrackerCorner1, SelectTrackerCorner2, SelectTrackerCorner3}) {
    const auto first = std::find_if(handles.begin(), handles.end(), [t](const auto& h) { return h.type == t; });
    if (first == handles.end() || first->visible == 0) continue;
    const TrackerHandlePosition h = *first;
    for (const TrackerHandlePosition& r : handles) {
      // A handle already hidden takes up no room and can't push out another.
      if (r.type == t || r.visible != 1) continue;
      const double dx = double(r.position.x) - h.position.x, dy = double(r.position.y) - h.position.y;
      const double reach = double(r.radius) + h.radius;
      // Squares are compared to avoid a root. Circles that just touch count as crowded: distance
      // 18 with radii 9 and 9 is 324 <= 324.
      if (dx * dx + dy * dy <= reach * reach) {
        for (TrackerHandlePosition& other : handles)
          if (companions(t, other.type)) other.visible = 0;
        break;
      }
    }
  }
}

// The index is checked first, so a bad one throws even when nothing is selected. Opposite corners
// share one diagonal, and parts other than corners have none.
optional<std::pair<PointF, PointF>> GetTrackerProportionalLine(const SelectTracker& tracker, std::size_t index) {
  if (index >= tracker.parts.size()) throw std::out_of_range("select tracker part index");
  if (!tracker.rect) return {};
  const RectF& r = *tracker.rect;
  const AffineTransform m = tracker.stack.ToAffineTransform();
  switch (tracker.parts[index]->GetTrackerType()) {
    case SelectTrackerCorner0:
    case SelectTrackerCorner2:
      return std::pair{TransformPoint(m, PointF{r.x, r.y}), TransformPoint(m, PointF{r.x + r.width, r.y + r.height})};
    case SelectTrackerCorner1:
    case SelectTrackerCorner3:
      return std::pair{TransformPoint(m, PointF{r.x + r.width, r.y}), TransformPoint(m, PointF{r.x, r.y + r.height})};
    default:
      return {};
  }
}

void AlterSelectionTransform(SelectTracker& tracker, const std::function<void()>& storeUndo,
                             const std::function<void(SelectTrackerTransformStack&)>& change, PointF keep) {
  // Without a rectangle, delegate or document nothing happens at all: neither change nor storeUndo
  // is called.
  if (!tracker.rect || tracker.delegate == nullptr || tracker.CurrentDocument() == nullptr) return;
  const AffineTransform before = tracker.stack.ToAffineTransform();
  change(tracker.stack);
  const AffineTransform after = tracker.stack.ToAffineTransform();
  // The kept point is followed through the stack before and after the change, and the drift is
  // taken out of the translation. If it went from (50, 50) to (80, 50), the translation gets -30
  // in x.
  const PointF k0 = TransformPoint(before, keep), k1 = TransformPoint(after, keep);
  tracker.stack.translation.x += k0.x - k1.x;
  tracker.stack.translation.y += k0.y - k1.y;
  // A collapsed starting matrix can't be inverted, so no step leads from it to the new one. The
  // stack keeps the change, but no undo is stored and the document stays untouched.
  if (Determinant(before) == 0) return;
  // Computed again because the translation was corrected after the previous matrix was taken.
  const AffineTransform now = tracker.stack.ToAffineTransform();
  // Must run before the document changes, or the stored state would already contain the step. An
  // empty function is allowed.
  if (storeUndo) storeUndo();
  // The paths already carry the earlier transform, so only the step between the two matrices is
  // applied: going from scale 2 to 3 stretches them by 1.5.
  ApplyStepToDocument(tracker, before, now);
}

}  // namespace KyvSoftware::RorodIdev
