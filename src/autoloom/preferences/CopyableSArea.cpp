/*
 * Gives the area object value semantics by sending both copy construction and assignment through
 * SArea::CopyProperties, and leaves saving to SArea.
 */
#include "autoloom/preferences/CopyableSArea.h"

namespace StitchParameters {

CopyableSArea::CopyableSArea() { appliqueMethod = StandardApplique; }

// The base starts as a default area, so whatever CopyProperties does not carry keeps its default.
CopyableSArea::CopyableSArea(const CopyableSArea& other) : SArea() {
  if (&other != this) SArea::CopyProperties(&other);
}

CopyableSArea& CopyableSArea::operator=(const CopyableSArea& other) {
  if (&other != this) CopyProperties(&other);
  return *this;
}

CopyableSArea::~CopyableSArea() = default;

unsigned CopyableSArea::ObjectSchema() const { return kSchema; }

void CopyableSArea::Serialize(KyvSoftware::CBaseArchiver& archiver, ShapeListObjects::SerializationTuple tuple) {
  SArea::Serialize(archiver, tuple);
}

}  // namespace StitchParameters
