/*
 * Turns a centre, a start and an end point into a fill of rays that are sewn inwards and outwards
 * by turns. MakeCanvasStitchPoints first fills layers through GetRadiusLayers, which fixes the
 * angle between rays, then goes round in two passes and lets AddStitchPointAtAngle add the two
 * ends of each ray. CreateDesignFromStitchPoints takes that canvas and has
 * StitchCanvasInRandomSteps break up the long legs. Both stages set m_randomState back to the same
 * seed.
 */
#include "designobjects/specialityfills/RadialFill.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>

#include "maths/Angles.h"
#include "maths/PlanarGeometry.h"
#include "maths/Rounding.h"
#include "zr4/emb/EmbThread.h"
#include "zr4/emb/SubDesignAlgorithms.h"

namespace KyvSoftware {

using CommonTypes::PointI;
using Maths::RoundHalfAwayFromZero;
using Zr4::EmbStitchType;

namespace {

using Maths::kPi;
constexpr double kDegree = Maths::kDegreesToRadians;
// Legs up to this long are sewn straight; longer ones in random steps.
constexpr double kStraightLeg = 50.0;
constexpr double kLongestStitch = 80.0;
constexpr std::uint32_t kSeed = 1000;

// The point at `radius` from c in the direction `degrees`, counterclockwise on screen.
PointI AtAngle(PointI c, double radius, double degrees) {
  const double a = degrees * kDegree;
  // y grows downwards, so the sine is subtracted: 90 degrees at radius 10 from (0, 0) gives (0,
  // -10). A negative radius lands on the opposite side of c.
  return {c.x + RoundHalfAwayFromZero(radius * std::cos(a)),
          c.y - RoundHalfAwayFromZero(radius * std::sin(a))};
}

double DegreesTowards(PointI c, PointI p) {
  return std::atan2(-(static_cast<double>(p.y) - c.y), static_cast<double>(p.x) - c.x) / kDegree;
}

}  // namespace

void StitchCanvasInRandomSteps(CTrimmedShape& fill, const std::vector<PointI>& canvas,
                               std::size_t first, Zr4::IEmbSubDesign& design) {
  // The point before first is where the needle already stands, so there must be one.
  if (first == 0 || canvas.size() <= first) return;
  std::vector<PointI> steps;
  PointI prev = canvas[first - 1];
  for (std::size_t i = first; i < canvas.size(); ++i) {
    const PointI p = canvas[i];
    const double d = Maths::DistanceBetween2Points(prev, p);
    if (d <= kStraightLeg) {
      Zr4::StitchAlgorithms::StitchOutPut(p, EmbStitchType::Normal, EmbStitchType::Normal,
                                          kLongestStitch, design);
    } else {
      fill.GetRandomizedSteps(prev, p, d, &steps);
      for (const PointI& q : steps) {
        Zr4::StitchAlgorithms::StitchOutPut(q, EmbStitchType::Normal, EmbStitchType::Normal,
                                            kLongestStitch, design);
      }
    }
    prev = p;
  }
}

void CRadialFill::GetRadiusLayers(double layerSpacing, double maxRadius) {
  layers.clear();
  if (!(layerSpacing > 0.0) || !std::isfinite(layerSpacing)) return;
  double step = 90.0;
  for (int level = 1;; ++level, step /= 2.0) {
    // At radius r, rays one step apart stand layerSpacing apart. Spacing 10 gives radius 5 at 90
    // degrees, about 12.1 at 45 and 25.1 at 22.5, so a maxRadius of 20 keeps two layers.
    const double r = (layerSpacing / 2.0) / std::tan(step / 2.0 * kDegree);
    if (maxRadius < r) break;
    layers.push_back({level, step, r});
    if (!(r < maxRadius)) break;
  }
}

void CRadialFill::AddStitchPointAtAngle(double angle, double radius, bool& toggle,
                                        std::vector<PointI>& canvas, int rayIndex,
                                        PointI rayCentre) const {
  if (layers.empty()) return;
  const int last = static_cast<int>(layers.size()) - 1;
  int t = last;
  int jitter = -2;
  if (rayIndex != 0) {
    const auto k = static_cast<unsigned>(rayIndex);
    // The trailing zero bits of the ray's number pick its layer. With three layers, 4 goes to the
    // innermost, 2 to the middle one and odd numbers to the outermost, so the rays thin out
    // towards the centre.
    t = std::countr_zero(k);
    static constexpr int kJitter[4] = {-2, 1, -1, 2};
    jitter = kJitter[(k >> (t + 1)) & 3u];
    t = std::min(t, last);
  }
  const auto j = static_cast<std::size_t>(last - t);
  const double rj = layers[j].radius;
  // The rays of the first ring cross the centre; the others stop short of the ring before,
  // by thirds of the gap so that neighbouring ends do not line up.
  const double inner = j == 0 ? -6.0 - rj : rj + jitter * (layers[j - 1].radius - rj) / 3.0;
  const PointI q = AtAngle(rayCentre, inner, angle);
  const PointI o = AtAngle(rayCentre, radius, angle);
  if (toggle) {
    canvas.push_back(q);
    canvas.push_back(o);
  } else {
    canvas.push_back(o);
    canvas.push_back(q);
  }
  toggle = !toggle;
}

void CRadialFill::MakeCanvasStitchPoints(std::vector<PointI>& canvas) {
  const double rmax = GetMaxRadius(centre);
  // The ring loop needs a positive spacing to end (a value from the object's record).
  if (rmax == 0.0 || !(spacing > 0.0)) return;
  canvas.clear();
  canvas.reserve(500);
  GetRadiusLayers(spacing, rmax);
  if (layers.empty()) return;
  const double finest = layers.back().angleStep;
  const double turn = 360.0 / finest;
  if (!(turn < INT_MAX)) return;
  const int n = static_cast<int>(turn);

  const double a0 = DegreesTowards(centre, m_startPoint);
  const double a1 = DegreesTowards(centre, m_endPoint);
  canvas.push_back(m_startPoint);
  // Whole steps counterclockwise from the start to the end: at 45 degrees a step, 0 to 100 gives
  // 2, and 0 to -90 gives -2, which becomes 6 of 8.
  int m = static_cast<int>((a1 - a0) / finest);
  if (m < 0) m += n;
  m_randomState = kSeed;
  bool toggle = false;

  const bool closed = m_endPoint == m_startPoint;
  double angle = a0;
  for (int i = 0; i <= m; ++i, angle += finest) {
    // With one point for start and end, m is 0 and the second pass covers the full turn, beginning
    // with this same ray.
    if (i == 0 && closed) continue;
    AddStitchPointAtAngle(angle, rmax, toggle, canvas, i, centre);
  }
  // A set toggle means that the last ray ended inside, so the way to the second pass leads through
  // the centre; otherwise it follows the rim back.
  if (toggle) {
    canvas.push_back(centre);
  } else if (m > 1) {
    double back = a0 + (m + 1) * finest;
    for (int i = 0; i < m - 1; ++i, back -= finest) canvas.push_back(AtAngle(centre, rmax, back));
  }
  angle = a0;
  // The second pass runs clockwise from the start angle until it meets the rays of the first.
  for (int k = n - 1; k >= m; --k, angle -= finest) {
    AddStitchPointAtAngle(angle, rmax, toggle, canvas, k, centre);
  }
  if (toggle) canvas.push_back(AtAngle(centre, rmax, a1));
}

std::unique_ptr<Zr4::IEmbSubDesign> CRadialFill::CreateDesignFromStitchPoints(
    std::vector<PointI>& canvas) {
  if (canvas.empty()) return nullptr;
  auto design = std::make_unique<Zr4::CEmbSubDesign>();
  design->AddColourStitch(Zr4::CEmbThread(), canvas[0], true, true);
  if (canvas.size() > 1) design->AddStitch(Zr4::CEmbStitch(canvas[1], EmbStitchType::Normal, true, true));
  m_randomState = kSeed;
  StitchCanvasInRandomSteps(*this, canvas, 2, *design);
  return design;
}

}  // namespace KyvSoftware
