/*
 * Gives Thread the behaviour of a plain value although it owns its effect through a pointer, and
 * compares threads and effects by content. The two comparisons call each other, since twin and
 * dual needle effects hold a second thread that may have an effect of its own.
 */
#include "zr4/io/ThreadRecords.h"

#include <typeinfo>

namespace KyvSoftware::libZr4 {

// Clone copies a second thread through this constructor again, so the copy is deep. A new field
// must be added here and in operator==.
Thread::Thread(const Thread& other)
    : Manufacturer(other.Manufacturer),
      Identifier(other.Identifier),
      Name(other.Name),
      MaterialType(other.MaterialType),
      Weight(other.Weight),
      PrimaryColour(other.PrimaryColour),
      PrimaryColourLength(other.PrimaryColourLength),
      IsBlended(other.IsBlended),
      Variegation(other.Variegation),
      Effect(other.Effect ? other.Effect->Clone() : nullptr) {}

// Copies first, then moves the copy in. If copying throws, this thread is unchanged, and other may
// even be the second thread inside this thread's own effect.
Thread& Thread::operator=(const Thread& other) {
  if (this != &other) *this = Thread(other);
  return *this;
}

Thread::~Thread() = default;

bool operator==(const Thread& a, const Thread& b) {
  const bool effectsEqual = a.Effect && b.Effect ? *a.Effect == *b.Effect : !a.Effect && !b.Effect;
  return a.Manufacturer == b.Manufacturer && a.Identifier == b.Identifier && a.Name == b.Name &&
         a.MaterialType == b.MaterialType && a.Weight == b.Weight &&
         a.PrimaryColour == b.PrimaryColour && a.PrimaryColourLength == b.PrimaryColourLength &&
         a.IsBlended == b.IsBlended && a.Variegation == b.Variegation && effectsEqual;
}

bool operator==(const ColourEffect& a, const ColourEffect& b) {
  // The exact type match is what makes the static_casts of b below valid.
  if (typeid(a) != typeid(b)) return false;
  if (auto* p = dynamic_cast<const PuffyFoam*>(&a))
    return p->Height == static_cast<const PuffyFoam&>(b).Height;
  if (auto* c = dynamic_cast<const CordingAndRibbon*>(&a)) {
    auto& d = static_cast<const CordingAndRibbon&>(b);
    return c->MaterialType == d.MaterialType && c->Width == d.Width;
  }
  if (auto* t = dynamic_cast<const TwinNeedle*>(&a)) {
    auto& u = static_cast<const TwinNeedle&>(b);
    return t->Width == u.Width && t->SecondThread == u.SecondThread;
  }
  if (auto* d = dynamic_cast<const DualNeedle*>(&a))
    return d->SecondThread == static_cast<const DualNeedle&>(b).SecondThread;
  if (auto* w = dynamic_cast<const WingNeedle*>(&a))
    return w->Width == static_cast<const WingNeedle&>(b).Width;
  if (auto* f = dynamic_cast<const FeltingNeedle*>(&a))
    return f->Colour == static_cast<const FeltingNeedle&>(b).Colour;
  if (auto* n = dynamic_cast<const CutworkNeedle*>(&a))
    return n->Type == static_cast<const CutworkNeedle&>(b).Type;
  // A new kind of effect needs its own branch above; without one, even two identical effects of
  // that kind end here as unequal.
  return false;  // an effect of another library: no known content to compare
}

}  // namespace KyvSoftware::libZr4
