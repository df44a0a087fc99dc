/*
 * Holds a fixed table of hoops and looks entries up by ID with a linear search. FindBrotherHoop
 * returns a copy of the entry, and BrotherHoopName builds on it to return just the name.
 */
#include "stitchformats/BrotherHoops.h"

#include <array>

namespace KyvSoftware::StitchFormats {

namespace {

// Names for the machine class flag, so that the table rows read without counting columns.
constexpr bool kHome = false;
constexpr bool kIndustrial = true;

// IDs run from 0 to 37 without a gap, followed by the two user-sized hoops, whose sizes of 0 mean
// that the caller must get them elsewhere. Take sizes from the fields, not from the names: ID 1 is
// 130 wide and 180 high, yet its name says 180x130. Names are no key either, as IDs 2 and 3 share
// one. The array length must grow with the table.
constexpr std::array<BrotherHoop, 40> kCatalogue = {{
    {0, kHome, 100, 100, "BrotherInnov_100x100"},
    {1, kHome, 130, 180, "BrotherInnov_180x130"},
    {2, kHome, 160, 260, "Brother3000_260x160"},
    {3, kHome, 160, 260, "Brother3000_260x160"},
    {4, kHome, 180, 300, "BrotherInnov_300x180"},
    {5, kHome, 200, 200, "Brother_SA446"},
    {6, kHome, 200, 300, "Brother_SA447"},
    {7, kIndustrial, 300, 200, "Brother_PRH300"},
    {8, kIndustrial, 130, 50, "Brother_PRCFH1"},
    {9, kIndustrial, 130, 60, "Brother_PRCF3"},
    {10, kIndustrial, 90, 80, "Brother_PRCL1"},
    {11, kHome, 100, 180, "Brother_SABF6000D"},
    {12, kHome, 100, 172, ""},
    {13, kHome, 130, 300, ""},
    {14, kIndustrial, 60, 40, "Brother_PRH60"},
    {15, kIndustrial, 100, 100, "Brother_PRH100"},
    {16, kIndustrial, 180, 130, "Brother_PRH180"},
    {17, kIndustrial, 200, 200, "Brother_PRPQF200"},
    {18, kIndustrial, 360, 200, "Brother_PRPH360"},
    {19, kIndustrial, 350, 350, "BrotherPR1000_350"},
    {20, kIndustrial, 360, 60, "Brother_PRPCF1"},
    {21, kIndustrial, 300, 100, "Brother_PRPBF1"},
    {22, kIndustrial, 100, 100, "Brother_PRPRFK1_100"},
    {23, kIndustrial, 130, 130, "Brother_PRPRFK1_130"},
    {24, kIndustrial, 160, 160, "Brother_PRPRFK1_160"},
    {25, kHome, 100, 300, "Brother_Border_100x300"},
    {26, kHome, 150, 150, "Brother_150x150_Quilting"},
    {27, kIndustrial, 45, 24, "BrotherPRCLP45B_45x24"},
    {28, kHome, 240, 360, "Brother_XF9309-001_240x360"},
    {29, kIndustrial, 44, 38, "Brother_PRHCK1_Compact_Frame_S_38x44"},
    {30, kIndustrial, 50, 50, "Brother_PRHCK1_Compact_Frame_S_50x50"},
    {31, kIndustrial, 70, 41, "Brother_PRHCK1_Compact_Frame_S_41x70"},
    {32, kIndustrial, 33, 75, "Brother_PRHCK1_Compact_Frame_S_33x75"},
    {33, kIndustrial, 180, 100, "Brother_VRBF180_Border_180x100"},
    {34, kHome, 240, 240, "Brother_240x240"},
    {35, kIndustrial, 70, 200, "Brother_PRHSL200"},
    {36, kHome, 272, 408, ""},
    {37, kHome, 272, 272, ""},
    {kBrotherHoopUserHome, kHome, 0, 0, "ENTER_SIZE_HOOP"},
    {kBrotherHoopUserIndustrial, kIndustrial, 0, 0, "ENTER_SIZE_HOOP"},
}};

}  // namespace

// Compares the id field, not the position, because 254 and 255 do not sit at their own index.
std::optional<BrotherHoop> FindBrotherHoop(int id) {
  for (const BrotherHoop& hoop : kCatalogue)
    if (hoop.id == id) return hoop;
  return std::nullopt;
}

// The view stays valid after the local copy is gone, since it points to a string literal. An
// unknown ID gives an empty view, so use FindBrotherHoop to test whether an ID exists.
std::string_view BrotherHoopName(int id) {
  const auto hoop = FindBrotherHoop(id);
  return hoop ? hoop->name : std::string_view{};
}

}  // namespace KyvSoftware::StitchFormats
