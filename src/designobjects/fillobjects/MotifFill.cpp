/*
 * Holds the settings of an area filled with motifs, copies and stores them, and sews the area. To
 * sew, it scales the outline, brings the needle down at the start point, lets the motif helper
 * turn the settings into one list of points and puts that out as a single line of stitches.
 * SetDefaults, CopyProperties, Serialize and WriteKeyValue each name the settings one by one, so a
 * new setting has to be added to all four.
 */
#include "designobjects/fillobjects/MotifFill.h"

#include <tuple>

#include "designobjects/base/KeyValueForm.h"
#include "designobjects/base/PointArchive.h"
#include "designobjects/engines/StitchManager.h"
#include "designobjects/motifs/GetMotifByID.h"
#include "designobjects/motifs/MotifFillHelper.h"
#include "designobjects/motifs/MotifSettingsTransfer.h"
#include "fundamentals/BaseArchiver.h"

namespace ShapeListObjects {

using KyvSoftware::CBaseArchiver;
using KyvSoftware::Zr4::CEmbStitch;
using KyvSoftware::Zr4::EmbStitchType;

namespace {

std::uint8_t Byte(bool on) { return on ? 1 : 0; }

// Packs the two switches into one byte, reverse as 1 and mirror as 2, so both together give 3.
// Serialize takes them apart with the same masks.
std::uint8_t FlagsOf(const SMotifFill::Motif& motif) {
  return static_cast<std::uint8_t>((motif.bReverse ? 1 : 0) | (motif.bMirror ? 2 : 0));
}

// An index outside the list falls back to 0, so the list must not be empty. The sign is tested
// first because a negative index would turn into a huge unsigned one.
std::int32_t IndexIn(std::int32_t index, std::size_t count) {
  return index >= 0 && static_cast<std::size_t>(index) < count ? index : 0;
}

}  // namespace

SMotifFill::SMotifFill(const PointI* points, PointTypeView kinds, int count, int angleIn) {
  SetFillPoints(points, kinds, count);
  angle = angleIn;
}

// Resets the settings only; the shape keeps its points, holes and indices.
void SMotifFill::SetDefaults() {
  motifs = {};
  angle = 0;
  isTripleRun = false;
  stitchLength = 20;
  gapHeight = 0;
  gapWidth = 0;
  offsetHeight = 0;
  offsetWidth = 0;
  usingMotif2 = false;
  centreOnMotif = false;
}

std::unique_ptr<MyObject> SMotifFill::Create() const { return std::make_unique<SMotifFill>(); }

// A null source or one of another kind changes nothing. The shape is not copied, which is why
// Clone copies it in a step of its own.
void SMotifFill::CopyProperties(const MyObject* source) {
  if (source == nullptr || source->ObjectName() != kObjectType) return;
  const auto* other = dynamic_cast<const SMotifFill*>(source);
  if (other == nullptr) return;
  motifs = other->motifs;
  angle = other->angle;
  isTripleRun = other->isTripleRun;
  stitchLength = other->stitchLength;
  gapHeight = other->gapHeight;
  gapWidth = other->gapWidth;
  offsetHeight = other->offsetHeight;
  offsetWidth = other->offsetWidth;
  usingMotif2 = other->usingMotif2;
  centreOnMotif = other->centreOnMotif;
}

std::unique_ptr<MyObject> SMotifFill::Clone() const {
  const MyObjShapeWithHoles& shape = *GetShape();
  std::unique_ptr<SMotifFill> copy;
  if (shape.outline) {
    shape.outline->CheckKinds();
    copy = std::make_unique<SMotifFill>(shape.outline->points.data(), PointTypeView{nullptr, shape.outline->kinds.data()},
                                        static_cast<int>(shape.outline->points.size()), 0);
  } else {
    copy = std::make_unique<SMotifFill>();
  }
  CopyShapeInto(*copy);
  // Also replaces the angle of 0 that the constructor was given above.
  copy->CopyProperties(this);
  return copy;
}

KyvSoftware::optional<unsigned> SMotifFill::AdjustedWriteSchema(SerializationTuple tuple) const {
  // Only write version 2 asks for a schema of its own; the others get an empty optional.
  if (std::get<2>(tuple) == eWriteVersion2) return 2u;
  return {};
}

void SMotifFill::Serialize(CBaseArchiver& archiver, SerializationTuple tuple) {
  if (archiver.IsStoring()) {
    archiver << angle;
    // No count is stored, so the reader relies on the object having the same number of motifs.
    // They are all written, even when usingMotif2 is off.
    for (const Motif& motif : motifs) archiver << motif.width << motif.height << motif.motifId << FlagsOf(motif);
    archiver << Byte(isTripleRun) << stitchLength << gapHeight << gapWidth << offsetHeight << offsetWidth
             << Byte(usingMotif2) << Byte(centreOnMotif);
    GetShape()->Serialize(archiver);
    return;
  }
  const unsigned schema = std::get<0>(tuple);
  // Thrown before any field is read, so the object stays as it was. Both schemas share the one
  // layout below, which must follow the order of the writing branch.
  if (schema != 2 && schema != 3) throw CBaseArchiver::BadSchema{};
  angle = ReadFieldChecked<std::int32_t>(archiver);
  for (Motif& motif : motifs) {
    motif.width = ReadFieldChecked<std::uint32_t>(archiver);
    motif.height = ReadFieldChecked<std::uint32_t>(archiver);
    motif.motifId = ReadFieldChecked<std::uint32_t>(archiver);
    const std::uint8_t flags = ReadFieldChecked<std::uint8_t>(archiver);
    // Bits above the lowest two are ignored.
    motif.bReverse = (flags & 1) != 0;
    motif.bMirror = (flags & 2) != 0;
  }
  isTripleRun = ReadFieldChecked<std::uint8_t>(archiver) != 0;
  stitchLength = ReadFieldChecked<std::uint32_t>(archiver);
  gapHeight = ReadFieldChecked<std::int32_t>(archiver);
  gapWidth = ReadFieldChecked<std::int32_t>(archiver);
  offsetHeight = ReadFieldChecked<std::int32_t>(archiver);
  offsetWidth = ReadFieldChecked<std::int32_t>(archiver);
  usingMotif2 = ReadFieldChecked<std::uint8_t>(archiver) != 0;
  centreOnMotif = ReadFieldChecked<std::uint8_t>(archiver) != 0;
  GetShape()->Serialize(archiver);
}

void SMotifFill::WriteKeyValue(IKeyValueTreeWriter& writer) const {
  KeyValueScope scope(writer, "SMotifFill");
  writer.WriteKeyValue("angle", ToString(angle));
  writer.WriteKeyValue("centreOnMotif", ToString(centreOnMotif));
  writer.WriteKeyValue("gapHeight", ToString(gapHeight));
  writer.WriteKeyValue("gapWidth", ToString(gapWidth));
  writer.WriteKeyValue("isTripleRun", ToString(isTripleRun));
  writer.WriteKeyValue("offsetWidth", ToString(offsetWidth));
  writer.WriteKeyValue("offsetHeight", ToString(offsetHeight));
  writer.WriteKeyValue("stitchLength", ToString(stitchLength));
  writer.WriteKeyValue("usingMotif2", ToString(usingMotif2));
  for (std::size_t i = 0; i < motifs.size(); ++i) {
    // Gives flat keys that carry the position, such as motifs.0.width.
    const std::string prefix = "motifs." + std::to_string(i) + ".";
    writer.WriteKeyValue(prefix + "motifId", ToString(motifs[i].motifId));
    writer.WriteKeyValue(prefix + "width", ToString(motifs[i].width));
    writer.WriteKeyValue(prefix + "height", ToString(motifs[i].height));
    writer.WriteKeyValue(prefix + "bReverse", ToString(motifs[i].bReverse));
    writer.WriteKeyValue(prefix + "bMirror", ToString(motifs[i].bMirror));
  }
  WriteStartEndIndex(writer, *this);
  WriteSelfPointData(writer, "pointData", *this, StandardSelfPointFilter);
}

void SMotifFill::Accept(MyObjectVisitorBase& visitor) { AcceptIfVisitorOf(*this, visitor); }

void SMotifFill::AcceptConst(MyObjectVisitorBase& visitor) const { AcceptIfVisitorOf(*this, visitor); }

void SMotifFill::StitchShapeImpl(ICreateStitchesContext& ctx) const {
  const MyObjShapeWithHoles* shape = GetShape();
  if (shape == nullptr || !shape->outline) return;
  const double sx = ctx.GetSx(), sy = ctx.GetSy();
  const std::vector<PointI> outline = shape->outline->GetScaledPoints(sx, sy);
  // Must come before the lookups below, as IndexIn falls back to 0 and an empty outline has no
  // such point.
  if (outline.empty()) return;
  const PointI start = outline[static_cast<std::size_t>(IndexIn(shape->startIndex, outline.size()))];
  const PointI end = outline[static_cast<std::size_t>(IndexIn(shape->endIndex, outline.size()))];
  // The needle goes down at the start before the fill is worked out, so this happens even when the
  // helper gives nothing.
  CStitchManager::EnsureNeedleDown(ctx, start, eNeedleDownAlways);

  MotifRun::CMotifFillHelper engine;
  MotifParameters::CopySettings(*this, engine);
  MotifRun::CSimpleGetMotif getter;
  std::vector<PointI> points;
  // Success alone is not enough: an empty list is treated like a failure and leads to the single
  // stitch below.
  if (engine.MakeMotifFill(&getter, sx, sy, false, points, 1.0, false) && !points.empty()) {
    CStitchManager::PolylineOutPut(ctx, start, points.data(), points.size(), EmbStitchType::Normal, false);
    return;
  }
  // Without motif points, for instance when none could be made for the area, one stitch to the end
  // point still takes the thread from the start to where the object is meant to end.
  ctx.Add(CEmbStitch(end, EmbStitchType::Normal, true, true));
}

}  // namespace ShapeListObjects
