/*
 * Keeps the editable point list and previews a click before it is made. The query methods of
 * PointDrawEdit record a pending edit in Points, which GetPointsCorners applies to a copy for Draw
 * and CalculateRenderArea, while the list itself stays untouched. The methods that really change
 * the list then discard the pending edit in most cases. A closed shape is stored as a list whose
 * last position repeats the first exactly, and snapping, Close and the drag code all work to keep
 * that equality. A drag needs MouseDown first, since later moves build on the entry and closed
 * state saved there.
 */
#include "tools/PointDrawEdit.h"

#include <cmath>

#include "maths/CurveHitTest.h"

namespace KyvSoftware::Tools {

namespace {

constexpr float kHitPixels = 4;

float Distance(PointF a, PointF b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Strict, so a tolerance of zero matches nothing, not even an equal point.
bool Near(PointF a, PointF b, float tolerance) { return Distance(a, b) < tolerance; }

unsigned char Flag(bool corner) { return corner ? 1 : 0; }

// Alpha comes first, so {1, 0, 0, 0} is opaque black.
const Color kWhite{1, 1, 1, 1};
const Color kBlack{1, 0, 0, 0};
const Color kHighlight{1, 1, 165 / 255.0f, 0};

}  // namespace

// The list.

void PointDrawEdit::Points::Reset() {
  entries.clear();
  pendingKind = EPending::None;
}

optional<unsigned> PointDrawEdit::Points::HitTest(const PointF& p, const float& tolerance) {
  // Walks from the end because Draw paints later markers over earlier ones, so the topmost marker
  // wins. On a closed list the shared point is therefore reported as the last index, not 0.
  for (std::size_t i = entries.size(); i-- > 0;) {
    if (Near(entries[i].first, p, tolerance)) {
      pendingKind = EPending::None;
      return static_cast<unsigned>(i);
    }
  }
  return {};
}

bool PointDrawEdit::Points::IsClosed() const {
  // Three points and the repeated first make the smallest closed list. Exact comparison works
  // because closing copies the position instead of computing it.
  if (entries.size() < 4) return false;
  const PointF& first = entries.front().first;
  const PointF& last = entries.back().first;
  return first.x == last.x && first.y == last.y;
}

optional<PointF> PointDrawEdit::Points::CanCloseOnAdd(PointF p, const float& tolerance) const {
  // Three entries suffice here, as the added one becomes the fourth that IsClosed asks for.
  if (entries.size() >= 3 && Near(entries.front().first, p, tolerance)) return entries.front().first;
  return {};
}

optional<PointF> PointDrawEdit::Points::CanCloseOnEdit(unsigned index, PointF p, const float& tolerance) const {
  if (entries.size() < 4) return {};
  // Returns the opposite end's own position, not p, so that the two ends compare equal afterwards.
  if (index == entries.size() - 1 && Near(entries.front().first, p, tolerance)) return entries.front().first;
  if (index == 0 && Near(entries.back().first, p, tolerance)) return entries.back().first;
  return {};
}

void PointDrawEdit::Points::Close() {
  // The last entry wins, flag included. An edit of the shared point must therefore go to the last
  // index, the one hit testing returns.
  if (entries.size() >= 4) entries.front() = entries.back();
}

void PointDrawEdit::Points::AddPoint(bool corner, PointF p, const float& tolerance) {
  if (IsClosed()) return;
  // On closing, the copy takes the first entry's flag as well, and the corner argument is ignored.
  if (CanCloseOnAdd(p, tolerance))
    entries.push_back(entries.front());
  else
    entries.push_back({p, Flag(corner)});
  pendingKind = EPending::None;
}

void PointDrawEdit::Points::EditPoint(unsigned index, Entry entry, const float& tolerance) {
  pendingKind = EPending::None;
  if (index >= entries.size()) return;
  // Only the position snaps; the corner flag is the caller's. An index beyond the list changes
  // nothing, though the pending edit is already gone.
  const optional<PointF> snapped = CanCloseOnEdit(index, entry.first, tolerance);
  entries[index] = {snapped ? *snapped : entry.first, entry.second};
}

void PointDrawEdit::Points::InsertPoint(unsigned index, bool corner, PointF p) {
  // An index past the end appends.
  if (index > entries.size()) index = static_cast<unsigned>(entries.size());
  entries.insert(entries.begin() + index, Entry{p, Flag(corner)});
  pendingKind = EPending::None;
}

void PointDrawEdit::Points::DeletePoint(unsigned index) {
  if (index < entries.size()) entries.erase(entries.begin() + index);
  pendingKind = EPending::None;
}

std::vector<PointDrawEdit::Entry> PointDrawEdit::Points::GetPointsCorners(EGetPointsCornersMode mode) {
  if (mode == EGetPointsCornersMode::TakeOut) {
    std::vector<Entry> out = std::move(entries);
    // A moved-from vector has an unspecified content, so it is cleared explicitly. The pending
    // edit survives a TakeOut; Reset drops both.
    entries.clear();
    return out;
  }
  std::vector<Entry> copy = entries;
  if (mode != EGetPointsCornersMode::WithPendingEdit) return copy;
  // The index belongs to the list as it was when the edit was recorded; one that no
  // longer fits is skipped.
  switch (pendingKind) {
    case EPending::Add:
      copy.push_back(pendingEntry);
      break;
    case EPending::Insert:
      // An insert may sit at the very end, hence the inclusive bound, whereas a removal needs an
      // existing entry.
      if (pendingIndex <= copy.size()) copy.insert(copy.begin() + pendingIndex, pendingEntry);
      break;
    case EPending::Remove:
      if (pendingIndex < copy.size()) copy.erase(copy.begin() + pendingIndex);
      break;
    case EPending::None:
      break;
  }
  return copy;
}

// The model.

PointDrawEdit::PointDrawEdit(bool highlightFirst) : highlightFirst(highlightFirst) {}

PointDrawEdit::~PointDrawEdit() = default;

float PointDrawEdit::ViewPixels(float n) const {
  // Without a delegate there is no zoom to ask for, and n is taken as document units.
  return delegate != nullptr ? ToolViewPixels(*delegate, n) : n;
}

optional<unsigned> PointDrawEdit::HitTest(const PointF& p) { return points.HitTest(p, ViewPixels(kHitPixels)); }

optional<unsigned> PointDrawEdit::GetNearestPoint(const PointF& p, float tolerance) {
  for (std::size_t i = points.entries.size(); i-- > 0;) {
    if (Near(points.entries[i].first, p, tolerance)) {
      // A recorded removal changes the previewed line only; the entry leaves the list when
      // DeletePoint is called. A miss keeps the earlier pending edit.
      points.pendingKind = EPending::Remove;
      points.pendingIndex = static_cast<std::uint32_t>(i);
      return static_cast<unsigned>(i);
    }
  }
  return {};
}

optional<unsigned> PointDrawEdit::GetNearestLine(bool corner, const PointF& p) {
  const std::vector<Entry>& entries = points.entries;
  const optional<Maths::CurveHit> hit = Maths::KyvCurveHitTest(
      [&](unsigned i) { return entries[i].first; }, [&](unsigned i) { return entries[i].second != 0; },
      static_cast<unsigned>(entries.size()), p);
  if (!hit) return {};
  // Segment 0 joins entries 0 and 1, so a point placed on it goes in at index 1.
  const unsigned index = hit->segmentIndex + 1;
  points.pendingKind = EPending::Insert;
  points.pendingIndex = index;
  points.pendingEntry = {p, Flag(corner)};
  return index;
}

bool PointDrawEdit::CanClose(PointF p) {
  if (points.IsClosed() || points.entries.size() < 3) return false;
  if (!Near(points.entries.front().first, p, ViewPixels(kHitPixels))) return false;
  points.pendingKind = EPending::Add;
  // Copying the first entry makes the preview end exactly where AddPoint would close the list. A
  // false answer leaves the earlier pending edit in place.
  points.pendingEntry = points.entries.front();
  return true;
}

bool PointDrawEdit::CanAddPoint(bool corner, PointF p) {
  if (points.IsClosed()) return false;
  points.pendingKind = EPending::Add;
  // Records p unsnapped; the preview of a closing click comes from CanClose.
  points.pendingEntry = {p, Flag(corner)};
  return true;
}

void PointDrawEdit::AddPoint(bool corner, PointF p) { points.AddPoint(corner, p, ViewPixels(kHitPixels)); }

void PointDrawEdit::InsertPoint(unsigned index, bool corner, PointF p) { points.InsertPoint(index, corner, p); }

void PointDrawEdit::DeletePoint(unsigned index) { points.DeletePoint(index); }

bool PointDrawEdit::IsClosed() const { return points.IsClosed(); }

void PointDrawEdit::MouseDown(PointF, unsigned long index) {
  if (index < points.entries.size()) dragStart = points.entries[index];
  // Remembered now because moving one end during the drag breaks the equality that IsClosed looks
  // for. The value holds until the next MouseDown.
  dragStartClosed = points.IsClosed();
}

void PointDrawEdit::MouseDrag(PointF p, unsigned long index, bool toggle) {
  // Derived from the flag at the start of the drag, not the current one, so repeated moves with
  // toggle held do not flip it back and forth. A curve point stays a corner while toggle is true
  // and turns back to a curve when it is released.
  const unsigned char flag = toggle ? (dragStart.second == 0 ? 1 : 0) : dragStart.second;
  EditPoint(static_cast<unsigned>(index), {p, flag});
}

void PointDrawEdit::MouseUp(PointF p, unsigned long index, bool toggle) { MouseDrag(p, index, toggle); }

void PointDrawEdit::EditPoint(unsigned index, Entry entry) {
  points.EditPoint(index, entry, ViewPixels(kHitPixels));
  // The shared end of a closed list moves as one point.
  if (dragStartClosed && points.entries.size() >= 4) points.Close();
}

void PointDrawEdit::OnCaptureChanged() {
  if (tracking) tracking->OnCaptureChanged();
}

optional<RectF> PointDrawEdit::CalculateRenderArea() {
  const std::vector<Entry> shown = points.GetPointsCorners(EGetPointsCornersMode::WithPendingEdit);
  if (shown.empty()) return {};
  // The curve bounds need a line; a single point covers only itself.
  optional<RectF> bounds = shown.size() >= 2 ? GetBounds(Shape::FromKyvCurve(shown, false), {})
                                             : optional<RectF>(RectF{shown[0].first.x, shown[0].first.y, 0, 0});
  if (!bounds) return {};
  const float margin = ViewPixels(8);
  // Moving the origin back by one margin takes two margins of extra size to clear the far side as
  // well.
  return RectF{bounds->x - margin, bounds->y - margin, bounds->width + 2 * margin, bounds->height + 2 * margin};
}

void PointDrawEdit::Draw(IDrawContext& context) {
  const float px1 = ViewPixels(1), px2 = ViewPixels(2), px8 = ViewPixels(8);
  const std::vector<Entry> shown = points.GetPointsCorners(EGetPointsCornersMode::WithPendingEdit);
  if (shown.size() >= 2) {
    const Shape line = Shape::FromKyvCurve(shown, false);
    // The wider white stroke goes first and shows as a rim around the black one, which keeps the
    // line visible on dark artwork.
    context.RenderShape(line, RenderProperties::Stroke(kWhite, px2));
    context.RenderShape(line, RenderProperties::Stroke(kBlack, px1));
  }
  // Markers for the real entries only, so a pending edit shows as a line without one.
  const std::vector<Entry>& entries = points.entries;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    Shape marker;
    if (entries[i].second != 0)
      marker.rectCtr = DCRectCtr{entries[i].first, {px8, px8}, {}};
    else
      marker.ellipse = DCEllipse{entries[i].first, {px8, px8}, {}};
    marker.closed = true;
    RenderProperties properties = RenderProperties::Stroke(kBlack, px1);
    // The first marker lights up from 3 entries on, the count at which a click on it can close the
    // list. Once closed, the last marker covers it.
    properties.fill = (i == 0 && highlightFirst && entries.size() >= 3) ? kHighlight : kWhite;
    context.RenderShape(marker, properties);
  }
}

void PointDrawEdit::GetPoints(std::vector<PointF>& out, std::vector<std::int32_t>& corners,
                              EGetPointsCornersMode mode) {
  // Asking for TakeOut here empties the model's list too; in the overload below the corner flags
  // are then lost with it.
  for (const Entry& entry : points.GetPointsCorners(mode)) {
    out.push_back(entry.first);
    corners.push_back(entry.second != 0 ? 1 : 0);
  }
}

std::vector<PointF> PointDrawEdit::GetPoints(EGetPointsCornersMode mode) {
  std::vector<PointF> out;
  for (const Entry& entry : points.GetPointsCorners(mode)) out.push_back(entry.first);
  return out;
}

std::pair<std::function<void(PointF, bool)>, std::function<void()>> PointDrawEdit::MakeBuilder(
    RorodIdev::CMatrix3x3 m) {
  // Both functions share this buffer, so it lives as long as either of them or a copy does.
  auto staging = std::make_shared<std::vector<Entry>>();
  auto add = [staging, m](PointF p, bool corner) {
    // Applies the first two rows of m, stored row by row, with no perspective division: {1, 0, 5,
    // 0, 1, 7, ...} takes (2, 3) to (7, 10).
    staging->push_back({{m[0] * p.x + m[1] * p.y + m[2], m[3] * p.x + m[4] * p.y + m[5]}, Flag(corner)});
  };
  // Captures this, so the commit function must not be called after the model is destroyed.
  // Clearing the buffer afterwards lets the same pair stage a new list, and the pending edit is
  // left as it was.
  auto commit = [staging, this] {
    if (staging->empty()) return;
    points.entries = std::move(*staging);
    staging->clear();
  };
  return {add, commit};
}

}  // namespace KyvSoftware::Tools
