/*
 * Turns a position along a thread into a linear colour. The constructor of the variegated iterator
 * lays the runs out as spans sorted by start, Move advances and wraps the position, and Get finds
 * the span around it and lets the policy class compute the colour. Convert takes such linear
 * values back to a packed colour.
 */
#include "zr4/drawing/ColourIterators.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "maths/Rounding.h"
#include "zr4/drawing/Gamma.h"

namespace KyvSoftware::Zr4::Drawing {

namespace {

// Channel i comes from bits 8i to 8i + 7, so out[0] is the lowest byte, red.
void Linear(std::uint32_t colour, float out[3]) {
  for (int i = 0; i < 3; ++i) out[i] = LinearFromByte(static_cast<std::uint8_t>(colour >> (8 * i)));
}

// A run shorter than 2 counts as 2.
std::uint64_t CountedLength(const CEmbThread::RGB_Length& run) {
  // Also keeps the period above 0: two runs of length 0 count as 4 together, and Position(4)
  // rounds 2.236 to 2.
  return std::max<std::uint64_t>(run.length, 2);
}

// Lengths are summed in 64 bits: a 32-bit sum of hostile lengths could wrap to a period
// of 0, and moving would never end.
int Position(std::uint64_t length) {
  // Runs of 100 and 50 start at 0 and 56 (55.9 rounded), and the period is 84 (83.85 rounded).
  return Maths::RoundHalfAwayFromZero(0.559f * static_cast<float>(length));
}

}  // namespace

unsigned IDD3DColourIterator::Convert(float c0, float c1, float c2) {
  return static_cast<unsigned>(ByteFromLinear(c0)) |
         static_cast<unsigned>(ByteFromLinear(c1)) << 8 |
         static_cast<unsigned>(ByteFromLinear(c2)) << 16;
}

SimpleColourIterator::SimpleColourIterator(std::uint32_t colour) { Linear(colour, m_colour); }

void SimpleColourIterator::Get(float& c0, float& c1, float& c2) {
  c0 = m_colour[0];
  c1 = m_colour[1];
  c2 = m_colour[2];
}

PerColour::PerColour(int start, std::uint32_t colour) : start(start) { Linear(colour, this->colour); }

void DD3D_WithBlend::AddPerColour(std::uint32_t from, std::uint32_t to, int start, int end,
                                  std::vector<PerColour>& entries) {
  PerColour entry(start, from);
  float ca[3], cb[3];
  Linear(from, ca);
  Linear(to, cb);
  const float s = static_cast<float>(start), e = static_cast<float>(end);
  for (int i = 0; i < 3; ++i) {
    if (end == start) {  // only when positions saturate; keep the run's own colour
      entry.slope[i] = 0;
      entry.intercept[i] = ca[i];
    } else {
      // The straight line through (start, from) and (end, to). From 1000 at position 100 to 3000
      // at 200, the slope is 20 and the intercept -1000, so position 150 gives 2000.
      entry.slope[i] = (cb[i] - ca[i]) / (e - s);
      entry.intercept[i] = (e * ca[i] - s * cb[i]) / (e - s);
    }
  }
  entries.push_back(entry);
}

void DD3D_WithBlend::Colour(const PerColour& entry, float position, float& c0, float& c1,
                            float& c2) {
  c0 = entry.slope[0] * position + entry.intercept[0];
  c1 = entry.slope[1] * position + entry.intercept[1];
  c2 = entry.slope[2] * position + entry.intercept[2];
}

void DD3D_WithoutBlend::Colour(const PerColour& entry, float, float& c0, float& c1, float& c2) {
  c0 = entry.colour[0];
  c1 = entry.colour[1];
  c2 = entry.colour[2];
}

template <class Policy>
VariegatedColourIterator<Policy>::VariegatedColourIterator(
    const std::vector<CEmbThread::RGB_Length>& runs) {
  const std::size_t n = runs.size();
  std::uint64_t sum = 0;
  // One pass more than there are runs: the last repeats run 0 at the full length, and its start
  // becomes the period. The runs must not be empty, since i % n would divide by zero.
  for (std::size_t i = 0; i <= n; ++i) {
    const auto& run = runs[i % n];
    const int start = Position(sum);
    if constexpr (std::is_same_v<Policy, DD3D_WithBlend>) {
      const int end = Position(sum + CountedLength(run));
      // The next run is taken modulo n, so the last run blends back into run 0 and the colour does
      // not jump at the wrap.
      DD3D_WithBlend::AddPerColour(run.colour, runs[(i + 1) % n].colour, start, end, m_entries);
    } else {
      m_entries.emplace_back(start, run.colour);
    }
    if (i < n) sum += CountedLength(run);
  }
  m_period = static_cast<float>(m_entries.back().start);
}

template <class Policy>
void VariegatedColourIterator<Policy>::Move(unsigned n) {
  m_position += static_cast<float>(n);
  // The remainder equals repeated subtraction for every whole position a float holds
  // exactly, and stays quick for moves of many periods.
  if (m_position >= m_period) m_position = std::fmod(m_position, m_period);
}

template <class Policy>
void VariegatedColourIterator<Policy>::Get(float& c0, float& c1, float& c2) {
  // Finds the first span starting after the position, so the one before it applies; a position
  // exactly on a start belongs to the span beginning there. A position before the first start
  // takes the first span.
  auto next = std::upper_bound(m_entries.begin(), m_entries.end(), m_position);
  const PerColour& entry = next == m_entries.begin() ? *next : *(next - 1);
  Policy::Colour(entry, m_position, c0, c1, c2);
}

// The member templates are defined in this file and the header declares these instances extern, so
// another policy needs its own line here to link.
template class VariegatedColourIterator<DD3D_WithBlend>;
template class VariegatedColourIterator<DD3D_WithoutBlend>;

std::unique_ptr<IDD3DColourIterator> MakeColourIteratorFromThread(const CEmbThread& thread) {
  return MakeColourIteratorFromThreadT(thread);
}

}  // namespace KyvSoftware::Zr4::Drawing
