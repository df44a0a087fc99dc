/*
 * Walks a pixel line along a shape's outline and on inwards, marking discs of half the spacing as
 * covered on a bitmap so that later parts keep their distance. GetScanLines comes first, as it
 * sets the bitmap size and moves everything to the bitmap's origin; the bitmap must then be filled
 * and CreateSubsectionPixels called before anything is marked. MarkPixelsForOutlinePath covers the
 * outline and may shorten it, and FindFurtherPath extends a copy of it. That path records pixels
 * walked forward and back, and the sections describe its runs by path index.
 */
#include "designobjects/specialityfills/ContourSpiralFill.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "designobjects/engines/FillShape.h"
#include "maths/FastPixelLookup.h"
#include "maths/Rounding.h"

namespace KyvSoftware {

using CommonTypes::PointI;

namespace {

// Indexed by sign of x + 3 * sign of y + 4. A step (1, 0) gives index 5 and so direction 6, up,
// which lies to its left. Index 4, no step, gives 8, which the users take modulo 8.
constexpr int kStartingSection[9] = {3, 4, 5, 2, 8, 6, 1, 0, 7};

int Sign(int v) { return (v > 0) - (v < 0); }

// A quarter turn to the right with y pointing down: (1, 0) becomes (0, 1).
PointI Turned(const PointI& p) { return {-p.y, p.x}; }

}  // namespace

int CContourSpiralFill::StartingSection(const PointI& from, const PointI& to) {
  return kStartingSection[Sign(to.x - from.x) + 3 * Sign(to.y - from.y) + 4];
}

// Outside the bitmap counts as free, so probes may reach over its edge. Inside, covered pixels and
// pixels outside the shape both block.
bool CContourSpiralFill::IsFree(const PointI& p) const {
  if (p.x < 0 || p.y < 0 || p.x >= bitmapSize.width || p.y >= bitmapSize.height) return true;
  return bitmap[static_cast<std::size_t>(p.y) * static_cast<std::size_t>(bitmapSize.width) +
                static_cast<std::size_t>(p.x)] == kFree;
}

void CContourSpiralFill::Mark(const PointI& p, int value) {
  if (p.x < 0 || p.y < 0 || p.x >= bitmapSize.width || p.y >= bitmapSize.height) return;
  bitmap[static_cast<std::size_t>(p.y) * static_cast<std::size_t>(bitmapSize.width) + static_cast<std::size_t>(p.x)] =
      value;
}

// Arc k spans the eighth of the circle from direction k to k + 1, so with the direction left of a
// step as first, the four arcs form the half circle ahead of that step.
void CContourSpiralFill::MarkFrontHalfCircle(const PointI& centre, int first, int value) {
  for (int k = first; k < first + 4; ++k)
    for (const PointI& q : arcs[k % 8]) Mark({centre.x + q.x, centre.y + q.y}, value);
}

bool CContourSpiralFill::GetScanLines(const std::vector<PointI>& points, const std::vector<std::int32_t>& pointTypes,
                                      const std::vector<std::int32_t>& sizes) {
  auto chains = GetShapePixelOnKyvOrBezierCurve(points, pointTypes, sizes);
  outlinePixels = std::move(chains.first);
  contourSizes = std::move(chains.second);
  if (contourSizes.empty() || points.empty()) return false;
  const int n = std::min<int>(contourSizes[0], static_cast<int>(outlinePixels.size()));
  if (n <= 0) return false;
  // Indices outside the caller's points act as 0.
  const auto at = [&](std::int32_t index) {
    return points[index >= 0 && static_cast<std::size_t>(index) < points.size() ? static_cast<std::size_t>(index) : 0];
  };

  // The chain is handled as closed, with its last pixel repeating the first: only n - 1 pixels are
  // searched and rotated, and the repeat is written anew afterwards.
  if (startIndex != 0 && n >= 2) {
    Maths::CFastPixelLookup lookup;
    lookup.SetPoints(outlinePixels.data(), n - 1);
    const int nearest = lookup.GetNearestPoint(at(startIndex));
    std::rotate(outlinePixels.begin(), outlinePixels.begin() + nearest, outlinePixels.begin() + (n - 1));
    outlinePixels[static_cast<std::size_t>(n - 1)] = outlinePixels[0];
  }

  if (!Maths::GetScanLinesToFillPolygon(outlinePixels, contourSizes, scanLines, Maths::eScanLineGapTwo)) return false;

  int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
  for (int i = 0; i < n; ++i) {
    left = std::min(left, outlinePixels[static_cast<std::size_t>(i)].x);
    right = std::max(right, outlinePixels[static_cast<std::size_t>(i)].x);
    top = std::min(top, outlinePixels[static_cast<std::size_t>(i)].y);
    bottom = std::max(bottom, outlinePixels[static_cast<std::size_t>(i)].y);
  }
  // Leaves a margin of one spacing on every side of the first contour: x from 100 to 199 with
  // spacing 30 gives width 99 + 60 + 1 = 160 and origin 70, so the leftmost pixel lands at 30. The
  // sums are in 64 bits because right - left alone can exceed an int.
  const std::int64_t m = spacing;
  const std::int64_t width = std::int64_t{right} - left + 2 * m + 1, height = std::int64_t{bottom} - top + 2 * m + 1;
  if (width <= 0 || height <= 0 || width * height > kMaxBitmapPixels) return false;
  origin = {static_cast<int>(left - m), static_cast<int>(top - m)};
  bitmapSize = {static_cast<int>(width), static_cast<int>(height)};

  // From here on all coordinates are relative to origin; MakeStitchPoints adds it back.
  Maths::OffsetScanLines(scanLines, -origin.x, -origin.y);
  for (PointI& p : outlinePixels) p = {p.x - origin.x, p.y - origin.y};
  startPoint = {at(startIndex).x - origin.x, at(startIndex).y - origin.y};
  endPoint = {at(endIndex).x - origin.x, at(endIndex).y - origin.y};
  return true;
}

// Computes one eighth of the circle and gets the rest by mirroring and quarter turns. With spacing
// 30, r is 15 and f is 11: arc 0 runs from (15, 0) to (11, 11) and arc 1 from there to (0, 15).
// The pixel order inside an arc matters, as GetNextDirection reads only its second half.
void CContourSpiralFill::CreateSubsectionPixels() {
  const int r = static_cast<int>(std::floor(spacing * 0.5));
  const int f = Maths::RoundHalfAwayFromZero(std::sqrt(2.0) * r * 0.5);
  std::vector<PointI> list{{f, f}};
  for (int h = f - 1; h >= 0; --h)
    list.push_back({Maths::RoundHalfAwayFromZero(std::sqrt(double(r) * r - double(h) * h)), h});
  std::reverse(list.begin(), list.end());
  arcs[0] = list;
  arcs[1].clear();
  for (auto it = list.rbegin(); it != list.rend(); ++it) arcs[1].push_back({it->y, it->x});
  for (int k = 2; k < 8; ++k) {
    arcs[k].clear();
    for (const PointI& p : arcs[k - 2]) arcs[k].push_back(Turned(p));
  }
}

// Probes start on the disc's rim and go four steps beyond: with spacing 30 from (15, 0) to (19, 0)
// and from (11, 11) to (15, 15). GetNextDirection reads the first two of each direction.
void CContourSpiralFill::SetupProbingPoints() {
  const int h = static_cast<int>(std::floor(spacing * 0.5));
  const int g = Maths::RoundHalfAwayFromZero(0.7071067811865476 * h);
  probes[0].clear();
  probes[1].clear();
  for (int i = 0; i < 5; ++i) {
    probes[0].push_back({h + i, 0});
    probes[1].push_back({g + i, g + i});
  }
  for (int k = 2; k < 8; ++k) {
    probes[k].clear();
    for (const PointI& p : probes[k - 2]) probes[k].push_back(Turned(p));
  }
}

void CContourSpiralFill::SetInDiscPixelValue(const PointI* points, int count, int value) {
  for (int i = 0; i < count; ++i) {
    // The first pixel has no step leading to it; A equals B there, and arcs 0 to 3 are marked.
    const PointI& A = points[i > 0 ? i - 1 : 0];
    const PointI& B = points[i];
    const int dx = Sign(B.x - A.x), dy = Sign(B.y - A.y);
    if (dx == 0 || dy == 0) {
      MarkFrontHalfCircle(B, StartingSection(A, B), value);
    } else {
      // A diagonal step turns as two axis steps through the corner pixel M.
      const PointI M{A.x + (dx + dy) / 2, A.y + (dy - dx) / 2};
      // A step (1, 1) goes through A + (1, 0), first right and then down; a step (1, -1) goes
      // through A + (0, -1), first up and then right.
      MarkFrontHalfCircle(M, StartingSection(A, M), value);
      MarkFrontHalfCircle(B, StartingSection(M, B), value);
    }
  }
}

// Shortens the outline in place on a cut, so the path has to be copied from it afterwards. With
// 500 pixels and spacing 30 the test for a cut starts at i = 470, and a cut there keeps 471
// pixels.
void CContourSpiralFill::MarkPixelsOnDisc(std::vector<PointI>& outline) {
  bool cut = false;
  int n = static_cast<int>(outline.size());
  for (int i = 1; i < n; ++i) {
    const PointI& p = outline[static_cast<std::size_t>(i)];
    const int g = StartingSection(outline[static_cast<std::size_t>(i - 1)], p);
    bool lastArc = false;
    for (int k = g; k < g + 4 && !lastArc; ++k) {
      for (const PointI& a : arcs[k % 8]) {
        const PointI q{p.x + a.x, p.y + a.y};
        if (q.x < 0 || q.y < 0 || q.x >= bitmapSize.width || q.y >= bitmapSize.height) continue;
        int& value = bitmap[static_cast<std::size_t>(q.y) * static_cast<std::size_t>(bitmapSize.width) +
                            static_cast<std::size_t>(q.x)];
        // Arc g starts left of the step, so arc g + 2 is the one that begins straight ahead.
        if (n - i <= spacing && value == kCovered && k == g + 2) {
          // The way straight ahead meets the circle round the start: the outline stops here.
          cut = true;
          n = i + 1;
          lastArc = true;
        }
        value = cut ? kFree : kCovered;
      }
    }
  }
  outline.resize(static_cast<std::size_t>(n));
}

void CContourSpiralFill::MarkPixelsForOutlinePath(std::vector<PointI>& outline) {
  if (outline.empty()) return;
  // Arcs 0 to 3 and 4 to 7 together close the full circle round the start. An outline of one or
  // two pixels gets nothing more.
  MarkFrontHalfCircle(outline[0], 0, kCovered);
  MarkFrontHalfCircle(outline[0], 4, kCovered);
  const int n = static_cast<int>(outline.size());
  if (n > 2) {
    SetInDiscPixelValue(outline.data() + n / 2, n - n / 2, kCovered);
    MarkPixelsOnDisc(outline);
  }
}

// Tries the left side first and then turns right by eighths, up to 135 degrees right of the last
// step; straight back is not tried. The first open way wins, so the walk stays close to the
// covered area on its left.
int CContourSpiralFill::GetNextDirection(int s, const PointI& P, bool lookFurther) const {
  for (int i = s; i < s + 6; ++i) {
    const int d = i % 8;
    const PointI N{P.x + xOffset[d], P.y + yOffset[d]};
    if (!IsFree({N.x + probes[d][0].x, N.y + probes[d][0].y}) || !IsFree({N.x + probes[d][1].x, N.y + probes[d][1].y}))
      continue;
    if (lookFurther) {
      // This half arc adjoins direction d on its left and is tested two steps ahead, so the walk
      // needs room beside its probe as well.
      const std::vector<PointI>& arc = arcs[(d + 7) % 8];
      bool free = true;
      for (std::size_t j = arc.size() / 2; j < arc.size() && free; ++j)
        free = IsFree({P.x + 2 * xOffset[d] + arc[j].x, P.y + 2 * yOffset[d] + arc[j].y});
      if (!free) continue;
    }
    // IsFree lets pixels outside the bitmap pass, so the target itself is checked here.
    if (N.x < 0 || N.y < 0 || N.x >= bitmapSize.width || N.y >= bitmapSize.height) continue;
    return d;
  }
  return -1;
}

// path collects the pixels in walking order, retraced ones included, while stack holds just the
// track from the start to the present pixel E. Sections hold indices into path, so each change at
// its end must be matched in last and in the open section.
void CContourSpiralFill::FindFurtherPath(std::vector<PointI>& path) {
  std::vector<PointI> stack = path;
  sections.assign(1, Section{0, -1, -1, -1, 0});
  int cur = 0;
  SetupProbingPoints();
  if (path.size() <= 1) return;

  const auto complete = [&](int j) {
    return j >= 0 && j + 1 < static_cast<int>(sections.size()) && sections[static_cast<std::size_t>(j)].IsComplete() &&
           sections[static_cast<std::size_t>(j) + 1].IsComplete();
  };
  const auto erase = [&](int j) { sections.erase(sections.begin() + j); };
  // Joins a run with the branch at its tip when both their forward and return parts meet: {100,
  // 200, 260, 360} and {200, 230, 230, 260} become {100, 230, 230, 360}.
  const auto M1 = [&](int j) {
    if (!complete(j)) return;
    Section& x = sections[static_cast<std::size_t>(j)];
    Section& y = sections[static_cast<std::size_t>(j) + 1];
    if (y.b == y.c && x.b == y.a && x.c == y.d) {
      y.a = x.a;
      y.d = x.d;
      erase(j);
    }
  };
  // The same join for a follower that need not turn on a single index. The earlier section is
  // kept, so index j stays valid for the caller.
  const auto M3 = [&](int j) {
    if (!complete(j)) return;
    Section& x = sections[static_cast<std::size_t>(j)];
    const Section& y = sections[static_cast<std::size_t>(j) + 1];
    if (x.b == y.a && x.c == y.d) {
      x.b = y.b;
      x.c = y.c;
      erase(j + 1);
    }
  };
  const auto M4 = [&](int j) {
    if (!complete(j)) return;
    Section& x = sections[static_cast<std::size_t>(j)];
    const Section& y = sections[static_cast<std::size_t>(j) + 1];
    if (y.b == y.c && x.b == y.a && x.c == y.d) {
      x.b = x.c = y.b;
      erase(j + 1);
    }
  };
  const auto section = [&](int j) -> Section& { return sections[static_cast<std::size_t>(j)]; };

  int last = static_cast<int>(path.size()) - 1;
  PointI E = path[static_cast<std::size_t>(last)];
  PointI prev = path[static_cast<std::size_t>(last) - 1];
  // Branches of fewer steps than this are dropped from the path; with stitch length 40 that means
  // up to 39.
  const int limit = std::max(20, stitchLength);
  bool back = false;
  int Z = 0;
  // Every forward step covers at least the free pixel its probe found, and every step
  // back undoes one forward step, so the walk is bounded by the bitmap; the budget only
  // keeps a damaged state from running on.
  std::int64_t budget = 4 * (static_cast<std::int64_t>(bitmap.size()) + static_cast<std::int64_t>(path.size())) + 16;

  while (budget-- > 0) {
    // Z is 0 on the first run and counts the steps of a branch from 1. The further look is left
    // out while backing out and during a branch's first four steps.
    const int d = GetNextDirection(StartingSection(prev, E), E, !back && (Z > 4 || Z == 0));
    prev = E;
    if (d >= 0) {
      if (E != path[static_cast<std::size_t>(last)]) {
        path.push_back(E);
        ++last;
      }
      if (back) {
        // A new branch starts from the track being walked back.
        M1(cur + 1);
        const int b = section(cur).b, c = section(cur).c;
        // Finds the forward index of the pixel reached on the way back. With b = c = 500 and last
        // = 520, s is 480: the open run now ends at 480, the tip becomes the complete section
        // {480, 500, 500, 520}, and the new branch starts at 520.
        const int s = b + c - last;
        if (s == 0 && cur == 0) {
          section(0).d = last;
          return;
        }
        section(cur).c = -1;
        section(cur).b = s;
        // Two open forward pieces in a row are one run, so they are joined before the sections
        // after them are added.
        if (cur > 0 && section(cur - 1).c == -1 && section(cur - 1).d == -1 && section(cur - 1).b == section(cur).a) {
          section(cur - 1).b = s;
          erase(cur);
          --cur;
        }
        if (!(s == c && c == last)) {
          sections.insert(sections.begin() + cur + 1, Section{s, b, c, last, 0});
          M1(cur + 1);
        }
        sections.push_back(Section{last, -1, -1, -1, 0});
        cur = static_cast<int>(sections.size()) - 1;
        Z = 1;
      } else if (Z > 0) {
        ++Z;
      }
      const PointI N{E.x + xOffset[d], E.y + yOffset[d]};
      // Covers the half circle ahead of the new pixel. Nothing in the walk frees it again, even
      // when the branch is taken out of path, so the same pocket is not entered twice.
      MarkFrontHalfCircle(N, (d + 6) % 8, kCovered);
      E = N;
      path.push_back(N);
      stack.push_back(N);
      ++last;
      back = false;
      continue;
    }

    if (stack.size() < 2 || E == path[0]) break;
    if (Z < 1) {
      if (back && E != path[static_cast<std::size_t>(last)]) {
        if (last - section(cur).c == section(cur).b - section(cur).a) {
          erase(cur);
          int k = cur - 1;
          while (k >= 0 && section(k).d != -1) --k;
          cur = k >= 0 ? k : cur - 1;
          if (cur >= 0) section(cur).c = last;
        }
        path.push_back(E);
        ++last;
      }
      // The first failure after a forward step is the tip, where the forward run ends and the
      // return begins.
      if (!back) section(cur).b = section(cur).c = last;
    } else {
      if (Z < limit && last > 0) {
        // A short branch is taken back out of the path instead of being walked back.
        path.pop_back();
        --last;
        --Z;
        Section& s = section(cur);
        if (s.b == s.c && s.b != -1) {
          --s.b;
          --s.c;
        }
      } else if (E != path[static_cast<std::size_t>(last)]) {
        path.push_back(E);
        ++last;
      }
      if (!back) section(cur).b = section(cur).c = last;
    }
    if (cur < 0) cur = 0;

    {
      const int a = section(cur).a, b = section(cur).b, c = section(cur).c;
      // The return is complete once it is as long as the forward run: with a = 520 and b = c = 600
      // this holds at last = 680. A branch trimmed away entirely has all indices equal and is
      // removed.
      if (b - a <= last - c) {
        section(cur).d = last;
        if (a == last && b == last && c == last && cur > 0) {
          erase(cur);
          --cur;
        }
        // Looks for the nearest earlier run that is still open, whose own return starts at this
        // index. Open runs without length are closed on the way.
        for (int k = cur; k >= 0; --k) {
          Section& s = section(k);
          if (s.d != -1) continue;
          if (s.a != s.b) {
            cur = k;
            break;
          }
          s.c = s.d = s.a;
        }
        section(cur).c = last;
        M3(cur);
      }
    }
    E = stack[stack.size() - 2];
    stack.pop_back();
    back = true;
  }

  // Ending.
  if (!back) {
    // The walk ended on a forward step, so the open run gets its tip here.
    section(cur).b = section(cur).c = last;
    M4(cur);
  }
  if (E != path[static_cast<std::size_t>(last)]) {
    path.push_back(E);
    ++last;
  }
  section(0).d = last;
}

}  // namespace KyvSoftware
