/*
 * Measures, moves, copies, tidies and joins sub-designs. The work goes through the calls of
 * IEmbSubDesign, but where the exact type is CEmbSubDesign several functions read its stitch list
 * in place, or take it out and put it back, and the passes for bounds and transforms then run on
 * several cores. Copying and merging both hand the stitches to AppendStitches, and
 * MergeMultipleDesigns builds on MergeDesign. Threads are kept apart from the stitches and matched
 * to the colour changes by order, so the two must be added and removed together. Recreation
 * parameters may be shared, so they are replaced by changed copies, not edited.
 */
#include "zr4/emb/SubDesignAlgorithms.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <typeinfo>
#include <vector>

#include "fundamentals/LargePages.h"
#include "fundamentals/TextEncoding.h"
#include "fundamentals/WorkPool.h"
#include "maths/LinePoints.h"
#include "zr4/emb/AppliqueData.h"
#include "zr4/emb/EmbBeadParam.h"
#include "zr4/emb/EmbRecreationParameters.h"

namespace KyvSoftware::Zr4 {

namespace {

using VC = IEmbSubDesign::VisitContinuation;

// Stands between lines when texts are fetched for copying or joining. IsLineBreak knows it too, so
// a text ending in it gets no further line feed in JoinTexts.
const std::wstring kLineSeparator = L"\u2028";

// Stitches a core takes at a time in the passes over every stitch.
constexpr std::size_t kStitchStretch = 65536;

bool IsColourChange(const CEmbStitch& s) { return s.type == EmbStitchType::ColourChange; }

// Null when the design has no parameters or those of another kind. The pointer owns nothing: it
// lasts only as long as something else holds the parameters.
const RecreationParams::CEmbBeadParam* BeadParams(const IEmbSubDesign& design) {
  return dynamic_cast<const RecreationParams::CEmbBeadParam*>(design.GetRecreationParams().get());
}

// The list moved into a new store of capacity stitches; the memory that the first needed
// stitches will fill is faulted in on the cores first, where moving a large list into it
// would fault in page after page on this thread.
void GrowStitchList(std::vector<CEmbStitch>& stitches, std::size_t capacity, std::size_t needed) {
  std::vector<CEmbStitch> grown;
  // capacity must be at least the size of the list, or the insert below would allocate again and
  // waste the memory just faulted in.
  grown.reserve(capacity);
  FaultInOnCores(grown.data(), std::min(needed, grown.capacity()) * sizeof(CEmbStitch));
  grown.insert(grown.end(), std::make_move_iterator(stitches.begin()), std::make_move_iterator(stitches.end()));
  // Swapped in last, so a failed allocation above leaves the caller's list as it was.
  stitches.swap(grown);
}

// Every source stitch after the destination's; a colour change brings its thread along.
// With movable (the source itself, which its caller drops afterwards) the stitches of a
// plain sub-design are moved over rather than copied, payloads and all.
void AppendStitches(const IEmbSubDesign& source, IEmbSubDesign& destination, CEmbSubDesign* movable = nullptr) {
  // Appending a sub-design to itself would walk the stitches it is adding.
  std::unique_ptr<IEmbSubDesign> snapshot;
  // After a snapshot is taken, from no longer equals movable, so appending a sub-design to itself
  // copies its stitches and takes none away.
  const IEmbSubDesign* from = &source;
  if (from == &destination) {
    snapshot = source.Clone();
    from = snapshot.get();
  }
  // Between plain sub-designs the stitches go over in one list, each colour change with
  // the source's thread as AddColourStitch adds it.
  auto* plainTo = typeid(destination) == typeid(CEmbSubDesign) ? static_cast<CEmbSubDesign*>(&destination) : nullptr;
  // typeid asks for the exact class, as a cast alone would also accept a derived class, whose own
  // handling of stitches the direct list access would bypass.
  const auto* plainFrom = typeid(*from) == typeid(CEmbSubDesign) ? static_cast<const CEmbSubDesign*>(from) : nullptr;
  if (plainTo != nullptr && plainFrom != nullptr) {
    const std::vector<CEmbStitch>& added = plainFrom->Stitches();
    std::vector<CEmbStitch> stitches = plainTo->TakeStitches();
    const bool move = movable == plainFrom && movable != nullptr;
    if (move && stitches.empty()) {
      // Into an empty list the source's own list goes over whole, each colour change made
      // as a new one (without payload) would be, its thread after the destination's.
      std::vector<CEmbStitch> list = movable->TakeStitches();
      // Starts one below zero by unsigned wrap-around, so that ++colour gives 0 at the first
      // colour change, 1 at the second and so on, the index of the matching source thread.
      auto colour = static_cast<unsigned>(-1);
      for (CEmbStitch& s : list) {
        if (!IsColourChange(s)) continue;
        s.payload.reset();
        CEmbThread thread = plainFrom->GetColour(++colour);
        // The list of threads grows by one and the new last place is filled: with 2 threads in the
        // destination the count becomes 3 and the thread goes to index 2.
        const std::uint64_t count = plainTo->GetColourCount();
        plainTo->SetColourCount(count + 1);
        plainTo->SetColour(count, std::move(thread));
      }
      plainTo->PutStitches(std::move(list));
      return;
    }
    // Grown as appending one by one would grow it, so that many small appends stay linear.
    const std::size_t needed = stitches.size() + added.size();
    // Room for 100 with 90 used and 20 to add needs 110 and grows to 200, of which the first 110
    // are faulted in. needed has to be worked out before the source's list is taken, since added
    // refers to that list.
    if (stitches.capacity() < needed) GrowStitchList(stitches, std::max(needed, 2 * stitches.capacity()), needed);
    std::vector<CEmbStitch> taken;
    if (move) taken = movable->TakeStitches();
    // When moving, list and taken are the same vector: list gives the reading view, taken the one
    // that may be moved from. A stitch's s is not used again once it has been moved.
    const std::vector<CEmbStitch>& list = move ? taken : added;
    auto colour = static_cast<unsigned>(-1);
    try {
      for (std::size_t i = 0; i < list.size(); ++i) {
        const CEmbStitch& s = list[i];
        if (!IsColourChange(s)) {
          if (move)
            stitches.push_back(std::move(taken[i]));
          else
            stitches.push_back(s);
          continue;
        }
        // Fetched before the stitch is added: should there be no such thread and GetColour throw,
        // no colour change is left behind without one.
        CEmbThread thread = plainFrom->GetColour(++colour);
        stitches.push_back(CEmbStitch(s.position, EmbStitchType::ColourChange, s.flag, s.visible));
        const std::uint64_t count = plainTo->GetColourCount();
        plainTo->SetColourCount(count + 1);
        plainTo->SetColour(count, std::move(thread));
      }
    } catch (...) {
      // What was appended before the failure stays, as one stitch at a time would leave it.
      plainTo->PutStitches(std::move(stitches));
      throw;
    }
    plainTo->PutStitches(std::move(stitches));
    return;
  }
  // The way for all other types, one virtual call per stitch. For a colour change, the visitor's
  // colour is the index of the thread that it brings in.
  from->VisitStitches([&](const CEmbStitch& s, unsigned, unsigned colour) {
    if (IsColourChange(s))
      destination.AddColourStitch(from->GetColour(colour), s.position, s.flag, s.visible);
    else
      destination.AddStitch(s);
    return VC::Continue;
  });
}

bool IsLineBreak(char32_t c) {
  return c == U'\n' || c == U'\v' || c == U'\f' || c == U'\r' || c == U'\u0085' ||
         c == U'\u2028' || c == U'\u2029';
}

// own, a line feed unless own is empty or already ends in a line break, then added.
std::string JoinTexts(const std::string& own, const std::string& added) {
  // own is decoded so that the test sees a whole last character; U+2028, for one, takes three
  // bytes in UTF-8. "A" and "B" give "A", a line feed and "B", while an empty own gives just "B".
  // added is not looked at, so an empty one still leaves the line feed after "A".
  return Utf8RoundTripProcessor(own,
                                [](std::u32string& text) {
                                  if (!text.empty() && !IsLineBreak(text.back()))
                                    text.push_back(U'\n');
                                }) +
         added;
}

// The place of a kind when designs are sorted for merging into one: leading alignment, everything
// else, beads, trailing alignment. MergeMultipleDesigns returns its separate results in this order
// as well.
int KindRank(EmbSubDesignType kind) {
  switch (kind) {
    case EmbSubDesignType::AlignmentFirst:
      return 0;
    case EmbSubDesignType::Beads:
      return 2;
    case EmbSubDesignType::AlignmentLast:
      return 3;
    default:
      return 1;
  }
}

bool IsAlignment(EmbSubDesignType kind) {
  return kind == EmbSubDesignType::AlignmentFirst || kind == EmbSubDesignType::AlignmentLast;
}

std::shared_ptr<IEmbSubDesign> NewOfKind(EmbSubDesignType kind) {
  auto design = std::make_shared<CEmbSubDesign>();
  design->SetType(kind);
  return design;
}

}  // namespace

CommonTypes::RectI GetBounds(const IEmbSubDesign& design, EGetBounds which) {
  // Turned inside out, so that the first point sets all four sides: (5, 7) gives left and right 5,
  // top and bottom 7. A design in which nothing counts returns this rectangle, with left greater
  // than right.
  CommonTypes::RectI r{0x1FFFFFFF, 0x1FFFFFFF, -0x20000000, -0x20000000};
  // The r here is the parameter, not the rectangle above, which lets each stretch widen a
  // rectangle of its own.
  const auto widen = [which](CommonTypes::RectI& r, const CEmbStitch& s) {
    if (s.type != EmbStitchType::Applique) {
      r.left = std::min(r.left, s.position.x);
      r.top = std::min(r.top, s.position.y);
      r.right = std::max(r.right, s.position.x);
      r.bottom = std::max(r.bottom, s.position.y);
    } else if (which == EGetBounds::StitchesAndAppliques && s.payload) {
      // Appliques count by their outlines only, never by their positions.
      if (const auto* applique = dynamic_cast<const AppliqueData*>(s.payload.get()))
        applique->UpdateBounds(r);
    }
  };
  if (which == EGetBounds::Stitches && typeid(design) == typeid(CEmbSubDesign)) {
    // Least and largest values come out the same in any grouping: stretches on the cores.
    const std::vector<CEmbStitch>& stitches = static_cast<const CEmbSubDesign&>(design).Stitches();
    const std::size_t count = stitches.size();
    // Rounded up to whole stretches: 65536 stitches make 1 part and 65537 make 2. An empty list
    // makes none, and r comes back as it started.
    std::vector<CommonTypes::RectI> parts((count + kStitchStretch - 1) / kStitchStretch, r);
    ForEachStretchOnCores(count, kStitchStretch, [&](std::size_t from, std::size_t to) {
      // Each stretch writes only to its own part, so no lock is needed. The index depends on
      // stretches starting at multiples of kStitchStretch.
      CommonTypes::RectI& part = parts[from / kStitchStretch];
      for (std::size_t i = from; i < to; ++i) widen(part, stitches[i]);
    });
    for (const CommonTypes::RectI& part : parts) {
      r.left = std::min(r.left, part.left);
      r.top = std::min(r.top, part.top);
      r.right = std::max(r.right, part.right);
      r.bottom = std::max(r.bottom, part.bottom);
    }
    return r;
  }
  design.VisitStitches([&](const CEmbStitch& s, unsigned, unsigned) {
    widen(r, s);
    return VC::Continue;
  });
  return r;
}

namespace Private {

// Adds stitches along the line, each with the flag, visibility and payload of the last stitch in
// out. out must hold that model stitch; if it is empty, or from equals to, nothing is added and
// points keeps its old contents.
void AddSplitStitches(PointI from, PointI to, EmbStitchType middleType, EmbStitchType lastType,
                      double maxLength, std::vector<CEmbStitch>& out, std::vector<PointI>* points) {
  if (from == to || out.empty()) return;
  // A copy, not a reference: push_back below may move the vector's storage and leave a reference
  // to out.back() dangling.
  const CEmbStitch model = out.back();
  std::vector<PointI> local;
  std::vector<PointI>& along = points != nullptr ? *points : local;
  along.clear();
  Maths::GetStitchPointsAlongLine(from, to, along, maxLength);
  for (std::size_t i = 0; i < along.size(); ++i) {
    CEmbStitch s = model;  // a fresh clone of the payload each
    s.position = along[i];
    // Only the final point gets lastType. Three points give middleType twice and then lastType; a
    // single point gets lastType at once.
    s.type = i + 1 == along.size() ? lastType : middleType;
    out.push_back(std::move(s));
  }
}

}  // namespace Private

namespace StitchAlgorithms {

// Walks from the end and stops at the first stitch seen, so the cost does not grow with the
// design. The result is a copy, empty for a design without stitches.
optional<CEmbStitch> LastStitch(const IEmbSubDesign& design) {
  optional<CEmbStitch> last;
  design.VisitStitchesR([&](const CEmbStitch& s, unsigned, unsigned) {
    last = s;
    return VC::Stop;
  });
  return last;
}

// Adds one stitch that takes over a clone of the last stitch's payload. A design without stitches
// stays empty, as there is nothing to continue from; skipSame also drops a point equal to the last
// position.
void AddNeedlePoint(const PointI& point, IEmbSubDesign& design, bool skipSame, bool visible,
                    bool flag) {
  const optional<CEmbStitch> last = LastStitch(design);
  if (!last) return;
  if (skipSame && last->position == point) return;
  design.AddStitch(CEmbStitch(point, EmbStitchType::Normal, flag, visible,
                              last->payload ? last->payload->Clone() : nullptr));
}

void StitchOutPut(const PointI& target, EmbStitchType middleType, EmbStitchType lastType,
                  double maxLength, IEmbSubDesign& design) {
  const optional<CEmbStitch> last = LastStitch(design);
  if (!last || last->position == target) return;
  // The last stitch is put in as the model that AddSplitStitches needs. The design already has it,
  // so the loop below starts at 1.
  std::vector<CEmbStitch> stitches{*last};
  Private::AddSplitStitches(last->position, target, middleType, lastType, maxLength, stitches);
  for (std::size_t i = 1; i < stitches.size(); ++i) design.AddStitch(std::move(stitches[i]));
}

// Moves every stitch with its payload first, then swaps in transformed parameters. Both parts are
// needed, because the parameters hold a translation, and for some kinds a rotation, of their own.
void Transform(IEmbSubDesign& design, const Maths::AffineTransform& t) {
  const auto move = [&t](CEmbStitch& s) {
    s.position = Maths::TransformPoint(t, s.position);
    if (s.payload) s.payload->Transform(t);
  };
  if (auto* plain = typeid(design) == typeid(CEmbSubDesign) ? static_cast<CEmbSubDesign*>(&design) : nullptr) {
    // Each stitch alone: the list is cut into stretches for the cores.
    std::vector<CEmbStitch> stitches = plain->TakeStitches();
    try {
      ForEachStretchOnCores(stitches.size(), kStitchStretch, [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) move(stitches[i]);
      });
    } catch (...) {
      // The list goes back even after a failure, so the design keeps its stitches; some of them
      // may have been moved by then.
      plain->PutStitches(std::move(stitches));
      throw;
    }
    plain->PutStitches(std::move(stitches));
  } else {
    design.MutateStitches([&move](CEmbStitch& s, unsigned, unsigned) {
      move(s);
      return MutateDidChange::Yes;
    });
  }
  const IEmbSubDesign::RecreationParamsPtr params = design.GetRecreationParams();
  // Also leaves when there are no parameters, as the cast of a null pointer gives null. Past this
  // line the clone is known to be of a kind that can be transformed.
  if (!dynamic_cast<const RecreationParams::CEmbRecreationParameters*>(params.get())) return;
  // Parameters are shared constants: the transformed clone takes their place.
  std::unique_ptr<libZr4::RecreationParameters> clone = params->Clone();
  static_cast<RecreationParams::CEmbRecreationParameters&>(*clone).Transform(t);
  design.SetRecreationParams(std::move(clone));
}

// Of several colour changes in a row only the last has an effect, so the earlier ones go, each
// with its thread. With changes at stitches 0, 1 and 2 before a normal stitch, 0 and 1 are removed
// and 2 stays. Returns false if there was nothing to remove.
bool RemoveRedundantColours(IEmbSubDesign& design) {
  std::vector<unsigned> stitches;  // from the highest index down
  std::vector<unsigned> colours;
  // False at the start, so a colour change at the very end of the design, with nothing after it,
  // is kept.
  bool nextIsColourChange = false;
  const auto visit = [&](const CEmbStitch& s, unsigned index, unsigned colour) {
    const bool isChange = IsColourChange(s);
    if (isChange && nextIsColourChange) {
      stitches.push_back(index);
      colours.push_back(colour);
    }
    nextIsColourChange = isChange;
  };
  auto* plain = typeid(design) == typeid(CEmbSubDesign) ? static_cast<CEmbSubDesign*>(&design) : nullptr;
  if (plain != nullptr) {
    // The walk back as VisitStitchesR gives it, read in place.
    const std::vector<CEmbStitch>& list = plain->Stitches();
    // The last colour change belongs to the last thread, so the index starts at count - 1 and
    // drops by one after each colour change. With no threads it wraps to a huge value, which the
    // size check further down filters out.
    auto colour = static_cast<unsigned>(plain->GetColourCount() - 1);
    for (std::size_t i = list.size(); i-- > 0;) {
      visit(list[i], static_cast<unsigned>(i), colour);
      if (IsColourChange(list[i])) --colour;
    }
  } else {
    design.VisitStitchesR([&visit](const CEmbStitch& s, unsigned index, unsigned colour) {
      visit(s, index, colour);
      return VC::Continue;
    });
  }
  if (stitches.empty()) return false;
  // RemoveStitchesAt gets its list in ascending order here, hence the reverse iterators; the other
  // branch goes from the highest index down, so that a removal does not shift the indexes still to
  // come.
  if (plain != nullptr) {
    // In one pass rather than a move of the list's tail for each.
    plain->RemoveStitchesAt(std::vector<unsigned>(stitches.rbegin(), stitches.rend()));
  } else {
    for (unsigned index : stitches) design.RemoveStitchesAt(index, 1);
  }

  std::vector<CEmbThread> threads;
  GrabColours(design, std::back_inserter(threads));
  // Erased from the highest index down for the same reason: the lower ones still name the right
  // threads.
  std::sort(colours.begin(), colours.end());
  for (auto it = colours.rbegin(); it != colours.rend(); ++it) {
    // Colours out of step with the colour changes may name no thread.
    if (*it < threads.size()) threads.erase(threads.begin() + *it);
  }
  design.SetColourCount(threads.size());
  for (std::size_t i = 0; i < threads.size(); ++i) design.SetColour(i, std::move(threads[i]));
  return true;
}

// For visitors that want the whole design: they return nothing and so cannot stop the walk early.
void VisitAllStitches(const IEmbSubDesign& design,
                      const std::function<void(const CEmbStitch&, unsigned, unsigned)>& visit) {
  design.VisitStitches([&visit](const CEmbStitch& s, unsigned index, unsigned colour) {
    visit(s, index, colour);
    return VC::Continue;
  });
}

void CopyTexts(const IEmbSubDesign& source, IEmbSubDesign& destination) {
  // Own texts are unset first, so a type that the source lacks does not survive in the
  // destination. Called with one object as both, this would leave no text to copy.
  for (const EmbTextType type : destination.EnumerateTextTypes())
    destination.SetDesignText(type, optional<std::string>());
  for (const EmbTextType type : source.EnumerateTextTypes())
    destination.SetDesignText(type, source.GetDesignText(type, kLineSeparator));
}

namespace {

void CopyImpl(const IEmbSubDesign& source, IEmbSubDesign& destination, bool copyTexts, CEmbSubDesign* movable) {
  // Clearing the destination would otherwise empty the source before it is read.
  if (&source == &destination) return;
  destination.ClearOtherData();
  destination.ClearStitchesAndColours();
  if (copyTexts) CopyTexts(source, destination);
  // Moving takes only the stitches out of the source; its parameters and type are still read from
  // it below. The parameters are then shared by both designs, not cloned.
  AppendStitches(source, destination, movable);
  destination.SetRecreationParams(source.GetRecreationParams());
  destination.SetType(source.GetType());
}

// A plain source whose every colour change has its thread can give its stitches away:
// with fewer threads the copy throws part-way, as it always did, so it is copied.
CEmbSubDesign* Movable(IEmbSubDesign& source) {
  auto* plain = typeid(source) == typeid(CEmbSubDesign) ? static_cast<CEmbSubDesign*>(&source) : nullptr;
  if (plain == nullptr) return nullptr;
  std::uint64_t changes = 0;
  for (const CEmbStitch& s : plain->Stitches()) changes += IsColourChange(s) ? 1 : 0;
  // More threads than colour changes are fine. With 3 changes and 2 threads the result is null and
  // the source keeps its stitches.
  return changes <= plain->GetColourCount() ? plain : nullptr;
}

void MergeImpl(IEmbSubDesign& destination, const IEmbSubDesign& source, bool mergeTexts, CEmbSubDesign* movable);

}  // namespace

void Copy(const IEmbSubDesign& source, IEmbSubDesign& destination, bool copyTexts) {
  CopyImpl(source, destination, copyTexts, nullptr);
}

// A source that Movable accepts loses its stitches to the destination, so the caller should be
// done with it. Copying onto itself passes no movable source and changes nothing.
void CopyMoving(IEmbSubDesign& source, IEmbSubDesign& destination, bool copyTexts) {
  CopyImpl(source, destination, copyTexts, &source == &destination ? nullptr : Movable(source));
}

void MergeDesign(IEmbSubDesign& destination, const IEmbSubDesign& source, bool mergeTexts) {
  MergeImpl(destination, source, mergeTexts, nullptr);
}

void MergeDesignMoving(IEmbSubDesign& destination, IEmbSubDesign& source, bool mergeTexts) {
  MergeImpl(destination, source, mergeTexts, &source == &destination ? nullptr : Movable(source));
}

namespace {

void MergeImpl(IEmbSubDesign& destination, const IEmbSubDesign& source, bool mergeTexts, CEmbSubDesign* movable) {
  if (mergeTexts) {
    for (const EmbTextType type : source.EnumerateTextTypes()) {
      const std::string added = source.GetDesignText(type, kLineSeparator);
      if (!destination.HasTextType(type))
        destination.SetDesignText(type, added);
      else
        destination.SetDesignText(
            type, JoinTexts(destination.GetDesignText(type, kLineSeparator), added));
    }
  }

  bool beadsMerged = false;
  // Borrowed pointers into the current parameters. They are not used after SetRecreationParams
  // below, which may free what they point to.
  const RecreationParams::CEmbBeadParam* ownBeads = BeadParams(destination);
  const RecreationParams::CEmbBeadParam* addedBeads = BeadParams(source);
  if (ownBeads != nullptr && addedBeads != nullptr) {
    auto merged = std::make_shared<RecreationParams::CEmbBeadParam>(*ownBeads);
    // Copied first: the source may share these very parameters.
    const std::vector<RecreationParams::BeadsElement> added = addedBeads->elements;
    merged->elements.insert(merged->elements.end(), added.begin(), added.end());
    destination.SetRecreationParams(std::move(merged));
    beadsMerged = true;
  }

  // Comes after the texts and beads, so a source without stitches still contributes those.
  if (source.GetStitchCount() == 0) return;
  if (destination.GetStitchCount() > 0) {
    // Parameters of one design alone would not describe the joined stitches, so unless both had
    // beads the destination ends up without any.
    if (!beadsMerged) destination.SetRecreationParams(nullptr);
    // A colour change at the end has no stitches of its own and could stand right before one from
    // the source. Stitches N, C joined with C, N thus become N, C, N.
    while (destination.GetStitchCount() > 0 &&
           IsColourChange(destination.GetStitchAt(
               static_cast<unsigned>(destination.GetStitchCount() - 1))))
      destination.PopLastStitch();
    if (destination.GetStitchCount() > 0) {
      AppendStitches(source, destination, movable);
      return;
    }
  }
  // Reached when the destination has no stitches, or had only colour changes. It becomes a full
  // copy: texts, parameters and type are the source's, whatever mergeTexts says.
  CopyImpl(source, destination, true, movable);
}

}  // namespace

// Merges into up to four fresh designs, leaving the given ones unchanged. With separateKinds each
// design goes to the one for its kind; otherwise all go into ordinary. Null entries are passed
// over, and the result may be empty.
std::vector<std::shared_ptr<IEmbSubDesign>> MergeMultipleDesigns(
    const std::vector<std::shared_ptr<IEmbSubDesign>>& designs, bool mergeTexts,
    bool separateKinds, AlignmentBehaviour behaviour) {
  std::shared_ptr<IEmbSubDesign> beads = NewOfKind(EmbSubDesignType::Beads);
  beads->SetRecreationParams(std::make_shared<RecreationParams::CEmbBeadParam>());
  std::shared_ptr<IEmbSubDesign> ordinary = NewOfKind(EmbSubDesignType::Ordinary);
  std::shared_ptr<IEmbSubDesign> leading = NewOfKind(EmbSubDesignType::AlignmentFirst);
  std::shared_ptr<IEmbSubDesign> trailing = NewOfKind(EmbSubDesignType::AlignmentLast);

  const auto skipped = [behaviour](const std::shared_ptr<IEmbSubDesign>& d) {
    return !d || (behaviour == AlignmentBehaviour::LeaveOut && IsAlignment(d->GetType()));
  };
  if (separateKinds) {
    for (const auto& d : designs) {
      if (skipped(d)) continue;
      const EmbSubDesignType kind = d->GetType();
      // Bead parameters decide before the type does, so a design with beads lands in beads even if
      // its type says alignment.
      IEmbSubDesign& into = BeadParams(*d) != nullptr                   ? *beads
                            : kind == EmbSubDesignType::AlignmentFirst ? *leading
                            : kind == EmbSubDesignType::AlignmentLast  ? *trailing
                                                                       : *ordinary;
      MergeDesign(into, *d, mergeTexts);
    }
  } else {
    std::vector<std::shared_ptr<IEmbSubDesign>> sorted = designs;
    // Stable, so designs of equal rank keep the order given. Null entries are still in the list at
    // this point and need a rank of their own.
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
      const int ra = a ? KindRank(a->GetType()) : 1;
      const int rb = b ? KindRank(b->GetType()) : 1;
      return ra < rb;
    });
    for (const auto& d : sorted) {
      if (skipped(d)) continue;
      MergeDesign(*ordinary, *d, mergeTexts);
      // A merge into an empty design copies the source's parameters and type as well, so both are
      // reset after each round. This also keeps the next merge from finding bead parameters to
      // join.
      ordinary->SetRecreationParams(nullptr);
      ordinary->SetType(EmbSubDesignType::Ordinary);
    }
  }

  if (behaviour == AlignmentBehaviour::KeepAndMerge) {
    std::vector<std::shared_ptr<IEmbSubDesign>> collected;
    for (const auto& d : {leading, ordinary, trailing}) {
      // Designs with a single stitch are not collected. With 5 stitches in leading, 100 in
      // ordinary and 1 in trailing, the first two are joined and trailing is dropped when the
      // three are replaced below. If none is collected, all three stay as they are.
      if (d->GetStitchCount() > 1) {
        // Needed before the call below, whose LeaveOut would skip a design still marked as
        // alignment. LeaveOut also ends the recursion after one level.
        d->SetType(EmbSubDesignType::Ordinary);
        collected.push_back(d);
      }
    }
    if (!collected.empty()) {
      const std::vector<std::shared_ptr<IEmbSubDesign>> merged =
          MergeMultipleDesigns(collected, mergeTexts, separateKinds, AlignmentBehaviour::LeaveOut);
      leading = std::make_shared<CEmbSubDesign>();
      ordinary = std::make_shared<CEmbSubDesign>();
      trailing = std::make_shared<CEmbSubDesign>();
      if (merged.size() == 1) ordinary = merged.front();
    }
  }

  std::vector<std::shared_ptr<IEmbSubDesign>> result;
  // Designs without stitches are left out, and any texts gathered in them go too.
  for (const auto& d : {leading, ordinary, beads, trailing})
    if (d->GetStitchCount() >= 1) result.push_back(d);
  return result;
}

}  // namespace StitchAlgorithms

}  // namespace KyvSoftware::Zr4
