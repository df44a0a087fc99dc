/*
 * Walks one "svg" element and turns what it holds into records, groups, definitions and copies in
 * the shared CSVGReader. StartElement pushes an entry on m_open and one on the document's
 * openElements, and EndElement undoes what that entry says was pushed, so the stacks stay in step.
 * An inner "svg" is read by a segment of its own, which starts from the state of the place it
 * stands in. Shapes pass through ReadShape, DeliverShape and Deliver. What hides an element is
 * kept as its depth in openElements and handed to the document by ShowHiding before records are
 * added.
 */
#include "vectors/SVGSegment.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <span>
#include <type_traits>
#include <utility>

#include "fundamentals/StringUtils.h"
#include "fundamentals/TextEncoding.h"
#include "vectors/SVGFillAndLine.h"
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
  // A "mask" is also a hidden container, so it is both named here and kept from being drawn.
  return name == "linearGradient" || name == "radialGradient" || name == "filter" || name == "mask";
}

// Shapes, whose content SVG never draws.
bool IsShape(const std::string& name) {
  return name == "line" || name == "rect" || name == "circle" || name == "ellipse" || name == "polyline" ||
         name == "polygon" || name == "path";
}

// The containers that group what they draw: their transform and opacity apply to it.
bool IsGroup(const std::string& name) { return name == "g" || name == "a" || name == "switch"; }

// Elements whose content is drawn where they stand, or read as the import reads it
// (text, fonts), or whose own handling keeps it out (the containers above, shapes,
// another vocabulary's content). SVG draws nothing that any other element holds, one of
// its vocabulary (a title, a gradient) or one it does not know.
bool ContentMayBeDrawn(const std::string& name) {
  static const std::set<std::string> kDrawing{"svg",     "g",       "a",    "switch",        "text",
                                              "tspan",   "textPath", "tref", "altGlyph",      "font",
                                              "glyph",   "missing-glyph"};
  return kDrawing.count(name) != 0 || IsHiddenContainer(name) || IsShape(name);
}

// The children a "switch" chooses among; it draws none of its other children.
bool IsSwitchChoice(const std::string& name) {
  static const std::set<std::string> kChoices{"a",    "circle",  "ellipse",  "foreignObject", "g",    "image", "line",
                                              "path", "polygon", "polyline", "rect",          "svg",  "switch", "text",
                                              "use"};
  return kChoices.count(name) != 0;
}

// Only the bytes A to Z change, so the bytes of other UTF-8 characters stay as they are.
std::string AsciiLower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// Text of nothing but white space gives an empty string.
std::string TrimmedText(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t\n\r\f");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\n\r\f") - first + 1);
}

// The user's languages for "systemLanguage": English, which the application speaks, and
// the language of the environment with its primary tag ("de_DE.UTF-8" gives "de-de" and
// "de"), lower case.
const std::vector<std::string>& UserLanguages() {
  // Built at the first call and kept, so a later change of the environment is not seen.
  static const std::vector<std::string> languages = [] {
    std::vector<std::string> found{"en"};
    // The first variable that is set and not empty decides alone. With LC_ALL "C" and LANG "de_DE"
    // the loop ends at LC_ALL and the list holds only "en".
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
      const char* value = std::getenv(variable);
      if (value == nullptr || *value == 0) continue;
      std::string tag = AsciiLower(value);
      tag = tag.substr(0, tag.find_first_of(".@"));
      std::replace(tag.begin(), tag.end(), '_', '-');
      if (tag.empty() || tag == "c" || tag == "posix") break;
      found.push_back(tag);
      // The primary tag lets "de-AT" match a user of "de_DE": "de-de" is no prefix of "de-at", but
      // "de" is. A tag without '-' is entered twice, which changes no answer.
      found.push_back(tag.substr(0, tag.find('-')));
      break;
    }
    return found;
  }();
  return languages;
}

// A language of "systemLanguage" matches a user's language that is it or its prefix
// before a '-' ("en" matches "en-GB").
bool LanguageMatches(const std::string& written) {
  const std::string tag = AsciiLower(TrimmedText(written));
  if (tag.empty()) return false;
  for (const std::string& user : UserLanguages()) {
    // The character after the prefix has to be '-', so "eng" does not match "en". The size is
    // compared first, so that this character exists.
    if (tag == user || (tag.size() > user.size() && tag.compare(0, user.size(), user) == 0 && tag[user.size()] == '-'))
      return true;
  }
  return false;
}

// SVG's conditional attributes: no extension is supported, so any "requiredExtensions"
// fails; "systemLanguage" holds when one of its languages is the user's; "requiredFeatures"
// is not tested (SVG 2 dropped it, and renderers take it as holding).
bool ConditionsHold(const SVGElementInfo& element) {
  if (element.Find("requiredExtensions") != nullptr) return false;
  if (const std::string* languages = element.Find("systemLanguage")) {
    std::size_t from = 0;
    while (from <= languages->size()) {
      // The last language has no comma after it: the position is then the text's end, and from
      // passes the size and ends the loop. In "fr, en" the pieces are "fr" and " en", whose space
      // LanguageMatches trims. An empty attribute gives one empty piece, which matches nothing.
      const std::size_t comma = std::min(languages->find(',', from), languages->size());
      if (LanguageMatches(languages->substr(from, comma - from))) return true;
      from = comma + 1;
    }
    return false;
  }
  return true;
}

// White space is dropped and letters are lowered before comparing, so " None " counts as none.
bool IsNone(const std::wstring& value) {
  std::wstring text;
  for (wchar_t c : value)
    if (c != L' ' && c != L'\t' && c != L'\n' && c != L'\r' && c != L'\f')
      text.push_back(c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c);
  return text == L"none";
}

// What the import leaves out of a property the element sets, as it is named; null for a
// property it keeps or one set to none.
const char* LeftOut(const std::wstring& name, const std::wstring& value) {
  if (IsNone(value)) return nullptr;
  if (name == L"clip-path") return "clip-path: dropped, so what it clips is drawn whole and the look changes";
  if (name == L"marker" || name == L"marker-start" || name == L"marker-mid" || name == L"marker-end")
    return "marker: not drawn";
  // A filter element is named where it stands; filter functions have none.
  if (name == L"filter" && value.find(L"url(") == std::wstring::npos) return "filter functions: not applied";
  return nullptr;
}

// A line of no width given is drawn at the drawing's default width.
template <class Record>
bool DrawsALine(const std::vector<Record>& records) {
  // The top byte of a colour is its alpha, and 0 there means no line. The width is not looked at.
  return std::any_of(records.begin(), records.end(),
                     [](const Record& record) { return (record.lineColour >> 24) != 0; });
}

[[noreturn]] void ThrowMissingGroupValue(const std::string& name) {
  throw SVGReaderException{"SVGSegment::ReadGroupAttribute", "Missing value in group for attribute name '" + name + "'"};
}

// Keeps notes about skipped values short: a value of 30 characters gives its first 24 and "...".
std::wstring Shown(const std::wstring& value) {
  constexpr std::size_t kShown = 24;
  return value.size() > kShown ? value.substr(0, kShown) + L"..." : value;
}

// A viewport length of the "svg" element: none for a percentage or "auto", which need a
// viewport that an import does not have.
optional<double> ViewportLength(const std::wstring& text, bool& unreadable) {
  // Cleared at each call, so one flag can serve the width and then the height. "50%" gives no
  // length and leaves it false, while "0" or a negative length sets it.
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

// Reads the element the reader stands on, up to its own end node. Attributes come first because
// they settle the viewport and whether anything is drawn, and then the children are walked. A
// child that fails ends the walk with kFail.
std::int32_t SVGSegment::ReadSVGElement(Xml::IXmlReader* reader) {
  // The index this element gets in openElements when it is pushed below. It has to be set before
  // the attributes are read, as a nested viewport stores it with its clip.
  m_depth = m_documentReader.openElements.size();
  const std::vector<Xml::Attribute> attributes = ReadAttributes(reader);
  ReadSVGAttribute(reader);
  reader->MoveToElement();
  SVGElementInfo info{"svg", attributes};
  // Matched before the element is pushed, so that openElements holds just its ancestors.
  m_matched = m_documentReader.styleSheet.Match(info, m_documentReader.openElements);
  const Style own = OwnStyle(attributes, "svg");
  m_svgStyle = own;
  m_svgStyle.InheritFrom(m_inherited);
  // In a nested segment this already holds the opacity of the place it stands in, so the two
  // multiply.
  m_svgOpacity *= Style::ReadOpacity(own.opacity);
  // Balanced by LeaveElement where this element's end node is met.
  m_documentReader.EnterElement(own, Style::ReadOpacity(own.opacity));
  const std::size_t depth = m_documentReader.openElements.size();
  m_documentReader.openElements.push_back(std::move(info));
  // An empty viewport or view box hides the content the same way as display "none". The content is
  // still walked, so its definitions are still met.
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
      // Text counts only directly inside an open "style" element, and is passed over once the
      // document's style sheets have been read.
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

// Sets up style, visibility and definition of one element, hands it to the reader of its kind and
// pushes its entry. Until that push at the end, m_open.back() is still the parent, which
// InheritedStyle, InheritedInvisibility and LeftOutByCondition rely on.
void SVGSegment::StartElement(Xml::IXmlReader* reader, const Xml::ElementName& name, std::int32_t& result) {
  std::vector<Xml::Attribute> attributes = ReadAttributes(reader);
  reader->MoveToElement();
  const std::string& local = name.localName;
  CSVGReader& document = m_documentReader;
  OpenElement open;
  if (!IsSvgElement(name)) {
    // Another vocabulary: passed over, and SVG draws nothing inside it.
    open.notDisplayed = true;
    // An element of another vocabulary gets a depth, a style level and an entry like any other,
    // because EndElement pops all of them for each end node. The empty style and opacity 1 passed
    // to EnterElement are there for that balance.
    m_notDisplayed.push_back(document.openElements.size());
    document.openElements.push_back({local, std::move(attributes)});
    open.computed.InheritFrom(InheritedStyle());
    open.invisibleFrom = InheritedInvisibility();
    document.EnterElement({}, 1);
    m_open.push_back(std::move(open));
    ShowHiding(-1);
    return;
  }
  SVGElementInfo info{local, std::move(attributes)};
  // m_matched belongs to this element from here on: OwnStyle, NameLeftOut and later
  // ReadObjAttribute use it, so it has to be renewed before they run.
  m_matched = document.styleSheet.Match(info, document.openElements);
  const Style own = OwnStyle(info.attributes, local.c_str());
  const std::size_t depth = document.openElements.size();
  const bool conditionsHold = ConditionsHold(info);
  open.container = IsHiddenContainer(local);
  // A switch's choice does not look at display.
  const bool leftOut = LeftOutByCondition(local, conditionsHold);
  // Display "none" and a failed condition hide the element together with its content, and nothing
  // inside can undo that, unlike visibility.
  open.notDisplayed = own.DisplayNone() || leftOut;
  open.isSwitch = local == "switch";
  // The definition is opened before a group's own matrix is added, so the space it gets is the one
  // the element stands in.
  if (const std::string* id = info.Find("id"))
    open.definition =
        document.OpenDefinition(Utf8ToUtf16(*id), SpaceToDrawing(), !own.DisplayNone() && conditionsHold, depth);
  if (open.container) m_containers.push_back(depth);
  if (open.notDisplayed) m_notDisplayed.push_back(depth);
  // The element's own visibility, or the one it inherits.
  const std::ptrdiff_t invisibleFrom = own.visibility.empty() ? InheritedInvisibility()
                                       : own.VisibilityHidden()  ? static_cast<std::ptrdiff_t>(depth)
                                                                 : -1;
  // Visibility is left out here, since a child may set its own; shapes and "use" pass theirs when
  // they are delivered.
  ShowHiding(-1);
  open.computed = own;
  open.computed.InheritFrom(InheritedStyle());
  open.invisibleFrom = invisibleFrom;
  // Kept for the readers called below: the group and "use" readers take their CSS transform from
  // it, and DeliverShape takes the visibility.
  m_elementStyle = open.computed;
  m_elementInvisibleFrom = invisibleFrom;

  // The inner segment gets copies of the hiding stacks, whose depths stay valid because
  // openElements is shared. Its inherited style is the parent's, as it works out its own again,
  // while m_placedStyle includes its own transform and overflow.
  if (local == "svg") {
    SVGSegment nested(document);
    nested.m_containers = m_containers;
    nested.m_notDisplayed = m_notDisplayed;
    nested.m_inherited = InheritedStyle();
    nested.m_invisibleFrom = InheritedInvisibility();
    nested.m_nested = true;
    nested.m_parentSpace = SpaceToDrawing();
    nested.m_parentViewport = Viewport();
    nested.m_placedStyle = open.computed;
    nested.m_clips = m_clips;
    nested.m_svgOpacity = Fade();
    // The inner walk consumes the end node as well. So no entry is pushed on m_open here, and what
    // was pushed for the element is taken back at once.
    if (nested.ReadSVGElement(reader) != 0) result = kFail;
    if (open.definition != kNone) document.CloseDefinition(open.definition);
    if (open.container) m_containers.pop_back();
    if (open.notDisplayed) m_notDisplayed.pop_back();
    ShowHiding(-1);
    return;
  }
  // From here openElements.back() is this element, which the "symbol" branch reads its attributes
  // from.
  document.openElements.push_back(std::move(info));
  // Only groups pass on their opacity here. That of a "use" goes into m_useOpacity instead.
  document.EnterElement(own, IsGroup(local) ? Style::ReadOpacity(own.opacity) : 1.0f);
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
  } else if (local == "pattern") {
    document.RecordSkipped("pattern fill: drawn in one plain colour");
  } else if (local == "foreignObject") {
    if (!Hidden(invisibleFrom)) document.RecordUnsupportedType(local);
  } else if (local == "defs") {
    open.defs = true;
    // Counted rather than set, so that the end of an inner "defs" leaves inDefs true for the outer
    // one.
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
  } else if (IsGroup(local)) {
    // The empty group has to exist before ReadGroupAttribute, which gives its id to the last
    // group. The three stacks below grow together and EndElement shrinks them together.
    document.AddEmptyGroup();
    groupMatrices.emplace_back();
    m_groupHidden.push_back(document.hiddenContext);
    // Stores the product with what applies outside: where Fade() gives 0.5, a group of opacity 0.5
    // stores 0.25.
    m_groupOpacity.push_back(Fade() * Style::ReadOpacity(own.opacity));
    open.group = true;
    result = ReadGroupAttribute(reader);
  } else if (local == "use") {
    // A "use" may be hidden by visibility, so the document is told before AddUse runs, and the
    // state is put back afterwards.
    ShowHiding(invisibleFrom);
    m_useOpacity = Fade() * Style::ReadOpacity(own.opacity);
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
  // No entry is pushed after a failure. The stacks are then out of step, which does not matter as
  // the caller ends the walk.
  if (result == kFail) return;
  // Comes after the shape has been read and delivered, since pushing its depth earlier would hide
  // the shape itself.
  if (IsShape(local) && !open.notDisplayed) {
    // What a shape holds is not drawn, nor in its copies.
    open.notDisplayed = true;
    m_notDisplayed.push_back(depth);
    ShowHiding(-1);
  } else if (!ContentMayBeDrawn(local) && !open.container) {
    // Its content is not drawn where it stands; a "use" may still copy it.
    open.container = true;
    m_containers.push_back(depth);
    ShowHiding(-1);
  }
  m_open.push_back(std::move(open));
}

// Tells whether a condition or a "switch" leaves the element out. With children for "fr", for "en"
// and without a condition, an English user gets the second: the first fails, and the third finds a
// choice made. A child that is no choice, such as a title, neither takes the place nor is bound by
// it.
bool SVGSegment::LeftOutByCondition(const std::string& element, bool holds) {
  if (m_open.empty() || !m_open.back().isSwitch || !IsSwitchChoice(element)) return !holds;
  OpenElement& choice = m_open.back();
  if (choice.switchChosen || !holds) return true;
  // The answer changes the parent's state, so this may be asked once for each child: a second call
  // would find the place taken by the child itself.
  choice.switchChosen = true;
  return false;
}

// Looks through attributes, matched rules and the style attribute without asking which of them
// wins. m_matched has to be this element's own.
void SVGSegment::NameLeftOut(const std::vector<Xml::Attribute>& attributes, const std::string* styleText) {
  const auto name = [&](const std::wstring& property, const std::wstring& value) {
    if (const char* what = LeftOut(property, value)) m_documentReader.RecordSkipped(what);
  };
  for (const Xml::Attribute& attribute : attributes)
    if (attribute.name.prefix.empty() && attribute.value)
      name(Utf8ToUtf16(attribute.name.localName), Utf8ToUtf16(*attribute.value));
  for (const SVGDeclaration& declaration : m_matched) name(declaration.name, declaration.value);
  if (styleText == nullptr) return;
  for (const SVGDeclaration& declaration : ParseDeclarations(Utf8ToUtf16(*styleText)))
    name(declaration.name, declaration.value);
}

// The reference for percentages. A side that is not above 0 counts as unknown and is replaced by
// itself, so one known side is kept.
CommonTypes::SizeF SVGSegment::Viewport() const {
  return {m_viewportWidth > 0 ? m_viewportWidth : kSVGUnknownViewportSize,
          m_viewportHeight > 0 ? m_viewportHeight : kSVGUnknownViewportSize};
}

// Elements nest, so the last entry of each stack is this element's own wherever its flag is set.
// Flags that StartElement set late, for shapes and for content not drawn, are undone here as well.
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

// The depth of the element whose visibility hides what stands here, or -1. It is handed down as a
// value instead of a stack, since a child with visibility "visible" shows again inside a hidden
// parent.
std::ptrdiff_t SVGSegment::InheritedInvisibility() const {
  return m_open.empty() ? m_invisibleFrom : m_open.back().invisibleFrom;
}

bool SVGSegment::Hidden(std::ptrdiff_t invisibleFrom) const {
  return !m_containers.empty() || !m_notDisplayed.empty() || invisibleFrom >= 0;
}

// Tells the document what hides the next records, with -1 for nothing. Of display and visibility
// the deeper element is given: 3 and 5 give 5. Containers are told apart from these. Callers that
// pass a visibility call again with -1 afterwards, so that it does not reach the next element.
bool SVGSegment::ShowHiding(std::ptrdiff_t invisibleFrom) {
  CSVGReader& document = m_documentReader;
  const std::ptrdiff_t notDisplayed = m_notDisplayed.empty() ? -1 : static_cast<std::ptrdiff_t>(m_notDisplayed.back());
  document.hiddenByElement = std::max(notDisplayed, invisibleFrom);
  document.hiddenByContainer = m_containers.empty() ? -1 : static_cast<std::ptrdiff_t>(m_containers.back());
  document.hiddenContext = Hidden(invisibleFrom);
  return document.hiddenContext;
}

// Collects the texts first and interprets them after the loop, because size, view box and aspect
// ratio depend on each other and attributes come in any order.
std::int32_t SVGSegment::ReadSVGAttribute(Xml::IXmlReader* reader) {
  for (const Xml::Attribute& attribute : ReadAttributes(reader)) {
    const std::string name = attribute.name.Combined();
    if ((name == "x" || name == "y") && attribute.value) (name == "x" ? xText : yText) = Utf8ToUtf16(*attribute.value);
    if (name == "transform" && attribute.value) transformText = Utf8ToUtf16(*attribute.value);
    std::wstring* field = name == "width"                 ? &widthText
                          : name == "height"              ? &heightText
                          : name == "id"                  ? &idText
                          : name == "viewBox"             ? &viewBoxText
                          : name == "preserveAspectRatio" ? &preserveAspectRatioText
                                                          : nullptr;
    // A missing value throws for the attributes listed above and for "xmlns". For x, y and
    // transform it is passed over.
    if (field == nullptr && name != "xmlns") continue;
    if (!attribute.value)
      throw SVGReaderException{"SVGSegment::ReadSVGAttribute()", "Expected attribute value while reading name " + name};
    if (field != nullptr) *field = Utf8ToUtf16(*attribute.value);
  }
  if (m_nested) return ReadNestedViewport();
  bool unreadable = false;
  optional<double> width = ViewportLength(widthText, unreadable);
  if (unreadable) m_documentReader.RecordSkipped("svg width: " + Utf16ToUtf8(Shown(widthText)));
  optional<double> height = ViewportLength(heightText, unreadable);
  if (unreadable) m_documentReader.RecordSkipped("svg height: " + Utf16ToUtf8(Shown(heightText)));
  // The size holds for percentages unless a readable view box replaces it below.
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
    // With width 200 and a box of 50 by 25, the height becomes 200 * 25 / 50 = 100, so the box
    // fills the viewport without a gap.
    width = *height * box->width / box->height;
  } else if (!height) {
    height = *width * box->height / box->width;
  }
  bool readable = true;
  viewBoxMatrix = ViewBoxMatrix(*box, static_cast<float>(*width), static_cast<float>(*height),
                                preserveAspectRatioText, &readable);
  if (!readable)
    m_documentReader.RecordSkipped("svg preserveAspectRatio: " + Utf16ToUtf8(Shown(preserveAspectRatioText)));
  // Lengths inside are in the box's units from here on: in a box 50 wide, a width of 10% is 5.
  m_viewportWidth = box->width;
  m_viewportHeight = box->height;
  return 0;
}

// Runs in a fixed order: placing, then clipping, then the view box. The clip is measured in the
// viewport's own units, before the view box rescales the content.
std::int32_t SVGSegment::ReadNestedViewport() {
  // Its viewport in the space it stands in: x and y, and a size of its own or all of where
  // it stands; percentages are of that place's viewport.
  const auto length = [&](const std::wstring& text, const char* what, float reference, float otherwise) {
    if (text.empty() || text == L"auto") return otherwise;
    const optional<double> value = ReadableLengthOf(text, reference);
    // Only width and height may not be negative; x and y may lie on either side of the origin.
    const bool sized = what[0] == 'w' || what[0] == 'h';
    if (!value || (sized && *value < 0)) {
      m_documentReader.RecordSkipped(std::string("svg ") + what + ": " + Utf16ToUtf8(Shown(text)));
      return otherwise;
    }
    return static_cast<float>(*value);
  };
  const CommonTypes::SizeF parent = m_parentViewport;
  const float x = length(xText, "x", parent.width, 0);
  const float y = length(yText, "y", parent.height, 0);
  const float width = length(widthText, "width", parent.width, parent.width);
  const float height = length(heightText, "height", parent.height, parent.height);
  // SVG 2 lets it be moved as a group is; the CSS property wins over the attribute.
  CMatrix3x3 moved;
  if (!transformText.empty()) {
    bool read = false;
    try {
      read = ParseTransform(moved, transformText);
    } catch (const SVGReaderException&) {
    }
    if (!read) {
      // Reset so that nothing a failed reading left in the matrix is used.
      moved = CMatrix3x3();
      m_documentReader.RecordSkipped("svg transform: " + Utf16ToUtf8(Shown(transformText)));
    }
  }
  if (!m_placedStyle.transform.empty()) {
    CMatrix3x3 css;
    // A CSS transform that does not read leaves the attribute's in force.
    if (ParseCSSTransform(css, m_placedStyle.transform)) moved = css;
  }
  // Without x and y, because the clip rectangle below carries them itself; only the content is
  // shifted by them.
  const CMatrix3x3 placed = m_parentSpace * moved;
  viewBoxMatrix = placed * CMatrix3x3::MakeTranslation(x, y);
  m_viewportWidth = width;
  m_viewportHeight = height;
  // Written as a negation so that a size that is not a number draws nothing either.
  if (!(width > 0 && height > 0)) {
    m_drawsNothing = true;
    return 0;
  }
  // Unless its overflow shows, what it holds is clipped to its viewport; in a space that
  // maps everything onto a line nothing shows anyway.
  if (!m_placedStyle.OverflowVisible()) {
    // Added to the clips taken over from outside, so content is held to all of them. The depth
    // lets a shape wholly outside count as hidden by this element.
    if (const optional<CMatrix3x3> toViewport = InverseOf(placed))
      m_clips.push_back({*toViewport, {x, y, width, height}, m_depth});
  }
  if (viewBoxText.empty()) return 0;
  const optional<SVGViewBox> box = ParseViewBox(viewBoxText);
  if (!box || box->width < 0 || box->height < 0) {
    m_documentReader.RecordSkipped("svg viewBox: " + Utf16ToUtf8(Shown(viewBoxText)));
    return 0;
  }
  if (box->width == 0 || box->height == 0) {
    m_drawsNothing = true;
    return 0;
  }
  bool readable = true;
  // The right-hand matrix acts first: box units go to the viewport, then to where it is placed.
  viewBoxMatrix = viewBoxMatrix * ViewBoxMatrix(*box, width, height, preserveAspectRatioText, &readable);
  if (!readable)
    m_documentReader.RecordSkipped("svg preserveAspectRatio: " + Utf16ToUtf8(Shown(preserveAspectRatioText)));
  m_viewportWidth = box->width;
  m_viewportHeight = box->height;
  return 0;
}

const Style& SVGSegment::InheritedStyle() const { return m_open.empty() ? m_svgStyle : m_open.back().computed; }

// The style from the element alone, without inheritance. Sources are applied from weakest to
// strongest: attributes, plain rules, the style attribute, important rules. So fill="red" under a
// plain rule of blue and a style attribute of green ends as green, unless an important rule sets
// it.
Style SVGSegment::OwnStyle(const std::vector<Xml::Attribute>& attributes, const char* element) {
  Style style;
  std::vector<std::wstring> skipped;
  const std::string* styleText = nullptr;
  for (const Xml::Attribute& attribute : attributes) {
    if (!attribute.name.prefix.empty() || !attribute.value) continue;
    // The attribute of that name is no CSS; only style sheets and style attributes set the
    // property.
    if (attribute.name.localName == "style")
      styleText = &*attribute.value;
    else if (attribute.name.localName != "transform")
      style.ProcessStyleInfo(attribute.name.localName, *attribute.value, false, &skipped);
  }
  std::size_t i = 0;
  // Stops at the first important declaration and goes on from there after the style attribute,
  // which relies on the important ones standing last in m_matched.
  for (; i < m_matched.size() && !m_matched[i].important; ++i)
    style.ProcessStyleInfo(m_matched[i].name, m_matched[i].value, true, &skipped);
  if (styleText != nullptr) style.ProcessStyleInfo(*styleText, true, &skipped);
  for (; i < m_matched.size(); ++i) style.ProcessStyleInfo(m_matched[i].name, m_matched[i].value, true, &skipped);
  ForwardSkipped(skipped, element);
  NameLeftOut(attributes, styleText);
  ResolvePaintReferences(style, element, true);
  return style;
}

// Replaces a paint whose reference names no paint server by "none". It runs once on the element's
// own style, where it is named, and again on the finished style of a shape, where it is not, so
// that a note is not written twice.
void SVGSegment::ResolvePaintReferences(Style& style, const char* element, bool named) {
  // The pairs hold pointers, so the assignment below changes the style itself.
  for (auto [property, name] : {std::pair{&style.fill, "fill"}, std::pair{&style.stroke, "stroke"}}) {
    const PaintReference reference = m_documentReader.ReferenceOfPaint(*property);
    if (reference == PaintReference::None || reference == PaintReference::PaintServer) continue;
    if (named) {
      const std::string text = Utf16ToUtf8(Shown(*property));
      m_documentReader.RecordSkipped(std::string(element) + " " + name + ": " + text +
                                     (reference == PaintReference::NotInFile ? " (not in this file)"
                                                                             : " (no paint server of that id)"));
    }
    // Nothing is fetched: a paint of another file keeps the light grey of paint servers.
    if (reference == PaintReference::NoPaintServer) *property = L"none";
  }
}

void SVGSegment::ForwardSkipped(const std::vector<std::wstring>& skipped, const char* element) {
  for (const std::wstring& what : skipped) m_documentReader.RecordSkipped(element + (" " + Utf16ToUtf8(what)));
}

// The innermost group acts first. With an outer translation by 10 and an inner scale of 2, x = 3
// goes to 6 and then to 16.
CMatrix3x3 SVGSegment::SpaceToDrawing() const {
  CMatrix3x3 matrix = viewBoxMatrix;
  for (const CMatrix3x3& group : groupMatrices) matrix = matrix * group;
  return matrix;
}

// The style starts as the parent's, as the shape's own entry is not on m_open yet, and
// ReadObjAttribute then lays the shape's attributes and matched rules over it. The viewport and
// the space have to be set before that reading, which ends in delivery.
template <class Shape>
std::int32_t SVGSegment::ReadBasicShape(Xml::IXmlReader* reader) {
  Shape shape;
  shape.style = InheritedStyle();
  shape.viewport = Viewport();
  shape.spaceToDrawing = SpaceToDrawing();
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

// True outside any group, and for a hidden shape in a group that was not hidden when it opened. In
// a group that is itself hidden, the shape joins the others.
bool SVGSegment::StartsOwnGroup(bool hidden) const {
  if (groupMatrices.empty()) return true;
  // A shape hidden inside a drawn "g" keeps out of that group's drawn records.
  return hidden && !m_groupHidden.back();
}

// Brings records into the segment's space, fades them and adds them to the document's groups. The
// groups' matrices are applied here, while viewBoxMatrix is passed along with each record.
template <class Record>
void SVGSegment::Deliver(std::vector<Record>& records, bool compound, std::ptrdiff_t invisibleFrom) {
  if (records.empty()) return;
  const float fade = Fade();
  for (Record& record : records) {
    TransformByGroups(record);
    // Opacity goes into the alpha byte, rounded: 255 at a fade of 0.5 gives 127.5 and is stored as
    // 128. An alpha of 0 stays 0, so no line or fill appears that was not there.
    if (fade < 1) {
      for (Color* colour : {&record.lineColour, &record.fillColour}) {
        const float alpha = static_cast<float>(*colour >> 24) * fade;
        *colour = static_cast<Color>(alpha + 0.5f) << 24 | (*colour & 0x00FFFFFF);
      }
    }
  }
  CSVGReader& document = m_documentReader;
  // Needs the records after their group transforms, and may hide them, so it stands before the
  // hiding is told and a group is chosen.
  invisibleFrom = ClipToViewports(records, invisibleFrom);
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
  // The first record may open a group; the others follow into that same group, so one shape is not
  // spread over several.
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

// Returns the depth that hides the records, raised to the viewport's element when they lie wholly
// outside it. Records that cross an edge stay whole here and just get the index of their
// viewports.
template <class Record>
std::ptrdiff_t SVGSegment::ClipToViewports(std::vector<Record>& records, std::ptrdiff_t invisibleFrom) {
  if (m_clips.empty()) return invisibleFrom;
  const ViewportPlacement placed = PlaceInViewports(std::span<const Record>(records), viewBoxMatrix, m_clips);
  if (placed.outsideOf) return std::max(invisibleFrom, static_cast<std::ptrdiff_t>(*placed.outsideOf));
  // Cut where it is drawn, or where a copy draws it, once the document is read.
  if (placed.crossing) {
    // The list is entered in the document at the first shape that crosses an edge, and later
    // shapes of this segment share the entry. That works because m_clips does not change once the
    // attributes have been read.
    if (m_clipsEntry == kNoViewports) m_clipsEntry = m_documentReader.AddViewports(m_clips);
    for (Record& record : records) record.viewports = m_clipsEntry;
  }
  return invisibleFrom;
}

// Completes the shape's style, then makes and delivers records of the kind the document's
// curveType asks for. An element that cannot be read or made gives a negative result, which ends
// the walk.
std::int32_t SVGSegment::ReadShape(CObjSVG* object, Xml::IXmlReader* reader) {
  const std::int32_t read = object->ReadObjAttribute(reader, m_matched);
  if (read < 0) return read;
  // Named with the element's own style.
  ResolvePaintReferences(object->style, "", false);
  const optional<Xml::ElementName> name = reader->GetElementName();
  ForwardSkipped(object->skipped, name ? name->localName.c_str() : "shape");
  const bool made = m_documentReader.curveType == CurveType_Bezier ? DeliverShape<CKyvBezierPathData>(*object)
                                                                   : DeliverShape<CCardinalPathData>(*object);
  return made ? read : kFail;
}

template <class Record>
bool SVGSegment::DeliverShape(const CObjSVG& object) {
  std::vector<Record> records;
  bool compound = false, squareLeftOut = false, zeroLength = false;
  CSVGReader& document = m_documentReader;
  const bool made = ShapeRecords(object, records, compound, document.nonZeroFills, squareLeftOut, &zeroLength);
  // Stands before the test of made, so the note is kept even when the shape fails.
  if (document.nonZeroFills.tooComplex) document.RecordSkipped(kNonZeroTooComplex);
  if (!made) return false;
  // Named where it is drawn, or where a copy may draw it.
  if (!Hidden(m_elementInvisibleFrom) || document.KeepsShapes()) {
    if (squareLeftOut) document.RecordSkipped(kSquareCapDotLeftOut);
    if (object.style.Dashed() && DrawsALine(records)) document.RecordSkipped(kDashesDrawnSolid);
  }
  // What has no length here may have some in a copy that scales it.
  const bool kept = document.KeepsShapes();
  // A shape without records ends here, unless shapes are being kept and it has sub-paths of zero
  // length: enlarged by a copy, these may be long enough to show.
  if (records.empty() && !(kept && zeroLength)) return true;
  // BeginShape and EndShape enclose the delivery, so that the records added between them belong to
  // this shape.
  if (kept) document.BeginShape(object, groupMatrices, viewBoxMatrix, Fade(), compound, zeroLength);
  if (records.empty()) {
    // Deliver tells the document about hiding itself; without records it has to be done here.
    ShowHiding(m_elementInvisibleFrom);
    document.KeepShapeWithoutRecords();
    ShowHiding(-1);
  } else {
    Deliver(records, compound, m_elementInvisibleFrom);
  }
  document.EndShape();
  return true;
}

// Fills the entries StartElement has just pushed: the id goes to the last group, the transform to
// the last matrix. "style" is looked at only for a missing value, which throws.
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
      // A transform that throws is treated like one that returns false: it is named, and the group
      // keeps the matrix it was opened with.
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
  // The CSS property wins over the attribute.
  if (!m_elementStyle.transform.empty()) {
    CMatrix3x3 matrix;
    // Replaces the attribute's matrix instead of multiplying with it.
    if (ParseCSSTransform(matrix, m_elementStyle.transform)) groupMatrices.back() = matrix;
  }
  return 0;
}

// Collects reference, place and size of a copy and hands them to AddUse. Nothing is drawn here.
// The caller has set m_useOpacity, m_elementStyle and the hiding before.
std::int32_t SVGSegment::ReadGroupSymbolReuse(Xml::IXmlReader* reader) {
  std::wstring reference;
  float x = 0, y = 0, width = 0, height = 0;
  CMatrix3x3 matrix;
  for (const Xml::Attribute& attribute : ReadAttributes(reader)) {
    const Xml::ElementName& name = attribute.name;
    // The two spellings may come in either order: a later "href" replaces "xlink:href", and a
    // later "xlink:href" finds the reference filled and is dropped.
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
      const CommonTypes::SizeF viewport = Viewport();
      // A percentage of x or width is taken of the viewport's width, one of y or height of its
      // height. A value that does not read leaves its field at 0.
      const optional<double> length =
          ReadableLengthOf(value, local == "x" || local == "width" ? viewport.width : viewport.height);
      if (!length) {
        m_documentReader.RecordSkipped("use " + local + ": " + Utf16ToUtf8(Shown(value)));
        continue;
      }
      float& field = local == "x" ? x : local == "y" ? y : local == "width" ? width : height;
      field = static_cast<float>(*length);
    }
  }
  // Without a reference, or with an empty one, nothing is copied and nothing is named.
  if (reference.empty()) return 0;
  if (reference.front() != L'#') {
    // Nothing outside the file is ever fetched.
    m_documentReader.RecordSkipped("use href: " + Utf16ToUtf8(Shown(reference)) + " (not in this file)");
    return 0;
  }
  reference.erase(reference.begin());
  if (!m_elementStyle.transform.empty()) {
    CMatrix3x3 css;
    if (ParseCSSTransform(css, m_elementStyle.transform)) matrix = css;
  }
  // The shift by x and y acts first and is itself transformed: x = 10 under a scale of 2 puts the
  // copy's origin at 20.
  const CMatrix3x3 toDrawing = SpaceToDrawing() * matrix * CMatrix3x3::MakeTranslation(x, y);
  // A width or height that is missing, 0 or negative takes the viewport's side instead.
  const CommonTypes::SizeF size{width > 0 ? width : m_viewportWidth, height > 0 ? height : m_viewportHeight};
  m_documentReader.AddUse(reference, toDrawing, size, m_useOpacity, m_elementStyle, m_clips);
  return 0;
}

}  // namespace KyvSoftware::RorodIdev
