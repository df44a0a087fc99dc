#pragma once
// The design-level round trip of a machine format: a design read from the input, written
// in the same format and read again must sew the same: the needles where they were, the
// colour changes, stops and trims in the same order among them and, where the format keeps
// threads, the same colours. Jumps are moves only: where they go is seen in the needles.
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "fundamentals/ArchiverStreams.h"
#include "stitchformats/LoadChecks.h"
#include "stitchformats/SaveInformation.h"
#include "stitchformats/SimpleDesign.h"
#include "stitchformats/StitchFormats.h"
#include "stitchformats/Stitches.h"
#include "StitchRetriever.h"

namespace KyvSoftware::Fuzzing {

struct SewnEvent {
  char kind;  // 'N' needle, 'C' colour change, 'S' stop, 'T' trim
  int x;
  int y;
  std::uint32_t colour;  // the colour a change opens, when the format keeps threads
  bool operator==(const SewnEvent&) const = default;
};

// The first event is the colour of the first block.
inline std::vector<SewnEvent> Sewn(const IDesign& design, bool withColours) {
  std::vector<SewnEvent> events;
  std::size_t colour = 0;
  for (auto reader = design.GetStitchReader(); !reader->IsDone(); reader->Next()) {
    const CAbsStitch s = reader->GetCurrentItem();
    switch (s.type) {
      case kAbsStitchNormal:
        if (s.visible != 0) events.push_back({'N', s.position.x, s.position.y, 0});
        break;
      case kAbsStitchColourChange: {
        const std::uint32_t rgb = colour < design.GetColourCount() ? design.GetColour(colour).colours[0] : 0;
        ++colour;
        events.push_back({'C', 0, 0, withColours ? rgb & 0xFFFFFF : 0});
        break;
      }
      case kAbsStitchStop: events.push_back({'S', 0, 0, 0}); break;
      case kAbsStitchTrim: events.push_back({'T', 0, 0, 0}); break;
      default: break;
    }
  }
  return events;
}

inline int ReadDesign(StitchFormats::Format format, const std::uint8_t* data, std::size_t size,
                      CSimpleDesign& design) {
  Archivers::MemStreamReadFromBuf<> stream(data, size);
  StitchFormats::DesignInfo info;
  return StitchFormats::Load(design, stream, kDefaultThreadBrand, format, {}, info);
}

// Writes the design; the options hold a name and whatever the format needs besides.
inline int WriteDesign(StitchFormats::Format format, const IDesign& design, StitchFormats::ISaveInformation& options,
                       std::vector<std::uint8_t>& bytes) {
  MemoryRetriever retriever;
  const int status = StitchFormats::Save(design, retriever, format, &options, nullptr);
  bytes = retriever.stream.Bytes();
  return status;
}

// What a format cannot keep as such.
struct RoundTripLimits {
  bool withColours = true;  // the format keeps the threads' colours
  // Trims are written as jumps and three jumps in a row read as a trim: the first write
  // splits the moves anew, so trims are compared from the second write on.
  bool trimsFromJumps = false;
  // The writer adds needles of its own (halves of a stitch too long for one record, a
  // zero stitch to end on): the first read must be found in the second, the rest needles.
  bool extraNeedles = false;
  // The reader drops, or sews, a colour change at the very end: such designs are not
  // compared.
  bool lastColourChangeLost = false;
  // Writer statuses for designs beyond the format (nothing to write is always one).
  std::vector<int> refusals;
};

// Whether every event of part is in whole, in order, the others being needles.
inline bool WithinAddingNeedles(const std::vector<SewnEvent>& part, const std::vector<SewnEvent>& whole) {
  std::size_t k = 0;
  for (const SewnEvent& e : whole) {
    if (k < part.size() && e == part[k]) ++k;
    else if (e.kind != 'N') return false;
  }
  return k == part.size();
}

// The writer may refuse what the limits name; any other status, a file of ours that does
// not read, or a design that does not sew the same, is a fault. From the second write on
// every format must give back exactly what it read.
inline void CheckRoundTrip(StitchFormats::Format format, const std::uint8_t* data, std::size_t size,
                           StitchFormats::ISaveInformation& options, const RoundTripLimits& limits) {
  // 1 read back; 0 refused as beyond the format; -1 taken for a container: stitches whose
  // bytes spell the design-object container's marker within the first 1024 bytes make
  // every reader refuse the file.
  const auto again = [&](const IDesign& design, CSimpleDesign& read) {
    std::vector<std::uint8_t> bytes;
    const int saved = WriteDesign(format, design, options, bytes);
    if (saved != StitchFormats::kStatusOk) {
      if (saved == StitchFormats::kStatusEmpty) return 0;
      for (const int refusal : limits.refusals)
        if (saved == refusal) return 0;
      std::abort();
    }
    if (ReadDesign(format, bytes.data(), bytes.size(), read) == StitchFormats::kStatusOk) return 1;
    const std::size_t head = std::min<std::size_t>(bytes.size(), 1024);
    if (StitchFormats::IsCanFileData(reinterpret_cast<const char*>(bytes.data()), head)) return -1;
    std::abort();
  };
  const auto sewn = [&](const IDesign& design, bool trims) {
    std::vector<SewnEvent> events = Sewn(design, limits.withColours);
    if (!trims) std::erase_if(events, [](const SewnEvent& e) { return e.kind == 'T'; });
    return events;
  };

  CSimpleDesign first;
  if (ReadDesign(format, data, size, first) != StitchFormats::kStatusOk) return;
  const std::vector<SewnEvent> events = Sewn(first, limits.withColours);
  // A design that sews nothing is not what a file is for.
  if (std::none_of(events.begin(), events.end(), [](const SewnEvent& e) { return e.kind == 'N'; })) return;
  if (limits.lastColourChangeLost && events.back().kind == 'C') return;
  CSimpleDesign second;
  if (again(first, second) != 1) return;
  const std::vector<SewnEvent> before = sewn(first, !limits.trimsFromJumps);
  const std::vector<SewnEvent> after = sewn(second, !limits.trimsFromJumps);
  if (limits.extraNeedles ? !WithinAddingNeedles(before, after) : after != before) std::abort();
  const std::vector<SewnEvent> written = Sewn(second, limits.withColours);
  if (limits.lastColourChangeLost && written.back().kind == 'C') return;
  CSimpleDesign third;
  const int thirdRead = again(second, third);
  if (thirdRead == 0) std::abort();  // what was written once must write again
  if (thirdRead < 0) return;
  if (sewn(third, true) != sewn(second, true)) std::abort();
}

}  // namespace KyvSoftware::Fuzzing
