/*
 * Edits, stores and stitches a closed shape whose satin direction follows lines laid across it.
 * Outline and holes live in the shape, the direction lines in satinAreaImpl, where a line end is
 * an outline span number plus a fraction. UpdateInternalCurveState hands the current outline to
 * that state and has to run before positions on it are computed; inserting or deleting outline
 * points renumbers the spans as well. The automatic generator works on the same lines through the
 * SatinAreaForDLG adapter. CreateStitches passes outline, lines and pattern to
 * CSatinArea_StitchShape and joins the runs it gets back.
 */
#include "designobjects/satinarea/SatinArea.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <tuple>
#include <vector>

#include "designobjects/base/FillShapePreparation.h"
#include "designobjects/base/FillTypeConversion.h"
#include "designobjects/base/KeyValueForm.h"
#include "designobjects/base/OutlineHoleEditing.h"
#include "designobjects/base/PointArchive.h"
#include "designobjects/base/PointNameProtocol.h"
#include "designobjects/engines/StitchManager.h"
#include "designobjects/satinarea/ISatinAreaDLG.h"
#include "designobjects/satinarea/SatinAreaImpl.h"
#include "designobjects/satinarea/SatinAreaStitcher.h"
#include "maths/PlanarGeometry.h"

namespace ShapeListObjects {

namespace {

// Runs further apart than this are joined by a tied hidden move.
constexpr double kLongestUntiedMove = 40.0;

// Keeps the object pushed as the context's current one while the scope lives. CreateStitches has
// several returns, and the destructor pops on each of them and when an exception passes. Copying
// is deleted because a second destructor would pop twice.
class ObjectScope {
 public:
  ObjectScope(ICreateStitchesContext& context, const MyObject* object) : m_context(context) {
    context.PushCurrentObject(object);
  }
  ~ObjectScope() { m_context.PopCurrentObject(); }
  ObjectScope(const ObjectScope&) = delete;
  ObjectScope& operator=(const ObjectScope&) = delete;

 private:
  ICreateStitchesContext& m_context;
};

// Ends in the dot, unlike kDirectionLineGroup, because a line number follows, as in
// "directionLine.2". Being an array and not a pointer, it lets sizeof minus one give the length
// without the terminator.
constexpr char kDirectionLinePrefix[] = "directionLine.";

// Reads "<digits>" at text into value and moves text past them; false without digits.
bool ReadNumber(const char*& text, long& value) {
  // strtol would also accept leading blanks and a sign, so the first character has to be a digit:
  // "-1" and " 1" give false with text unmoved.
  if (*text < '0' || *text > '9') return false;
  char* end = nullptr;
  value = std::strtol(text, &end, 10);
  text = end;
  // The upper bound matters where long is wider than 32 bits. By then text and value have already
  // changed, so a caller must look at the result before using either.
  return value >= 0 && value <= 0x7fffffff;
}

constexpr char kOutlinePrefix[] = "outline.";
constexpr char kHolePrefix[] = "hole.";
constexpr char kDirectionLineGroup[] = "directionLine";

// The index after a prefix, dots skipped; -1 without digits or for a number beyond int.
long IndexAfter(const char* text) { return ReadPointIndex(text).value_or(-1); }

// Halves go away from zero for both signs: 2.5 gives 3 and -2.5 gives -3, where adding 0.5 and
// truncating alone would give -2.
int RoundAway(double v) {
  return v > 0 ? static_cast<int>(std::trunc(v + 0.5)) : -static_cast<int>(std::trunc(0.5 - v));
}

ECornerizeLastPoints CornerizeOf(const EnumPointParameters& parameters) {
  return parameters.cornerizeLastPoints ? eCornerizeLastPoints : eKeepLastPoints;
}

// A position as a default text stream writes a double: six significant digits.
std::string PositionText(std::int32_t segment, double fraction) {
  std::ostringstream text;
  // The classic locale keeps the dot as decimal mark whatever the global locale is, so the comma
  // that WriteKeyValue puts between two positions stays unambiguous. Segment 12 with fraction
  // 0.34567 becomes "12.3457".
  text.imbue(std::locale::classic());
  text << static_cast<double>(segment) + fraction;
  return text.str();
}

}  // namespace

// The old number is the index: 4 becomes 3, while 9 and 10 both become 13, so the mapping cannot
// be reversed. Negative numbers and those from 13 on give 0. It must run only once on a record, as
// its results are not old numbers any more.
int MapToNewPatternNumber(int oldNumber) {
  static const std::array<int, 13> kTable{0, 1, 1, 2, 3, 5, 5, 6, 7, 13, 13, 14, 15};
  if (oldNumber < 0 || oldNumber >= static_cast<int>(kTable.size())) return 0;
  return kTable[static_cast<std::size_t>(oldNumber)];
}

// The satin area as the direction-line generator sees it.
class SatinAreaForDLG : public ISatinAreaDLG::ISatinArea {
 public:
  explicit SatinAreaForDLG(SSatinArea& area) : m_area(area) {}

  const MyObjPtsWithCorners* GetOutline() const override { return m_area.GetOutline(); }
  // Goes straight to the editing state, whereas AddDirectionLine below goes through the area and
  // so gets its usability check and dirty flag.
  void ClearDirectionLines() override { m_area.satinAreaImpl->ClearDirectionLines(); }
  bool AddDirectionLine(const PointI& first, const PointI& second) override {
    return m_area.AddDirectionLine(first, second);
  }
  SatinAreaDirectionLine GetDirectionLine0() const override {
    return m_area.satinAreaImpl->directionLines.at(0);
  }
  void ReplaceDirectionLine0(const SatinAreaDirectionLine& line) override {
    CSatinArea_Impl& impl = *m_area.satinAreaImpl;
    impl.directionLines.assign(1, line);
    impl.RecalculateLinePos(impl.directionLines.front());
  }

 private:
  SSatinArea& m_area;
};

SSatinArea::SSatinArea() : satinAreaImpl(std::make_unique<CSatinArea_Impl>()) {}

// The points must be in the shape before the editing state is refreshed; in the other order the
// state would not get them.
SSatinArea::SSatinArea(const PointI* points, PointTypeView kinds, int count) : SSatinArea() {
  SetFillPoints(points, kinds, count);
  UpdateInternalCurveState();
}

SSatinArea::SSatinArea(const PointI* points, PointTypeView kinds, int count, int density_,
                       int patternNumber_, int compensation_)
    : SSatinArea(points, kinds, count) {
  density = density_;
  patternNumber = patternNumber_;
  compensation = compensation_;
}

// Defined here because unique_ptr needs the complete CSatinArea_Impl to delete it, and the class
// header only declares that type.
SSatinArea::~SSatinArea() = default;

const MyObjPtsWithCorners* SSatinArea::GetOutline() const {
  const MyObjShapeWithHoles* shape = GetShape();
  return shape == nullptr ? nullptr : shape->outline.get();
}

// Without an outline this returns at once and the editing state keeps what it had. Empty point or
// kind vectors are passed as null pointers. With 8 points and 6 kinds the count passed is 6.
void SSatinArea::UpdateInternalCurveState() {
  const MyObjPtsWithCorners* outline = GetOutline();
  if (outline == nullptr) return;
  const PointTypeView kinds{nullptr, outline->kinds.empty() ? nullptr : outline->kinds.data()};
  // Kinds fewer than points would be read past their end.
  const std::size_t count = outline->kinds.empty() ? outline->points.size()
                                                   : std::min(outline->points.size(), outline->kinds.size());
  satinAreaImpl->MarkPixelLineAsOld(outline->points.empty() ? nullptr : outline->points.data(), kinds,
                                    static_cast<int>(count));
}

void SSatinArea::ClearDirectionLines() {
  UpdateInternalCurveState();
  satinAreaImpl->ClearDirectionLines();
}

// The new line is appended first and then judged together with the others, so a refusal has to
// take back exactly the last one. A lone line is kept without that test.
bool SSatinArea::AddDirectionLine(const PointI& first, const PointI& second) {
  UpdateInternalCurveState();
  if (!satinAreaImpl->AddDirectionLine(first, second)) return false;
  SetDirty(true);
  if (satinAreaImpl->directionLines.size() >= 2 && !satinAreaImpl->AreDirectionLinesOK()) {
    satinAreaImpl->RemoveLastDirectionLine();
    return false;
  }
  return true;
}

// Each argument packs a position into one number: 2.25 is span 2 at fraction 0.25.
// AreDirectionLinesOK is not asked, so the caller answers for lines that fit together.
bool SSatinArea::AddDirectionLine(double first, double second) {
  UpdateInternalCurveState();
  satinAreaImpl->AddDirectionLine(first, second);
  SetDirty(true);
  return true;
}

// The adapter lives on the stack and refers to this object, so it is valid only during the call.
// Candidates come back through AddDirectionLine, which can refuse them.
bool SSatinArea::GenerateDirectionLines() {
  SatinAreaForDLG area(*this);
  return MakeSatinAreaDLG()->GenerateDirectionLines(area);
}

void SSatinArea::GenerateArbitraryDirectionLine() {
  SatinAreaForDLG area(*this);
  MakeSatinAreaDLG()->GenerateArbitraryDirectionLine(area);
}

KyvSoftware::optional<SatinAreaDirectionLine> SSatinArea::GetDirectionLine(std::size_t i) const {
  if (i >= satinAreaImpl->directionLines.size()) return {};
  return satinAreaImpl->directionLines[i];
}

void SSatinArea::SetPoint(const char* point, const PointI* p, CurvePointType kind,
                          const EnumPointParameters& parameters) {
  if (point != nullptr && p != nullptr &&
      std::strncmp(point, kDirectionLinePrefix, sizeof kDirectionLinePrefix - 1) == 0) {
    const char* text = point + sizeof kDirectionLinePrefix - 1;
    long line = 0;
    long end = 0;
    // The dot is consumed inside the test, so the second number is read right behind it. An end
    // above 1 or a name such as "directionLine.2" changes nothing.
    if (!ReadNumber(text, line) || *text++ != '.' || !ReadNumber(text, end) || end > 1) return;
    if (satinAreaImpl->SetOnePoint(*p, static_cast<std::size_t>(line), static_cast<int>(end)))
      SetDirty(true);
    return;
  }
  // The common code may have moved an outline point, so the editing state is given the outline
  // again.
  if (SetPointAreaTypeCommon(point, p, kind, true,
                             parameters.cornerizeLastPoints ? eCornerizeLastPoints : eKeepLastPoints))
    UpdateInternalCurveState();
}

bool SSatinArea::GenerateDirectionLinesOnControlPairs() {
  satinAreaImpl->ClearDirectionLines();
  const MyObjPtsWithCorners* outline = GetOutline();
  const int n = outline == nullptr ? 0 : static_cast<int>(outline->points.size());
  if (n < 2) return true;
  const int pairs = n / 2;
  for (int i = 0; i < pairs; ++i) {
    double first = i;
    double second = n - 1 - i;
    // The outermost lines would otherwise sit on the corners themselves.
    if (i == 0) {
      first += 0.001;
      second -= 0.001;
    }
    if (i == pairs - 1) {
      first -= 0.001;
      second += 0.001;
    }
    satinAreaImpl->AddDirectionLine(first, second);
  }
  return true;
}

bool SSatinArea::ModifyPointGroup(const char* group, const PointI* points, PointTypeView kinds,
                                  int count, EModifyPointGroupOperation operation) {
  MyObjShapeWithHoles* shape = GetShape();
  // eEditNotMine means that the name belongs to another group, and only then are the holes tried.
  // A refusal by the outline ends in false without a second attempt.
  EPointEditResult result =
      ModifyPointGroup_NoSub(group, "outline", shape, points, kinds, count, operation, true);
  if (result == eEditNotMine)
    result = ModifyPointGroup_Hole(group, "hole", shape, points, kinds, count, operation, true);
  if (result != eEditDone) return false;
  SetDirty(true);
  return true;
}

bool SSatinArea::DeletePointGroup(const char* group) {
  if (!DeletePointGroup_AreaType(*this, group)) return false;
  SetDirty(true);
  return true;
}

// The name is tried as a hole point, then as an outline point, then as a direction line. A refused
// hole point ends the search, and a name that fits none of them gives false.
bool SSatinArea::DeletePoint(const char* point) {
  const EPointEditResult hole = DeletePoint_Hole(point, kHolePrefix, GetShape(), {3, 9}, true);
  if (hole == eEditDone) {
    SetDirty(true);
    return true;
  }
  if (hole == eEditRefused) return false;
  std::vector<SatinAreaDirectionLine>& lines = satinAreaImpl->directionLines;
  if (PointNameStartsWith(point, kOutlinePrefix)) {
    const long index = IndexAfter(point + sizeof kOutlinePrefix - 1);
    if (index == 0) {
      // Removing point 0 lowers the span numbers by one, which would turn a span 0 into -1. The
      // test therefore comes before the outline is touched.
      for (const SatinAreaDirectionLine& line : lines)
        if (line.segment1 == 0 || line.segment2 == 0) return false;
    }
    if (DeletePoint_Outline(point, kOutlinePrefix, GetShape(), {2, 6}, false) != eEditDone)
      return false;
    if (index >= 0) {
      // Spans from the deleted point on move down with their points: after deleting point 3, a
      // line end at 3.4 is at 2.4, while one at 2.7 stays.
      for (SatinAreaDirectionLine& line : lines) {
        if (line.segment1 >= index) --line.segment1;
        if (line.segment2 >= index) --line.segment2;
      }
    }
    // The order matters: the end pixels are recomputed from the outline the editing state holds,
    // so it must have the shortened one first.
    UpdateInternalCurveState();
    for (SatinAreaDirectionLine& line : lines) satinAreaImpl->RecalculateLinePos(line);
    SetDirty(true);
    return true;
  }
  if (PointNameStartsWith(point, kDirectionLinePrefix)) {
    const long index = IndexAfter(point + sizeof kDirectionLinePrefix - 1);
    // The sign is tested before the cast, as -1 would become a huge unsigned index. The size test
    // keeps at least one line.
    if (lines.size() < 2 || index < 0 || static_cast<std::size_t>(index) >= lines.size()) return false;
    lines.erase(lines.begin() + index);
    UpdateInternalCurveState();
    SetDirty(true);
    return true;
  }
  return false;
}

bool SSatinArea::InsertPoint(const char* point, PointI p, CurvePointType kind, EInsertPointMode mode,
                             bool closed) {
  MyObjShapeWithHoles* shape = GetShape();
  EPointEditResult result = eEditNotMine;
  if (PointNameStartsWith(point, kHolePrefix)) {
    const char* text = point + sizeof kHolePrefix - 1;
    while (*text == '.') ++text;
    long hole = -1;
    const bool numbered = ReadNumber(text, hole);
    MyObjPtsWithCorners* holePoints =
        numbered && shape != nullptr && static_cast<std::size_t>(hole) < shape->holes.size()
            ? &shape->holes[static_cast<std::size_t>(hole)]
            : nullptr;
    // text now stands behind the hole number, so only the rest of the name is passed on, with the
    // hole already chosen. holePoints is null when the number is missing or not below the hole
    // count.
    result = InsertPoint_Impl(text, holePoints, p, kind, mode, closed);
  }
  if (result == eEditNotMine) {
    result = InsertPoint_Outline(point, kOutlinePrefix, shape, p, kind, mode, closed);
    if (result == eEditNotMine) return false;
    if (result == eEditDone) {
      const long index = IndexAfter(point + sizeof kOutlinePrefix - 1);
      // The counterpart of the renumbering in DeletePoint: after an insertion at 3, a line end at
      // 3.4 is at 4.4, while one at 2.7 stays.
      if (index >= 0) {
        for (SatinAreaDirectionLine& line : satinAreaImpl->directionLines) {
          if (line.segment1 >= index) ++line.segment1;
          if (line.segment2 >= index) ++line.segment2;
        }
      }
      UpdateInternalCurveState();
    }
  }
  if (result != eEditDone) return false;
  SetDirty(true);
  return true;
}

// Outline and holes are enumerated by the common code, then the direction lines as open two-point
// groups named "directionLine.0" and so on. An empty group name counts as no group and so includes
// the lines.
void SSatinArea::EnumPointData(EnumPointCallback callback, const char* group,
                               const EnumPointParameters& parameters) {
  if (group != nullptr && *group == '\0') group = nullptr;
  EnumPointDataAreaTypeCommon(callback, group, parameters, eCurveClosed, CornerizeOf(parameters), true);

  std::vector<SatinAreaDirectionLine>& lines = satinAreaImpl->directionLines;
  std::size_t first = 0;
  std::size_t last = lines.size();
  if (group != nullptr) {
    if (std::strncmp(group, kDirectionLineGroup, sizeof kDirectionLineGroup - 1) != 0) return;
    const char* text = group + sizeof kDirectionLineGroup - 1;
    long index = 0;
    if (*text == '.' && (++text, ReadNumber(text, index))) {
      if (static_cast<std::size_t>(index) >= lines.size()) return;
      first = static_cast<std::size_t>(index);
      last = first + 1;
    }
  }
  // The callback has possibly run on the outline by now and changed it, so the edge points below
  // need a fresh state.
  UpdateInternalCurveState();
  const double scale = parameters.lengths[0];
  bool changed = false;
  // The callback receives this object and can remove lines, hence the size test on each pass and
  // the copy of the line instead of a reference.
  for (std::size_t i = first; i < last && i < lines.size(); ++i) {
    const SatinAreaDirectionLine line = lines[i];
    std::array<PointI, 2> ends{satinAreaImpl->GetEdgePoint(line.segment1, line.fraction1),
                               satinAreaImpl->GetEdgePoint(line.segment2, line.fraction2)};
    const double dx = static_cast<double>(ends[0].x) - ends[1].x;
    const double dy = static_cast<double>(ends[0].y) - ends[1].y;
    const double length = std::sqrt(dx * dx + dy * dy);
    // Coinciding ends have no direction to push them apart along.
    if (length > 0.0) {
      // Each end moves outwards by scale along the line. With ends (0,0) and (30,40) the length is
      // 50; a scale of 10 gives k = 0.2 and the ends (-6,-8) and (36,48).
      const double k = scale / length;
      ends[0] = PointI{RoundAway(ends[0].x + dx * k), RoundAway(ends[0].y + dy * k)};
      ends[1] = PointI{RoundAway(ends[1].x - dx * k), RoundAway(ends[1].y - dy * k)};
    }
    std::array<int, 2> kinds{eCornerPoint, eCornerPoint};
    // The data points into the local arrays ends and kinds, so its pointers are good only until
    // the callback returns.
    EnumData data;
    data.points = ends.data();
    data.intKinds = kinds.data();
    data.count = 2;
    data.type = EnumData::eOpenLine;
    data.flags = EnumData::kDirectionLines;
    const std::string name = std::string(kDirectionLinePrefix) + std::to_string(i);
    if (callback(name.c_str(), data, this)) changed = true;
  }
  if (changed) UpdateInternalCurveState();
}

std::vector<std::pair<int, std::string>> SSatinArea::ExposedPoints() const {
  return {{7, "outline"}, {8, "hole"}, {6, kDirectionLineGroup}};
}

std::unique_ptr<MyObject> SSatinArea::Create() const { return std::make_unique<SSatinArea>(); }

// A null source or another kind of object leaves the settings as they are.
void SSatinArea::CopyProperties(const MyObject* source) {
  if (source == nullptr || source->ObjectName() != eSatinArea) return;
  const auto* other = dynamic_cast<const SSatinArea*>(source);
  if (other == nullptr) return;
  density = other->density;
  compensation = other->compensation;
  patternNumber = other->patternNumber;
  zigZagUnderlay = other->zigZagUnderlay;
  edgeWalkUnderlay = other->edgeWalkUnderlay;
  centreLineTravel = other->centreLineTravel;
}

std::unique_ptr<MyObject> SSatinArea::ConvertObject(unsigned targetType, unsigned) const {
  if (targetType == static_cast<unsigned>(eSatinArea)) return nullptr;
  return ConvertBetweenFillTypes(targetType, *GetShape(), true, *this);
}

std::unique_ptr<MyObject> SSatinArea::Clone() const {
  const MyObjShapeWithHoles& shape = *GetShape();
  std::unique_ptr<SSatinArea> copy;
  if (shape.outline) {
    shape.outline->CheckKinds();
    copy = std::make_unique<SSatinArea>(shape.outline->points.data(),
                                        PointTypeView{nullptr, shape.outline->kinds.data()},
                                        static_cast<int>(shape.outline->points.size()));
  } else {
    copy = std::make_unique<SSatinArea>();
  }
  // The constructor covers only the outline, so the rest is copied piece by piece. CopyProperties
  // leaves out the stitch length, which is why it follows separately. A new setting has to be
  // added here or in CopyProperties, or clones lose it.
  copy->CopyHoleData(&shape);
  copy->SetStartIndex(shape.startIndex, eAcceptAnyKind);
  copy->SetEndIndex(shape.endIndex, eAcceptAnyKind);
  copy->CopyProperties(this);
  copy->stitchLength = stitchLength;
  copy->satinAreaImpl->Copy(*satinAreaImpl);
  return copy;
}

KyvSoftware::optional<unsigned> SSatinArea::AdjustedWriteSchema(SerializationTuple tuple) const {
  if (std::get<2>(tuple) == eWriteVersion1) return 1u;
  if (std::get<2>(tuple) == eWriteVersion2) return 2u;
  return {};
}

// Both directions must keep the same field order and widths, since the fields carry no names:
// settings, shape, line count, lines. The tuple's first element is the schema when reading; its
// second decides the pattern limit when writing.
void SSatinArea::Serialize(KyvSoftware::CBaseArchiver& archiver, SerializationTuple tuple) {
  using KyvSoftware::CBaseArchiver;
  std::vector<SatinAreaDirectionLine>& lines = satinAreaImpl->directionLines;
  if (archiver.IsStoring()) {
    // The limit is applied to a copy, so saving in an older format writes pattern 14 as 12 while
    // the object keeps 14.
    std::uint32_t pattern = static_cast<std::uint32_t>(patternNumber);
    // The older formats know no pattern beyond 12.
    if (std::get<1>(tuple) < 2 && pattern > 12) pattern = 12;
    archiver << static_cast<std::uint32_t>(density) << static_cast<std::uint32_t>(compensation) << pattern
             << static_cast<std::uint8_t>(centreLineTravel ? 1 : 0) << static_cast<std::uint32_t>(stitchLength)
             << static_cast<std::uint8_t>(edgeWalkUnderlay ? 1 : 0)
             << static_cast<std::uint8_t>(zigZagUnderlay ? 1 : 0);
    GetShape()->Serialize(archiver);
    archiver << static_cast<std::uint32_t>(lines.size());
    for (SatinAreaDirectionLine& line : lines) line.Serialize(archiver);
    return;
  }
  const unsigned schema = std::get<0>(tuple);
  // Tested before the first field is read, so an unknown schema leaves the object unchanged.
  if (schema < 1 || schema > 3) throw CBaseArchiver::BadSchema{};
  density = static_cast<std::int32_t>(ReadFieldChecked<std::uint32_t>(archiver));
  compensation = static_cast<std::int32_t>(ReadFieldChecked<std::uint32_t>(archiver));
  patternNumber = static_cast<std::int32_t>(ReadFieldChecked<std::uint32_t>(archiver));
  centreLineTravel = ReadFieldChecked<std::uint8_t>(archiver) != 0;
  stitchLength = static_cast<std::int32_t>(ReadFieldChecked<std::uint32_t>(archiver));
  edgeWalkUnderlay = ReadFieldChecked<std::uint8_t>(archiver) != 0;
  zigZagUnderlay = ReadFieldChecked<std::uint8_t>(archiver) != 0;
  if (schema == 1) patternNumber = MapToNewPatternNumber(patternNumber);
  GetShape()->Serialize(archiver);
  const std::uint32_t count = ReadFieldChecked<std::uint32_t>(archiver);
  // Comes before the vector is allocated, because the count is taken from the record and decides
  // the size of that allocation.
  CheckCountFits(archiver, count, static_cast<unsigned>(SatinAreaDirectionLine::kRecordSize));
  std::vector<SatinAreaDirectionLine> read(count);
  for (SatinAreaDirectionLine& line : read) {
    if (!line.Serialize(archiver)) throw KyvSoftware::Archivers::ReadRanOutOfBytes{};
    // A stored fraction that is no number would poison every position computed from it.
    if (!std::isfinite(line.fraction1)) line.fraction1 = 0.0;
    if (!std::isfinite(line.fraction2)) line.fraction2 = 0.0;
  }
  // The lines are replaced only once the whole list has been read. If a record is cut short, the
  // exception leaves the former lines in place, though settings and shape have already been read
  // in.
  lines = std::move(read);
  UpdateInternalCurveState();
}

void SSatinArea::WriteKeyValue(IKeyValueTreeWriter& writer) const {
  KeyValueScope scope(writer, "SSatinArea");
  {
    const std::vector<SatinAreaDirectionLine>& lines = satinAreaImpl->directionLines;
    // The enclosing block ends this scope before the settings are written, so that they belong to
    // "SSatinArea" and not to "directionLines".
    KeyValueScope lineScope(writer, "directionLines");
    writer.WriteKeyValue("count", ToString(static_cast<int>(lines.size())));
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const SatinAreaDirectionLine& line = lines[i];
      // The key is the line's index: a first line from span 1, fraction 0.25, to span 4, fraction
      // 0.5, is written under "0" as "1.25,4.5".
      writer.WriteKeyValue(std::to_string(i), PositionText(line.segment1, line.fraction1) + "," +
                                                  PositionText(line.segment2, line.fraction2));
    }
  }
  writer.WriteKeyValue("density", ToString(density));
  writer.WriteKeyValue("patternNumber", ToString(patternNumber));
  writer.WriteKeyValue("compensation", ToString(compensation));
  writer.WriteKeyValue("centreLineTravel", ToString(centreLineTravel));
  writer.WriteKeyValue("edgeWalkUnderlay", ToString(edgeWalkUnderlay));
  writer.WriteKeyValue("stitchLength", ToString(stitchLength));
  writer.WriteKeyValue("zigZagUnderlay", ToString(zigZagUnderlay));
  WriteStartEndIndex(writer, *this);
  WriteSelfPointData(writer, "pointData", *this, StandardSelfPointFilter);
}

void SSatinArea::Accept(MyObjectVisitorBase& visitor) { AcceptIfVisitorOf(*this, visitor); }
void SSatinArea::AcceptConst(MyObjectVisitorBase& visitor) const { AcceptIfVisitorOf(*this, visitor); }

void SSatinArea::CreateStitches(ICreateStitchesContext& context) const {
  // Flag and buffer are reset before the early returns, so an area without an outline ends up with
  // an empty buffer and is not dirty.
  SetDirty(false);
  GetStitchBuffer()->Clear();
  ObjectScope scope(context, this);
  const MyObjShapeWithHoles* shape = GetShape();
  if (shape == nullptr || !shape->outline) return;
  const std::vector<PointI> points = shape->outline->GetScaledPoints(context.GetSx(), context.GetSy());
  if (points.empty()) return;
  const int count = static_cast<int>(points.size());
  // The indices come from the record; one outside the outline acts as 0.
  const int startIndex = GetStartIndex() >= 0 && GetStartIndex() < count ? GetStartIndex() : 0;
  CStitchManager::EnsureNeedleDown(context, points[static_cast<std::size_t>(startIndex)],
                                   eNeedleDownAlways);
  const CStitchManager::PatternInfo pattern =
      CStitchManager::PatternInfo::From(context, static_cast<std::uint32_t>(patternNumber));

  // Closing copies of the first point are left out by lowering the count only: A B C A gives 3.
  // The points themselves stay, and a list of fewer than three is taken as it is.
  int n = count;
  if (count >= 3) {
    while (n > 1 && points[static_cast<std::size_t>(n - 1)] == points.front()) --n;
  }
  const std::vector<int> kinds(shape->outline->kinds.begin(), shape->outline->kinds.end());
  std::vector<SatinAreaDirectionLine> lines;
  // GetDirectionLine is empty past the last line, which ends the loop; the stitcher works on these
  // copies.
  for (std::size_t i = 0;; ++i) {
    const KyvSoftware::optional<SatinAreaDirectionLine> line = GetDirectionLine(i);
    if (!line.has_value()) break;
    lines.push_back(*line);
  }

  std::vector<std::vector<PointI>> runs;
  CSatinArea_StitchShape(runs, points.data(), kinds.empty() ? nullptr : kinds.data(), n, *this,
                         lines, pattern,
                         ShapePointsKyvCurve2Handling() ? eKyvCurveSectionsOpen : eKyvCurveToPixels);

  bool first = true;
  PointI last{0, 0};
  for (std::vector<PointI>& run : runs) {
    // Equal neighbours are merged because they would give stitches of zero length. A run that is
    // empty is skipped and leaves last at the end of the run before it.
    run.erase(std::unique(run.begin(), run.end()), run.end());
    if (run.empty()) continue;
    const PointI& f = run.front();
    // The first run has no predecessor, so it is not tied. A gap of exactly 40 is not tied either,
    // one of 41 is.
    const bool tie = !first && KyvSoftware::Maths::DistanceBetween2Points(last, f) > kLongestUntiedMove;
    // One tie comes before the move, at the end of the old run, and one after it, at the start of
    // the new run, so both thread ends are held.
    if (tie) CStitchManager::AutoTieStitch(context, nullptr);
    context.Add(KyvSoftware::Zr4::CEmbStitch(f, EmbStitchType::Normal, true, false));
    if (tie) CStitchManager::AutoTieStitch(context, nullptr);
    for (const PointI& p : run) context.Add(KyvSoftware::Zr4::CEmbStitch(p, EmbStitchType::Normal));
    last = run.back();
    first = false;
  }
}

}  // namespace ShapeListObjects
