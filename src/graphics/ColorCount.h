#pragma once
// Counts the distinct colours of a picture in an octree keyed on the red, green and blue
// bits, most significant first. Alpha takes no part: colours that differ only in alpha
// are one entry, keeping the word first inserted.
#include <cstdint>
#include <memory>

#include "graphics/ARGBu32le.h"

namespace KyvSoftware::Graphics {

class CColorCount {
 public:
  CColorCount();
  CColorCount(const CColorCount&) = delete;
  CColorCount& operator=(const CColorCount&) = delete;
  ~CColorCount();

  // Counts `times` occurrences (one by default); counts saturate at 2^32 - 1.
  void InsertColor(const ARGBu32le& colour, std::uint32_t times = 1);
  // Appends every counted colour with its count, in octree order; out is not cleared.
  void FillColorRange(ColourRange& out) const;

 private:
  struct CColorOctTree;
  std::unique_ptr<CColorOctTree> m_tree;
};

}  // namespace KyvSoftware::Graphics
