#pragma once
// What the removal of overlapped stitches does alike over both design models: the
// coverage masks and the painter that draws stitch segments into them, the thin-overlap
// test, the polygon walk that cuts a design with the coverage of another, the pair pass
// over the designs in stitching order, the progress, and the members of the worker that
// both models share. Each model reads its stitches, measures its bounds and cuts and
// copies its designs itself.
//
// Lengths are design units; a mask has one pixel per unit, pixel (x, y) of a mask for
// rect standing for the point (rect.left + x, rect.top + y).
#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "fundamentals/CommonTypes.h"
#include "fundamentals/Progress.h"
#include "graphics/BWMap.h"
#include "maths/BorderTracer.h"
#include "maths/PlanarGeometry.h"

namespace KyvSoftware::StitchAlgorithms::OverlapRemoval {

using CommonTypes::PointI;
using CommonTypes::RectI;
using CommonTypes::SizeI;

// Stitch bounds may come from files: no mask is made above this many pixels, so that a
// far-flung design costs neither the memory of a huge mask nor its int image.
constexpr std::int64_t kMaxMaskPixels = 64'000'000;

// Overlapping thin bands, in pixels: a run of at most kThinLength set pixels is thin, one
// longer than kWideLength feeds the wide-block detector.
constexpr double kThinLength = 15.0;
constexpr double kWideLength = 80.0;

// Cutwork needles cut rather than cover: their longer moves are not coverage.
constexpr float kLongCutworkStitch = 60.0f;

// A cleared mask of rect's size; null when the width or height is negative or the mask
// would hold more than kMaxMaskPixels (or is longer than that either way). A width or
// height of 0 gives a mask without pixels.
std::unique_ptr<Graphics::BWMap> MakeClearMask(const RectI& rect);

// rect grown by margin on every side; false when a side leaves the 32-bit range.
bool GrowRect(const RectI& rect, std::int64_t margin, RectI& grown);

// The line width of a thread by its weight index: 6, 6, 6, 5, 5, 4, 4, 3, 3 for 0 to 8, 4
// for any other index.
int ThreadWidthOfIndex(std::int64_t index);

// The distance, taken as a float, exceeds kLongCutworkStitch.
bool IsLongCutworkStitch(const PointI& a, const PointI& b);

// True when the segment certainly misses the rectangle (left and top inclusive, right and
// bottom exclusive for the end points); a segment that might touch it gives false.
bool StrictLineOutsideRect(const PointI& a, const PointI& b, const RectI& rect);

// out becomes width x height cells, 1 where both a and b are 1, else 0.
void IntersectTwoMasks(SizeI size, const std::vector<int>& a, const std::vector<int>& b,
                       std::vector<int>& out);

// True when the set cells (> 0) of the image form only thin bands: every set cell lies in
// a run of at most thinLength cells along a row, column or diagonal, up to 10 cells. The
// image's accounted cells become 2. False at once for a block of rows of runs longer than
// wideLength that keeps overlapping its first run for more than wideLength + 1 rows.
bool FastTestThinImage(std::vector<int>& image, SizeI size, double thinLength,
                       double wideLength);

// The thin test on two masks of one rectangle: their common pixels are tested with
// kThinLength and kWideLength. Mask a receives the common pixels.
bool IsThinOverlapOfMasks(Graphics::BWMap& a, const Graphics::BWMap& b);

// Bounds of a design that has stitches: left <= right and top <= bottom.
inline bool IsValidBounds(const RectI& r) { return r.left <= r.right && r.top <= r.bottom; }
// Closed intervals on both axes.
inline bool BoundsOverlap(const RectI& a, const RectI& b) {
  return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}
inline RectI BoundsIntersection(const RectI& a, const RectI& b) {
  return {a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
          a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom};
}

// Draws stitch segments into a coverage mask. The model decides per stitch whether the
// segment that ends at it is drawn; the painter keeps the previous position, the line width
// and the cutwork flag of the colour block, leaves out long cutwork moves and segments
// that miss the mask, and clips very long segments so that they cost only their part
// near the mask.
class CoveragePainter {
 public:
  CoveragePainter(Graphics::BWMap& mask, const RectI& rect, const PointI& first)
      : m_mask(mask), m_rect(rect), m_previous(first) {}

  void StartColourBlock(const PointI& at, int lineWidth, bool cutwork) {
    m_lineWidth = lineWidth;
    m_cutwork = cutwork;
    m_previous = at;
  }
  // Draws from the previous position to p when draw is set; p becomes the previous one.
  void SegmentTo(const PointI& p, bool draw);

 private:
  Graphics::BWMap& m_mask;
  RectI m_rect;
  PointI m_previous;
  int m_lineWidth = 4;
  bool m_cutwork = false;
};

// The coverage of a design as polygons: all points one polygon after another, the point
// count of each, and the ascending indices of the outlines; every other polygon is a hole
// of the outline before it.
struct CutLines {
  std::vector<PointI> points;
  std::vector<int> pointCounts;
  std::vector<int> outlineIndices;
};

// Progress of one run: percents straight to the optional sink (repeats included), status
// 2 at 100, and the stop query.
class OverlapProgress {
 public:
  explicit OverlapProgress(ISubThreadProgress* sink) : m_sink(sink) {}
  void ReportProgress(int percent) const {
    if (m_sink == nullptr) return;
    m_sink->ReportPercent(percent);
    if (percent == 100) m_sink->status = 2;
  }
  void AssignProgressPosition(const ProgressBlock* block, double fraction) const {
    if (block != nullptr) ReportProgress(PercentOfProgress(*block, fraction));
  }
  bool ToStop() const { return m_sink != nullptr && m_sink->StopRequested(); }
  void MarkStopped() const {
    if (m_sink != nullptr) m_sink->status = 1;
  }

 private:
  ISubThreadProgress* m_sink;
};

// Walks the polygons of the cut lines in order: an outline whose bounding rectangle
// overlaps bounds goes to cutOutline(points, count), a hole that does to
// restoreHole(points, count); each answers whether it changed the design. Position k / K
// of the block is reported before polygon k. Counts that do not fit the points end the
// walk. True when any polygon changed the design.
template <class CutOutline, class RestoreHole>
bool WalkCutPolygons(const std::vector<PointI>& points, const std::vector<int>& pointCounts,
                     const std::vector<int>& outlineIndices, const RectI& bounds,
                     const OverlapProgress& progress, const ProgressBlock* block,
                     CutOutline&& cutOutline, RestoreHole&& restoreHole) {
  bool changed = false;
  const std::size_t polygons = pointCounts.size();
  std::size_t offset = 0;
  std::size_t cursor = 0;
  for (std::size_t k = 0; k < polygons; ++k) {
    progress.AssignProgressPosition(block, static_cast<double>(k) / static_cast<double>(polygons));
    const int count = pointCounts[k];
    if (count < 0 || static_cast<std::size_t>(count) > points.size() - offset) break;
    const PointI* polygon = points.data() + offset;
    offset += static_cast<std::size_t>(count);
    const bool outline =
        cursor < outlineIndices.size() && outlineIndices[cursor] >= 0 &&
        static_cast<std::size_t>(outlineIndices[cursor]) == k;
    if (outline) ++cursor;
    if (!BoundsOverlap(Maths::GetBoundingRectangle(polygon, count), bounds)) continue;
    if (outline ? cutOutline(polygon, count) : restoreHole(polygon, count)) changed = true;
  }
  return changed;
}

// The pair pass over designs in stitching order: every design is cut by every later one
// whose bounds overlap it, each cut working on the result of the one before. The worker
// gives, for its model:
//   RectI Bounds(const Design*)                 inverted for none or no stitches
//   bool IsThinOverlap(Design*, Design*, RectI)
//   std::unique_ptr<X> CutDesignUsingAnotherDesign(Design*, Design*, const ProgressBlock*)
//   void ReplaceContent(Design&, X& cut)         keeping the texts the model keeps
// kTouchingCounts: bounds that only touch are examined too (else the intersection must
// have a positive size).
template <bool kTouchingCounts, class Worker, class Design>
bool RunPairPass(Worker& worker, const OverlapProgress& progress,
                 const std::vector<Design*>& designs, bool skipThinOverlaps, bool wrapAround) {
  const std::size_t n = designs.size();
  if (n <= 1) {
    progress.ReportProgress(100);
    return false;
  }
  progress.ReportProgress(0);

  bool wrapDone = false;
  if (wrapAround && n >= 3) {
    Design* last = designs[n - 1];
    Design* first = designs[0];
    const RectI a = worker.Bounds(last), b = worker.Bounds(first);
    if (IsValidBounds(a) && IsValidBounds(b) && BoundsOverlap(a, b) &&
        (!skipThinOverlaps || !worker.IsThinOverlap(last, first, BoundsIntersection(a, b)))) {
      if (auto cut = worker.CutDesignUsingAnotherDesign(last, first, nullptr)) {
        worker.ReplaceContent(*last, *cut);
        wrapDone = true;
      }
    }
  }

  const double total = static_cast<double>(n) * static_cast<double>(n - 1) / 2.0;
  std::uint64_t c = 0;
  for (std::size_t i = 0; i + 1 < n; ++i) {
    RectI bi = worker.Bounds(designs[i]);
    for (std::size_t j = i + 1; j < n; ++j) {
      if (progress.ToStop()) {
        progress.MarkStopped();
        return false;
      }
      const ProgressBlock block{static_cast<double>(c) / total, 1.0 / total};
      progress.AssignProgressPosition(&block, 0.0);
      ++c;
      // The wrap-around step already cut the last design with the first.
      if (wrapDone && i == 0 && j == n - 1) continue;
      const RectI bj = worker.Bounds(designs[j]);
      if (!IsValidBounds(bi) || !IsValidBounds(bj) || !BoundsOverlap(bi, bj)) continue;
      const RectI overlap = BoundsIntersection(bi, bj);
      if (!kTouchingCounts && !(overlap.right > overlap.left && overlap.bottom > overlap.top))
        continue;
      if (skipThinOverlaps && worker.IsThinOverlap(designs[i], designs[j], overlap)) continue;
      auto cut = worker.CutDesignUsingAnotherDesign(designs[i], designs[j], &block);
      // Nothing of the later designs is examined for this one once a cut yields nothing.
      if (!cut) break;
      worker.ReplaceContent(*designs[i], *cut);
      bi = worker.Bounds(designs[i]);
    }
  }
  progress.ReportProgress(100);
  return true;
}

// Traces the image's regions after emptying the cut lines: region(tracer, outline) is
// called for each whose outline has a point, the tracer standing on that region.
template <class Region>
void TraceRegions(const int* image, SizeI size, std::vector<PointI>& points,
                  std::vector<int>& pointCounts, std::vector<int>& outlineIndices, Region region) {
  Maths::CBorderTracer tracer;
  tracer.size = size;
  tracer.bitmap = image;
  tracer.CreateBorderPoints();
  points.clear();
  pointCounts.clear();
  outlineIndices.clear();
  for (int label = 1; label <= tracer.shapeCount; ++label) {
    tracer.selectedLabel = label;
    const Maths::CBorderTracer::BorderInfo* outline = tracer.GetBorderPoints();
    if (outline == nullptr || outline->count < 1) continue;
    region(tracer, *outline);
  }
}

// The worker of one run, the members both models share. Derived, the model's worker,
// gives RemoveStitchesInShape, CreateDesignMonoDrawing, GetThreadWidth, GetDesignCutlines
// and ReplaceContent, and:
//   static RectI Bounds(const Design*)                    inverted for none or no stitches
//   static std::unique_ptr<Design> CopyOf(const Design&)  a copy with the notes
// kTouchingCounts: as for RunPairPass. kByPointer: Derived's members take their designs
// by pointer (and RemoveStitchesInShape cuts the design it is handed in place), else by
// reference (and RemoveStitchesInShape replaces the design it owns).
template <class Derived, class Design, bool kTouchingCounts, bool kByPointer>
class CRemoveOverlapStitchesCore {
 public:
  CRemoveOverlapStitchesCore() = default;
  CRemoveOverlapStitchesCore(ISubThreadProgress* progress, bool wrapAround, int borderInset)
      : progress(progress), wrapAround(wrapAround), borderInset(borderInset) {}

  // The pair pass.
  bool GetCutDesigns(const std::vector<Design*>& designs, bool skipThinOverlaps) {
    return RunPairPass<kTouchingCounts>(Self(), OverlapProgress(progress), designs,
                                        skipThinOverlaps, wrapAround);
  }
  // design without its stitches under another; a copy of design when another is null;
  // null when nothing could be cut.
  std::unique_ptr<Design> CutDesignUsingAnotherDesign(Design* design, Design* another,
                                                      const ProgressBlock* block) {
    if (design == nullptr) return nullptr;
    if (another == nullptr) return Derived::CopyOf(*design);
    AssignProgressPosition(block, 0.1);
    CutLines lines;
    Derived::GetDesignCutlines(Handed(*another), lines.points, lines.pointCounts,
                               lines.outlineIndices, borderInset, true);
    std::unique_ptr<Design> copy = Derived::CopyOf(*design);
    ProgressBlock sub;
    const ProgressBlock* subBlock = nullptr;
    if (block != nullptr) {
      sub = {block->start + 0.2 * block->span, 0.8 * block->span};
      subBlock = &sub;
      AssignProgressPosition(subBlock, 0.0);
    }
    if (!Self().RemoveStitchesInShape(lines.points, lines.pointCounts, lines.outlineIndices,
                                      HandedOwned(copy), subBlock))
      return nullptr;
    return copy;
  }
  // The bounds overlap (closed intervals) and the overlap is not thin.
  bool IsToRemoveOverlap(Design* a, Design* b) {
    const RectI ba = Self().Bounds(a), bb = Self().Bounds(b);
    if (!IsValidBounds(ba) || !IsValidBounds(bb) || !BoundsOverlap(ba, bb)) return false;
    return !IsThinOverlap(a, b, BoundsIntersection(ba, bb));
  }

  void AssignProgressPosition(const ProgressBlock* block, double fraction) {
    OverlapProgress(progress).AssignProgressPosition(block, fraction);
  }
  // Hands the percent to the sink; status 2 at 100.
  void ReportProgress(int percent) { OverlapProgress(progress).ReportProgress(percent); }
  bool ToStop() { return OverlapProgress(progress).ToStop(); }

  static bool IsLongCutworkStitch(const PointI& a, const PointI& b) {
    return OverlapRemoval::IsLongCutworkStitch(a, b);
  }
  static bool StrictLineOutsideRect(const PointI& a, const PointI& b, RectI rect) {
    return OverlapRemoval::StrictLineOutsideRect(a, b, rect);
  }
  // The overlap within rect is only thin bands; false when either has no mask.
  bool IsThinOverlap(Design* a, Design* b, RectI rect) {
    if (a == nullptr || b == nullptr) return false;
    const auto maskA = Derived::CreateDesignMonoDrawing(Handed(*a), rect);
    if (!maskA) return false;
    const auto maskB = Derived::CreateDesignMonoDrawing(Handed(*b), rect);
    if (!maskB) return false;
    return IsThinOverlapOfMasks(*maskA, *maskB);
  }
  void IntersectTwoMasks(SizeI size, const std::vector<int>& a, const std::vector<int>& b,
                         std::vector<int>& out) {
    OverlapRemoval::IntersectTwoMasks(size, a, b, out);
  }
  bool FastTestThinImage(std::vector<int>& image, SizeI size, double thinLength,
                         double wideLength) {
    return OverlapRemoval::FastTestThinImage(image, size, thinLength, wideLength);
  }

  ISubThreadProgress* progress = nullptr;  // not owned; may be null
  bool wrapAround = false;  // cut the last design with the first before the pair pass
  int borderInset = 0;      // pixels; negative moves the coverage outward

 protected:
  ~CRemoveOverlapStitchesCore() = default;

  // What GetDesignCutlines does over both models: the cut lines emptied, then for a
  // design with stitches the coverage over its bounds grown by the widest thread, the
  // margin and an outward inset, traced by trace(image, width, height) into the
  // polygons, which are then moved to design coordinates.
  template <class D, class Trace>
  static void TraceCoverage(D* design, std::vector<PointI>& points, std::vector<int>& pointCounts,
                            std::vector<int>& outlineIndices, int borderInset, Trace trace) {
    points.clear();
    pointCounts.clear();
    outlineIndices.clear();
    if (design == nullptr || design->GetStitchCount() == 0) return;
    const RectI bounds = Derived::Bounds(design);
    if (!IsValidBounds(bounds)) return;
    int widest = 4;
    for (std::uint64_t i = 0; i < design->GetColourCount(); ++i)
      widest = std::max(widest, Derived::GetThreadWidth(design->GetColour(i)));
    const std::int64_t grow = borderInset < 0 ? -static_cast<std::int64_t>(borderInset) : 0;
    RectI rect{};
    if (!GrowRect(bounds, widest + 1 + grow, rect)) return;
    const std::unique_ptr<Graphics::BWMap> mask =
        Derived::CreateDesignMonoDrawing(Handed(*design), rect);
    if (!mask) return;
    std::vector<int> image;
    std::uint32_t width = 0, height = 0;
    mask->ExtractBitmapData(image, width, height);
    trace(image, width, height);
    for (PointI& p : points) {
      p.x += rect.left;
      p.y += rect.top;
    }
  }

 private:
  Derived& Self() { return static_cast<Derived&>(*this); }
  template <class D>
  static decltype(auto) Handed(D& design) {
    if constexpr (kByPointer)
      return &design;
    else
      return (design);
  }
  static decltype(auto) HandedOwned(std::unique_ptr<Design>& design) {
    if constexpr (kByPointer)
      return design.get();
    else
      return (design);
  }
};

}  // namespace KyvSoftware::StitchAlgorithms::OverlapRemoval
