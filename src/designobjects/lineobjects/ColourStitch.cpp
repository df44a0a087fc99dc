/*
 * Holds a thread and a point, and puts a colour change with that thread at the scaled point when
 * stitches are made. The thread is kept as a CEmbThread throughout; ColourData is only a form for
 * exchange, converted on the way in and out by the setters, the getter and schema 2 of the
 * archive. Every method relies on m_thread pointing to a thread, so changes are written into the
 * existing one.
 */
#include "designobjects/lineobjects/ColourStitch.h"

#include "designobjects/base/ColourDataArchive.h"
#include "designobjects/base/CreateStitchesContext.h"
#include "designobjects/base/DefaultThreads.h"
#include "designobjects/base/KeyValueForm.h"
#include "designobjects/base/PointArchive.h"
#include "designobjects/engines/StitchManager.h"
#include "zr4/emb/ClassicConversions.h"
#include "zr4/emb/EmbIO.h"

namespace ShapeListObjects {

SColourStitch::SColourStitch() : SColourStitch(PointI{0, 0}) {}

// The other constructors all delegate to this one, which is why they may write through m_thread at
// once.
SColourStitch::SColourStitch(const PointI& point)
    : SinglePointObjectT(point),
      m_thread(std::make_unique<CEmbThread>(
          KyvSoftware::LookupThread7D(KyvSoftware::eLookupSoldierBlue))) {}

SColourStitch::SColourStitch(const PointI& point, const KyvSoftware::ColourData& colour)
    : SColourStitch(point) {
  *m_thread = KyvSoftware::Zr4::ConvertColourDataToEmbThread(colour);
}

SColourStitch::SColourStitch(const PointI& point, const CEmbThread& thread)
    : SColourStitch(point) {
  *m_thread = thread;
}

SColourStitch::~SColourStitch() = default;

void SColourStitch::SetColourData(const KyvSoftware::ColourData& colour) {
  *m_thread = KyvSoftware::Zr4::ConvertColourDataToEmbThread(colour);
  SetDirty(true);
}

void SColourStitch::GetColourData(KyvSoftware::ColourData& out) const {
  out = KyvSoftware::Zr4::ConvertEmbThreadToColourData(*m_thread);
}

void SColourStitch::SetEmbThread(const CEmbThread& thread) { *m_thread = thread; }

void SColourStitch::GetEmbThread(CEmbThread& out) const { out = *m_thread; }

std::unique_ptr<MyObject> SColourStitch::Create() const {
  return std::make_unique<SColourStitch>();
}

// Create is virtual, so the type of the copy follows the object. The thread is copied by value and
// the two objects share nothing.
std::unique_ptr<MyObject> SColourStitch::Clone() const {
  std::unique_ptr<MyObject> copy = Create();
  if (auto* colour = dynamic_cast<SColourStitch*>(copy.get())) {
    colour->point = point;
    colour->SetEmbThread(*m_thread);
  }
  return copy;
}

// The point is not a property and stays where it is.
void SColourStitch::CopyProperties(const MyObject* source) {
  if (source == nullptr || source->ObjectName() != eColourStitch) return;
  const auto* colour = dynamic_cast<const SColourStitch*>(source);
  if (colour == nullptr) return;
  *m_thread = *colour->m_thread;
  SetDirty(true);
}

std::unique_ptr<MyObject> SColourStitch::ConvertObject(unsigned, unsigned) const {
  return nullptr;
}

KyvSoftware::optional<unsigned> SColourStitch::AdjustedWriteSchema(SerializationTuple tuple) const {
  // Other write versions get an empty result, which names no schema.
  if (std::get<2>(tuple) == eWriteVersion1) return 2u;
  return {};
}

void SColourStitch::Serialize(KyvSoftware::CBaseArchiver& archiver, SerializationTuple tuple) {
  if (archiver.IsStoring()) {
    const unsigned schema = std::get<1>(tuple);
    WriteVarintCoordinate(archiver, point.x);
    WriteVarintCoordinate(archiver, point.y);
    if (schema == 2) {
      KyvSoftware::Write(archiver, KyvSoftware::Zr4::ConvertEmbThreadToColourData(*m_thread));
    } else {
      KyvSoftware::Zr4::SerializeWriteAsChunk(*m_thread, *archiver.GetStream());
    }
    return;
  }
  const unsigned schema = std::get<0>(tuple);
  if (schema != 2 && schema != 3) throw KyvSoftware::CBaseArchiver::BadSchema{};
  // The point is read into a local and stored last, so an exception while the thread is being read
  // leaves the old point in place.
  PointI read;
  read.x = ReadVarintCoordinate(archiver);
  read.y = ReadVarintCoordinate(archiver);
  if (schema == 2) {
    KyvSoftware::ColourData record;
    KyvSoftware::Read(archiver, record);
    *m_thread = KyvSoftware::Zr4::ConvertColourDataToEmbThread(record);
  } else {
    // The chunk is read into a copy. If that fails the old thread remains whole, while the new
    // point is still taken over below.
    CEmbThread thread = *m_thread;
    if (KyvSoftware::Zr4::SerializeReadAsChunk(thread, *archiver.GetStream())) *m_thread = thread;
  }
  point = read;
}

void SColourStitch::WriteKeyValue(IKeyValueTreeWriter& writer) const {
  KeyValueScope scope(writer, "SColourStitch");
  WriteEmbThread(writer, "colourData", *m_thread);
  WriteSelfPointData(writer, "pointData", *this, StandardSelfPointFilter);
}

void SColourStitch::CreateStitches(ICreateStitchesContext& context) const {
  CurrentObjectScope scope(context, *this);
  // The reset comes before the colour change, so the new block does not go on from the state of
  // the stitches before it.
  context.ResetStitchManagerContext();
  CStitchManager::ColourOutPut(context, *m_thread, ScaledPoint(point, context));
}

void SColourStitch::Accept(MyObjectVisitorBase& visitor) { AcceptIfVisitorOf(*this, visitor); }

void SColourStitch::AcceptConst(MyObjectVisitorBase& visitor) const {
  AcceptIfVisitorOf(*this, visitor);
}

}  // namespace ShapeListObjects
