#pragma once
// The document reader of one SVG import: the groups of records the "svg" elements deliver
// (a shape outside any "g" starts a group, a "g" starts one its shapes join), the elements
// with an id that "use" elements copy, the style rules of the document, the element types
// and values passed over, and the node made of the groups at the end.
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "draw/Matrix3x3.h"
#include "draw/Node.h"
#include "fundamentals/CommonTypes.h"
#include "fundamentals/Optional.h"
#include "vectors/SVGGraphics.h"
#include "vectors/SVGPathRecords.h"
#include "vectors/SVGStyle.h"
#include "vectors/SVGStyleSheet.h"
#include "vectors/SVGUnits.h"
#include "vectors/XmlReader.h"

namespace KyvSoftware::RorodIdev {

inline constexpr const char* kSvgNamespace = "http://www.w3.org/2000/svg";
inline constexpr const char* kXlinkNamespace = "http://www.w3.org/1999/xlink";

// An element of SVG: in its namespace, or in none and without prefix (files that do not
// declare it).
inline bool IsSvgElement(const Xml::ElementName& name) {
  return name.namespaceUri == kSvgNamespace || (name.namespaceUri.empty() && name.prefix.empty());
}

// A load of more points than this in all ("use" can multiply groups) fails.
inline constexpr std::size_t kMaxSVGImportPoints = std::size_t{1} << 24;
inline constexpr std::size_t kMaxSkippedValues = 100;
// Copies nest at most this deep; a reference to itself is no copy.
inline constexpr std::size_t kMaxUseDepth = 32;

class CSVGReader {
 public:
  // Reads the file; nothing when it cannot be read or is malformed (the reason is traced).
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
  // copies as nothing. The first element of an id is its definition; later ones give npos.
  std::size_t OpenDefinition(const std::wstring& id, const CMatrix3x3& parentToDrawing, bool rendered,
                             std::size_t depth);
  // A symbol's view box, fitted into the size of each use.
  void SetDefinitionViewBox(std::size_t definition, const SVGViewBox& viewBox, const std::wstring& preserveAspectRatio);
  void CloseDefinition(std::size_t definition);
  // A copy of the element of that id, mapped by useToDrawing (the use's own space with its
  // x and y, to drawing space), its alphas scaled by opacity; size is the viewport a symbol
  // is fitted into. It stands where the use does and is made when the document has been
  // read, so the element may come later; none of that id adds nothing.
  void AddUse(const std::wstring& id, const CMatrix3x3& useToDrawing, const CommonTypes::SizeF& size, float opacity);

  CurveType curveType = CurveType_Bezier;
  std::vector<CSubGroupData> groups;
  std::vector<std::string> unsupportedTypes;
  std::vector<std::string> skippedValues;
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
  };
  struct Item {
    std::size_t group = 0;
    std::size_t record = 0;
    std::size_t use = static_cast<std::size_t>(-1);  // set: the item is that use
  };
  struct Definition {
    CMatrix3x3 fromDrawing;  // drawing space to the space the element stands in
    std::size_t depth = 0;
    bool usable = true;
    optional<SVGViewBox> viewBox;
    std::wstring preserveAspectRatio;
    std::vector<Item> items;
  };

  void AddGroup(CSubGroupData group);
  // The group shapes of the current context join: the last one, or while drawn shapes are
  // read, the last drawn one; past a use, a new one.
  CSubGroupData& GroupToJoin();
  // Counts the points and checks them; throws SVGReaderException past the limits.
  template <class Record>
  void Admit(const Record& record);
  void AddItem(const Item& item);
  template <class Record>
  void Collect(const std::vector<Record>& list, std::size_t group);
  // The uses made into groups, each where it stands.
  void ResolveUses();
  void Expand(std::size_t use, const CMatrix3x3& outer, float opacity, std::vector<CSubGroupData>& out,
              std::vector<std::size_t>& expanding);

  std::vector<bool> m_hidden;  // per group
  std::vector<std::size_t> m_useOfGroup;  // per group: the use it stands for, or npos
  std::size_t m_points = 0;
  std::map<std::wstring, std::size_t> m_definitionOfId;
  std::vector<Definition> m_definitions;
  std::vector<std::size_t> m_openDefinitions;
  std::vector<Use> m_uses;
  std::size_t m_items = 0;
  std::size_t m_expansionSteps = 0;
};

}  // namespace KyvSoftware::RorodIdev
