#pragma once
// Edits of path curves carry the epoch in force when they were made. A reader that ends
// an epoch and keeps its number knows that whatever still carries a stamp not above that
// number has not been edited since: the undo capture, whose copies are then still exact.
#include <atomic>
#include <cstdint>

namespace KyvSoftware::RorodIdev {

inline std::atomic<std::uint64_t> g_editEpoch{1};

// The stamp an edit made now carries.
inline std::uint64_t CurrentEditEpoch() { return g_editEpoch.load(std::memory_order_relaxed); }

// Ends the epoch in force and answers its number: every edit from now on carries a
// larger stamp.
inline std::uint64_t EndEditEpoch() { return g_editEpoch.fetch_add(1, std::memory_order_relaxed); }

}  // namespace KyvSoftware::RorodIdev
