#pragma once
// The uncommitted list of corner and curve points that a point tool builds or reshapes on
// the canvas, in document units, with one pending edit that previews what the next click
// would do. It knows nothing of the drawing document; its owner turns the finished list
// into document changes. Hit tolerances are 4 view pixels, asked of the delegate afresh
// each time so that a zoom change takes effect at once.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "document/canvas/DrawContext.h"
#include "document/canvas/Tool.h"
#include "draw/Matrix3x3.h"
#include "fundamentals/Optional.h"
#include "tools/MouseTracking.h"

namespace KyvSoftware::Tools {

class PointDrawEdit {
 public:
  // A position and its corner flag: 1 corner, 0 curve.
  using Entry = KyvCurveEntry;

  enum class EGetPointsCornersMode : std::uint32_t {
    Copy = 0,
    TakeOut = 1,          // the list moves out and the model's list is left empty
    WithPendingEdit = 2,  // a copy with the pending edit applied, as drawn
  };

  enum class EPending : std::uint32_t {
    None = 0,
    Add = 1,     // append the pending entry
    Insert = 2,  // insert the pending entry before the pending index
    Remove = 3,  // remove the entry at the pending index
  };

  // Tolerances are document units; a point is near when strictly closer than them.
  class Points {
   public:
    void Reset();
    // The last entry near p; clears the pending edit on a hit.
    optional<unsigned> HitTest(const PointF& p, const float& tolerance);
    // At least 4 entries whose first and last positions are exactly equal.
    bool IsClosed() const;
    // The first position when p, added to 3 or more entries, would close the list.
    optional<PointF> CanCloseOnAdd(PointF p, const float& tolerance) const;
    // Where p snaps when the last entry is moved near the first or the first near the last.
    optional<PointF> CanCloseOnEdit(unsigned index, PointF p, const float& tolerance) const;
    // The last entry copied over the first (4 or more entries); the pending edit stays.
    void Close();
    // Nothing on a closed list; near the first of 3 or more entries a copy of the first.
    void AddPoint(bool corner, PointF p, const float& tolerance);
    void EditPoint(unsigned index, Entry entry, const float& tolerance);
    void InsertPoint(unsigned index, bool corner, PointF p);
    void DeletePoint(unsigned index);
    std::vector<Entry> GetPointsCorners(EGetPointsCornersMode mode);

    std::vector<Entry> entries;
    EPending pendingKind = EPending::None;
    std::uint32_t pendingIndex = 0;
    Entry pendingEntry{};
  };

  explicit PointDrawEdit(bool highlightFirst);
  PointDrawEdit(const PointDrawEdit&) = delete;
  PointDrawEdit& operator=(const PointDrawEdit&) = delete;
  ~PointDrawEdit();

  optional<unsigned> HitTest(const PointF& p);
  // The highest index within tolerance (not the nearest); records its removal.
  optional<unsigned> GetNearestPoint(const PointF& p, float tolerance);
  // The index a point inserted on the nearest segment would take, at any distance;
  // records the insert. Nothing for fewer than 2 entries.
  optional<unsigned> GetNearestLine(bool corner, const PointF& p);
  // Whether a click at p closes the list; records the add of a copy of the first entry.
  bool CanClose(PointF p);
  // False on a closed list; otherwise records the add of (p, corner).
  bool CanAddPoint(bool corner, PointF p);
  void AddPoint(bool corner, PointF p);
  void InsertPoint(unsigned index, bool corner, PointF p);
  void DeletePoint(unsigned index);
  bool IsClosed() const;

  // A drag of one entry; toggle flips the corner flag it had at MouseDown.
  void MouseDown(PointF p, unsigned long index);
  void MouseDrag(PointF p, unsigned long index, bool toggle);
  void MouseUp(PointF p, unsigned long index, bool toggle);
  // Snaps as an edit that could close the list, and keeps a list closed at MouseDown closed.
  void EditPoint(unsigned index, Entry entry);

  void OnCaptureChanged();
  // What Draw covers, 8 view pixels to spare; nothing for an empty preview.
  optional<RectF> CalculateRenderArea();
  void Draw(IDrawContext& context);

  // Appended to the given lists; corners are 0 or 1.
  void GetPoints(std::vector<PointF>& points, std::vector<std::int32_t>& corners, EGetPointsCornersMode mode);
  std::vector<PointF> GetPoints(EGetPointsCornersMode mode);

  // An add function that stages points mapped through m, and a commit function that
  // replaces the list with the staged points (an empty staging leaves it alone).
  std::pair<std::function<void(PointF, bool)>, std::function<void()>> MakeBuilder(RorodIdev::CMatrix3x3 m);

  bool highlightFirst;
  IToolDelegate* delegate = nullptr;  // set by the owning tool
  Points points;
  std::unique_ptr<IMouseTracking> tracking;  // the owner's; never made here
  Entry dragStart{};
  bool dragStartClosed = false;

 private:
  float ViewPixels(float n) const;
};

}  // namespace KyvSoftware::Tools
