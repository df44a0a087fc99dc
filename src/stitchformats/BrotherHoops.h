#pragma once
// The Brother hoop catalogue: the hoops PES files name, with their machine class, size in
// millimetres and the name readers report.
#include <optional>
#include <string_view>

namespace KyvSoftware::StitchFormats {

enum BrotherHoopId : int {
  kBrotherHoop100x100 = 0,
  kBrotherHoopPR1000 = 19,  // the two-part industrial hoop
  kBrotherHoopUserHome = 254,
  kBrotherHoopUserIndustrial = 255,
};

inline constexpr int kBrotherHoopCatalogueLast = 37;

struct BrotherHoop {
  int id;
  bool industrial;
  int width;   // millimetres; 0 for the user-sized hoops
  int height;
  std::string_view name;
};

// The catalogue entry of an ID (0 to 37, 254, 255); nothing for any other ID.
std::optional<BrotherHoop> FindBrotherHoop(int id);
// The name a reader reports: empty for IDs without one.
std::string_view BrotherHoopName(int id);

}  // namespace KyvSoftware::StitchFormats
