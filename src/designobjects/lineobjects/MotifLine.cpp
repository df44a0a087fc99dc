/*
 * Lays a chain of motifs along a stored line and keeps the settings that shape it. Stitching takes
 * the already scaled line, hands it with the settings to the motif-run helper and sends the points
 * that come back to the context as one polyline. The settings travel by separate routes: the
 * parameter struct, CopyProperties, the binary record and the key-value tree. A new setting has to
 * be added to each of them by hand, and to the record only behind a new schema number, because the
 * fields there are known by position alone.
 */
#include "designobjects/lineobjects/MotifLine.h"

#include <cmath>
#include <tuple>

#include "designobjects/base/KeyValueForm.h"
#include "designobjects/base/PointArchive.h"
#include "designobjects/engines/CurveRep.h"
#include "designobjects/engines/StitchManager.h"
#include "designobjects/motifs/GetMotifByID.h"
#include "designobjects/motifs/MotifRunHelper.h"
#include "designobjects/motifs/MotifSettingsTransfer.h"
#include "fundamentals/BaseArchiver.h"

namespace ShapeListObjects {

using KyvSoftware::CBaseArchiver;
using KyvSoftware::Zr4::CEmbStitch;
using KyvSoftware::Zr4::EmbStitchType;

namespace {

// Used by both constructors and SetDefaults in place of the 20 that other line objects start with.
constexpr std::uint32_t kMotifStitchLength = 60;

// Halves away from zero, as the line points are scaled.
std::int32_t ScaleRound(double v) {
  // Both branches truncate a number that is not negative, so the sign does not shift the result:
  // 2.5 gives trunc(3.0) = 3, -2.5 gives -trunc(3.0) = -3, and -2.4 gives -trunc(2.9) = -2.
  return v > 0 ? static_cast<std::int32_t>(std::trunc(v + 0.5)) : -static_cast<std::int32_t>(std::trunc(0.5 - v));
}

// Fixes a flag at one byte in the record, the width Serialize reads back.
std::uint8_t Byte(bool on) { return on ? 1 : 0; }

}  // namespace

SMotifLine::SMotifLine() { stitchLength = kMotifStitchLength; }

SMotifLine::SMotifLine(const PointI* source, PointTypeView kinds, int count)
    : SLineObjectT(source, kinds, count, static_cast<int>(kMotifStitchLength)) {}

// Repeats the initialisers in the class, so a changed default must be changed in both places.
// bestFit is not reset.
void SMotifLine::SetDefaults() {
  motifWidth = 80;
  motifHeight = 80;
  reverse = false;
  mirror = false;
  motifId = 575;
  isSingleRun = true;
  kerning = false;
  stitchLength = kMotifStitchLength;
  fitToLine = false;
  minimumGap = 0;
}

void SMotifLine::SetParameters(const MotifParameters::MotifLineParams& params) {
  motifId = static_cast<std::int32_t>(params.motifId);
  motifWidth = params.motifWidth;
  motifHeight = params.motifHeight;
  reverse = params.reverse;
  mirror = params.mirror;
  minimumGap = static_cast<std::int32_t>(params.minimumGap);
  fitToLine = params.fitToLine;
  stitchLength = params.stitchLength;
  kerning = params.kerning;
  if (params.stitchType == MotifParameters::MotifLineParams::eSingleRun) isSingleRun = true;
  if (params.stitchType == MotifParameters::MotifLineParams::eTripleRun) isSingleRun = false;
}

void SMotifLine::GetParameters(MotifParameters::MotifLineParams& params) const {
  params.motifId = static_cast<std::uint32_t>(motifId);
  params.motifWidth = motifWidth;
  params.motifHeight = motifHeight;
  params.reverse = reverse;
  params.mirror = mirror;
  // The gap is signed in this class but leaves as unsigned: -5 goes out as 4294967291, and the
  // cast in SetParameters turns that back into -5.
  params.minimumGap = static_cast<std::uint32_t>(minimumGap);
  params.fitToLine = fitToLine;
  params.stitchType = isSingleRun ? MotifParameters::MotifLineParams::eSingleRun
                                  : MotifParameters::MotifLineParams::eTripleRun;
  params.stitchLength = stitchLength;
  params.kerning = kerning;
}

std::unique_ptr<MyObject> SMotifLine::Create() const { return std::make_unique<SMotifLine>(); }

// Does nothing for null or for an object of another type. The points and bestFit of this object
// stay as they are, which is why Clone passes the points through the constructor.
void SMotifLine::CopyProperties(const MyObject* source) {
  if (source == nullptr || source->ObjectName() != eMotifLine) return;
  const auto* other = dynamic_cast<const SMotifLine*>(source);
  if (other == nullptr) return;
  motifWidth = other->motifWidth;
  motifHeight = other->motifHeight;
  minimumGap = other->minimumGap;
  fitToLine = other->fitToLine;
  isSingleRun = other->isSingleRun;
  stitchLength = other->stitchLength;
  motifId = other->motifId;
  reverse = other->reverse;
  mirror = other->mirror;
  kerning = other->kerning;
  mitreFront = other->mitreFront;
  mitreBack = other->mitreBack;
}

// Asking for eMotifLine itself gives null; the unnamed second argument has no effect.
std::unique_ptr<MyObject> SMotifLine::ConvertObject(unsigned targetType, unsigned) const {
  return ConvertLine(targetType);
}

std::unique_ptr<MyObject> SMotifLine::Clone() const {
  // Comes before the raw pointers are taken, since the constructor reads as many kinds as there
  // are points. The view only borrows this line's kinds; the constructor makes the copy.
  points->CheckKinds();
  PointTypeView kinds;
  kinds.curveKinds = points->kinds.empty() ? nullptr : points->kinds.data();
  auto copy = std::make_unique<SMotifLine>(points->points.data(), kinds, GetCount());
  // Also replaces the default stitch length of 60 that the constructor has just set.
  copy->CopyProperties(this);
  return copy;
}

KyvSoftware::optional<unsigned> SMotifLine::AdjustedWriteSchema(SerializationTuple tuple) const {
  // Schema 0 matches a body without the mitre fields, which Serialize writes from schema 2 up.
  if (std::get<2>(tuple) == eWriteVersion2) return 0u;
  return {};
}

void SMotifLine::Serialize(CBaseArchiver& archiver, SerializationTuple tuple) {
  if (archiver.IsStoring()) {
    const unsigned schema = std::get<1>(tuple);
    // Bit 0 is reverse and bit 1 is mirror, so both together are stored as 3. Reading ignores the
    // other bits.
    const std::uint8_t flags = static_cast<std::uint8_t>((reverse ? 1 : 0) | (mirror ? 2 : 0));
    archiver << motifWidth << motifHeight << minimumGap << Byte(fitToLine) << Byte(isSingleRun) << stitchLength
             << motifId << flags << Byte(kerning);
    if (schema >= 2) {
      archiver << static_cast<std::uint8_t>(mitreFront.type) << mitreFront.angle
               << static_cast<std::uint8_t>(mitreBack.type) << mitreBack.angle;
    }
    points->Serialize(archiver);
    return;
  }
  // Reading takes its schema from the first tuple element, storing from the second.
  const unsigned schema = std::get<0>(tuple);
  // Empties the line before it checks the schema, so a refused record leaves this object without
  // points but with its old settings.
  BeginReading(schema <= 2);
  motifWidth = ReadFieldChecked<std::uint32_t>(archiver);
  motifHeight = ReadFieldChecked<std::uint32_t>(archiver);
  minimumGap = ReadFieldChecked<std::int32_t>(archiver);
  fitToLine = ReadFieldChecked<std::uint8_t>(archiver) != 0;
  isSingleRun = ReadFieldChecked<std::uint8_t>(archiver) != 0;
  stitchLength = ReadFieldChecked<std::uint32_t>(archiver);
  motifId = ReadFieldChecked<std::int32_t>(archiver);
  const std::uint8_t flags = ReadFieldChecked<std::uint8_t>(archiver);
  reverse = (flags & 1) != 0;
  mirror = (flags & 2) != 0;
  kerning = ReadFieldChecked<std::uint8_t>(archiver) != 0;
  // Equivalent to the ">= 2" used for storing, as higher schemas were refused above.
  if (schema == 2) {
    mitreFront.type = static_cast<LineEndMiterType>(ReadFieldChecked<std::uint8_t>(archiver));
    mitreFront.angle = ReadFieldChecked<std::uint32_t>(archiver);
    mitreBack.type = static_cast<LineEndMiterType>(ReadFieldChecked<std::uint8_t>(archiver));
    mitreBack.angle = ReadFieldChecked<std::uint32_t>(archiver);
  }
  points->Serialize(archiver);
}

void SMotifLine::WriteKeyValue(IKeyValueTreeWriter& writer) const {
  // The scope object lives until the method returns, so the point data at the end is still written
  // inside it.
  KeyValueScope scope(writer, "SMotifLine");
  writer.WriteKeyValue("fitToLine", ToString(fitToLine));
  writer.WriteKeyValue("motifHeight", ToString(motifHeight));
  writer.WriteKeyValue("motifWidth", ToString(motifWidth));
  writer.WriteKeyValue("isSingleRun", ToString(isSingleRun));
  writer.WriteKeyValue("kerning", ToString(kerning));
  writer.WriteKeyValue("minimumGap", ToString(minimumGap));
  writer.WriteKeyValue("mirror", ToString(mirror));
  writer.WriteKeyValue("motifId", ToString(motifId));
  writer.WriteKeyValue("reverse", ToString(reverse));
  writer.WriteKeyValue("stitchLength", ToString(stitchLength));
  writer.WriteKeyValue("mitreFrontAngle", ToString(mitreFront.angle));
  writer.WriteKeyValue("mitreFrontType", ToStringE(mitreFront.type));
  writer.WriteKeyValue("mitreBackAngle", ToString(mitreBack.angle));
  writer.WriteKeyValue("mitreBackType", ToStringE(mitreBack.type));
  WriteSelfPointData(writer, "pointData", *this, StandardSelfPointFilter);
}

void SMotifLine::Accept(MyObjectVisitorBase& visitor) { AcceptIfVisitorOf(*this, visitor); }

void SMotifLine::AcceptConst(MyObjectVisitorBase& visitor) const { AcceptIfVisitorOf(*this, visitor); }

// The scaled points must match the stored line one for one, since the kinds are taken from the
// stored line. PlainRunOfLine is not overridden, so a motif line never counts as a plain run.
void SMotifLine::StitchScaledLine(ICreateStitchesContext& context, const std::vector<PointI>& scaled) const {
  const PointI* first = GetFirstPoint(nullptr);
  const PointI* last = GetLastPoint(nullptr);
  // One point, or ends that are handles: nowhere to start or end the run.
  if (first == nullptr || last == nullptr) return;
  const double sx = context.GetSx(), sy = context.GetSy();
  // The end points come from the unscaled line and are scaled here with the same rounding as the
  // rest: x = 3 at a scale of 1.5 is 4.5 and becomes 5.
  const PointI scaledFirst{ScaleRound(first->x * sx), ScaleRound(first->y * sy)};
  const PointI scaledLast{ScaleRound(last->x * sx), ScaleRound(last->y * sy)};

  MotifRun::CMotifRunHelper run;
  PointTypeView kinds;
  kinds.curveKinds = points->kinds.data();
  CCurveRep curve(scaled.data(), kinds, scaled.size(), false);
  MotifParameters::CopySettings(*this, run, curve);
  // Must precede the run, so that the needle is down at the start of the curve even when no motif
  // is laid.
  CStitchManager::EnsureNeedleDown(context, curve.GetTruePoint0(), eNeedleDownAlways);
  MotifRun::CSimpleGetMotif getter;
  std::vector<PointI> out;
  const int count = run.GenerateMotifRunningLine(&getter, out, bestFit, eKyvCurveToPixels, 1.0, mitreFront,
                                                 mitreBack);
  if (count != 0 && !out.empty()) {
    // The last argument asks for the triple run, hence the negation: isSingleRun false sews each
    // stitch three times.
    CStitchManager::PolylineOutPut(context, scaledFirst, out.data(), out.size(), EmbStitchType::Normal,
                                   !isSingleRun);
    return;
  }
  // With the needle down at the start, this one stitch at the last point still bridges the line.
  context.Add(CEmbStitch(scaledLast, EmbStitchType::Normal, true, true));
}

}  // namespace ShapeListObjects
