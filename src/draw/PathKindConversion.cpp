#include "draw/PathKindConversion.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "draw/DrawingRange.h"
#include "maths/CardinalSpline.h"
#include "maths/KyvBezierCurve.h"

namespace KyvSoftware::RorodIdev {

using CommonTypes::PointF;
using CommonTypes::PointI;
using Maths::CKyvBezierCurve;
using Maths::EPointTripleType;
using Maths::PointTriple;

namespace {

constexpr float kCardinalTension = 0.6f;

using CornerCurve = CCurve<StatesCornerNonCorner>;
using TripleCurve = CCurve<StatesBezierPoint>;

// The new path's fresh UUID, change id 1 and lack of multiply settings come from its
// constructor; everything else it may take is copied here.
void TakeNodeFields(const CPathBase& source, CPathBase& target, bool flags, bool parent) {
  target.SetMatrix(source.GetMatrix());
  target.SetFill(source.GetFill());
  target.SetLine(source.GetLine());
  target.SetName(source.GetName());
  if (flags) target.SetFlags(source.GetFlags());
  if (parent) target.SetParent(source.GetParent());
}

// A point without a state counts as a corner, as the breakup rules read it.
bool IsCorner(const CornerCurve& curve, std::size_t i) {
  return i >= curve.m_states.size() || curve.m_states[i] == StatesCornerNonCorner::Corner;
}

std::vector<int> CornerKinds(const CornerCurve& curve) {
  std::vector<int> kinds(curve.m_points.size());
  for (std::size_t i = 0; i < kinds.size(); ++i) kinds[i] = IsCorner(curve, i) ? 1 : 0;
  return kinds;
}

struct CardinalSection {
  std::vector<PointF> points;
  bool cardinal;  // otherwise a polyline
};

// The output points and flags (1 an end of a run) of one cardinal sub-path as a
// split-up poly-Bezier.
void CardinalCurveToSplitUp(const CornerCurve& curve, std::vector<PointF>& out, std::vector<int>& flags) {
  const auto& p = curve.m_points;
  const std::size_t n = p.size();
  if (n == 0) return;

  std::vector<CardinalSection> sections;
  std::vector<PointF> polyline{p[0]};
  const auto pushPolygon = [&] {
    if (polyline.size() >= 2) sections.push_back({polyline, false});
    polyline.clear();
  };
  for (std::size_t s = 0; s + 1 < n;) {
    std::size_t e = s + 1;
    while (e < n - 1 && !IsCorner(curve, e)) ++e;
    const std::size_t runLength = e - s + 1;
    if (runLength <= 3) {
      for (std::size_t i = s + 1; i <= e; ++i) polyline.push_back(p[i]);
    } else {
      pushPolygon();
      sections.push_back({std::vector<PointF>(p.begin() + static_cast<std::ptrdiff_t>(s),
                                              p.begin() + static_cast<std::ptrdiff_t>(e) + 1),
                          true});
      polyline.assign(1, p[e]);
    }
    s = e;
  }
  pushPolygon();

  for (const CardinalSection& section : sections) {
    std::vector<PointF> points = section.points;
    std::vector<int> sectionFlags(points.size(), 1);
    if (section.cardinal) {
      points = Maths::CardinalSplineToCubicBezier(section.points.data(), static_cast<int>(section.points.size()),
                                                  false, kCardinalTension);
      sectionFlags.assign(points.size(), 0);
      if (!sectionFlags.empty()) sectionFlags.front() = sectionFlags.back() = 1;
    }
    // A section starts where the previous one ended.
    const std::size_t first = out.empty() ? 0 : 1;
    for (std::size_t k = first; k < points.size(); ++k) {
      out.push_back(points[k]);
      flags.push_back(sectionFlags[k]);
    }
    if (section.cardinal && !flags.empty()) flags.back() = 1;
  }
}

// The split-up list (flag 1 a corner anchor) that draws what a Bezier path's breakup
// draws. For curves whose runs hold none or two, five, eight ... inner points this is the
// curve's points with their corner states. A single point inside a run is drawn as a
// polyline vertex, so it becomes a corner here, where it would otherwise be taken for a
// handle and drop the run's end; points that a longer run passes over after its last
// whole cubic give way to a straight line on to the run's end.
void BezierCurveToSplitUp(const CornerCurve& curve, std::vector<PointF>& out, std::vector<int>& flags) {
  const auto& p = curve.m_points;
  const std::size_t n = p.size();
  if (n == 0) return;
  out.push_back(p[0]);
  flags.push_back(1);
  for (std::size_t s = 0; s + 1 < n;) {
    std::size_t e = s + 1;
    while (e < n - 1 && !IsCorner(curve, e)) ++e;
    const std::size_t length = e - s;
    const std::size_t whole = length >= 3 ? length / 3 * 3 : 0;
    for (std::size_t k = 1; k <= whole; ++k) {
      out.push_back(p[s + k]);
      flags.push_back(k == whole ? 1 : 0);
    }
    if (whole == 0) {
      for (std::size_t k = 1; k <= length; ++k) {
        out.push_back(p[s + k]);
        flags.push_back(1);
      }
    } else if (whole < length) {
      out.push_back(p[e]);
      flags.push_back(1);
    }
    s = e;
  }
}

void AppendTriplesIfWhole(CKyvBezierPath& target, const std::vector<PointF>& points,
                          const std::vector<StatesBezierPoint>& states) {
  if (states.size() == points.size() && points.size() % 3 == 0)
    target.AddCurveWithPointTriples(points.data(), states.data(), points.size());
}

bool IsAnchorKind(EPointTripleType type) {
  return type == EPointTripleType::Corner || type == EPointTripleType::Smooth ||
         type == EPointTripleType::Symmetric;
}

void AppendKyvBezierCurves(const CPathBaseT<StatesCornerNonCorner>& source, CKyvBezierPath& target,
                           bool smoothSeam) {
  for (const CornerCurve& curve : source.GetCurves()) {
    const auto& p = curve.m_points;
    const std::size_t n = p.size();
    const std::vector<int> kinds = CornerKinds(curve);
    CKyvBezierCurve bezier = CKyvBezierCurve::MakeFromKyvCurve(p.data(), kinds.data(), n);
    auto& triples = bezier.pointTriples;

    if (smoothSeam && n >= 2 && !triples.empty() && p[0] == p[n - 1]) {
      // Both ends of a smooth seam take the tangent of the spline through its neighbours.
      const PointF seam[3] = {p[n - 2], p[0], p[1]};
      const std::vector<PointF> r = Maths::CardinalSplineToCubicBezier(seam, 3, false, kCardinalTension);
      if (r.size() >= 5) {
        if (!IsCorner(curve, 0)) {
          triples.front().controlIn = r[2];
          triples.front().controlOut = r[4];
        }
        if (!IsCorner(curve, n - 1)) {
          triples.back().controlIn = r[2];
          triples.back().controlOut = r[4];
        }
      }
    }

    std::vector<PointF> points;
    std::vector<StatesBezierPoint> states;
    for (const PointTriple& t : triples) {
      points.insert(points.end(), {t.controlIn, t.point, t.controlOut});
      if (IsAnchorKind(t.type))
        states.insert(states.end(),
                      {StatesBezierPoint::Handle, static_cast<StatesBezierPoint>(t.type), StatesBezierPoint::Handle});
      else
        states.insert(states.end(), {StatesBezierPoint::Handle, StatesBezierPoint::Handle});
    }
    AppendTriplesIfWhole(target, points, states);
  }
}

EPointTripleType AnchorKind(StatesBezierPoint state, EPointTripleType previous) {
  switch (static_cast<int>(state)) {
    case 2:
    case 3:
      return EPointTripleType::Corner;
    case 4:
      return EPointTripleType::Smooth;
    case 5:
      return EPointTripleType::Symmetric;
    default:
      return previous;
  }
}

// Each convertible sub-path of source as a corner/curve list on the integer lattice. The
// whole path shares one fitting budget: a path of many long curves is fitted on a coarser
// lattice, all its curves alike, rather than taking its time curve by curve.
template <class Target>
void AppendCornerCurveFromTriples(const CKyvBezierPath& source, Target& target) {
  std::vector<CKyvBezierCurve> curves;
  std::vector<double> pixels;
  for (const TripleCurve& curve : source.GetCurves()) {
    const auto& p = curve.m_points;
    const auto& s = curve.m_states;
    const std::size_t n = p.size();
    if (n == 0 || s.size() != n || n % 3 != 0) continue;
    // Beyond the drawing range floats no longer hold every whole number, and the lattice
    // would round into undefined integer conversions or endless pixel lines.
    bool fits = true;
    for (const PointF& point : p) fits = fits && InDrawingRange(point);
    if (!fits) continue;

    CKyvBezierCurve bezier;
    bezier.pointTriples.reserve(n / 3);
    EPointTripleType previous = EPointTripleType::Smooth;
    for (std::size_t j = 0; j < n / 3; ++j) {
      previous = AnchorKind(s[3 * j + 1], previous);
      bezier.pointTriples.push_back({previous, p[3 * j], p[3 * j + 1], p[3 * j + 2]});
    }
    pixels.push_back(bezier.PixelBound(false));
    curves.push_back(std::move(bezier));
  }
  const int step = Maths::FittingStep(pixels);
  if (step == 0) return;
  for (const CKyvBezierCurve& bezier : curves) {
    const auto [points, kinds] = bezier.ConvertToKyvCurve(false, step);
    if (!points.empty()) target.AddCurve(points.data(), kinds.data(), points.size());
  }
}

}  // namespace

std::unique_ptr<CBezierPath> ConvertCardinalToBezierPath(const CCardinalPath& path) {
  auto result = MakeBezierPath();
  TakeNodeFields(path, *result, true, false);
  for (const CornerCurve& curve : path.GetCurves()) {
    std::vector<PointF> points;
    std::vector<int> flags;
    CardinalCurveToSplitUp(curve, points, flags);
    std::vector<StatesCornerNonCorner> states(flags.size());
    for (std::size_t i = 0; i < flags.size(); ++i)
      states[i] = flags[i] == 1 ? StatesCornerNonCorner::Corner : StatesCornerNonCorner::NonCorner;
    result->AddSplitUpCurve(points, states);
  }
  return result;
}

std::unique_ptr<CKyvBezierPath> ConvertCardinalToKyvBezierPath(const CCardinalPath& path) {
  auto result = MakeKyvBezierPath();
  TakeNodeFields(path, *result, true, false);
  AppendKyvBezierCurves(path, *result, false);
  return result;
}

std::unique_ptr<CKyvBezierPath> ConvertKyvCurvePathToKyvBezierPath(const CKyvCurvePath& path) {
  auto result = MakeKyvBezierPath();
  TakeNodeFields(path, *result, true, true);
  AppendKyvBezierCurves(path, *result, true);
  return result;
}

std::unique_ptr<CKyvBezierPath> ConvertBezierPathToKyvBezierPath(const CBezierPath& path) {
  auto result = MakeKyvBezierPath();
  TakeNodeFields(path, *result, true, true);
  for (const CornerCurve& curve : path.GetCurves()) {
    std::vector<PointF> points;
    std::vector<int> flags;
    BezierCurveToSplitUp(curve, points, flags);
    const auto triples = GetPointTriplesFromBezierSplitUpCurve(points.data(), flags.data(), static_cast<int>(flags.size()));
    if (triples) AppendTriplesIfWhole(*result, triples->first, triples->second);
  }
  return result;
}

std::unique_ptr<CCardinalPath> ConvertKyvBezierPathToCardinal(const CKyvBezierPath& path) {
  auto result = MakeCardinalPath();
  TakeNodeFields(path, *result, true, true);
  AppendCornerCurveFromTriples(path, *result);
  return result;
}

std::unique_ptr<CKyvCurvePath> ConvertKyvBezierPathToKyvCurvePath(const CKyvBezierPath& path) {
  auto result = MakeKyvCurvePath();
  TakeNodeFields(path, *result, true, true);
  AppendCornerCurveFromTriples(path, *result);
  return result;
}

// The refitted points are pixels of each sub-path's flattened line on its lattice: within
// the box of its control points rounded to the lattice, and those lie within the range
// (sub-paths with a point beyond are left out). A step that divides the range (a power of
// two up to 2^24) cannot round them past it. The step follows the pixel bounds, the whole
// path's through FittingStep and each sub-path's through PixelLineStep; each side of a
// control polygon within the range adds at most 2^25 + 1 pixels: so many points in all
// keep the bounds below 2^39, and with them the step at most 2^24.
constexpr std::size_t kPointsSurelyRefittedInRange = 8192;
static_assert(kPointsSurelyRefittedInRange * ((std::uint64_t{1} << 25) + 1) < (std::uint64_t{1} << 39));
static_assert(kDrawingRange == float(std::uint64_t{1} << 24));

bool RefittedPointsSurelyInRange(const CKyvBezierPath& path) {
  std::size_t points = 0;
  for (const TripleCurve& curve : path.GetCurves()) {
    points += curve.m_points.size();
    if (points > kPointsSurelyRefittedInRange) return false;
  }
  return true;
}

std::unique_ptr<CKyvCurvePath> MakeKyvCurveFromCardinalPath(const CCardinalPath& path) {
  auto result = MakeKyvCurvePath();
  TakeNodeFields(path, *result, false, false);
  for (const CornerCurve& curve : path.GetCurves()) {
    CornerCurve& copy = result->GetCurves().emplace_back(curve);
    if (!copy.m_states.empty()) {
      copy.m_states[copy.m_states.size() - 1] = StatesCornerNonCorner::Corner;
      copy.m_states[0] = StatesCornerNonCorner::Corner;
    }
  }
  return result;
}

}  // namespace KyvSoftware::RorodIdev
