// The schemas each class writes for older readers, in one table by type id.
#include <array>

#include "designobjects/base/MyObject.h"
#include "designobjects/base/ObjectRecords.h"

namespace ShapeListObjects {

namespace {

struct WriteSchemas {
  ObjectTypes type;
  unsigned current;
  unsigned version1;
  unsigned version2;
};

constexpr std::array<WriteSchemas, 24> kWriteSchemas = {{
    {eRunningStitch, 3, 3, 2},
    {eDoubleStitch, 2, 2, 1},
    {eTripleStitch, 2, 2, 1},
    {eMotifLine, 2, 2, 0},
    {eStopStitch, 2, 1, 2},
    {eColourStitch, 3, 2, 3},
    {eSatinArea, 3, 1, 2},
    {eSatinLine, 2, 2, 0},
    {eFillStitch, 6, 4, 5},
    {eMotifFill, 3, 3, 2},
    {eSpecialityFill, 4, 2, 3},
    {eContinuousSatin, 3, 0, 2},
    {eArea, 4, 0, 3},
    {eTaperedMotifs, 1, 1, 0},
    {eRichelieuBars, 1, 1, 0},
    {eCrosshatchFill, 1, 1, 0},
    {eFeatheredSatin, 1, 1, 0},
    {eContinuousSatinLike, 1, 1, 0},
    {eAlignment, 1, 0, 1},
    {eDoubleStitchZZR, 1, 1, 0},
    {eMultiWaveFill, 0, 0, 1},  // reads 0 and 1 alike; 1 only for version 2
    {eEchoFill, 1, 1, 0},
    {eCurvedCrosshatchFill, 1, 1, 0},
    {eAppliqueDrawing, 3, 3, 2},
}};

}  // namespace

KyvSoftware::optional<unsigned> WriteSchemaFor(unsigned type, SchemaWriteVersion version) {
  for (const WriteSchemas& entry : kWriteSchemas) {
    if (static_cast<unsigned>(entry.type) != type) continue;
    switch (version) {
      case eWriteVersion1: return entry.version1;
      case eWriteVersion2: return entry.version2;
      default: return entry.current;
    }
  }
  return {};
}

}  // namespace ShapeListObjects
