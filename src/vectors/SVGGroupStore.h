#pragma once
// The document reader of one SVG import: the groups of records the "svg" elements deliver
// (a shape outside any "g" starts a group, a "g" starts one its shapes join, "use" copies
// one), the element types passed over, and the node made of the groups at the end.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "draw/Matrix3x3.h"
#include "draw/Node.h"
#include "vectors/SVGGraphics.h"
#include "vectors/SVGPathRecords.h"
#include "vectors/SVGStyle.h"
#include "vectors/XmlReader.h"

namespace KyvSoftware::RorodIdev {

// A load of more points than this in all ("use" can multiply groups) fails.
inline constexpr std::size_t kMaxSVGImportPoints = std::size_t{1} << 24;
inline constexpr std::size_t kMaxSkippedValues = 100;

class CSVGReader {
 public:
  // Reads the file; nothing when it cannot be read or is malformed (the reason is traced).
  std::unique_ptr<CNode> LoadData(const wchar_t* path, CurveType type, bool groupFlag);
  // The same walk over a reader already open.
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
  // A copy of the first group named id, moved by (x, y) and then by matrix; the style's
  // stroke, fill and width, where set, replace the records' own.
  void ReuseGroup(const std::wstring& id, float x, float y, Style& style, const CMatrix3x3& matrix);
  void RecordUnsupportedType(const std::string& type);
  // A value passed over as SVG's error rule says, such as "rect x: inherit"; traced, and
  // kept once each (up to kMaxSkippedValues) for the loader to tell.
  void RecordSkipped(const std::string& what);
  // The group the next shape of the current context joins, for the segment to mark as one
  // compound path.
  CSubGroupData* LastGroup() { return &GroupToJoin(); }

  CurveType curveType = CurveType_Bezier;
  std::vector<CSubGroupData> groups;
  std::vector<std::string> unsupportedTypes;
  std::vector<std::string> skippedValues;
  // Set while the shapes being read are not drawn where they stand (definitions, clip
  // paths, masks, patterns, markers, symbols): their groups are kept for "use" only.
  bool hiddenContext = false;

 private:
  void AddGroup(CSubGroupData group);
  // The group shapes of the current context join: the last one, or while drawn shapes are
  // read, the last drawn one.
  CSubGroupData& GroupToJoin();
  // Counts the points and checks them; throws SVGReaderException past the limits.
  template <class Record>
  void Admit(const Record& record);

  std::vector<bool> m_hidden;  // per group
  std::size_t m_points = 0;
};

}  // namespace KyvSoftware::RorodIdev
