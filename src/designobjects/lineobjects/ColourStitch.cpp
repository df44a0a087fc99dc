#include "designobjects/lineobjects/ColourStitch.h"

#include "designobjects/CreateStitchesContext.h"
#include "designobjects/DefaultThreads.h"
#include "designobjects/StitchManager.h"
#include "maths/Rounding.h"
#include "zr4/emb/ClassicConversions.h"

namespace ShapeListObjects {

namespace {

constexpr char kPointName[] = "single.0";

}  // namespace

SColourStitch::SColourStitch() : SColourStitch(PointI{0, 0}) {}

SColourStitch::SColourStitch(const PointI& point)
    : point(point),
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

std::unique_ptr<MyObject> SColourStitch::Clone() const {
  std::unique_ptr<MyObject> copy = Create();
  if (auto* colour = dynamic_cast<SColourStitch*>(copy.get())) {
    colour->point = point;
    colour->SetEmbThread(*m_thread);
  }
  return copy;
}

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

const PointI* SColourStitch::GetFirstPoint(std::string* name) const {
  if (name != nullptr) *name = kPointName;
  return &point;
}

const PointI* SColourStitch::GetLastPoint(std::string* name) const {
  return GetFirstPoint(name);
}

void SColourStitch::CreateStitches(ICreateStitchesContext& context) const {
  using KyvSoftware::Maths::RoundHalfAwayFromZero;
  SetDirty(false);
  GetStitchBuffer()->Clear();
  context.PushCurrentObject(this);
  context.ResetStitchManagerContext();
  const PointI scaled{RoundHalfAwayFromZero(point.x * context.GetSx()),
                      RoundHalfAwayFromZero(point.y * context.GetSy())};
  CStitchManager::ColourOutPut(context, *m_thread, scaled);
  context.PopCurrentObject();
}

}  // namespace ShapeListObjects
