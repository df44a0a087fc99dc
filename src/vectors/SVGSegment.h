#pragma once
// One "svg" element of an SVG document read into the group store: its viewBox, the style
// rules in its definitions, its groups and their transforms, its shapes and paths, and
// "use" copies. A nested "svg" gets a segment of its own.
#include <cstdint>
#include <string>
#include <vector>

#include "draw/Matrix3x3.h"
#include "vectors/SVGGroupStore.h"
#include "vectors/SVGShapeObjects.h"
#include "vectors/XmlReader.h"

namespace KyvSoftware::RorodIdev {

class SVGSegment {
 public:
  explicit SVGSegment(CSVGReader& documentReader) : m_documentReader(documentReader) {}

  // From the "svg" start tag to its end: 0, or 0x80004005 when an element failed. Reading
  // errors are thrown.
  std::int32_t ReadSVGElement(Xml::IXmlReader* reader);
  std::int32_t ReadSVGAttribute(Xml::IXmlReader* reader);

  std::int32_t ReadLine(Xml::IXmlReader* reader);
  std::int32_t ReadRect(Xml::IXmlReader* reader);
  std::int32_t ReadCircle(Xml::IXmlReader* reader);
  std::int32_t ReadEllipse(Xml::IXmlReader* reader);
  std::int32_t ReadPolyline(Xml::IXmlReader* reader);
  std::int32_t ReadPolygon(Xml::IXmlReader* reader);
  std::int32_t ReadPath(Xml::IXmlReader* reader);
  std::int32_t ReadShape(CObjSVG* object, Xml::IXmlReader* reader);
  std::int32_t ReadGroupAttribute(Xml::IXmlReader* reader);
  std::int32_t ReadGroupSymbolReuse(Xml::IXmlReader* reader);
  // The enclosing group's style, then the rule for the element name, joined with ';'.
  std::wstring GetDefaultStyleString(const std::wstring& elementName) const;

  std::wstring widthText;
  std::wstring heightText;
  std::wstring idText;
  std::wstring viewBoxText;
  CMatrix3x3 viewBoxMatrix;
  SVGClassRules styleRules;
  bool inDefs = false;
  bool inUnsupported = false;
  std::wstring groupStyle;
  std::vector<CMatrix3x3> groupMatrices;

 private:
  template <class Shape>
  std::int32_t ReadBasicShape(Xml::IXmlReader* reader, const wchar_t* name);
  // Through the open groups' transforms, innermost first.
  template <class Record>
  void TransformByGroups(Record& record) const {
    for (auto it = groupMatrices.rbegin(); it != groupMatrices.rend(); ++it) record.ApplyMatrixTransformOnPoints(*it);
  }
  // The element's skipped values to the document reader, named after the element.
  void ForwardSkipped(const CObjSVG& object, const char* element);
  // Whether a shape read now starts a group of its own instead of joining the open "g".
  bool StartsOwnGroup() const;

  CSVGReader& m_documentReader;
  // Open containers whose content is not drawn where it stands, and for each open "g"
  // whether it was started inside one.
  int m_hiddenDepth = 0;
  std::vector<bool> m_groupHidden;
  // An empty or degenerate viewBox: nothing of this element is drawn.
  bool m_drawsNothing = false;
};

}  // namespace KyvSoftware::RorodIdev
