#pragma once
// SVG documents of cut shapes (every outline a polyline) and of drawing paths (line and
// cubic sections), one path element per shape or path inside one group. ASCII text, one
// line feed after every element; nothing is flushed or closed.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "fundamentals/ArchiverStream.h"
#include "fundamentals/CommonTypes.h"
#include "fundamentals/Optional.h"
#include "fundamentals/StringUtils.h"
#include "export/vectorwriting/TextOnCores.h"
#include "export/vectorwriting/VectorNumberText.h"
#include "export/vectorwriting/VectorShape.h"

namespace KyvSoftware::Graphics {

// A coordinate times the scale, rounded to thousandths (halves away from zero), as "%g";
// where that takes the exponent form, with exactly three decimals instead. A value that
// rounds to zero is "0", never "-0". Appended to text.
inline void AppendFloat3dp(std::string& text, float value, float scale) {
  const float t = value * scale;
  const float thousandths = t * 1000.0f;
  float rounded;
  // 64 bits hold the thousandths of every scaled coordinate a drawing can have; beyond
  // them a float has no fraction left to round.
  if (std::fabs(thousandths) < 9.2e18f) {
    const std::int64_t n = thousandths > 0 ? static_cast<std::int64_t>(thousandths + 0.5f)
                                           : -static_cast<std::int64_t>(0.5f - thousandths);
    rounded = static_cast<float>(n) / 1000.0f;
  } else {
    // A value beyond a thousandth of the float range keeps itself: its thousandths
    // overflow, and it printed as "inf".
    rounded = std::isfinite(thousandths) ? thousandths / 1000.0f : t;  // also infinities and NaN
  }
  if (AppendGeneral6Fixed(text, rounded)) return;
  const std::string general = FormatGeneral6(rounded);
  text += general.find('e') != std::string::npos ? FormatFixed(rounded, 3) : general;
}

inline std::string FloatFormat3dp(float value, float scale) {
  std::string text;
  AppendFloat3dp(text, value, scale);
  return text;
}

namespace SvgWriterDetail {

// "#RRGGBB", upper-case hexadecimal.
inline std::string ColourText(const ARGB& colour) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text = "#";
  for (const std::uint8_t c : {colour.r, colour.g, colour.b}) {
    text += kDigits[c >> 4];
    text += kDigits[c & 0xF];
  }
  return text;
}

}  // namespace SvgWriterDetail

// The style declarations of the parameters; the stroke width is scaled to output units.
inline std::string ToSvgStyleString(const VectorRenderParameters& parameters, float scale) {
  const auto opacity = [](std::uint8_t a) { return FormatFixed(static_cast<float>(a) / 255.0f, 6); };
  std::string style;
  if (parameters.hasFill) {
    style += "fill:" + SvgWriterDetail::ColourText(parameters.fillColour) + "; ";
    style += "fill-opacity:" + opacity(parameters.fillColour.a) + "; ";
  } else {
    style += "fill:none; ";
  }
  if (parameters.hasStroke) {
    style += "stroke:" + SvgWriterDetail::ColourText(parameters.strokeColour) + "; ";
    if (parameters.strokeColour.a == 255)
      style += "stroke-opacity:1; ";
    else
      style += "stroke-opacity:" + opacity(parameters.strokeColour.a) + "; ";
    style += "stroke-width:" + FormatFixed(static_cast<float>(parameters.strokeWidth) * scale, 6) + "; ";
    style += "stroke-linejoin:round; ";
  } else {
    style += "stroke:none; ";
  }
  return style;
}

// The style attribute of a style text, with the even-odd fill rule added.
inline std::string MakeStyleAttribute(const std::string& styleText) {
  return "style=\"" + styleText + "fill-rule:evenodd; \"";
}

namespace SvgWriterDetail {

using CommonTypes::RectF;

struct UnitScale {
  float scale;       // output units per tenth of a millimetre
  const char* name;  // after width and height; empty for pixels
};

inline UnitScale ScaleOf(const VectorWriteUnits& units) {
  switch (units.unit) {
    case EVectorUnit::Inches:
      return {1.0f / 254.0f, "in"};
    case EVectorUnit::Points:
      return {72.0f / 254.0f, "pt"};
    case EVectorUnit::Pixels:
      return {units.pixelsPerInch ? *units.pixelsPerInch / 254.0f : 72.0f / 254.0f, ""};
    default:  // Millimetres and anything else
      return {0.1f, "mm"};
  }
}

// Minima and maxima of scaled points. An empty box gives the rectangle x = y = 8.5e37,
// width = height = -1.7e38.
class Bounds {
 public:
  void AddX(float x) {
    if (x < m_minX) m_minX = x;
    if (x > m_maxX) m_maxX = x;
  }
  void AddY(float y) {
    if (y < m_minY) m_minY = y;
    if (y > m_maxY) m_maxY = y;
  }
  void Add(float x, float y) {
    AddX(x);
    AddY(y);
  }
  RectF Rect() const { return {m_minX, m_minY, m_maxX - m_minX, m_maxY - m_minY}; }

 private:
  float m_minX = std::bit_cast<float>(0x7E7FFFFFu), m_minY = m_minX;
  float m_maxX = -m_minX, m_maxY = -m_minX;
};

inline RectF ScaledArea(const RectF& area, float s) {
  return {area.x * s, area.y * s, area.width * s, area.height * s};
}

inline std::string Header(const RectF& rect, const char* unitName) {
  std::string header =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"{width}\" height=\"{height}\""
      " viewBox=\"{x} {y} {w} {h}\">\n";
  findAndReplace(header, "{width}", FormatFixed(rect.width, 6) + unitName);
  findAndReplace(header, "{height}", FormatFixed(rect.height, 6) + unitName);
  findAndReplace(header, "{x}", FormatFixed(rect.x, 6));
  findAndReplace(header, "{y}", FormatFixed(rect.y, 6));
  findAndReplace(header, "{w}", FormatFixed(rect.width, 6));
  findAndReplace(header, "{h}", FormatFixed(rect.height, 6));
  return header;
}

inline void WriteText(IArchiverStream& stream, const std::string& text) { stream.Write(text.data(), text.size()); }

inline void AppendPoint(std::string& text, const PointF& p, float s) {
  AppendFloat3dp(text, p.x, s);
  text += ',';
  AppendFloat3dp(text, p.y, s);
  text += ' ';
}

inline std::string PathElement(const std::string& styleAttribute, const std::string& pathDef) {
  std::string element = "<path d=\"{pathDef}\" {styleString} />\n";
  // Repeated while a pass still finds the placeholder, but never endlessly.
  for (int pass = 0; pass < 256 && findAndReplace(element, "{styleString}", styleAttribute) > 0; ++pass) {
  }
  for (int pass = 0; pass < 256 && findAndReplace(element, "{pathDef}", pathDef) > 0; ++pass) {
  }
  return element;
}

// The coordinate values at which a cubic reaches its extent along one axis: the ends and
// the curve at the roots of its derivative u t^2 + v t + c inside (0, 1). In float.
inline std::vector<float> collectOneDimensionSignificantPoints(float p0, float p1, float p2, float p3) {
  std::vector<float> values{p0, p3};
  const float u = 3.0f * (-p0 + 3.0f * p1 - 3.0f * p2 + p3);
  const float v = 6.0f * (p0 - 2.0f * p1 + p2);
  const float c = 3.0f * (p1 - p0);
  const auto addAt = [&](float t) {
    if (!(t > 0.0f && t < 1.0f)) return;
    const float mt = 1.0f - t;
    values.push_back(mt * mt * mt * p0 + 3.0f * mt * mt * t * p1 + 3.0f * mt * t * t * p2 + t * t * t * p3);
  };
  if (u == 0.0f) {
    if (v != 0.0f) addAt(-c / v);
  } else {
    const float discriminant = v * v - 4.0f * u * c;
    if (discriminant >= 0.0f) {
      const float root = std::sqrt(discriminant);
      addAt((root - v) / (2.0f * u));
      addAt((-v - root) / (2.0f * u));
    }
  }
  return values;
}

inline bool IsUsable(const PathNodeData::Section& section) {
  return section.first.size() >= (section.second ? 4u : 2u);
}

// The document frame, the default style and one element per item, in this order;
// appendElement(item, defaultStyle, text) appends an item's element to text.
template <class Items, class AppendElement>
void WriteDocument(IArchiverStream& stream, const RectF& rect, const char* unitName,
                   const VectorRenderParameters& defaults, float s, const Items& items,
                   AppendElement&& appendElement) {
  WriteText(stream, "<?xml version=\"1.0\"?>\n");
  WriteText(stream, Header(rect, unitName));
  WriteText(stream, "<g>\n");
  const std::string defaultStyle = MakeStyleAttribute(ToSvgStyleString(defaults, s));
  // Elements are made on the cores: appendElement must keep nothing between calls.
  WriteItemsOnCores(stream, items,
                    [&](const auto& item, std::string& text) { appendElement(item, defaultStyle, text); });
  WriteText(stream, "</g>\n");
  WriteText(stream, "</svg>\n");
}

inline std::string StyleOf(const optional<VectorRenderParameters>& own, const std::string& defaultStyle, float s) {
  return own ? MakeStyleAttribute(ToSvgStyleString(*own, s)) : defaultStyle;
}

inline bool WriteSVGImpl(const std::vector<const VectorShape*>& shapes, IArchiverStream& stream,
                         const VectorWriteUnits& units, const VectorRenderParameters& defaults,
                         const optional<RectF>& area) {
  const UnitScale unit = ScaleOf(units);
  const float s = unit.scale;
  RectF rect;
  if (area) {
    rect = ScaledArea(*area, s);
  } else {
    Bounds bounds;
    for (const VectorShape* shape : shapes)
      for (const auto& outline : shape->outlines)
        for (const PointF& p : outline) bounds.Add(p.x * s, p.y * s);
    rect = bounds.Rect();
  }
  // The style attributes of the first few styles the shapes have, made once.
  constexpr std::size_t kMostStylesKept = 16;
  std::vector<std::pair<VectorRenderParameters, std::string>> styles;
  for (const VectorShape* shape : shapes) {
    if (styles.size() == kMostStylesKept) break;
    const optional<VectorRenderParameters>& own = shape->renderParameters;
    if (!own) continue;
    const auto kept = [&](const auto& entry) { return entry.first == *own; };
    if (std::find_if(styles.begin(), styles.end(), kept) == styles.end())
      styles.emplace_back(*own, MakeStyleAttribute(ToSvgStyleString(*own, s)));
  }
  const auto appendElement = [&](const VectorShape* shape, const std::string& defaultStyle, std::string& text) {
    const std::string* style = &defaultStyle;
    std::string ownStyle;
    if (const optional<VectorRenderParameters>& own = shape->renderParameters) {
      const auto kept =
          std::find_if(styles.begin(), styles.end(), [&](const auto& entry) { return entry.first == *own; });
      if (kept != styles.end()) {
        style = &kept->second;
      } else {
        ownStyle = MakeStyleAttribute(ToSvgStyleString(*own, s));
        style = &ownStyle;
      }
    }
    // Numbers and the path letters hold no brace: the element's placeholders are filled
    // once, as the element's template would have them filled, unless the style holds one.
    const bool direct = style->find('{') == std::string::npos;
    std::string pathDef;
    std::string& into = direct ? text : pathDef;
    if (direct) text += "<path d=\"";
    for (const auto& outline : shape->outlines) {
      for (std::size_t i = 0; i < outline.size(); ++i) {
        if (i == 0) into += 'M';
        if (i == 1) into += 'L';
        AppendPoint(into, outline[i], s);
      }
      if (outline.size() >= 2 && outline.front().x == outline.back().x && outline.front().y == outline.back().y)
        into += " z ";
    }
    if (!direct) {
      text += PathElement(*style, pathDef);
      return;
    }
    text += "\" ";
    text += *style;
    text += " />\n";
  };
  WriteDocument(stream, rect, unit.name, defaults, s, shapes, appendElement);
  return true;
}

}  // namespace SvgWriterDetail

// One path element per shape, every outline a polyline closed with "z" where its ends are
// equal. The document covers `area` (tenths of a millimetre) when given, else exactly the
// outlines' bounds. Shapes without their own style take `defaults`. Always true.
inline bool WriteSVG(const std::vector<VectorShape>& shapes, IArchiverStream& stream, VectorWriteUnits units,
                     const VectorRenderParameters& defaults, const optional<CommonTypes::RectF>& area) {
  std::vector<const VectorShape*> pointers;
  pointers.reserve(shapes.size());
  for (const VectorShape& shape : shapes) pointers.push_back(&shape);
  return SvgWriterDetail::WriteSVGImpl(pointers, stream, units, defaults, area);
}

// The same document for a single shape.
inline bool WriteSVG(const VectorShape& shape, IArchiverStream& stream, VectorWriteUnits units,
                     const VectorRenderParameters& defaults, const optional<CommonTypes::RectF>& area) {
  return SvgWriterDetail::WriteSVGImpl({&shape}, stream, units, defaults, area);
}

// One path element per path that has sub-paths; cubic sections become "C" curves and a
// sub-path whose end meets its start is closed with "Z". Without `area` the document covers
// the exact extent of the curves plus one millimetre on every side. Sections with fewer
// points than their kind needs are passed over. Always true.
inline bool WriteCurveDataToSVG(const std::vector<PathNodeData>& paths, IArchiverStream& stream, VectorWriteUnits units,
                                const VectorRenderParameters& defaults, const optional<CommonTypes::RectF>& area) {
  using namespace SvgWriterDetail;
  const UnitScale unit = ScaleOf(units);
  const float s = unit.scale;
  RectF rect;
  if (area) {
    rect = ScaledArea(*area, s);
  } else {
    Bounds bounds;
    for (const PathNodeData& path : paths)
      for (const auto& subPath : path.subPaths)
        for (const auto& [points, cubic] : subPath) {
          if (!cubic) {
            if (points.size() < 2) continue;
            bounds.Add(points[0].x * s, points[0].y * s);
            bounds.Add(points[1].x * s, points[1].y * s);
          } else if (points.size() == 4) {
            // The tight box: control points off the curve do not widen it.
            for (const float x :
                 collectOneDimensionSignificantPoints(points[0].x, points[1].x, points[2].x, points[3].x))
              bounds.AddX(x * s);
            for (const float y :
                 collectOneDimensionSignificantPoints(points[0].y, points[1].y, points[2].y, points[3].y))
              bounds.AddY(y * s);
          }
        }
    rect = bounds.Rect();
    const float margin = 10.0f * s;  // one millimetre
    rect.x -= margin;
    rect.y -= margin;
    rect.width += 2.0f * margin;
    rect.height += 2.0f * margin;
  }
  WriteDocument(stream, rect, unit.name, defaults, s, paths,
                [&](const PathNodeData& path, const std::string& defaultStyle, std::string& text) {
                  if (path.subPaths.empty()) return;
                  std::string pathDef;
                  for (const auto& subPath : path.subPaths) {
                    const PathNodeData::Section* first = nullptr;
                    const PathNodeData::Section* last = nullptr;
                    for (const auto& section : subPath) {
                      if (!IsUsable(section)) continue;
                      const auto& points = section.first;
                      pathDef += first == nullptr ? 'M' : 'L';
                      AppendPoint(pathDef, points[0], s);
                      if (section.second) {
                        pathDef += 'C';
                        for (int i = 1; i <= 3; ++i) AppendPoint(pathDef, points[i], s);
                      } else {
                        pathDef += 'L';
                        AppendPoint(pathDef, points[1], s);
                      }
                      if (first == nullptr) first = &section;
                      last = &section;
                    }
                    if (first != nullptr && first->first.front() == last->first.back()) pathDef += "Z ";
                  }
                  text += PathElement(StyleOf(path.renderParameters, defaultStyle, s), pathDef);
                });
  return true;
}

}  // namespace KyvSoftware::Graphics
