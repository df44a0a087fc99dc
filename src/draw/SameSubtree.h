#pragma once
// Whether two subtrees hold bit for bit what a copy of one takes from it: a copy made
// earlier that still answers true may stand for a copy made now.
#include <cstddef>
#include <cstdint>

#include "draw/FillProperties.h"
#include "draw/LineProperties.h"
#include "draw/Node.h"

namespace KyvSoftware::RorodIdev {

// The same node classes in the same shape; every node's flags, matrix, UUID, change id,
// name and multiply settings (the same shared object), and every path's fill, line and
// curves (points and states) equal to the bit. Floats are compared by their bits, so a
// NaN equals its own copy and -0 differs from 0. Parent links and the caches a copy
// makes again (curve bounds, converted curves) are not compared.
bool SameSubtree(const CNode& a, const CNode& b);
// The same but for the flags of `a` and `b` themselves named in `ignoredAtTop`, for a
// caller that keeps those beside the copy.
bool SameSubtree(const CNode& a, const CNode& b, DrawNodeFlags ignoredAtTop);

// What tells later that a path's curves were not changed since an epoch ended
// (EndEditEpoch): that epoch, the curve list's buffer and its length.
struct UntouchedMark {
  std::uint64_t ended;
  const void* curves;
  std::size_t count;
};
// Taken of `live` while `copy` is exact for it, before anything edits it again.
UntouchedMark MarkUntouched(const CNode& live, std::uint64_t ended);
// The answer SameSubtree(live, copy, ignored) would give, for a copy that was exact for
// `live` when `mark` was taken of it, without reading the points: the node's own fields
// compared, the curves known unchanged by their edit stamps. False for a node with
// children, and whenever the marks cannot tell.
bool UnchangedSince(const CNode& live, const CNode& copy, const UntouchedMark& mark, DrawNodeFlags ignored);

// Every field of a fill or a line equal, floats by their bits.
bool SameFill(const FillProperties& a, const FillProperties& b);
bool SameLine(const LineProperties& a, const LineProperties& b);

}  // namespace KyvSoftware::RorodIdev
