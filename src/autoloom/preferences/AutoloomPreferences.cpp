/*
 * Translates the trace and border settings into fields of the image-to-stitches parameters and
 * into debug text, choosing by the type of each record. Trace and Border both pass satin settings
 * through SatinBorder and both can write runLength, so when they are applied to the same
 * parameters the later call wins. A type outside the known kinds writes no stitch settings and
 * gives an empty text. Fresh preferences take both colours from one shared default thread.
 */
#include "autoloom/preferences/AutoloomPreferences.h"

#include <charconv>

#include "autoloom/lxcommon/ITCParameters.h"
#include "designobjects/base/DefaultThreads.h"

namespace StitchParameters {

namespace {

// Stored tenths as millimetres with one decimal, a point whatever the process locale.
std::string Millimetres(std::uint32_t tenths) {
  // The largest input, 4294967295 tenths, prints as 429496729.5, well within the buffer.
  char text[32];
  // Writes no terminating zero, so the string is built up to result.ptr. An input of 25 gives
  // "2.5".
  const auto result = std::to_chars(text, text + sizeof text, tenths * 0.1, std::chars_format::fixed, 1);
  return std::string(text, result.ptr);
}

// The number as a printf "%d" shows it.
std::string Int(std::uint32_t value) { return std::to_string(static_cast<std::int32_t>(value)); }

const char* YesNo(bool value) { return value ? "yes" : "no"; }

// The static local makes the lookup run once, on first use, and keeps the returned reference valid
// afterwards.
const KyvSoftware::ColourData& DefaultThread() {
  static const KyvSoftware::ColourData thread = KyvSoftware::LookupThread6D(KyvSoftware::eLookupSoldierBlue);
  return thread;
}

}  // namespace

void SatinBorder::SetupParameters(KyvSoftware::CITCParameters& parameters) const {
  parameters.satinWidth = static_cast<int>(width);
  parameters.satinDensity = static_cast<int>(density);
  parameters.satinUnderlay = static_cast<int>(underlay);
  parameters.satinCompensation = 0;
}

// Light and Heavy traces use one length for both running and travel stitches. A satin trace leaves
// both lengths as they were.
void Trace::SetupParameters(KyvSoftware::CITCParameters& parameters) const {
  if (type == Light || type == Heavy) {
    parameters.runLength = static_cast<int>(runLength);
    parameters.travelRunLength = static_cast<int>(runLength);
  } else if (type == ConstantWidthSatin) {
    satin.SetupParameters(parameters);
  }
}

std::string Trace::GetDebugString() const {
  switch (type) {
    case Light:
    case Heavy:
      return std::string("Trace Type=") + (type == Light ? "Light" : "Heavy") + "\nRun Length=" +
             Millimetres(runLength) + " mm\n";
    case ConstantWidthSatin:
      return "Trace Type=Constant Width Satin\nSatin Width=" + Millimetres(satin.width) +
             " mm; Density=" + Int(satin.density) + "\n";
    default: return "";
  }
}

// The applique record is written for every border type, None included. After that only the fields
// of the chosen type change, and the three running kinds share runLength, each from its own
// setting.
void Border::SetupParameters(KyvSoftware::CITCParameters& parameters) const {
  applique.SetupParameters(parameters);
  switch (type) {
    case Satin: satin.SetupParameters(parameters); break;
    case Running: parameters.runLength = static_cast<int>(runLength); break;
    case Double: parameters.runLength = static_cast<int>(doubleRunLength); break;
    case Triple: parameters.runLength = static_cast<int>(tripleRunLength); break;
    case Motif: parameters.motif = motif; break;
    default: break;
  }
}

// Leaves the applique out; that record has its own text. Unlike the other kinds, the motif text
// ends without a line break.
std::string Border::GetDebugString() const {
  switch (type) {
    case Satin:
      return "BorderType='Satin'\nSatin Border - Density=" + Int(satin.density) +
             " Width=" + Millimetres(satin.width) + " mm Underlay=" + Int(satin.underlay) + "\n";
    case Running: return "BorderType='Running'\nStitch Length=" + Millimetres(runLength) + " mm\n";
    case Double: return "BorderType='Double'\nStitch Length=" + Millimetres(doubleRunLength) + " mm\n";
    case Triple: return "BorderType='Triple'\nStitch Length=" + Millimetres(tripleRunLength) + " mm\n";
    case Motif:
      // The missing line breaks after two of the flags are part of the text.
      return "BorderType='Motif'\nMotif #=" + Int(motif.motifId) + "\nMin Gap=" + Millimetres(motif.minimumGap) +
             " mm\nFitToLine=" + YesNo(motif.fitToLine) + "Motif Reverse=" + YesNo(motif.reverse) +
             "Kern=" + YesNo(motif.kerning) + "\nMotif (x,y)=(" + Millimetres(motif.motifWidth) + "," +
             Millimetres(motif.motifHeight) + ")\nMotif Stitch - Type=" + (motif.stitchType == 0 ? "Run" : "Triple") +
             ", Length=" + Millimetres(motif.stitchLength) + " mm";
    default: return "";
  }
}

CAutoloomPreferences::CAutoloomPreferences() {
  trace.colour = DefaultThread();
  border.colour = DefaultThread();
}

CAutoloomPreferences::~CAutoloomPreferences() = default;

}  // namespace StitchParameters
