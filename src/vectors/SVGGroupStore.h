#pragma once
// The document reader of one SVG import: the groups of records the "svg" elements deliver
// (a shape outside any "g" starts a group, a "g" starts one its shapes join), the elements
// with an id that "use" elements copy, the style rules of the document, the element types
// and values passed over, and the node made of the groups at the end.
#include <cstddef>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "draw/Matrix3x3.h"
#include "draw/Node.h"
#include "fundamentals/CommonTypes.h"
#include "fundamentals/Optional.h"
#include "vectors/SVGFillAndLine.h"
#include "vectors/SVGGraphics.h"
#include "vectors/SVGKeptShape.h"
#include "vectors/SVGPathRecords.h"
#include "vectors/SVGStyle.h"
#include "vectors/SVGStyleSheet.h"
#include "vectors/SVGUnits.h"
#include "vectors/SVGViewportClip.h"
#include "vectors/XmlReader.h"

namespace KyvSoftware::RorodIdev {

inline constexpr const char* kSvgNamespace = "http://www.w3.org/2000/svg";
inline constexpr const char* kXlinkNamespace = "http://www.w3.org/1999/xlink";

// An element of SVG: in its namespace, or in none and without prefix (files that do not
// declare it).
inline bool IsSvgElement(const Xml::ElementName& name) {
  return name.namespaceUri == kSvgNamespace || (name.namespaceUri.empty() && name.prefix.empty());
}

// The reference attribute of a "use": "href" of SVG 2 or of the XLink namespace.
inline bool IsHref(const Xml::ElementName& name) {
  return name.localName == "href" && (name.prefix.empty() || name.namespaceUri == kXlinkNamespace || name.prefix == "xlink");
}

// A load of more points than this in all ("use" can multiply groups) fails.
inline constexpr std::size_t kMaxSVGImportPoints = std::size_t{1} << 24;
// So does one whose "use" elements copy more elements than this in all (each record, and
// each use inside a copy), counted before any copy is made: past it an import would take
// seconds, and the drawing be one nobody can work with.
inline constexpr std::size_t kMaxSVGCopies = std::size_t{1} << 18;
inline constexpr std::size_t kMaxSkippedValues = 100;
// Copies nest at most this deep; a reference to itself is no copy.
inline constexpr std::size_t kMaxUseDepth = 32;

// What a "url(...)" paint without a fallback colour refers to.
enum class PaintReference {
  None,           // no such paint: a colour, or a reference with a fallback
  PaintServer,    // a gradient or pattern of the document (or one not known, read once)
  NoPaintServer,  // no element of that id, or one that is no paint server
  NotInFile,      // something in another file, which is never fetched
};

class CSVGReader {
 public:
  // Reads the file; nothing when it cannot be read or is malformed (the reason is traced,
  // and kept in failure when it can be told in words).
  std::unique_ptr<CNode> LoadData(const wchar_t* path, CurveType type, bool groupFlag);
  // The same walk over a reader already open; the style rules are read first when the
  // reader can walk the document twice.
  std::unique_ptr<CNode> ReadDocument(Xml::IXmlReader& reader, CurveType type, bool groupFlag);

  // A CGroup (flag set) or CRoot named name, with one child per group that makes one.
  std::unique_ptr<CNode> GetNodeGroup(bool groupFlag, const std::wstring& name) const;

  // The records come in the segment's space; matrix (its viewBox) takes them to drawing
  // space, widths included.
  void AddCardinalCurveToNewGroup(const CCardinalPathData& record, const CMatrix3x3& matrix);
  void AddKyvBezierCurveToNewGroup(const CKyvBezierPathData& record, const CMatrix3x3& matrix);
  void AddCardinalCurveToLastGroup(const CCardinalPathData& record, const CMatrix3x3& matrix);
  void AddKyvBezierCurveToLastGroup(const CKyvBezierPathData& record, const CMatrix3x3& matrix);
  void AddEmptyGroup();
  void SetLastGroupID(const std::wstring& id);
  void RecordUnsupportedType(const std::string& type);
  // A value passed over as SVG's error rule says, such as "rect x: inherit"; traced, and
  // kept once each (up to kMaxSkippedValues) for the loader to tell.
  void RecordSkipped(const std::string& what);
  // The group the next shape of the current context joins, for the segment to mark as one
  // compound path.
  CSubGroupData* LastGroup() { return &GroupToJoin(); }

  // Reuse. An element with an id is a definition while it is open: the records added
  // meanwhile, and the uses, belong to it, unless something inside it hides them.
  // parentToDrawing maps the space the element stands in to drawing space; depth is its
  // place among the open elements. A definition that is not rendered (display none)
  // copies as nothing. The first element of an id is its definition; later ones give npos,
  // and so do ids no "use" names when the document could be walked ahead.
  std::size_t OpenDefinition(const std::wstring& id, const CMatrix3x3& parentToDrawing, bool rendered,
                             std::size_t depth);
  // A symbol's view box, fitted into the size of each use.
  void SetDefinitionViewBox(std::size_t definition, const SVGViewBox& viewBox, const std::wstring& preserveAspectRatio);
  void CloseDefinition(std::size_t definition);
  // A copy of the element of that id, mapped by useToDrawing (the use's own space with its
  // x and y, to drawing space), its alphas scaled by opacity; size is the viewport a symbol
  // is fitted into. The copy inherits from style, the use's computed style. It stands where
  // the use does and is made when the document has been read, so the element may come
  // later; none of that id adds nothing.
  // What lies wholly outside one of clips, the viewports around the use, is left out of
  // the copy.
  void AddUse(const std::wstring& id, const CMatrix3x3& useToDrawing, const CommonTypes::SizeF& size, float opacity,
              const Style& style = {}, const std::vector<SVGViewportClip>& clips = {});
  // What the paint text refers to. Paint servers are known when the document could be
  // walked ahead; until then every reference in the file counts as one.
  PaintReference ReferenceOfPaint(const std::wstring& paint) const;
  // Each element read, between its start and its end, with its own properties and the
  // opacity it fades its content with (a group's): while a definition is open they are
  // kept, for its copies to cascade them anew under their uses.
  void EnterElement(const Style& own, float fade);
  void LeaveElement();
  // Whether shapes read now are kept for copies.
  bool KeepsShapes() const { return !m_openDefinitions.empty(); }
  // The shape whose records are added next (until EndShape), kept for the open
  // definitions' copies in place of its records; groups and viewBox are the transforms
  // that take its records to drawing space, fade the opacity of its groups, compound
  // whether its records make one compound path, zeroLength whether some of it had no
  // length.
  void BeginShape(const CObjSVG& shape, const std::vector<CMatrix3x3>& groups, const CMatrix3x3& viewBox, float fade,
                  bool compound, bool zeroLength = false);
  // The shape begun gave no records, having no length where it stands: it is kept for
  // copies all the same, which may scale it.
  void KeepShapeWithoutRecords();
  void EndShape();

  CurveType curveType = CurveType_Bezier;
  std::vector<CSubGroupData> groups;
  std::vector<std::string> unsupportedTypes;
  std::vector<std::string> skippedValues;
  // Why the document could not be read, in words (English), when it was refused for a
  // reason the readers tell: empty otherwise.
  std::string failure;
  // What the conversions of non-zero fills, and the cuts to viewports, may still do in
  // this import.
  NonZeroFills nonZeroFills;
  ViewportCutWork viewportCutWork;
  // The viewports records are cut to (CCardinalPathData::viewports): the entry of a list.
  std::size_t AddViewports(std::vector<SVGViewportClip> clips);
  // Set while the shapes being read are not drawn where they stand (definitions, clip
  // paths, masks, patterns, markers, symbols, display none, hidden): their groups are kept
  // for "use" only.
  bool hiddenContext = false;
  // What hides the shapes added now, as depths among the open elements (-1: nothing): the
  // innermost element not displayed or that made them invisible, and the innermost
  // container whose content is not drawn where it stands. A copy of an element leaves out
  // what is hidden inside it.
  std::ptrdiff_t hiddenByElement = -1;
  std::ptrdiff_t hiddenByContainer = -1;
  // The document's style rules, and whether all of them were read ahead of the walk.
  SVGStyleSheet styleSheet;
  bool styleSheetRead = false;
  // The open elements from the root, for the rules to match.
  std::vector<SVGElementInfo> openElements;

 private:
  struct Use {
    std::wstring id;
    CMatrix3x3 toDrawing;
    CommonTypes::SizeF size;
    float opacity = 1;
    Style style;
    std::size_t element = static_cast<std::size_t>(-1);  // its kept element style
    std::vector<SVGViewportClip> clips;
  };
  struct Item {
    std::size_t group = 0;
    std::size_t record = 0;
    std::size_t use = static_cast<std::size_t>(-1);    // set: the item is that use
    std::size_t shape = static_cast<std::size_t>(-1);  // set: that kept shape, whose records went to group
  };
  struct ElementStyle {
    Style own;
    float fade = 1;
    std::size_t parent = static_cast<std::size_t>(-1);
  };
  struct Definition {
    CMatrix3x3 fromDrawing;  // drawing space to the space the element stands in
    std::size_t depth = 0;
    std::size_t element = static_cast<std::size_t>(-1);  // its kept element style
    bool usable = true;
    optional<SVGViewBox> viewBox;
    std::wstring preserveAspectRatio;
    std::vector<Item> items;
  };

  void AddGroup(CSubGroupData group);
  // The group shapes of the current context join: the last one, or while drawn shapes are
  // read, the last drawn one; past a use, a new one.
  CSubGroupData& GroupToJoin();
  // Counts the points and checks them; throws SVGReaderException past the limits. False,
  // named, for a round cap's dot beyond the drawing's range, which is left out.
  template <class Record>
  bool Admit(const Record& record);
  // Whether what is added now joins the definition's copies; whether it joins any.
  bool TakesItems(const Definition& definition) const;
  bool KeptForCopies() const;
  void AddItem(const Item& item);
  template <class Record>
  void Collect(const std::vector<Record>& list, std::size_t group);
  // What the copies of uses make, counted as Expand makes them: elements taken, points.
  struct CopyCount {
    std::size_t items = 0;
    std::size_t points = 0;
  };
  // Adds what the use would make to total, and throws SVGReaderException past the bounds
  // of copies. expanding holds the definitions being copied on the way, known what
  // copies of a definition on no cycle make wherever they stand. The answer is the lowest
  // place on expanding that the count depended on, by a use of what stands there (-1:
  // the depth; PTRDIFF_MAX: none).
  std::ptrdiff_t CountCopies(std::size_t use, std::vector<std::size_t>& expanding, CopyCount& total,
                             std::vector<optional<CopyCount>>& known) const;
  // The uses made into groups, each where it stands, once their copies are counted.
  void ResolveUses();
  // The copy of a use: outer maps what it makes, alpha fades it, context is the use's
  // computed style where the copy stands.
  void Expand(std::size_t use, const CMatrix3x3& outer, float alpha, const Style& context,
              std::vector<CSubGroupData>& out, std::vector<std::size_t>& expanding);
  // The computed style of a kept element in a copy of the definition whose element is
  // top, under the use's computed style context; fade gathers the opacity of the groups
  // on the way, the element's own left out.
  Style StyleInCopy(std::size_t element, std::size_t top, const Style& context, float& fade);
  // A kept shape's records in the copy's style, mapped by copy and faded, into the list:
  // those first made when style and fade are theirs, else made anew. made holds where the
  // first ones are.
  // viewports is the entry the copy's records are cut to.
  template <class Record>
  void CopyShape(SVGKeptShape& shape, const Style& style, const CMatrix3x3& copy, float fade, float alpha,
                 const std::vector<Record>& made, std::size_t first, std::vector<Record>& into, bool& compound,
                 std::size_t viewports);
  void CountCopyWork(std::size_t work);
  // Leaves out of the groups from first on the shapes that lie wholly outside one of the
  // clips, and gives those across an edge the clips to be cut to.
  void ClipCopies(std::vector<CSubGroupData>& groups, std::size_t first, const std::vector<SVGViewportClip>& clips);
  // The entry of viewports that are a record's entry with more, or where a copy stands:
  // those of the entry inside the copied element at depth, through copy.
  std::size_t JoinViewports(std::size_t entry, const std::vector<SVGViewportClip>& more);
  std::size_t CopyViewports(std::size_t entry, const CMatrix3x3& copy, std::size_t depth);
  // Cuts each path of the groups drawn to the viewports of its records; names what cannot
  // be cut.
  void CutToViewports();

  std::vector<bool> m_hidden;  // per group
  std::vector<std::size_t> m_useOfGroup;  // per group: the use it stands for, or npos
  std::size_t m_points = 0;
  std::map<std::wstring, std::size_t> m_definitionOfId;
  std::vector<Definition> m_definitions;
  std::vector<std::size_t> m_openDefinitions;
  std::vector<Use> m_uses;
  std::size_t m_items = 0;
  std::size_t m_expansionSteps = 0;
  std::size_t m_copyWork = 0;
  std::vector<ElementStyle> m_elementStyles;
  std::vector<std::size_t> m_openElementStyles;  // per open element: its kept style, or npos
  std::vector<SVGKeptShape> m_shapes;
  std::vector<std::vector<SVGViewportClip>> m_viewports;
  std::size_t m_pendingShape = static_cast<std::size_t>(-1);
  bool m_pendingShapeAdded = false;
  // The ids "use" elements name, when the document could be walked ahead: only those
  // elements are kept as definitions.
  std::set<std::wstring> m_referenced;
  bool m_referencesKnown = false;
  // The ids whose first element is a gradient or a pattern, when the walk ahead found them.
  std::set<std::wstring> m_paintServers;
  bool m_paintServersKnown = false;
};

}  // namespace KyvSoftware::RorodIdev
