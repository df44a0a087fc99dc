#include "export/embroidery/FormatColourFit.h"

#include <map>
#include <utility>
#include <vector>

#include "export/expressembroidery/NearestColourJoin.h"
#include "stitchformats/FormatTable.h"
#include "stitchformats/RelativeStitches.h"
#include "zr4/emb/SubDesignAlgorithms.h"

namespace KyvSoftware::RorodIdev {

using Zr4::CEmbStitch;
using Zr4::CEmbThread;
using Zr4::EmbStitchType;
using Zr4::IEmbSubDesign;

namespace {

// The design's threads as one thread each: those that may be joined, with the stitches
// sewn in them, and the number of those that may not.
struct DesignThreads {
  struct Joinable {
    std::vector<std::uint64_t> members;  // thread indices
    std::uint64_t stitches = 0;
  };
  std::vector<Joinable> joinable;
  std::vector<CEmbThread> threads;
  std::size_t fixed = 0;
};

DesignThreads ThreadsOf(const IEmbSubDesign& design) {
  DesignThreads out;
  const std::uint64_t count = design.GetColourCount();
  out.threads.reserve(static_cast<std::size_t>(count));
  for (std::uint64_t i = 0; i < count; ++i) out.threads.push_back(design.GetColour(i));

  // Thread k is that of the k-th colour stitch.
  std::vector<std::uint64_t> stitches(static_cast<std::size_t>(count), 0);
  std::uint64_t colourStitches = 0;
  design.VisitStitches([&](const CEmbStitch& s, unsigned, unsigned) {
    if (s.type == EmbStitchType::ColourChange)
      ++colourStitches;
    else if (s.type == EmbStitchType::Normal && s.visible && colourStitches > 0 && colourStitches <= count)
      ++stitches[static_cast<std::size_t>(colourStitches - 1)];
    return IEmbSubDesign::VisitContinuation::Continue;
  });

  std::vector<std::size_t> fixedFirst;
  std::map<std::pair<std::string, std::string>, std::size_t> byThread;
  for (std::size_t i = 0; i < out.threads.size(); ++i) {
    const CEmbThread& thread = out.threads[i];
    if (thread.colourEffect || Zr4::HasThreadCutworkNeedle(thread)) {
      bool seen = false;
      for (const std::size_t first : fixedFirst) seen = seen || Zr4::Equal_Simple(out.threads[first], thread, true);
      if (!seen) fixedFirst.push_back(i);
      continue;
    }
    // Without effects, equal texts are the same thread.
    const auto [found, added] =
        byThread.emplace(std::make_pair(thread.manufacturerName, thread.serialNumber), out.joinable.size());
    if (added) out.joinable.emplace_back();
    DesignThreads::Joinable& group = out.joinable[found->second];
    group.members.push_back(i);
    group.stitches += stitches[i];
  }
  out.fixed = fixedFirst.size();
  return out;
}

struct Counted {
  std::size_t colours = 0;
  std::size_t stops = 0;
};

Counted CountColours(const Zr4::Zr4DesignData& data) {
  Zr4::CEmbSubDesign merged;
  for (const auto& subDesign : data.subDesigns)
    if (subDesign) Zr4::StitchAlgorithms::MergeDesign(merged, *subDesign, false);
  // The design exactly as the writer is handed it.
  const std::unique_ptr<CSimpleDesign> classic = MakeCentredClassicDesign(merged);
  Counted counted;
  for (auto reader = classic->GetStitchReader(); !reader->IsDone(); reader->Next())
    counted.stops += reader->GetCurrentItem().type == kAbsStitchStop;
  CRelativeStitches relative(*classic);
  relative.TurnStopsIntoColourChanges();
  counted.colours = static_cast<std::size_t>(relative.GetColorCount());
  return counted;
}

// At least as many as the format counts: every colour is opened by a colour stitch or a
// stop, or is the one block of stitches before the first colour stitch.
std::size_t MostColours(const Zr4::Zr4DesignData& data) {
  std::size_t most = 1;
  for (const auto& subDesign : data.subDesigns) {
    if (!subDesign) continue;
    subDesign->VisitStitches([&most](const CEmbStitch& s, unsigned, unsigned) {
      most += s.type == EmbStitchType::ColourChange || s.type == EmbStitchType::Stop;
      return IEmbSubDesign::VisitContinuation::Continue;
    });
  }
  return most;
}

struct Trial {
  std::unique_ptr<IEmbSubDesign> design;
  std::unique_ptr<Zr4::Zr4DesignData> data;
  std::size_t colours = 0;
};

}  // namespace

std::size_t JoinSubDesignThreads(IEmbSubDesign& design, std::size_t most) {
  const DesignThreads threads = ThreadsOf(design);
  const std::size_t room = most > threads.fixed ? most - threads.fixed : 1;
  std::vector<WeightedColour> weighted;
  weighted.reserve(threads.joinable.size());
  for (const DesignThreads::Joinable& group : threads.joinable)
    weighted.push_back({threads.threads[group.members.front()].colours.front().colour, group.stitches});
  const std::vector<std::size_t> sewnAs = JoinNearestColours(weighted, room);

  std::size_t left = threads.fixed;
  for (std::size_t g = 0; g < threads.joinable.size(); ++g) {
    if (sewnAs[g] == g) {
      ++left;
      continue;
    }
    const CEmbThread& kept = threads.threads[threads.joinable[sewnAs[g]].members.front()];
    for (const std::uint64_t member : threads.joinable[g].members) design.SetColour(member, kept);
  }
  return left;
}

std::size_t MachineFileColourCount(const Zr4::Zr4DesignData& data) { return CountColours(data).colours; }

FittedDesign FitDesignToFormatColours(const IEmbSubDesign& design, const Zr4::Zr4DesignData& data,
                                      std::int64_t format, const EmbroideryExportProcessing& processing) {
  FittedDesign out;
  const StitchFormats::FormatEntry* entry = StitchFormats::FindFormatByExportId(format);
  if (!entry || !entry->format || entry->limits.mostColours <= 0) return out;
  const auto holds = static_cast<std::size_t>(entry->limits.mostColours);
  // Most saves are decided without making the design the writer gets.
  if (MostColours(data) <= holds) return out;
  const Counted before = CountColours(data);
  if (before.colours <= holds) return out;

  const auto trial = [&](std::size_t most) {
    Trial t;
    t.design = design.Clone();
    JoinSubDesignThreads(*t.design, most);
    t.data = MakeExportProcessedZr4Data(*t.design, processing);
    t.colours = MachineFileColourCount(*t.data);
    return t;
  };
  // Joining two threads mostly takes one colour block away, but blocks that the sewing
  // order keeps apart stay apart: the most threads that fit are searched for, from the
  // guess that every join counts.
  const DesignThreads threads = ThreadsOf(design);
  const std::size_t all = threads.fixed + threads.joinable.size();
  const std::size_t over = before.colours - holds;
  std::size_t fits = 0;  // the most threads known to fit; 0: none yet
  std::size_t fails = all;
  Trial best;
  {
    const std::size_t guess = all > over + 1 ? all - over : 1;
    Trial t = trial(guess);
    if (t.colours <= holds) {
      fits = guess;
      best = std::move(t);
      if (best.colours == holds) fails = fits + 1;  // every join was needed
    } else {
      fails = guess;
    }
  }
  while (fails > fits + 1) {
    const std::size_t most = fits == 0 ? fails / 2 : fits + (fails - fits) / 2;
    if (most == 0) break;
    Trial t = trial(most);
    if (t.colours <= holds) {
      fits = most;
      best = std::move(t);
    } else {
      fails = most;
    }
  }
  if (fits == 0) return out;

  out.design = std::move(best.design);
  out.data = std::move(best.data);
  out.fit = {entry->name, before.colours, holds, best.colours, before.stops > 0};
  return out;
}

}  // namespace KyvSoftware::RorodIdev
