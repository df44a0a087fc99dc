// Bytes decoded into polygons for the geometry kernel: offsetting, intersection and
// cutting, scan-line filling and triangulation, with coordinates up to the int range
// where the operation's output does not grow with the coordinates.
//
// Layout: operation byte, parameter byte, then rings, each a count byte (3 to 34 points)
// and its points as little-endian x, y: 32-bit for wide inputs (bit 2 of the operation
// byte), 16-bit otherwise.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <vector>

#include "maths/LinePoints.h"
#include "maths/PolygonIntersect.h"
#include "maths/PolygonOffset.h"
#include "maths/ScanLineFill.h"
#include "maths/Triangulate.h"

using namespace KyvSoftware;
using namespace KyvSoftware::Maths;

namespace {

using Ring = std::vector<PointI>;

class Decoder {
 public:
  Decoder(const std::uint8_t* data, std::size_t size, bool wide) : m_data(data), m_size(size), m_wide(wide) {}

  bool NextRing(Ring& ring) {
    if (m_pos >= m_size) return false;
    const std::size_t count = 3 + m_data[m_pos++] % 32;
    ring.clear();
    for (std::size_t i = 0; i < count; ++i) {
      PointI p;
      if (!Coordinate(p.x) || !Coordinate(p.y)) return ring.size() >= 3;
      ring.push_back(p);
    }
    return true;
  }

 private:
  bool Coordinate(int& v) {
    const std::size_t n = m_wide ? 4 : 2;
    if (m_size - m_pos < n) return false;
    std::uint32_t u = 0;
    for (std::size_t k = 0; k < n; ++k) u |= std::uint32_t{m_data[m_pos + k]} << (8 * k);
    m_pos += n;
    v = m_wide ? static_cast<std::int32_t>(u) : static_cast<std::int16_t>(u);
    return true;
  }

  const std::uint8_t* m_data;
  std::size_t m_size;
  std::size_t m_pos = 0;
  bool m_wide;
};

std::vector<Ring> Rings(Decoder& decoder, std::size_t most) {
  std::vector<Ring> rings;
  Ring ring;
  while (rings.size() < most && decoder.NextRing(ring)) rings.push_back(ring);
  return rings;
}

void Offset(std::vector<Ring> shape, std::uint8_t parameter, bool wide) {
  const double delta = static_cast<std::int8_t>(parameter) * (wide ? 1000.0 : 1.0);
  std::vector<std::vector<Ring>> result;
  // Pixel lines grow with the coordinates: only for the small ones.
  OffsetPolygon(shape, delta, static_cast<EJoinType>(parameter % 3), result, !wide && (parameter & 0x40) != 0);
  FilterOutTinyOutlineOrHole(result, static_cast<float>(parameter));
  OffsetPolygon6D(shape[0], parameter, (parameter & 1) != 0);
}

void Intersect(const Ring& a, const Ring& b) {
  CPolygonIntersect intersect;
  intersect.SetPolygonData1(a.data(), static_cast<int>(a.size()));
  intersect.SetPolygonData2(b.data(), static_cast<int>(b.size()));
  (void)intersect.CheckIntersectionOnly();
  std::deque<Ring> rings;
  (void)intersect.CalculateIntersectionPolygon(rings, true);
  (void)intersect.CalculateIntersectionPolygon(rings, false);
  std::vector<Ring> pieces;
  (void)intersect.CutPolygon1WithPolygon2(pieces);
  (void)CPolygonIntersect::IsPolygonSimple(a.data(), static_cast<int>(a.size()));
  (void)CheckPolygonIntersectsPolygon(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()));
}

// Coordinates cut to +-256 (from the low 16 bits, wide or not) so that the pixel rings
// and the bitmap stay small: their cost grows with the area, not with the bytes.
int Cut(int v) { return static_cast<std::int16_t>(v) / 128; }

void Fill(const std::vector<Ring>& rings, std::uint8_t parameter) {
  std::vector<PointI> pixels;
  std::vector<int> counts;
  for (const Ring& ring : rings) {
    const std::size_t before = pixels.size();
    for (std::size_t i = 0; i < ring.size(); ++i) {
      const PointI& next = ring[(i + 1) % ring.size()];
      LineToPointsArray(&pixels, PointI{Cut(ring[i].x), Cut(ring[i].y)}, PointI{Cut(next.x), Cut(next.y)});
    }
    if (pixels.size() > before) counts.push_back(static_cast<int>(pixels.size() - before));
  }
  if (pixels.empty()) return;
  std::vector<Sline> spans;
  (void)GetScanLinesToFillPolygon(pixels, counts, spans, static_cast<EGetScanLineGapHandling>(parameter & 1));
  std::vector<unsigned char> bitmap;
  CommonTypes::SizeI size{};
  PointI origin{};
  CreateBitmapFromPixellines(pixels, counts, bitmap, size, origin);
  if (bitmap.size() != std::size_t(size.width) * std::size_t(size.height)) std::abort();
}

void Triangulate(const std::vector<Ring>& rings, std::uint8_t parameter) {
  std::vector<int> counts;
  std::vector<PointI> points;
  for (const Ring& ring : rings) {
    counts.push_back(static_cast<int>(ring.size()));
    points.insert(points.end(), ring.begin(), ring.end());
  }
  CTriangulate triangulate;
  if (!triangulate.InitializePoints(static_cast<int>(counts.size()), counts.data(), points.data(), (parameter & 1) != 0))
    return;
  // Around points within 2^29 of the origin the super triangle fits in int coordinates:
  // the exact tests then give a valid mesh at once.
  bool near = true;
  for (const PointI& p : points)
    near = near && std::abs(std::int64_t{p.x}) < (1 << 29) && std::abs(std::int64_t{p.y}) < (1 << 29);
  if (!triangulate.Triangulate()) {
    if (near) std::abort();
    return;
  }
  triangulate.FilterTriangulation();
  if (triangulate.CheckAndFixTriangulation(2) != 1 && near) std::abort();
  const int n = triangulate.GetNumberOfTriangles();
  const CTriangulate::CTriangle* triangles = triangulate.GetTriangles();
  const int total = static_cast<int>(points.size());
  for (int i = 0; i < n; ++i)
    for (int v : {triangles[i].p1, triangles[i].p2, triangles[i].p3})
      if (v < 0 || v >= total) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const std::uint8_t operation = data[0], parameter = data[1];
  const bool wide = (operation & 4) != 0;
  Decoder decoder(data + 2, size - 2, wide);
  switch (operation & 3) {
    case 0: {
      const std::vector<Ring> shape = Rings(decoder, 3);
      if (!shape.empty()) Offset(shape, parameter, wide);
      break;
    }
    case 1: {
      const std::vector<Ring> two = Rings(decoder, 2);
      if (two.size() == 2) Intersect(two[0], two[1]);
      break;
    }
    case 2:
      Fill(Rings(decoder, 4), parameter);
      break;
    default:
      Triangulate(Rings(decoder, 4), parameter);
      break;
  }
  return 0;
}
