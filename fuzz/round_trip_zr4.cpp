// Zr4 files read into the design model: what loads must save, and what we saved must load
// back with the same stitches where they were, the same colour changes, stops and trims,
// and the same threads' colours. The file keeps no colour block without stitch data ahead
// of another block, and the model writes no applique whose record it cannot write: those
// are left out of the first comparison. From the second save on all must come back.
#include <cstdint>
#include <cstdlib>
#include <tuple>
#include <vector>

#include "zr4/emb/EmbIO.h"

using namespace KyvSoftware;
using namespace KyvSoftware::Zr4;

namespace {

using Stitched = std::tuple<int, int, int, std::uint32_t>;  // type, x, y, thread colour

// With blocks, a colour change that opens nothing before the next one is left out.
std::vector<Stitched> Stitches(const Zr4DesignData& design, bool blocks) {
  std::vector<Stitched> out;
  for (const auto& sub : design.subDesigns) {
    if (!sub) continue;
    std::uint64_t colour = 0;
    sub->VisitStitches([&](const CEmbStitch& s, unsigned, unsigned) {
      std::uint32_t rgb = 0;
      if (s.type == EmbStitchType::ColourChange) {
        const CEmbThread thread = sub->GetColour(colour++);
        rgb = thread.colours.empty() ? 0 : thread.colours.front().colour;
      }
      if (!blocks || s.type != EmbStitchType::Applique) {
        const int type = static_cast<int>(s.type);
        if (blocks && type == static_cast<int>(EmbStitchType::ColourChange) && !out.empty() &&
            std::get<0>(out.back()) == type)
          out.pop_back();
        out.emplace_back(type, s.position.x, s.position.y, rgb);
      }
      return IEmbSubDesign::VisitContinuation::Continue;
    });
  }
  return out;
}

std::vector<std::uint8_t> Saved(const Zr4DesignData& design) {
  std::vector<std::uint8_t> out;
  if (EmbIO::Save(out, design) != 1) std::abort();  // a design that loaded could not be saved
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> bytes(data, data + size);
  Zr4DesignData first;
  const int status = EmbIO::Load(bytes, first);
  if (status != 1 && status != 2) return 0;
  Zr4DesignData second;
  if (EmbIO::Load(Saved(first), second) != 1) std::abort();
  if (Stitches(second, true) != Stitches(first, true)) std::abort();
  Zr4DesignData third;
  if (EmbIO::Load(Saved(second), third) != 1) std::abort();
  if (Stitches(third, false) != Stitches(second, false)) std::abort();
  return 0;
}
