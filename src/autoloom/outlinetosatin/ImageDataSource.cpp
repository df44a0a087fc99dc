/*
 * Turns picture regions into sets of integer outlines, the outer one first and its holes after it.
 * An image is masked by the seed's colour and traced, the traced borders are gathered, and
 * PrepareBorders cleans them before they are stored as one source. All sources share coordDivide:
 * stored coordinates are picture coordinates times this factor, which rises to 5 once a ring
 * visits a point twice. CreateFromImage discards earlier sources, while CreateFromOutlines adds
 * one to them.
 */
#include "autoloom/outlinetosatin/ImageDataSource.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "autoloom/outlinetosatin/MathsFns.h"
#include "fundamentals/ThreadScratch.h"
#include "graphics/ColourMap32bit.h"
#include "graphics/ImageIO.h"
#include "maths/PlanarGeometry.h"
#include "maths/Rounding.h"

namespace KyvSoftware {

using CommonTypes::PointI;
using CommonTypes::SizeI;

namespace {

// The refined grid of repaired outlines.
constexpr int kRefinedGrid = 5;
constexpr int kMinTracedOutline = 20;
constexpr std::uint32_t kNoSeedColour = 0xFFFFFFFF;
constexpr double kHoleLineThickness = 3.0;

struct SampleScratch {
  std::vector<std::pair<PointI, std::size_t>> byPlace;
  std::vector<char> first;
  static constexpr std::size_t kKeptBytes = std::size_t{1} << 17;
  std::size_t HeldBytes() const {
    return byPlace.capacity() * sizeof(byPlace[0]) + first.capacity();
  }
};

void CollapseRepeats(std::vector<PointI>& points) {
  points.erase(std::unique(points.begin(), points.end()), points.end());
}

void Scale(std::vector<PointI>& points, int factor) {
  for (PointI& p : points) p = CImageDataSource::ScalePoint(p, factor);
}

}  // namespace

// ---- CImageIDS

std::size_t CImageDataSource::CImageIDS::GetNumberOfInnerOutlines() const { return outlines.size() - 1; }

// Appends to out without clearing it. An empty outline is a success that adds nothing; a bad index
// or a step of 0 answers false.
bool CImageDataSource::CImageIDS::GetOutlinePixels(std::size_t outlineIndex, std::size_t step,
                                                   std::vector<PointI>& out) const {
  if (outlineIndex >= outlines.size() || step == 0) return false;
  const std::vector<PointI>& outline = outlines[outlineIndex];
  const std::size_t n = outline.size();
  if (n == 0) return true;
  // The count is rounded up, and steps above 1 get one more sample so that both ends are taken.
  // With n = 10 and step = 3, m is 4 + 1 = 5 and the indices are 0, 2, 4, 6 and 9.
  std::size_t m = (n + step - 1) / step;
  if (step > 1) ++m;
  // Each place is taken at its first sample. The samples are put in order of place once
  // rather than into a tree node by node: outlines are sampled on every core at once.
  const ThreadScratch<SampleScratch> scratch;
  std::vector<std::pair<PointI, std::size_t>>& byPlace = scratch->byPlace;
  byPlace.clear();
  byPlace.reserve(m);
  for (std::size_t k = 0; k < m; ++k) {
    // A single sample (one point at step 1) is that point.
    const std::size_t index = m == 1 ? 0 : (n - 1) * k / (m - 1);
    byPlace.emplace_back(outline[index], k);
  }
  // Equal places are ordered by sample number, so each group starts with its earliest sample, and
  // that one alone is marked below.
  std::sort(byPlace.begin(), byPlace.end(), [](const auto& a, const auto& b) {
    if (a.first.x != b.first.x) return a.first.x < b.first.x;
    if (a.first.y != b.first.y) return a.first.y < b.first.y;
    return a.second < b.second;
  });
  std::vector<char>& first = scratch->first;
  first.assign(m, 0);
  for (std::size_t i = 0; i < byPlace.size(); ++i)
    if (i == 0 || !(byPlace[i].first == byPlace[i - 1].first)) first[byPlace[i].second] = 1;
  // This second walk goes by sample number, which gives the points back in outline order rather
  // than in sorted order.
  for (std::size_t k = 0; k < m; ++k) {
    if (first[k] == 0) continue;
    const std::size_t index = m == 1 ? 0 : (n - 1) * k / (m - 1);
    out.push_back(outline[index]);
  }
  return true;
}

// The outer outline is always entry 0. A second call replaces it, and empty input clears it but
// keeps the entry.
void CImageDataSource::CImageIDS::AddParentOutline(const PointI* points, int count) {
  if (outlines.empty()) outlines.emplace_back();
  if (points == nullptr || count <= 0) outlines[0].clear();
  else outlines[0].assign(points, points + count);
}

void CImageDataSource::CImageIDS::AddChildOutline(const PointI* points, int count) {
  // Entry 0 is reserved for the outer outline even when a hole is added first. An empty hole still
  // takes an entry, so later holes keep their numbers.
  if (outlines.empty()) outlines.emplace_back();
  outlines.emplace_back();
  if (points != nullptr && count > 0) outlines.back().assign(points, points + count);
}

void CImageDataSource::CImageIDS::OffsetCoordinates(PointI offset) {
  for (std::vector<PointI>& outline : outlines)
    for (PointI& p : outline) p = p + offset;
}

// ---- CImageDataSource

CImageDataSource::~CImageDataSource() = default;

PointI CImageDataSource::ScalePoint(PointI p, int factor) { return p * factor; }

// True when a one-pixel horizontal step is followed by a one-pixel vertical one, or the reverse:
// (0,0), (1,0), (1,1) is such a corner, (0,0), (1,0), (2,0) is not. The differences are taken in
// 64 bits so that distant coordinates cannot overflow.
bool CImageDataSource::IsBadPixelArrangement(const PointI& a, const PointI& b, const PointI& c) const {
  const std::int64_t abx = std::int64_t{b.x} - a.x, aby = std::int64_t{b.y} - a.y;
  const std::int64_t bcx = std::int64_t{c.x} - b.x, bcy = std::int64_t{c.y} - b.y;
  return (std::llabs(abx) == 1 && aby == 0 && bcx == 0 && std::llabs(bcy) == 1) ||
         (abx == 0 && std::llabs(aby) == 1 && std::llabs(bcx) == 1 && bcy == 0);
}

// Finds repeats anywhere in the list, not only between neighbours. A closing point equal to the
// first counts too, so callers strip it beforehand.
bool CImageDataSource::TestForDuplicatePoints(const std::vector<PointI>& points) const {
  std::vector<PointI> sorted(points);
  std::sort(sorted.begin(), sorted.end(), CommonTypes::LessXY);
  return std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end();
}

void CImageDataSource::RemovePixelsInBlindAlley(std::vector<PointI>& points) const {
  auto pass = [](const std::vector<PointI>& in) {
    std::vector<PointI> result;
    result.reserve(in.size());
    for (const PointI& p : in) {
      // A point equal to the one before last means the path has turned back, so the tip is dropped
      // and the point not added again. A B C D C B E shrinks to A B C D, A B C, A B and finally A
      // B E.
      if (result.size() >= 2 && p == result[result.size() - 2]) result.pop_back();
      else result.push_back(p);
    }
    return result;
  };
  points = pass(points);
  if (!points.empty()) {
    // A dead end across the list's start shows up in the middle once rotated.
    const std::size_t shift = (points.size() - 1) / 2;
    std::rotate(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(shift), points.end());
  }
  points = pass(points);
}

// Moves every point by about one unit across the line joining its two neighbours. Taking the
// ring's orientation into account makes a given reverse value mean the same side whichever way the
// ring runs; the other value moves to the opposite side.
void CImageDataSource::FastExpandPolygon(std::vector<PointI>& points, bool reverse) const {
  const std::size_t n = points.size();
  if (n == 0) return;
  const bool orientation =
      Maths::AreaOfPolygon(points.data(), static_cast<unsigned>(n), false) > 0;
  // Directions come from the unmoved points; otherwise each shift would bend the next one.
  const std::vector<PointI> original(points);
  for (std::size_t i = 0; i < n; ++i) {
    const PointI& prev = original[i == 0 ? n - 1 : i - 1];
    const PointI& next = original[i + 1 == n ? 0 : i + 1];
    const double dx = static_cast<double>(std::int64_t{next.x} - prev.x);
    const double dy = static_cast<double>(std::int64_t{next.y} - prev.y);
    // With both neighbours on one place there is no direction and the length would be zero, so the
    // point stays.
    if (dx == 0 && dy == 0) continue;
    const double length = std::hypot(dx, dy);
    int mx, my;
    if (reverse == orientation) {
      // Each component is rounded to -1, 0 or 1. For dx = 10, dy = 5 the normal (-0.45, 0.89)
      // becomes (0, 1); a diagonal's 0.71 rounds up in both, giving a diagonal shift.
      mx = Maths::RoundHalfAwayFromZero(-dy / length);
      my = Maths::RoundHalfAwayFromZero(dx / length);
    } else {
      mx = Maths::RoundHalfAwayFromZero(dy / length);
      my = Maths::RoundHalfAwayFromZero(-dx / length);
    }
    points[i] = points[i] + PointI{mx, my};
  }
  CollapseRepeats(points);
}

void CImageDataSource::PrepareBorders(std::vector<std::vector<PointI>>& rings,
                                      Maths::CBorderTracer::BorderInfo** borders, int count) {
  rings.clear();
  std::vector<char> hasDuplicates;
  // A missing or empty border still yields an empty ring, so ring 0 remains the outer outline and
  // the holes keep their order.
  for (int i = 0; i < count; ++i) {
    const Maths::CBorderTracer::BorderInfo* border = borders ? borders[i] : nullptr;
    std::vector<PointI> ring;
    if (border != nullptr && border->points != nullptr && border->count > 0)
      ring.assign(border->points, border->points + border->count);
    while (ring.size() >= 2 && ring.back() == ring.front()) ring.pop_back();
    // Kept parallel to rings. The closing repeat is already gone, so a hit here means that the
    // outline really passes a point twice.
    hasDuplicates.push_back(TestForDuplicatePoints(ring) ? 1 : 0);
    rings.push_back(std::move(ring));
  }

  const bool anyDuplicates = std::find(hasDuplicates.begin(), hasDuplicates.end(), 1) != hasDuplicates.end();
  if (!anyDuplicates) {
    // Sources made earlier on the refined grid keep this one on it too.
    if (coordDivide != 1)
      for (std::vector<PointI>& ring : rings) Scale(ring, coordDivide);
    return;
  }
  // A grid factor of 1 makes the scaling 5, so an old point (3,4) becomes (15,20). If the grid is
  // already refined, the old sources must not be scaled again.
  if (coordDivide != kRefinedGrid) {
    // Earlier sources move onto the refined grid with this one.
    for (auto& source : sources)
      for (std::vector<PointI>& outline : source->outlines) Scale(outline, kRefinedGrid / coordDivide);
    coordDivide = kRefinedGrid;
  }

  for (std::size_t r = 0; r < rings.size(); ++r) {
    std::vector<PointI>& ring = rings[r];
    // Scaling comes before the repair: on this grid the one-unit shift is only a fifth of a pixel,
    // enough to part coinciding points.
    Scale(ring, kRefinedGrid);
    if (!hasDuplicates[r]) continue;
    RemovePixelsInBlindAlley(ring);
    CollapseRepeats(ring);
    if (!TestForDuplicatePoints(ring)) continue;
    // Both sides are tried on a fresh copy, and the first result without crossings or repeats is
    // taken. If neither qualifies, the ring keeps its present points.
    for (bool reverse : {false, true}) {
      std::vector<PointI> copy(ring);
      FastExpandPolygon(copy, reverse);
      if (!MathsFns::IsPolygonSelfIntersecting(copy.data(), static_cast<int>(copy.size())) &&
          !TestForDuplicatePoints(copy)) {
        ring = std::move(copy);
        break;
      }
    }
  }
}

bool CImageDataSource::CreateFromOutlines(Maths::CBorderTracer::BorderInfo** borders, int count,
                                          const SizeI& position) {
  std::vector<std::vector<PointI>> rings;
  PrepareBorders(rings, borders, count);
  auto source = std::make_unique<CImageIDS>();
  for (std::size_t r = 0; r < rings.size(); ++r) {
    const int size = static_cast<int>(rings[r].size());
    if (r == 0) source->AddParentOutline(rings[r].data(), size);
    else source->AddChildOutline(rings[r].data(), size);
  }
  // PrepareBorders may just have changed coordDivide, so the offset can be scaled only after it
  // has run.
  source->OffsetCoordinates(PointI{position.width, position.height} * coordDivide);
  sources.push_back(std::move(source));
  return true;
}

bool CImageDataSource::CreateFromOutlines(Maths::CBorderTracer* tracer, const SizeI& position) {
  if (tracer == nullptr) return false;
  Maths::CBorderTracer::BorderInfo* outline = tracer->GetBorderPoints();
  if (outline == nullptr) return false;
  // The tracer hands every outline out in one record, overwritten by the next call.
  std::vector<Maths::CBorderTracer::BorderInfo> copies{*outline};
  if (tracer->GetFirstHole())
    while (Maths::CBorderTracer::BorderInfo* hole = tracer->GetNextHole()) copies.push_back(*hole);
  // Pointers are taken once copies is complete, because a growing vector may move its elements.
  std::vector<Maths::CBorderTracer::BorderInfo*> borders;
  for (auto& copy : copies) borders.push_back(&copy);
  return CreateFromOutlines(borders.data(), static_cast<int>(borders.size()), position);
}

// The old sources are dropped before any check, so a false answer from the checks leaves the
// object empty. Without a seed inside the picture, the region is made of the pixels equal to
// kNoSeedColour.
bool CImageDataSource::CreateFromImage(const Graphics::CColourMap32bit* picture, const SizeI& position,
                                       bool thickenHoles, const PointI* seed) {
  sources.clear();
  coordDivide = 1;
  if (picture == nullptr) return false;
  const SizeI size = picture->GetSize();
  if (size.width <= 0 || size.height <= 0) return false;
  // The product is formed in 64 bits and checked before a mask of one int per pixel is allocated.
  const std::uint64_t pixelCount = std::uint64_t(size.width) * std::uint64_t(size.height);
  if (pixelCount > Graphics::kMaxDecodedPixels) return false;
  const std::uint32_t* pixels = picture->GetData();
  if (pixels == nullptr) return false;

  std::uint32_t colour = kNoSeedColour;
  if (seed != nullptr && seed->x >= 0 && seed->x < size.width && seed->y >= 0 && seed->y < size.height)
    colour = pixels[std::size_t(seed->y) * std::size_t(size.width) + std::size_t(seed->x)];

  std::vector<int> mask(pixelCount);
  for (std::size_t i = 0; i < mask.size(); ++i) mask[i] = pixels[i] == colour ? 1 : 0;

  Maths::CBorderTracer tracer;
  tracer.size = size;
  // The tracer gets a bare pointer, so mask has to outlive its use.
  tracer.bitmap = mask.data();
  tracer.minHoleLength = kMinTracedOutline;
  tracer.createControlPoints = false;
  tracer.allCorners = false;
  if (seed != nullptr) tracer.seedPoint = std::make_unique<PointI>(*seed);
  tracer.CreateBorderPoints();

  if (!thickenHoles) return CreateFromOutlines(&tracer, position);

  // The lines are drawn into a copy, as the caller's picture is const. Where the seed's colour
  // differs from the line colour, the drawn pixels fall out of the next mask, which widens the
  // holes.
  Graphics::CColourMap32bit copy(*picture);
  if (tracer.GetFirstHole()) {
    while (const Maths::CBorderTracer::BorderInfo* hole = tracer.GetNextHole()) {
      for (int i = 0; i + 1 < hole->count; ++i) {
        const PointI& a = hole->points[i];
        const PointI& b = hole->points[i + 1];
        copy.DrawThickenedLine(kNoSeedColour, a.x, a.y, b.x, b.y, kHoleLineThickness);
      }
    }
  }
  // Passing false ends the recursion after this one level. The second run traces the changed copy
  // from the start and makes the only source.
  return CreateFromImage(&copy, position, false, seed);
}

// The pointers are borrowed, in order of creation, and end with their sources, at the latest when
// CreateFromImage runs again or this object is destroyed.
void CImageDataSource::GetOutlines(std::vector<const IOutlineDataSource*>& out) const {
  out.clear();
  for (const auto& source : sources) out.push_back(source.get());
}

}  // namespace KyvSoftware
