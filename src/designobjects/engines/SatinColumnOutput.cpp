// Needle points of one satin column section: three methods of pairing the two side lines
// (curved, straight with short stitches, bad curve), the short-stitch family and the
// pattern split of single stitches.
#include <algorithm>
#include <cmath>
#include <vector>

#include "designobjects/engines/StitchManager.h"
#include "maths/LinePoints.h"
#include "maths/PlanarGeometry.h"
#include "maths/Rounding.h"

namespace ShapeListObjects {

using KyvSoftware::Maths::RoundHalfAwayFromZero;

namespace {

// Fractions of the way from the start of a short stitch to the point it aims at. ShortenLine takes
// them in turn, so neighbouring short stitches reach to different depths.
constexpr double kShorteningLengths[4] = {0.65, 0.9, 0.75, 0.85};
// Must match the number of rows in PatternLengths, because pattern - 1 is used as the row; 0 means
// no pattern.
constexpr std::uint32_t kPatternCount = 12;

// The shortening phase to use: the block's, or a spare one when the caller has no block.
std::int32_t& PhaseOf(const CStitchManager::PatternInfo& info, std::int32_t& spare) {
  // The result may refer to spare, which therefore has to live as long as it is used. Callers pass
  // a local 0, so without a block the cycle of lengths starts afresh in each function that asks
  // for it.
  return info.shorteningPhase != nullptr ? *info.shorteningPhase : spare;
}

// The needle goes from p to q. p is usually the end of the stitch before, and plain satin then
// adds just q.
void Stitch(std::vector<PointI>& points, const PointI& p, const PointI& q, bool shortStitch,
            const CStitchManager::PatternInfo& info) {
  CStitchManager::CreateSatinStitch(points, p, q, shortStitch, info);
}

// Percentages of the way along each side, and one pixel of each in percent.
struct Progress {
  double p1;
  double p2;
  // With last1 = 50 a pixel is 2 percent, and index 10 stands at p1 = 20.
  double u1;
  double u2;
};

// Divides by both last indices, so neither may be 0; SatinLoop turns such sides away before it
// gets here.
Progress ProgressOf(const CStitchManager::TwoSidePixels& sides, int i1, int i2) {
  return {i1 * 100.0 / sides.last1, i2 * 100.0 / sides.last2, 100.0 / sides.last1,
          100.0 / sides.last2};
}

// Distance from a to where the line p-q crosses the line a-a2; 0 when they do not meet.
double CrossingDistance(const PointI& p, const PointI& q, const PointI& a, const PointI& a2) {
  double x = 0;
  double y = 0;
  // GetNextPointParallel reads a 0 as too close and tries a pixel further on.
  if (KyvSoftware::Maths::LineIntersectExt(p, q, a, a2, &x, &y) == 0) return 0;
  return std::hypot(x - a.x, y - a.y);
}

// Which closing step and loop checks a method uses.
enum class Method { Straight, Curved };

// Closing sequence of the straight method; the needle stands on S2[i2] (= S2[j]).
bool CloseStraight(std::vector<PointI>& points, const CStitchManager::TwoSidePixels& sides,
                   int d, const CStitchManager::PatternInfo& info, int i1, int i2, int j) {
  const PointI* s1 = sides.side1;
  const PointI* s2 = sides.side2;
  const int l1 = sides.last1;
  const int l2 = sides.last2;
  // Side 1 has more than a spacing left, so i1 goes on by d + 1 and one, two or three short
  // stitches cover more of the rest. With d = 4 and 12 pixels left, k = 13 / 5 = 2: the long
  // stitch leaves 7, the short ones 2 and then 0.
  if (l1 - i1 > d) {
    const int k = (l1 - i1 + 1) / (d + 1);
    const int oldI2 = i2;
    i1 += d + 1;
    Stitch(points, s2[i2], s1[i1], false, info);
    // l2 is passed as the side 2 index, so GetNextPointParallel finds no room there and simply
    // advances i1 by d + 1, stopping at l1.
    if (k == 1) {
      CStitchManager::CreatShortSide2(points, sides, i1, l2, oldI2, d + 1, info);
    } else if (k == 2) {
      CStitchManager::CreatDoubleShortSide2(points, sides, i1, l2, oldI2, d + 1, info);
    } else {
      CStitchManager::CreatTripleShortSide2(points, sides, i1, l2, oldI2, d + 1, info);
    }
    Stitch(points, s1[i1], s2[l2], false, info);
    // i1 was moved by the call above through its reference. Three short stitches are the most made
    // here, so a longer rest stays uncovered and the answer is false; with d = 4 that begins at 25
    // pixels.
    return l1 - i1 <= d;
  }
  // The same for side 2, where two indices move: j is the point the needle stands on, i2 the next
  // one planned. The last crossing therefore leaves from S2[j], while the rest is measured from
  // i2.
  if (l2 - i2 > d) {
    const int k = (l2 - i2 + 1) / (d + 1);
    const int oldI1 = i1;
    i2 += d + 1;
    if (k == 1) {
      CStitchManager::CreatShortSide1(points, sides, l1, i2, oldI1, j, d + 1, info);
    } else if (k == 2) {
      CStitchManager::CreatDoubleShortSide1(points, sides, l1, i2, oldI1, j, d + 1, info);
    } else {
      CStitchManager::CreatTripleShortSide1(points, sides, l1, i2, oldI1, j, d + 1, info);
    }
    Stitch(points, s2[j], s1[l1], false, info);
    Stitch(points, s1[l1], s2[l2], false, info);
    return l2 - i2 <= d;
  }
  Stitch(points, s2[j], s1[l1], false, info);
  Stitch(points, s1[l1], s2[l2], false, info);
  return true;
}

// The curved method's closing: true only when both sides end within one spacing. The
// sequence written on failure is discarded by the callers but still moves the phases.
bool CloseCurved(std::vector<PointI>& points, const CStitchManager::TwoSidePixels& sides, int d,
                 const CStitchManager::PatternInfo& info, int i1, int i2, int j) {
  const PointI* s1 = sides.side1;
  const PointI* s2 = sides.side2;
  const int l1 = sides.last1;
  const int l2 = sides.last2;
  std::int32_t spare = 0;
  std::int32_t& phase = PhaseOf(info, spare);
  // Side 1's rest is halved at m1, and the short stitch dips towards side 2 from q, halfway
  // between m1 and the end: indices 0 to 20 give m1 = 10 and q = 15.
  if (l1 - i1 > d) {
    const int m1 = (l1 + i1 + 1) / 2;
    const int q = (m1 + l1 + 1) / 2;
    const int m2 = (l2 + i2 + 1) / 2;
    Stitch(points, s2[i2], s1[m1], false, info);
    const PointI c = CStitchManager::ShortenLine(s1[q], s2[m2], phase, false);
    Stitch(points, s1[m1], c, true, info);
    Stitch(points, c, s1[l1], true, info);
    Stitch(points, s1[l1], s2[l2], false, info);
    return false;
  }
  // Here the dip is measured from S1[l1] towards S2[i2], so with fractions of 0.65 to 0.9 its
  // point lies nearer to side 2.
  if (l2 - i2 > d) {
    const PointI c = CStitchManager::ShortenLine(s1[l1], s2[i2], phase, false);
    const int m2 = (l2 + i2 + 1) / 2;
    Stitch(points, s2[i2], c, true, info);
    Stitch(points, c, s2[m2], true, info);
    Stitch(points, s2[m2], s1[l1], false, info);
    Stitch(points, s1[l1], s2[l2], false, info);
    return false;
  }
  Stitch(points, s2[j], s1[l1], false, info);
  Stitch(points, s1[l1], s2[l2], false, info);
  return true;
}

// Common loop of the two methods. A pass crosses from side 1 to side 2, picks the next pair of
// indices, evens out a side that ran ahead and crosses back. True means the ends were reached here
// or by the closing; on false, stitches may already have been appended.
bool SatinLoop(Method method, std::vector<PointI>& points,
               const CStitchManager::TwoSidePixels& sides, int d,
               const CStitchManager::PatternInfo& info, bool skipFirst) {
  const int l1 = sides.last1;
  const int l2 = sides.last2;
  if (l1 <= 0 || l2 <= 0 || sides.side1 == nullptr || sides.side2 == nullptr) return false;
  // A spacing of 0 or less would leave the indices where they are.
  d = std::max(d, 1);
  const PointI* s1 = sides.side1;
  const PointI* s2 = sides.side2;
  int i1 = 0;
  int i2 = 0;
  // Side 2 index the needle stands on, while i2 is the one it goes to next.
  int j = 0;
  // A pass that leaves both indices where they were would repeat for ever; so would a
  // cycle, which the pass limit ends. Each ordinary pass moves a side by about d.
  const long maxPasses = 2L * (static_cast<long>(l1) + l2) + 8;
  for (long pass = 0;; ++pass) {
    // With skipFirst the opening crossing is left out; in plain satin the next stitch still adds
    // S2[0] unless the list already ends there.
    if (pass != 0 || !skipFirst) Stitch(points, s1[i1], s2[i2], false, info);
    if (i1 == l1 && i2 == l2) return true;
    j = i2;
    // The closing takes over as soon as one side has less than a spacing left, so below this line
    // a step of d fits on both.
    if (i1 > l1 - d || i2 > l2 - d || pass >= maxPasses) break;
    const int startI1 = i1;
    const int startI2 = i2;
    const int o = i1;
    CStitchManager::GetNextPointParallel(sides, i1, i2, d);
    // Taken once, before either correction. As u1 and u2 are positive, the two sides cannot both
    // be found ahead, so a pass puts short stitches on one side at most.
    const Progress pr = ProgressOf(sides, i1, i2);
    if (method == Method::Straight) {
      // Side 1's lead is measured in pixels of side 2. Up to one counts as even, up to d costs
      // side 1 a pixel, and beyond that side 2 gets one, two or three short stitches to catch up.
      // With last1 = 100, last2 = 200, d = 4 and both indices at 4, p1 is 4 and p2 is 2; the lead
      // equals d * u2, so i1 goes back to 3.
      if (pr.p1 <= pr.p2 + pr.u2) {
        // A side that lags is pushed on by one pixel, but not onto its end, and not for d below 3,
        // where one pixel is half a step or more.
        if (d >= 3 && pr.p1 < pr.p2 - 1.5 * pr.u2 && i1 + 1 < l1) i1 += 1;
      } else if (pr.p1 <= pr.p2 + d * pr.u2) {
        // i1 stays beyond o, so the correction cannot undo the whole step.
        if (i1 - 1 > o) i1 -= 1;
      } else if (pr.p1 <= pr.p2 + 2 * d * pr.u2) {
        // This moves i2 and j, not i1: the short stitches run along side 2, starting from S2[j].
        CStitchManager::CreatShortSide1(points, sides, i1, i2, o, j, d, info);
      } else if (pr.p1 <= pr.p2 + 3 * d * pr.u2) {
        CStitchManager::CreatDoubleShortSide1(points, sides, i1, i2, o, j, d, info);
      } else {
        CStitchManager::CreatTripleShortSide1(points, sides, i1, i2, o, j, d, info);
      }
    } else {
      // The curved method makes no short stitches in the loop. A lead takes back one pixel, or two
      // when it exceeds 2.5, and a lag has to exceed eight before a pixel is added.
      if (pr.p1 > pr.p2 + pr.u2) {
        const int back = pr.p1 > pr.p2 + 2.5 * pr.u2 ? 2 : 1;
        if (i1 - back > o) i1 -= back;
      } else if (d >= 3 && pr.p1 < pr.p2 - 8 * pr.u2 && i1 + 1 < l1) {
        i1 += 1;
      }
    }
    Stitch(points, s2[j], s1[i1], false, info);
    // Both ends are reached, and the next pass makes the final crossing and returns. Going on
    // would let the checks below pull i2 off its end.
    if (i1 == l1 && i2 == l2) continue;
    // The checks above with the sides exchanged; the short stitches now run along side 1 and move
    // i1.
    if (method == Method::Straight) {
      if (pr.p2 <= pr.p1 + pr.u1) {
        if (d >= 3 && pr.p2 < pr.p1 - 1.5 * pr.u1 && i2 + 1 < l2) i2 += 1;
      } else if (pr.p2 <= pr.p1 + d * pr.u1) {
        if (i2 - 1 > j) i2 -= 1;
      } else if (pr.p2 <= pr.p1 + 2 * d * pr.u1) {
        CStitchManager::CreatShortSide2(points, sides, i1, i2, j, d, info);
      } else if (pr.p2 <= pr.p1 + 3 * d * pr.u1) {
        CStitchManager::CreatDoubleShortSide2(points, sides, i1, i2, j, d, info);
      } else {
        CStitchManager::CreatTripleShortSide2(points, sides, i1, i2, j, d, info);
      }
    } else {
      if (pr.p2 > pr.p1 + pr.u1) {
        const int back = pr.p2 > pr.p1 + 2.5 * pr.u1 ? 2 : 1;
        if (i2 - back > j) i2 -= back;
      } else if (d >= 3 && pr.p2 < pr.p1 - 8 * pr.u1 && i2 + 1 < l2) {
        i2 += 1;
      }
    }
    // GetNextPointParallel can shrink its steps to nothing when the spacing is small, which is one
    // way a pass ends where it began.
    if (i1 == startI1 && i2 == startI2) {
      // Nothing moved: close from here rather than repeat the pass.
      Stitch(points, s1[i1], s2[i2], false, info);
      j = i2;
      break;
    }
  }
  return method == Method::Straight ? CloseStraight(points, sides, d, info, i1, i2, j)
                                    : CloseCurved(points, sides, d, info, i1, i2, j);
}

// Positions 0, step, 2 step, ... below last, and last.
std::vector<int> Marks(int last, int step) {
  // Needs a step of at least 1 to end. Marks(10, 4) is 0, 4, 8, 10, so the last interval may be
  // shorter than the others.
  std::vector<int> marks{0};
  for (long p = step; p < last; p += step) marks.push_back(static_cast<int>(p));
  marks.push_back(last);
  return marks;
}

// The reduced step of the side with fewer pixels, so that it has no more intervals than
// the other side has.
int ShorterSideStep(int last, int otherIntervals, int d, int longStep) {
  // The quotient must be strictly smaller because a remainder adds one more interval. With last =
  // 20, 8 intervals opposite and d = 4, 20 / 3 = 6 passes and 20 / 2 = 10 does not, so the step is
  // 3 and the side gets 7 intervals.
  if (d >= 2 && last / (d - 1) < otherIntervals) {
    // d - 2 would be a step of 0 here.
    if (d == 2) return 1;
    return last / (d - 2) < otherIntervals ? d - 2 : d - 1;
  }
  // This side has no more pixels than the other, so the other's own step keeps it within the limit
  // too.
  return longStep;
}

// Shares out the long side's intervals: the first r calls give q, later ones q - 1, and the
// caller's own step adds one each time. Seven intervals over three give q = 2 and r = 1, so 2, 1
// and 1 short steps plus one each make 3 + 2 + 2 = 7. With q = 0 the answer can be -1, which runs
// no steps.
int ShortCount(int q, int& r) {
  if (r > 0) {
    --r;
    return q;
  }
  return q - 1;
}

// Short stitches that walk one side ("from") while aiming at the current point of the other.
void ShortStitchRun(std::vector<PointI>& points, const PointI* from, const PointI* to,
                    const std::vector<int>& pFrom, const std::vector<int>& pTo, int& xFrom,
                    int xTo, int count, const CStitchManager::PatternInfo& info) {
  std::int32_t spare = 0;
  std::int32_t& phase = PhaseOf(info, spare);
  const int end = static_cast<int>(pFrom.size()) - 1;
  // xFrom stops at the last mark even if count asks for more.
  for (int k = 0; k < count && xFrom < end; ++k) {
    // A step dips towards the other side and comes back to the next mark, so the needle stays on
    // the side it started from and the caller crosses from the new xFrom.
    const PointI& start = from[pFrom[xFrom]];
    const PointI c = CStitchManager::ShortenLine(start, to[pTo[xTo]], phase, false);
    Stitch(points, start, c, true, info);
    ++xFrom;
    Stitch(points, c, from[pFrom[xFrom]], true, info);
  }
}

}  // namespace

// The first column is the distance between splits in pixels along the stitch, the second the kind
// that decides how splits shift from stitch to stitch. The first eight rows hold kinds 0 and 1 and
// the last four kind 2, an order the test for pattern <= 8 relies on.
const std::int32_t CStitchManager::PatternLengths[12][2] = {
    {20, 0}, {30, 0}, {40, 0}, {50, 0}, {20, 1}, {30, 1},
    {40, 1}, {50, 1}, {20, 2}, {30, 2}, {40, 2}, {50, 2},
};

// The result borrows pointers into the context's block and is for use while that block exists.
// Without a block both are null, and stitches come out as plain satin whatever the pattern.
CStitchManager::PatternInfo CStitchManager::PatternInfo::From(ICreateStitchesContext& ctx,
                                                              std::uint32_t pattern) {
  PatternInfo info;
  info.pattern = pattern;
  info.state = ctx.GetStitchManagerContext();
  info.shorteningPhase = info.state != nullptr ? &info.state->shorteningPhase : nullptr;
  return info;
}

// A pattern needs a number from 1 to 12 and a block to keep its state in. Plain satin adds p just
// when the list does not already end there, so consecutive crossings share their common point
// instead of doubling it.
void CStitchManager::CreateSatinStitch(std::vector<PointI>& points, const PointI& p,
                                       const PointI& q, bool shortStitch,
                                       const PatternInfo& info) {
  if (info.pattern != 0 && info.pattern <= kPatternCount && info.state != nullptr) {
    PatternStitchOutPut(points, p, q, shortStitch, info);
    return;
  }
  if (points.empty() || points.back() != p) points.push_back(p);
  points.push_back(q);
}

// Splits the stitch at pixels of the line from p to q. A full stitch works out its positions and
// stores them in the block; short stitches after it reuse them and leave the pattern phase alone.
void CStitchManager::PatternStitchOutPut(std::vector<PointI>& points, const PointI& p,
                                         const PointI& q, bool shortStitch,
                                         const PatternInfo& info) {
  if (info.pattern == 0 || info.pattern > kPatternCount || info.state == nullptr) {
    // No table entry: plain satin.
    if (points.empty() || points.back() != p) points.push_back(p);
    points.push_back(q);
    return;
  }
  const int n = KyvSoftware::Maths::GetPointsInLineCount(p, q);
  std::vector<PointI> line(static_cast<std::size_t>(n) + 2);
  KyvSoftware::Maths::GetPointsInLine(p, q, line.data());
  const int length = PatternLengths[info.pattern - 1][0];
  const int kind = PatternLengths[info.pattern - 1][1];
  const int h = length / 2;
  CStitchManagerContext& state = *info.state;

  if (shortStitch) {
    // Patterns 1 to 8 shift short stitches by half a length against the full stitch before them; 9
    // to 12 keep the same positions.
    const int offset = info.pattern <= 8 ? h : 0;
    // The clamp keeps the loop inside storedPositions whatever count the block holds.
    const int stored =
        std::clamp<std::int32_t>(state.storedCount, 0, CStitchManagerContext::kMaxStoredPositions);
    for (int i = 0; i < stored; ++i) {
      const long at = static_cast<long>(state.storedPositions[i]) + offset;
      // Positions are stored in ascending order, so the first one past the line ends the search.
      if (at >= n) break;
      if (at >= 0) points.push_back(line[static_cast<std::size_t>(at)]);
    }
    points.push_back(q);
    return;
  }

  const int mid = (n - 1) / 2;
  int start = mid;
  switch (kind) {
    // Kind 0 alternates between two starts. Pattern 1 on a line with n = 101 has mid 50 and h 10:
    // one stitch splits at 10, 30, 50, 70, 90 and the next, starting from 40, at 20, 40, 60, 80.
    case 0:
      if (state.patternPhase == 0) {
        start = mid;
        state.patternPhase = 1;
      } else {
        start = std::max(0, mid - h);
        state.patternPhase = 0;
      }
      break;
    // Kind 1 has the same two starts but keeps each for two stitches: phases 0 and 1 use mid, 2
    // and 3 use mid - h. A phase outside 0 to 3 counts as 0.
    case 1: {
      const std::int32_t phase =
          state.patternPhase >= 0 && state.patternPhase <= 3 ? state.patternPhase : 0;
      start = phase <= 1 ? mid : std::max(0, mid - h);
      state.patternPhase = (phase + 1) % 4;
      break;
    }
    case 2:
      start = mid;
      break;
    default:
      state.storedCount = 0;
      points.push_back(q);
      return;
  }

  std::vector<int> positions;
  // Positions before start are found walking back from it and then reversed, because both the
  // sewing and the stored list need them in order from p to q. The strict comparison leaves out
  // index 0.
  for (int k = 1; static_cast<long>(k) * length < start; ++k) positions.push_back(start - k * length);
  std::reverse(positions.begin(), positions.end());
  // Kind 2 goes as far beyond the middle as before it, so the splits are symmetrical about mid: n
  // = 100 and length 20 give 9, 29, 49, 69, 89. A line of two points or fewer gets none.
  if (kind == 2) {
    if (n - 1 > 1) {
      for (int k = 0; static_cast<long>(k) * length < mid; ++k) positions.push_back(start + k * length);
    }
  } else {
    for (long at = start; at < n - 1; at += length) positions.push_back(static_cast<int>(at));
  }
  // Cleared even when there are no splits, so later short stitches do not reuse those of an older
  // stitch.
  state.storedCount = 0;
  for (const int at : positions) {
    points.push_back(line[static_cast<std::size_t>(at)]);
    // A stitch longer than the block was made for keeps only its first positions.
    if (state.storedCount < CStitchManagerContext::kMaxStoredPositions) {
      state.storedPositions[state.storedCount++] = at;
    }
  }
  points.push_back(q);
}

// Looks for the next stitch whose line crosses the perpendiculars at both ends of the present one
// about a spacing away. Each side has its own step, so on a bend one can take more pixels than the
// other. Both indices must lie within their sides on entry, and they do not pass last1 or last2.
void CStitchManager::GetNextPointParallel(const TwoSidePixels& sides, int& i1, int& i2,
                                          int spacing) {
  const int d = std::max(spacing, 1);
  const int l1 = sides.last1;
  const int l2 = sides.last2;
  const PointI a = sides.side1[i1];
  const PointI b = sides.side2[i2];
  // With both ends on one spot there is no direction to be parallel to, and near an end there is
  // no room to search; both sides then take d pixels, stopping at their ends. Otherwise i1 + w and
  // i2 + s start within range.
  if (a == b || i1 + d > l1 || i2 + d > l2) {
    i1 = std::min(i1 + d, l1);
    i2 = std::min(i2 + d, l2);
    return;
  }
  // Perpendiculars of the current stitch through its two ends.
  const PointI v{b.y - a.y, a.x - b.x};
  const PointI a2{a.x + v.x, a.y + v.y};
  const PointI b2{b.x + v.x, b.y + v.y};
  int w = d;
  int s = d;
  // The accepted range starts at 3.4 to 4.5 for d = 4. hi grows by 0.03 a pass while lo stays, so
  // a pair that keeps swinging around the target becomes easier to accept.
  const double lo = d - 0.6;
  double hi = d + 0.5;
  int shrinks1 = 0;
  int shrinks2 = 0;
  for (int pass = 0; pass < 50; ++pass) {
    const PointI& c1 = sides.side1[i1 + w];
    const PointI& c2 = sides.side2[i2 + s];
    const double d1 = CrossingDistance(c1, c2, a, a2);
    const double d2 = CrossingDistance(c1, c2, b, b2);
    // Both crossings have to fit at once; a side that already fits keeps its step while the other
    // changes.
    if (lo < d1 && d1 < hi && lo < d2 && d2 < hi) break;
    if (d1 <= lo) {
      if (i1 + w + 1 > l1) break;
      ++w;
    } else if (d1 >= hi) {
      if (i1 + w - 1 < 0) break;  // never before the start of the side
      --w;
      // A side gives up four pixels at most, so w does not fall below d - 4. With a spacing of 4
      // an index can thus stay in place, and with less even go back, which SatinLoop meets with
      // its unmoved test and pass limit.
      if (++shrinks1 == 4) break;
    }
    if (d2 <= lo) {
      if (i2 + s + 1 > l2) break;
      ++s;
    } else if (d2 >= hi) {
      if (i2 + s - 1 < 0) break;
      --s;
      if (++shrinks2 == 4) break;
    }
    hi += 0.03;
  }
  i1 += w;
  i2 += s;
}

// Answers the point a fraction of the way from a to b, rounded to whole units, and moves phase on.
// From (0,0) to (100,0), calls starting at phase 0 give x = 65, 90, 75, 85 and then 65 again.
PointI CStitchManager::ShortenLine(const PointI& a, const PointI& b, std::int32_t& phase,
                                   bool reset) {
  if (reset) phase = 0;
  // Nothing to shorten, so no fraction is used up, although a reset has already taken effect.
  if (a == b) return a;
  // The phase can come from a block that outlives the call, so it is brought into range before it
  // indexes the table.
  if (phase < 0 || phase > 3) phase = 0;
  const double f = kShorteningLengths[phase];
  phase = (phase + 1) % 4;
  return {a.x + RoundHalfAwayFromZero(f * (static_cast<double>(b.x) - a.x)),
          a.y + RoundHalfAwayFromZero(f * (static_cast<double>(b.y) - a.y))};
}

namespace {

// The side-1 short stitches: count of them, the last aimed at S1[i1] when there are three.
void ShortSide1(std::vector<PointI>& points, const CStitchManager::TwoSidePixels& sides, int i1,
                int& i2, int previous, int& j, int spacing,
                const CStitchManager::PatternInfo& info, int count) {
  std::int32_t spare = 0;
  std::int32_t& phase = PhaseOf(info, spare);
  const int m = (i1 + previous + 1) / 2;
  // Working copies, because GetNextPointParallel moves both indices: b becomes the next i2, while
  // the caller's side 1 index stays.
  int a = i1;
  int b = i2;
  for (int rep = 0; rep < count; ++rep) {
    CStitchManager::GetNextPointParallel(sides, a, b, spacing);
    const PointI& target = rep == 2 ? sides.side1[i1] : sides.side1[m];
    // Double and triple runs restart the cycle and get 0.65, 0.9 and 0.75 in turn; a single short
    // stitch goes on from the current phase.
    const PointI c = CStitchManager::ShortenLine(sides.side2[j], target, phase,
                                                 count > 1 && rep == 0);
    Stitch(points, sides.side2[j], c, true, info);
    // The needle lands on the i2 planned before, and b is planned next, so i2 stays one step ahead
    // of j. With steps of 4 from j = 0 and i2 = 4, two short stitches end with j = 8 and i2 = 12.
    j = i2;
    Stitch(points, c, sides.side2[j], true, info);
    i2 = b;
  }
}

// Short stitches along side 1, aimed at side 2 between j and i2. Unlike in ShortSide1 no index
// runs ahead: i1 is where the needle stands on return, since the callers' next crossing starts
// from S1[i1].
void ShortSide2(std::vector<PointI>& points, const CStitchManager::TwoSidePixels& sides, int& i1,
                int i2, int j, int spacing, const CStitchManager::PatternInfo& info, int count) {
  std::int32_t spare = 0;
  std::int32_t& phase = PhaseOf(info, spare);
  const int m = (i2 + j + 1) / 2;
  int a = i1;
  int b = i2;
  for (int rep = 0; rep < count; ++rep) {
    CStitchManager::GetNextPointParallel(sides, a, b, spacing);
    const PointI& target = rep == 2 ? sides.side2[i2] : sides.side2[m];
    const PointI c = CStitchManager::ShortenLine(sides.side1[i1], target, phase,
                                                 count > 1 && rep == 0);
    Stitch(points, sides.side1[i1], c, true, info);
    i1 = a;
    Stitch(points, c, sides.side1[i1], true, info);
  }
}

}  // namespace

// Aims at side 1 while stitching along side 2, so i2 and j change for the caller and i1 does not.
void CStitchManager::CreatShortSide1(std::vector<PointI>& points, const TwoSidePixels& sides,
                                     int i1, int& i2, int previous, int& j, int spacing,
                                     const PatternInfo& info) {
  ShortSide1(points, sides, i1, i2, previous, j, spacing, info, 1);
}

void CStitchManager::CreatDoubleShortSide1(std::vector<PointI>& points, const TwoSidePixels& sides,
                                           int i1, int& i2, int previous, int& j, int spacing,
                                           const PatternInfo& info) {
  ShortSide1(points, sides, i1, i2, previous, j, spacing, info, 2);
}

void CStitchManager::CreatTripleShortSide1(std::vector<PointI>& points, const TwoSidePixels& sides,
                                           int i1, int& i2, int previous, int& j, int spacing,
                                           const PatternInfo& info) {
  ShortSide1(points, sides, i1, i2, previous, j, spacing, info, 3);
}

// Stitches along side 1 towards side 2, so i1 is what changes for the caller.
void CStitchManager::CreatShortSide2(std::vector<PointI>& points, const TwoSidePixels& sides,
                                     int& i1, int i2, int j, int spacing, const PatternInfo& info) {
  ShortSide2(points, sides, i1, i2, j, spacing, info, 1);
}

void CStitchManager::CreatDoubleShortSide2(std::vector<PointI>& points, const TwoSidePixels& sides,
                                           int& i1, int i2, int j, int spacing,
                                           const PatternInfo& info) {
  ShortSide2(points, sides, i1, i2, j, spacing, info, 2);
}

void CStitchManager::CreatTripleShortSide2(std::vector<PointI>& points, const TwoSidePixels& sides,
                                           int& i1, int i2, int j, int spacing,
                                           const PatternInfo& info) {
  ShortSide2(points, sides, i1, i2, j, spacing, info, 3);
}

// False for sides without length or points, and when the closing leaves more than a spacing
// uncovered; stitches appended until then stay in points.
bool CStitchManager::SatinStitchOutput(std::vector<PointI>& points, const TwoSidePixels& sides,
                                       int spacing, const PatternInfo& info, bool skipFirst) {
  return SatinLoop(Method::Straight, points, sides, spacing, info, skipFirst);
}

// Stricter than SatinStitchOutput: the answer is false if either side has more than a spacing left
// at the closing, and the stitches appended by then are for the caller to drop.
bool CStitchManager::SatinCurvedStitchOutput(std::vector<PointI>& points,
                                             const TwoSidePixels& sides, int spacing,
                                             const PatternInfo& info, bool skipFirst) {
  return SatinLoop(Method::Curved, points, sides, spacing, info, skipFirst);
}

// Pairs the sides by counting instead of by geometry, so their shape does not matter. Marks are
// set at even steps, the side with fewer pixels gets no more intervals than the other, and the
// surplus of the longer side becomes short stitches.
bool CStitchManager::SatinBadCurveStitchOutput(std::vector<PointI>& points,
                                               const TwoSidePixels& sides, int spacing,
                                               const PatternInfo& info, bool skipFirst) {
  const int l1 = sides.last1;
  const int l2 = sides.last2;
  if (l1 <= 0 || l2 <= 0 || sides.side1 == nullptr || sides.side2 == nullptr) return false;
  const int d = std::max(spacing, 1);
  if (l1 < l2) {
    // A side more than about four times as long takes steps of d + 1, which means fewer short
    // stitches. Against l1 = 20, l2 = 100 gives 25 and qualifies, while l2 = 80 gives 20 and does
    // not.
    const int s2 = l2 / 4 > l1 ? d + 1 : d;
    // The longer side is marked first, since its interval count limits the step of the other.
    const std::vector<int> p2 = Marks(l2, s2);
    const int n2 = static_cast<int>(p2.size()) - 1;
    const std::vector<int> p1 = Marks(l1, ShorterSideStep(l1, n2, d, s2));
    const int n1 = static_cast<int>(p1.size()) - 1;
    SatinSide2Output(points, sides.side1, sides.side2, p1, p2, n1, n2, skipFirst, info);
  } else {
    const int s1 = l1 / 4 > l2 ? d + 1 : d;
    const std::vector<int> p1 = Marks(l1, s1);
    const int n1 = static_cast<int>(p1.size()) - 1;
    const std::vector<int> p2 = Marks(l2, ShorterSideStep(l2, n1, d, s1));
    const int n2 = static_cast<int>(p2.size()) - 1;
    SatinSide1Output(points, sides.side1, sides.side2, p1, p2, n1, n2, skipFirst, info);
  }
  return true;
}

// For more intervals on side 2. A round moves side 1 by one mark and side 2 by its short steps
// plus one, so both reach their last mark together when n2 is at least n1.
void CStitchManager::SatinSide2Output(std::vector<PointI>& points, const PointI* side1,
                                      const PointI* side2, const std::vector<int>& p1,
                                      const std::vector<int>& p2, int n1, int n2, bool skipFirst,
                                      const PatternInfo& info) {
  // The counts serve as last valid marks, so they are cut to what the lists hold; an empty list
  // ends the work here.
  n1 = std::min(n1, static_cast<int>(p1.size()) - 1);
  n2 = std::min(n2, static_cast<int>(p2.size()) - 1);
  if (n1 < 0 || n2 < 0) return;
  // With n1 = 0 there is nothing to share out; q = 0 then gives no short steps, and side 2 goes on
  // one mark a round.
  const int q = n1 > 0 ? n2 / n1 : 0;
  int r = n1 > 0 ? n2 % n1 : 0;
  int x1 = 0;
  int x2 = 0;
  for (bool first = true;; first = false) {
    if (!(first && skipFirst)) Stitch(points, side1[p1[x1]], side2[p2[x2]], false, info);
    if (x1 == n1 && x2 == n2) return;
    if (x1 < n1) ++x1;
    // The needle stands on side 2 and side 1 has already moved on, so the short steps aim at the
    // mark the next crossing goes to.
    if (x2 < n2) {
      ShortStitchOutputSide2(points, side1, side2, p1, p2, x1, x2, ShortCount(q, r), info);
    }
    Stitch(points, side2[p2[x2]], side1[p1[x1]], false, info);
    if (x2 < n2) ++x2;
  }
}

// Counterpart of SatinSide2Output for more intervals on side 1. The needle reaches side 1 with the
// second crossing, so the short steps come after it and aim at the side 2 mark just left; x2 moves
// on afterwards.
void CStitchManager::SatinSide1Output(std::vector<PointI>& points, const PointI* side1,
                                      const PointI* side2, const std::vector<int>& p1,
                                      const std::vector<int>& p2, int n1, int n2, bool skipFirst,
                                      const PatternInfo& info) {
  n1 = std::min(n1, static_cast<int>(p1.size()) - 1);
  n2 = std::min(n2, static_cast<int>(p2.size()) - 1);
  if (n1 < 0 || n2 < 0) return;
  const int q = n2 > 0 ? n1 / n2 : 0;
  int r = n2 > 0 ? n1 % n2 : 0;
  int x1 = 0;
  int x2 = 0;
  for (bool first = true;; first = false) {
    if (!(first && skipFirst)) Stitch(points, side1[p1[x1]], side2[p2[x2]], false, info);
    if (x1 == n1 && x2 == n2) return;
    if (x1 < n1) ++x1;
    Stitch(points, side2[p2[x2]], side1[p1[x1]], false, info);
    if (x2 < n2) {
      ShortStitchOutputSide1(points, side1, side2, p1, p2, x1, x2, ShortCount(q, r), info);
      ++x2;
    }
  }
}

// Moves x1 alone; x2 is handed on by value as the mark to aim at.
void CStitchManager::ShortStitchOutputSide1(std::vector<PointI>& points, const PointI* side1,
                                            const PointI* side2, const std::vector<int>& p1,
                                            const std::vector<int>& p2, int& x1, int& x2,
                                            int count, const PatternInfo& info) {
  ShortStitchRun(points, side1, side2, p1, p2, x1, x2, count, info);
}

// The same run with the sides and their marks exchanged, so x2 moves and x1 is the aim.
void CStitchManager::ShortStitchOutputSide2(std::vector<PointI>& points, const PointI* side1,
                                            const PointI* side2, const std::vector<int>& p1,
                                            const std::vector<int>& p2, int& x1, int& x2,
                                            int count, const PatternInfo& info) {
  ShortStitchRun(points, side2, side1, p2, p1, x2, x1, count, info);
}

}  // namespace ShapeListObjects
