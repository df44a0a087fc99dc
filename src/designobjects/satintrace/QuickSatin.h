#pragma once
// Satin trace: the 8-connected region of a bitmap that holds a seed pixel, thinned to a
// one-pixel skeleton and turned into running, double, triple, satin or motif line
// objects along it, appended to a shape list. Points in and out are pixels of the input
// bitmap (x to the right, y downwards). Each trace starts afresh; the parameters stay.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "designobjects/motifs/MotifParameters.h"
#include "designobjects/satintrace/QuickSatinPaths.h"
#include "designobjects/satintrace/StructuringElement.h"
#include "fundamentals/CommonTypes.h"
#include "fundamentals/Optional.h"
#include "fundamentals/Progress.h"
#include "maths/ControlPointsFromPixelLine.h"

namespace ShapeListObjects {
class CShapeList;
}

namespace KyvSoftware {

// Sets to `to` every pixel of value `from` joined to (x, y) through its eight neighbours
// (none when (x, y) is not of value from), widening rect (inclusive bounds) over each;
// seeds is working memory. map is width x height, row by row. Answers how many were set.
std::size_t FillJoinedPixels(unsigned char* map, int width, int height, int x, int y, unsigned char from,
                      unsigned char to, CommonTypes::RectI& rect, std::vector<CommonTypes::PointI>& seeds);

class CQuickSatin {
 public:
  using PointI = CommonTypes::PointI;
  using SizeI = CommonTypes::SizeI;
  using RectI = CommonTypes::RectI;
  using PixelLines = std::vector<std::vector<PointI>>;

  enum ETraceMode : int {
    eDoubleTrace = 0,
    eQuadTrace = 1,
    eSatinBorder = 2,
    eSingleTrace = 3,
    eMotifLine = 4,
  };

  // Margin of background around the input in the working maps.
  static constexpr int kMargin = 12;
  // Start or end of a trace that continues from the shape list's last object.
  static constexpr PointI kUnsetPoint{2147483647, 2147483647};
  // Values of the region map.
  static constexpr unsigned char kUnfilled = 255;
  static constexpr unsigned char kSet = 128;

  CQuickSatin();
  virtual ~CQuickSatin();
  CQuickSatin(const CQuickSatin&) = delete;
  CQuickSatin& operator=(const CQuickSatin&) = delete;

  // ---- Parameters; a tracer whose mode is never set traces as double trace.

  void SetDoubleTraceParams(int stitchLength);
  void SetQuadTraceParams(int stitchLength);
  void SetSingleTraceParams(int stitchLength);
  void SetBorderParams(int density, int width, int underlay, int stitchLength);
  void SetMotifParams(const ShapeListObjects::MotifParameters::MotifLineParams& params);
  // Absent: every pixel of a path becomes a corner point of the objects.
  void SetReduceControlPoints(optional<Maths::ReduceControlPointsPrecision> precision);
  // Not owned; may be null.
  void SetProgressSink(ISubThreadProgress* sink) { m_progress = sink; }
  // The bits of the next traces are the window at origin of a whole input of this size,
  // blank outside it: seed, start, end and objects stay in whole-input coordinates, and
  // the thinning allowance is that of the whole, so the trace is the whole input's while
  // its maps cover only the window. A small region of a large picture then costs its own
  // size. Without a window the bits are the whole input.
  void SetInputWindow(const PointI& origin, const SizeI& whole);

  // ---- The whole trace

  // bits: size.width x size.height ints row by row, non-zero is region. Start or end
  // equal to kUnsetPoint continue from the last point of the list's last object (from
  // the seed when the list has none). False, with nothing appended, when the seed is not
  // a region pixel, the region does not thin within its limit, the skeleton yields no
  // path or has too many branch pixels, or the progress sink asks to stop. The flag has
  // no effect.
  bool ProcessSilent(const int* bits, const SizeI& size, const PointI& seed,
                     ShapeListObjects::CShapeList* list, bool flag, const PointI& start,
                     const PointI& end);
  // ProcessSilent in its two steps. The skeleton's paths need the bits alone and answer
  // as ProcessSilent would before making objects; the route and objects along them then
  // continue list, once for each skeleton traced.
  bool TraceSkeleton(const int* bits, const SizeI& size, const PointI& seed);
  // Writes `value` at out[x] for every set pixel x of input row y, leaving the others.
  using RowSource = std::function<void(int y, unsigned char* out, unsigned char value)>;
  // TraceSkeleton with the input given row by row: a sparse region need not be spread
  // into a grid of ints first.
  bool TraceSkeleton(const RowSource& rows, const SizeI& size, const PointI& seed);
  bool CreateObjects(ShapeListObjects::CShapeList& list, const PointI& start, const PointI& end);
  // CreateObjects for a start and an end that are both set, before the list they will
  // continue is known; AppendObjects then continues list with them just as CreateObjects
  // would have. False as CreateObjects.
  bool CreateObjectsAhead(const PointI& start, const PointI& end);
  void AppendObjects(ShapeListObjects::CShapeList& list);
  using UnmadeObject = CQuickSatin_Impl::CanObjectData;
  // CreateObjects with the objects left unmade, where all are running, double and triple
  // lines of corner points (double, quad and single trace without control-point
  // reduction): list is then left as it is, and Unmade() holds each object's type and
  // points as it would have held them, in list order. Otherwise CreateObjects itself.
  bool CreateObjectsUnmade(ShapeListObjects::CShapeList& list, const PointI& start, const PointI& end);
  const std::vector<UnmadeObject>& Unmade() const { return m_unmade; }
  // The skeleton's pixel lines of the region holding the first pixel equal to 1, in
  // input coordinates; {false, empty} when there is none or the trace fails.
  static std::pair<bool, PixelLines> ProcessPathsToPixelLinesOnly(const int* bits, const SizeI& size);

  // ---- Progress; nothing happens without a sink.

  void AssignProgressPosition(const ProgressBlock* block, double fraction);
  void ReportProgress(int percent);
  bool ToStop();

  // ---- The pixel stages, in the order the trace calls them

  // False for a size that is not positive or whose map (or the whole input's, in a
  // window) would not fit 32-bit indices.
  bool SetInputSize(const SizeI& size);
  // Both maps from the input (size set beforehand): margin background, input pixels 255.
  void InitBWMap(const int* bits);
  void InitBWMap(const RowSource& rows);
  // Keeps only the 8-connected region of the map pixel (x, y); everything else becomes
  // background. A pixel outside the map or not in a region leaves an empty map and an
  // empty rectangle.
  void CopyUnprocessedPath(int x, int y);
  // Fills one-pixel notches by the notch table.
  void ProcessForGoodThinning();
  // Noise removal, acute-angle emphasis, thinning and four clean-up passes; false when
  // the thinning does not end within its iteration limit.
  bool ProcessSThin();
  void DeleteMaps();

  // The steps inside ProcessSThin.
  void clean();
  void acuteAngleEmphasis();
  bool ZSThinning();
  // One pass of the first count structuring elements over the rectangle of map.
  void Simplify(unsigned char* map, int count);

  // ---- Tables and helpers

  // Thinning iterations allowed for a map of this size in this mode.
  static int IterationLimit(int mapWidth, int mapHeight, int mode);
  // Slot i (0 <= i < 10) of the acute-angle step's 5 x 5 conditions (as elMatch reads
  // them), else null; its second sweep takes the first six.
  static const int* GetAcuteAngleSlot(int i);
  // Entry i (0 <= i < 40) of the structuring elements' 3 x 3 conditions, else null.
  static const int* GetSimpInitInfoList(int i);
  // The sorted notch masks (bits NW 256, N 128, NE 64, W 32, centre 16, E 8, SW 4, S 2,
  // SE 1), built on first use.
  static void GetPreProcess3x3Filter(const int*& begin, const int*& end);
  // Characters read as binary digits, first most significant, '1' one, others zero.
  static int ToBinary(std::string_view text);
  // Exchanges bits a - 1 and b - 1 of v.
  static void SwapBits(int& v, int a, int b);

  // ---- State

  int Mode() const { return m_mode; }
  SizeI InputSize() const { return m_inputSize; }
  SizeI MapSize() const { return {m_width, m_height}; }
  // Where the map's pixel (0, 0) stands in the map of the whole input.
  PointI MapOrigin() const { return m_origin; }
  // Inclusive bounds in map coordinates; empty (right < left) when nothing was filled.
  RectI RegionRect() const { return m_rect; }
  const std::vector<unsigned char>& Map() const { return m_map; }
  bool IsSet(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return false;
    const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) + x;
    return i < m_map.size() && m_map[i] == kSet;
  }
  static const std::array<CStructuringElement, 40>& Elements();
  CQuickSatin_Impl& PathGraph() { return *m_impl; }

  // The neighbourhood queries of the stages, on the region map.
  int Neighbours(int x, int y) const;
  int SSConectivity(int x, int y) const;
  bool ZSCondition1(int x, int y) const;
  bool ZSCondition2(int x, int y) const;
  bool ZSCondition3(int x, int y) const;
  bool ZSCondition4(int x, int y) const;
  // Whether the width x height grid of conditions centred on (x, y) matches (1 set,
  // 2 and 3 not set, 0 anything).
  bool elMatch(const int* element, int width, int height, int x, int y) const;

 private:
  // Clears marked pixels strictly inside the rectangle; true when none was marked.
  bool ZSPurge();
  // A pixel marked twice is cleared once all the same, so the marks need no map of their own.
  void Mark(int x, int y) { m_marked.push_back(static_cast<std::size_t>(y) * m_width + x); }
  // The set pixels in raster order when they all lie in m_live, else false.
  bool SkeletonPixelsKnown(const unsigned char* map) const;
  // The eight neighbours of (x, y) that are set, as bits.
  int Ring(int x, int y) const;
  static constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
  // The eight map pixels from p as the high bit of each byte (the first pixel lowest), set
  // where the pixel is kSet.
  static std::uint64_t SetBytes(const unsigned char* p) {
    std::uint64_t eight;
    std::memcpy(&eight, p, sizeof eight);
    // A byte of t is 0 exactly where the pixel is kSet; its high bit below is set where not.
    const std::uint64_t t = eight ^ (kHighBits / 0x80 * kSet);
    const std::uint64_t notSet = (((t & ~kHighBits) + ~kHighBits) | t) & kHighBits;
    return ~notSet & kHighBits;
  }
  // visit(x, y) for each set pixel of the rectangle (bounds included) in raster order; for
  // the passes that only mark pixels, which the purge after them clears.
  template <class Visit>
  void ForEachSetPixel(Visit visit) const {
    const int top = std::max(m_rect.top, 0), bottom = std::min(m_rect.bottom, m_height - 1);
    const int left = std::max(m_rect.left, 0), right = std::min(m_rect.right, m_width - 1);
    for (int y = top; y <= bottom; ++y) {
      const unsigned char* row = m_map.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width);
      ForEachSetInRow(row, left, right + 1, [&](int x) { visit(x, y); });
    }
  }
  // visit(x) for each x in [from, to) with row[x] == kSet, from the left; a region spread
  // over a large picture leaves most of its map clear, passed over eight bytes at a time.
  template <class Visit>
  static void ForEachSetInRow(const unsigned char* row, int from, int to, Visit visit) {
    int x = from;
    while (x < to) {
      if (x + 8 <= to) {
        std::uint64_t eight;
        std::memcpy(&eight, row + x, sizeof eight);
        if (eight == 0) {
          x += 8;
          continue;
        }
      }
      if (row[x] == kSet) visit(x);
      ++x;
    }
  }
  bool ReportAndStop(int percent);
  // The pixel of map index i; the map's pixels fit 32 bits, whose division is the quicker.
  PointI PixelAt(std::size_t i) const {
    const auto at = static_cast<std::uint32_t>(i), w = static_cast<std::uint32_t>(m_width);
    const std::uint32_t y = at / w;
    return {static_cast<int>(at - y * w), static_cast<int>(y)};
  }
  // visit(x, y) for each listed pixel within the bounds (included), in raster order.
  template <class Visit>
  void ForEachListedPixel(int left, int top, int right, int bottom, Visit visit) const {
    for (const std::size_t i : m_pixels) {
      const PointI p = PixelAt(i);
      if (p.x >= left && p.x <= right && p.y >= top && p.y <= bottom) visit(p.x, p.y);
    }
  }
  // The list holds every set pixel, all 0 and kSet bytes, strictly inside the rectangle
  // and nine pixels or more from the map's edge (the rectangle grew ten on every side).
  bool RegionListedInside() const { return m_pixelsKnown && m_binary && m_regionInside; }
  // The maps and lists of the thread's last tracer where it gave them back, and back to
  // the thread when the maps go, so that a tracer after another costs the allocator none.
  void TakeKeptRoom();
  bool GiveBackRoom();
  void ForgetClearedPixels() {
    if (m_pixelsKnown) std::erase_if(m_pixels, [this](std::size_t i) { return m_map[i] != kSet; });
  }

  int m_mode = eDoubleTrace;
  PointI m_origin{0, 0};
  optional<SizeI> m_whole;
  std::vector<unsigned char> m_map;
  std::vector<std::size_t> m_marked;  // map indices marked since the last purge
  // After the thinning, the set pixels strictly inside the rectangle in raster order, kept
  // by the clean-up passes, so that they and the path tracing need not scan the rectangle.
  std::vector<std::size_t> m_live;
  bool m_liveKnown = false;
  // The map holds only 0 and kSet: its region was kept.
  bool m_binary = false;
  // From the region's keeping until the thinning: every set pixel in raster order, so that
  // the passes before the thinning need not scan the rectangle.
  std::vector<std::size_t> m_pixels;
  bool m_pixelsKnown = false;
  // The kept region's pixels, and the notches filled beside them, lie strictly inside the
  // rectangle.
  bool m_regionInside = false;
  SizeI m_inputSize{0, 0};
  int m_width = 0;
  int m_height = 0;
  int m_pixelCount = 0;
  RectI m_rect{0, 0, -1, -1};
  PointI m_seed{0, 0};
  bool m_skeleton = false;  // paths traced, no objects made from them yet
  std::unique_ptr<ShapeListObjects::CShapeList> m_ahead;
  std::vector<UnmadeObject> m_unmade;
  std::vector<PointI> m_seeds;       // working memory of the region fill
  std::vector<PointI> m_candidates;  // and of a simplifying pass
  std::unique_ptr<CQuickSatin_Impl> m_impl;
  ISubThreadProgress* m_progress = nullptr;
};

}  // namespace KyvSoftware
