#include "designobjects/base/StitchBuffer.h"

#include <algorithm>

namespace ShapeListObjects {

namespace {

template <class T>
std::uint32_t CopyNewest(const std::vector<T>& items, T* out, std::uint32_t max) {
  const std::uint32_t count =
      static_cast<std::uint32_t>(std::min<std::size_t>(max, items.size()));
  if (out != nullptr) std::copy(items.end() - count, items.end(), out);
  return count;
}

}  // namespace

void IMyObjectStitchBuffer::Add(const IMyObjectStitchBuffer& other) {
  // Read into temporaries first, so that a buffer may be appended to itself.
  constexpr std::uint32_t kAll = 1073741824;
  std::vector<CEmbStitch> stitches(other.GetStitches(nullptr, kAll));
  other.GetStitches(stitches.data(), static_cast<std::uint32_t>(stitches.size()));
  for (const CEmbStitch& stitch : stitches) Add(stitch);

  std::vector<CEmbThread> threads(other.GetColours(nullptr, kAll));
  other.GetColours(threads.data(), static_cast<std::uint32_t>(threads.size()));
  for (const CEmbThread& thread : threads) Add(thread);
}

std::unique_ptr<IMyObjectStitchBuffer> IMyObjectStitchBuffer::MakeDefault() {
  return std::make_unique<DefaultStitchBuffer>();
}

void DefaultStitchBuffer::Clear() {
  m_stitches.clear();
  m_threads.clear();
}

std::uint32_t DefaultStitchBuffer::GetStitches(CEmbStitch* out, std::uint32_t max) const {
  return CopyNewest(m_stitches, out, max);
}

std::uint32_t DefaultStitchBuffer::GetColours(CEmbThread* out, std::uint32_t max) const {
  return CopyNewest(m_threads, out, max);
}

std::pair<const CEmbThread*, const CEmbThread*> DefaultStitchBuffer::GetColourBuffer() const {
  if (m_threads.empty()) return {nullptr, nullptr};
  return {m_threads.data(), m_threads.data() + m_threads.size()};
}

const CEmbStitch* DefaultStitchBuffer::BeginStitch() const {
  return m_stitches.empty() ? nullptr : m_stitches.data();
}

const CEmbStitch* DefaultStitchBuffer::EndStitch() const {
  return m_stitches.empty() ? nullptr : m_stitches.data() + m_stitches.size();
}

}  // namespace ShapeListObjects
