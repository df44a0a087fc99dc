/*
 * Builds the small threads and designs that the export tests feed in, and reads designs back as
 * plain lists of positions, stitches or thread codes. Design adds its points in the order given,
 * so the lists read back can be compared directly with the input. Decoration goes through the real
 * bead stitch builder instead.
 */
#pragma once
// Small sub-designs, threads and bead decorations for the export tests.
#include <memory>
#include <string>
#include <vector>

#include "designobjects/beads/BeadStitches.h"
#include "zr4/emb/ColourEffects.h"
#include "zr4/emb/EmbBeadParam.h"
#include "zr4/emb/EmbSubDesign.h"

namespace KyvSoftware::StitchExportTesting {

using Zr4::CEmbStitch;
using Zr4::CEmbSubDesign;
using Zr4::CEmbThread;
using Zr4::EmbStitchType;
using Zr4::EmbSubDesignType;
using Zr4::IEmbSubDesign;
using Zr4::PointI;

// The code is passed for both trailing texts, and Codes reads it back as the serial number.
inline CEmbThread Thread(const std::string& code) {
  return Zr4::MakeEmbThread(10, 20, 30, 40, Zr4::kMaterialRayon, "Maker", code, code);
}

inline CEmbThread CutworkThread(std::uint8_t needle) {
  auto effect = std::make_shared<Zr4::CE_CutworkNeedle>();
  // Must be set before AsEmbThread, which makes the thread's code from the needle. The effect is
  // then attached separately, so a test can remove it without losing the code.
  effect->needle = needle;
  CEmbThread thread = effect->AsEmbThread();
  thread.colourEffect = effect;
  return thread;
}

// One colour block per entry: a colour change at the first point, stitches at the rest.
struct Block {
  CEmbThread thread;
  // Needs at least one point, since Design takes the first for the colour change.
  std::vector<PointI> points;
};

inline std::unique_ptr<IEmbSubDesign> Design(const std::vector<Block>& blocks,
                                             EmbSubDesignType type = EmbSubDesignType::Ordinary) {
  auto design = std::make_unique<CEmbSubDesign>();
  for (const Block& block : blocks) {
    design->AddColourStitch(block.thread, block.points.front(), true, true);
    for (std::size_t i = 1; i < block.points.size(); ++i)
      design->AddStitch(CEmbStitch(block.points[i], EmbStitchType::Normal));
  }
  design->SetType(type);
  return design;
}

// A row of stitches 20 apart starting at (x, y), n points.
inline std::vector<PointI> Row(int x, int y, int n) {
  // Row(0, 0, 3) gives (0, 0), (20, 0), (40, 0); an n of zero or less gives an empty list.
  std::vector<PointI> points;
  for (int i = 0; i < n; ++i) points.push_back({x + 20 * i, y});
  return points;
}

inline std::vector<PointI> Positions(const IEmbSubDesign& design) {
  std::vector<PointI> out;
  design.VisitStitches([&out](const CEmbStitch& s, unsigned, unsigned) {
    out.push_back(s.position);
    return IEmbSubDesign::VisitContinuation::Continue;
  });
  return out;
}

// Returns copies, so the list stays usable after the design has changed or gone.
inline std::vector<CEmbStitch> Stitches(const IEmbSubDesign& design) {
  std::vector<CEmbStitch> out;
  design.VisitStitches([&out](const CEmbStitch& s, unsigned, unsigned) {
    out.push_back(s);
    return IEmbSubDesign::VisitContinuation::Continue;
  });
  return out;
}

inline std::vector<std::string> Codes(const IEmbSubDesign& design) {
  std::vector<std::string> out;
  for (std::uint64_t i = 0; i < design.GetColourCount(); ++i)
    out.push_back(design.GetColour(i).serialNumber);
  return out;
}

// A bead decoration of single beads at the points, stitched as centre crosses.
inline std::unique_ptr<IEmbSubDesign> Decoration(const std::vector<PointI>& beads) {
  auto params = std::make_shared<Zr4::RecreationParams::CEmbBeadParam>();
  for (const PointI& p : beads) {
    Zr4::RecreationParams::BeadsElement bead;
    bead.type = 0;
    bead.point = {static_cast<float>(p.x), static_cast<float>(p.y)};
    params->elements.push_back(bead);
  }
  params->thread = Thread("bead");
  auto design = StitchCreation::Beads::StitchesForBeads(*params, false, {});
  // These parameters make the design a decoration to the export; bead stitches and the Beads type
  // without them yield no placement stitches.
  design->SetRecreationParams(params);
  return design;
}

}  // namespace KyvSoftware::StitchExportTesting
