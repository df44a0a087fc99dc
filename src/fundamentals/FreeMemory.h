#pragma once
// Memory the allocator holds free, handed back to the system. Work spread over several
// threads leaves freed memory in the allocator's pool of each thread, where it stays; a
// run calls this after such work, so that it holds no more afterwards than on one thread.

namespace KyvSoftware {

// Only a request: where the allocator cannot hand memory back, nothing changes.
void ReturnFreeMemory() noexcept;

}  // namespace KyvSoftware
