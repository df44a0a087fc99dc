#include "export/expressembroidery/LayerColourFit.h"

#include <map>
#include <string>
#include <vector>

#include "autoloom/imagetoareas/ICRImageToAreas.h"
#include "export/expressembroidery/NearestColourJoin.h"

namespace KyvSoftware::RorodIdev {

namespace {

// Colours sewn in one thread: the colour index of the most pixels stands for them all.
struct Group {
  std::uint32_t index = 0;
  std::uint64_t pixels = 0;
  std::uint32_t colour = 0;  // the thread's, red in the low byte
  std::vector<std::uint32_t> members;
};

}  // namespace

optional<ExpressColourMerge> FitLayerColours(std::span<std::uint32_t> indices, const Layer& layer,
                                             std::uint32_t backgroundIndex) {
  constexpr std::size_t kMostValues = Graphics::CICRImageToAreas::kMostValues;
  // Indices run from 1 to the table's length; with the background no more values can occur.
  const std::size_t last = layer.colourIndices.size();
  if (last + 1 <= kMostValues) return {};

  std::vector<std::uint64_t> pixels(last + 1, 0);
  bool other = false;  // a background index beyond the table
  for (const std::uint32_t value : indices) {
    if (value <= last)
      ++pixels[value];
    else
      other = true;
  }
  const auto fixed = [&](std::uint32_t value) { return value == backgroundIndex || value < 2; };
  std::size_t fixedValues = other ? 1 : 0;
  std::vector<std::uint32_t> colours;
  for (std::uint32_t value = 0; value <= last; ++value) {
    if (pixels[value] == 0) continue;
    if (fixed(value))
      ++fixedValues;
    else
      colours.push_back(value);
  }
  const std::size_t room = kMostValues - fixedValues;
  if (colours.size() <= room) return {};

  // The threads compare as bytes: every record is zeroed, padding included, before it is filled.
  std::vector<Group> groups;
  std::map<std::string, std::size_t> byThread;
  for (const std::uint32_t value : colours) {
    const std::size_t position = value - 1u;
    std::size_t at = groups.size();
    if (position < layer.threads.size()) {
      const ColourData& thread = layer.threads[position];
      const auto [found, added] =
          byThread.emplace(std::string(reinterpret_cast<const char*>(&thread), sizeof thread), groups.size());
      at = found->second;
      if (added) groups.push_back({value, 0, thread.colours[0], {}});
    } else {
      groups.push_back({value, 0, 0, {}});
    }
    Group& group = groups[at];
    group.members.push_back(value);
    group.pixels += pixels[value];
    if (pixels[value] > pixels[group.index]) group.index = value;
  }
  std::vector<WeightedColour> weighted;
  weighted.reserve(groups.size());
  for (const Group& group : groups) weighted.push_back({group.colour, group.pixels});
  const std::vector<std::size_t> joined = JoinNearestColours(weighted, room);

  std::vector<std::uint32_t> sewnAs(last + 1);
  for (std::uint32_t value = 0; value <= last; ++value) sewnAs[value] = value;
  std::size_t sewn = 0;
  for (std::size_t g = 0; g < groups.size(); ++g) {
    sewn += joined[g] == g;
    for (const std::uint32_t member : groups[g].members) sewnAs[member] = groups[joined[g]].index;
  }
  for (std::uint32_t& value : indices)
    if (value <= last) value = sewnAs[value];
  return ExpressColourMerge{layer.kind, colours.size(), sewn};
}

}  // namespace KyvSoftware::RorodIdev
