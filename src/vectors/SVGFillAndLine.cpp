#include "vectors/SVGFillAndLine.h"

#include <algorithm>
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

// Rings are flattened to within this share of the sub-paths' extent: to learn which of
// them cover the area, and finer where their outline takes their place.
constexpr double kFlatness = 1e-3;
constexpr double kOutlineFlatness = 1e-4;
constexpr int kMaxPiecesPerSection = 64;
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

// Appends the sections' cubics, in pieces no farther than tolerance from them; false past
// the bound of points.
bool Flatten(const BrokenUpCurve& sections, double tolerance, Ring& ring, std::size_t& total) {
  for (const PathSection& section : sections) {
    const std::vector<PointF>& p = section.first;
    if (p.empty()) continue;
    if (ring.empty()) ring.push_back(p[0]);
    if (p.size() == 2) {
      ring.push_back(p[1]);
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
      const bool straight = Near(p[i], p[i + 3], p[i + 1], tolerance) && Near(p[i], p[i + 3], p[i + 2], tolerance);
      const int pieces = straight ? 1
                         : wanted >= kMaxPiecesPerSection ? kMaxPiecesPerSection
                                                          : std::max(1, static_cast<int>(wanted));
      for (int k = 1; k < pieces; ++k) {
        const double t = static_cast<double>(k) / pieces, u = 1 - t;
        const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        ring.push_back({static_cast<float>(a * p[i].x + b * p[i + 1].x + c * p[i + 2].x + d * p[i + 3].x),
                        static_cast<float>(a * p[i].y + b * p[i + 1].y + c * p[i + 2].y + d * p[i + 3].y)});
      }
      ring.push_back(p[i + 3]);
      total += static_cast<std::size_t>(pieces);
      if (total > kMaxRingPoints) return false;
    }
  }
  return true;
}

// A closed record of straight sides through the points.
template <class Record>
Record Outline(const Ring& points, const Record& paint) {
  Record record;
  if constexpr (std::is_same_v<Record, CCardinalPathData>) {
    record.points = points;
    record.cornerFlags.assign(points.size(), 1);
    Close(record);
  } else {
    for (const PointF& p : points) {
      record.points.insert(record.points.end(), {p, p, p});
      record.states.insert(record.states.end(),
                           {StatesBezierPoint::Handle, StatesBezierPoint::Corner, StatesBezierPoint::Handle});
    }
    Close(record);
  }
  record.lineColour = paint.lineColour;
  record.fillColour = paint.fillColour;
  record.lineWidth = paint.lineWidth;
  return record;
}

enum class Conversion { Unchanged, Changed, TooComplex };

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
  std::size_t total = 0;
  for (std::size_t i = 0; i < fill.size(); ++i)
    if (!Flatten(sections[i], extent * kFlatness, rings[i], total)) return Conversion::TooComplex;
  std::size_t finerTotal = 0;
  const Maths::FinerRing finer = [&](std::size_t i, Ring& ring) {
    return Flatten(sections[i], extent * kOutlineFlatness, ring, finerTotal);
  };
  const Maths::EvenOddEquivalent answer = Maths::EvenOddEquivalentOfNonZero(rings, finer, &workLeft);
  if (answer.kind == Maths::EvenOddEquivalent::Kind::Same) return Conversion::Unchanged;
  if (answer.kind == Maths::EvenOddEquivalent::Kind::TooComplex) return Conversion::TooComplex;
  // The rings kept as written, and each outline in the place of the rings it stands for.
  std::vector<Record> made;
  std::size_t next = 0;
  for (std::size_t i = 0; i < fill.size(); ++i) {
    for (; next < answer.outlines.size() && answer.placeOf[next] == i; ++next)
      made.push_back(Outline(answer.outlines[next], fill[i]));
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
