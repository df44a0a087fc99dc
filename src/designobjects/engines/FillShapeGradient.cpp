// Routing of gradient fills: only the rows of a row plan are kept, groups are sewn
// without tuck-ins, travel runs along a group's left or right edge, and groups reduced to
// a passage point are cleared out of the route.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "designobjects/engines/FillShape.h"

namespace KyvSoftware {

namespace {

// Thins the row groups of a fill and sews what is left with the needle kept to the group edges.
// The removal methods shrink groups in place and can leave a one-point group, which IsTransitGroup
// recognises and OptimizeRouteGradientFill takes out of the route. StitchGroupsOutside finds the
// groups nearest the end and start points, builds, turns and optimises the route, then hands it to
// StitchGroupsInOrderOutside. The needle position travels between methods as their returned point,
// while route, groups, travelRowStep and stitchAngle are shared members.
constexpr double kEdgeTravelLength = 40.0;

PointI LeftEnd(const ScanLineCenter& line) { return {line.x1, line.y}; }
PointI RightEnd(const ScanLineCenter& line) { return {line.x2, line.y}; }

double SquaredDistance(PointI a, PointI b) {
  const double dx = double(a.x) - b.x, dy = double(a.y) - b.y;
  return dx * dx + dy * dy;
}

// A point exactly midway counts as nearer the right end.
bool NearerLeft(const ScanLineCenter& line, int x) {
  return std::llabs(std::int64_t{line.x1} - x) < std::llabs(std::int64_t{line.x2} - x);
}

}  // namespace

// Both end rows count, so y from 10 to 14 gives 5. This relies on scanLines being ordered by y.
int FillShape::GetScanlineYRange() const {
  if (scanLines.empty()) return 0;
  return scanLines.back().y - scanLines.front().y + 1;
}

// Row y is looked up at its distance from the first scan line: with that line at y 100, row 103
// reads plan[3]. Rows beyond the plan are dropped.
void FillShape::RemoveUnusedLineFromGroupsGradient2(const std::vector<std::int32_t>& plan,
                                                    std::int32_t value) {
  travelRowStep = 2;
  if (scanLines.empty()) return;
  const std::int64_t top = scanLines.front().y;
  auto kept = [&](std::int32_t y) {
    const std::int64_t r = y - top;
    return r >= 0 && static_cast<std::size_t>(r) < plan.size() &&
           plan[static_cast<std::size_t>(r)] == value;
  };
  std::vector<ScanLineCenter> rows;
  // After a removal the same index is tested again, since another group may now stand there.
  for (int g = 0; g < groupCount;) {
    ScanLineGroup& group = groups[static_cast<std::size_t>(g)];
    rows.clear();
    for (int i = 0; i < group.lineCount; ++i)
      if (kept(group.GetScanLine(i).y)) rows.push_back(group.GetScanLine(i));
    // A group left without rows is removed if its one or two connections allow it. Otherwise it
    // stays as a link between its neighbours, reduced to the centre of its middle row: of 5 rows,
    // row 2 stays with x1 equal to x2.
    if (rows.empty()) {
      if (group.connectionCount == 2 && RemoveDualConnectedGroup(g)) continue;
      if (group.connectionCount == 1) {
        const int before = groupCount;
        RemoveSingleConnectedGroup(g);
        if (groupCount < before) continue;
      }
      if (group.lineCount > 0) {
        ScanLineCenter middle = group.GetScanLine(group.lineCount / 2);
        middle.x1 = middle.x2 = middle.centre;
        rows.push_back(middle);
      }
    }
    // The kept rows were copied out first, because the group is emptied here and refilled in
    // place.
    group.lineCount = 0;
    for (const ScanLineCenter& line : rows) group.AddScanLine(line);
    ++g;
  }
}

void FillShape::RemoveUnusedLineFromGroupsGradient(std::int32_t count, const std::int32_t* spacings) {
  travelRowStep = 2;
  RemoveUnusedLines(spacings, count);
}

// The clamp keeps slots behind the live groups out of the backup.
void FillShape::BackupScanlineGroups(std::vector<ScanLineGroup>& backup) const {
  backup.assign(groups.begin(), groups.begin() + std::clamp<std::ptrdiff_t>(groupCount, 0, std::ptrdiff_t(groups.size())));
}

// groups can grow here but doesn't shrink; slots past the backup keep their old contents and are
// hidden by groupCount.
void FillShape::RestoreScanlineGroups(const std::vector<ScanLineGroup>& backup) {
  if (groups.size() < backup.size()) groups.resize(backup.size());
  std::copy(backup.begin(), backup.end(), groups.begin());
  groupCount = static_cast<std::int32_t>(backup.size());
}

bool FillShape::IsTransitGroup(int group) const {
  if (group < 0 || group >= groupCount) return false;
  const ScanLineGroup& g = groups[static_cast<std::size_t>(group)];
  return g.lineCount == 1 && g.GetScanLine(0).x1 == g.GetScanLine(0).x2;
}

// The route enters such a node and comes straight back. Both ends of a transit group are the same
// point, so there the end values may differ. The first and last nodes lack a neighbour and never
// qualify.
bool FillShape::IsNodeDeadEnd(int node) const {
  const int count = static_cast<int>(route.size());
  if (node <= 0 || node >= count - 1) return false;
  const PathNode& before = route[static_cast<std::size_t>(node - 1)];
  const PathNode& after = route[static_cast<std::size_t>(node + 1)];
  return before.group == after.group && (before.end == after.end || IsTransitGroup(before.group));
}

// The first pass clears transit nodes, the second cuts travel to a group's other end and straight
// back. Returns the number of nodes removed.
int FillShape::OptimizeRouteGradientFill() {
  const std::size_t initial = route.size();
  auto erase = [this](std::size_t from, std::size_t count) {
    route.erase(route.begin() + static_cast<std::ptrdiff_t>(from),
                route.begin() + static_cast<std::ptrdiff_t>(from + count));
  };
  for (std::size_t l = 0; l < route.size(); ++l) {
    // The test repeats at the same place, because the node left after a cut may be a transit node
    // too.
    while (l < route.size() && route[l].group >= 0 && IsTransitGroup(route[l].group)) {
      bool removed = false;
      // A leftover mark could make this point count as the last stitched group, where sewing has
      // to finish at the end point.
      route[l].stitch = 0;
      const int group = route[l].group;
      while (l + 1 < route.size() && route[l + 1].group == group) {
        erase(l + 1, 1);
        removed = true;
      }
      while (l > 0 && route[l - 1].group == group) {
        erase(l, 1);
        --l;
        removed = true;
      }
      // The node and the one before it go, and the one after moves to l - 1, so A, T, A becomes A.
      // A dead end is never at index 0, which keeps l - 1 in range.
      if (IsNodeDeadEnd(static_cast<int>(l))) {
        erase(l - 1, 2);
        --l;
        removed = true;
      }
      if (!removed) break;
    }
  }
  for (std::size_t l = 1; l + 1 < route.size();) {
    const PathNode &a = route[l - 1], &b = route[l], &c = route[l + 1];
    // For one group, nodes (end 1, stitch 1), (end 0, stitch 0), (end 1, stitch 0) become a single
    // node (end 1, stitch 1). The mark is moved before the erase, because a, b and c refer into
    // route and erasing shifts its entries.
    if (a.group == b.group && b.group == c.group && a.end == c.end && b.stitch == 0) {
      if (a.stitch == 1) route[l + 1].stitch = 1;
      erase(l - 1, 2);
    } else {
      ++l;
    }
  }
  return static_cast<int>(initial - route.size());
}

int FillShape::DecideTieStitchType(double angle) {
  while (angle < 0) angle += 360;
  while (angle > 360) angle -= 360;
  static constexpr int kTypes[] = {6, 3, 5, 1, 7, 4, 8};
  // Sectors of 45 degrees are centred on the multiples of 45. An angle of 90 gives 112.5 / 45 =
  // 2.5, cut to 2, so i is 1 and the type is 3. Below 22.5 i is -1 and from 337.5 up it is 7; both
  // belong to the sector around 0 and give type 2.
  const int i = static_cast<int>(std::trunc((angle + 22.5) / 45)) - 1;
  return i >= 0 && i <= 6 ? kTypes[i] : 2;
}

// For 6 rows and a step of 2 the measured rows are 0, 2 and 4, and row 5 is added by
// TravelAlongEdge. A step of 0 would never end the loop, hence the minimum of 1.
PointI FillShape::StitchDownOutside(const ScanLineGroup& group, PointI at) {
  const int n = group.lineCount;
  if (n <= 0) return at;
  const int step = std::max(travelRowStep, 1);
  std::vector<int> rows{0};
  for (int f = step; f < n - 1; f += step) rows.push_back(f);
  return TravelAlongEdge(group, std::move(rows), n - 1, at);
}

PointI FillShape::StitchUpOutside(const ScanLineGroup& group, PointI at) {
  const int n = group.lineCount;
  if (n <= 0) return at;
  const int step = std::max(travelRowStep, 1);
  std::vector<int> rows{n - 1};
  // Stops short of row 0, which is handed over as the last row: 6 rows with a step of 2 give 5, 3,
  // 1 and then 0.
  for (int f = n - 1; step < f;) {
    f -= step;
    rows.push_back(f);
  }
  return TravelAlongEdge(group, std::move(rows), 0, at);
}

// The side is chosen on the measured rows only; the last row is sewn but left out of
// the measure.
PointI FillShape::TravelAlongEdge(const ScanLineGroup& group, std::vector<int> rows, int lastRow,
                                  PointI at) {
  // Both sums start at the needle, so the way to the first row counts too. Squaring favours even
  // legs: one leg of 10 costs 100, two of 5 cost 50.
  double left = 0, right = 0;
  PointI l = at, r = at;
  for (int f : rows) {
    const PointI nl = LeftEnd(group.GetScanLine(f)), nr = RightEnd(group.GetScanLine(f));
    left += SquaredDistance(l, nl);
    right += SquaredDistance(r, nr);
    l = nl;
    r = nr;
  }
  // rows must not be empty, which both callers ensure. In a one-row group the last row is already
  // listed and isn't sewn twice.
  if (rows.back() != lastRow) rows.push_back(lastRow);
  const bool useLeft = left < right;
  for (int f : rows) {
    const PointI to = useLeft ? LeftEnd(group.GetScanLine(f)) : RightEnd(group.GetScanLine(f));
    RotateStitchInShape(at.x, at.y, to.x, to.y, kEdgeTravelLength);
    at = to;
  }
  return at;
}

PointI FillShape::StitchPointToGroupEndOutside(int group, int line, int end) {
  if (group < 0 || group >= groupCount) return startPoint;
  const ScanLineGroup& g = groups[static_cast<std::size_t>(group)];
  const int n = g.lineCount;
  if (n <= 0) return startPoint;
  const int step = std::max(travelRowStep, 1);
  ScanLineGroup part;
  if (end == 1) {
    for (int f = 0; f <= line && f < n; f += step) part.AddScanLine(g.GetScanLine(f));
    return StitchUpOutside(part, startPoint);
  }
  std::vector<int> rows;
  // Counting from the last row makes sure that row is picked whatever the step; adding in reverse
  // keeps part ordered from top to bottom.
  for (int f = n - 1; f >= std::max(line, 0); f -= step) rows.push_back(f);
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) part.AddScanLine(g.GetScanLine(*it));
  return StitchDownOutside(part, startPoint);
}

// The entry side is the one nearer the needle, so the exit side follows from the row count and the
// caller must go on from the returned point.
PointI FillShape::StitchOneGroupNoTuckIn(const ScanLineGroup& group, int end, PointI at) {
  const int n = group.lineCount;
  if (n <= 0) return at;
  const bool fromBottom = end == 0;
  const ScanLineCenter& first = group.GetScanLine(fromBottom ? n - 1 : 0);
  const bool startRight = !NearerLeft(first, at.x);
  const PointI to = startRight ? RightEnd(first) : LeftEnd(first);
  RotateStitchInShape(at.x, at.y, to.x, to.y, kEdgeTravelLength);
  const ScanLineCenter last = SewRows(group, fromBottom, startRight);
  // Rows alternate; the last row runs leftwards when it starts on the right.
  const bool lastFromRight = startRight != ((n - 1) % 2 == 1);
  // Starting on the right with 4 rows, the rows run left, right, left, right, and the needle ends
  // at the right end.
  return lastFromRight ? LeftEnd(last) : RightEnd(last);
}

// The exit side is fixed first and the start side worked out backwards from it. Rows alternate, so
// an odd count starts opposite the finish and an even count on the same side: 3 rows ending left
// start right.
PointI FillShape::StitchOneGroupNoTuckInPreferedFinish(const ScanLineGroup& group, PointI exit, int end,
                                                      PointI at) {
  const int n = group.lineCount;
  if (n <= 0) return exit;
  const bool fromBottom = end != 1;
  const ScanLineCenter& start = group.GetScanLine(fromBottom ? n - 1 : 0);
  const ScanLineCenter& finish = group.GetScanLine(fromBottom ? 0 : n - 1);
  const bool finishLeft = NearerLeft(finish, exit.x);
  const bool startLeft = n % 2 == 1 ? !finishLeft : finishLeft;
  const bool otherEndNearer = startLeft ? !NearerLeft(start, at.x) : NearerLeft(start, at.x);
  // With the needle nearer the wrong end, the start row is sewn once across to the required side
  // before the regular rows begin there.
  if (otherEndNearer) {
    const PointI other = startLeft ? RightEnd(start) : LeftEnd(start);
    RotateStitchInShape(at.x, at.y, other.x, other.y, kEdgeTravelLength);
    RotateStitchPattern(other.x, start.y, startLeft ? start.x1 : start.x2, start.y, -1, -1);
  }
  SewRows(group, fromBottom, !startLeft);
  return finishLeft ? LeftEnd(finish) : RightEnd(finish);
}

void FillShape::StitchLastGroupOutside(int group, int end, int endLine, PointI at) {
  if (group < 0 || group >= groupCount) return;
  const ScanLineGroup& g = groups[static_cast<std::size_t>(group)];
  const int n = g.lineCount;
  if (n <= 0) return;
  // Sewn from the top, a group ends at its last row, and from the bottom at row 0, so an end line
  // there needs no split. From the bottom, row 1 counts as near enough.
  if ((end == 1 && endLine > n - 2) || (end != 1 && endLine <= 1)) {
    StitchOneGroupNoTuckInPreferedFinish(g, endPoint, end, at);
    return;
  }
  // With 10 rows and endLine 4, upper holds rows 0 to 3 and lower rows 4 to 9. From the top, upper
  // is sewn, lower's edge is followed down to row 9, and lower is sewn upwards to finish on row 4.
  // From the bottom the order is mirrored and the finish is on row 3.
  const int split = std::clamp(endLine, 0, n);
  ScanLineGroup upper, lower;
  for (int i = 0; i < n; ++i) (i < split ? upper : lower).AddScanLine(g.GetScanLine(i));
  if (end == 1) {
    at = StitchOneGroupNoTuckIn(upper, 1, at);
    at = StitchDownOutside(lower, at);
    StitchOneGroupNoTuckInPreferedFinish(lower, endPoint, 0, at);
  } else {
    at = StitchOneGroupNoTuckIn(lower, end, at);
    at = StitchUpOutside(upper, at);
    StitchOneGroupNoTuckInPreferedFinish(upper, endPoint, end == 0 ? 1 : 0, at);
  }
}

void FillShape::StitchGroupsInOrderOutside(int /*unused1*/, int endLine, int /*unused2*/, PointI at) {
  const std::size_t count = route.size();
  if (count < 2) return;
  // Without a marked node, last stays at the final index, which the sewing loop below doesn't
  // reach.
  std::size_t last = count - 1;
  for (std::size_t i = count; i-- > 0;) {
    if (route[i].stitch == 1) {
      last = i;
      break;
    }
  }
  // A step to another group adds no stitch here; the next call goes on from at.
  for (std::size_t i = 0; i + 1 < count; ++i) {
    const PathNode entry = route[i], next = route[i + 1];
    if (entry.group < 0 || entry.group >= groupCount) continue;
    const ScanLineGroup& group = groups[static_cast<std::size_t>(entry.group)];
    if (entry.stitch == 1) {
      if (i == last)
        StitchLastGroupOutside(entry.group, entry.end, endLine, at);
      else
        at = StitchOneGroupNoTuckIn(group, entry.end, at);
    } else if (next.group == entry.group && next.end != entry.end) {
      at = entry.end == 1 ? StitchDownOutside(group, at) : StitchUpOutside(group, at);
    }
  }
}

// The route is built outwards from the end group, so that this group is sewn last. The first two
// nodes may be examined only after the optimisation, which can change them.
void FillShape::StitchGroupsOutside(int angle) {
  stitchAngle = angle;
  if (groupCount <= 0) return;
  int endGroup = 0, endLine = 0, endHalf = 1;
  FindClosestGroupLine(endPoint, endGroup, endLine, endHalf);
  int startGroup = 0, startLine = 0, startHalf = 1;
  FindClosestGroupLine(startPoint, startGroup, startLine, startHalf);
  GetInitialRoute(endGroup, endHalf);
  if (startGroup != endGroup || startHalf != endHalf) AdjustRouteForStartEndPosition(startGroup, startHalf);
  OptimizeRouteGradientFill();
  PointI at;
  // If the route opens by crossing its first group, that node is dropped and the lead runs
  // straight to the other end, instead of to one end and back.
  if (route.size() < 2 || route[0].stitch == 1 || route[1].group != route[0].group) {
    at = StitchPointToGroupEndOutside(startGroup, startLine, startHalf);
  } else {
    route.erase(route.begin());
    at = StitchPointToGroupEndOutside(startGroup, startLine, startHalf == 0 ? 1 : 0);
  }
  StitchGroupsInOrderOutside(0, endLine, 0, at);
  route.clear();
}

// Sews no lead from the start point: the route is cut to begin at its first marked node, and the
// caller receives the point where sewing begins and the tie type. Without groups it returns false
// and leaves both outputs untouched.
bool FillShape::StitchGroupsOutside(int angle, PointI& firstPoint, int& tieType) {
  stitchAngle = angle;
  if (groupCount <= 0) return false;
  int endGroup = 0, endLine = 0, endHalf = 1;
  FindClosestGroupLine(endPoint, endGroup, endLine, endHalf);
  int startGroup = 0, startLine = 0, startHalf = 1;
  FindClosestGroupLine(startPoint, startGroup, startLine, startHalf);
  GetInitialRoute(endGroup, endHalf);
  if (startGroup != endGroup || startHalf != endHalf) AdjustRouteForStartEndPosition(startGroup, startHalf);
  OptimizeRouteGradientFill();
  ScanLineCenter start{};
  const auto stitched = std::find_if(route.begin(), route.end(), [](const PathNode& n) { return n.stitch == 1; });
  const ScanLineGroup* group = nullptr;
  int row = 0;
  if (stitched != route.end()) {
    route.erase(route.begin(), stitched);
    if (route.front().group >= 0 && route.front().group < groupCount) {
      group = &groups[static_cast<std::size_t>(route.front().group)];
      row = route.front().end == 1 ? 0 : group->lineCount - 1;
    }
  } else if (startGroup >= 0 && startGroup < groupCount) {
    group = &groups[static_cast<std::size_t>(startGroup)];
    row = startLine;
  }
  if (group != nullptr && row >= 0 && row < group->lineCount) start = group->GetScanLine(row);
  const PointI s = LeftEnd(start);
  // firstPoint is handed out turned, while s goes on unturned, because RotateStitch turns the
  // points itself.
  firstPoint = TurnBack(s);
  // A stitch angle of 90 gives 270 here and so type 4.
  tieType = DecideTieStitchType(360.0 - stitchAngle);
  StitchGroupsInOrderOutside(0, endLine, 0, s);
  route.clear();
  return true;
}

}  // namespace KyvSoftware
