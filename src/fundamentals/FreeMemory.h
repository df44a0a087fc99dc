#pragma once
// Memory handed back to the system. Work spread over several threads leaves freed memory
// in the allocator's pool of each thread, where it stays; a run calls ReturnFreeMemory
// after such work, so that it holds no more afterwards than on one thread.
#include <cstddef>

namespace KyvSoftware {

// Only a request: where the allocator cannot hand memory back, nothing changes.
void ReturnFreeMemory() noexcept;

// The pages wholly inside [data, data + bytes) of a block its owner is about to free, and
// that nothing reads again, given back to the system a slice at a time, for a block of
// 32 MiB or more, which the allocator unmaps when it is freed (nothing for a smaller one,
// whose pages the allocator may keep for the next block; their contents become zeros). Unmapped at
// once, hundreds of megabytes hold the address space's lock for a tenth of a second, and
// every other thread that maps memory meanwhile waits for it: the window's thread growing
// its heap among them.
void ReturnPagesInSlices(void* data, std::size_t bytes) noexcept;

}  // namespace KyvSoftware
