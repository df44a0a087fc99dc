/*
 * Splits long runs between neighbouring normal stitches in an object's stitch buffer into steps of
 * the needle length, then refills the same buffer with the old threads and the longer stitch list.
 */
#include <vector>

#include "designobjects/base/MyObject.h"
#include "maths/PlanarGeometry.h"
#include "maths/Rounding.h"

namespace ShapeListObjects {

using KyvSoftware::Maths::RoundHalfAwayFromZero;
using KyvSoftware::Zr4::EmbStitchType;

void ApplyFeltingNeedleProcessing(const MyObject& object, int needleLength) {
  // A step below one unit would never advance along a segment.
  if (needleLength < 1) return;
  const double a = needleLength;

  LockedStitchBuffer buffer = object.GetStitchBuffer();
  // The null call supplies the count that sizes the vector for the second call; both lists are
  // copied out because the buffer is cleared before refilling.
  std::vector<CEmbStitch> stitches(buffer->GetStitches(nullptr, UINT32_MAX));
  buffer->GetStitches(stitches.data(), static_cast<std::uint32_t>(stitches.size()));
  std::vector<CEmbThread> threads(buffer->GetColours(nullptr, UINT32_MAX));
  buffer->GetColours(threads.data(), static_cast<std::uint32_t>(threads.size()));

  std::vector<CEmbStitch> rewritten;
  rewritten.reserve(stitches.size());
  const PointI* previousPlain = nullptr;
  for (const CEmbStitch& stitch : stitches) {
    const bool plain = stitch.type == EmbStitchType::Normal;
    if (plain && previousPlain != nullptr) {
      const PointI from = *previousPlain;
      const PointI to = stitch.position;
      const double g = KyvSoftware::Maths::DistanceBetween2Points(from, to);
      if (g + 1 > 2 * a) {
        // The last piece absorbs the remainder instead of leaving a short stitch: with a = 10 and
        // g = 25 only t = 10 gets a point, giving pieces of 10 and 15.
        for (double t = a; g + 1 > t + a; t += a) {
          const PointI p{RoundHalfAwayFromZero(from.x + (double(to.x) - from.x) * t / g),
                         RoundHalfAwayFromZero(from.y + (double(to.y) - from.y) * t / g)};
          rewritten.emplace_back(p, EmbStitchType::Normal, true, true);
        }
      }
    }
    // Any other stitch type breaks the chain, so the move after a trim or colour change is not
    // split.
    previousPlain = plain ? &stitch.position : nullptr;
    rewritten.push_back(stitch);
  }

  buffer->Clear();
  for (const CEmbThread& thread : threads) buffer->Add(thread);
  for (const CEmbStitch& stitch : rewritten) buffer->Add(stitch);
}

}  // namespace ShapeListObjects
