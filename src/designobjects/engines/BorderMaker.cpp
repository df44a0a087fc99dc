/*
 * Turns a centre line into the needle points of a zigzag column of given width and density, with
 * optional shaped ends and underlay. MakeBorder drives it: it thins and lengthens the centre line,
 * has GetSplitSections turn it into pixels with a direction each and cut it into sections, and has
 * CreateStitchesBySection stitch these in order. Each section routine is told through a Side how
 * the last pair was left and returns the same for the next. All append to stitches and
 * underlayPairs, from which the ends are then shaped and the underlay path is laid in front.
 */
#include "designobjects/engines/BorderMaker.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "fundamentals/ThreadScratch.h"
#include "maths/Angles.h"
#include "maths/CArray_MFC.h"
#include "maths/KyvCurve2.h"
#include "maths/KyvCurveFlattening.h"
#include "maths/PixelLineFeatures.h"
#include "maths/PlanarGeometry.h"
#include "maths/Rounding.h"

namespace KyvSoftware {

namespace {

using Maths::DistanceBetween2Points;
using Maths::RoundHalfAwayFromZero;
using ShapeListObjects::MiteredEndParams;

// Degrees to radians with pi as 3.141592654, as the engines have always converted; with
// the exact factor tan 45 degrees falls just below 1 and the end lengths change.
constexpr double kDegToRad = Maths::kDegreesToRadiansTenDigitPi;
using Maths::kHalfPi;

// Corners whose turn is at most this many degrees are stitched straight through.
constexpr double kCornerTurn = 20.0;
// Openings (180 - |turn|) that change how a corner is stitched.
constexpr double kReversalOpening = 30.0;
// Below this opening one end of a mitred pair is held within 1.5 widths of the other.
constexpr double kTightOpening = 65.0;
// Up to this opening a corner pair is tested for crossing the pair at the plain end of its
// section.
constexpr double kMitreOpening = 107.0;
// With half a width to each side, this cap keeps a mitred point within 1.5 widths of the centre
// line.
constexpr double kMaxMitreFactor = 3.0;
// Largest coordinate magnitude the column arithmetic works with.
constexpr long long kCoordinateLimit = 1LL << 30;
// A walk step this close to its target lands on it.
constexpr double kLandOnTarget = 8.0;

int Round(double v) { return RoundHalfAwayFromZero(v); }

// Integer division drops the fraction towards zero, where RoundedMid rounds it away from zero:
// between 0 and 3 this gives 1 and RoundedMid 2. The sum is taken in 64 bits, as two large ints
// may not fit in one.
PointI Mid(const PointI& a, const PointI& b) {
  return {static_cast<int>((static_cast<long long>(a.x) + b.x) / 2),
          static_cast<int>((static_cast<long long>(a.y) + b.y) / 2)};
}

// a + (b - a) * num / den with the product divided by integer truncation.
PointI Interpolate(const PointI& a, const PointI& b, int num, int den) {
  // den must not be 0. StitchPairsBetween passes its step count and enters its loop only when that
  // is at least 2. From 0 to 10, step 1 of 3 gives 3.
  return {a.x + static_cast<int>((static_cast<long long>(b.x) - a.x) * num / den),
          a.y + static_cast<int>((static_cast<long long>(b.y) - a.y) * num / den)};
}

// from + (to - from) * t with the offsets rounded.
PointI MoveBy(const PointI& from, const PointI& to, double t) {
  return {from.x + Round((static_cast<double>(to.x) - from.x) * t),
          from.y + Round((static_cast<double>(to.y) - from.y) * t)};
}

// The sign tells on which side of the line from o through a the point b lies; 0 means on it.
// ShapeEnd uses it to pick out the needle points of one edge.
long long Cross(const PointI& o, const PointI& a, const PointI& b) {
  return (static_cast<long long>(a.x) - o.x) * (static_cast<long long>(b.y) - o.y) -
         (static_cast<long long>(a.y) - o.y) * (static_cast<long long>(b.x) - o.x);
}

// min(3, 1 / sin(opening / 2)); a vanishing sine is the cap.
double MitreFactor(double turn) {
  // A straight line gives 1. A turn of 90 degrees gives 1 / sin 45, about 1.41, which keeps the
  // column's edges parallel to the centre line through the corner. At a turn of 150 the sine is
  // about 0.26, below one third, so the cap of 3 applies.
  const double s = std::sin((180.0 - std::fabs(turn)) / 2.0 * kDegToRad);
  return s > 1.0 / kMaxMitreFactor ? 1.0 / s : kMaxMitreFactor;
}

// 180 for a line that goes straight on, 0 for one that doubles back on itself.
double Opening(double turn) { return 180.0 - std::fabs(turn); }

// Signed turn in degrees at p of the path a -> p -> c.
double TurnAt(const PointI& a, const PointI& p, const PointI& c) {
  // The angle gives the size and the cross product of a -> p and a -> c the sign. For (0,0),
  // (10,0), (10,10) the products are 100 and 0, so the turn is +90. When both are equal, as in a
  // full reversal, the turn counts as positive.
  const double turn = 180.0 - Maths::GetInternalAngleAtMidPoint(a, p, c);
  const long long lhs = (static_cast<long long>(p.x) - a.x) * (static_cast<long long>(c.y) - a.y);
  const long long rhs = (static_cast<long long>(p.y) - a.y) * (static_cast<long long>(c.x) - a.x);
  return lhs < rhs ? -turn : turn;
}

double Direction(double dx, double dy) { return std::atan2(dy, dx); }

// Direction through the corner b of a -> b -> c: the sum of the two unit directions.
double GetTangentDirection(const PointI& a, const PointI& b, const PointI& c) {
  // Both coincidences would make one of the lengths below 0 and divide by it.
  if (a == b || b == c) return Direction(double(c.x) - a.x, double(c.y) - a.y);
  // The path returns to where it came from, so the two unit directions cancel out. A right angle
  // to the leg is taken instead.
  if (a == c) return Direction(double(a.x) - b.x, double(a.y) - b.y) + kHalfPi;
  // Each leg is divided by its length so that a long one does not outweigh a short one: legs of
  // (100,0) and (0,1) give 45 degrees.
  const double l1 = DistanceBetween2Points(a, b);
  const double l2 = DistanceBetween2Points(b, c);
  return Direction((double(b.x) - a.x) / l1 + (double(c.x) - b.x) / l2,
                   (double(b.y) - a.y) / l1 + (double(c.y) - b.y) / l2);
}

// Strictly left of the chord p0 -> p0 + d for l, strictly right for r.
bool PassesChordTest(const PointI& l, const PointI& r, const PointI& p0, const PointI& d) {
  // Points on the chord fail, and so does any pair when d is (0,0), since both products are then
  // 0.
  auto lhs = [&](const PointI& q) { return (static_cast<long long>(q.y) - p0.y) * d.x; };
  auto rhs = [&](const PointI& q) { return (static_cast<long long>(q.x) - p0.x) * d.y; };
  return lhs(l) < rhs(l) && lhs(r) > rhs(r);
}

// The crossing of the infinite lines a-b and c-d, rounded; fallback when they are parallel.
PointI CrossingOrFallback(const PointI& a, const PointI& b, const PointI& c, const PointI& d,
                          const PointI& fallback) {
  double x = 0, y = 0;
  if (Maths::LineIntersectExt(a, b, c, d, &x, &y) == 0) return fallback;
  return {Round(x), Round(y)};
}

// A construction line through x at angle phi, 10 half widths long on each side.
void LongLine(const PointI& x, double phi, double h, PointI& from, PointI& to) {
  // The offset (sin phi, -cos phi) stands at a right angle to the direction phi, as in
  // GetOffsetedPoints. A caller that wants the line to run along a direction therefore passes that
  // direction plus kHalfPi.
  const int dx = Round(std::sin(phi) * 10 * h);
  const int dy = Round(-std::cos(phi) * 10 * h);
  from = {x.x + dx, x.y + dy};
  to = {x.x - dx, x.y - dy};
}

// A section's end pixels and its directions there, a corner's where it gives one.
struct SectionEnds {
  PointI p0, pn;
  // In radians, while the turns below are in degrees.
  double thetaS, thetaE;
  double turnS, turnE;  // signed degrees
};

// The direction measured across a corner takes precedence over the pixel's own angle. The section
// needs at least one pixel, which the callers test first.
SectionEnds EndsOf(const CBorderMaker::Section& section) {
  const int n = section.count;
  return {section.pixels[0], section.pixels[n - 1],
          section.startDirection.has_value() ? *section.startDirection : section.angles[0],
          section.endDirection.has_value() ? *section.endDirection : section.angles[n - 1],
          section.startTurn, section.endTurn};
}

// One end pair of an angular section, at its end (atEnd) or its start: at a reversal laid
// along the line with its trailing half shortened; else mitred, its outer point moved to
// where it crosses the pair (otherLeft, otherRight) and kept within 1.5 widths at a tight
// turn. A pair on the wrong side of the chord is turned back by half the turn.
void AngularEndPair(const CBorderMaker& maker, const SectionEnds& ends, bool atEnd,
                    const PointI& otherLeft, const PointI& otherRight, PointI& l, PointI& r) {
  const PointI& p = atEnd ? ends.pn : ends.p0;
  const double theta = atEnd ? ends.thetaE : ends.thetaS;
  const double turn = atEnd ? ends.turnE : ends.turnS;
  const double w = maker.width;
  if (Opening(turn) <= kReversalOpening) {
    PointI a, b;
    maker.GetOffsetedPoints(p, theta + kHalfPi, a, b, 1.0);
    // The added quarter turn lays the pair along theta, a ahead of p and b behind it. In both
    // branches the right point takes the halved side: at width 40 the left lies 20 from p and the
    // right 10.
    if ((turn >= 0) != atEnd) {
      l = a;
      r = Mid(b, p);
    } else {
      l = b;
      r = Mid(a, p);
    }
  } else {
    maker.GetOffsetedPoints(p, theta, l, r, MitreFactor(turn));
    // Pairs that share an end point are left alone, as their lines meet in that point anyway.
    if (!(otherLeft == l) && !(otherRight == r)) {
      // Asked with the pairs in the section's order.
      double x = 0, y = 0;
      const int crossing = atEnd ? Maths::LineIntersectExt(otherLeft, otherRight, l, r, &x, &y)
                                 : Maths::LineIntersectExt(l, r, otherLeft, otherRight, &x, &y);
      // A positive turn bends towards the right edge, so the right point is moved, and the left
      // one for a negative turn.
      if (crossing == 1) (turn >= 0 ? r : l) = {Round(x), Round(y)};
    }
    if (Opening(turn) < kTightOpening) {
      if (turn >= 0)
        CBorderMaker::KeepPointInDistance(r, l, 1.5 * w);
      else
        CBorderMaker::KeepPointInDistance(l, r, 1.5 * w);
    }
  }
  // The chord from the section's first to its last pixel is the measure for both ends, whatever
  // the directions at the corners are.
  const PointI d{ends.pn.x - ends.p0.x, ends.pn.y - ends.p0.y};
  const double chord = Direction(d.x, d.y);
  if (!PassesChordTest(l, r, ends.p0, d))
    maker.GetOffsetedPoints(p, chord + (atEnd ? turn : -turn) / 2 * kDegToRad, l, r, 1.0);
}

bool IsShapedEnd(int type) { return type >= 1 && type <= 3; }

int EndType(const optional<MiteredEndParams>& end) {
  return end.has_value() && IsShapedEnd(end->type) ? static_cast<int>(end->type) : 0;
}

struct EndLengths {
  int extension = 0;  // the centre line grows by this
  int taper = 0;      // the shaped stretch beyond the extension
};

// At width 40 and 45 degrees a slanted end gets d = 20, so the line grows by 20 and the slope
// covers 20 more. A pointed end gets d = 10, does not grow and tapers over 20. Angles outside 30
// to 89 use a factor of 1 for either shape, which also keeps the tangent away from 0.
EndLengths GetEndLengths(const optional<MiteredEndParams>& end, int width) {
  const int type = EndType(end);
  if (type == 0) return {};
  const double factor = type == ShapeListObjects::eMiterPointed ? 0.5 : 1.0;
  const std::uint32_t angle = end->angle;
  const double q = angle >= 30 && angle <= 89 ? factor / std::tan(angle * kDegToRad) : 1.0;
  const int d = static_cast<int>(std::ceil(q * width * 0.5));
  if (type == ShapeListObjects::eMiterPointed) return {0, 2 * d};
  return {d, d};
}

// p + length along the direction from `from` to p, offsets rounded; p itself when the
// two coincide.
PointI Extend(const PointI& p, const PointI& from, int length) {
  const double dist = DistanceBetween2Points(p, from);
  if (dist == 0) return p;
  return {p.x + Round((double(p.x) - from.x) * length / dist),
          p.y + Round((double(p.y) - from.y) * length / dist)};
}

PointI RoundedMid(const PointI& a, const PointI& b) {
  return {Round((double(a.x) + b.x) * 0.5), Round((double(a.y) + b.y) * 0.5)};
}

// The working lists of a section split, kept on each thread from line to line.
struct SplitScratch {
  std::vector<int> ends;
  std::vector<int> straight;
  static constexpr std::size_t kKeptBytes = std::size_t{1} << 16;
  std::size_t HeldBytes() const { return (ends.capacity() + straight.capacity()) * sizeof(int); }
};

// Lines a thread lays one after another keep the pixels, angles and needle points of the
// last one rather than taking fresh memory: these are handed back when the maker that
// used them goes, unless they grew past this.
constexpr std::size_t kKeptPoints = std::size_t{1} << 14;
constexpr std::size_t kKeptSections = std::size_t{1} << 10;

struct SpareRoom {
  std::shared_ptr<CBorderMaker::Section::Impl> data;
  std::vector<PointI> stitches;
  std::vector<CBorderMaker::Section> sections;
};

SpareRoom& SpareOfThread() {
  thread_local SpareRoom spare;
  return spare;
}

// The line's pixels and angles: the thread's spare ones when no maker holds them.
std::shared_ptr<CBorderMaker::Section::Impl> TakeLineData() {
  std::shared_ptr<CBorderMaker::Section::Impl>& spare = SpareOfThread().data;
  // Sections share this data, so a use count of 1 means that no maker still has sections pointing
  // into it. Clearing it while one did would pull the pixels from under that maker.
  if (spare != nullptr && spare.use_count() == 1 && spare->pixels.use_count() == 1 &&
      spare->angles.use_count() == 1) {
    // Clearing keeps the memory, which is what the next line is meant to reuse.
    spare->pixels->clear();
    spare->angles->clear();
    return spare;
  }
  auto data = std::make_shared<CBorderMaker::Section::Impl>(CBorderMaker::Section::Impl{
      std::make_shared<std::vector<PointI>>(), std::make_shared<std::vector<double>>()});
  // The new data becomes the thread's spare unless the present one is still in use elsewhere; that
  // one then keeps its place.
  if (spare == nullptr || spare.use_count() == 1) spare = data;
  return data;
}

}  // namespace

namespace CanFileManager {

// Drops points that lie within a quarter width of their neighbour, 10 at width 40. It works from
// the end, so that an erased entry does not shift those still to be tested, and the survivor of a
// close pair is compared with its next neighbour in turn. The arrays and count shrink together.
void SimplifyCurveOld(int& count, std::vector<PointI>& points, std::vector<int>& kinds, int width) {
  count = std::min<int>(count, static_cast<int>(std::min(points.size(), kinds.size())));
  if (count < 2) return;
  const double limit = width * 0.25;
  auto remove = [&](int i) {
    points.erase(points.begin() + i);
    kinds.erase(kinds.begin() + i);
    --count;
  };
  for (int k = count - 1; k >= 1; --k) {
    if (DistanceBetween2Points(points[k - 1], points[k]) > limit) continue;
    // The end point stays and its neighbour goes, even if that is the first point. Two points
    // lying close together thus shrink to one, and MakeBorder then lays nothing.
    if (k == count - 1) {
      remove(k - 1);
    } else if (k == 1) {
      remove(1);
    } else {
      const double atK = Maths::GetInternalAngleAtMidPoint(points[k + 1], points[k], points[k - 1]);
      const double atPrev = Maths::GetInternalAngleAtMidPoint(points[k], points[k - 1], points[k - 2]);
      // The smaller inner angle is the sharper corner, and that point is kept; on a tie the
      // earlier one stays.
      remove(atK < atPrev ? k - 1 : k);
    }
  }
}

}  // namespace CanFileManager

CBorderMaker::CBorderMaker() { underlayPairs.reserve(50); }

CBorderMaker::~CBorderMaker() {
  // What the line used goes back to the thread for its next one.
  SpareRoom& spare = SpareOfThread();
  // Must come first: the sections share the pixel data, and until they are gone its use count
  // cannot fall to 1 in the test below.
  sections.clear();
  if (spare.data != nullptr && spare.data.use_count() == 1 &&
      (spare.data->pixels->capacity() > kKeptPoints || spare.data->angles->capacity() > kKeptPoints))
    spare.data.reset();
  // The larger buffer wins, so that several makers on one thread do not replace a roomy spare with
  // a small one.
  if (stitches.capacity() <= kKeptPoints && stitches.capacity() > spare.stitches.capacity())
    spare.stitches.swap(stitches);
  if (sections.capacity() <= kKeptSections && sections.capacity() > spare.sections.capacity())
    spare.sections.swap(sections);
}

void CBorderMaker::SetupPoints(const PointI* points, const int* kinds, int count, int width_,
                               int density_, ShapeListObjects::EKyvCurveHandling handling,
                               unsigned underlay_) {
  curveHandling = handling;
  // A missing array or a count below 1 becomes an empty line, for which MakeBorder returns no
  // points.
  if (points == nullptr || kinds == nullptr || count < 1) count = 0;
  pointCount = count;
  centrePoints.assign(points, points + count);
  pointKinds.assign(kinds, kinds + count);
  width = width_;
  density = density_;
  // For narrower lines the member keeps the value it had. From 20 up, the divisor in
  // AddPointPairForUnderlay is at least 2, so an inset point does not pass the centre.
  if (width >= 20) underlay = static_cast<std::int32_t>(underlay_);
}

bool CBorderMaker::isClosedCurveLine() const {
  return curveHandling == ShapeListObjects::eKyvCurveSectionsClosed;
}

void CBorderMaker::SimplifyCurve() {
  if (simplify) CanFileManager::SimplifyCurveOld(pointCount, centrePoints, pointKinds, width);
}

int CBorderMaker::W75() const { return static_cast<int>(width * 0.75); }

// Rasterises the centre line, finds the direction at each pixel and cuts the line at its corners.
// Around a turn of more than kCornerTurn, pieces that are long enough give up three quarters of a
// width on either side as corner halves. Neighbouring sections share their boundary pixel, so the
// pair there belongs to both.
void CBorderMaker::GetSplitSections() {
  if (sections.capacity() == 0) sections.swap(SpareOfThread().sections);
  sections.clear();
  const int count = std::min<int>(pointCount, static_cast<int>(std::min(centrePoints.size(), pointKinds.size())));
  if (count < 1) return;
  const PointI* pts = centrePoints.data();
  const int* kinds = pointKinds.data();

  const std::shared_ptr<Section::Impl> data = TakeLineData();
  const std::shared_ptr<std::vector<PointI>>& pixelLine = data->pixels;
  const ThreadScratch<SplitScratch> scratch;
  std::vector<int>& ends = scratch->ends;
  ends.clear();
  if (curveHandling == ShapeListObjects::eKyvCurveToPixels) {
    ends.assign(2 * static_cast<std::size_t>(count) + 2, 0);
    const int written = Maths::KyvCurveToPixels2(*pixelLine, pts, kinds, count, ends.data());
    ends.resize(static_cast<std::size_t>(std::max(written, 0)));
  } else if (curveHandling == ShapeListObjects::eKyvCurveSectionsOpen ||
             curveHandling == ShapeListObjects::eKyvCurveSectionsClosed) {
    Maths::CKyvCurve2 curve{};
    curve.pointsI = pts;
    curve.types = kinds;
    curve.count = static_cast<std::uint32_t>(count);
    curve.closeMode = isClosedCurveLine() ? 1 : 0;
    auto [line, corners] = Maths::ToPixellineAndCornerIndices(curve.ToCurveSections());
    *pixelLine = std::move(line);
    ends = std::move(corners);
    if (!pixelLine->empty()) {
      // The last pixel has to be an end, or the loop over the ends would stop short of it.
      const int last = static_cast<int>(pixelLine->size()) - 1;
      if (ends.empty() || ends.back() != last) ends.push_back(last);
      if (ends.front() != 0) ends.insert(ends.begin(), 0);
    }
  } else {
    // Any other handling leaves the section list empty, and CreateStitchesBySection then lays
    // nothing.
    return;
  }
  const int n = static_cast<int>(pixelLine->size());
  if (n == 0) return;
  const std::vector<PointI>& px = *pixelLine;

  // One flag per piece: 1 for a straight line between corners, 0 for a curved run.
  std::vector<int>& straight = scratch->straight;
  straight.clear();
  for (int r = 0; r + 1 < count; ++r) {
    const bool startsAtCorner = r == 0 || kinds[r] == 1;
    if (r == count - 2 || kinds[r + 1] == 1) {
      straight.push_back(startsAtCorner ? 1 : 0);
    } else if (startsAtCorner && (r == count - 3 || kinds[r + 2] == 1)) {
      straight.push_back(1);
    }
  }

  const std::shared_ptr<std::vector<double>>& angles = data->angles;
  {
    CArray_MFC<double> tangent;
    // Lends the angle buffer to the array type the feature functions take, so its memory is
    // reused. It is swapped back before emit takes pointers into it.
    tangent.vec.swap(*angles);
    tangent.SetSize(static_cast<std::size_t>(n));
    Maths::PixelLineFeatures::GetCurveTangentAngles(px.data(), n, tangent);
    // The jumps between neighbouring angles have to go before the filter runs, since smoothing
    // across a jump of a full turn would yield directions the line does not have.
    Maths::PixelLineFeatures::MakeAngleContinuous(tangent.data(), n);
    Maths::PixelLineFeatures::ApplyFilter(tangent.data(), n, 20);
    tangent.vec.swap(*angles);
  }

  double closingTurn = 0;
  optional<double> closingDirection;
  // On a line that ends where it began, the corner at the seam is measured from five pixels to
  // either side. With 11 pixels, index n - 6 is 5, so both indices are in range. The result serves
  // as the first section's start turn and the last one's end turn; an open line has 0 there.
  if (n >= 11 && px.front() == px.back()) {
    closingTurn = TurnAt(px[n - 6], px[0], px[5]);
    closingDirection = GetTangentDirection(px[n - 6], px[0], px[5]);
  }

  auto emit = [&](int first, int pixels, double startTurn, optional<double> startDirection,
                  double endTurn, optional<double> endDirection, int kind) {
    // The pointers lead straight into the shared pixels and angles, so neither list may grow from
    // here on. The shared data in each section keeps them alive.
    Section s;
    s.pixels = px.data() + first;
    s.angles = angles->data() + first;
    s.count = pixels;
    s.startTurn = startTurn;
    s.endTurn = endTurn;
    s.startDirection = startDirection;
    s.endDirection = endDirection;
    s.kind = kind;
    s.data = data;
    sections.push_back(std::move(s));
  };

  const int w75 = std::max(W75(), 0);
  const int m = static_cast<int>(ends.size());
  double previousTurn = closingTurn;
  optional<double> previousDirection = closingDirection;
  int start = 0;
  for (int i = 0; i < m; ++i) {
    // Indices outside the line or running backwards would address no pixels.
    const int e = std::clamp(ends[static_cast<std::size_t>(i)], start, n - 1);
    int first = start;
    int pixels = e - start + 1;
    double startTurn = previousTurn;
    optional<double> startDirection = previousDirection;

    // Cuts off the half after the corner. At width 40, w75 is 30: a piece of pixels 0 to 99 with a
    // start turn of 90 gives up 0 to 30 and goes on with 30 to 99. The plain remainder then has no
    // turn at its start.
    if (pixels >= 2 * w75 && std::fabs(startTurn) > kCornerTurn) {
      emit(first, w75 + 1, startTurn, startDirection, 0, {}, eSectionCornerHalf);
      first += w75;
      pixels -= w75;
      startTurn = 0;
      startDirection.reset();
    }

    int kind = static_cast<std::size_t>(i) < straight.size() && straight[static_cast<std::size_t>(i)] == 1
                   ? eSectionStraight
                   : eSectionCurved;
    // Overrides straight and curved: such a stretch is laid from its two end pairs alone.
    if (pixels <= w75) kind = eSectionShort;

    double endTurn = closingTurn;
    optional<double> endDirection = closingDirection;
    // The turn at an inner end is measured between the pixels three quarters of a width before and
    // after it, held within the line. The last piece keeps the closing turn.
    if (i < m - 1) {
      const PointI& a = px[static_cast<std::size_t>(std::max(e - w75, 0))];
      const PointI& p = px[static_cast<std::size_t>(e)];
      const PointI& c = px[static_cast<std::size_t>(std::min(e + w75, n - 1))];
      endTurn = TurnAt(a, p, c);
      endDirection = GetTangentDirection(a, p, c);
    }
    previousTurn = endTurn;
    previousDirection = endDirection;

    if (std::fabs(endTurn) > kCornerTurn) {
      // Too short to give up a corner half and keep a plain stretch, so the whole piece carries
      // both turns.
      if (pixels < 2 * w75) {
        emit(first, pixels, startTurn, startDirection, endTurn, endDirection, eSectionShort);
      } else {
        // Continuing the example, 70 pixels are left from pixel 30: 30 to 69 stay plain and 69 to
        // 99 become the half before the corner. Its start turn of 0 is how CreateStitchesBySection
        // recognises that half.
        emit(first, pixels - w75, startTurn, startDirection, 0, {}, kind);
        emit(e - w75, w75 + 1, 0, {}, endTurn, endDirection, eSectionCornerHalf);
      }
    } else {
      emit(first, pixels, startTurn, startDirection, endTurn, endDirection, kind);
    }
    // The next piece starts on this same pixel, which is why the counts above are one more than
    // the index differences.
    start = e;
  }
}

// theta is the direction of travel. At theta 0 and width 40 the left point is 20 below p in y and
// the right one 20 above. The same rounded offset is added and taken away, so p is exactly in the
// middle.
void CBorderMaker::GetOffsetedPoints(const PointI& p, double theta, PointI& left, PointI& right,
                                     double factor) const {
  const double h = width * 0.5 * factor;
  const int dx = Round(std::sin(theta) * h);
  const int dy = Round(-std::cos(theta) * h);
  left = {p.x + dx, p.y + dy};
  right = {p.x - dx, p.y - dy};
}

void CBorderMaker::KeepPointInDistance(PointI& point, const PointI& centre, double maxDistance) {
  const double dist = DistanceBetween2Points(point, centre);
  // Passing this test means that the distance is above the limit, so with a limit of 0 or more the
  // division below is not by 0.
  if (!(dist > maxDistance)) return;
  point = {Round(centre.x + (double(point.x) - centre.x) * maxDistance / dist),
           Round(centre.y + (double(point.y) - centre.y) * maxDistance / dist)};
}

void CBorderMaker::AddPointPairForUnderlay(const PointI& left, const PointI& centre,
                                           const PointI& right, bool flag) {
  if (underlay == 0) return;
  // Half a width divided by a tenth of the width is 5, so a plain pair moves in by 5 units on each
  // side whatever the width: at width 40, a quarter of 20. A mitred pair moves in by more, in
  // proportion.
  const double k = width * 0.1;
  const PointI innerLeft{Round(left.x + (double(centre.x) - left.x) / k),
                         Round(left.y + (double(centre.y) - left.y) / k)};
  const PointI innerRight{Round(right.x + (double(centre.x) - right.x) / k),
                          Round(right.y + (double(centre.y) - right.y) / k)};
  if (!underlayPairs.empty() && underlayPairs.back().first == innerLeft &&
      underlayPairs.back().second == innerRight)
    return;
  // Both lists grow and shrink together, as a pair and its flag are matched by index. A repeated
  // pair is dropped along with its flag.
  underlayPairs.emplace_back(innerLeft, innerRight);
  underlayPairFlags.push_back(flag);
}

// Supplies just what the previous section left open: both points, or the left one after a lone
// right. After a complete pair nothing is added, since that pair already stands on the shared
// pixel.
void CBorderMaker::EmitFirstPair(const PointI& left, const PointI& right, Side side) {
  if (side == eSideNoPair) {
    stitches.push_back(right);
    stitches.push_back(left);
  } else if (side == eSideRightOnly) {
    stitches.push_back(left);
  }
}

// Where one edge moves over 50 times as far as the other, stitches would pile up on the edge that
// stands still. The point there is drawn in towards the other edge by a varying amount. Its
// previous point is not updated, so the next step is still measured from the true edge.
void CBorderMaker::ShortenStitchesOnSharpTurn(double e1, double e2, PointI& a, PointI& b,
                                              PointI& prevA, PointI& prevB) {
  const bool bStays = e1 > 50 * e2;
  const bool aStays = e2 > 50 * e1;
  if (!bStays && !aStays) {
    prevA = a;
    prevB = b;
    return;
  }
  randomState = randomState * 1664525u + 1013904223u;
  const std::uint32_t r = randomState >> 28;
  // A repeated draw is replaced by the one five further on, modulo 16, so two shortened stitches
  // in a row do not get the same length.
  randLast = r != randLast ? r : (randLast + 5) % 16;
  // Between 0.5 and 0.96875 of the full width; a draw of 4 gives 0.625.
  const double f = 0.5 + randLast * 0.5 * 0.0625;
  if (bStays) {
    b = MoveBy(a, b, f);
    prevA = a;
  } else {
    a = MoveBy(b, a, f);
    prevB = b;
  }
}

void CBorderMaker::StartSection(const Section& section, Side side, PointI& left, PointI& right) {
  GetOffsetedPoints(section.pixels[0], section.angles[0], left, right, 1.0);
  EmitFirstPair(left, right, side);
  AddPointPairForUnderlay(left, section.pixels[0], right, true);
}

// The right point is added if either edge moved over half the density, the left one only if its
// own edge did. A left edge that hardly moved thus yields eSideRightOnly, and the next section
// starts with its left point. If neither moved, the side passed in still holds.
CBorderMaker::Side CBorderMaker::EndSection(const PointI& left, const PointI& centre,
                                            const PointI& right, double d1, double d2,
                                            Side side) {
  const double halfDensity = density * 0.5;
  if (d1 > halfDensity || d2 > halfDensity) {
    stitches.push_back(right);
    side = eSideRightOnly;
    if (d1 > halfDensity) {
      stitches.push_back(left);
      side = eSidePairComplete;
    }
  }
  AddPointPairForUnderlay(left, centre, right, true);
  return side;
}

// Lays the m - 1 pairs strictly between the two given ones, so an m of 1 or less adds nothing. The
// end pairs themselves are left to the caller.
void CBorderMaker::StitchPairsBetween(const PointI& l0, const PointI& r0, const PointI& l1,
                                      const PointI& r1, int m, bool rightFirst) {
  PointI previousLeft = l0, previousRight = r0;
  for (int j = 1; j < m; ++j) {
    PointI a = Interpolate(l0, l1, j, m);
    PointI b = Interpolate(r0, r1, j, m);
    double e1 = DistanceBetween2Points(a, previousLeft);
    double e2 = DistanceBetween2Points(b, previousRight);
    // A step below 2 may be no more than rounding, so it is made small enough to count as standing
    // still. With steps of 30 and 1, 30 is not above 50 times 1, but it is above 50 times 0.01.
    if (e1 < 2) e1 /= 100;
    if (e2 < 2) e2 /= 100;
    ShortenStitchesOnSharpTurn(e1, e2, a, b, previousLeft, previousRight);
    stitches.push_back(rightFirst ? b : a);
    stitches.push_back(rightFirst ? a : b);
  }
}

// Common walk for sections that follow their pixels. factor returns the widening for a pixel, or
// nothing to pass it over. between decides whether the pair is laid and has to move lastLeft and
// lastRight on itself. The last pixel bypasses between and goes to EndSection.
template <class Factor, class Between>
CBorderMaker::Side CBorderMaker::WalkSectionPairs(const Section& section, Side side,
                                                  Factor factor, Between between) {
  const int n = section.count;
  if (n < 1 || section.pixels == nullptr || section.angles == nullptr) return side;
  PointI lastLeft, lastRight;
  StartSection(section, side, lastLeft, lastRight);
  // StartSection has completed the pair for every side it can be given, so the walk starts from a
  // complete one.
  Side result = eSidePairComplete;
  for (int k = 1; k < n; ++k) {
    const PointI& c = section.pixels[k];
    const bool last = k == n - 1;
    const optional<double> f = factor(k, c, last, lastLeft, lastRight);
    if (!f.has_value()) continue;
    PointI l, r;
    GetOffsetedPoints(c, section.angles[k], l, r, *f);
    const double d1 = DistanceBetween2Points(l, lastLeft);
    const double d2 = DistanceBetween2Points(r, lastRight);
    if (last) {
      result = EndSection(l, c, r, d1, d2, result);
      continue;
    }
    if (between(l, r, d1, d2, lastLeft, lastRight)) {
      stitches.push_back(r);
      stitches.push_back(l);
      result = eSidePairComplete;
      AddPointPairForUnderlay(l, c, r, false);
    }
  }
  return result;
}

CBorderMaker::Side CBorderMaker::StitchSimpleSection(const Section& section, Side side) {
  // A pixel closer than the density to the last pair's line is passed over; a pair far
  // from the last one is reached through interpolated pairs.
  // The last pair stays for several pixels: its line is measured once for them.
  Maths::SegmentDistance toLast;
  bool measured = false;
  PointI measuredLeft, measuredRight;
  const auto factor = [&, this](int, const PointI& c, bool last, const PointI& lastLeft,
                                const PointI& lastRight) -> optional<double> {
    // The last pixel is not passed over, however close it lies, because EndSection has to close
    // the section there.
    if (last) return 1.0;
    // The saved measure holds as long as the last pair has not changed.
    if (!measured || !(measuredLeft == lastLeft) || !(measuredRight == lastRight)) {
      toLast = Maths::SegmentDistance(lastLeft, lastRight);
      measured = true;
      measuredLeft = lastLeft;
      measuredRight = lastRight;
    }
    if (toLast.To(c, 1000.0) < density) return {};
    return 1.0;
  };
  const auto between = [this](PointI& l, PointI& r, double d1, double d2, PointI& lastLeft,
                              PointI& lastRight) {
    // On the outside of a bend an edge can run far ahead while the centre moves little. With
    // density 4 and a step of 10, above 7.2, the gap is divided into Round(2.5) = 3 steps, which
    // adds two pairs.
    if (d1 > 1.8 * density || d2 > 1.8 * density)
      StitchPairsBetween(lastLeft, lastRight, l, r, Round(std::max(d1, d2) / density), true);
    lastLeft = l;
    lastRight = r;
    return true;
  };
  return WalkSectionPairs(section, side, factor, between);
}

CBorderMaker::Side CBorderMaker::StitchSimpleSection(PointI l0, PointI r0, PointI l1, PointI r1,
                                                     Side side) {
  // The longer edge sets the number of steps: with edges of 40 and 20 and density 4 there are 10,
  // spaced 4 apart on one edge and 2 on the other.
  const int m = Round(std::max(DistanceBetween2Points(l0, l1), DistanceBetween2Points(r0, r1)) / density);
  if (side == eSideNoPair) {
    stitches.push_back(r0);
    stitches.push_back(l0);
    side = eSidePairComplete;
  }
  AddPointPairForUnderlay(l0, Mid(l0, r0), r0, true);
  // Each pair starts on the side the last one ended on.
  const bool rightFirst = side == eSidePairComplete;
  StitchPairsBetween(l0, r0, l1, r1, m, rightFirst);
  stitches.push_back(rightFirst ? r1 : l1);
  stitches.push_back(rightFirst ? l1 : r1);
  AddPointPairForUnderlay(l1, Mid(l1, r1), r1, true);
  // The side still holds at the end. After a complete pair, each new one runs right to left and
  // ends on the left again; after a lone right point, each runs left to right and ends on the
  // right.
  return side;
}

CBorderMaker::Side CBorderMaker::StitchTiltSimpleSection(const Section& section, Side side) {
  const double ts = section.startTurn, te = section.endTurn;
  const int n = section.count;
  // The tilt runs from -ts/2 at the start towards te/2 at the end and widens the pairs.
  const auto factor = [&](int k, const PointI&, bool, const PointI&,
                          const PointI&) -> optional<double> {
    // With turns of 40 at both ends the tilt goes from -20 through 0 in the middle towards 20,
    // widening a pair by up to 1 / cos 20, about 1.06. The first pair is not affected, as
    // StartSection lays it at factor 1.
    const double tilt = std::fabs(-ts / 2 + k * (te / 2 + ts / 2) / n);
    const double cosine = std::cos(tilt * kDegToRad);
    return cosine > 1.0 / kMaxMitreFactor ? 1.0 / cosine : kMaxMitreFactor;
  };
  // A pair closer than the density to the last one is passed over.
  const auto between = [this](PointI& l, PointI& r, double d1, double d2, PointI& lastLeft,
                              PointI& lastRight) {
    // Returning false leaves the last pair as it is, so the distance goes on adding up over the
    // following pixels.
    if (!(d1 >= density || d2 >= density)) return false;
    ShortenStitchesOnSharpTurn(d1, d2, l, r, lastLeft, lastRight);
    return true;
  };
  return WalkSectionPairs(section, side, factor, between);
}

// Looks for pixels where the change of direction per pixel has a local minimum, and takes those
// more than four times W75 from the start and from the previous split. At width 40 that is 120
// pixels, so the first split is at 121 or later.
void CBorderMaker::SplitLongCurvedSection(const Section& section, std::vector<int>& indices) const {
  const int n = section.count;
  if (n < 4 || section.angles == nullptr) return;
  const int limit = 4 * W75();
  std::vector<double> step(static_cast<std::size_t>(n), 0.0);
  for (int k = 1; k < n; ++k) step[k] = section.angles[k] - section.angles[k - 1];
  for (int k = 1; k <= n - 3; ++k) {
    // Strict on one side only, so a run of equal values counts once, at its first pixel.
    if (!(step[k] < step[k - 1] && step[k] <= step[k + 1])) continue;
    if (k <= limit) continue;
    if (!indices.empty() && k <= indices.back() + limit) continue;
    indices.push_back(k);
  }
}

CBorderMaker::Side CBorderMaker::StitchLongCurveSection(const Section& section, Side side) {
  std::vector<int> splits;
  SplitLongCurvedSection(section, splits);
  if (splits.empty()) return StitchSimpleSection(section, side);
  // Makes the last pixel the end of the final piece. A section of 300 pixels split at 130 gives
  // pieces of 131 and 170 that share pixel 130.
  splits.push_back(section.count - 1);
  int from = 0;
  for (int to : splits) {
    Section piece = section;
    piece.pixels = section.pixels + from;
    piece.angles = section.angles + from;
    piece.count = to - from + 1;
    piece.startTurn = 0;
    piece.endTurn = 0;
    piece.startDirection.reset();
    piece.endDirection.reset();
    side = StitchSimpleSection(piece, side);
    from = to;
  }
  return side;
}

// Uses only the two end pixels with their directions and fills the space between the end pairs
// evenly. The pixels in between are not followed.
CBorderMaker::Side CBorderMaker::StitchAngularSection(const Section& section, Side side) {
  const int n = section.count;
  if (n < 1 || section.pixels == nullptr || section.angles == nullptr) return side;
  const SectionEnds ends = EndsOf(section);
  // The start pair is cut back against the plain end pair, the end pair against the start.
  PointI le, re;
  GetOffsetedPoints(ends.pn, ends.thetaE, le, re, 1.0);
  PointI l0, r0, l1, r1;
  AngularEndPair(*this, ends, false, le, re, l0, r0);
  AngularEndPair(*this, ends, true, l0, r0, l1, r1);
  return StitchSimpleSection(l0, r0, l1, r1, side);
}

CBorderMaker::Side CBorderMaker::StitchFirstHalfCorner(const Section& section, Side side) {
  return StitchHalfCorner(section, side, true);
}

CBorderMaker::Side CBorderMaker::StitchSecondHalfCorner(const Section& section, Side side) {
  return StitchHalfCorner(section, side, false);
}

// Builds a plain pair at the end away from the corner and a pair on the corner itself, then fills
// between them in the order of travel. The pair on the corner depends on the opening: mitred above
// 30 degrees, straight across the chord at exactly 0, and otherwise taken from crossing
// construction lines.
CBorderMaker::Side CBorderMaker::StitchHalfCorner(const Section& section, Side side,
                                                  bool cornerAtEnd) {
  const int n = section.count;
  if (n < 1 || section.pixels == nullptr || section.angles == nullptr) return side;
  const SectionEnds ends = EndsOf(section);
  const PointI p0 = ends.p0;
  const PointI pn = ends.pn;
  const double chord = Direction(double(pn.x) - p0.x, double(pn.y) - p0.y);
  const double w = width, h = width * 0.5;

  // The pair at the plain end (f), then the pair at the corner (c).
  PointI fl, fr;
  if (cornerAtEnd)
    GetOffsetedPoints(p0, section.angles[0], fl, fr, MitreFactor(ends.turnS));
  else
    GetOffsetedPoints(pn, section.angles[n - 1], fl, fr, MitreFactor(ends.turnE));
  const PointI c = cornerAtEnd ? pn : p0;
  const double turn = cornerAtEnd ? ends.turnE : ends.turnS;
  const double theta = cornerAtEnd ? ends.thetaE : ends.thetaS;

  const double a = Opening(turn);
  PointI cl, cr;
  // Asked with the pairs in the section's order.
  const auto crossesPlainPair = [&] {
    return cornerAtEnd ? Maths::LineIntersect(fl, fr, cl, cr)
                       : Maths::LineIntersect(cl, cr, fl, fr);
  };
  if (a > kReversalOpening) {
    GetOffsetedPoints(c, theta, cl, cr, MitreFactor(turn));
    if (a <= kMitreOpening && crossesPlainPair()) {
      // The inner end would cross the pair at the plain end: pull it back onto that pair.
      if (turn < 0) {
        // The edge on the side of the turn is reduced to a single point, from which the stitches
        // fan out. It then has steps of 0, so ShortenStitchesOnSharpTurn draws its stitches in by
        // varying amounts.
        cl = fl;
        if (a < kTightOpening) KeepPointInDistance(cl, cr, 1.5 * w);
      } else {
        cr = fr;
        if (a < kTightOpening) KeepPointInDistance(cr, cl, 1.5 * w);
      }
    }
  } else if (a == 0) {
    GetOffsetedPoints(c, chord, cl, cr, 1.0);
  } else {
    PointI q0, q1, lA, lB, rA, rB;
    // Seen from the corner the turn runs the other way before it than after it.
    const double turned = chord + (cornerAtEnd ? turn : -turn) * kDegToRad + kHalfPi;
    const double straight = chord + kHalfPi;
    // This line runs along the direction through the corner. The edge lines from the plain pair
    // run along the chord, except for the one on the side of the turn, which is swung by the whole
    // turn. Where they meet the first line are the corner's two points, held within one width of
    // the corner.
    LongLine(c, theta + kHalfPi, h, q0, q1);
    LongLine(fl, turn < 0 ? turned : straight, h, lA, lB);
    LongLine(fr, turn >= 0 ? turned : straight, h, rA, rB);
    cl = CrossingOrFallback(q0, q1, lA, lB, c);
    cr = CrossingOrFallback(q0, q1, rA, rB, c);
    KeepPointInDistance(cl, c, w);
    KeepPointInDistance(cr, c, w);
  }

  if (!cornerAtEnd) {
    if (side == eSideNoPair) {
      stitches.push_back(cr);
      stitches.push_back(cl);
      side = eSidePairComplete;
    }
    return StitchSimpleSection(cl, cr, fl, fr, side);
  }
  const Side result = StitchSimpleSection(fl, fr, cl, cr, side);
  if (a <= kReversalOpening) {
    // The corner finishes on the centre; the next section starts a new pair.
    stitches.push_back(Mid(cl, cr));
    return eSideNoPair;
  }
  return result;
}

void CBorderMaker::CreateStitchesBySection() {
  if (sections.empty()) return;
  stitches.reserve(std::max<std::size_t>(stitches.capacity(), 2000));
  // A single point on the centre line comes before the first pair, so the pairs start at index 1.
  // ShapeEnd counts on this offset and removes the point.
  stitches.push_back(sections.front().pixels[0]);
  const int longCurve = 4 * W75();
  Side side = eSideNoPair;
  for (const Section& s : sections) {
    const bool hasDirection = s.startDirection.has_value() || s.endDirection.has_value();
    switch (s.kind) {
      case eSectionStraight:
        side = hasDirection ? StitchAngularSection(s, side) : StitchSimpleSection(s, side);
        break;
      case eSectionCurved:
        if (s.count > longCurve)
          side = StitchLongCurveSection(s, side);
        else
          side = hasDirection ? StitchTiltSimpleSection(s, side) : StitchSimpleSection(s, side);
        break;
      case eSectionCornerHalf:
        // A corner half carries its turn at one end and exactly 0 at the other, so a start turn of
        // 0 means that the corner lies at its end.
        side = s.startTurn == 0 ? StitchFirstHalfCorner(s, side) : StitchSecondHalfCorner(s, side);
        break;
      case eSectionShort:
        side = StitchAngularSection(s, side);
        break;
      default:
        break;
    }
  }
}

// Finds the needle points within length of the end c0 and narrows them. s starts at the end to be
// shaped, so the back is passed in reverse order. Points 1 to k - 1 are the ones changed.
void CBorderMaker::ShapeEnd(std::vector<PointI>& s, const PointI& c0, double length, int type,
                            bool back) const {
  const int size = static_cast<int>(s.size());
  int k = 1;
  for (; k < size - 1; ++k)
    if (DistanceBetween2Points(Mid(s[k], s[k + 1]), c0) >= length) break;
  // A length of 0 also ends here, since the first distance already reaches it. The list then keeps
  // its first point.
  if (k <= 1) return;
  const PointI m = Mid(s[k - 1], s[k]);
  auto cr = [&](int j) { return Cross(c0, m, s[j]); };

  if (type == ShapeListObjects::eMiterPointed) {
    std::vector<PointI> narrowed;
    // The share falls from 1 at the tip to 2 / k: for k = 10 the first point goes all the way to
    // the middle and the ninth by 0.2.
    for (int j = 1; j <= k - 1; ++j)
      narrowed.push_back(MoveBy(s[j], Mid(s[j], s[j + 1]), double(k - j + 1) / k));
    std::copy(narrowed.begin(), narrowed.end(), s.begin() + 1);
  } else {
    // Seen from the other end the sides swap, so the same edge is cut back at both ends.
    const bool positive = (type == ShapeListObjects::eMiterSlantedRight) != back;
    for (int j = 1; j <= k - 1; ++j) {
      const long long side = cr(j);
      // Moves the points of one edge alone towards the other edge, the more so the nearer they are
      // to the tip: for k = 11 by 0.9 at the first and 0 at the tenth, where the column has its
      // full width again.
      if (positive ? side > 0 : side < 0) s[j] = MoveBy(s[j], s[j + 1], double(k - 1 - j) / (k - 1));
    }
  }
  s.erase(s.begin());
}

// Narrows the underlay pairs at the front of the list over the given length, measured along their
// midpoints. For the back end MakeBorder reverses the lists before and after the call.
void CBorderMaker::ShapeUnderlayEnd(double length, int type) {
  const int m = static_cast<int>(underlayPairs.size());
  if (m == 0) return;
  std::vector<double> cum{0.0};
  int last = 0;
  for (int i = 1; i < m; ++i) {
    cum.push_back(cum.back() + DistanceBetween2Points(RoundedMid(underlayPairs[i - 1].first, underlayPairs[i - 1].second),
                                                      RoundedMid(underlayPairs[i].first, underlayPairs[i].second)));
    last = i;
    if (cum.back() > length) break;
  }
  // The first pair beyond the length overshoots it by more than 10, so a pair is put in where the
  // slope ends. With length 40 and pairs at 30 and 60, each point of the second is followed back
  // by 20. That entry then counts as 40 and is not narrowed.
  if (last > 0 && cum.back() - length > 10) {
    const double excess = cum.back() - length;
    const auto& before = underlayPairs[last - 1];
    const auto& at = underlayPairs[last];
    auto towards = [excess](const PointI& from, const PointI& to) {
      const double dist = DistanceBetween2Points(from, to);
      if (dist == 0) return from;
      return PointI{Round(from.x + (double(to.x) - from.x) * excess / dist),
                    Round(from.y + (double(to.y) - from.y) * excess / dist)};
    };
    const std::pair<PointI, PointI> inserted{towards(at.first, before.first), towards(at.second, before.second)};
    underlayPairs.insert(underlayPairs.begin() + last, inserted);
    underlayPairFlags.insert(underlayPairFlags.begin() + last, true);
    cum.back() = length;
  }

  const double e = 2 * (width * 0.1);
  std::vector<int> removed;
  for (int i = 0; i < static_cast<int>(cum.size()); ++i) {
    if (!(cum[i] < length)) continue;
    auto& [first, second] = underlayPairs[static_cast<std::size_t>(i)];
    const double d = DistanceBetween2Points(first, second);
    // The new width grows evenly from -e at the tip to the full d at the end of the length. At
    // width 40, e is 8: a pair 30 wide, halfway along, becomes 38 / 2 - 8 = 11 wide. Pairs nearer
    // the tip, where this is negative, are dropped.
    const double s = (e + d) * cum[i] / length - e;
    if (s < 0) {
      removed.push_back(i);
      continue;
    }
    if (d == 0) continue;
    const double t = s / d;
    if (type == ShapeListObjects::eMiterSlantedLeft) {
      first = {Round(second.x + (double(first.x) - second.x) * t), Round(second.y + (double(first.y) - second.y) * t)};
    } else if (type == ShapeListObjects::eMiterSlantedRight) {
      second = {Round(first.x + (double(second.x) - first.x) * t), Round(first.y + (double(second.y) - first.y) * t)};
    } else {
      const double mx = (double(first.x) + second.x) * 0.5, my = (double(first.y) + second.y) * 0.5;
      first = {Round(mx + (first.x - mx) * t), Round(my + (first.y - my) * t)};
      second = {Round(mx + (second.x - mx) * t), Round(my + (second.y - my) * t)};
    }
  }
  // Erased from the back so that the indices still to come stay valid.
  for (auto it = removed.rbegin(); it != removed.rend(); ++it) {
    underlayPairs.erase(underlayPairs.begin() + *it);
    underlayPairFlags.erase(underlayPairFlags.begin() + *it);
  }
}

std::vector<PointI> CBorderMaker::MakeBorder(optional<MiteredEndParams> front,
                                             optional<MiteredEndParams> back) {
  std::vector<PointI> out;
  MakeBorder(front, back, out);
  return out;
}

// Leaves out empty when the line has no points, when width or density is below 1, when a point
// lies too far out, or when thinning leaves fewer than two points. The order matters: the ends are
// lengthened before the line is split, and shaped once the stitches exist.
void CBorderMaker::MakeBorder(optional<MiteredEndParams> front, optional<MiteredEndParams> back,
                              std::vector<PointI>& out) {
  out.clear();
  pointCount = std::min<int>(pointCount, static_cast<int>(std::min(centrePoints.size(), pointKinds.size())));
  // A zero density would interpolate without end and a column needs a width.
  if (pointCount < 1 || width < 1 || density < 1) return;
  // Needle points lie at most a few widths from the centre line (construction lines at
  // reversals reach 5 widths); beyond this the int coordinates would overflow.
  const long long reach = 6LL * width + 16;
  for (int i = 0; i < pointCount; ++i) {
    const PointI& p = centrePoints[static_cast<std::size_t>(i)];
    if (std::llabs(p.x) + reach > kCoordinateLimit || std::llabs(p.y) + reach > kCoordinateLimit) return;
  }
  if (stitches.capacity() == 0) stitches.swap(SpareOfThread().stitches);
  stitches.clear();
  underlayPairs.clear();
  underlayPairFlags.clear();

  EndLengths frontLengths = GetEndLengths(front, width);
  EndLengths backLengths = GetEndLengths(back, width);
  // A closed line has no ends to shape. With lengths of 0, ShapeEnd returns without a change and
  // ShapeUnderlayEnd is not called.
  if (isClosedCurveLine()) frontLengths = backLengths = {};
  const int frontType = EndType(front), backType = EndType(back);
  // Taken before the line is thinned or lengthened, so the underlay starts at the first point as
  // it was given.
  const PointI underlayStart = centrePoints.front();

  SimplifyCurve();
  if (pointCount < 2) return;
  centrePoints.resize(static_cast<std::size_t>(pointCount));
  pointKinds.resize(static_cast<std::size_t>(pointCount));

  if (frontType == 0 && backType == 0) {
    GetSplitSections();
    CreateStitchesBySection();
  } else {
    if (frontLengths.extension > 0 || backLengths.extension > 0) {
      const PointI p0 = centrePoints.front(), pn = centrePoints.back();
      PointI p1 = centrePoints[1], pn1 = centrePoints[static_cast<std::size_t>(pointCount - 2)];
      // Next to a curve point, the neighbouring point does not give the direction in which the
      // line leaves its end. The flattened curve's second and last but one points do.
      if (pointKinds[1] == 0 || pointKinds[static_cast<std::size_t>(pointCount - 2)] == 0) {
        std::vector<PointI> flat;
        Maths::FlattenCardinalCurve(centrePoints.data(), pointKinds.data(), pointCount, flat);
        p1 = flat.size() >= 2 ? flat[1] : p0;
        pn1 = flat.size() >= 2 ? flat[flat.size() - 2] : pn;
      }
      if (frontLengths.extension > 0) {
        centrePoints.insert(centrePoints.begin(), Extend(p0, p1, frontLengths.extension));
        // Kind 1 ends a curve at the old end point's side, so the added stretch is a straight
        // line.
        pointKinds.insert(pointKinds.begin(), 1);
        ++pointCount;
      }
      if (backLengths.extension > 0) {
        centrePoints.push_back(Extend(pn, pn1, backLengths.extension));
        pointKinds.push_back(1);
        ++pointCount;
      }
    }
    GetSplitSections();
    CreateStitchesBySection();

    // Measured from the lengthened end, as centrePoints now begins and ends there. A slanted end
    // with an extension of 20 and a taper of 20 is shaped over 40.
    const double frontLength = frontLengths.extension + frontLengths.taper;
    const double backLength = backLengths.extension + backLengths.taper;
    if (frontType != 0) ShapeEnd(stitches, centrePoints.front(), frontLength, frontType, false);
    if (backType != 0) {
      std::vector<PointI> reversed(stitches.rbegin(), stitches.rend());
      ShapeEnd(reversed, centrePoints.back(), backLength, backType, true);
      stitches.assign(reversed.rbegin(), reversed.rend());
    }

    if (underlay != 0) {
      if (frontType != 0 && frontLength != 0) ShapeUnderlayEnd(frontLength, frontType);
      if (backType != 0 && backLength != 0) {
        std::reverse(underlayPairs.begin(), underlayPairs.end());
        std::reverse(underlayPairFlags.begin(), underlayPairFlags.end());
        ShapeUnderlayEnd(backLength, backType);
        std::reverse(underlayPairs.begin(), underlayPairs.end());
        std::reverse(underlayPairFlags.begin(), underlayPairFlags.end());
      }
    }
  }

  if (underlay == 0) {
    out.assign(stitches.begin(), stitches.end());
    return;
  }
  out = MakeTramlineUnderlay(underlayStart);
  out.insert(out.end(), stitches.begin(), stitches.end());
}

// Runs along the first points of the pairs to the far end and back along the second ones, so it
// finishes near the start and can lead into the column's first needle point.
std::vector<PointI> CBorderMaker::MakeTramlineUnderlay(const PointI& start) const {
  std::vector<PointI> path;
  PointI current = start;
  const int m = static_cast<int>(underlayPairs.size());
  auto visit = [&](int i, const PointI& q) {
    if (q == current) return;
    const bool flagged = static_cast<std::size_t>(i) < underlayPairFlags.size() && underlayPairFlags[i];
    // Flagged pairs mark the ends of sections and are kept so that the path follows the corners.
    // Others are passed over until the path has more than one step to go.
    if (i == 0 || i == m - 1 || flagged || DistanceBetween2Points(q, current) > underlayStep) {
      StitchOutAtFixedSteps(path, current, q, underlayStep);
      current = q;
    }
  };
  for (int i = 0; i < m; ++i) visit(i, underlayPairs[static_cast<std::size_t>(i)].first);
  for (int i = m - 1; i >= 0; --i) visit(i, underlayPairs[static_cast<std::size_t>(i)].second);
  if (path.empty() || !(path.back() == current)) path.push_back(current);
  if (!stitches.empty()) path.push_back(stitches.front());
  return path;
}

void CBorderMaker::StitchOutAtFixedSteps(std::vector<PointI>& out, const PointI& a, const PointI& b,
                                         int step) {
  if (a == b) return;
  const double d = DistanceBetween2Points(a, b);
  // A step below 1 would hardly advance the loop below, or not at all, so the distance is then
  // covered in a single stitch, as when it is no longer than a step.
  if (step >= d || step < 1) {
    if (out.empty() || !(out.back() == a)) out.push_back(a);
    out.push_back(b);
    return;
  }
  const double sx = (double(b.x) - a.x) * step / d;
  const double sy = (double(b.y) - a.y) * step / d;
  // The position is carried on unrounded, so rounding errors do not add up over many steps. For a
  // distance of 100 and a step of 30 the points lie at 30, 60 and 90, then on b.
  double x = a.x, y = a.y;
  double remaining = d;
  PointI current = a;
  while (remaining > 0) {
    x += sx;
    y += sy;
    remaining -= step;
    const PointI next = remaining <= kLandOnTarget ? b : PointI{Round(x), Round(y)};
    // The start is added only if the path does not already end there, so that consecutive calls
    // join without repeating a point.
    if (out.empty() || !(out.back() == current)) out.push_back(current);
    out.push_back(next);
    current = next;
  }
}

}  // namespace KyvSoftware
