#pragma once
// Whether two classic thread records stand for the same thread.
#include "zr4/emb/ColourData.h"

namespace KyvSoftware {

// Same material, weight, colour runs (the run lengths and the blend only count for more
// than one colour) and, with compareIdentity, the same code and manufacturer texts. The
// name is never compared.
bool IsThreadMatch(const ColourData& a, const ColourData& b, bool compareIdentity);

}  // namespace KyvSoftware
