#pragma once
// One "svg" element of an SVG document read into the group store: its viewBox fitted as
// its preserveAspectRatio asks, its groups with their transforms, opacity and visibility,
// its shapes and paths styled as SVG's cascade and inheritance say, what SVG does not draw
// where it stands (also what a "switch" or a conditional attribute leaves out), and "use"
// copies. A nested "svg" gets a segment of its own, which stands at its x and y in the
// space of where it stands, moved by its transform, inherits its style and clips what it
// holds to its viewport as far as a drawing can (SVGViewportClip.h).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "draw/Matrix3x3.h"
#include "vectors/SVGGroupStore.h"
#include "vectors/SVGShapeObjects.h"
#include "vectors/SVGUnits.h"
#include "vectors/SVGViewportClip.h"
#include "vectors/XmlReader.h"

namespace KyvSoftware::RorodIdev {

class SVGSegment {
 public:
  explicit SVGSegment(CSVGReader& documentReader) : m_documentReader(documentReader) {}

  // From the "svg" start tag to its end: 0, or 0x80004005 when an element failed. Reading
  // errors are thrown; values SVG's error rule skips are passed over and named.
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
  // The computed style of the element around what is read now, which that inherits from.
  const Style& InheritedStyle() const;

  std::wstring xText;  // of a nested "svg"
  std::wstring yText;
  std::wstring widthText;
  std::wstring heightText;
  std::wstring idText;
  std::wstring viewBoxText;
  std::wstring preserveAspectRatioText;
  std::wstring transformText;  // of a nested "svg"
  CMatrix3x3 viewBoxMatrix;
  bool inDefs = false;
  bool inUnsupported = false;
  std::vector<CMatrix3x3> groupMatrices;

 private:
  // What an open element changed, undone at its end.
  struct OpenElement {
    bool container = false;     // its content is not drawn where it stands
    bool notDisplayed = false;  // display none
    bool unsupported = false;   // "font" or "text"
    bool group = false;
    bool defs = false;
    bool style = false;  // a "style" element: its text is style rules
    bool isSwitch = false;
    bool switchChosen = false;  // of a "switch": the child it draws has been found
    std::size_t definition = static_cast<std::size_t>(-1);
    Style computed;  // what its content inherits from
    std::ptrdiff_t invisibleFrom = -1;  // its visibility, which its content inherits: see Hidden
  };

  template <class Shape>
  std::int32_t ReadBasicShape(Xml::IXmlReader* reader);
  // The shape's records to the document reader, the shape kept for copies when they need
  // it; false when it gives none.
  template <class Record>
  bool DeliverShape(const CObjSVG& object);
  // Through the open groups' transforms, innermost first.
  template <class Record>
  void TransformByGroups(Record& record) const {
    for (auto it = groupMatrices.rbegin(); it != groupMatrices.rend(); ++it) record.ApplyMatrixTransformOnPoints(*it);
  }
  // The space shapes read now stand in, to drawing space.
  CMatrix3x3 SpaceToDrawing() const;
  // The size of the viewport of this element in its user space (drawing units), which
  // percentages refer to.
  CommonTypes::SizeF Viewport() const;
  // The opacity of the open groups and the "svg" elements around what is read now.
  float Fade() const { return m_groupOpacity.empty() ? m_svgOpacity : m_groupOpacity.back(); }
  // Whether the element is left out by its conditional attributes, or by the "switch" it
  // stands in, which draws only its first child whose conditions hold.
  bool LeftOutByCondition(const std::string& element, bool conditionsHold);
  // The viewport and space of a nested "svg".
  std::int32_t ReadNestedViewport();
  // Names the properties of the element that the import leaves out (clip paths,
  // markers, filter functions).
  void NameLeftOut(const std::vector<Xml::Attribute>& attributes, const std::string* styleText);
  // Whether a shape read now starts a group of its own instead of joining the open "g".
  bool StartsOwnGroup(bool hidden) const;
  // Whether what is read now is not drawn where it stands; invisibleFrom is the depth of
  // the element that makes it invisible, or -1.
  bool Hidden(std::ptrdiff_t invisibleFrom) const;
  // Tells the document reader what hides what is added now, and answers whether anything does.
  bool ShowHiding(std::ptrdiff_t invisibleFrom);
  // The depth of the element whose visibility the next element inherits: -1 for visible.
  std::ptrdiff_t InheritedInvisibility() const;
  // A shape's records: faded by the open groups' opacity, out of sight when hidden.
  template <class Record>
  void Deliver(std::vector<Record>& records, bool compound, std::ptrdiff_t invisibleFrom);
  // The hiding of a shape's records (segment space) after the viewports around it: a
  // shape wholly outside one is hidden by its "svg" element; one across an edge is to be
  // cut to them.
  template <class Record>
  std::ptrdiff_t ClipToViewports(std::vector<Record>& records, std::ptrdiff_t invisibleFrom);
  // A paint that refers to no paint server of the document and has no fallback paints
  // nothing; named after the element when named.
  void ResolvePaintReferences(Style& style, const char* element, bool named);
  // The element's own style: its presentation attributes, the matched rules and its
  // "style" attribute; what does not read is named.
  Style OwnStyle(const std::vector<Xml::Attribute>& attributes, const char* element);
  // The element's skipped values to the document reader, named after the element.
  void ForwardSkipped(const std::vector<std::wstring>& skipped, const char* element);
  void StartElement(Xml::IXmlReader* reader, const Xml::ElementName& name, std::int32_t& result);
  void EndElement();

  CSVGReader& m_documentReader;
  std::vector<OpenElement> m_open;
  // The rules matched for the element being read.
  std::vector<SVGDeclaration> m_matched;
  // The depths of the open containers whose content is not drawn where it stands and of
  // the open elements not displayed (a nested "svg" starts with its parent's); the open
  // "font" and "text" and "defs".
  std::vector<std::size_t> m_containers;
  std::vector<std::size_t> m_notDisplayed;
  int m_unsupportedDepth = 0;
  int m_defsDepth = 0;
  // Per open "g": whether it was started inside hidden content, and its opacity times its
  // groups'.
  std::vector<bool> m_groupHidden;
  std::vector<float> m_groupOpacity;
  std::ptrdiff_t m_invisibleFrom = -1;  // of the "svg" element itself
  float m_useOpacity = 1;    // of the "use" being read, with its groups'
  // The computed style of the "svg" element itself, and of the element where it stands
  // (a nested one's); of the element being started; its visibility as a depth (see Hidden).
  Style m_svgStyle;
  Style m_inherited;
  Style m_elementStyle;
  std::ptrdiff_t m_elementInvisibleFrom = -1;

  // An empty or degenerate viewBox: nothing of this element is drawn.
  bool m_drawsNothing = false;
  // A nested "svg": the space it stands in to drawing space, and that space's viewport;
  // its own computed style as where it stands has it (its transform property, overflow);
  // its depth among the open elements.
  bool m_nested = false;
  CMatrix3x3 m_parentSpace;
  Style m_placedStyle;
  std::size_t m_depth = 0;
  // The viewports of the nested "svg" elements around what is read now, this one's last.
  std::vector<SVGViewportClip> m_clips;
  std::size_t m_clipsEntry = kNoViewports;  // of m_clips among the document reader's
  CommonTypes::SizeF m_parentViewport{kSVGUnknownViewportSize, kSVGUnknownViewportSize};
  // The opacity of the "svg" element with that of where it stands.
  float m_svgOpacity = 1;
  // The viewport size in user space (drawing units), for symbols used without a size and
  // for percentages; 0 when the document does not give it.
  float m_viewportWidth = 0;
  float m_viewportHeight = 0;
};

}  // namespace KyvSoftware::RorodIdev
