#pragma once
// The object of one SVG drawing element while its start tag is read: the attributes go
// into its style, its transform and its own attribute texts, and it then gives its outline
// as one import record of corner/curve points or of Bezier point triples.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "draw/Curve.h"
#include "draw/Matrix3x3.h"
#include "fundamentals/CommonTypes.h"
#include "fundamentals/Optional.h"
#include "vectors/SVGPathRecords.h"
#include "vectors/SVGStyle.h"
#include "vectors/SVGStyleSheet.h"
#include "vectors/SVGUnits.h"
#include "vectors/XmlReader.h"

namespace KyvSoftware::RorodIdev {

// What the import names for a dashed line, which it draws solid, for the square a square
// cap draws of a sub-path of zero length, which it leaves out, and for the disc a round
// cap draws of one when the disc passes the drawing's range, left out as well.
inline constexpr const char* kDashesDrawnSolid = "stroke-dasharray: drawn as a solid line";
inline constexpr const char* kSquareCapDotLeftOut = "stroke-linecap square: a sub-path of zero length is not drawn";
inline constexpr const char* kRoundCapDotLeftOut =
    "stroke-linecap round: a sub-path of zero length whose dot passes the drawing's range is not drawn";

class CObjSVG {
 public:
  // Stores the attribute and answers true when it is one of the shape's own.
  virtual bool AssignObjSpecificAttribute(const std::wstring& name, const std::wstring& value) = 0;
  // Writes the shape's defaults into the empty fields of its style.
  virtual void ApplyDefaultStyleIfNotPresent() = 0;
  // The outline in the element's own transform, or null for an element that delivers its
  // geometry otherwise (a path).
  virtual std::unique_ptr<CCardinalPathData> ExtractTransformedCardinalCurveData() const = 0;
  virtual std::unique_ptr<CKyvBezierPathData> ExtractTransformedKyvBezierCurveData() const = 0;

  // Reads every attribute without prefix of the element the reader stands on into its own
  // properties: the presentation attributes, over them the matched style rules (in cascade
  // order, SVGStyleSheet::Match), then the "style" attribute, then the important rules.
  // What the style holds on entry is the parent's computed style: the element inherits
  // from it what it does not set itself (Style::InheritFrom), and then the shape's
  // defaults fill what is still unset. The CSS "transform" property wins over the
  // attribute. Returns 0; an attribute without a value throws SVGReaderException.
  std::int32_t ReadObjAttribute(Xml::IXmlReader* reader, const std::vector<SVGDeclaration>& matchedRules = {});
  // UTF-8 name and value; an absent value is an empty text.
  bool AssignObjSpecificAttribute(const std::string& name, const optional<std::string>& value);

  // The line width of its style in drawing units, a percentage taken of the viewport's
  // normalised diagonal; 0 when unset.
  float LineWidth() const;
  // Sets the record's line width; a width that is set and not above 0 draws no line.
  void ApplyLine(CCardinalPathData& record) const;
  void ApplyLine(CKyvBezierPathData& record) const;
  // What the line draws of a sub-path of zero length at centre, by its cap: a round one a
  // disc of the line's width filled in its colour, appended to dots; a butt one nothing; a
  // square one nothing either (renderers turn the square differently), setting
  // squareLeftOut when the line shows. centre is in the element's user space, or with
  // transformed already through its transform, which the disc then takes at once.
  void AddZeroLengthDot(CommonTypes::PointF centre, bool transformed, std::vector<CCardinalPathData>& dots,
                        bool& squareLeftOut) const;
  void AddZeroLengthDot(CommonTypes::PointF centre, bool transformed, std::vector<CKyvBezierPathData>& dots,
                        bool& squareLeftOut) const;

  Style style;
  CMatrix3x3 matrix;
  // The space the element stands in to drawing space, past the groups and view boxes
  // around it (or a copy's): what lengths are judged in, such as a sub-path's of none.
  CMatrix3x3 spaceToDrawing;
  // The size of the viewport the element stands in, in its user space (drawing units):
  // what its percentages refer to.
  CommonTypes::SizeF viewport{kSVGUnknownViewportSize, kSVGUnknownViewportSize};
  // What the reading passed over as SVG's error rule says ("rect x: inherit"): the
  // attribute took its initial value, or path data was taken up to its first error.
  std::vector<std::wstring> skipped;

 protected:
  CObjSVG() = default;
  CObjSVG(const CObjSVG&) = default;
  CObjSVG& operator=(const CObjSVG&) = default;
  // Objects are made and destroyed by their exact type, never through the base.
  ~CObjSVG() = default;
};

class LineObjSVG final : public CObjSVG {
 public:
  bool AssignObjSpecificAttribute(const std::wstring& name, const std::wstring& value) override;
  void ApplyDefaultStyleIfNotPresent() override;
  std::unique_ptr<CCardinalPathData> ExtractTransformedCardinalCurveData() const override;
  std::unique_ptr<CKyvBezierPathData> ExtractTransformedKyvBezierCurveData() const override;
  using CObjSVG::AssignObjSpecificAttribute;

  std::wstring x1, y1, x2, y2;
};

class RectObjSVG final : public CObjSVG {
 public:
  bool AssignObjSpecificAttribute(const std::wstring& name, const std::wstring& value) override;
  void ApplyDefaultStyleIfNotPresent() override;
  std::unique_ptr<CCardinalPathData> ExtractTransformedCardinalCurveData() const override;
  std::unique_ptr<CKyvBezierPathData> ExtractTransformedKyvBezierCurveData() const override;
  using CObjSVG::AssignObjSpecificAttribute;

  std::wstring x, y, rx, ry, width, height;
};

class CircleObjSVG final : public CObjSVG {
 public:
  bool AssignObjSpecificAttribute(const std::wstring& name, const std::wstring& value) override;
  void ApplyDefaultStyleIfNotPresent() override;
  std::unique_ptr<CCardinalPathData> ExtractTransformedCardinalCurveData() const override;
  std::unique_ptr<CKyvBezierPathData> ExtractTransformedKyvBezierCurveData() const override;
  using CObjSVG::AssignObjSpecificAttribute;

  std::wstring cx, cy, r;
};

class EllipseObjSVG final : public CObjSVG {
 public:
  bool AssignObjSpecificAttribute(const std::wstring& name, const std::wstring& value) override;
  void ApplyDefaultStyleIfNotPresent() override;
  std::unique_ptr<CCardinalPathData> ExtractTransformedCardinalCurveData() const override;
  std::unique_ptr<CKyvBezierPathData> ExtractTransformedKyvBezierCurveData() const override;
  using CObjSVG::AssignObjSpecificAttribute;

  std::wstring cx, cy, rx, ry;
};

class PolylineObjSVG final : public CObjSVG {
 public:
  bool AssignObjSpecificAttribute(const std::wstring& name, const std::wstring& value) override;
  void ApplyDefaultStyleIfNotPresent() override;
  std::unique_ptr<CCardinalPathData> ExtractTransformedCardinalCurveData() const override;
  std::unique_ptr<CKyvBezierPathData> ExtractTransformedKyvBezierCurveData() const override;
  using CObjSVG::AssignObjSpecificAttribute;

  std::vector<CommonTypes::PointF> points;
};

class PolygonObjSVG final : public CObjSVG {
 public:
  bool AssignObjSpecificAttribute(const std::wstring& name, const std::wstring& value) override;
  void ApplyDefaultStyleIfNotPresent() override;
  std::unique_ptr<CCardinalPathData> ExtractTransformedCardinalCurveData() const override;
  std::unique_ptr<CKyvBezierPathData> ExtractTransformedKyvBezierCurveData() const override;
  using CObjSVG::AssignObjSpecificAttribute;

  std::vector<CommonTypes::PointF> points;
};

// Five smooth triples around the centre: left, top, right, bottom and left again, each
// quarter one cubic section with handles 0.5522848 of its semi-axis long.
void CreateBezierCurveOfEllipse(const CommonTypes::SizeF& size, const CommonTypes::PointF& centre,
                                std::vector<CommonTypes::PointF>& points, std::vector<StatesBezierPoint>& states);

}  // namespace KyvSoftware::RorodIdev
