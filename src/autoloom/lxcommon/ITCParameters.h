#pragma once
// Every number of one image-to-stitches run: the requested design size, the size of a
// picture pixel, the satin, fill, underlay, run and motif settings, the applique settings,
// the colour of underlay areas, the widest satin and the kind of creation. Lengths are
// tenths of a millimetre unless said otherwise. Copied by value by everything that runs.
#include <cstdint>
#include <memory>

#include "designobjects/motifs/MotifParameters.h"
#include "fundamentals/Optional.h"
#include "maths/ControlPointsFromPixelLine.h"

namespace KyvSoftware {

class CBaseArchiver;

}  // namespace KyvSoftware

namespace StitchParameters {
struct Applique;
}

namespace KyvSoftware {

class CITCParameters {
 public:
  enum ECreationType : int {
    AutomaticCreation = 0,  // the stitch type of every area is decided
    TraceCreation = 1,      // every area traced by the trace preferences
    BorderCreation = 2,     // every area gets the border kind of the border preferences
    QuickRunCreation = 3,   // every area becomes one running outline
  };

  // Owns one applique record, never null; copies are deep.
  class Applique_t {
   public:
    Applique_t();  // enabled, standard applique
    Applique_t(const Applique_t& other);
    Applique_t& operator=(const Applique_t& other);
    ~Applique_t();

    const StitchParameters::Applique& Get() const { return *record; }
    StitchParameters::Applique& Get() { return *record; }
    const StitchParameters::Applique* operator->() const { return record.get(); }
    StitchParameters::Applique* operator->() { return record.get(); }
    // Replaces the record by a new copy of the given one.
    void Replace(const StitchParameters::Applique& applique);
    void swap(Applique_t& other) noexcept { record.swap(other.record); }

   private:
    std::unique_ptr<StitchParameters::Applique> record;
  };

  CITCParameters();
  CITCParameters(const CITCParameters&) = default;
  CITCParameters& operator=(const CITCParameters&) = default;
  ~CITCParameters();

  // Every field back to its default except applique and underlayColour; the height (1000)
  // governs the size.
  static void SetITCDefaults(CITCParameters& parameters);

  // The 127-byte "ITCP" record, written or read by the archiver's direction. scaleToSize,
  // applique and underlayColour are not part of it. Reading checks neither identifier nor
  // version; a short stream leaves the fields not reached as they were.
  void Serialize(CBaseArchiver& archiver);

  optional<int> width;          // requested design width
  optional<int> height = 1000;  // requested design height
  bool sizeByWidth = false;     // the size is governed by width, else by height
  bool scaleToSize = true;      // scale the finished design to the requested size
  double pixelSize = 1.0;       // millimetres per picture pixel
  int fillUnderlay = 0;
  int satinCompensation = 0;  // percent; border widths grow by 1 + value / 50
  int satinDensity = 5;
  int satinWidth = 40;  // width of satin borders
  int satinUnderlay = 0;
  bool zigZagUnderlay = true;
  bool edgeWalkUnderlay = true;
  int fillCompensation = 0;
  int fillPattern = 3;
  int fillDensity = 2;
  int packingFillDensity = 40;  // packing fills of the satin router and fills of underlay areas
  int underlayMode = 2;         // underlay areas: 0 nothing, 1 one pass at 45 degrees, 2 at 45 and 135
  Maths::ReduceControlPointsPrecision reducePrecision = Maths::ReduceControlPointsPrecision::Medium;
  int runLength = 20;        // run traces and quick running, double and triple borders
  int travelRunLength = 15;  // the satin router's runs and traced borders
  ShapeListObjects::MotifParameters::MotifLineParams motif;
  Applique_t applique;
  optional<int> underlayColour;  // colour index of underlay areas; empty: the lightest colour
  int maxSatinWidth = 80;        // widest satin allowed
  int creationType = AutomaticCreation;
};

}  // namespace KyvSoftware
