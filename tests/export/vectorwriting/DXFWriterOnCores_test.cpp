// The DXF file written into a plain memory stream on several threads is the file written a
// group a write on one thread: the same bytes, and the extents of one walk over the points.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "WrittenText.h"
#include "export/vectorwriting/DXFWriter.h"
#include "export/vectorwriting/SVGWriter.h"
#include "export/vectorwriting/VectorNumberText.h"
#include "fundamentals/WorkPool.h"

namespace dxf_writer_on_cores_test {

using namespace KyvSoftware;
using namespace KyvSoftware::Graphics;
using KyvSoftware::Archivers::MemoryStreamRW;

namespace {

std::string Plain(const std::vector<VectorShape>& shapes, EVectorUnit unit) {
  MemoryStreamRW<> stream;
  WriteDXF(shapes, stream, VectorWriteUnits{unit, {}});
  return VectorsTest::TextOf(stream);
}

// A stream of another type: written a group a write.
std::string GroupByGroup(const std::vector<VectorShape>& shapes, EVectorUnit unit) {
  VectorsTest::CountingStream stream;
  WriteDXF(shapes, stream, VectorWriteUnits{unit, {}});
  return VectorsTest::TextOf(stream);
}

// The header's extents as one walk over every point in order finds them.
std::string ExtentsText(const std::vector<VectorShape>& shapes, float d) {
  float minX = std::bit_cast<float>(0x7E7FFFFFu), minY = minX;
  float maxX = -minX, maxY = -minX;
  for (const VectorShape& shape : shapes)
    for (const auto& outline : shape.outlines)
      for (const PointF& p : outline) {
        if (p.x < minX) minX = p.x;
        if (p.x > maxX) maxX = p.x;
        if (p.y < minY) minY = p.y;
        if (p.y > maxY) maxY = p.y;
      }
  return "$EXTMIN\n10\n" + FormatFixed(minX / d, 6) + "\n20\n" + FormatFixed(-maxY / d, 6) + "\n9\n$EXTMAX\n10\n" +
         FormatFixed(maxX / d, 6) + "\n20\n" + FormatFixed(-minY / d, 6) + "\n";
}

float Coordinate(std::mt19937& random) {
  switch (random() % 8) {
    case 0:
      return 0.0f;
    case 1:
      return -0.0f;
    case 2:
      return std::numeric_limits<float>::quiet_NaN();
    case 3:
      return std::uniform_real_distribution<float>(-1e30f, 1e30f)(random);
    default:
      return std::uniform_real_distribution<float>(-5000.0f, 5000.0f)(random);
  }
}

std::vector<VectorShape> RandomShapes(std::mt19937& random, std::size_t count) {
  std::vector<VectorShape> shapes(count);
  for (VectorShape& shape : shapes) {
    const int outlines = static_cast<int>(random() % 4);
    for (int o = 0; o < outlines; ++o) {
      std::vector<PointF> outline(random() % 12);
      for (PointF& p : outline) p = {Coordinate(random), Coordinate(random)};
      shape.outlines.push_back(outline);
    }
  }
  return shapes;
}

// A shape of one point, for the extents' order of equal values.
VectorShape Point(float x, float y) {
  VectorShape shape;
  shape.outlines.push_back({PointF{x, y}});
  return shape;
}

TEST(DXFWriterOnCores, SameBytesAsAGroupAWriteOnOneThread) {
  struct Case {
    std::size_t shapes;
    unsigned seed;
  };
  // Across stretches of 64 shapes and a window of 4096.
  const Case cases[] = {{0, 1}, {1, 2}, {63, 3}, {64, 4}, {65, 5}, {300, 6}, {4097, 7}, {5000, 8}};
  for (const unsigned threads : {1u, 4u}) {
    const SharedThreadsScope pool(threads);
    for (const Case& c : cases) {
      std::mt19937 random(c.seed);
      const std::vector<VectorShape> shapes = RandomShapes(random, c.shapes);
      for (const EVectorUnit unit : {EVectorUnit::Millimetres, EVectorUnit::Inches}) {
        const std::string plain = Plain(shapes, unit);
        EXPECT_EQ(plain, GroupByGroup(shapes, unit)) << c.shapes << " shapes on " << threads;
        const float d = unit == EVectorUnit::Inches ? 254.0f : 10.0f;
        EXPECT_NE(plain.find(ExtentsText(shapes, d)), std::string::npos) << c.shapes << " shapes on " << threads;
      }
    }
  }
}

TEST(DXFWriterOnCores, OfEqualExtremesTheFirstMetStays) {
  const SharedThreadsScope pool(4);
  for (const float first : {0.0f, -0.0f}) {
    // The two zeros in different stretches of shapes, with empty shapes between them.
    std::vector<VectorShape> shapes(200);
    shapes[10] = Point(first, first);
    shapes[150] = Point(-first, -first);
    shapes[199] = Point(std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN());
    const std::string text = Plain(shapes, EVectorUnit::Millimetres);
    EXPECT_NE(text.find(ExtentsText(shapes, 10.0f)), std::string::npos) << std::signbit(first);
    const std::string zero = std::signbit(first) ? "-0.000000" : "0.000000";
    const std::string flipped = std::signbit(first) ? "0.000000" : "-0.000000";
    EXPECT_NE(text.find("$EXTMIN\n10\n" + zero + "\n20\n" + flipped + "\n"), std::string::npos) << text.substr(0, 200);
  }
}

// Room for the later windows is taken from the first one's length: later texts far longer
// or far shorter than the first window's, or none at all, still give the bytes of writes.
TEST(TextOnCores, LaterWindowsUnlikeTheFirstGiveTheBytesOfWrites) {
  const SharedThreadsScope pool(4);
  std::mt19937 random(10);
  const auto points = [&](std::size_t count) {
    VectorShape shape;
    shape.outlines.emplace_back(count);
    for (PointF& p : shape.outlines.back()) p = {Coordinate(random), Coordinate(random)};
    return shape;
  };
  struct Case {
    std::size_t first, later;  // points a shape in the first window and in the later ones
    std::size_t shapes;
  };
  const Case cases[] = {{0, 6, 9000}, {1, 40, 8193}, {40, 1, 12289}, {30, 0, 4097}, {5, 5, 4096}};
  for (const Case& c : cases) {
    std::vector<VectorShape> shapes;
    for (std::size_t i = 0; i < c.shapes; ++i) shapes.push_back(points(i < 4096 ? c.first : c.later));
    for (const bool dxf : {true, false}) {
      MemoryStreamRW<> plain;
      VectorsTest::CountingStream counted;
      if (dxf) {
        WriteDXF(shapes, plain, VectorWriteUnits{EVectorUnit::Millimetres, {}});
        WriteDXF(shapes, counted, VectorWriteUnits{EVectorUnit::Millimetres, {}});
      } else {
        WriteSVG(shapes, plain, VectorWriteUnits{EVectorUnit::Millimetres, {}}, VectorRenderParameters{}, {});
        WriteSVG(shapes, counted, VectorWriteUnits{EVectorUnit::Millimetres, {}}, VectorRenderParameters{}, {});
      }
      EXPECT_EQ(VectorsTest::TextOf(plain), VectorsTest::TextOf(counted))
          << c.first << " then " << c.later << " points, " << c.shapes << " shapes, dxf " << dxf;
      EXPECT_EQ(plain.GetPos(), plain.Bytes().size());
    }
  }
}

// Bytes already in the stream, and a position short of their end, where the texts overwrite.
TEST(TextOnCores, IntoAPlainMemoryStreamAsIntoWritesAfterWhatItHolds) {
  const SharedThreadsScope pool(4);
  std::mt19937 random(9);
  const std::vector<VectorShape> shapes = RandomShapes(random, 700);
  for (const std::size_t held : {std::size_t{0}, std::size_t{5}, std::size_t{100000}}) {
    for (const std::size_t back : {std::size_t{0}, std::size_t{3}}) {
      if (back > held) continue;
      const std::vector<std::uint8_t> before(held, 'h');
      const auto write = [&](auto& stream, bool dxf) {
        stream.Bytes() = before;
        stream.SetPos(held - back);
        if (dxf)
          WriteDXF(shapes, stream, VectorWriteUnits{EVectorUnit::Millimetres, {}});
        else
          WriteSVG(shapes, stream, VectorWriteUnits{EVectorUnit::Millimetres, {}}, VectorRenderParameters{}, {});
        return std::make_pair(VectorsTest::TextOf(stream), stream.GetPos());
      };
      for (const bool dxf : {true, false}) {
        MemoryStreamRW<> plain;
        VectorsTest::CountingStream counted;
        EXPECT_EQ(write(plain, dxf), write(counted, dxf)) << held << " held, " << back << " back, dxf " << dxf;
      }
    }
  }
}

}  // namespace

}  // namespace dxf_writer_on_cores_test
