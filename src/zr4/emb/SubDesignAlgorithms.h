#pragma once
// Work on sub-designs through their interface: the last stitch, needle points and split
// travel stitches while generating, bounds, transforming, removing redundant colour
// changes, copying and merging. Errors are those of the sub-design operations.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "fundamentals/CommonTypes.h"
#include "fundamentals/Optional.h"
#include "maths/AffineTransform.h"
#include "zr4/emb/EmbStitch.h"
#include "zr4/emb/EmbSubDesign.h"

namespace KyvSoftware::Zr4 {

enum class EGetBounds : int {
  Stitches = 0,            // every stitch but appliques
  StitchesAndAppliques = 1,  // the same plus the outlines of the applique payloads
};

// Starts from the empty rectangle (536870911, 536870911, -536870912, -536870912), which a
// sub-design without counted stitches returns unchanged.
CommonTypes::RectI GetBounds(const IEmbSubDesign& design, EGetBounds which);

namespace Private {

// Appends to out, from the last stitch of out, stitches along from -> to no longer than
// maxLength: copies of that stitch (payload cloned) of middleType, the last of lastType.
// Nothing when from equals to or out is empty. points, when given, receives the points.
void AddSplitStitches(PointI from, PointI to, EmbStitchType middleType, EmbStitchType lastType,
                      double maxLength, std::vector<CEmbStitch>& out,
                      std::vector<PointI>* points = nullptr);

}  // namespace Private

namespace StitchAlgorithms {

// How MergeMultipleDesigns treats the alignment sub-designs (kinds 1 and 2).
enum class AlignmentBehaviour : int {
  LeaveOut = 0,
  Keep = 1,
  KeepAndMerge = 2,  // kept, then merged with the ordinary result into one
};

// A copy (payload cloned) of the last stitch; none for a sub-design without stitches.
optional<CEmbStitch> LastStitch(const IEmbSubDesign& design);

// Appends {point, normal, flag, visible} with a clone of the last stitch's payload, unless
// the sub-design is empty or skipSame and point is the last stitch's position. Mind the
// order: visible comes before flag.
void AddNeedlePoint(const PointI& point, IEmbSubDesign& design, bool skipSame, bool visible,
                    bool flag);

// Travels from the last stitch to target in stitches no longer than maxLength. Nothing for
// an empty sub-design or a target at the last stitch.
void StitchOutPut(const PointI& target, EmbStitchType middleType, EmbStitchType lastType,
                  double maxLength, IEmbSubDesign& design);

// Maps every stitch (rounded half away from zero) and payload; model recreation
// parameters are replaced by a transformed clone.
void Transform(IEmbSubDesign& design, const Maths::AffineTransform& t);

// Drops every colour change directly followed by another, with its colour. True when one
// was dropped.
bool RemoveRedundantColours(IEmbSubDesign& design);

// Copies the sub-design's threads, in palette order, to out; answers out past the last.
template <class OutputIterator>
OutputIterator GrabColours(const IEmbSubDesign& design, OutputIterator out) {
  const std::uint64_t count = design.GetColourCount();
  for (std::uint64_t i = 0; i < count; ++i) *out++ = design.GetColour(i);
  return out;
}

void VisitAllStitches(const IEmbSubDesign& design,
                      const std::function<void(const CEmbStitch&, unsigned, unsigned)>& visit);

// Calls function(payload, stitch index, colour index) for every stitch of the type whose
// payload is a Payload; never stops the visit.
template <class Payload, class Function>
void ForEachSpecialCommand(const IEmbSubDesign& design, EmbStitchType type, Function&& function) {
  design.VisitStitches([&](const CEmbStitch& stitch, unsigned index, unsigned colour) {
    if (stitch.type == type)
      if (const auto* payload = dynamic_cast<const Payload*>(stitch.payload.get())) function(*payload, index, colour);
    return IEmbSubDesign::VisitContinuation::Continue;
  });
}

// Replaces the destination's texts by the source's, line breaks made U+2028.
void CopyTexts(const IEmbSubDesign& source, IEmbSubDesign& destination);

// Makes destination a copy of source in texts (when asked), stitches, colours, parameters
// (shared) and kind; the group id stays.
void Copy(const IEmbSubDesign& source, IEmbSubDesign& destination, bool copyTexts);
// The same for a source that its caller drops afterwards: its stitches may be moved over
// rather than copied, and it is left in no particular state.
void CopyMoving(IEmbSubDesign& source, IEmbSubDesign& destination, bool copyTexts);

// Appends source to destination: texts joined by a line feed (when asked), bead elements
// joined when both carry bead parameters, other parameters dropped, trailing colour
// changes of the destination removed. An empty destination becomes a copy of source.
void MergeDesign(IEmbSubDesign& destination, const IEmbSubDesign& source, bool mergeTexts);
// The same for a source that its caller drops afterwards (see CopyMoving).
void MergeDesignMoving(IEmbSubDesign& destination, IEmbSubDesign& source, bool mergeTexts);

// Merges into at most four new sub-designs: leading alignment, ordinary, beads and
// trailing alignment, in that order, leaving out those without stitches. Without
// separateKinds everything goes into one ordinary sub-design in kind order 1, 0, 3, 2.
std::vector<std::shared_ptr<IEmbSubDesign>> MergeMultipleDesigns(
    const std::vector<std::shared_ptr<IEmbSubDesign>>& designs, bool mergeTexts,
    bool separateKinds, AlignmentBehaviour behaviour);

}  // namespace StitchAlgorithms

}  // namespace KyvSoftware::Zr4
