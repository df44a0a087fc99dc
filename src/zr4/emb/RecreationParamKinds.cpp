/*
 * Writes and reads four kinds of recreation parameters as tagged chunks, and copies, moves and
 * turns them along with their design. Each kind is a pair: a public class that holds the values,
 * and a chunk class whose Serialize works in both directions, picked by IsStoring. The writing and
 * reading halves go through the fields in the same order, so a field added to one half needs its
 * match at the same place in the other. Byte blocks and thread replacements go through shared
 * helpers. The Register functions tie the chunk classes to the registry, and
 * RegisterRecreationParameterKinds calls them, beads included.
 */
#include "zr4/emb/RecreationParamKinds.h"

#include <cmath>

#include "maths/Angles.h"
#include "maths/Rounding.h"
#include "zr4/emb/EmbBeadParam.h"
#include "zr4/emb/IOConversion.h"
#include "zr4/io/Zr4Chunk.h"

namespace KyvSoftware::Zr4::RecreationParams {

namespace {

using libZr4::IStreamArchiver;

// The rotation the transform applies, added to a rotation in tenths of a degree. Angles
// at or above 360 degrees are not reduced; users take them through sine and cosine.
std::uint16_t TurnRotation(const Maths::AffineTransform& t, std::uint16_t rotation) {
  // atan2 lets an even, positive scale in t cancel out and gives an angle from -180 to 180
  // degrees. With a = 0 and b = 1 theta is 90, so a rotation of 300 (30 degrees) comes out as
  // 1200.
  const auto theta =
      static_cast<float>(static_cast<double>(std::atan2(t.b, t.a)) * 180.0 / Maths::kPiTenDigits);
  float turned = theta + static_cast<float>(rotation) / 10.0f;
  // The result is unsigned, so a negative sum must go. The rotation is never below 0 and theta
  // never below -180, so a single full turn is enough: theta -90 with rotation 300 gives -60, then
  // 300 degrees, returned as 3000.
  if (turned < 0) turned += 360.0f;
  return static_cast<std::uint16_t>(Maths::RoundHalfAwayFromZero(turned * 10.0f));
}

// The file records and the model have separate point types; this pair carries x and y across
// unchanged.
libZr4::Zr4PointF ToRecord(CommonTypes::PointF p) { return {p.x, p.y}; }
CommonTypes::PointF ToModel(libZr4::Zr4PointF p) { return {p.x, p.y}; }

// Any non-zero byte counts as true. v starts at 0, so a read that stores nothing gives false.
bool ReadBool(IStreamArchiver& a, const char* name) {
  std::uint8_t v = 0;
  a.RboolEx(name, v);
  return v != 0;
}

CommonTypes::PointF ReadPoint(IStreamArchiver& a, const char* name) {
  libZr4::Zr4PointF p;
  a.RPointFEx(name, p);
  return ToModel(p);
}

// The 32-bit count goes ahead of the bytes because ReadBytes has to know how many to ask for. An
// empty vector still writes its count, which keeps the fields after it in place.
void WriteBytes(IStreamArchiver& a, const std::vector<std::uint8_t>& bytes) {
  a.Wui32(libZr4::CheckedCount<std::uint32_t>(bytes.size())).Wvui8(bytes);
}

void ReadBytes(IStreamArchiver& a, const char* countName, const char* name,
               std::vector<std::uint8_t>& bytes) {
  std::uint32_t count = 0;
  // count is filled by the first call and used by the second in one chain. This relies on C++17,
  // which evaluates the left-hand call before the arguments of the next one.
  a.Rui32Ex(countName, count).Rvui8Ex(name, bytes, count);
}

// A 16-bit count, then for each replacement its palette index followed by its thread as a nested
// chunk. ReadReplacements takes them back in the same order.
void WriteReplacements(IStreamArchiver& a, const std::vector<ThreadReplacement>& replacements) {
  a.Wui16(libZr4::CheckedCount<std::uint16_t>(replacements.size()));
  for (const ThreadReplacement& r : replacements) {
    a.Wi16(r.colourIndex);
    libZr4::WriteRecordChunk(a, IOConversion::ConvertThread(r.thread));
  }
}

void ReadReplacements(IStreamArchiver& a, std::vector<ThreadReplacement>& replacements) {
  std::uint16_t count = 0;
  a.Rui16Ex("NbOfReplacement", count);
  // The list read takes the place of whatever the record held; without this, reading into a used
  // record would add to it.
  replacements.clear();
  // Each replacement takes bytes, so the count cannot run on past the data.
  for (std::uint16_t i = 0; i < count; ++i) {
    ThreadReplacement r;
    a.Ri16Ex("ColourIndex", r.colourIndex);
    libZr4::Thread record;  // an empty record when no thread chunk reads
    libZr4::ReadRecordChunk(a, record);
    r.thread = IOConversion::ConvertThread(record);
    replacements.push_back(std::move(r));
  }
}

// Common base of the four chunk classes below. It binds a chunk class to the parameter class it
// fills, reached as m_record; the derived class supplies kTag, kVersion and Serialize.
template <class Derived, class Params>
class ParamChunk : public libZr4::Zr4ChunkOf<Derived, Params, libZr4::RecreationParameters> {
 public:
  static constexpr bool kMandatory = false;
};

class LetteringParam final : public ParamChunk<LetteringParam, CEmbLetteringParam> {
 public:
  static constexpr char kTag[] = "ltrg";
  static constexpr int kVersion = 1;

  // The version matters only when reading. An unknown one is refused before any field is read, so
  // m_record keeps what it had.
  bool Serialize(IStreamArchiver& a, int version) override {
    CEmbLetteringParam& p = m_record;
    if (a.IsStoring()) {
      // This order is the file layout that ReadV0 follows, not the order of the class's members:
      // ColorSort comes right after Rotation here but after the flip flags in the class.
      a.WriteUUID(p.FontUUID).Wstr(p.Text).Wbool(p.IsReverse).Wui16(p.Height).Wi16(p.Gap);
      a.Wangle(p.Rotation).Wbool(p.ColorSort).WPointF(ToRecord(p.Translation));
      a.Wfloat(p.ScaleWidth).Wfloat(p.ScaleHeight).Wui8(p.ConnectionType).Wui8(p.Alignment);
      a.Wui16(p.LineSpacing).Wbool(p.IsFlipLeftRight).Wbool(p.IsFlipTopBottom);
      a.Wui16(p.EnvelopeType);
      WriteBytes(a, p.EnvelopeData);
      WriteBytes(a, p.StitchAttributesData);
      WriteReplacements(a, p.replacements);
      return true;
    }
    if (version != 0 && version != 1) return false;
    return ReadV0(a);
  }

 private:
  // Versions 0 and 1 share one layout.
  bool ReadV0(IStreamArchiver& a) {
    CEmbLetteringParam& p = m_record;
    a.ReadUUIDEx("FontUUID", p.FontUUID).RstrEx("Text", p.Text);
    p.IsReverse = ReadBool(a, "IsReverse");
    a.Rui16Ex("Height", p.Height).Ri16Ex("Gap", p.Gap).RangleEx("Rotation", p.Rotation);
    p.ColorSort = ReadBool(a, "ColorSort");
    p.Translation = ReadPoint(a, "Translation");
    a.RfloatEx("ScaleWidth", p.ScaleWidth).RfloatEx("ScaleHeight", p.ScaleHeight);
    a.Rui8Ex("ConnectionType", p.ConnectionType).Rui8Ex("Alignment", p.Alignment);
    a.Rui16Ex("LineSpacing", p.LineSpacing);
    p.IsFlipLeftRight = ReadBool(a, "IsFlipLeftRight");
    p.IsFlipTopBottom = ReadBool(a, "IsFlipTopBottom");
    a.Rui16Ex("EnvelopeType", p.EnvelopeType);
    // The size is needed only during the read, as the vector keeps its own and WriteBytes takes
    // the count from there.
    ReadBytes(a, "EnvelopeDataSize", "EnvelopeData", p.EnvelopeData);
    ReadBytes(a, "StitchAttributesDataSize", "StitchAttributesData", p.StitchAttributesData);
    ReadReplacements(a, p.replacements);
    return true;
  }
};

class MonogramParam final : public ParamChunk<MonogramParam, CEmbMonogramParam> {
 public:
  static constexpr char kTag[] = "emng";
  static constexpr int kVersion = 0;

  // Here the replacements come before the byte block, the other way round from the lettering and
  // Morlane chunks, so the two calls cannot be swapped to match those.
  bool Serialize(IStreamArchiver& a, int version) override {
    CEmbMonogramParam& p = m_record;
    if (a.IsStoring()) {
      a.WPointF(ToRecord(p.Translation)).Wangle(p.Rotation).Wbool(p.IsResize);
      WriteReplacements(a, p.replacements);
      WriteBytes(a, p.MonogramData);
      return true;
    }
    if (version != kVersion) return false;
    p.Translation = ReadPoint(a, "Translation");
    a.RangleEx("Rotation", p.Rotation);
    p.IsResize = ReadBool(a, "IsResize");
    ReadReplacements(a, p.replacements);
    ReadBytes(a, "MonogramDataSize", "MonogramData", p.MonogramData);
    return true;
  }
};

class MorlaneParam final : public ParamChunk<MorlaneParam, CEmbMorlaneParam> {
 public:
  static constexpr char kTag[] = "mrln";
  static constexpr int kVersion = 0;

  bool Serialize(IStreamArchiver& a, int version) override {
    CEmbMorlaneParam& p = m_record;
    if (a.IsStoring()) {
      // DesignIndex goes before Type, although the class declares Type first. Both are single
      // bytes, so swapping them on one side would exchange their values without any read failing.
      a.WriteUUID(p.FontUUID).Wui8(p.DesignIndex).Wui8(p.Type).Wui16(p.Height);
      a.Wangle(p.Rotation).WPointF(ToRecord(p.Translation)).Wfloat(p.ScaleWidth);
      a.Wfloat(p.ScaleHeight).Wbool(p.IsFlipLeftRight).Wbool(p.IsFlipTopBottom);
      WriteBytes(a, p.StitchAttributesData);
      WriteReplacements(a, p.replacements);
      return true;
    }
    if (version != kVersion) return false;
    a.ReadUUIDEx("FontUUID", p.FontUUID).Rui8Ex("DesignIndex", p.DesignIndex);
    a.Rui8Ex("Type", p.Type).Rui16Ex("Height", p.Height).RangleEx("Rotation", p.Rotation);
    p.Translation = ReadPoint(a, "Translation");
    a.RfloatEx("ScaleWidth", p.ScaleWidth).RfloatEx("ScaleHeight", p.ScaleHeight);
    p.IsFlipLeftRight = ReadBool(a, "IsFlipLeftRight");
    p.IsFlipTopBottom = ReadBool(a, "IsFlipTopBottom");
    ReadBytes(a, "StitchAttributesDataSize", "StitchAttributesData", p.StitchAttributesData);
    ReadReplacements(a, p.replacements);
    return true;
  }
};

class TransformationParam final : public ParamChunk<TransformationParam, CEmbTransformationParam> {
 public:
  static constexpr char kTag[] = "trns";
  static constexpr int kVersion = 0;

  bool Serialize(IStreamArchiver& a, int version) override {
    CEmbTransformationParam& p = m_record;
    if (a.IsStoring()) {
      // Nesting is bounded by the chunk depth limit, also for a design that holds itself.
      libZr4::SubDesign record;
      // Without a sub-design the record stays empty, but its chunk is still written: reading looks
      // for a chunk here before it goes on to the scales.
      if (p.subDesign) IOConversion::ConvertSubDesign(p.subDesign, record);
      libZr4::WriteRecordChunk(a, record);
      a.Wfloat(p.ScaleX).Wfloat(p.ScaleY).Wangle(p.Rotation).WPointF(ToRecord(p.Translation));
      a.Wbool(p.IsResize).Wbool(p.IsFlipLeftToRight).Wbool(p.IsFlipTopToBottom);
      WriteReplacements(a, p.replacements);
      return true;
    }
    if (version != kVersion) return false;
    libZr4::SubDesign record;  // an empty record when no sub-design chunk reads
    libZr4::ReadRecordChunk(a, record);
    p.subDesign = IOConversion::ConvertSubDesign(record);
    a.RfloatEx("ScaleX", p.ScaleX).RfloatEx("ScaleY", p.ScaleY).RangleEx("Rotation", p.Rotation);
    p.Translation = ReadPoint(a, "Translation");
    p.IsResize = ReadBool(a, "IsResize");
    p.IsFlipLeftToRight = ReadBool(a, "IsFlipLeftToRight");
    p.IsFlipTopToBottom = ReadBool(a, "IsFlipTopToBottom");
    ReadReplacements(a, p.replacements);
    return true;
  }
};

}  // namespace

// The copy has its own strings, byte blocks and replacements, so a clone can be transformed while
// holders of the original see no change.
std::unique_ptr<libZr4::RecreationParameters> CEmbLetteringParam::Clone() const {
  return std::make_unique<CEmbLetteringParam>(*this);
}

// Only the rotation and the translation follow t. ScaleWidth, ScaleHeight and the flip flags keep
// their values, whatever scaling or mirroring t holds.
void CEmbLetteringParam::Transform(const Maths::AffineTransform& t) {
  Rotation = TurnRotation(t, Rotation);
  Translation = Maths::TransformPoint(t, Translation);
}

void CEmbLetteringParam::Register() { libZr4::RegisterChunk<LetteringParam>(); }

std::unique_ptr<libZr4::RecreationParameters> CEmbMonogramParam::Clone() const {
  return std::make_unique<CEmbMonogramParam>(*this);
}

void CEmbMonogramParam::Transform(const Maths::AffineTransform& t) {
  Translation = Maths::TransformPoint(t, Translation);
}

void CEmbMonogramParam::Register() { libZr4::RegisterChunk<MonogramParam>(); }

std::unique_ptr<libZr4::RecreationParameters> CEmbMorlaneParam::Clone() const {
  return std::make_unique<CEmbMorlaneParam>(*this);
}

void CEmbMorlaneParam::Transform(const Maths::AffineTransform& t) {
  Rotation = TurnRotation(t, Rotation);
  Translation = Maths::TransformPoint(t, Translation);
}

void CEmbMorlaneParam::Register() { libZr4::RegisterChunk<MorlaneParam>(); }

// The copied shared_ptr points to the same sub-design, so cloning costs no walk over its stitches,
// but a change made to that sub-design shows in both.
std::unique_ptr<libZr4::RecreationParameters> CEmbTransformationParam::Clone() const {
  return std::make_unique<CEmbTransformationParam>(*this);
}

void CEmbTransformationParam::Transform(const Maths::AffineTransform& t) {
  // subDesign is left alone because clones share it: moving its stitches here would move them for
  // the other holders too.
  Rotation = TurnRotation(t, Rotation);
  Translation = Maths::TransformPoint(t, Translation);
}

void CEmbTransformationParam::Register() { libZr4::RegisterChunk<TransformationParam>(); }

// Each Register enters only its own chunk, so a further kind needs its own call here, at its place
// in the order.
void RegisterRecreationParameterKinds() {
  CEmbTransformationParam::Register();
  CEmbLetteringParam::Register();
  CEmbBeadParam::Register();
  CEmbMorlaneParam::Register();
  CEmbMonogramParam::Register();
}

}  // namespace KyvSoftware::Zr4::RecreationParams
