#pragma once
// Decides for every stitch of a sub-design whether the segment ending at it is drawn:
// long jumps that only carry the needle (between objects, after trims, into a fill) are
// hidden. Only the visibility flags change.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#include "zr4/emb/EmbStitch.h"
#include "zr4/emb/EmbSubDesign.h"
#include "zr4/emb/JumpStitchRemoverCore.h"
#include "maths/WholeHypot.h"

namespace KyvSoftware::StitchAlgorithms {

// A working copy of one stitch with its index in the sub-design. The decision reads only
// positions, types and flags: the copy leaves the payload behind.
struct CEmbStitchEx {
  Zr4::CEmbStitch stitch;
  std::uint32_t index = 0;
};

inline const Zr4::CEmbStitch& StitchOf(const CEmbStitchEx& e) { return e.stitch; }
inline const Zr4::CEmbStitch& StitchOf(const Zr4::CEmbStitch& s) { return s; }

// Entry is CEmbStitchEx for working copies of the stitches, or const Zr4::CEmbStitch for
// a plain sub-design's own stitches, read where they are: the answers are the same.
template <class Entry>
class CJumpStitchRemoverZr4Of : public CJumpStitchRemoverCore<CJumpStitchRemoverZr4Of<Entry>, Entry> {
  using Core = CJumpStitchRemoverCore<CJumpStitchRemoverZr4Of<Entry>, Entry>;
  using typename Core::Vec;

 public:
  using typename Core::PointI;

  struct CDesignStitches {
    Entry* first = nullptr;  // null when there are no stitches
    Entry* end = nullptr;
    std::vector<std::uint8_t> result;  // per stitch: 1 drawn, 0 hidden
    std::vector<CEmbStitchEx> entries;  // the working copies, when the entries are copies

    static CEmbStitchEx Copy(const Zr4::CEmbStitch& s, std::size_t index) {
      return {Zr4::CEmbStitch(s.position, s.type, s.flag, s.visible), static_cast<std::uint32_t>(index)};
    }

    void Init(const Zr4::IEmbSubDesign& design) {
      static_assert(std::is_same_v<Entry, CEmbStitchEx>, "copies are made only as working copies");
      if (const auto* plain = dynamic_cast<const Zr4::CEmbSubDesign*>(&design)) {
        const std::vector<Zr4::CEmbStitch>& stitches = plain->Stitches();
        entries.reserve(std::max<std::size_t>(16384, stitches.size()));
        for (std::size_t i = 0; i < stitches.size(); ++i) entries.push_back(Copy(stitches[i], i));
      } else {
        entries.reserve(std::max<std::size_t>(16384, static_cast<std::size_t>(design.GetStitchCount())));
        design.VisitStitches([this](const Zr4::CEmbStitch& s, unsigned, unsigned) {
          entries.push_back(Copy(s, entries.size()));
          return Zr4::IEmbSubDesign::VisitContinuation::Continue;
        });
      }
      Span(entries.data(), entries.size());
    }

    void View(const std::vector<Zr4::CEmbStitch>& stitches) {
      static_assert(std::is_same_v<Entry, const Zr4::CEmbStitch>, "only stitches are read in place");
      Span(stitches.data(), stitches.size());
    }

   private:
    void Span(Entry* data, std::size_t count) {
      result.assign(count, 1);
      first = count == 0 ? nullptr : data;
      end = count == 0 ? nullptr : data + count;
    }
  };

  explicit CJumpStitchRemoverZr4Of(const Zr4::IEmbSubDesign& design) : m_design(design) { m_stitches.Init(design); }
  // The stitches are read in place; they must outlive the worker.
  CJumpStitchRemoverZr4Of(const Zr4::IEmbSubDesign& design, const std::vector<Zr4::CEmbStitch>& stitches)
      : m_design(design) {
    m_stitches.View(stitches);
  }
  CJumpStitchRemoverZr4Of(const CJumpStitchRemoverZr4Of&) = delete;
  CJumpStitchRemoverZr4Of& operator=(const CJumpStitchRemoverZr4Of&) = delete;

  // Replaces result by one entry per stitch of the design: 1 drawn, 0 hidden. A plain
  // sub-design's stitches are read where they are, without copies.
  static void RemoveJumps(const Zr4::IEmbSubDesign& design, std::vector<std::uint8_t>& result) {
    if (const auto* plain = dynamic_cast<const Zr4::CEmbSubDesign*>(&design)) {
      CJumpStitchRemoverZr4Of<const Zr4::CEmbStitch> worker(design, plain->Stitches());
      worker.SetRangeToAll();
      worker.ProcessAll();
      result = std::move(worker.Stitches().result);
      return;
    }
    CJumpStitchRemoverZr4Of<CEmbStitchEx> worker(design);
    worker.SetRangeToAll();
    worker.ProcessAll();
    result = std::move(worker.Stitches().result);
  }

  // Long moves after a trim, and the first ordinary stitch after them, are travel. A break
  // other than a trim ends any travel, so on the cores each stretch of stitches is taken
  // from its first such break, through the stretch and on to the next such break.
  void ProcessOutTrimJumps() {
    Entry* const first = this->First();
    const std::size_t n = first == nullptr ? 0 : static_cast<std::size_t>(this->End() - first);
    if (n < kLeastOnCores || WorkPool::Shared().Threads() < 2) {
      OutTrimJumps(first, first + n, first + n);
      return;
    }
    ForEachOnCores((n + kStretch - 1) / kStretch, [&](std::size_t k) {
      Entry* from = first + k * kStretch;
      Entry* const stop = first + std::min(n, (k + 1) * kStretch);
      // A stretch without such a break is the one before's.
      if (k > 0)
        while (from < stop && !EndsTravel(*from)) ++from;
      if (from < stop) OutTrimJumps(from, stop, first + n);
    });
  }

  // Runs of two or more stitches that came in hidden are drawn again: whoever hid them
  // meant a run, not a jump. Trims start the count one lower.
  void FinishPass() {
    const Entry* const stitches = this->First();
    const std::size_t n = stitches == nullptr ? 0 : static_cast<std::size_t>(this->End() - stitches);
    std::uint8_t* const result = m_stitches.result.data();
    if (n < kLeastOnCores || WorkPool::Shared().Threads() < 2) {
      DrawRunsThatCameHidden(stitches, n, result);
      return;
    }
    // A stitch that counts 0 or less ends any stretch: each stretch of stitches is taken from
    // its first such stitch, through the stretch and on to the next such stitch.
    ForEachOnCores((n + kStretch - 1) / kStretch, [&](std::size_t k) {
      std::size_t from = k * kStretch;
      const std::size_t stop = std::min(n, (k + 1) * kStretch);
      if (k > 0)
        while (from < stop && CountsAboveZero(StitchOf(stitches[from]))) ++from;
      if (from < stop) DrawRunsThatCameHidden(stitches, from, stop, n, result);
    });
  }

  // Each stitch counts: a hidden normal stitch one more than the stitch before it, a colour
  // change 1, a trim -1, anything else 0. Within a stretch of counts above 0, every stitch
  // up to the stretch's last count above 1 is drawn: those are the stitches whose stretch
  // reaches a count above 1 at them or after them. One pass, without the counts kept.
  static void DrawRunsThatCameHidden(const Entry* stitches, std::size_t n, std::uint8_t* result) {
    DrawRunsThatCameHidden(stitches, 0, n, n, result);
  }

  // The same from stitch from (the first, or one that counts 0 or less) up to the first
  // stitch from stop on that counts 0 or less.
  static void DrawRunsThatCameHidden(const Entry* stitches, std::size_t from, std::size_t stop, std::size_t n,
                                     std::uint8_t* result) {
    std::int32_t before = 0;
    std::size_t first = 0, last = 0;
    bool reached = false;
    const auto drawStretch = [&] {
      if (reached) std::fill(result + first, result + last + 1, std::uint8_t{1});
      reached = false;
    };
    for (std::size_t i = from; i < n; ++i) {
      const Zr4::CEmbStitch& s = StitchOf(stitches[i]);
      if (i >= stop && !CountsAboveZero(s)) break;
      std::int32_t value = 0;
      if (s.type == Zr4::EmbStitchType::Normal && !s.visible)
        value = before + 1;
      else if (s.type == Zr4::EmbStitchType::ColourChange)
        value = 1;
      else if (s.type == Zr4::EmbStitchType::Trim)
        value = -1;
      if (value > 0) {
        if (before <= 0) first = i;
        if (value > 1) {
          last = i;
          reached = true;
        }
      } else {
        drawStretch();
      }
      before = value;
    }
    drawStretch();
  }

  // Types 1 to 4 break lines; the model defines no other type, so others are skipped.
  static StitchKind Kind(const Entry& e) {
    const auto t = static_cast<std::uint8_t>(StitchOf(e).type);
    if (t == 0) return StitchKind::Regular;
    return t <= 4 ? StitchKind::Break : StitchKind::Skipped;
  }
  static PointI Position(const Entry& e) { return StitchOf(e).position; }
  CDesignStitches& Stitches() { return m_stitches; }
  const CDesignStitches& Stitches() const { return m_stitches; }

 private:
  static constexpr double kTravelLength = 100;
  // The closing passes go to the cores from this many stitches on, in stretches of kStretch.
  static constexpr std::size_t kStretch = std::size_t{1} << 14;
  static constexpr std::size_t kLeastOnCores = 4 * kStretch;

  // A break other than a trim: after it no travel goes on.
  static bool EndsTravel(const Entry& e) {
    return Kind(e) == StitchKind::Break && StitchOf(e).type != Zr4::EmbStitchType::Trim;
  }
  // A hidden normal stitch or a colour change: it counts above 0 whatever came before.
  static bool CountsAboveZero(const Zr4::CEmbStitch& s) {
    return (s.type == Zr4::EmbStitchType::Normal && !s.visible) || s.type == Zr4::EmbStitchType::ColourChange;
  }

  // The trim rule from from (the first stitch, or one that ends travel) up to the first
  // stitch from stop on that ends travel.
  void OutTrimJumps(Entry* from, const Entry* stop, const Entry* end) {
    bool afterTrim = false;
    bool inTravel = false;
    const Entry* previous = nullptr;
    for (Entry* e = from; e != nullptr && e < end; ++e) {
      if (e >= stop && EndsTravel(*e)) break;
      const Zr4::EmbStitchType type = StitchOf(*e).type;
      if (Kind(*e) == StitchKind::Regular) {
        if (previous != nullptr && IsLongMove(StitchOf(*previous).position, StitchOf(*e).position)) {
          if (afterTrim) {
            this->MarkDrawStitches(false, e, e);
            inTravel = true;
            afterTrim = false;
          } else if (inTravel) {
            this->MarkDrawStitches(false, e, e);
          }
        } else {
          if (inTravel) this->MarkDrawStitches(false, e, e);
          afterTrim = false;
          inTravel = false;
        }
      } else if (type == Zr4::EmbStitchType::Trim) {
        afterTrim = true;
      } else if (Kind(*e) == StitchKind::Break) {
        afterTrim = false;
        inTravel = false;
      }
      previous = e;
    }
  }

  // The cheap sum rules out most stitches before the root is taken.
  static bool IsLongMove(PointI from, PointI to) {
    const Vec v = Core::Between(from, to);
    if (std::fabs(v.x) + std::fabs(v.y) <= kTravelLength) return false;
    return Maths::WholeHypot(v.x, v.y) > kTravelLength;
  }

  [[maybe_unused]] const Zr4::IEmbSubDesign& m_design;
  CDesignStitches m_stitches;
};

using CJumpStitchRemoverZr4 = CJumpStitchRemoverZr4Of<CEmbStitchEx>;

// Fills result with one entry per stitch (1 drawn, 0 hidden); the design is not changed.
inline void HideIrrelevantLongStitches(const Zr4::IEmbSubDesign& design,
                                       std::vector<unsigned char>& result) {
  result.clear();
  result.reserve(static_cast<std::size_t>(design.GetStitchCount()));
  CJumpStitchRemoverZr4::RemoveJumps(design, result);
}

// Writes the decision into the visibility flag of every stitch.
inline void HideIrrelevantLongStitches(Zr4::IEmbSubDesign& design) {
  std::vector<std::uint8_t> result;
  CJumpStitchRemoverZr4::RemoveJumps(design, result);
  if (auto* plain = dynamic_cast<Zr4::CEmbSubDesign*>(&design)) {
    std::vector<Zr4::CEmbStitch> stitches = plain->TakeStitches();
    ForEachStretchOnCores(stitches.size(), std::size_t{1} << 16, [&stitches, &result](std::size_t from, std::size_t to) {
      for (std::size_t i = from; i < to; ++i) stitches[i].visible = i < result.size() && result[i] != 0;
    });
    plain->PutStitches(std::move(stitches));
    return;
  }
  design.MutateStitches([&result](Zr4::CEmbStitch& s, unsigned index, unsigned) {
    s.visible = index < result.size() && result[index] != 0;
    return Zr4::MutateDidChange::Yes;
  });
}

}  // namespace KyvSoftware::StitchAlgorithms
