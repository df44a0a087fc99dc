#include "designobjects/fillobjects/MultiWaveFill.h"

#include <tuple>

#include "designobjects/CreateStitchesContext.h"
#include "designobjects/PointArchive.h"
#include "designobjects/fillobjects/FillTypeConversion.h"
#include "designobjects/fillobjects/KeyValueForm.h"
#include "fundamentals/BaseArchiver.h"

namespace ShapeListObjects {

using KyvSoftware::CBaseArchiver;

namespace {

std::uint8_t AsByte(bool value) { return value ? 1 : 0; }

// Any non-zero byte is true.
bool ReadBool(CBaseArchiver& archiver) { return ReadFieldChecked<std::uint8_t>(archiver) != 0; }

bool IndexTakenBy(const MyObjShapeWithHoles& shape, std::int32_t index) {
  if (index == 0) return true;
  return shape.outline && index > 0 && static_cast<std::size_t>(index) < shape.outline->points.size();
}

}  // namespace

SMultiWaveFill::SMultiWaveFill() : m_guideLines(std::make_unique<Private::MyObjMultiLines>()) {}

SMultiWaveFill::SMultiWaveFill(const PointI* points, PointTypeView kinds, int count)
    : SMultiWaveFill() {
  if (count < 0 || (count > 0 && points == nullptr)) return;
  GetShape()->SetOutline(MyObjPtsWithCorners(points, kinds, static_cast<std::size_t>(count)));
}

SMultiWaveFill::~SMultiWaveFill() = default;

std::unique_ptr<MyObject> SMultiWaveFill::Create() const { return std::make_unique<SMultiWaveFill>(); }

void SMultiWaveFill::CopyProperties(const MyObject* source) {
  if (source == nullptr || source->ObjectName() != eMultiWaveFill) return;
  const auto* other = dynamic_cast<const SMultiWaveFill*>(source);
  if (other == nullptr || other == this) return;
  for (const EFlag flag : {kMirror, kFlip, kRandomize, kRegeneratePts, kUseMotif}) {
    SetFlag(flag, other->GetFlag(flag));
  }
  density = other->density;
  stitchLength = other->stitchLength;
  fillPattern = other->fillPattern;
  smooth = other->smooth;
  motifIsSingleRun = other->motifIsSingleRun;
  motifWidth = other->motifWidth;
  motifHeight = other->motifHeight;
  motifMinimumGap = other->motifMinimumGap;
  motifFitToLine = other->motifFitToLine;
  motifPatternNumber = other->motifPatternNumber;
  motifReverse = other->motifReverse;
  motifMirror = other->motifMirror;
  motifKerning = other->motifKerning;
  motifStitchLength = other->motifStitchLength;
}

std::unique_ptr<MyObject> SMultiWaveFill::ConvertObject(unsigned targetType, unsigned) const {
  if (targetType == eMultiWaveFill) return nullptr;
  return ConvertBetweenFillTypes(targetType, *GetShape(), true, *this);
}

std::unique_ptr<MyObject> SMultiWaveFill::Clone() const {
  const MyObjShapeWithHoles* shape = GetShape();
  std::unique_ptr<SMultiWaveFill> copy;
  if (shape != nullptr && shape->outline) {
    const MyObjPtsWithCorners& outline = *shape->outline;
    outline.CheckKinds();
    PointTypeView kinds;
    kinds.curveKinds = outline.kinds.data();
    copy = std::make_unique<SMultiWaveFill>(outline.points.data(), kinds,
                                            static_cast<int>(outline.points.size()));
  } else {
    copy = std::make_unique<SMultiWaveFill>();
  }
  if (shape != nullptr) {
    copy->CopyHoleData(shape);
    MyObjShapeWithHoles& copied = *copy->GetShape();
    if (IndexTakenBy(copied, shape->startIndex)) copied.startIndex = shape->startIndex;
    if (IndexTakenBy(copied, shape->endIndex)) copied.endIndex = shape->endIndex;
  }
  copy->CopyProperties(this);
  m_guideLines->CopyTo(*copy->m_guideLines);
  return copy;
}

KyvSoftware::optional<unsigned> SMultiWaveFill::AdjustedWriteSchema(SerializationTuple tuple) const {
  return WriteSchemaFor(eMultiWaveFill, std::get<2>(tuple));
}

void SMultiWaveFill::Serialize(CBaseArchiver& archiver, SerializationTuple tuple) {
  if (archiver.IsStoring()) {
    // Lines that would fail halfway are found before anything goes out.
    for (const MyObjPtsWithCorners* line : GetShape()->OutlineAndHoles()) line->CheckKinds();
    for (const MyObjPtsWithCorners& line : m_guideLines->lines) line.CheckKinds();
    archiver << flags << static_cast<std::uint32_t>(smooth) << density << stitchLength
             << fillPattern << AsByte(motifIsSingleRun) << motifWidth << motifHeight
             << motifMinimumGap << AsByte(motifMirror) << AsByte(motifFitToLine)
             << static_cast<std::uint32_t>(motifPatternNumber) << AsByte(motifReverse)
             << AsByte(motifKerning) << motifStitchLength;
    GetShape()->Serialize(archiver);
    m_guideLines->Serialize(archiver, 0);
    return;
  }
  if (std::get<0>(tuple) >= 2) throw CBaseArchiver::BadSchema{};
  // Read into a copy, so that a body that ends early changes nothing.
  SMultiWaveFill read;
  read.flags = ReadFieldChecked<std::uint32_t>(archiver);
  read.smooth = ReadFieldChecked<std::int32_t>(archiver);
  read.density = ReadFieldChecked<std::uint32_t>(archiver);
  read.stitchLength = ReadFieldChecked<std::uint32_t>(archiver);
  read.fillPattern = ReadFieldChecked<std::uint32_t>(archiver);
  read.motifIsSingleRun = ReadBool(archiver);
  read.motifWidth = ReadFieldChecked<std::uint32_t>(archiver);
  read.motifHeight = ReadFieldChecked<std::uint32_t>(archiver);
  read.motifMinimumGap = ReadFieldChecked<std::int32_t>(archiver);
  read.motifMirror = ReadBool(archiver);
  read.motifFitToLine = ReadBool(archiver);
  read.motifPatternNumber = ReadFieldChecked<std::int32_t>(archiver);
  read.motifReverse = ReadBool(archiver);
  read.motifKerning = ReadBool(archiver);
  read.motifStitchLength = ReadFieldChecked<std::uint32_t>(archiver);
  MyObjShapeWithHoles shape;
  shape.Serialize(archiver);
  Private::MyObjMultiLines lines;
  lines.Serialize(archiver, 0);

  flags = read.flags;
  CopyProperties(&read);
  *GetShape() = std::move(shape);
  m_guideLines->lines = std::move(lines.lines);
  SetDirty(true);
}

void SMultiWaveFill::WriteKeyValue(IKeyValueTreeWriter& writer) const {
  KeyValueScope scope(writer, "SMultiWaveFill");
  writer.WriteKeyValue("density", ToString(density));
  writer.WriteKeyValue("fillPattern", ToString(fillPattern));
  writer.WriteKeyValue("flip", ToString(GetFlag(kFlip)));
  writer.WriteKeyValue("mirror", ToString(GetFlag(kMirror)));
  writer.WriteKeyValue("motifFitToLine", ToString(motifFitToLine));
  writer.WriteKeyValue("motifHeight", ToString(motifHeight));
  writer.WriteKeyValue("motifIsSingleRun", ToString(motifIsSingleRun));
  writer.WriteKeyValue("motifKerning", ToString(motifKerning));
  writer.WriteKeyValue("motifMinimumGap", ToString(motifMinimumGap));
  writer.WriteKeyValue("motifMirror", ToString(motifMirror));
  writer.WriteKeyValue("motifPatternNumber", ToString(motifPatternNumber));
  writer.WriteKeyValue("motifReverse", ToString(motifReverse));
  writer.WriteKeyValue("motifStitchLength", ToString(motifStitchLength));
  writer.WriteKeyValue("motifWidth", ToString(motifWidth));
  writer.WriteKeyValue("randomize", ToString(GetFlag(kRandomize)));
  writer.WriteKeyValue("regeneratePts", ToString(GetFlag(kRegeneratePts)));
  writer.WriteKeyValue("smooth", ToString(smooth));
  writer.WriteKeyValue("stitchLength", ToString(stitchLength));
  writer.WriteKeyValue("useMotif", ToString(GetFlag(kUseMotif)));
  WriteStartEndIndex(writer, *this);
  WriteSelfPointData(writer, "pointData", *this, StandardSelfPointFilter);
}

void SMultiWaveFill::CreateStitches(ICreateStitchesContext&) const {
  // The wave lines come from the wave engine, which the library does not hold yet; until
  // then the fill leaves an empty cache behind.
  SetDirty(false);
  GetStitchBuffer()->Clear();
}

void SMultiWaveFill::Accept(MyObjectVisitorBase& visitor) { AcceptIfVisitorOf(*this, visitor); }

void SMultiWaveFill::AcceptConst(MyObjectVisitorBase& visitor) const {
  AcceptIfVisitorOf(*this, visitor);
}

}  // namespace ShapeListObjects
