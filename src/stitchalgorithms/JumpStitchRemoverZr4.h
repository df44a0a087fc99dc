#pragma once
// Decides for every stitch of a sub-design whether the segment ending at it is drawn:
// long jumps that only carry the needle (between objects, after trims, into a fill) are
// hidden. Only the visibility flags change.
//
// The worker follows the stitches, measures each against a threshold learned from those
// before it, joins stitches that keep their direction into lines and lines that zig-zag
// into groups, and hides what fits no group.
//
// Header-only: the design model's loader includes it beneath this library.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "zr4/emb/EmbStitch.h"
#include "zr4/emb/EmbSubDesign.h"

namespace KyvSoftware::StitchAlgorithms {

class CJumpStitchRemoverZr4 {
 public:
  // A working copy of one stitch with its index in the sub-design.
  struct CEmbStitchEx {
    Zr4::CEmbStitch stitch;
    std::uint32_t index = 0;
  };

  struct CDesignStitches {
    CEmbStitchEx* first = nullptr;  // null when there are no stitches
    CEmbStitchEx* end = nullptr;
    std::vector<std::uint8_t> result;  // per stitch: 1 drawn, 0 hidden
    std::vector<CEmbStitchEx> entries;

    void Init(const Zr4::IEmbSubDesign& design) {
      entries.reserve(16384);
      design.VisitStitches([this](const Zr4::CEmbStitch& s, unsigned, unsigned) {
        entries.push_back({s, static_cast<std::uint32_t>(entries.size())});
        return Zr4::IEmbSubDesign::VisitContinuation::Continue;
      });
      result.assign(entries.size(), 1);
      first = entries.empty() ? nullptr : entries.data();
      end = entries.empty() ? nullptr : entries.data() + entries.size();
    }
  };

  // A run of stitches keeping one direction; its origin is the stitch before first.
  struct CStitchLine {
    CEmbStitchEx* first = nullptr;  // null: the line is empty
    CEmbStitchEx* last = nullptr;
    std::int32_t count = 0;
    bool IsEmpty() const { return first == nullptr; }
  };

  explicit CJumpStitchRemoverZr4(const Zr4::IEmbSubDesign& design) : m_design(design) {
    m_stitches.Init(design);
  }
  CJumpStitchRemoverZr4(const CJumpStitchRemoverZr4&) = delete;
  CJumpStitchRemoverZr4& operator=(const CJumpStitchRemoverZr4&) = delete;

  void SetRange(CEmbStitchEx* first, CEmbStitchEx* end) {
    m_rangeFirst = first;
    m_rangeEnd = end;
  }
  void SetRangeToAll() { SetRange(m_stitches.first, m_stitches.end); }
  const std::vector<std::uint8_t>& Result() const { return m_stitches.result; }

  // Replaces result by one entry per stitch of the design: 1 drawn, 0 hidden.
  static void RemoveJumps(const Zr4::IEmbSubDesign& design, std::vector<std::uint8_t>& result) {
    CJumpStitchRemoverZr4 worker(design);
    worker.SetRangeToAll();
    worker.ProcessAll();
    result = worker.Result();
  }

  void ProcessAll() {
    m_lineCount = 0;
    CStitchLine line;
    std::fill(m_stitches.result.begin(), m_stitches.result.end(), std::uint8_t{1});
    bool mediumStart = false;
    CEmbStitchEx* p = m_rangeFirst;
    while (p != nullptr && p < End()) {
      CEmbStitchEx* handled = p;  // the last stitch this step deals with
      if (IsBreak(*p)) {
        Mark(true, p, p);
        ProcessAfterBreakInStitches(&line);
      } else {
        CEmbStitchEx* q = p;
        while (q < End() && q != m_rangeEnd && IsSkipped(*q)) ++q;
        if (q == End() || q == m_rangeEnd || IsBreak(*q)) {
          // A skipped run that no regular stitch ends carries the needle nowhere.
          handled = q - 1;
          Mark(false, p, handled);
          ProcessAfterBreakInStitches(&line);
        } else {
          handled = q;
          ProcessRegular(p, q, line, mediumStart);
        }
      }
      if (m_rangeEnd >= p && m_rangeEnd <= handled) break;
      p = handled + 1;
    }
    ProcessAfterBreakInStitches(nullptr);
    ProcessOutTrimJumps();
    RestorePreviouslyHidden();
  }

  // 450 until five stitches are accepted, then three times their mean, within 125 to 450.
  double GetStitchLineLengthThreshold() const {
    const double raw = m_stitchCount >= 5 ? 3.0 * m_lengthSum / m_stitchCount : 300000.0;
    return std::max(std::min(raw, kMaxThreshold), kMinThreshold);
  }

  void ProcessFinishedStitchLine(CStitchLine& line) {
    if (line.IsEmpty() || line.first < m_stitches.first || line.first >= End()) return;
    if (JoinToGroupCriteria(line)) {
      AddGroupLine(line);
      return;
    }
    if (m_lineCount > 0) {
      ProcessStitchGroup();
      m_stitchCount = 0;
      m_lengthSum = 0;
    }
    m_lineCount = 0;
    AddGroupLine(line);
  }

  // The line starts right after the group's last line and runs back against it within
  // 15 degrees, at least half as long and at most twice as long.
  bool JoinToGroupCriteria(CStitchLine& line) const {
    if (m_lineCount < 1) return false;
    const CStitchLine& previous = m_lines[static_cast<std::size_t>(m_lineCount - 1)];
    if (line.first != previous.last + 1) return false;
    const Vec a = Between(previous.last->stitch.position, line.last->stitch.position);
    const Vec b = LineVector(previous);
    const double ab = a.x * b.x + a.y * b.y;
    const double aa = a.x * a.x + a.y * a.y;
    const double bb = b.x * b.x + b.y * b.y;
    if (!(-kCos2Of15 * aa * bb >= std::fabs(ab) * ab)) return false;
    const double la = std::sqrt(aa);
    const double lb = std::sqrt(bb);
    return std::min(la, lb) / std::max(la, lb) > 0.5;
  }

  void ProcessStitchGroup() {
    if (m_lineCount == 0) return;
    if (m_lineCount == 1) {
      ProcessSingletonStitchGroup();
      return;
    }
    for (std::int32_t i = 0; i < m_lineCount; ++i) {
      const CStitchLine& l = m_lines[static_cast<std::size_t>(i)];
      Mark(true, l.first, l.last);
    }
    ProcessOutInitialLongJump();
  }

  // A lone stitch longer than 8 mm is a jump.
  void ProcessSingletonStitchGroup() {
    const CStitchLine& l = m_lines[0];
    if (l.count >= 2) {
      Mark(true, l.first, l.last);
      return;
    }
    const Vec v = LineVector(l);
    Mark(std::hypot(v.x, v.y) <= kSingletonMax, l.first, l.last);
  }

  // The move into a group that is longer than the threshold hides the group's first line.
  void ProcessOutInitialLongJump() {
    if (m_stitchCount < 5) return;
    const CStitchLine& l = m_lines[0];
    CEmbStitchEx* s = l.first;
    while (s < End() && s != m_rangeEnd && IsSkipped(*s)) ++s;
    if (s == End() || s == m_rangeEnd || IsBreak(*s)) return;
    if (l.first == m_stitches.first) return;
    if (Length((l.first - 1)->stitch.position, s->stitch.position) > GetStitchLineLengthThreshold())
      Mark(false, l.first, l.last);
  }

  void ProcessAfterBreakInStitches(CStitchLine* line) {
    if (line != nullptr) ProcessFinishedStitchLine(*line);
    ProcessStitchGroup();
    StartNewGroup();
    if (line != nullptr) *line = CStitchLine{};
  }

  void StartNewGroup() {
    m_lineCount = 0;
    m_stitchCount = 0;
    m_lengthSum = 0;
  }

  // Long moves after a trim, and the first ordinary stitch after them, are travel.
  void ProcessOutTrimJumps() {
    bool afterTrim = false;
    bool inTravel = false;
    const CEmbStitchEx* previous = nullptr;
    for (CEmbStitchEx* e = m_stitches.first; e != nullptr && e < End(); ++e) {
      const Zr4::EmbStitchType type = e->stitch.type;
      if (IsRegular(*e)) {
        if (previous != nullptr && IsLongMove(previous->stitch.position, e->stitch.position)) {
          if (afterTrim) {
            Mark(false, e, e);
            inTravel = true;
            afterTrim = false;
          } else if (inTravel) {
            Mark(false, e, e);
          }
        } else {
          if (inTravel) Mark(false, e, e);
          afterTrim = false;
          inTravel = false;
        }
      } else if (type == Zr4::EmbStitchType::Trim) {
        afterTrim = true;
      } else if (IsBreak(*e)) {
        afterTrim = false;
        inTravel = false;
      }
      previous = e;
    }
  }

 private:
  struct Vec {
    double x;
    double y;
  };

  static constexpr double kMaxThreshold = 450;
  static constexpr double kMinThreshold = 125;
  static constexpr double kMediumLength = 125;
  static constexpr double kSingletonMax = 80;
  static constexpr double kTravelLength = 100;
  static constexpr double kCos2Of10 = 0.9698463;
  static constexpr double kCos2Of15 = 0.9330127;

  static bool IsRegular(const CEmbStitchEx& e) { return e.stitch.type == Zr4::EmbStitchType::Normal; }
  static bool IsBreak(const CEmbStitchEx& e) {
    const auto t = static_cast<std::uint8_t>(e.stitch.type);
    return t >= 1 && t <= 4;
  }
  static bool IsSkipped(const CEmbStitchEx& e) { return !IsRegular(e) && !IsBreak(e); }

  static Vec Between(Zr4::PointI from, Zr4::PointI to) {
    return {static_cast<double>(to.x) - from.x, static_cast<double>(to.y) - from.y};
  }
  static double Length(Zr4::PointI from, Zr4::PointI to) {
    const Vec v = Between(from, to);
    return std::hypot(v.x, v.y);
  }
  static bool IsLongMove(Zr4::PointI from, Zr4::PointI to) {
    const Vec v = Between(from, to);
    if (std::fabs(v.x) + std::fabs(v.y) <= kTravelLength) return false;
    return std::hypot(v.x, v.y) > kTravelLength;
  }

  CEmbStitchEx* End() const { return m_stitches.end; }

  // From the line's origin to its last stitch; a line at the very start has no origin and
  // is measured from its first stitch.
  Vec LineVector(const CStitchLine& l) const {
    const CEmbStitchEx* origin = l.first == m_stitches.first ? l.first : l.first - 1;
    return Between(origin->stitch.position, l.last->stitch.position);
  }

  // Within 10 degrees of the line's direction, not against it.
  bool ContinuesLine(const CStitchLine& l, const CEmbStitchEx& q) const {
    if (l.first == m_stitches.first) return true;
    const Vec a = Between(l.last->stitch.position, q.stitch.position);
    const Vec b = LineVector(l);
    const double ab = a.x * b.x + a.y * b.y;
    const double aa = a.x * a.x + a.y * a.y;
    const double bb = b.x * b.x + b.y * b.y;
    return std::fabs(ab) * ab >= kCos2Of10 * aa * bb;
  }

  // q is the regular stitch ending what starts at p (skipped stitches between them).
  void ProcessRegular(CEmbStitchEx* p, CEmbStitchEx* q, CStitchLine& line, bool& mediumStart) {
    bool medium = false;
    if (p != m_stitches.first) {
      const double length = Length((p - 1)->stitch.position, q->stitch.position);
      if (length > GetStitchLineLengthThreshold()) {
        Mark(false, p, q);
        ProcessAfterBreakInStitches(&line);
        mediumStart = false;
        return;
      }
      m_lengthSum += length;
      ++m_stitchCount;
      medium = length >= kMediumLength;
    }
    if (line.IsEmpty()) {
      line = CStitchLine{p, q, 1};
      if (m_lineCount == 0 && medium) mediumStart = true;
    } else if (mediumStart && !medium) {
      ProcessAfterBreakInStitches(&line);
      mediumStart = false;
    } else {
      mediumStart = false;
      if (ContinuesLine(line, *q)) {
        line.last = q;
        ++line.count;
      } else {
        ProcessFinishedStitchLine(line);
        line = CStitchLine{p, q, 1};
      }
    }
  }

  void AddGroupLine(const CStitchLine& line) {
    const auto at = static_cast<std::size_t>(m_lineCount);
    if (m_lines.size() <= at)
      m_lines.push_back(line);
    else
      m_lines[at] = line;
    ++m_lineCount;
  }

  void Mark(bool drawn, const CEmbStitchEx* from, const CEmbStitchEx* to) {
    for (const CEmbStitchEx* e = from; e <= to; ++e) m_stitches.result[e->index] = drawn ? 1 : 0;
  }

  // Runs of two or more stitches that came in hidden are drawn again: whoever hid them
  // meant a run, not a jump. Trims start the count one lower.
  void RestorePreviouslyHidden() {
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

  double m_lengthSum = 0;
  std::int32_t m_stitchCount = 0;
  std::vector<CStitchLine> m_lines;
  std::int32_t m_lineCount = 0;
  CEmbStitchEx* m_rangeFirst = nullptr;
  CEmbStitchEx* m_rangeEnd = nullptr;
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
  design.MutateStitches([&result](Zr4::CEmbStitch& s, unsigned index, unsigned) {
    s.visible = index < result.size() && result[index] != 0;
    return Zr4::MutateDidChange::Yes;
  });
}

}  // namespace KyvSoftware::StitchAlgorithms
