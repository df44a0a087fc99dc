/*
 * Turns the attributes of SVG's basic shapes into outline records for drawing, in two forms:
 * cardinal records hold points with corner flags, Bezier records hold handle-anchor-handle
 * triples. ReadObjAttribute comes first: it offers each attribute to the shape, settles the style
 * and the matrix, and notes in skipped the values it passes over. Lengths stay as text until an
 * Extract method turns them into numbers, because percentages need the viewport, so the viewport
 * must be set by then. Both Extract methods of a shape build its outline in its own coordinates
 * and end in Finish, which applies style, line and matrix.
 */
#include "vectors/SVGShapeObjects.h"

#include <cmath>
#include <utility>

#include "fundamentals/StringUtils.h"
#include "fundamentals/TextEncoding.h"
#include "maths/Angles.h"
#include "vectors/SVGPathNodes.h"
#include "vectors/SVGUnits.h"

namespace KyvSoftware::RorodIdev {

namespace {

using CommonTypes::PointF;
using CommonTypes::SizeF;

constexpr const char* kReadPlace = "CObjSVG::ReadObjAttribute()";
using Maths::kPi;
// Shared by all sampled arcs here, so circles, ellipses, rounded corners and dots are sampled with
// the same step.
constexpr double kArcStep = 2.5;
// Values of cornerFlags, which runs parallel to the points of a cardinal record: whoever adds a
// point must add its flag too.
constexpr int kCorner = 1;
constexpr int kCurve = 0;
constexpr StatesBezierPoint kHandle = StatesBezierPoint::Handle;
constexpr StatesBezierPoint kCornerAnchor = StatesBezierPoint::Corner;
constexpr StatesBezierPoint kSmoothAnchor = StatesBezierPoint::Smooth;

// Attribute texts are read as numbers only when the outline is made; the reading keeps
// only texts that read. A percentage is one of reference.
double Number(const std::wstring& text, double reference) {
  // An attribute that is absent or was reset counts as 0. For a percentage the measurement is the
  // bare figure, so "50%" of a reference of 200 gives 50 * 200 / 100 = 100.
  if (text.empty()) return 0;
  const double value = SVG_GetMeasurementAsTenthMM(text);
  return IsPercentage(text) ? value * reference / 100 : value;
}

// A text to name what was passed over, cut short.
std::wstring Shown(const std::wstring& value) {
  constexpr std::size_t kShown = 24;
  return value.size() > kShown ? value.substr(0, kShown) + L"..." : value;
}

// Horizontal lengths take percentages of the viewport's width, vertical ones of its
// height, others of its normalised diagonal.
double X(const CObjSVG& object, const std::wstring& text) { return Number(text, object.viewport.width); }
double Y(const CObjSVG& object, const std::wstring& text) { return Number(text, object.viewport.height); }
// Serves the circle's radius and the stroke width, which belong to neither axis.
double Other(const CObjSVG& object, const std::wstring& text) {
  return Number(text, NormalisedDiagonal(object.viewport.width, object.viewport.height));
}

// Outlines are computed in double and narrowed here. A value too large for float ends up infinite,
// which Finish then turns into an exception.
PointF Point(double x, double y) { return {static_cast<float>(x), static_cast<float>(y)}; }

// The generic word "attribute" is not doubled in the message, while "style" gives "no value for
// the style attribute".
[[noreturn]] void ThrowNoValue(const char* what) {
  const std::string attribute = std::string(what) == "attribute" ? "attribute" : std::string(what) + " attribute";
  throw SVGReaderException{kReadPlace,
                           std::string("Couldn't read svg ") + what + " - there is no value for the " + attribute + "."};
}

// Points that single precision cannot hold would poison every later measure of the
// drawing, so such a shape fails the reading.
template <class Record>
std::unique_ptr<Record> Finish(std::unique_ptr<Record> record, const CObjSVG& object) {
  // The line comes after the style so that its width, and the transparent colour it sets for a
  // zero width, have the last word.
  record->ApplyStyle(object.style);
  object.ApplyLine(*record);
  record->ApplyMatrixTransformOnPoints(object.matrix);
  // Checked after the transform, since a matrix can push coordinates that were finite before it
  // out of range.
  for (const PointF& p : record->points) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y))
      throw SVGReaderException{"CObjSVG", "The shape's coordinates are beyond the drawing's range."};
  }
  return record;
}

// Points and states grow together by three, so an anchor stands at index 1, 4, 7 and so on, with
// its incoming handle before it and its outgoing handle after it.
void AddTriple(CKyvBezierPathData& record, PointF in, PointF anchor, PointF out, StatesBezierPoint state) {
  record.points.insert(record.points.end(), {in, anchor, out});
  record.states.insert(record.states.end(), {kHandle, state, kHandle});
}

// Both handles lie on the anchor, so the stretch between two such corners is a straight line.
void AddCornerTriple(CKyvBezierPathData& record, PointF p) { AddTriple(record, p, p, p, kCornerAnchor); }

// Sampled arc points: the ends are corners, the rest curve points.
void AddArc(CCardinalPathData& record, const std::vector<PointF>& arc) {
  // Five samples get the flags 1, 0, 0, 0, 1. The corners at the ends keep the curve from running
  // on into whatever is joined to it.
  for (std::size_t i = 0; i < arc.size(); ++i) {
    record.points.push_back(arc[i]);
    record.cornerFlags.push_back(i == 0 || i + 1 == arc.size() ? kCorner : kCurve);
  }
}

// A closed outline whose last sample meets its first only up to rounding ends exactly on
// it: the node maker tells a closed path, and so its fill, by that.
void CloseExactly(CCardinalPathData& record) {
  // Overwrites the last point instead of adding one, so the flags still match. It suits only
  // outlines that already come back to their start.
  if (!record.points.empty()) record.points.back() = record.points.front();
}

void AddCorner(CCardinalPathData& record, double x, double y) {
  record.points.push_back(Point(x, y));
  record.cornerFlags.push_back(kCorner);
}

// A coordinate list up to its first piece that is no number; false when pieces were left.
bool ParsePoints(const std::wstring& value, std::vector<PointF>& points) {
  const std::vector<std::wstring> pieces = Tokenize(value, L" ,\t\n\r\f", false);
  points.clear();
  std::size_t i = 0;
  // Takes whole pairs only. "0,0 10,10 5" gives two points and stops with i at 4 of 5 pieces,
  // hence false; an unreadable number stops it at its pair, and the points before that are kept.
  for (; i + 1 < pieces.size(); i += 2) {
    const optional<double> x = ReadableLength(pieces[i]), y = ReadableLength(pieces[i + 1]);
    if (!x || !y) break;
    points.push_back(Point(*x, *y));
  }
  return i == pieces.size();
}

// Runs on the style after inheritance, so a default never replaces a value that the element or its
// surroundings gave, not even an explicit "0" or "none".
void FillIfEmpty(std::wstring& field, const wchar_t* value) {
  if (field.empty()) field = value;
}

// A shape that encloses an area: filled black, no outline, unless set.
void AreaDefaults(Style& style) {
  FillIfEmpty(style.stroke, L"none");
  FillIfEmpty(style.fill, L"black");
}

std::unique_ptr<CCardinalPathData> CornerRecord(const std::vector<PointF>& points) {
  auto record = std::make_unique<CCardinalPathData>();
  record->points = points;
  record->cornerFlags.assign(points.size(), kCorner);
  return record;
}

std::unique_ptr<CKyvBezierPathData> CornerTriples(const std::vector<PointF>& points) {
  auto record = std::make_unique<CKyvBezierPathData>();
  for (const PointF& p : points) AddCornerTriple(*record, p);
  return record;
}

// Takes the full width and height, so callers that hold radii pass them doubled.
std::unique_ptr<CKyvBezierPathData> EllipseTriples(float width, float height, PointF centre) {
  auto record = std::make_unique<CKyvBezierPathData>();
  CreateBezierCurveOfEllipse({width, height}, centre, record->points, record->states);
  return record;
}

}  // namespace

// On entry, style must hold the computed style the shape inherits from; on return it holds the
// shape's own. Matched rules must come with all normal ones before the important ones, as the
// loops below split the list at the first important rule.
std::int32_t CObjSVG::ReadObjAttribute(Xml::IXmlReader* reader, const std::vector<SVGDeclaration>& matchedRules) {
  // Kept until all attributes are read, so that the place of "style" in the tag has no influence
  // on what overrides what.
  optional<std::string> styleText;
  Style own;
  for (const Xml::Attribute& attribute : ReadAttributes(reader)) {
    // Attributes of other vocabularies (an editor's own, "xlink:") are none of the shape's.
    if (!attribute.name.prefix.empty()) continue;
    const std::string& name = attribute.name.localName;
    // The shape is asked before any test for a value, so its own attributes may lack one and then
    // count as empty, whereas the attributes handled below throw.
    if (AssignObjSpecificAttribute(name, attribute.value)) continue;
    const bool hasValue = attribute.value.has_value();
    if (name == "transform") {
      if (!hasValue) ThrowNoValue("transform");
      // A list that does not read is no transform at all, as SVG has it.
      CMatrix3x3 parsed;
      // Stays false both when the parser says no and when it throws. The list is read into a
      // separate matrix, so a half-read one never touches the shape's.
      bool read = false;
      try {
        read = ParseTransform(parsed, *attribute.value);
      } catch (const SVGReaderException&) {
      }
      if (read)
        matrix = parsed;
      else
        skipped.push_back(L"transform: " + Shown(Utf8ToUtf16(*attribute.value)));
    } else if (name == "style") {
      if (!hasValue) ThrowNoValue("style");
      styleText = attribute.value;
    } else if (name == "class") {
      // The rules a class selects come matched.
      if (!hasValue) ThrowNoValue("class");
    } else {
      if (!hasValue) ThrowNoValue("attribute");
      // The flag is false for presentation attributes and true for rules and "style" text, which
      // tells ProcessStyleInfo the two kinds of source apart.
      own.ProcessStyleInfo(name, *attribute.value, false, &skipped);
    }
  }
  // Sources are applied from weakest to strongest: presentation attributes, normal rules, the
  // "style" text, important rules. With two normal rules and one important one, the first loop
  // stops at index 2, the "style" text follows, and the last loop goes on from 2.
  std::size_t important = 0;
  for (; important < matchedRules.size() && !matchedRules[important].important; ++important)
    own.ProcessStyleInfo(matchedRules[important].name, matchedRules[important].value, true, &skipped);
  if (styleText) own.ProcessStyleInfo(*styleText, true, &skipped);
  for (; important < matchedRules.size(); ++important)
    own.ProcessStyleInfo(matchedRules[important].name, matchedRules[important].value, true, &skipped);
  // The CSS property takes the place of the matrix from the "transform" attribute and is not
  // multiplied with it. If it does not parse, the attribute's matrix stays.
  if (!own.transform.empty()) {
    CMatrix3x3 parsed;
    if (ParseCSSTransform(parsed, own.transform)) matrix = parsed;
  }
  // The order matters: inheritance fills what the element left open, and only then do the shape's
  // defaults fill what is still empty. Defaults set earlier would block inherited values.
  own.InheritFrom(style);
  style = std::move(own);
  ApplyDefaultStyleIfNotPresent();
  return 0;
}

float CObjSVG::LineWidth() const { return static_cast<float>(Other(*this, style.strokeWidth)); }

namespace {

template <class Record>
void LineOf(const CObjSVG& object, Record& record) {
  // A width that was given but is not above 0 means no line, so the colour becomes transparent.
  // With no width given, the record gets 0 and keeps its colour. The negated test also catches
  // NaN.
  record.lineWidth = object.LineWidth();
  if (!object.style.strokeWidth.empty() && !(record.lineWidth > 0)) record.lineColour = ColorTransparent;
}

}  // namespace

// One overload per record type lets the templates Finish and AddDot call ApplyLine without knowing
// which form they build.
void CObjSVG::ApplyLine(CCardinalPathData& record) const { LineOf(*this, record); }
void CObjSVG::ApplyLine(CKyvBezierPathData& record) const { LineOf(*this, record); }

namespace {

// Centred on the origin, so that AddDot can turn, scale and skew the disc about its centre before
// moving it into place. The overload for Bezier records makes the same disc from an ellipse's
// triples.
void MakeDisc(float diameter, CCardinalPathData& record) {
  std::vector<PointF> points;
  MakeCircle(0, 0, diameter / 2, 0, 2 * kPi, points, kArcStep);
  AddArc(record, points);
  CloseExactly(record);
}
void MakeDisc(float diameter, CKyvBezierPathData& record) {
  CreateBezierCurveOfEllipse({diameter, diameter}, {0, 0}, record.points, record.states);
}

// A line of no length still shows its round caps, so it is replaced by a filled disc as wide as
// the line. Nothing is added for an invisible line or for another cap.
template <class Record>
void AddDot(const CObjSVG& object, PointF centre, bool transformed, std::vector<Record>& dots, bool& squareLeftOut) {
  // Serves only to find the colour and width the shape's line would really have, including the
  // transparency of a zero width.
  Record line;
  line.lineColour = object.style.LineColour();
  object.ApplyLine(line);
  // The top byte of the colour is its alpha. The width needs its own test, because a line with no
  // width given keeps its colour but has width 0.
  if ((line.lineColour >> 24) == 0 || !(line.lineWidth > 0)) return;
  const Style::LineCap cap = object.style.Cap();
  // Square caps are reported and not drawn. The flag is set but never cleared here, so a caller
  // can collect it over several dots.
  if (cap == Style::LineCap::Square) squareLeftOut = true;
  if (cap != Style::LineCap::Round) return;
  Record dot;
  MakeDisc(line.lineWidth, dot);
  // The disc is the line's ink, hence its fill takes the line's colour. An outline of its own
  // would make it wider than the line.
  dot.fillColour = line.lineColour;
  dot.lineColour = ColorTransparent;
  dot.lineWidth = line.lineWidth;
  dot.roundCapDot = true;
  // Round under the element's transform, as its line is: only that transform's turning,
  // scaling and skewing, for the centre is where it stands.
  CMatrix3x3 place = CMatrix3x3::MakeTranslation(centre.x, centre.y);
  if (transformed) {
    CMatrix3x3 linear = object.matrix;
    // Elements 2 and 5 are the translation. It is dropped because the centre already includes it:
    // with a scale of 2 and the centre at (10, 0), the disc's point (1, 0) goes to (2, 0) and then
    // to (12, 0).
    linear[2] = linear[5] = 0;
    place = place * linear;
  }
  dot.ApplyMatrixTransformOnPoints(place);
  dots.push_back(std::move(dot));
}

}  // namespace

// When transformed is true, the centre must already have gone through the shape's matrix, as only
// the disc's form is transformed here.
void CObjSVG::AddZeroLengthDot(PointF centre, bool transformed, std::vector<CCardinalPathData>& dots,
                               bool& squareLeftOut) const {
  AddDot(*this, centre, transformed, dots, squareLeftOut);
}
void CObjSVG::AddZeroLengthDot(PointF centre, bool transformed, std::vector<CKyvBezierPathData>& dots,
                               bool& squareLeftOut) const {
  AddDot(*this, centre, transformed, dots, squareLeftOut);
}

// Adds the checks on lengths to the shape's own overload, which merely stores text. False means
// that the name is not the shape's, and the caller then tries it as transform, style or a
// property.
bool CObjSVG::AssignObjSpecificAttribute(const std::string& name, const optional<std::string>& value) {
  const std::wstring wideName = Utf8ToUtf16(name);
  const std::wstring text = value.has_value() ? Utf8ToUtf16(*value) : std::wstring();
  if (!AssignObjSpecificAttribute(wideName, text)) return false;
  // Every own attribute but the point lists and path data is a length; one that does not
  // read (or is negative where SVG forbids it) takes its initial value, 0. "auto" is that
  // value for the radii.
  if (wideName == L"points" || wideName == L"d" || text.empty()) return true;
  const optional<double> length = ReadableLength(text);
  // Sizes and radii may not be negative, positions may: x="-5" is kept, while width="-5" is
  // cleared and noted as "width: -5".
  const bool sized = wideName == L"width" || wideName == L"height" || wideName == L"r" || wideName == L"rx" ||
                     wideName == L"ry";
  if (!length || (sized && *length < 0)) {
    AssignObjSpecificAttribute(wideName, std::wstring());
    if (text != L"auto" || !(wideName == L"rx" || wideName == L"ry")) skipped.push_back(wideName + L": " + Shown(text));
  }
  return true;
}

// Replaces the contents of both vectors. The triples start at index 0 for the left anchor, 3 for
// the top, 6 for the right, 9 for the bottom and 12 for the left again. The rounded rectangle
// picks its corners by these indices, so the order must stay.
void CreateBezierCurveOfEllipse(const SizeF& size, const PointF& centre, std::vector<PointF>& points,
                                std::vector<StatesBezierPoint>& states) {
  // The handles' distance from their anchor as a share of the radius: with a radius of 100 they
  // lie about 55 away along the tangent.
  const float k = 0.5522848f;
  const float a = size.width / 2, b = size.height / 2;
  const float kx = k * a, ky = k * b;
  const float cx = centre.x, cy = centre.y;
  points = {{cx - a, cy + ky}, {cx - a, cy},      {cx - a, cy - ky}, {cx - kx, cy - b}, {cx, cy - b},
            {cx + kx, cy - b}, {cx + a, cy - ky}, {cx + a, cy},      {cx + a, cy + ky}, {cx + kx, cy + b},
            {cx, cy + b},      {cx - kx, cy + b}, {cx - a, cy + ky}, {cx - a, cy},      {cx - a, cy - ky}};
  states.clear();
  // Five triples for four anchors, since the left one is repeated to close the outline.
  for (int i = 0; i < 5; ++i) states.insert(states.end(), {kHandle, kSmoothAnchor, kHandle});
}

// Line.

bool LineObjSVG::AssignObjSpecificAttribute(const std::wstring& name, const std::wstring& value) {
  std::wstring* field = name == L"x1"   ? &x1
                        : name == L"y1" ? &y1
                        : name == L"x2" ? &x2
                        : name == L"y2" ? &y2
                                        : nullptr;
  if (field == nullptr) return false;
  *field = value;
  return true;
}

// A line encloses nothing, so unlike the area shapes it gets no default for its fill, only a
// width.
void LineObjSVG::ApplyDefaultStyleIfNotPresent() { FillIfEmpty(style.strokeWidth, L"4mm"); }

std::unique_ptr<CCardinalPathData> LineObjSVG::ExtractTransformedCardinalCurveData() const {
  return Finish(CornerRecord({Point(X(*this, x1), Y(*this, y1)), Point(X(*this, x2), Y(*this, y2))}), *this);
}

std::unique_ptr<CKyvBezierPathData> LineObjSVG::ExtractTransformedKyvBezierCurveData() const {
  return Finish(CornerTriples({Point(X(*this, x1), Y(*this, y1)), Point(X(*this, x2), Y(*this, y2))}), *this);
}

// Rectangle.

bool RectObjSVG::AssignObjSpecificAttribute(const std::wstring& name, const std::wstring& value) {
  std::wstring* field = name == L"x"        ? &x
                        : name == L"y"      ? &y
                        : name == L"rx"     ? &rx
                        : name == L"ry"     ? &ry
                        : name == L"width"  ? &width
                        : name == L"height" ? &height
                                            : nullptr;
  if (field == nullptr) return false;
  *field = value;
  return true;
}

void RectObjSVG::ApplyDefaultStyleIfNotPresent() {
  AreaDefaults(style);
}

namespace {

// The corner radii after SVG's rules; false when the rectangle is drawn plain, which is
// also the case when a limited radius is 0 (a zero side would divide the axis ratio).
template <class T>
bool RoundedRadii(T& rx, T& ry, T w, T h) {
  // Changes the radii in place. A missing radius is copied from the other before the limits apply,
  // since the copy may be too large: for a 100 by 40 rectangle with rx 30 and no ry, ry becomes 30
  // and is then cut to 20.
  if (rx == 0 && ry == 0) return false;
  if (rx == 0) rx = ry;
  if (ry == 0) ry = rx;
  if (rx > w / 2) rx = w / 2;
  if (ry > h / 2) ry = h / 2;
  return rx != 0 && ry != 0;
}

}  // namespace

std::unique_ptr<CCardinalPathData> RectObjSVG::ExtractTransformedCardinalCurveData() const {
  const double left = X(*this, x), top = Y(*this, y), w = X(*this, width), h = Y(*this, height);
  double radiusX = X(*this, rx), radiusY = Y(*this, ry);
  const double right = left + w, bottom = top + h;
  auto record = std::make_unique<CCardinalPathData>();
  // The plain outline repeats its first corner from the same values, so it is closed exactly
  // without CloseExactly.
  if (!RoundedRadii(radiusX, radiusY, w, h)) {
    AddCorner(*record, left, top);
    AddCorner(*record, right, top);
    AddCorner(*record, right, bottom);
    AddCorner(*record, left, bottom);
    AddCorner(*record, left, top);
    return Finish(std::move(record), *this);
  }
  // A quarter turn about the centre of a corner's ellipse. The axis ratio divides by radiusX,
  // which RoundedRadii has ensured is not 0.
  const auto arc = [&](double cx, double cy, double start) {
    std::vector<PointF> points;
    MakeEllipse(cx, cy, radiusX, 0, radiusY / radiusX, start, kPi / 2, points, kArcStep);
    AddArc(*record, points);
  };
  // Runs along the top edge and on through the right, bottom and left ones. Each edge is given as
  // two corners, so it stays straight, and the arc after it starts where the edge ends. For 100 by
  // 60 at the origin with radii of 10, the edge goes from (10, 0) to (90, 0) and the arc turns
  // about (90, 10) to (100, 10).
  AddCorner(*record, left + radiusX, top);
  AddCorner(*record, right - radiusX, top);
  arc(right - radiusX, top + radiusY, -kPi / 2);
  AddCorner(*record, right, top + radiusY);
  AddCorner(*record, right, bottom - radiusY);
  arc(right - radiusX, bottom - radiusY, 0);
  AddCorner(*record, right - radiusX, bottom);
  AddCorner(*record, left + radiusX, bottom);
  arc(left + radiusX, bottom - radiusY, kPi / 2);
  AddCorner(*record, left, bottom - radiusY);
  AddCorner(*record, left, top + radiusY);
  arc(left + radiusX, top + radiusY, kPi);
  // The last arc ends at the start of the top edge, but through sines and cosines, so it may miss
  // it by rounding.
  CloseExactly(*record);
  return Finish(std::move(record), *this);
}

std::unique_ptr<CKyvBezierPathData> RectObjSVG::ExtractTransformedKyvBezierCurveData() const {
  const float px = static_cast<float>(X(*this, x)), py = static_cast<float>(Y(*this, y));
  const float w = static_cast<float>(X(*this, width)), h = static_cast<float>(Y(*this, height));
  float radiusX = static_cast<float>(X(*this, rx)), radiusY = static_cast<float>(Y(*this, ry));
  const float centreX = px + w / 2, centreY = py + h / 2;
  const float left = centreX - w / 2, right = centreX + w / 2;
  const float top = centreY - h / 2, bottom = centreY + h / 2;
  auto record = std::make_unique<CKyvBezierPathData>();
  if (!RoundedRadii(radiusX, radiusY, w, h)) {
    for (PointF p : {PointF{left, top}, PointF{right, top}, PointF{right, bottom}, PointF{left, bottom},
                     PointF{left, top}})
      AddCornerTriple(*record, p);
    return Finish(std::move(record), *this);
  }
  // One ellipse with the corner radii about the origin supplies all four corners, each shifted to
  // its place. Its states are not needed, as AddTriple writes them.
  std::vector<PointF> e;
  std::vector<StatesBezierPoint> unused;
  CreateBezierCurveOfEllipse({2 * radiusX, 2 * radiusY}, {0, 0}, e, unused);
  // These are the centres of the corner ellipses, not the corners of the rectangle.
  const PointF tl{left + radiusX, top + radiusY}, tr{right - radiusX, top + radiusY};
  const PointF br{right - radiusX, bottom - radiusY}, bl{left + radiusX, bottom - radiusY};
  // The argument first is where a triple starts in the ellipse: 0 left, 3 top, 6 right, 9 bottom.
  const auto add = [&](PointF corner, int first) {
    const auto at = [&](int i) { return PointF{corner.x + e[i].x, corner.y + e[i].y}; };
    AddTriple(*record, at(first), at(first + 1), at(first + 2), kSmoothAnchor);
  };
  // Each corner gives two anchors, where its curve begins and ends. From the top-left's top to the
  // top-right's top all handles lie on the edge itself, so that stretch is straight. The ninth
  // triple repeats the first and closes the outline.
  add(tl, 0);
  add(tl, 3);
  add(tr, 3);
  add(tr, 6);
  add(br, 6);
  add(br, 9);
  add(bl, 9);
  add(bl, 0);
  add(tl, 0);
  return Finish(std::move(record), *this);
}

// Circle.

bool CircleObjSVG::AssignObjSpecificAttribute(const std::wstring& name, const std::wstring& value) {
  std::wstring* field = name == L"cx" ? &cx : name == L"cy" ? &cy : name == L"r" ? &r : nullptr;
  if (field == nullptr) return false;
  *field = value;
  return true;
}

void CircleObjSVG::ApplyDefaultStyleIfNotPresent() {
  AreaDefaults(style);
}

std::unique_ptr<CCardinalPathData> CircleObjSVG::ExtractTransformedCardinalCurveData() const {
  std::vector<PointF> points;
  // The full turn brings the last sample back to the first up to rounding, which CloseExactly then
  // removes.
  MakeCircle(X(*this, cx), Y(*this, cy), Other(*this, r), 0, 2 * kPi, points, kArcStep);
  auto record = std::make_unique<CCardinalPathData>();
  AddArc(*record, points);
  CloseExactly(*record);
  return Finish(std::move(record), *this);
}

std::unique_ptr<CKyvBezierPathData> CircleObjSVG::ExtractTransformedKyvBezierCurveData() const {
  const float radius = static_cast<float>(Other(*this, r));
  return Finish(EllipseTriples(2 * radius, 2 * radius, Point(X(*this, cx), Y(*this, cy))), *this);
}

// Ellipse.

bool EllipseObjSVG::AssignObjSpecificAttribute(const std::wstring& name, const std::wstring& value) {
  std::wstring* field = name == L"cx"   ? &cx
                        : name == L"cy" ? &cy
                        : name == L"rx" ? &rx
                        : name == L"ry" ? &ry
                                        : nullptr;
  if (field == nullptr) return false;
  *field = value;
  return true;
}

void EllipseObjSVG::ApplyDefaultStyleIfNotPresent() {
  AreaDefaults(style);
}

// An ellipse without a horizontal radius has no outline (the sampling would divide by it);
// its empty record is dropped by the reader.
std::unique_ptr<CCardinalPathData> EllipseObjSVG::ExtractTransformedCardinalCurveData() const {
  const double radiusX = X(*this, rx), radiusY = Y(*this, ry);
  auto record = std::make_unique<CCardinalPathData>();
  if (radiusX != 0) {
    std::vector<PointF> points;
    MakeEllipse(X(*this, cx), Y(*this, cy), radiusX, 0, radiusY / radiusX, 0, 2 * kPi, points, kArcStep);
    AddArc(*record, points);
    CloseExactly(*record);
  }
  return Finish(std::move(record), *this);
}

std::unique_ptr<CKyvBezierPathData> EllipseObjSVG::ExtractTransformedKyvBezierCurveData() const {
  const float radiusX = static_cast<float>(X(*this, rx)), radiusY = static_cast<float>(Y(*this, ry));
  // The same test as in the cardinal form, so that both forms give an empty record for the same
  // ellipses.
  if (radiusX == 0) return Finish(std::make_unique<CKyvBezierPathData>(), *this);
  return Finish(EllipseTriples(2 * radiusX, 2 * radiusY, Point(X(*this, cx), Y(*this, cy))), *this);
}

// Polyline and polygon.

bool PolylineObjSVG::AssignObjSpecificAttribute(const std::wstring& name, const std::wstring& value) {
  // Points are parsed at once and not kept as text, since they take no percentages of the
  // viewport. The points before an unreadable piece are still drawn, and the list is noted as
  // skipped.
  if (name != L"points") return false;
  if (!ParsePoints(value, points)) skipped.push_back(L"points: " + Shown(value));
  return true;
}

// Unlike a polygon, an open run of lines is not filled unless a fill is set or inherited.
void PolylineObjSVG::ApplyDefaultStyleIfNotPresent() {
  FillIfEmpty(style.fill, L"none");
  FillIfEmpty(style.strokeWidth, L"4mm");
}

std::unique_ptr<CCardinalPathData> PolylineObjSVG::ExtractTransformedCardinalCurveData() const {
  return Finish(CornerRecord(points), *this);
}

std::unique_ptr<CKyvBezierPathData> PolylineObjSVG::ExtractTransformedKyvBezierCurveData() const {
  return Finish(CornerTriples(points), *this);
}

bool PolygonObjSVG::AssignObjSpecificAttribute(const std::wstring& name, const std::wstring& value) {
  if (name != L"points") return false;
  if (!ParsePoints(value, points)) skipped.push_back(L"points: " + Shown(value));
  return true;
}

void PolygonObjSVG::ApplyDefaultStyleIfNotPresent() {
  AreaDefaults(style);
}

std::unique_ptr<CCardinalPathData> PolygonObjSVG::ExtractTransformedCardinalCurveData() const {
  auto record = CornerRecord(points);
  // Three points of a triangle become four. A list that already ends on its first point is left
  // alone, since adding it again would make an edge of no length.
  if (!points.empty() && !(points.back() == points.front())) {
    record->points.push_back(points.front());
    record->cornerFlags.push_back(kCorner);
  }
  return Finish(std::move(record), *this);
}

std::unique_ptr<CKyvBezierPathData> PolygonObjSVG::ExtractTransformedKyvBezierCurveData() const {
  auto record = CornerTriples(points);
  // Closing is left to the record here, while the cardinal form repeats the first point itself.
  record->ClosePath();
  return Finish(std::move(record), *this);
}

}  // namespace KyvSoftware::RorodIdev
