/*
 * Shares a decoration's beads between the inside and the outside of a cut polygon and has each
 * share stitched as its own sub-design by an installed generator. SplitDesignDeco sorts the beads
 * element by element into two copies of the source parameters, then generates a part for each copy
 * that received elements.
 */
#include "zr4/designcutter/DecorationSplitZr4.h"

#include <utility>
#include <vector>

#include "maths/PlanarGeometry.h"
#include "maths/Rounding.h"
#include "zr4/emb/BeadPlacement.h"
#include "zr4/emb/SubDesignAlgorithms.h"

namespace KyvSoftware::StitchAlgorithmsZr4 {

using StitchCreation::Beads::PlacementAndAngle;
using Zr4::RecreationParams::BeadsElement;
using Zr4::RecreationParams::CEmbBeadParam;

namespace {

// The function-local static is built on first use, so a generator can be installed even while
// other files' statics are still being initialised.
StitchesForBeadsFunction& Generator() {
  static StitchesForBeadsFunction generator;
  return generator;
}

// Single beads at the placements, each turned as its placement is.
void AppendSingleBeads(const BeadsElement& source, const std::vector<PlacementAndAngle>& placements,
                       std::vector<BeadsElement>& elements) {
  for (const PlacementAndAngle& placement : placements) {
    BeadsElement bead = source;
    // A type 0 element is copied unchanged; any other type becomes a type 0 bead at its rounded
    // placement.
    if (source.type != 0) {
      bead.type = 0;
      bead.points.clear();
      bead.point = {static_cast<float>(Maths::RoundHalfAwayFromZero(placement.position.x)),
                    static_cast<float>(Maths::RoundHalfAwayFromZero(placement.position.y))};
      // Stored in tenths with the rest cut off: 45.27 becomes 452.
      bead.angle = static_cast<std::uint16_t>(placement.angle * 10);
    }
    elements.push_back(std::move(bead));
  }
}

}  // namespace

void SetStitchesForBeads(StitchesForBeadsFunction generator) { Generator() = std::move(generator); }

const StitchesForBeadsFunction& GetStitchesForBeads() { return Generator(); }

std::unique_ptr<SplitDesignResult> SplitDesignDeco(const Zr4::IEmbSubDesign& design,
                                                   const PointI* cutLine, int count) {
  const auto source = std::dynamic_pointer_cast<const CEmbBeadParam>(design.GetRecreationParams());
  if (!source) return nullptr;
  const StitchesForBeadsFunction& generate = Generator();
  if (!generate) return nullptr;

  std::shared_ptr<CEmbBeadParam> share[2] = {std::make_shared<CEmbBeadParam>(*source),
                                             std::make_shared<CEmbBeadParam>(*source)};
  // Only the element lists are emptied, so both sides keep the source's other parameters.
  for (const auto& params : share) params->elements.clear();

  for (const BeadsElement& element : source->elements) {
    std::vector<PlacementAndAngle> placements[2];  // inside, outside
    StitchCreation::Beads::PerformOpForEachBead(
        element, [&](const PlacementAndAngle& placement, unsigned, unsigned) {
          // Rounded the same way as in AppendSingleBeads, so a bead is tested at the very position
          // it is later given.
          const PointI at{Maths::RoundHalfAwayFromZero(placement.position.x),
                          Maths::RoundHalfAwayFromZero(placement.position.y)};
          placements[Maths::CheckPointInPolygon(cutLine, count, at) ? 0 : 1].push_back(placement);
        });
    if (placements[0].empty() && placements[1].empty()) continue;
    // An element wholly on one side is passed on whole, keeping its type and points; only a mixed
    // one is broken up.
    if (placements[1].empty()) {
      share[0]->elements.push_back(element);
    } else if (placements[0].empty()) {
      share[1]->elements.push_back(element);
    } else {
      AppendSingleBeads(element, placements[0], share[0]->elements);
      AppendSingleBeads(element, placements[1], share[1]->elements);
    }
  }

  std::unique_ptr<Zr4::IEmbSubDesign> parts[2];
  for (int side = 0; side < 2; ++side) {
    if (share[side]->elements.empty()) continue;
    parts[side] = generate(*share[side], true, optional<unsigned>());
    // A side the generator makes nothing for stays null, and the other side can still be returned.
    if (!parts[side]) continue;
    Zr4::StitchAlgorithms::CopyTexts(design, *parts[side]);
    parts[side]->SetRecreationParams(share[side]);
  }
  if (!parts[0] && !parts[1]) return nullptr;
  auto result = std::make_unique<SplitDesignResult>();
  result->first = std::move(parts[0]);
  result->second = std::move(parts[1]);
  return result;
}

}  // namespace KyvSoftware::StitchAlgorithmsZr4
