/*
 * Turns a filled shape into stitches: an optional underlay first, then the cover rows in one
 * density, a density gradient or a colour gradient. PrepareStitches can work out the underlay and
 * single-density rows beforehand without a stitch context; Generate then sews that plan, or
 * computes whatever the plan does not hold. Each set of rows goes through a FillShape in a fixed
 * order: rotate, scan, group, thin out the lines, set the pattern, stitch the groups. The needle
 * points are then shifted so that the fill's own start point falls on the intended point of the
 * shape. Gradients are computed while sewing, and a colour gradient also depends on the thread the
 * context used last.
 */
#include "designobjects/fillobjects/FillStitch.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "designobjects/base/FillShapePreparation.h"
#include "designobjects/engines/CurveRep.h"
#include "designobjects/engines/FillShape.h"
#include "designobjects/engines/FillsTooLargeWatch.h"
#include "designobjects/engines/GradientDistribution.h"
#include "designobjects/engines/StitchManager.h"
#include "designobjects/engines/UnderlaySkeleton.h"
#include "designobjects/engines/UserFills.h"
#include "fundamentals/ThreadScratch.h"
#include "maths/PlanarGeometry.h"
#include "maths/PolygonIntersect.h"
#include "maths/PolygonOffset.h"
#include "maths/Rounding.h"

namespace ShapeListObjects {

namespace {

using KyvSoftware::FillShape;
using KyvSoftware::Maths::RoundHalfAwayFromZero;
using KyvSoftware::Zr4::Equal_Simple;

// Underlay rows stay this far inside the fill's outline.
constexpr int kUnderlayInset = 15;
// Closer than this, a stitch needs no tie, trim and positioning stitch to get there.
constexpr double kConnectDistance = 40.0;
// Compared with the area of a shape's first contour alone, without taking off its holes; a smaller
// shape gets no underlay rows.
constexpr double kMinimumUnderlayArea = 30.0;

// The subtraction is done in doubles, so coordinates far apart cannot overflow an integer.
double Distance(PointI a, PointI b) { return std::hypot(double(a.x) - b.x, double(a.y) - b.y); }

PointI Add(PointI a, PointI b) { return {a.x + b.x, a.y + b.y}; }
PointI Sub(PointI a, PointI b) { return {a.x - b.x, a.y - b.y}; }

// A fill's spans, groups, outline and needle points grow a piece at a time on every core
// at once: they grow in memory kept on the thread, and a plan takes a copy of just the
// needle points' size.
struct FillScratch {
  KyvSoftware::FillShapeMemory memory;
  static constexpr std::size_t kKeptBytes = std::size_t{1} << 20;
  std::size_t HeldBytes() const { return memory.HeldBytes(); }
};

// Lends the thread's working memory to a fresh fill for its life in the plan's making.
class LentFillMemory {
 public:
  // The fill must be declared before this guard: locals are destroyed in reverse order, so the
  // memory is handed back while the fill still exists. This holds on early returns and on a
  // continue inside a loop too.
  explicit LentFillMemory(FillShape& fill) : m_fill(fill) { m_fill.TakeMemory(m_scratch->memory); }
  ~LentFillMemory() { m_fill.GiveBackMemory(m_scratch->memory); }
  LentFillMemory(const LentFillMemory&) = delete;
  LentFillMemory& operator=(const LentFillMemory&) = delete;

 private:
  // Declared as a member so that it outlives the destructor's body, which still writes to it.
  const KyvSoftware::ThreadScratch<FillScratch> m_scratch;
  FillShape& m_fill;
};

// A fill's scaled outline and the underlay's shapes, kept on the thread for its next fill.
struct OutlineScratch {
  // The first three vectors hold the whole outline with its contours back to back; the shape ones
  // hold one underlay shape at a time and are refilled for the next.
  std::vector<PointI> points, shapePoints;
  std::vector<std::int32_t> kinds, sizes, shapeKinds, shapeSizes;
  static constexpr std::size_t kKeptBytes = std::size_t{1} << 17;
  // Counts capacity, not size, because a cleared vector still holds its memory.
  std::size_t HeldBytes() const {
    return (points.capacity() + shapePoints.capacity()) * sizeof(PointI) +
           (kinds.capacity() + sizes.capacity() + shapeKinds.capacity() + shapeSizes.capacity()) *
               sizeof(std::int32_t);
  }
};

// A plan's moved needle points and their split, made on every core at once.
struct SplitScratch {
  std::vector<PointI> points, after;
  static constexpr std::size_t kKeptBytes = std::size_t{1} << 18;
  std::size_t HeldBytes() const { return (points.capacity() + after.capacity()) * sizeof(PointI); }
};

// The fill's needle points moved by shift into rows, split after the first where asked and
// every point has its maximum (a plan short of them keeps the plain form and its error).
// The moved points are only read once, for the split: they stay on the thread.
template <class Rows>
void MoveNeedlePoints(const FillShape& fill, PointI shift, bool split, Rows& rows) {
  // The split form reads the first point without a check, so callers must pass a fill with at
  // least one needle point; both callers here return or continue on an empty one. With 5 points
  // and 5 maxima the rows are split; with 5 points and 4 maxima they are copied plainly.
  if (split && fill.needleMaxLengths.size() >= fill.needlePoints.size()) {
    const KyvSoftware::ThreadScratch<SplitScratch> scratch;
    std::vector<PointI>& points = scratch->points;
    std::vector<PointI>& after = scratch->after;
    points.clear();
    after.clear();
    for (const PointI& p : fill.needlePoints) points.push_back(Add(p, shift));
    // The result is built in the thread's memory, where it may grow freely, and copied into the
    // plan once its size is known.
    CStitchManager::SplitPointSetAfterFirst(points.data(), fill.needleMaxLengths.data(), points.size(), after);
    rows.split = true;
    rows.first = points.front();
    rows.firstMaxLength = fill.needleMaxLengths.front();
    rows.afterFirst.assign(after.begin(), after.end());
    return;
  }
  rows.points.reserve(fill.needlePoints.size());
  for (const PointI& p : fill.needlePoints) rows.points.push_back(Add(p, shift));
  rows.maxLengths.assign(fill.needleMaxLengths.begin(), fill.needleMaxLengths.end());
}

// Types 2 and 3 have their own spacing; type 1 and any unlisted type get 15.
int UnderlaySpacing(std::uint32_t type) {
  switch (type) {
    case 2:
      return 12;
    case 3:
      return 10;
    default:
      return 15;
  }
}

// Pairs the push with a pop in the destructor, so Generate may return early without leaving its
// object on the context's stack.
class ObjectScope {
 public:
  ObjectScope(ICreateStitchesContext& ctx, const MyObject* object) : m_ctx(ctx) {
    ctx.PushCurrentObject(object);
  }
  ~ObjectScope() { m_ctx.PopCurrentObject(); }
  ObjectScope(const ObjectScope&) = delete;
  ObjectScope& operator=(const ObjectScope&) = delete;

 private:
  ICreateStitchesContext& m_ctx;
};

// Writes the rows of the gradient fills. If either list is empty nothing is sewn.
void WriteNeedlePtsToContext(ICreateStitchesContext& ctx, const std::vector<double>& maxLengths,
                             const std::vector<PointI>& points, PointI offset) {
  if (maxLengths.empty() || points.empty()) return;
  std::vector<PointI> moved;
  moved.reserve(points.size());
  for (const PointI& p : points) moved.push_back(Add(p, offset));
  CStitchManager::StitchOutPutPointSet(ctx, moved, maxLengths);
}

// Moves the needle to a point between underlay pieces. With secure set, a gap above 40 after a
// normal stitch is tied off, trimmed and tied in again; otherwise a single normal stitch bridges
// it. From (0, 0), the point (30, 40) is 50 away and is trimmed, while (24, 32) is exactly 40 away
// and is simply sewn to.
void MakeConnectionInUnderlay(ICreateStitchesContext& ctx, PointI point, double /*unused*/,
                              bool secure) {
  CEmbStitch recent;
  if (secure && ctx.GetRecentStitches(1, &recent) == 1 && recent.type == EmbStitchType::Normal &&
      Distance(recent.position, point) > kConnectDistance) {
    CStitchManager::AutoTieStitch(ctx, nullptr);
    // Uses the position read before the tie was added, so the trim sits where the last underlay
    // stitch ended.
    ctx.Add(CEmbStitch(recent.position, EmbStitchType::Trim, true, true));
    ctx.Add(CEmbStitch(point, EmbStitchType::Normal, true, false));
    CStitchManager::AutoTieStitch(ctx, nullptr);
    return;
  }
  ctx.Add(CEmbStitch(point, EmbStitchType::Normal, true, false));
}

// False when the context has no colour yet; callers must then not rely on the thread.
bool RecentThread(const ICreateStitchesContext& ctx, CEmbThread& thread) {
  return ctx.GetRecentColours(1, &thread) == 1;
}

// A colour change just made is taken back so that the next one replaces it.
void DropTrailingColourChange(ICreateStitchesContext& ctx) {
  CEmbStitch recent;
  if (ctx.GetRecentStitches(1, &recent) == 1 && recent.type == EmbStitchType::ColourChange) {
    // The stitch and the colour are popped together, so that the two lists stay in step.
    ctx.PopRecentStitches(1);
    ctx.PopRecentColours(1);
  }
}

}  // namespace

// The lock lives until the function returns, so the change is made while it is held.
void SFillStitch::BumpUserFillsDB() {
  KyvSoftware::IUserFills::Lock lock;
  lock.get()->BumpForPossibleFillDbChange();
}

// Turns an index outside the outline into 0: with 4 points, both 4 and -1 give 0. An empty outline
// also gives 0, which is no valid index there, so callers test for points before using the result.
int SFillStitch::SafeStartIndex() const {
  const MyObjShapeWithHoles* shape = GetShape();
  if (shape == nullptr || !shape->outline) return 0;
  const auto count = static_cast<std::int64_t>(shape->outline->points.size());
  return shape->startIndex >= 0 && shape->startIndex < count ? shape->startIndex : 0;
}

// Markers count as threads only for a colour gradient. For other density types the count is 0 even
// if markers are held, which makes the two accessors below refuse every index.
unsigned SFillStitch::GetInternalThreadCount() const {
  return densityData.type == Properties::FillDensityData2::eMultiColour
             ? static_cast<unsigned>(densityData.markers.size())
             : 0;
}

KyvSoftware::optional<CEmbThread> SFillStitch::GetInternalThreadAt(unsigned index) const {
  if (index >= GetInternalThreadCount()) return {};
  return densityData.markers[index].thread;
}

// Marks the object dirty only when a thread was really set; an index out of range changes nothing.
// Generate clears the mark again.
bool SFillStitch::SetInternalThreadAt(unsigned index, const CEmbThread& thread) {
  if (index >= GetInternalThreadCount()) return false;
  densityData.markers[index].thread = thread;
  SetDirty(true);
  return true;
}

// Underlay worked out ahead of sewing, in the coordinates of the scaled shape.
struct SFillStitch::UnderlayPlan {
  // The outline's scaled start point; the underlay is joined to it at the beginning and returns to
  // it at the end.
  PointI start{0, 0};
  // The rows of each underlay shape that gives any, already moved onto the shape.
  struct Rows {
    std::vector<PointI> points;
    std::vector<double> maxLengths;
    // Or, where split, the first point and its maximum with the stitches after it, which
    // depend on the points alone; points and maxLengths are then empty.
    bool split = false;
    PointI first{0, 0};
    double firstMaxLength = 0;
    std::vector<PointI> afterFirst;
  };
  // An entry is added only when its fill gave needle points, so SewUnderlay can read the first
  // point of each without a check.
  std::vector<Rows> shapes;
};

// Cover rows of a single-density fill, with the reason when there are none.
struct SFillStitch::NormalPlan {
  // TooLarge is carried in the plan and noted when the plan is sewn, not while it is made. Sewn
  // means the area could be scanned, even if no stitch came of it.
  enum Outcome { NoArea, TooLarge, Sewn } outcome = NoArea;
  // Moved onto the shape; empty when the rows give no stitch.
  std::vector<PointI> points;
  std::vector<double> maxLengths;
  // Or, where split, the first point and its maximum with the stitches after it, which
  // depend on the points alone; points and maxLengths are then empty.
  bool split = false;
  PointI first{0, 0};
  double firstMaxLength = 0;
  std::vector<PointI> afterFirst;
};

// The scale is stored because the points are already scaled and fit no other. The two flags tell a
// part that was planned but came out empty from one that was never planned, which Generate must
// still compute.
struct SFillStitch::Plan final : PreparedStitches {
  double sx = 1.0, sy = 1.0;
  bool hasUnderlay = false;
  UnderlayPlan underlay;
  bool hasNormal = false;
  NormalPlan normal;
};

// Needs no stitch context and sews nothing. A shape without points gives no plan at all, and
// Generate returns early for such a shape too.
std::unique_ptr<PreparedStitches> SFillStitch::PrepareStitches(double sx, double sy) const {
  const MyObjShapeWithHoles* shape = GetShape();
  if (shape == nullptr || !shape->outline || shape->outline->points.empty()) return nullptr;
  auto plan = std::make_unique<Plan>();
  plan->sx = sx;
  plan->sy = sy;
  if (underlay != 0) {
    plan->hasUnderlay = true;
    plan->underlay = PlanUnderlay(sx, sy, true);
  }
  // Only a single density is planned here. Gradients leave hasNormal false, so Generate sends them
  // to StitchShapeNormal.
  if (densityData.type == Properties::FillDensityData2::eSingleDensity) {
    plan->hasNormal = true;
    plan->normal = PlanSingleDensity(sx, sy, true);
  }
  return plan;
}

// The cast gives null for no plan or for one of another type, and the stitches are then computed
// afresh. Only the scale is compared, so the caller must pass a plan made from the object's
// present outline and settings.
void SFillStitch::CreateStitchesPrepared(ICreateStitchesContext& ctx, const PreparedStitches* prepared) const {
  const auto* plan = dynamic_cast<const Plan*>(prepared);
  // A plan for another scale is of no use here.
  if (plan != nullptr && (plan->sx != ctx.GetSx() || plan->sy != ctx.GetSy())) plan = nullptr;
  Generate(ctx, plan);
}

void SFillStitch::CreateStitches(ICreateStitchesContext& ctx) const { Generate(ctx, nullptr); }

// The order matters: the earlier thread is remembered first, then any colour change for the
// underlay, the underlay itself, the cover rows, and last the return to the earlier thread. The
// dirty mark and the stitch buffer are cleared even when the shape has no points.
void SFillStitch::Generate(ICreateStitchesContext& ctx, const Plan* plan) const {
  SetDirty(false);
  GetStitchBuffer()->Clear();
  ObjectScope scope(ctx, this);
  const MyObjShapeWithHoles* shape = GetShape();
  if (shape == nullptr || !shape->outline || shape->outline->points.empty()) return;
  const double sx = ctx.GetSx(), sy = ctx.GetSy();
  const PointI start =
      shape->outline->GetScaledPoints(sx, sy)[static_cast<std::size_t>(SafeStartIndex())];

  // Read before anything is sewn, since a colour gradient changes the context's recent thread and
  // the end of this method needs the old one.
  CEmbThread before;
  const bool hadThread = RecentThread(ctx, before);
  const bool colourGradient =
      densityData.type == Properties::FillDensityData2::eMultiColour && !densityData.markers.empty();
  // Turned off when a colour gradient starts in another thread, so that no needle goes down in the
  // old one. Without underlay, the change to the first thread is then left to StitchShapeNormal,
  // which makes it at the first needle point.
  bool needleDown = true;
  if (colourGradient &&
      !(hadThread && Equal_Simple(densityData.markers.front().thread, before, true))) {
    needleDown = false;
    if (underlay != 0) {
      // The underlay is sewn in the first gradient thread.
      DropTrailingColourChange(ctx);
      CStitchManager::ColourOutPut(ctx, densityData.markers.front().thread, start);
    }
  }
  if (underlay != 0) {
    const bool sewn =
        plan != nullptr && plan->hasUnderlay ? SewUnderlay(ctx, plan->underlay) : StitchShapeUnderlay(ctx, sx, sy);
    // An underlay that gave no rows has not placed the needle, so it is put down at the start
    // point here.
    if (!sewn) CStitchManager::EnsureNeedleDown(ctx, start, eNeedleDownAlways);
  } else if (needleDown) {
    CStitchManager::EnsureNeedleDown(ctx, start, eNeedleDownAlways);
  }
  if (plan != nullptr && plan->hasNormal)
    SewSingleDensity(ctx, plan->normal);
  else
    StitchShapeNormal(ctx, sx, sy);

  // Returns to the thread in use before a colour gradient, so that what is sewn next keeps its
  // colour. Nothing happens if there was no earlier thread or the gradient ended in the same one.
  if (densityData.type == Properties::FillDensityData2::eMultiColour && hadThread) {
    CEmbThread now;
    if (RecentThread(ctx, now) && !Equal_Simple(now, before, true)) {
      CEmbStitch recent[2];
      if (ctx.GetRecentStitches(2, recent) == 2 && recent[1].type == EmbStitchType::Normal)
        CStitchManager::AutoTieStitch(ctx, nullptr);
      CStitchManager::ColourOutPut(ctx, before);
    }
  }
}

bool SFillStitch::StitchShapeUnderlay(ICreateStitchesContext& ctx, double sx, double sy) const {
  return SewUnderlay(ctx, PlanUnderlay(sx, sy, false));
}

// Sews the planned shapes one after another and goes back to the start point. Returns false when
// there was no shape, which tells Generate to put the needle down itself.
bool SFillStitch::SewUnderlay(ICreateStitchesContext& ctx, const UnderlayPlan& plan) const {
  bool sewn = false;
  for (const UnderlayPlan::Rows& rows : plan.shapes) {
    const PointI first = rows.split ? rows.first : rows.points.front();
    if (!sewn) {
      // The needle goes down at the start only if the first row begins within 40 of it; otherwise
      // sewing begins directly at that row's first point.
      if (Distance(plan.start, first) <= kConnectDistance)
        CStitchManager::EnsureNeedleDown(ctx, plan.start, eNeedleDownFirstOfObject);
      MakeConnectionInUnderlay(ctx, first, 0, false);
    } else {
      // From the second shape on, a long way between shapes is tied and trimmed instead of leaving
      // a long stitch across the fill.
      MakeConnectionInUnderlay(ctx, first, 0, true);
    }
    if (rows.split) {
      // Once at the first point, every row after it is sewn from the point before.
      CStitchManager::StitchOutPut(ctx, rows.first, EmbStitchType::Normal, EmbStitchType::Normal,
                                   rows.firstMaxLength);
      CStitchManager::AddNormalStitches(ctx, rows.afterFirst);
    } else {
      for (std::size_t i = 0; i < rows.points.size(); ++i) {
        CStitchManager::StitchOutPut(ctx, rows.points[i], EmbStitchType::Normal, EmbStitchType::Normal,
                                     rows.maxLengths[i]);
      }
    }
    sewn = true;
  }
  // The way back is secured too, so a start point more than 40 away from the last row is reached
  // by a trim.
  if (sewn) MakeConnectionInUnderlay(ctx, plan.start, 0, true);
  return sewn;
}

// Flattens each contour, shrinks the outline by the inset, and fills each resulting shape with
// rows at right angles to the cover rows. An empty plan comes back when the shape has no points or
// nothing is left after shrinking.
SFillStitch::UnderlayPlan SFillStitch::PlanUnderlay(double sx, double sy, bool split) const {
  UnderlayPlan plan;
  const MyObjShapeWithHoles* shape = GetShape();
  if (shape == nullptr || !shape->outline || shape->outline->points.empty()) return plan;
  const PointI start =
      shape->outline->GetScaledPoints(sx, sy)[static_cast<std::size_t>(SafeStartIndex())];
  plan.start = start;
  const KyvSoftware::ThreadScratch<OutlineScratch> outline;
  std::vector<PointI>& points = outline->points;
  std::vector<std::int32_t>& kinds = outline->kinds;
  std::vector<std::int32_t>& sizes = outline->sizes;
  PrepareScaledShapeInfo(points, kinds, sizes, sx, sy, *shape);

  ShapeContours contours;
  bool crossing = false;
  // Contours lie back to back in points and kinds. With sizes 4 and 3, the second contour starts
  // at offset 4.
  std::size_t offset = 0;
  for (std::int32_t size : sizes) {
    PointTypeView view;
    view.intKinds = kinds.data() + offset;
    CCurveRep curve(points.data() + offset, view, static_cast<std::size_t>(size), true);
    offset += static_cast<std::size_t>(size);
    std::vector<PointI> line = curve.PolylineN(kUnderlayInset).first;
    std::size_t open = line.size();
    // The closing point is left out of the crossing test, since it repeats the first: A, B, C, A
    // is tested as three points.
    if (open > 1 && line.back() == line.front()) --open;
    if (open > 0 && !KyvSoftware::Maths::CPolygonIntersect::IsPolygonSimple(line.data(), static_cast<int>(open)))
      crossing = true;
    contours.push_back(std::move(line));
  }

  std::vector<ShapeContours> shapes;
  // If any contour crosses itself, all go through an offset of 0 first, which yields separate
  // shapes, and each contour is then moved by the inset on its own. The flag tells the first
  // contour of a shape from the others, because an outer edge and a hole must move in opposite
  // directions.
  if (crossing) {
    std::vector<ShapeContours> cleaned;
    KyvSoftware::Maths::OffsetPolygon(contours, 0, KyvSoftware::Maths::eJoinTypeMiter, cleaned, false);
    for (ShapeContours& s : cleaned) {
      for (std::size_t c = 0; c < s.size(); ++c)
        KyvSoftware::Maths::OffsetPolygon6D(s[c], kUnderlayInset, c == 0);
    }
    shapes = std::move(cleaned);
  } else {
    KyvSoftware::Maths::OffsetPolygon(contours, -kUnderlayInset, KyvSoftware::Maths::eJoinTypeMiter, shapes,
                                      false);
    // The plain offset is kept only if it gives one shape whose first point lies within 40 of the
    // start; otherwise the shape is shrunk again by ShrinkShapeForUnderlay. An empty result is not
    // retried: a strip narrower than 30 has no room for an inset of 15 on both sides.
    const bool usable = shapes.size() == 1 && !shapes[0].empty() && !shapes[0][0].empty() &&
                        Distance(shapes[0][0][0], start) <= kConnectDistance;
    if (!usable && !shapes.empty()) shapes = ShrinkShapeForUnderlay(contours, kUnderlayInset);
  }
  if (shapes.empty()) return plan;

  const int spacing = UnderlaySpacing(underlay);
  // Brings the angle into 0 to 359, also for negative input, because the remainder in C++ keeps
  // the sign. 300 gives 390 and then 30; -100 gives -10 and then 350.
  const int across = ((angle + 90) % 360 + 360) % 360;
  for (const ShapeContours& s : shapes) {
    if (s.empty() || s[0].empty()) continue;
    if (KyvSoftware::Maths::AreaOfPolygon(s[0].data(), static_cast<unsigned>(s[0].size()), true) <
        kMinimumUnderlayArea)
      continue;
    std::vector<PointI>& shapePoints = outline->shapePoints;
    std::vector<std::int32_t>& shapeSizes = outline->shapeSizes;
    shapePoints.clear();
    shapeSizes.clear();
    for (const auto& contour : s) {
      shapePoints.insert(shapePoints.end(), contour.begin(), contour.end());
      shapeSizes.push_back(static_cast<std::int32_t>(contour.size()));
    }
    std::vector<std::int32_t>& shapeKinds = outline->shapeKinds;
    // The contours are already flattened to straight pieces, so every point is a corner.
    shapeKinds.assign(shapePoints.size(), eCornerPoint);
    // Finds the point of the first contour closest to the start, by squared distance. A best of -1
    // means none yet, and on a tie the earlier point wins. The first contour also comes first in
    // shapePoints, so the index holds for the fill as well.
    std::size_t nearest = 0;
    double best = -1;
    for (std::size_t i = 0; i < s[0].size(); ++i) {
      const double dx = double(s[0][i].x) - start.x, dy = double(s[0][i].y) - start.y;
      const double d = dx * dx + dy * dy;
      if (best < 0 || d < best) {
        best = d;
        nearest = i;
      }
    }
    const PointI joint = s[0][nearest];

    // A new fill for each shape; a step that fails skips this shape only, and the others keep
    // their underlay.
    FillShape fill;
    const LentFillMemory lent(fill);
    fill.deferPixelOutline = true;
    fill.startIndex = fill.endIndex = static_cast<std::int32_t>(nearest);
    if (!fill.RotateFillArea(shapePoints, shapeSizes, across)) continue;
    // Passes 0 where ScanArea passes the fill's compensation, so the underlay is not widened by
    // it.
    if (!fill.GetScanLines(shapePoints, shapeKinds, shapeSizes, 0, ShapePointsKyvCurve2Handling())) continue;
    fill.GroupScanLines();
    fill.RemoveUnusedLineFromGroupsNormal(spacing);
    fill.SetUpPattern(3, spacing);
    // Gives the angle that undoes the rotation above: an across of 30 is turned back with 330.
    fill.StitchGroups(360 - across, spacing, true);
    if (fill.needlePoints.empty()) continue;

    // Taken once the groups are stitched, and moves the fill's start point onto the joint chosen
    // above.
    const PointI shift = Sub(joint, fill.RotateStartPoint());
    UnderlayPlan::Rows rows;
    MoveNeedlePoints(fill, shift, split, rows);
    plan.shapes.push_back(std::move(rows));
  }
  return plan;
}

// Returns true only for an area that was scanned; one that gave no stitches still returns true but
// writes nothing.
bool SFillStitch::SewSingleDensity(ICreateStitchesContext& ctx, const NormalPlan& plan) const {
  if (plan.outcome == NormalPlan::TooLarge) NoteFillTooLarge();
  if (plan.outcome != NormalPlan::Sewn) return false;
  if (plan.split)
    CStitchManager::StitchOutPutSplitPointSet(ctx, plan.first, plan.firstMaxLength, plan.afterFirst);
  else if (!plan.points.empty())
    CStitchManager::StitchOutPutPointSet(ctx, plan.points, plan.maxLengths);
  return true;
}

// The part shared by all density types: it scales the outline, turns it by the angle, cuts it into
// scan lines and groups them. The lines stay in the caller's fill, which must therefore outlive
// the later steps. The start point is set only once the scaled outline has points, so use it only
// after Made.
SFillStitch::Scan SFillStitch::ScanArea(double sx, double sy, FillShape& fill, PointI& start) const {
  const MyObjShapeWithHoles* shape = GetShape();
  if (shape == nullptr || !shape->outline || shape->outline->points.empty()) return Scan::None;
  const KyvSoftware::ThreadScratch<OutlineScratch> outline;
  std::vector<PointI>& points = outline->points;
  std::vector<std::int32_t>& kinds = outline->kinds;
  std::vector<std::int32_t>& sizes = outline->sizes;
  PrepareScaledShapeInfo(points, kinds, sizes, sx, sy, *shape);
  if (points.empty()) return Scan::None;
  // Indices come from the record; one outside the outline counts as its first point.
  const std::int32_t startIndex = SafeStartIndex();
  const auto outlineCount = static_cast<std::int64_t>(shape->outline->points.size());
  // The same rule as for the start index: anything outside the outline becomes its first point.
  const std::int32_t endIndex =
      shape->endIndex >= 0 && shape->endIndex < outlineCount ? shape->endIndex : 0;
  start = points[static_cast<std::size_t>(startIndex)];

  fill.deferPixelOutline = true;
  fill.startIndex = startIndex;
  fill.endIndex = endIndex;
  // The pattern's origin scales with the shape. A coordinate of 5 at a scale of 0.5 is 2.5 and
  // becomes 3; -5 becomes -3.
  fill.patternOrigin = {RoundHalfAwayFromZero(tileBitmapPoint.x * sx),
                        RoundHalfAwayFromZero(tileBitmapPoint.y * sy)};
  if (!fill.RotateFillArea(points, sizes, angle)) return Scan::None;
  if (!fill.GetScanLines(points, kinds, sizes, static_cast<std::int32_t>(compensation),
                         ShapePointsKyvCurve2Handling()))
    return fill.tooLarge ? Scan::TooLarge : Scan::None;
  fill.GroupScanLines();
  return Scan::Made;
}

// Computes the cover rows without touching a context, for both the prepared and the direct path. A
// failed scan keeps the outcome at NoArea unless the fill was too large.
SFillStitch::NormalPlan SFillStitch::PlanSingleDensity(double sx, double sy, bool split) const {
  NormalPlan plan;
  FillShape fill;
  const LentFillMemory lent(fill);
  PointI start{0, 0};
  const Scan scan = ScanArea(sx, sy, fill, start);
  if (scan == Scan::TooLarge) plan.outcome = NormalPlan::TooLarge;
  if (scan != Scan::Made) return plan;
  const int base = densityData.baseDensity;
  fill.RemoveUnusedLineFromGroupsNormal(base);
  fill.SetUpPattern(static_cast<int>(pattern), base);
  fill.StitchGroups(360 - angle, base, underlay != 0);
  // Set before the test for points, so that a scanned area without stitches still counts as done.
  plan.outcome = NormalPlan::Sewn;
  if (fill.needleMaxLengths.empty() || fill.needlePoints.empty()) return plan;
  const PointI offset = Sub(start, fill.RotateStartPoint());
  MoveNeedlePoints(fill, offset, split, plan);
  return plan;
}

// A single density goes through the same plan as a prepared one, unsplit. Gradients scan once and
// then choose lines from that one scan. False means the area could not be scanned, not that no
// stitch was made.
bool SFillStitch::StitchShapeNormal(ICreateStitchesContext& ctx, double sx, double sy) const {
  if (densityData.type == Properties::FillDensityData2::eSingleDensity)
    return SewSingleDensity(ctx, PlanSingleDensity(sx, sy, false));
  FillShape fill;
  PointI start{0, 0};
  const Scan scan = ScanArea(sx, sy, fill, start);
  if (scan == Scan::TooLarge) NoteFillTooLarge();
  if (scan != Scan::Made) return false;

  const int base = densityData.baseDensity;
  const int pass = 360 - angle;
  const int patternNumber = static_cast<int>(pattern);
  switch (densityData.type) {
    case Properties::FillDensityData2::eMultiDensity: {
      std::vector<std::int32_t> plan;
      KyvSoftware::CanFileManager::Private::GetMonoGradientLineDistributions(
          densityData, fill.GetScanlineYRange(), plan);
      // Line plans number their parts from 1. A density gradient has a single part, while the
      // colour case below asks for i + 1 for thread i.
      fill.RemoveUnusedLineFromGroupsGradient2(plan, 1);
      fill.SetUpPattern(patternNumber, base);
      fill.StitchGroupsOutside(pass);
      WriteNeedlePtsToContext(ctx, fill.needleMaxLengths, fill.needlePoints,
                              Sub(start, fill.RotateStartPoint()));
      break;
    }
    case Properties::FillDensityData2::eMultiColour: {
      // Follows the thread in use from one round to the next, to tell whether a colour change is
      // needed.
      CEmbThread current;
      bool hasCurrent = RecentThread(ctx, current);
      std::vector<std::int32_t> plan;
      std::vector<CEmbThread> threads;
      KyvSoftware::CanFileManager::Private::GetColourGradientLineDistributions(
          densityData, fill.GetScanlineYRange(), plan, threads);
      if (threads.empty()) break;
      // Choosing the lines for one thread removes the others from the groups. The full groups are
      // put back after each round, or the next thread would find only what the last one kept.
      std::vector<KyvSoftware::ScanLineGroup> backup;
      fill.BackupScanlineGroups(backup);
      for (std::size_t i = 0; i < threads.size(); ++i) {
        fill.RemoveUnusedLineFromGroupsGradient2(plan, static_cast<std::int32_t>(i + 1));
        fill.SetUpPattern(patternNumber, base);
        PointI shift = Sub(start, fill.RotateStartPoint());
        // The same thread as before goes on without a tie or a colour change.
        if (hasCurrent && Equal_Simple(threads[i], current, true)) {
          fill.StitchGroupsOutside(pass);
          shift = Sub(start, fill.RotateStartPoint());
        } else {
          if (i > 0) CStitchManager::AutoTieStitch(ctx, nullptr);
          PointI first{0, 0};
          int tie = 0;
          // Also reports the first point and a tie value, so that the colour change can be placed
          // where the new thread begins and tied in there before its rows. The first thread is
          // left out, as its change is made elsewhere.
          if (fill.StitchGroupsOutside(pass, first, tie)) {
            shift = Sub(start, fill.RotateStartPoint());
            if (i > 0) {
              CStitchManager::ColourOutPut(ctx, threads[i], Add(first, shift));
              CStitchManager::TieStitch(ctx, tie, nullptr);
            }
          }
          current = threads[i];
          hasCurrent = true;
        }
        if (!fill.needlePoints.empty()) {
          CEmbThread recent;
          // Without underlay the first thread is brought in here, at its first needle point,
          // unless it is already in use. With underlay, Generate has made that change before the
          // underlay was sewn.
          if (i == 0 && underlay == 0 &&
              !(RecentThread(ctx, recent) && Equal_Simple(recent, threads[0], true))) {
            DropTrailingColourChange(ctx);
            CStitchManager::ColourOutPut(ctx, threads[0], Add(fill.needlePoints.front(), shift));
          }
          WriteNeedlePtsToContext(ctx, fill.needleMaxLengths, fill.needlePoints, shift);
        }
        // Emptied so that the next round writes only its own points.
        fill.needlePoints.clear();
        fill.needleMaxLengths.clear();
        fill.RestoreScanlineGroups(backup);
      }
      break;
    }
    default:
      break;
  }
  return true;
}

}  // namespace ShapeListObjects
