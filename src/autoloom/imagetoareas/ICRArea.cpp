#include "autoloom/imagetoareas/ICRArea.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <iterator>
#include <limits>
#include <new>

#include "autoloom/lxcommon/ImageArea.h"
#include "fundamentals/LargePages.h"
#include "fundamentals/WorkPool.h"
#include "graphics/BWMap.h"

namespace KyvSoftware::Graphics {

using Line = CICRArea::CICRHorizontalLine;
using Lines = CICRArea::Lines;

bool RunsShareColumn(const Line& a, const Line& b) {
  // 64-bit ends: a run may reach the last representable column.
  const std::uint64_t aEnd = std::uint64_t{a.x} + a.length;
  const std::uint64_t bEnd = std::uint64_t{b.x} + b.length;
  if (a.x > b.x) return a.x < bEnd;
  return b.x < aEnd;
}

namespace {

// A stable sort by row, which runs found in scan order need not: they are in row order
// already, and a stable sort leaves such a range as it is.
template <class Iterator>
void StableSortByRow(Iterator first, Iterator last) {
  if (std::is_sorted(first, last)) return;
  // A stable sort has one answer; over a few rows a count of each row's runs finds it
  // without comparisons.
  const auto count = static_cast<std::size_t>(last - first);
  const auto [low, high] = std::minmax_element(first, last);
  const std::uint64_t rows = std::uint64_t{high->y} - low->y + 1;
  if (count < 64 || rows > 2 * std::uint64_t{count} + 1024) {
    std::stable_sort(first, last);
    return;
  }
  const std::uint32_t top = low->y;
  std::vector<std::size_t> at(static_cast<std::size_t>(rows) + 1, 0);
  for (auto it = first; it != last; ++it) ++at[it->y - top + 1];
  for (std::size_t r = 1; r < at.size(); ++r) at[r] += at[r - 1];
  Lines sorted(count);
  for (auto it = first; it != last; ++it) sorted[at[it->y - top]++] = *it;
  std::copy(sorted.begin(), sorted.end(), first);
}

}  // namespace

void CICRArea::Delete::operator()(CICRArea* area) const {
  if (area == nullptr) return;
  if (area->m_inStore.value)
    area->~CICRArea();
  else
    delete area;
}

namespace {

// The buffer CICRAreaStore::NewArea lends to the vector it is sizing on this thread.
struct LentRuns {
  const CICRAreaStore* store = nullptr;
  void* at = nullptr;
  std::size_t count = 0;
};
thread_local LentRuns t_lent;

}  // namespace

void CICRAreaStore::FreeBytes::operator()(void* p) const { ::operator delete(p); }

CICRAreaStore::CICRAreaStore(std::size_t runs) {
  if (runs == 0) return;
  m_runs.reset(::operator new(runs * sizeof(Line)));
  m_nextRuns = static_cast<Line*>(m_runs.get());
  m_runsLeft = runs;
  m_runsFrom = reinterpret_cast<std::uintptr_t>(m_runs.get());
  m_runsTo = m_runsFrom + runs * sizeof(Line);
}

CICRAreaStore::~CICRAreaStore() = default;

void* CICRAreaStore::Lent(const CICRAreaStore* store, std::size_t count) {
  if (t_lent.store != store || t_lent.count != count || t_lent.at == nullptr) return nullptr;
  void* at = t_lent.at;
  t_lent = {};
  return at;
}

CICRArea::Owner CICRAreaStore::NewArea(std::size_t count) {
  if (m_areasLeft == 0) {
    std::unique_ptr<void, FreeBytes> block(::operator new(kAreasABlock * sizeof(CICRArea)));
    m_areaBlocks.push_back(std::move(block));
    m_nextArea = static_cast<CICRArea*>(m_areaBlocks.back().get());
    m_areasLeft = kAreasABlock;
  }
  CICRArea::Owner area(new (m_nextArea) CICRArea());
  area->m_inStore.value = true;
  ++m_nextArea;
  --m_areasLeft;
  if (count == 0) return area;
  area->lines = CICRArea::Lines(CICRRunAllocator<Line>(this));
  struct EndLending {
    ~EndLending() { t_lent = {}; }
  } const endLending;
  if (count <= m_runsLeft) {
    t_lent = {this, m_nextRuns, count};
    m_nextRuns += count;
    m_runsLeft -= count;
  }
  area->lines.reserve(count);
  return area;
}

std::unique_ptr<CICRArea> CICRArea::Clone() const {
  auto clone = std::make_unique<CICRArea>();
  clone->colour = colour;
  clone->merged = merged;
  clone->background = background;
  clone->AddArea(*this);
  return clone;
}

void CICRArea::GrowBox(const Line& line, bool first) {
  const auto x = static_cast<std::int32_t>(line.x);
  const auto y = static_cast<std::int32_t>(line.y);
  const auto r = static_cast<std::int32_t>(line.x + line.length);
  const auto b = static_cast<std::int32_t>(line.y + 1);
  if (first) {
    left = x;
    top = y;
    right = r;
    bottom = b;
  } else {
    left = std::min(left, x);
    top = std::min(top, y);
    right = std::max(right, r);
    bottom = std::max(bottom, b);
  }
  pixelCount += line.length;
}

void CICRArea::AddArea(const CICRArea& other) {
  if (!sorted) {
    std::sort(lines.begin(), lines.end());
    sorted = true;
  }
  if (other.lines.empty()) return;
  // Inserting each run after the runs of its row, in the other's stored order, is a stable
  // merge with the other's runs stably sorted by row.
  Lines added = other.lines;
  StableSortByRow(added.begin(), added.end());
  const bool wasEmpty = lines.empty();
  Lines merged;
  merged.reserve(lines.size() + added.size());
  std::merge(lines.begin(), lines.end(), added.begin(), added.end(), std::back_inserter(merged));
  lines = std::move(merged);
  for (const Line& line : added) GrowBox(line, wasEmpty && &line == &added.front());
}

void CICRArea::AddAreaDeferred(CICRArea& other) {
  other.FlushAddedAreas();
  if (!sorted) {
    std::sort(lines.begin(), lines.end());
    sorted = true;
  }
  if (other.lines.empty()) return;
  const bool wasEmpty = lines.empty() && m_heldBack.empty();
  const std::size_t from = m_heldBack.size();
  m_heldBack.insert(m_heldBack.end(), other.lines.begin(), other.lines.end());
  const auto added = m_heldBack.begin() + static_cast<std::ptrdiff_t>(from);
  StableSortByRow(added, m_heldBack.end());
  for (auto it = added; it != m_heldBack.end(); ++it) GrowBox(*it, wasEmpty && it == added);
}

void CICRArea::FlushAddedAreas() {
  if (m_heldBack.empty()) return;
  // A stable sort keeps the additions in their order within a row, which is where the
  // merges one by one would have put them: after the runs already there.
  StableSortByRow(m_heldBack.begin(), m_heldBack.end());
  Lines merged;
  merged.reserve(lines.size() + m_heldBack.size());
  std::merge(lines.begin(), lines.end(), m_heldBack.begin(), m_heldBack.end(), std::back_inserter(merged));
  lines = std::move(merged);
  decltype(m_heldBack)().swap(m_heldBack);
}

namespace {

// Areas of others a piece of the work on the cores.
constexpr std::size_t kOthersAPiece = CICRArea::kAddedOnCoresFrom / 2;
// An area's own runs a stretch of that work.
constexpr std::size_t kOwnRunsAStretch = std::size_t{1} << 15;

// The others lie anywhere, and so do their runs: those ahead of others[k] are fetched
// meanwhile, each area before its runs.
void FetchAhead(const CICRArea* const* others, std::size_t k, std::size_t count) {
  constexpr std::size_t kFetchAreas = 8, kFetchRuns = 4;
  if (k + kFetchAreas < count) {
    __builtin_prefetch(others[k + kFetchAreas]);
    __builtin_prefetch(reinterpret_cast<const char*>(others[k + kFetchAreas]) + 64);
  }
  if (k + kFetchRuns < count) __builtin_prefetch(others[k + kFetchRuns]->lines.data());
}

}  // namespace

bool CICRArea::AddAreasOnCores(CICRArea* const* others, std::size_t count) {
  // The passes of the plain placement below, each over pieces of others on the cores: the
  // check and the rows they span; each piece's count of runs by row; then each piece places
  // its runs after those of the pieces before it in each row, as the one pass would. This
  // area's own runs go first, in stretches of their own.
  if (lines.empty() || !m_heldBack.empty()) return false;
  const std::size_t pieces = (count + kOthersAPiece - 1) / kOthersAPiece;
  struct Span {
    bool plain = false;
    std::uint64_t runs = 0;
    std::uint32_t low = std::numeric_limits<std::uint32_t>::max(), high = 0;
  };
  std::vector<Span> spans(pieces);
  const auto range = [&](std::size_t piece) {
    return std::pair{piece * kOthersAPiece, std::min(count, (piece + 1) * kOthersAPiece)};
  };
  ForEachOnCores(pieces, [&](std::size_t piece) {
    Span& span = spans[piece];
    const auto [from, to] = range(piece);
    for (std::size_t k = from; k < to && !span.plain; ++k) {
      FetchAhead(others, k, to);
      const CICRArea& other = *others[k];
      span.plain = other.lines.empty() || other.HasHeldBack();
      span.runs += other.lines.size();
      for (const Line& line : other.lines) {
        span.low = std::min(span.low, line.y);
        span.high = std::max(span.high, line.y);
      }
    }
  });
  std::uint64_t total = lines.size();
  for (const Span& span : spans) {
    if (span.plain) return false;
    total += span.runs;
  }
  if (!sorted) {
    std::sort(lines.begin(), lines.end());
    sorted = true;
  }
  std::uint32_t low = lines.front().y, high = lines.back().y;
  for (const Span& span : spans) {
    low = std::min(low, span.low);
    high = std::max(high, span.high);
  }
  if (std::uint64_t{high} - low > 2 * total + 1024) return false;
  const std::size_t rows = std::size_t{high} - low + 1;
  const std::size_t own = (lines.size() + kOwnRunsAStretch - 1) / kOwnRunsAStretch;
  const auto ownRange = [&](std::size_t stretch) {
    return std::pair{stretch * kOwnRunsAStretch, std::min(lines.size(), (stretch + 1) * kOwnRunsAStretch)};
  };
  // Row counts: this area's stretches first, then each piece's. The placed runs' memory is
  // made meanwhile, on one core.
  std::vector<std::vector<std::size_t>> at(own + pieces);
  Lines placed;
  ForEachOnCores(1 + own + pieces, [&](std::size_t t) {
    if (t == 0) {
      placed.resize(static_cast<std::size_t>(total));
      return;
    }
    const std::size_t c = t - 1;
    std::vector<std::size_t>& counts = at[c];
    counts.assign(rows, 0);
    if (c < own) {
      const auto [from, to] = ownRange(c);
      for (std::size_t r = from; r < to; ++r) ++counts[lines[r].y - low];
      return;
    }
    const auto [from, to] = range(c - own);
    for (std::size_t k = from; k < to; ++k) {
      FetchAhead(others, k, to);
      for (const Line& line : others[k]->lines) ++counts[line.y - low];
    }
  });
  // Into each stretch's and piece's first place in every row, rows in order, and in a row
  // in their order: the count of each block of rows, its first place, then the places of
  // its rows, on the cores.
  constexpr std::size_t kRowsABlock = 512;
  const std::size_t blocks = (rows + kRowsABlock - 1) / kRowsABlock;
  const auto rowRange = [&](std::size_t block) {
    return std::pair{block * kRowsABlock, std::min(rows, (block + 1) * kRowsABlock)};
  };
  std::vector<std::size_t> blockFirst(blocks + 1, 0);
  ForEachOnCores(blocks, [&](std::size_t block) {
    const auto [from, to] = rowRange(block);
    std::size_t n = 0;
    for (const std::vector<std::size_t>& counts : at)
      for (std::size_t r = from; r < to; ++r) n += counts[r];
    blockFirst[block + 1] = n;
  });
  for (std::size_t block = 0; block < blocks; ++block) blockFirst[block + 1] += blockFirst[block];
  ForEachOnCores(blocks, [&](std::size_t block) {
    const auto [from, to] = rowRange(block);
    std::size_t next = blockFirst[block];
    for (std::size_t r = from; r < to; ++r)
      for (std::vector<std::size_t>& counts : at) {
        const std::size_t n = counts[r];
        counts[r] = next;
        next += n;
      }
  });
  struct Box {
    std::int32_t left, top, right, bottom;
    std::uint64_t pixels = 0;
  };
  std::vector<Box> boxes(pieces, Box{left, top, right, bottom});
  ForEachOnCores(own + pieces, [&](std::size_t c) {
    std::vector<std::size_t>& place = at[c];
    if (c < own) {
      const auto [from, to] = ownRange(c);
      for (std::size_t r = from; r < to; ++r) placed[place[lines[r].y - low]++] = lines[r];
      return;
    }
    Box& box = boxes[c - own];
    const auto [from, to] = range(c - own);
    for (std::size_t k = from; k < to; ++k) {
      FetchAhead(others, k, to);
      for (const Line& line : others[k]->lines) {
        placed[place[line.y - low]++] = line;
        box.left = std::min(box.left, static_cast<std::int32_t>(line.x));
        box.top = std::min(box.top, static_cast<std::int32_t>(line.y));
        box.right = std::max(box.right, static_cast<std::int32_t>(line.x + line.length));
        box.bottom = std::max(box.bottom, static_cast<std::int32_t>(line.y + 1));
        box.pixels += line.length;
      }
    }
  });
  for (const Box& box : boxes) {
    left = std::min(left, box.left);
    top = std::min(top, box.top);
    right = std::max(right, box.right);
    bottom = std::max(bottom, box.bottom);
    pixelCount += box.pixels;
  }
  lines = std::move(placed);
  return true;
}

void CICRArea::AddAreas(CICRArea* const* others, std::size_t count) {
  if (count >= kAddedOnCoresFrom && WorkPool::Shared().Threads() >= 2 && AddAreasOnCores(others, count)) return;
  // Each row of the flushed runs holds this area's sorted runs of that row, then those of
  // each other in turn, each other's in its stored order: a stable sort of each addition,
  // then a stable sort of them all and a stable merge, keep every earlier order within a row.
  if (count == 0) {
    FlushAddedAreas();
    return;
  }
  bool plain = lines.empty() || !m_heldBack.empty();
  std::uint64_t total = lines.size();
  for (std::size_t k = 0; k < count && !plain; ++k) {
    FetchAhead(others, k, count);
    plain = others[k]->lines.empty() || others[k]->HasHeldBack();
    total += others[k]->lines.size();
  }
  std::uint32_t low = 0, high = 0;
  if (!plain) {
    if (!sorted) {
      std::sort(lines.begin(), lines.end());
      sorted = true;
    }
    low = lines.front().y;
    high = lines.back().y;
    for (std::size_t k = 0; k < count; ++k) {
      FetchAhead(others, k, count);
      for (const Line& line : others[k]->lines) {
        low = std::min(low, line.y);
        high = std::max(high, line.y);
      }
    }
    // Rows far apart are left to the sorts.
    plain = std::uint64_t{high} - low > 2 * total + 1024;
  }
  if (plain) {
    for (std::size_t k = 0; k < count; ++k) AddAreaDeferred(*others[k]);
    FlushAddedAreas();
    return;
  }
  // Most takings in are of a few small areas, one after another: the counts' room is kept.
  thread_local std::vector<std::size_t> at;
  at.assign(std::size_t{high} - low + 2, 0);
  for (const Line& line : lines) ++at[line.y - low + 1];
  for (std::size_t k = 0; k < count; ++k)
    for (const Line& line : others[k]->lines) ++at[line.y - low + 1];
  for (std::size_t r = 1; r < at.size(); ++r) at[r] += at[r - 1];
  Lines placed(static_cast<std::size_t>(total));
  for (const Line& line : lines) placed[at[line.y - low]++] = line;
  for (std::size_t k = 0; k < count; ++k)
    for (const Line& line : others[k]->lines) {
      placed[at[line.y - low]++] = line;
      GrowBox(line, false);
    }
  lines = std::move(placed);
}

void CICRArea::AppendLine(const Line& line) {
  lines.push_back(line);
  sorted = false;
  GrowBox(line, lines.size() == 1);
}

void CICRArea::AppendLines(const Line* runs, const std::size_t* order, std::size_t count) {
  if (count == 0) return;
  const std::size_t from = lines.size();
  lines.resize(from + count);
  sorted = false;
  Line* out = lines.data() + from;
  std::size_t k = 0;
  if (from == 0) {
    out[0] = runs[order[0]];
    GrowBox(out[0], true);
    k = 1;
  }
  // GrowBox's sums, the box kept in locals.
  std::int32_t l = left, t = top, r = right, b = bottom;
  std::uint64_t pixels = pixelCount;
  for (; k < count; ++k) {
    const Line line = runs[order[k]];
    out[k] = line;
    l = std::min(l, static_cast<std::int32_t>(line.x));
    t = std::min(t, static_cast<std::int32_t>(line.y));
    r = std::max(r, static_cast<std::int32_t>(line.x + line.length));
    b = std::max(b, static_cast<std::int32_t>(line.y + 1));
    pixels += line.length;
  }
  left = l;
  top = t;
  right = r;
  bottom = b;
  pixelCount = pixels;
}

namespace {

// The runs in row order: the stored ones when already sorted, else a sorted copy.
const Lines& RowOrdered(const CICRArea& area, Lines& copy) {
  // Areas as found are mostly in row order already; which row order does not matter here.
  if (area.sorted || std::is_sorted(area.lines.begin(), area.lines.end())) return area.lines;
  copy = area.lines;
  std::sort(copy.begin(), copy.end());
  return copy;
}

}  // namespace

bool CICRArea::IsCloseArea(const CICRArea& other) const {
  if (lines.empty() || other.lines.empty()) return false;
  if (left > other.right || top > other.bottom || right < other.left || bottom < other.top) return false;

  const bool thisIsSmall = (bottom - top) <= (other.bottom - other.top);
  const CICRArea& small = thisIsSmall ? *this : other;
  const CICRArea& large = thisIsSmall ? other : *this;
  Lines smallCopy;
  const Lines& s = RowOrdered(small, smallCopy);

  // The small area's reach, taken from its runs rather than its box. Bounds are inclusive
  // so that a run of no length is still reached as RunsShareColumn reaches it.
  std::uint64_t reachLeft = std::numeric_limits<std::uint64_t>::max();
  std::uint64_t reachRight = 0;
  for (const Line& d : s) {
    reachLeft = std::min<std::uint64_t>(reachLeft, d.x);
    reachRight = std::max(reachRight, std::uint64_t{d.x} + d.length);
  }
  const std::uint64_t firstRow = s.front().y >= 1 ? std::uint64_t{s.front().y} - 1 : 0;
  const std::uint64_t lastRow = std::uint64_t{s.back().y} + 1;
  const auto inReach = [&](const Line& e) {
    return e.y >= firstRow && e.y <= lastRow && e.x <= reachRight && reachLeft <= std::uint64_t{e.x} + e.length;
  };

  // The large area's runs within that reach, each looked at once: a wide area has many
  // runs in every row, and most lie beside the small one rather than against it.
  thread_local Lines near;
  near.clear();
  const auto rowBelow = [](std::uint64_t y, const Line& line) { return y < line.y; };
  const auto rowAbove = [](const Line& line, std::uint64_t y) { return line.y < y; };
  const Lines& l = large.lines;
  if (large.sorted) {
    const auto begin = std::lower_bound(l.begin(), l.end(), firstRow, rowAbove);
    const auto end = std::upper_bound(begin, l.end(), lastRow, rowBelow);
    std::copy_if(begin, end, std::back_inserter(near), inReach);
  } else {
    std::copy_if(l.begin(), l.end(), std::back_inserter(near), inReach);
    std::sort(near.begin(), near.end());
  }
  if (near.empty()) return false;

  // Each run of the small area against those of its own and the two neighbouring rows.
  for (const Line& d : s) {
    const std::uint64_t above = d.y >= 1 ? std::uint64_t{d.y} - 1 : 0;
    const auto begin = std::lower_bound(near.cbegin(), near.cend(), above, rowAbove);
    const auto end = std::upper_bound(begin, near.cend(), std::uint64_t{d.y} + 1, rowBelow);
    for (auto e = begin; e != end; ++e)
      if (RunsShareColumn(*e, d)) return true;
  }
  return false;
}

void CICRArea::FindCloseTopBottomLine2(std::uint32_t top, std::uint32_t bottom, const Lines& lines,
                                       Lines::const_iterator& first, Lines::const_iterator& last) {
  while (first != lines.end() && first->y + 2u < top) ++first;
  if (last == lines.begin()) return;
  while (last - lines.begin() > 1 && (last - 1)->y > bottom + 2u) --last;
}

void CICRArea::FindCloseTopBottomLine(std::uint32_t top, std::uint32_t bottom, const Lines& lines,
                                      Lines::const_iterator& first, Lines::const_iterator& last) const {
  first = lines.begin();
  last = lines.begin();
  for (auto it = lines.begin(); it != lines.end(); ++it) {
    if (it->y > bottom) break;
    if (it->y <= top && it->y > first->y) first = it;
    last = it;
  }
  if (last != lines.end()) ++last;
}

namespace {

// Sets columns [x0, x1) of one row: the partial bytes at the ends by a mask, whole bytes
// between.
void SetRunBits(BWMap& map, std::uint32_t y, std::uint32_t x0, std::uint32_t x1) {
  if (x0 >= x1) return;
  std::uint8_t* row = map.bits.data() + std::size_t{y} * map.bytesPerRow;
  const std::uint32_t b0 = x0 >> 3, b1 = (x1 - 1) >> 3;
  const auto first = static_cast<std::uint8_t>(0xFFu >> (x0 & 7));
  const auto last = static_cast<std::uint8_t>(0xFFu << (7 - ((x1 - 1) & 7)));
  if (b0 == b1) {
    row[b0] |= static_cast<std::uint8_t>(first & last);
    return;
  }
  row[b0] |= first;
  std::fill(row + b0 + 1, row + b1, std::uint8_t{0xFF});
  row[b1] |= last;
}

}  // namespace

std::unique_ptr<BWMap> CICRArea::MakeMask(CommonTypes::PointI& seed) const {
  auto map = std::make_unique<BWMap>();
  const auto width = static_cast<std::uint32_t>(std::max(0, right - left));
  const auto height = static_cast<std::uint32_t>(std::max(0, bottom - top));
  // The ground around everything has a mask of megabytes: its fresh memory faulted in on
  // the cores, where this core alone would clear it page by page.
  constexpr std::size_t kFaultedFrom = std::size_t{2} << 20;
  const std::size_t bytes = std::size_t{height} * ((std::size_t{width} + 7) / 8);
  if (bytes >= kFaultedFrom && WorkPool::Shared().Threads() >= 2) {
    map->bits.reserve(bytes);
    FaultInOnCores(map->bits.data(), bytes, kFaultedFrom / 2);
  }
  map->SetSizeAndClear(width, height);
  bool seeded = false;
  seed = {0, 0};
  for (const Line& line : lines) {
    if (line.length == 0) continue;
    const std::uint32_t x0 = line.x - static_cast<std::uint32_t>(left);
    const std::uint32_t y = line.y - static_cast<std::uint32_t>(top);
    // The box covers every run; guard anyway against fields set by hand.
    if (y >= height || x0 >= width) continue;
    SetRunBits(*map, y, x0, std::min<std::uint64_t>(width, std::uint64_t{x0} + line.length));
    if (!seeded) {
      seed = {static_cast<std::int32_t>(x0), static_cast<std::int32_t>(y)};
      seeded = true;
    }
  }
  return map;
}

bool CICRArea::ConvertTo(std::unique_ptr<BWMap>& mask, CImageArea* record) const {
  CommonTypes::PointI seed{0, 0};
  mask = MakeMask(seed);
  if (record) {
    record->seedPoint = seed;
    record->pixelCount = static_cast<std::uint32_t>(pixelCount);
  }
  return true;
}

namespace {

// The bits of bytes [at, at + 8) of a row of count bytes, the first pixel highest; zero past
// the row's end.
std::uint64_t RowWord(const std::uint8_t* row, std::size_t count, std::size_t at) {
  if (at + 8 <= count) {  // inside the row: no test a byte
    std::uint64_t word = 0;
    for (std::size_t b = 0; b < 8; ++b) word = (word << 8) | row[at + b];
    return word;
  }
  std::uint64_t word = 0;
  for (std::size_t b = 0; b < 8; ++b) word = (word << 8) | (at + b < count ? row[at + b] : 0u);
  return word;
}

// What CFindInBitmap finds, 64 pixels a step: the three rows' bits taken together, then each
// pixel with its left and right neighbours. False when the map's fields do not hold together.
bool FirstDeepPixel(const BWMap& map, CommonTypes::PointI& point, bool& found) {
  found = false;
  if (map.bytesPerRow != (std::uint64_t{map.width} + 7) / 8 ||
      map.bits.size() != std::size_t{map.bytesPerRow} * map.height || map.width > 0x7FFFFFFFu ||
      map.height > 0x7FFFFFFFu)
    return false;
  if (map.width < 3 || map.height < 3) return true;
  const std::size_t bytes = map.bytesPerRow;
  const std::size_t words = (bytes + 7) / 8;
  const std::uint32_t lastX = map.width - 2;
  for (std::uint32_t y = 1; y + 1 < map.height; ++y) {
    const std::uint8_t* up = map.bits.data() + std::size_t{y - 1} * bytes;
    const std::uint8_t* mid = up + bytes;
    const std::uint8_t* down = mid + bytes;
    const auto all = [&](std::size_t k) {
      if (k >= words) return std::uint64_t{0};
      return RowWord(up, bytes, 8 * k) & RowWord(mid, bytes, 8 * k) & RowWord(down, bytes, 8 * k);
    };
    std::uint64_t before = 0, here = all(0);
    for (std::size_t k = 0; k < words; ++k) {
      const std::uint64_t after = all(k + 1);
      if (here != 0) {
        const std::uint64_t deep = here & ((here >> 1) | (before << 63)) & ((here << 1) | (after >> 63));
        if (deep != 0) {
          // Column 0 never comes (nothing lies left of it); the first beyond the last column
          // ends the row.
          const std::uint64_t x = 64 * std::uint64_t{k} + static_cast<std::uint64_t>(std::countl_zero(deep));
          if (x > lastX) break;
          point = {static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)};
          found = true;
          return true;
        }
      }
      before = here;
      here = after;
    }
  }
  return true;
}

}  // namespace

bool CICRArea::ConvertTo(std::unique_ptr<CImageArea>& record) const {
  auto made = std::make_unique<CImageArea>();
  made->noInteriorSeed = false;  // every field starts at zero
  std::unique_ptr<BWMap> mask;
  ConvertTo(mask, made.get());
  CommonTypes::PointI interior{0, 0};
  bool deep = false;
  if (!FirstDeepPixel(*mask, interior, deep)) {
    CFindInBitmap finder(mask.get());
    deep = finder.Run(interior);
  }
  if (deep) {
    made->seedPoint = interior;
    made->noInteriorSeed = false;
  } else {
    made->noInteriorSeed = true;
  }
  made->mask = std::move(mask);
  made->position = {left, top};
  if (background) made->flags |= CImageArea::Background;
  record = std::move(made);
  return true;
}

bool CFindInBitmap::Run(CommonTypes::PointI& point) {
  if (!bitmap) return false;
  const CommonTypes::SizeI size = bitmap->GetSize();
  if (size.width < 3 || size.height < 3) return false;
  for (y = 1; y <= size.height - 2; ++y) {
    for (x = 1; x <= size.width - 2; ++x) {
      ShiftWindow(x == 1);
      if (std::all_of(std::begin(window), std::end(window), [](unsigned char v) { return v != 0; })) {
        point = {x, y};
        return true;
      }
    }
  }
  return false;
}

void CFindInBitmap::ShiftWindow(unsigned char reload) {
  auto read = [this](int column, std::int32_t px) {
    for (int r = 0; r < 3; ++r) window[3 * column + r] = static_cast<unsigned char>(bitmap->GetPixel(px, y - 1 + r));
  };
  if (reload) {
    read(0, x - 1);
    read(1, x);
  } else {
    std::copy(window + 3, window + 9, window);
  }
  read(2, x + 1);
}

}  // namespace KyvSoftware::Graphics
