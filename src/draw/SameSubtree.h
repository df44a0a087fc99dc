#pragma once
// Whether two subtrees hold bit for bit what a copy of one takes from it: a copy made
// earlier that still answers true may stand for a copy made now.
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

// Whether a node that answers the generation it had when it was last seen the same as
// `copy` is the same still, as SameSubtree(node, copy, kNodeSelected) would answer: true
// takes that generation and the same curve stamps in the same shape, since a
// curve or curve list held from before may be written without a new generation (its
// stamps tell). With FYX_CHECK_GENERATIONS set in the environment every true is checked
// against the full comparison, and a disagreement (a writer that raised no generation)
// aborts.
bool UnchangedSince(const CNode& node, std::uint64_t generation, const CNode& copy);
bool GenerationChecksOn();

// Every field of a fill or a line equal, floats by their bits.
bool SameFill(const FillProperties& a, const FillProperties& b);
bool SameLine(const LineProperties& a, const LineProperties& b);

}  // namespace KyvSoftware::RorodIdev
