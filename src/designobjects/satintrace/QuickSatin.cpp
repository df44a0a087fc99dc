#include "designobjects/satintrace/QuickSatin.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <queue>
#include <stdexcept>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "designobjects/base/MyObject.h"
#include "designobjects/shapelist/ShapeList.h"
#include "maths/GraphAlgorithms.h"

namespace KyvSoftware {

namespace {

// The rows of a grid of ints a row of width apiece, any but 0 set.
CQuickSatin::RowSource RowsOfBits(const int* bits, int width) {
  return [bits, width](int y, unsigned char* out, unsigned char value) {
    const int* row = bits + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    int x = 0;
#if defined(__SSE2__)
    // Sixteen ints a step: a byte mask of those that are 0 keeps their out bytes.
    const __m128i zero = _mm_setzero_si128();
    const __m128i written = _mm_set1_epi8(static_cast<char>(value));
    for (; x + 16 <= width; x += 16) {
      const auto* at = reinterpret_cast<const __m128i*>(row + x);
      const __m128i low = _mm_packs_epi32(_mm_cmpeq_epi32(_mm_loadu_si128(at), zero),
                                          _mm_cmpeq_epi32(_mm_loadu_si128(at + 1), zero));
      const __m128i high = _mm_packs_epi32(_mm_cmpeq_epi32(_mm_loadu_si128(at + 2), zero),
                                           _mm_cmpeq_epi32(_mm_loadu_si128(at + 3), zero));
      const __m128i kept = _mm_packs_epi16(low, high);
      auto* to = reinterpret_cast<__m128i*>(out + x);
      _mm_storeu_si128(to, _mm_or_si128(_mm_and_si128(kept, _mm_loadu_si128(to)), _mm_andnot_si128(kept, written)));
    }
#endif
    for (; x < width; ++x)
      if (row[x] != 0) out[x] = value;
  };
}

using CommonTypes::PointI;

// The 3 x 3 conditions of the 40 structuring elements in raster order (NW, N, NE / W,
// centre, E / SW, S, SE): 1 set, 0 not set, 2 anything.
constexpr int s_simpInitInfoList[40][9] = {
    {0, 0, 0,  1, 1, 1,  0, 1, 0},  // 0
    {0, 1, 0,  1, 1, 1,  0, 0, 0},  // 1
    {0, 1, 0,  1, 1, 0,  0, 1, 0},  // 2
    {0, 1, 0,  0, 1, 1,  0, 1, 0},  // 3
    {2, 0, 0,  1, 1, 0,  2, 1, 2},  // 4
    {0, 0, 2,  0, 1, 1,  2, 1, 2},  // 5
    {2, 1, 2,  0, 1, 1,  0, 0, 2},  // 6
    {2, 1, 2,  1, 1, 0,  2, 0, 0},  // 7
    {0, 0, 0,  0, 1, 1,  0, 0, 1},  // 8
    {0, 0, 0,  0, 1, 0,  1, 1, 0},  // 9
    {1, 0, 0,  1, 1, 0,  0, 0, 0},  // 10
    {0, 1, 1,  0, 1, 0,  0, 0, 0},  // 11
    {1, 1, 0,  0, 1, 0,  0, 0, 0},  // 12
    {0, 0, 1,  0, 1, 1,  0, 0, 0},  // 13
    {0, 0, 0,  0, 1, 0,  0, 1, 1},  // 14
    {0, 0, 0,  1, 1, 0,  1, 0, 0},  // 15
    {0, 0, 0,  0, 1, 0,  1, 1, 1},  // 16
    {1, 1, 1,  0, 1, 0,  0, 0, 0},  // 17
    {0, 0, 1,  0, 1, 1,  0, 0, 1},  // 18
    {1, 0, 0,  1, 1, 0,  1, 0, 0},  // 19
    {0, 0, 0,  1, 1, 0,  0, 1, 0},  // 20
    {0, 1, 0,  0, 1, 1,  0, 0, 0},  // 21
    {0, 1, 0,  1, 1, 0,  0, 0, 0},  // 22
    {0, 0, 0,  0, 1, 1,  0, 1, 0},  // 23
    {1, 1, 0,  0, 1, 0,  0, 0, 0},  // 24
    {0, 1, 1,  0, 1, 0,  0, 0, 0},  // 25
    {0, 0, 0,  0, 1, 0,  0, 1, 1},  // 26
    {0, 0, 0,  0, 1, 0,  1, 1, 0},  // 27
    {1, 1, 1,  1, 1, 0,  2, 1, 0},  // 28
    {2, 1, 0,  1, 1, 0,  1, 1, 1},  // 29
    {1, 1, 1,  0, 1, 1,  0, 1, 2},  // 30
    {0, 1, 2,  0, 1, 1,  1, 1, 1},  // 31
    {1, 1, 2,  1, 1, 1,  1, 0, 0},  // 32
    {2, 1, 1,  1, 1, 1,  0, 0, 1},  // 33
    {0, 0, 1,  1, 1, 1,  2, 1, 1},  // 34
    {1, 0, 0,  1, 1, 1,  1, 1, 2},  // 35
    {0, 0, 0,  0, 1, 0,  2, 1, 2},  // 36
    {2, 1, 2,  0, 1, 0,  0, 0, 0},  // 37
    {0, 0, 2,  0, 1, 1,  0, 0, 2},  // 38
    {2, 0, 0,  1, 1, 0,  2, 0, 0},  // 39
};

// The clean-up passes use the first 36; the last four (lone end pixels) stay unused.
constexpr int kSimplifyElements = 36;

// Narrow slots of background reaching towards the centre of a 5 x 5 window of solid
// region, from the top (el1 to el5) or from the bottom (el6 to el10): 1 set, 2 not set,
// 0 anything.
constexpr int aae_el1[25] = {
    1, 1, 2, 1, 1,  1, 1, 2, 1, 1,  1, 1, 1, 1, 1,  1, 1, 1, 1, 1,  0, 1, 1, 1, 0};
constexpr int aae_el2[25] = {
    1, 2, 2, 1, 1,  1, 1, 2, 1, 1,  1, 1, 1, 1, 1,  1, 1, 1, 1, 1,  0, 1, 1, 1, 0};
constexpr int aae_el3[25] = {
    1, 1, 2, 2, 1,  1, 1, 2, 1, 1,  1, 1, 1, 1, 1,  1, 1, 1, 1, 1,  0, 1, 1, 1, 0};
constexpr int aae_el4[25] = {
    1, 2, 2, 1, 1,  1, 2, 2, 1, 1,  1, 1, 1, 1, 1,  1, 1, 1, 1, 1,  0, 1, 1, 1, 0};
constexpr int aae_el5[25] = {
    1, 1, 2, 2, 1,  1, 1, 2, 2, 1,  1, 1, 1, 1, 1,  1, 1, 1, 1, 1,  0, 1, 1, 1, 0};
constexpr int aae_el6[25] = {
    0, 1, 1, 1, 0,  1, 1, 1, 1, 1,  1, 1, 1, 1, 1,  1, 1, 2, 1, 1,  1, 1, 2, 1, 1};
constexpr int aae_el7[25] = {
    0, 1, 1, 1, 0,  1, 1, 1, 1, 1,  1, 1, 1, 1, 1,  1, 1, 2, 1, 1,  1, 2, 2, 1, 1};
constexpr int aae_el8[25] = {
    0, 1, 1, 1, 0,  1, 1, 1, 1, 1,  1, 1, 1, 1, 1,  1, 1, 2, 1, 1,  1, 1, 2, 2, 1};
constexpr int aae_el9[25] = {
    0, 1, 1, 1, 0,  1, 1, 1, 1, 1,  1, 1, 1, 1, 1,  1, 2, 2, 1, 1,  1, 2, 2, 1, 1};
constexpr int aae_el10[25] = {
    0, 1, 1, 1, 0,  1, 1, 1, 1, 1,  1, 1, 1, 1, 1,  1, 1, 2, 2, 1,  1, 1, 2, 2, 1};

// The second sweep uses only the first six: the slots one pixel wide.
constexpr const int* aaeEls[10] = {aae_el1, aae_el2, aae_el3, aae_el6, aae_el7,
                                   aae_el8, aae_el4, aae_el5, aae_el9, aae_el10};

// Each slot as the bits of a 5 x 5 block (raster order) it wants set and those it wants
// clear.
struct SlotBits {
  std::uint32_t set = 0;
  std::uint32_t clear = 0;
};

constexpr std::array<SlotBits, 10> MakeSlotBits() {
  std::array<SlotBits, 10> bits{};
  for (std::size_t e = 0; e < 10; ++e)
    for (int c = 0; c < 25; ++c) {
      if (aaeEls[e][c] == 1) bits[e].set |= std::uint32_t{1} << c;
      else if (aaeEls[e][c] == 2 || aaeEls[e][c] == 3) bits[e].clear |= std::uint32_t{1} << c;
    }
  return bits;
}

constexpr std::array<SlotBits, 10> kSlotBits = MakeSlotBits();

// A slot from the top wants the two rows from the centre down set and the middle three of
// the last; one from the bottom the two rows up to the centre and the middle three of the
// first. A block holding neither matches no slot.
constexpr std::uint32_t kFromTopWants = 0x3FFu << 10 | 0x7u << 21;
constexpr std::uint32_t kFromBottomWants = 0x3FFu << 5 | 0x7u << 1;

constexpr bool EverySlotWantsOneOfTheTwo() {
  for (const SlotBits& slot : kSlotBits)
    if ((slot.set & kFromTopWants) != kFromTopWants && (slot.set & kFromBottomWants) != kFromBottomWants) return false;
  return true;
}
static_assert(EverySlotWantsOneOfTheTwo());

// Beyond those rows a slot from the top asks only about the first two rows of its block and
// one from the bottom only about the last two, so whether any of the first count slots
// matches is a table of those ten pixels for each side.
constexpr std::uint32_t kFirstTwoRows = 0x3FFu;
constexpr int kLastTwoRowsShift = 15;

constexpr bool FromTop(const SlotBits& slot) { return (slot.set & kFromTopWants) == kFromTopWants; }

constexpr bool SlotsAskOnlyTheirTwoRows() {
  for (const SlotBits& slot : kSlotBits) {
    if (FromTop(slot)) {
      if ((slot.set & ~kFirstTwoRows) != kFromTopWants || (slot.clear & ~kFirstTwoRows) != 0) return false;
    } else if ((slot.set & ~(kFirstTwoRows << kLastTwoRowsShift)) != kFromBottomWants ||
               (slot.clear & ~(kFirstTwoRows << kLastTwoRowsShift)) != 0) {
      return false;
    }
  }
  return true;
}
static_assert(SlotsAskOnlyTheirTwoRows());

struct SlotTables {
  // [side][rows]: side 0 from the top (its first two rows), 1 from the bottom (its last two).
  std::array<std::array<bool, 1024>, 2> anyOfSix{};
  std::array<std::array<bool, 1024>, 2> anyOfTen{};
};

constexpr SlotTables MakeSlotTables() {
  SlotTables tables;
  for (std::uint32_t rows = 0; rows < 1024; ++rows)
    for (std::size_t e = 0; e < kSlotBits.size(); ++e) {
      const SlotBits& slot = kSlotBits[e];
      const int side = FromTop(slot) ? 0 : 1;
      const std::uint32_t shift = side == 0 ? 0 : kLastTwoRowsShift;
      const std::uint32_t set = slot.set >> shift & kFirstTwoRows, clear = slot.clear >> shift & kFirstTwoRows;
      if ((rows & set) != set || (rows & clear) != 0) continue;
      tables.anyOfTen[static_cast<std::size_t>(side)][rows] = true;
      if (e < 6) tables.anyOfSix[static_cast<std::size_t>(side)][rows] = true;
    }
  return tables;
}

constexpr SlotTables kSlotTables = MakeSlotTables();

// Every slot wants the row through its centre set and the pixel two rows above the centre
// clear (from the top) or two rows below (from the bottom): the sweep skips other pixels.
constexpr bool SlotsWantCentreRowAndAnEnd() {
  for (const int* el : aaeEls) {
    for (int c = 10; c < 15; ++c)
      if (el[c] != 1) return false;
    if (el[2] != 2 && el[22] != 2) return false;
  }
  return true;
}
static_assert(SlotsWantCentreRowAndAnEnd());

// Rows and columns of background kept around the filled region.
constexpr int kRectGrowth = 10;

// A pixel's eight neighbours as bits, counter-clockwise from the east: E 1, NE 2, N 4,
// NW 8, W 16, SW 32, S 64, SE 128, so that the neighbourhood tests read one table.
enum RingBit : int { kE = 1, kNE = 2, kN = 4, kNW = 8, kW = 16, kSW = 32, kS = 64, kSE = 128 };

constexpr int RingCrossings(int ring) {
  int crossings = 0;
  for (int i = 0; i < 8; ++i)
    if ((ring >> i & 1) != 0 && (ring >> ((i + 1) % 8) & 1) == 0) ++crossings;
  return crossings;
}

constexpr int RingCount(int ring) {
  int n = 0;
  for (int i = 0; i < 8; ++i) n += ring >> i & 1;
  return n;
}

constexpr bool All(int ring, int bits) { return (ring & bits) == bits; }

// What the noise removal and the two thinning passes do to a set pixel of each ring.
struct RingRules {
  std::array<bool, 256> noise{};
  std::array<bool, 256> firstPass{};
  std::array<bool, 256> secondPass{};
};

constexpr RingRules MakeRingRules() {
  RingRules rules;
  for (int ring = 0; ring < 256; ++ring) {
    const int b = RingCount(ring), crossings = RingCrossings(ring);
    rules.noise[static_cast<std::size_t>(ring)] = b <= 2 && crossings <= 1;
    const bool thinnable = b >= 3 && b <= 6 && crossings == 1;
    const bool c1 = !All(ring, kS | kW | kN), c2 = !All(ring, kW | kE | kN);
    const bool c3 = !All(ring, kW | kS | kE), c4 = !All(ring, kS | kE | kN);
    rules.firstPass[static_cast<std::size_t>(ring)] = thinnable && c1 && c2;
    rules.secondPass[static_cast<std::size_t>(ring)] = thinnable && c3 && c4;
  }
  return rules;
}

constexpr RingRules kRingRules = MakeRingRules();

// Where the map holds only 0 and kSet, the 3 x 3 block around a pixel is read as three
// words of four bytes, the high bit of each byte telling whether its pixel is set, and
// packed column by column: NW 1, W 2, SW 4, N 8, centre 16, S 32, NE 64, E 128, SE 256.
static_assert(CQuickSatin::kSet == 0x80, "the packing reads the high bit of each byte");

inline unsigned PackedBlock(const unsigned char* at, std::size_t w) {
  std::uint32_t above, row, below;
  std::memcpy(&above, at - w - 1, sizeof above);
  std::memcpy(&row, at - 1, sizeof row);
  std::memcpy(&below, at + w - 1, sizeof below);
  const std::uint32_t columns = ((above >> 7) & 0x010101u) | ((row >> 6) & 0x020202u) | ((below >> 5) & 0x040404u);
  return (columns & 7u) | ((columns >> 5) & 0x38u) | ((columns >> 10) & 0x1C0u);
}

// The ring (RingBit) of a packed block.
constexpr int RingOfPacked(unsigned packed) {
  const auto bit = [packed](int b) { return (packed >> b & 1u) != 0; };
  return (bit(7) ? kE : 0) | (bit(6) ? kNE : 0) | (bit(3) ? kN : 0) | (bit(0) ? kNW : 0) | (bit(1) ? kW : 0) |
         (bit(2) ? kSW : 0) | (bit(5) ? kS : 0) | (bit(8) ? kSE : 0);
}

// The 3 x 3 block in raster order (NW 1, N 2, NE 4, W 8, centre 16, E 32, SW 64, S 128,
// SE 256) of a packed block.
constexpr int RasterOfPacked(unsigned packed) {
  const auto bit = [packed](int b) { return (packed >> b & 1u) != 0; };
  return (bit(0) ? 1 : 0) | (bit(3) ? 2 : 0) | (bit(6) ? 4 : 0) | (bit(1) ? 8 : 0) | (bit(4) ? 16 : 0) |
         (bit(7) ? 32 : 0) | (bit(2) ? 64 : 0) | (bit(5) ? 128 : 0) | (bit(8) ? 256 : 0);
}

// The thinning passes' rules by packed block.
struct PackedThinning {
  std::array<bool, 512> firstPass{};
  std::array<bool, 512> secondPass{};
};

constexpr PackedThinning MakePackedThinning() {
  PackedThinning rules;
  for (unsigned packed = 0; packed < 512; ++packed) {
    const auto ring = static_cast<std::size_t>(RingOfPacked(packed));
    rules.firstPass[packed] = kRingRules.firstPass[ring];
    rules.secondPass[packed] = kRingRules.secondPass[ring];
  }
  return rules;
}

constexpr PackedThinning kPackedThinning = MakePackedThinning();

constexpr std::array<bool, 512> MakePackedNoise() {
  std::array<bool, 512> noise{};
  for (unsigned packed = 0; packed < 512; ++packed)
    noise[packed] = kRingRules.noise[static_cast<std::size_t>(RingOfPacked(packed))];
  return noise;
}

constexpr std::array<bool, 512> kPackedNoise = MakePackedNoise();


}  // namespace

const std::array<CStructuringElement, 40>& CQuickSatin::Elements() {
  // The same fixed elements for every tracer, made once: a trace is often of a few pixels.
  static const std::array<CStructuringElement, 40> elements = [] {
    std::array<CStructuringElement, 40> made;
    for (int i = 0; i < 40; ++i) {
      made[static_cast<std::size_t>(i)].SetSimple();
      made[static_cast<std::size_t>(i)].SetInfo(GetSimpInitInfoList(i));
    }
    return made;
  }();
  return elements;
}

CQuickSatin::CQuickSatin() : m_impl(std::make_unique<CQuickSatin_Impl>()) {
  m_seeds.reserve(1024);
  m_impl->stitchLength = 15;
  m_impl->satinWidth = 10;
  m_impl->satinDensity = 4;
  m_impl->satinUnderlay = 0;
  m_impl->reduceControlPoints = Maths::ReduceControlPointsPrecision::Fine;
}

CQuickSatin::~CQuickSatin() = default;

// ---- Parameters

void CQuickSatin::SetDoubleTraceParams(int stitchLength) {
  m_mode = eDoubleTrace;
  m_impl->stitchLength = stitchLength;
}

void CQuickSatin::SetQuadTraceParams(int stitchLength) {
  m_mode = eQuadTrace;
  m_impl->stitchLength = stitchLength;
}

void CQuickSatin::SetSingleTraceParams(int stitchLength) {
  m_mode = eSingleTrace;
  m_impl->stitchLength = stitchLength;
}

void CQuickSatin::SetBorderParams(int density, int width, int underlay, int stitchLength) {
  m_mode = eSatinBorder;
  m_impl->satinDensity = density;
  m_impl->satinWidth = width;
  m_impl->satinUnderlay = underlay;
  m_impl->stitchLength = stitchLength;
}

void CQuickSatin::SetMotifParams(const ShapeListObjects::MotifParameters::MotifLineParams& params) {
  m_mode = eMotifLine;
  m_impl->motifParams = params;
}

void CQuickSatin::SetInputWindow(const PointI& origin, const SizeI& whole) {
  m_origin = origin;
  m_whole = whole;
}

void CQuickSatin::SetReduceControlPoints(optional<Maths::ReduceControlPointsPrecision> precision) {
  m_impl->reduceControlPoints = precision;
}

// ---- Progress

void CQuickSatin::ReportProgress(int percent) {
  if (m_progress == nullptr) return;
  m_progress->ReportPercent(percent);
  if (percent == 100) m_progress->status = 2;
}

void CQuickSatin::AssignProgressPosition(const ProgressBlock* block, double fraction) {
  if (m_progress == nullptr || block == nullptr) return;
  ReportProgress(PercentOfProgress(*block, fraction));
}

bool CQuickSatin::ToStop() { return m_progress != nullptr && m_progress->StopRequested(); }

bool CQuickSatin::ReportAndStop(int percent) {
  ReportProgress(percent);
  return ToStop();
}

// ---- The whole trace

bool CQuickSatin::ProcessSilent(const int* bits, const SizeI& size, const PointI& seed,
                                ShapeListObjects::CShapeList* list, bool /*flag*/,
                                const PointI& start, const PointI& end) {
  if (list == nullptr) return false;
  return TraceSkeleton(bits, size, seed) && CreateObjects(*list, start, end);
}

bool CQuickSatin::TraceSkeleton(const int* bits, const SizeI& size, const PointI& seed) {
  if (bits == nullptr) {
    m_skeleton = false;
    return false;
  }
  return TraceSkeleton(RowsOfBits(bits, size.width), size, seed);
}

bool CQuickSatin::TraceSkeleton(const RowSource& rows, const SizeI& size, const PointI& seed) {
  m_skeleton = false;
  if (!rows || !SetInputSize(size)) return false;
  const SizeI whole = m_whole ? *m_whole : size;
  // A second trace on the same tracer would otherwise route through the first one's
  // paths as well and stitch that bitmap again.
  m_impl->ClearTrace();
  m_seed = seed;
  InitBWMap(rows);
  // A seed off the bitmap is no region pixel; checked here so that the map offset below
  // cannot overflow.
  if (seed.x < 0 || seed.y < 0 || seed.x >= whole.width || seed.y >= whole.height) return false;

  if (ReportAndStop(10)) return false;
  // A seed outside the window lies on blank input, as it would in the whole map.
  CopyUnprocessedPath(seed.x - m_origin.x + kMargin, seed.y - m_origin.y + kMargin);
  if (ReportAndStop(20)) return false;
  ProcessForGoodThinning();
  if (ReportAndStop(30)) return false;
  if (!ProcessSThin()) return false;
  if (ReportAndStop(40)) return false;

  m_impl->type = m_mode;
  if (!m_impl->GetPaths(m_map.data(), m_rect, MapSize(), 5000, m_origin,
                        SkeletonPixelsKnown(m_map.data()) ? &m_live : nullptr))
    return false;
  if (ReportAndStop(50)) return false;
  m_impl->OffsetPaths({-kMargin, -kMargin});
  if (ReportAndStop(60)) return false;
  m_skeleton = true;
  return true;
}

bool CQuickSatin::CreateObjects(ShapeListObjects::CShapeList& list, const PointI& start, const PointI& end) {
  if (!m_skeleton) return false;
  // Once only: the splits below change the paths.
  m_skeleton = false;
  // Continuing from the list's last object; an empty list (or an object without points)
  // leaves nothing to continue from, so the trace starts and ends at its seed.
  PointI lastPoint = m_seed;
  if (const auto last = list.back()) {
    if (const PointI* p = last->GetLastPoint(nullptr)) lastPoint = *p;
  }
  const PointI from = start == kUnsetPoint ? lastPoint : start;
  const PointI to = end == kUnsetPoint ? lastPoint : end;

  // Each of the searches for the nearest points below would otherwise read every path.
  m_impl->FindNearest(from, to);
  struct Forget {
    CQuickSatin_Impl& impl;
    ~Forget() { impl.ForgetNearest(); }
  } forget{*m_impl};
  m_impl->SplitClosestPath(from);
  if (ReportAndStop(70)) return false;
  m_impl->SplitClosestPath(to);
  if (ReportAndStop(80)) return false;
  m_impl->FindPathConnectivity();
  if (ReportAndStop(90)) return false;
  try {
    m_impl->CreateCanObjects(list, from, to);
  } catch (const CGraphAlgorithms::RouteInfiniteLoop&) {
    // Cannot happen on a connected graph; the route is planned before any object is made.
    return false;
  }
  ReportProgress(100);
  return true;
}

bool CQuickSatin::CreateObjectsAhead(const PointI& start, const PointI& end) {
  if (start == kUnsetPoint || end == kUnsetPoint) return false;
  m_ahead = std::make_unique<ShapeListObjects::CShapeList>();
  m_impl->aheadOfList = true;
  const bool made = CreateObjects(*m_ahead, start, end);
  m_impl->aheadOfList = false;
  if (!made) m_ahead.reset();
  return made;
}

bool CQuickSatin::CreateObjectsUnmade(ShapeListObjects::CShapeList& list, const PointI& start, const PointI& end) {
  m_unmade.clear();
  // Only satin border and motif line make other than line objects; a line object takes
  // every corner point given.
  const bool lines = m_impl->type != eSatinBorder && m_impl->type != eMotifLine;
  if (!lines || m_impl->reduceControlPoints.has_value()) return CreateObjects(list, start, end);
  m_impl->unmade = &m_unmade;
  const bool made = CreateObjects(list, start, end);
  m_impl->unmade = nullptr;
  return made;
}

void CQuickSatin::AppendObjects(ShapeListObjects::CShapeList& list) {
  if (!m_ahead) return;
  m_impl->AppendAhead(*m_ahead, list);
  m_ahead.reset();
}

std::pair<bool, CQuickSatin::PixelLines> CQuickSatin::ProcessPathsToPixelLinesOnly(
    const int* bits, const SizeI& size) {
  if (bits == nullptr || size.width <= 0 || size.height <= 0) return {false, {}};
  const std::size_t count = static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height);
  const int* first = std::find(bits, bits + count, 1);
  if (first == bits + count) return {false, {}};
  const auto index = static_cast<std::size_t>(first - bits);
  const int x = static_cast<int>(index % static_cast<std::size_t>(size.width));
  const int y = static_cast<int>(index / static_cast<std::size_t>(size.width));

  CQuickSatin tracer;
  tracer.SetDoubleTraceParams(tracer.m_impl->stitchLength);
  if (!tracer.SetInputSize(size)) return {false, {}};
  tracer.InitBWMap(bits);
  tracer.CopyUnprocessedPath(x + kMargin, y + kMargin);
  tracer.ProcessForGoodThinning();
  if (!tracer.ProcessSThin()) return {false, {}};
  CQuickSatin_Impl& paths = *tracer.m_impl;
  const bool known = tracer.SkeletonPixelsKnown(tracer.m_map.data());
  if (!paths.GetPaths(tracer.m_map.data(), tracer.m_rect, tracer.MapSize(), 5000, {0, 0},
                      known ? &tracer.m_live : nullptr))
    return {false, {}};
  paths.OffsetPaths({-kMargin, -kMargin});
  return {true, PixelLines(paths.Paths().begin(), paths.Paths().end())};
}

// ---- Working maps and the region

namespace {

bool MapFits(const CommonTypes::SizeI& size, int margin) {
  const std::int64_t w = std::int64_t{size.width} + 2 * margin;
  const std::int64_t h = std::int64_t{size.height} + 2 * margin;
  return w <= std::numeric_limits<int>::max() && h <= std::numeric_limits<int>::max() &&
         w * h <= std::numeric_limits<int>::max();
}

}  // namespace

bool CQuickSatin::SetInputSize(const SizeI& size) {
  if (size.width <= 0 || size.height <= 0 || !MapFits(size, kMargin)) return false;
  if (m_whole) {
    // A window must lie within its whole, whose map must have been possible too.
    if (m_origin.x < 0 || m_origin.y < 0 || !MapFits(*m_whole, kMargin) ||
        std::int64_t{m_origin.x} + size.width > m_whole->width ||
        std::int64_t{m_origin.y} + size.height > m_whole->height)
      return false;
  }
  const std::int64_t w = std::int64_t{size.width} + 2 * kMargin;
  const std::int64_t h = std::int64_t{size.height} + 2 * kMargin;
  m_inputSize = size;
  m_width = static_cast<int>(w);
  m_height = static_cast<int>(h);
  m_pixelCount = static_cast<int>(w * h);
  return true;
}

void CQuickSatin::InitBWMap(const int* bits) {
  InitBWMap(bits == nullptr ? RowSource() : RowsOfBits(bits, m_inputSize.width));
}

namespace {

// The working maps and lists of a trace, kept on the thread between one tracer and the
// next: every area's maps taken afresh would make the cores wait on the allocator.
struct KeptRoom {
  std::vector<unsigned char> map;
  std::vector<std::size_t> marked, live, pixels;
  std::vector<PointI> seeds, candidates;
};

constexpr std::size_t kKeptRoomBytes = std::size_t{4} << 20;

KeptRoom& KeptRoomOfThread() {
  thread_local KeptRoom room;
  return room;
}

template <class T>
std::size_t HeldBytes(const std::vector<T>& values) {
  return values.capacity() * sizeof(T);
}

std::size_t HeldBytes(const KeptRoom& room) {
  return HeldBytes(room.map) + HeldBytes(room.marked) + HeldBytes(room.live) + HeldBytes(room.pixels) +
         HeldBytes(room.seeds) + HeldBytes(room.candidates);
}

// Ours made empty and given what was there; there is left empty.
template <class T>
void TakeOver(std::vector<T>& ours, std::vector<T>& there) {
  std::vector<T>().swap(ours);
  ours.swap(there);
  ours.clear();
}

}  // namespace

void CQuickSatin::TakeKeptRoom() {
  KeptRoom& kept = KeptRoomOfThread();
  if (HeldBytes(kept) == 0) return;
  TakeOver(m_map, kept.map);
  TakeOver(m_marked, kept.marked);
  TakeOver(m_live, kept.live);
  TakeOver(m_pixels, kept.pixels);
  TakeOver(m_seeds, kept.seeds);
  TakeOver(m_candidates, kept.candidates);
}

bool CQuickSatin::GiveBackRoom() {
  KeptRoom& kept = KeptRoomOfThread();
  const std::size_t held = HeldBytes(m_map) + HeldBytes(m_marked) + HeldBytes(m_live) + HeldBytes(m_pixels) +
                           HeldBytes(m_seeds) + HeldBytes(m_candidates);
  if (HeldBytes(kept) != 0 || held > kKeptRoomBytes) return false;
  TakeOver(kept.map, m_map);
  TakeOver(kept.marked, m_marked);
  TakeOver(kept.live, m_live);
  TakeOver(kept.pixels, m_pixels);
  TakeOver(kept.seeds, m_seeds);
  TakeOver(kept.candidates, m_candidates);
  return true;
}

void CQuickSatin::InitBWMap(const RowSource& rows) {
  TakeKeptRoom();
  m_map.assign(static_cast<std::size_t>(m_pixelCount), 0);
  m_marked.clear();
  m_liveKnown = false;
  m_binary = false;
  m_pixelsKnown = false;
  m_rect = {0, 0, -1, -1};
  if (!rows) return;
  for (int y = 0; y < m_inputSize.height; ++y)
    rows(y, m_map.data() + static_cast<std::size_t>(y + kMargin) * m_width + kMargin, kUnfilled);
}

std::size_t FillJoinedPixels(unsigned char* map, int width, int height, int x, int y, unsigned char from,
                             unsigned char to, CommonTypes::RectI& rect, std::vector<CommonTypes::PointI>& seeds) {
  // Row stretches, each seeding the stretches it touches in the rows above and below: the
  // joined set and its bounds are the same whatever order its pixels are reached in.
  seeds.clear();
  std::size_t filled = 0;
  if (from == to) return filled;
  seeds.push_back({x, y});
  while (!seeds.empty()) {
    const CommonTypes::PointI p = seeds.back();
    seeds.pop_back();
    if (p.x < 0 || p.y < 0 || p.x >= width || p.y >= height) continue;
    unsigned char* row = map + static_cast<std::size_t>(p.y) * static_cast<std::size_t>(width);
    if (row[p.x] != from) continue;
    int left = p.x, right = p.x;
    while (left > 0 && row[left - 1] == from) --left;
    while (right + 1 < width && row[right + 1] == from) ++right;
    std::memset(row + left, to, static_cast<std::size_t>(right - left + 1));
    filled += static_cast<std::size_t>(right - left + 1);
    rect.left = std::min(rect.left, left);
    rect.right = std::max(rect.right, right);
    rect.top = std::min(rect.top, p.y);
    rect.bottom = std::max(rect.bottom, p.y);
    const int first = std::max(left - 1, 0), last = std::min(right + 1, width - 1);
    for (const int ny : {p.y - 1, p.y + 1}) {
      if (ny < 0 || ny >= height) continue;
      const unsigned char* next = map + static_cast<std::size_t>(ny) * static_cast<std::size_t>(width);
      for (int nx = first; nx <= last; ++nx) {
        if (next[nx] != from) continue;
        seeds.push_back({nx, ny});
        while (nx + 1 <= last && next[nx + 1] == from) ++nx;
      }
    }
  }
  return filled;
}

void CQuickSatin::CopyUnprocessedPath(int x, int y) {
  m_liveKnown = false;
  const bool inside = x >= 0 && y >= 0 && x < m_width && y < m_height;
  std::size_t filled = 0;
  if (inside && m_map[static_cast<std::size_t>(y) * m_width + x] == kUnfilled) {
    m_rect = {x, y, x, y};
    filled = FillJoinedPixels(m_map.data(), m_width, m_height, x, y, kUnfilled, kSet, m_rect, m_seeds);
    // Grown on every side, the rectangle holds the region and the notches beside it
    // strictly inside.
    m_regionInside = m_rect.left >= kRectGrowth && m_rect.top >= kRectGrowth &&
                     m_rect.right < m_width - kRectGrowth && m_rect.bottom < m_height - kRectGrowth;
    if (m_rect.left >= kRectGrowth) m_rect.left -= kRectGrowth;
    if (m_rect.top >= kRectGrowth) m_rect.top -= kRectGrowth;
    // The margin keeps region pixels 12 away from the map's edge, so these stay inside.
    m_rect.right = m_rect.right < m_width - kRectGrowth ? m_rect.right + kRectGrowth : m_width - 1;
    m_rect.bottom = m_rect.bottom < m_height - kRectGrowth ? m_rect.bottom + kRectGrowth : m_height - 1;
  } else {
    m_rect = {0, 0, -1, -1};
    m_regionInside = false;
  }
  // Every pixel but the region's cleared, sixteen at a time, and the region's listed.
  unsigned char* map = m_map.data();
  const std::size_t count = m_map.size();
  std::vector<std::size_t>& pixels = m_pixels;
  pixels.clear();
  pixels.reserve(filled);
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i set = _mm_set1_epi8(static_cast<char>(kSet));
  for (; i + 16 <= count; i += 16) {
    __m128i* at = reinterpret_cast<__m128i*>(map + i);
    const __m128i kept = _mm_cmpeq_epi8(_mm_loadu_si128(at), set);
    _mm_storeu_si128(at, _mm_and_si128(kept, set));
    for (auto bits = static_cast<unsigned>(_mm_movemask_epi8(kept)); bits != 0; bits &= bits - 1)
      pixels.push_back(i + static_cast<std::size_t>(std::countr_zero(bits)));
  }
#endif
  for (; i < count; ++i) {
    if (map[i] != kSet) map[i] = 0;
    else pixels.push_back(i);
  }
  m_binary = true;
  m_pixelsKnown = true;
}

// ---- Neighbourhood queries

int CQuickSatin::Neighbours(int x, int y) const {
  int n = 0;
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (IsSet(x + dx, y + dy)) ++n;
  return n - 1;
}

int CQuickSatin::Ring(int x, int y) const {
  return (IsSet(x + 1, y) ? kE : 0) | (IsSet(x + 1, y - 1) ? kNE : 0) | (IsSet(x, y - 1) ? kN : 0) |
         (IsSet(x - 1, y - 1) ? kNW : 0) | (IsSet(x - 1, y) ? kW : 0) | (IsSet(x - 1, y + 1) ? kSW : 0) |
         (IsSet(x, y + 1) ? kS : 0) | (IsSet(x + 1, y + 1) ? kSE : 0);
}

int CQuickSatin::SSConectivity(int x, int y) const {
  // E, NE, N, NW, W, SW, S, SE and back to E: counter-clockwise.
  static constexpr int ring[9][2] = {{1, 0},  {1, -1}, {0, -1}, {-1, -1}, {-1, 0},
                                     {-1, 1}, {0, 1},  {1, 1},  {1, 0}};
  int crossings = 0;
  bool state = IsSet(x + ring[0][0], y + ring[0][1]);
  for (int i = 1; i < 9; ++i) {
    const bool next = IsSet(x + ring[i][0], y + ring[i][1]);
    if (state && !next) ++crossings;
    state = next;
  }
  return crossings;
}

bool CQuickSatin::ZSCondition1(int x, int y) const {
  return !(IsSet(x, y + 1) && IsSet(x - 1, y) && IsSet(x, y - 1));
}
bool CQuickSatin::ZSCondition2(int x, int y) const {
  return !(IsSet(x - 1, y) && IsSet(x + 1, y) && IsSet(x, y - 1));
}
bool CQuickSatin::ZSCondition3(int x, int y) const {
  return !(IsSet(x - 1, y) && IsSet(x, y + 1) && IsSet(x + 1, y));
}
bool CQuickSatin::ZSCondition4(int x, int y) const {
  return !(IsSet(x, y + 1) && IsSet(x + 1, y) && IsSet(x, y - 1));
}

bool CQuickSatin::elMatch(const int* element, int width, int height, int x, int y) const {
  for (int r = 0; r < height; ++r) {
    for (int c = 0; c < width; ++c) {
      const int condition = element[r * width + c];
      if (condition == 0) continue;
      const bool set = IsSet(x + c - width / 2, y + r - height / 2);
      if (condition == 1 ? !set : (condition == 2 || condition == 3) && set) return false;
    }
  }
  return true;
}

bool CQuickSatin::ZSPurge() {
  // Only the pixels on the list can be marked. A mark outside the inside of the rectangle
  // stays on it, as a sweep of the inside would leave it for a later rectangle.
  bool deleted = false;
  std::size_t kept = 0;
  for (const std::size_t i : m_marked) {
    const PointI p = PixelAt(i);
    const int x = p.x, y = p.y;
    if (x <= m_rect.left || x >= m_rect.right || y <= m_rect.top || y >= m_rect.bottom) {
      m_marked[kept++] = i;
      continue;
    }
    m_map[i] = 0;
    deleted = true;
  }
  m_marked.resize(kept);
  if (deleted) m_liveKnown = false;
  return !deleted;
}

// ---- Notches, noise, acute angles

int CQuickSatin::ToBinary(std::string_view text) {
  int value = 0;
  for (char c : text) value = (value << 1) | (c == '1' ? 1 : 0);
  return value;
}

void CQuickSatin::SwapBits(int& v, int a, int b) {
  const int ba = (v >> (a - 1)) & 1;
  const int bb = (v >> (b - 1)) & 1;
  if (ba != bb) v ^= (1 << (a - 1)) | (1 << (b - 1));
}

const int* CQuickSatin::GetAcuteAngleSlot(int i) { return i >= 0 && i < 10 ? aaeEls[i] : nullptr; }

const int* CQuickSatin::GetSimpInitInfoList(int i) {
  if (i < 0 || i >= 40) return nullptr;
  return s_simpInitInfoList[i];
}

void CQuickSatin::GetPreProcess3x3Filter(const int*& begin, const int*& end) {
  // Notches one pixel deep in raster order (NW N NE / W centre E / SW S SE); the centre
  // is the background pixel to fill.
  static const std::array<int, 5> s_BasicLookupShapes3x3 = {
      ToBinary("111101011"), ToBinary("111101111"), ToBinary("011101110"),
      ToBinary("110101101"), ToBinary("011100111")};
  struct Table {
    std::array<int, 20> values{};
    std::size_t size = 0;
  };
  static const Table s_Lookup3x3 = [] {
    // Bit positions counted from 1: SE 1, S 2, SW 3, E 4, centre 5, W 6, NE 7, N 8, NW 9.
    const auto leftRight = [](int v) {
      SwapBits(v, 9, 7);
      SwapBits(v, 6, 4);
      SwapBits(v, 3, 1);
      return v;
    };
    const auto upDown = [](int v) {
      SwapBits(v, 9, 3);
      SwapBits(v, 8, 2);
      SwapBits(v, 7, 1);
      return v;
    };
    Table t;
    for (int shape : s_BasicLookupShapes3x3) {
      const int mirrored = leftRight(shape);
      const int turned = upDown(mirrored);
      t.values[t.size++] = shape;
      t.values[t.size++] = mirrored;
      t.values[t.size++] = turned;
      t.values[t.size++] = leftRight(turned);
    }
    std::sort(t.values.begin(), t.values.end());
    t.size = static_cast<std::size_t>(std::unique(t.values.begin(), t.values.end()) - t.values.begin());
    return t;
  }();
  begin = s_Lookup3x3.values.data();
  end = begin + s_Lookup3x3.size;
}

void CQuickSatin::ProcessForGoodThinning() {
  m_liveKnown = false;
  const int left = m_rect.left, right = m_rect.right, top = m_rect.top, bottom = m_rect.bottom;
  if (left > right || top > bottom) return;
  // The sorted masks as a table of answers, made once.
  static const std::array<bool, 512> notches = [] {
    const int* first = nullptr;
    const int* last = nullptr;
    GetPreProcess3x3Filter(first, last);
    std::array<bool, 512> table{};
    for (const int* m = first; m != last; ++m)
      if (*m >= 0 && *m < 512) table[static_cast<std::size_t>(*m)] = true;
    return table;
  }();
  // The same answers by packed block: the masks' bits run from SE up to NW, the packed
  // block's raster order from NW down to SE.
  static const std::array<bool, 512> packedNotches = [] {
    std::array<bool, 512> table{};
    for (unsigned packed = 0; packed < 512; ++packed) {
      const auto raster = static_cast<unsigned>(RasterOfPacked(packed));
      unsigned mask = 0;
      for (int b = 0; b < 9; ++b) mask |= (raster >> b & 1u) << (8 - b);
      table[packed] = notches[mask];
    }
    return table;
  }();
  const auto stride = static_cast<std::ptrdiff_t>(m_width);
  const auto notch = [&](int x, int y) {
    if (x > 0 && y > 0 && x + 1 < m_width && y + 1 < m_height) {
      // Inside the map its neighbours are read straight.
      const unsigned char* at = m_map.data() + y * stride + x;
      if (at[0] == kSet || (at[-1] != kSet && at[1] != kSet)) return false;
      const int mask = (at[-1 - stride] == kSet ? 256 : 0) | (at[-stride] == kSet ? 128 : 0) |
                       (at[1 - stride] == kSet ? 64 : 0) | (at[-1] == kSet ? 32 : 0) | (at[1] == kSet ? 8 : 0) |
                       (at[stride - 1] == kSet ? 4 : 0) | (at[stride] == kSet ? 2 : 0) |
                       (at[stride + 1] == kSet ? 1 : 0);
      return notches[static_cast<std::size_t>(mask)];
    }
    // Every notch has its west or its east neighbour set, as its mirror images do.
    if (IsSet(x, y) || (!IsSet(x - 1, y) && !IsSet(x + 1, y))) return false;
    const int mask = (IsSet(x - 1, y - 1) ? 256 : 0) | (IsSet(x, y - 1) ? 128 : 0) | (IsSet(x + 1, y - 1) ? 64 : 0) |
                     (IsSet(x - 1, y) ? 32 : 0) | (IsSet(x + 1, y) ? 8 : 0) | (IsSet(x - 1, y + 1) ? 4 : 0) |
                     (IsSet(x, y + 1) ? 2 : 0) | (IsSet(x + 1, y + 1) ? 1 : 0);
    return notches[static_cast<std::size_t>(mask)];
  };
  // Filling the first notch in raster order and looking again from the row above it fills,
  // one at a time, the first notch of the whole rectangle: a fill makes or unmakes notches
  // only among its eight neighbours. So the notches are found in one scan, and after each
  // fill only its neighbours are looked at again, nearest first in raster order.
  const auto w = static_cast<std::size_t>(m_width);
  std::vector<std::size_t> found;
  if (m_pixelsKnown) {
    // A notch is clear with its west or east neighbour set: the pixels either side of each
    // set one, in raster order.
    std::size_t last = m_map.size();
    // Beside a region well inside the map every candidate lies inside the rectangle with
    // all its neighbours, read straight from its index.
    const bool inside = RegionListedInside();
    const auto consider = [&](std::size_t c) {
      if (c == last || c >= m_map.size()) return;
      last = c;
      if (m_map[c] == kSet) return;
      if (inside) {
        if (packedNotches[PackedBlock(m_map.data() + c, w)]) found.push_back(c);
        return;
      }
      const PointI p = PixelAt(c);
      const int x = p.x, y = p.y;
      if (x >= left && x <= right && y >= top && y <= bottom && notch(x, y)) found.push_back(c);
    };
    for (const std::size_t i : m_pixels) {
      if (i >= 1) consider(i - 1);
      consider(i + 1);
    }
  }
  for (int y = top; y <= bottom && !m_pixelsKnown; ++y) {
    const unsigned char* row = m_map.data() + static_cast<std::size_t>(y) * w;
    for (int x = left; x <= right; ++x) {
      // Eight pixels in a row at once: a notch is clear with its west or east neighbour
      // set, so only such pixels are looked at, in order.
      if (x >= 1 && x + 8 < m_width && x + 7 <= right) {
        std::uint64_t candidates = ~SetBytes(row + x) & (SetBytes(row + x - 1) | SetBytes(row + x + 1)) & kHighBits;
        // Every notch also has its north or its south neighbour set.
        if (candidates != 0 && y >= 1 && y + 1 < m_height)
          candidates &= SetBytes(row + x - static_cast<std::ptrdiff_t>(w)) | SetBytes(row + x + w);
        while (candidates != 0) {
          const int at = x + std::countr_zero(candidates) / 8;
          candidates &= candidates - 1;
          if (notch(at, y)) found.push_back(static_cast<std::size_t>(y) * w + static_cast<std::size_t>(at));
        }
        x += 7;
        continue;
      }
      if (notch(x, y)) found.push_back(static_cast<std::size_t>(y) * w + static_cast<std::size_t>(x));
    }
  }
  std::priority_queue<std::size_t, std::vector<std::size_t>, std::greater<>> again;
  std::vector<std::size_t> filled;
  std::size_t next = 0;
  while (next < found.size() || !again.empty()) {
    std::size_t i;
    if (again.empty() || (next < found.size() && found[next] < again.top())) {
      i = found[next++];
    } else {
      i = again.top();
      again.pop();
    }
    const PointI p = PixelAt(i);
    const int x = p.x, y = p.y;
    if (!notch(x, y)) continue;
    m_map[i] = kSet;
    if (m_pixelsKnown) filled.push_back(i);
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const int nx = x + dx, ny = y + dy;
        if ((dx != 0 || dy != 0) && nx >= left && nx <= right && ny >= top && ny <= bottom)
          again.push(static_cast<std::size_t>(ny) * w + static_cast<std::size_t>(nx));
      }
  }
  if (!filled.empty()) {
    std::sort(filled.begin(), filled.end());
    const auto middle = static_cast<std::ptrdiff_t>(m_pixels.size());
    m_pixels.insert(m_pixels.end(), filled.begin(), filled.end());
    std::inplace_merge(m_pixels.begin(), m_pixels.begin() + middle, m_pixels.end());
  }
}

void CQuickSatin::clean() {
  const auto w = static_cast<std::ptrdiff_t>(m_width);
  const auto judge = [this, w](int x, int y) {
    int ring;
    if (m_binary && x > 0 && y > 0 && x + 1 < m_width && y + 1 < m_height &&
        static_cast<std::size_t>(y * w + x + w + 3) <= m_map.size()) {
      if (kPackedNoise[PackedBlock(m_map.data() + y * w + x, static_cast<std::size_t>(w))]) Mark(x, y);
      return;
    }
    if (x > 0 && y > 0 && x + 1 < m_width && y + 1 < m_height) {
      // Inside the map its neighbours are read straight.
      const unsigned char* at = m_map.data() + y * w + x;
      ring = (at[1] == kSet ? kE : 0) | (at[1 - w] == kSet ? kNE : 0) | (at[-w] == kSet ? kN : 0) |
             (at[-1 - w] == kSet ? kNW : 0) | (at[-1] == kSet ? kW : 0) | (at[w - 1] == kSet ? kSW : 0) |
             (at[w] == kSet ? kS : 0) | (at[w + 1] == kSet ? kSE : 0);
    } else {
      ring = Ring(x, y);
    }
    if (kRingRules.noise[static_cast<std::size_t>(ring)]) Mark(x, y);
  };
  if (RegionListedInside()) {
    // Every listed pixel lies well inside the map, its rows above and below whole words:
    // one under or over three set is passed over as the scan below passes it over.
    const auto stride = static_cast<std::size_t>(m_width);
    const unsigned char* map = m_map.data();
    for (const std::size_t i : m_pixels) {
      const unsigned char* at = map + i;
      std::uint32_t above, below;
      std::memcpy(&above, at - stride - 1, sizeof above);
      std::memcpy(&below, at + stride - 1, sizeof below);
      if ((above & 0x808080u) == 0x808080u || (below & 0x808080u) == 0x808080u) continue;
      if (kPackedNoise[PackedBlock(at, stride)]) m_marked.push_back(i);
    }
    if (!ZSPurge()) ForgetClearedPixels();
    return;
  }
  const int top = std::max(m_rect.top, 0), bottom = std::min(m_rect.bottom, m_height - 1);
  const int left = std::max(m_rect.left, 0), right = std::min(m_rect.right, m_width - 1);
  for (int y = top; y <= bottom; ++y) {
    const unsigned char* row = m_map.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width);
    int x = left;
    if (y >= 1 && y + 1 < m_height) {
      // Noise has at most two set neighbours, so a pixel under or over three set in a row
      // is passed over, eight pixels at a time.
      const unsigned char* up = row - m_width;
      const unsigned char* down = row + m_width;
      for (; x >= 1 && x + 9 <= m_width && x + 8 <= right + 1; x += 8) {
        std::uint64_t eight;
        std::memcpy(&eight, row + x, sizeof eight);
        if (eight == 0) continue;
        const std::uint64_t above = SetBytes(up + x - 1) & SetBytes(up + x) & SetBytes(up + x + 1);
        const std::uint64_t below = SetBytes(down + x - 1) & SetBytes(down + x) & SetBytes(down + x + 1);
        for (std::uint64_t some = SetBytes(row + x) & ~above & ~below; some != 0; some &= some - 1)
          judge(x + std::countr_zero(some) / 8, y);
      }
    }
    ForEachSetInRow(row, x, right + 1, [&](int at) { judge(at, y); });
  }
  if (!ZSPurge()) ForgetClearedPixels();
}

void CQuickSatin::acuteAngleEmphasis() {
  const auto sweep = [this](int elements) {
    // Only a set pixel with two set on either side in its row can be marked, so eight
    // pixels at a time are passed over unless such a one is among them.
    const auto visitSetPixels = [this](auto visit) {
      if (RegionListedInside()) {
        // Listed pixels lie well inside the map: the row's five around each, and the
        // pixels two above and two below, are read straight.
        const auto stride = static_cast<std::ptrdiff_t>(m_width);
        const unsigned char* map = m_map.data();
        for (const std::size_t i : m_pixels) {
          const unsigned char* at = map + i;
          std::uint64_t eight;
          std::memcpy(&eight, at - 2, sizeof eight);
          if ((eight & 0xFFFFFFFFFFull) != 0x8080808080ull || (at[-2 * stride] == kSet && at[2 * stride] == kSet))
            continue;
          const PointI p = PixelAt(i);
          visit(p.x, p.y, true);
        }
        return;
      }
      const int top = std::max(m_rect.top, 0), bottom = std::min(m_rect.bottom, m_height - 1);
      const int left = std::max(m_rect.left, 0), right = std::min(m_rect.right, m_width - 1);
      for (int y = top; y <= bottom; ++y) {
        const unsigned char* row = m_map.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width);
        int x = left;
        for (; x >= 2 && x + 10 <= m_width && x + 8 <= right + 1; x += 8) {
          std::uint64_t eight;
          std::memcpy(&eight, row + x, sizeof eight);
          if (eight == 0) continue;
          std::uint64_t five = SetBytes(row + x - 2) & SetBytes(row + x - 1) & SetBytes(row + x) &
                               SetBytes(row + x + 1) & SetBytes(row + x + 2);
          // Every slot wants the pixel two rows above or two below clear.
          if (five != 0 && y >= 2 && y + 2 < m_height)
            five &= ~(SetBytes(row + x - 2 * static_cast<std::ptrdiff_t>(m_width)) &
                      SetBytes(row + x + 2 * static_cast<std::ptrdiff_t>(m_width)));
          for (; five != 0; five &= five - 1) visit(x + std::countr_zero(five) / 8, y, true);
        }
        ForEachSetInRow(row, x, right + 1, [&](int at) { visit(at, y, false); });
      }
    };
    // ruledIn: the words above have found the row set two either side and the pixels two
    // above and below not both set.
    visitSetPixels([&](int x, int y, bool ruledIn) {
      if (!ruledIn && (!IsSet(x - 2, y) || !IsSet(x - 1, y) || !IsSet(x + 1, y) || !IsSet(x + 2, y) ||
                       (IsSet(x, y - 2) && IsSet(x, y + 2))))
        return;
      if (x >= 2 && y >= 2 && x + 2 < m_width && y + 2 < m_height) {
        // The window read once, each slot then a pair of masks.
        std::uint32_t block = 0;
        const unsigned char* row = m_map.data() + static_cast<std::size_t>(y - 2) * m_width + (x - 2);
#if defined(__SSE2__)
        if (x + 6 < m_width) {
          // Eight pixels of each row at once, all within the row.
          const __m128i set = _mm_set1_epi8(static_cast<char>(kSet));
          for (int r = 0; r < 5; ++r, row += m_width) {
            const __m128i eight = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row));
            const auto bits = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(eight, set))) & 31u;
            block |= bits << (r * 5);
          }
        } else
#endif
        {
          for (int r = 0; r < 5; ++r, row += m_width)
            for (int c = 0; c < 5; ++c)
              if (row[c] == kSet) block |= std::uint32_t{1} << (r * 5 + c);
        }
        if (elements == 6 || elements == 10) {
          const auto& any = elements == 10 ? kSlotTables.anyOfTen : kSlotTables.anyOfSix;
          if (((block & kFromTopWants) == kFromTopWants && any[0][block & kFirstTwoRows]) ||
              ((block & kFromBottomWants) == kFromBottomWants && any[1][block >> kLastTwoRowsShift & kFirstTwoRows]))
            Mark(x, y);
          return;
        }
        for (int i = 0; i < elements; ++i) {
          const SlotBits& slot = kSlotBits[static_cast<std::size_t>(i)];
          if ((block & slot.set) == slot.set && (block & slot.clear) == 0) {
            Mark(x, y);
            break;
          }
        }
        return;
      }
      for (int i = 0; i < elements; ++i)
        if (elMatch(aaeEls[i], 5, 5, x, y)) {
          Mark(x, y);
          break;
        }
    });
    const bool unchanged = ZSPurge();
    if (!unchanged) ForgetClearedPixels();
    return unchanged;
  };
  if (sweep(10)) return;
  sweep(6);
}

int CQuickSatin::IterationLimit(int mapWidth, int mapHeight, int mode) {
  double f = std::max(mapWidth, mapHeight) / 700.0;
  f = std::clamp(f, 0.6, 3.0);
  f *= (mode == eSatinBorder || mode == eMotifLine) ? 100.0 : 15.0;
  return static_cast<int>(f + 0.5);
}

bool CQuickSatin::ZSThinning() {
  const int limit = m_whole ? IterationLimit(m_whole->width + 2 * kMargin, m_whole->height + 2 * kMargin, m_mode)
                            : IterationLimit(m_width, m_height, m_mode);
  // Thinning only clears pixels, so a pass need only visit the set pixels strictly inside
  // the rectangle (whose neighbours all lie in the map), in raster order as a sweep would.
  std::vector<std::size_t>& live = m_live;
  live.clear();
  m_liveKnown = false;
  const auto w = static_cast<std::size_t>(m_width);
  const bool listed = m_pixelsKnown;
  if (listed && m_regionInside) {
    live = m_pixels;
    m_pixelsKnown = false;
  } else if (listed) {
    ForEachListedPixel(m_rect.left + 1, m_rect.top + 1, m_rect.right - 1, m_rect.bottom - 1,
                       [&](int x, int y) { live.push_back(static_cast<std::size_t>(y) * w + static_cast<std::size_t>(x)); });
    // From here on the thinning's own list follows the map.
    m_pixelsKnown = false;
  }
  for (int y = m_rect.top + 1; y < m_rect.bottom && !listed; ++y) {
    const std::size_t rowStart = static_cast<std::size_t>(y) * w;
    ForEachSetInRow(m_map.data() + rowStart, m_rect.left + 1, m_rect.right,
                    [&](int x) { live.push_back(rowStart + static_cast<std::size_t>(x)); });
  }
  const auto pass = [&](bool first) {
    const std::array<bool, 256>& thinned = first ? kRingRules.firstPass : kRingRules.secondPass;
    const unsigned char* map = m_map.data();
    const auto markByRing = [&](std::size_t i) {
      const int ring = (map[i + 1] == kSet ? kE : 0) | (map[i + 1 - w] == kSet ? kNE : 0) |
                       (map[i - w] == kSet ? kN : 0) | (map[i - 1 - w] == kSet ? kNW : 0) |
                       (map[i - 1] == kSet ? kW : 0) | (map[i - 1 + w] == kSet ? kSW : 0) |
                       (map[i + w] == kSet ? kS : 0) | (map[i + 1 + w] == kSet ? kSE : 0);
      if (thinned[static_cast<std::size_t>(ring)]) m_marked.push_back(i);
    };
    const auto purge = [&] {
      const bool unchanged = ZSPurge();
      if (!unchanged) std::erase_if(live, [&](std::size_t i) { return m_map[i] != kSet; });
      return unchanged;
    };
    if (m_binary) {
      const std::array<bool, 512>& packedRule = first ? kPackedThinning.firstPass : kPackedThinning.secondPass;
      // The words read reach two bytes right of the last pixel's south-east neighbour.
      const std::size_t end = m_map.size();
      // In raster order: only the last few can read past the map's end.
      const std::size_t* at = live.data();
      const std::size_t* const liveEnd = at + live.size();
      for (; at != liveEnd && *at + w + 3 <= end; ++at)
        if (packedRule[PackedBlock(map + *at, w)]) m_marked.push_back(*at);
      for (; at != liveEnd; ++at) markByRing(*at);
      return purge();
    }
    for (const std::size_t i : live) markByRing(i);
    return purge();
  };
  for (int iteration = 0;; ++iteration) {
    const bool firstUnchanged = pass(true);
    const bool secondUnchanged = pass(false);
    // Each pass that cleared pixels took them off the list.
    m_liveKnown = true;
    if (firstUnchanged || secondUnchanged) return iteration < limit;
    if (iteration >= limit) return false;
  }
}

namespace {

// For each 3 x 3 block (bits in raster order), whether one of the first count elements
// wants its centre cleared.
using BlockRule = std::array<bool, 512>;

BlockRule MakeBlockRule(const std::array<CStructuringElement, 40>& elements, int count) {
  // The elements are 3 x 3 blocks: each becomes the pixels it wants set and those it
  // wants clear, as bits of the block in raster order, and a pixel goes when any matches.
  std::array<std::pair<int, int>, 40> wanted{};
  for (int e = 0; e < count; ++e) {
    const CStructuringElement& element = elements[static_cast<std::size_t>(e)];
    auto& [set, clear] = wanted[static_cast<std::size_t>(e)];
    for (int k = 0; k < element.Count(); ++k) {
      const PointI offset = element.Offsets()[static_cast<std::size_t>(k)];
      const int bit = 1 << ((offset.y + 1) * 3 + offset.x + 1);
      const int condition = element.Conditions()[static_cast<std::size_t>(k)];
      if (condition == 1) set |= bit;
      else if (condition == 0) clear |= bit;
    }
  }
  BlockRule rule{};
  for (int block = 0; block < 512; ++block)
    for (int e = 0; e < count; ++e) {
      const auto& [set, clear] = wanted[static_cast<std::size_t>(e)];
      if ((block & set) == set && (block & clear) == 0) {
        rule[static_cast<std::size_t>(block)] = true;
        break;
      }
    }
  return rule;
}

}  // namespace

void CQuickSatin::Simplify(unsigned char* map, int count) {
  if (map == nullptr) return;
  count = std::clamp(count, 0, 40);
  // Every tracer's elements are the same fixed ones, so the usual rule is made once.
  static const BlockRule usual = MakeBlockRule(Elements(), kSimplifyElements);
  BlockRule other{};
  if (count != kSimplifyElements) other = MakeBlockRule(Elements(), count);
  const BlockRule& rule = count == kSimplifyElements ? usual : other;
  // The tracer's own map of 0 and kSet reads its blocks packed.
  const bool packed = map == m_map.data() && m_binary;
  static const BlockRule usualPacked = [] {
    BlockRule byPacked{};
    for (unsigned p = 0; p < 512; ++p) byPacked[p] = usual[static_cast<std::size_t>(RasterOfPacked(p))];
    return byPacked;
  }();
  BlockRule otherPacked{};
  if (packed && count != kSimplifyElements)
    for (unsigned p = 0; p < 512; ++p) otherPacked[p] = other[static_cast<std::size_t>(RasterOfPacked(p))];
  const BlockRule& packedRule = count == kSimplifyElements ? usualPacked : otherPacked;
  const std::size_t end = m_map.size();
  const auto setAt = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < m_width && y < m_height &&
           map[static_cast<std::size_t>(y) * m_width + x] == kSet;
  };
  // A pass only clears pixels: those set when it starts are the only ones it visits, in
  // raster order, found by a plain scan of the rows before the slower tests.
  std::vector<PointI>& candidates = m_candidates;
  candidates.clear();
  const auto w = static_cast<std::size_t>(m_width);
  const bool known = SkeletonPixelsKnown(map);
  if (known && packed) {
    // The listed pixels lie strictly inside the rectangle, itself inside the map, so each
    // has all eight neighbours; only the last words may reach past the map's end.
    bool cleared = false;
    for (const std::size_t i : m_live) {
      unsigned char* at = map + i;
      if (*at != kSet) continue;
      bool clears;
      if (i + w + 3 <= end) {
        clears = packedRule[PackedBlock(at, w)];
      } else {
        const unsigned char* above = at - w;
        const unsigned char* below = at + w;
        const int block = (above[-1] == kSet ? 1 : 0) | (above[0] == kSet ? 2 : 0) | (above[1] == kSet ? 4 : 0) |
                          (at[-1] == kSet ? 8 : 0) | 16 | (at[1] == kSet ? 32 : 0) | (below[-1] == kSet ? 64 : 0) |
                          (below[0] == kSet ? 128 : 0) | (below[1] == kSet ? 256 : 0);
        clears = rule[static_cast<std::size_t>(block)];
      }
      if (clears) {
        *at = 0;
        cleared = true;
      }
    }
    if (cleared) std::erase_if(m_live, [map](std::size_t i) { return map[i] != kSet; });
    return;
  }
  if (known) {
    // Strictly inside the rectangle, so all within the rows and columns a pass visits.
    for (const std::size_t i : m_live)
      candidates.push_back(PixelAt(i));
  } else {
    for (int y = std::max(m_rect.top, 0); y < std::min(m_rect.bottom, m_height); ++y) {
      const unsigned char* row = map + static_cast<std::size_t>(y) * m_width;
      ForEachSetInRow(row, std::max(m_rect.left, 0), std::min(m_rect.right, m_width),
                      [&](int x) { candidates.push_back({x, y}); });
    }
  }
  bool cleared = false;
  for (const PointI& p : candidates) {
    const int x = p.x, y = p.y;
    unsigned char* at = map + static_cast<std::size_t>(y) * w + static_cast<std::size_t>(x);
    if (*at != kSet) continue;
    // Read as the pixel is reached: the pass clears pixels as it goes.
    if (packed && x > 0 && y > 0 && x + 1 < m_width && y + 1 < m_height) {
      const std::size_t i = static_cast<std::size_t>(at - map);
      if (i + w + 3 <= end) {
        if (packedRule[PackedBlock(at, w)]) {
          *at = 0;
          cleared = true;
        }
        continue;
      }
    }
    int block = 0;
    if (x > 0 && y > 0 && x + 1 < m_width && y + 1 < m_height) {
      const unsigned char* above = at - w;
      const unsigned char* below = at + w;
      block = (above[-1] == kSet ? 1 : 0) | (above[0] == kSet ? 2 : 0) | (above[1] == kSet ? 4 : 0) |
              (at[-1] == kSet ? 8 : 0) | 16 | (at[1] == kSet ? 32 : 0) | (below[-1] == kSet ? 64 : 0) |
              (below[0] == kSet ? 128 : 0) | (below[1] == kSet ? 256 : 0);
    } else {
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          if (setAt(x + dx, y + dy)) block |= 1 << ((dy + 1) * 3 + dx + 1);
    }
    if (rule[static_cast<std::size_t>(block)]) {
      *at = 0;
      cleared = true;
    }
  }
  if (known && cleared) std::erase_if(m_live, [map](std::size_t i) { return map[i] != kSet; });
  // A pass over the tracer's own map before the thinning keeps the region's list true.
  if (cleared && map == m_map.data()) ForgetClearedPixels();
}

bool CQuickSatin::SkeletonPixelsKnown(const unsigned char* map) const {
  if (!m_liveKnown || map != m_map.data() || m_rect.left > m_rect.right || m_rect.top > m_rect.bottom) return false;
  // The list holds what lies strictly inside; the rectangle's own edges must be clear.
  const int top = std::max(m_rect.top, 0), bottom = std::min(m_rect.bottom, m_height - 1);
  const int left = std::max(m_rect.left, 0), right = std::min(m_rect.right, m_width - 1);
  if (top != m_rect.top || bottom != m_rect.bottom || left != m_rect.left || right != m_rect.right) return false;
  const auto w = static_cast<std::size_t>(m_width);
  for (const int y : {top, bottom}) {
    bool any = false;
    ForEachSetInRow(map + static_cast<std::size_t>(y) * w, left, right + 1, [&](int) { any = true; });
    if (any) return false;
  }
  for (int y = top; y <= bottom; ++y) {
    const unsigned char* row = map + static_cast<std::size_t>(y) * w;
    if (row[left] == kSet || row[right] == kSet) return false;
  }
  return true;
}

bool CQuickSatin::ProcessSThin() {
  clean();
  acuteAngleEmphasis();
  if (!ZSThinning()) return false;
  for (int i = 0; i < 4; ++i) Simplify(m_map.data(), kSimplifyElements);
  return true;
}

void CQuickSatin::DeleteMaps() {
  GiveBackRoom();
  m_map.clear();
  m_map.shrink_to_fit();
  m_marked.clear();
  m_live.clear();
  m_live.shrink_to_fit();
  m_liveKnown = false;
  m_binary = false;
  m_pixels.clear();
  m_pixels.shrink_to_fit();
  m_pixelsKnown = false;
  m_rect = {0, 0, -1, -1};
}

}  // namespace KyvSoftware
