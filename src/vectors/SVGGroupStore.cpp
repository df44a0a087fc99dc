#include "vectors/SVGGroupStore.h"

#include <cmath>
#include <utility>

#include "draw/DrawingRange.h"
#include "draw/Group.h"
#include "draw/Root.h"
#include "fundamentals/TextEncoding.h"
#include "fundamentals/Trace.h"
#include "vectors/SVGSegment.h"
#include "vectors/SVGUnits.h"

namespace KyvSoftware::RorodIdev {

namespace {

template <class Record>
Record InDrawingSpace(const Record& record, const CMatrix3x3& matrix) {
  Record copy = record;
  copy.ApplyMatrixTransformOnPoints(matrix);
  return copy;
}

// A copy of the record moved by (x, y), then by matrix, in the style's colours and width
// where the style sets them.
template <class Record>
Record Reused(const Record& record, float x, float y, const Style& style, const CMatrix3x3& matrix) {
  Record copy = record;
  for (CommonTypes::PointF& p : copy.points) p = {p.x + x, p.y + y};
  copy.ApplyMatrixTransformOnPoints(matrix);
  if (!style.stroke.empty()) copy.lineColour = Style::ReadColour(style.stroke);
  if (!style.fill.empty()) copy.fillColour = Style::ReadColour(style.fill);
  if (!style.strokeWidth.empty()) copy.lineWidth = Style::ReadLength(style.strokeWidth);
  return copy;
}

}  // namespace

template <class Record>
void CSVGReader::Admit(const Record& record) {
  m_points += record.points.size();
  if (m_points > kMaxSVGImportPoints)
    throw SVGReaderException{"CSVGReader", "The drawing holds more points than an import takes."};
  // What the drawing's own reader would refuse never comes in through an import either.
  for (const CommonTypes::PointF& p : record.points) {
    if (!InDrawingRange(p))
      throw SVGReaderException{"CSVGReader", "A point lies beyond the drawing's range after its transforms."};
  }
}

void CSVGReader::AddGroup(CSubGroupData group) {
  groups.push_back(std::move(group));
  m_hidden.push_back(hiddenContext);
}

CSubGroupData& CSVGReader::GroupToJoin() {
  if (!hiddenContext) {
    for (std::size_t i = groups.size(); i > 0; --i)
      if (!m_hidden[i - 1]) return groups[i - 1];
  }
  if (groups.empty() || m_hidden.back() != hiddenContext) AddGroup({});
  return groups.back();
}

void CSVGReader::AddCardinalCurveToNewGroup(const CCardinalPathData& record, const CMatrix3x3& matrix) {
  CSubGroupData group;
  group.cardinalPaths.push_back(InDrawingSpace(record, matrix));
  Admit(group.cardinalPaths.back());
  AddGroup(std::move(group));
}

void CSVGReader::AddKyvBezierCurveToNewGroup(const CKyvBezierPathData& record, const CMatrix3x3& matrix) {
  CSubGroupData group;
  group.bezierPaths.push_back(InDrawingSpace(record, matrix));
  Admit(group.bezierPaths.back());
  AddGroup(std::move(group));
}

void CSVGReader::AddCardinalCurveToLastGroup(const CCardinalPathData& record, const CMatrix3x3& matrix) {
  CCardinalPathData copy = InDrawingSpace(record, matrix);
  Admit(copy);
  GroupToJoin().cardinalPaths.push_back(std::move(copy));
}

void CSVGReader::AddKyvBezierCurveToLastGroup(const CKyvBezierPathData& record, const CMatrix3x3& matrix) {
  CKyvBezierPathData copy = InDrawingSpace(record, matrix);
  Admit(copy);
  GroupToJoin().bezierPaths.push_back(std::move(copy));
}

void CSVGReader::AddEmptyGroup() { AddGroup({}); }

void CSVGReader::SetLastGroupID(const std::wstring& id) {
  if (!groups.empty()) groups.back().groupID = id;
}

// Bezier groups are copied as corner/curve ones are, so "use" works in either import.
void CSVGReader::ReuseGroup(const std::wstring& id, float x, float y, Style& style, const CMatrix3x3& matrix) {
  for (const CSubGroupData& source : groups) {
    if (source.groupID != id || (source.cardinalPaths.empty() && source.bezierPaths.empty())) continue;
    CSubGroupData copy;
    for (const CCardinalPathData& record : source.cardinalPaths) {
      copy.cardinalPaths.push_back(Reused(record, x, y, style, matrix));
      Admit(copy.cardinalPaths.back());
    }
    for (const CKyvBezierPathData& record : source.bezierPaths) {
      copy.bezierPaths.push_back(Reused(record, x, y, style, matrix));
      Admit(copy.bezierPaths.back());
    }
    AddGroup(std::move(copy));
    return;
  }
}

void CSVGReader::RecordUnsupportedType(const std::string& type) {
  for (const std::string& known : unsupportedTypes)
    if (known == type) return;
  unsupportedTypes.push_back(type);
}

std::unique_ptr<CNode> CSVGReader::GetNodeGroup(bool groupFlag, const std::wstring& name) const {
  std::unique_ptr<CGroupBase> node;
  if (groupFlag)
    node = std::make_unique<CGroup>();
  else
    node = std::make_unique<CRoot>();
  if (!name.empty()) node->SetName(name);
  for (std::size_t i = 0; i < groups.size(); ++i) {
    if (m_hidden[i]) continue;
    const CSubGroupData& group = groups[i];
    std::unique_ptr<CNode> child =
        curveType != CurveType_CornerCurve ? group.MakeKyvBezierNodeChild() : group.MakeKyvCurveNodeChild();
    if (!child) continue;
    if (!group.groupID.empty()) child->SetName(group.groupID);
    node->ChildAdd(std::shared_ptr<CNode>(std::move(child)));
  }
  return node;
}

std::unique_ptr<CNode> CSVGReader::ReadDocument(Xml::IXmlReader& reader, CurveType type, bool groupFlag) {
  curveType = type;
  try {
    std::wstring id;
    Xml::XmlNodeType nodeType = Xml::XmlNodeType_None;
    while (reader.Read(&nodeType) == Xml::kXmlOk) {
      if (nodeType == Xml::XmlNodeType_Element) {
        const optional<Xml::ElementName> name = reader.GetElementName();
        if (!name) return nullptr;
        if (!name->prefix.empty() || name->localName != "svg") {
          ReadAttributes(&reader);
          reader.MoveToElement();
          continue;
        }
        SVGSegment segment(*this);
        const std::int32_t result = segment.ReadSVGElement(&reader);
        id = segment.idText;
        if (result != 0) {
          Debugging::TraceAlways0("SVG import: an element failed to read");
          return nullptr;
        }
      } else if (nodeType == Xml::XmlNodeType_EndElement) {
        if (!reader.GetElementName()) return nullptr;
      }
    }
    return GetNodeGroup(groupFlag, id);
  } catch (const Xml::XmlReaderException& e) {
    Debugging::TraceAlways("SVG import: %s (%d)", e.message.c_str(), e.code, 0, 0);
  } catch (const SVGReaderException& e) {
    Debugging::TraceAlways("SVG import: %s: %s", e.place.c_str(), e.message.c_str(), 0, 0);
  }
  return nullptr;
}

std::unique_ptr<CNode> CSVGReader::LoadData(const wchar_t* path, CurveType type, bool groupFlag) {
  curveType = type;
  std::unique_ptr<Xml::IXmlReader> reader;
  if (Xml::CreateXmlReaderOnFile(reader, path) != Xml::kXmlOk || reader == nullptr) return nullptr;
  return ReadDocument(*reader, type, groupFlag);
}

}  // namespace KyvSoftware::RorodIdev
