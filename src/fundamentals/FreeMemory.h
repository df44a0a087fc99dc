#pragma once
// Memory handed back to the system. Work spread over several threads leaves freed memory
// in the allocator's pool of each thread, where it stays; a run calls ReturnFreeMemory
// after such work, so that it holds no more afterwards than on one thread.
#include <cstddef>
#include <functional>
#include <thread>

namespace KyvSoftware {

// Only a request: where the allocator cannot hand memory back, nothing changes.
void ReturnFreeMemory() noexcept;

// As ReturnFreeMemory, with release run first, on the same thread as the return: beside the
// caller's next steps where a ReturnFreeMemoryAside takes the return, here otherwise. What
// release lets go then leaves the caller's steps as well. Release must not throw.
void ReturnFreeMemoryAfter(std::function<void()> release) noexcept;
// Whether this thread's returns go to a thread of their own.
bool ReturnFreeMemoryGoesAside() noexcept;

// While one lives on a thread, and the process's pool has more than one thread, that
// thread's ReturnFreeMemory calls hand the return to a thread of its own and come back at
// once, each after the return before it has ended: the return, tens of milliseconds for a
// large run, then leaves the caller's steps that follow. Wait (and the destructor) waits
// for the last one: a step that must not hold its memory beside what the return gives back
// comes after it. With a pool of one thread the calls return the memory themselves.
class ReturnFreeMemoryAside {
 public:
  ReturnFreeMemoryAside();
  ~ReturnFreeMemoryAside();
  ReturnFreeMemoryAside(const ReturnFreeMemoryAside&) = delete;
  ReturnFreeMemoryAside& operator=(const ReturnFreeMemoryAside&) = delete;

  void Wait() noexcept;

 private:
  friend void ReturnFreeMemory() noexcept;
  friend void ReturnFreeMemoryAfter(std::function<void()> release) noexcept;
  void Start(std::function<void()> release) noexcept;

  bool m_active = false;
  ReturnFreeMemoryAside* m_outer = nullptr;
  std::thread m_return;
};

// While one lives on a thread, and the process's pool has one thread, that thread's
// ReturnFreeMemory calls do nothing: for a run whose later steps take back about as much
// as its earlier ones freed, all of it in the one pool of that thread, where pages handed
// back would only be faulted in and cleared again for them.
class KeepFreeMemoryOnOneThread {
 public:
  KeepFreeMemoryOnOneThread() noexcept;
  ~KeepFreeMemoryOnOneThread();
  KeepFreeMemoryOnOneThread(const KeepFreeMemoryOnOneThread&) = delete;
  KeepFreeMemoryOnOneThread& operator=(const KeepFreeMemoryOnOneThread&) = delete;
};

// While one lives on a thread, that thread's ReturnFreeMemory calls do nothing, whatever
// the pool: for a step whose later parts take back what its earlier ones free, on every
// core, and after whose end its caller returns the memory once.
class KeepFreeMemory {
 public:
  KeepFreeMemory() noexcept;
  ~KeepFreeMemory();
  KeepFreeMemory(const KeepFreeMemory&) = delete;
  KeepFreeMemory& operator=(const KeepFreeMemory&) = delete;
};

// The pages wholly inside [data, data + bytes) of a block its owner is about to free, and
// that nothing reads again, given back to the system a slice at a time, for a block of
// 32 MiB or more, which the allocator unmaps when it is freed (nothing for a smaller one,
// whose pages the allocator may keep for the next block; their contents become zeros). Unmapped at
// once, hundreds of megabytes hold the address space's lock for a tenth of a second, and
// every other thread that maps memory meanwhile waits for it: the window's thread growing
// its heap among them.
void ReturnPagesInSlices(void* data, std::size_t bytes) noexcept;

}  // namespace KyvSoftware
