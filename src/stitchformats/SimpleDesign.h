#pragma once
// The classic design held in two vectors and a text, with the operations every user of
// classic designs shares.
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "maths/Rounding.h"
#include "stitchformats/Design.h"
#include "stitchformats/DesignNotes.h"

namespace KyvSoftware {

namespace SimpleDesignDetail {

// Index readers over the live stitch vector: a caller that shortens the design while
// reading gets an out-of-range error rather than a read past the end.
template <bool Writable, bool Reverse>
class StitchReader
    : public std::conditional_t<Writable, IIterator<CAbsStitch>, IIterator<const CAbsStitch>> {
 public:
  using Stitches = std::conditional_t<Writable, std::vector<CAbsStitch>, const std::vector<CAbsStitch>>;

  explicit StitchReader(Stitches& stitches) : m_stitches(&stitches) { First(); }

  void First() override {
    m_step = 0;
    m_count = m_stitches ? m_stitches->size() : 0;
  }
  void Next() override {
    if (m_step < m_count) ++m_step;
  }
  bool IsDone() const override { return m_step >= m_count; }
  CAbsStitch GetCurrentItem() const override { return Current(); }
  void Release() override {
    m_stitches = nullptr;
    m_count = 0;
  }

 protected:
  auto& Current() const {
    const std::size_t index = Reverse ? m_count - 1 - m_step : m_step;
    if (IsDone() || index >= m_stitches->size())
      throw std::out_of_range("Stitch reader is past the end of the design.");
    return (*m_stitches)[index];
  }

 private:
  Stitches* m_stitches;
  std::size_t m_count = 0;
  std::size_t m_step = 0;
};

class WritableStitchReader final : public StitchReader<true, false> {
 public:
  using StitchReader::StitchReader;
  void SetCurrentItem(const CAbsStitch& stitch) override { Current() = stitch; }
};

// Field for field; the padding of the record is not compared.
inline bool SameColourData(const ColourData& a, const ColourData& b) {
  return a.count == b.count && std::memcmp(a.colours, b.colours, sizeof a.colours) == 0 &&
         a.material == b.material && a.weight == b.weight && a.blended == b.blended &&
         std::memcmp(a.lengths, b.lengths, sizeof a.lengths) == 0 &&
         std::memcmp(a.code, b.code, sizeof a.code) == 0 &&
         std::memcmp(a.name, b.name, sizeof a.name) == 0 &&
         std::memcmp(a.manufacturer, b.manufacturer, sizeof a.manufacturer) == 0;
}

// Positions far out wrap around as 32-bit machine arithmetic does instead of overflowing.
inline std::int32_t WrappingAdd(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

}  // namespace SimpleDesignDetail

class CSimpleDesign : public IDesign {
 public:
  CSimpleDesign() = default;

  std::unique_ptr<IDesign> Clone() const override { return std::make_unique<CSimpleDesign>(*this); }
  void ClearOtherData() override { m_notes.clear(); }
  void ClearStitchesAndColours() override {
    m_stitches.clear();
    m_colours.clear();
  }
  void SetDesignNotes(const std::wstring& notes) override { m_notes = notes; }
  std::wstring GetDesignNotes() const override { return m_notes; }
  void AddStitch(const CAbsStitch& stitch) override { m_stitches.push_back(stitch); }
  void AddColourStitch(const ColourData& colour, const CommonTypes::PointI& point,
                       bool flag) override {
    CAbsStitch stitch;
    stitch.position = point;
    stitch.colourIndex = static_cast<std::int32_t>(m_colours.size());
    stitch.type = kAbsStitchColourChange;
    stitch.flag = flag ? 1 : 0;
    stitch.visible = 1;
    m_stitches.push_back(stitch);
    m_colours.push_back(colour);
  }
  void AddColourStitch(const ColourData& colour, const CAbsStitch& at, bool flag) override {
    AddColourStitch(colour, at.position, flag);
  }
  std::size_t GetStitchCount() const override { return m_stitches.size(); }
  std::size_t GetColourCount() const override { return m_colours.size(); }
  ColourData GetColour(std::size_t index) const override {
    return index < m_colours.size() ? m_colours[index] : ColourData{};
  }
  CommonTypes::RectI GetDesignRectangle() const override {
    CommonTypes::RectI rect{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (const CAbsStitch& stitch : m_stitches) {
      if (stitch.position.x < rect.left) rect.left = stitch.position.x;
      if (stitch.position.x > rect.right) rect.right = stitch.position.x;
      if (stitch.position.y < rect.top) rect.top = stitch.position.y;
      if (stitch.position.y > rect.bottom) rect.bottom = stitch.position.y;
    }
    return rect;
  }
  std::unique_ptr<IIterator<CAbsStitch>> GetStitchReader() override {
    return std::make_unique<SimpleDesignDetail::WritableStitchReader>(m_stitches);
  }
  std::unique_ptr<IIterator<const CAbsStitch>> GetStitchReader() const override {
    return std::make_unique<SimpleDesignDetail::StitchReader<false, false>>(m_stitches);
  }
  std::unique_ptr<IIterator<const CAbsStitch>> GetReverseStitchReader() const override {
    return std::make_unique<SimpleDesignDetail::StitchReader<false, true>>(m_stitches);
  }

  const std::vector<CAbsStitch>& Stitches() const { return m_stitches; }

  // Clears the target, notes included, and copies the stitches in order, each colour
  // change with the source's next colour; the notes too when withNotes is set.
  static void Copy(const IDesign& source, IDesign& target, bool withNotes) {
    if (&source == &target) return;
    target.ClearOtherData();
    target.ClearStitchesAndColours();
    if (withNotes) target.SetDesignNotes(source.GetDesignNotes());
    std::size_t colour = 0;
    auto reader = source.GetStitchReader();
    for (; !reader->IsDone(); reader->Next()) {
      const CAbsStitch stitch = reader->GetCurrentItem();
      if (stitch.type == kAbsStitchColourChange)
        target.AddColourStitch(source.GetColour(colour++), stitch, stitch.flag != 0);
      else
        target.AddStitch(stitch);
    }
  }

  // Appends the source's stitches and colours. withNotes merges the notes too. With
  // joinSameColour, a source whose first colour equals the target's last, field for
  // field, goes on in the target's last block: its first colour change is left out.
  // Colour indices are renumbered into the target's; stitches before the source's first
  // colour change take the target's last colour.
  static void MergeDesign(IDesign& target, const IDesign& source, bool withNotes,
                          bool joinSameColour) {
    if (&source == &target) {
      const std::unique_ptr<IDesign> copy = source.Clone();
      if (copy) MergeDesign(target, *copy, withNotes, joinSameColour);
      return;
    }
    if (withNotes)
      target.SetDesignNotes(MakeMergedNotes(target.GetDesignNotes(), source.GetDesignNotes(), true));

    const std::size_t targetColours = target.GetColourCount();
    const bool join = joinSameColour && targetColours > 0 && source.GetColourCount() > 0 &&
                      SimpleDesignDetail::SameColourData(target.GetColour(targetColours - 1),
                                                         source.GetColour(0));
    const std::int32_t base = static_cast<std::int32_t>(targetColours) - (join ? 1 : 0);

    std::size_t colour = 0;
    bool skipColourChange = join;
    auto reader = source.GetStitchReader();
    for (; !reader->IsDone(); reader->Next()) {
      CAbsStitch stitch = reader->GetCurrentItem();
      if (stitch.type == kAbsStitchColourChange) {
        const ColourData thread = source.GetColour(colour++);
        if (skipColourChange) {
          skipColourChange = false;
          continue;
        }
        target.AddColourStitch(thread, stitch, stitch.flag != 0);
        continue;
      }
      stitch.colourIndex = stitch.colourIndex < 0 ? static_cast<std::int32_t>(targetColours) - 1
                                                  : SimpleDesignDetail::WrappingAdd(stitch.colourIndex, base);
      target.AddStitch(stitch);
    }
  }

  static void Offset(IDesign& design, int dx, int dy) {
    auto reader = design.GetStitchReader();
    for (; !reader->IsDone(); reader->Next()) {
      CAbsStitch stitch = reader->GetCurrentItem();
      stitch.position.x = SimpleDesignDetail::WrappingAdd(stitch.position.x, dx);
      stitch.position.y = SimpleDesignDetail::WrappingAdd(stitch.position.y, dy);
      reader->SetCurrentItem(stitch);
    }
  }

  // Keeps the design's colours and notes and replaces its stitches by the range: each
  // colour change takes the next kept colour, its position and its first flag. A range
  // with more colour changes than kept colours throws std::out_of_range and changes
  // nothing. The range may be the design's own stitches.
  template <class ForwardIt>
  static void AssignStitchesUsingExistingColours(IDesign& design, ForwardIt first, ForwardIt last) {
    const std::vector<CAbsStitch> stitches(first, last);
    std::size_t changes = 0;
    for (const CAbsStitch& stitch : stitches) changes += stitch.type == kAbsStitchColourChange;
    if (changes > design.GetColourCount())
      throw std::out_of_range("More colour changes than colours to give them.");

    std::vector<ColourData> colours;
    colours.reserve(design.GetColourCount());
    for (std::size_t i = 0; i < design.GetColourCount(); ++i) colours.push_back(design.GetColour(i));
    design.ClearStitchesAndColours();
    std::size_t next = 0;
    for (const CAbsStitch& stitch : stitches) {
      if (stitch.type == kAbsStitchColourChange)
        design.AddColourStitch(colours[next++], stitch, stitch.flag != 0);
      else
        design.AddStitch(stitch);
    }
  }

  // Appends a stitch of type 0 at the point in the last stitch's colour; nothing to a
  // design without stitches, nor with skipIfSameAsLast at the last stitch's position.
  static void AddNeedlePoint(const CommonTypes::PointI& point, IDesign& design, bool skipIfSameAsLast,
                             bool visible, bool flag) {
    const auto reader = design.GetReverseStitchReader();
    if (reader->IsDone()) return;
    const CAbsStitch last = reader->GetCurrentItem();
    if (skipIfSameAsLast && last.position == point) return;
    CAbsStitch stitch;
    stitch.position = point;
    stitch.colourIndex = last.colourIndex;
    stitch.type = kAbsStitchNormal;
    stitch.flag = flag ? 1 : 0;
    stitch.visible = visible ? 1 : 0;
    design.AddStitch(stitch);
  }

  // Turns every stitch by the angle in radians about the centre, in the axes of the
  // design; positions are rounded half away from zero.
  static void RotateDesign(IDesign& design, CommonTypes::PointI centre, double angle) {
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    auto reader = design.GetStitchReader();
    for (; !reader->IsDone(); reader->Next()) {
      CAbsStitch stitch = reader->GetCurrentItem();
      const double dx = static_cast<double>(stitch.position.x) - centre.x;
      const double dy = static_cast<double>(stitch.position.y) - centre.y;
      stitch.position.x = Maths::RoundHalfAwayFromZero(centre.x + (dx * c - dy * s));
      stitch.position.y = Maths::RoundHalfAwayFromZero(centre.y + (dx * s + dy * c));
      reader->SetCurrentItem(stitch);
    }
  }

 private:
  std::vector<CAbsStitch> m_stitches;
  std::vector<ColourData> m_colours;
  std::wstring m_notes;
};

}  // namespace KyvSoftware
