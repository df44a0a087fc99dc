// The continuous satin column: a column given by its rungs, sewn in one walk along both
// side polylines whose spacing follows the density (single, multi-density or one colour
// of multi-colour data), with optional fill-pattern texture, and the zigzag underlay
// that the same walk gives with a negative density.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <vector>

#include "designobjects/base/FillDensityData.h"
#include "designobjects/engines/CurveRep.h"
#include "designobjects/engines/FillPatternImpl.h"
#include "designobjects/engines/StitchManager.h"
#include "maths/Rounding.h"
#include "zr4/emb/EmbThread.h"

namespace ShapeListObjects {

using KyvSoftware::Maths::RoundHalfAwayFromZero;
using KyvSoftware::Zr4::CEmbStitch;
using Properties::FillDensityData2;

namespace {

constexpr double kSqrt2 = 1.4142135623730951;
// Spacing of an empty map, and the spacing that puts another colour's stretch out of range.
constexpr double kEmptyMapSpacing = 20;
// The longer side moves half the spacing per needle, 25 here, which is over the limit of 20 that
// MakeColumnSpacing sets for one colour when the density is not negative.
constexpr double kOtherColourSpacing = 50;

void RemoveConsecutiveDuplicates(std::vector<PointI>& points) {
  points.erase(std::unique(points.begin(), points.end()), points.end());
}

// e[0] = sqrt 2; e[i] = 1 for an axis step, sqrt 2 for a diagonal one.
std::vector<double> StepLengths(const PointI* points, int count) {
  // The walk spends e[j] on leaving point j, so entry 0 is charged for the first move. A side
  // standing on its last point goes on spending the last entry.
  std::vector<double> e(static_cast<std::size_t>(std::max(count, 0)), kSqrt2);
  for (int i = 1; i < count; ++i) {
    if (points[i].x == points[i - 1].x || points[i].y == points[i - 1].y) e[i] = 1;
  }
  return e;
}

double LengthOf(const std::vector<double>& e) {
  // One point or none answers sqrt 2 rather than 0, because section and side lengths are used as
  // divisors.
  if (e.size() <= 1) return kSqrt2;
  double sum = 0;
  for (std::size_t i = 1; i < e.size(); ++i) sum += e[i];
  return sum;
}

// The half-way key between markers p and m.
double HalfWay(const Properties::FillDensityMarker& p, const Properties::FillDensityMarker& m) {
  // A halfWayPosition of 0 puts the key in the middle, 1 on m and -1 on p. Between 0.2 and 0.6, a
  // value of 0.5 gives the factor 0.75 and the key 0.5.
  return p.position + (static_cast<double>(m.position) - p.position) * (0.5 * m.halfWayPosition + 0.5);
}

bool IsCornerKind(int kind) { return kind == eCornerPoint || kind == 3; }

PointI Lerp(const PointI& from, const PointI& to, double t) {
  return {RoundHalfAwayFromZero(from.x + t * (static_cast<double>(to.x) - from.x)),
          RoundHalfAwayFromZero(from.y + t * (static_cast<double>(to.y) - from.y))};
}

struct Record {
  PointI point;
  bool inRange;
};

struct Normal {
  float x = 1;
  float y = 0;
};

// The normal of a section at point j: across the chord from j - 4 to j + 3.
Normal NormalAt(const PointI* section, int k, int j) {
  if (k == 0) return {};
  const PointI& a = section[std::max(j - 4, 0)];
  const PointI& b = section[std::min(j + 3, k)];
  const float tx = static_cast<float>(b.x - a.x);
  const float ty = static_cast<float>(b.y - a.y);
  const float length = std::sqrt(tx * tx + ty * ty);
  if (length == 0) return {};
  return {ty / length, -tx / length};
}

// The column walk of one description.
class ColumnWalk {
 public:
  ColumnWalk(const ContinuousColumnDesc& desc, int density, int pattern,
             const FillDensityData2* data, int markerIndex)
      : m_desc(desc),
        m_spacing(MakeColumnSpacing(density, data, markerIndex)),
        m_cornerValue(density >= 0 ? 2 : 0) {
    const double d = std::fabs(static_cast<double>(density));
    if (pattern != 0) {
      m_tile = KyvSoftware::GetPatternRepeat(pattern, static_cast<int>(std::min(d, 2147483647.0)));
      // AddNeedle takes remainders by both tile dimensions, so a tile with a zero size is dropped
      // and the column gets no texture.
      if (m_tile && (m_tile->width == 0 || m_tile->height == 0)) m_tile.reset();
    }
    m_h = 0.5 * d;
    m_l1 = LengthOf(StepLengths(desc.side1Polyline.data(), static_cast<int>(desc.side1Polyline.size())));
    m_l2 = LengthOf(StepLengths(desc.side2Polyline.data(), static_cast<int>(desc.side2Polyline.size())));
    if (m_tile) m_tileScale = ((m_l1 + m_l2) / 2) / m_tile->height;
  }

  // Walks one section, or all of them in order with the state carried along. The records are moved
  // out at the end while the counters stay as they are, so an object serves for one run.
  std::vector<Record> Run(KyvSoftware::optional<unsigned int> section) {
    const auto& idx1 = m_desc.side1RungIndices;
    const auto& idx2 = m_desc.side2RungIndices;
    const std::size_t rungs = std::min(idx1.size(), idx2.size());
    if (rungs < 2 || m_desc.side1Polyline.empty() || m_desc.side2Polyline.empty()) return {};
    m_a1 = m_a2 = 1.5 * m_h;
    const std::size_t last = rungs - 2;
    if (section.has_value()) {
      if (*section > last) return {};
      Section(*section, true);
    } else {
      for (std::size_t i = 0; i <= last; ++i) Section(i, i == last);
    }
    return std::move(m_records);
  }

 private:
  // Mean of the covered shares of both sides: 30 of 120 and 50 of 100 give 0.375. m_c1 and m_c2
  // hold the finished sections, m_w1 and m_w2 the way into the current one.
  double Pos() const { return ((m_c1 + m_w1) / m_l1 + (m_c2 + m_w2) / m_l2) / 2; }

  void EvaluateSpacing() {
    // Density 0 without marker data gives a spacing of 0 here. The test below is written as a
    // negation so that a NaN also becomes 1.
    double sp = SpacingAt(m_spacing.map, Pos());
    // A spacing of 0 would never move the walk along.
    if (!(sp >= 1)) sp = 1;
    m_h = 0.5 * sp;
    // The longer side moves half the spacing per needle and the shorter one in proportion, so both
    // reach the next rung after about the same number of needles. With section lengths 50 and 100
    // and a spacing of 4, m_s1 is 1 and m_s2 is 2. A side has its needle on every second turn, so
    // on the longer side needles lie about a whole spacing apart.
    if (m_sectionS1 <= m_sectionS2) {
      m_s1 = sp / 2 * m_sectionS1 / m_sectionS2;
      m_s2 = sp / 2;
    } else {
      m_s1 = sp / 2;
      m_s2 = sp / 2 * m_sectionS2 / m_sectionS1;
    }
    m_smax = std::max(m_s1, m_s2);
  }

  static int ClampIndex(int index, std::size_t size) {
    return std::clamp(index, 0, static_cast<int>(size) - 1);
  }

  bool IsCornerRung(std::size_t i) const {
    const auto& k1 = m_desc.side1RungKinds;
    const auto& k2 = m_desc.side2RungKinds;
    return (i < k1.size() && IsCornerKind(k1[i])) || (i < k2.size() && IsCornerKind(k2[i]));
  }

  // Walks both sides pixel by pixel between rungs i and i + 1 and adds a needle, on alternate
  // sides, when both have used up their distance. Unless a corner resets them, the remaining
  // distances carry over to the next section, so the spacing runs on across the rung.
  void Section(std::size_t i, bool lastSection) {
    const auto& poly1 = m_desc.side1Polyline;
    const auto& poly2 = m_desc.side2Polyline;
    const int base1 = ClampIndex(m_desc.side1RungIndices[i], poly1.size());
    const int base2 = ClampIndex(m_desc.side2RungIndices[i], poly2.size());
    const int k1 = std::max(ClampIndex(m_desc.side1RungIndices[i + 1], poly1.size()) - base1, 0);
    const int k2 = std::max(ClampIndex(m_desc.side2RungIndices[i + 1], poly2.size()) - base2, 0);
    const PointI* sec1 = poly1.data() + base1;
    const PointI* sec2 = poly2.data() + base2;
    const std::vector<double> e1 = StepLengths(sec1, k1 + 1);
    const std::vector<double> e2 = StepLengths(sec2, k2 + 1);
    m_sectionS1 = LengthOf(e1);
    m_sectionS2 = LengthOf(e2);
    // EvaluateSpacing reads the section lengths and, through Pos, these two, so all four have to
    // be set before it.
    m_w1 = m_w2 = 0;
    EvaluateSpacing();
    if (i > 0 && m_h != 0) {
      // Brings the credit to between m_h and twice m_h, so the first needle of the section is a
      // full one and a long side's surplus does not build up. With m_h 2, a credit of 7 becomes 3.
      m_a1 = std::fmod(m_a1, m_h) + m_h;
      m_a2 = std::fmod(m_a2, m_h) + m_h;
    }
    if (IsCornerRung(i)) ResetAtCorner();
    int j1 = 0;
    int j2 = 0;
    for (;;) {
      bool done = false;
      do {
        // Checked before moving, so a leftover distance is kept for the next section. While corner
        // needles are pending, m_c above 0 holds the section open.
        if (j1 == k1 && j2 == k2 && m_c == 0) {
          done = true;
          break;
        }
        if (m_r1 >= 0) {
          m_r1 -= e1[j1];
          m_a1 += e1[j1];
          m_w1 += e1[j1];
          ++j1;
        }
        if (m_r2 >= 0) {
          m_r2 -= e2[j2];
          m_a2 += e2[j2];
          m_w2 += e2[j2];
          ++j2;
        }
        // A side that arrives first waits on its last point while the other catches up; without
        // the clamp its index would leave the section.
        j1 = std::min(j1, k1);
        j2 = std::min(j2, k2);
        // At the last rung the reset puts both distances below 0, which ends the inner loop and
        // has the closing needles sewn right there: two for a density of 0 or more, one for a
        // negative density.
        if (lastSection && m_c == 0 && j1 == k1 && j2 == k2) ResetAtCorner();
      } while (!(m_r1 < 0 && m_r2 < 0));
      if (done) break;

      const PointI a = sec1[j1];
      const PointI b = sec2[j2];
      // The correction may lengthen the distances, so the walk goes round once more before the
      // needle is placed. It needs an earlier record to know the stitch direction.
      if (m_directionRequest && !m_records.empty()) {
        const Normal u1 = NormalAt(sec1, k1, j1);
        const Normal u2 = NormalAt(sec2, k2, j2);
        Correct(m_sideOneTurn ? a : b, u1, u2);
        continue;
      }
      if (m_sideOneTurn) {
        TurnSide1(a, b);
      } else {
        TurnSide2(a, b);
      }
      // While m_c counts down the distances are not renewed, so the next needle falls at the same
      // place on the other side. Starting from 2, the corner rung gets a needle at both ends.
      if (m_c > 0) --m_c;
      if (m_c == 0) {
        m_r1 += m_s1;
        m_r2 += m_s2;
        EvaluateSpacing();
        m_directionRequest = true;
      }
      m_sideOneTurn = !m_sideOneTurn;
    }
    m_c1 += m_sectionS1;
    m_c2 += m_sectionS2;
  }

  void ResetAtCorner() {
    // A credit of 1.5 times m_h is enough for a full needle on both sides, and distances just
    // under 0 let the next needle fall here without a move.
    m_a1 = m_a2 = 1.5 * m_h;
    m_r1 = m_r2 = -0.01;
    m_q1 = m_q2 = false;
    m_directionRequest = false;
    m_c = m_cornerValue;
  }

  // A stitch slanted against the sides advances them further before the next needle.
  void Correct(const PointI& from, const Normal& u1, const Normal& u2) {
    const PointI& to = m_records.back().point;
    double vx = 1;
    double vy = 0;
    const double dx = static_cast<double>(to.x) - from.x;
    const double dy = static_cast<double>(to.y) - from.y;
    const double length = std::hypot(dx, dy);
    if (length > 0) {
      vx = dx / length;
      vy = dy / length;
    }
    // Takes the larger cosine between the stitch and the two normals. A stitch square to a side
    // gives 1 and adds nothing, 0.5 adds 0.75 of the side's distance, and the floor of 0.25 holds
    // the addition to 2.25 times that distance.
    const double g = std::max({std::fabs(vx * u1.x + vy * u1.y), std::fabs(vx * u2.x + vy * u2.y), 0.25});
    m_r1 += 0.75 * std::min(m_s1 / g - m_s1, 10 * m_s1);
    m_r2 += 0.75 * std::min(m_s2 / g - m_s2, 10 * m_s2);
    m_directionRequest = false;
  }

  void TurnSide1(const PointI& a, const PointI& b) {
    // m_a1 is this side's credit: it grows with the length walked and a full needle costs m_h. A
    // side much shorter than the other gathers too little for a full needle each time, so some
    // needles stop short of it and do not crowd the edge. With m_a1 1 and m_h 2 the needle goes
    // 0.75 of the way across.
    if (m_a1 < m_h) {
      m_t = 0.5 + 0.5 * m_a1 / m_h;
      const PointI p = Lerp(b, a, m_t);
      AddNeedle(m_k2 != 0 ? m_records[m_k2 - 1].point : b, p, false, true);
      // Marks the next full needle on this side for closing up, once more than two full needles
      // have been counted on both sides together.
      m_q1 = m_n > 2;
      return;
    }
    const PointI p = FullNeedlePoint(a, m_q1, m_k1);
    AddNeedle(m_records.empty() ? p : m_records.back().point, p, false, false);
    m_k1 = m_records.size();
    // Corner needles, sewn while m_c is above 0, use up no credit and are not counted.
    if (m_c == 0) {
      m_a1 -= m_h;
      m_q1 = false;
      ++m_n;
    }
    // Set after AddNeedle, which still needs the reach of the needle before this one to work out
    // the full width.
    m_t = 1;
  }

  // Mirrors TurnSide1 with the sides exchanged, so the two have to be changed together.
  void TurnSide2(const PointI& a, const PointI& b) {
    if (m_a2 < m_h) {
      m_t = 0.5 + 0.5 * m_a2 / m_h;
      const PointI p = Lerp(a, b, m_t);
      AddNeedle(m_k1 != 0 ? m_records[m_k1 - 1].point : a, p, true, true);
      m_q2 = m_n > 2;
      return;
    }
    const PointI p = FullNeedlePoint(b, m_q2, m_k2);
    AddNeedle(m_records.empty() ? p : m_records.back().point, p, true, false);
    m_k2 = m_records.size();
    if (m_c == 0) {
      m_a2 -= m_h;
      m_q2 = false;
      ++m_n;
    }
    m_t = 1;
  }

  // After short needles on this side the previous full needle and this one close up
  // toward each other.
  PointI FullNeedlePoint(const PointI& onSide, bool shortMark, std::size_t record) {
    if (!shortMark || record == 0) return onSide;
    Record& r = m_records[record - 1];
    const double dist = std::hypot(static_cast<double>(onSide.x) - r.point.x,
                                   static_cast<double>(onSide.y) - r.point.y);
    if (!(dist > 0)) return onSide;
    // Sets the gap between the two needles to half their old distance plus half of m_h. With m_h 2
    // and a distance of 6, f is about 0.083 and the new gap is 4.
    const double f = 0.25 * m_h / dist;
    const PointI from = r.point;
    r = {Lerp(onSide, from, 0.75 + f), true};
    return Lerp(onSide, from, 0.25 - f);
  }

  // Adds the pattern points met on the way and then the needle itself, so the last record is the
  // last needle sewn.
  void AddNeedle(const PointI& from, const PointI& to, bool towardSide2, bool shortNeedle) {
    const bool inRange = m_smax <= m_spacing.limit;
    if (m_tile) {
      const float dx = static_cast<float>(to.x - from.x);
      const float dy = static_cast<float>(to.y - from.y);
      const float dist = std::sqrt(dx * dx + dy * dy);
      const long n = static_cast<long>(dist);
      if (n > 0) {
        // Texture points lie on the stitch that leaves the previous needle, so they take its range
        // flag and not that of the new needle.
        const bool previous = m_records.empty() || m_records.back().inRange;
        // m is the full width of the column even when the stitch covers part of it: 30 units at a
        // reach of 0.75 give 40. A full needle after a short one starts m - n, here 10, in from
        // the side, which base accounts for.
        const long m = static_cast<long>(dist / std::max(static_cast<float>(m_t), 0.001f));
        const long hm = m / 2;
        const long base = shortNeedle ? 0 : m - n;
        const long width = m_tile->width;
        const long height = m_tile->height;
        const long row = static_cast<long>(height * Pos() * m_tileScale) % height;
        const float ux = dx / dist;
        const float uy = dy / dist;
        float x = static_cast<float>(from.x);
        float y = static_cast<float>(from.y);
        for (long k = 0; k < n; ++k) {
          x += ux;
          y += uy;
          // Measured from the middle of the width and mirrored for the way back, so a given place
          // across the column reads the same tile column in both directions.
          const long raw = towardSide2 ? k + base - hm : m - hm - base - k;
          const long column = ((raw % width) + width) % width;
          if (m_tile->GetPixelUnchecked(static_cast<int>(column), static_cast<int>(std::max(row, 0L))) != 0) {
            m_records.push_back({{RoundHalfAwayFromZero(x), RoundHalfAwayFromZero(y)}, previous});
          }
        }
      }
    }
    m_records.push_back({to, inRange});
  }

  const ContinuousColumnDesc& m_desc;
  const ColumnSpacing m_spacing;
  const int m_cornerValue;
  std::unique_ptr<KyvSoftware::Graphics::BWMap> m_tile;
  double m_tileScale = 1;
  double m_l1 = kSqrt2;
  double m_l2 = kSqrt2;
  double m_sectionS1 = kSqrt2;
  double m_sectionS2 = kSqrt2;

  double m_h = 0;
  double m_s1 = 0;
  double m_s2 = 0;
  double m_smax = 0;
  double m_a1 = 0;
  double m_a2 = 0;
  // Distance still to walk on each side before the next needle; below 0 the side waits for the
  // other.
  double m_r1 = -0.01;
  double m_r2 = -0.01;
  double m_w1 = 0;
  double m_w2 = 0;
  double m_c1 = 0;
  double m_c2 = 0;
  double m_t = 1;
  int m_c = 0;
  bool m_q1 = false;
  bool m_q2 = false;
  bool m_directionRequest = false;
  bool m_sideOneTurn = true;
  long m_n = 0;
  std::size_t m_k1 = 0;  // record numbers from 1; 0 for none
  std::size_t m_k2 = 0;
  std::vector<Record> m_records;
};

// Splits column points into the two sides by the layout of the first kind; false when
// the column has no layout.
bool SplitColumn(const PointI* points, const int* kinds, int count, std::vector<PointI>& points1,
                 std::vector<PointI>& points2, std::vector<int>& kinds1, std::vector<int>& kinds2) {
  if (points == nullptr || kinds == nullptr || count <= 0) return false;
  const int first = kinds[0];
  if (first < -1 || first > 5) return false;
  if (first == -1) return true;
  const bool bezier = first >= 2;
  for (int i = 0; i < count; ++i) {
    // From kind 2 up, points come in threes: 0 to 2 go to side one, 3 to 5 to side two, 6 to 8 to
    // side one again.
    const bool sideOne = bezier ? (i / 3) % 2 == 0 : i % 2 == 0;
    (sideOne ? points1 : points2).push_back(points[i]);
    (sideOne ? kinds1 : kinds2).push_back(kinds[i]);
  }
  return true;
}

// The side's polyline and rung indices, without a section; false when it has none.
bool BuildSide(std::vector<PointI>& rungPoints, std::vector<int>& rungKinds,
               std::vector<int>& rungIndices, std::vector<PointI>& polyline) {
  if (rungPoints.empty()) return false;
  PointTypeView view;
  view.intKinds = rungKinds.data();
  const CCurveRep rep(rungPoints.data(), view, rungPoints.size(), false);
  for (const PointI& p : rep.Polyline(true).first) {
    if (polyline.empty() || polyline.back() != p) polyline.push_back(p);
  }
  if (rungKinds.front() >= 2) {
    std::vector<PointI> anchors;
    std::vector<int> anchorKinds;
    // The middle point of each three is the rung: nine points give three anchors, from 1, 4 and 7.
    // This comes after the polyline is built, which needs all the points.
    for (std::size_t i = 1; i < rungPoints.size(); i += 3) {
      anchors.push_back(rungPoints[i]);
      anchorKinds.push_back(rungKinds[i]);
    }
    rungPoints = std::move(anchors);
    rungKinds = std::move(anchorKinds);
    rungIndices.assign(rungPoints.size(), 0);
  }
  if (polyline.empty() || rungPoints.empty()) return false;
  const std::size_t n = std::min(rungIndices.size(), rungPoints.size());
  CStitchManager::GenerateIndices(polyline.data(), static_cast<int>(polyline.size()),
                                  rungPoints.data(), static_cast<int>(n), rungIndices.data());
  return true;
}

}  // namespace

// The walk starts on side 1, so exchanging all four lists gives the walk that starts on the other
// side.
void ContinuousColumnDesc::SwapSides() {
  std::swap(side1RungPoints, side2RungPoints);
  std::swap(side1RungKinds, side2RungKinds);
  std::swap(side1RungIndices, side2RungIndices);
  std::swap(side1Polyline, side2Polyline);
}

ColumnSpacing MakeColumnSpacing(int density, const FillDensityData2* data, int markerIndex) {
  ColumnSpacing spacing;
  const double d = std::fabs(static_cast<double>(density));
  if (markerIndex < 0) {
    spacing.limit = 2000;
    if (data == nullptr || data->type == FillDensityData2::eMultiColour) {
      spacing.map[1.0] = d;
      return spacing;
    }
    const double b = data->baseDensity;
    const auto& markers = data->markers;
    for (std::size_t u = 0; u < markers.size(); ++u) {
      const auto& m = markers[u];
      if (u > 0) {
        const auto& p = markers[u - 1];
        // The mean is taken of the reciprocals: with a base of 4 and marker densities 1 and 3, the
        // spacings 4 and 12 meet at 6.
        spacing.map[HalfWay(p, m)] = 2 / (1 / (b * m.density) + 1 / (b * p.density));
      }
      spacing.map[m.position] = b * m.density;
    }
    return spacing;
  }
  spacing.limit = density >= 0 ? 20 : 2000;
  if (data == nullptr) return spacing;
  const double b = data->baseDensity;
  // 0.02 is 1 over kOtherColourSpacing, so this is the same reciprocal mean; a base of 4 gives
  // about 7.4.
  const double blend = 2 / (1 / b + 0.02);
  const auto& markers = data->markers;
  const auto k = static_cast<std::size_t>(markerIndex);
  for (std::size_t u = 0; u < markers.size(); ++u) {
    if (u == k) {
      if (k > 0) spacing.map[HalfWay(markers[k - 1], markers[k])] = blend;
      spacing.map[markers[k].position] = b;
    } else if (u == k + 1) {
      spacing.map[HalfWay(markers[k], markers[u])] = blend;
      spacing.map[markers[u].position] = kOtherColourSpacing;
    } else {
      spacing.map[markers[u].position] = kOtherColourSpacing;
    }
  }
  return spacing;
}

double SpacingAt(const ColumnSpacingMap& map, double pos) {
  if (map.empty()) return kEmptyMapSpacing;
  if (pos < map.begin()->first) return map.begin()->second;
  if (pos >= map.rbegin()->first) return map.rbegin()->second;
  const auto hi = map.upper_bound(pos);
  const auto lo = std::prev(hi);
  // Interpolates needles per length rather than spacing, so the density changes evenly: halfway
  // between 4 and 12 the spacing is 6, not 8.
  const double inverse = 1 / lo->second + (1 / hi->second - 1 / lo->second) *
                                              (pos - lo->first) / (hi->first - lo->first);
  return 1 / inverse;
}

std::vector<PointI> CStitchManager::GetContinuousColumnNeedlePts(
    const ContinuousColumnDesc& desc, int density, int pattern,
    KyvSoftware::optional<unsigned int> section, const FillDensityData2* data, int markerIndex) {
  ColumnWalk walk(desc, density, pattern, data, markerIndex);
  const std::vector<Record> records = walk.Run(section);
  // Data that is not multi-colour has no other colour's stretches to leave out, so wide spacings
  // are kept too.
  const bool keepAll = data != nullptr && data->type != FillDensityData2::eMultiColour;
  std::vector<PointI> needles;
  for (const Record& r : records) {
    if (r.inRange || keepAll) needles.push_back(r.point);
  }
  return needles;
}

void CStitchManager::ContinuousColumn(ICreateStitchesContext& ctx, const PointI* points,
                                      const int* kinds, int count, int density, int pattern,
                                      KyvSoftware::optional<unsigned int> section,
                                      const FillDensityData2* data) {
  ContinuousColumnDesc desc;
  if (!SplitColumn(points, kinds, count, desc.side1RungPoints, desc.side2RungPoints,
                   desc.side1RungKinds, desc.side2RungKinds)) {
    return;
  }
  // Without usable points, or with an odd curve-form count, there is no closing point.
  if (desc.side1RungPoints.empty() || desc.side2RungPoints.empty()) return;
  if (kinds[0] <= 1 && count % 2 != 0) return;
  desc.side1RungIndices.assign(static_cast<std::size_t>(count / 2), 0);
  desc.side2RungIndices.assign(static_cast<std::size_t>(count / 2), 0);

  if (!section.has_value()) {
    if (!BuildSide(desc.side1RungPoints, desc.side1RungKinds, desc.side1RungIndices,
                   desc.side1Polyline) ||
        !BuildSide(desc.side2RungPoints, desc.side2RungKinds, desc.side2RungIndices,
                   desc.side2Polyline)) {
      return;
    }
  } else {
    const std::size_t u = *section;
    struct SideRef {
      std::vector<PointI>& rungs;
      std::vector<int>& kinds;
      std::vector<int>& indices;
      std::vector<PointI>& polyline;
    };
    SideRef sides[2] = {
        {desc.side1RungPoints, desc.side1RungKinds, desc.side1RungIndices, desc.side1Polyline},
        {desc.side2RungPoints, desc.side2RungKinds, desc.side2RungIndices, desc.side2Polyline}};
    for (SideRef& side : sides) {
      if (u + 1 >= side.indices.size()) return;
      GetPointsInSplitUpCurveSection(side.rungs.data(), side.kinds.data(),
                                     static_cast<int>(side.rungs.size()), static_cast<int>(u),
                                     side.polyline);
      if (side.polyline.size() < 2) return;
      // The polyline holds this section alone, so its two ends are the rungs. Run reads no other
      // index when it walks a single section.
      side.indices[u] = 0;
      side.indices[u + 1] = static_cast<int>(side.polyline.size()) - 1;
    }
  }
  // In the curve form the sides can end up with different numbers of rungs; such a column is not
  // sewn.
  if (desc.side1RungIndices.size() != desc.side2RungIndices.size()) return;
  const PointI closing = desc.side2RungPoints.back();

  if (data == nullptr || data->type != FillDensityData2::eMultiColour) {
    if (density >= 0) {
      std::vector<PointI> needles =
          GetContinuousColumnNeedlePts(desc, density, pattern, section, data, -1);
      RemoveConsecutiveDuplicates(needles);
      if (!needles.empty()) {
        PolylineOutPut(ctx, desc.side1RungPoints.front(), needles.data(), needles.size(),
                       EmbStitchType::Normal, false);
      }
      StitchOutPut(ctx, closing, EmbStitchType::Normal, EmbStitchType::Normal, 80);
      return;
    }
    std::vector<PointI> forward = GetContinuousColumnNeedlePts(desc, density, pattern, section, data, -1);
    desc.SwapSides();
    const std::vector<PointI> back =
        GetContinuousColumnNeedlePts(desc, density, pattern, section, data, -1);
    // The second walk starts on the other side and is added backwards, so the underlay runs along
    // the column and returns to its beginning.
    forward.insert(forward.end(), back.rbegin(), back.rend());
    if (forward.empty()) return;
    RemoveConsecutiveDuplicates(forward);
    BreakupForZigzagSatinUnderlay(forward, 20);
    PolylineOutPut(ctx, desc.side1RungPoints.front(), forward.data(), forward.size(),
                   EmbStitchType::Normal, false);
    return;
  }

  const auto& markers = data->markers;
  for (std::size_t k = 0; k < markers.size(); ++k) {
    // The whole column is walked once per marker. With a density of 0 or more, the spacing map
    // puts the other colours' stretches out of range and their needles are dropped.
    std::vector<PointI> needles = GetContinuousColumnNeedlePts(desc, density, pattern, section,
                                                               data, static_cast<int>(k));
    if (!needles.empty()) {
      const PointI first = needles.front();
      if (k > 0) {
        const CEmbThread& thread = markers[k].thread;
        CEmbThread recent;
        if (ctx.GetRecentColours(1, &recent) == 1 &&
            !KyvSoftware::Zr4::Equal_Simple(recent, thread, true)) {
          ColourOutPut(ctx, thread, first);
        }
        CEmbStitch newest;
        if (ctx.GetRecentStitches(1, &newest) == 1 && newest.position != first) {
          ctx.Add(CEmbStitch(first, EmbStitchType::Normal));
        }
        PointF direction{1, 0};
        // Repeats are still in the list here, so the second needle may equal the first; the check
        // avoids dividing by a zero length.
        if (needles.size() >= 2 && needles[1] != first) {
          const double dx = static_cast<double>(needles[1].x) - first.x;
          const double dy = static_cast<double>(needles[1].y) - first.y;
          const double length = std::hypot(dx, dy);
          direction = {static_cast<float>(dx / length), static_cast<float>(dy / length)};
        }
        TieStitch(ctx, 10, &direction);
      }
      RemoveConsecutiveDuplicates(needles);
      PolylineOutPut(ctx, first, needles.data(), needles.size(), EmbStitchType::Normal, false);
    }
    if (k + 1 == markers.size()) {
      StitchOutPut(ctx, closing, EmbStitchType::Normal, EmbStitchType::Normal, 80);
    } else {
      // Ties off before the next colour, unless fewer than two stitches are on record or recent[1]
      // is not a normal one.
      CEmbStitch recent[2];
      if (ctx.GetRecentStitches(2, recent) == 2 && recent[1].type == EmbStitchType::Normal) {
        AutoTieStitch(ctx, nullptr);
      }
    }
  }
}

ColumnSidePoints CStitchManager::SidePointsFromColumnPoints(const PointI* points,
                                                             const int* kinds, int count) {
  ColumnSidePoints sides;
  sides.side1 = std::make_shared<ColumnSidePoints::Holder>();
  sides.side2 = std::make_shared<ColumnSidePoints::Holder>();
  SplitColumn(points, kinds, count, sides.side1->first, sides.side2->first, sides.side1->second,
              sides.side2->second);
  // Taken once the lists are filled, since adding points can move their storage. The holders own
  // that storage, so the pointers last no longer than the holders do.
  sides.side1Points = sides.side1->first.data();
  sides.side2Points = sides.side2->first.data();
  sides.side1Kinds = sides.side1->second.data();
  sides.side2Kinds = sides.side2->second.data();
  return sides;
}

}  // namespace ShapeListObjects
