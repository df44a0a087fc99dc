// The feather stitch: a zigzag between two side lines whose turning points are pushed in
// or out by factors drawn from a deterministic random sequence, each leg sewn as a short
// running line.
#include <algorithm>
#include <vector>

#include "designobjects/base/ColumnSides.h"
#include "designobjects/engines/CurveRep.h"
#include "designobjects/engines/StitchManager.h"
#include "maths/LinePoints.h"
#include "maths/Rounding.h"

namespace ShapeListObjects {

using KyvSoftware::Maths::RoundHalfAwayFromZero;

namespace {

constexpr double kLongFactors[24] = {1.39, 1.35, 1.325, 1.425, 1.35, 1.45, 1.3,  1.35,
                                     1.35, 1.45, 1.34,  1.3,   1.33, 1.4,  1.41, 1.35,
                                     1.32, 1.43, 1.31,  1.3,   1.46, 1.34, 1.56, 1.4};
constexpr double kShortFactors[24] = {1.19, 1.15, 1.025, 1.025, 1.15, 1.15, 0.9, 0.95,
                                      1.05, 1.05, 1.14,  1.1,   0.93, 0.9,  1.01, 1.05,
                                      1.1,  1.11, 0.95,  0.9,   1.06, 1.04, 1.11, 1.1};
// Indexed by the feathered satin's side setting clamped to 0 to 2.
constexpr int kSideSelectors[4] = {0, -1, 1, 0};

// point := anchor + (point - anchor) * f, unless they coincide.
void Push(PointI& point, const PointI& anchor, double f) {
  // Widened to double before the subtraction, so int coordinates far apart cannot overflow. With
  // the anchor at x 100 and the point at x 200, a factor of 1.35 moves the point out to 235 and
  // 0.9 pulls it in to 190.
  const double dx = static_cast<double>(point.x) - anchor.x;
  const double dy = static_cast<double>(point.y) - anchor.y;
  if (dx == 0 && dy == 0) return;
  point = {anchor.x + RoundHalfAwayFromZero(dx * f), anchor.y + RoundHalfAwayFromZero(dy * f)};
}

// The index of one side: integer steps, or a rounded double accumulator.
class SideCursor {
 public:
  SideCursor(int last, double step, bool integral) : m_last(last), m_step(step), m_integral(integral) {}
  int Index() const { return m_index; }
  void Advance() {
    // The unrounded sum is carried on, so fractions are not lost: with last 3 and step 0.6 the
    // indices run 1, 1, 2, 2, 3. The min holds a step that would pass the end.
    m_accumulator += m_step;
    const int next = m_integral ? static_cast<int>(m_accumulator) : RoundHalfAwayFromZero(m_accumulator);
    m_index = std::min(next, m_last);
  }

 private:
  int m_last;
  double m_step;
  bool m_integral;
  double m_accumulator = 0;
  int m_index = 0;
};

void RemoveConsecutiveDuplicates(std::vector<PointI>& points) {
  points.erase(std::unique(points.begin(), points.end()), points.end());
}

}  // namespace

int CStitchManager::NextFeatherIndex(ChangeLineRand& rand) {
  // A linear congruential step. The caller's state moves on with each call, so one draw more or
  // less shifts the sequence for all that follows. Bits 16 to 30 modulo 24 give 0 to 23, the index
  // range of both factor tables.
  rand = rand * 214013u + 2531011u;
  return static_cast<int>(((rand >> 16) & 0x7FFFu) % 24u);
}

void CStitchManager::FeatherStitchOutPut(std::vector<PointI>& out, const PointI& from,
                                         const PointI& to, int pixelStep) {
  // A step below 1 would keep the loop below from advancing.
  const int k = std::max(pixelStep, 1);
  const int c = KyvSoftware::Maths::GetPointsInLineCount(from, to);
  std::vector<PointI> line(static_cast<std::size_t>(c) + 2);
  KyvSoftware::Maths::GetPointsInLine(from, to, line.data());
  // Legs share their joint, so from is added only when out does not already end on it. With a
  // count of 10 and a step of 4, points 4 and 8 of the line follow, then to itself.
  if (out.empty() || out.back() != from) out.push_back(from);
  for (long i = k; i < c; i += k) out.push_back(line[static_cast<std::size_t>(i)]);
  out.push_back(to);
}

void CStitchManager::FeatherStitch(std::vector<PointI>& out, int nA, int nB, PointI* sideA,
                                   PointI* sideB, int step, int pixelStep, int selector,
                                   ChangeLineRand& rand, bool omitFinal, int, int) {
  // Below 1 neither side would reach its end.
  const int s = std::max(step, 1);
  nA = std::max(nA, 0);
  nB = std::max(nB, 0);
  const bool equal = nA == nB;
  // The shorter side gets a fraction of the step so that both arrive together: counts of 3 and 10
  // with a step of 2 give 0.6 and 2, five rounds each. The code divides only by a count larger
  // than the other, which is thus above zero.
  const double stepA = nA >= nB ? s : static_cast<double>(nA) * s / nB;
  const double stepB = nB >= nA ? s : static_cast<double>(nB) * s / nA;
  SideCursor a(nA, stepA, equal);
  SideCursor b(nB, stepB, equal);
  bool toggle = false;
  for (;;) {
    // Selector 0 feathers both sides, 1 only B and -1 only A. B is left alone once either side has
    // reached its last index. The toggle gives B the short factors in the rounds where A gets the
    // long ones, then swaps them.
    if (b.Index() < nB && a.Index() < nA && selector >= 0) {
      const int i = NextFeatherIndex(rand);
      Push(sideB[b.Index()], sideA[a.Index()], toggle ? kLongFactors[i] : kShortFactors[i]);
    }
    if (a.Index() == nA && b.Index() == nB) break;
    FeatherStitchOutPut(out, sideA[a.Index()], sideB[b.Index()], pixelStep);
    a.Advance();
    if (selector <= 0) {
      const int i = NextFeatherIndex(rand);
      Push(sideA[a.Index()], sideB[b.Index()], toggle ? kShortFactors[i] : kLongFactors[i]);
    }
    FeatherStitchOutPut(out, sideB[b.Index()], sideA[a.Index()], pixelStep);
    b.Advance();
    toggle = !toggle;
  }
  // A following section normally starts with a leg across this same rung, so sewing it here as
  // well would double it.
  if (!omitFinal) FeatherStitchOutPut(out, sideA[nA], sideB[nB], pixelStep);
}

void CStitchManager::FeatherContinuous(ICreateStitchesContext& ctx, const PointI* points,
                                       const int* kinds, int count, int step, int pixelStep,
                                       int side) {
  if (points == nullptr || count <= 0) return;
  PointTypeView kindView;
  kindView.intKinds = kinds;
  const ColumnSides sides =
      ExtractColumnSides(points, kindView, static_cast<std::size_t>(count), false);

  struct Side {
    std::vector<PointI> polyline;
    std::vector<int> rungIndices;
  };
  Side built[2];
  const ColumnSide* extracted[2] = {&std::get<0>(sides), &std::get<1>(sides)};
  for (int k = 0; k < 2; ++k) {
    std::vector<PointI> sidePoints;
    std::vector<int> sideKinds;
    std::vector<PointI> rungs;
    for (const auto& [point, kind] : *extracted[k]) {
      sidePoints.push_back(point);
      sideKinds.push_back(kind);
      // Points of kind 2 or above 5 shape the side but mark no rung.
      if (kind <= 5 && kind != 2) rungs.push_back(point);
    }
    PointTypeView view;
    view.intKinds = sideKinds.data();
    const CCurveRep rep(sidePoints.data(), view, sidePoints.size(), false);
    built[k].polyline = rep.Polyline(true).first;
    // A side without a polyline keeps no rung indices, so the smaller rung count below becomes 0
    // and nothing is sewn.
    if (built[k].polyline.empty()) continue;
    built[k].rungIndices.assign(rungs.size(), 0);
    GenerateIndices(built[k].polyline.data(), static_cast<int>(built[k].polyline.size()),
                    rungs.data(), static_cast<int>(rungs.size()), built[k].rungIndices.data());
  }

  // Seeded from the column itself, so the same shape always feathers the same way.
  std::uint64_t h = static_cast<std::uint64_t>(static_cast<std::int64_t>(count));
  for (int i = 0; i < count; ++i) {
    const std::int64_t kind = kinds != nullptr ? kinds[i] : 0;
    h = ((h * 131u + static_cast<std::uint64_t>(static_cast<std::int64_t>(points[i].x))) * 131u +
         static_cast<std::uint64_t>(static_cast<std::int64_t>(points[i].y))) *
            131u +
        static_cast<std::uint64_t>(kind);
  }
  ChangeLineRand state = h;

  const int selector = kSideSelectors[std::clamp(side, 0, 2)];
  const std::size_t rungs = std::min(built[0].rungIndices.size(), built[1].rungIndices.size());
  std::vector<PointI> out;
  for (std::size_t i = 0; i + 1 < rungs; ++i) {
    const int a0 = built[0].rungIndices[i];
    const int b0 = built[1].rungIndices[i];
    // Neighbouring sections share a rung, and FeatherStitch moves points inside the polylines, so
    // a section starts from points the one before may have moved. Three rungs make two sections,
    // and only the second sews its closing leg.
    FeatherStitch(out, built[0].rungIndices[i + 1] - a0, built[1].rungIndices[i + 1] - b0,
                  built[0].polyline.data() + a0, built[1].polyline.data() + b0, step, pixelStep,
                  selector, state, i + 2 < rungs);
  }
  RemoveConsecutiveDuplicates(out);
  for (const PointI& p : out) ctx.Add(CEmbStitch(p, EmbStitchType::Normal));
}

}  // namespace ShapeListObjects
