#include "designobjects/lineobjects/StitchObjects.h"

#include <memory>

#include "designobjects/base/KeyValueForm.h"
#include "designobjects/base/PointArchive.h"
#include "designobjects/engines/StitchManager.h"
#include "fundamentals/BaseArchiver.h"
#include "fundamentals/Localization.h"

namespace ShapeListObjects {

using KyvSoftware::CBaseArchiver;

namespace {

unsigned SettingOrDefault(unsigned value, unsigned fallback) {
  return value == kDefaultSettingMarker ? fallback : value;
}

void WritePoint(CBaseArchiver& archiver, const PointI& p) {
  WriteVarintCoordinate(archiver, p.x);
  WriteVarintCoordinate(archiver, p.y);
}

PointI ReadPoint(CBaseArchiver& archiver) {
  PointI p;
  p.x = ReadVarintCoordinate(archiver);
  p.y = ReadVarintCoordinate(archiver);
  return p;
}

unsigned ReadSchema(SerializationTuple tuple) { return std::get<0>(tuple); }

// The longest prefix of at most limit bytes that does not end inside a UTF-8 sequence.
std::size_t Utf8PrefixLength(const std::string& text, std::size_t limit) {
  if (text.size() <= limit) return text.size();
  std::size_t cut = limit;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return cut;
}

template <class T>
const T* SameType(const MyObject* source) {
  if (source == nullptr || source->ObjectName() != T::kObjectType) return nullptr;
  return dynamic_cast<const T*>(source);
}

}  // namespace

// ---- SStopStitch

void SStopStitch::SetStopText(EStopText which) {
  // The message ids of the string table, in the order of EStopText.
  static constexpr int kStringIds[] = {1, 0, 3, 2};
  if (static_cast<unsigned>(which) > 3) return;
  // One table for the process: its texts never change (a hook is asked at each look-up),
  // and areas are broken apart on every core at once.
  static const std::unique_ptr<KyvSoftware::Localization::ILocalization> localization =
      KyvSoftware::Localization::MakeDefaultOSLocalization();
  if (!localization) return;
  stopText = localization->GetLocalizedString(
      static_cast<KyvSoftware::Localization::StringID>(kStringIds[which]));
}

std::unique_ptr<MyObject> SStopStitch::Create() const { return std::make_unique<SStopStitch>(); }

void SStopStitch::CopyProperties(const MyObject* source) {
  if (const auto* stop = SameType<SStopStitch>(source)) stopText = stop->stopText;
}

std::unique_ptr<MyObject> SStopStitch::ConvertObject(unsigned, unsigned) const { return nullptr; }

std::unique_ptr<MyObject> SStopStitch::Clone() const {
  auto copy = std::make_unique<SStopStitch>(point);
  copy->stopText = stopText;
  return copy;
}

KyvSoftware::optional<unsigned> SStopStitch::AdjustedWriteSchema(SerializationTuple tuple) const {
  if (std::get<2>(tuple) == eWriteVersion1) return 1u;
  return {};
}

void SStopStitch::Serialize(CBaseArchiver& archiver, SerializationTuple tuple) {
  if (archiver.IsStoring()) {
    WritePoint(archiver, point);
    if (std::get<1>(tuple) == 1) return;
    const std::size_t length = Utf8PrefixLength(stopText, kMaxStopTextBytes);
    archiver << static_cast<std::uint16_t>(length);
    if (length > 0) archiver.Write(length, stopText.data());
    return;
  }
  const unsigned schema = ReadSchema(tuple);
  if (schema != 1 && schema != 2) throw CBaseArchiver::BadSchema{};
  const PointI read = ReadPoint(archiver);
  if (schema == 2) stopText = KyvSoftware::ReadStdStringAsCountAndBytes<std::uint16_t>(archiver, true);
  point = read;
}

void SStopStitch::WriteKeyValue(IKeyValueTreeWriter& writer) const {
  KeyValueScope scope(writer, "SStopStitch");
  WriteSelfPointData(writer, "pointData", *this, StandardSelfPointFilter);
  if (!stopText.empty()) writer.WriteKeyValue("stopText", stopText);
}

void SStopStitch::CreateStitches(ICreateStitchesContext& context) const {
  CurrentObjectScope scope(context, *this);
  CStitchManager::StopOutPut(context, stopText);
}

void SStopStitch::Accept(MyObjectVisitorBase& visitor) { AcceptIfVisitorOf(*this, visitor); }

void SStopStitch::AcceptConst(MyObjectVisitorBase& visitor) const {
  AcceptIfVisitorOf(*this, visitor);
}

// ---- STieStitch

STieStitch::STieStitch(PointI point, unsigned type)
    : SinglePointObjectT(point), tieType(SettingOrDefault(type, 0)) {}

std::unique_ptr<MyObject> STieStitch::Create() const { return std::make_unique<STieStitch>(); }

void STieStitch::CopyProperties(const MyObject* source) {
  if (const auto* tie = SameType<STieStitch>(source)) tieType = tie->tieType;
}

std::unique_ptr<MyObject> STieStitch::ConvertObject(unsigned, unsigned) const { return nullptr; }

std::unique_ptr<MyObject> STieStitch::Clone() const {
  return std::make_unique<STieStitch>(point, tieType);
}

KyvSoftware::optional<unsigned> STieStitch::AdjustedWriteSchema(SerializationTuple) const {
  return {};
}

void STieStitch::Serialize(CBaseArchiver& archiver, SerializationTuple tuple) {
  if (archiver.IsStoring()) {
    archiver << tieType;
    WritePoint(archiver, point);
    return;
  }
  if (ReadSchema(tuple) != 0) throw CBaseArchiver::BadSchema{};
  const auto type = ReadFieldChecked<std::uint32_t>(archiver);
  const PointI read = ReadPoint(archiver);
  tieType = type;
  point = read;
}

void STieStitch::WriteKeyValue(IKeyValueTreeWriter& writer) const {
  KeyValueScope scope(writer, "STieStitch");
  WriteSelfPointData(writer, "pointData", *this, StandardSelfPointFilter);
}

void STieStitch::CreateStitches(ICreateStitchesContext& context) const {
  CurrentObjectScope scope(context, *this);
  // Types beyond int are no tie the stitch manager knows, as are 11 and more.
  const int type = tieType <= 0x7FFFFFFFu ? static_cast<int>(tieType) : -1;
  CStitchManager::TieStitch(context, type, nullptr);
}

void STieStitch::Accept(MyObjectVisitorBase& visitor) { AcceptIfVisitorOf(*this, visitor); }

void STieStitch::AcceptConst(MyObjectVisitorBase& visitor) const {
  AcceptIfVisitorOf(*this, visitor);
}

// ---- SAlignment

SAlignment::SAlignment(unsigned type)
    : alignmentType(static_cast<AlignmentType>(SettingOrDefault(type, eCross) & 0xFF)) {}

SAlignment::SAlignment(const PointI& point, unsigned type)
    : SinglePointObjectT(point),
      alignmentType(static_cast<AlignmentType>(SettingOrDefault(type, eCross) & 0xFF)) {}

std::string SAlignment::ToString(AlignmentType type) {
  switch (type) {
    case eCross: return "eCross";
    case eTopLeft: return "eTopLeft";
    case eTopRight: return "eTopRight";
    case eBottomLeft: return "eBottomLeft";
    case eBottomRight: return "eBottomRight";
    case ePoint: return "ePoint";
  }
  return "???";
}

std::unique_ptr<MyObject> SAlignment::Create() const { return std::make_unique<SAlignment>(); }

void SAlignment::CopyProperties(const MyObject* source) {
  if (const auto* alignment = SameType<SAlignment>(source)) alignmentType = alignment->alignmentType;
}

std::unique_ptr<MyObject> SAlignment::ConvertObject(unsigned, unsigned) const { return nullptr; }

std::unique_ptr<MyObject> SAlignment::Clone() const {
  return std::make_unique<SAlignment>(point, alignmentType);
}

KyvSoftware::optional<unsigned> SAlignment::AdjustedWriteSchema(SerializationTuple tuple) const {
  if (std::get<2>(tuple) == eWriteVersion1) return 0u;
  return {};
}

void SAlignment::Serialize(CBaseArchiver& archiver, SerializationTuple tuple) {
  if (archiver.IsStoring()) {
    if (std::get<1>(tuple) == 0) {
      // The old readers know the four corners and the cross only.
      const std::uint32_t old = alignmentType <= eBottomRight ? alignmentType : eCross;
      archiver << old;
    } else {
      archiver << static_cast<std::uint8_t>(alignmentType);
    }
    WritePoint(archiver, point);
    return;
  }
  const unsigned schema = ReadSchema(tuple);
  if (schema != 0 && schema != 1) throw CBaseArchiver::BadSchema{};
  const std::uint32_t type = schema == 0 ? ReadFieldChecked<std::uint32_t>(archiver)
                                         : ReadFieldChecked<std::uint8_t>(archiver);
  const PointI read = ReadPoint(archiver);
  alignmentType = static_cast<AlignmentType>(type & 0xFF);
  point = read;
}

void SAlignment::WriteKeyValue(IKeyValueTreeWriter& writer) const {
  KeyValueScope scope(writer, "SAlignment");
  WriteSelfPointData(writer, "pointData", *this, StandardSelfPointFilter);
  writer.WriteKeyValue("type", ToString(alignmentType));
}

void SAlignment::CreateStitches(ICreateStitchesContext& context) const {
  CurrentObjectScope scope(context, *this);
  CStitchManager::EnsureNeedleDown(context, ScaledPoint(point, context), eNeedleDownAlways);
  CStitchManager::AlignmentStitch(context, alignmentType);
}

void SAlignment::Accept(MyObjectVisitorBase& visitor) { AcceptIfVisitorOf(*this, visitor); }

void SAlignment::AcceptConst(MyObjectVisitorBase& visitor) const {
  AcceptIfVisitorOf(*this, visitor);
}

// ---- SNormalStitch

SNormalStitch::SNormalStitch(int length) { SetDefaults(length); }

SNormalStitch::SNormalStitch(const PointI& from, const PointI& to, int length)
    : TwoPointObjectT(from, to) {
  SetDefaults(length);
}

void SNormalStitch::SetDefaults(int length) {
  stitchLength = SettingOrDefault(static_cast<unsigned>(length), kDefaultStitchLength);
}

std::unique_ptr<MyObject> SNormalStitch::Create() const { return std::make_unique<SNormalStitch>(); }

void SNormalStitch::CopyProperties(const MyObject* source) {
  if (const auto* stitch = SameType<SNormalStitch>(source)) stitchLength = stitch->stitchLength;
}

std::unique_ptr<MyObject> SNormalStitch::ConvertObject(unsigned targetType, unsigned) const {
  if (targetType != eJumpStitch) return nullptr;
  return std::make_unique<SJumpStitch>(from, to);
}

std::unique_ptr<MyObject> SNormalStitch::Clone() const {
  return std::make_unique<SNormalStitch>(from, to, static_cast<int>(stitchLength));
}

KyvSoftware::optional<unsigned> SNormalStitch::AdjustedWriteSchema(SerializationTuple) const {
  return {};
}

void SNormalStitch::Serialize(CBaseArchiver& archiver, SerializationTuple tuple) {
  if (archiver.IsStoring()) {
    archiver << stitchLength;
    WritePoint(archiver, from);
    WritePoint(archiver, to);
    return;
  }
  if (ReadSchema(tuple) != 2) throw CBaseArchiver::BadSchema{};
  const auto length = ReadFieldChecked<std::uint32_t>(archiver);
  const PointI readFrom = ReadPoint(archiver);
  const PointI readTo = ReadPoint(archiver);
  stitchLength = length;
  from = readFrom;
  to = readTo;
}

void SNormalStitch::WriteKeyValue(IKeyValueTreeWriter& writer) const {
  KeyValueScope scope(writer, "SNormalStitch");
  writer.WriteKeyValue("stitchLength", ShapeListObjects::ToString(stitchLength));
  WriteSelfPointData(writer, "pointData", *this, StandardSelfPointFilter);
}

void SNormalStitch::CreateStitches(ICreateStitchesContext& context) const {
  CurrentObjectScope scope(context, *this);
  const PointI scaledFrom = ScaledPoint(from, context);
  const PointI scaledTo = ScaledPoint(to, context);
  CStitchManager::EnsureNeedleDown(context, scaledFrom, eNeedleDownAlways);
  const double limit = stitchLength == 0 ? CStitchManager::kUnsplitLength : static_cast<double>(stitchLength);
  CStitchManager::StitchOutPut(context, scaledFrom, scaledTo, EmbStitchType::Normal,
                               EmbStitchType::Normal, limit);
}

void SNormalStitch::Accept(MyObjectVisitorBase& visitor) { AcceptIfVisitorOf(*this, visitor); }

void SNormalStitch::AcceptConst(MyObjectVisitorBase& visitor) const {
  AcceptIfVisitorOf(*this, visitor);
}

// ---- SJumpStitch

std::unique_ptr<MyObject> SJumpStitch::Create() const { return std::make_unique<SJumpStitch>(); }

void SJumpStitch::CopyProperties(const MyObject*) {}

std::unique_ptr<MyObject> SJumpStitch::ConvertObject(unsigned targetType, unsigned) const {
  if (targetType != eNormalStitch) return nullptr;
  return std::make_unique<SNormalStitch>(from, to, static_cast<int>(SNormalStitch::kFromJumpStitchLength));
}

std::unique_ptr<MyObject> SJumpStitch::Clone() const { return std::make_unique<SJumpStitch>(from, to); }

KyvSoftware::optional<unsigned> SJumpStitch::AdjustedWriteSchema(SerializationTuple) const {
  return {};
}

void SJumpStitch::Serialize(CBaseArchiver& archiver, SerializationTuple tuple) {
  if (archiver.IsStoring()) {
    WritePoint(archiver, from);
    WritePoint(archiver, to);
    return;
  }
  if (ReadSchema(tuple) != 0) throw CBaseArchiver::BadSchema{};
  const PointI readFrom = ReadPoint(archiver);
  const PointI readTo = ReadPoint(archiver);
  from = readFrom;
  to = readTo;
}

void SJumpStitch::WriteKeyValue(IKeyValueTreeWriter& writer) const {
  KeyValueScope scope(writer, "SJumpStitch");
  WriteSelfPointData(writer, "pointData", *this, StandardSelfPointFilter);
}

void SJumpStitch::CreateStitches(ICreateStitchesContext& context) const {
  CurrentObjectScope scope(context, *this);
}

void SJumpStitch::Accept(MyObjectVisitorBase& visitor) { AcceptIfVisitorOf(*this, visitor); }

void SJumpStitch::AcceptConst(MyObjectVisitorBase& visitor) const {
  AcceptIfVisitorOf(*this, visitor);
}

}  // namespace ShapeListObjects
