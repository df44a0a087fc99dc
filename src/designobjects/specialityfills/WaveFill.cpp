/*
 * Fills a shape with wave lines derived from guide lines. A guide line is repeated along its chord
 * until it spans the shape, then copied sideways at the given density; between several guide
 * lines, morphed bands lead from one to the next. Needle points or motifs are then laid along the
 * lines, and the resulting canvas is turned into a stitch design. SetGuideLines has to come first,
 * as the wave is built from the lines it stores. Point kinds travel with the points, 1 being a
 * corner.
 */
#include "designobjects/specialityfills/WaveFill.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <utility>

#include "designobjects/specialityfills/PolylineMorphing.h"
#include "maths/KyvCurveFlattening.h"
#include "maths/LinePoints.h"
#include "maths/PlanarGeometry.h"
#include "maths/Rounding.h"
#include "zr4/emb/EmbThread.h"
#include "zr4/emb/SubDesignAlgorithms.h"

namespace KyvSoftware {

using CommonTypes::PointI;
using CommonTypes::RectF;
using CommonTypes::RectI;
using Maths::RoundHalfAwayFromZero;
using Zr4::CEmbStitch;
using Zr4::EmbStitchType;
using Zr4::IEmbSubDesign;

namespace {

// Needle points closer than this (squared, 10 units) to the last one are not laid.
constexpr std::int64_t kCloseSquared = 99;
// Passed on for plain legs and for the steps of randomised ones alike.
constexpr double kCanvasStitchLength = 80.0;
// With randomize on, legs longer than this are broken at random lengths.
constexpr double kLongestPlainLeg = 50.0;
// An extended guide line of more points than this comes only from a shape far larger
// than any hoop around a tiny guide line: such a guide line is not used.
constexpr double kMostExtensionPoints = 4194304.0;

double Dot(double ax, double ay, double bx, double by) { return ax * bx + ay * by; }

std::int64_t SquaredDistance(PointI a, PointI b) {
  const std::int64_t dx = std::int64_t{a.x} - b.x;
  const std::int64_t dy = std::int64_t{a.y} - b.y;
  return dx * dx + dy * dy;
}

// Values beyond the range of int stay at its limits instead of wrapping round, so sums are formed
// in 64 bits and brought back here.
int ToInt(std::int64_t v) {
  return static_cast<int>(std::clamp<std::int64_t>(v, INT_MIN, INT_MAX));
}

PointI Midpoint(PointI a, PointI b) {
  return {ToInt((std::int64_t{a.x} + b.x) / 2), ToInt((std::int64_t{a.y} + b.y) / 2)};
}

// Centre of a rectangle in integer halves, rounded toward zero.
PointI CentreOf(const RectI& r) {
  return {ToInt((std::int64_t{r.left} + r.right) / 2), ToInt((std::int64_t{r.top} + r.bottom) / 2)};
}

// The projection of p on the line through f with direction c (|c| > 0); p itself when it
// lies on the line.
PointI Project(PointI p, PointI f, double cx, double cy) {
  const double px = static_cast<double>(p.x) - f.x;
  const double py = static_cast<double>(p.y) - f.y;
  if (px * cy - py * cx == 0.0) return p;
  // The share of the chord at which p's foot lies: p = (3, 4) on the chord (0, 0) to (10, 0) gives
  // 0.3 and the point (3, 0).
  const double t = Dot(px, py, cx, cy) / Dot(cx, cy, cx, cy);
  return {RoundHalfAwayFromZero(f.x + cx * t), RoundHalfAwayFromZero(f.y + cy * t)};
}

// -1, 0 or 1: the side of x relative to the line through p and q.
int SideOf(PointI x, PointI p, PointI q) {
  // A cross product, so swapping p and q flips the sign: for p = (0, 0) and q = (10, 0), the point
  // (3, 5) gives -50 and therefore -1.
  const double v = static_cast<double>(x.x) * (static_cast<double>(q.y) - p.y) -
                   static_cast<double>(x.y) * (static_cast<double>(q.x) - p.x) +
                   (static_cast<double>(q.x) * p.y - static_cast<double>(p.x) * q.y);
  return (v > 0.0) - (v < 0.0);
}

// Edges that touch count as overlapping.
bool Overlap(const RectI& a, const RectI& b) {
  return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

RectI Rounded(const RectF& r) {
  // The far edges are rounded from the exact sum, not from a rounded width: x = 0.4 with width
  // 10.2 ends at 11.
  return {RoundHalfAwayFromZero(r.x), RoundHalfAwayFromZero(r.y),
          RoundHalfAwayFromZero(r.x + r.width), RoundHalfAwayFromZero(r.y + r.height)};
}

RectF MovedBy(const RectF& r, double dx, double dy) {
  return {static_cast<float>(r.x + dx), static_cast<float>(r.y + dy), r.width, r.height};
}

bool EmptyRect(const RectI& r) { return !(r.left < r.right) || !(r.top < r.bottom); }

template <class T>
void Reverse(std::vector<T>& v) {
  std::reverse(v.begin(), v.end());
}

// Kinds for the points: the given ones when there is one per point, else corners, with
// the first and last a corner.
std::vector<int> EndsCornered(const std::vector<int>* kinds, std::size_t count) {
  std::vector<int> out;
  if (kinds != nullptr && kinds->size() == count) {
    out = *kinds;
  } else {
    out.assign(count, 1);
  }
  if (!out.empty()) {
    out.front() = 1;
    out.back() = 1;
  }
  return out;
}

// The pointer refers into kinds, so it lasts only as long as that vector stays unchanged. Null
// stands for kinds that do not match the points.
const int* KindsFor(const std::vector<PointI>& points, const std::vector<int>& kinds) {
  return kinds.size() == points.size() && !kinds.empty() ? kinds.data() : nullptr;
}

// Restores a motif line's orientation when it goes out of scope.
class OrientationKeeper {
 public:
  // Keeps a reference, so the parameters must outlive the keeper. The stored values are also the
  // basis for turning odd lines, as the parameters themselves are overwritten line by line.
  explicit OrientationKeeper(CTrimmedShape::MotifLineParams& params)
      : m_params(params), m_reverse(params.reverse), m_mirror(params.mirror) {}
  ~OrientationKeeper() {
    m_params.reverse = m_reverse;
    m_params.mirror = m_mirror;
  }
  OrientationKeeper(const OrientationKeeper&) = delete;
  OrientationKeeper& operator=(const OrientationKeeper&) = delete;

  bool Reverse() const { return m_reverse; }
  bool Mirror() const { return m_mirror; }

 private:
  CTrimmedShape::MotifLineParams& m_params;
  bool m_reverse;
  bool m_mirror;
};

}  // namespace

CWaveFill::CWaveFill() : m_fillPattern(std::make_unique<FillPatternImpl>()) {}

CWaveFill::~CWaveFill() = default;

// Squeezes runs of equal points in place and keeps the first point of a run with its kind. Where
// two repetitions of a guide line meet, the end of the earlier one therefore decides the kind. The
// list of kinds may be shorter than that of the points.
void CWaveFill::unique_adjacent(std::vector<PointI>& points, std::vector<int>& kinds) {
  if (points.size() < 2) return;
  std::size_t kept = 1;
  for (std::size_t i = 1; i < points.size(); ++i) {
    if (points[i] == points[kept - 1]) continue;
    points[kept] = points[i];
    if (i < kinds.size() && kept < kinds.size()) kinds[kept] = kinds[i];
    ++kept;
  }
  points.resize(kept);
  if (kinds.size() > kept) kinds.resize(kept);
}

// Repeats the line end to end along its chord, far enough to pass the centre by the radius on both
// sides. It returns false with empty results for an empty line, for one whose ends coincide and so
// give no direction, and for one that would need too many points.
bool CWaveFill::PrepareFillingCurve(const std::vector<PointI>& line, const std::vector<int>& kinds,
                                    std::vector<PointI>& out, std::vector<int>& outKinds,
                                    PointI centre, double radius) const {
  out.clear();
  outKinds.clear();
  if (line.empty()) return false;
  const PointI f = line.front();
  const PointI l = line.back();
  if (f == l) return false;
  const double cx = static_cast<double>(l.x) - f.x;
  const double cy = static_cast<double>(l.y) - f.y;
  const PointI c = Project(centre, f, cx, cy);
  const double chord = std::hypot(cx, cy);
  // Bounds the size before anything is built: radius 1000, chord 100 and 5 points give (10 + 2) *
  // 2 * 5 = 120. Written with a negation, the test also rejects a result that is not a number.
  if (!((radius / chord + 2.0) * 2.0 * static_cast<double>(line.size()) <= kMostExtensionPoints)) {
    return false;
  }

  // Repetitions before the first point and after the last, until one radius beyond the
  // projected centre.
  const auto farEnough = [&](double ux, double uy) {
    // Distance alone is not enough, since an end could be a radius away on the wrong side; the dot
    // product asks for the right direction.
    return Dot(cx, cy, ux, uy) >= 0.0 && std::hypot(ux, uy) >= radius;
  };
  int before = 0;
  // With a chord from (0, 0) to (100, 0), centre (50, 0) and radius 220, the start moves back to
  // -200 and before is 2; the other end reaches 300 and after is also 2.
  for (double sx = f.x, sy = f.y; !farEnough(c.x - sx, c.y - sy); sx -= cx, sy -= cy) ++before;
  int after = 0;
  for (double tx = l.x, ty = l.y; !farEnough(tx - c.x, ty - c.y); tx += cx, ty += cy) ++after;

  std::vector<int> ownKinds = kinds;
  // Points without a kind become corners.
  ownKinds.resize(line.size(), 1);
  std::vector<PointI> alternate;
  std::vector<int> alternateKinds;
  // Every second repetition uses a changed form of the line; without repetitions none is needed.
  const bool hasAlternate = before + after > 0 && (mirror || flip);
  if (hasAlternate) {
    alternate = line;
    alternateKinds = ownKinds;
    if (mirror) {
      for (PointI& p : alternate) {
        // Half a turn about the middle of the chord swaps the ends; reversing the order afterwards
        // makes the line run from f to l again, so the repetitions still join.
        p = {ToInt(std::int64_t{f.x} + l.x - p.x), ToInt(std::int64_t{f.y} + l.y - p.y)};
      }
      Reverse(alternate);
      Reverse(alternateKinds);
    }
    // After the half turn, reflecting across the chord gives a left-right mirror image. For (30,
    // 10) on a chord from (0, 0) to (100, 0), mirror alone gives (70, 10), flip alone (30, -10),
    // and both together need only the half turn, (70, -10).
    if (flip != mirror) {
      for (PointI& p : alternate) {
        const PointI q = Project(p, f, cx, cy);
        p = {ToInt(2 * std::int64_t{q.x} - p.x), ToInt(2 * std::int64_t{q.y} - p.y)};
      }
    }
  }

  const std::size_t copies = static_cast<std::size_t>(before) + static_cast<std::size_t>(after) + 1;
  out.reserve(copies * line.size());
  outKinds.reserve(copies * line.size());
  const auto append = [&](int j) {
    // Compared with 0 because j % 2 is -1 for negative odd j. Repetition 0 is the line as given.
    const bool alt = hasAlternate && (j % 2 != 0);
    const std::vector<PointI>& source = alt ? alternate : line;
    const std::vector<int>& sourceKinds = alt ? alternateKinds : ownKinds;
    const std::int64_t dx = static_cast<std::int64_t>(j) * (std::int64_t{l.x} - f.x);
    const std::int64_t dy = static_cast<std::int64_t>(j) * (std::int64_t{l.y} - f.y);
    for (const PointI& p : source) out.push_back({ToInt(p.x + dx), ToInt(p.y + dy)});
    outKinds.insert(outKinds.end(), sourceKinds.begin(), sourceKinds.end());
  };
  for (int j = before; j >= 1; --j) append(-j);
  append(0);
  for (int j = 1; j <= after; ++j) append(j);
  // The end of one repetition is the start of the next, so each joint holds the point twice until
  // here.
  unique_adjacent(out, outKinds);
  return true;
}

// Looks at the four edges only: a line lying wholly inside the rectangle does not count as meeting
// it, and DecideFillRange has a case of its own for that.
bool CWaveFill::CheckGuideLineIntersectRectangle(const std::vector<PointI>& line,
                                                 const RectF& rect) {
  if (line.empty()) return false;
  const RectI r = Rounded(rect);
  const PointI topLeft{r.left, r.top}, topRight{r.right, r.top};
  const PointI bottomRight{r.right, r.bottom}, bottomLeft{r.left, r.bottom};
  const int count = static_cast<int>(line.size());
  return Maths::LineIntersectWithPolyline(line.data(), count, topLeft, topRight) ||
         Maths::LineIntersectWithPolyline(line.data(), count, topRight, bottomRight) ||
         Maths::LineIntersectWithPolyline(line.data(), count, bottomRight, bottomLeft) ||
         Maths::LineIntersectWithPolyline(line.data(), count, bottomLeft, topLeft);
}

// Finds the offset numbers at which copies of the line meet the rectangle. It moves the rectangle
// by k steps instead of the line, which equals moving the line by -k steps; CreateFillingCurves
// subtracts for that reason. The walks start from the values in low and high, which the caller
// sets to 0. A step that is zero or not finite leaves them unchanged.
void CWaveFill::DecideFillRange(const std::vector<PointI>& line, double stepX, double stepY,
                                RectI rect, int& low, int& high) const {
  if (!std::isfinite(stepX) || !std::isfinite(stepY) || (stepX == 0.0 && stepY == 0.0)) return;
  const RectF base{static_cast<float>(rect.left), static_cast<float>(rect.top),
                   static_cast<float>(static_cast<double>(rect.right) - rect.left),
                   static_cast<float>(static_cast<double>(rect.bottom) - rect.top)};
  const auto crossedAt = [&](const RectF& r) { return CheckGuideLineIntersectRectangle(line, r); };
  const auto crossed = [&](int k) { return crossedAt(MovedBy(base, k * stepX, k * stepY)); };

  const RectI box = Maths::GetBoundingRectangle(line.data(), static_cast<int>(line.size()));
  const PointI boxCentre = CentreOf(box);
  const PointI rectCentre = CentreOf(rect);
  const double g = static_cast<double>(boxCentre.x) - rectCentre.x;
  const double h = static_cast<double>(boxCentre.y) - rectCentre.y;
  const double limitX = std::abs(g) + (static_cast<double>(rect.right) - rect.left) +
                        (static_cast<double>(box.right) - box.left);
  const double limitY = std::abs(h) + (static_cast<double>(rect.bottom) - rect.top) +
                        (static_cast<double>(box.bottom) - box.top);
  const auto within = [&](double v) {
    return std::abs(stepX * v) <= limitX && std::abs(v * stepY) <= limitY;
  };
  // Beyond the limits no copy meets the rectangle: the walks below stop there.
  double reach = INFINITY;
  if (stepX != 0.0) reach = std::min(reach, limitX / std::abs(stepX));
  if (stepY != 0.0) reach = std::min(reach, limitY / std::abs(stepY));
  // The extra 2 leaves room for rounding, and the upper limit keeps the counters within int.
  const double bound = std::min(reach + 2.0, static_cast<double>(INT_MAX / 2));

  // The line meets the rectangle where it is: walk both ways to the first offset that misses. If
  // -3 to 2 meet, the result is -4 and 3, one copy beyond on either side.
  if (crossed(0)) {
    do {
      --low;
    } while (crossed(low) && -low < bound);
    do {
      ++high;
    } while (crossed(high) && high < bound);
    return;
  }

  if (!Overlap(box, rect)) {
    const double k = h * stepY + g * stepX;
    // The sign of the projection on the step tells which way the rectangle must move to come
    // nearer to the line.
    const int s = k >= 0.0 ? 1 : -1;
    const double dx = s * stepX, dy = s * stepY;
    RectF r = base;
    bool found = false;
    while (within(low)) {
      r = MovedBy(r, dx, dy);
      // Here low becomes the first offset that meets the line and high the first one past it,
      // counted in the direction of travel. Going backwards, low may be -5 and high -9, so low is
      // not always the smaller.
      low += s;
      if (crossedAt(r)) {
        found = true;
        break;
      }
    }
    int v = low;
    if (!found) low = v = 0;
    high = v;
    bool stopped = false;
    while (within(v)) {
      r = MovedBy(r, dx, dy);
      high = v + s;
      if (!crossedAt(r)) {
        stopped = true;
        break;
      }
      v = high;
    }
    if (!stopped) high = 0;
    return;
  }

  // The line lies within the rectangle's box without meeting its edges: sweep the
  // rectangle over it from behind.
  RectF r = base;
  int k = 0;
  while (Overlap(Rounded(r), box) && -k < bound) {
    r = MovedBy(r, -stepX, -stepY);
    --k;
  }
  while (!crossedAt(r)) {
    // When no offset meets the line, low and high keep the values they came with.
    if (k >= bound) return;
    r = MovedBy(r, stepX, stepY);
    ++k;
  }
  low = k;
  do {
    r = MovedBy(r, stepX, stepY);
    ++k;
  } while (crossedAt(r) && k < bound);
  high = k;
}

// Adds the copies from a to e, both included and in either direction, and reverses every second
// one so that the sewing runs to and fro. Copy a runs as given, and so does copy e when e - a is
// even, which MakeShapeWave relies on.
void CWaveFill::CreateFillingCurves(const std::vector<PointI>& line, const std::vector<int>& kinds,
                                    int a, int e, double stepX, double stepY, Lines& lines,
                                    LineKinds& lineKinds) {
  std::vector<PointI> reversed(line.rbegin(), line.rend());
  std::vector<int> reversedKinds(kinds.rbegin(), kinds.rend());
  const int f = e < a ? -1 : 1;
  for (std::int64_t k = a;; k += f) {
    const bool asIs = (k - a) % 2 == 0;
    std::vector<PointI> copy = asIs ? line : reversed;
    // Rounding the whole offset avoids drift: three steps of 3.4 give 10, while adding rounded
    // steps would give 9.
    const int dx = RoundHalfAwayFromZero(static_cast<double>(k) * stepX);
    const int dy = RoundHalfAwayFromZero(static_cast<double>(k) * stepY);
    for (PointI& p : copy) p = {ToInt(std::int64_t{p.x} - dx), ToInt(std::int64_t{p.y} - dy)};
    lines.push_back(std::move(copy));
    lineKinds.push_back(asIs ? kinds : reversedKinds);
    if (k == e) break;
  }
}

// Stores the guide lines ordered from one side to the other and running the same way, as
// neighbours are later morphed into each other. The first line is taken as it is; a later one is
// left out when it is empty or conflicts with a line already kept. The result is true when none
// was left out, which includes an empty list.
bool CWaveFill::SetGuideLines(const Lines& lines, const LineKinds& kinds) {
  m_guideLines.clear();
  m_guideLineKinds.clear();
  if (lines.empty()) return true;
  const auto kindsOf = [&](std::size_t i) { return i < kinds.size() ? &kinds[i] : nullptr; };
  m_guideLines.push_back(lines.front());
  m_guideLineKinds.push_back(EndsCornered(kindsOf(0), lines.front().size()));

  bool allKept = true;
  for (std::size_t n = 1; n < lines.size(); ++n) {
    const std::vector<PointI>& line = lines[n];
    if (line.empty()) {
      allKept = false;
      continue;
    }
    const PointI a = line.front(), b = line.back();
    bool dropped = false;
    bool reverse = false;
    int side = 0;
    std::size_t place = 0;
    for (std::size_t j = 0; j < m_guideLines.size(); ++j) {
      const std::vector<PointI>& other = m_guideLines[j];
      // Only the first line can be empty; it makes no wave anyway.
      if (other.empty()) continue;
      const PointI c = other.front(), d = other.back();
      // Lines that share a point, or whose chords cross, have no clear band between them.
      if (CPolylineMorphing::HasDuplicatePoint(line.data(), static_cast<int>(line.size()),
                                               other.data(), static_cast<int>(other.size())) ||
          Maths::LineIntersect(a, b, c, d)) {
        dropped = true;
        break;
      }
      const bool previousReverse = reverse;
      // If joining start to start and end to end makes the connections cross, while start to end
      // does not, the line runs the opposite way. For (0, 0) to (100, 0) against (100, 50) to (0,
      // 50) this holds, and the line is reversed.
      reverse = Maths::LineIntersect(a, c, b, d) && !Maths::LineIntersect(a, d, b, c);
      // A line that had to be reversed for the line before but not for this one cannot suit both.
      if (!reverse && previousReverse) {
        dropped = true;
        break;
      }
      const int previousSide = side;
      side = SideOf(a, c, d);
      if (j >= 1 && side != previousSide) place = j;
    }
    if (dropped) {
      allKept = false;
      continue;
    }
    std::vector<PointI> copy = line;
    std::vector<int> copyKinds = EndsCornered(kindsOf(n), line.size());
    if (reverse) {
      Reverse(copy);
      Reverse(copyKinds);
    }
    // With no change of side, the sign decides between the back of the list and its front. With
    // two lines there is no order to find, so the second goes to the end.
    const bool atEnd = lines.size() < 3 || (side < 0 && place == 0);
    const std::size_t at = atEnd ? m_guideLines.size() : place;
    m_guideLines.insert(m_guideLines.begin() + static_cast<std::ptrdiff_t>(at), std::move(copy));
    m_guideLineKinds.insert(m_guideLineKinds.begin() + static_cast<std::ptrdiff_t>(at),
                            std::move(copyKinds));
  }
  return allKept;
}

bool CWaveFill::GetTwoLineTransitionStitches(std::vector<PointI>& out, const std::vector<PointI>& a,
                                             const std::vector<int>& aKinds,
                                             const std::vector<PointI>& b,
                                             const std::vector<int>& bKinds, bool odd) const {
  out.clear();
  CPolylineMorphing morph;
  morph.spacing = RoundHalfAwayFromZero(density);
  morph.stitchBothPolylines = odd;
  morph.stitchLength = stitchLength;
  morph.smoothingPasses = smooth;
  morph.resamplePolylines = regeneratePts;
  morph.SetPolyline0(a.data(), KindsFor(a, aKinds), static_cast<int>(a.size()));
  morph.SetPolyline1(b.data(), KindsFor(b, bKinds), static_cast<int>(b.size()));
  return morph.Process(out);
}

// Builds the wave lines in sewing order: outer copies of the first guide line, the morph bands,
// outer copies of the last one. It returns false when the first guide line is missing, has no
// direction, or cannot be extended, and when the spacing is unusable. Trouble with the other guide
// lines leads to a fill from the first line alone.
bool CWaveFill::MakeShapeWave(Lines& lines, LineKinds& kinds) {
  const RectI shapeRect = GetShapeBoundingRect();
  const PointI centre = CentreOf(shapeRect);
  const double radius = GetMaxRadius(centre);
  if (m_guideLines.empty()) return false;
  const std::vector<PointI>& g0 = m_guideLines.front();
  if (g0.size() < 2 || g0.front() == g0.back()) return false;

  struct Extension {
    std::vector<PointI> points;
    std::vector<int> kinds;
    double stepX = 0.0, stepY = 0.0;
    int low = 0, high = 0;
  };
  // The guide line's chord normal, one wave spacing long.
  const auto stepOf = [this](const std::vector<PointI>& g, double& sx, double& sy) {
    const double cx = static_cast<double>(g.back().x) - g.front().x;
    const double cy = static_cast<double>(g.back().y) - g.front().y;
    const double d = std::hypot(cx, cy);
    // The chord turned by 90 degrees and scaled to the density: chord (100, 0) with density 4
    // gives the step (0, 4).
    sx = density * (-cy / d);
    sy = density * (cx / d);
  };
  const auto extend = [&](std::size_t i, Extension& e) {
    stepOf(m_guideLines[i], e.stepX, e.stepY);
    if (!PrepareFillingCurve(m_guideLines[i], m_guideLineKinds[i], e.points, e.kinds, centre,
                             radius)) {
      return false;
    }
    std::vector<PointI> flat;
    // The range is tested on the flattened curve, because the copies to be sewn follow the curve
    // and not the straight legs between its points.
    Maths::FlattenCardinalCurve(e.points.data(), e.kinds.data(), static_cast<int>(e.points.size()),
                                flat);
    DecideFillRange(flat, e.stepX, e.stepY, shapeRect, e.low, e.high);
    return true;
  };

  Extension first;
  stepOf(g0, first.stepX, first.stepY);
  // No spacing, no wave lines: the walks over the offsets would never end.
  if (!std::isfinite(first.stepX) || !std::isfinite(first.stepY) ||
      (first.stepX == 0.0 && first.stepY == 0.0)) {
    return false;
  }
  if (!extend(0, first)) return false;
  lines.clear();
  kinds.clear();

  const std::size_t count = m_guideLines.size();
  // Relies on first.low and first.high still covering the whole shape and on lines still being
  // empty. That is why the bands are collected separately and the ranges are cut down only after
  // the last band has succeeded.
  const auto fallBack = [&]() {
    CreateFillingCurves(first.points, first.kinds, first.low, first.high, first.stepX, first.stepY,
                        lines, kinds);
    return true;
  };
  if (count == 1) return fallBack();
  const std::vector<PointI>& gn = m_guideLines.back();
  Extension last;
  if (gn.size() < 2 || gn.front() == gn.back() || !extend(count - 1, last)) return fallBack();

  // The morph bands, each starting where the one before ended.
  bool forward = true;
  std::vector<std::vector<PointI>> bands;
  for (std::size_t i = 0; i + 1 < count; ++i) {
    std::vector<PointI> a, b;
    std::vector<int> aKinds, bKinds;
    if (i == 0) {
      a = first.points;
      aKinds = first.kinds;
    } else {
      PrepareFillingCurve(m_guideLines[i], m_guideLineKinds[i], a, aKinds, centre, radius);
    }
    if (i + 2 == count) {
      b = last.points;
      bKinds = last.kinds;
    } else {
      PrepareFillingCurve(m_guideLines[i + 1], m_guideLineKinds[i + 1], b, bKinds, centre, radius);
    }
    // Both lines are turned so that the band starts where the previous one ended.
    if (!forward) {
      Reverse(a);
      Reverse(aKinds);
      Reverse(b);
      Reverse(bKinds);
    }
    std::vector<PointI> band;
    if (!GetTwoLineTransitionStitches(band, a, aKinds, b, bKinds, i % 2 == 1)) return fallBack();
    // t = t xor b xor 1, b telling whether the band ended on B's first point.
    const bool endsOnB = !b.empty() && !band.empty() && b.front() == band.back();
    // A band ending on b's first point keeps the direction, as the next line starts there; ending
    // at the other end turns it round.
    forward = forward == endsOnB;
    bands.push_back(std::move(band));
  }

  // Only the copies on the outer side of the first and the last guide line: copy k lies
  // at -k steps, so the rules drop those that would lie between the guide lines.
  const auto keepOuter = [](const std::vector<PointI>& g, const Extension& e, PointI other,
                            int& low, int& high) {
    const PointI p = g.front(), q = g.back();
    const PointI m = Midpoint(p, q);
    const PointI s{RoundHalfAwayFromZero(e.stepX), RoundHalfAwayFromZero(e.stepY)};
    const int otherSide = SideOf(other, p, q);
    const PointI ahead{ToInt(std::int64_t{m.x} + s.x), ToInt(std::int64_t{m.y} + s.y)};
    const PointI behind{ToInt(std::int64_t{m.x} - s.x), ToInt(std::int64_t{m.y} - s.y)};
    // If one step ahead leads away from the other guide line, the outer copies are those at
    // positive steps, so with numbers of 0 or less: -4 to 3 becomes -4 to 0.
    if (SideOf(ahead, p, q) != otherSide) {
      low = std::min(low, 0);
      high = std::min(high, 0);
    }
    if (SideOf(behind, p, q) != otherSide) {
      low = std::max(low, 0);
      high = std::max(high, 0);
    }
  };
  keepOuter(g0, first, gn.front(), first.low, first.high);
  keepOuter(gn, last, g0.front(), last.low, last.high);

  // Copies a to e of a guide line's extension; reversed, the line runs the other way, so
  // the copy numbers and steps change sign.
  const auto sewCopies = [&](const Extension& g, int a, int e, bool reversed) {
    double sx = g.stepX, sy = g.stepY;
    std::vector<PointI> points = g.points;
    std::vector<int> pointKinds = g.kinds;
    if (reversed) {
      Reverse(points);
      Reverse(pointKinds);
      // The product of number and step stays the same, 3 * 4 = -3 * -4, so the copies keep their
      // places and only their running direction changes.
      a = -a;
      e = -e;
      sx = -sx;
      sy = -sy;
    }
    CreateFillingCurves(points, pointKinds, a, e, sx, sy, lines, kinds);
  };

  // The first guide line's copies, ending with its own extension where band 0 starts.
  {
    // Starts at the outer end and works inwards: a range of -4 to 0 is sewn from -4 to 0, one of 0
    // to 3 from 3 to 0.
    const int a = first.high != 0 ? first.high : first.low;
    const int e = first.high != 0 ? first.low : first.high;
    // Makes the last copy run from its last point to its first, which is where band 0 begins. With
    // an even distance the copy at e runs like the one at a, so the line is handed over reversed;
    // with an odd distance the alternation does it.
    sewCopies(first, a, e, (std::int64_t{e} - a) % 2 == 0);
  }
  for (std::vector<PointI>& band : bands) {
    // Morphed points are joined by straight legs, so they are marked as corners.
    kinds.emplace_back(band.size(), 1);
    lines.push_back(std::move(band));
  }
  // The last guide line's copies, starting where the last band ended.
  {
    int a = last.low != 0 ? last.high : last.low;
    const int e = last.low != 0 ? last.low : last.high;
    // An odd last band has sewn the last guide line's extension already.
    if ((count - 2) % 2 == 1 && a != e) a += e > a ? 1 : -1;
    sewCopies(last, a, e, !forward);
  }
  return true;
}

// When no wave can be made, canvas stays as it was.
void CWaveFill::MakeCanvasStitchPoints(std::vector<PointI>& canvas) {
  Lines lines;
  LineKinds kinds;
  if (MakeShapeWave(lines, kinds)) MakeCanvasAlongLines(lines, kinds, canvas);
}

// Lays needle points along the lines, section by section. The pattern decides which pixels may
// take a needle, and last makes sure that points within a line are not too close to each other.
// The pattern's box has to be known first, hence the separate pass over the lines.
void CWaveFill::MakeCanvasAlongLines(const Lines& lines, const LineKinds& kinds,
                                     std::vector<PointI>& canvas) {
  // The pattern covers all wave lines; a running union without area is replaced by the
  // next line's box rather than joined with it.
  RectI rect{0, 0, 0, 0};
  for (const std::vector<PointI>& line : lines) {
    if (line.empty()) continue;
    const RectI box = Maths::GetBoundingRectangle(line.data(), static_cast<int>(line.size()));
    if (EmptyRect(rect)) {
      rect = box;
    } else {
      rect = {std::min(rect.left, box.left), std::min(rect.top, box.top),
              std::max(rect.right, box.right), std::max(rect.bottom, box.bottom)};
    }
  }
  m_patternRect = rect;
  m_patternOrigin = {rect.left, rect.top};
  m_fillPattern->SetUpPattern(
      fillPatternNumber, 2,
      {ToInt(std::int64_t{rect.right} - rect.left), ToInt(std::int64_t{rect.bottom} - rect.top)},
      m_patternOrigin, false);
  const auto needleAt = [this](PointI p) {
    // The pattern counts from its own origin, so design coordinates are shifted first.
    return m_fillPattern->GetPointInPattern(ToInt(std::int64_t{p.x} - m_patternOrigin.x),
                                            ToInt(std::int64_t{p.y} - m_patternOrigin.y)) == 1;
  };
  const std::int64_t lengthSquared = std::int64_t{stitchLength} * stitchLength;

  PointI last{0, 0};
  const auto lay = [&](PointI p) {
    canvas.push_back(p);
    last = p;
  };
  std::vector<PointI> pixels;
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const std::vector<PointI>& line = lines[n];
    if (line.empty()) continue;
    std::vector<int> lineKinds = n < kinds.size() ? kinds[n] : std::vector<int>();
    lineKinds.resize(line.size(), 1);
    // Finds the next corner, or the end of the line. Kinds 1, 0, 0, 1, 1 give a curved section
    // from 0 to 3 and a straight one from 3 to 4.
    const auto nextSectionEnd = [&](std::size_t from) {
      std::size_t j = from + 1;
      while (j + 1 < line.size() && lineKinds[j] != 1) ++j;
      return j;
    };
    // The start of a line is laid whatever its distance from the end of the previous one.
    lay(line.front());
    std::size_t i = 0;
    while (i + 1 < line.size()) {
      std::size_t j = nextSectionEnd(i);
      // A straight step ending near the last needle point is not closed there.
      if (j == i + 1 && SquaredDistance(line[j], last) <= kCloseSquared && j + 1 < line.size()) {
        // The merged section now spans more than one leg and is therefore handled as a curve
        // below.
        j = nextSectionEnd(j);
      }
      if (j == i + 1) {
        if (SquaredDistance(line[j], last) > kCloseSquared) {
          pixels.resize(static_cast<std::size_t>(Maths::GetPointsInLineCount(line[i], line[j])));
          Maths::GetPointsInLine(line[i], line[j], pixels.data());
          for (const PointI& q : pixels) {
            // On a straight leg needles fall only where the pattern has them, at least 10 units
            // from the last; without a hit the leg stays whole up to its end point.
            if (needleAt(q) && SquaredDistance(q, last) > kCloseSquared) lay(q);
          }
        }
      } else {
        pixels =
            Maths::KyvCurveToPixels(&line[i], &lineKinds[i], static_cast<int>(j - i + 1), nullptr);
        for (const PointI& p : pixels) {
          // Pixels beyond the pattern look at its nearest edge.
          PointI q = p;
          if (q.x > rect.right - 1) q.x = rect.right - 1;
          if (q.x < rect.left) q.x = rect.left;
          if (q.y > rect.bottom - 1) q.y = rect.bottom - 1;
          if (q.y < rect.top) q.y = rect.top;
          const std::int64_t d = SquaredDistance(p, last);
          // On a curve a pixel off the pattern is taken as well once the stitch length is reached,
          // so that long stitches do not cut across the bend.
          if (needleAt(q) ? d > kCloseSquared : d >= lengthSquared) lay(p);
        }
      }
      // Closes the section at its end point, unless a needle lies within 10 units already.
      if (SquaredDistance(line[j], last) > kCloseSquared) lay(line[j]);
      i = j;
    }
  }
}

void CWaveFill::MakeMotifCanvas(std::vector<PointI>& canvas, MotifLineParams& params) {
  Lines lines;
  LineKinds kinds;
  if (MakeShapeWave(lines, kinds)) MakeMotifCanvasAlongLines(lines, kinds, canvas, params);
}

// Replaces each line by its motif run and joins the results into one canvas. Lines with fewer than
// two points are passed over, and the caller gets the motif settings back unchanged.
void CWaveFill::MakeMotifCanvasAlongLines(const Lines& lines, const LineKinds& kinds,
                                          std::vector<PointI>& canvas, MotifLineParams& params) {
  const OrientationKeeper keeper(params);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::vector<PointI>& line = lines[i];
    if (line.size() < 2) continue;
    std::vector<int> lineKinds = i < kinds.size() ? kinds[i] : std::vector<int>();
    lineKinds.resize(line.size(), 1);
    std::vector<PointI> polyline = Maths::KyvCurveToPixels(line.data(), lineKinds.data(),
                                                           static_cast<int>(line.size()), nullptr);
    // Every other line runs the other way: its motifs are turned to match.
    const bool odd = i % 2 == 1;
    // The caller's values come from the keeper, since params still holds those set for the line
    // before. If both were off, odd lines run with both on.
    params.reverse = odd ? !keeper.Reverse() : false;
    params.mirror = odd ? !keeper.Mirror() : false;
    ApplyMotifToLine(polyline, params);
    // The motif run may begin away from the line's start; adding that point lets the canvas reach
    // the line where it begins.
    if (!polyline.empty() && !(polyline.front() == line.front())) {
      polyline.insert(polyline.begin(), line.front());
    }
    canvas.insert(canvas.end(), polyline.begin(), polyline.end());
  }
}

void CWaveFill::ApplyMotifToLine(std::vector<PointI>& polyline, MotifLineParams& params) {
  ApplyMotif(polyline, params);
}

// Turns the canvas into a design owned by the caller, or returns null when there are no points.
// The first point is used for the colour entry and again as a normal stitch.
std::unique_ptr<IEmbSubDesign> CWaveFill::CreateDesignFromStitchPoints(
    std::vector<PointI>& canvas) {
  if (canvas.empty()) return nullptr;
  auto design = std::make_unique<Zr4::CEmbSubDesign>();
  // The default thread: only positions and kinds reach the output.
  design->AddColourStitch(Zr4::CEmbThread(), canvas[0]);
  design->AddStitch(CEmbStitch(canvas[0], EmbStitchType::Normal));
  // The same object stitches the same way every time.
  m_randomState = 1000;
  std::vector<PointI> steps;
  PointI previous = canvas[0];
  for (std::size_t i = 1; i < canvas.size(); ++i) {
    const PointI point = canvas[i];
    const double distance = std::sqrt(static_cast<double>(SquaredDistance(previous, point)));
    // A leg of exactly 50 stays plain; a longer one is split when randomize is on.
    if (!randomize || distance <= kLongestPlainLeg) {
      Zr4::StitchAlgorithms::StitchOutPut(point, EmbStitchType::Normal, EmbStitchType::Normal,
                                          kCanvasStitchLength, *design);
    } else {
      GetRandomizedSteps(previous, point, distance, &steps);
      for (const PointI& step : steps) {
        Zr4::StitchAlgorithms::StitchOutPut(step, EmbStitchType::Normal, EmbStitchType::Normal,
                                            kCanvasStitchLength, *design);
      }
    }
    // The next leg is measured from the canvas point itself, not from the last random step.
    previous = point;
  }
  return design;
}

}  // namespace KyvSoftware
