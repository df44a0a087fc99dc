#include "vectors/SVGSegment.h"

#include <algorithm>
#include <set>
#include <type_traits>

#include "fundamentals/StringUtils.h"
#include "fundamentals/TextEncoding.h"
#include "vectors/SVGPathObject.h"
#include "vectors/SVGUnits.h"

namespace KyvSoftware::RorodIdev {

namespace {

constexpr std::int32_t kFail = Xml::kXmlFail;
constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// Containers whose content SVG does not draw where it stands.
bool IsHiddenContainer(const std::string& name) {
  static const std::set<std::string> kHidden{"defs", "clipPath", "mask", "pattern", "marker", "symbol"};
  return kHidden.count(name) != 0;
}

// What SVG draws that a drawing cannot hold; named when met.
bool IsUnsupportedPaint(const std::string& name) {
  return name == "linearGradient" || name == "radialGradient" || name == "filter" || name == "mask";
}

[[noreturn]] void ThrowMissingGroupValue(const std::string& name) {
  throw SVGReaderException{"SVGSegment::ReadGroupAttribute", "Missing value in group for attribute name '" + name + "'"};
}

std::wstring Shown(const std::wstring& value) {
  constexpr std::size_t kShown = 24;
  return value.size() > kShown ? value.substr(0, kShown) + L"..." : value;
}

// A viewport length of the "svg" element: none for a percentage or "auto", which need a
// viewport that an import does not have.
optional<double> ViewportLength(const std::wstring& text, bool& unreadable) {
  unreadable = false;
  if (text.empty() || text.find(L'%') != std::wstring::npos || text == L"auto") return {};
  const optional<double> length = ReadableLength(text);
  if (!length || *length <= 0) {
    unreadable = true;
    return {};
  }
  return length;
}

}  // namespace

std::int32_t SVGSegment::ReadSVGElement(Xml::IXmlReader* reader) {
  const std::vector<Xml::Attribute> attributes = ReadAttributes(reader);
  ReadSVGAttribute(reader);
  reader->MoveToElement();
  SVGElementInfo info{"svg", attributes};
  m_matched = m_documentReader.styleSheet.Match(info, m_documentReader.openElements);
  const Style own = OwnStyle(attributes, "svg");
  m_svgStyle = own;
  m_svgStyle.InheritFrom(m_inherited);
  m_documentReader.EnterElement(own, 1);
  const std::size_t depth = m_documentReader.openElements.size();
  m_documentReader.openElements.push_back(std::move(info));
  if (m_drawsNothing || own.DisplayNone()) m_notDisplayed.push_back(depth);
  // Its own visibility, or the one of where it stands.
  if (!own.visibility.empty()) m_invisibleFrom = own.VisibilityHidden() ? static_cast<std::ptrdiff_t>(depth) : -1;
  ShowHiding(-1);
  Xml::XmlNodeType type = Xml::XmlNodeType_None;
  while (reader->Read(&type) == Xml::kXmlOk) {
    if (type == Xml::XmlNodeType_Element) {
      const optional<Xml::ElementName> name = reader->GetElementName();
      if (!name) return kFail;
      std::int32_t result = 0;
      StartElement(reader, *name, result);
      if (result < 0) return kFail;
    } else if (type == Xml::XmlNodeType_Text) {
      if (m_open.empty() || !m_open.back().style || m_documentReader.styleSheetRead) continue;
      if (const optional<std::string> value = reader->GetValue()) m_documentReader.styleSheet.Add(Utf8ToUtf16(*value));
    } else if (type == Xml::XmlNodeType_EndElement) {
      if (!reader->GetElementName())
        throw SVGReaderException{"SVGSegment::ReadSVGElement", "End Element didn't supply its name."};
      // The walk is nested: the end with nothing open is this element's own.
      if (m_open.empty()) {
        m_documentReader.openElements.pop_back();
        m_documentReader.LeaveElement();
        return 0;
      }
      EndElement();
    }
  }
  return 0;
}

void SVGSegment::StartElement(Xml::IXmlReader* reader, const Xml::ElementName& name, std::int32_t& result) {
  std::vector<Xml::Attribute> attributes = ReadAttributes(reader);
  reader->MoveToElement();
  const std::string& local = name.localName;
  CSVGReader& document = m_documentReader;
  OpenElement open;
  if (!IsSvgElement(name)) {
    // Another vocabulary: passed over, its content walked, inheriting through it.
    document.openElements.push_back({local, std::move(attributes)});
    open.computed.InheritFrom(InheritedStyle());
    open.invisibleFrom = InheritedInvisibility();
    document.EnterElement({}, 1);
    m_open.push_back(std::move(open));
    return;
  }
  SVGElementInfo info{local, std::move(attributes)};
  m_matched = document.styleSheet.Match(info, document.openElements);
  const Style own = OwnStyle(info.attributes, local.c_str());
  const std::size_t depth = document.openElements.size();
  open.container = IsHiddenContainer(local);
  open.notDisplayed = own.DisplayNone();
  if (local != "svg") {
    if (const std::string* id = info.Find("id"))
      open.definition = document.OpenDefinition(Utf8ToUtf16(*id), SpaceToDrawing(), !own.DisplayNone(), depth);
  }
  if (open.container) m_containers.push_back(depth);
  if (open.notDisplayed) m_notDisplayed.push_back(depth);
  // The element's own visibility, or the one it inherits.
  const std::ptrdiff_t invisibleFrom = own.visibility.empty() ? InheritedInvisibility()
                                       : own.VisibilityHidden()  ? static_cast<std::ptrdiff_t>(depth)
                                                                 : -1;
  ShowHiding(-1);
  open.computed = own;
  open.computed.InheritFrom(InheritedStyle());
  open.invisibleFrom = invisibleFrom;
  m_elementStyle = open.computed;
  m_elementInvisibleFrom = invisibleFrom;

  if (local == "svg") {
    SVGSegment nested(document);
    nested.m_containers = m_containers;
    nested.m_notDisplayed = m_notDisplayed;
    nested.m_inherited = InheritedStyle();
    nested.m_invisibleFrom = InheritedInvisibility();
    if (nested.ReadSVGElement(reader) != 0) result = kFail;
    if (open.container) m_containers.pop_back();
    if (open.notDisplayed) m_notDisplayed.pop_back();
    ShowHiding(-1);
    return;
  }
  document.openElements.push_back(std::move(info));
  document.EnterElement(own, local == "g" ? Style::ReadOpacity(own.opacity) : 1.0f);
  if (local == "line") {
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
    // Glyph outlines of fonts and text are not drawn.
    if (m_unsupportedDepth == 0) result = ReadPath(reader);
  } else if (local == "defs") {
    open.defs = true;
    ++m_defsDepth;
    inDefs = true;
  } else if (local == "font" || local == "text") {
    open.unsupported = true;
    ++m_unsupportedDepth;
    inUnsupported = true;
    document.RecordUnsupportedType(local);
  } else if (local == "image" || IsUnsupportedPaint(local)) {
    document.RecordUnsupportedType(local);
  } else if (local == "style") {
    open.style = true;
  } else if (local == "g") {
    document.AddEmptyGroup();
    groupMatrices.emplace_back();
    m_groupHidden.push_back(document.hiddenContext);
    const float outer = m_groupOpacity.empty() ? 1.0f : m_groupOpacity.back();
    m_groupOpacity.push_back(outer * Style::ReadOpacity(own.opacity));
    open.group = true;
    result = ReadGroupAttribute(reader);
  } else if (local == "use") {
    ShowHiding(invisibleFrom);
    m_useOpacity = (m_groupOpacity.empty() ? 1.0f : m_groupOpacity.back()) * Style::ReadOpacity(own.opacity);
    result = ReadGroupSymbolReuse(reader);
    ShowHiding(-1);
  } else if (local == "symbol" && open.definition != kNone) {
    const std::string* viewBox = document.openElements.back().Find("viewBox");
    const std::string* aspect = document.openElements.back().Find("preserveAspectRatio");
    if (viewBox != nullptr) {
      if (const optional<SVGViewBox> box = ParseViewBox(Utf8ToUtf16(*viewBox)))
        document.SetDefinitionViewBox(open.definition, *box, aspect != nullptr ? Utf8ToUtf16(*aspect) : L"");
    }
  }
  if (result == kFail) return;
  m_open.push_back(std::move(open));
}

void SVGSegment::EndElement() {
  const OpenElement open = std::move(m_open.back());
  m_open.pop_back();
  if (!m_documentReader.openElements.empty()) m_documentReader.openElements.pop_back();
  m_documentReader.LeaveElement();
  if (open.container) m_containers.pop_back();
  if (open.notDisplayed) m_notDisplayed.pop_back();
  if (open.unsupported) inUnsupported = --m_unsupportedDepth > 0;
  if (open.defs) inDefs = --m_defsDepth > 0;
  if (open.group && !groupMatrices.empty()) {
    groupMatrices.pop_back();
    m_groupHidden.pop_back();
    m_groupOpacity.pop_back();
  }
  if (open.definition != kNone) m_documentReader.CloseDefinition(open.definition);
  ShowHiding(-1);
}

std::ptrdiff_t SVGSegment::InheritedInvisibility() const {
  return m_open.empty() ? m_invisibleFrom : m_open.back().invisibleFrom;
}

bool SVGSegment::Hidden(std::ptrdiff_t invisibleFrom) const {
  return !m_containers.empty() || !m_notDisplayed.empty() || invisibleFrom >= 0;
}

bool SVGSegment::ShowHiding(std::ptrdiff_t invisibleFrom) {
  CSVGReader& document = m_documentReader;
  const std::ptrdiff_t notDisplayed = m_notDisplayed.empty() ? -1 : static_cast<std::ptrdiff_t>(m_notDisplayed.back());
  document.hiddenByElement = std::max(notDisplayed, invisibleFrom);
  document.hiddenByContainer = m_containers.empty() ? -1 : static_cast<std::ptrdiff_t>(m_containers.back());
  document.hiddenContext = Hidden(invisibleFrom);
  return document.hiddenContext;
}

std::int32_t SVGSegment::ReadSVGAttribute(Xml::IXmlReader* reader) {
  for (const Xml::Attribute& attribute : ReadAttributes(reader)) {
    const std::string name = attribute.name.Combined();
    std::wstring* field = name == "width"                 ? &widthText
                          : name == "height"              ? &heightText
                          : name == "id"                  ? &idText
                          : name == "viewBox"             ? &viewBoxText
                          : name == "preserveAspectRatio" ? &preserveAspectRatioText
                                                          : nullptr;
    if (field == nullptr && name != "xmlns") continue;
    if (!attribute.value)
      throw SVGReaderException{"SVGSegment::ReadSVGAttribute()", "Expected attribute value while reading name " + name};
    if (field != nullptr) *field = Utf8ToUtf16(*attribute.value);
  }
  bool unreadable = false;
  optional<double> width = ViewportLength(widthText, unreadable);
  if (unreadable) m_documentReader.RecordSkipped("svg width: " + Utf16ToUtf8(Shown(widthText)));
  optional<double> height = ViewportLength(heightText, unreadable);
  if (unreadable) m_documentReader.RecordSkipped("svg height: " + Utf16ToUtf8(Shown(heightText)));
  if (width) m_viewportWidth = static_cast<float>(*width);
  if (height) m_viewportHeight = static_cast<float>(*height);
  if (viewBoxText.empty()) return 0;
  const optional<SVGViewBox> box = ParseViewBox(viewBoxText);
  // SVG ignores a view box that does not read or is negative, and draws nothing for an
  // empty one.
  if (!box || box->width < 0 || box->height < 0) {
    m_documentReader.RecordSkipped("svg viewBox: " + Utf16ToUtf8(Shown(viewBoxText)));
    return 0;
  }
  if (box->width == 0 || box->height == 0) {
    m_drawsNothing = true;
    return 0;
  }
  // A missing size follows the box: its own where both are missing, else its proportions.
  if (!width && !height) {
    width = box->width;
    height = box->height;
  } else if (!width) {
    width = *height * box->width / box->height;
  } else if (!height) {
    height = *width * box->height / box->width;
  }
  bool readable = true;
  viewBoxMatrix = ViewBoxMatrix(*box, static_cast<float>(*width), static_cast<float>(*height),
                                preserveAspectRatioText, &readable);
  if (!readable)
    m_documentReader.RecordSkipped("svg preserveAspectRatio: " + Utf16ToUtf8(Shown(preserveAspectRatioText)));
  m_viewportWidth = box->width;
  m_viewportHeight = box->height;
  return 0;
}

const Style& SVGSegment::InheritedStyle() const { return m_open.empty() ? m_svgStyle : m_open.back().computed; }

Style SVGSegment::OwnStyle(const std::vector<Xml::Attribute>& attributes, const char* element) {
  Style style;
  std::vector<std::wstring> skipped;
  const std::string* styleText = nullptr;
  for (const Xml::Attribute& attribute : attributes) {
    if (!attribute.name.prefix.empty() || !attribute.value) continue;
    if (attribute.name.localName == "style")
      styleText = &*attribute.value;
    else
      style.ProcessStyleInfo(attribute.name.localName, *attribute.value, false, &skipped);
  }
  std::size_t i = 0;
  for (; i < m_matched.size() && !m_matched[i].important; ++i)
    style.ProcessStyleInfo(m_matched[i].name, m_matched[i].value, true, &skipped);
  if (styleText != nullptr) style.ProcessStyleInfo(*styleText, true, &skipped);
  for (; i < m_matched.size(); ++i) style.ProcessStyleInfo(m_matched[i].name, m_matched[i].value, true, &skipped);
  ForwardSkipped(skipped, element);
  return style;
}

void SVGSegment::ForwardSkipped(const std::vector<std::wstring>& skipped, const char* element) {
  for (const std::wstring& what : skipped) m_documentReader.RecordSkipped(element + (" " + Utf16ToUtf8(what)));
}

CMatrix3x3 SVGSegment::SpaceToDrawing() const {
  CMatrix3x3 matrix = viewBoxMatrix;
  for (const CMatrix3x3& group : groupMatrices) matrix = matrix * group;
  return matrix;
}

template <class Shape>
std::int32_t SVGSegment::ReadBasicShape(Xml::IXmlReader* reader) {
  Shape shape;
  shape.style = InheritedStyle();
  return ReadShape(&shape, reader);
}

std::int32_t SVGSegment::ReadLine(Xml::IXmlReader* reader) { return ReadBasicShape<LineObjSVG>(reader); }
std::int32_t SVGSegment::ReadRect(Xml::IXmlReader* reader) { return ReadBasicShape<RectObjSVG>(reader); }
std::int32_t SVGSegment::ReadCircle(Xml::IXmlReader* reader) {
  return ReadBasicShape<CircleObjSVG>(reader);
}
std::int32_t SVGSegment::ReadEllipse(Xml::IXmlReader* reader) {
  return ReadBasicShape<EllipseObjSVG>(reader);
}
std::int32_t SVGSegment::ReadPolyline(Xml::IXmlReader* reader) {
  return ReadBasicShape<PolylineObjSVG>(reader);
}
std::int32_t SVGSegment::ReadPolygon(Xml::IXmlReader* reader) {
  return ReadBasicShape<PolygonObjSVG>(reader);
}
std::int32_t SVGSegment::ReadPath(Xml::IXmlReader* reader) { return ReadBasicShape<PathObjSVG>(reader); }

bool SVGSegment::StartsOwnGroup(bool hidden) const {
  if (groupMatrices.empty()) return true;
  // A shape hidden inside a drawn "g" keeps out of that group's drawn records.
  return hidden && !m_groupHidden.back();
}

template <class Record>
void SVGSegment::Deliver(std::vector<Record>& records, bool compound, std::ptrdiff_t invisibleFrom) {
  if (records.empty()) return;
  const float fade = m_groupOpacity.empty() ? 1.0f : m_groupOpacity.back();
  for (Record& record : records) {
    TransformByGroups(record);
    if (fade < 1) {
      for (Color* colour : {&record.lineColour, &record.fillColour}) {
        const float alpha = static_cast<float>(*colour >> 24) * fade;
        *colour = static_cast<Color>(alpha + 0.5f) << 24 | (*colour & 0x00FFFFFF);
      }
    }
  }
  CSVGReader& document = m_documentReader;
  const bool hidden = ShowHiding(invisibleFrom);
  const auto add = [&](const Record& record, bool toNew) {
    if constexpr (std::is_same_v<Record, CKyvBezierPathData>) {
      if (toNew)
        document.AddKyvBezierCurveToNewGroup(record, viewBoxMatrix);
      else
        document.AddKyvBezierCurveToLastGroup(record, viewBoxMatrix);
    } else {
      if (toNew)
        document.AddCardinalCurveToNewGroup(record, viewBoxMatrix);
      else
        document.AddCardinalCurveToLastGroup(record, viewBoxMatrix);
    }
  };
  std::size_t first = 0;
  if (StartsOwnGroup(hidden)) {
    add(records[0], true);
    first = 1;
  }
  // Only a group the shape started holds nothing else; in one shared with other shapes,
  // the records' joins make the compound path.
  if (compound && first == 1) document.LastGroup()->combineIntoOnePath = true;
  for (std::size_t i = first; i < records.size(); ++i) add(records[i], false);
  ShowHiding(-1);
}

std::int32_t SVGSegment::ReadShape(CObjSVG* object, Xml::IXmlReader* reader) {
  const std::int32_t read = object->ReadObjAttribute(reader, m_matched);
  if (read < 0) return read;
  const optional<Xml::ElementName> name = reader->GetElementName();
  ForwardSkipped(object->skipped, name ? name->localName.c_str() : "shape");
  const bool made = m_documentReader.curveType == CurveType_Bezier ? DeliverShape<CKyvBezierPathData>(*object)
                                                                   : DeliverShape<CCardinalPathData>(*object);
  return made ? read : kFail;
}

template <class Record>
bool SVGSegment::DeliverShape(const CObjSVG& object) {
  std::vector<Record> records;
  bool compound = false;
  if (!ShapeRecords(object, records, compound)) return false;
  if (records.empty()) return true;
  CSVGReader& document = m_documentReader;
  if (document.KeepsShapes())
    document.BeginShape(object, groupMatrices, viewBoxMatrix, m_groupOpacity.empty() ? 1.0f : m_groupOpacity.back(),
                        compound);
  Deliver(records, compound, m_elementInvisibleFrom);
  document.EndShape();
  return true;
}

std::int32_t SVGSegment::ReadGroupAttribute(Xml::IXmlReader* reader) {
  // The group's style reaches what it holds through its computed style.
  for (const Xml::Attribute& attribute : ReadAttributes(reader)) {
    const std::string name = attribute.name.Combined();
    if (name != "id" && name != "style" && name != "transform") continue;
    if (!attribute.value) ThrowMissingGroupValue(name);
    if (name == "id") {
      m_documentReader.SetLastGroupID(Utf8ToUtf16(*attribute.value));
    } else if (name == "transform") {
      CMatrix3x3 matrix;
      bool read = false;
      try {
        read = ParseTransform(matrix, *attribute.value);
      } catch (const SVGReaderException&) {
      }
      if (read)
        groupMatrices.back() = matrix;
      else
        m_documentReader.RecordSkipped("g transform: " + Utf16ToUtf8(Shown(Utf8ToUtf16(*attribute.value))));
    }
  }
  return 0;
}

std::int32_t SVGSegment::ReadGroupSymbolReuse(Xml::IXmlReader* reader) {
  std::wstring reference;
  float x = 0, y = 0, width = 0, height = 0;
  CMatrix3x3 matrix;
  for (const Xml::Attribute& attribute : ReadAttributes(reader)) {
    const Xml::ElementName& name = attribute.name;
    const bool href = IsHref(name);
    if (!href && !name.prefix.empty()) continue;
    const std::string& local = name.localName;
    if (!href && local != "x" && local != "y" && local != "width" && local != "height" && local != "transform") continue;
    if (!attribute.value) ThrowMissingGroupValue(name.Combined());
    const std::wstring value = Utf8ToUtf16(*attribute.value);
    if (href) {
      // SVG 2 writes "href"; where both stand, it wins over "xlink:href".
      if (reference.empty() || name.prefix.empty()) reference = value;
    } else if (local == "transform") {
      CMatrix3x3 parsed;
      bool read = false;
      try {
        read = ParseTransform(parsed, value);
      } catch (const SVGReaderException&) {
      }
      if (read)
        matrix = parsed;
      else
        m_documentReader.RecordSkipped("use transform: " + Utf16ToUtf8(Shown(value)));
    } else {
      const optional<double> length = ReadableLength(value);
      if (!length) {
        m_documentReader.RecordSkipped("use " + local + ": " + Utf16ToUtf8(Shown(value)));
        continue;
      }
      float& field = local == "x" ? x : local == "y" ? y : local == "width" ? width : height;
      field = static_cast<float>(*length);
    }
  }
  if (reference.empty()) return 0;
  if (reference.front() != L'#') {
    // Nothing outside the file is ever fetched.
    m_documentReader.RecordSkipped("use href: " + Utf16ToUtf8(Shown(reference)) + " (not in this file)");
    return 0;
  }
  reference.erase(reference.begin());
  const CMatrix3x3 toDrawing = SpaceToDrawing() * matrix * CMatrix3x3::MakeTranslation(x, y);
  const CommonTypes::SizeF size{width > 0 ? width : m_viewportWidth, height > 0 ? height : m_viewportHeight};
  m_documentReader.AddUse(reference, toDrawing, size, m_useOpacity, m_elementStyle);
  return 0;
}

}  // namespace KyvSoftware::RorodIdev
