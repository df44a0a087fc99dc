#pragma once
// The long-jump hiding shared by both design models: the worker follows the stitches,
// measures each against a threshold learned from those before it, joins stitches that keep
// their direction into lines and lines that zig-zag into groups, and hides what fits no
// group.
//
// The models differ only in which stitch kinds are breaks or skipped, in how moves after
// a trim are recognised and in a final pass; the derived worker supplies those:
//   static StitchKind Kind(const Entry&);
//   static PointI Position(const Entry&);
//   void ProcessOutTrimJumps();
//   void FinishPass();   // after the trim rule
//   Entries& Stitches(); // first, end, result
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "fundamentals/CommonTypes.h"
#include "fundamentals/WorkPool.h"
#include "maths/WholeHypot.h"

namespace KyvSoftware::StitchAlgorithms {

enum class StitchKind : std::uint8_t {
  Regular,  // measured, joins lines
  Break,    // ends every line and group
  Skipped,  // measured together with the next regular stitch
};

template <class Owner, class Entry>
class CJumpStitchPiece;

template <class Derived, class Entry>
class CJumpStitchRemoverCore {
 public:
  using PointI = CommonTypes::PointI;

  // A run of stitches keeping one direction; its origin is the stitch before first.
  struct CStitchLine {
    Entry* first = nullptr;  // null: the line is empty
    Entry* last = nullptr;
    std::int32_t count = 0;
    bool IsEmpty() const { return first == nullptr; }
  };

  // Answers of ReadCompleteStitch.
  enum CompleteStitch : int {
    kBreak = 0,
    kRegular = 1,
    kRegularAfterSkipped = 2,
    kSkippedToBreakOrEnd = 3,
  };
  // Answers of IsGoodFillLength.
  enum FillLength : int { kLong = 0, kShort = 1, kMedium = 2 };

  void SetRange(Entry* first, Entry* end) {
    m_rangeFirst = first;
    m_rangeEnd = end;
  }
  void SetRangeToAll() { SetRange(Self().Stitches().first, Self().Stitches().end); }
  const std::vector<std::uint8_t>& Result() const { return ConstSelf().Stitches().result; }

  void ProcessAll() {
    m_lineCount = 0;
    auto& result = Self().Stitches().result;
    std::fill(result.begin(), result.end(), std::uint8_t{1});
    if (!ProcessPiecesOnCores()) {
      CStitchLine line;
      bool mediumStart = false;
      ProcessStitches(m_rangeFirst, End(), line, mediumStart);
      ProcessAfterBreakInStitches(nullptr);
    }
    Self().ProcessOutTrimJumps();
    Self().FinishPass();
  }

  // The main scan from p up to (not including) stop; false when the range end was met.
  bool ProcessStitches(Entry* p, const Entry* stop, CStitchLine& line, bool& mediumStart) {
    while (p != nullptr && p < End() && p < stop) {
      Entry* handled = p;  // the last stitch this step deals with
      const int read = ReadCompleteStitch(p, handled);
      if (read == kBreak) {
        MarkDrawStitches(true, p, p);
        ProcessAfterBreakInStitches(&line);
      } else if (read == kSkippedToBreakOrEnd) {
        // A skipped run that no regular stitch ends carries the needle nowhere.
        MarkDrawStitches(false, p, handled);
        ProcessAfterBreakInStitches(&line);
      } else {
        ProcessRegular(p, handled, line, mediumStart);
      }
      if (IsInRange(p, handled, m_rangeEnd)) return false;
      p = handled + 1;
    }
    return true;
  }

  // 450 until five stitches are accepted, then three times their mean, within 125 to 450.
  double GetStitchLineLengthThreshold() const {
    const double raw = m_stitchCount >= 5 ? 3.0 * m_lengthSum / m_stitchCount : 300000.0;
    return std::max(std::min(raw, kMaxThreshold), kMinThreshold);
  }

  void ProcessFinishedStitchLine(CStitchLine& line) {
    if (line.IsEmpty() || line.first < First() || line.first >= End()) return;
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
  // 15 degrees, more than half as long and less than twice as long.
  bool JoinToGroupCriteria(CStitchLine& line) const {
    if (m_lineCount < 1) return false;
    const CStitchLine& previous = m_lines[static_cast<std::size_t>(m_lineCount - 1)];
    if (line.first != previous.last + 1) return false;
    const Vec a = Between(Derived::Position(*previous.last), Derived::Position(*line.last));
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
      MarkDrawStitches(true, l.first, l.last);
    }
    ProcessOutInitialLongJump();
  }

  // A lone stitch longer than 8 mm is a jump.
  void ProcessSingletonStitchGroup() {
    const CStitchLine& l = m_lines[0];
    if (l.count >= 2) {
      MarkDrawStitches(true, l.first, l.last);
      return;
    }
    const Vec v = LineVector(l);
    MarkDrawStitches(Maths::WholeHypot(v.x, v.y) <= kSingletonMax, l.first, l.last);
  }

  // The move into a group that is longer than the threshold hides the group's first line.
  void ProcessOutInitialLongJump() {
    if (m_stitchCount < 5) return;
    const CStitchLine& l = m_lines[0];
    Entry* s = l.first;
    while (s < End() && s != m_rangeEnd && Derived::Kind(*s) == StitchKind::Skipped) ++s;
    if (s == End() || s == m_rangeEnd || Derived::Kind(*s) == StitchKind::Break) return;
    if (l.first == First()) return;
    if (Length(Derived::Position(*(l.first - 1)), Derived::Position(*s)) >
        GetStitchLineLengthThreshold())
      MarkDrawStitches(false, l.first, l.last);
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

  void MarkDrawStitches(bool draw, const Entry* first, const Entry* last) {
    auto& result = Self().Stitches().result;
    for (const Entry* e = first; e <= last; ++e) {
      const auto index = static_cast<std::size_t>(e - First());
      if (index >= result.size()) result.resize(index + 1, 1);
      result[index] = draw ? 1 : 0;
    }
  }

  // Passes over skipped stitches from first; last names the regular stitch that ends
  // them, first itself for a break or a regular stitch, or the run's last skipped stitch
  // when no regular stitch ends it.
  int ReadCompleteStitch(Entry* first, Entry*& last) const {
    if (Derived::Kind(*first) == StitchKind::Break) {
      last = first;
      return kBreak;
    }
    if (Derived::Kind(*first) == StitchKind::Regular) {
      last = first;
      return kRegular;
    }
    Entry* q = first;
    while (q < End() && q != m_rangeEnd && Derived::Kind(*q) == StitchKind::Skipped) ++q;
    if (q == End() || q == m_rangeEnd || Derived::Kind(*q) == StitchKind::Break) {
      last = q - 1;
      return kSkippedToBreakOrEnd;
    }
    last = q;
    return kRegularAfterSkipped;
  }

  // The length of stitch, measured from the stitch before first: long ones are not
  // accumulated.
  int IsGoodFillLength(const Entry* first, const Entry* stitch) {
    if (first == First()) return kShort;
    const double length = Length(Derived::Position(*(first - 1)), Derived::Position(*stitch));
    if (length > GetStitchLineLengthThreshold()) return kLong;
    m_lengthSum += length;
    ++m_stitchCount;
    return length >= kMediumLength ? kMedium : kShort;
  }

  // Within 10 degrees of the line's direction, not against it.
  bool IsGoodParallelDirection(const CStitchLine& l, const Entry* stitch) const {
    if (l.first == First()) return true;
    const Vec a = Between(Derived::Position(*l.last), Derived::Position(*stitch));
    const Vec b = LineVector(l);
    const double ab = a.x * b.x + a.y * b.y;
    const double aa = a.x * a.x + a.y * a.y;
    const double bb = b.x * b.x + b.y * b.y;
    return std::fabs(ab) * ab >= kCos2Of10 * aa * bb;
  }

  static bool IsInRange(const Entry* p, const Entry* last, const Entry* target) {
    return target >= p && target <= last;
  }

 protected:
  struct Vec {
    double x;
    double y;
  };

  static constexpr double kMaxThreshold = 450;
  static constexpr double kMinThreshold = 125;
  static constexpr double kMediumLength = 125;
  static constexpr double kSingletonMax = 80;
  static constexpr double kCos2Of10 = 0.9698463;
  static constexpr double kCos2Of15 = 0.9330127;

  CJumpStitchRemoverCore() = default;

  static Vec Between(PointI from, PointI to) {
    return {static_cast<double>(to.x) - from.x, static_cast<double>(to.y) - from.y};
  }
  static double Length(PointI from, PointI to) {
    const Vec v = Between(from, to);
    return Maths::WholeHypot(v.x, v.y);
  }

  Entry* First() const { return ConstSelf().Stitches().first; }
  Entry* End() const { return ConstSelf().Stitches().end; }

 private:
  Derived& Self() { return static_cast<Derived&>(*this); }
  const Derived& ConstSelf() const { return static_cast<const Derived&>(*this); }

  // From the line's origin to its last stitch; a line at the very start has no origin and
  // is measured from its first stitch.
  Vec LineVector(const CStitchLine& l) const {
    const Entry* origin = l.first == First() ? l.first : l.first - 1;
    return Between(Derived::Position(*origin), Derived::Position(*l.last));
  }

  // q is the regular stitch ending what starts at p (skipped stitches between them).
  void ProcessRegular(Entry* p, Entry* q, CStitchLine& line, bool& mediumStart) {
    const int length = IsGoodFillLength(p, q);
    if (length == kLong) {
      MarkDrawStitches(false, p, q);
      ProcessAfterBreakInStitches(&line);
      mediumStart = false;
      return;
    }
    const bool medium = length == kMedium;
    if (line.IsEmpty()) {
      line = CStitchLine{p, q, 1};
      if (m_lineCount == 0 && medium) mediumStart = true;
    } else if (mediumStart && !medium) {
      ProcessAfterBreakInStitches(&line);
      mediumStart = false;
    } else {
      mediumStart = false;
      if (IsGoodParallelDirection(line, q)) {
        line.last = q;
        ++line.count;
      } else {
        ProcessFinishedStitchLine(line);
        line = CStitchLine{p, q, 1};
      }
    }
  }

  // A break leaves nothing of the scan behind but the medium start flag: the stitches up
  // to each break are a piece of their own, scanned on the cores as if the flag came in
  // clear; a piece it reaches set is scanned again, in order. False when the range is not
  // the whole list or too short to be worth cutting.
  bool ProcessPiecesOnCores() {
    static constexpr std::size_t kLeastStitches = 8192;
    static constexpr std::size_t kPiecesAStretch = 16;
    Entry* const first = First();
    if (first == nullptr || m_rangeFirst != first || m_rangeEnd != End() ||
        static_cast<std::size_t>(End() - first) < kLeastStitches)
      return false;
    std::vector<Entry*> starts{first};
    for (Entry* e = first; e + 1 < End(); ++e)
      if (Derived::Kind(*e) == StitchKind::Break) starts.push_back(e + 1);
    if (starts.size() < 2) return false;
    starts.push_back(End());
    const std::size_t pieces = starts.size() - 1;
    std::vector<std::uint8_t> leavesSet(pieces, 0);
    // A piece's scan starts from a new group: the state a scan leaves is cleared, and the
    // lines left past the group's count are never read, so one scanner serves many pieces.
    using Piece = CJumpStitchPiece<Derived, Entry>;
    const auto scan = [&](Piece& piece, std::size_t k, bool mediumStart) {
      piece.StartNewGroup();
      typename Piece::CStitchLine line;
      piece.ProcessStitches(starts[k], starts[k + 1], line, mediumStart);
      if (k + 1 == pieces) piece.ProcessAfterBreakInStitches(nullptr);
      leavesSet[k] = mediumStart ? 1 : 0;
    };
    ForEachStretchOnCores(pieces, kPiecesAStretch, [&](std::size_t from, std::size_t to) {
      Piece piece(Self());
      piece.SetRange(m_rangeFirst, m_rangeEnd);
      for (std::size_t k = from; k < to; ++k) scan(piece, k, false);
    });
    auto& result = Self().Stitches().result;
    Piece again(Self());
    again.SetRange(m_rangeFirst, m_rangeEnd);
    bool comesSet = false;
    for (std::size_t k = 0; k < pieces; ++k) {
      if (comesSet) {
        std::fill(result.begin() + (starts[k] - first), result.begin() + (starts[k + 1] - first), std::uint8_t{1});
        scan(again, k, true);
      }
      comesSet = leavesSet[k] != 0;
    }
    StartNewGroup();
    return true;
  }

  void AddGroupLine(const CStitchLine& line) {
    const auto at = static_cast<std::size_t>(m_lineCount);
    if (m_lines.size() <= at)
      m_lines.push_back(line);
    else
      m_lines[at] = line;
    ++m_lineCount;
  }

  double m_lengthSum = 0;
  std::int32_t m_stitchCount = 0;
  std::vector<CStitchLine> m_lines;  // only the first m_lineCount are the current group
  std::int32_t m_lineCount = 0;
  Entry* m_rangeFirst = nullptr;
  Entry* m_rangeEnd = nullptr;
};

// The scan of one piece of the owner's stitches, with a group state of its own; marks go
// into the owner's result.
template <class Owner, class Entry>
class CJumpStitchPiece : public CJumpStitchRemoverCore<CJumpStitchPiece<Owner, Entry>, Entry> {
 public:
  explicit CJumpStitchPiece(Owner& owner) : m_owner(owner) {}
  static StitchKind Kind(const Entry& e) { return Owner::Kind(e); }
  static CommonTypes::PointI Position(const Entry& e) { return Owner::Position(e); }
  auto& Stitches() { return m_owner.Stitches(); }
  const auto& Stitches() const { return m_owner.Stitches(); }

 private:
  Owner& m_owner;
};

}  // namespace KyvSoftware::StitchAlgorithms
