/*
 * Cuts one curve at a point or along a line, working on triples of incoming handle, anchor and
 * outgoing handle. The four Cut functions differ in the lambdas they supply: CutBezierCurve and
 * CutPointCurve transform the points and pass them to CutCurve, which tests the bounds, collects
 * positions, splits, and then merges and shortens. An empty result at any stage ends the chain.
 * The splitters need the cuts of a section in ascending order, a cut at parameter 0 in front.
 */
#include "document/KnifeSplitting.h"

#include <cmath>
#include <utility>

#include "document/ClosedCurves.h"

namespace KyvSoftware::RorodIdev {

using CommonTypes::PointF;
using BezierPiece = CCurve<StatesBezierPoint>;
using PointPiece = CCurve<StatesCornerNonCorner>;

namespace {

// Collects pieces: points are appended to the open piece, closing it hands it over.
template <class States>
class PieceBuilder {
 public:
  void Add(const PointF& point, States state) {
    m_points.push_back(point);
    m_states.push_back(state);
  }
  bool Empty() const { return m_points.empty(); }
  void Close() {
    CCurve<States>& piece = m_pieces.emplace_back();
    piece.m_points = m_points;
    piece.m_states = m_states;
    m_points.clear();
    m_states.clear();
  }
  // Hands over closed pieces only: points added since the last Close are left out, so the
  // splitters close before they take. The list is moved out, so this is the last call on a
  // builder.
  std::vector<CCurve<States>> Take() { return std::move(m_pieces); }

 private:
  std::vector<PointF> m_points;
  std::vector<States> m_states;
  std::vector<CCurve<States>> m_pieces;
};

// The cubic that starts at triple s: its anchor and outgoing handle, then the next triple's
// incoming handle and anchor. For s = 3 these are points 4 to 7. The callers' loop condition s + 5
// < n keeps the indices in range.
std::vector<PointF> SectionPoints(const std::vector<PointF>& points, std::size_t s) {
  return {points[s + 1], points[s + 2], points[s + 3], points[s + 4]};
}

// The rest of a split section, from the new point on.
std::vector<PointF> SecondHalf(const std::vector<PointF>& split) { return {split[3], split[4], split[5], split[6]}; }

// One step along d, its larger component of size 1; none for a zero vector, whose
// direction is undefined.
optional<PointF> ShorteningStep(const PointF& d) {
  if (d.x == 0 && d.y == 0) return {};
  // For d = (3, -4) the y part is larger, so the step is (3 / 4, -1) = (0.75, -1). Equal sizes
  // take the last line too: (2, 2) gives (1, 1).
  if (std::fabs(d.x) > std::fabs(d.y)) return PointF{d.x > 0 ? 1.0f : -1.0f, d.y / std::fabs(d.x)};
  return PointF{d.x / std::fabs(d.y), d.y > 0 ? 1.0f : -1.0f};
}

// Shifts a whole triple, so both handles keep their offset from the anchor. The callers' minimum
// of 6 points keeps the range valid.
void Move(CCurve<StatesBezierPoint>& piece, std::size_t first, const PointF& step) {
  PointF* p = piece.m_points.data();
  for (std::size_t i = first; i < first + 3; ++i) p[i] = p[i] + step;
}

bool CutAtStart(const CutPositionMap& map) {
  const auto first = map.find(0);
  return first != map.end() && !first->second.empty() && first->second.front().t == 0.0f;
}

template <class States>
void ShortenAll(std::vector<CCurve<States>>& pieces, void (*atFront)(CCurve<States>&),
                void (*atBack)(CCurve<States>&)) {
  for (CCurve<States>& piece : pieces) {
    // The back moves first, so a front end that takes its direction from the other end of a short
    // piece sees it already moved. A point piece (0, 0), (0, 8) becomes (0, 0), (0, 7) and then
    // (0, 1), (0, 7).
    atBack(piece);
    atFront(piece);
  }
}

// dropped: the points of the closing anchor (its triple, or the point) that the last
// piece of a closed curve leaves behind when it goes in front of the first.
template <class States>
void MergeShorten(std::vector<CCurve<States>>& pieces, bool closed, bool cutAtStart, std::size_t dropped,
                  void (*atFront)(CCurve<States>&), void (*atBack)(CCurve<States>&)) {
  if (pieces.empty()) return;
  // The first and last piece meet at an anchor that was not cut, so they belong together. With
  // triples, a last piece of 6 points keeps 3 and the first piece's 6 follow, 9 in all. Afterwards
  // every remaining end is a cut end, so all are shortened.
  if (closed && !cutAtStart) {
    if (pieces.size() >= 2) {
      CCurve<States>& first = pieces.front();
      const CCurve<States>& last = pieces.back();
      // The test keeps the unsigned subtraction from wrapping around.
      const std::size_t kept = last.m_points.size() >= dropped ? last.m_points.size() - dropped : 0;
      std::vector<PointF> points(last.m_points.begin(), last.m_points.begin() + static_cast<std::ptrdiff_t>(kept));
      std::vector<States> states(last.m_states.begin(), last.m_states.begin() + static_cast<std::ptrdiff_t>(kept));
      points.insert(points.end(), first.m_points.begin(), first.m_points.end());
      states.insert(states.end(), first.m_states.begin(), first.m_states.end());
      first.m_points = points;
      first.m_states = states;
      pieces.pop_back();
    }
    ShortenAll(pieces, atFront, atBack);
  } else if (cutAtStart) {
    ShortenAll(pieces, atFront, atBack);
  } else {
    // Only ends that face each other across a cut move. With three pieces these are the back of 0,
    // the front and back of 1, and the front of 2.
    for (std::size_t i = 0; i + 1 < pieces.size(); ++i) {
      atBack(pieces[i]);
      atFront(pieces[i + 1]);
    }
  }
}

// The shared chain of the four cutters. Positions are sought on bezier (triples in
// document coordinates) once the bounds test passes.
template <class MayTouch, class Collect, class Split, class Merge>
auto CutCurve(const std::vector<PointF>& bezier, bool closed, MayTouch mayTouch, Collect collect, Split split,
              Merge merge) -> decltype(split(CutPositionMap())) {
  if (bezier.size() % 3 != 0 || !mayTouch(bezier)) return {};
  const CutPositionMap map = collect(bezier, closed);
  if (map.empty()) return {};
  auto pieces = split(map);
  // Counted before merging, since the merge may rightly leave one piece: a closed curve cut once
  // inside a section is split into two, then joined into one that is open at the cut.
  if (pieces.size() < 2) return {};
  merge(pieces, closed, CutAtStart(map));
  return pieces;
}

template <class MayTouch, class Collect>
std::vector<BezierPiece> CutBezierCurve(const BezierPiece& curve, const CMatrix3x3& ctm, MayTouch mayTouch,
                                        Collect collect) {
  // A curve read from outside may not hold a state per point.
  if (curve.m_states.size() != curve.m_points.size()) return {};
  // The split uses these transformed points, so the pieces come out in document coordinates; curve
  // supplies the states and whether it is closed.
  const std::vector<PointF> points = TransformedPointArrayImpl(curve.m_points.items(), ctm);
  return CutCurve(
      points, isKyvBezierCurveClosed(curve), mayTouch, collect,
      [&](const CutPositionMap& map) { return makeAllCutsOnBezierCurve(curve, points, map); },
      MergeShortenBezierCurveCutResults);
}

template <class MayTouch, class Collect>
std::vector<PointPiece> CutPointCurve(const PointPiece& curve, const CMatrix3x3& ctm, MayTouch mayTouch,
                                      Collect collect) {
  if (curve.m_states.size() != curve.m_points.size()) return {};
  const std::vector<PointF> points = TransformedPointArrayImpl(curve.m_points.items(), ctm);
  // Built from the transformed points, so the handles fit the curve as it lies in the document.
  // bezierPoints refers into this object, which therefore has to outlive the CutCurve call.
  const BezierPiece bezier = makeBezierCurveData(points, curve.m_states.items());
  const std::vector<PointF>& bezierPoints = bezier.m_points.items();
  return CutCurve(
      bezierPoints, isPointCurveClosed(curve), mayTouch, collect,
      [&](const CutPositionMap& map) { return makeAllCutsOnPointCurve(bezierPoints, curve.m_states.items(), map); },
      MergeShortenPointCurveCutResults);
}

}  // namespace

std::vector<BezierPiece> CutKyvBezierCurveByPoint(const BezierPiece& curve, CMatrix3x3 ctm, PointF point,
                                                  float tolerance, optional<float> width) {
  // Tests whether a width is present, not its value: a given 0 stays 0.
  const float snap = width ? *width : 5.0f;
  return CutBezierCurve(
      curve, ctm, [&](const std::vector<PointF>& p) { return PointCutMayTouch(p, point, tolerance); },
      [&](const std::vector<PointF>& p, bool closed) {
        return collectAllPointCutPositions(p, closed, point, tolerance, snap);
      });
}

std::vector<BezierPiece> CutKyvBezierCurveByLine(const BezierPiece& curve, CMatrix3x3 ctm, PointF from, PointF to,
                                                 optional<float> width) {
  const float snap = width ? *width : 5.0f;
  return CutBezierCurve(
      curve, ctm, [&](const std::vector<PointF>& p) { return LineCutMayTouch(p, from, to); },
      [&](const std::vector<PointF>& p, bool closed) { return collectAllLineCutPositions(p, closed, from, to, snap); });
}

std::vector<PointPiece> CutPointCurveByPoint(const PointPiece& curve, CMatrix3x3 ctm, PointF point, float tolerance,
                                             float width) {
  return CutPointCurve(
      curve, ctm, [&](const std::vector<PointF>& p) { return PointCutMayTouch(p, point, tolerance); },
      [&](const std::vector<PointF>& p, bool closed) {
        return collectAllPointCutPositions(p, closed, point, tolerance, width);
      });
}

std::vector<PointPiece> CutPointCurveByLine(const PointPiece& curve, CMatrix3x3 ctm, PointF from, PointF to,
                                            float width) {
  return CutPointCurve(
      curve, ctm, [&](const std::vector<PointF>& p) { return LineCutMayTouch(p, from, to); },
      [&](const std::vector<PointF>& p, bool closed) {
        return collectAllLineCutPositions(p, closed, from, to, width);
      });
}

bool InsertPointInCubicBezierSection(std::vector<PointF>& section, float t) {
  // Written as a negated range so that a NaN t is refused too. The splitters use the refusal to
  // recognise a cut at the very start of the curve.
  if (!(t > 0 && t < 1) || section.size() != 4) return false;
  const float u = 1 - t;
  const auto mix = [u, t](const PointF& a, const PointF& b) { return PointF{u * a.x + t * b.x, u * a.y + t * b.y}; };
  const PointF q0 = mix(section[0], section[1]);
  const PointF q1 = mix(section[1], section[2]);
  const PointF q2 = mix(section[2], section[3]);
  const PointF r0 = mix(q0, q1);
  const PointF r1 = mix(q1, q2);
  const PointF s = mix(r0, r1);
  // The braced list is built in full before the assignment, so reading section[0] and section[3]
  // here is sound. With x values 0, 2, 4, 6 and t = 0.5 the section becomes 0, 1, 2, 3, 4, 5, 6.
  section = {section[0], q0, r0, s, r1, q2, section[3]};
  return true;
}

std::vector<BezierPiece> makeAllCutsOnBezierCurve(const BezierPiece& curve, const std::vector<PointF>& points,
                                                  const CutPositionMap& map) {
  const std::size_t n = points.size();
  const auto& st = curve.m_states;
  if (n < 6 || st.size() != n) return {};
  constexpr StatesBezierPoint kHandle = StatesBezierPoint::Handle;
  constexpr StatesBezierPoint kSmooth = StatesBezierPoint::Smooth;

  PieceBuilder<StatesBezierPoint> piece;
  piece.Add(points[0], st[0]);
  std::size_t s = 0;
  // At the top of each round the open piece already ends with the incoming handle of the section's
  // start anchor, and each path through the body must leave the next anchor's incoming handle
  // last. This keeps pieces in whole triples.
  for (; s + 5 < n; s += 3) {
    std::vector<PointF> section = SectionPoints(points, s);
    std::vector<CutPositionOnCubicBezierSections> cuts = collectCutPositionsForSection(map, s);
    if (s != 0 && !cuts.empty() && cuts.front().t == 0.0f) {
      // At the section's start anchor: the anchor with both handles ends one piece and
      // begins the next.
      piece.Add(points[s + 1], st[s + 1]);
      piece.Add(points[s + 2], st[s + 2]);
      piece.Close();
      // Only the incoming handle is repeated here; the anchor and its outgoing handle are added
      // again below, either uncut or as the start of the first split.
      piece.Add(points[s], kHandle);
      cuts.erase(cuts.begin());
    }
    if (cuts.empty()) {
      for (std::size_t i = s + 1; i <= s + 3; ++i) piece.Add(points[i], st[i]);
      continue;
    }
    float previous = 0;
    for (std::size_t c = 0; c < cuts.size(); ++c) {
      const bool lastCut = c + 1 == cuts.size();
      std::vector<PointF> split = section;
      // Cut parameters refer to the whole section, but after a split only the rest behind the
      // previous cut is left, so t is rescaled. For cuts at 0.25 and 0.5 the second falls at (0.5
      // - 0.25) / 0.75 = 1/3 of the rest. Two equal cuts above 0 give 0, which cannot be split,
      // and the whole result is then empty.
      if (InsertPointInCubicBezierSection(split, (cuts[c].t - previous) / (1 - previous))) {
        piece.Add(split[0], st[s + 1]);
        piece.Add(split[1], st[s + 2]);
        piece.Add(split[2], kHandle);
        piece.Add(split[3], kSmooth);
        piece.Add(split[4], kHandle);
        piece.Close();
        piece.Add(split[2], kHandle);
        // If another cut follows, the next round adds the new anchor and its outgoing handle as
        // split[0] and split[1], the handle shortened by that split. Adding them here as well
        // would double them.
        if (lastCut) {
          piece.Add(split[3], kSmooth);
          piece.Add(split[4], kHandle);
          piece.Add(split[5], kHandle);
        }
        section = SecondHalf(split);
      } else if (s == 0 && cuts[c].t == 0.0f) {
        // The closing cut at the curve's first anchor: the curve already starts there, so
        // the section goes in uncut only when no cut of its own follows.
        if (lastCut)
          for (std::size_t i = 1; i <= 3; ++i) piece.Add(points[i], st[i]);
      } else {
        return {};
      }
      previous = cuts[c].t;
    }
  }
  // s is the first index of the last triple.
  piece.Add(points[s + 1], st[s + 1]);
  piece.Add(points[s + 2], st[s + 2]);
  piece.Close();

  std::vector<BezierPiece> pieces = piece.Take();
  if (isKyvBezierCurveClosed(curve) && !pieces.empty()) {
    // The incoming handle of the closing anchor, for when the end pieces are joined.
    const auto& last = pieces.back().m_points;
    // The merge drops the last triple, so its incoming handle survives only by being copied to the
    // front of the first piece.
    const PointF closingHandle = last[last.size() - 3];
    pieces.front().m_points[0] = closingHandle;
  }
  return pieces;
}

std::vector<PointPiece> makeAllCutsOnPointCurve(const std::vector<PointF>& bezierPoints,
                                                const std::vector<StatesCornerNonCorner>& states,
                                                const CutPositionMap& map) {
  const std::size_t n = bezierPoints.size();
  if (n < 6 || n != 3 * states.size()) return {};
  constexpr StatesCornerNonCorner kCorner = StatesCornerNonCorner::Corner;

  PieceBuilder<StatesCornerNonCorner> piece;
  // Every piece begins with a corner: its start is a cut or the curve's start.
  const auto add = [&piece](const PointF& p, StatesCornerNonCorner state) {
    piece.Add(p, piece.Empty() ? kCorner : state);
  };
  std::size_t s = 0;
  for (; s + 5 < n; s += 3) {
    const std::size_t k = s / 3;
    std::vector<PointF> section = SectionPoints(bezierPoints, s);
    std::vector<CutPositionOnCubicBezierSections> cuts = collectCutPositionsForSection(map, s);
    if (s != 0 && !cuts.empty() && cuts.front().t == 0.0f) {
      // The point ends this piece and is added again below as the start of the next, where the
      // emptied builder makes it a corner.
      add(bezierPoints[s + 1], kCorner);
      piece.Close();
      cuts.erase(cuts.begin());
    }
    if (cuts.empty()) {
      add(bezierPoints[s + 1], states[k]);
      continue;
    }
    float previous = 0;
    for (std::size_t c = 0; c < cuts.size(); ++c) {
      std::vector<PointF> split = section;
      if (InsertPointInCubicBezierSection(split, (cuts[c].t - previous) / (1 - previous))) {
        add(split[0], states[k]);
        add(split[3], kCorner);
        piece.Close();
        // Before a further cut the new point is left to the next round, which adds it as split[0].
        if (c + 1 == cuts.size()) add(split[3], kCorner);
        section = SecondHalf(split);
      } else if (s == 0 && cuts[c].t == 0.0f) {
        // The closing cut at the curve's first point, which starts the first piece anyway.
        if (c + 1 == cuts.size()) add(bezierPoints[1], kCorner);
      } else {
        return {};
      }
      previous = cuts[c].t;
    }
  }
  // s has stopped at the last triple, whose point no round of the loop adds; s / 3 is the index of
  // its state.
  add(bezierPoints[s + 1], states[s / 3]);
  piece.Close();
  return piece.Take();
}

void MergeShortenBezierCurveCutResults(std::vector<BezierPiece>& pieces, bool closed, bool cutAtStart) {
  MergeShorten(pieces, closed, cutAtStart, 3, ShortendKyvBezierCurveAtFront, ShortendKyvBezierCurveAtBack);
}

void MergeShortenPointCurveCutResults(std::vector<PointPiece>& pieces, bool closed, bool cutAtStart) {
  // Each anchor is a single point here, so one is dropped: a last piece of 4 points and a first of
  // 3 join to 3 + 3 = 6.
  MergeShorten(pieces, closed, cutAtStart, 1, ShortendPointCurveAtFront, ShortendPointCurveAtBack);
}

void ShortendKyvBezierCurveAtFront(BezierPiece& piece) {
  const auto& p = piece.m_points;
  if (p.size() < 6) return;
  // Points from the anchor into the piece: p[1] = (10, 10) and p[2] = (14, 12) give the step (1,
  // 0.5), and the anchor lands on (11, 10.5). A handle lying on its anchor has no direction, so
  // the next anchor p[4] takes its place.
  PointF tangent = p[2] - p[1];
  if (p[2] == p[1]) tangent = p[4] - p[1];
  if (const optional<PointF> step = ShorteningStep(tangent)) Move(piece, 0, *step);
}

void ShortendKyvBezierCurveAtBack(BezierPiece& piece) {
  const auto& p = piece.m_points;
  const std::size_t n = p.size();
  if (n < 6) return;
  // Runs from the last anchor p[n - 2] back to its incoming handle, or to the previous anchor p[n
  // - 5] if the two coincide. With 6 points that is p[1], the front anchor.
  PointF tangent = p[n - 3] - p[n - 2];
  if (p[n - 3] == p[n - 2]) tangent = p[n - 5] - p[n - 2];
  if (const optional<PointF> step = ShorteningStep(tangent)) Move(piece, n - 3, *step);
}

void ShortendPointCurveAtFront(PointPiece& piece) {
  const auto& p = piece.m_points;
  if (p.size() < 2 || p[1] == p[0]) return;
  // The direction is the straight line to the next point, as these pieces hold no handles.
  if (const optional<PointF> step = ShorteningStep(p[1] - p[0])) piece.m_points[0] = p[0] + *step;
}

void ShortendPointCurveAtBack(PointPiece& piece) {
  const auto& p = piece.m_points;
  const std::size_t n = p.size();
  // Testing n first keeps n - 2 from wrapping around on a piece of one point or none.
  if (n < 2 || p[n - 2] == p[n - 1]) return;
  if (const optional<PointF> step = ShorteningStep(p[n - 2] - p[n - 1])) piece.m_points[n - 1] = p[n - 1] + *step;
}

}  // namespace KyvSoftware::RorodIdev
