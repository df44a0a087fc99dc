/*
 * Checks the conversion of SVG lengths to tenths of a millimetre and the reading of transform
 * lists into a matrix. There are two transform readers with different rules on failure:
 * ParseTransform, for the attribute, keeps the functions read before a faulty one and throws on
 * numbers that are not finite, while ParseCSSTransform takes the whole text or leaves the matrix
 * alone. Expected points are written in the drawing's units, hence the factor kPx throughout.
 */
#include "vectors/SVGUnits.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>

namespace svg_units_test {

using namespace KyvSoftware::RorodIdev;
using KyvSoftware::CommonTypes::PointF;

namespace {

// Tenths of a millimetre per user unit: an inch is 254 tenths and 96 user units.
constexpr double kPx = 254.0 / 96.0;

// An 'e' counts as an exponent only with digits behind it: "1.5e1px" is 15 user units, but "2em"
// is two em. An em and an ex are both 16 user units (42.33 tenths). A percentage returns its bare
// number, so callers must scale it themselves. Units may be in any case, and blanks around the
// whole are ignored.
TEST(SVGUnits, Lengths) {
  const struct {
    const wchar_t* text;
    double tenths;
  } cases[] = {
      {L"10mm", 100},     {L"1in", 254},   {L"12pt", 42.333333333333333}, {L"1pc", 42.333333333333333},
      {L"3", 7.9375},     {L" 5mm ", 50},  {L"50%", 50},                  {L"", 0},
      {L"1cm", 100},      {L"2em", 84.666666666666666},  {L"1ex", 42.333333333333333},
      {L"1.5e1px", 15 * kPx}, {L"-2px", -2 * kPx}, {L"+4", 4 * kPx},      {L"\t1mm\r\n", 10},
      {L"3MM", 30},       {L"1e1Px", 10 * kPx}, {L"5.", 5 * kPx},         {L"1e2%", 100},
  };
  for (const auto& c : cases) EXPECT_NEAR(SVG_GetMeasurementAsTenthMM(c.text), c.tenths, 1e-9) << c.text;
}

TEST(SVGUnits, LengthsWithoutAFiniteNumberThrow) {
  // Blanks alone throw, unlike the empty text, which is 0. "1e999" is well formed but too large
  // for a double.
  for (const wchar_t* text : {L"px", L"mm", L"%", L"abc", L"x", L"  ", L"1e999", L"-1e999mm", L"inf", L"nan", L".px"}) {
    EXPECT_THROW(SVG_GetMeasurementAsTenthMM(text), SVGReaderException) << text;
  }
}

// A unit not in the table, or anything else behind the number, puts the length in error.
TEST(SVGUnits, LengthsWithTextBehindTheirNumberThrow) {
  // Blanks are allowed around a length but not between number and unit. In "1e" and "1e+" the
  // exponent has no digits, so the 'e' is left over as an unknown unit.
  for (const wchar_t* text : {L"12mmx", L"2km", L"7xyzmm", L"12 mm", L"5 %", L"1e", L"1e+", L"3px4", L"4.5.5",
                              L"1mm;", L"10q", L"1e999in"}) {
    EXPECT_THROW(SVG_GetMeasurementAsTenthMM(text), SVGReaderException) << text;
  }
}

TEST(SVGUnits, NumbersIgnoreTheProcessLocale) {
  const char* previous = std::setlocale(LC_NUMERIC, nullptr);
  // Copied because the string setlocale returns may be overwritten by the next call, and the name
  // is needed to restore the locale at the end.
  const std::string saved = previous != nullptr ? previous : "C";
  // A locale with a decimal comma, when the machine has one.
  const bool changed = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
  // A parser that followed the locale would stop at the '.' and lose the ".5".
  EXPECT_DOUBLE_EQ(SVG_GetMeasurementAsTenthMM(L"2.5mm"), 25);
  CMatrix3x3 m;
  EXPECT_TRUE(ParseTransform(m, L"scale(1.5)"));
  EXPECT_FLOAT_EQ(m[0], 1.5f);
  if (changed) std::setlocale(LC_NUMERIC, saved.c_str());
}

PointF Map(const wchar_t* transform, PointF p) {
  CMatrix3x3 m;
  EXPECT_TRUE(ParseTransform(m, transform)) << transform;
  return m.Transform(p);
}

// A list is applied right to left: "translate(10) scale(2)" takes one user unit to 2, then to 12,
// which is 31.75 tenths. Offsets and rotation centres are converted from user units, scale factors
// and the first four matrix values are not. Stray text before a function is skipped.
TEST(SVGUnits, Transforms) {
  const float px = static_cast<float>(kPx);
  const struct {
    const wchar_t* text;
    PointF in;
    PointF out;
  } cases[] = {
      {L"translate(10)", {0, 0}, {26.458333f, 0}},
      {L"translate(10) scale(2)", {px, 0}, {31.75f, 0}},
      {L"scale(2,3)", {1, 1}, {2, 3}},
      {L"scale(2) rotate(90)", {px, 0}, {0, 2 * px}},
      {L"rotate(90 50 50)", {50 * px, 50 * px}, {50 * px, 50 * px}},
      {L"rotate(90 50 50)", {0, 0}, {100 * px, 0}},
      {L"rotate(90) translate(5,5)", {0, 0}, {-5 * px, 5 * px}},
      {L"matrix(0,1,-1,0,0,0)", {1, 0}, {0, 1}},
      {L"matrix(1,0,0,1,10,20)", {0, 0}, {10 * px, 20 * px}},
      {L"skewX(45)", {0, 1}, {1, 1}},
      {L"skewY(45)", {1, 0}, {1, 1}},
      {L"rotate(22.5)", {1, 0}, {static_cast<float>(std::cos(M_PI / 8)), static_cast<float>(std::sin(M_PI / 8))}},
      {L"", {3, 4}, {3, 4}},
      {L"7 scale(2)", {1, 1}, {2, 2}},
      {L"scale(2)\ttranslate(1mm, 2mm)", {0, 0}, {20, 40}},
  };
  for (const auto& c : cases) {
    const PointF p = Map(c.text, c.in);
    EXPECT_NEAR(p.x, c.out.x, 1e-4) << c.text;
    EXPECT_NEAR(p.y, c.out.y, 1e-4) << c.text;
  }
}

TEST(SVGUnits, TransformsWithMissingValuesFailKeepingWhatCameBefore) {
  for (const wchar_t* text : {L"matrix(1,0,0,1)", L"translate()", L"scale", L"rotate", L"skewX()"}) {
    CMatrix3x3 m;
    EXPECT_FALSE(ParseTransform(m, text)) << text;
    EXPECT_EQ(m, CMatrix3x3()) << text;
  }
  // The scale read before the incomplete matrix stays in place; elements 0 and 4 are the x and y
  // factors.
  CMatrix3x3 m;
  EXPECT_FALSE(ParseTransform(m, std::string("scale(2) matrix(1,0,0,1)")));
  EXPECT_FLOAT_EQ(m[0], 2);
  EXPECT_FLOAT_EQ(m[4], 2);
}

// An offset without a number, as in "translate(px)", is a faulty length and throws as well.
TEST(SVGUnits, TransformsWithNumbersThatAreNotFiniteThrow) {
  for (const wchar_t* text : {L"scale(1e999)", L"translate(px)", L"rotate(1e400)", L"matrix(1,0,0,1,inf,0)"}) {
    CMatrix3x3 m;
    EXPECT_THROW(ParseTransform(m, text), SVGReaderException) << text;
  }
  CMatrix3x3 m;
  EXPECT_TRUE(ParseTransform(m, L"scale(abc)"));  // a factor without a number reads as 0
  EXPECT_FLOAT_EQ(m[0], 0);
}

// Arguments need commas, and angles may carry units: 0.25turn, 100grad and 90deg are the same
// quarter turn. A scale factor may be a percentage, so 50% is 0.5.
TEST(SVGUnits, TheCSSTransformProperty) {
  const float px = static_cast<float>(kPx);
  const struct {
    const wchar_t* text;
    PointF in;
    PointF out;
  } cases[] = {
      {L"translate(10px, 5mm)", {0, 0}, {10 * px, 50}},
      {L"translate(10px)", {0, 0}, {10 * px, 0}},
      {L"translateX(2in) translateY(1cm)", {0, 0}, {508, 100}},
      {L"scale(2, 50%)", {1, 1}, {2, 0.5f}},
      {L"scaleX(3)", {1, 1}, {3, 1}},
      {L"scaleY(3)", {1, 1}, {1, 3}},
      {L"rotate(90deg)", {1, 0}, {0, 1}},
      {L"rotate(0.25turn)", {1, 0}, {0, 1}},
      {L"rotate(100grad)", {1, 0}, {0, 1}},
      {L"ROTATE(-1.5707963267948966rad)", {1, 0}, {0, -1}},
      {L"rotate(90)", {1, 0}, {0, 1}},  // a bare number in degrees
      {L"skew(45deg)", {0, 1}, {1, 1}},
      {L"skewY(45deg)", {1, 0}, {1, 1}},
      {L"matrix(0, 1, -1, 0, 10, 0)", {1, 0}, {10 * px, 1}},
      // Applied right to left, as the attribute's list.
      {L"translate(10px,0)  scale(2)", {px, 0}, {12 * px, 0}},
      {L" none ", {3, 4}, {3, 4}},
  };
  for (const auto& c : cases) {
    CMatrix3x3 m;
    ASSERT_TRUE(ParseCSSTransform(m, c.text)) << c.text;
    const PointF p = m.Transform(c.in);
    EXPECT_NEAR(p.x, c.out.x, 1e-4) << c.text;
    EXPECT_NEAR(p.y, c.out.y, 1e-4) << c.text;
  }
  // What CSS does not take leaves the matrix as it was.
  for (const wchar_t* text : {L"", L"translate(10 20)", L"rotate(90deg, 5px, 5px)", L"translate(10%)",
                              L"rotate(90deg", L"translate3d(1px,2px,3px)", L"scale(2) foo(1)", L"none scale(2)",
                              L"rotate(1e999deg)", L"scale(x)", L"translate(1px,)", L"matrix(1,0,0,1,0,0px)"}) {
    // Starting from a translation rather than the identity also catches a reader that resets the
    // matrix on failure. For "scale(2) foo(1)" even the valid first function must not remain.
    CMatrix3x3 m = CMatrix3x3::MakeTranslation(1, 2);
    EXPECT_FALSE(ParseCSSTransform(m, text)) << text;
    EXPECT_EQ(m, CMatrix3x3::MakeTranslation(1, 2)) << text;
  }
}

// Only percentages use the reference: 12.5% of 200 is 25, while 10mm is 100 whatever it is. The
// result is empty without a number, and also for 1e30% of 1e30, which is 1e58: finite as a double,
// but beyond the range of a float. The diagonal is the root of the mean square, here sqrt((9 + 16)
// / 2).
TEST(SVGUnits, PercentagesOfAReference) {
  EXPECT_TRUE(IsPercentage(L" 12.5% "));
  EXPECT_FALSE(IsPercentage(L"12.5"));
  EXPECT_DOUBLE_EQ(*ReadableLengthOf(L"12.5%", 200), 25);
  EXPECT_DOUBLE_EQ(*ReadableLengthOf(L"10mm", 200), 100);
  EXPECT_FALSE(ReadableLengthOf(L"%", 200).has_value());
  EXPECT_FALSE(ReadableLengthOf(L"1e30%", 1e30).has_value());
  EXPECT_DOUBLE_EQ(NormalisedDiagonal(3, 4), std::sqrt(12.5));
}

}  // namespace

}  // namespace svg_units_test
