/*
 * Reads shapes from attribute lists and checks the outlines they produce. Read passes a fake
 * element and the matching style sheet rules to a shape, which keeps its own attributes as text,
 * resolves its style and names in skipped what it could not use. The extract methods then turn
 * that state into a cardinal record, with one corner flag per point, or a Bezier record, with
 * three points per anchor. Both come out in tenths of a millimetre with the shape's transform and
 * style applied, so reading has to come before extraction.
 */
#include "vectors/SVGShapeObjects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "vectors/SVGUnits.h"
#include "vectors/XmlReader.h"

namespace svg_shape_objects_test {

using namespace KyvSoftware::RorodIdev;
using KyvSoftware::optional;
using KyvSoftware::CommonTypes::PointF;
namespace Xml = KyvSoftware::Xml;

namespace {

// One element whose attributes are served as given, also without a value, which no
// document can hold.
class FakeElement : public Xml::IXmlReader {
 public:
  explicit FakeElement(std::vector<Xml::Attribute> attributes) : m_attributes(std::move(attributes)) {}
  // Starts again from the first attribute, and reports false for an element that has none.
  bool MoveToFirstAttribute() override {
    m_at = 0;
    return !m_attributes.empty();
  }
  // The name is "rect" whichever shape is being read, in line with the name given to the style
  // sheet in Read.
  optional<Xml::ElementName> GetElementName() override { return Xml::ElementName{"", "rect"}; }
  bool IsDefault() override { return false; }
  optional<std::vector<Xml::Attribute>> GetXmlDeclarationAttributes() override { return {}; }
  optional<Xml::Attribute> GetAttribute() override {
    if (m_at >= m_attributes.size()) return {};
    return m_attributes[m_at];
  }
  // Gives nothing, so a shape has to take an attribute's text from GetAttribute.
  optional<std::string> GetValue() override { return {}; }
  // Steps first and compares afterwards: past the last attribute the index equals the count, and
  // GetAttribute then returns nothing.
  bool MoveToNextAttribute() override { return ++m_at < m_attributes.size(); }
  bool MoveToElement() override { return true; }
  std::int32_t Read(Xml::XmlNodeType*) override { return Xml::kXmlNoMore; }
  bool IsEmptyElement() override { return true; }

 private:
  std::vector<Xml::Attribute> m_attributes;
  std::size_t m_at = 0;
};

Xml::Attribute A(const std::string& name, const std::string& value) { return {{"", name}, value}; }
// The value is absent here, which differs from A(name, "") where it is present but empty.
Xml::Attribute Bare(const std::string& name) { return {{"", name}, {}}; }

// The element as a "rect" under the sheet's rules.
template <class Shape>
Shape Read(std::vector<Xml::Attribute> attributes, const std::wstring& sheet = L"", Style inherited = {}) {
  Shape shape;
  // The inherited style goes in before the attributes are read, so that the element's own
  // declarations can replace it.
  shape.style = inherited;
  SVGStyleSheet rules;
  rules.Add(sheet);
  // Matching needs the attributes for the class names, so it must come before they are moved into
  // the reader on the next line.
  const std::vector<SVGDeclaration> matched = rules.Match({"rect", attributes}, {});
  FakeElement reader(std::move(attributes));
  EXPECT_EQ(shape.ReadObjAttribute(&reader, matched), 0);
  return shape;
}

// Drawing units of a user-unit length.
float U(double v) { return static_cast<float>(v * 254.0 / 96.0); }

// Takes drawing units as they are. A coordinate meant in user units has to be wrapped in U first.
PointF P(double x, double y) { return {static_cast<float>(x), static_cast<float>(y)}; }

void ExpectNear(PointF a, PointF b, float tolerance = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
}

std::vector<int> Corners(std::size_t n) { return std::vector<int>(n, 1); }

}  // namespace

TEST(SVGShapeObjects, StyleAttributeWinsOverPresentationAttributesInEitherOrder) {
  for (bool styleFirst : {false, true}) {
    std::vector<Xml::Attribute> attributes{A("x", "1")};
    if (styleFirst) attributes.push_back(A("style", "fill:red"));
    attributes.push_back(A("fill", "blue"));
    if (!styleFirst) attributes.push_back(A("style", "fill:red"));
    const RectObjSVG rect = Read<RectObjSVG>(attributes);
    EXPECT_EQ(rect.style.fill, L"red") << styleFirst;
    EXPECT_EQ(rect.x, L"1");
    // Neither source names a stroke, so this is the rectangle's default.
    EXPECT_EQ(rect.style.stroke, L"none");
  }
  // What the element sets itself wins over what it inherits; the rest is inherited, but
  // opacity and display.
  Style group;
  group.fill = L"green";
  group.strokeWidth = L"3";
  // Opacity applies to the group as a whole; handed down to its children as well, it would count
  // twice.
  group.opacity = L"0.5";
  group.display = L"inline";
  EXPECT_EQ(Read<RectObjSVG>({A("fill", "blue")}, {}, group).style.fill, L"blue");
  EXPECT_EQ(Read<RectObjSVG>({A("style", "fill:blue")}, {}, group).style.fill, L"blue");
  // An explicit "inherit" takes the group's green and not the rectangle's default black.
  const RectObjSVG inheriting = Read<RectObjSVG>({A("fill", "inherit")}, {}, group);
  EXPECT_EQ(inheriting.style.fill, L"green");
  EXPECT_EQ(inheriting.style.strokeWidth, L"3");
  EXPECT_EQ(inheriting.style.opacity, L"");
  EXPECT_EQ(inheriting.style.display, L"");
  // The style attribute wins first and is resolved afterwards, so the result is the group's green
  // and not the red of the attribute it beat.
  EXPECT_EQ(Read<RectObjSVG>({A("fill", "red"), A("style", "fill:inherit")}, {}, group).style.fill, L"green");
  // Attributes the import does not use change nothing.
  EXPECT_EQ(Read<RectObjSVG>({A("id", "r1"), A("xlink:href", "#x"), A("data-z", "1")}).style,
            Read<RectObjSVG>({}).style);
}

TEST(SVGShapeObjects, RulesReplaceAttributesAndTheStyleAttributeReplacesRules) {
  // The names a, a1 and a10 begin alike on purpose: comparing only the start of a name would give
  // the first two cases a green stroke. The last rule checks that one selector in a list is
  // enough.
  const std::wstring sheet = L".a{fill:red} .a10{stroke:green} rect.a1{stroke-width:3} .c, .a{fill-opacity:0.5}";
  const struct {
    const char* classes;
    const wchar_t* fill;
    const wchar_t* stroke;
    const wchar_t* width;
    const wchar_t* opacity;
  } cases[] = {
      {"a", L"red", L"none", L"", L"0.5"},     // not ".a10"
      {"a1", L"black", L"none", L"3", L""},   // not ".a10"
      {"zz a", L"red", L"none", L"", L"0.5"},
      {"zz", L"black", L"none", L"", L""},
  };
  for (const auto& c : cases) {
    // In the third case "zz a" is two classes, of which only the second has rules. An empty
    // expected text means that the property was left unset.
    const RectObjSVG rect = Read<RectObjSVG>({A("class", c.classes)}, sheet);
    EXPECT_EQ(rect.style.fill, c.fill) << c.classes;
    EXPECT_EQ(rect.style.stroke, c.stroke) << c.classes;
    EXPECT_EQ(rect.style.strokeWidth, c.width) << c.classes;
    EXPECT_EQ(rect.style.fillOpacity, c.opacity) << c.classes;
  }
  // A rule wins over the presentation attribute, the "style" attribute over both, in any
  // order, and an important rule over all.
  EXPECT_EQ(Read<RectObjSVG>({A("fill", "blue"), A("class", "a")}, sheet).style.fill, L"red");
  EXPECT_EQ(Read<RectObjSVG>({A("style", "fill:blue"), A("class", "a")}, sheet).style.fill, L"blue");
  EXPECT_EQ(Read<RectObjSVG>({A("class", "a"), A("style", "fill:blue")}, sheet).style.fill, L"blue");
  EXPECT_EQ(Read<RectObjSVG>({A("class", "a"), A("style", "fill:blue")}, L".a{fill:red!important}").style.fill,
            L"red");
  // Attributes with a prefix belong to other vocabularies.
  EXPECT_EQ(Read<RectObjSVG>({{{"inkscape", "fill"}, std::string("red")}}).style.fill, L"black");
}

TEST(SVGShapeObjects, AttributesWithoutValueThrowTheirMessages) {
  const struct {
    Xml::Attribute attribute;
    const char* message;
  } cases[] = {
      {Bare("transform"), "Couldn't read svg transform - there is no value for the transform attribute."},
      {Bare("style"), "Couldn't read svg style - there is no value for the style attribute."},
      {Bare("class"), "Couldn't read svg class - there is no value for the class attribute."},
      {Bare("unknown"), "Couldn't read svg attribute - there is no value for the attribute."},
  };
  for (const auto& c : cases) {
    RectObjSVG rect;
    FakeElement reader({A("x", "5"), c.attribute});
    try {
      // Called directly and not through Read, which expects a return value of 0.
      rect.ReadObjAttribute(&reader, {});
      ADD_FAILURE() << c.message;
    } catch (const SVGReaderException& e) {
      EXPECT_EQ(e.place, "CObjSVG::ReadObjAttribute()");
      EXPECT_EQ(e.message, c.message);
    }
    EXPECT_EQ(rect.x, L"5");  // taken before the failing one
  }
  // A transform that does not parse is none, as SVG has it: not a failed reading.
  const RectObjSVG rect = Read<RectObjSVG>({A("transform", "scale(2) translate()")});
  // The list is dropped whole: scale(2) could be read by itself, but the bad translate() after it
  // leaves the matrix at its default.
  EXPECT_EQ(rect.matrix, CMatrix3x3());
  EXPECT_EQ(rect.skipped, (std::vector<std::wstring>{L"transform: scale(2) translate()"}));
  // An own attribute without a value is an empty text, read later as 0.
  const CircleObjSVG circle = Read<CircleObjSVG>({Bare("r"), A("cx", "4")});
  EXPECT_EQ(circle.r, L"");
  // A radius of 0 still gives an outline, made of four points.
  EXPECT_EQ(circle.ExtractTransformedCardinalCurveData()->points.size(), 4u);
}

TEST(SVGShapeObjects, DefaultStylesPerShape) {
  const LineObjSVG line = Read<LineObjSVG>({A("x1", "0"), A("y1", "0"), A("x2", "1"), A("y2", "1")});
  // This default comes to 40 drawing units once it is applied to a record.
  EXPECT_EQ(line.style.strokeWidth, L"4mm");
  EXPECT_EQ(line.style.stroke, L"");
  EXPECT_EQ(line.style.fill, L"");
  const PolylineObjSVG polyline = Read<PolylineObjSVG>({});
  // An empty fill would be read as black when the style reaches a record, so a polyline has to say
  // "none" itself.
  EXPECT_EQ(polyline.style.fill, L"none");
  EXPECT_EQ(polyline.style.strokeWidth, L"4mm");
  EXPECT_EQ(polyline.style.stroke, L"");
  for (const Style& s : {Read<CircleObjSVG>({}).style, Read<EllipseObjSVG>({}).style,
                         Read<PolygonObjSVG>({}).style, Read<RectObjSVG>({}).style}) {
    // The closed shapes are filled and have no line, so their stroke width can stay empty.
    EXPECT_EQ(s.stroke, L"none");
    EXPECT_EQ(s.fill, L"black");
    EXPECT_EQ(s.strokeWidth, L"");
  }
}

TEST(SVGShapeObjects, PointsComeInPairsAtSpacesAndCommas) {
  const struct {
    const char* text;
    std::vector<PointF> points;
  } cases[] = {
      {"0,0 10,0 10,10", {P(0, 0), P(U(10), 0), P(U(10), U(10))}},
      {"0,0 10", {P(0, 0)}},
      {"  1 , 2  ", {P(U(1), U(2))}},
      {"0,0\n10,10", {P(0, 0), P(U(10), U(10))}},  // every SVG white space separates
      {"0,0\t10,10\r\n", {P(0, 0), P(U(10), U(10))}},
      {"", {}},
      {"0,0 10,x 20,20", {P(0, 0)}},  // drawn up to the first error
  };
  for (const auto& c : cases) {
    const PolygonObjSVG polygon = Read<PolygonObjSVG>({A("points", c.text)});
    // Points are stored in drawing units already. In "0,0 10" the 10 has no partner and is
    // dropped; in "0,0 10,x 20,20" the pair after the error is lost too, although it could be
    // read.
    EXPECT_EQ(polygon.points, c.points) << c.text;
  }
  EXPECT_TRUE(Read<PolygonObjSVG>({A("points", "0,0 1,1")}).skipped.empty());
  // The whole attribute text is named, including the part that was used.
  EXPECT_EQ(Read<PolygonObjSVG>({A("points", "0,0 10,x 20,20")}).skipped,
            (std::vector<std::wstring>{L"points: 0,0 10,x 20,20"}));
}

TEST(SVGShapeObjects, UnreadableValuesTakeTheirInitialValueAndAreNamed) {
  // The values fail for different reasons: a keyword that is no length, a negative width, and a
  // height beyond single precision. The good y between them must survive.
  const RectObjSVG rect = Read<RectObjSVG>({A("x", "inherit"), A("y", "3"), A("width", "-4"), A("height", "1e99"),
                                            A("rx", "auto"), A("fill", "bluish"), A("transform", "rotate(\r)")});
  EXPECT_EQ(rect.x, L"");
  EXPECT_EQ(rect.y, L"3");
  EXPECT_EQ(rect.width, L"");
  EXPECT_EQ(rect.height, L"");
  // "auto" is a valid radius, so it ends up empty like the others but is missing from the skipped
  // list below.
  EXPECT_EQ(rect.rx, L"");
  EXPECT_EQ(rect.style.fill, L"black");
  EXPECT_EQ(rect.matrix, CMatrix3x3());
  // The entries follow the order in which the attributes were read.
  EXPECT_EQ(rect.skipped, (std::vector<std::wstring>{L"x: inherit", L"width: -4", L"height: 1e99", L"fill: bluish",
                                                     L"transform: rotate(\r)"}));
  // A carriage return inside a transform separates like any white space.
  const RectObjSVG turned = Read<RectObjSVG>({A("transform", "translate(10,\r\n20)\rscale(2)")});
  EXPECT_TRUE(turned.skipped.empty());
  EXPECT_FLOAT_EQ(turned.matrix[0], 2);
  // Entry 5 is the vertical shift, 20 user units or about 52.92. The scale stands to the right of
  // the translation, so it does not double the shift.
  EXPECT_NEAR(turned.matrix[5], 20 * 254.0 / 96, 1e-4);
}

TEST(SVGShapeObjects, LineAndPolyOutlinesInBothKinds) {
  // Missing ends read as 0, and a line without length still yields both of its points.
  const LineObjSVG empty = Read<LineObjSVG>({});
  const auto line = empty.ExtractTransformedCardinalCurveData();
  EXPECT_EQ(line->points, (std::vector<PointF>{P(0, 0), P(0, 0)}));
  EXPECT_EQ(line->cornerFlags, Corners(2));
  EXPECT_EQ(line->lineColour, 0xFF000000u);  // an empty stroke reads as opaque black
  // The default width of 4mm.
  EXPECT_FLOAT_EQ(line->lineWidth, 40);
  EXPECT_EQ(empty.ExtractTransformedKyvBezierCurveData()->points.size(), 6u);

  const struct {
    const char* points;
    bool polygon;
    std::size_t cardinal;
    std::size_t triples;
  } cases[] = {
      {"0,0 10,0 10,10", true, 4, 4},     {"0,0 10,0 10,10 0,0", true, 4, 4}, {"5,5", true, 1, 1},
      {"0,0 10,0 10,10", false, 3, 3},    {"", false, 0, 0},
  };
  // A polygon gets its first point again at the end unless it is there already: three points
  // become four, while the four of the second case stay four. A single point is not repeated, and
  // a polyline stays as given.
  for (const auto& c : cases) {
    std::unique_ptr<CCardinalPathData> cardinal;
    std::unique_ptr<CKyvBezierPathData> bezier;
    if (c.polygon) {
      const PolygonObjSVG shape = Read<PolygonObjSVG>({A("points", c.points)});
      cardinal = shape.ExtractTransformedCardinalCurveData();
      bezier = shape.ExtractTransformedKyvBezierCurveData();
    } else {
      const PolylineObjSVG shape = Read<PolylineObjSVG>({A("points", c.points)});
      cardinal = shape.ExtractTransformedCardinalCurveData();
      bezier = shape.ExtractTransformedKyvBezierCurveData();
    }
    EXPECT_EQ(cardinal->points.size(), c.cardinal) << c.points;
    EXPECT_EQ(cardinal->cornerFlags, Corners(c.cardinal)) << c.points;
    // Three points per anchor, with the corner in the middle of its two handles.
    ASSERT_EQ(bezier->points.size(), 3 * c.triples) << c.points;
    for (std::size_t i = 0; i < bezier->states.size(); ++i)
      EXPECT_EQ(bezier->states[i], i % 3 == 1 ? StatesBezierPoint::Corner : StatesBezierPoint::Handle);
    if (c.polygon && c.cardinal > 1) {
      EXPECT_EQ(cardinal->points.front(), cardinal->points.back());
      // The last anchor is the last entry but one: with four triples, index 10 of 12.
      EXPECT_EQ(bezier->points[1], bezier->points[bezier->points.size() - 2]);
    }
  }
}

TEST(SVGShapeObjects, RectanglesPlainAndRounded) {
  const struct {
    std::vector<Xml::Attribute> attributes;
    bool rounded;
    double rx, ry;
  } cases[] = {
      {{A("width", "40mm"), A("height", "20mm")}, false, 0, 0},
      {{A("width", "40mm"), A("height", "20mm"), A("rx", "0"), A("ry", "0")}, false, 0, 0},
      {{A("width", "40mm"), A("height", "20mm"), A("rx", "5mm")}, true, 50, 50},
      {{A("width", "40mm"), A("height", "20mm"), A("ry", "5mm")}, true, 50, 50},
      {{A("width", "4mm"), A("height", "20mm"), A("rx", "3mm")}, true, 20, 30},
      {{A("width", "0"), A("height", "20mm"), A("rx", "3mm")}, false, 0, 0},  // limited to 0: plain
  };
  // A single given radius also serves for the other axis, and only then is the limit of half a
  // side applied. With a width of 4mm and rx of 3mm, rx is cut to 20, but ry takes the 30 and
  // keeps it, as half the height is 100.
  for (const auto& c : cases) {
    const RectObjSVG rect = Read<RectObjSVG>(c.attributes);
    const auto cardinal = rect.ExtractTransformedCardinalCurveData();
    const auto bezier = rect.ExtractTransformedKyvBezierCurveData();
    ASSERT_FALSE(cardinal->points.empty());
    // Matters most for the zero width, where a radius limited to 0 must not leave a point that is
    // not a number.
    for (const PointF& p : cardinal->points) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    if (!c.rounded) {
      // The four corners and the first one again, hence 15 points as triples.
      EXPECT_EQ(cardinal->points.size(), 5u);
      EXPECT_EQ(cardinal->cornerFlags, Corners(5));
      EXPECT_EQ(bezier->points.size(), 15u);
      EXPECT_EQ(cardinal->points.front(), cardinal->points.back());
      continue;
    }
    const float rx = static_cast<float>(c.rx), ry = static_cast<float>(c.ry);
    // The cardinal outline starts after the top-left corner and its last arc ends there.
    ExpectNear(cardinal->points.front(), P(rx, 0));
    ExpectNear(cardinal->points.back(), P(rx, 0));
    // Triples: nine smooth anchors, the first the top end of the left side.
    ASSERT_EQ(bezier->points.size(), 27u);
    // The triples begin with the top-left arc, from the left side at (0, ry) to the top side at
    // (rx, 0), so their start differs from that of the cardinal outline. Four arcs have eight
    // ends, and the repeated first one makes nine anchors.
    ExpectNear(bezier->points[1], P(0, ry));
    ExpectNear(bezier->points[4], P(rx, 0));
    ExpectNear(bezier->points[25], P(0, ry));
    for (std::size_t i = 1; i < 27; i += 3) EXPECT_EQ(bezier->states[i], StatesBezierPoint::Smooth);
  }
}

TEST(SVGShapeObjects, CirclesAndEllipses) {
  // In drawing units the centre is (100, 200) and the radius 10.
  const CircleObjSVG circle = Read<CircleObjSVG>({A("cx", "10mm"), A("cy", "20mm"), A("r", "1mm")});
  const auto points = circle.ExtractTransformedCardinalCurveData();
  // 26 sections need 27 samples, as the start is sampled again at the full turn. Sampling begins
  // at the rightmost point, (110, 200).
  ASSERT_EQ(points->points.size(), 27u);
  EXPECT_EQ(points->points.front(), P(110, 200));
  EXPECT_EQ(points->points.back(), P(110, 200));
  // The last sample, at a full turn, meets the first exactly, also on the axis where the
  // sine of a full turn would leave it off: the outline is closed.
  for (const auto& outline : {Read<CircleObjSVG>({A("r", "1mm")}).ExtractTransformedCardinalCurveData(),
                              Read<EllipseObjSVG>({A("rx", "2mm"), A("ry", "1mm")}).ExtractTransformedCardinalCurveData(),
                              Read<RectObjSVG>({A("x", "-1"), A("width", "2"), A("height", "1"), A("rx", "1")})
                                  .ExtractTransformedCardinalCurveData()})
    EXPECT_EQ(outline->points.back(), outline->points.front());
  EXPECT_EQ(points->cornerFlags.front(), 1);
  EXPECT_EQ(points->cornerFlags.back(), 1);
  // Of the 27 samples only the two ends are corners, which leaves 25 curve points.
  EXPECT_EQ(std::count(points->cornerFlags.begin(), points->cornerFlags.end(), 0), 25);

  const auto triples = circle.ExtractTransformedKyvBezierCurveData();
  ASSERT_EQ(triples->points.size(), 15u);
  // Left, top, right, bottom and left again; y grows downwards, so 190 is the top.
  const PointF anchors[] = {P(90, 200), P(100, 190), P(110, 200), P(100, 210), P(90, 200)};
  for (int k = 0; k < 5; ++k) EXPECT_EQ(triples->points[3 * k + 1], anchors[k]) << k;
  // A handle reaches about 0.5523 of the radius from its anchor, the usual factor for drawing a
  // quarter circle with one cubic. From the left anchor it goes up to about 194.48, and from the
  // top anchor, in the next check, right to about 105.52.
  EXPECT_FLOAT_EQ(triples->points[2].y, 200 - 0.5522848f * 10);
  EXPECT_FLOAT_EQ(triples->points[5].x, 100 + 0.5522848f * 10);

  // Without a radius the outline is four copies of the centre, and not empty as it is for the flat
  // ellipse below.
  EXPECT_EQ(Read<CircleObjSVG>({A("cx", "1mm"), A("cy", "1mm")}).ExtractTransformedCardinalCurveData()->points,
            std::vector<PointF>(4, P(10, 10)));
  const EllipseObjSVG ellipse = Read<EllipseObjSVG>({A("rx", "10mm"), A("ry", "1mm")});
  EXPECT_EQ(ellipse.ExtractTransformedCardinalCurveData()->points.size(), 27u);  // 26 sections
  // Index 7 is the third anchor, the right end of the ellipse.
  EXPECT_EQ(ellipse.ExtractTransformedKyvBezierCurveData()->points[7], P(100, 0));
  // Without a horizontal radius there is no outline.
  const EllipseObjSVG flat = Read<EllipseObjSVG>({A("rx", "0"), A("ry", "1mm")});
  EXPECT_TRUE(flat.ExtractTransformedCardinalCurveData()->points.empty());
  EXPECT_TRUE(flat.ExtractTransformedKyvBezierCurveData()->points.empty());
}

TEST(SVGShapeObjects, OwnTransformAndStyleReachEveryPoint) {
  const LineObjSVG line = Read<LineObjSVG>({A("x2", "1mm"), A("transform", "translate(2mm, 3mm) scale(2)"),
                                            A("stroke", "#ff0000"), A("stroke-width", "1mm")});
  const auto cardinal = line.ExtractTransformedCardinalCurveData();
  // The end at 10 is scaled to 20 and then moved by (20, 30), giving (40, 30). In the other order
  // the shift would be doubled as well.
  EXPECT_EQ(cardinal->points, (std::vector<PointF>{P(20, 30), P(40, 30)}));
  EXPECT_EQ(cardinal->lineColour, 0xFFFF0000u);
  const auto bezier = line.ExtractTransformedKyvBezierCurveData();
  // On a straight line the handles lie on their anchors, so both ends appear three times.
  EXPECT_EQ(bezier->points, (std::vector<PointF>{P(20, 30), P(20, 30), P(20, 30), P(40, 30), P(40, 30), P(40, 30)}));
}

TEST(SVGShapeObjects, CoordinatesBeyondSinglePrecision) {
  // A coordinate that no point holds does not read: it takes its initial value.
  const RectObjSVG rect = Read<RectObjSVG>({A("x", "1e39"), A("width", "10")});
  EXPECT_EQ(rect.skipped, (std::vector<std::wstring>{L"x: 1e39"}));
  // Only x is lost: the rectangle is still drawn, starting from 0.
  EXPECT_EQ(rect.ExtractTransformedCardinalCurveData()->points.front(), P(0, 0));
  const PolygonObjSVG polygon = Read<PolygonObjSVG>({A("points", "0,0 1e39,0")});
  // The pair with the oversized number ends the list, as unreadable text does.
  EXPECT_EQ(polygon.points, (std::vector<PointF>{P(0, 0)}));
  // One that its transform takes beyond fails the reading.
  const RectObjSVG huge = Read<RectObjSVG>({A("width", "1e30"), A("transform", "scale(1e30)")});
  // Both numbers fit by themselves, so reading succeeds. Their product of about 1e60 is beyond
  // single precision, and this shows only when the points are transformed, so the exception comes
  // from the extraction.
  EXPECT_THROW(huge.ExtractTransformedCardinalCurveData(), SVGReaderException);
  EXPECT_THROW(huge.ExtractTransformedKyvBezierCurveData(), SVGReaderException);
}

}  // namespace svg_shape_objects_test
