#include "vectors/SVGFillAndLine.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <type_traits>
#include <utility>

#include "draw/KyvBezierPath.h"
#include "draw/KyvCurvePath.h"
#include "fundamentals/Trace.h"
#include "maths/EvenOddEquivalent.h"
#include "vectors/SVGStyle.h"

namespace KyvSoftware::RorodIdev {

namespace {

using CommonTypes::PointF;
using Ring = std::vector<PointF>;

// To learn which rings cover the area, each is flattened to within this share of the
// sub-paths' extent, or of its own size when that is less; where their outline takes their
// place, to within a share of the size of the rings that meet, and never coarser than a
// share of a unit of the drawing that no machine tells apart. An outline of point triples
// takes back the curves it runs along, cut where the curves cross: its rings need only
// tell where they cross; one of corners is drawn as its rings are.
constexpr double kFlatness = 1e-3;
constexpr double kRingFlatness = 1e-2;
constexpr double kCurvedOutlineFlatness = 1e-3, kCoarsestCurvedOutline = 1;
constexpr double kOutlineFlatness = 1e-4, kCoarsestOutline = 0.25;
constexpr int kMaxPiecesPerSection = 64;
// Steps of the conversion's work (Maths::EvenOddEquivalentOfNonZero) to flatten a point,
// and to make a point of an outline again.
constexpr double kFlattenWork = 20, kOutlineWork = 20;
// More points than the fill rule's conversion takes.
constexpr std::size_t kMaxRingPoints = std::size_t{1} << 18;

bool HasAlpha(Color colour) { return (colour >> 24) != 0; }

// Closes an open record; true when it was open.
bool Close(CCardinalPathData& record) {
  if (record.points.empty() || record.points.back() == record.points.front()) return false;
  record.points.push_back(record.points.front());
  record.cornerFlags.push_back(record.cornerFlags.empty() ? 1 : record.cornerFlags.front());
  return true;
}
bool Close(CKyvBezierPathData& record) {
  const std::size_t n = record.points.size();
  if (n < 4 || record.points[1] == record.points[n - 2]) return false;
  record.ClosePath();
  return true;
}

// The sections the drawing makes of the record, as its path kind breaks it up.
BrokenUpCurve Sections(const CCardinalPathData& record) {
  CKyvCurvePath path;
  path.AddCurve(record.points.data(), record.cornerFlags.data(), std::min(record.points.size(), record.cornerFlags.size()));
  return path.BreakupCurveAtIndex(0);
}
BrokenUpCurve Sections(const CKyvBezierPathData& record) {
  CKyvBezierPath path;
  path.AddCurveWithPointTriples(record.points.data(), record.states.data(),
                                std::min(record.points.size(), record.states.size()));
  return path.BreakupCurveAtIndex(0);
}

// Whether q lies within tolerance of the segment from a to b.
bool Near(PointF a, PointF b, PointF q, double tolerance) {
  const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
  const double length = dx * dx + dy * dy;
  const double along = length > 0 ? ((double(q.x) - a.x) * dx + (double(q.y) - a.y) * dy) / length : 0;
  const double t = std::clamp(along, 0.0, 1.0);
  return std::hypot(double(q.x) - (a.x + t * dx), double(q.y) - (a.y + t * dy)) <= tolerance;
}

// Where a point of a flattened ring lies: on the cubic of the section's points from index
// cubic, at parameter t.
struct Source {
  std::size_t section = 0, cubic = 0;
  double t = 0;
};

// Whether the cubic's handles lie within tolerance of its chord.
bool Straight(const PointF* p, double tolerance) {
  return Near(p[0], p[3], p[1], tolerance) && Near(p[0], p[3], p[2], tolerance);
}

// Appends the sections' cubics, in pieces no farther than tolerance from them, and where
// each point lies when sources are asked for; false past the bound of points.
bool Flatten(const BrokenUpCurve& sections, double tolerance, Ring& ring, std::size_t& total,
             std::vector<Source>* sources = nullptr) {
  for (std::size_t s = 0; s < sections.size(); ++s) {
    const std::vector<PointF>& p = sections[s].first;
    if (p.empty()) continue;
    if (ring.empty()) {
      ring.push_back(p[0]);
      if (sources != nullptr) sources->push_back({s, 0, 0});
    }
    if (p.size() == 2) {
      ring.push_back(p[1]);
      if (sources != nullptr) sources->push_back({s, 0, 1});
      if (++total > kMaxRingPoints) return false;
    }
    for (std::size_t i = 0; i + 3 < p.size(); i += 3) {
      const double dx = std::max(std::fabs(double(p[i].x) - 2.0 * p[i + 1].x + p[i + 2].x),
                                 std::fabs(double(p[i + 1].x) - 2.0 * p[i + 2].x + p[i + 3].x));
      const double dy = std::max(std::fabs(double(p[i].y) - 2.0 * p[i + 1].y + p[i + 2].y),
                                 std::fabs(double(p[i + 1].y) - 2.0 * p[i + 2].y + p[i + 3].y));
      // A cubic lies within 3/4 of its largest second difference over n squared of its
      // chords, and inside the hull of its points: within tolerance of its chord when its
      // handles are, as on a straight side whose handles lie on its anchors.
      const double wanted = std::ceil(std::sqrt(0.75 * std::hypot(dx, dy) / tolerance));
      const bool straight = Straight(&p[i], tolerance);
      const int pieces = straight ? 1
                         : wanted >= kMaxPiecesPerSection ? kMaxPiecesPerSection
                                                          : std::max(1, static_cast<int>(wanted));
      for (int k = 1; k < pieces; ++k) {
        const double t = static_cast<double>(k) / pieces, u = 1 - t;
        const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        ring.push_back({static_cast<float>(a * p[i].x + b * p[i + 1].x + c * p[i + 2].x + d * p[i + 3].x),
                        static_cast<float>(a * p[i].y + b * p[i + 1].y + c * p[i + 2].y + d * p[i + 3].y)});
        if (sources != nullptr) sources->push_back({s, i, t});
      }
      ring.push_back(p[i + 3]);
      if (sources != nullptr) sources->push_back({s, i, 1});
      total += static_cast<std::size_t>(pieces);
      if (total > kMaxRingPoints) return false;
    }
  }
  return true;
}

using Along = Maths::EvenOddEquivalent::Along;

// What the sides of an outline come from: the records' sections and where on them the
// points of their finer rings lie, and the tolerance the rings were flattened to.
struct Origins {
  const std::vector<BrokenUpCurve>& sections;
  const std::vector<std::vector<Source>>& sources;
  const std::vector<double>& tolerance;  // of each record
};

// A side of an outline on a section of a record: its cubic (a straight section as one),
// told apart by where it stands in the record, and its parameters at the side's ends.
struct OnCurve {
  const PointF* at = nullptr;
  std::array<PointF, 4> cubic{};
  bool straight = false;
  double t0 = 0, t1 = 0;
};

OnCurve CurveOf(const Along& along, const Origins& origins) {
  if (along.ring >= origins.sources.size()) return {};
  const std::vector<Source>& src = origins.sources[along.ring];
  const double lo = std::min(along.from, along.to), hi = std::max(along.from, along.to);
  if (src.size() < 2 || lo < 0 || !(hi > lo) || hi > double(src.size() - 1)) return {};
  // Edge e of the ring, from its point e to the next, lies on the cubic of point e + 1.
  const auto first = static_cast<std::size_t>(std::floor(lo));
  const auto last = static_cast<std::size_t>(std::ceil(hi)) - 1;
  const Source& on = src[first + 1];
  for (std::size_t e = first + 1; e <= last; ++e)
    if (src[e + 1].section != on.section || src[e + 1].cubic != on.cubic) return {};
  const std::vector<PointF>& p = origins.sections[along.ring][on.section].first;
  OnCurve curve;
  if (p.size() == 2 && on.cubic == 0) {
    const PointF a = p[0], b = p[1];
    curve.cubic = {a, PointF{a.x + (b.x - a.x) / 3, a.y + (b.y - a.y) / 3},
                   PointF{a.x + 2 * (b.x - a.x) / 3, a.y + 2 * (b.y - a.y) / 3}, b};
    curve.straight = true;
  } else if (p.size() >= on.cubic + 4) {
    std::copy(p.begin() + std::ptrdiff_t(on.cubic), p.begin() + std::ptrdiff_t(on.cubic) + 4, curve.cubic.begin());
    curve.straight = Straight(&p[on.cubic], origins.tolerance[along.ring]);
  } else {
    return {};
  }
  curve.at = &p[on.cubic];
  const auto at = [&](double position) {
    const std::size_t e = std::clamp(static_cast<std::size_t>(std::floor(position)), first, last);
    const double start = src[e].section == on.section && src[e].cubic == on.cubic ? src[e].t : 0;
    return start + (position - double(e)) * (src[e + 1].t - start);
  };
  curve.t0 = at(along.from), curve.t1 = at(along.to);
  return curve;
}

// The point of the cubic at t, and its derivative there.
void PointOn(const std::array<PointF, 4>& p, double t, double& x, double& y, double& dx, double& dy) {
  const double u = 1 - t;
  x = u * u * u * p[0].x + 3 * u * u * t * p[1].x + 3 * u * t * t * p[2].x + t * t * t * p[3].x;
  y = u * u * u * p[0].y + 3 * u * u * t * p[1].y + 3 * u * t * t * p[2].y + t * t * t * p[3].y;
  dx = 3 * (u * u * (double(p[1].x) - p[0].x) + 2 * u * t * (double(p[2].x) - p[1].x) + t * t * (double(p[3].x) - p[2].x));
  dy = 3 * (u * u * (double(p[1].y) - p[0].y) + 2 * u * t * (double(p[2].y) - p[1].y) + t * t * (double(p[3].y) - p[2].y));
}

// Where the cubics a and b cross near a(s) and b(u), which their flattened rings put within
// reach of each other: Newton's steps from there. False when they do not come together
// there, staying on both cubics and within reach.
bool CrossingOf(const std::array<PointF, 4>& a, const std::array<PointF, 4>& b, double& s, double& u, double reach,
                PointF& at) {
  double x0 = 0, y0 = 0, dx0 = 0, dy0 = 0, x1 = 0, y1 = 0, dx1 = 0, dy1 = 0;
  PointOn(a, s, x0, y0, dx0, dy0);
  const double startX = x0, startY = y0;
  double s1 = s, u1 = u;
  for (int step = 0; step < 12; ++step) {
    PointOn(a, s1, x0, y0, dx0, dy0);
    PointOn(b, u1, x1, y1, dx1, dy1);
    const double fx = x0 - x1, fy = y0 - y1;
    if (std::hypot(fx, fy) <= 1e-7 * (std::fabs(x0) + std::fabs(y0) + reach)) {
      if (s1 < 0 || s1 > 1 || u1 < 0 || u1 > 1 || std::hypot(x0 - startX, y0 - startY) > reach) return false;
      s = s1, u = u1;
      at = {static_cast<float>(x0), static_cast<float>(y0)};
      return true;
    }
    // a(s) - b(u) = 0: [a', -b'] (ds, du) = -(a(s) - b(u)).
    const double det = dx0 * -dy1 - -dx1 * dy0;
    if (!(std::fabs(det) > 1e-12 * (dx0 * dx0 + dy0 * dy0 + dx1 * dx1 + dy1 * dy1))) return false;
    s1 += (-fx * -dy1 - -dx1 * -fy) / det;
    u1 += (dx0 * -fy - -fx * dy0) / det;
    if (!std::isfinite(s1) || !std::isfinite(u1) || s1 < -0.5 || s1 > 1.5 || u1 < -0.5 || u1 > 1.5) return false;
  }
  return false;
}

// The cubic's polar form at u, v, w: its part from t0 to t1 has the control points at
// (t0, t0, t0), (t0, t0, t1), (t0, t1, t1) and (t1, t1, t1).
std::pair<double, double> Blossom(const PointF* p, double u, double v, double w) {
  double x[3], y[3];
  for (int i = 0; i < 3; ++i) x[i] = p[i].x + u * (double(p[i + 1].x) - p[i].x), y[i] = p[i].y + u * (double(p[i + 1].y) - p[i].y);
  for (int i = 0; i < 2; ++i) x[i] += v * (x[i + 1] - x[i]), y[i] += v * (y[i + 1] - y[i]);
  return {x[0] + w * (x[1] - x[0]), y[0] + w * (y[1] - y[0])};
}

// The handle of the part from t0 to t1 at its start, moved as the part's start moves to
// from.
PointF Handle(const PointF* cubic, double t0, double t1, PointF from) {
  const auto end = Blossom(cubic, t0, t0, t0), handle = Blossom(cubic, t0, t0, t1);
  return {static_cast<float>(handle.first - end.first + from.x), static_cast<float>(handle.second - end.second + from.y)};
}

// A closed record through the points: straight sides, but for the runs of sides along one
// curve of a record given as the part of that curve between the run's ends.
template <class Record>
Record Outline(const Ring& points, const std::vector<Along>& along, const Origins& origins, const Record& paint) {
  Record record;
  if constexpr (std::is_same_v<Record, CCardinalPathData>) {
    (void)along, (void)origins;
    record.points = points;
    record.cornerFlags.assign(points.size(), 1);
    Close(record);
  } else {
    const std::size_t n = points.size();
    Ring corners = points;
    std::vector<OnCurve> on(n);
    for (std::size_t j = 0; j < n && j < along.size(); ++j) on[j] = CurveOf(along[j], origins);
    // Side j - 1 runs on into side j along one cubic.
    const auto runsOn = [&](std::size_t j) {
      const OnCurve &a = on[(j + n - 1) % n], &b = on[j];
      return a.at != nullptr && !a.straight && a.at == b.at && std::fabs(a.t1 - b.t0) < 1e-3 &&
             (a.t1 - a.t0) * (b.t1 - b.t0) > 0;
    };
    // Where the outline passes from one section to another that crosses it, the corner is
    // where the sections cross, not where their flattened rings do.
    for (std::size_t j = 0; j < n && j < along.size(); ++j) {
      OnCurve &a = on[(j + n - 1) % n], &b = on[j];
      if (a.at == nullptr || b.at == nullptr || a.at == b.at || (a.straight && b.straight)) continue;
      const double reach = 4 * std::max(origins.tolerance[along[(j + n - 1) % n].ring], origins.tolerance[along[j].ring]);
      double s = a.t1, u = b.t0;
      PointF at{};
      if (!CrossingOf(a.cubic, b.cubic, s, u, reach, at)) continue;
      a.t1 = s, b.t0 = u;
      corners[j] = at;
    }
    std::size_t start = 0;
    while (start < n && runsOn(start)) ++start;
    if (start == n) start = 0;
    PointF in = n != 0 ? corners[start] : PointF{};
    for (std::size_t k = 0; k < n;) {
      const std::size_t j = (start + k) % n;
      std::size_t length = 1;
      while (k + length < n && runsOn((j + length) % n)) ++length;
      const PointF a = corners[j], b = corners[(j + length) % n];
      PointF out = a, next = b;
      if (on[j].at != nullptr && !on[j].straight) {
        const double t0 = on[j].t0, t1 = on[(j + length - 1) % n].t1;
        out = Handle(on[j].cubic.data(), t0, t1, a);
        next = Handle(on[j].cubic.data(), t1, t0, b);
      }
      record.points.insert(record.points.end(), {in, a, out});
      record.states.insert(record.states.end(),
                           {StatesBezierPoint::Handle, StatesBezierPoint::Corner, StatesBezierPoint::Handle});
      in = next;
      k += length;
    }
    if (n != 0) {
      record.points.insert(record.points.end(), {in, corners[start], corners[start]});
      record.states.insert(record.states.end(),
                           {StatesBezierPoint::Handle, StatesBezierPoint::Corner, StatesBezierPoint::Handle});
    }
  }
  record.lineColour = paint.lineColour;
  record.fillColour = paint.fillColour;
  record.lineWidth = paint.lineWidth;
  return record;
}

enum class Conversion { Unchanged, Changed, TooComplex };

// The larger side of the points' box.
double SizeOf(const std::vector<PointF>& points) {
  if (points.empty()) return 0;
  float left = points[0].x, top = points[0].y, right = left, bottom = top;
  for (const PointF& p : points)
    left = std::min(left, p.x), right = std::max(right, p.x), top = std::min(top, p.y), bottom = std::max(bottom, p.y);
  return std::max(double(right) - left, double(bottom) - top);
}

// The closed fill records made to cover under even-odd what they cover under non-zero.
template <class Record>
Conversion ToEvenOdd(std::vector<Record>& fill, double& workLeft) {
  float left = 0, top = 0, right = 0, bottom = 0;
  bool any = false;
  for (const Record& record : fill) {
    for (const PointF& p : record.points) {
      if (!any) left = right = p.x, top = bottom = p.y;
      any = true;
      left = std::min(left, p.x), right = std::max(right, p.x), top = std::min(top, p.y), bottom = std::max(bottom, p.y);
    }
  }
  const double extent = std::max(double(right) - left, double(bottom) - top);
  if (!any || !(extent > 0) || !std::isfinite(extent)) return Conversion::Unchanged;
  if (!(workLeft > 0)) return Conversion::TooComplex;
  std::vector<BrokenUpCurve> sections;
  sections.reserve(fill.size());
  for (const Record& record : fill) sections.push_back(Sections(record));
  std::vector<Ring> rings(fill.size());
  std::vector<std::vector<Source>> sources(fill.size());
  std::vector<double> tolerances(fill.size(), 0);
  std::size_t total = 0;
  for (std::size_t i = 0; i < fill.size(); ++i) {
    tolerances[i] = std::min(extent * kFlatness, SizeOf(fill[i].points) * kRingFlatness);
    if (!Flatten(sections[i], tolerances[i], rings[i], total, &sources[i])) return Conversion::TooComplex;
  }
  std::size_t finerTotal = 0;
  constexpr bool curved = std::is_same_v<Record, CKyvBezierPathData>;
  const double flatness = curved ? kCurvedOutlineFlatness : kOutlineFlatness;
  const double coarsest = curved ? kCoarsestCurvedOutline : kCoarsestOutline;
  const std::vector<double> given = tolerances;
  std::vector<std::vector<Source>> givenSources;
  // Records of straight sides only, sections of two points or with their handles on them.
  std::vector<bool> straight(fill.size(), true);
  for (std::size_t i = 0; i < fill.size(); ++i)
    for (const auto& section : sections[i])
      for (std::size_t k = 0; k + 3 < section.first.size() && straight[i]; k += 3)
        straight[i] = Straight(&section.first[k], 0);
  Maths::FinerRings finer;
  finer.tolerance = [&](double size) { return std::min(size * flatness, coarsest); };
  finer.straight = [&](std::size_t i) { return bool(straight[i]); };
  finer.ring = [&](std::size_t i, double tolerance, Ring& ring) {
    ring.clear();
    if (tolerance >= given[i]) {
      if (!givenSources.empty()) sources[i] = givenSources[i];
      tolerances[i] = given[i];
      return true;
    }
    if (givenSources.empty()) givenSources = sources;
    sources[i].clear();
    tolerances[i] = tolerance;
    return Flatten(sections[i], tolerance, ring, finerTotal, &sources[i]);
  };
  workLeft -= kFlattenWork * double(total);
  const Maths::EvenOddEquivalent answer = Maths::EvenOddEquivalentOfNonZero(rings, &finer, &workLeft);
  workLeft -= kFlattenWork * double(finerTotal);
  if (answer.kind == Maths::EvenOddEquivalent::Kind::Same) return Conversion::Unchanged;
  if (answer.kind == Maths::EvenOddEquivalent::Kind::TooComplex) return Conversion::TooComplex;
  for (const Ring& outline : answer.outlines) workLeft -= kOutlineWork * double(outline.size());
  // The rings kept as written, and each outline in the place of the rings it stands for.
  std::vector<Record> made;
  const Origins origins{sections, sources, tolerances};
  std::size_t next = 0;
  for (std::size_t i = 0; i < fill.size(); ++i) {
    for (; next < answer.outlines.size() && answer.placeOf[next] == i; ++next)
      made.push_back(Outline(answer.outlines[next], answer.along[next], origins, fill[i]));
    if (answer.keep[i]) made.push_back(std::move(fill[i]));
  }
  fill = std::move(made);
  return Conversion::Changed;
}

template <class Record>
void Join(std::vector<Record>& records) {
  for (std::size_t i = 0; i < records.size(); ++i) records[i].joinsPrevious = i != 0;
}

template <class Record>
bool Compose(std::vector<Record>& subPaths, bool evenOdd, NonZeroFills& nonZero) {
  if (subPaths.empty()) return false;
  const Record& first = subPaths.front();
  if (HasAlpha(first.fillColour)) {
    std::vector<Record> fill = subPaths;
    bool differs = false;
    for (Record& record : fill) differs = Close(record) || differs;
    if (!evenOdd) {
      const Conversion conversion = ToEvenOdd(fill, nonZero.workLeft);
      if (conversion == Conversion::TooComplex) {
        Debugging::TraceAlways0("SVG import: a fill under the non-zero rule too complex to convert is filled even-odd");
        nonZero.tooComplex = true;
      }
      differs = conversion == Conversion::Changed || differs;
    }
    if (differs && HasAlpha(first.lineColour)) {
      for (Record& record : fill) record.lineColour = ColorTransparent;
      for (Record& record : subPaths) record.fillColour = ColorTransparent;
      Join(fill);
      Join(subPaths);
      fill.insert(fill.end(), subPaths.begin(), subPaths.end());
      subPaths = std::move(fill);
      return true;
    }
    subPaths = std::move(fill);
  }
  Join(subPaths);
  return false;
}

}  // namespace

bool IsEvenOddFillRule(const std::wstring& fillRule) {
  const std::size_t begin = fillRule.find_first_not_of(L" \t\n\r\f");
  if (begin == std::wstring::npos) return false;
  const std::size_t end = fillRule.find_last_not_of(L" \t\n\r\f") + 1;
  static const std::wstring kEvenOdd = L"evenodd";
  if (end - begin != kEvenOdd.size()) return false;
  for (std::size_t i = 0; i < kEvenOdd.size(); ++i) {
    const wchar_t c = fillRule[begin + i];
    if ((c >= L'A' && c <= L'Z' ? c - L'A' + L'a' : c) != kEvenOdd[i]) return false;
  }
  return true;
}

bool ComposeFillAndLine(std::vector<CCardinalPathData>& subPaths, bool evenOdd, NonZeroFills& nonZero) {
  return Compose(subPaths, evenOdd, nonZero);
}

bool ComposeFillAndLine(std::vector<CKyvBezierPathData>& subPaths, bool evenOdd, NonZeroFills& nonZero) {
  return Compose(subPaths, evenOdd, nonZero);
}

}  // namespace KyvSoftware::RorodIdev
