#include "autoloom/imagetoareas/ICRImageToAreas.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <unordered_map>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "autoloom/lxcommon/ImageArea.h"
#include "fundamentals/LargePages.h"
#include "fundamentals/StopRequest.h"
#include "fundamentals/WorkPool.h"
#include "graphics/BWMap.h"
#include "graphics/ColourMap32bit.h"
#include "zr4/emb/ColourData.h"

namespace KyvSoftware::Graphics {

using CommonTypes::SizeI;
using Line = CICRArea::CICRHorizontalLine;

namespace {

constexpr std::size_t kMaxTreeDepth = 25;
constexpr std::size_t kLayerMinNodeSize = 100;
// Slots of distinct pixel values; the last one is never given out.
constexpr std::size_t kValueSlots = CICRImageToAreas::kMostValues + 1;

constexpr std::size_t kAreasAPiece = 4096;

// Stretches of [0, count) on the cores, a few thousand areas each.
void ForEachPieceOfAreas(std::size_t count, const std::function<void(std::size_t, std::size_t)>& stretch) {
  ForEachOnCores((count + kAreasAPiece - 1) / kAreasAPiece, [&](std::size_t piece) {
    ThrowIfStopRequested();
    stretch(piece * kAreasAPiece, std::min(count, (piece + 1) * kAreasAPiece));
  });
}

// The indices of the areas of list that keep holds for, in order. A pass over a picture's
// areas misses the cache at every one: on the cores in pieces, each piece's in turn.
template <class Keep>
std::vector<std::size_t> IndicesOf(const CICRImageToAreas::AreaList& list, Keep&& keep) {
  std::vector<std::size_t> out;
  if (list.size() < 2 * kAreasAPiece || WorkPool::Shared().Threads() < 2) {
    for (std::size_t i = 0; i < list.size(); ++i)
      if (keep(list[i].get())) out.push_back(i);
    return out;
  }
  std::vector<std::vector<std::size_t>> pieces((list.size() + kAreasAPiece - 1) / kAreasAPiece);
  ForEachPieceOfAreas(list.size(), [&](std::size_t from, std::size_t to) {
    std::vector<std::size_t>& piece = pieces[from / kAreasAPiece];
    for (std::size_t i = from; i < to; ++i)
      if (keep(list[i].get())) piece.push_back(i);
  });
  for (const auto& piece : pieces) out.insert(out.end(), piece.begin(), piece.end());
  return out;
}

}  // namespace

// The runs of one value in scan order, each with the first run of the row above and of the
// row below that reaches beyond its first column, found once by walking each pair of rows
// side by side. Growing an area then takes a run's touching runs from there without a
// search: the runs of a row lie apart, left to right, so their ends rise too.
class CICRImageToAreas::CRunList {
 public:
  CRunList(CICRArea::Lines&& lines, CICRAreaStore& areaStore) : runs(std::move(lines)), store(areaStore) {
    const std::size_t n = runs.size();
    taken.assign(n, 0);
    above.resize(n);
    below.resize(n);
    if (n == 0) return;
    firstRow = runs.front().y;
    rowEnd.assign(std::size_t{runs.back().y} - firstRow + 2, 0);
    // rowEnd[r + 1] counts the runs of row r first, then becomes where the row ends.
    for (const Line& run : runs) ++rowEnd[run.y - firstRow + 1];
    for (std::size_t r = 1; r < rowEnd.size(); ++r) rowEnd[r] += rowEnd[r - 1];
  }

  // Rows (counted from the first run's) of the list.
  std::size_t Rows() const { return rowEnd.empty() ? 0 : rowEnd.size() - 1; }

  // The neighbours of the runs of rows [from, to): each row against the rows above and below.
  void Link(std::size_t from, std::size_t to) {
    for (std::size_t row = from; row < to; ++row) {
      const std::size_t begin = rowEnd[row], end = rowEnd[row + 1];
      LinkTo(begin, end, row > 0 ? rowEnd[row - 1] : begin, begin, above);
      LinkTo(begin, end, row + 1 < Rows() ? end : begin, row + 1 < Rows() ? rowEnd[row + 2] : begin, below);
    }
  }

  CICRArea::Lines runs;
  // By run: the first run of the neighbouring row reaching beyond its first column; where
  // there is none, a run of another row, which ends the walk along that row.
  std::vector<std::size_t> above, below;
  std::vector<std::uint8_t> taken;  // by run: given to an area
  std::size_t head = 0;             // no run before it remains
  std::vector<std::size_t> order;   // the runs of the area being grown, as found
  CICRAreaStore& store;             // where the areas go

 private:
  // For each run of [begin, end), the first of [from, to) whose end lies beyond its column,
  // else to (or the run itself when [from, to) is empty).
  void LinkTo(std::size_t begin, std::size_t end, std::size_t from, std::size_t to, std::vector<std::size_t>& out) {
    std::size_t q = from;
    for (std::size_t i = begin; i < end; ++i) {
      if (from == to) {
        out[i] = i;
        continue;
      }
      const std::uint32_t x = runs[i].x;
      while (q < to && std::uint64_t{runs[q].x} + runs[q].length <= x) ++q;
      out[i] = q;
    }
  }

  std::uint32_t firstRow = 0;
  std::vector<std::size_t> rowEnd;  // row r's runs are [rowEnd[r], rowEnd[r + 1])
};

CICRImageToAreas::CICRImageToAreas(const CColourMap32bit* map) : colourMap(map) {}

CICRImageToAreas::~CICRImageToAreas() {
  // Ending each area reads it, and a picture's areas lie all over: on the cores in pieces.
  if (areas.size() >= 2 * kAreasAPiece && WorkPool::Shared().Threads() >= 2) {
    try {
      const std::size_t count = areas.size();
      ForEachOnCores((count + kAreasAPiece - 1) / kAreasAPiece, [&](std::size_t piece) {
        for (std::size_t i = piece * kAreasAPiece; i < std::min(count, (piece + 1) * kAreasAPiece); ++i)
          areas[i].reset();
      });
    } catch (...) {
      // What was not ended on the cores is ended below.
    }
  }
  areas.clear();
  layers.clear();
}

SizeI CICRImageToAreas::PictureSize() const {
  if (m_sizeTaken) return m_size;
  return colourMap ? colourMap->GetSize() : SizeI{0, 0};
}

bool CICRImageToAreas::FindAreas(std::size_t minPixels, std::uint32_t options) {
  areaOptions = options;
  m_size = PictureSize();
  m_sizeTaken = true;
  if (!FillAreaList()) return false;
  if (minPixels != 0 && !ReduceAndMergeAreasWithIndexArray(minPixels)) return false;
  // The layers read the areas and change none of them.
  return !layersWanted || FindMergedAreasLayers();
}

namespace {

// Calls emit(value, x, y, count) for every run of one value along rows first .. end - 1,
// each row from the left; stops, false, at the first emit that is false.
template <class Emit>
bool ForEachRun(const std::uint32_t* pixels, std::uint32_t width, std::uint32_t first, std::uint32_t end,
                Emit&& emit) {
  for (std::uint32_t y = first; y < end; ++y) {
    const std::uint32_t* row = pixels + std::size_t{y} * width;
    std::uint32_t current = row[0], start = 0;
    std::uint32_t x = 1;
    for (;;) {
      // The run of current goes on to x; long runs are passed four pixels a step.
#if defined(__SSE2__)
      const __m128i value = _mm_set1_epi32(static_cast<int>(current));
      const auto same4 = [&](std::uint32_t at) {
        return _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + at)), value);
      };
      // Sixteen at a time first, where background runs are long.
      while (x + 16 <= width &&
             _mm_movemask_epi8(_mm_and_si128(_mm_and_si128(same4(x), same4(x + 4)),
                                             _mm_and_si128(same4(x + 8), same4(x + 12)))) == 0xFFFF)
        x += 16;
      while (x + 4 <= width) {
        const int same = _mm_movemask_epi8(
            _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x)), value));
        if (same != 0xFFFF) {
          x += static_cast<std::uint32_t>(std::countr_one(static_cast<unsigned>(same))) / 4;
          break;
        }
        x += 4;
      }
#else
      while (x + 4 <= width && row[x] == current && row[x + 1] == current && row[x + 2] == current &&
             row[x + 3] == current)
        x += 4;
#endif
      while (x < width && row[x] == current) ++x;
      if (!emit(current, start, y, x - start)) return false;
      if (x == width) break;
      current = row[x];
      start = x;
      ++x;
    }
  }
  return true;
}

// Places of values in the order they are first met, with the last one looked up at hand.
class ValuePlaces {
 public:
  // The place of value, a new one when it is new; kValueSlots once the places are full.
  std::size_t Of(std::uint32_t value) {
    if (m_lastPlace != kValueSlots && value == m_lastValue) return m_lastPlace;
    // Palette positions are small: those look up their place at hand, others in the map.
    std::size_t place = kValueSlots;
    if (value < kAtHand) {
      place = m_atHand[value];
      if (place == kValueSlots) {
        if (m_values.size() == kValueSlots - 1) return kValueSlots;
        place = m_values.size();
        m_atHand[value] = static_cast<std::uint16_t>(place);
        m_values.push_back(value);
      }
    } else {
      auto found = m_places.find(value);
      if (found == m_places.end()) {
        if (m_values.size() == kValueSlots - 1) return kValueSlots;
        found = m_places.emplace(value, m_values.size()).first;
        m_values.push_back(value);
      }
      place = found->second;
    }
    m_lastValue = value;
    m_lastPlace = place;
    return m_lastPlace;
  }
  const std::vector<std::uint32_t>& Values() const { return m_values; }

 private:
  static constexpr std::uint32_t kAtHand = 1024;
  std::array<std::uint16_t, kAtHand> m_atHand = MakeAtHand();
  static std::array<std::uint16_t, kAtHand> MakeAtHand() {
    std::array<std::uint16_t, kAtHand> places{};
    places.fill(static_cast<std::uint16_t>(kValueSlots));
    return places;
  }
  std::map<std::uint32_t, std::size_t> m_places;
  std::vector<std::uint32_t> m_values;
  std::uint32_t m_lastValue = 0;
  std::size_t m_lastPlace = kValueSlots;
};

}  // namespace

bool CICRImageToAreas::FillLines(std::vector<CICRArea::Lines>& lists, std::vector<std::uint32_t>& values) {
  lists.assign(kValueSlots, {});
  values.assign(kValueSlots, 0);
  const SizeI size = PictureSize();
  const std::uint32_t* pixels = colourMap ? colourMap->GetData() : nullptr;
  // A picture of rows without columns has no runs; nothing of it is read.
  if (!pixels || size.width <= 0 || size.height <= 0) return true;
  const auto width = static_cast<std::uint32_t>(size.width);
  const auto height = static_cast<std::uint32_t>(size.height);

  // Bands of rows of about this many pixels each.
  constexpr std::uint32_t kBandPixels = std::uint32_t{1} << 18;
  const std::uint32_t bandRows = std::max<std::uint32_t>(1, kBandPixels / width);
  const std::size_t bands = (std::size_t{height} + bandRows - 1) / bandRows;
  if (bands < 2 || WorkPool::Shared().Threads() < 2) {
    ValuePlaces slots;
    return ForEachRun(pixels, width, 0, height, [&](std::uint32_t value, std::uint32_t x, std::uint32_t y,
                                                    std::uint32_t count) {
      const std::size_t slot = slots.Of(value);
      if (slot == kValueSlots) return false;
      values[slot] = value;
      lists[slot].push_back({x, y, count});
      return true;
    });
  }

  // On the cores, band by band: each band lists the runs of each of its values, the values
  // get their slots in the order a scan of the whole picture meets them, and then each
  // value's list takes the bands' runs of it, band after band. The picture is scanned once:
  // copying runs is cheaper than finding them again.
  struct Band {
    ValuePlaces places;
    std::vector<CICRArea::Lines> runs;  // by place
    std::vector<std::size_t> slots;     // by place
    bool full = false;
  };
  std::vector<Band> found(bands);
  auto rowsOf = [&](std::size_t band) {
    const auto first = static_cast<std::uint32_t>(band * bandRows);
    return std::pair{first, std::min(height, first + bandRows)};
  };
  ForEachOnCores(bands, [&](std::size_t b) {
    Band& band = found[b];
    const auto [first, end] = rowsOf(b);
    band.full = !ForEachRun(pixels, width, first, end, [&band](std::uint32_t value, std::uint32_t x, std::uint32_t y,
                                                               std::uint32_t count) {
      const std::size_t place = band.places.Of(value);
      if (place == kValueSlots) return false;
      if (place == band.runs.size()) band.runs.emplace_back();
      band.runs[place].push_back({x, y, count});
      return true;
    });
  });
  // More values in one band than there are slots are more in the whole picture.
  ValuePlaces slots;
  std::vector<std::size_t> totals(kValueSlots, 0);
  for (Band& band : found) {
    if (band.full) return false;
    const std::vector<std::uint32_t>& bandValues = band.places.Values();
    band.slots.resize(bandValues.size());
    for (std::size_t place = 0; place < bandValues.size(); ++place) {
      const std::size_t slot = slots.Of(bandValues[place]);
      if (slot == kValueSlots) return false;
      values[slot] = bandValues[place];
      band.slots[place] = slot;
      totals[slot] += band.runs[place].size();
    }
  }
  // Each list is fresh memory: faulted in on the cores, then filled on a core of its own,
  // the values of most runs first, rather than all of it cleared first by the calling
  // thread.
  std::vector<std::vector<std::uint16_t>> placeOf(bands);  // by band: each slot's place + 1
  ForEachOnCores(bands, [&](std::size_t b) {
    placeOf[b].assign(kValueSlots, 0);
    for (std::size_t place = 0; place < found[b].slots.size(); ++place)
      placeOf[b][found[b].slots[place]] = static_cast<std::uint16_t>(place + 1);
  });
  for (std::size_t slot = 0; slot < kValueSlots; ++slot) {
    if (totals[slot] == 0) continue;
    lists[slot].reserve(totals[slot]);
    FaultInOnCores(lists[slot].data(), totals[slot] * sizeof(Line), std::size_t{1} << 20);
  }
  ForEachOnCoresLargestFirst(
      kValueSlots, [&](std::size_t slot) { return std::uint64_t{totals[slot]}; },
      [&](std::size_t slot) {
        if (totals[slot] == 0) return;
        for (std::size_t b = 0; b < bands; ++b)
          if (const std::size_t place = placeOf[b][slot]; place != 0)
            lists[slot].insert(lists[slot].end(), found[b].runs[place - 1].begin(), found[b].runs[place - 1].end());
      });
  ForEachOnCores(bands, [&](std::size_t b) {
    for (CICRArea::Lines& runs : found[b].runs) CICRArea::Lines().swap(runs);
  });
  return true;
}

bool CICRImageToAreas::FillAreaList() {
  std::vector<CICRArea::Lines> lists;
  std::vector<std::uint32_t> values;
  // Beyond 255 values the picture is not a reduced one: no partial set of areas.
  if (!FillLines(lists, values)) return false;
  std::size_t used = 0;
  while (used < kValueSlots && !lists[used].empty()) ++used;  // slots are given out in order
  std::vector<AreaList> found(used);
  const std::size_t storesFrom = m_stores.size();
  for (std::size_t slot = 0; slot < used; ++slot)
    m_stores.push_back(std::make_unique<CICRAreaStore>(lists[slot].size()));
  const auto grow = [&](std::size_t slot, CRunList& list) {
    for (bool more = true; more;) {
      ThrowIfStopRequested();
      more = CreateOneImageArea(list, values[slot], found[slot]);
    }
  };
  if (WorkPool::Shared().Threads() < 2) {
    for (std::size_t slot = 0; slot < used; ++slot) {
      CRunList list(std::move(lists[slot]), *m_stores[storesFrom + slot]);
      CICRArea::Lines().swap(lists[slot]);
      list.Link(0, list.Rows());
      grow(slot, list);
    }
  } else {
    // The neighbours of every value's runs are found on the cores in bands of rows, so a
    // value of many runs does not hold one core; each value's areas then grow on a core of
    // their own, the values of most runs first.
    std::vector<std::unique_ptr<CRunList>> runLists(used);
    ForEachOnCores(used, [&](std::size_t slot) {
      runLists[slot] = std::make_unique<CRunList>(std::move(lists[slot]), *m_stores[storesFrom + slot]);
      CICRArea::Lines().swap(lists[slot]);
    });
    struct Band {
      std::size_t slot, from, to;
    };
    std::vector<Band> bands;
    constexpr std::size_t kBandRuns = std::size_t{1} << 15;
    for (std::size_t slot = 0; slot < used; ++slot) {
      const CRunList& list = *runLists[slot];
      const std::size_t rows = list.Rows();
      const std::size_t pieces = std::clamp<std::size_t>(list.runs.size() / kBandRuns, 1, rows == 0 ? 1 : rows);
      for (std::size_t k = 0; k < pieces; ++k) bands.push_back({slot, rows * k / pieces, rows * (k + 1) / pieces});
    }
    ForEachOnCores(bands.size(), [&](std::size_t b) { runLists[bands[b].slot]->Link(bands[b].from, bands[b].to); });
    ForEachOnCoresLargestFirst(
        used, [&](std::size_t slot) { return static_cast<std::uint64_t>(runLists[slot]->runs.size()); },
        [&](std::size_t slot) {
          grow(slot, *runLists[slot]);
          runLists[slot].reset();
        });
  }
  m_foundFromPicture = areas.empty();
  // Each value's areas move into their own stretch of the list, in pieces on the cores
  // where there are many: one value may hold most of them.
  std::vector<std::size_t> at(found.size() + 1, areas.size());
  for (std::size_t slot = 0; slot < found.size(); ++slot) at[slot + 1] = at[slot] + found[slot].size();
  const std::size_t from = at.front(), count = at.back() - from;
  // Hundreds of thousands of entries: their fresh memory faulted in on the cores.
  if (at.back() > areas.capacity() && count >= 2 * kAreasAPiece && WorkPool::Shared().Threads() >= 2) {
    areas.reserve(at.back());
    FaultInOnCores(areas.data() + from, count * sizeof(AreaList::value_type), std::size_t{1} << 20);
  }
  areas.resize(at.back());
  const auto place = [&](std::size_t first, std::size_t end) {
    std::size_t slot = static_cast<std::size_t>(std::upper_bound(at.begin(), at.end(), first) - at.begin()) - 1;
    for (std::size_t i = first; i < end; ++i) {
      while (i >= at[slot + 1]) ++slot;
      areas[i] = std::move(found[slot][i - at[slot]]);
    }
  };
  if (count >= 2 * kAreasAPiece && WorkPool::Shared().Threads() >= 2)
    ForEachPieceOfAreas(count, [&](std::size_t a, std::size_t b) { place(from + a, from + b); });
  else
    place(from, from + count);
  for (AreaList& valueAreas : found) AreaList().swap(valueAreas);
  return true;
}

bool CICRImageToAreas::CreateOneImageArea(CRunList& list, std::uint32_t value, AreaList& out) const {
  const std::size_t n = list.runs.size();
  while (list.head < n && list.taken[list.head] != 0) ++list.head;
  if (list.head == n) return false;
  const Line* runs = list.runs.data();
  std::uint8_t* taken = list.taken.data();
  std::vector<std::size_t>& order = list.order;
  order.clear();
  order.push_back(list.head);
  taken[list.head] = 1;
  // Breadth first: each run takes the touching remaining runs of the rows above and below,
  // each row from the left. Its own row is passed over: the runs of one value in a row lie
  // apart, so none there shares a column with it.
  const auto takeRow = [&](const Line& r, std::size_t k, std::uint64_t row) {
    const std::uint64_t rEnd = std::uint64_t{r.x} + r.length;
    for (; k < n && runs[k].y == row && runs[k].x < rEnd; ++k) {
      if (taken[k] == 0 && (r.x <= runs[k].x || r.x < std::uint64_t{runs[k].x} + runs[k].length)) {
        taken[k] = 1;
        order.push_back(k);
      }
    }
  };
  for (std::size_t i = 0; i < order.size(); ++i) {
    const std::size_t at = order[i];
    const Line r = runs[at];
    if (r.y > 0) takeRow(r, list.above[at], std::uint64_t{r.y} - 1);
    takeRow(r, list.below[at], std::uint64_t{r.y} + 1);
  }
  CICRArea::Owner owned = list.store.NewArea(order.size());
  CICRArea* area = owned.get();
  area->colour = value;
  area->AppendLines(runs, order.data(), order.size());
  out.push_back(std::move(owned));
  MarkBackgroundArea(area);
  return true;
}

void CICRImageToAreas::MarkBackgroundArea(CICRArea* area) const {
  if (!area || area->colour != backgroundColour) return;
  const SizeI size = PictureSize();
  if (area->top == 0 || area->left == 0 || area->bottom >= size.height ||
      (areaOptions & WholeColourIsBackground) != 0 || area->right >= size.width)
    area->background = true;
}

bool CICRImageToAreas::GetNotSignificantAreasIndex(std::vector<std::size_t>& out, std::size_t minPixels) const {
  out.clear();
  for (std::size_t i = 0; i < areas.size(); ++i) {
    if (areas[i] && areas[i]->pixelCount <= minPixels) out.push_back(i);
  }
  return !out.empty();
}

void CICRImageToAreas::JoinToSameValueArea(CQAreaTreeExt& tree, std::size_t i, std::size_t minSize) {
  CICRArea* area = areas[i].get();
  if (!area || area->merged) return;
  area->merged = true;
  std::size_t n = 0;
  if (tree.GetNearestAreaWithSameColor(area, n)) {
    areas[n]->AddArea(*area);
    if (tree.closeAreas) {
      tree.closeAreas->Grow(areas[n].get(), *area);
      tree.closeAreas->Forget(area);
    }
    MarkBackgroundArea(areas[n].get());
    tree.AddArea(n, kMaxTreeDepth, minSize);
  } else {
    area->merged = false;
  }
}

void CICRImageToAreas::JoinSameValueAreas(CQAreaTreeExt& tree, std::size_t minSize) {
  for (std::size_t i = 0; i < areas.size(); ++i) {
    ThrowIfStopRequested();
    JoinToSameValueArea(tree, i, minSize);
  }
}

bool CICRImageToAreas::ReduceAndMergeAreasWithIndexArray(std::size_t minPixels) {
  const SizeI size = PictureSize();
  if (size.width <= 0 || size.height <= 0) return false;
  // Each area's pixels and whether it holds runs to take in, read on the cores: a pass over
  // the areas misses the cache at every one.
  std::vector<std::uint64_t> pixels;
  ZerosFaultedInOnCores(pixels, areas.size());
  std::vector<std::uint8_t> state(areas.size());  // 0 no area, 1 an area, 2 one holding runs back
  ForEachPieceOfAreas(areas.size(), [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
      const CICRArea* area = areas[i].get();
      if (!area) continue;
      pixels[i] = area->pixelCount;
      state[i] = area->HasHeldBack() ? 2 : 1;
    }
  });
  // The small areas in order, their pixels summed and gaps in the list noted: in pieces on
  // the cores, each piece's small ones then laid after the earlier pieces'.
  std::vector<std::size_t> small;
  std::uint64_t sum = 0;
  bool every = true;
  const auto tally = [&](std::size_t from, std::size_t to, std::vector<std::size_t>& out, std::uint64_t& total,
                         bool& all) {
    for (std::size_t i = from; i < to; ++i) {
      if (state[i] == 0) {
        all = false;
        continue;
      }
      total += pixels[i];
      if (pixels[i] <= minPixels) out.push_back(i);
    }
  };
  if (areas.size() < 2 * kAreasAPiece || WorkPool::Shared().Threads() < 2) {
    tally(0, areas.size(), small, sum, every);
  } else {
    struct Piece {
      std::vector<std::size_t> small;
      std::uint64_t sum = 0;
      bool every = true;
      std::size_t at = 0;
    };
    std::vector<Piece> pieces((areas.size() + kAreasAPiece - 1) / kAreasAPiece);
    ForEachPieceOfAreas(areas.size(), [&](std::size_t from, std::size_t to) {
      Piece& piece = pieces[from / kAreasAPiece];
      tally(from, to, piece.small, piece.sum, piece.every);
    });
    std::size_t count = 0;
    for (Piece& piece : pieces) {
      piece.at = count;
      count += piece.small.size();
      sum += piece.sum;
      every = every && piece.every;
    }
    small.reserve(count);
    FaultInOnCores(small.data(), count * sizeof(std::size_t), std::size_t{1} << 20);
    small.resize(count);
    ForEachOnCores(pieces.size(), [&](std::size_t k) {
      std::copy(pieces[k].small.begin(), pieces[k].small.end(), small.begin() + static_cast<std::ptrdiff_t>(pieces[k].at));
    });
  }
  if (small.empty()) return true;

  // Areas that tile the picture paint every cell once, in any order: no clearing first,
  // and the painting on the cores. They are those found from it, every pixel in exactly one
  // of them, as long as their pixels add up to the picture's.
  const bool tiles = m_foundFromPicture && every &&
                     sum == std::uint64_t(size.width) * std::uint64_t(size.height);
  // The picture's pixels are read no more once its runs are found.
  std::uint32_t* over = nullptr;
  if (pictureToWriteOver != nullptr && pictureToWriteOver == colourMap && m_foundFromPicture &&
      pictureToWriteOver->GetSize() == size)
    over = pictureToWriteOver->GetData();
  C2DImageAreaIndexes map(static_cast<std::uint32_t>(size.width), static_cast<std::uint32_t>(size.height), !tiles,
                          over);
  if (map.cells.size() == 0) return false;
  // On one thread the plain way is the quicker: its reads and writes of the map and of each
  // small area's runs come together, while they are still in the cache.
  if (tiles && WorkPool::Shared().Threads() >= 2) return MergeSmallAreasOfTiles(map, small, pixels, state, minPixels);
  for (std::size_t i = 0; i < areas.size(); ++i) {
    ThrowIfStopRequested();
    map.FillAreaWithIndex(areas[i].get(), i);
  }

  // The runs of the areas that take in small ones wait until the end: the large area
  // around many small ones would otherwise be copied for every one of them.
  for (std::size_t j : small) {
    ThrowIfStopRequested();
    CICRArea* area = areas[j].get();
    if (area->pixelCount > minPixels) continue;
    area->FlushAddedAreas();
    area->merged = true;
    std::size_t n = 0;
    if (map.GetNearestArea(area, n) && n < areas.size() && n != j) {
      areas[n]->AddAreaDeferred(*area);
      map.FillAreaWithIndex(area, n);
    } else {
      area->merged = false;
    }
  }
  for (const auto& area : areas)
    if (area) area->FlushAddedAreas();

  CQAreaTreeExt tree(&areas);
  tree.BuildTree(size, kMaxTreeDepth, minPixels / 10, true);
  CCloseAreas close;
  tree.closeAreas = &close;
  JoinSameValueAreas(tree, minPixels / 10);
  return true;
}

bool CICRImageToAreas::MergeSmallAreasOfTiles(C2DImageAreaIndexes& map, const std::vector<std::size_t>& small,
                                              const std::vector<std::uint64_t>& pixels,
                                              const std::vector<std::uint8_t>& state, std::size_t minPixels) {
  // Areas that tile the picture paint every cell once, in any order: no clearing first,
  // and the painting on the cores.
  // The few large areas hold most runs: theirs are painted in stretches of their own, first,
  // so that the largest does not keep one core at it while the others wait.
  constexpr std::size_t kRunsAStretch = std::size_t{1} << 15;
  struct Stretch {
    std::size_t area, from, to;
  };
  std::vector<Stretch> stretches;
  std::vector<std::size_t> large;
  for (std::size_t i = 0; i < areas.size(); ++i) {
    if (pixels[i] <= minPixels) continue;
    large.push_back(i);
    const std::size_t runs = areas[i]->lines.size();
    for (std::size_t from = 0; from < runs; from += kRunsAStretch)
      stretches.push_back({i, from, std::min(runs, from + kRunsAStretch)});
  }
  const std::size_t areaPieces = (areas.size() + kAreasAPiece - 1) / kAreasAPiece;
  ForEachOnCores(stretches.size() + areaPieces, [&](std::size_t t) {
    ThrowIfStopRequested();
    if (t < stretches.size()) {
      const Stretch& stretch = stretches[t];
      const CICRArea::Lines& lines = areas[stretch.area]->lines;
      for (std::size_t r = stretch.from; r < stretch.to; ++r) map.FillLineWithIndex(lines[r], stretch.area);
      return;
    }
    const std::size_t from = (t - stretches.size()) * kAreasAPiece;
    for (std::size_t i = from; i < std::min(areas.size(), from + kAreasAPiece); ++i)
      if (pixels[i] <= minPixels) map.FillAreaWithIndex(areas[i].get(), i);
  });
  // The map is never painted over: an absorbed area's cells are read as the area that took
  // it in, through owner. Each small area's first different neighbour in the map as first
  // painted is found on the cores; in turn it still holds while the area took in nothing
  // (its runs and their order are as they were, and every cell before that neighbour is
  // its own) and the neighbour's owner is another area.
  constexpr auto kNone = std::numeric_limits<std::uint32_t>::max();
  // Found on the cores for each small area besides its first neighbour: its first run of
  // its top row as stored, which leads its runs wherever they are taken in untouched; and
  // whether that run also leads them once sorted, as they are sorted when it takes in.
  struct Found {
    std::uint32_t first;
    std::uint32_t x, y;
    bool leadsSorted;
  };
  std::vector<Found> found;
  ZerosFaultedInOnCores(found, small.size());
  // An area's runs are read only at its own turn and at the end, and an absorbed one's runs
  // change no more: what each area takes in is listed and taken in only after the loop, on
  // the cores. A turn's search starts at the first run of the area's runs as they will be,
  // and that run alone tells almost always; the runs are made at once where it does not.
  // Meanwhile its pixels are counted here, and it is marked merged once on the cores: the
  // loop reads no area but those that look afresh, and what it keeps of an area lies
  // together.
  struct Slot {
    std::uint64_t pixels;
    std::uint32_t into;     // the area that took it in, or itself
    std::uint32_t firstIn;  // the last area it took in
    // The area taken into the same one before it. Never small, so never taken in, a large
    // area's names its list in largeIn instead, where what it takes in lies together.
    std::uint32_t nextIn;
    // The first run of its runs as they will be: before its turn of those of the areas it
    // took in alone (headY kNone for none), from its turn of them all.
    std::uint32_t headX, headY;
    bool absorbed;
    bool large;
    // Taken in before the runs of those it took in were: made after the loop, level by level.
    bool deferred;
    // Before its turn, the highest level among the deferred areas it took in; a deferred
    // area's is one more; 0 for none and for any other.
    std::uint8_t level;
  };
  constexpr std::uint8_t kMostLevels = std::numeric_limits<std::uint8_t>::max();
  // Made on the cores, fresh memory and all.
  const auto slots = std::make_unique_for_overwrite<Slot[]>(areas.size());
  ForEachPieceOfAreas(areas.size(), [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i)
      slots[i] = {pixels[i], static_cast<std::uint32_t>(i), kNone, kNone, 0, kNone, false, false, false, 0};
  });
  std::vector<std::vector<std::uint32_t>> largeIn(large.size());
  for (std::size_t b = 0; b < large.size(); ++b) {
    slots[large[b]].large = true;
    slots[large[b]].nextIn = static_cast<std::uint32_t>(b);
  }
  const auto owner = [&slots](std::uint32_t cell) {
    while (slots[cell].into != cell) {
      slots[cell].into = slots[slots[cell].into].into;
      cell = slots[cell].into;
    }
    return cell;
  };
  // Of a small area: its list runs from the last taken in.
  const auto takeIn = [&](std::size_t n) {
    thread_local std::vector<CICRArea*> taken;
    taken.clear();
    for (std::uint32_t k = slots[n].firstIn; k != kNone; k = slots[k].nextIn) taken.push_back(areas[k].get());
    std::reverse(taken.begin(), taken.end());
    areas[n]->AddAreas(taken.data(), taken.size());
    slots[n].firstIn = kNone;
    slots[n].deferred = false;
    slots[n].level = 0;
  };
  // The deferred areas it took in first, theirs before them.
  const auto takeInNow = [&](const auto& self, std::size_t n) -> void {
    for (std::uint32_t k = slots[n].firstIn; k != kNone; k = slots[k].nextIn)
      if (slots[k].deferred) self(self, k);
    takeIn(n);
  };
  std::vector<std::uint32_t> deferred;
  std::uint8_t deepest = 0;
  // A turn reads slots, cells and the slots the cells name that lie anywhere: those of the
  // turns ahead are fetched meanwhile, in stages (a slot before the one it names, cells
  // before their slots). Hints only: nothing is read for the answers.
  const auto takes = [&](std::size_t i) { return slots[i].firstIn != kNone || state[i] == 2; };
  // Where a turn that took in starts its search, when it can tell.
  const auto headOf = [&](std::size_t k, std::uint32_t& x, std::uint32_t& y) {
    const Slot& slot = slots[small[k]];
    if (!found[k].leadsSorted) return false;
    const bool own = found[k].y <= slot.headY;
    x = own ? found[k].x : slot.headX;
    y = own ? found[k].y : slot.headY;
    return true;
  };
  // The first neighbours are found on the other cores while the loop runs, in pieces taken
  // in order; a turn waits for its piece, or finds one itself. A piece reads its own areas'
  // runs, which no turn before theirs changes, and the map, which no turn changes.
  const std::size_t firstPieces = (small.size() + kAreasAPiece - 1) / kAreasAPiece;
  std::atomic<std::size_t> nextFirstPiece{0};
  const auto firstDone = std::make_unique<std::atomic<bool>[]>(firstPieces);
  const auto findFirstPiece = [&]() noexcept {
    const std::size_t piece = nextFirstPiece.fetch_add(1, std::memory_order_relaxed);
    if (piece >= firstPieces) return false;
    thread_local CICRArea::Lines sorted;
    for (std::size_t k = piece * kAreasAPiece; k < std::min(small.size(), (piece + 1) * kAreasAPiece); ++k) {
      const CICRArea& area = *areas[small[k]];
      Found& f = found[k];
      std::size_t n = 0;
      f.first = map.GetNearestArea(&area, n) ? static_cast<std::uint32_t>(n) : kNone;
      f.leadsSorted = false;
      if (area.lines.empty()) continue;
      const Line* top = area.lines.data();
      for (const Line& line : area.lines)
        if (line.y < top->y) top = &line;
      f.x = top->x;
      f.y = top->y;
      if (area.sorted || area.lines.size() == 1) {
        f.leadsSorted = true;
        continue;
      }
      // Sorted as taking in sorts them; which of the top row's runs comes first is the sort's.
      sorted.assign(area.lines.begin(), area.lines.end());
      std::sort(sorted.begin(), sorted.end());
      f.leadsSorted = sorted[0].x == top->x && sorted[0].y == top->y && sorted[0].length == top->length;
    }
    firstDone[piece].store(true, std::memory_order_release);
    firstDone[piece].notify_all();
    return true;
  };
  // The deferred areas list[from, to) taken in, each after those it took in.
  const auto takeInStretch = [&](const std::uint32_t* list, std::size_t from, std::size_t to) {
    // Each reads its slot, its first taken in's slot and area and both areas' runs, which
    // lie anywhere: fetched ahead in stages, each before what it names.
    constexpr std::size_t kFetchSlots = 16, kFetchAreas = 8, kFetchRuns = 4;
    const auto area = [&](std::size_t i) { return reinterpret_cast<const char*>(areas[i].get()); };
    for (std::size_t d = from; d < to; ++d) {
      if (d + kFetchSlots < to) {
        const std::uint32_t n = list[d + kFetchSlots], c = slots[n].firstIn;
        if (c != kNone) {
          __builtin_prefetch(&slots[c]);
          __builtin_prefetch(&areas[c]);
        }
        __builtin_prefetch(area(n));
        __builtin_prefetch(area(n) + 64);
      }
      if (d + kFetchAreas < to) {
        const std::uint32_t n = list[d + kFetchAreas], c = slots[n].firstIn;
        if (c != kNone) {
          __builtin_prefetch(area(c));
          __builtin_prefetch(area(c) + 64);
        }
        __builtin_prefetch(areas[n]->lines.data());
      }
      if (d + kFetchRuns < to && slots[list[d + kFetchRuns]].firstIn != kNone)
        __builtin_prefetch(areas[slots[list[d + kFetchRuns]].firstIn]->lines.data());
      if (slots[list[d]].deferred) takeIn(list[d]);
    }
  };
  // Those whose deferred ones are all taken in are taken in on the other cores while the
  // loop runs, given out in batches; the rest after it, level by level. A turn that takes in
  // at once first waits for the batches given out, so that no area it reads is being
  // changed, and then takes in any deferred one not given out itself.
  constexpr std::size_t kDeferredAStretch = 512;
  constexpr std::uint64_t kLoopEnded = std::uint64_t{1} << 63;
  const auto queue = std::make_unique_for_overwrite<std::uint32_t[]>(small.size());
  std::size_t queued = 0;
  std::atomic<std::uint64_t> givenOut{0};  // batches [0, givenOut); with kLoopEnded the rest too
  std::atomic<std::size_t> claimed{0}, takenIn{0};
  const auto takeInBatch = [&](std::size_t from, std::size_t to) {
    struct Count {
      std::atomic<std::size_t>& done;
      std::size_t count;
      ~Count() {
        done.fetch_add(count, std::memory_order_acq_rel);
        done.notify_all();
      }
    } const count{takenIn, to - from};
    takeInStretch(queue.get(), from, to);
  };
  const auto takeInGivenOut = [&] {
    for (;;) {
      const std::size_t from = claimed.fetch_add(kDeferredAStretch, std::memory_order_relaxed);
      std::uint64_t given = givenOut.load(std::memory_order_acquire);
      while ((given & kLoopEnded) == 0 && given < from + kDeferredAStretch) {
        givenOut.wait(given, std::memory_order_acquire);
        given = givenOut.load(std::memory_order_acquire);
      }
      const std::size_t to = std::min<std::size_t>(from + kDeferredAStretch, given & ~kLoopEnded);
      if (from >= to) return;
      takeInBatch(from, to);
    }
  };
  const auto waitForGivenOut = [&] {
    const std::uint64_t given = givenOut.load(std::memory_order_relaxed);
    for (;;) {
      // A batch given out and not claimed is taken in here: no other core may be free.
      std::size_t from = claimed.load(std::memory_order_relaxed);
      while (from < given &&
             !claimed.compare_exchange_weak(from, from + kDeferredAStretch, std::memory_order_relaxed)) {
      }
      if (from < given) {
        takeInBatch(from, from + kDeferredAStretch);
        continue;
      }
      const std::size_t done = takenIn.load(std::memory_order_acquire);
      if (done >= given) return;
      takenIn.wait(done, std::memory_order_acquire);
    }
  };
  constexpr std::size_t kFetchSlots = 24, kFetchCells = 8;
  const auto merge = [&] {
    std::size_t firstReady = 0;  // found[k] is found for every k before it
    const auto seeReady = [&] {
      while (firstReady < small.size() && firstDone[firstReady / kAreasAPiece].load(std::memory_order_acquire))
        firstReady = std::min(small.size(), firstReady + kAreasAPiece);
    };
    for (std::size_t k = 0; k < small.size(); ++k) {
      ThrowIfStopRequested();
      if (k + kFetchSlots >= firstReady) seeReady();
      while (k >= firstReady) {
        // Every piece taken: the one wanted is being found.
        if (!findFirstPiece()) firstDone[firstReady / kAreasAPiece].wait(false, std::memory_order_acquire);
        seeReady();
      }
      if (k + kFetchSlots < firstReady && found[k + kFetchSlots].first != kNone)
        __builtin_prefetch(&slots[found[k + kFetchSlots].first]);
      if (k + kFetchCells < firstReady) {
        if (found[k + kFetchCells].first != kNone)
          __builtin_prefetch(&slots[slots[found[k + kFetchCells].first].into]);
        std::uint32_t x = 0, y = 0;
        if (takes(small[k + kFetchCells]) && headOf(k + kFetchCells, x, y)) {
          const std::size_t at = std::size_t{y} * map.width + x;
          __builtin_prefetch(map.cells.data() + at);
          if (at >= map.width) __builtin_prefetch(map.cells.data() + at - map.width);
          if (at + map.width < map.cells.size()) __builtin_prefetch(map.cells.data() + at + map.width);
        }
      }
      const std::size_t j = small[k];
      Slot& slot = slots[j];
      if (slot.pixels > minPixels) continue;
      std::size_t n = j;
      if (!takes(j)) {
        if (found[k].first == kNone) continue;
        n = owner(found[k].first);
        slot.headX = found[k].x;
        slot.headY = found[k].y;
      } else {
        std::uint32_t x = 0, y = 0;
        if (state[j] != 2 && slot.level < kMostLevels && headOf(k, x, y) &&
            map.Get1stDifferentIndexToPixelAs(x, y, n, owner)) {
          slot.headX = x;
          slot.headY = y;
          slot.deferred = true;
          ++slot.level;
          if (slot.level > 1) {
            deepest = std::max(deepest, slot.level);
            deferred.push_back(static_cast<std::uint32_t>(j));
          }
        } else {
          waitForGivenOut();
          takeInNow(takeInNow, j);
          if (!map.GetNearestAreaAs(areas[j].get(), n, owner)) continue;
          slot.headX = areas[j]->lines[0].x;
          slot.headY = areas[j]->lines[0].y;
        }
      }
      Slot& to = slots[n];
      slot.absorbed = true;
      slot.into = static_cast<std::uint32_t>(n);
      to.pixels += slot.pixels;
      if (to.large) {
        largeIn[to.nextIn].push_back(static_cast<std::uint32_t>(j));
      } else {
        slot.nextIn = to.firstIn;
        // The first of the areas taken in keeps the head of a row they share.
        if (slot.headY < to.headY) {
          to.headX = slot.headX;
          to.headY = slot.headY;
        }
        to.level = std::max(to.level, slot.level);
      }
      to.firstIn = static_cast<std::uint32_t>(j);
      // Given out only now: the other cores change its slot.
      if (slot.deferred && slot.level == 1) {
        queue[queued++] = static_cast<std::uint32_t>(j);
        if (queued % kDeferredAStretch == 0) {
          givenOut.store(queued, std::memory_order_release);
          givenOut.notify_all();
        }
      }
    }
  };
  // A large area's own runs are sorted once it takes in, which for one of very many runs
  // takes long after the loop: each is sorted on the other cores while the loop runs, a copy
  // sorting as they would, used where the area takes in (nearly all do), the longest first.
  constexpr std::size_t kRunsSortedAhead = 256;
  std::vector<std::uint32_t> sortAhead;  // positions in large
  for (std::size_t b = 0; b < large.size(); ++b) {
    const CICRArea& area = *areas[large[b]];
    if (!area.sorted && area.lines.size() >= kRunsSortedAhead) sortAhead.push_back(static_cast<std::uint32_t>(b));
  }
  std::stable_sort(sortAhead.begin(), sortAhead.end(), [&](std::uint32_t a, std::uint32_t b) {
    return areas[large[a]]->lines.size() > areas[large[b]]->lines.size();
  });
  std::vector<CICRArea::Lines> sortedAhead(sortAhead.size());
  std::atomic<std::size_t> nextSortAhead{0};
  const auto sortOneAhead = [&] {
    const std::size_t s = nextSortAhead.fetch_add(1, std::memory_order_relaxed);
    if (s >= sortAhead.size()) return false;
    ThrowIfStopRequested();
    CICRArea::Lines runs(areas[large[sortAhead[s]]]->lines);
    std::sort(runs.begin(), runs.end());
    sortedAhead[s] = std::move(runs);
    return true;
  };
  ForEachOnCores(WorkPool::Shared().Threads(), [&](std::size_t piece) {
    if (piece == 0) {
      // The other cores wait for the loop's batches until it ends, also by a failure.
      struct End {
        std::atomic<std::uint64_t>& givenOut;
        const std::size_t& queued;
        ~End() {
          givenOut.store(queued | kLoopEnded, std::memory_order_release);
          givenOut.notify_all();
        }
      } const end{givenOut, queued};
      merge();
    }
    while (findFirstPiece()) {
    }
    while (sortOneAhead()) {
    }
    takeInGivenOut();
  });
  std::vector<std::uint32_t> sortedAheadOf(large.size(), kNone);
  for (std::size_t s = 0; s < sortAhead.size(); ++s) sortedAheadOf[sortAhead[s]] = static_cast<std::uint32_t>(s);
  // The deferred areas level by level, each level's on the cores: an area's deferred ones
  // lie on lower levels.
  std::vector<std::vector<std::uint32_t>> levels(deepest);
  for (const std::uint32_t n : deferred)
    if (slots[n].deferred) levels[slots[n].level - 1].push_back(n);
  for (const auto& level : levels)
    ForEachStretchOnCores(level.size(), kDeferredAStretch, [&](std::size_t from, std::size_t to) {
      ThrowIfStopRequested();
      takeInStretch(level.data(), from, to);
    });
  // A pass over every slot: on the cores in pieces, each piece's in turn.
  std::vector<std::vector<std::size_t>> takersOf((areas.size() + kAreasAPiece - 1) / kAreasAPiece);
  ForEachPieceOfAreas(areas.size(), [&](std::size_t from, std::size_t to) {
    std::vector<std::size_t>& piece = takersOf[from / kAreasAPiece];
    for (std::size_t i = from; i < to; ++i)
      if (!slots[i].absorbed && (slots[i].firstIn != kNone || state[i] == 2)) piece.push_back(i);
  });
  std::vector<std::size_t> takers;
  for (const std::vector<std::size_t>& piece : takersOf) takers.insert(takers.end(), piece.begin(), piece.end());
  // Of one alone on the cores (onCores), its list is made on them too.
  const auto takeLarge = [&](std::size_t n, bool onCores) {
    const std::vector<std::uint32_t>& members = largeIn[slots[n].nextIn];
    if (const std::uint32_t s = sortedAheadOf[slots[n].nextIn]; s != kNone && !members.empty()) {
      areas[n]->lines = std::move(sortedAhead[s]);
      areas[n]->sorted = true;
    }
    std::vector<CICRArea*> taken(members.size());
    const auto list = [&](std::size_t from, std::size_t to) {
      for (std::size_t m = from; m < to; ++m) {
        if (m + 16 < to) __builtin_prefetch(&areas[members[m + 16]]);
        taken[m] = areas[members[m]].get();
      }
    };
    if (onCores)
      ForEachStretchOnCores(taken.size(), kAreasAPiece, list);
    else
      list(0, taken.size());
    areas[n]->AddAreas(taken.data(), taken.size());
    slots[n].firstIn = kNone;
  };
  // A taking in of very many areas goes on the cores itself: alone, ahead of the rest, as
  // the cores taken by the rest would not join it.
  std::vector<std::size_t> rest;
  for (const std::size_t n : takers) {
    if (slots[n].large && largeIn[slots[n].nextIn].size() >= CICRArea::kAddedOnCoresFrom)
      takeLarge(n, true);
    else
      rest.push_back(n);
  }
  takers = std::move(rest);
  // The largest first: its taking in goes on to the other cores as they are free.
  ForEachOnCoresLargestFirst(
      takers.size(), [&](std::size_t t) { return slots[takers[t]].pixels; },
      [&](std::size_t t) {
        if (slots[takers[t]].large)
          takeLarge(takers[t], false);
        else
          takeInNow(takeInNow, takers[t]);
      });

  // Two live areas of one value touch where a cell of one lies above a cell of the other.
  // Cells the areas first held cannot: areas of one value one above the other were found as
  // one. So every touch has an absorbed cell on one side, and the absorbed areas' runs
  // against the rows above and below find them all.
  // An area is taken in only at its own turn, the turns in the order of the areas, and
  // into one live then, which it names (or one that took that in): that one was taken in
  // at a later turn, so lies later in the list, or never. Only a root's value is read. Both
  // lists are made on the cores, fresh memory and all.
  const auto root = std::make_unique_for_overwrite<std::uint32_t[]>(areas.size());
  const auto colourOf = std::make_unique_for_overwrite<std::uint32_t[]>(areas.size());
  ForEachPieceOfAreas(areas.size(), [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
      root[i] = static_cast<std::uint32_t>(i);
      colourOf[i] = slots[i].absorbed ? 0 : areas[i]->colour;
    }
  });
  RootsOfTakings(areas.size(), [&slots](std::size_t i) { return slots[i].into; }, root.get());
  using Touch = std::pair<std::uint32_t, std::uint32_t>;
  const std::size_t pieces = (areas.size() + kAreasAPiece - 1) / kAreasAPiece;
  std::vector<std::vector<Touch>> touches(pieces);
  const std::uint32_t width = map.width, height = map.height;
  const std::uint32_t* cells = map.cells.data();
  ForEachPieceOfAreas(areas.size(), [&](std::size_t from, std::size_t to) {
    std::vector<Touch>& found = touches[from / kAreasAPiece];
    // The rows beside an area's runs lie anywhere in the map: those of the areas ahead are
    // fetched meanwhile, their runs before the cells they name.
    constexpr std::size_t kFetchRuns = 8, kFetchCells = 4;
    for (std::size_t i = from; i < to; ++i) {
      if (i + kFetchRuns < to && slots[i + kFetchRuns].absorbed)
        __builtin_prefetch(areas[i + kFetchRuns]->lines.data());
      if (i + kFetchCells < to && slots[i + kFetchCells].absorbed) {
        const CICRArea::Lines& ahead = areas[i + kFetchCells]->lines;
        for (std::size_t r = 0; r < std::min<std::size_t>(ahead.size(), 2); ++r) {
          const std::size_t at = std::size_t{ahead[r].y} * width + ahead[r].x;
          if (ahead[r].y > 0) __builtin_prefetch(cells + at - width);
          if (ahead[r].y + 1 < height) __builtin_prefetch(cells + at + width);
        }
      }
      if (!slots[i].absorbed) continue;
      CICRArea& area = *areas[i];
      area.merged = true;
      const std::uint32_t a = root[i];
      const std::uint32_t colour = colourOf[a];
      for (const Line& run : area.lines) {
        for (const std::int64_t row : {std::int64_t{run.y} - 1, std::int64_t{run.y} + 1}) {
          if (row < 0 || row >= height) continue;
          const std::uint32_t* cell = cells + static_cast<std::size_t>(row) * width + run.x;
          std::uint32_t last = a;
          for (std::uint32_t k = 0; k < run.length; ++k) {
            const std::uint32_t value = cell[k];
            if (value == last) continue;
            last = value;
            const std::uint32_t b = root[value];
            if (b != a && colourOf[b] == colour) found.emplace_back(std::min(a, b), std::max(a, b));
          }
        }
      }
    }
  });
  // Sets of areas joined by touches; an area touching none of its value is joined to none.
  std::vector<std::uint32_t> set;
  ZerosFaultedInOnCores(set, areas.size());
  ForEachPieceOfAreas(set.size(), [&set](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) set[i] = static_cast<std::uint32_t>(i);
  });
  const auto head = [&set](std::uint32_t i) {
    while (set[i] != i) {
      set[i] = set[set[i]];
      i = set[i];
    }
    return i;
  };
  std::vector<std::uint8_t> touching(areas.size(), 0);
  for (const auto& piece : touches)
    for (const Touch& t : piece) {
      touching[t.first] = touching[t.second] = 1;
      const std::uint32_t p = head(t.first), q = head(t.second);
      if (p != q) set[std::max(p, q)] = std::min(p, q);
    }
  std::vector<std::vector<std::size_t>> sets;
  std::unordered_map<std::uint32_t, std::size_t> setOf;
  for (std::size_t i = 0; i < areas.size(); ++i) {
    if (touching[i] == 0 || areas[i]->merged) continue;
    const auto [at, added] = setOf.try_emplace(head(static_cast<std::uint32_t>(i)), sets.size());
    if (added) sets.emplace_back();
    sets[at->second].push_back(i);
  }
  JoinSameValueAreasInSets(sets, minPixels / 10);
  return true;
}

void CICRImageToAreas::JoinSameValueAreasInSets(const std::vector<std::vector<std::size_t>>& sets,
                                                std::size_t minSize) {
  const SizeI size = PictureSize();
  ForEachOnCoresLargestFirst(
      sets.size(), [&](std::size_t v) { return static_cast<std::uint64_t>(sets[v].size()); },
      [&](std::size_t v) {
        CQAreaTreeExt tree(&areas);
        tree.BuildTreeOf(size, kMaxTreeDepth, minSize, sets[v]);
        CCloseAreas close;
        tree.closeAreas = &close;
        for (const std::size_t i : sets[v]) {
          ThrowIfStopRequested();
          JoinToSameValueArea(tree, i, minSize);
        }
      });
}

bool CICRImageToAreas::ReduceAndMergeAreas(std::size_t minPixels) {
  std::vector<std::size_t> small;
  if (!GetNotSignificantAreasIndex(small, minPixels)) return true;
  CQAreaTreeExt tree(&areas);
  tree.BuildTree(PictureSize(), kMaxTreeDepth, minPixels / 10);
  for (std::size_t j : small) {
    ThrowIfStopRequested();
    CICRArea* area = areas[j].get();
    if (area->pixelCount > minPixels) continue;
    if ((areaOptions & SkipBackground) != 0 && area->background) continue;
    area->merged = true;
    std::size_t n = 0;
    if (tree.GetNearestArea(area, n)) {
      areas[n]->AddArea(*area);
      tree.AddArea(n, kMaxTreeDepth, minPixels / 10);
    } else {
      area->merged = false;
    }
  }
  JoinSameValueAreas(tree, minPixels / 10);
  return true;
}

bool CICRImageToAreas::FindMergedAreasLayers() {
  const SizeI size = PictureSize();
  if ((areaOptions & SkipBackground) == 0) {
    auto layer = std::make_unique<CICRArea>();
    if (size.width > 0) {
      for (std::int32_t y = 0; y < size.height; ++y)
        layer->AppendLine({0, static_cast<std::uint32_t>(y), static_cast<std::uint32_t>(size.width)});
    }
    layer->sorted = true;
    layer->layer = true;
    layers.push_back(std::move(layer));
    return true;
  }

  const std::vector<std::size_t> cloned =
      IndicesOf(areas, [](const CICRArea* area) { return area && !area->merged && !area->background; });
  // Each clone sorts its own runs: made on the cores.
  AreaList clones(cloned.size());
  ForEachOnCoresLargestFirst(
      cloned.size(), [&](std::size_t k) { return static_cast<std::uint64_t>(areas[cloned[k]]->lines.size()); },
      [&](std::size_t k) { clones[k] = areas[cloned[k]]->Clone(); });
  CQAreaTreeExt tree(&clones);
  tree.BuildTree(size, kMaxTreeDepth, kLayerMinNodeSize);
  CCloseAreas close;
  tree.closeAreas = &close;
  for (auto& clone : clones) {
    clone->merged = true;
    std::size_t n = 0;
    if (tree.GetNearestArea(clone.get(), n)) {
      clones[n]->AddArea(*clone);
      close.Grow(clones[n].get(), *clone);
      close.Forget(clone.get());
      tree.AddArea(n, kMaxTreeDepth, kLayerMinNodeSize);
      // An absorbed clone is dropped below and never compared again: free its runs now, or
      // a chain of absorptions keeps a copy of the growing union at every step.
      CICRArea::Lines().swap(clone->lines);
    } else {
      clone->merged = false;
    }
  }
  for (auto& clone : clones) {
    if (clone->merged) continue;
    clone->colour = 0;
    clone->layer = true;
    layers.push_back(std::move(clone));
  }
  return true;
}

std::size_t CICRImageToAreas::ConvertThresholdBaseOnHoopSize(const double& hoopWidth, const double& hoopHeight,
                                                             float areaMm2) const {
  const SizeI size = PictureSize();
  // A requested size of 0 has no pixels per millimetre to speak of: merge nothing.
  if (!(hoopWidth > 0.0) || !(hoopHeight > 0.0)) return 0;
  const double s = std::max(static_cast<double>(size.width) / hoopWidth, static_cast<double>(size.height) / hoopHeight);
  const double pixels = static_cast<double>(areaMm2) * s * s;
  if (!(pixels > 0.0)) return 0;
  if (pixels >= 18446744073709551615.0) return std::numeric_limits<std::size_t>::max();
  return static_cast<std::size_t>(pixels);
}

}  // namespace KyvSoftware::Graphics

namespace KyvSoftware::Graphics {

namespace {

// Square millimetres of a mask's box.
bool BoxBelow100SquareMm(const BWMap* mask, float mmPerPixel) {
  const CommonTypes::SizeI size = mask ? mask->GetSize() : CommonTypes::SizeI{0, 0};
  return (static_cast<float>(size.width) * mmPerPixel) * (static_cast<float>(size.height) * mmPerPixel) < 100.0f;
}

}  // namespace

bool CICRImageToAreas::IsTooSmallForUnderlay(CImageArea* area, float mmPerPixel) {
  return area && BoxBelow100SquareMm(area->mask.get(), mmPerPixel);
}

std::unique_ptr<CImageArea> CICRImageToAreas::MakeRecord(const CICRArea* entry, float mmPerPixel) const {
  std::unique_ptr<CImageArea> record;
  entry->ConvertTo(record);
  if ((areaOptions & SkipBackground) != 0 && entry->background) record->flags |= CImageArea::NoStitches;
  if (entry->layer) {
    record->flags |= CImageArea::UnderlayArea;
    if (BoxBelow100SquareMm(record->mask.get(), mmPerPixel)) record->flags |= CImageArea::NoStitches;
  }
  return record;
}

bool CICRImageToAreas::AreaConvertTo(const CICRArea* entry, const std::vector<ColourData>& colours,
                                     ImageAreaList& list, std::map<std::int32_t, std::int32_t>& positions,
                                     float mmPerPixel) {
  return AddRecord(MakeRecord(entry, mmPerPixel), entry, colours, list, positions);
}

bool CICRImageToAreas::AddRecord(std::unique_ptr<CImageArea> record, const CICRArea* entry,
                                 const std::vector<ColourData>& colours, ImageAreaList& list,
                                 std::map<std::int32_t, std::int32_t>& positions) {
  CImageArea* added = record.get();
  list.push_back(std::shared_ptr<CImageArea>(std::move(record)));
  // Pixel values are one-based colour positions; 0 and 1 both give the first colour.
  const std::int32_t pos = std::max<std::int32_t>(0, static_cast<std::int32_t>(entry->colour - 1u));
  if (const auto found = positions.find(pos); found != positions.end()) {
    added->colourIndex = static_cast<std::uint32_t>(found->second);
    return true;
  }
  if (static_cast<std::size_t>(pos) >= colours.size()) return false;
  positions.emplace(pos, pos);
  added->colourIndex = static_cast<std::uint32_t>(pos);
  return true;
}

bool CICRImageToAreas::ConvertTo(const std::vector<ColourData>& colours, ImageAreaList& list, float mmPerPixel) {
  std::vector<const CICRArea*> entries;
  for (const AreaList* group : {&layers, &areas}) {
    for (const std::size_t i : IndicesOf(*group, [](const CICRArea* entry) { return entry && !entry->merged; }))
      entries.push_back((*group)[i].get());
  }
  // Each area's mask and seed are its own work, made on the cores; the colours are then
  // given out in order.
  std::vector<std::unique_ptr<CImageArea>> records(entries.size());
  ForEachOnCoresLargestFirst(
      entries.size(),
      [&](std::size_t i) {
        const CICRArea& e = *entries[i];
        return static_cast<std::uint64_t>(std::max(0, e.right - e.left)) *
               static_cast<std::uint64_t>(std::max(0, e.bottom - e.top));
      },
      [&](std::size_t i) { records[i] = MakeRecord(entries[i], mmPerPixel); });
  std::map<std::int32_t, std::int32_t> positions;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (!AddRecord(std::move(records[i]), entries[i], colours, list, positions)) {
      list.clear();
      return false;
    }
  }
  return true;
}

}  // namespace KyvSoftware::Graphics
