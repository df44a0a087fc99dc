#include "vectors/SVGSegment.h"

#include <set>

#include "fundamentals/StringUtils.h"
#include "fundamentals/TextEncoding.h"
#include "vectors/SVGPathObject.h"
#include "vectors/SVGUnits.h"

namespace KyvSoftware::RorodIdev {

namespace {

constexpr std::int32_t kFail = Xml::kXmlFail;

// Containers whose content SVG does not draw where it stands.
bool IsHiddenContainer(const std::string& name) {
  static const std::set<std::string> kHidden{"defs", "clipPath", "mask", "pattern", "marker", "symbol"};
  return kHidden.count(name) != 0;
}

std::wstring Trim(const std::wstring& text, const std::wstring& characters) {
  const std::size_t first = text.find_first_not_of(characters);
  if (first == std::wstring::npos) return {};
  const std::size_t last = text.find_last_not_of(characters);
  return text.substr(first, last - first + 1);
}

[[noreturn]] void ThrowMissingGroupValue(const std::string& name) {
  throw SVGReaderException{"SVGSegment::ReadGroupAttribute", "Missing value in group for attribute name '" + name + "'"};
}

}  // namespace

std::int32_t SVGSegment::ReadSVGElement(Xml::IXmlReader* reader) {
  ReadSVGAttribute(reader);
  reader->MoveToElement();
  if (m_drawsNothing) ++m_hiddenDepth;
  Xml::XmlNodeType type = Xml::XmlNodeType_None;
  while (reader->Read(&type) == Xml::kXmlOk) {
    if (type == Xml::XmlNodeType_Element) {
      const optional<Xml::ElementName> name = reader->GetElementName();
      if (!name) return kFail;
      if (!name->prefix.empty()) {
        ReadAttributes(reader);
        continue;
      }
      const std::string& local = name->localName;
      if (IsHiddenContainer(local)) ++m_hiddenDepth;
      m_documentReader.hiddenContext = m_hiddenDepth > 0;
      std::int32_t result = 0;
      if (local == "svg") {
        SVGSegment nested(m_documentReader);
        nested.m_hiddenDepth = m_hiddenDepth;
        if (nested.ReadSVGElement(reader) != 0) return kFail;
        m_documentReader.hiddenContext = m_hiddenDepth > 0;
        continue;
      } else if (local == "line") {
        result = ReadLine(reader);
      } else if (local == "rect") {
        result = ReadRect(reader);
      } else if (local == "circle") {
        result = ReadCircle(reader);
      } else if (local == "ellipse") {
        result = ReadEllipse(reader);
      } else if (local == "polyline") {
        result = ReadPolyline(reader);
      } else if (local == "polygon") {
        result = ReadPolygon(reader);
      } else if (local == "path") {
        if (!inUnsupported) result = ReadPath(reader);
      } else if (local == "defs") {
        inDefs = true;
      } else if (local == "font" || local == "text") {
        inUnsupported = true;
        m_documentReader.RecordUnsupportedType(local);
      } else if (local == "image") {
        m_documentReader.RecordUnsupportedType(local);
      } else if (local == "g") {
        m_documentReader.AddEmptyGroup();
        groupMatrices.emplace_back();
        m_groupHidden.push_back(m_hiddenDepth > 0);
        if (ReadGroupAttribute(reader) == kFail) return kFail;
        reader->MoveToElement();
      } else if (local == "use") {
        if (ReadGroupSymbolReuse(reader) == kFail) return kFail;
        reader->MoveToElement();
      } else if (local != "marker") {
        ReadAttributes(reader);
      }
      if (result < 0) return kFail;
    } else if (type == Xml::XmlNodeType_Text) {
      if (!inDefs) continue;
      const optional<std::string> value = reader->GetValue();
      if (!value) continue;
      const std::vector<std::wstring> pieces = Tokenize(Utf8ToUtf16(*value), L"{}", false);
      for (std::size_t i = 0; i + 1 < pieces.size(); i += 2)
        styleRules[Trim(pieces[i], L" \t\n")] = Trim(pieces[i + 1], L" \t\n");
    } else if (type == Xml::XmlNodeType_EndElement) {
      const optional<Xml::ElementName> name = reader->GetElementName();
      if (!name) throw SVGReaderException{"SVGSegment::ReadSVGElement", "End Element didn't supply its name."};
      const std::string& local = name->localName;
      if (local == "svg") return 0;
      if (IsHiddenContainer(local) && name->prefix.empty() && m_hiddenDepth > 0) --m_hiddenDepth;
      m_documentReader.hiddenContext = m_hiddenDepth > 0;
      if (local == "font" || local == "text" || local == "image") {
        inUnsupported = false;
      } else if (local == "g") {
        if (!groupMatrices.empty()) {
          groupStyle.clear();
          groupMatrices.pop_back();
          m_groupHidden.pop_back();
        }
      } else if (local == "defs") {
        inDefs = false;
      }
    }
  }
  return 0;
}

std::int32_t SVGSegment::ReadSVGAttribute(Xml::IXmlReader* reader) {
  for (const Xml::Attribute& attribute : ReadAttributes(reader)) {
    const std::string name = attribute.name.Combined();
    std::wstring* field = name == "width"     ? &widthText
                          : name == "height"  ? &heightText
                          : name == "id"      ? &idText
                          : name == "viewBox" ? &viewBoxText
                                              : nullptr;
    if (field == nullptr && name != "xmlns" && name != "preserveAspectRatio") continue;
    if (!attribute.value)
      throw SVGReaderException{"SVGSegment::ReadSVGAttribute()", "Expected attribute value while reading name " + name};
    if (field != nullptr) *field = Utf8ToUtf16(*attribute.value);
  }
  if (viewBoxText.empty()) return 0;
  const std::vector<std::wstring> pieces = Tokenize(viewBoxText, L" \t\n,", false);
  if (pieces.size() != 4) return 0;
  const float minX = static_cast<float>(SVG_GetMeasurementAsTenthMM(pieces[0]));
  const float minY = static_cast<float>(SVG_GetMeasurementAsTenthMM(pieces[1]));
  const float boxW = static_cast<float>(SVG_GetMeasurementAsTenthMM(pieces[2]));
  const float boxH = static_cast<float>(SVG_GetMeasurementAsTenthMM(pieces[3]));
  // SVG draws nothing for an empty view box and ignores a negative one.
  if (boxW < 0 || boxH < 0) return 0;
  if (boxW == 0 || boxH == 0) {
    m_drawsNothing = true;
    return 0;
  }
  if (widthText.empty()) widthText = pieces[2];
  if (heightText.empty()) heightText = pieces[3];
  const float sx = static_cast<float>(SVG_GetMeasurementAsTenthMM(widthText)) / boxW;
  const float sy = static_cast<float>(SVG_GetMeasurementAsTenthMM(heightText)) / boxH;
  viewBoxMatrix = CMatrix3x3({sx, 0, -sx * minX, 0, sy, -sy * minY, 0, 0, 1});
  return 0;
}

std::wstring SVGSegment::GetDefaultStyleString(const std::wstring& elementName) const {
  std::wstring text;
  if (!groupMatrices.empty()) text = groupStyle;
  const auto rule = styleRules.find(elementName);
  if (rule != styleRules.end()) {
    // Joined as declarations: "fill:red" and "stroke:blue" must not run together.
    if (!text.empty() && !rule->second.empty()) text += L';';
    text += rule->second;
  }
  return text;
}

template <class Shape>
std::int32_t SVGSegment::ReadBasicShape(Xml::IXmlReader* reader, const wchar_t* name) {
  Shape shape;
  shape.style.ProcessStyleInfo(GetDefaultStyleString(name), false);
  return ReadShape(&shape, reader);
}

std::int32_t SVGSegment::ReadLine(Xml::IXmlReader* reader) { return ReadBasicShape<LineObjSVG>(reader, L"line"); }
std::int32_t SVGSegment::ReadRect(Xml::IXmlReader* reader) { return ReadBasicShape<RectObjSVG>(reader, L"rect"); }
std::int32_t SVGSegment::ReadCircle(Xml::IXmlReader* reader) {
  return ReadBasicShape<CircleObjSVG>(reader, L"circle");
}
std::int32_t SVGSegment::ReadEllipse(Xml::IXmlReader* reader) {
  return ReadBasicShape<EllipseObjSVG>(reader, L"ellipse");
}
std::int32_t SVGSegment::ReadPolyline(Xml::IXmlReader* reader) {
  return ReadBasicShape<PolylineObjSVG>(reader, L"polyline");
}
std::int32_t SVGSegment::ReadPolygon(Xml::IXmlReader* reader) {
  return ReadBasicShape<PolygonObjSVG>(reader, L"polygon");
}

bool SVGSegment::StartsOwnGroup() const {
  if (groupMatrices.empty()) return true;
  // A shape hidden inside a drawn "g" keeps out of that group's drawn records.
  return m_hiddenDepth > 0 && !m_groupHidden.back();
}

void SVGSegment::ForwardSkipped(const CObjSVG& object, const char* element) {
  for (const std::wstring& what : object.skipped) m_documentReader.RecordSkipped(element + (" " + Utf16ToUtf8(what)));
}

std::int32_t SVGSegment::ReadShape(CObjSVG* object, Xml::IXmlReader* reader) {
  const std::int32_t read = object->ReadObjAttribute(reader, styleRules);
  if (read < 0) return read;
  const optional<Xml::ElementName> name = reader->GetElementName();
  ForwardSkipped(*object, name ? name->localName.c_str() : "shape");
  const bool own = StartsOwnGroup();
  if (m_documentReader.curveType == CurveType_Bezier) {
    std::unique_ptr<CKyvBezierPathData> record = object->ExtractTransformedKyvBezierCurveData();
    if (!record) return kFail;
    if (record->points.empty()) return read;
    TransformByGroups(*record);
    if (own)
      m_documentReader.AddKyvBezierCurveToNewGroup(*record, viewBoxMatrix);
    else
      m_documentReader.AddKyvBezierCurveToLastGroup(*record, viewBoxMatrix);
  } else {
    std::unique_ptr<CCardinalPathData> record = object->ExtractTransformedCardinalCurveData();
    if (!record) return kFail;
    if (record->points.empty()) return read;
    TransformByGroups(*record);
    if (own)
      m_documentReader.AddCardinalCurveToNewGroup(*record, viewBoxMatrix);
    else
      m_documentReader.AddCardinalCurveToLastGroup(*record, viewBoxMatrix);
  }
  return read;
}

std::int32_t SVGSegment::ReadPath(Xml::IXmlReader* reader) {
  PathObjSVG path;
  path.style.ProcessStyleInfo(GetDefaultStyleString(L"path"), false);
  const std::int32_t read = path.ReadObjAttribute(reader, styleRules);
  if (read < 0) return read;
  ForwardSkipped(path, "path");
  bool keepSeparate = false;
  const bool own = StartsOwnGroup();
  const auto deliver = [&](auto records, auto addNew, auto addLast) {
    // A path without sub-paths (empty data) draws nothing; it does not spoil the file.
    if (records.empty()) return;
    for (auto& record : records) {
      record.ApplyMatrixTransformOnPoints(path.matrix);
      TransformByGroups(record);
    }
    const bool compound = records.size() >= 2 && !keepSeparate;
    std::size_t first = 0;
    if (own) {
      (m_documentReader.*addNew)(records[0], viewBoxMatrix);
      first = 1;
      if (compound) m_documentReader.LastGroup()->combineIntoOnePath = true;
    } else if (compound) {
      m_documentReader.LastGroup()->combineIntoOnePath = true;
    }
    for (std::size_t i = first; i < records.size(); ++i) (m_documentReader.*addLast)(records[i], viewBoxMatrix);
  };
  if (m_documentReader.curveType == CurveType_Bezier)
    deliver(path.ExtractBezierPathData(keepSeparate), &CSVGReader::AddKyvBezierCurveToNewGroup,
            &CSVGReader::AddKyvBezierCurveToLastGroup);
  else
    deliver(path.ExtractCardinalPathData(keepSeparate), &CSVGReader::AddCardinalCurveToNewGroup,
            &CSVGReader::AddCardinalCurveToLastGroup);
  return read;
}

std::int32_t SVGSegment::ReadGroupAttribute(Xml::IXmlReader* reader) {
  for (const Xml::Attribute& attribute : ReadAttributes(reader)) {
    const std::string name = attribute.name.Combined();
    if (name != "id" && name != "style" && name != "transform") continue;
    if (!attribute.value) ThrowMissingGroupValue(name);
    if (name == "id") {
      m_documentReader.SetLastGroupID(Utf8ToUtf16(*attribute.value));
    } else if (name == "style") {
      groupStyle = Utf8ToUtf16(*attribute.value);
    } else {
      CMatrix3x3 matrix;
      if (!ParseTransform(matrix, *attribute.value)) return kFail;
      groupMatrices.back() = matrix;
    }
  }
  return 0;
}

std::int32_t SVGSegment::ReadGroupSymbolReuse(Xml::IXmlReader* reader) {
  std::wstring reference;
  float x = 0, y = 0;
  CMatrix3x3 matrix;
  for (const Xml::Attribute& attribute : ReadAttributes(reader)) {
    const std::string name = attribute.name.Combined();
    if (name != "xlink:href" && name != "x" && name != "y" && name != "transform") continue;
    if (!attribute.value) ThrowMissingGroupValue(name);
    const std::wstring value = Utf8ToUtf16(*attribute.value);
    if (name == "xlink:href") {
      reference = value;
    } else if (name == "x") {
      x = static_cast<float>(SVG_GetMeasurementAsTenthMM(value));
    } else if (name == "y") {
      y = static_cast<float>(SVG_GetMeasurementAsTenthMM(value));
    } else if (!ParseTransform(matrix, value)) {
      return kFail;
    }
  }
  if (!reference.empty()) {
    if (reference.front() == L'#') reference.erase(reference.begin());
    Style none;
    m_documentReader.ReuseGroup(reference, x, y, none, matrix);
  }
  return 0;
}

}  // namespace KyvSoftware::RorodIdev
