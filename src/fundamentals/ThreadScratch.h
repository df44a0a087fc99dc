#pragma once
// Small working memory of a pass that runs on every core at once, kept on each thread for
// its next call: taking it afresh for every outline or segment makes the cores wait on the
// allocator's lock. A use begun inside another on the same thread gets memory of its own.
// Scratch is default-constructible and has HeldBytes() and kKeptBytes: past that much it
// goes back when the use ends rather than being kept.
#include <cstddef>
#include <memory>

namespace KyvSoftware {

template <class Scratch>
class ThreadScratch {
 public:
  ThreadScratch() {
    Slot& slot = SlotOfThread();
    if (slot.inUse) {
      m_own = std::make_unique<Scratch>();
      m_scratch = m_own.get();
    } else {
      slot.inUse = true;
      m_slot = &slot;
      m_scratch = &slot.scratch;
    }
  }
  ~ThreadScratch() {
    if (m_slot == nullptr) return;
    m_slot->inUse = false;
    if (m_slot->scratch.HeldBytes() > Scratch::kKeptBytes) {
      std::destroy_at(&m_slot->scratch);
      std::construct_at(&m_slot->scratch);
    }
  }
  ThreadScratch(const ThreadScratch&) = delete;
  ThreadScratch& operator=(const ThreadScratch&) = delete;

  Scratch& operator*() const { return *m_scratch; }
  Scratch* operator->() const { return m_scratch; }

 private:
  struct Slot {
    Scratch scratch;
    bool inUse = false;
  };
  static Slot& SlotOfThread() {
    thread_local Slot slot;
    return slot;
  }

  Slot* m_slot = nullptr;
  std::unique_ptr<Scratch> m_own;
  Scratch* m_scratch = nullptr;
};

}  // namespace KyvSoftware
