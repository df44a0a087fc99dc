/*
 * Removes covered stitches from Zr4 sub-designs, with the same shared core for the pair pass, the
 * tracing and the polygon walk. Coverage is painted stitch by stitch into a mask, and the image
 * traced from it yields outlines and holes, which are then cut out of a design. A negative inset
 * first grows the covered pixels in the image itself, while a positive one shrinks the finished
 * polygons. Either way the polygons are made by GetShrunkBorderPolygons, which appends to the same
 * three lists of points, counts and outline positions.
 */
#include "stitchalgorithms/removeoverlapstitches/RemoveOverlapStitchesZr4.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "maths/BorderTracer.h"
#include "maths/KyvCurveFlattening.h"
#include "maths/LinePoints.h"
#include "maths/PlanarGeometry.h"
#include "maths/PolygonOffset.h"
#include "zr4/designcutter/DesignSplitterZr4.h"
#include "stitchalgorithms/removeoverlapstitches/OverlapRemovalCore.h"
#include "zr4/emb/SubDesignAlgorithms.h"

namespace KyvSoftware::StitchAlgorithmsZr4 {

namespace Core = StitchAlgorithms::OverlapRemoval;
using Zr4::CEmbStitch;
using Zr4::EmbStitchType;
using Zr4::EmbTextType;
using Zr4::IEmbSubDesign;

namespace {

bool HasApplique(const IEmbSubDesign& design) {
  bool found = false;
  design.VisitStitches([&found](const CEmbStitch& stitch, unsigned, unsigned) {
    if (stitch.type != EmbStitchType::Applique) return IEmbSubDesign::VisitContinuation::Continue;
    found = true;
    return IEmbSubDesign::VisitContinuation::Stop;
  });
  return found;
}

// The circle of radius g round (0, 0) as a four-connected ring of pixels.
std::vector<PointI> FourConnectedRing(int g) {
  std::vector<PointI> ellipse;
  Maths::GetPointsOfEllipse(&ellipse, 0, 0, g, g);
  std::vector<PointI> ring;
  ring.reserve(ellipse.size() * 2);
  for (std::size_t i = 0; i < ellipse.size(); ++i) {
    const PointI p = ellipse[i];
    ring.push_back(p);
    if (i + 1 == ellipse.size()) break;
    const PointI q = ellipse[i + 1];
    // A diagonal step gets one extra pixel, so that neighbours in the ring share an edge;
    // otherwise the ring could skip pixels while it is moved along a border. Of the two corner
    // pixels the one nearer the centre is taken: from (3, 1) to (2, 2) the sums are 5 for (3, 2)
    // and 3 for (2, 1), so (2, 1) is added.
    if (std::abs(q.x - p.x) == 1 && std::abs(q.y - p.y) == 1) {
      if (std::abs(p.x) + std::abs(q.y) < std::abs(q.x) + std::abs(p.y))
        ring.push_back({p.x, q.y});
      else
        ring.push_back({q.x, p.y});
    }
  }
  return ring;
}

// The filled disc of radius g round (0, 0), row by row.
std::vector<PointI> Disc(int g) {
  std::vector<PointI> disc;
  for (int y = -g; y <= g; ++y) {
    // Half the row width comes from the circle equation, rounded to the nearest pixel. For g = 2
    // the rows -2 to 2 have half widths 0, 2, 2, 2, 0, which makes 17 pixels. g must not be 0
    // because of the division; the caller passes at least 1.
    const double ratio = static_cast<double>(y) * y / (static_cast<double>(g) * g);
    const double half = g * std::sqrt(std::max(0.0, 1.0 - ratio));
    const int h = static_cast<int>(half >= 0.0 ? std::floor(half + 0.5) : -std::floor(0.5 - half));
    for (int x = -h; x <= h; ++x) disc.push_back({x, y});
  }
  return disc;
}

void Stamp(int* image, SizeI size, const PointI& at, const std::vector<PointI>& shape) {
  for (const PointI& d : shape) {
    // The sum is made in 64 bits so that it cannot overflow near the int limits. Pixels outside
    // the image are skipped one by one, so a shape may hang over any edge.
    const std::int64_t x = std::int64_t{at.x} + d.x, y = std::int64_t{at.y} + d.y;
    if (x < 0 || y < 0 || x >= size.width || y >= size.height) continue;
    image[y * size.width + x] = 1;
  }
}

void AppendBorder(const Maths::CBorderTracer::BorderInfo& info, std::vector<PointI>& boundary,
                  std::vector<PointI>& seeds) {
  // An empty border has no first point to serve as a seed. Each border that is kept adds exactly
  // one seed, which the growing step depends on.
  if (info.count <= 0) return;
  boundary.insert(boundary.end(), info.points, info.points + info.count);
  seeds.push_back(info.points[0]);
}

}  // namespace

bool RemoveOverlapStitches(const std::vector<IEmbSubDesign*>& designs, bool skipThinOverlaps,
                           bool wrapAround, int borderInset, ISubThreadProgress* progress) {
  // All designs are checked before the worker starts, so a single applique stitch refuses the
  // whole call with no design changed. Null entries are passed over.
  for (const IEmbSubDesign* design : designs)
    if (design != nullptr && HasApplique(*design)) return false;
  CRemoveOverlapStitches worker(progress, wrapAround, borderInset);
  return worker.GetCutDesigns(designs, skipThinOverlaps);
}

void GetDesignCutlines(const IEmbSubDesign& design, std::vector<PointI>& points,
                       std::vector<int>& pointCounts, std::vector<int>& outlineIndices,
                       int borderInset, bool withHoles) {
  CRemoveOverlapStitches::GetDesignCutlines(design, points, pointCounts, outlineIndices,
                                            borderInset, withHoles);
}

bool CRemoveOverlapStitches::RemoveStitchesInShape(const std::vector<PointI>& points,
                                                   const std::vector<int>& pointCounts,
                                                   const std::vector<int>& outlineIndices,
                                                   std::unique_ptr<IEmbSubDesign>& design,
                                                   const ProgressBlock* block) {
  if (pointCounts.empty() || !design) return false;
  const std::unique_ptr<IEmbSubDesign> saved = design->Clone();
  const RectI bounds = Zr4::GetBounds(*saved, Zr4::EGetBounds::Stitches);
  return Core::WalkCutPolygons(
      points, pointCounts, outlineIndices, bounds, Core::OverlapProgress(progress), block,
      [&design](const PointI* polygon, int count) {
        auto cut = CutOutDesignWithPolygon(*design, polygon, count, false, true, false, false,
                                           nullptr, nullptr);
        if (!cut) return false;
        design = std::move(cut);
        return true;
      },
      [&design, &saved](const PointI* polygon, int count) {
        auto part = CutOutDesignWithPolygon(*saved, polygon, count, true, true, false, false,
                                            nullptr, nullptr);
        if (!part || part->GetStitchCount() == 0) return false;
        Zr4::StitchAlgorithms::MergeDesign(*design, *part, false);
        return true;
      });
}

void CRemoveOverlapStitches::AttachAdditionalDesign(IEmbSubDesign& design,
                                                    const IEmbSubDesign& additional) {
  Zr4::StitchAlgorithms::MergeDesign(design, additional, false);
}

RectI CRemoveOverlapStitches::Bounds(const IEmbSubDesign* design) {
  if (design == nullptr) return {1, 1, 0, 0};
  return Zr4::GetBounds(*design, Zr4::EGetBounds::Stitches);
}

void CRemoveOverlapStitches::ReplaceContent(IEmbSubDesign& design, const IEmbSubDesign& cut) const {
  const auto types = design.EnumerateTextTypes();
  const auto text = [&](EmbTextType type) {
    // A text type the design does not list yields an empty string. It is still written back after
    // the copy, so a text of the cut does not stay in the design.
    return types.count(type) != 0 ? design.GetDesignText(type) : std::string();
  };
  const std::string notes = text(EmbTextType::Notes);
  const std::string settings = text(EmbTextType::Settings);
  Zr4::StitchAlgorithms::Copy(cut, design, false);
  design.SetDesignText(EmbTextType::Notes, notes);
  design.SetDesignText(EmbTextType::Settings, settings);
}

std::unique_ptr<IEmbSubDesign> CRemoveOverlapStitches::CopyOf(const IEmbSubDesign& design) {
  return design.Clone();
}

std::unique_ptr<Graphics::BWMap> CRemoveOverlapStitches::CreateDesignMonoDrawing(
    const IEmbSubDesign& design, RectI rect) {
  if (design.GetStitchCount() == 0) return nullptr;
  std::unique_ptr<Graphics::BWMap> mask = Core::MakeClearMask(rect);
  if (!mask) return nullptr;
  const std::uint64_t threads = design.GetColourCount();
  std::uint64_t block = 0;  // colour blocks started so far
  bool draw = true;
  std::unique_ptr<Core::CoveragePainter> painter;
  design.VisitStitches([&](const CEmbStitch& stitch, unsigned, unsigned) {
    // The painter needs a starting position, which is known only once the first stitch is visited.
    if (!painter) painter = std::make_unique<Core::CoveragePainter>(*mask, rect, stitch.position);
    if (stitch.type == EmbStitchType::ColourChange) {
      // A colour change without a thread of its own (a damaged file) draws as a default one.
      int width = 4;
      bool cutwork = false;
      // Threads are matched to colour changes by order: the first change uses thread 0, the second
      // thread 1. With 2 threads and 3 changes, the third is drawn with width 4 and not as
      // cutwork.
      if (block < threads) {
        const Zr4::CEmbThread thread = design.GetColour(block);
        width = GetThreadWidth(thread);
        cutwork = Zr4::HasThreadCutworkNeedle(thread, nullptr);
      }
      ++block;
      painter->StartColourBlock(stitch.position, width, cutwork);
      draw = true;
      return IEmbSubDesign::VisitContinuation::Continue;
    }
    // Only the segment to an invisible normal stitch is hidden, since draw is set anew after each
    // segment. The segment to a trim can still be drawn; the one after it is not, unless a colour
    // change comes between and sets draw back to true.
    if (stitch.type == EmbStitchType::Normal && !stitch.visible) draw = false;
    painter->SegmentTo(stitch.position, draw);
    // The move after a trim is never thread.
    draw = stitch.type != EmbStitchType::Trim;
    return IEmbSubDesign::VisitContinuation::Continue;
  });
  return mask;
}

int CRemoveOverlapStitches::GetThreadWidth(const Zr4::CEmbThread& thread) {
  return Core::ThreadWidthOfIndex(thread.threadWeight);
}

void CRemoveOverlapStitches::GetDesignCutlines(const IEmbSubDesign& design,
                                               std::vector<PointI>& points,
                                               std::vector<int>& pointCounts,
                                               std::vector<int>& outlineIndices, int borderInset,
                                               bool withHoles) {
  TraceCoverage(&design, points, pointCounts, outlineIndices, borderInset,
                [&](std::vector<int>& image, std::uint32_t width, std::uint32_t height) {
                  const SizeI size{static_cast<std::int32_t>(width),
                                   static_cast<std::int32_t>(height)};
                  // The sign of borderInset is sorted out in GetBorderPolygons, which writes into
                  // the image when it is negative.
                  GetBorderPolygons(image.data(), size, points, pointCounts, outlineIndices,
                                    withHoles, borderInset);
                });
}

void CRemoveOverlapStitches::GetBorderPolygons(int* image, SizeI size, std::vector<PointI>& points,
                                               std::vector<int>& pointCounts,
                                               std::vector<int>& outlineIndices, bool withHoles,
                                               int borderInset) {
  if (borderInset >= 0) {
    GetShrunkBorderPolygons(image, size, points, pointCounts, outlineIndices, withHoles, borderInset);
    return;
  }
  // A radius past the image's extent stamps the same as that extent: rings round its
  // pixels miss it, a disc covers it.
  const std::int64_t extent = std::int64_t{std::max(size.width, 0)} + std::max(size.height, 0) + 2;
  // The negation is done in 64 bits, as the lowest int cannot be negated in 32. A 40 by 30 image
  // has an extent of 72, so an inset of -100 gives a radius of 72 and one of -5 a radius of 5.
  const int g = static_cast<int>(std::min(-static_cast<std::int64_t>(borderInset), extent));

  std::vector<PointI> boundary, seeds;
  {
    // All borders are copied out before the first stamp, so the tracing never sees grown pixels.
    // Control points are switched off because only the border pixels are used here.
    Maths::CBorderTracer tracer;
    tracer.size = size;
    tracer.bitmap = image;
    tracer.createControlPoints = false;
    tracer.CreateBorderPoints();
    for (int region = 1; region <= tracer.shapeCount; ++region) {
      tracer.selectedLabel = region;
      if (const auto* outline = tracer.GetBorderPoints()) AppendBorder(*outline, boundary, seeds);
      if (withHoles && tracer.GetFirstHole())
        while (const auto* hole = tracer.GetNextHole()) AppendBorder(*hole, boundary, seeds);
    }
  }
  const std::vector<PointI> ring = FourConnectedRing(g);
  const std::vector<PointI> disc = Disc(g);
  // Moving a disc along a border uncovers new pixels only at its rim. One full disc at the start
  // of each border and a ring at its other points therefore cover what a disc at every point
  // would, with far fewer writes. Each border needs its own disc, as the next one does not start
  // where the last ended. The ring loop starts at 1 because boundary[0] is the first seed.
  for (const PointI& seed : seeds) Stamp(image, size, seed, disc);
  for (std::size_t i = 1; i < boundary.size(); ++i) Stamp(image, size, boundary[i], ring);
  // The growth is in the pixels by now, so nothing is left to offset.
  GetShrunkBorderPolygons(image, size, points, pointCounts, outlineIndices, withHoles, 0);
}

void CRemoveOverlapStitches::GetShrunkBorderPolygons(const int* image, SizeI size,
                                                     std::vector<PointI>& points,
                                                     std::vector<int>& pointCounts,
                                                     std::vector<int>& outlineIndices,
                                                     bool withHoles, int borderInset) {
  pointCounts.reserve(100);
  outlineIndices.reserve(10);

  // Walks the collected polygons by adding up their counts, so points and pointCounts must stay in
  // step. It is consulted only without holes, when the region below appends nothing but outlines.
  const auto insideCollected = [&](const PointI& p) {
    std::size_t offset = 0;
    for (const int count : pointCounts) {
      if (Maths::CheckPointInPolygon(points.data() + offset, count, p)) return true;
      offset += static_cast<std::size_t>(count);
    }
    return false;
  };
  const auto append = [&](const std::vector<PointI>& polygon) {
    points.insert(points.end(), polygon.begin(), polygon.end());
    pointCounts.push_back(static_cast<int>(polygon.size()));
  };

  const auto region = [&](Maths::CBorderTracer& tracer,
                          const Maths::CBorderTracer::BorderInfo& outline) {
    // Without holes, a region in the hole of one already taken is covered by it anyway.
    if (!withHoles && !pointCounts.empty() && insideCollected(outline.points[0])) return;
    std::vector<std::vector<PointI>> polygons(1);
    Maths::ConvertShapeToPolygon(polygons[0], outline.points, outline.cornerMarks, outline.count, 15);
    if (withHoles && tracer.GetFirstHole()) {
      while (const auto* hole = tracer.GetNextHole()) {
        polygons.emplace_back();
        Maths::ConvertShapeToPolygon(polygons.back(), hole->points, hole->cornerMarks, hole->count, 15);
      }
    }
    std::vector<std::vector<std::vector<PointI>>> shapes;
    // The offset takes the outline and its holes together, since shrinking an area also widens its
    // holes. The sign is turned: an inset of 5 becomes an offset of -5. One region may come back
    // as several shapes or none.
    Maths::OffsetPolygon(polygons, -static_cast<double>(borderInset), Maths::eJoinTypeRound, shapes,
                         false);
    Maths::FilterOutTinyOutlineOrHole(shapes, 30.0f);
    for (const auto& shape : shapes) {
      if (shape.empty()) continue;
      // In each shape entry 0 is the outline and the rest are its holes. The index is stored
      // before append adds the count, so it points at the outline and the holes follow it.
      outlineIndices.push_back(static_cast<int>(pointCounts.size()));
      append(shape[0]);
      if (withHoles)
        for (std::size_t h = 1; h < shape.size(); ++h) append(shape[h]);
    }
  };
  Core::TraceRegions(image, size, points, pointCounts, outlineIndices, region);
}

}  // namespace KyvSoftware::StitchAlgorithmsZr4
