#include "export/quilting/AutomaticQuilting.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <condition_variable>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>

#include "designobjects/base/MyObject.h"
#include "designobjects/base/PointNameProtocol.h"
#include "designobjects/lineobjects/ColourStitch.h"
#include "designobjects/satintrace/QuickSatin.h"
#include "designobjects/shapelist/ShapeList.h"
#include "export/quilting/NearestPixelIndex.h"
#include "fundamentals/LargePages.h"
#include "fundamentals/StopRequest.h"
#include "fundamentals/WorkPool.h"
#include "graphics/PixelRuns.h"
#include "maths/PlanarGeometry.h"

namespace KyvSoftware::RorodIdev::ExportQuilting {

using CommonTypes::PointF;

namespace {

constexpr std::size_t kMostParts = 1000000;
constexpr int kSingleTraceParameter = 20;

std::size_t PixelCount(SizeI size) {
  if (size.width <= 0 || size.height <= 0) return 0;
  return static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height);
}

bool HeldAsRuns(const TracePart& part) { return part.region.empty() && !part.runs.empty(); }

// Calls visit(y, x1, x2) for each of a part's runs held as runs, cut to its region.
template <class Visit>
void ForEachRegionRun(const TracePart& part, Visit visit) {
  for (const QuiltingLineRun& run : part.runs) {
    if (run.y < 0 || run.y >= part.size.height) continue;
    const std::int32_t x1 = std::max(run.x1, 0), x2 = std::min(run.x2, part.size.width - 1);
    if (x1 <= x2) visit(run.y, x1, x2);
  }
}

// Calls visit(x, y) for every non-zero region pixel, in row order.
template <class Visit>
void ForEachAreaPixel(const TracePart& part, Visit visit) {
  if (HeldAsRuns(part)) {
    ForEachRegionRun(part, [&](std::int32_t y, std::int32_t x1, std::int32_t x2) {
      for (std::int32_t x = x1; x <= x2; ++x) visit(x, y);
    });
    return;
  }
  const std::size_t count = std::min(PixelCount(part.size), part.region.size());
  for (std::size_t i = 0; i < count; ++i) {
    if (part.region[i] == 0) continue;
    visit(static_cast<std::int32_t>(i % static_cast<std::size_t>(part.size.width)),
          static_cast<std::int32_t>(i / static_cast<std::size_t>(part.size.width)));
  }
}

PointI Moved(PointI p, PointI by) { return {p.x + by.x, p.y + by.y}; }

using Unmade = std::vector<CQuickSatin::UnmadeObject>;

// visit(points, count, twice) for each running and double running line the tracer
// appended, in order, with at least one point; then for each it left unmade, where given.
template <class Visit>
void ForEachLineOf(const ShapeListObjects::CShapeList& list, const Unmade* unmade, const Visit& visit) {
  for (const auto& entry : list) {
    if (entry == nullptr || entry->object == nullptr) continue;
    const ShapeListObjects::MyObject& object = *entry->object;
    const auto type = object.ObjectName();
    const bool running = type == ShapeListObjects::eRunningStitch;
    const bool twice = type == ShapeListObjects::eDoubleStitch;
    if (!running && !twice) continue;
    object.EnumPointDataRO(
        [&](const char*, const ShapeListObjects::EnumData& data, ShapeListObjects::MyObject*) {
          if (data.points == nullptr || data.count == 0) return;
          visit(data.points, data.count, twice);
        },
        "outline", ShapeListObjects::EnumPointParameters{});
  }
  if (unmade == nullptr) return;
  for (const CQuickSatin::UnmadeObject& object : *unmade) {
    const bool running = object.type == CQuickSatin_Impl::eRunningLine;
    const bool twice = object.type == CQuickSatin_Impl::eDoubleLine;
    if ((!running && !twice) || object.points.empty()) continue;
    visit(object.points.data(), static_cast<std::uint32_t>(object.points.size()), twice);
  }
}

// The running and double running lines the tracer appended, as one pixel line in line,
// whose room is kept; a double line is walked there and back.
void CollectLine(const ShapeListObjects::CShapeList& list, const Unmade* unmade, StitchLine& line) {
  // Room for every pixel first, so that the line is allocated once.
  std::uint64_t most = 0;
  ForEachLineOf(list, unmade, [&most](const PointI* points, std::uint32_t count, bool twice) {
    std::uint64_t pixels = 1;
    for (std::uint32_t j = 0; j + 1 < count; ++j) {
      const std::uint64_t dx = static_cast<std::uint64_t>(std::llabs(std::int64_t{points[j + 1].x} - points[j].x));
      const std::uint64_t dy = static_cast<std::uint64_t>(std::llabs(std::int64_t{points[j + 1].y} - points[j].y));
      pixels += std::max(dx, dy) + 1;
    }
    most += twice ? 2 * pixels : pixels;
  });
  line.clear();
  line.reserve(static_cast<std::size_t>(most));
  ForEachLineOf(list, unmade, [&line](const PointI* points, std::uint32_t count, bool twice) {
    // The pixel line through the points, consecutive equal pixels removed.
    const std::size_t first = line.size();
    const auto add = [&line, first](PointI p) {
      if (line.size() == first || !(line.back() == p)) line.push_back(p);
    };
    if (count == 1) add(points[0]);
    for (std::uint32_t j = 0; j + 1 < count; ++j) ForEachBresenhamPixel(points[j], points[j + 1], add);
    if (twice)
      for (std::size_t k = line.size(); k-- > first;) line.push_back(line[k]);
  });
}

// Where the line CollectLine makes of the list ends, without making it: a pixel line runs
// from its first point to its last, so the line ends at the last running line's last
// point, or where the last double line began. None when the list has no line.
optional<PointI> LastLinePixel(const ShapeListObjects::CShapeList& list, const Unmade* unmade) {
  optional<PointI> last;
  ForEachLineOf(list, unmade, [&last](const PointI* points, std::uint32_t count, bool twice) {
    last = twice ? points[0] : points[count - 1];
  });
  return last;
}

// Fresh transparent picture of the bitmap's size and the bitmap's document rectangle;
// false (nothing changed) without a bitmap or for a bitmap too large to show.
// A blank picture handed over serves when it is of the bitmap's size.
bool StartBitmapPreview(std::unique_ptr<Graphics::CColourMap32bit> blank,
                        const optional<EmbroideryBitmapForQuilting>& bitmap,
                        std::shared_ptr<Graphics::CColourMap32bit>& picture, CommonTypes::RectF& rect) {
  if (!bitmap) return false;
  const SizeI size = bitmap->size;
  if (size.width < 0 || size.height < 0 ||
      std::int64_t{size.width} * std::int64_t{size.height} > kLargestPreviewPixels)
    return false;
  if (blank && blank->GetSize() == size && !blank->IsPremultiplied()) {
    picture = std::move(blank);
  } else {
    // Transparent, the memory of a picture this large faulted in on the cores or kept from
    // the last run, and kept again after this one.
    auto made = std::make_shared<Graphics::CKeptColourMap32bit>();
    Graphics::CColourMap32bit::Pixels pixels;
    AssignOnLargePages(pixels, PixelCount(size), 0u);
    const Graphics::CColourMap32bit::ImplDataRefs refs = made->ImplData();
    refs.pixels->swap(pixels);
    *refs.width = static_cast<std::uint32_t>(size.width);
    *refs.height = static_cast<std::uint32_t>(size.height);
    picture = std::move(made);
  }
  const auto toDocument = [&](PointF p) { return bitmap->pixelToDocument ? bitmap->pixelToDocument(p) : p; };
  const PointF a = toDocument({0.0f, 0.0f});
  const PointF b = toDocument({static_cast<float>(size.width), static_cast<float>(size.height)});
  rect = CommonTypes::RectF{a.x, a.y, b.x - a.x, b.y - a.y};
  return true;
}

}  // namespace

namespace {

using Run = QuiltingLineRun;

template <class Parents>
std::size_t Root(Parents& parent, std::size_t i) {
  while (parent[i] != i) {
    parent[i] = parent[parent[i]];
    i = parent[i];
  }
  return i;
}

}  // namespace

std::vector<TracePart> ExtractTracePartsByFloodFill(const EmbroideryBitmapForQuilting& bitmap) {
  const SizeI size = bitmap.size;
  const std::size_t count = PixelCount(size);
  if (count == 0 || bitmap.pixels.size() < count) return {};
  const std::size_t width = static_cast<std::size_t>(size.width);
  const auto height = static_cast<std::size_t>(size.height);

  // The 4-connected areas of line pixels, found as the row runs that touch across rows
  // rather than pixel by pixel: the runs of bands of rows are found on the cores, in row
  // order, and joined on this thread.
  constexpr std::size_t kRowsAStretch = 64;
  std::vector<std::vector<Run>> stretches((height + kRowsAStretch - 1) / kRowsAStretch);
  const std::int32_t* pixels = bitmap.pixels.data();
  ForEachStretchOnCores(height, kRowsAStretch, [&](std::size_t from, std::size_t to) {
    std::vector<Run>& runs = stretches[from / kRowsAStretch];
    for (std::size_t y = from; y < to; ++y) {
      const std::int32_t* row = pixels + y * width;
      for (std::size_t x = 0; x < width;) {
        if (row[x] == 0) {
          // Most of a row is blank.
          x = Graphics::EndOfValueRun(reinterpret_cast<const std::uint32_t*>(row), x + 1, width, 0);
          continue;
        }
        const std::size_t x1 = x;
        while (x < width && row[x] != 0) ++x;
        runs.push_back({static_cast<std::int32_t>(y), static_cast<std::int32_t>(x1), static_cast<std::int32_t>(x - 1)});
      }
    }
  });
  std::vector<Run> runs;
  {
    std::size_t total = 0;
    for (const std::vector<Run>& stretch : stretches) total += stretch.size();
    runs.reserve(total);
    for (std::vector<Run>& stretch : stretches) {
      runs.insert(runs.end(), stretch.begin(), stretch.end());
      std::vector<Run>().swap(stretch);
    }
  }
  return ExtractTracePartsFromRuns(runs, size);
}

namespace {

std::vector<TracePart> PartsOfRuns(std::span<const QuiltingLineRun> runs, SizeI size, bool asRuns) {
  std::vector<TracePart> parts;
  if (PixelCount(size) == 0) return parts;
  // Each area is numbered by its first pixel in row order, where a fill started by a scan
  // of the rows would find it.
  // Runs of neighbouring rows that share a column are one area. A set's root is always its
  // least run, whatever order the joins come in: the rows are joined in stretches on the
  // cores, each within its own runs, then across the stretches' edges here, and every run's
  // root, the area's first run, is that of the joins in row order.
  // Two lists of an entry a run, left unset: every entry is written on the cores before it
  // is read, so that no clearing on this thread comes first. Each serves twice: the parents
  // then the areas' numbers, each run's root then the runs by area.
  using Entries = std::vector<std::size_t, UnsetValueAllocator<std::size_t>>;
  Entries parent(runs.size());
  // Joins each row of runs [from, to), whole rows, with the row above it there.
  const auto joinRows = [&runs, &parent](std::size_t from, std::size_t to) {
    for (std::size_t above = from, i = from; i < to;) {
      const std::int32_t y = runs[i].y;
      std::size_t rowEnd = i;
      while (rowEnd < to && runs[rowEnd].y == y) ++rowEnd;
      while (above < i && runs[above].y < y - 1) ++above;
      for (std::size_t a = above, b = i; a < i && b < rowEnd;) {
        if (runs[a].x1 <= runs[b].x2 && runs[b].x1 <= runs[a].x2) {
          const std::size_t ra = Root(parent, a), rb = Root(parent, b);
          if (ra != rb) parent[std::max(ra, rb)] = std::min(ra, rb);
        }
        if (runs[a].x2 < runs[b].x2)
          ++a;
        else
          ++b;
      }
      above = i;
      i = rowEnd;
    }
  };
  // Stretches of about kRunsAStretch runs, each from the first run of a row.
  constexpr std::size_t kRunsAStretch = 16384;
  std::vector<std::size_t> stretchStarts{0};
  for (std::size_t at = kRunsAStretch; at < runs.size();) {
    while (at < runs.size() && runs[at].y == runs[at - 1].y) ++at;
    if (at == runs.size()) break;
    stretchStarts.push_back(at);
    at += kRunsAStretch;
  }
  stretchStarts.push_back(runs.size());
  const std::size_t stretchCount = stretchStarts.size() - 1;
  // A stretch's joins reach only its own runs' entries.
  ForEachOnCores(stretchCount, [&](std::size_t k) {
    for (std::size_t i = stretchStarts[k]; i < stretchStarts[k + 1]; ++i) parent[i] = i;
    joinRows(stretchStarts[k], stretchStarts[k + 1]);
  });
  for (std::size_t k = 1; k < stretchCount; ++k) {
    // The last row before the edge and the first after it.
    const std::size_t edge = stretchStarts[k];
    std::size_t from = edge - 1;
    while (from > 0 && runs[from - 1].y == runs[edge - 1].y) --from;
    std::size_t to = edge;
    while (to < runs.size() && runs[to].y == runs[edge].y) ++to;
    joinRows(from, to);
  }
  // Only read from here on.
  Entries rootOf(runs.size());
  ForEachOnCores(stretchCount, [&](std::size_t k) {
    for (std::size_t i = stretchStarts[k]; i < stretchStarts[k + 1]; ++i) {
      std::size_t r = i;
      while (parent[r] != r) r = parent[r];
      rootOf[i] = r;
    }
  });

  // The areas numbered by their first runs, in row order: a root is its area's first run,
  // so an area's number is the count of roots before its own. Numbered, counted and grouped
  // a stretch at a time on the cores.
  constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::vector<std::size_t> rootsBefore(stretchCount + 1, 0);
  ForEachOnCores(stretchCount, [&](std::size_t k) {
    std::size_t roots = 0;
    for (std::size_t i = stretchStarts[k]; i < stretchStarts[k + 1]; ++i) roots += rootOf[i] == i ? 1 : 0;
    rootsBefore[k + 1] = roots;
  });
  for (std::size_t k = 0; k < stretchCount; ++k) rootsBefore[k + 1] += rootsBefore[k];
  const std::size_t areaCount = std::min(rootsBefore[stretchCount], kMostParts);
  // A root's entry is its area's number; the others are set once every root has its own.
  Entries& areaOf = parent;
  ForEachOnCores(stretchCount, [&](std::size_t k) {
    std::size_t area = rootsBefore[k];
    for (std::size_t i = stretchStarts[k]; i < stretchStarts[k + 1]; ++i)
      if (rootOf[i] == i) {
        // Areas past the most are left out, as a scan that stops numbering leaves them.
        areaOf[i] = area < areaCount ? area : kNone;
        ++area;
      }
  });
  // Each group of stretches' runs of each area, counted once every root has its number; a
  // count a group and area, so with many areas the stretches go in fewer groups.
  constexpr std::size_t kMostCounts = std::size_t{1} << 16;
  const std::size_t groupCount =
      std::max<std::size_t>(1, std::min(stretchCount, kMostCounts / std::max<std::size_t>(areaCount, 1)));
  std::vector<std::size_t> groupStarts(groupCount + 1);
  for (std::size_t g = 0; g <= groupCount; ++g) groupStarts[g] = stretchStarts[g * stretchCount / groupCount];
  std::vector<std::vector<std::size_t>> countsIn(groupCount);
  ForEachOnCores(groupCount, [&](std::size_t g) {
    std::vector<std::size_t>& counts = countsIn[g];
    counts.assign(areaCount, 0);
    for (std::size_t i = groupStarts[g]; i < groupStarts[g + 1]; ++i) {
      if (rootOf[i] == i) {
        if (areaOf[i] != kNone) ++counts[areaOf[i]];
        continue;
      }
      // Only roots are read across the groups.
      const std::size_t area = areaOf[rootOf[i]];
      areaOf[i] = area;
      if (area != kNone) ++counts[area];
    }
  });
  // Each area's runs together, in row order: a group's share of an area goes after the
  // shares of the groups above it.
  std::vector<std::size_t> firstRun(areaCount + 1, 0);
  for (std::size_t a = 0; a < areaCount; ++a) {
    std::size_t at = firstRun[a];
    for (std::size_t g = 0; g < groupCount; ++g) {
      const std::size_t count = countsIn[g][a];
      countsIn[g][a] = at;
      at += count;
    }
    firstRun[a + 1] = at;
  }
  // The roots are read no more.
  Entries& byArea = rootOf;
  ForEachOnCores(groupCount, [&](std::size_t g) {
    std::vector<std::size_t>& next = countsIn[g];
    for (std::size_t i = groupStarts[g]; i < groupStarts[g + 1]; ++i)
      if (areaOf[i] != kNone) byArea[next[areaOf[i]]++] = i;
  });
  std::vector<std::vector<std::size_t>>().swap(countsIn);

  parts.resize(areaCount);
  ForEachOnCores(areaCount, [&](std::size_t k) {
    TracePart& part = parts[k];
    const Run& head = runs[byArea[firstRun[k]]];
    CommonTypes::RectI box{head.x1, head.y, head.x2, head.y};
    PointI leftmost{head.x1, head.y}, rightmost{head.x2, head.y};
    for (std::size_t j = firstRun[k]; j < firstRun[k + 1]; ++j) {
      const Run& run = runs[byArea[j]];
      // A row's runs come left to right: as the scan of its pixels, only its first run can
      // lie further left than all before and only its last further right, and an equal x
      // does not replace.
      if (run.x1 < box.left) leftmost = {run.x1, run.y};
      if (run.x2 > box.right) rightmost = {run.x2, run.y};
      box.left = std::min(box.left, run.x1);
      box.right = std::max(box.right, run.x2);
      box.bottom = std::max(box.bottom, run.y);
    }
    part.offset = {box.left - 1, box.top - 1};
    part.size = {box.right - box.left + 3, box.bottom - box.top + 3};
    part.bitmapSize = size;
    part.leftmost = leftmost;
    part.rightmost = rightmost;
    part.extremesFound = true;
    if (asRuns) {
      part.runs.reserve(firstRun[k + 1] - firstRun[k]);
      for (std::size_t j = firstRun[k]; j < firstRun[k + 1]; ++j) {
        const Run& run = runs[byArea[j]];
        part.pixelCount += static_cast<std::size_t>(run.x2 - run.x1) + 1;
        part.runs.push_back({run.y - part.offset.y, run.x1 - part.offset.x, run.x2 - part.offset.x});
      }
      return;
    }
    part.region.assign(PixelCount(part.size), 0);
    const auto partWidth = static_cast<std::size_t>(part.size.width);
    for (std::size_t j = firstRun[k]; j < firstRun[k + 1]; ++j) {
      const Run& run = runs[byArea[j]];
      part.pixelCount += static_cast<std::size_t>(run.x2 - run.x1) + 1;
      const std::size_t row = static_cast<std::size_t>(run.y - part.offset.y) * partWidth;
      std::fill(part.region.begin() + static_cast<std::ptrdiff_t>(row + static_cast<std::size_t>(run.x1 - part.offset.x)),
                part.region.begin() + static_cast<std::ptrdiff_t>(row + static_cast<std::size_t>(run.x2 - part.offset.x) + 1),
                1);
    }
  });
  return parts;
}

}  // namespace

std::vector<TracePart> ExtractTracePartsFromRuns(std::span<const QuiltingLineRun> runs, SizeI size) {
  return PartsOfRuns(runs, size, false);
}

std::vector<TracePart> ExtractTracePartsAsRuns(std::span<const QuiltingLineRun> runs, SizeI size) {
  return PartsOfRuns(runs, size, true);
}

namespace {

// What the scan of every pixel in row order finds: of a row only its first pixel can be
// further left than all before (an equal x does not replace), and only its last further
// right; so each row is read from its ends inwards, to its first and last pixel.
void FindExtremes(TracePart& part) {
  if (HeldAsRuns(part)) {
    ForEachRegionRun(part, [&part](std::int32_t y, std::int32_t x1, std::int32_t x2) {
      const PointI left = Moved({x1, y}, part.offset), right = Moved({x2, y}, part.offset);
      if (!part.leftmost || left.x < part.leftmost->x) part.leftmost = left;
      if (!part.rightmost || right.x > part.rightmost->x) part.rightmost = right;
    });
    return;
  }
  const std::size_t count = std::min(PixelCount(part.size), part.region.size());
  if (count == 0) return;
  const auto width = static_cast<std::size_t>(part.size.width);
  const std::int32_t* region = part.region.data();
  for (std::size_t start = 0; start < count; start += width) {
    const std::int32_t* row = region + start;
    const std::size_t length = std::min(width, count - start);
    std::size_t first = 0;
    while (first < length && row[first] == 0) ++first;
    if (first == length) continue;
    std::size_t last = length - 1;
    while (row[last] == 0) --last;
    const auto y = static_cast<std::int32_t>(start / width);
    const PointI left = Moved({static_cast<std::int32_t>(first), y}, part.offset);
    const PointI right = Moved({static_cast<std::int32_t>(last), y}, part.offset);
    if (!part.leftmost || left.x < part.leftmost->x) part.leftmost = left;
    if (!part.rightmost || right.x > part.rightmost->x) part.rightmost = right;
  }
}

}  // namespace

std::vector<TracePart> ReorderTraceParts(std::vector<TracePart>&& parts, EExportQuiltingDirection direction) {
  // Each part's extremes are its own: the parts go to the cores.
  ForEachOnCores(parts.size(), [&parts](std::size_t k) {
    if (!parts[k].extremesFound) FindExtremes(parts[k]);
  });
  if (parts.empty() || (direction != kQuiltingDirectionLeft && direction != kQuiltingDirectionRight))
    return std::move(parts);
  constexpr std::int32_t kMost = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t kLeast = std::numeric_limits<std::int32_t>::min();
  std::size_t found = 0;
  std::int32_t best = 0;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::int32_t value = direction == kQuiltingDirectionLeft
                                   ? (parts[i].leftmost ? parts[i].leftmost->x : kMost)
                                   : (parts[i].rightmost ? parts[i].rightmost->x : kLeast);
    const bool better = direction == kQuiltingDirectionLeft ? value < best : value > best;
    if (i == 0 || better) {
      best = value;
      found = i;
    }
  }
  std::swap(parts[0], parts[found]);
  return std::move(parts);
}

namespace {

// The region's first pixel, where a part's trace is seeded; none for a part without one.
optional<PointI> PartSeed(const TracePart& part) {
  if (HeldAsRuns(part)) {
    optional<PointI> first;
    ForEachRegionRun(part, [&first](std::int32_t y, std::int32_t x1, std::int32_t) {
      if (!first) first = PointI{x1, y};
    });
    return first;
  }
  const std::size_t count = PixelCount(part.size);
  if (count == 0 || part.region.size() < count) return {};
  const auto first = std::find(part.region.begin(), part.region.begin() + static_cast<std::ptrdiff_t>(count), 1);
  if (first == part.region.begin() + static_cast<std::ptrdiff_t>(count)) return {};
  const auto index = static_cast<std::size_t>(first - part.region.begin());
  return PointI{static_cast<std::int32_t>(index % static_cast<std::size_t>(part.size.width)),
                static_cast<std::int32_t>(index / static_cast<std::size_t>(part.size.width))};
}

std::unique_ptr<CQuickSatin> MakePartTracer(const TracePart& part) {
  // The tracer allows more thinning rounds on a larger map: give a cropped region the
  // allowance of the whole bitmap by tracing it as the corner of a region widened along
  // its longer side with blank pixels, which the tracer's maps need not hold.
  auto tracer = std::make_unique<CQuickSatin>();
  constexpr int kMargin2 = 2 * CQuickSatin::kMargin;
  const int wanted = CQuickSatin::IterationLimit(part.bitmapSize.width + kMargin2, part.bitmapSize.height + kMargin2,
                                                 CQuickSatin::eSingleTrace);
  const int own =
      CQuickSatin::IterationLimit(part.size.width + kMargin2, part.size.height + kMargin2, CQuickSatin::eSingleTrace);
  if (own < wanted) {
    const std::int32_t longest = std::max(part.bitmapSize.width, part.bitmapSize.height);
    tracer->SetInputWindow({0, 0}, part.size.width >= part.size.height ? SizeI{longest, part.size.height}
                                                                        : SizeI{part.size.width, longest});
  }
  tracer->SetSingleTraceParams(kSingleTraceParameter);
  tracer->SetReduceControlPoints({});
  return tracer;
}

// The colour change stands at the bitmap's origin, where a trace without an end aims.
void StartPartList(const TracePart& part, ShapeListObjects::CShapeList& list) {
  list.push_back(new ShapeListObjects::SColourStitch(PointI{-part.offset.x, -part.offset.y}));
}

// A part's skeleton, which needs neither the start nor the end, traced ahead of the
// sewing order.
struct PartSkeleton {
  bool seeded = false;
  std::unique_ptr<CQuickSatin> tracer;  // null: the trace fails
};

// The rows of a part held as runs, as the tracer reads them: each run's pixels set.
CQuickSatin::RowSource RowsOfRuns(const TracePart& part) {
  return [&part](int y, unsigned char* out, unsigned char value) {
    const std::vector<QuiltingLineRun>& runs = part.runs;
    auto at = std::lower_bound(runs.begin(), runs.end(), y,
                               [](const QuiltingLineRun& run, int row) { return run.y < row; });
    for (; at != runs.end() && at->y == y; ++at) {
      const std::int32_t x1 = std::max(at->x1, 0), x2 = std::min(at->x2, part.size.width - 1);
      if (x1 <= x2) std::memset(out + x1, value, static_cast<std::size_t>(x2 - x1) + 1);
    }
  };
}

bool TraceSkeletonOf(CQuickSatin& tracer, const TracePart& part, PointI seed) {
  if (HeldAsRuns(part)) return tracer.TraceSkeleton(RowsOfRuns(part), part.size, seed);
  return tracer.TraceSkeleton(part.region.data(), part.size, seed);
}

PartSkeleton TracePartSkeleton(const TracePart& part) {
  PartSkeleton skeleton;
  const optional<PointI> seed = PartSeed(part);
  if (!seed) return skeleton;
  skeleton.seeded = true;
  skeleton.tracer = MakePartTracer(part);
  if (TraceSkeletonOf(*skeleton.tracer, part, *seed))
    skeleton.tracer->DeleteMaps();
  else
    skeleton.tracer.reset();
  return skeleton;
}

// A PartTracer that may leave the objects unmade, pointing unmade at them; they stay
// until the sewing is done.
using SewingTracer = std::function<bool(const TracePart& part, PointI start, PointI end,
                                        ShapeListObjects::CShapeList& list, const Unmade*& unmade)>;

// The spent lists go to keep, or are let go here without it; finish, where given, is done
// to each line.
StitchLines Sew(const std::vector<TracePart>& parts, EExportQuiltingDirection direction, const SewingTracer& tracer,
                NearestPixelIndex& nearest, std::vector<std::unique_ptr<ShapeListObjects::CShapeList>>* keep,
                const LineFinish* finish = nullptr);

}  // namespace

SewingLeftovers::SewingLeftovers() = default;

SewingLeftovers::~SewingLeftovers() { LetGo(); }

void SewingLeftovers::LetGo() noexcept {
  std::vector<std::unique_ptr<ShapeListObjects::CShapeList>>().swap(lists);
  std::vector<std::unique_ptr<CQuickSatin>>().swap(tracers);
  std::vector<TracePart>().swap(parts);
}

StitchLines StitchInSequence(std::vector<TracePart> parts, EExportQuiltingDirection direction) {
  SewingLeftovers leftovers;
  StitchLines lines = StitchInSequence(std::move(parts), direction, leftovers);
  leftovers.LetGo();
  return lines;
}

StitchLines StitchInSequence(std::vector<TracePart> parts, EExportQuiltingDirection direction,
                             SewingLeftovers& leftovers) {
  return StitchInSequence(std::move(parts), direction, leftovers, LineFinish{});
}

StitchLines StitchInSequence(std::vector<TracePart> parts, EExportQuiltingDirection direction,
                             SewingLeftovers& leftovers, const LineFinish& finish) {
  // Only the route and objects of a trace wait for the line before it; the skeletons are
  // traced on the cores first.
  // The largest regions first, so that no core is left with a large one at the end.
  std::vector<std::size_t> order(parts.size());
  for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
  std::stable_sort(order.begin(), order.end(), [&parts](std::size_t a, std::size_t b) {
    return PixelCount(parts[a].size) > PixelCount(parts[b].size);
  });
  std::vector<PartSkeleton> skeletons(parts.size());
  std::vector<NearestPixelIndex::PartPixels> pixels(parts.size());
  ForEachOnCores(parts.size(), [&](std::size_t i) {
    ThrowIfStopRequested();
    const std::size_t k = order[i];
    // The index's pass over the region first brings it into the cache for the tracer.
    pixels[k] = NearestPixelIndex::PixelsOf(parts[k]);
    skeletons[k] = TracePartSkeleton(parts[k]);
  });
  NearestPixelIndex nearest(parts, std::move(pixels));
  std::vector<std::unique_ptr<CQuickSatin>> spent;
  spent.reserve(parts.size());
  const TracePart* const first = parts.data();
  const std::size_t count = parts.size();
  const SewingTracer tracer = [&](const TracePart& part, PointI start, PointI end, ShapeListObjects::CShapeList& list,
                                  const Unmade*& unmade) {
    const std::less<const TracePart*> before;
    if (before(&part, first) || !before(&part, first + count)) return ExtractQuickSatin(part, start, end, list);
    PartSkeleton& skeleton = skeletons[static_cast<std::size_t>(&part - first)];
    if (!skeleton.seeded) return false;
    StartPartList(part, list);
    // A tracer serves once; it is let go after the sewing order.
    std::unique_ptr<CQuickSatin>& traced = spent.emplace_back(std::move(skeleton.tracer));
    // The objects are made only for their lines, which the makers read off the pieces.
    if (!traced || !traced->CreateObjectsUnmade(list, start, end)) return false;
    unmade = &traced->Unmade();
    return true;
  };
  leftovers.LetGo();
  StitchLines lines = Sew(parts, direction, tracer, nearest, &leftovers.lists, finish ? &finish : nullptr);
  leftovers.tracers = std::move(spent);
  leftovers.parts = std::move(parts);
  return lines;
}

StitchLines StitchInSequence(std::vector<TracePart> parts, EExportQuiltingDirection direction,
                             const PartTracer& tracer) {
  if (!tracer) return {};
  NearestPixelIndex nearest(parts);
  const SewingTracer sewing = [&tracer](const TracePart& part, PointI start, PointI end,
                                        ShapeListObjects::CShapeList& list,
                                        const Unmade*&) { return tracer(part, start, end, list); };
  return Sew(parts, direction, sewing, nearest, nullptr);
}

namespace {

// Finished lines held one after another in a few large pieces, each line made a list of
// its own at the end.
class HeldLines {
 public:
  explicit HeldLines(std::size_t most) { m_held.reserve(most); }
  void Add(std::size_t line, const StitchLine& points) {
    if (m_pieces.empty() || m_pieces.back().capacity() - m_pieces.back().size() < points.size())
      m_pieces.emplace_back().reserve(std::max(points.size(), kPiecePoints));
    StitchLine& piece = m_pieces.back();
    m_held.push_back({line, m_pieces.size() - 1, piece.size(), piece.size() + points.size()});
    piece.insert(piece.end(), points.begin(), points.end());
  }
  void MakeInto(StitchLines& lines) const {
    for (const Held& h : m_held) {
      const StitchLine& piece = m_pieces[h.piece];
      lines[h.line].assign(piece.begin() + static_cast<std::ptrdiff_t>(h.from),
                           piece.begin() + static_cast<std::ptrdiff_t>(h.to));
    }
  }

 private:
  static constexpr std::size_t kPiecePoints = std::size_t{1} << 16;
  struct Held {
    std::size_t line, piece, from, to;
  };
  std::vector<StitchLine> m_pieces;
  std::vector<Held> m_held;
};

// The lines of the lists sewn so far are made on the other cores while the sewing goes on:
// the sewing adds each list as it is done, the makers take them in order as they come.
class LineMakers {
 public:
  LineMakers(std::size_t most, const LineFinish* finish) : m_lines(most), m_finish(finish) {}

  // Only the list's line is read, after the sewing is done with the list.
  void Add(const ShapeListObjects::CShapeList& list, const Unmade* unmade, PointI offset) {
    bool wake = false;
    {
      const std::lock_guard<std::mutex> hold(m_lock);
      m_sewn.push_back({&list, unmade, offset});
      wake = m_sewn.size() - m_taken >= kWakeAt;
    }
    if (wake) m_more.notify_one();
  }
  // Also when the sewing fails: the makers then end with what was added.
  void SewingEnded() {
    {
      const std::lock_guard<std::mutex> hold(m_lock);
      m_ended = true;
    }
    m_more.notify_all();
  }
  // Makes lines until the sewing has ended and every list added is taken.
  void Make() {
    // Each line is made and finished in room the maker keeps from line to line. While the
    // sewing goes on, the finished lines are held one after another and made lines of
    // their own once it has ended: the sewing allocates all the while, and every
    // allocation here would take turns with it in the allocator.
    StitchLine room;
    HeldLines held(m_lines.size());
    for (;;) {
      std::size_t i = 0;
      Sewn sewn;
      bool sewing = false;
      {
        std::unique_lock<std::mutex> hold(m_lock);
        if (m_taken == m_sewn.size() && !m_ended)
          m_more.wait(hold, [this] { return m_sewn.size() - m_taken >= kWakeAt || m_ended; });
        if (m_taken == m_sewn.size()) break;
        i = m_taken++;
        sewn = m_sewn[i];
        sewing = !m_ended;
      }
      CollectLine(*sewn.list, sewn.unmade, room);
      for (PointI& p : room) p = Moved(p, sewn.offset);
      if (m_finish != nullptr) (*m_finish)(room);
      if (sewing)
        held.Add(i, room);
      else
        m_lines[i].assign(room.begin(), room.end());
    }
    held.MakeInto(m_lines);
  }
  // Once every maker has ended.
  StitchLines Lines() && {
    m_lines.resize(m_sewn.size());
    return std::move(m_lines);
  }

 private:
  struct Sewn {
    const ShapeListObjects::CShapeList* list = nullptr;
    const Unmade* unmade = nullptr;
    PointI offset{0, 0};  // of its part
  };
  // A maker that has caught up sleeps until this many lists wait. Woken for every list, it
  // made the sewing, which alone holds up the run, wake a core for each part.
  static constexpr std::size_t kWakeAt = 16;
  std::mutex m_lock;
  std::condition_variable m_more;
  std::vector<Sewn> m_sewn;
  std::size_t m_taken = 0;
  bool m_ended = false;
  StitchLines m_lines;  // one for each part at most
  const LineFinish* m_finish;
};

// nearest: where each part's pixels lie, to find the part nearest to where a line ends.
StitchLines Sew(const std::vector<TracePart>& parts, EExportQuiltingDirection direction, const SewingTracer& tracer,
                NearestPixelIndex& nearest, std::vector<std::unique_ptr<ShapeListObjects::CShapeList>>* keep,
                const LineFinish* finish) {
  if (!tracer) return {};
  std::vector<std::unique_ptr<ShapeListObjects::CShapeList>> spentLists;
  spentLists.reserve(parts.size());
  LineMakers makers(parts.size(), finish);
  const auto sew = [&] {
    optional<PointI> position;
    for (;;) {
      ThrowIfStopRequested();
      optional<std::size_t> chosen;
      PointI start{0, 0};
      PointI end = kNoTracePoint;
      if (!position) {
        for (std::size_t k = 0; k < parts.size() && !chosen; ++k) {
          if (nearest.Taken(k)) continue;
          nearest.Take(k);
          const TracePart& part = parts[k];
          if (!part.leftmost || !part.rightmost) continue;
          chosen = k;
          const PointI left = Moved(*part.leftmost, {-part.offset.x, -part.offset.y});
          const PointI right = Moved(*part.rightmost, {-part.offset.x, -part.offset.y});
          if (direction == kQuiltingDirectionNone || direction == kQuiltingDirectionLeft) {
            start = left;
            end = right;
          } else if (direction == kQuiltingDirectionRight) {
            start = right;
            end = left;
          } else {
            // No preference: start at the bitmap's (0, 0), as the region sees it.
            start = {-part.offset.x, -part.offset.y};
          }
        }
      } else {
        const NearestPixel found = nearest.Nearest(*position);
        if (found.part) {
          chosen = found.part;
          nearest.Take(*chosen);
          start = found.pixel;
        }
      }
      if (!chosen) break;

      const TracePart& part = parts[*chosen];
      // Only where a line ends waits for the next part: the line itself is made by the
      // makers.
      ShapeListObjects::CShapeList& list = *spentLists.emplace_back(std::make_unique<ShapeListObjects::CShapeList>());
      const Unmade* unmade = nullptr;
      if (!tracer(part, start, end, list, unmade)) continue;
      const optional<PointI> last = LastLinePixel(list, unmade);
      if (!last) continue;
      position = Moved(*last, part.offset);
      makers.Add(list, unmade, part.offset);
    }
  };
  // The sewing is the first piece, begun before any maker waits for it.
  const std::size_t makerCount = std::max<std::size_t>(WorkPool::Shared().Threads(), 2) - 1;
  ForEachOnCores(makerCount + 1, [&](std::size_t piece) {
    if (piece != 0) return makers.Make();
    {
      struct Ending {
        LineMakers& makers;
        ~Ending() { makers.SewingEnded(); }
      } ending{makers};
      sew();
    }
    makers.Make();
  });
  StitchLines lines = std::move(makers).Lines();
  if (keep != nullptr) {
    *keep = std::move(spentLists);
    return lines;
  }
  // Made on this thread, let go on it: on the cores the frees would wait on each other.
  for (std::unique_ptr<ShapeListObjects::CShapeList>& list : spentLists) list.reset();
  return lines;
}

}  // namespace

bool ExtractQuickSatin(const TracePart& part, PointI start, PointI end, ShapeListObjects::CShapeList& list) {
  const optional<PointI> seed = PartSeed(part);
  if (!seed) return false;
  const std::unique_ptr<CQuickSatin> tracer = MakePartTracer(part);
  StartPartList(part, list);
  return TraceSkeletonOf(*tracer, part, *seed) && tracer->CreateObjects(list, start, end);
}

void ProducePreviewFromResult(const StitchLines& lines, const optional<EmbroideryBitmapForQuilting>& bitmap,
                              std::shared_ptr<Graphics::CColourMap32bit>& picture, CommonTypes::RectF& rect) {
  ProducePreviewFromResultOn(nullptr, lines, bitmap, picture, rect);
}

void ProducePreviewFromResultOn(std::unique_ptr<Graphics::CColourMap32bit> blank, const StitchLines& lines,
                                const optional<EmbroideryBitmapForQuilting>& bitmap,
                                std::shared_ptr<Graphics::CColourMap32bit>& picture, CommonTypes::RectF& rect) {
  if (!StartBitmapPreview(std::move(blank), bitmap, picture, rect)) return;
  ProducePreviewFromResultImpl(0, 0, *picture, lines);
}

void ProducePreviewFromTraceParts(const std::vector<TracePart>& parts,
                                  const optional<EmbroideryBitmapForQuilting>& bitmap,
                                  std::shared_ptr<Graphics::CColourMap32bit>& picture, CommonTypes::RectF& rect) {
  if (!StartBitmapPreview(nullptr, bitmap, picture, rect)) return;
  const auto colours = MakeRandColourMaker();
  const SizeI size = picture->GetSize();
  std::uint32_t* pixels = picture->GetData();
  for (const TracePart& part : parts) {
    const std::uint32_t argb = colours();
    // The picture holds red in the low byte.
    const std::uint32_t word = (argb & 0xFF00FF00u) | ((argb >> 16) & 0xFFu) | ((argb & 0xFFu) << 16);
    if (pixels == nullptr) continue;
    ForEachAreaPixel(part, [&](std::int32_t x, std::int32_t y) {
      const std::int64_t px = std::int64_t{x} + part.offset.x;
      const std::int64_t py = std::int64_t{y} + part.offset.y;
      if (px < 0 || py < 0 || px >= size.width || py >= size.height) return;
      pixels[static_cast<std::size_t>(py) * static_cast<std::size_t>(size.width) + static_cast<std::size_t>(px)] = word;
    });
  }
}

std::function<std::uint32_t()> MakeRandColourMaker() {
  return [state = std::uint32_t{0}]() mutable {
    const auto next = [&state]() {
      state = state * 1664525u + 1013904223u;
      return ((state >> 24) + 180u) >> 1;
    };
    const std::uint32_t red = next();
    const std::uint32_t green = next();
    const std::uint32_t blue = next();
    return 0xFF000000u + red * 65536u + green * 256u + blue;
  };
}

}  // namespace KyvSoftware::RorodIdev::ExportQuilting
