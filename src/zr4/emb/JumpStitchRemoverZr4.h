#pragma once
// Decides for every stitch of a sub-design whether the segment ending at it is drawn:
// long jumps that only carry the needle (between objects, after trims, into a fill) are
// hidden. Only the visibility flags change.
#include <algorithm>
#include <cmath>
#include <cstdint>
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

class CJumpStitchRemoverZr4 : public CJumpStitchRemoverCore<CJumpStitchRemoverZr4, CEmbStitchEx> {
 public:
  struct CDesignStitches {
    CEmbStitchEx* first = nullptr;  // null when there are no stitches
    CEmbStitchEx* end = nullptr;
    std::vector<std::uint8_t> result;  // per stitch: 1 drawn, 0 hidden
    std::vector<CEmbStitchEx> entries;

    static CEmbStitchEx Entry(const Zr4::CEmbStitch& s, std::size_t index) {
      return {Zr4::CEmbStitch(s.position, s.type, s.flag, s.visible), static_cast<std::uint32_t>(index)};
    }

    void Init(const Zr4::IEmbSubDesign& design) {
      if (const auto* plain = dynamic_cast<const Zr4::CEmbSubDesign*>(&design)) {
        const std::vector<Zr4::CEmbStitch>& stitches = plain->Stitches();
        entries.reserve(std::max<std::size_t>(16384, stitches.size()));
        for (std::size_t i = 0; i < stitches.size(); ++i) entries.push_back(Entry(stitches[i], i));
      } else {
        entries.reserve(std::max<std::size_t>(16384, static_cast<std::size_t>(design.GetStitchCount())));
        design.VisitStitches([this](const Zr4::CEmbStitch& s, unsigned, unsigned) {
          entries.push_back(Entry(s, entries.size()));
          return Zr4::IEmbSubDesign::VisitContinuation::Continue;
        });
      }
      result.assign(entries.size(), 1);
      first = entries.empty() ? nullptr : entries.data();
      end = entries.empty() ? nullptr : entries.data() + entries.size();
    }
  };

  explicit CJumpStitchRemoverZr4(const Zr4::IEmbSubDesign& design) : m_design(design) {
    m_stitches.Init(design);
  }
  CJumpStitchRemoverZr4(const CJumpStitchRemoverZr4&) = delete;
  CJumpStitchRemoverZr4& operator=(const CJumpStitchRemoverZr4&) = delete;

  // Replaces result by one entry per stitch of the design: 1 drawn, 0 hidden.
  static void RemoveJumps(const Zr4::IEmbSubDesign& design, std::vector<std::uint8_t>& result) {
    CJumpStitchRemoverZr4 worker(design);
    worker.SetRangeToAll();
    worker.ProcessAll();
    result = worker.Result();
  }

  // Long moves after a trim, and the first ordinary stitch after them, are travel.
  void ProcessOutTrimJumps() {
    bool afterTrim = false;
    bool inTravel = false;
    const CEmbStitchEx* previous = nullptr;
    for (CEmbStitchEx* e = First(); e != nullptr && e < End(); ++e) {
      const Zr4::EmbStitchType type = e->stitch.type;
      if (Kind(*e) == StitchKind::Regular) {
        if (previous != nullptr && IsLongMove(previous->stitch.position, e->stitch.position)) {
          if (afterTrim) {
            MarkDrawStitches(false, e, e);
            inTravel = true;
            afterTrim = false;
          } else if (inTravel) {
            MarkDrawStitches(false, e, e);
          }
        } else {
          if (inTravel) MarkDrawStitches(false, e, e);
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

  // Runs of two or more stitches that came in hidden are drawn again: whoever hid them
  // meant a run, not a jump. Trims start the count one lower.
  void FinishPass() {
    const std::size_t n = m_stitches.entries.size();
    std::vector<std::int32_t> value(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
      const Zr4::CEmbStitch& s = m_stitches.entries[i].stitch;
      if (s.type == Zr4::EmbStitchType::Normal && !s.visible)
        value[i] = (i == 0 ? 0 : value[i - 1]) + 1;
      else if (s.type == Zr4::EmbStitchType::ColourChange)
        value[i] = 1;
      else if (s.type == Zr4::EmbStitchType::Trim)
        value[i] = -1;
    }
    for (std::size_t i = n; i-- > 1;) {
      if (value[i] > 0 && value[i - 1] > 0) value[i - 1] = std::max(value[i - 1], value[i]);
    }
    for (std::size_t i = 0; i < n; ++i)
      if (value[i] > 1) m_stitches.result[i] = 1;
  }

  // Types 1 to 4 break lines; the model defines no other type, so others are skipped.
  static StitchKind Kind(const CEmbStitchEx& e) {
    const auto t = static_cast<std::uint8_t>(e.stitch.type);
    if (t == 0) return StitchKind::Regular;
    return t <= 4 ? StitchKind::Break : StitchKind::Skipped;
  }
  static PointI Position(const CEmbStitchEx& e) { return e.stitch.position; }
  CDesignStitches& Stitches() { return m_stitches; }
  const CDesignStitches& Stitches() const { return m_stitches; }

 private:
  static constexpr double kTravelLength = 100;

  // The cheap sum rules out most stitches before the root is taken.
  static bool IsLongMove(PointI from, PointI to) {
    const Vec v = Between(from, to);
    if (std::fabs(v.x) + std::fabs(v.y) <= kTravelLength) return false;
    return Maths::WholeHypot(v.x, v.y) > kTravelLength;
  }

  [[maybe_unused]] const Zr4::IEmbSubDesign& m_design;
  CDesignStitches m_stitches;
};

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
    for (std::size_t i = 0; i < stitches.size(); ++i) stitches[i].visible = i < result.size() && result[i] != 0;
    plain->PutStitches(std::move(stitches));
    return;
  }
  design.MutateStitches([&result](Zr4::CEmbStitch& s, unsigned index, unsigned) {
    s.visible = index < result.size() && result[index] != 0;
    return Zr4::MutateDidChange::Yes;
  });
}

}  // namespace KyvSoftware::StitchAlgorithms
