#pragma once
// A connected area of one value of a colour-reduced picture, kept as horizontal runs rather
// than pixels, with the union of two areas, the touch test between two areas and the
// conversion to a 1-bit mask with a seed point deep inside it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include "fundamentals/CommonTypes.h"

namespace KyvSoftware {
class CImageArea;
}

namespace KyvSoftware::Graphics {

class BWMap;
class CICRAreaStore;

// Allocates a vector's runs as usual, except that a vector given a store takes its first
// buffer from the store when the store lends one (CICRAreaStore::NewArea) and never frees
// memory that lies in the store. Copies are allocated as usual.
template <class T>
class CICRRunAllocator {
 public:
  using value_type = T;
  using propagate_on_container_copy_assignment = std::false_type;
  using propagate_on_container_move_assignment = std::true_type;
  using propagate_on_container_swap = std::true_type;
  using is_always_equal = std::false_type;

  CICRRunAllocator() = default;
  explicit CICRRunAllocator(const CICRAreaStore* store) : m_store(store) {}
  template <class U>
  CICRRunAllocator(const CICRRunAllocator<U>& other) : m_store(other.m_store) {}

  T* allocate(std::size_t n);
  void deallocate(T* p, std::size_t n);
  CICRRunAllocator select_on_container_copy_construction() const { return {}; }
  friend bool operator==(const CICRRunAllocator& a, const CICRRunAllocator& b) { return a.m_store == b.m_store; }

 private:
  template <class>
  friend class CICRRunAllocator;
  const CICRAreaStore* m_store = nullptr;
};

class CICRArea {
 public:
  // One run of equal value in one picture row.
  struct CICRHorizontalLine {
    std::uint32_t x = 0;       // first column
    std::uint32_t y = 0;       // row
    std::uint32_t length = 0;  // at least 1
    // Rows only: a sort orders by row and leaves the order within a row open.
    bool operator<(const CICRHorizontalLine& other) const { return y < other.y; }
  };
  using Lines = std::vector<CICRHorizontalLine, CICRRunAllocator<CICRHorizontalLine>>;

  // Deletes an area made alone, or ends the life of one made in a store.
  struct Delete {
    Delete() = default;
    Delete(std::default_delete<CICRArea>) {}
    void operator()(CICRArea* area) const;
  };
  using Owner = std::unique_ptr<CICRArea, Delete>;

  std::uint32_t colour = 0;  // pixel value in the reduced picture; 0 for layers
  // Bounding box of the runs; right and bottom exclusive.
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
  Lines lines;                   // in stored order
  bool sorted = false;           // lines are in row order
  std::uint64_t pixelCount = 0;  // sum of the runs' lengths
  bool merged = false;           // absorbed into another area, or left out of a search
  bool background = false;
  bool layer = false;

  // Same colour, merged and background flags; runs re-added in row order, box and count
  // recomputed; never a layer.
  std::unique_ptr<CICRArea> Clone() const;
  // Sorts this area's runs once, then inserts the other's runs after those of their row.
  void AddArea(const CICRArea& other);
  // AddArea with the other's runs held back until FlushAddedAreas, so that many small
  // areas taken into one large one cost one merge rather than one each. The box and the
  // count grow at once; once flushed the runs are those AddArea would have made. The
  // other's own held-back runs are flushed first.
  void AddAreaDeferred(CICRArea& other);
  void FlushAddedAreas();
  // AddAreaDeferred of each of others in turn, then FlushAddedAreas: the same runs, box and
  // count, placed in one pass.
  void AddAreas(CICRArea* const* others, std::size_t count);
  // AddAreas on the cores; false, nothing changed, where its plain placement would not do.
  bool AddAreasOnCores(CICRArea* const* others, std::size_t count);
  // The fewest others AddAreas takes in on the cores.
  static constexpr std::size_t kAddedOnCoresFrom = 4096;
  // Runs of deferred additions wait to be flushed.
  bool HasHeldBack() const { return !m_heldBack.empty(); }
  // Appends one run as found (clears sorted) and grows the box and the count.
  void AppendLine(const CICRHorizontalLine& line);
  // AppendLine of runs[order[0]], runs[order[1]], ... in turn.
  void AppendLines(const CICRHorizontalLine* runs, const std::size_t* order, std::size_t count);
  // True when a run of each lies on the same or adjacent rows and they share a column.
  // Runs are compared in row order whatever order they are stored in.
  bool IsCloseArea(const CICRArea& other) const;

  // Narrow [first, last) of lines to the runs within two rows of [top, bottom].
  void FindCloseTopBottomLine(std::uint32_t top, std::uint32_t bottom, const Lines& lines,
                              Lines::const_iterator& first, Lines::const_iterator& last) const;
  static void FindCloseTopBottomLine2(std::uint32_t top, std::uint32_t bottom, const Lines& lines,
                                      Lines::const_iterator& first, Lines::const_iterator& last);

  // The area's mask (box sized); with a record, its seed point becomes the first run pixel
  // and its pixel count the low 32 bits of ours. Always true.
  bool ConvertTo(std::unique_ptr<BWMap>& mask, CImageArea* record) const;
  // A new record with mask, position, seed point (deep inside when possible), pixel count
  // and the Background flag. Always true.
  bool ConvertTo(std::unique_ptr<CImageArea>& record) const;

 private:
  // The mask of the box with every run set; seed becomes the mask position of the first run
  // pixel, (0, 0) without one.
  std::unique_ptr<BWMap> MakeMask(CommonTypes::PointI& seed) const;
  // The box and pixel count taking in the run; first starts the box at it.
  void GrowBox(const CICRHorizontalLine& line, bool first);

  friend class CICRAreaStore;
  // Set only by the store that made the area: a copy is an area of its own.
  struct InStore {
    bool value = false;
    InStore() = default;
    InStore(const InStore&) {}
    InStore& operator=(const InStore&) { return *this; }
  };
  InStore m_inStore;
  std::vector<CICRHorizontalLine> m_heldBack;  // runs of deferred additions, each addition's in row order
};

// The areas of one value of a picture and their runs as found: one block of runs and a few
// blocks of areas rather than two allocations an area, freed whole when the store goes.
// Filled by one thread at a time; the areas must be gone before the store. What an area's
// runs grow into later is allocated as usual.
class CICRAreaStore {
 public:
  // Room for this many runs in all.
  explicit CICRAreaStore(std::size_t runs);
  ~CICRAreaStore();
  CICRAreaStore(const CICRAreaStore&) = delete;
  CICRAreaStore& operator=(const CICRAreaStore&) = delete;

  // A new area whose lines have room for count runs, from the block while it has them.
  CICRArea::Owner NewArea(std::size_t count);
  bool HoldsRuns(const void* p) const {
    const auto at = reinterpret_cast<std::uintptr_t>(p);
    return at >= m_runsFrom && at < m_runsTo;
  }
  // The buffer lent by NewArea to a vector of this store asking for count runs on this
  // thread, once; else null.
  static void* Lent(const CICRAreaStore* store, std::size_t count);

 private:
  static constexpr std::size_t kAreasABlock = 1024;
  struct FreeBytes {
    void operator()(void* p) const;
  };
  std::unique_ptr<void, FreeBytes> m_runs;
  std::uintptr_t m_runsFrom = 0, m_runsTo = 0;
  std::size_t m_runsLeft = 0;
  CICRArea::CICRHorizontalLine* m_nextRuns = nullptr;
  std::vector<std::unique_ptr<void, FreeBytes>> m_areaBlocks;
  std::size_t m_areasLeft = 0;
  CICRArea* m_nextArea = nullptr;
};

template <class T>
T* CICRRunAllocator<T>::allocate(std::size_t n) {
  if (m_store != nullptr)
    if (void* lent = CICRAreaStore::Lent(m_store, n)) return static_cast<T*>(lent);
  return std::allocator<T>().allocate(n);
}

template <class T>
void CICRRunAllocator<T>::deallocate(T* p, std::size_t n) {
  if (m_store != nullptr && m_store->HoldsRuns(p)) return;
  std::allocator<T>().deallocate(p, n);
}

// The column ranges of the two runs overlap by at least one column.
bool RunsShareColumn(const CICRArea::CICRHorizontalLine& a, const CICRArea::CICRHorizontalLine& b);

// Finds the first pixel, row by row, whose whole 3 x 3 neighbourhood is set.
class CFindInBitmap {
 public:
  explicit CFindInBitmap(const BWMap* map) : bitmap(map) {}

  // False for no mask, a side below 3 or no such pixel.
  bool Run(CommonTypes::PointI& point);
  // Moves the window to (x, y): with reload reads the two left columns afresh, else shifts
  // them; then reads the right column.
  void ShiftWindow(unsigned char reload);

  unsigned char window[9] = {};  // entry 3c + r is pixel (x - 1 + c, y - 1 + r)
  std::int32_t x = -1;
  std::int32_t y = -1;
  const BWMap* bitmap = nullptr;  // not owned
};

}  // namespace KyvSoftware::Graphics
