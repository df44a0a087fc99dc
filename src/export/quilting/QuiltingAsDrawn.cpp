/*
 * Turns the visible paths under a root node into stitch lines and draws a preview of them. Each
 * curve is transformed to document pixels and becomes one part; a direction can bring the
 * outermost part to the front, and the sequence starts at the first part with points, then goes on
 * to whichever remaining end is nearest. Reordering therefore only matters before sequencing.
 * Breaking up a line thins its pixels to stitches but keeps its first and last point, so the joins
 * between lines stay where the sequence put them. Its working memory belongs to the thread, so
 * different lines can be broken up on several threads at once.
 */
#include "export/quilting/QuiltingAsDrawn.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "draw/Node.h"
#include "draw/NodeIterator.h"
#include "draw/PathBase.h"
#include "fundamentals/WorkPool.h"
#include "maths/PixelLineCorners.h"
#include "maths/PlanarGeometry.h"
#include "maths/PolyBezierFlattening.h"

namespace KyvSoftware::RorodIdev::ExportQuilting {

using CommonTypes::PointF;

namespace {

// 100 m in document units: far beyond any machine, well inside the int range.
constexpr float kLargestCoordinate = 1.0e6f;
// All parts of one drawing together; past it further sections are left out, so that a
// drawing of countless huge curves cannot exhaust memory (about 512 MB of points).
constexpr std::size_t kLargestTotalPixels = std::size_t{1} << 26;

// Most source points one stitch may span, and the distance a stitch may stray from them.
constexpr int kLongestStep = 20;
// Read only by the static_assert in StitchFollowsLine, whose test is written as whole steps along
// the axes. Another value within the asserted range changes nothing; one outside it stops the
// build until that test is rewritten.
constexpr double kLargestDeviation = 1.5;

// Empty for a point that is not finite or lies too far out. The test has to come before the casts,
// because converting a float outside the integer's range is undefined.
optional<PointI> ToDocumentPixel(const CMatrix3x3& m, const PointF& p) {
  const PointF q = m.Transform(p);
  if (!std::isfinite(q.x) || !std::isfinite(q.y) || std::fabs(q.x) > kLargestCoordinate ||
      std::fabs(q.y) > kLargestCoordinate)
    return {};
  // std::round rounds halves away from zero.
  return PointI{static_cast<std::int32_t>(std::round(q.x)), static_cast<std::int32_t>(std::round(q.y))};
}

// Appends a section whole or not at all: one unusable point, an unexpected point count or too
// little budget leaves both points and budget as they were. Later sections are still tried, so a
// smaller one may fit where a larger did not.
void AppendSection(const CMatrix3x3& m, const PathSection& section, std::vector<PointI>& points,
                   std::size_t& budget) {
  const auto& [source, kind] = section;
  const std::size_t count = kind == PathCurveType::Cubic ? 4 : (kind == PathCurveType::Line ? 2 : 0);
  if (count == 0 || source.size() != count) return;
  std::vector<PointI> ends;
  for (const PointF& p : source) {
    const optional<PointI> q = ToDocumentPixel(m, p);
    if (!q) return;
    ends.push_back(*q);
  }
  if (kind == PathCurveType::Cubic) {
    // The bound is checked before flattening, so that an oversized curve is never expanded. The
    // negated comparison also turns away a bound that is not a number.
    const double bound = Maths::PolyBezierPixelBound(ends);
    if (!(bound <= Maths::kPixelLineBudget) || bound > static_cast<double>(budget)) return;
    const std::vector<PointI> flat = Maths::PolyBezierToPolyline(ends, true, false);
    // The min keeps the unsigned budget from wrapping round to a huge value should the polyline
    // come out longer than its bound.
    budget -= std::min(budget, flat.size());
    points.insert(points.end(), flat.begin(), flat.end());
  } else {
    // A pixel line has one pixel for each step along its longer axis, plus the first: from (0,0)
    // to (5,-3) that is max(5, 3) + 1 = 6.
    const std::int64_t steps = std::max(std::llabs(std::int64_t{ends[1].x} - ends[0].x),
                                        std::llabs(std::int64_t{ends[1].y} - ends[0].y)) + 1;
    if (static_cast<double>(steps) > Maths::kPixelLineBudget || static_cast<std::size_t>(steps) > budget) return;
    budget -= static_cast<std::size_t>(steps);
    ForEachBresenhamPixel(ends[0], ends[1], [&](PointI p) { points.push_back(p); });
  }
}

double Distance(const PointI& a, const PointI& b) { return Maths::DistanceBetween2Points(a, b); }

// Whether every source point from..from + count - 1 lies within the allowed deviation of
// the integer line from anchor to target; line holds that line's pixels afterwards.
bool StitchFollowsLine(const std::vector<PointI>& source, std::size_t from, std::size_t count, PointI anchor,
                       PointI target, std::vector<PointI>& line) {
  // The halving search in FindStitches can get down to a probe of 0, which must count as a failure
  // and not as a stitch that covers nothing.
  if (count == 0) return false;
  line.clear();
  ForEachBresenhamPixel(anchor, target, [&line](PointI p) { line.push_back(p); });
  // Integer points lie within 1.5 of each other exactly when they are at most one apart
  // along each axis (a distance of at most the square root of 2; the next is that of 3).
  static_assert(kLargestDeviation >= 1.4143 && kLargestDeviation < 1.732);
  const auto near = [](const PointI& a, const PointI& b) {
    return std::llabs(std::int64_t{a.x} - b.x) <= 1 && std::llabs(std::int64_t{a.y} - b.y) <= 1;
  };
  // The line takes one step along its longer axis at every pixel: only the pixels at most
  // one step from a point's place along that axis can be near it.
  const std::int64_t dx = std::int64_t{target.x} - anchor.x;
  const std::int64_t dy = std::int64_t{target.y} - anchor.y;
  const bool alongX = std::llabs(dy) < std::llabs(dx);
  const std::int64_t step = alongX ? (dx < 0 ? -1 : 1) : (dy < 0 ? -1 : 1);
  const auto last = static_cast<std::int64_t>(line.size()) - 1;
  for (std::size_t j = from; j < from + count; ++j) {
    const PointI& p = source[j];
    // The index in line at which the point would lie. From anchor (10,4) to target (4,6) the line
    // runs along x with step -1, so the point (7,5) has place 3 and only line[2] to line[4] are
    // compared. A point well before the anchor or past the target leaves the loop no index and
    // fails.
    const std::int64_t place = (alongX ? std::int64_t{p.x} - anchor.x : std::int64_t{p.y} - anchor.y) * step;
    bool found = false;
    for (std::int64_t k = std::max<std::int64_t>(place - 1, 0); k <= std::min(place + 1, last) && !found; ++k)
      found = near(p, line[static_cast<std::size_t>(k)]);
    if (!found) return false;
  }
  return true;
}

}  // namespace

std::vector<PointI> BresenhamLine(PointI a, PointI b) {
  std::vector<PointI> line;
  ForEachBresenhamPixel(a, b, [&](PointI p) { line.push_back(p); });
  return line;
}

// Replaces the points and everything derived from them together; an empty list leaves the ends and
// bounds unset. minEnd and maxEnd are the line's two end points ordered by LessXY, not the
// extremes of all its points.
void PixelPart::SetPoints(std::vector<PointI> list) {
  points = std::move(list);
  minEnd.reset();
  maxEnd.reset();
  bounds.reset();
  if (points.empty()) return;
  const PointI& first = points.front();
  const PointI& last = points.back();
  const bool firstSmaller = !CommonTypes::LessXY(last, first);
  minEnd = firstSmaller ? first : last;
  maxEnd = firstSmaller ? last : first;
  RectI box{first.x, first.y, first.x, first.y};
  for (const PointI& p : points) {
    box.left = std::min(box.left, p.x);
    box.top = std::min(box.top, p.y);
    box.right = std::max(box.right, p.x);
    box.bottom = std::max(box.bottom, p.y);
  }
  bounds = box;
}

// Gives one part per curve that has sections, in the order the nodes are visited. A part can have
// no points when all its sections were left out; the later steps pass over such parts. The pixel
// budget is shared by the whole tree, so early curves can use up what later ones need.
std::vector<PixelPart> ExtractPixelPartsFromRootNode(const CNode* root) {
  std::vector<PixelPart> parts;
  if (root == nullptr) return parts;
  std::size_t budget = kLargestTotalPixels;
  for (const CNode& node : NodeRangeC(*root)) {
    if (!node.IsPathNode()) continue;
    const auto* path = dynamic_cast<const CPathBase*>(&node);
    if (path == nullptr || !path->GetLine().m_visible) continue;
    const CMatrix3x3 m = node.GetCTM();
    for (std::size_t c = 0; c < path->GetCurveCount(); ++c) {
      const BrokenUpCurve sections = path->BreakupCurveAtIndex(c);
      if (sections.empty()) continue;
      std::vector<PointI> points;
      for (const PathSection& section : sections) AppendSection(m, section, points, budget);
      // Drops only neighbouring repeats, such as the pixel where one section ends and the next
      // begins. A closed curve of more than one pixel keeps its equal first and last points, by
      // which StitchInSequence recognises it.
      points.erase(std::unique(points.begin(), points.end()), points.end());
      parts.emplace_back(std::move(points));
    }
  }
  return parts;
}

// Swaps the part reaching furthest left or right into first place and leaves the others where they
// are, except the former first, which takes the vacated place. On a tie the earlier part wins.
// Other directions return the list unchanged.
std::vector<PixelPart> ReorderPixelParts(std::vector<PixelPart>&& parts, EExportQuiltingDirection direction) {
  if (parts.empty() || (direction != kQuiltingDirectionLeft && direction != kQuiltingDirectionRight))
    return std::move(parts);
  constexpr std::int32_t kMost = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t kLeast = std::numeric_limits<std::int32_t>::min();
  std::size_t found = 0;
  std::int32_t best = direction == kQuiltingDirectionLeft ? kMost : kLeast;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const optional<RectI>& b = parts[i].bounds;
    if (direction == kQuiltingDirectionLeft) {
      // A part without bounds gets the worst possible value, so it cannot displace one that has
      // bounds.
      const std::int32_t left = b ? b->left : kMost;
      if (i == 0 || left < best) {
        best = left;
        found = i;
      }
    } else {
      const std::int32_t right = b ? b->right : kLeast;
      if (i == 0 || right > best) {
        best = right;
        found = i;
      }
    }
  }
  std::swap(parts[0], parts[found]);
  return std::move(parts);
}

// Chains the parts greedily: from the end of the last line it goes to the nearest end of any part
// not taken, reversing that part if its last point is the nearer. Each part with points gives
// exactly one line. Every round scans all parts, so the time grows with the square of their
// number.
StitchLines StitchInSequence(std::vector<PixelPart> parts, EExportQuiltingDirection direction) {
  StitchLines lines;
  std::vector<bool> taken(parts.size(), false);
  std::size_t first = 0;
  while (first < parts.size() && parts[first].points.empty()) taken[first++] = true;
  if (first == parts.size()) return lines;

  {
    PixelPart& part = parts[first];
    taken[first] = true;
    PointI start{0, 0}, end{0, 0};
    if (direction == kQuiltingDirectionNone || direction == kQuiltingDirectionLeft) {
      start = *part.minEnd;
      end = *part.maxEnd;
    } else if (direction == kQuiltingDirectionRight) {
      start = *part.maxEnd;
      end = *part.minEnd;
    }
    StitchLine line = std::move(part.points);
    // Going left or without a direction the first line runs from its smaller end to its larger,
    // going right the other way. A closed line has equal ends and is not turned.
    if (line.front() == end && !(start == end)) std::reverse(line.begin(), line.end());
    lines.push_back(std::move(line));
  }

  for (;;) {
    // Needs the last line to have a point, which holds because parts without points are marked
    // taken and not pushed.
    const PointI position = lines.back().back();
    optional<std::size_t> chosen;
    double best = 0;
    bool reverse = false;
    for (std::size_t i = 0; i < parts.size(); ++i) {
      if (taken[i]) continue;
      const std::vector<PointI>& points = parts[i].points;
      if (points.empty()) {
        taken[i] = true;
        continue;
      }
      const double toFirst = Distance(position, points.front());
      const double toLast = Distance(position, points.back());
      // Entered at the nearer end; the first end on a tie.
      const bool entryIsLast = toLast < toFirst;
      const double entry = entryIsLast ? toLast : toFirst;
      // The strict comparison keeps the earlier part on a tie. From (0,0), a part from (10,0) to
      // (3,0) is entered at distance 3 and beats one starting at (4,0); it is reversed, and the
      // next search starts from (10,0).
      if (!chosen || entry < best) {
        chosen = i;
        best = entry;
        // A closed line (equal ends) keeps its stored order.
        reverse = entryIsLast && !(points.front() == points.back());
      }
    }
    if (!chosen) break;
    taken[*chosen] = true;
    StitchLine line = std::move(parts[*chosen].points);
    if (reverse) std::reverse(line.begin(), line.end());
    lines.push_back(std::move(line));
  }
  return lines;
}

namespace {

// The breakup's working memory, kept on its thread from line to line and given back past
// kKeptBreakupPoints, so that a line costs the allocator only its stitches.
constexpr std::size_t kKeptBreakupPoints = std::size_t{1} << 16;

struct BreakupRoom {
  std::vector<int> flags;
  std::vector<std::size_t> corners;
  std::vector<PointI> pixels;  // of each stitch tried
  std::vector<PointI> stitches;
};

// The reference is to the calling thread's own room, so no lock is needed, but the next breakup on
// that thread overwrites its contents.
BreakupRoom& BreakupRoomOfThread() {
  thread_local BreakupRoom room;
  return room;
}

// Clearing a vector keeps its capacity; swapping it with an empty one frees the memory. The limit
// counts elements, not bytes.
template <class T>
void GiveBackPast(std::vector<T>& values, std::size_t most) {
  if (values.capacity() > most) std::vector<T>().swap(values);
}

// The stitch points of a pixel line of at least one point, into room.stitches.
void FindStitches(const std::vector<PointI>& source, BreakupRoom& room) {
  const std::size_t n = source.size();
  std::vector<PointI>& stitches = room.stitches;
  stitches.clear();
  stitches.push_back(source[0]);

  std::vector<int>& flags = room.flags;
  flags.assign(n, 0);
  Maths::FindCornersOnPixelLine(source.data(), static_cast<int>(n), flags.data());
  std::vector<std::size_t>& corners = room.corners;
  corners.clear();
  // The two end points are left out, since they become stitches anyway.
  for (std::size_t j = 1; j + 1 < n; ++j)
    if (flags[j] != 0) corners.push_back(j);
  std::size_t cursor = 0;

  std::size_t i = 0;
  while (i < n) {
    // One point is left and it ends the line. A line of a single point comes through here too and
    // gives that point twice.
    if (i + 1 == n) {
      stitches.push_back(source[n - 1]);
      break;
    }
    while (cursor < corners.size() && corners[cursor] <= i) ++cursor;
    // No stitch reaches past the next corner after i, nor more than kLongestStep points ahead. The
    // cursor has already passed corners at or before i, so the difference is at least 1.
    const std::size_t limit =
        cursor < corners.size() ? std::min<std::size_t>(corners[cursor] - i, kLongestStep) : kLongestStep;
    std::size_t next = i + 1;
    if (limit >= 2 && n - i >= 3) {
      // Enough halvings to get down to a single point if every probe fails: 10, 5, 2, 1 takes four
      // and 20, 10, 5, 2, 1 takes five.
      const std::size_t probes = limit <= 10 ? 4 : 5;
      const std::size_t widest = std::min(limit, n - i - 1);
      // The stitch just placed: source[i - 1], or source[0] at the start.
      const PointI anchor = stitches.back();
      optional<std::size_t> passed, failed;
      std::size_t probe = widest;
      for (std::size_t t = 0; t < probes; ++t) {
        if (StitchFollowsLine(source, i, probe, anchor, source[i + probe], room.pixels)) {
          passed = probe;
          if (!failed) break;
        } else {
          failed = probe;
        }
        // Halves between the longest probe that passed and the shortest that failed. If 20 fails,
        // 10 passes, 15 fails and 12 passes, the last probe is 13. Reading failed is valid here,
        // because a pass with no failure before it has left the loop.
        probe = passed ? (*passed + *failed) / 2 : *failed / 2;
      }
      next = i + (passed ? *passed : 1);
    }
    stitches.push_back(source[next]);
    // The search goes on behind the stitch point, which is now the anchor. Thirty points in a
    // straight line with no corner flagged give stitches at 0, 20 and 29.
    i = next + 1;
  }
}

// To be called only once the stitches are copied out, as it may empty them along with the rest.
void GiveBackPast(BreakupRoom& room) {
  GiveBackPast(room.flags, kKeptBreakupPoints);
  GiveBackPast(room.corners, kKeptBreakupPoints);
  GiveBackPast(room.pixels, kKeptBreakupPoints);
  GiveBackPast(room.stitches, kKeptBreakupPoints);
}

}  // namespace

void BreakupPixelLine(std::vector<PointI>& line) {
  if (line.empty()) return;
  // Moving the pixels out leaves line without its large buffer, so the result gets a new one sized
  // for the stitches and the old one is freed on return.
  const std::vector<PointI> source = std::move(line);
  BreakupRoom& room = BreakupRoomOfThread();
  FindStitches(source, room);
  line.assign(room.stitches.begin(), room.stitches.end());
  GiveBackPast(room);
}

// Gives the same stitches as BreakupPixelLine but writes them into the line's existing buffer,
// which is big enough for any line of two points or more. That saves an allocation, while the line
// keeps the capacity of its pixels.
void BreakupPixelLineInItsRoom(std::vector<PointI>& line) {
  if (line.empty()) return;
  BreakupRoom& room = BreakupRoomOfThread();
  // The stitches are found aside: the line is read until they are all known.
  FindStitches(line, room);
  line.assign(room.stitches.begin(), room.stitches.end());
  GiveBackPast(room);
}

// Leaves picture and rect untouched when there are no points or the picture would be too large, so
// a caller must be ready for both to keep their former values.
void ProducePreviewFromResult(const StitchLines& lines, std::shared_ptr<Graphics::CColourMap32bit>& picture,
                              CommonTypes::RectF& rect) {
  optional<RectI> box;
  for (const StitchLine& line : lines) {
    for (const PointI& p : line) {
      if (!box) {
        box = RectI{p.x, p.y, p.x, p.y};
        continue;
      }
      box->left = std::min(box->left, p.x);
      box->top = std::min(box->top, p.y);
      box->right = std::max(box->right, p.x);
      box->bottom = std::max(box->bottom, p.y);
    }
  }
  if (!box) return;
  // The margin leaves room for the crosses, which reach one pixel beyond each point. Points from x
  // 10 to 20 give left 5 and width 20, so columns 5 to 24 are covered.
  const std::int64_t left = std::int64_t{box->left} - 5;
  const std::int64_t top = std::int64_t{box->top} - 5;
  const std::int64_t width = std::int64_t{box->right} + 5 - left;
  const std::int64_t height = std::int64_t{box->bottom} + 5 - top;
  if (width * height > kLargestPreviewPixels || left < std::numeric_limits<std::int32_t>::min() ||
      top < std::numeric_limits<std::int32_t>::min())
    return;
  picture = std::make_shared<Graphics::CColourMap32bit>(static_cast<std::uint32_t>(width),
                                                        static_cast<std::uint32_t>(height), 0u);
  rect = CommonTypes::RectF{static_cast<float>(left), static_cast<float>(top), static_cast<float>(width),
                            static_cast<float>(height)};
  // The negated corner moves document positions into the picture: with left 5, a point at x 10
  // lands in column 5.
  ProducePreviewFromResultImpl(static_cast<int>(-left), static_cast<int>(-top), *picture, lines);
}

void ProducePreviewFromResultImpl(int offsetX, int offsetY, Graphics::CColourMap32bit& picture,
                                  const StitchLines& lines) {
  constexpr std::uint32_t kBlack = 0xFF000000u;
  const CommonTypes::SizeI size = picture.GetSize();
  std::uint32_t* pixels = picture.GetData();
  if (pixels == nullptr) return;
  // Every pixel drawn is the same black, so the lines are drawn on the cores in any order:
  // where two of them meet, both write the same word.
  const auto width = static_cast<std::size_t>(std::max(size.width, 0));
  // Plain writes of the same value from two threads would still be a data race, hence the atomic
  // store. Relaxed order is enough, as the drawing threads do not read the pixels.
  const auto black = [](std::uint32_t& word) {
    std::atomic_ref<std::uint32_t>(word).store(kBlack, std::memory_order_relaxed);
  };
  const auto set = [&](std::int64_t x, std::int64_t y) {
    x += offsetX;
    y += offsetY;
    if (x < 0 || y < 0 || x >= size.width || y >= size.height) return;
    black(pixels[static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)]);
  };
  // A pixel and its four neighbours; away from the edges without a test of each.
  const auto cross = [&](PointI p) {
    const std::int64_t x = std::int64_t{p.x} + offsetX, y = std::int64_t{p.y} + offsetY;
    if (x >= 1 && y >= 1 && x + 1 < size.width && y + 1 < size.height) {
      std::uint32_t* at = pixels + static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x);
      black(at[0]);
      black(at[-1]);
      black(at[1]);
      // width is unsigned, so it is subtracted from the pointer and not negated as an index.
      black(*(at - width));
      black(at[width]);
      return;
    }
    set(p.x, p.y);
    set(std::int64_t{p.x} - 1, p.y);
    set(std::int64_t{p.x} + 1, p.y);
    set(p.x, std::int64_t{p.y} - 1);
    set(p.x, std::int64_t{p.y} + 1);
  };

  constexpr std::size_t kLinesAStretch = 16;
  ForEachStretchOnCores(lines.size(), kLinesAStretch, [&](std::size_t from, std::size_t to) {
    for (std::size_t k = from; k < to; ++k) {
      const StitchLine& line = lines[k];
      optional<PointI> previous;
      for (std::size_t j = 0; j + 1 < line.size(); ++j) {
        ForEachBresenhamPixel(line[j], line[j + 1], [&](PointI p) {
          // Successive stitches share an end point, which would otherwise be drawn twice.
          if (previous && *previous == p) return;
          previous = p;
          cross(p);
        });
      }
      // The way from the line before, every fourth pixel.
      if (k == 0 || lines[k - 1].empty() || line.empty()) continue;
      std::size_t index = 0;
      ForEachBresenhamPixel(lines[k - 1].back(), line.front(), [&](PointI p) {
        // Counts afresh for each connection, so pixels 0, 4, 8 and so on are set. They are single
        // pixels and not crosses, which keeps the travel between lines distinct from the
        // stitching.
        if (index++ % 4 == 0) set(p.x, p.y);
      });
    }
  });
}

}  // namespace KyvSoftware::RorodIdev::ExportQuilting
