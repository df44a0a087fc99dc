// The vector files carry a decimal point whatever numeric locale the process adopted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WrittenText.h"
#include "draw/io/quilting/CommaLocale.h"
#include "export/vectorwriting/DXFWriter.h"
#include "export/vectorwriting/SVGWriter.h"

namespace number_locale_test {

using namespace KyvSoftware::Graphics;
using KyvSoftware::Archivers::MemoryStreamRW;

namespace {

// Gathers the text of three writers and two bare numbers from fixed input, so that two calls can
// differ only by the locale in force. Alphas 100 and 7 make the opacities print as fractions too.
std::vector<std::string> WriteAll() {
  VectorShape shape;
  shape.outlines = {{{0.5f, 1.25f}, {1000.75f, -3.5f}}};
  VectorRenderParameters style;
  style.hasFill = true;
  style.fillColour = {100, 1, 2, 3};
  style.hasStroke = true;
  style.strokeColour = {7, 1, 2, 3};
  style.strokeWidth = 3;
  shape.renderParameters = style;
  const VectorWriteUnits inches{EVectorUnit::Inches, {}};
  MemoryStreamRW<> dxf, svg, curves;
  WriteDXF({shape}, dxf, inches);
  WriteSVG({shape}, svg, inches, style, {});
  WriteCurveDataToSVG({PathNodeData{{{{shape.outlines[0], false}}}, style}}, curves, inches, style, {});
  return {VectorsTest::TextOf(dxf), VectorsTest::TextOf(svg), VectorsTest::TextOf(curves), FloatFormat3dp(1.5f, 1.0f),
          FloatFormat3dp(3e6f, 1.0f)};
}

}  // namespace

TEST(VectorNumberText, DecimalPointUnderACommaLocale) {
  const std::vector<std::string> inC = WriteAll();
  EXPECT_EQ(inC[3], "1.5");
  // Six significant digits would need an exponent for 3e6, so this value takes the form with three
  // fixed decimals, while 1.5 takes the short one.
  EXPECT_EQ(inC[4], "3000000.000");
  // The reference texts must exist before this object does; the second WriteAll runs while it is
  // in scope.
  QuiltingTest::CommaLocale comma;
  if (!comma.Active()) GTEST_SKIP() << "no locale with a decimal comma could be set up";
  EXPECT_EQ(WriteAll(), inC);
}

}  // namespace number_locale_test
