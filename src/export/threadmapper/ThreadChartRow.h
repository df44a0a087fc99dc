#pragma once
// One thread of a compiled-in thread chart.
#include <cstdint>
#include <string>

namespace KyvSoftware::RorodIdev {

struct S {
  std::string code;  // the maker's code as printed, leading zeros kept ("0017")
  std::string name;  // UTF-8, may be empty
  std::int32_t materialIndex = 8;  // into the thread mapper's materials table, 0 to 10
  std::int32_t weightIndex = 5;    // into the thread mapper's weights table, 0 to 8
  std::uint32_t colour = 0;        // red | green << 8 | blue << 16, top byte zero
  // The chart lists the code but no colour is known for it (colour is a placeholder):
  // colour matching never answers this row.
  bool colourUnknown = false;

  friend bool operator==(const S&, const S&) = default;
};

}  // namespace KyvSoftware::RorodIdev
