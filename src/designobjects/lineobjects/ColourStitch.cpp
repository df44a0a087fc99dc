#include "designobjects/lineobjects/ColourStitch.h"

namespace ShapeListObjects {

SColourStitch::SColourStitch()
    : m_thread(std::make_unique<CEmbThread>(KyvSoftware::Zr4::MakeSoldierBlue())) {}

void SColourStitch::SetEmbThread(const CEmbThread& thread) { *m_thread = thread; }

void SColourStitch::GetEmbThread(CEmbThread& out) const { out = *m_thread; }

}  // namespace ShapeListObjects
