/*
 * Stitching takes the column's scaled points and the motif's points, passes both to an engine that
 * lives only for the call, and sews the result as one line. If no line comes back, a single stitch
 * at the column's last point stands in for it. The settings are plain fields that SetDefaults,
 * CopyProperties, Serialize and WriteKeyValue each list by hand, so a new setting has to be added
 * to all four. Clone relies on CopyProperties and needs no change of its own.
 */
#include "designobjects/lineobjects/TaperedMotifsObject.h"

#include <algorithm>
#include <tuple>
#include <vector>

#include "designobjects/base/CreateStitchesContext.h"
#include "designobjects/base/KeyValueForm.h"
#include "designobjects/base/PointArchive.h"
#include "designobjects/engines/CurveRep.h"
#include "designobjects/engines/StitchManager.h"
#include "designobjects/engines/TaperedMotifs.h"
#include "designobjects/motifs/GetMotifByID.h"
#include "zr4/emb/EmbStitch.h"

namespace ShapeListObjects {

using KyvSoftware::CBaseArchiver;
using KyvSoftware::Zr4::CEmbStitch;
using KyvSoftware::Zr4::EmbStitchType;

namespace {

// Goes to StitchOutPut with each segment. It is separate from the stitchLength setting, which only
// the engine receives.
constexpr double kRunLimit = 80.0;

// Any non-zero byte reads as true, so a stored 2 loads like a 1 and is written back as 1.
bool ReadFlagByte(CBaseArchiver& archiver) { return ReadFieldChecked<std::uint8_t>(archiver) != 0; }

// The motif's points and kinds, empty when no store has it.
void LookUpMotif(std::uint32_t id, std::vector<PointI>& points, std::vector<int>& kinds) {
  MotifRun::MotifIdentifier identifier;
  identifier.flag = true;
  identifier.id = static_cast<std::int32_t>(id);
  MotifRun::CSimpleGetMotif getter;
  std::unique_ptr<MotifRun::CBaseMotif> motif = getter.GetMotifByID(identifier, true);
  // A failed lookup passes null here, which empties both vectors. The returned bool can be ignored
  // because the caller tests the points for emptiness.
  MotifRun::CMotifHelper::ExtractPoints(motif.get(), points, kinds);
  MotifRun::CMotifHelper::Delete(motif);
}

}  // namespace

// Repeats the member initialisers of the class, so a default changed in one place must be changed
// in the other too.
void STaperedMotifs::SetDefaults() {
  motifId = 575;
  motifReverse = false;
  motifMirror = false;
  createType = eMotifsByGap;
  minGapSize = 0;
  motifCount = 6;
  proportional = true;
  stitchLength = 60;
  tripleStitch = false;
  fitToLine = false;
  fixedWidth = 150;
}

void STaperedMotifs::CreateStitches(ICreateStitchesContext& context) const {
  SetDirty(false);
  // Clearing comes before the empty-column return, so a column without points does not keep the
  // stitches of an earlier run.
  GetStitchBuffer()->Clear();
  context.PushCurrentObject(this);
  // The destructor pops the object on each way out, including the early returns below and an
  // exception, so push and pop stay paired.
  struct Pop {
    ICreateStitchesContext& context;
    ~Pop() { context.PopCurrentObject(); }
  } pop{context};

  const std::vector<PointI> points = columnPoints->GetScaledPoints(context.GetSx(), context.GetSy());
  // Besides skipping useless work, this guarantees that points.back() in the fallback further down
  // has an element to read.
  if (points.empty()) return;
  const std::vector<int> kinds(columnPoints->kinds.begin(), columnPoints->kinds.end());

  std::vector<PointI> motifPoints;
  std::vector<int> motifKinds;
  LookUpMotif(motifId, motifPoints, motifKinds);
  std::vector<PointI> output;
  if (!motifPoints.empty()) {
    KyvSoftware::CTaperedMotifs engine;
    // The shorter of the two lengths keeps the engine from reading past either array: 10 points
    // with 8 kinds give 8. Without kinds all points count and a null kind pointer goes along.
    const int count = static_cast<int>(kinds.empty() ? points.size() : std::min(points.size(), kinds.size()));
    const int* kindData = kinds.empty() ? nullptr : kinds.data();
    // When the conversion yields nothing, the scaled points go to the engine unconverted.
    if (auto converted = KyvBezierColumnPtsToKyvCurveColumnPts(points.data(), kindData, static_cast<std::size_t>(count))) {
      engine.SetShapeData(converted->first.data(), converted->second.data(),
                          static_cast<int>(std::min(converted->first.size(), converted->second.size())));
    } else {
      engine.SetShapeData(points.data(), kindData, count);
    }
    engine.SetMotif(motifPoints, motifKinds, motifReverse, motifMirror);
    engine.stitchLength = static_cast<std::int32_t>(stitchLength);
    engine.tripleStitch = tripleStitch;
    engine.proportional = proportional;
    engine.fixedWidth = static_cast<std::int32_t>(fixedWidth);
    engine.fitToLine = fitToLine;
    // A createType that is neither of the two values runs no engine call, leaves output empty and
    // ends in the single-stitch fallback.
    if (createType == eMotifsByCount) {
      engine.GetTaperedMotifs(static_cast<int>(motifCount), output);
    } else if (createType == eMotifsByGap) {
      // The argument type selects the overload: int means a number of copies, double means a gap.
      // Without the cast, a minGapSize of 5 would be taken as five copies.
      engine.GetTaperedMotifs(static_cast<double>(minGapSize), output);
    }
  }
  // Reached when no motif was found, createType is unknown or the engine fitted nothing. As
  // CMultiMotifDbLock::get() answers null, this is the usual path unless a mock getter supplies a
  // motif.
  if (output.empty()) {
    // The object still marks where it is.
    context.Add(CEmbStitch(points.back(), EmbStitchType::Normal));
    return;
  }
  // The loop below sews from point to point, so the needle must first be down at the start of the
  // first segment.
  CStitchManager::EnsureNeedleDown(context, output.front(), eNeedleDownAlways);
  // Four points give the segments 0-1, 1-2 and 2-3. A single point gives none and leaves just the
  // needle-down above.
  for (std::size_t i = 0; i + 1 < output.size(); ++i)
    CStitchManager::StitchOutPut(context, output[i], output[i + 1], EmbStitchType::Normal, EmbStitchType::Normal,
                                 kRunLimit);
}

// ---- Class operations

std::unique_ptr<MyObject> STaperedMotifs::Create() const { return std::make_unique<STaperedMotifs>(); }

// Copies the motif settings and not the column. A null source or one of another type leaves this
// object unchanged.
void STaperedMotifs::CopyProperties(const MyObject* source) {
  if (source == nullptr || source->ObjectName() != kObjectType) return;
  const auto* other = dynamic_cast<const STaperedMotifs*>(source);
  if (other == nullptr) return;
  motifId = other->motifId;
  motifReverse = other->motifReverse;
  motifMirror = other->motifMirror;
  createType = other->createType;
  minGapSize = other->minGapSize;
  motifCount = other->motifCount;
  proportional = other->proportional;
  stitchLength = other->stitchLength;
  tripleStitch = other->tripleStitch;
  fitToLine = other->fitToLine;
  fixedWidth = other->fixedWidth;
}

std::unique_ptr<MyObject> STaperedMotifs::ConvertObject(unsigned targetType, unsigned subType) const {
  return ConvertBetweenSatinlikeTypes(targetType, subType, *this);
}

std::unique_ptr<MyObject> STaperedMotifs::Clone() const {
  auto copy = std::make_unique<STaperedMotifs>();
  // CopyProperties does not touch the column, so both calls are needed for a complete copy.
  CopyColumnInto(*copy);
  copy->CopyProperties(this);
  return copy;
}

// Serialize handles schemas 0 and 1 alike, so the lower number does not change how the motif
// fields are laid out.
KyvSoftware::optional<unsigned> STaperedMotifs::AdjustedWriteSchema(SerializationTuple tuple) const {
  if (std::get<2>(tuple) == eWriteVersion2) return 0u;
  return {};
}

// After the base class data come 29 bytes: six 4-byte numbers and five flag bytes. The reads below
// must keep the order and widths of the writes, or every later field shifts.
void STaperedMotifs::Serialize(CBaseArchiver& archiver, SerializationTuple tuple) {
  SContinuousSatinBase::Serialize(archiver, tuple);
  if (archiver.IsStoring()) {
    archiver << motifId << static_cast<std::uint8_t>(motifReverse) << static_cast<std::uint8_t>(motifMirror)
             << createType << minGapSize << motifCount << static_cast<std::uint8_t>(proportional) << stitchLength
             << static_cast<std::uint8_t>(tripleStitch) << static_cast<std::uint8_t>(fitToLine) << fixedWidth;
    return;
  }
  // The base class has already read its part by now, so a schema of 2 throws with the motif
  // settings still at their old values.
  if (std::get<0>(tuple) > 1) throw CBaseArchiver::BadSchema{};
  motifId = ReadFieldChecked<std::uint32_t>(archiver);
  motifReverse = ReadFlagByte(archiver);
  motifMirror = ReadFlagByte(archiver);
  createType = ReadFieldChecked<std::uint32_t>(archiver);
  minGapSize = ReadFieldChecked<std::int32_t>(archiver);
  motifCount = ReadFieldChecked<std::uint32_t>(archiver);
  proportional = ReadFlagByte(archiver);
  stitchLength = ReadFieldChecked<std::uint32_t>(archiver);
  tripleStitch = ReadFlagByte(archiver);
  fitToLine = ReadFlagByte(archiver);
  fixedWidth = ReadFieldChecked<std::uint32_t>(archiver);
}

void STaperedMotifs::WriteKeyValue(IKeyValueTreeWriter& writer) const {
  KeyValueScope scope(writer, "STaperedMotifs");
  writer.WriteKeyValue("motifId", ToString(motifId));
  writer.WriteKeyValue("motifReverse", ToString(motifReverse));
  writer.WriteKeyValue("motifMirror", ToString(motifMirror));
  // Written as its number: 0 for a gap, 1 for a count.
  writer.WriteKeyValue("createType", ToString(createType));
  writer.WriteKeyValue("minGapSize", ToString(minGapSize));
  writer.WriteKeyValue("motifCount", ToString(motifCount));
  writer.WriteKeyValue("proportional", ToString(proportional));
  writer.WriteKeyValue("stitchLength", ToString(stitchLength));
  writer.WriteKeyValue("tripleStitch", ToString(tripleStitch));
  writer.WriteKeyValue("fitToLine", ToString(fitToLine));
  writer.WriteKeyValue("fixedWidth", ToString(fixedWidth));
  WriteSelfPointData(writer, "pointData", *this, StandardSelfPointFilter);
}

// Here *this has the static type STaperedMotifs, which a shared version in the base class would
// lose.
void STaperedMotifs::Accept(MyObjectVisitorBase& visitor) { AcceptIfVisitorOf(*this, visitor); }
void STaperedMotifs::AcceptConst(MyObjectVisitorBase& visitor) const { AcceptIfVisitorOf(*this, visitor); }

}  // namespace ShapeListObjects
