// How fills under the non-zero rule come into the drawing, which fills by the even-odd
// rule: only the sub-paths that cross or touch others give way to the outline of what
// they fill, whose straight sides stay single sides; a fill beyond what the conversion
// takes is filled even-odd and named.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <sstream>
#include <string>
#include <vector>

#include "draw/PathBase.h"
#include "vectors/SVGFillDrawings.h"
#include "vectors/SVGFillPictures.h"
#include "vectors/SVGGroupStore.h"

namespace svg_non_zero_fill_test {

using namespace KyvSoftware::RorodIdev;
using namespace svg_fill_pictures;
using KyvSoftware::CommonTypes::PointF;

namespace {

constexpr const char* kTooComplex = "fill-rule nonzero: too complex to convert, filled even-odd";

double Distance(PointF q, PointF a, PointF b) {
  const double dx = double(b.x) - a.x, dy = double(b.y) - a.y, length = dx * dx + dy * dy;
  double t = length > 0 ? ((double(q.x) - a.x) * dx + (double(q.y) - a.y) * dy) / length : 0;
  t = t < 0 ? 0 : t > 1 ? 1 : t;
  return std::hypot(double(q.x) - (a.x + t * dx), double(q.y) - (a.y + t * dy));
}

struct Sections {
  std::size_t all = 0, straight = 0;  // straight: the handles on the chord
};

Sections Count(const CPathBase& path, std::size_t curve) {
  Sections count;
  for (const PathSection& section : path.BreakupCurveAtIndex(curve)) {
    const std::vector<PointF>& p = section.first;
    ++count.all;
    if (p.size() == 2 || (p.size() == 4 && Distance(p[1], p[0], p[3]) < 1e-3 && Distance(p[2], p[0], p[3]) < 1e-3))
      ++count.straight;
  }
  return count;
}

// The one path the document made, or null.
const CPathBase* OnePath(const Read& read) {
  if (!read.node) return nullptr;
  const auto paths = Paths(*read.node);
  return paths.size() == 1 ? paths[0] : nullptr;
}

}  // namespace

TEST(SVGNonZeroFill, RingsThatCrossNothingKeepTheirCurves) {
  const std::string squares = "M1 1h6v6H1zM4 4h6v6H4z", disc = "M18 1a5 5 0 1 1 0 10a5 5 0 1 1 0-10z";
  // A frame of two circles round two squares that cross, and a disc apart.
  const std::string frame = "M12 13a11 11 0 1 1 0 22a11 11 0 1 1 0-22zM12 15a9 9 0 1 0 0 18a9 9 0 1 0 0-18z";
  const std::string inFrame = "M6 20h6v6H6zM10 22h6v6h-6z";
  for (const CurveType type : {CurveType_Bezier, CurveType_CornerCurve}) {
    SCOPED_TRACE(type);
    const auto read = ReadSvg("<path d=\"" + squares + disc + frame + inFrame + "\"/>", type);
    const auto evenOdd = ReadSvg("<path fill-rule=\"evenodd\" d=\"" + squares + disc + frame + inFrame + "\"/>", type);
    ASSERT_NE(OnePath(*read), nullptr);
    ASSERT_NE(OnePath(*evenOdd), nullptr);
    const CPathBase& path = *OnePath(*read);
    const CPathBase& asWritten = *OnePath(*evenOdd);
    ASSERT_EQ(path.GetCurveCount(), 5u);
    // The outline of the squares where they stood, its eight sides straight.
    EXPECT_EQ(Count(path, 0).all, 8u);
    EXPECT_EQ(Count(path, 0).straight, 8u);
    // The disc and the frame as the even-odd reading has them, curves and all.
    EXPECT_EQ(path.BreakupCurveAtIndex(1), asWritten.BreakupCurveAtIndex(2));
    EXPECT_EQ(path.BreakupCurveAtIndex(2), asWritten.BreakupCurveAtIndex(3));
    EXPECT_EQ(path.BreakupCurveAtIndex(3), asWritten.BreakupCurveAtIndex(4));
    EXPECT_GE(Count(path, 1).all - Count(path, 1).straight, 4u) << "the disc's quarters";
    EXPECT_EQ(Count(path, 4).all, 8u);
    EXPECT_EQ(Count(path, 4).straight, 8u);
    EXPECT_TRUE(read->reader.skippedValues.empty());

    const Picture picture(*read->node), written(*evenOdd->node);
    EXPECT_TRUE(picture.Painted(5.5f, 5.5f)) << "where the squares cross";
    EXPECT_FALSE(written.Painted(5.5f, 5.5f));
    EXPECT_TRUE(picture.Painted(11, 24));
    EXPECT_FALSE(written.Painted(11, 24));
    EXPECT_TRUE(picture.Painted(18, 6));
    EXPECT_TRUE(picture.Painted(12, 14));
    EXPECT_FALSE(picture.Painted(12, 16)) << "inside the frame";
  }
}

TEST(SVGNonZeroFill, AStraightSideStaysOneSide) {
  for (const char* star : {"<path d=\"M10 1L15.3 18.1L1.4 7.5H18.6L4.7 18.1z\"/>",
                           "<polygon points=\"10,1 15.3,18.1 1.4,7.5 18.6,7.5 4.7,18.1\"/>"}) {
    SCOPED_TRACE(star);
    const auto read = ReadSvg(star);
    ASSERT_NE(OnePath(*read), nullptr);
    const CPathBase& path = *OnePath(*read);
    ASSERT_EQ(path.GetCurveCount(), 1u);
    // The five points and the five corners where the sides cross.
    EXPECT_EQ(Count(path, 0).all, 10u);
    EXPECT_EQ(Count(path, 0).straight, 10u);
    EXPECT_TRUE(Picture(*read->node).Painted(10, 11)) << "the middle, wound round twice";
  }
}

TEST(SVGNonZeroFill, OnlyWhatCrossesIsConverted) {
  // Bars side by side, a square across the last.
  const std::string bars = svg_fill_drawings::Bars(40);
  const auto read = ReadSvg("<path d=\"" + bars + "\"/>");
  const auto evenOdd = ReadSvg("<path fill-rule=\"evenodd\" d=\"" + bars + "\"/>");
  ASSERT_NE(OnePath(*read), nullptr);
  ASSERT_NE(OnePath(*evenOdd), nullptr);
  const CPathBase& path = *OnePath(*read);
  ASSERT_EQ(path.GetCurveCount(), 40u);
  for (std::size_t i = 0; i < 39; ++i)
    EXPECT_EQ(path.BreakupCurveAtIndex(i), OnePath(*evenOdd)->BreakupCurveAtIndex(i)) << i;
  // The last bar with the square across it.
  EXPECT_EQ(Count(path, 39).all, 12u);
  EXPECT_EQ(Count(path, 39).straight, 12u);
  const Picture picture(*read->node);
  EXPECT_TRUE(picture.Painted(78.5f, 41.5f));
  EXPECT_FALSE(Picture(*evenOdd->node).Painted(78.5f, 41.5f));
}

TEST(SVGNonZeroFill, WhatOnlyNonZeroFillsIsFilled) {
  // The rule fills a thin triangle of winding -2 that even-odd leaves; the two fills differ
  // by 15 in area, which a signed sum of their difference cancels. As a polygon, and as a
  // path of straight cubics with their handles a third of the way along.
  const std::vector<PointF> ring{{1, 0}, {0, 0}, {15, 15}, {2, 0}, {1, 0}, {15, 15}, {9, 0}, {0, 0}, {2, 7}, {15, 15}};
  std::string polygon = "<polygon points=\"", path = "<path d=\"M1 0";
  for (std::size_t i = 0; i < ring.size(); ++i) {
    const PointF a = ring[i], b = ring[(i + 1) % ring.size()];
    polygon += std::to_string(a.x) + "," + std::to_string(a.y) + " ";
    path += "C" + std::to_string(a.x + (b.x - a.x) / 3) + " " + std::to_string(a.y + (b.y - a.y) / 3) + " " +
            std::to_string(a.x + 2 * (b.x - a.x) / 3) + " " + std::to_string(a.y + 2 * (b.y - a.y) / 3) + " " +
            std::to_string(b.x) + " " + std::to_string(b.y);
  }
  for (const std::string& shape : {polygon + "\"", path + "\""}) {
    for (const CurveType type : {CurveType_Bezier, CurveType_CornerCurve}) {
      SCOPED_TRACE(shape.substr(0, 8) + (type == CurveType_Bezier ? " triples" : " corners"));
      const auto read = ReadSvg(shape + "/>", type);
      const auto evenOdd = ReadSvg(shape + " fill-rule=\"evenodd\"/>", type);
      ASSERT_NE(OnePath(*read), nullptr);
      ASSERT_NE(evenOdd->node, nullptr);
      EXPECT_TRUE(Picture(*read->node).Painted(0.9f, 0.4f));
      EXPECT_FALSE(Picture(*evenOdd->node).Painted(0.9f, 0.4f));
      EXPECT_EQ(Count(*OnePath(*read), 0).all, Count(*OnePath(*read), 0).straight);
    }
  }
}

TEST(SVGNonZeroFill, ASmallDifferenceBesideAFarShapeIsFilled) {
  // The grid the rings snap to is a thousandth of a unit and more here, beside a far square.
  const std::string far = "M16384 16384h10v10h-10z";
  const struct {
    const char* name;
    std::string d;
    std::size_t sides;  // of the outline that takes the rings' place
  } cases[] = {
      {"a square twice", "M0 0L9 0L9 9L0 9ZM0 0L9 0L9 9L0 9Z", 4},
      {"a triangle twice round", "M0 0L4 0L2 3L0 0L4 0L2 3Z", 3},
  };
  for (const auto& c : cases) {
    for (const CurveType type : {CurveType_Bezier, CurveType_CornerCurve}) {
      SCOPED_TRACE(std::string(c.name) + (type == CurveType_Bezier ? " triples" : " corners"));
      const auto read = ReadSvg("<path d=\"" + c.d + far + "\"/>", type);
      ASSERT_NE(OnePath(*read), nullptr);
      const CPathBase& path = *OnePath(*read);
      // The outline of what the rings fill, and the far square as written.
      ASSERT_EQ(path.GetCurveCount(), 2u);
      EXPECT_EQ(Count(path, 0).all, c.sides);
      EXPECT_EQ(Count(path, 0).straight, c.sides);
      EXPECT_EQ(Count(path, 1).all, 4u);
      EXPECT_TRUE(read->reader.skippedValues.empty());
    }
  }
}

TEST(SVGNonZeroFill, CrossingCurvesKeepTheirCurvesWhereTheOutlineRunsAlongThem) {
  // Three discs in a row, each crossing the next: the outline of their union is made of
  // parts of their arcs, cut where they cross.
  const std::string discs = svg_fill_drawings::CrossingDiscs(3);
  const auto read = ReadSvg("<path d=\"" + discs + "\"/>");
  const auto evenOdd = ReadSvg("<path fill-rule=\"evenodd\" d=\"" + discs + "\"/>");
  ASSERT_NE(OnePath(*read), nullptr);
  ASSERT_NE(OnePath(*evenOdd), nullptr);
  const CPathBase& path = *OnePath(*read);
  ASSERT_EQ(path.GetCurveCount(), 1u);
  const Sections sections = Count(path, 0);
  std::size_t asWritten = 0;
  for (std::size_t c = 0; c < 3; ++c) asWritten += Count(*OnePath(*evenOdd), c).all;
  EXPECT_EQ(sections.straight, 0u);
  EXPECT_LE(sections.all, asWritten * 3 / 2);
  // Every section lies on a disc's circle.
  for (const PathSection& section : path.BreakupCurveAtIndex(0)) {
    const std::vector<PointF>& p = section.first;
    ASSERT_EQ(p.size(), 4u);
    for (const double t : {0.0, 0.25, 0.5, 0.75, 1.0}) {
      const double u = 1 - t, a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
      const double x = a * p[0].x + b * p[1].x + c * p[2].x + d * p[3].x, y = a * p[0].y + b * p[1].y + c * p[2].y + d * p[3].y;
      double nearest = 1e9;
      for (int i = 0; i < 3; ++i) nearest = std::min(nearest, std::fabs(std::hypot(x / kPx - (6 * i + 5), y / kPx - 5) - 5));
      EXPECT_LT(nearest, 0.01) << t;
    }
  }
  EXPECT_TRUE(read->reader.skippedValues.empty());
  const Picture picture(*read->node), written(*evenOdd->node);
  EXPECT_TRUE(picture.Painted(8, 5)) << "where two discs cross";
  EXPECT_FALSE(written.Painted(8, 5));
  for (const PointF p : std::vector<PointF>{{1, 5}, {11, 5}, {21, 5}, {5, 0.5f}, {17, 9.5f}, {8, 0.5f}, {-0.5f, 5}})
    EXPECT_EQ(picture.Painted(p.x, p.y), written.Painted(p.x, p.y)) << p.x << " " << p.y;

  // The corner/curve kind has no cubics of its own: the outline comes in straight.
  const auto corners = ReadSvg("<path d=\"" + discs + "\"/>", CurveType_CornerCurve);
  ASSERT_NE(OnePath(*corners), nullptr);
  EXPECT_TRUE(Picture(*corners->node).Painted(8, 5));
}

TEST(SVGNonZeroFill, RingsThatCoincideKeepTheirCurves) {
  // A circle of four quarters around (12, 12), radius 10, and rings that run along it.
  const std::string circle = "M2 12C2 6.477 6.477 2 12 2C17.523 2 22 6.477 22 12C22 17.523 17.523 22 12 22C6.477 22 2 17.523 2 12z";
  const struct {
    const char* name;
    std::string d;
    std::size_t sections, straight;
  } cases[] = {
      {"the circle twice", circle + circle, 4, 0},
      {"three times", circle + circle + circle, 4, 0},
      {"again from its right",
       circle + "M22 12C22 17.523 17.523 22 12 22C6.477 22 2 17.523 2 12C2 6.477 6.477 2 12 2C17.523 2 22 6.477 22 12z", 4, 0},
      {"its upper half", "M2 12C2 6.477 6.477 2 12 2C17.523 2 22 6.477 22 12z" + circle, 4, 0},
      {"a box round its right half", circle + "M12 22C6.477 22 2 17.523 2 12C2 6.477 6.477 2 12 2H30V22z", 5, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto read = ReadSvg("<path d=\"" + c.d + "\"/>");
    ASSERT_NE(OnePath(*read), nullptr);
    const CPathBase& path = *OnePath(*read);
    ASSERT_EQ(path.GetCurveCount(), 1u);
    EXPECT_EQ(Count(path, 0).all, c.sections);
    EXPECT_EQ(Count(path, 0).straight, c.straight);
    // The curved sections are the circle's quarters.
    for (const PathSection& section : path.BreakupCurveAtIndex(0)) {
      const std::vector<PointF>& p = section.first;
      ASSERT_EQ(p.size(), 4u);
      if (Distance(p[1], p[0], p[3]) < 1e-3) continue;
      for (const double t : {0.25, 0.5, 0.75}) {
        const double u = 1 - t, a = u * u * u, b = 3 * u * u * t, e = 3 * u * t * t, d = t * t * t;
        const double x = a * p[0].x + b * p[1].x + e * p[2].x + d * p[3].x, y = a * p[0].y + b * p[1].y + e * p[2].y + d * p[3].y;
        EXPECT_NEAR(std::hypot(x / kPx - 12, y / kPx - 12), 10, 0.01) << t;
      }
    }
    EXPECT_TRUE(read->reader.skippedValues.empty());
    EXPECT_TRUE(Picture(*read->node).Painted(12, 12));
  }
}

TEST(SVGNonZeroFill, ABarCrossedByManyIsOneOutline) {
  const std::string bars = svg_fill_drawings::BarCrossedByBars(2000);
  const auto read = ReadSvg("<path d=\"" + bars + "\"/>");
  ASSERT_NE(OnePath(*read), nullptr);
  ASSERT_EQ(OnePath(*read)->GetCurveCount(), 1u);
  EXPECT_EQ(Count(*OnePath(*read), 0).all, 8u * 2000 + 4);
  EXPECT_EQ(Count(*OnePath(*read), 0).straight, 8u * 2000 + 4);
  EXPECT_TRUE(read->reader.skippedValues.empty());
  // Turned the other way, every bar crosses every cut of y: it is cut along x instead.
  const auto turned = ReadSvg("<path d=\"" + svg_fill_drawings::BarCrossedByBarsTurned(2000) + "\"/>");
  ASSERT_NE(OnePath(*turned), nullptr);
  ASSERT_EQ(OnePath(*turned)->GetCurveCount(), 1u);
  EXPECT_EQ(Count(*OnePath(*turned), 0).all, 8u * 2000 + 4);
  EXPECT_EQ(Count(*OnePath(*turned), 0).straight, 8u * 2000 + 4);
  EXPECT_TRUE(turned->reader.skippedValues.empty());
}

TEST(SVGNonZeroFill, ARowOfRingsIsOneOutline) {
  // Each ring crosses the few either side of it, and every one crosses every cut of y.
  // The outline is flattened to within a ten-thousandth of the row's length.
  const auto onACircle = [](PointF p) {
    const double x = p.x / kPx, y = p.y / kPx, nearest = 3 * std::clamp(std::round((x - 8) / 3), 0.0, 399.0) + 8;
    double distance = 1e9;
    for (int k = -3; k <= 3; ++k) distance = std::min(distance, std::fabs(std::hypot(x - nearest - 3 * k, y - 8) - 8));
    return distance < 0.15;
  };
  const auto circles = ReadSvg("<path d=\"" + svg_fill_drawings::RowOfCircles(400) + "\"/>");
  ASSERT_NE(OnePath(*circles), nullptr);
  ASSERT_EQ(OnePath(*circles)->GetCurveCount(), 1u);
  // The parts of the quarters of the circles the outline runs along, at most four a ring.
  const auto sections = OnePath(*circles)->BreakupCurveAtIndex(0);
  EXPECT_GE(sections.size(), 4u * 400);
  EXPECT_LE(sections.size(), 4u * 400 + 2);
  EXPECT_LE(Count(*OnePath(*circles), 0).straight, 1u);
  for (const PathSection& section : sections) {
    ASSERT_EQ(section.first.size(), 4u);
    const std::vector<PointF>& p = section.first;
    EXPECT_TRUE(onACircle({(p[0].x + 3 * p[1].x + 3 * p[2].x + p[3].x) / 8, (p[0].y + 3 * p[1].y + 3 * p[2].y + p[3].y) / 8}));
  }
  EXPECT_TRUE(circles->reader.skippedValues.empty());

  const auto squares = ReadSvg("<path d=\"" + svg_fill_drawings::RowOfSquares(700) + "\"/>");
  ASSERT_NE(OnePath(*squares), nullptr);
  ASSERT_EQ(OnePath(*squares)->GetCurveCount(), 1u);
  EXPECT_EQ(Count(*OnePath(*squares), 0).all, 4u * 700);
  EXPECT_EQ(Count(*OnePath(*squares), 0).straight, 4u * 700);
  EXPECT_TRUE(squares->reader.skippedValues.empty());

  // Where six circles or four squares lie over one another, and either side of the rows.
  const struct {
    const Read& read;
    std::string d;
    PointF inside;
  } cases[] = {{*circles, svg_fill_drawings::RowOfCircles(400), {150.5f, 8}},
               {*squares, svg_fill_drawings::RowOfSquares(700), {151.3f, 4.4f}}};
  for (const auto& c : cases) {
    const Picture picture(*c.read.node), written(*ReadSvg("<path fill-rule=\"evenodd\" d=\"" + c.d + "\"/>")->node);
    EXPECT_TRUE(picture.Painted(c.inside.x, c.inside.y));
    EXPECT_FALSE(written.Painted(c.inside.x, c.inside.y));
    EXPECT_TRUE(picture.Painted(2, 4));
    EXPECT_FALSE(picture.Painted(-1, 4));
    EXPECT_FALSE(picture.Painted(150.5f, -0.5f));
  }
}

TEST(SVGNonZeroFill, BeyondTheConversionTheFillIsEvenOddAndNamed) {
  // Slivers each touching the next, all alive at once across the drawing along y, and
  // many along x.
  const std::string slivers = svg_fill_drawings::LeaningSlivers(2048);
  const auto read = ReadSvg("<path d=\"" + slivers + "\"/>");
  ASSERT_NE(OnePath(*read), nullptr);
  EXPECT_EQ(OnePath(*read)->GetCurveCount(), 2048u);
  EXPECT_EQ(read->reader.skippedValues, std::vector<std::string>{kTooComplex});
  EXPECT_TRUE(ReadSvg("<path fill-rule=\"evenodd\" d=\"" + slivers + "\"/>")->reader.skippedValues.empty());

  // A copy in the non-zero rule of a path read even-odd where it is defined.
  const auto copy = ReadSvg("<defs><g fill-rule=\"evenodd\"><path id=\"s\" d=\"" + slivers +
                            "\"/></g></defs><use href=\"#s\" fill=\"red\"/>");
  ASSERT_NE(copy->node, nullptr);
  EXPECT_EQ(copy->reader.skippedValues, std::vector<std::string>{kTooComplex});

  // Polygons that cross themselves all over, each converted on its own, share a bound
  // with the others of the file: the first ones come in as their outlines, the last as
  // written.
  std::string polygons;
  for (std::uint32_t i = 0; i < 4; ++i) polygons += "<polygon points=\"" + svg_fill_drawings::TangledPoints(1200, i) + "\"/>";
  const auto many = ReadSvg(polygons);
  ASSERT_NE(many->node, nullptr);
  const auto paths = Paths(*many->node);
  ASSERT_EQ(paths.size(), 4u);
  EXPECT_GT(paths.front()->GetCurveCount(), 1u) << "the outline and its holes";
  EXPECT_EQ(paths.back()->GetCurveCount(), 1u);
  EXPECT_EQ(paths.back()->BreakupCurveAtIndex(0).size(), 1200u);
  EXPECT_EQ(many->reader.skippedValues, std::vector<std::string>{kTooComplex});
}

namespace {

// A circle of four quarters around (12, 12), radius 10, begun at its left and at its right.
const std::string kCircle = "M2 12C2 6.477 6.477 2 12 2C17.523 2 22 6.477 22 12C22 17.523 17.523 22 12 22C6.477 22 2 17.523 2 12z";
const std::string kCircleFromTheRight =
    "M22 12C22 17.523 17.523 22 12 22C6.477 22 2 17.523 2 12C2 6.477 6.477 2 12 2C17.523 2 22 6.477 22 12z";

// A circle as two arcs, begun at the angle a.
std::string Arcs(double cx, double cy, double r, double a) {
  const auto number = [](double v) { return std::to_string(v); };
  const double x0 = cx + r * std::cos(a), y0 = cy + r * std::sin(a), x1 = cx - r * std::cos(a), y1 = cy - r * std::sin(a);
  return "M" + number(x0) + " " + number(y0) + "A" + number(r) + " " + number(r) + " 0 1 1 " + number(x1) + " " +
         number(y1) + "A" + number(r) + " " + number(r) + " 0 1 1 " + number(x0) + " " + number(y0) + "z";
}

// The straight sections of a curve longer than a twentieth of a unit: the arcs come in with
// a piece a hundredth long where they begin, at some places.
std::size_t LongStraight(const CPathBase& path, std::size_t curve) {
  std::size_t count = 0;
  for (const PathSection& section : path.BreakupCurveAtIndex(curve)) {
    const std::vector<PointF>& p = section.first;
    const bool straight = p.size() == 2 || (p.size() == 4 && Distance(p[1], p[0], p[3]) < 1e-3 && Distance(p[2], p[0], p[3]) < 1e-3);
    if (straight && std::hypot(p.back().x - p.front().x, p.back().y - p.front().y) > 0.05f * kPx) ++count;
  }
  return count;
}

std::string Times(const std::string& d, int n) {
  std::string all;
  for (int i = 0; i < n; ++i) all += d;
  return all;
}

// The distance of the point of a section at t from the nearest of the circles.
double OffCircles(const std::vector<PointF>& p, double t, const std::vector<std::array<double, 3>>& circles) {
  double x = p[0].x, y = p[0].y;
  if (p.size() == 4) {
    const double u = 1 - t, a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    x = a * p[0].x + b * p[1].x + c * p[2].x + d * p[3].x, y = a * p[0].y + b * p[1].y + c * p[2].y + d * p[3].y;
  }
  double nearest = 1e9;
  for (const auto& c : circles) nearest = std::min(nearest, std::fabs(std::hypot(x / kPx - c[0], y / kPx - c[1]) - c[2]));
  return nearest;
}

}  // namespace

TEST(SVGNonZeroFill, CopiesOfARingFillAsOne) {
  const struct {
    const char* name;
    std::string d;
    std::size_t sections, straight;
  } cases[] = {
      {"a square sixteen times", Times("M10 10h80v80h-80z", 16), 4, 4},
      {"a circle six times", Times(kCircle, 6), 4, 0},
      {"a circle begun at its left and at its right, three times each", Times(kCircle + kCircleFromTheRight, 3), 4, 0},
      {"a square 64 times and a bar across", Times("M20 20h60v60h-60z", 64) + "M10 45h80v10h-80z", 12, 12},
      {"two quadrilaterals that cross, eleven times each",
       Times("M0 0L12 1L11 12L-1 11z", 11) + Times("M6 6L18 5L19 17L7 18z", 11), 8, 8},
      {"bars from one corner, each wider and lower than the last",
       [] {
         std::string d;
         for (int i = 0; i < 50; ++i)
           d += "M0 0h" + std::to_string(2 * (i + 1)) + "v" + std::to_string(100 - 2 * i) + "h" + std::to_string(-2 * (i + 1)) + "z";
         return d;
       }(),
       102, 102},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto read = ReadSvg("<path d=\"" + c.d + "\"/>");
    ASSERT_NE(OnePath(*read), nullptr);
    const CPathBase& path = *OnePath(*read);
    ASSERT_EQ(path.GetCurveCount(), 1u);
    EXPECT_EQ(Count(path, 0).all, c.sections);
    EXPECT_EQ(Count(path, 0).straight, c.straight);
    EXPECT_TRUE(read->reader.skippedValues.empty());
  }
  // The bar's ends beside the square, and where it crosses.
  const Picture bar(*ReadSvg("<path d=\"" + cases[3].d + "\"/>")->node);
  EXPECT_TRUE(bar.Painted(15, 50));
  EXPECT_TRUE(bar.Painted(50, 50));
  EXPECT_TRUE(bar.Painted(50, 30));
  // Copies the other way round cancel: nothing is filled.
  const auto cancelled = ReadSvg("<path d=\"" + kCircle + "M2 12C2 17.523 6.477 22 12 22C17.523 22 22 17.523 22 12C22 6.477 17.523 2 12 2C6.477 2 2 6.477 2 12z\"/>");
  ASSERT_NE(cancelled->node, nullptr);
  EXPECT_TRUE(Paths(*cancelled->node).empty());
  EXPECT_TRUE(cancelled->reader.skippedValues.empty());
  // Tiles that touch along their sides fill the same under both rules: as written.
  std::string tiles;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) tiles += "M" + std::to_string(x) + " " + std::to_string(y) + "h1v1h-1z";
  const auto touching = ReadSvg("<path d=\"" + tiles + "\"/>");
  ASSERT_NE(OnePath(*touching), nullptr);
  EXPECT_EQ(OnePath(*touching)->GetCurveCount(), 1600u);
  EXPECT_EQ(Count(*OnePath(*touching), 1599).straight, 4u);
  EXPECT_TRUE(touching->reader.skippedValues.empty());
}

TEST(SVGNonZeroFill, RingsThatNearlyCoincideComeInAsOne) {
  // A circle and rings within a hundredth of a unit of it: the outline keeps to one of them,
  // with no thin slivers between them.
  const std::vector<std::array<double, 3>> circle{{12, 12, 10}};
  std::string starts, moved;
  for (int i = 0; i < 16; ++i) starts += Arcs(12, 12, 10, 2 * 3.14159265358979 * i / 16);
  for (int i = 0; i < 16; ++i) moved += Arcs(12 + i * 1e-3, 12, 10, 0.3);
  const struct {
    const char* name;
    std::string d;
    std::size_t asWritten;  // sections of one ring as written
  } cases[] = {
      {"the circle a hundredth smaller",
       kCircle + "M2.01 12C2.01 6.48 6.48 2.01 12 2.01C17.52 2.01 21.99 6.48 21.99 12C21.99 17.52 17.52 21.99 12 21.99C6.48 "
                 "21.99 2.01 17.52 2.01 12z",
       4},
      {"as two arcs begun at sixteen angles", starts, 8},
      {"sixteen times, each a thousandth on", moved, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto read = ReadSvg("<path d=\"" + c.d + "\"/>");
    ASSERT_NE(OnePath(*read), nullptr);
    const CPathBase& path = *OnePath(*read);
    ASSERT_EQ(path.GetCurveCount(), 1u);
    EXPECT_LE(Count(path, 0).all, c.asWritten * 3 / 2);
    for (const PathSection& section : path.BreakupCurveAtIndex(0))
      for (const double t : {0.0, 0.5, 1.0}) EXPECT_LT(OffCircles(section.first, t, circle), 0.02) << t;
    EXPECT_TRUE(read->reader.skippedValues.empty());
    EXPECT_TRUE(Picture(*read->node).Painted(12, 12));
  }
}

TEST(SVGNonZeroFill, EachGroupIsFlattenedToItsOwnSize) {
  // Two circles that cross, and a square far away: the circles' outline as fine as beside
  // nothing, its sections on the circles.
  const auto far = ReadSvg(
      "<path d=\"M-10 0a10 10 0 1 1 20 0a10 10 0 1 1-20 0zM-2 0a10 10 0 1 1 20 0a10 10 0 1 1-20 0zM100000 0h1v1h-1z\"/>");
  ASSERT_NE(OnePath(*far), nullptr);
  const CPathBase& path = *OnePath(*far);
  ASSERT_EQ(path.GetCurveCount(), 2u);
  const std::vector<std::array<double, 3>> crossing{{0, 0, 10}, {8, 0, 10}};
  std::size_t curved = 0;
  for (const PathSection& section : path.BreakupCurveAtIndex(0)) {
    for (const double t : {0.0, 0.25, 0.5, 0.75, 1.0}) EXPECT_LT(OffCircles(section.first, t, crossing), 0.01) << t;
    if (section.first.size() == 4 && Distance(section.first[1], section.first[0], section.first[3]) > 1e-3) ++curved;
  }
  EXPECT_GE(curved, 4u);
  EXPECT_EQ(Count(path, 1).all, 4u);
  EXPECT_TRUE(far->reader.skippedValues.empty());

  // A row of circles of radius 8, 3 apart, a thousand long: the notches between them, where
  // the arcs of two circles meet, lie on both circles (as far as the arcs come in so far
  // out: up to a fiftieth of a unit off).
  const auto row = ReadSvg("<path d=\"" + svg_fill_drawings::RowOfCircles(1000) + "\"/>");
  ASSERT_NE(OnePath(*row), nullptr);
  ASSERT_EQ(OnePath(*row)->GetCurveCount(), 1u);
  std::size_t notches = 0;
  for (const PathSection& section : OnePath(*row)->BreakupCurveAtIndex(0)) {
    const PointF end = section.first.back();
    const double x = end.x / kPx, y = end.y / kPx;
    // Not the tops of the circles, where their quarters meet.
    if (y < 0.05 || y > 1 || x < 10 || x > 2990) continue;
    // The circles either side of the notch.
    const double left = 3 * std::floor((x - 8) / 3) + 8;
    EXPECT_NEAR(std::hypot(x - left, y - 8), 8, 0.03) << x;
    EXPECT_NEAR(std::hypot(x - left - 3, y - 8), 8, 0.03) << x;
    EXPECT_NEAR(y, 8 - std::sqrt(64 - 2.25), 0.03) << x;
    ++notches;
  }
  EXPECT_GE(notches, 990u);
  EXPECT_TRUE(row->reader.skippedValues.empty());
}

TEST(SVGNonZeroFill, ManySmallFillsAreEachConverted) {
  // Paths of two circles that cross, as glyphs of text made outlines: each the outline of
  // the two, its sections their arcs.
  std::string glyphs;
  for (int i = 0; i < 200; ++i) {
    const std::string x = std::to_string(20 * (i % 20) + 10), y = std::to_string(20 * (i / 20) + 10);
    glyphs += "<path d=\"M" + x + " " + y + "m8 0a8 8 0 1 1-16 0a8 8 0 1 1 16 0zm6 0a8 8 0 1 1-16 0a8 8 0 1 1 16 0z\"/>";
  }
  const auto read = ReadSvg(glyphs);
  ASSERT_NE(read->node, nullptr);
  const auto paths = Paths(*read->node);
  ASSERT_EQ(paths.size(), 200u);
  // (The arcs come in with a piece a hundredth of a unit long where they begin, at some
  // places; it is passed over.)
  for (const CPathBase* path : paths) {
    ASSERT_EQ(path->GetCurveCount(), 1u);
    std::size_t arcs = 0;
    for (const PathSection& section : path->BreakupCurveAtIndex(0)) {
      const std::vector<PointF>& p = section.first;
      if (std::hypot(p.back().x - p.front().x, p.back().y - p.front().y) < 0.05f * kPx) continue;
      ++arcs;
      EXPECT_TRUE(p.size() == 4 && Distance(p[1], p[0], p[3]) > 1e-3);
    }
    EXPECT_EQ(arcs, 8u);
  }
  EXPECT_TRUE(read->reader.skippedValues.empty());
}

// The largest files of many fills that need outlines: every fill comes in as its outline,
// none filled even-odd for want of work.
TEST(SVGNonZeroFill, AFileOfManyGlyphsIsConvertedWhole) {
  // 8,000 glyphs of two crossing circles, 730 KB.
  std::string glyphs;
  for (int i = 0; i < 8000; ++i) {
    const std::string x = std::to_string(30 * (i % 100) + 10), y = std::to_string(30 * (i / 100) + 10);
    glyphs += "<path d=\"M" + x + " " + y + "m8 0a8 8 0 1 1-16 0a8 8 0 1 1 16 0zm6 0a8 8 0 1 1-16 0a8 8 0 1 1 16 0z\"/>";
  }
  const auto many = ReadSvg(glyphs);
  ASSERT_NE(many->node, nullptr);
  const auto paths = Paths(*many->node);
  ASSERT_EQ(paths.size(), 8000u);
  std::size_t curved = 0;
  for (const CPathBase* path : paths) {
    ASSERT_EQ(path->GetCurveCount(), 1u);
    if (LongStraight(*path, 0) == 0 && Count(*path, 0).all - Count(*path, 0).straight >= 8) ++curved;
  }
  EXPECT_EQ(curved, 8000u);
  EXPECT_TRUE(many->reader.skippedValues.empty());
}

TEST(SVGNonZeroFill, AFileOfLongRowsOfCirclesIsConvertedWhole) {
  // 20 paths each a row of 1,000 circles, 790 KB.
  std::string rows;
  for (int j = 0; j < 20; ++j) {
    std::string d;
    for (int i = 0; i < 1000; ++i)
      d += "M" + std::to_string(3 * i) + " " + std::to_string(20 * j + 8) + "a8 8 0 1 0 16 0a8 8 0 1 0-16 0z";
    rows += "<path d=\"" + d + "\"/>";
  }
  const auto read = ReadSvg(rows);
  ASSERT_NE(read->node, nullptr);
  const auto outlines = Paths(*read->node);
  ASSERT_EQ(outlines.size(), 20u);
  for (const CPathBase* path : outlines) {
    ASSERT_EQ(path->GetCurveCount(), 1u);
    EXPECT_EQ(Count(*path, 0).all, 4000u);
    EXPECT_EQ(LongStraight(*path, 0), 0u);
  }
  EXPECT_TRUE(read->reader.skippedValues.empty());
}

TEST(SVGNonZeroFill, RingsOfManyCrossingsAreConverted) {
  // A star polygon of 405 points, each joined to the 202nd on: its middle winds 202 times.
  std::string star;
  for (int i = 0; i < 405; ++i) {
    const double angle = 2 * 3.14159265358979 * (i * 202 % 405) / 405;
    star += std::to_string(50 + 45 * std::cos(angle)) + "," + std::to_string(50 + 45 * std::sin(angle)) + " ";
  }
  const auto read = ReadSvg("<polygon points=\"" + star + "\"/>");
  ASSERT_NE(OnePath(*read), nullptr);
  ASSERT_EQ(OnePath(*read)->GetCurveCount(), 1u);
  // Its points and the corners between them where neighbouring sides cross.
  EXPECT_EQ(Count(*OnePath(*read), 0).all, 810u);
  EXPECT_EQ(Count(*OnePath(*read), 0).straight, 810u);
  EXPECT_TRUE(read->reader.skippedValues.empty());
  EXPECT_TRUE(Picture(*read->node).Painted(50, 50));

  // A polygon of 1,200 corners crossing itself all over: its outline and holes, filled where
  // it winds, away from its sides.
  const std::string points = svg_fill_drawings::TangledPoints(1200);
  const auto tangle = ReadSvg("<polygon points=\"" + points + "\"/>");
  ASSERT_NE(OnePath(*tangle), nullptr);
  EXPECT_GT(OnePath(*tangle)->GetCurveCount(), 100u);
  EXPECT_TRUE(tangle->reader.skippedValues.empty());
  std::vector<PointF> corners;
  std::istringstream in(points);
  for (float x = 0, y = 0; in >> x && in.ignore(1) && in >> y;) corners.push_back({x, y});
  const Picture picture(*tangle->node);
  int wrong = 0;
  for (int i = 0; i < 4000; ++i) {
    const PointF q{float(i % 63) * 1.5873f + 0.31f, float(i / 63) * 1.5625f + 0.47f};
    int winding = 0;
    bool near = false;
    for (std::size_t k = 0; k < corners.size(); ++k) {
      const PointF a = corners[k], b = corners[(k + 1) % corners.size()];
      near = near || Distance(q, a, b) < 0.15;
      if (a.y <= q.y) {
        if (b.y > q.y && (b.x - a.x) * (q.y - a.y) - (q.x - a.x) * (b.y - a.y) > 0) ++winding;
      } else if (b.y <= q.y && (b.x - a.x) * (q.y - a.y) - (q.x - a.x) * (b.y - a.y) < 0) {
        --winding;
      }
    }
    if (!near && picture.Painted(q.x, q.y) != (winding != 0)) ++wrong;
  }
  EXPECT_EQ(wrong, 0);
}

TEST(SVGNonZeroFill, ManyCirclesInOnePathAreConverted) {
  // Circles of radius 8 in 40 rows of 40, 6 apart, each crossing the eight round it: one
  // outline of their arcs.
  std::string grid;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x)
      grid += "M" + std::to_string(6 * x + 16) + " " + std::to_string(6 * y + 8) + "a8 8 0 1 1-16 0a8 8 0 1 1 16 0z";
  const auto circles = ReadSvg("<path d=\"" + grid + "\"/>");
  ASSERT_NE(OnePath(*circles), nullptr);
  ASSERT_EQ(OnePath(*circles)->GetCurveCount(), 1u);
  EXPECT_EQ(LongStraight(*OnePath(*circles), 0), 0u);
  EXPECT_TRUE(circles->reader.skippedValues.empty());

  // 2,000 circles about one centre, the same way round: the disc of the outermost.
  std::string rings;
  for (int i = 0; i < 2000; ++i)
    rings += "M" + std::to_string(1002 + 1 + i * 0.5) + " 1002a" + std::to_string(1 + i * 0.5) + " " + std::to_string(1 + i * 0.5) +
             " 0 1 1 " + std::to_string(-2 * (1 + i * 0.5)) + " 0a" + std::to_string(1 + i * 0.5) + " " +
             std::to_string(1 + i * 0.5) + " 0 1 1 " + std::to_string(2 * (1 + i * 0.5)) + " 0z";
  const auto discs = ReadSvg("<path d=\"" + rings + "\"/>");
  ASSERT_NE(OnePath(*discs), nullptr);
  ASSERT_EQ(OnePath(*discs)->GetCurveCount(), 1u);
  EXPECT_GE(Count(*OnePath(*discs), 0).all - Count(*OnePath(*discs), 0).straight, 4u);
  EXPECT_TRUE(discs->reader.skippedValues.empty());
}

}  // namespace svg_non_zero_fill_test
