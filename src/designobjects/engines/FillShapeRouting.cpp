// Routing through the groups of the fill engine and sewing their rows: a depth-first
// route from the group nearest the end point, turned to begin at the group nearest the
// start point; each group gets a tuck-in under its first rows, back-and-forth pattern
// rows and a travel to the next group; the last group ends at the end point.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numeric>
#include <utility>
#include <vector>

#include "designobjects/engines/FillShape.h"
#include "fundamentals/ThreadScratch.h"
#include "maths/Angles.h"
#include "maths/Rounding.h"

namespace KyvSoftware {

using Maths::RoundHalfAwayFromZero;

namespace {

// Plans an order through the connected groups and turns it into needle points. StitchGroups finds
// the groups nearest the end and start points, has GetInitialRoute and FindNextNode build a closed
// route, and lets AdjustRouteForStartEndPosition put a lead before it. StitchGroupsInOrder then
// reads neighbouring nodes in pairs: a marked node sews its group, an unmarked one travels along
// or between groups. Stitches end up in RotateStitch, which turns them and appends them to
// needlePoints. In a node, end 1 means row 0 of the group and end 0 its last row.
constexpr double kDegreesToRadians = Maths::kDegreesToRadiansNineDecimals;
// Starting value of the search for the nearest span: spans at this distance or farther are not
// picked.
constexpr double kNoSpanNearer = 1000.0;
// A row end stitch is added where the next row starts within this distance.
constexpr std::int64_t kRowEndDistance = 10;

// Rows skipped by the tuck-in and by the travel to the start, by span count.
int SkipCount(int n) {
  if (n >= 6) return 3;
  if (n >= 4) return 2;
  if (n == 3) return 1;
  return 0;
}

PointI CentreOf(const ScanLineCenter& line) { return {line.centre, line.y}; }

// Gives the two ends of a group different keys: group 3 has 1003 for end 1 and -1003 for the
// other. The stitch mark plays no part.
std::int64_t RouteKey(const PathNode& node) {
  return node.end == 1 ? std::int64_t{node.group} + 1000 : -std::int64_t{node.group} - 1000;
}

// Repeatedly cuts the stretch from the first to the last entry of the smallest key
// that occurs more than once, so that the route passes no group end twice.
// The working lists of a route's loop cutting, kept on the thread.
struct LoopScratch {
  std::vector<std::size_t> present;
  std::vector<std::pair<std::int64_t, std::size_t>> byKey;
  static constexpr std::size_t kKeptBytes = std::size_t{1} << 16;
  // Counts capacity rather than size, because clearing a vector keeps its memory.
  std::size_t HeldBytes() const {
    return present.capacity() * sizeof(std::size_t) + byKey.capacity() * sizeof(std::pair<std::int64_t, std::size_t>);
  }
};

// The last entry of a repeated key survives along with what follows it. With ends A, B, C, B, D
// the stretch B, C goes and A, B, D remains. A round that finds a repeat removes at least one
// entry, so the loop ends.
void RemoveRouteLoops(std::vector<PathNode>& nodes) {
  const ThreadScratch<LoopScratch> scratch;
  std::vector<std::size_t>& present = scratch->present;  // indices of the nodes kept, in order
  present.resize(nodes.size());
  std::iota(present.begin(), present.end(), std::size_t{0});
  std::vector<std::pair<std::int64_t, std::size_t>>& byKey = scratch->byKey;
  byKey.reserve(nodes.size());
  for (;;) {
    byKey.clear();
    for (std::size_t i : present) byKey.emplace_back(RouteKey(nodes[i]), i);
    // Pairs with equal keys sort by index, so k marks the first occurrence in the route and m the
    // last.
    std::sort(byKey.begin(), byKey.end());
    std::size_t k = 0;
    while (k + 1 < byKey.size() && byKey[k].first != byKey[k + 1].first) ++k;
    if (k + 1 >= byKey.size()) break;
    std::size_t m = k + 1;
    while (m + 1 < byKey.size() && byKey[m + 1].first == byKey[k].first) ++m;
    // present stays in rising order through the cuts, which is what allows the binary search.
    const auto from = std::lower_bound(present.begin(), present.end(), byKey[k].second);
    present.erase(from, std::lower_bound(from, present.end(), byKey[m].second));
  }
  if (present.size() == nodes.size()) return;
  // present rises, so each kept node moves down or stays.
  for (std::size_t w = 0; w < present.size(); ++w) nodes[w] = nodes[present[w]];
  nodes.resize(present.size());
}

// The way to the start is worked out for every fill on every core at once.
struct LeadScratch {
  std::vector<PathNode> lead;
  static constexpr std::size_t kKeptBytes = std::size_t{1} << 16;
  std::size_t HeldBytes() const { return lead.capacity() * sizeof(PathNode); }
};

// The route search's own stack, kept on the thread.
struct SearchFrame {
  // atEnd is the end of the node where the walk stands now, next the link to try next, and
  // entryEnd the end of this node from which the latest child was entered. The walk returns to
  // entryEnd when that child is done.
  int parent, node, atEnd, next, entryEnd;
};
struct SearchScratch {
  std::vector<SearchFrame> frames;
  static constexpr std::size_t kKeptBytes = std::size_t{1} << 16;
  std::size_t HeldBytes() const { return frames.capacity() * sizeof(SearchFrame); }
};

struct SplitScratch {
  ScanLineGroup upper, lower;
  static constexpr std::size_t kKeptBytes = std::size_t{1} << 16;
  std::size_t HeldBytes() const { return (upper.lines.capacity() + lower.lines.capacity()) * sizeof(ScanLineCenter); }
};

}  // namespace

double FillShape::FindClosestGroupLine(PointI point, int& group, int& line, int& topHalf) const {
  double best = kNoSpanNearer;
  group = 0;
  line = 0;
  topHalf = 1;
  for (int g = 0; g < groupCount; ++g) {
    const ScanLineGroup& candidate = groups[static_cast<std::size_t>(g)];
    for (int i = 0; i < candidate.lineCount; ++i) {
      const ScanLineCenter& span = candidate.GetScanLine(i);
      const double dy = double(span.y) - point.y;
      double d = std::fabs(dy);
      if (point.x < span.x1 || point.x > span.x2) {
        const double dx = std::min(std::fabs(double(span.x1) - point.x), std::fabs(double(span.x2) - point.x));
        d = std::sqrt(dy * dy + dx * dx);
      }
      if (d < best) {
        best = d;
        group = g;
        line = i;
        // The middle row counts as top: of 5 rows, 0 to 2 give 1, and 3 and 4 give 0.
        topHalf = candidate.lineCount / 2 >= i ? 1 : 0;
      }
    }
  }
  return best;
}

void FillShape::StitchGroups(int angle, int spacing, bool checkEndDistance) {
  stitchAngle = angle;
  if (groupCount <= 0) return;
  int endGroup = 0, endLine = 0, endHalf = 1;
  const double endDistance = FindClosestGroupLine(endPoint, endGroup, endLine, endHalf);
  // Nothing is sewn if the end point lies more than six spacings from the nearest span; a spacing
  // of 5 allows 30.
  if (checkEndDistance && endDistance > double(spacing) * 4 * 1.5) return;
  // GetRouteInsideShape reads this flag while travels are sewn. It is set after the early returns
  // and cleared at the end, so it doesn't carry over into the next fill.
  endDistanceChecked = checkEndDistance;
  int startGroup = 0, startLine = 0, startHalf = 1;
  FindClosestGroupLine(startPoint, startGroup, startLine, startHalf);
  GetInitialRoute(endGroup, endHalf);
  if (startHalf != endHalf || startGroup != endGroup) AdjustRouteForStartEndPosition(startGroup, startHalf);
  // The route would cross its first group right away. Dropping that node and flipping startHalf
  // sends the lead straight to the far end, so the needle doesn't run to one end and back.
  if (route.size() >= 2 && route[0].stitch == 0 && route[1].group == route[0].group) {
    route.erase(route.begin());
    startHalf = startHalf == 0 ? 1 : 0;
  }
  StitchPointToGroupEnd(startGroup, startLine, startHalf);
  StitchGroupsInOrder(0, endLine, 0);
  route.clear();
  endDistanceChecked = false;
}

// The route starts and closes at the given end of the group, with that group's own sewing placed
// after the visits to its neighbours. A lone group with end 1 gives (1, unmarked), (0, marked),
// (1, unmarked): travel down, then sew upwards. An invalid group leaves the route empty.
void FillShape::GetInitialRoute(int group, int end) {
  route.clear();
  route.reserve(50);
  if (group < 0 || group >= groupCount) return;
  const int other = end == 0 ? 1 : 0;
  route.push_back({group, end, 0});
  FindNextNode(group, group, end);
  if (!(route.back() == PathNode{group, other, 1})) route.push_back({group, other, 1});
  route.push_back({group, end, 0});
}

// Appends the visits to the groups reachable from node. Say the walk stands at end 1 of group 0,
// and end 0 of that group joins end 1 of group 1. It appends group 0 end 0, group 1 end 1, group 1
// end 0 marked, group 1 end 1, then group 0 end 0 again. The visited and sideToggle marks already
// in the groups steer the walk, and it changes them.
void FillShape::FindNextNode(int parent, int node, int atEnd) {
  if (node < 0 || node >= groupCount) return;
  // The search walks the links depth first on its own stack. A group may be entered
  // again after a neighbour of it was found visited; the budget bounds such re-entries
  // on pathological link tables.
  using Frame = SearchFrame;
  // For 10 groups this allows 176 entries, the first one included.
  std::int64_t budget = 16 * std::int64_t{groupCount} + 16;
  const ThreadScratch<SearchScratch> scratch;
  std::vector<Frame>& stack = scratch->frames;
  stack.clear();
  auto append = [this](PathNode entry) {
    if (route.empty() || !(route.back() == entry)) route.push_back(entry);
  };
  auto enter = [&](int from, int to, int end) {
    groups[static_cast<std::size_t>(to)].visited = 1;
    stack.push_back({from, to, end, 0, 0});
    --budget;
  };
  enter(parent, node, atEnd);
  while (!stack.empty()) {
    bool descended = false;
    for (;;) {
      Frame& frame = stack.back();
      ScanLineGroup& current = groups[static_cast<std::size_t>(frame.node)];
      if (frame.next >= current.connectionCount) break;
      const std::size_t i = static_cast<std::size_t>(frame.next++);
      const int child = current.connectedGroup[i], entryEnd = current.connectedAtTop[i];
      if (child < 0 || child >= groupCount) continue;
      ScanLineGroup& next = groups[static_cast<std::size_t>(child)];
      if (child == frame.parent || next.sideToggle == 1) continue;
      // A visited neighbour isn't entered from here, but clearing this group's own mark lets
      // another neighbour enter it again.
      if (next.visited == 1) {
        current.visited = 0;
        continue;
      }
      if (budget <= 0) continue;
      const int childEnd = next.FindConnectedPosition(frame.node);
      append({frame.node, entryEnd, 0});
      // Leaving by the other end means the group has been crossed, so its toggle flips. While the
      // toggle is 1, the test above keeps the group from being entered.
      if (entryEnd != frame.atEnd) {
        current.sideToggle ^= 1;
        frame.atEnd = entryEnd;
      }
      append({child, childEnd, 0});
      // Has to be stored before enter, whose push_back may move the stack and invalidate frame.
      frame.entryEnd = entryEnd;
      enter(frame.node, child, childEnd);
      descended = true;
      break;
    }
    if (descended) continue;
    const Frame done = stack.back();
    stack.pop_back();
    // The root is its own parent and is left out here; GetInitialRoute adds its sewing.
    if (done.node != done.parent) {
      // Sewn on the way back: from the far end towards the end where the parent joins.
      ScanLineGroup& current = groups[static_cast<std::size_t>(done.node)];
      const int joined = current.FindConnectedPosition(done.parent);
      const int far = joined == 0 ? 1 : 0;
      // If the route already stands at the far end, that node gets the mark, which avoids a second
      // node at the same place.
      if (!route.empty() && route.back().group == done.node && route.back().end == far)
        route.back().stitch = 1;
      else
        append({done.node, far, 1});
      append({done.node, joined, 0});
      current.visited = 1;
    }
    // Puts the walk back where it left the parent, so the parent's next link is followed from a
    // known end.
    if (!stack.empty()) append({stack.back().node, stack.back().entryEnd, 0});
  }
}

// The route is closed, so the lead from the start group can run either way round. The shorter way
// is copied without marks, followed by the travel up to the first marked node; cutting the loops
// then leaves the direct way.
void FillShape::AdjustRouteForStartEndPosition(int group, int end) {
  const std::size_t n = route.size();
  if (n == 0) return;
  auto matches = [&](const PathNode& e) { return e.group == group && e.end == end; };
  // first counts steps from the front and after counts them from the back. If the start end isn't
  // found, first stays below after, so the backward copy is taken.
  std::size_t first = n < 2 ? 0 : n - 1;
  for (std::size_t i = 0; i + 1 < n; ++i) {
    if (matches(route[i])) {
      first = i;
      break;
    }
  }
  std::size_t after = n;
  for (std::size_t i = n; i-- > 0;) {
    if (matches(route[i])) {
      after = n - 1 - i;
      break;
    }
  }
  const ThreadScratch<LeadScratch> scratch;
  std::vector<PathNode>& lead = scratch->lead;
  lead.clear();
  auto copy = [&](const PathNode& e) { lead.push_back({e.group, e.end, 0}); };
  // Going back from first, the nodes are copied in reverse; otherwise they are copied forwards
  // from the last match to the end of the route.
  if (first < after) {
    for (std::size_t i = first; i >= 1; --i) copy(route[i]);
  } else {
    for (std::size_t i = n - 1 - after; i < n; ++i) copy(route[i]);
  }
  std::size_t stop = 1;
  while (stop < n && route[stop].stitch != 1) ++stop;
  lead.insert(lead.end(), route.begin() + 1, route.begin() + static_cast<std::ptrdiff_t>(stop));
  if (stop < n) route.erase(route.begin(), route.begin() + static_cast<std::ptrdiff_t>(stop));
  // The first marked node goes in last. RemoveRouteLoops keeps the last of repeated entries, so
  // this mark can't be cut while an earlier pass through the same end can.
  lead.push_back(route.front());
  route.erase(route.begin());
  RemoveRouteLoops(lead);
  route.insert(route.begin(), lead.begin(), lead.end());
}

// End 1 of an empty group falls back to lastLine, because there is no row 0 to read.
PointI FillShape::GroupEndPosition(const ScanLineGroup& group, int end) {
  if (end == 1 && group.lineCount > 0) return CentreOf(group.GetScanLine(0));
  return CentreOf(group.lastLine);
}

PointI FillShape::GroupEndPosition(int group, int end) const {
  if (group < 0 || group >= groupCount) return {0, 0};
  return GroupEndPosition(groups[static_cast<std::size_t>(group)], end);
}

// Moves from on to the target, so that successive calls form one connected run.
void FillShape::Travel(PointI& from, PointI to) {
  RotateStitchInShape(from.x, from.y, to.x, to.y, kTravelLength);
  from = to;
}

// The run begins at the start point. The first leg goes SkipCount rows beyond the nearest row, and
// later legs advance by the travel step.
void FillShape::StitchPointToGroupEnd(int group, int line, int toTop) {
  if (group < 0 || group >= groupCount) return;
  const ScanLineGroup& g = groups[static_cast<std::size_t>(group)];
  const int n = g.lineCount;
  if (n == 0) return;
  const int k = SkipCount(n), step = std::max(travelRowStep, 1);
  int f = std::clamp(line, 0, n - 1);
  PointI at = startPoint;
  if (toTop == 1) {
    if (k < f) {
      f -= k;
      Travel(at, CentreOf(g.GetScanLine(f)));
    }
    while (step < f) {
      f -= step;
      Travel(at, CentreOf(g.GetScanLine(f)));
    }
    Travel(at, CentreOf(g.GetScanLine(0)));
  } else {
    for (f += k; f < n - 1; f += step) Travel(at, CentreOf(g.GetScanLine(f)));
    Travel(at, CentreOf(g.GetScanLine(n - 1)));
  }
}

void FillShape::StitchGroupsInOrder(int /*unused1*/, int endLine, int /*unused2*/) {
  if (route.empty()) return;
  // Just the last marked node is sewn so that it finishes at the end point. Without a mark, last
  // is an index the loop below doesn't reach.
  std::size_t last = route.size() - 1;
  for (std::size_t i = route.size(); i-- > 0;) {
    if (route[i].stitch == 1) {
      last = i;
      break;
    }
  }
  for (std::size_t i = 0; i + 1 < route.size(); ++i) {
    const PathNode entry = route[i], next = route[i + 1];
    if (entry.group < 0 || entry.group >= groupCount) continue;
    const ScanLineGroup& group = groups[static_cast<std::size_t>(entry.group)];
    if (entry.stitch == 1) {
      // A group that isn't last is sewn towards the position of the next node, which decides the
      // side where its rows end.
      if (i == last)
        StitchLastGroup(entry.group, entry.end, endLine);
      else
        StitchOneGroup(group, GroupEndPosition(next.group, next.end), entry.end);
    } else if (next.group != entry.group || next.end == entry.end) {
      // A change of group is a travel from centre to centre; RotateStitchInShape keeps it inside
      // the area where it can.
      PointI at = GroupEndPosition(entry.group, entry.end);
      Travel(at, GroupEndPosition(next.group, next.end));
    } else if (entry.end == 1) {
      StitchDown(group);
    } else {
      StitchUp(group);
    }
  }
}

void FillShape::StitchDown(const ScanLineGroup& group) {
  const int n = group.lineCount;
  if (n == 0) return;
  const int step = std::max(travelRowStep, 1);
  PointI at = CentreOf(group.GetScanLine(0));
  // For 6 rows and a step of 2 the run goes from row 0 to 2, 4 and 5.
  for (int f = step; f < n - 1; f += step) Travel(at, CentreOf(group.GetScanLine(f)));
  Travel(at, CentreOf(group.GetScanLine(n - 1)));
}

void FillShape::StitchUp(const ScanLineGroup& group) {
  const int n = group.lineCount;
  if (n == 0) return;
  const int step = std::max(travelRowStep, 1);
  PointI at = CentreOf(group.GetScanLine(n - 1));
  // For 6 rows and a step of 2 the run goes from row 5 to 3, 1 and 0. Testing step < f keeps the
  // index above 0 inside the loop.
  for (int f = n - 1; step < f;) {
    f -= step;
    Travel(at, CentreOf(group.GetScanLine(f)));
  }
  Travel(at, CentreOf(group.GetScanLine(0)));
}

// Sews the tuck-in, the rows and the travel to next, in that order, as each part starts where the
// one before ended. The side is judged on the entry row. With next on the left, 3 rows start right
// and 4 rows start left, and both end left. An empty group adds no stitches.
PointI FillShape::StitchOneGroup(const ScanLineGroup& group, PointI next, int fromTop) {
  const int n = group.lineCount;
  if (n == 0) return next;
  const bool top = fromTop != 0;
  const ScanLineCenter& reference = group.GetScanLine(top ? 0 : n - 1);
  const bool left = std::llabs(std::int64_t{reference.x1} - next.x) < std::llabs(std::int64_t{reference.x2} - next.x);
  const bool odd = n % 2 == 1;
  // Rows start on the side that makes the last row end on the side of next.
  const bool startRight = left == odd;
  TuckIn(group, !top, startRight);
  const ScanLineCenter last = SewRows(group, !top, startRight);
  PointI at{left ? last.x1 : last.x2, last.y};
  Travel(at, next);
  return next;
}

void FillShape::StitchLastGroup(int group, int fromTop, int endLine) {
  if (group < 0 || group >= groupCount) return;
  const ScanLineGroup& g = groups[static_cast<std::size_t>(group)];
  const int n = g.lineCount;
  if (n == 0) return;
  const int line = std::clamp(endLine, 0, n - 1);
  // Whole-group sewing already ends at or next to the end line in these cases, so splitting would
  // bring nothing.
  if ((fromTop == 1 && line > n - 2) || (fromTop != 1 && line <= 1)) {
    StitchOneGroup(g, endPoint, fromTop);
    return;
  }
  // Split at the span nearest the end point, so that sewing ends there. The halves are
  // read only up to their counts, so the thread's halves of the last fill serve again.
  const ThreadScratch<SplitScratch> split;
  ScanLineGroup& upper = split->upper;
  ScanLineGroup& lower = split->lower;
  upper.Reset();
  lower.Reset();
  for (int i = 0; i < n; ++i) (i < line ? upper : lower).AddScanLine(g.GetScanLine(i));
  const PointI middle = CentreOf(g.GetScanLine(line));
  if (fromTop == 1) {
    StitchOneGroup(upper, middle, 1);
    StitchDown(lower);
    StitchOneGroup(lower, endPoint, 0);
  } else {
    StitchOneGroup(lower, middle, fromTop);
    StitchUp(upper);
    StitchOneGroup(upper, endPoint, 1);
  }
}

// The tuck-in runs from the centre of the entry row to a point under rows still to be sewn, and on
// to the corner where SewRows begins. bottom and right must therefore match the arguments given to
// SewRows.
void FillShape::TuckIn(const ScanLineGroup& group, bool bottom, bool right) {
  const int n = group.lineCount;
  if (n == 0) return;
  const int k = SkipCount(n);
  const ScanLineCenter& base = group.GetScanLine(bottom ? n - 1 : 0);
  const PointI corner{right ? base.x2 : base.x1, base.y};
  // From the farthest of the skipped spans towards the entry span, the first point
  // from which the corner is reached inside the area.
  // At most three skipped spans (SkipCount), so the tries fit a fixed array.
  std::array<int, 4> tries{};
  std::size_t count = 0;
  // From the top, a skip of 3 tries rows 3, 2 and 1. From the bottom of 8 rows it tries 4, 5 and
  // 6. With no skip the entry row itself is used.
  if (!bottom) {
    if (k == 0) tries[count++] = 0;
    for (int j = k; j >= 1; --j) tries[count++] = j;
  } else if (k <= 1) {
    tries[count++] = n - 1 - k;
  } else {
    for (int j = n - 1 - k; j <= n - 2; ++j) tries[count++] = j;
  }
  PointI target{};
  for (std::size_t t = 0; t < count; ++t) {
    const ScanLineCenter& s = group.GetScanLine(tries[t]);
    // The target lies halfway between the centre and the chosen end: centre 50 and x2 80 give 65.
    // If no try sees the corner, the last one is used.
    const std::int64_t sum = right ? std::int64_t{s.centre} + s.x2 : std::int64_t{s.x1} + s.centre;
    target = {static_cast<std::int32_t>(sum >> 1), s.y};
    if (CheckLineInShape(target, corner, 1)) break;
  }
  PointI at = CentreOf(base);
  Travel(at, target);
  Travel(at, corner);
}

void FillShape::TopTuckInRight(const ScanLineGroup& group) { TuckIn(group, false, true); }
void FillShape::TopTuckInLeft(const ScanLineGroup& group) { TuckIn(group, false, false); }
void FillShape::BottomTuckInRight(const ScanLineGroup& group) { TuckIn(group, true, true); }
void FillShape::BottomTuckInLeft(const ScanLineGroup& group) { TuckIn(group, true, false); }

// Rows change direction one by one, so the end side follows from the row count: starting right, an
// odd count ends left and an even count right. An empty group returns a zero line.
ScanLineCenter FillShape::SewRows(const ScanLineGroup& group, bool fromBottom, bool startRight) {
  const int n = group.lineCount;
  if (n == 0) return {};
  auto row = [&](int r) -> const ScanLineCenter& { return group.GetScanLine(fromBottom ? n - 1 - r : r); };
  for (int r = 0; r < n; ++r) {
    const ScanLineCenter& span = row(r);
    const bool right = startRight != (r % 2 == 1);
    const int from = right ? span.x2 : span.x1, to = right ? span.x1 : span.x2;
    if (r + 1 < n) {
      const ScanLineCenter& next = row(r + 1);
      // The next row starts on the side where this one ends, so its x1 follows a leftward row and
      // its x2 a rightward one.
      RotateStitchPattern(from, span.y, to, span.y, right ? next.x1 : next.x2, next.y);
    } else {
      RotateStitchPattern(from, span.y, to, span.y, -1, -1);
    }
  }
  return row(n - 1);
}

// The end side in these names isn't passed on: StartTopRightEndBottomLeft and
// StartTopRightEndBottomRight make the same call, and the row count decides between them.
ScanLineCenter FillShape::StartTopRightEndBottomLeft(const ScanLineGroup& g) { return SewRows(g, false, true); }
ScanLineCenter FillShape::StartTopLeftEndBottomRight(const ScanLineGroup& g) { return SewRows(g, false, false); }
ScanLineCenter FillShape::StartBottomRightEndTopLeft(const ScanLineGroup& g) { return SewRows(g, true, true); }
ScanLineCenter FillShape::StartBottomLeftEndTopRight(const ScanLineGroup& g) { return SewRows(g, true, false); }
ScanLineCenter FillShape::StartTopLeftEndBottomLeft(const ScanLineGroup& g) { return SewRows(g, false, false); }
ScanLineCenter FillShape::StartTopRightEndBottomRight(const ScanLineGroup& g) { return SewRows(g, false, true); }
ScanLineCenter FillShape::StartBottomLeftEndTopLeft(const ScanLineGroup& g) { return SewRows(g, true, false); }
ScanLineCenter FillShape::StartBottomRightEndTopRight(const ScanLineGroup& g) { return SewRows(g, true, true); }

// Walks from a towards f and sets a needle point at each set pattern pixel, leaving out f itself.
// o holds the x of the last needle point, or a if there is none yet. The pair (-1, -1) for nx and
// ny means that no row follows.
void FillShape::RotateStitchPattern(int a, int patternY, int f, int y, int nx, int ny) {
  int o = a;
  const int direction = f > a ? 1 : -1;
  auto needle = [&](int x) {
    RotateStitch(o, patternY, x, y, kRowLength);
    o = x;
  };
  // A row within the pattern's bitmap is read from its bytes, a clear byte passed over at
  // once: needle points lie far apart along a row.
  const Graphics::BWMap* map = a != f ? &pattern->Bitmap() : nullptr;
  const int low = std::min(a, f), high = std::max(a, f);
  // Direct reading needs the whole row inside the bitmap and its last byte inside the buffer.
  // Otherwise GetPointInPattern is asked pixel by pixel.
  if (map != nullptr && patternY >= 0 && low >= 0 && static_cast<std::uint32_t>(patternY) < map->height &&
      static_cast<std::uint32_t>(high) < map->width &&
      std::uint64_t{static_cast<std::uint32_t>(patternY)} * map->bytesPerRow + (static_cast<std::uint32_t>(high) >> 3) <
          map->bits.size()) {
    const std::uint8_t* row = map->bits.data() + std::size_t{static_cast<std::uint32_t>(patternY)} * map->bytesPerRow;
    // The highest bit is the leftmost pixel: x 10 is in byte 1, shifted by 5.
    auto set = [row](int x) { return ((row[x >> 3] >> (7 - (x & 7))) & 1) != 0; };
    if (direction > 0) {
      for (int x = a; x != f;) {
        // A jump needs a byte boundary and at least 8 pixels left, so x can land on f but not
        // beyond it, where x != f would never end the loop.
        if ((x & 7) == 0 && f - x >= 8 && row[x >> 3] == 0) {
          x += 8;
          continue;
        }
        if (set(x)) needle(x);
        ++x;
      }
    } else {
      for (int x = a; x != f;) {
        // Going left, a byte is entered at its last pixel: from x 23 a clear byte 2 leads to x 15.
        if ((x & 7) == 7 && x - f >= 8 && row[x >> 3] == 0) {
          x -= 8;
          continue;
        }
        if (set(x)) needle(x);
        --x;
      }
    }
  } else {
    for (int x = a; x != f; x += direction)
      if (pattern->GetPointInPattern(x, patternY) != 0) needle(x);
  }
  if (nx == -1 && ny == -1) {
    RotateStitch(o, y, f, y, kRowLength);
    return;
  }
  if (shortRowEndStitch) {
    const std::int64_t dy = std::int64_t{y} - ny;
    // Squared distances to the next row's start: toNext from this row's end, toEnd from the last
    // needle point across to the row end and down by the row gap.
    const std::int64_t toNext = (std::int64_t{f} - nx) * (std::int64_t{f} - nx) + dy * dy;
    const std::int64_t toEnd = (std::int64_t{f} - o) * (std::int64_t{f} - o) + dy * dy;
    const std::int64_t limit = kRowEndDistance * kRowEndDistance;
    if (toNext >= limit) {
      RotateStitch(o, y, f, y, kRowLength);
      o = f;
    } else if (toEnd >= limit) {
      // The next row starts close to this row's end: stop where the circle of that
      // distance round the next start crosses this row, unless that is too near.
      const double v = std::sqrt(double(limit - dy * dy));
      const int beyond = RoundHalfAwayFromZero(nx + v), before = RoundHalfAwayFromZero(nx - v);
      auto qualifies = [&](int c) {
        return std::min(o, f) < c && c < std::max(o, f) && std::llabs(std::int64_t{c} - o) > 9;
      };
      const bool useBeyond = qualifies(beyond), useBefore = qualifies(before);
      if (useBeyond || useBefore) {
        int stop = useBeyond ? beyond : before;
        if (useBeyond && useBefore)
          stop = std::llabs(std::int64_t{beyond} - o) > std::llabs(std::int64_t{before} - o) ? beyond : before;
        RotateStitch(o, y, stop, y, kRowLength);
        o = f;
      }
    }
  }
  // Where no row-end stitch was added, this link runs straight from the last needle point to the
  // next row's start.
  RotateStitchInShape(o, y, nx, ny, kRowLength);
}

// Turns p about rotationCentre: at 90 degrees round (0, 0), the point (10, 0) becomes (0, 10). The
// sine and cosine are cached in members although the method is const, so calls on one object must
// not overlap between threads.
PointI FillShape::TurnBack(PointI p) const {
  // Every needle point turns by the same angle: its sine and cosine are kept.
  if (stitchAngle != turnAngle) {
    const double radians = stitchAngle * kDegreesToRadians;
    turnSine = std::sin(radians);
    turnCosine = std::cos(radians);
    turnAngle = stitchAngle;
  }
  const double s = turnSine, c = turnCosine;
  const double cx = rotationCentre.x, cy = rotationCentre.y;
  const double dx = p.x - cx, dy = p.y - cy;
  return {RoundHalfAwayFromZero(cx + c * dx - s * dy), RoundHalfAwayFromZero(cy + c * dy + s * dx)};
}

// Appends the stitch to needlePoints, with the start left out when it equals the last needle
// point, so connected stitches share that point. needleMaxLengths grows in step, one length per
// point.
void FillShape::RotateStitch(int x1, int y1, int x2, int y2, double maxLength) {
  PointI from{x1, y1}, to{x2, y2};
  if (stitchAngle > 0) {
    // A stitch mostly starts where the one before ended: that point is turned already.
    const bool again = turnedValid && from == turnedFrom && stitchAngle == turnedAngle &&
                       rotationCentre == turnedCentre;
    from = again ? turnedTo : TurnBack(from);
    // Keeps the unturned end beside its turned form. Angle and centre are stored too, so a change
    // of either makes the next call turn its start afresh.
    turnedFrom = to;
    to = TurnBack(to);
    turnedTo = to;
    turnedAngle = stitchAngle;
    turnedCentre = rotationCentre;
    turnedValid = true;
  }
  if (needlePoints.empty() || !(needlePoints.back() == from)) {
    needlePoints.push_back(from);
    needleMaxLengths.push_back(maxLength);
  }
  needlePoints.push_back(to);
  needleMaxLengths.push_back(maxLength);
}

// For whole angles this agrees with the test in RotateStitch, so the start point is turned in the
// same cases as the needle points.
PointI FillShape::RotateStartPoint() const { return stitchAngle < 1 ? startPoint : TurnBack(startPoint); }

}  // namespace KyvSoftware
