/*
 * Classifies design objects by their type id, either as a set of category bits or as a single
 * effective type. Simple objects map straight from id to bits. Areas and one-object composites can
 * also be opened up: the deep category merges the bits of their parts, while the effective type
 * follows one part inward until it reaches an object that is not such a wrapper.
 */
#include "designobjects/base/MyObject.h"
#include "designobjects/fillobjects/Area.h"
#include "designobjects/fillobjects/SpecialityFill.h"
#include "designobjects/lineobjects/ContinuousSatinLike.h"
#include "designobjects/lineobjects/OneObjComposite.h"

namespace ShapeListObjects {

namespace {

const SArea* AsArea(const MyObject& object) { return dynamic_cast<const SArea*>(&object); }

// An id of 36 or 37 counts as a composite only on an object of that class.
const SOneObjComposite* AsComposite(const MyObject& object) {
  switch (object.ObjectName()) {
    case eOneObjComposite: return dynamic_cast<const SOneObjComposite*>(&object);
    case eContinuousSatinLike: return object.GetAsContinuousSatinLike();
    default: return nullptr;
  }
}

// Looks at the object alone, so a composite yields its composite bit without the bits of its
// parts. An area adds the applique bit when it says it is one; if the cast to the area class
// fails, only the composite bit remains.
unsigned ShallowCategory(const MyObject& object) {
  switch (object.ObjectName()) {
    case eRunningStitch:
    case eDoubleStitch:
    case eTripleStitch:
    case eMotifLine:
    case eDoubleStitchZZR: return kCategoryLine;
    case eTaperedMotifs: return kCategoryLine | kCategoryContinuousColumn;
    case eSatinLine: return kCategorySatinLine;
    case eContinuousSatin:
    case eRichelieuBars:
    case eFeatheredSatin: return kCategorySatinLine | kCategoryContinuousColumn;
    case eSatinArea: return kCategorySatinArea;
    case eFillStitch:
    case eMotifFill:
    case eSpecialityFill:
    case eSpecialityStipple:
    case eSpecialityRadial:
    case eSpecialitySpiral:
    case eSpecialityShape:
    case eSpecialityContour:
    case eCrosshatchFill:
    case eMultiWaveFill:
    case eEchoFill:
    case eCurvedCrosshatchFill: return kCategoryFill;
    case eNormalStitch:
    case eJumpStitch:
    case eTieStitch:
    case eAlignment: return kCategoryStitch;
    case eStopStitch:
    case eColourStitch: return kCategoryColourOrStop;
    case eAppliqueDrawing: return kCategoryApplique;
    case eArea: {
      const SArea* area = AsArea(object);
      return kCategoryComposite | (area != nullptr && area->IsApplique() ? kCategoryApplique : 0u);
    }
    case eOneObjComposite:
    case eContinuousSatinLike: return AsComposite(object) != nullptr ? kCategoryComposite : 0u;
    default: return 0;  // legacy types, ids without a class, the group
  }
}

}  // namespace

// Deep goes one level down: parts are classified shallowly, so a composite inside a composite adds
// just the composite bit. An area with a satin line and a fill stitch gives composite, satin line
// and fill together.
unsigned GetCategory(const MyObject& object, bool deep) {
  if (!deep) return ShallowCategory(object);
  if (const SArea* area = object.ObjectName() == eArea ? AsArea(object) : nullptr) {
    unsigned category = kCategoryComposite;
    // A part counts only when its flag is set and the pointer is there.
    if (area->hasLine && area->line != nullptr) category |= ShallowCategory(*area->line);
    if (area->hasFill && area->fill != nullptr) category |= ShallowCategory(*area->fill);
    if (area->IsApplique()) category |= kCategoryApplique;
    return category;
  }
  const ObjectTypes id = object.ObjectName();
  if (id == eOneObjComposite || id == eContinuousSatinLike) {
    const SOneObjComposite* composite = AsComposite(object);
    if (composite == nullptr) return 0;
    unsigned category = kCategoryComposite;
    if (composite->inner != nullptr) category |= ShallowCategory(*composite->inner);
    return category;
  }
  return ShallowCategory(object);
}

unsigned ObjectType(const MyObject& object, EObjectType kind) {
  switch (kind) {
    case eObjectTypeOwn: return static_cast<unsigned>(object.ObjectName());
    case eObjectTypeCategory: return GetCategory(object, false);
    case eObjectTypeEffective: break;
    default: return 0;
  }
  // Each pass either steps to an inner object or returns. In an area the line takes precedence
  // over the fill, and an area with neither gives 0.
  const MyObject* current = &object;
  while (current != nullptr) {
    if (const SContinuousSatinLike* like = current->GetAsContinuousSatinLike()) {
      current = like->inner.get();
      continue;
    }
    if (const SArea* area = AsArea(*current)) {
      if (area->line != nullptr) {
        current = area->line.get();
      } else if (area->fill != nullptr) {
        current = area->fill.get();
      } else {
        return 0;
      }
      continue;
    }
    // A speciality fill reports its subtype's id; if the cast fails, its plain id is returned
    // below.
    if (current->ObjectName() == eSpecialityFill) {
      if (const auto* fill = dynamic_cast<const SSpecialityFill*>(current)) {
        return fill->ObjectNameWithSpecialitySubType();
      }
    }
    return static_cast<unsigned>(current->ObjectName());
  }
  return 0;  // a composite without its inner object
}

}  // namespace ShapeListObjects
