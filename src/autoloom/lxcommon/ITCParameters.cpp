/*
 * Keeps the settings of one image-to-stitches run as one flat record. Serialize writes or reads
 * the fields one after another, so the order and stored widths in its two branches have to match
 * step for step. The small readers bridge fields whose stored width differs from their type, and
 * the motif settings write and read their own part in the middle. The applique settings stay
 * outside the record; their holder's copying is defined here, where the applique type is complete.
 */
#include "autoloom/lxcommon/ITCParameters.h"

#include <cstring>

#include "autoloom/preferences/Applique.h"
#include "fundamentals/BaseArchiver.h"

namespace KyvSoftware {

namespace {

// The closing zero belongs to the stored bytes: five are written and five read.
constexpr char kIdentifier[5] = {'I', 'T', 'C', 'P', 0};
constexpr std::uint32_t kVersion = 103;

// Items stored wider than their field keep their low bits.
template <class Wide, class Field>
void ReadWide(CBaseArchiver& archiver, Field& field) {
  // Starting from the field's own value means that a read that delivers nothing puts the same
  // value back.
  Wide value = static_cast<Wide>(field);
  archiver >> value;
  field = static_cast<Field>(value);
}

void ReadFlag(CBaseArchiver& archiver, bool& flag) {
  std::uint8_t byte = flag ? 1 : 0;
  archiver >> byte;
  flag = byte != 0;
}

void ReadPresent(CBaseArchiver& archiver, optional<int>& field) {
  // The record has no mark for an empty optional, so the field holds a number after reading.
  std::uint32_t value = static_cast<std::uint32_t>(*field);
  archiver >> value;
  field = static_cast<int>(value);
}

}  // namespace

// ---- Applique_t

CITCParameters::Applique_t::Applique_t() : record(std::make_unique<StitchParameters::Applique>()) {}

// Delegating first creates the record that the assignment then writes into.
CITCParameters::Applique_t::Applique_t(const Applique_t& other) : Applique_t() { *this = other; }

CITCParameters::Applique_t& CITCParameters::Applique_t::operator=(const Applique_t& other) {
  if (&other != this) {
    // The values go into the record already owned, so references from Get() stay valid, unlike
    // after Replace.
    record->enabled = other.record->enabled;
    record->area = other.record->area;
  }
  return *this;
}

CITCParameters::Applique_t::~Applique_t() = default;

// The new copy is complete before the old record is freed, so the holder's own record may be
// passed in.
void CITCParameters::Applique_t::Replace(const StitchParameters::Applique& applique) {
  record = std::make_unique<StitchParameters::Applique>(applique);
}

// ---- CITCParameters

CITCParameters::CITCParameters() = default;
CITCParameters::~CITCParameters() = default;

void CITCParameters::SetITCDefaults(CITCParameters& parameters) {
  CITCParameters defaults;
  // The caller's applique waits in defaults during the reset, and the assignment below copies its
  // values back. The record object itself changes, so earlier references to it end here.
  defaults.applique.swap(parameters.applique);
  defaults.underlayColour = parameters.underlayColour;
  parameters = defaults;
}

void CITCParameters::Serialize(CBaseArchiver& archiver) {
  if (archiver.IsStoring()) {
    archiver.Write(sizeof kIdentifier, kIdentifier);
    archiver << kVersion << pixelSize << static_cast<std::uint32_t>(*width)
             << static_cast<std::uint32_t>(*height) << std::uint8_t(sizeByWidth ? 1 : 0)
             << static_cast<std::uint64_t>(static_cast<std::uint32_t>(fillUnderlay))
             << std::int32_t{satinCompensation} << std::int32_t{fillCompensation}
             << std::int32_t{static_cast<std::uint8_t>(reducePrecision)} << std::int32_t{fillPattern}
             << std::int32_t{fillDensity} << std::int32_t{satinDensity} << std::int32_t{runLength}
             << std::int32_t{travelRunLength} << std::uint8_t(zigZagUnderlay ? 1 : 0)
             << std::uint8_t(edgeWalkUnderlay ? 1 : 0) << std::int32_t{packingFillDensity}
             << std::int32_t{underlayMode} << std::int32_t{maxSatinWidth} << std::uint8_t{1};
    motif.Serialize(archiver);
    archiver << std::int32_t{satinWidth} << std::int32_t{satinUnderlay}
             << static_cast<std::uint64_t>(static_cast<std::uint32_t>(creationType));
    return;
  }
  // Older writers put other identifiers and versions here; both are taken as they come.
  char identifier[sizeof kIdentifier];
  archiver.Read(sizeof identifier, identifier);
  std::uint32_t version = 0;
  archiver >> version;
  archiver >> pixelSize;
  ReadPresent(archiver, width);
  ReadPresent(archiver, height);
  ReadFlag(archiver, sizeByWidth);
  ReadWide<std::uint64_t>(archiver, fillUnderlay);
  archiver >> satinCompensation >> fillCompensation;
  std::int32_t precision = static_cast<std::uint8_t>(reducePrecision);
  archiver >> precision;
  reducePrecision = static_cast<Maths::ReduceControlPointsPrecision>(static_cast<std::uint8_t>(precision));
  archiver >> fillPattern >> fillDensity >> satinDensity >> runLength >> travelRunLength;
  ReadFlag(archiver, zigZagUnderlay);
  ReadFlag(archiver, edgeWalkUnderlay);
  archiver >> packingFillDensity >> underlayMode >> maxSatinWidth;
  // Zero to begin with, so a stream that ends here leaves the motif alone. With a zero mark,
  // satinWidth follows directly.
  std::uint8_t motifPresent = 0;
  archiver >> motifPresent;
  if (motifPresent != 0) motif.Serialize(archiver);
  archiver >> satinWidth >> satinUnderlay;
  ReadWide<std::uint64_t>(archiver, creationType);
}

}  // namespace KyvSoftware
