#include <cstdint>
#include <string>
#include <vector>

#include "designobjects/databases/MotifDBEx.h"
#include "designobjects/databases/StoreTextEncoding.h"

namespace KyvSoftware::Data {

namespace {

struct MotifPoint {
  std::int32_t x;
  std::int32_t y;
};

// One wave: an arc above the line from the start to x 159, one below it on to the end.
constexpr MotifPoint kPoints[] = {
    {0, 0}, {-1, 0}, {-1, 4}, {-1, 8}, {0, 11}, {0, 15}, {1, 19}, {2, 23}, {3, 26}, {4, 30},
    {5, 33}, {6, 37}, {8, 40}, {10, 43}, {12, 47}, {13, 50}, {16, 53}, {18, 56}, {20, 59},
    {22, 62}, {25, 64}, {28, 67}, {30, 69}, {33, 71}, {36, 73}, {39, 75}, {42, 77}, {45, 79},
    {48, 80}, {52, 82}, {55, 83}, {58, 84}, {62, 85}, {65, 86}, {69, 86}, {72, 87}, {76, 87},
    {79, 87}, {82, 87}, {86, 87}, {89, 86}, {93, 86}, {96, 85}, {100, 84}, {103, 83}, {106, 82},
    {110, 80}, {113, 79}, {116, 77}, {119, 75}, {122, 73}, {125, 71}, {128, 69}, {130, 67},
    {133, 64}, {136, 62}, {138, 59}, {140, 56}, {142, 53}, {145, 50}, {146, 47}, {148, 43},
    {150, 40}, {152, 37}, {153, 33}, {154, 30}, {155, 26}, {156, 23}, {157, 19}, {158, 15},
    {158, 11}, {159, 8}, {159, 4}, {159, 0}, {159, -4}, {159, -7}, {160, -11}, {160, -15},
    {161, -19}, {162, -22}, {163, -26}, {164, -29}, {165, -33}, {166, -36}, {168, -40},
    {170, -43}, {171, -46}, {173, -49}, {175, -52}, {177, -55}, {180, -58}, {182, -61},
    {185, -63}, {187, -66}, {190, -68}, {193, -70}, {196, -73}, {198, -74}, {202, -76},
    {205, -78}, {208, -79}, {211, -81}, {214, -82}, {218, -83}, {221, -84}, {224, -85},
    {228, -85}, {231, -86}, {235, -86}, {238, -86}, {241, -86}, {245, -86}, {248, -85},
    {252, -85}, {255, -84}, {258, -83}, {262, -82}, {265, -81}, {268, -79}, {271, -78},
    {274, -76}, {278, -74}, {280, -73}, {283, -70}, {286, -68}, {289, -66}, {291, -63},
    {294, -61}, {296, -58}, {299, -55}, {301, -52}, {303, -49}, {305, -46}, {306, -43},
    {308, -40}, {310, -36}, {311, -33}, {312, -29}, {313, -26}, {314, -22}, {315, -19},
    {316, -15}, {316, -11}, {317, -7}, {317, -4}, {317, 0}};

// A little-endian u32 count, then per point an i32 x, an i32 y and a flag byte of 1.
std::string EncodePoints() {
  std::vector<unsigned char> bytes;
  const auto put32 = [&bytes](std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
      bytes.push_back(static_cast<unsigned char>(value >> shift));
    }
  };
  put32(static_cast<std::uint32_t>(std::size(kPoints)));
  for (const MotifPoint& point : kPoints) {
    put32(static_cast<std::uint32_t>(point.x));
    put32(static_cast<std::uint32_t>(point.y));
    bytes.push_back(1);
  }
  return base64_encode(bytes.data(), static_cast<unsigned>(bytes.size()));
}

}  // namespace

const MTFDb_Motif& DefaultUserMotif() {
  static const std::string data = EncodePoints();
  // id, category id and text, default, minimum and maximum sizes, run length, data type,
  // data, display order
  static const MTFDb_Motif motif = {
      0, 5000, "My Motifs", 318, 173, 10, 2000, 10, 2000, 30, 0, data.c_str(), 0.0};
  return motif;
}

}  // namespace KyvSoftware::Data
