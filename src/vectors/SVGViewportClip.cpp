#include "vectors/SVGViewportClip.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <type_traits>
#include <utility>

#include "draw/DrawingRange.h"
#include "draw/KyvCurvePath.h"
#include "maths/BezierBounds.h"
#include "vectors/SVGStyle.h"

namespace KyvSoftware::RorodIdev {

namespace {

using CommonTypes::PointF;
using CommonTypes::RectF;

// Beyond its path a line reaches half its width past straight ends and right-angled
// corners, and up to the miter limit SVG joins with by default (4) at sharp ones: a shape
// counts as inside only when its line, cap and corner reach stay in, and as outside only
// when even its farthest miter stays out.
constexpr float kInsideReach = 1.41421356f;
constexpr float kOutsideReach = 4;
constexpr float kEdgeHair = 1e-4f;

struct Extent {
  RectF box;
  float halfLine = 0;  // in the viewport's space
};

template <class Record>
optional<Extent> ExtentOf(const Record& record, const CMatrix3x3& toViewport) {
  if (record.points.empty()) return {};
  std::vector<PointF> points(record.points.size());
  std::transform(record.points.begin(), record.points.end(), points.begin(),
                 [&](PointF p) { return toViewport.Transform(p); });
  Extent extent;
  if constexpr (std::is_same_v<Record, CKyvBezierPathData>) {
    // The curve through the anchors, from the first to the last.
    if (points.size() < 3) return {};
    extent.box = Maths::BoundsOfPolyCubicBezier(points.data() + 1, static_cast<unsigned>(points.size() - 2));
  } else {
    float minX = points[0].x, maxX = minX, minY = points[0].y, maxY = minY;
    for (const PointF& p : points) {
      minX = std::min(minX, p.x);
      maxX = std::max(maxX, p.x);
      minY = std::min(minY, p.y);
      maxY = std::max(maxY, p.y);
    }
    extent.box = {minX, minY, maxX - minX, maxY - minY};
  }
  if ((record.lineColour >> 24) != 0 && record.lineWidth > 0) {
    const double scale = std::sqrt(std::fabs(static_cast<double>(toViewport[0]) * toViewport[4] -
                                             static_cast<double>(toViewport[1]) * toViewport[3]));
    extent.halfLine = static_cast<float>(record.lineWidth * scale / 2);
  }
  return extent;
}

RectF Grown(const RectF& box, float by) { return {box.x - by, box.y - by, box.width + 2 * by, box.height + 2 * by}; }

bool Within(const RectF& inner, const RectF& outer) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
         inner.y + inner.height <= outer.y + outer.height;
}

bool Apart(const RectF& a, const RectF& b) {
  return a.x > b.x + b.width || b.x > a.x + a.width || a.y > b.y + b.height || b.y > a.y + a.height;
}

template <class Record>
ViewportPlacement Place(std::span<const Record> shape, const CMatrix3x3& toDrawing,
                        const std::vector<SVGViewportClip>& clips) {
  ViewportPlacement placement;
  for (const SVGViewportClip& clip : clips) {
    const CMatrix3x3 toViewport = clip.toViewport * toDrawing;
    // Single precision puts a shape that meets an edge a hair to either side of it: one
    // that touches counts as inside, one that only touches from outside as outside.
    const float hair = kEdgeHair * std::max(clip.viewport.width, clip.viewport.height);
    const RectF roomy = Grown(clip.viewport, hair), narrow = Grown(clip.viewport, -hair);
    bool inside = true, outside = true;
    for (const Record& record : shape) {
      const optional<Extent> extent = ExtentOf(record, toViewport);
      if (!extent) continue;
      // A box that does not read (a point beyond what floats hold) is taken as crossing.
      const bool readable = std::isfinite(extent->box.x) && std::isfinite(extent->box.y) &&
                            std::isfinite(extent->box.width) && std::isfinite(extent->box.height);
      inside = inside && readable && Within(Grown(extent->box, extent->halfLine * kInsideReach), roomy);
      outside = outside && readable && Apart(Grown(extent->box, extent->halfLine * kOutsideReach), narrow);
    }
    if (outside)
      placement.outsideOf = std::max(placement.outsideOf.value_or(0), clip.depth);
    else if (!inside)
      placement.crossing = true;
  }
  return placement;
}

}  // namespace

ViewportPlacement PlaceInViewports(std::span<const CCardinalPathData> shape, const CMatrix3x3& toDrawing,
                                   const std::vector<SVGViewportClip>& clips) {
  return Place(shape, toDrawing, clips);
}

ViewportPlacement PlaceInViewports(std::span<const CKyvBezierPathData> shape, const CMatrix3x3& toDrawing,
                                   const std::vector<SVGViewportClip>& clips) {
  return Place(shape, toDrawing, clips);
}


// The cut of a path's records to the viewports.

namespace {

struct PointD {
  double x = 0, y = 0;
};

PointD Lerp(PointD a, PointD b, double t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

// Equal as the drawing holds them.
bool SamePoint(PointD a, PointD b) {
  return static_cast<float>(a.x) == static_cast<float>(b.x) && static_cast<float>(a.y) == static_cast<float>(b.y);
}

// An affine map in double: x' = a x + b y + c, y' = d x + e y + f.
struct Affine {
  double a = 1, b = 0, c = 0, d = 0, e = 1, f = 0;
  PointD operator()(PointD p) const { return {a * p.x + b * p.y + c, d * p.x + e * p.y + f}; }
};

Affine FromMatrix(const CMatrix3x3& m) { return {m[0], m[1], m[2], m[3], m[4], m[5]}; }

optional<Affine> Inverse(const Affine& m) {
  const double det = m.a * m.e - m.b * m.d;
  if (!(det != 0) || !std::isfinite(det)) return {};
  Affine inverse{m.e / det, -m.b / det, 0, -m.d / det, m.a / det, 0};
  inverse.c = -(inverse.a * m.c + inverse.b * m.f);
  inverse.f = -(inverse.d * m.c + inverse.e * m.f);
  if (!std::isfinite(inverse.a) || !std::isfinite(inverse.b) || !std::isfinite(inverse.c) ||
      !std::isfinite(inverse.d) || !std::isfinite(inverse.e) || !std::isfinite(inverse.f))
    return {};
  return inverse;
}

// A section of a record: a cubic, or a straight piece (p[0] to p[3]); mark is the state
// or corner flag of the point it starts at, which cut points do not have.
struct Section {
  std::array<PointD, 4> p;
  bool straight = false;
  int startMark = 0;
  bool startCut = false;  // starts at a point the cut made
  // Of a corner/curve record: the flag of the point it ends at, while it is whole.
  int endMark = 1;
  bool whole = false;
};

PointD At(const Section& s, double t) {
  if (s.straight) return Lerp(s.p[0], s.p[3], t);
  const double u = 1 - t;
  const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
  return {a * s.p[0].x + b * s.p[1].x + c * s.p[2].x + d * s.p[3].x,
          a * s.p[0].y + b * s.p[1].y + c * s.p[2].y + d * s.p[3].y};
}

// The part of the section from t0 to t1, its curve exactly the section's there.
Section Part(const Section& s, double t0, double t1) {
  Section part = s;
  if (t0 > 0) part.startCut = true;
  part.whole = s.whole && t0 == 0 && t1 == 1;
  if (s.straight) {
    part.p[0] = Lerp(s.p[0], s.p[3], t0);
    part.p[3] = Lerp(s.p[0], s.p[3], t1);
    part.p[1] = part.p[0];
    part.p[2] = part.p[3];
    return part;
  }
  // De Casteljau at t1, then the first part at t0 / t1.
  std::array<PointD, 4> q = s.p;
  if (t1 < 1) {
    const PointD a = Lerp(q[0], q[1], t1), b = Lerp(q[1], q[2], t1), c = Lerp(q[2], q[3], t1);
    const PointD ab = Lerp(a, b, t1), bc = Lerp(b, c, t1);
    q = {q[0], a, ab, Lerp(ab, bc, t1)};
  }
  if (t0 > 0) {
    const double t = t0 / t1;
    const PointD a = Lerp(q[0], q[1], t), b = Lerp(q[1], q[2], t), c = Lerp(q[2], q[3], t);
    const PointD ab = Lerp(a, b, t), bc = Lerp(b, c, t);
    q = {Lerp(ab, bc, t), bc, c, q[3]};
  }
  part.p = q;
  return part;
}

// What the cut's steps cost, in the units of ViewportCutWork.
// A section looked at: taken into the viewport's space, tested against its box and against
// the four lines of its edge.
constexpr double kSectionWork = 5;
// A crossing found by bisection: some fifty evaluations of the cubic, one after the other.
constexpr double kRootWork = 20;
// A piece between crossings made, and later built into its record.
constexpr double kPieceWork = 2;
// A piece outside tested against the ray that tells the way round.
constexpr double kRayWork = 2;
// A record's lists made and freed.
constexpr double kRecordWork = 16;
// A point of a corner/curve record, whose sections are the curve the drawing makes through
// its points.
constexpr double kCurvePointWork = 5;

// The roots in (0, 1) of the cubic in Bernstein form with these coefficients, found where
// it changes sign between its extremes: a root where it only touches zero does not cut.
// Each bisection is charged to work before it runs.
void Roots(double c0, double c1, double c2, double c3, std::vector<double>& roots, double& work) {
  // Power form a t^3 + b t^2 + c t + d.
  const double a = -c0 + 3 * c1 - 3 * c2 + c3, b = 3 * c0 - 6 * c1 + 3 * c2, c = -3 * c0 + 3 * c1, d = c0;
  const auto f = [&](double t) { return ((a * t + b) * t + c) * t + d; };
  double bounds[4] = {0, 0, 0, 1};
  int count = 1;
  // The derivative 3a t^2 + 2b t + c.
  const double qa = 3 * a, qb = 2 * b, qc = c;
  const double scale = std::max({std::fabs(qa), std::fabs(qb), std::fabs(qc)});
  if (scale > 0) {
    if (std::fabs(qa) > 1e-12 * scale) {
      const double disc = qb * qb - 4 * qa * qc;
      if (disc >= 0) {
        const double root = std::sqrt(disc);
        const double q = -0.5 * (qb + (qb < 0 ? -root : root));
        for (const double t : {q / qa, q != 0 ? qc / q : -1.0})
          if (t > 0 && t < 1) bounds[count++] = t;
      }
    } else if (std::fabs(qb) > 1e-12 * scale) {
      const double t = -qc / qb;
      if (t > 0 && t < 1) bounds[count++] = t;
    }
  }
  if (count == 3 && bounds[1] > bounds[2]) std::swap(bounds[1], bounds[2]);
  bounds[count] = 1;
  for (int i = 0; i < count; ++i) {
    double lo = bounds[i], hi = bounds[i + 1];
    double flo = f(lo), fhi = f(hi);
    if (!(flo < 0 && fhi > 0) && !(flo > 0 && fhi < 0)) continue;
    work -= kRootWork;
    for (int k = 0; k < 60 && hi - lo > 1e-15; ++k) {
      const double mid = 0.5 * (lo + hi), fmid = f(mid);
      if ((fmid < 0) == (flo < 0)) {
        lo = mid;
        flo = fmid;
      } else {
        hi = mid;
      }
    }
    const double t = 0.5 * (lo + hi);
    if (t > 0 && t < 1) roots.push_back(t);
  }
}

// Where the section (in the viewport's space q) crosses the line where axis (0 x, 1 y)
// equals value.
void Crossings(const Section& q, int axis, double value, std::vector<double>& roots, double& work) {
  const auto v = [&](int i) { return (axis == 0 ? q.p[static_cast<std::size_t>(i)].x : q.p[static_cast<std::size_t>(i)].y) - value; };
  if (q.straight) {
    const double a = v(0), b = v(3);
    if ((a < 0 && b > 0) || (a > 0 && b < 0)) {
      const double t = a / (a - b);
      if (t > 0 && t < 1) roots.push_back(t);
    }
    return;
  }
  const double lo = std::min({v(0), v(1), v(2), v(3)}), hi = std::max({v(0), v(1), v(2), v(3)});
  if (lo < 0 && hi > 0) Roots(v(0), v(1), v(2), v(3), roots, work);
}

struct Piece {
  Section section;  // drawing space
  bool inside = false;
};

using Chain = std::vector<Section>;

// Whether q lies within a hair of the segment from a to b.
bool OnChord(PointD a, PointD b, PointD q) {
  const double dx = b.x - a.x, dy = b.y - a.y, length = dx * dx + dy * dy;
  const double t = length > 0 ? std::clamp(((q.x - a.x) * dx + (q.y - a.y) * dy) / length, 0.0, 1.0) : 0;
  return std::hypot(q.x - (a.x + t * dx), q.y - (a.y + t * dy)) <= 1e-3;
}

// Makes a record of the sections, open or closed (the last ends where the first starts).
// Corner/curve points hold a cubic as the path data's do: samples on it, its ends corners.
void Build(const Chain& chain, bool closed, CCardinalPathData& record) {
  record.points.clear();
  record.cornerFlags.clear();
  const auto add = [&](PointD p, int flag) {
    record.points.push_back({static_cast<float>(p.x), static_cast<float>(p.y)});
    record.cornerFlags.push_back(flag);
  };
  constexpr int kSamples = 18;
  add(chain.front().p[0], chain.front().startCut || !closed ? 1 : chain.front().startMark);
  for (const Section& s : chain) {
    // A section the cut left whole is its points as written.
    if (s.whole) {
      add(s.p[3], s.endMark);
      continue;
    }
    if (!s.straight && !(OnChord(s.p[0], s.p[3], s.p[1]) && OnChord(s.p[0], s.p[3], s.p[2])))
      for (int k = 1; k < kSamples; ++k) add(At(s, double(k) / kSamples), 0);
    add(s.p[3], 1);
  }
  if (!closed) record.cornerFlags.back() = 1;
  if (closed) {
    record.points.back() = record.points.front();
    record.cornerFlags.back() = record.cornerFlags.front();
  }
}

void Build(const Chain& chain, bool closed, CKyvBezierPathData& record) {
  record.points.clear();
  record.states.clear();
  const auto f = [](PointD p) { return PointF{static_cast<float>(p.x), static_cast<float>(p.y)}; };
  const auto add = [&](PointF in, PointF anchor, PointF out, StatesBezierPoint state) {
    record.points.insert(record.points.end(), {in, anchor, out});
    record.states.insert(record.states.end(), {StatesBezierPoint::Handle, state, StatesBezierPoint::Handle});
  };
  const auto state = [](const Section& s) {
    return s.startCut ? StatesBezierPoint::Corner : static_cast<StatesBezierPoint>(s.startMark);
  };
  const PointF start = f(chain.front().p[0]), firstOut = f(chain.front().p[1]);
  const PointF lastIn = f(chain.back().p[2]);
  add(closed ? lastIn : PointF{2 * start.x - firstOut.x, 2 * start.y - firstOut.y}, start, firstOut,
      closed ? state(chain.front()) : StatesBezierPoint::Corner);
  for (std::size_t i = 1; i < chain.size(); ++i)
    add(f(chain[i - 1].p[2]), f(chain[i].p[0]), f(chain[i].p[1]), state(chain[i]));
  if (closed) {
    add(lastIn, start, firstOut, state(chain.front()));
  } else {
    const PointF end = f(chain.back().p[3]);
    add(lastIn, end, {2 * end.x - lastIn.x, 2 * end.y - lastIn.y}, StatesBezierPoint::Corner);
  }
}

PointD D(PointF p) { return {p.x, p.y}; }

// Whether the record is closed as the node maker tells: its ends meet.
bool EndsMeet(const CCardinalPathData& record) {
  const std::size_t n = std::min(record.points.size(), record.cornerFlags.size());
  return n >= 2 && record.points[0] == record.points[n - 1];
}
bool EndsMeet(const CKyvBezierPathData& record) {
  const std::size_t n = std::min(record.points.size(), record.states.size());
  return n >= 4 && record.points[1] == record.points[n - 2];
}

// What taking the record into sections costs beyond looking at them.
double ConversionWork(const CCardinalPathData& record) {
  return kCurvePointWork * static_cast<double>(record.points.size());
}
double ConversionWork(const CKyvBezierPathData&) { return 0; }

// The record's sections as the drawing makes them, and whether it is closed.
bool SectionsOf(const CCardinalPathData& record, Chain& sections) {
  const auto& p = record.points;
  const std::size_t n = std::min(p.size(), record.cornerFlags.size());
  if (n < 2) return false;
  CKyvCurvePath path;
  path.AddCurve(p.data(), record.cornerFlags.data(), n);
  const BrokenUpCurve drawn = path.BreakupCurveAtIndex(0);
  // One section from each point to the next: a whole one keeps its points.
  bool perPoint = drawn.size() + 1 == n;
  for (std::size_t i = 0; i < drawn.size() && perPoint; ++i)
    perPoint = !drawn[i].first.empty() && drawn[i].first.front() == p[i] && drawn[i].first.back() == p[i + 1];
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    const std::vector<PointF>& q = drawn[i].first;
    if (q.size() != 2 && q.size() != 4) continue;
    Section s;
    s.straight = q.size() == 2;
    s.p = {D(q.front()), D(q.size() == 4 ? q[1] : q.front()), D(q.size() == 4 ? q[2] : q.back()), D(q.back())};
    s.startMark = perPoint ? record.cornerFlags[i] : 1;
    s.endMark = perPoint ? record.cornerFlags[i + 1] : 1;
    s.whole = perPoint;
    sections.push_back(s);
  }
  return EndsMeet(record);
}

bool SectionsOf(const CKyvBezierPathData& record, Chain& sections) {
  const auto& p = record.points;
  const std::size_t n = std::min(p.size(), record.states.size());
  for (std::size_t i = 4; i < n; i += 3) {
    Section s;
    s.p = {D(p[i - 3]), D(p[i - 2]), D(p[i - 1]), D(p[i])};
    s.startMark = static_cast<int>(record.states[i - 3]);
    sections.push_back(s);
  }
  return EndsMeet(record);
}

struct Viewport {
  Affine toViewport, fromViewport;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0, hair = 0;
  // A height at which a ray goes right from inside the viewport, chosen off its middle
  // so that a cut point rarely lies on it.
  double RayY() const { return y0 + (y1 - y0) * 0.4142135623730951; }
  bool Inside(PointD q) const {
    return q.x >= x0 - hair && q.x <= x1 + hair && q.y >= y0 - hair && q.y <= y1 + hair;
  }
  double Width() const { return x1 - x0; }
  double Height() const { return y1 - y0; }
  double Perimeter() const { return 2 * (Width() + Height()); }
  // The place along the edge of the point nearest to q, anticlockwise from the corner
  // (x0, y0) in a space whose y goes up.
  double Along(PointD q) const {
    const double w = Width(), h = Height();
    const double cx = std::clamp(q.x, x0, x1), cy = std::clamp(q.y, y0, y1);
    const double toBottom = std::fabs(q.y - y0), toRight = std::fabs(q.x - x1), toTop = std::fabs(q.y - y1),
                 toLeft = std::fabs(q.x - x0);
    const double nearest = std::min({toBottom, toRight, toTop, toLeft});
    if (nearest == toBottom) return cx - x0;
    if (nearest == toRight) return w + (cy - y0);
    if (nearest == toTop) return w + h + (x1 - cx);
    return 2 * w + h + (y1 - cy);
  }
  PointD Corner(int k) const {
    switch (k & 3) {
      case 0: return {x0, y0};
      case 1: return {x1, y0};
      case 2: return {x1, y1};
      default: return {x0, y1};
    }
  }
};

Section InViewport(const Section& s, const Viewport& v) {
  Section q = s;
  for (PointD& p : q.p) p = v.toViewport(p);
  return q;
}

Section Straight(PointD a, PointD b) {
  Section s;
  s.p = {a, a, b, b};
  s.straight = true;
  s.startCut = true;
  return s;
}

// The sections along the viewport's edge from a to b (drawing space), anticlockwise or
// clockwise.
void Connect(PointD a, PointD b, bool anticlockwise, bool whole, const Viewport& v, Chain& into) {
  const double perimeter = v.Perimeter();
  const double w = v.Width(), h = v.Height();
  const double corners[4] = {0, w, w + h, 2 * w + h};
  double from = v.Along(v.toViewport(a)), to = v.Along(v.toViewport(b));
  PointD at = a;
  // Corners passed on the way, in order; once round when whole.
  double span = anticlockwise ? to - from : from - to;
  if (span < 0) span += perimeter;
  if (whole) span = perimeter;
  std::vector<std::pair<double, int>> passed;
  for (int k = 0; k < 4; ++k) {
    double d = anticlockwise ? corners[k] - from : from - corners[k];
    if (d < 0) d += perimeter;
    // A corner the ends stand on is none to pass.
    if (d > v.hair && d < span - v.hair) passed.push_back({d, k});
  }
  std::sort(passed.begin(), passed.end());
  const auto add = [&](PointD to) {
    const Section side = Straight(at, to);
    if (!SamePoint(side.p[0], side.p[3])) into.push_back(side);
    at = to;
  };
  for (const auto& passing : passed) add(v.fromViewport(v.Corner(passing.second)));
  add(b);
}

enum class Outcome { Unchanged, Cut, Uncut };

// One record against one viewport: its fill's ring and its line's pieces, as they lie
// inside. Each step is charged to work before it is done; once work is spent the record
// is Uncut.
template <class Record>
Outcome CutRecord(const Record& record, bool fill, bool line, const Viewport& v, double& work,
                  std::vector<Record>& fills, std::vector<Record>& lines) {
  work -= kRecordWork + ConversionWork(record);
  if (work < 0) return Outcome::Uncut;
  Chain sections;
  const bool closed = SectionsOf(record, sections);
  if (sections.empty()) return Outcome::Unchanged;
  work -= kSectionWork * static_cast<double>(sections.size());
  if (work < 0) return Outcome::Uncut;
  bool allInside = true;
  for (const Section& s : sections)
    for (const PointD& p : s.p) {
      const PointD q = v.toViewport(p);
      if (!std::isfinite(q.x) || !std::isfinite(q.y)) return Outcome::Uncut;
      allInside = allInside && v.Inside(q);
    }
  if (allInside) return Outcome::Unchanged;
  std::vector<Piece> pieces;
  std::vector<double> cuts;
  for (const Section& s : sections) {
    const Section q = InViewport(s, v);
    cuts.clear();
    Crossings(q, 0, v.x0, cuts, work);
    Crossings(q, 0, v.x1, cuts, work);
    Crossings(q, 1, v.y0, cuts, work);
    Crossings(q, 1, v.y1, cuts, work);
    work -= kPieceWork * static_cast<double>(cuts.size() + 1);
    if (work < 0) return Outcome::Uncut;
    std::sort(cuts.begin(), cuts.end());
    double from = 0;
    cuts.push_back(1);
    for (const double to : cuts) {
      if (to - from < 1e-12) continue;
      Piece piece{Part(s, from, to), v.Inside(v.toViewport(At(s, 0.5 * (from + to))))};
      // A piece within a hair of a point (a cut next to an anchor) goes with the next.
      const Section q = InViewport(piece.section, v);
      double reach = 0;
      for (const PointD& p : q.p) reach = std::max({reach, std::fabs(p.x - q.p[0].x), std::fabs(p.y - q.p[0].y)});
      if (reach <= v.hair && to < 1) continue;
      if (reach <= v.hair && !pieces.empty()) {
        pieces.back().section.p[3] = piece.section.p[3];
        from = to;
        continue;
      }
      pieces.push_back(piece);
      from = to;
    }
  }
  if (std::all_of(pieces.begin(), pieces.end(), [](const Piece& p) { return p.inside; })) return Outcome::Unchanged;
  // Runs of pieces inside; in a closed record the run through its start goes on at its end.
  std::size_t first = 0;
  if (closed && pieces.front().inside && pieces.back().inside)
    while (first < pieces.size() && pieces[first].inside) ++first;
  std::vector<Chain> runs;
  const std::size_t count = pieces.size();
  for (std::size_t k = 0; k < count; ++k) {
    const Piece& piece = pieces[(first + k) % count];
    if (!piece.inside) continue;
    const bool continues = k > 0 && pieces[(first + k - 1) % count].inside;
    if (!continues) runs.emplace_back();
    runs.back().push_back(piece.section);
  }
  if (line) {
    for (const Chain& run : runs) {
      Record piece;
      Build(run, false, piece);
      piece.lineColour = record.lineColour;
      piece.fillColour = ColorTransparent;
      piece.lineWidth = record.lineWidth;
      lines.push_back(std::move(piece));
    }
  }
  if (!fill) return Outcome::Cut;
  // A closed ring of the record's fill, without its line.
  const auto addFill = [&](const Chain& chain) {
    Record made;
    Build(chain, true, made);
    made.fillColour = record.fillColour;
    made.lineColour = ColorTransparent;
    made.lineWidth = record.lineWidth;
    fills.push_back(std::move(made));
  };
  // Each way out and back in is joined along the edge the way that makes the loop of the
  // two go round the viewport an even number of times: the ring then fills inside it what
  // the record filled, by the even-odd rule.
  const double rayY = v.RayY();
  const auto raysCrossed = [&](const Section& s) {
    work -= kRayWork;
    const Section q = InViewport(s, v);
    std::vector<double> roots;
    Crossings(q, 1, rayY, roots, work);
    int crossed = 0;
    for (const double t : roots)
      if (v.toViewport(At(s, t)).x > v.x1) ++crossed;
    return crossed;
  };
  if (runs.empty()) {
    int crossed = 0;
    for (const Piece& piece : pieces) crossed += raysCrossed(piece.section);
    if (work < 0) return Outcome::Uncut;
    if (crossed % 2 == 0) return Outcome::Cut;
    Chain box;
    for (int k = 0; k < 4; ++k) box.push_back(Straight(v.fromViewport(v.Corner(k)), v.fromViewport(v.Corner(k + 1))));
    addFill(box);
    return Outcome::Cut;
  }
  Chain ring;
  std::size_t k = first;
  for (std::size_t r = 0; r < runs.size(); ++r) {
    // Past the run, to the next piece inside: the way out.
    while (!pieces[k % count].inside) ++k;
    while (pieces[k % count].inside) ++k;
    int crossed = 0;
    for (; !pieces[k % count].inside; ++k) crossed += raysCrossed(pieces[k % count].section);
    if (work < 0) return Outcome::Uncut;
    const Chain& run = runs[r];
    const Chain& next = runs[(r + 1) % runs.size()];
    ring.insert(ring.end(), run.begin(), run.end());
    const PointD out = run.back().p[3], in = next.front().p[0];
    // Anticlockwise along the edge passes the ray's start once when it passes the place
    // of that start between the two points.
    const double perimeter = v.Perimeter();
    const double rayAt = v.Width() + (rayY - v.y0);
    double from = v.Along(v.toViewport(out)), span = v.Along(v.toViewport(in)) - from, to = rayAt - from;
    if (span < 0) span += perimeter;
    if (to < 0) to += perimeter;
    const bool anticlockwisePasses = to > 0 && to < span;
    const bool odd = crossed % 2 == 1;
    // Back in where it went out: no way along the edge, or once round it.
    Connect(out, in, span == 0 || anticlockwisePasses == odd, span == 0 && odd, v, ring);
  }
  addFill(ring);
  return Outcome::Cut;
}

template <class Record>
bool AllInRange(const std::vector<Record>& records) {
  for (const Record& record : records)
    for (const PointF& p : record.points)
      if (!InDrawingRange(p)) return false;
  return true;
}

template <class Record>
ViewportCut Cut(std::vector<Record>& path, const std::vector<SVGViewportClip>& clips, ViewportCutWork& work) {
  struct Part {
    Record record;
    bool fill, line;
  };
  // Once the work is spent, what is left is drawn whole at once.
  if (!(work.left > 0)) return ViewportCut::Uncut;
  std::vector<Part> parts;
  for (const Record& record : path)
    parts.push_back({record, (record.fillColour >> 24) != 0 && EndsMeet(record), (record.lineColour >> 24) != 0});
  bool changed = false;
  for (const SVGViewportClip& clip : clips) {
    Viewport v;
    const Affine toViewport = FromMatrix(clip.toViewport);
    const optional<Affine> back = Inverse(toViewport);
    if (!back) return ViewportCut::Uncut;
    v.toViewport = toViewport;
    v.fromViewport = *back;
    v.x0 = clip.viewport.x;
    v.y0 = clip.viewport.y;
    v.x1 = double(clip.viewport.x) + clip.viewport.width;
    v.y1 = double(clip.viewport.y) + clip.viewport.height;
    v.hair = kEdgeHair * std::max(v.Width(), v.Height());
    if (!(v.Width() > 0 && v.Height() > 0) || !std::isfinite(v.Perimeter())) return ViewportCut::Uncut;
    std::vector<Part> next;
    for (Part& part : parts) {
      std::vector<Record> fills, lines;
      const Outcome outcome = CutRecord(part.record, part.fill, part.line, v, work.left, fills, lines);
      if (outcome == Outcome::Uncut) return ViewportCut::Uncut;
      if (outcome == Outcome::Unchanged) {
        next.push_back(std::move(part));
        continue;
      }
      changed = true;
      for (Record& made : fills) next.push_back({std::move(made), true, false});
      for (Record& made : lines) next.push_back({std::move(made), false, true});
    }
    parts = std::move(next);
  }
  if (!changed) return ViewportCut::Unchanged;
  // The fill's records, then the line's, each part one path.
  std::vector<Record> fills, lines;
  for (Part& part : parts) {
    if (part.fill) {
      Record fill = part.record;
      fill.lineColour = ColorTransparent;
      fills.push_back(std::move(fill));
    }
    if (part.line) {
      part.record.fillColour = ColorTransparent;
      lines.push_back(std::move(part.record));
    }
  }
  for (std::size_t i = 0; i < fills.size(); ++i) fills[i].joinsPrevious = i != 0;
  for (std::size_t i = 0; i < lines.size(); ++i) lines[i].joinsPrevious = i != 0;
  fills.insert(fills.end(), std::make_move_iterator(lines.begin()), std::make_move_iterator(lines.end()));
  if (!AllInRange(fills)) return ViewportCut::Uncut;
  path = std::move(fills);
  return ViewportCut::Cut;
}

}  // namespace

ViewportCut CutToViewports(std::vector<CCardinalPathData>& path, const std::vector<SVGViewportClip>& clips,
                           ViewportCutWork& work) {
  return Cut(path, clips, work);
}

ViewportCut CutToViewports(std::vector<CKyvBezierPathData>& path, const std::vector<SVGViewportClip>& clips,
                           ViewportCutWork& work) {
  return Cut(path, clips, work);
}

}  // namespace KyvSoftware::RorodIdev
