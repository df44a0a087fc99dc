#pragma once
// The colour of a thread at each point along its length, in linear light. A plain
// thread has one colour; a variegated one steps, or blends, from run to run and starts
// again after its period. Positions are design units of thread scaled as the renderer
// moves the iterator (3 per painted section).
#include <cstdint>
#include <memory>
#include <vector>

#include "zr4/emb/EmbThread.h"

namespace KyvSoftware::Zr4::Drawing {

class IDD3DColourIterator {
 public:
  virtual ~IDD3DColourIterator() = default;
  virtual void Move(unsigned n) = 0;
  virtual void SetPosition(unsigned n) = 0;
  virtual int GetPosition() const = 0;
  // The linear red, green and blue (0 ... 4095.94) at the current position.
  virtual void Get(float& c0, float& c1, float& c2) = 0;

  // The gamma-encoded colour red | green << 8 | blue << 16 of three linear values; values
  // outside 0 ... 4095 are clamped.
  static unsigned Convert(float c0, float c1, float c2);
};

class SimpleColourIterator final : public IDD3DColourIterator {
 public:
  explicit SimpleColourIterator(std::uint32_t colour);
  void Move(unsigned) override {}
  void SetPosition(unsigned) override {}
  int GetPosition() const override { return 0; }
  void Get(float& c0, float& c1, float& c2) override;

 private:
  float m_colour[3];
};

// One span of a variegated thread.
struct PerColour {
  PerColour(int start, std::uint32_t colour);

  float colour[3];     // linear colour of the span
  float slope[3]{};    // blended: colour = slope * position + intercept
  float intercept[3]{};
  std::int32_t start;  // position where the span begins

  friend bool operator<(const PerColour& a, float position) { return a.start < position; }
  friend bool operator<(float position, const PerColour& a) { return position < a.start; }
};

// Spans that run linearly from one run's colour into the next one's.
class DD3D_WithBlend {
 public:
  virtual ~DD3D_WithBlend() = default;
  static void AddPerColour(std::uint32_t from, std::uint32_t to, int start, int end,
                           std::vector<PerColour>& entries);
  static void Colour(const PerColour& entry, float position, float& c0, float& c1, float& c2);
};

// Spans of one flat colour each.
class DD3D_WithoutBlend {
 public:
  virtual ~DD3D_WithoutBlend() = default;
  static void Colour(const PerColour& entry, float position, float& c0, float& c1, float& c2);
};

template <class Policy>
class VariegatedColourIterator final : public IDD3DColourIterator, public Policy {
 public:
  // Two to ten runs.
  explicit VariegatedColourIterator(const std::vector<CEmbThread::RGB_Length>& runs);

  // Wraps below the period.
  void Move(unsigned n) override;
  // Does not wrap.
  void SetPosition(unsigned n) override { m_position = static_cast<float>(n); }
  // Truncated; positions set beyond the int range answer its top.
  int GetPosition() const override {
    return m_position >= 2147483647.0f ? 2147483647 : static_cast<int>(m_position);
  }
  void Get(float& c0, float& c1, float& c2) override;

  float Period() const { return m_period; }
  // The position as it is held, for a walk taken up again where it was.
  float ExactPosition() const { return m_position; }
  void SetExactPosition(float position) { m_position = position; }
  const std::vector<PerColour>& Entries() const { return m_entries; }

 private:
  float m_position = 0;
  float m_period = 0;
  std::vector<PerColour> m_entries;  // by start; the last repeats run 0 at the period
};

extern template class VariegatedColourIterator<DD3D_WithBlend>;
extern template class VariegatedColourIterator<DD3D_WithoutBlend>;

// One run, or more than ten: the first run's colour only. Two to ten: variegated, blended
// when the thread's blend byte is 1.
template <class Thread>
std::unique_ptr<IDD3DColourIterator> MakeColourIteratorFromThreadT(const Thread& thread) {
  const auto& runs = thread.colours;
  if (runs.size() < 2 || runs.size() > 10)
    return std::make_unique<SimpleColourIterator>(runs.empty() ? 0u : runs.front().colour);
  if (thread.blend == 1)
    return std::make_unique<VariegatedColourIterator<DD3D_WithBlend>>(runs);
  return std::make_unique<VariegatedColourIterator<DD3D_WithoutBlend>>(runs);
}

std::unique_ptr<IDD3DColourIterator> MakeColourIteratorFromThread(const CEmbThread& thread);

}  // namespace KyvSoftware::Zr4::Drawing
