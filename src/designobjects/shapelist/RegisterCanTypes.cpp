/*
 * Builds a table of type ids and creator functions and enters it into the factory it is given.
 * Each creator returns a new object as a MyObject pointer, so the factory can make a class knowing
 * only its id. Most rows use the plain default maker; the speciality sub-types share one class and
 * differ in the style set on the new object.
 */
#include "designobjects/shapelist/RegisterCanTypes.h"

#include <utility>
#include <vector>

#include "designobjects/base/MyObject.h"
#include "designobjects/base/ObjectFactory.h"
#include "designobjects/fillobjects/AppliqueDrawing.h"
#include "designobjects/fillobjects/Area.h"
#include "designobjects/fillobjects/CrosshatchEchoFills.h"
#include "designobjects/fillobjects/CurvedCrosshatchFill.h"
#include "designobjects/fillobjects/FillStitch.h"
#include "designobjects/fillobjects/MotifFill.h"
#include "designobjects/fillobjects/MultiWaveFill.h"
#include "designobjects/fillobjects/SpecialityFill.h"
#include "designobjects/lineobjects/ColourStitch.h"
#include "designobjects/lineobjects/ContinuousSatin.h"
#include "designobjects/lineobjects/ContinuousSatinLike.h"
#include "designobjects/lineobjects/LegacyColumns.h"
#include "designobjects/lineobjects/LineObjects.h"
#include "designobjects/lineobjects/MotifLine.h"
#include "designobjects/lineobjects/RichelieuBarsObject.h"
#include "designobjects/lineobjects/SatinLine.h"
#include "designobjects/lineobjects/StitchObjects.h"
#include "designobjects/lineobjects/TaperedMotifsObject.h"
#include "designobjects/satinarea/SatinArea.h"
#include "designobjects/shapelist/Group.h"

namespace ShapeListObjects {

namespace {

// Gives every class a creator of the same signature, which lets one table hold them all. T needs a
// default constructor and must convert to MyObject through its pointer.
template <class T>
std::unique_ptr<MyObject> MakeDefault() {
  return std::make_unique<T>();
}

// The sub-type ids make a speciality fill of their style.
template <SSpecialityFill::ESpecialityStyle Style>
std::unique_ptr<MyObject> MakeSpeciality() {
  // Held by its own type until the return, because the style is a member of SSpecialityFill and
  // could not be reached through a MyObject pointer. The row for eSpecialityRadial, for example,
  // yields a fill with style eRadial, while eSpecialityFill keeps the style the class starts with.
  auto fill = std::make_unique<SSpecialityFill>();
  fill->specialityStyle = Style;
  return fill;
}

}  // namespace

// Runs inside the initialiser of the static in FactorySingleton::instance(), so it must use the
// factory passed in: calling instance() from here would re-enter that unfinished initialisation. A
// new class needs its header included above and a row in the table.
void RegisterCanTypes(Factory::FactorySingleton& factory) {
  // One entry {id, creator} per class; a class joins once it can be made.
  const std::vector<std::pair<unsigned, Factory::FactorySingleton::Creator>> creators = {
      {eGroup, [] { return std::unique_ptr<MyObject>(std::make_unique<_SGroup_>()); }},
      {eNormalStitch, MakeDefault<SNormalStitch>},
      {eJumpStitch, MakeDefault<SJumpStitch>},
      {eRunningStitch, MakeDefault<SRunningStitch>},
      {eDoubleStitch, MakeDefault<SDoubleStitch>},
      {eTripleStitch, MakeDefault<STripleStitch>},
      {eStopStitch, MakeDefault<SStopStitch>},
      {eColourStitch, MakeDefault<SColourStitch>},
      {eTieStitch, MakeDefault<STieStitch>},
      {eAlignment, MakeDefault<SAlignment>},
      {eDoubleStitchZZR, MakeDefault<SDoubleStitchZZR>},
      {eFillStitch, MakeDefault<SFillStitch>},
      {eMultiWaveFill, MakeDefault<SMultiWaveFill>},
      {eSatinLine, MakeDefault<SSatinLine>},
      {eArea, MakeDefault<SArea>},
      {eAppliqueDrawing, MakeDefault<SAppliqueDrawing>},
      {eCrosshatchFill, MakeDefault<SCrosshatchFill>},
      {eEchoFill, MakeDefault<SEchoFill>},
      {eMotifLine, MakeDefault<SMotifLine>},
      {eMotifFill, MakeDefault<SMotifFill>},
      {eSpecialityFill, MakeDefault<SSpecialityFill>},
      {eSpecialityStipple, MakeSpeciality<SSpecialityFill::eStipple>},
      {eSpecialityRadial, MakeSpeciality<SSpecialityFill::eRadial>},
      {eSpecialitySpiral, MakeSpeciality<SSpecialityFill::eSpiral>},
      {eSpecialityShape, MakeSpeciality<SSpecialityFill::eShape>},
      {eSpecialityContour, MakeSpeciality<SSpecialityFill::eContour>},
      {eCurvedCrosshatchFill, MakeDefault<SCurvedCrosshatchFill>},
      {eSatinArea, MakeDefault<SSatinArea>},
      {eTaperedMotifs, MakeDefault<STaperedMotifs>},
      {eRichelieuBars, MakeDefault<SRichelieuBars>},
      {eContinuousSatinLike, MakeDefault<SContinuousSatinLike>},
      {eLegacyCircleStitch, MakeDefault<_Legacy_SCircleStitch>},
      {eLegacyColumnStitch, MakeDefault<_Legacy_SColumnStitch>},
      {eLegacyCurvedColumn, MakeDefault<_Legacy_SCurvedColumn>},
      {eLegacyCurvedFeather, MakeDefault<_Legacy_SCurvedFeather>},
      {eLegacyCircleColumn, MakeDefault<_Legacy_SCircleColumn>},
      {eLegacyCurvedFeatherOneSide, MakeDefault<_Legacy_SCurvedFeatherOneSide>},
      {eContinuousSatin, MakeDefault<SContinuousSatin>},
      {eFeatheredSatin, MakeDefault<SFeatheredSatin>},
  };
  // Taken after the table is built, so it covers only the insertions. When the first use comes
  // through Factory::Create, this thread already holds a FactoryLock.
  Factory::FactoryLock lock;
  // Ids must be unique in the table: Register keeps the first creator for an id and drops a later
  // one without a sign.
  for (const auto& [id, creator] : creators) factory.Register(id, creator);
}

}  // namespace ShapeListObjects
