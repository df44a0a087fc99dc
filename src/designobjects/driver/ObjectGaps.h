#pragma once
// Joining one design object's stitches to the next in the final sub-design: a pending
// colour change or stop moves to the next object's start, the thread is tied off before
// a trim, a long gap gets a trim and a jump and a short one a single stitch, and the
// thread is tied in again at the new start. No tie, tie-in or trim is added while a
// felting-needle thread is in use. Everything is written straight into the sub-design.
#include <cstddef>
#include <functional>
#include <vector>

#include "fundamentals/CommonTypes.h"
#include "fundamentals/Optional.h"
#include "zr4/emb/EmbStitch.h"
#include "zr4/emb/EmbSubDesign.h"
#include "zr4/emb/EmbThread.h"

namespace ShapeListObjects {

using KyvSoftware::CommonTypes::PointI;
using KyvSoftware::Zr4::CEmbStitch;
using KyvSoftware::Zr4::CEmbThread;
using KyvSoftware::Zr4::IEmbSubDesign;

// A copy of the last stitch; empty (holding a normal stitch at the origin, both flags
// set) for a sub-design without stitches.
KyvSoftware::optional<CEmbStitch> LastStitch(const IEmbSubDesign& design);

// Joins the design's end to the next object, which starts at start with the given
// cached stitches and threads (colour changes and threads correspond in order). When
// the object's own leading colour change is placed here, its first stitch and thread
// are removed from the vectors. previousThread is the thread in use (the design's last
// palette thread); heldBack, stitches waiting to be emitted, is emitted and emptied
// when the join trims or changes colour. Gaps of at least trimLength are trimmed.
void ProcessGapBeforeCurrentObject(IEmbSubDesign& design, const PointI& start,
                                   std::vector<CEmbStitch>& stitches,
                                   std::vector<CEmbThread>& threads,
                                   const KyvSoftware::optional<CEmbThread>& previousThread,
                                   std::vector<CEmbStitch>& heldBack, const bool& ties,
                                   const int& trimLength, const double& tieLength);

// The same over the stitches of an object's cache, read in place: the first is passed
// over rather than removed.
struct StitchesOfCache {
  const CEmbStitch* first = nullptr;
  const CEmbStitch* last = nullptr;
  bool empty() const { return first == last; }
  std::size_t size() const { return static_cast<std::size_t>(last - first); }
  const CEmbStitch& front() const { return *first; }
  const CEmbStitch& back() const { return *(last - 1); }
  const CEmbStitch* begin() const { return first; }
  const CEmbStitch* end() const { return last; }
};
// Each stitch handed to add, each colour change's place to addColour; a normal stitch at
// the needle is left out.
template <class Add, class AddColour>
void AddEachStitch(const StitchesOfCache& stitches, PointI& needle, const Add& add, const AddColour& addColour) {
  using KyvSoftware::Zr4::EmbStitchType;
  for (const CEmbStitch& stitch : stitches) {
    const PointI at = stitch.position;
    switch (stitch.type) {
      case EmbStitchType::Normal:
        if (at != needle) add(stitch);
        needle = at;
        break;
      case EmbStitchType::ColourChange:
        addColour(at);
        needle = at;
        break;
      case EmbStitchType::Stop:
      case EmbStitchType::Trim:
        add(stitch);
        needle = at;
        break;
      default: add(stitch); break;
    }
  }
}

// The thread in use is read in place (null for none) before the join changes the design.
void ProcessGapBeforeCurrentObject(IEmbSubDesign& design, const PointI& start, StitchesOfCache& stitches,
                                   std::vector<CEmbThread>& threads, const CEmbThread* previousThread,
                                   std::vector<CEmbStitch>& heldBack, const bool& ties,
                                   const int& trimLength, const double& tieLength);

// With ties, a tie-off toward the newest earlier stitch at least tieLength away (none
// when there is none); with trim, then a trim at the last stitch. Nothing after a colour
// change or a trim. False only for a design without stitches.
bool AddTieAndTrim(IEmbSubDesign& design, bool ties, double tieLength, bool trim);

// Four normal stitches from the design's last stitch L: length toward target, back to a
// quarter, out to three quarters, and on L again; copies of L. Empty when there is no
// design, no stitch, or L lies on target.
std::function<void(IEmbSubDesign&)> MakeAddDirectionalTieOffFunc(const IEmbSubDesign* design,
                                                                 PointI target, double length);
// The same four stitches added to the design at once; false, nothing added, where the
// function would be empty.
bool AddDirectionalTieOff(IEmbSubDesign& design, PointI target, double length);

}  // namespace ShapeListObjects
