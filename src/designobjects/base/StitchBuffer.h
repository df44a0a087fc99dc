#pragma once
// Each design object's cache of the stitches and threads it generated last, reused by
// stitch generation while the object has not changed. Read and written only under the
// owning object's lock, through a LockedStitchBuffer.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "zr4/emb/EmbStitch.h"
#include "zr4/emb/EmbThread.h"

namespace ShapeListObjects {

using KyvSoftware::Zr4::CEmbStitch;
using KyvSoftware::Zr4::CEmbThread;

class IMyObjectStitchBuffer {
 public:
  virtual ~IMyObjectStitchBuffer() = default;

  // Removes all stitches and all threads.
  virtual void Clear() = 0;
  virtual void Add(const CEmbStitch& stitch) = 0;  // the payload is cloned
  virtual void Add(const CEmbThread& thread) = 0;
  // Room for this many more stitches, asked ahead of adding them; nothing else changes.
  virtual void ReserveMore(std::size_t) {}
  // Appends all of the other buffer's stitches, then all of its threads. The caller holds
  // the locks of both owners.
  virtual void Add(const IMyObjectStitchBuffer& other);

  // count = min(max, stitches held); with out given, copies the newest count stitches,
  // oldest first. The same for threads.
  virtual std::uint32_t GetStitches(CEmbStitch* out, std::uint32_t max) const = 0;
  virtual std::uint32_t GetColours(CEmbThread* out, std::uint32_t max) const = 0;

  // Direct read access: the threads as [first, last); the stitches from BeginStitch to
  // EndStitch, both null when there are none.
  virtual std::pair<const CEmbThread*, const CEmbThread*> GetColourBuffer() const = 0;
  virtual const CEmbStitch* BeginStitch() const = 0;
  virtual const CEmbStitch* EndStitch() const = 0;

  static std::unique_ptr<IMyObjectStitchBuffer> MakeDefault();
};

// Two vectors in generation order.
class DefaultStitchBuffer final : public IMyObjectStitchBuffer {
 public:
  DefaultStitchBuffer() { m_stitches.reserve(16); }

  using IMyObjectStitchBuffer::Add;
  void Clear() override;
  void Add(const CEmbStitch& stitch) override { m_stitches.push_back(stitch); }
  void Add(const CEmbThread& thread) override { m_threads.push_back(thread); }
  void ReserveMore(std::size_t count) override {
    // Grown at least twofold, so that many small asks stay as cheap as growing by adding.
    if (m_stitches.capacity() - m_stitches.size() < count)
      m_stitches.reserve(std::max(m_stitches.size() + count, 2 * m_stitches.capacity()));
  }
  std::uint32_t GetStitches(CEmbStitch* out, std::uint32_t max) const override;
  std::uint32_t GetColours(CEmbThread* out, std::uint32_t max) const override;
  std::pair<const CEmbThread*, const CEmbThread*> GetColourBuffer() const override;
  const CEmbStitch* BeginStitch() const override;
  const CEmbStitch* EndStitch() const override;

 private:
  std::vector<CEmbStitch> m_stitches;
  std::vector<CEmbThread> m_threads;
};

// An object's buffer together with the object's recursive lock, held until the handle
// goes away. Movable; the lock may be taken again on the same thread.
class LockedStitchBuffer {
 public:
  LockedStitchBuffer(std::recursive_mutex& lock, IMyObjectStitchBuffer* buffer)
      : m_lock(lock), m_buffer(buffer) {}

  IMyObjectStitchBuffer* get() const { return m_buffer; }
  IMyObjectStitchBuffer* operator->() const { return m_buffer; }
  IMyObjectStitchBuffer& operator*() const { return *m_buffer; }

 private:
  std::unique_lock<std::recursive_mutex> m_lock;
  IMyObjectStitchBuffer* m_buffer;  // owned by the object
};

}  // namespace ShapeListObjects
