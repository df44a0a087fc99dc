/*
 * Writes the stitches that connect the end of a sub-design to the start of the next object. A join
 * first looks at how the design ends: a pending colour change or stop is taken off and put back at
 * the new start, and otherwise the distance decides between a trimmed gap and a plain connection.
 * The steps share one settings record, and they may consume the object's leading colour change and
 * its thread together, so that the caller does not add them again. Tie-offs are built from the
 * design's last stitch, which makes the order of additions matter.
 */
#include "designobjects/driver/ObjectGaps.h"

#include <typeinfo>
#include <utility>

#include "designobjects/driver/PlannedSubDesign.h"
#include "maths/PlanarGeometry.h"
#include "maths/Rounding.h"
#include "zr4/emb/ColourEffects.h"

namespace ShapeListObjects {

using KyvSoftware::Maths::DistanceBetween2Points;
using KyvSoftware::Maths::RoundHalfAwayFromZero;
using KyvSoftware::Zr4::EmbStitchType;

namespace {

// State of one join. The two "after" flags are taken before the design is touched, while placing
// the object's own colour updates afterColour and feltingNeedle, so later steps see the new
// thread.
struct ProcessGapSettings {
  PointI start;
  bool ties;
  double tieLength;
  bool afterStop;    // the design ended with a stop when the join began
  bool afterColour;  // ... with a colour change, or one was placed at start
  bool feltingNeedle;  // the thread the next object sews with is a felting needle's
};

bool IsFeltingNeedle(const CEmbThread* thread) {
  if (thread == nullptr) return false;
  const auto& effect = thread->colourEffect;
  return effect != nullptr && effect->Type() == KyvSoftware::Zr4::CE_FeltingNeedle::kType;
}

bool UsesFeltingNeedle(const ProcessGapSettings& settings) { return settings.feltingNeedle; }

void EraseFront(std::vector<CEmbStitch>& stitches) { stitches.erase(stitches.begin()); }
// Moves the range's start only; the cached stitches stay as they are. Like the vector form, it
// needs a non-empty list.
void EraseFront(StitchesOfCache& stitches) { ++stitches.first; }

template <class Stitches>
bool StartsWith(const Stitches& stitches, EmbStitchType type) {
  return !stitches.empty() && stitches.front().type == type;
}

// The object opens with a colour change of its own and brings its thread.
template <class Stitches>
bool OpensWithOwnColour(const Stitches& stitches,
                        const std::vector<CEmbThread>& threads) {
  return StartsWith(stitches, EmbStitchType::ColourChange) && !threads.empty();
}

// Needs at least one colour in the design; it is called only where a colour change was found at or
// just before the design's end.
CEmbThread LastPaletteThread(const IEmbSubDesign& design) {
  return design.GetColour(design.GetColourCount() - 1);
}

// Places the object's own leading colour change at start and takes it off the object.
template <class Stitches>
void PlaceOwnColour(IEmbSubDesign& design, ProcessGapSettings& settings, Stitches& stitches,
                    std::vector<CEmbThread>& threads) {
  // The thread is used before it is erased, and stitch and thread go together so that the
  // remaining colour changes still match the remaining threads in order.
  design.AddColourStitch(threads.front(), settings.start);
  settings.feltingNeedle = IsFeltingNeedle(&threads.front());
  EraseFront(stitches);
  threads.erase(threads.begin());
  settings.afterColour = true;
}

// A tie from the design's last stitch toward the first of the stitches at least the tie
// length away from `from`.
template <class Stitches>
void TieToward(IEmbSubDesign& design, const Stitches& stitches, const PointI& from,
               double tieLength) {
  // Stitches too close to give the tie a full length are passed over; if none is far enough away,
  // no tie is added.
  for (const CEmbStitch& stitch : stitches) {
    if (DistanceBetween2Points(from, stitch.position) >= tieLength) {
      AddDirectionalTieOff(design, stitch.position, tieLength);
      return;
    }
  }
}

// Clearing the list keeps the caller from emitting the same stitches a second time.
void EmitHeldBack(IEmbSubDesign& design, std::vector<CEmbStitch>& heldBack) {
  for (CEmbStitch& stitch : heldBack) design.AddStitch(std::move(stitch));
  heldBack.clear();
}

// A pending change already at the start stays put unless the object opens with a colour change. If
// the object brings its own thread, the pending change is dropped in favour of it, since nothing
// was sewn with the pending one; otherwise the same thread is added again at the start.
template <class Stitches>
void ProcessGap_AfterColourChange(IEmbSubDesign& design, ProcessGapSettings& settings, Stitches& stitches,
                                  std::vector<CEmbThread>& threads) {
  const auto last = LastStitch(design);
  if (!last.has_value()) return;
  const bool ownColour = OpensWithOwnColour(stitches, threads);
  if (last->position == settings.start && !StartsWith(stitches, EmbStitchType::ColourChange)) {
    return;
  }
  // Copied before the pop, because the colour change is added again with this thread.
  const CEmbThread pending = LastPaletteThread(design);
  design.PopLastStitch();
  if (ownColour) {
    PlaceOwnColour(design, settings, stitches, threads);
  } else {
    design.AddColourStitch(pending, settings.start);
  }
}

void ProcessGap_AfterStop(IEmbSubDesign& design, ProcessGapSettings& settings) {
  CEmbStitch stop = *LastStitch(design);
  // The stop comes off first so that the tie and trim attach to the stitch before it; it goes back
  // on last.
  design.PopLastStitch();
  // A stop copies the stitch before it, so there normally is one.
  // Without one, the empty value reads as a normal stitch and nothing is tied off.
  const auto before = LastStitch(design);
  const EmbStitchType beforeType = before->type;
  if (beforeType == EmbStitchType::ColourChange && before->position != settings.start) {
    const CEmbThread thread = LastPaletteThread(design);
    design.PopLastStitch();
    design.AddColourStitch(thread, settings.start);
  }
  // Any move trims here, whatever the trim length. With a normal stitch and a stop at (0,0) and a
  // start at (50,0), the design gets the tie-off if one is possible, a trim at (0,0), a normal
  // stitch at (50,0) and the stop at (50,0).
  if (settings.start != stop.position) {
    if (beforeType != EmbStitchType::ColourChange && beforeType != EmbStitchType::Trim &&
        !UsesFeltingNeedle(settings)) {
      AddTieAndTrim(design, settings.ties, settings.tieLength, true);
    }
    CEmbStitch jump = stop;
    jump.position = settings.start;
    jump.type = EmbStitchType::Normal;
    design.AddStitch(std::move(jump));
    stop.position = settings.start;
  }
  design.AddStitch(std::move(stop));
}

template <class Stitches>
void ProgressGap_IncludeTies_AfterStopOrColour(IEmbSubDesign& design,
                                                const ProcessGapSettings& settings,
                                                const Stitches& stitches) {
  const auto last = LastStitch(design);
  if (!last.has_value() || UsesFeltingNeedle(settings)) return;
  // Without a stop, an object opening with a colour change or trim gets no tie-in, as its sewing
  // has not begun yet at that point.
  if (!settings.afterStop && (StartsWith(stitches, EmbStitchType::ColourChange) ||
                              StartsWith(stitches, EmbStitchType::Trim))) {
    return;
  }
  TieToward(design, stitches, last->position, settings.tieLength);
}

// Order of output: tie-off and trim at the old end, the held-back stitches, the move to the start,
// then the tie-in.
template <class Stitches>
void ProcessGap_MainCase_LargeGap(IEmbSubDesign& design, ProcessGapSettings& settings, Stitches& stitches,
                                  std::vector<CEmbThread>& threads,
                                  std::vector<CEmbStitch>& heldBack) {
  if (!UsesFeltingNeedle(settings)) {
    // An object that opens with its own trim or colour change gets the tie-off but no additional
    // trim.
    const bool trim = !StartsWith(stitches, EmbStitchType::Trim) &&
                      !StartsWith(stitches, EmbStitchType::ColourChange);
    AddTieAndTrim(design, settings.ties, settings.tieLength, trim);
  }
  EmitHeldBack(design, heldBack);
  if (OpensWithOwnColour(stitches, threads)) {
    PlaceOwnColour(design, settings, stitches, threads);
  } else {
    design.AddStitch(CEmbStitch(settings.start, EmbStitchType::Normal));
  }
  // Asked again because placing the object's colour may have changed the thread: the first check
  // concerns the thread being left, this one the thread about to sew.
  if (!UsesFeltingNeedle(settings) && settings.ties) {
    TieToward(design, stitches, settings.start, settings.tieLength);
  }
}

template <class Stitches>
void ProcessGap_MainCase_SmallGap(IEmbSubDesign& design, ProcessGapSettings& settings, Stitches& stitches,
                                  std::vector<CEmbThread>& threads,
                                  std::vector<CEmbStitch>& heldBack) {
  // Without a colour of its own the object is reached by one normal stitch, copied from the last
  // one with its position and type replaced; held-back stitches keep waiting.
  if (!OpensWithOwnColour(stitches, threads)) {
    auto last = LastStitch(design);
    if (last.has_value() && last->position != settings.start) {
      last->position = settings.start;
      last->type = EmbStitchType::Normal;
      design.AddStitch(std::move(*last));
    }
    return;
  }
  // The thread is about to change, so it is tied off at the old end, but the short gap gets no
  // trim.
  if (!UsesFeltingNeedle(settings) && settings.ties) {
    AddTieAndTrim(design, true, settings.tieLength, false);
  }
  EmitHeldBack(design, heldBack);
  PlaceOwnColour(design, settings, stitches, threads);
}

}  // namespace

KyvSoftware::optional<CEmbStitch> LastStitch(const IEmbSubDesign& design) {
  KyvSoftware::optional<CEmbStitch> last;
  // A join asks for it several times an object: a plain design answers from its list.
  if (typeid(design) == typeid(KyvSoftware::Zr4::CEmbSubDesign)) {
    const auto& stitches = static_cast<const KyvSoftware::Zr4::CEmbSubDesign&>(design).Stitches();
    if (!stitches.empty()) last = stitches.back();
    return last;
  }
  if (typeid(design) == typeid(PlannedSubDesign)) return static_cast<const PlannedSubDesign&>(design).LastStitch();
  // Visits from the end backwards and stops at once, so only the last stitch is seen.
  design.VisitStitchesR([&last](const CEmbStitch& stitch, unsigned, unsigned) {
    last = stitch;
    return IEmbSubDesign::VisitContinuation::Stop;
  });
  return last;
}

namespace {

template <class Stitches>
void ProcessGapOf(IEmbSubDesign& design, const PointI& start, Stitches& stitches, std::vector<CEmbThread>& threads,
                  const CEmbThread* previousThread, std::vector<CEmbStitch>& heldBack,
                  const bool& ties, const int& trimLength, const double& tieLength) {
  const auto last = LastStitch(design);
  // Only this copy of start is used: the caller's may lie in the object's stitches, whose
  // front the steps may remove.
  ProcessGapSettings settings{start,
                              ties,
                              tieLength,
                              last.has_value() && last->type == EmbStitchType::Stop,
                              last.has_value() && last->type == EmbStitchType::ColourChange,
                              IsFeltingNeedle(previousThread)};
  // From here on previousThread is not read, so it may point into the design's palette while these
  // steps change that palette.
  if (settings.afterColour) ProcessGap_AfterColourChange(design, settings, stitches, threads);
  if (settings.afterStop) ProcessGap_AfterStop(design, settings);
  // With ties on, the join ends after the tie-in. With ties off, the steps above have already
  // brought the design's end to the start, so the equality check below finishes the join.
  if (settings.ties && (settings.afterStop || settings.afterColour)) {
    ProgressGap_IncludeTies_AfterStopOrColour(design, settings, stitches);
    return;
  }
  // An empty design counts as ending at the origin.
  const PointI end = LastStitch(design)->position;
  if (end == settings.start) {
    // No gap to bridge, but the old thread is tied off before the object's colour change, which
    // stays in the object's stitches for the caller.
    if (!UsesFeltingNeedle(settings) && StartsWith(stitches, EmbStitchType::ColourChange)) {
      AddTieAndTrim(design, ties, tieLength, false);
    }
    return;
  }
  // A gap of exactly the trim length is trimmed: with trimLength 10, a distance of 10 takes the
  // large case and 9.9 the small one.
  if (DistanceBetween2Points(settings.start, end) >= trimLength) {
    ProcessGap_MainCase_LargeGap(design, settings, stitches, threads, heldBack);
  } else {
    ProcessGap_MainCase_SmallGap(design, settings, stitches, threads, heldBack);
  }
}

}  // namespace

void ProcessGapBeforeCurrentObject(IEmbSubDesign& design, const PointI& start,
                                   std::vector<CEmbStitch>& stitches,
                                   std::vector<CEmbThread>& threads,
                                   const KyvSoftware::optional<CEmbThread>& previousThread,
                                   std::vector<CEmbStitch>& heldBack, const bool& ties,
                                   const int& trimLength, const double& tieLength) {
  ProcessGapOf(design, start, stitches, threads, previousThread ? &*previousThread : nullptr, heldBack, ties,
               trimLength, tieLength);
}

void ProcessGapBeforeCurrentObject(IEmbSubDesign& design, const PointI& start, StitchesOfCache& stitches,
                                   std::vector<CEmbThread>& threads, const CEmbThread* previousThread,
                                   std::vector<CEmbStitch>& heldBack, const bool& ties,
                                   const int& trimLength, const double& tieLength) {
  ProcessGapOf(design, start, stitches, threads, previousThread, heldBack, ties, trimLength, tieLength);
}

bool AddTieAndTrim(IEmbSubDesign& design, bool ties, double tieLength, bool trim) {
  const auto last = LastStitch(design);
  if (!last.has_value()) return false;
  if ((!ties && !trim) || last->type == EmbStitchType::ColourChange ||
      last->type == EmbStitchType::Trim) {
    return true;
  }
  if (ties) {
    // The first stitch is left out: a design opens with its colour change.
    KyvSoftware::optional<PointI> target;
    // Searches backwards for a stitch far enough away, so the tie runs back over the thread's
    // recent path. The target is only recorded here, and the design is changed after the visit has
    // ended.
    design.VisitStitchesR([&](const CEmbStitch& stitch, unsigned index, unsigned) {
      if (index == 0) return IEmbSubDesign::VisitContinuation::Stop;
      if (DistanceBetween2Points(stitch.position, last->position) >= tieLength) {
        target = stitch.position;
        return IEmbSubDesign::VisitContinuation::Stop;
      }
      return IEmbSubDesign::VisitContinuation::Continue;
    });
    if (target.has_value()) AddDirectionalTieOff(design, *target, tieLength);
  }
  if (trim) {
    // Copied from the stitch read before the tie-off; the tie-off returns to that same position,
    // so the trim lies at the needle.
    CEmbStitch trimStitch = *last;
    trimStitch.type = EmbStitchType::Trim;
    design.AddStitch(std::move(trimStitch));
  }
  return true;
}

namespace {

// The tie-off's three steps toward target, as offsets from where it starts.
void TieOffOffsets(const PointI& from, const PointI& target, double length, PointI (&offsets)[3]) {
  // The two points must differ, or d is zero; both callers check this first. From (0,0) toward
  // (30,40) with length 10, d is 50 and the offsets are (6,8), (2,2) and (5,6), the halves 1.5 and
  // 4.5 being rounded up. The length is not limited by d, so a nearer target is overshot.
  const double d = DistanceBetween2Points(from, target);
  const double dx = static_cast<double>(target.x) - from.x;
  const double dy = static_cast<double>(target.y) - from.y;
  const double factors[3] = {1.0, 0.25, 0.75};
  for (int i = 0; i < 3; ++i) {
    offsets[i] = {RoundHalfAwayFromZero(factors[i] * length * dx / d),
                  RoundHalfAwayFromZero(factors[i] * length * dy / d)};
  }
}

void AddTieOffStitches(IEmbSubDesign& out, const CEmbStitch& anchor, const PointI (&offsets)[3]) {
  // Offsets count from the anchor, not from the previous stitch, and the closing zero offset
  // brings the needle back to it.
  for (const PointI& offset : {offsets[0], offsets[1], offsets[2], PointI{0, 0}}) {
    CEmbStitch stitch = anchor;
    stitch.position = {anchor.position.x + offset.x, anchor.position.y + offset.y};
    // The anchor may be a colour change or a stop, whose type must not be repeated in the tie.
    stitch.type = EmbStitchType::Normal;
    out.AddStitch(std::move(stitch));
  }
}

}  // namespace

// The anchor and offsets are fixed when the function is made and held by value, so it can run
// later or on another design without reading this one again. An empty result must be tested before
// calling, as calling it throws std::bad_function_call.
std::function<void(IEmbSubDesign&)> MakeAddDirectionalTieOffFunc(const IEmbSubDesign* design,
                                                                 PointI target, double length) {
  if (design == nullptr) return {};
  const auto last = LastStitch(*design);
  if (!last.has_value() || last->position == target) return {};
  PointI offsets[3];
  TieOffOffsets(last->position, target, length, offsets);
  return [anchor = *last, offsets0 = offsets[0], offsets1 = offsets[1],
          offsets2 = offsets[2]](IEmbSubDesign& out) {
    AddTieOffStitches(out, anchor, {offsets0, offsets1, offsets2});
  };
}

bool AddDirectionalTieOff(IEmbSubDesign& design, PointI target, double length) {
  // A copy, so the anchor stays valid while stitches are added to the design.
  const auto last = LastStitch(design);
  if (!last.has_value() || last->position == target) return false;
  PointI offsets[3];
  TieOffOffsets(last->position, target, length, offsets);
  AddTieOffStitches(design, *last, offsets);
  return true;
}

}  // namespace ShapeListObjects
