/*
 * Implements the area, a composite of a fill part, which also holds the shape, and a line part,
 * together with applique settings and emboss lines. Point edits go to the emboss lines, the tile
 * point or the fill part, and a successful one marks the area dirty, which drops the pieces made
 * from it. For stitching and for breaking apart, SArea_TmpObjs turns the area into a list of
 * pieces; CreateStitches runs these in order and gathers their stitches in the area's own buffer.
 * A part can be present while its flag is off: it is then kept and stored, but not treated as
 * stitched.
 */
#include "designobjects/fillobjects/Area.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <tuple>
#include <typeinfo>
#include <vector>

#include "designobjects/base/ColourDataArchive.h"
#include "designobjects/base/CreateStitchesContext.h"
#include "designobjects/base/DefaultThreads.h"
#include "designobjects/base/KeyValueForm.h"
#include "designobjects/base/OutlineHoleEditing.h"
#include "designobjects/base/PointArchive.h"
#include "designobjects/base/PointNameProtocol.h"
#include "designobjects/base/PointSetting.h"
#include "designobjects/base/ShapePointGroups.h"
#include "designobjects/engines/StitchManager.h"
#include "designobjects/fillobjects/AppliqueDrawing.h"
#include "designobjects/fillobjects/AreaBreakApart.h"
#include "designobjects/fillobjects/FillStitch.h"
#include "designobjects/lineobjects/ContinuousSatinBase.h"
#include "designobjects/lineobjects/ContinuousSatinLike.h"
#include "designobjects/lineobjects/LineObjects.h"
#include "fundamentals/BaseArchiver.h"
#include "fundamentals/ScopeGuard.h"
#include "zr4/emb/ClassicConversions.h"
#include "zr4/emb/EmbIO.h"

namespace ShapeListObjects {

using KyvSoftware::CBaseArchiver;

namespace {

// The bare name matches the group of all emboss lines as well as a single one; the form with the
// dot is used where a line index has to follow.
constexpr char kEmboss[] = "emboss";
constexpr char kEmbossPrefix[] = "emboss.";

// Area records nest part records, and a line part may itself be an area; a hostile file
// must not exhaust the stack.
constexpr unsigned kMaxReadDepth = 64;
// Counted per thread, so records read at the same time on several threads do not use up each
// other's depth.
thread_local unsigned readDepth = 0;

// Decides which fill parts GetFillShapeData and the index setters work on. A fill of another type
// counts as having no shape, so a new fill type that holds one must be added here.
bool HoldsShape(ObjectTypes type) {
  switch (type) {
    case eSatinArea:
    case eFillStitch:
    case eMotifFill:
    case eSpecialityFill:
    case eCrosshatchFill:
    case eMultiWaveFill:
    case eEchoFill:
    case eCurvedCrosshatchFill: return true;
    default: return false;
  }
}

// Only objects with holes can be fill parts; anything else is dropped.
std::unique_ptr<MyObjectWithHoles> AsFillPart(std::unique_ptr<MyObject> object) {
  // The cast also gives null for a null object, so a missing part passes through as no part.
  auto* withHoles = dynamic_cast<MyObjectWithHoles*>(object.get());
  if (withHoles == nullptr) return nullptr;
  // Ownership is let go before the new pointer takes it; there is no moment with two owners, and
  // nothing between the two lines can throw.
  object.release();
  return std::unique_ptr<MyObjectWithHoles>(withHoles);
}

std::unique_ptr<MyObject> CloneOf(const MyObject* object) { return object != nullptr ? object->Clone() : nullptr; }

// Null both for a missing part and for a part without threads of its own, so callers need one
// test.
IInternalThreads* ThreadsOf(MyObject* object) { return dynamic_cast<IInternalThreads*>(object); }

std::uint8_t OldMethodNumber(SArea::AppliqueMethod method) {
  switch (method) {
    case SArea::NoApplique: return 0;
    case SArea::PrePlacedPiece: return 1;
    default: return 2;  // standard, pre-cut and cut-out all become standard
  }
}

// The way back is lossy: a pre-cut or cut-out applique was written as 2 and returns as a standard
// one. Unknown numbers mean no applique.
SArea::AppliqueMethod MethodFromOldNumber(std::uint8_t value) {
  switch (value) {
    case 1: return SArea::PrePlacedPiece;
    case 2: return SArea::StandardApplique;
    default: return SArea::NoApplique;
  }
}

bool ReadFlag(CBaseArchiver& archiver) { return ReadFieldChecked<std::uint8_t>(archiver) != 0; }

std::uint32_t StitchCount(const MyObject& object) {
  // No destination is given because only the returned count is wanted.
  return object.GetStitchBuffer()->GetStitches(nullptr, UINT32_MAX);
}

}  // namespace

// ---- Construction

SArea::SArea()
    : colourForLine(KyvSoftware::LookupThread7D(KyvSoftware::eLookupSoldierBlue)) {}

// Takes ownership of both parts, each of which may be null. The flags are kept as given, so a fill
// can be handed over with stitchFill false just to supply the shape.
SArea::SArea(std::unique_ptr<MyObjectWithHoles> fillPart, bool stitchFill, std::unique_ptr<MyObject> linePart,
             bool stitchLine)
    : SArea() {
  fill = std::move(fillPart);
  hasFill = stitchFill;
  line = std::move(linePart);
  hasLine = stitchLine;
}

SArea::~SArea() = default;

namespace {

// The area of CreateFromLineType around the line itself; type is the line's.
std::unique_ptr<SArea> AreaAroundLine(std::unique_ptr<MyObject> line, ObjectTypes type, const PointI* points,
                                      const int* kinds, int count) {
  // This fill stitch exists to hold the line's points as the area's shape; the area is built with
  // hasFill off, so only the line is stitched. The points are copied before the line is moved, as
  // they may belong to it.
  auto shape = std::make_unique<SFillStitch>(points, PointTypeView{kinds, nullptr}, count);
  shape->SetStartIndex(MyObjectWithHoles::eFirstPoint);
  // A double line ends where it began.
  const bool endsAtStart = type == eDoubleStitch || type == eDoubleStitchZZR;
  shape->SetEndIndex(endsAtStart ? MyObjectWithHoles::eFirstPoint : MyObjectWithHoles::eLastPoint);
  auto area = std::make_unique<SArea>(std::move(shape), false, std::move(line), true);
  // The line is open, so the area must not close it back to its first point.
  area->closeStitchingLines = false;
  return area;
}

// The composite a plain line piece converts to, built around the piece itself rather than
// around a clone of it (the piece is dropped after its conversion anyway). Null, the piece
// kept, for every other piece.
std::unique_ptr<MyObject> LineInOwnComposite(std::unique_ptr<MyObject>& piece,
                                             const Private::MyObjMultiLines* emboss) {
  if (piece == nullptr) return nullptr;
  const MyObject& object = *piece;
  const std::type_info& type = typeid(object);
  // The exact type is compared, so a class derived from one of these is left to its own conversion
  // in ConvertToCompositeType.
  if (type != typeid(SRunningStitch) && type != typeid(SDoubleStitch) && type != typeid(SDoubleStitchZZR) &&
      type != typeid(STripleStitch)) {
    return nullptr;
  }
  auto& line = static_cast<SLineObject&>(*piece);
  const MyObjPtsWithCorners& own = *line.points;
  const bool empty = own.points.empty();
  // The kinds are checked before they are read through the view below; an empty line has nothing
  // to check.
  if (!empty) own.CheckKinds();
  const int count = line.GetCount();
  // Null is returned before anything is moved, so the caller still holds the piece and can try
  // another way.
  if (count < 0 || (count > 0 && empty)) return nullptr;
  std::vector<int> kinds(static_cast<std::size_t>(count));
  const PointTypeView view{nullptr, empty ? nullptr : own.kinds.data()};
  // The kinds are widened to int because AreaAroundLine takes an int array.
  for (int i = 0; i < count; ++i) kinds[static_cast<std::size_t>(i)] = view[static_cast<std::size_t>(i)];
  // Read here because piece is given away in the next statement. The references to its points stay
  // valid, since moving the pointer does not move the object.
  const ObjectTypes objectType = object.ObjectName();
  std::unique_ptr<MyObject> composite =
      AreaAroundLine(std::move(piece), objectType, empty ? nullptr : own.points.data(), kinds.data(), count);
  SContinuousSatinBaseImpl::CopyEmbossTo(emboss, composite.get());
  return composite;
}

}  // namespace

// Works on a clone, so the given line stays with its owner. Points and kinds come from the caller
// and need not be the line's own.
std::unique_ptr<SArea> SArea::CreateFromLineType(const MyObject& lineObject, const PointI* points,
                                                 const int* kinds, int count) {
  std::unique_ptr<MyObject> clone = lineObject.Clone();
  if (clone == nullptr) return nullptr;
  return AreaAroundLine(std::move(clone), lineObject.ObjectName(), points, kinds, count);
}

// ---- Line thread and applique

void SArea::SetColourForLine(const KyvSoftware::ColourData& record, unsigned long) {
  colourForLine = KyvSoftware::Zr4::ConvertColourDataToEmbThread(record);
  SetDirty(true);
}

// Gives the stored colour and returns true even while hasColourForLine is off; callers must test
// that flag themselves.
bool SArea::GetColourForLine(KyvSoftware::ColourData& record, unsigned long) const {
  record = KyvSoftware::Zr4::ConvertEmbThreadToColourData(colourForLine);
  return true;
}

void SArea::GetColourForLine(CEmbThread& thread) const { thread = colourForLine; }

void SArea::SetColourForLine(const CEmbThread& thread) {
  colourForLine = thread;
  SetDirty(true);
}

void SArea::SetAppliqueOriginFromOutline() {
  // The search runs over the area's own EnumPointData, so an area with neither fill nor line
  // switched on offers no outline, and the tile point then stays where it is.
  const std::unique_ptr<PointI> origin = SuggestAppliqueOriginFromObjectOutline(*this);
  if (origin == nullptr) return;
  m_applique.tileBitmapPoint = *origin;
  SetDirty(true);
}

// ---- Shape

const MyObjectWithHoles* SArea::ShapeFill() const {
  return fill != nullptr && HoldsShape(fill->ObjectName()) ? fill.get() : nullptr;
}

const MyObjShapeWithHoles* SArea::GetFillShapeData() const {
  const MyObjectWithHoles* part = ShapeFill();
  return part != nullptr ? part->GetShape() : nullptr;
}

bool SArea::GetFillPoints(int contour, std::unique_ptr<PointI[]>& points,
                          std::unique_ptr<ECurvePointType[]>& kinds, int& count, bool closing,
                          bool cornerEnds) const {
  const MyObjShapeWithHoles* shape = GetFillShapeData();
  if (shape == nullptr) return false;
  const MyObjPtsWithCorners* chosen = nullptr;
  // -1 chooses the outline, 0 and above a hole. Any other number returns false with the output
  // arguments untouched.
  if (contour == -1) {
    chosen = shape->outline.get();
  } else if (contour >= 0 && static_cast<std::size_t>(contour) < shape->holes.size()) {
    chosen = &shape->holes[static_cast<std::size_t>(contour)];
  }
  if (chosen == nullptr) return false;
  return ContourFillPoints(*chosen, points, kinds, count, closing, cornerEnds);
}

bool ContourFillPoints(const MyObjPtsWithCorners& line, std::unique_ptr<PointI[]>& points,
                       std::unique_ptr<ECurvePointType[]>& kinds, int& count, bool closing, bool cornerEnds) {
  const std::size_t n = line.points.size();
  // Refuses an empty contour and one with fewer kinds than points, which the loop below could not
  // index.
  if (n == 0 || line.kinds.size() < n) return false;
  // The first kind decides how the whole contour is treated; a kind that is neither plain nor
  // Bezier makes the call fail.
  const ECurvePointType first = line.kinds[0];
  std::size_t total = n;
  bool bezier = false;
  if (first == eCurvePoint || first == eCornerPoint) {
    // The first point is repeated unless the contour already ends on it: a square of 4 points
    // gives 5, one that already has 5 stays at 5.
    if (closing && !(line.points[n - 1] == line.points[0])) total += 1;
  } else if (first >= eBezierControl && first <= eBezierSymmetric) {
    bezier = true;
    // Bezier points come in threes with the curve point in the middle, so the first curve point is
    // at 1 and the last at n - 2. If they differ, the first three are repeated: 6 points become 9,
    // and entries 6 to 8 are points 0 to 2 through the modulo.
    if (closing && n >= 2 && !(line.points[n - 2] == line.points[1])) total += 3;
  } else {
    return false;
  }
  auto outPoints = std::make_unique<PointI[]>(total);
  auto outKinds = std::make_unique<ECurvePointType[]>(total);
  for (std::size_t i = 0; i < total; ++i) {
    outPoints[i] = line.points[i % n];
    outKinds[i] = line.kinds[i % n];
  }
  // Bezier contours keep their kinds even when corner ends are asked for, because their first and
  // last entries are control points.
  if (cornerEnds && !bezier) {
    outKinds[0] = eCornerPoint;
    outKinds[total - 1] = eCornerPoint;
  }
  // The outputs are replaced only now, so every failing path above leaves the caller's values
  // alone.
  points = std::move(outPoints);
  kinds = std::move(outKinds);
  count = static_cast<int>(total);
  return true;
}

// A satin area cannot have holes, nor can an area whose fill is switched off, even if its fill
// part could hold them.
bool SArea::CanAddHoles() const { return hasFill && fill != nullptr && fill->ObjectName() != eSatinArea; }

void SArea::SetStartIndex(int index) {
  MyObjShapeWithHoles* shape = ShapeFill() != nullptr ? fill->GetShape() : nullptr;
  if (shape == nullptr) return;
  SetDirty(true);
  const int n = shape->outline ? static_cast<int>(shape->outline->points.size()) : 0;
  // Accepts 0 to n - 1, and 0 alone for an empty outline; anything else keeps the old index. The
  // area has been marked dirty by then, whether or not the index changes.
  if (index != shape->startIndex && index >= 0 && index < std::max(n, 1)) shape->startIndex = index;
}

void SArea::SetEndIndex(int index) {
  MyObjShapeWithHoles* shape = ShapeFill() != nullptr ? fill->GetShape() : nullptr;
  if (shape == nullptr) return;
  SetDirty(true);
  const int n = shape->outline ? static_cast<int>(shape->outline->points.size()) : 0;
  // Same range as for the start index: with 4 outline points 0 to 3 are taken, and 4 leaves the
  // old end in place.
  if (index != shape->endIndex && index >= 0 && index < std::max(n, 1)) shape->endIndex = index;
}

// ---- Settings

void SArea::CopyAreaProperties(const MyObject* other, bool) {
  if (other == nullptr || other == this) return;
  if (other->ObjectName() == eAppliqueDrawing) {
    const auto* drawing = dynamic_cast<const SAppliqueDrawing*>(other);
    if (drawing == nullptr) return;
    // A drawing without a margin leaves the area's margin as it was. The drawing's margin is an
    // int while the area keeps 16 bits, so 40000 becomes 32767 instead of wrapping to a negative
    // value.
    if (drawing->appliquePieceMargin) appliquePieceMargin = SaturateMargin(*drawing->appliquePieceMargin);
    appliqueMatchPlacementLine = drawing->appliqueMatchPlacementLine;
    // The tile point is left out, so the fabric stays anchored where this area had it.
    m_applique.CopyProperties(drawing->GetAppliqueEdoData());
    SetDirty(true);
    return;
  }
  // Objects that are neither a drawing nor an area have no area settings to give. From an area,
  // the settings below are copied but not hasFill, hasLine, the parts or the emboss lines.
  if (other->ObjectName() != eArea) return;
  const auto* area = dynamic_cast<const SArea*>(other);
  if (area == nullptr) return;
  appliqueMethod = area->appliqueMethod;
  appliquePieceMargin = area->appliquePieceMargin;
  appliqueMatchPlacementLine = area->appliqueMatchPlacementLine;
  hasColourForLine = area->hasColourForLine;
  colourForLine = area->colourForLine;
  closeStitchingLines = area->closeStitchingLines;
  m_applique.CopyProperties(area->m_applique);
  SetDirty(true);
}

void SArea::CopyFillProperties(const MyObject* other, bool) {
  if (other == nullptr || fill == nullptr) return;
  if (other->ObjectName() == eArea) {
    const auto* area = dynamic_cast<const SArea*>(other);
    // The area itself is refused as a source, as its fill would be copied onto itself.
    if (area == nullptr || area == this || area->fill == nullptr) return;
    fill->CopyProperties(area->fill.get());
  } else {
    fill->CopyProperties(other);
  }
  // If the fill has no stitches after the copy, the whole area is marked for stitching again,
  // which also drops its pieces.
  if (StitchCount(*fill) == 0) SetDirty(true);
}

void SArea::CopyLineProperties(const MyObject* other, bool) {
  if (other == nullptr || line == nullptr) return;
  if (other->ObjectName() == eArea) {
    const auto* area = dynamic_cast<const SArea*>(other);
    if (area == nullptr || area == this || area->line == nullptr) return;
    line->CopyProperties(area->line.get());
  } else {
    line->CopyProperties(other);
  }
  if (StitchCount(*line) == 0) SetDirty(true);
}

void SArea::CopyProperties(const MyObject* other) {
  // The same object is offered to all three steps. Each takes what applies to it, so a plain fill
  // object passes the first step without effect and a whole area is split into settings, fill and
  // line.
  CopyAreaProperties(other, true);
  CopyFillProperties(other, false);
  CopyLineProperties(other, false);
}

bool SArea::ConvertInternalFillPart(ObjectTypes type, unsigned second) {
  if (fill == nullptr) return false;
  // AsFillPart destroys a result that cannot hold holes. The old fill is replaced only by a usable
  // one, so after false it is still in place.
  std::unique_ptr<MyObjectWithHoles> converted = AsFillPart(fill->ConvertObject(type, second));
  if (converted == nullptr) return false;
  fill = std::move(converted);
  return true;
}

// Like the fill conversion, but any object can be a line part, so there is no check for holes.
bool SArea::ConvertInternalLinePart(ObjectTypes type, unsigned second) {
  if (line == nullptr) return false;
  std::unique_ptr<MyObject> converted = line->ConvertObject(type, second);
  if (converted == nullptr) return false;
  line = std::move(converted);
  return true;
}

// Takes over the part flags and converts the parts' types, not their settings. The result is true
// when a part was replaced; a changed flag alone gives false.
bool SArea::MakeSameCompositeTypes(const MyObject& other, bool withFill, bool withLine) {
  if (&other == this || other.ObjectName() != eArea) return false;
  const auto* area = dynamic_cast<const SArea*>(&other);
  if (area == nullptr) return false;
  bool replaced = false;
  if (withFill) {
    hasFill = area->hasFill;
    // Both areas must have the part: a missing one is neither created nor removed.
    if (fill != nullptr && area->fill != nullptr) {
      replaced |= ConvertInternalFillPart(area->fill->ObjectName(), 0);
    }
  }
  if (withLine) {
    hasLine = area->hasLine;
    if (line != nullptr && area->line != nullptr) {
      replaced |= ConvertInternalLinePart(area->line->ObjectName(), 0);
    }
  }
  return replaced;
}

// Restyles the area while its fill keeps supplying the shape. The fill template gives its type and
// properties and is then dropped, whereas the new line becomes the line part itself; a null line
// removes the old one.
void SArea::Apply(std::unique_ptr<MyObject> fillTemplate, bool stitchFill, std::unique_ptr<MyObject> newLine,
                  bool stitchLine, const std::function<void(MyObject*)>& callback) {
  if (fill == nullptr || fillTemplate == nullptr) return;
  if (fill->ObjectName() == fillTemplate->ObjectName()) {
    // No conversion is needed for equal types. If the types differ and the conversion fails, the
    // old fill keeps its own settings, but the flags and the line below are still replaced.
    fill->CopyProperties(fillTemplate.get());
  } else if (std::unique_ptr<MyObjectWithHoles> converted =
                 AsFillPart(fill->ConvertObject(fillTemplate->ObjectName(), 0))) {
    fill = std::move(converted);
    fill->CopyProperties(fillTemplate.get());
  }
  hasFill = stitchFill;
  line = std::move(newLine);
  hasLine = stitchLine;
  // Runs after both parts are in place and before the area is marked dirty, so changes made by the
  // callback are covered by the same mark.
  if (callback) callback(this);
  SetDirty(true);
}

void SArea::SetCloseStitchingLinesForOldVersion() {
  // A filled area is taken as closed without looking at its points.
  if (hasFill) {
    closeStitchingLines = true;
    return;
  }
  if (!hasLine) return;
  if (line == nullptr) {
    closeStitchingLines = false;
    return;
  }
  KyvSoftware::optional<PointI> first, last;
  EnumPointDataRO(
      [&](const char* group, const EnumData& data, MyObject*) {
        // Uses the first outline with at least 2 points; a single point would trivially begin and
        // end at the same place.
        if (first || group == nullptr || std::strcmp(group, "outline") != 0 || data.count < 2) return;
        first = data.points[0];
        last = data.points[data.count - 1];
      },
      "outline", EnumPointParameters());
  // Closed only when both ends match exactly: ends at (0, 0) and (0, 0) close the line, ends at
  // (0, 0) and (1, 0) leave it open, and so does a missing outline.
  closeStitchingLines = first && last && *first == *last;
}

void SArea::ConvertAppliqueOptionForOldVersion() {
  // The field still holds the raw old number at this point. This must run exactly once, straight
  // after reading, because a value already converted would be taken for an old number again.
  appliqueMethod = MethodFromOldNumber(static_cast<std::uint8_t>(appliqueMethod));
}

std::vector<std::unique_ptr<MyObject>> SArea::BreakApart(
    const CEmbThread& thread, bool toComposites, bool addJumpsAndTies,
    KyvSoftware::Maths::ReduceControlPointsPrecision precision) const {
  // The list is local, so breaking apart leaves the area's own pieces and stitches unchanged.
  SArea_TmpObjs list;
  list.addJumpsAndTies = addJumpsAndTies;
  SArea_TmpObjs::InitializeTmpObjs(*this, list, m_applique, &thread, precision);
  std::vector<std::unique_ptr<MyObject>> pieces;
  pieces.reserve(list.objs.size());
  for (SArea_TmpObjs::Objs& entry : list.objs) {
    if (toComposites) {
      // Fill and line pieces stitch as areas of their own that carry the emboss lines.
      const Private::MyObjMultiLines* emboss = entry.t == SArea_TmpObjs::Objs::eAppliqueStep ? nullptr : &m_emboss;
      // The first attempt takes the piece over without cloning it and leaves it in place when it
      // returns null, so the second can still convert it. A piece that neither can convert is
      // returned as it is.
      if (std::unique_ptr<MyObject> own = LineInOwnComposite(entry.obj, emboss)) {
        entry.obj = std::move(own);
      } else if (std::unique_ptr<MyObject> composite = ConvertToCompositeType(entry.obj.get(), emboss)) {
        entry.obj = std::move(composite);
      }
    }
    pieces.push_back(std::move(entry.obj));
  }
  return pieces;
}

// ---- Point protocol

bool SArea::ModifyPointGroup(const char* group, const PointI* points, PointTypeView kinds, int count,
                             EModifyPointGroupOperation operation) {
  bool done = false;
  if (PointNameStartsWith(group, kEmboss)) {
    done = ModifyPointGroup_MultiLine(group, kEmboss, &m_emboss, points, kinds, count, operation,
                                      eBezierNotAllowed) == eEditDone;
  } else if (fill != nullptr) {
    // Everything that is not an emboss name goes to the fill, since the outline and holes belong
    // to it. Without a fill the call reports false.
    done = fill->ModifyPointGroup(group, points, kinds, count, operation);
  }
  if (done) SetDirty(true);
  return done;
}

bool SArea::DeletePointGroup(const char* group) {
  bool done = false;
  if (PointNameStartsWith(group, kEmbossPrefix)) {
    const char* p = group + std::strlen(kEmbossPrefix);
    const std::optional<int> index = ReadPointIndex(p);
    // A name without a readable index removes nothing and reports false.
    done = index && m_emboss.RemoveLine(static_cast<unsigned>(*index));
  } else if (fill != nullptr) {
    done = fill->DeletePointGroup(group);
  }
  if (done) SetDirty(true);
  return done;
}

bool SArea::DeletePoint(const char* point) {
  bool done = false;
  if (PointNameStartsWith(point, kEmbossPrefix)) {
    done = DeletePoint_MultiLine(point, kEmbossPrefix, &m_emboss, {2, 6}, true) == eEditDone;
  } else if (fill != nullptr) {
    done = fill->DeletePoint(point);
  }
  // The area is marked only after a real edit, so a refused one does not throw away the stitches
  // already made.
  if (done) SetDirty(true);
  return done;
}

bool SArea::InsertPoint(const char* point, PointI p, CurvePointType kind, EInsertPointMode mode) {
  bool done = false;
  if (PointNameStartsWith(point, kEmbossPrefix)) {
    const char* rest = point + std::strlen(kEmbossPrefix);
    const std::optional<int> index = ReadPointIndex(rest);
    // For "emboss.2.5" the index read is 2 and rest points at ".5"; after this step it is "5", the
    // point index that InsertPoint_Impl expects.
    if (*rest != '\0') ++rest;  // the separator before the point index
    // Passes false for closed because emboss lines are open lines, unlike the fill's outline
    // below, which counts as closed when a fill is stitched or the lines are closed.
    done = InsertPoint_Impl(rest, PointGroupAt(m_emboss.lines, index), p, kind, mode, false) == eEditDone;
  } else if (fill != nullptr) {
    done = fill->InsertPoint(point, p, kind, mode, hasFill || closeStitchingLines);
  }
  if (done) SetDirty(true);
  return done;
}

void SArea::SetPoint(const char* point, const PointI* p, CurvePointType kind,
                     const EnumPointParameters& parameters) {
  if (point != nullptr &&
      (std::strcmp(point, "appliqueTilePoint.0") == 0 || std::strcmp(point, "appliqueTilePoint.1") == 0)) {
    if (SetAppliqueTilePoint(m_applique, point, p, parameters)) SetDirty(true);
    // Returns even when nothing was set, so a tile-point name does not reach the fill part.
    return;
  }
  if (PointNameStartsWith(point, kEmbossPrefix)) {
    const char* rest = point + std::strlen(kEmbossPrefix);
    // Reading the index moves rest past it, so this has to happen before rest is handed to
    // SetPointFn_Outline.
    MyObjPtsWithCorners* lineToSet = PointGroupAt(m_emboss.lines, ReadPointIndex(rest));
    if (lineToSet != nullptr && SetPointFn_Outline(lineToSet, rest, p, kind.Effective())) SetDirty(true);
    return;
  }
  if (fill == nullptr) return;
  fill->SetPoint(point, p, kind, parameters);
  // The fill has no result to report here, so its dirty mark is what tells the area that it
  // changed. Marking the area as well drops the pieces built from the old shape.
  if (fill->IsDirty()) SetDirty(true);
}

void SArea::EnumPointData(EnumPointCallback callback, const char* group,
                          const EnumPointParameters& parameters) {
  // An empty name means the same as null, namely every group.
  const char* name = group != nullptr && *group != '\0' ? group : nullptr;
  if (fill != nullptr) {
    if (hasFill) {
      EnumPointParameters copy = parameters;
      // With open lines the ends of the contour must not be rounded as if the curve ran on, so the
      // callers' parameters are copied and changed for this call.
      if (!closeStitchingLines) copy.cornerizeLastPoints = true;
      fill->EnumPointData(callback, name, copy);
    } else if (hasLine) {
      // Without a stitched fill, the fill part's shape is shown as the path of the line. With
      // neither flag set, its points are not offered.
      fill->EnumPointDataAsLine(callback, name, parameters, closeStitchingLines ? eCurveClosed : eCurveOpen);
    }
    if (fill->IsDirty()) SetDirty(true);
  }
  if (name == nullptr || PointNameStartsWith(name, kAppliqueTilePoint)) {
    // The flag value is 0 only for a fabric applique on an area whose applique method is in use;
    // every other combination gets 4.
    const std::uint32_t flags = appliqueMethod == NoApplique || m_applique.appliqueType != FabricApplique ? 4 : 0;
    if (EnumAppliqueTilePoints(callback, m_applique, this, parameters, flags)) SetDirty(true);
  }
  if (name != nullptr && !PointNameStartsWith(name, kEmboss)) return;
  // The bare "emboss" and no name at all both search for every line; "emboss.1" is passed on and
  // matched exactly.
  const char* search = name == nullptr || std::strcmp(name, kEmboss) == 0 ? "" : name;
  if (EnumDataFnWithExactSearch(callback, &m_emboss, kEmboss, search, EnumData::eOpenLine, 0, this,
                                eKeepLastPoints)) {
    SetDirty(true);
  }
}

// ---- Class operations

std::unique_ptr<MyObject> SArea::Create() const { return std::make_unique<SArea>(); }

std::unique_ptr<MyObject> SArea::Clone() const {
  // Both parts are cloned and may be null. Stitches and the pieces made for them are not copied;
  // the clone makes its own.
  auto copy = std::make_unique<SArea>(AsFillPart(CloneOf(fill.get())), hasFill, CloneOf(line.get()), hasLine);
  copy->appliqueMethod = appliqueMethod;
  copy->hasColourForLine = hasColourForLine;
  copy->closeStitchingLines = closeStitchingLines;
  copy->appliquePieceMargin = appliquePieceMargin;
  copy->appliqueMatchPlacementLine = appliqueMatchPlacementLine;
  copy->colourForLine = colourForLine;
  // The whole struct is assigned here, not its CopyProperties, so a clone keeps the tile point.
  // The image bytes are shared, not duplicated.
  copy->m_applique = m_applique;
  m_emboss.CopyTo(copy->m_emboss);
  return copy;
}

std::unique_ptr<MyObject> SArea::ConvertObject(unsigned targetType, unsigned) const {
  if (targetType != static_cast<unsigned>(eAppliqueDrawing)) return nullptr;
  const SArea* source = this;
  std::unique_ptr<MyObject> clone;
  // An area without applique is cloned and given a standard applique with a margin of 10, so that
  // breaking it apart can yield a drawing while this const object stays unchanged.
  if (appliqueMethod == NoApplique) {
    clone = Clone();
    auto* area = static_cast<SArea*>(clone.get());
    area->appliqueMethod = StandardApplique;
    area->appliquePieceMargin = 10;
    source = area;
  }
  for (std::unique_ptr<MyObject>& piece :
       source->BreakApart(CEmbThread(), false, false, KyvSoftware::Maths::ReduceControlPointsPrecision::Fine)) {
    // The loop variable is a reference, so the move must be written out. The other pieces are
    // destroyed with the list.
    if (piece != nullptr && piece->ObjectName() == eAppliqueDrawing) return std::move(piece);
  }
  return nullptr;
}

const PointI* SArea::GetFirstPoint(std::string* name) const {
  // Asked of the fill even when only the line is stitched, since the fill part holds the shape in
  // both cases.
  return fill != nullptr ? fill->GetFirstPoint(name) : nullptr;
}

const PointI* SArea::GetLastPoint(std::string* name) const {
  return fill != nullptr ? fill->GetLastPoint(name) : nullptr;
}

void SArea::Accept(MyObjectVisitorBase& visitor) { AcceptIfVisitorOf(*this, visitor); }

void SArea::AcceptConst(MyObjectVisitorBase& visitor) const { AcceptIfVisitorOf(*this, visitor); }

ExposePropertiesResult SArea::ExposeProperties(const ExposePropertiesCallback& callback,
                                               std::vector<std::shared_ptr<const MyObject>>& keeper) {
  ExposePropertiesResult result = eExposeUnchanged;
  // Parts that are switched off are not offered. One changed object among all those offered is
  // enough for the result to be changed.
  if (hasFill && fill != nullptr && fill->ExposeProperties(callback, keeper) == eExposeChanged) {
    SetDirty(true);
    result = eExposeChanged;
  }
  if (hasLine && line != nullptr && line->ExposeProperties(callback, keeper) == eExposeChanged) {
    SetDirty(true);
    result = eExposeChanged;
  }
  if (SelfExpose(*this, callback) == eExposeChanged) {
    SetDirty(true);
    result = eExposeChanged;
  }
  if (appliqueMethod != NoApplique) {
    // The applique settings are edited on a drawing of their own and copied back.
    auto drawing = std::make_shared<SAppliqueDrawing>();
    // The keeper shares ownership, so the drawing outlives this call for a callback that
    // remembered it.
    keeper.push_back(drawing);
    drawing->CopyProperties(this);
    const auto type = static_cast<ObjectTypes>(ObjectType(*drawing, eObjectTypeEffective));
    if (callback(*drawing, type) == eExposeChanged) {
      SetDirty(true);
      // Goes through the drawing branch of CopyAreaProperties, so margin, matching flag and fabric
      // settings come back, but not a tile point changed on the drawing.
      CopyProperties(drawing.get());
      result = eExposeChanged;
    }
  }
  return result;
}

// ---- Dirty state and stitching

bool SArea::IsDirty() const {
  // Parts can be changed directly without the area being told, so their marks count as the area's
  // own.
  return MyObject::IsDirty() || (fill != nullptr && fill->IsDirty()) || (line != nullptr && line->IsDirty());
}

// Const because the state it changes is a cache. Both values reach the parts and clear the stitch
// ranges, but only true drops the pieces, so those of the last stitching survive a reset to false.
void SArea::SetDirty(bool dirty) const {
  MyObject::SetDirty(dirty);
  m_stitchInfos.clear();
  if (fill != nullptr) fill->SetDirty(dirty);
  if (line != nullptr) line->SetDirty(dirty);
  if (dirty) m_pieces.objs.clear();
}

void SArea::CreateStitches(ICreateStitchesContext& context) const {
  // Must come first: it empties m_stitchInfos, which the loop below fills from the start.
  SetDirty(false);
  LockedStitchBuffer own = GetStitchBuffer();
  own->Clear();
  context.PushCurrentObject(this);
  // A guard, so that the context's stack of current objects is unwound even when a piece throws.
  const KyvSoftware::ScopeGuard popArea([&context] { context.PopCurrentObject(); });

  m_pieces.objs.clear();  // an area that lost its shape stitches nothing
  m_pieces.addJumpsAndTies = false;
  CEmbThread recent;
  // The most recent thread of the context is passed on to the making of the pieces; null stands
  // for none.
  const bool haveRecent = context.GetRecentColours(1, &recent) == 1;
  SArea_TmpObjs::InitializeTmpObjs(*this, m_pieces, m_applique, haveRecent ? &recent : nullptr,
                                   KyvSoftware::Maths::ReduceControlPointsPrecision::Fine);

  // The earlier value is saved and put back by the guard below, because an area may be stitched
  // inside another one whose setting must still hold afterwards.
  const ECreateStitchesConnection connection = context.GetAreaConnection();
  context.SetAreaConnection(closeStitchingLines ? eConnectionClosedLines : eConnectionOpenLines);
  const KyvSoftware::ScopeGuard restore([&context, connection] { context.SetAreaConnection(connection); });

  std::int32_t total = 0;
  for (const SArea_TmpObjs::Objs& entry : m_pieces.objs) {
    const MyObject* piece = entry.obj.get();
    if (piece == nullptr) continue;
    LockedStitchBuffer pieceBuffer = piece->GetStitchBuffer();
    context.PushCurrentObject(piece);
    // Counts before the piece show how much of the context is its work: with 500 stitches before
    // and 620 after, Emboss is told 120.
    const std::size_t s0 = context.GetStitchesCount();
    const std::size_t c0 = context.GetColoursCount();
    piece->CreateStitches(context);
    for (const MyObjPtsWithCorners& embossLine : m_emboss.lines) {
      // Without this the piece's buffer would still hold the stitches from before this emboss line
      // when it is added to the area's buffer below.
      piece->GetStitchBuffer()->Clear();
      const std::vector<int> kinds(embossLine.kinds.begin(), embossLine.kinds.end());
      // The counts are taken anew for each line, so a second emboss line covers what the first one
      // added. The piece must still be the current object here, which is why it is popped only
      // after the loop.
      CStitchManager::Emboss(context, embossLine.points.empty() ? nullptr : embossLine.points.data(),
                             kinds.empty() ? nullptr : kinds.data(), static_cast<int>(embossLine.points.size()),
                             static_cast<int>(context.GetStitchesCount() - s0),
                             static_cast<int>(context.GetColoursCount() - c0));
    }
    context.PopCurrentObject();
    own->Add(*pieceBuffer);
    const auto n = static_cast<std::int32_t>(pieceBuffer->GetStitches(nullptr, UINT32_MAX));
    SubObjectStitchInfo info;
    info.firstStitch = total;
    // Ranges exclude their end and follow one another: pieces of 120 and 80 stitches give 0 to 120
    // and 120 to 200.
    info.endStitch = total + n;
    // A piece without a path of its own, such as an applique drawing, leaves the default first
    // point.
    if (const PointI* first = piece->GetFirstPoint(nullptr)) info.firstPoint = *first;
    m_stitchInfos.push_back(info);
    total += n;
  }
}

// ---- Internal threads

unsigned SArea::GetInternalThreadCount() const {
  // The order is fill threads, then the line colour, then the line's own threads;
  // GetInternalThreadAt and SetInternalThreadAt must number them the same way. With 2 fill
  // threads, a line colour and 1 line thread the count is 4, and index 2 is the line colour.
  unsigned count = 0;
  if (hasFill) {
    if (const IInternalThreads* threads = ThreadsOf(fill.get())) count += threads->GetInternalThreadCount();
  }
  if (hasLine) {
    if (hasColourForLine) ++count;
    if (const IInternalThreads* threads = ThreadsOf(line.get())) count += threads->GetInternalThreadCount();
  }
  return count;
}

KyvSoftware::optional<CEmbThread> SArea::GetInternalThreadAt(unsigned index) const {
  if (hasFill) {
    if (const IInternalThreads* threads = ThreadsOf(fill.get())) {
      const unsigned n = threads->GetInternalThreadCount();
      if (index < n) return threads->GetInternalThreadAt(index);
      // Makes the index relative to the next group: 3 after 2 fill threads becomes 1, and 0 once
      // the line colour has been passed.
      index -= n;
    }
  }
  if (hasLine) {
    if (hasColourForLine) {
      if (index == 0) return colourForLine;
      --index;
    }
    if (const IInternalThreads* threads = ThreadsOf(line.get())) {
      if (index < threads->GetInternalThreadCount()) return threads->GetInternalThreadAt(index);
    }
  }
  // Empty for an index past the last thread, and for groups whose part is switched off.
  return {};
}

bool SArea::SetInternalThreadAt(unsigned index, const CEmbThread& thread) {
  // An empty result means that the index lies further on, with index already reduced for the next
  // group. A value means this group owned the index, and that value may itself be false.
  auto setIn = [&](IInternalThreads* threads) -> KyvSoftware::optional<bool> {
    if (threads == nullptr) return {};
    const unsigned n = threads->GetInternalThreadCount();
    if (index >= n) {
      index -= n;
      return {};
    }
    const bool done = threads->SetInternalThreadAt(index, thread);
    if (done) SetDirty(true);
    return done;
  };
  if (hasFill) {
    // The condition tests whether there is an answer, not whether it is true, so a refusal by the
    // owning part ends the search.
    if (const KyvSoftware::optional<bool> done = setIn(ThreadsOf(fill.get()))) return *done;
  }
  if (hasLine) {
    if (hasColourForLine) {
      if (index == 0) {
        colourForLine = thread;
        SetDirty(true);
        return true;
      }
      --index;
    }
    if (const KyvSoftware::optional<bool> done = setIn(ThreadsOf(line.get()))) return *done;
  }
  return false;
}

// ---- Record

KyvSoftware::optional<unsigned> SArea::AdjustedWriteSchema(SerializationTuple tuple) const {
  switch (std::get<2>(tuple)) {
    case eWriteVersion1: return 0u;
    // Version 2 files carry the full layout under schema 3, which ReadBody treats just like schema
    // 4.
    case eWriteVersion2: return 3u;
    default: return {};
  }
}

void SArea::Serialize(CBaseArchiver& archiver, SerializationTuple tuple) {
  if (archiver.IsStoring()) {
    WriteBody(archiver, tuple);
    return;
  }
  const unsigned schema = std::get<0>(tuple);
  if (schema > 4) throw CBaseArchiver::BadSchema{};
  // Throws at the 65th nested area. The limit is tested before counting, so a refused level does
  // not disturb the count.
  if (readDepth >= kMaxReadDepth) throw CBaseArchiver::BadSchema{};
  ++readDepth;
  // Lowers the count on a thrown error too; otherwise one broken record would shorten the depth
  // left for later reads on this thread.
  const KyvSoftware::ScopeGuard leave([] { --readDepth; });
  ReadBody(archiver, schema);
}

void SArea::WriteBody(CBaseArchiver& archiver, SerializationTuple tuple) const {
  // Only schema 0 has a different layout; every other one is written in full, so the label must be
  // 3 or higher for ReadBody to find all fields.
  const bool schema0 = std::get<1>(tuple) == 0;
  WriteObject(archiver, fill.get(), tuple);
  archiver << static_cast<std::uint8_t>(hasFill);
  WriteObject(archiver, line.get(), tuple);
  archiver << static_cast<std::uint8_t>(hasLine);
  archiver << (schema0 ? OldMethodNumber(appliqueMethod) : static_cast<std::uint8_t>(appliqueMethod));
  archiver << static_cast<std::uint8_t>(hasColourForLine);
  if (schema0) {
    KyvSoftware::Write(archiver, KyvSoftware::Zr4::ConvertEmbThreadToColourData(colourForLine));
  } else {
    // Schema 0 has none of the fields written in this branch, so closing, margin, matching flag
    // and applique data are lost in such a record.
    KyvSoftware::Zr4::SerializeWriteAsChunk(colourForLine, *archiver.GetStream());
    archiver << static_cast<std::uint8_t>(closeStitchingLines);
    archiver << appliquePieceMargin;
    archiver << static_cast<std::uint8_t>(appliqueMatchPlacementLine);
    // ReadBody makes the same test on the method it has just read, so the applique data must be
    // present exactly when the stored method is not NoApplique.
    if (appliqueMethod != NoApplique) WriteAppliqueData(archiver, m_applique);
  }
  // Storing only reads the lines.
  const_cast<Private::MyObjMultiLines&>(m_emboss).Serialize(archiver, 0);
}

void SArea::ReadBody(CBaseArchiver& archiver, unsigned schema) {
  // A part without holes is dropped only after it has been read completely, so the archive stands
  // at the next field either way.
  fill = AsFillPart(ReadObject(archiver));
  hasFill = ReadFlag(archiver);
  line = ReadObject(archiver);
  hasLine = ReadFlag(archiver);
  appliqueMethod = static_cast<AppliqueMethod>(ReadFieldChecked<std::uint8_t>(archiver));
  // Has to happen before the test for applique data below, which relies on the present meaning of
  // the method.
  if (schema <= 1) ConvertAppliqueOptionForOldVersion();
  hasColourForLine = ReadFlag(archiver);
  if (schema == 0) {
    KyvSoftware::ColourData record;
    KyvSoftware::Read(archiver, record);
    colourForLine = KyvSoftware::Zr4::ConvertColourDataToEmbThread(record);
  } else {
    // The colour held so far is replaced by the default before the chunk is read, so nothing of it
    // carries over.
    colourForLine = KyvSoftware::Zr4::MakeSoldierBlue();
    KyvSoftware::Zr4::SerializeReadAsChunk(colourForLine, *archiver.GetStream());
    closeStitchingLines = ReadFlag(archiver);
  }
  // Fields were added step by step: closing and applique data from schema 1, the margin from 2,
  // the matching flag from 3. Each test must stay in the order in which WriteBody stores the
  // fields.
  if (schema >= 2) appliquePieceMargin = ReadFieldChecked<std::int16_t>(archiver);
  if (schema >= 3) appliqueMatchPlacementLine = ReadFlag(archiver);
  if (schema <= 1) appliqueMatchPlacementLine = false;
  if (schema >= 1 && appliqueMethod != NoApplique) ReadAppliqueData(archiver, m_applique);
  // Lines from before the read must not remain beside those of the record.
  m_emboss.lines.clear();
  m_emboss.Serialize(archiver, 0);
  // Schema 0 has no closing flag, so it is worked out from the shape, which needs both parts and
  // their flags to have been read.
  if (schema == 0) SetCloseStitchingLinesForOldVersion();
  SetDirty(true);
}

void SArea::WriteKeyValue(IKeyValueTreeWriter& writer) const {
  // The scopes close when they are destroyed; the inner braces end "fill" before "line" begins. A
  // missing part still gets its scope, left empty.
  KeyValueScope scope(writer, "SArea");
  {
    KeyValueScope fillScope(writer, "fill");
    if (fill != nullptr) fill->WriteKeyValue(writer);
  }
  {
    KeyValueScope lineScope(writer, "line");
    if (line != nullptr) line->WriteKeyValue(writer);
  }
  writer.WriteKeyValue("hasFill", ToString(hasFill));
  writer.WriteKeyValue("hasLine", ToString(hasLine));
  writer.WriteKeyValue("appliqueMethod", ToString(static_cast<int>(appliqueMethod)));
  writer.WriteKeyValue("hasColourForLine", ToString(hasColourForLine));
  WriteEmbThread(writer, "colourForLine", colourForLine);
  WriteKeyValueAplq(*this, writer);
  WriteSelfPointData(writer, "pointData", *this, StandardSelfPointFilter);
}

void WriteKeyValueAplq(const SArea& area, IKeyValueTreeWriter& writer) { WriteKeyValueAplqT(area, writer); }

// ---- Composites

std::unique_ptr<MyObject> ConvertToCompositeType(MyObject* object, const Private::MyObjMultiLines* emboss) {
  if (object == nullptr) return nullptr;
  const ObjectTypes type = object->ObjectName();
  // These types are left as they are, and null tells the caller to go on using the object itself.
  if (type == eLegacyColumnStitch || type == eLegacyCurvedColumn || type == eContinuousSatinLike) return nullptr;
  // An area is preferred; the satin form is tried only when the object cannot become an area. The
  // given object is not consumed, and emboss may be null, as BreakApart passes it for applique
  // steps.
  for (const ObjectTypes target : {eArea, eContinuousSatinLike}) {
    if (std::unique_ptr<MyObject> converted = object->ConvertObject(target, 0)) {
      SContinuousSatinBaseImpl::CopyEmbossTo(emboss, converted.get());
      return converted;
    }
  }
  return nullptr;
}

}  // namespace ShapeListObjects
