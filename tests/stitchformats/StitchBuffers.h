#pragma once
// Relative stitch buffers built from and read into record lists, for the tests.
#include <cstdint>
#include <vector>

#include "stitchformats/StitchBuildingArray.h"
#include "stitchformats/Stitches.h"

namespace KyvSoftware::Testing {

// The records, the colours (one per block) and the extents measured.
inline CStitches Filled(const std::vector<CStitch>& records,
                        const std::vector<std::uint32_t>& colours = {0}) {
  CStitches buffer;
  buffer.AllocStorage(static_cast<int>(records.size()));
  for (std::size_t i = 0; i < records.size(); ++i)
    buffer.PutStitch(static_cast<int>(i), records[i]);
  buffer.SetNumberColours(static_cast<int>(colours.size()));
  for (std::size_t i = 0; i < colours.size(); ++i)
    buffer.SetColour(static_cast<int>(i), colours[i]);
  buffer.SizeDesign();
  return buffer;
}

inline std::vector<CStitch> Records(const CStitches& buffer) {
  std::vector<CStitch> records;
  for (int i = 0; i < buffer.GetCount(); ++i) records.push_back(buffer.GetStitch(i));
  return records;
}

inline std::vector<CStitch> Records(const CStitchBuildingArray& array) { return array.Records(); }

// n records of the command and step.
inline std::vector<CStitch> Repeated(int n, CStitch record) {
  return std::vector<CStitch>(static_cast<std::size_t>(n), record);
}

inline std::vector<CStitch> Joined(std::initializer_list<std::vector<CStitch>> parts) {
  std::vector<CStitch> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

}  // namespace KyvSoftware::Testing
