// The entities of a DXF file and the path elements of an SVG file of cut shapes, written
// on one core and on four, are those made group by group and element by element from the
// plain number texts: the groups' codes and values one at a time, each element from its
// template with the path and its style filled in.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "WrittenText.h"
#include "export/vectorwriting/DXFWriter.h"
#include "export/vectorwriting/SVGWriter.h"
#include "export/vectorwriting/VectorNumberText.h"
#include "fundamentals/WorkPool.h"

namespace vector_texts_of_shapes_test {

using namespace KyvSoftware;
using namespace KyvSoftware::Graphics;
using KyvSoftware::Archivers::MemoryStreamRW;
using KyvSoftware::CommonTypes::RectF;

namespace {

float Coordinate(std::mt19937& random) {
  switch (random() % 12) {
    case 0:
      return 0.0f;
    case 1:
      return -0.0f;
    case 2:
      return std::numeric_limits<float>::quiet_NaN();
    case 3:
      return std::numeric_limits<float>::infinity();
    case 4:
      return std::uniform_real_distribution<float>(-3e38f, 3e38f)(random);
    case 5:
      return std::uniform_real_distribution<float>(-1e-3f, 1e-3f)(random);
    case 6:
      // Halves of a thousandth of a millimetre, which the SVG rounds away from zero.
      return static_cast<float>(static_cast<int>(random() % 200001) - 100000) * 0.005f;
    default:
      return std::uniform_real_distribution<float>(-20000.0f, 20000.0f)(random);
  }
}

// Styles from a short list, so that most repeat, and now and then one of a kind.
optional<VectorRenderParameters> Style(std::mt19937& random) {
  if (random() % 5 == 0) return {};
  VectorRenderParameters p;
  const bool rare = random() % 6 == 0;
  const std::uint32_t pick = rare ? static_cast<std::uint32_t>(random()) : static_cast<std::uint32_t>(random() % 4);
  p.hasFill = (pick & 1u) != 0;
  p.hasStroke = (pick & 2u) != 0 || rare;
  p.fillColour = {static_cast<std::uint8_t>(pick >> 8), static_cast<std::uint8_t>(pick >> 16), 40, 200};
  p.strokeColour = {static_cast<std::uint8_t>(rare ? pick >> 24 : 255), 0, static_cast<std::uint8_t>(pick), 9};
  p.strokeWidth = static_cast<std::uint16_t>(rare ? pick % 300 : 2);
  return p;
}

std::vector<VectorShape> RandomShapes(std::mt19937& random, std::size_t count) {
  std::vector<VectorShape> shapes(count);
  for (VectorShape& shape : shapes) {
    shape.renderParameters = Style(random);
    const int outlines = static_cast<int>(random() % 4);
    for (int o = 0; o < outlines; ++o) {
      std::vector<PointF> outline(random() % 9);
      for (PointF& p : outline) p = {Coordinate(random), Coordinate(random)};
      // Closed outlines, which the SVG closes with "z".
      if (outline.size() >= 2 && random() % 2 == 0) outline.back() = outline.front();
      shape.outlines.push_back(outline);
    }
  }
  return shapes;
}

std::string Group(int code, const std::string& value) { return std::to_string(code) + "\n" + value + "\n"; }

std::string PlainDXFEntities(const std::vector<VectorShape>& shapes, float d) {
  std::string text;
  for (const VectorShape& shape : shapes)
    for (const auto& outline : shape.outlines) {
      text += Group(0, "POLYLINE") + Group(8, "0") + Group(66, "1");
      for (const PointF& p : outline)
        text += Group(0, "VERTEX") + Group(8, "0") + Group(10, FormatFixed(p.x / d, 6)) +
                Group(20, FormatFixed(-p.y / d, 6)) + Group(30, FormatFixed(0.0f, 6));
      text += Group(0, "SEQEND") + Group(8, "0");
    }
  return text;
}

std::string PlainSVGElements(const std::vector<VectorShape>& shapes, float s, const std::string& defaultStyle) {
  std::string text;
  for (const VectorShape& shape : shapes) {
    std::string pathDef;
    for (const auto& outline : shape.outlines) {
      for (std::size_t i = 0; i < outline.size(); ++i) {
        pathDef += i == 0 ? "M" : i == 1 ? "L" : "";
        pathDef += FloatFormat3dp(outline[i].x, s) + "," + FloatFormat3dp(outline[i].y, s) + " ";
      }
      if (outline.size() >= 2 && outline.front().x == outline.back().x && outline.front().y == outline.back().y)
        pathDef += " z ";
    }
    const std::string style = shape.renderParameters
                                  ? MakeStyleAttribute(ToSvgStyleString(*shape.renderParameters, s))
                                  : defaultStyle;
    text += SvgWriterDetail::PathElement(style, pathDef);
  }
  return text;
}

// The text between the given start and end marks of a document.
std::string Between(const std::string& text, const std::string& start, const std::string& end) {
  const std::size_t from = text.find(start);
  const std::size_t to = text.rfind(end);
  if (from == std::string::npos || to == std::string::npos || to < from + start.size()) return "<missing>";
  return text.substr(from + start.size(), to - from - start.size());
}

// Empty for equal texts, else where they part: a failure shows that much of long texts.
std::string Parting(const std::string& made, const std::string& plain) {
  if (made == plain) return {};
  std::size_t at = 0;
  while (at < made.size() && at < plain.size() && made[at] == plain[at]) ++at;
  const std::size_t from = at < 60 ? 0 : at - 60;
  return "at byte " + std::to_string(at) + ":\n made  " + made.substr(from, 120) + "\n plain " + plain.substr(from, 120);
}

struct Case {
  std::size_t shapes;
  unsigned seed;
};
// Within one stretch of 64 shapes, across stretches, and across windows of 4096.
constexpr Case kCases[] = {{0, 1}, {1, 2}, {5, 3}, {64, 4}, {130, 5}, {700, 6}, {4200, 7}};

TEST(VectorTextsOfShapes, DXFEntitiesAreThePlainGroups) {
  for (const unsigned threads : {1u, 4u}) {
    const SharedThreadsScope pool(threads);
    for (const Case& c : kCases) {
      std::mt19937 random(c.seed);
      const std::vector<VectorShape> shapes = RandomShapes(random, c.shapes);
      for (const auto& [unit, d] : {std::pair{EVectorUnit::Millimetres, 10.0f}, std::pair{EVectorUnit::Inches, 254.0f},
                                    std::pair{EVectorUnit::Points, 254.0f / 72.0f}}) {
        MemoryStreamRW<> stream;
        WriteDXF(shapes, stream, VectorWriteUnits{unit, {}});
        const std::string text = VectorsTest::TextOf(stream);
        EXPECT_EQ(Parting(Between(text, "2\nENTITIES\n", "0\nENDSEC\n0\nEOF\n"), PlainDXFEntities(shapes, d)), "")
            << c.shapes << " shapes on " << threads;
      }
    }
  }
}

TEST(VectorTextsOfShapes, SVGElementsAreThePlainTemplateFilledIn) {
  VectorRenderParameters defaults;
  defaults.strokeColour = {255, 0, 0, 0};
  defaults.hasStroke = true;
  defaults.strokeWidth = 2;
  for (const unsigned threads : {1u, 4u}) {
    const SharedThreadsScope pool(threads);
    for (const Case& c : kCases) {
      std::mt19937 random(c.seed);
      const std::vector<VectorShape> shapes = RandomShapes(random, c.shapes);
      for (const auto& [unit, s] : {std::pair{EVectorUnit::Millimetres, 0.1f}, std::pair{EVectorUnit::Inches, 1.0f / 254.0f},
                                    std::pair{EVectorUnit::Pixels, 72.0f / 254.0f}}) {
        MemoryStreamRW<> stream;
        WriteSVG(shapes, stream, VectorWriteUnits{unit, {}}, defaults, RectF{-5, -5, 100, 100});
        const std::string text = VectorsTest::TextOf(stream);
        const std::string defaultStyle = MakeStyleAttribute(ToSvgStyleString(defaults, s));
        EXPECT_EQ(Parting(Between(text, "<g>\n", "</g>\n</svg>\n"), PlainSVGElements(shapes, s, defaultStyle)), "")
            << c.shapes << " shapes on " << threads;
      }
    }
  }
}

// A shape on its own is written as in a list.
TEST(VectorTextsOfShapes, OneShapeAsInAList) {
  std::mt19937 random(11);
  for (const VectorShape& shape : RandomShapes(random, 40)) {
    MemoryStreamRW<> one, list;
    WriteSVG(shape, one, VectorWriteUnits{}, VectorRenderParameters{}, {});
    WriteSVG(std::vector<VectorShape>{shape}, list, VectorWriteUnits{}, VectorRenderParameters{}, {});
    EXPECT_EQ(VectorsTest::TextOf(one), VectorsTest::TextOf(list));
    EXPECT_EQ(Parting(Between(VectorsTest::TextOf(one), "<g>\n", "</g>\n</svg>\n"),
                      PlainSVGElements({shape}, 0.1f, MakeStyleAttribute(ToSvgStyleString(VectorRenderParameters{}, 0.1f)))),
              "");
  }
}

}  // namespace

}  // namespace vector_texts_of_shapes_test
