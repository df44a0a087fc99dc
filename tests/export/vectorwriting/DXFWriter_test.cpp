/*
 * Checks the DXF text of WriteDXF as a list of groups, each a code line and a value line. The
 * tests put an expected list together from Header, the polyline constants and Vertex, and Join
 * turns it into text to compare with what Write returns. Input points are in tenths of a
 * millimetre, and the expected numbers are kept as strings so that six decimals and the sign of a
 * zero both count.
 */
#include "export/vectorwriting/DXFWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "WrittenText.h"

namespace dxf_writer_test {

using namespace KyvSoftware::Graphics;
using KyvSoftware::Archivers::MemoryStreamRW;
using VectorsTest::TextOf;

namespace {

using Groups = std::vector<std::pair<std::string, std::string>>;

std::string Join(const Groups& groups) {
  std::string text;
  for (const auto& [code, value] : groups) text += code + "\n" + value + "\n";
  return text;
}

// clang-format off
Groups Header(const char* unitName, const char* minX, const char* minY, const char* maxX, const char* maxY) {
  // The unit name follows the program name with no space, so "(mm)" gives a comment line ending in
  // "ZivodavoVez(mm)".
  return {{"999", std::string("DXF created by KyvSoftware > ZivodavoVez") + unitName},
          {"0", "SECTION"}, {"2", "HEADER"},
          {"9", "$EXTMIN"}, {"10", minX}, {"20", minY},
          {"9", "$EXTMAX"}, {"10", maxX}, {"20", maxY},
          {"9", "$PDSIZE"}, {"40", "0.000000"}, {"0", "ENDSEC"},
          {"0", "SECTION"}, {"2", "TABLES"}, {"0", "TABLE"}, {"2", "LAYER"}, {"70", "  1"},
          {"0", "LAYER"}, {"2", "0"}, {"70", "  0"}, {"62", "  7"}, {"6", "CONTINUOUS"},
          {"0", "ENDTAB"}, {"0", "ENDSEC"},
          {"0", "SECTION"}, {"2", "ENTITIES"}};
}
// clang-format on

void Append(Groups& groups, const Groups& more) { groups.insert(groups.end(), more.begin(), more.end()); }

Groups Vertex(const char* x, const char* y) {
  return {{"0", "VERTEX"}, {"8", "0"}, {"10", x}, {"20", y}, {"30", "0.000000"}};
}

// Group 66 with value 1 announces that vertices follow, so this start needs kPolylineEnd after the
// last Vertex.
const Groups kPolylineStart = {{"0", "POLYLINE"}, {"8", "0"}, {"66", "1"}};
const Groups kPolylineEnd = {{"0", "SEQEND"}, {"8", "0"}};
const Groups kFileEnd = {{"0", "ENDSEC"}, {"0", "EOF"}};

std::string Write(const std::vector<VectorShape>& shapes, EVectorUnit unit) {
  MemoryStreamRW<> stream;
  EXPECT_TRUE(WriteDXF(shapes, stream, VectorWriteUnits{unit, {}}));
  return TextOf(stream);
}

// Three corners and the first one again, so four vertices are written; 100 tenths print as
// 10.000000 in millimetres.
VectorShape Square() {
  VectorShape shape;
  shape.outlines = {{{0, 0}, {100, 0}, {100, 100}, {0, 0}}};
  return shape;
}

std::string Printed(float value) {
  char text[80];
  std::snprintf(text, sizeof text, "%f", value);
  return text;
}

}  // namespace

TEST(DXFWriter, SquareInMillimetresIsWrittenWholeWithYFlipped) {
  // Flipping y swaps the bounds: the largest y, 100, gives the minimum -10.000000, and the
  // smallest, 0, gives the maximum -0.000000 with its minus sign kept.
  Groups expected = Header("(mm)", "0.000000", "-10.000000", "10.000000", "-0.000000");
  Append(expected, kPolylineStart);
  Append(expected, Vertex("0.000000", "-0.000000"));
  Append(expected, Vertex("10.000000", "-0.000000"));
  Append(expected, Vertex("10.000000", "-10.000000"));
  Append(expected, Vertex("0.000000", "-0.000000"));
  Append(expected, kPolylineEnd);
  Append(expected, kFileEnd);
  EXPECT_EQ(Write({Square()}, EVectorUnit::Millimetres), Join(expected));
  // Pixels are written as millimetres.
  EXPECT_EQ(Write({Square()}, EVectorUnit::Pixels), Join(expected));
  // A value outside the enumeration falls back to millimetres.
  EXPECT_EQ(Write({Square()}, static_cast<EVectorUnit>(42)), Join(expected));
}

TEST(DXFWriter, UnitsDivideTenthsOfAMillimetre) {
  VectorShape shape;
  shape.outlines = {{{25.4f, -12.7f}}};
  // One inch is 254 tenths: 25.4 / 254 = 0.1, and -12.7 flipped is 12.7 / 254 = 0.05. With one
  // point the minimum equals the maximum.
  Groups inches = Header("(inches)", "0.100000", "0.050000", "0.100000", "0.050000");
  Append(inches, kPolylineStart);
  Append(inches, Vertex("0.100000", "0.050000"));
  Append(inches, kPolylineEnd);
  Append(inches, kFileEnd);
  EXPECT_EQ(Write({shape}, EVectorUnit::Inches), Join(inches));

  // The bits are those of 254 / 72 as a float, about 3.5278; a divisor rounded otherwise could
  // change printed digits.
  EXPECT_EQ(std::bit_cast<std::uint32_t>(DxfWriterDetail::DivisorOf(EVectorUnit::Points).divisor), 0x4061C71Cu);
  shape.outlines = {{{254.0f / 72.0f * 3, 0}}};
  const std::string points = Write({shape}, EVectorUnit::Points);
  // rfind with position 0 can only match at the start, so this is a test for the prefix.
  EXPECT_EQ(points.rfind("999\nDXF created by KyvSoftware > ZivodavoVez(pt)\n", 0), 0u);
  EXPECT_NE(points.find("VERTEX\n8\n0\n10\n3.000000\n20\n-0.000000\n"), std::string::npos);
}

TEST(DXFWriter, EmptyListAndEmptyOutline) {
  // No point: the extents are the start values of the bounds over the divisor.
  const float start = std::bit_cast<float>(0x7E7FFFFFu) / 10.0f;
  const std::string big = Printed(start), negative = Printed(-start);
  // The minimum stays large and positive and the maximum large and negative. Negating y and
  // swapping its bounds gives the same pair again.
  Groups empty = Header("(mm)", big.c_str(), big.c_str(), negative.c_str(), negative.c_str());
  Append(empty, kFileEnd);
  EXPECT_EQ(Write({}, EVectorUnit::Millimetres), Join(empty));
  EXPECT_EQ(big.substr(0, 5), "85070");

  VectorShape shape = Square();
  // An outline without points still gets its start and end groups, and leaves the extents as they
  // were.
  shape.outlines.insert(shape.outlines.begin(), std::vector<PointF>{});
  const std::string text = Write({shape}, EVectorUnit::Millimetres);
  EXPECT_NE(text.find(Join(Header("(mm)", "0.000000", "-10.000000", "10.000000", "-0.000000")) + Join(kPolylineStart) +
                      Join(kPolylineEnd) + Join(kPolylineStart) + "0\nVERTEX\n"),
            std::string::npos);
}

TEST(DXFWriter, OneWritePerGroupThenFlush) {
  VectorsTest::CountingStream stream;
  WriteDXF({Square()}, stream, {});
  const std::string text = TextOf(stream);
  EXPECT_EQ(text.find('\r'), std::string::npos);
  // Two line ends a group, so twice the number of writes must equal the count of newlines.
  EXPECT_EQ(static_cast<std::size_t>(stream.writes) * 2,
            static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')));
  EXPECT_EQ(stream.flushes, 1);
}

}  // namespace dxf_writer_test
