#include "export/expressembroidery/LayerColourFit.h"

#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "autoloom/imagetoareas/ICRImageToAreas.h"
#include "fundamentals/StopRequest.h"

namespace KyvSoftware::RorodIdev {

namespace {

// Colours sewn in one thread: the colour index of the most pixels stands for them all.
struct Group {
  std::uint32_t index = 0;
  std::uint64_t pixels = 0;
  std::uint32_t colour = 0;  // the thread's, red in the low byte
  std::vector<std::uint32_t> members;
  bool alive = true;
  std::size_t nearest = 0;
  std::uint64_t distance = std::numeric_limits<std::uint64_t>::max();
};

std::uint64_t Distance(std::uint32_t a, std::uint32_t b) {
  std::uint64_t sum = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const std::int64_t d = std::int64_t((a >> shift) & 0xFFu) - std::int64_t((b >> shift) & 0xFFu);
    sum += static_cast<std::uint64_t>(d * d);
  }
  return sum;
}

// The nearest other live group; the first of equally near ones.
void FindNearest(std::vector<Group>& groups, std::size_t k) {
  groups[k].distance = std::numeric_limits<std::uint64_t>::max();
  for (std::size_t other = 0; other < groups.size(); ++other) {
    if (other == k || !groups[other].alive) continue;
    const std::uint64_t d = Distance(groups[k].colour, groups[other].colour);
    if (d < groups[k].distance) {
      groups[k].distance = d;
      groups[k].nearest = other;
    }
  }
}

// Joins the two nearest groups until at most most remain. The group of fewer pixels is
// sewn in the other's thread, so a survivor keeps its colour and only the groups that had
// the joined one nearest look again.
void JoinNearest(std::vector<Group>& groups, std::size_t most) {
  std::size_t alive = groups.size();
  if (alive <= most) return;
  for (std::size_t k = 0; k < groups.size(); ++k) {
    ThrowIfStopRequested();
    FindNearest(groups, k);
  }
  while (alive > most) {
    ThrowIfStopRequested();
    std::size_t first = 0;
    for (std::size_t k = 1; k < groups.size(); ++k)
      if (groups[k].alive && (!groups[first].alive || groups[k].distance < groups[first].distance)) first = k;
    const std::size_t second = groups[first].nearest;
    const bool firstStays = groups[first].pixels > groups[second].pixels ||
                            (groups[first].pixels == groups[second].pixels && first < second);
    Group& kept = groups[firstStays ? first : second];
    Group& joined = groups[firstStays ? second : first];
    const std::size_t joinedAt = firstStays ? second : first;
    kept.pixels += joined.pixels;
    kept.members.insert(kept.members.end(), joined.members.begin(), joined.members.end());
    joined.alive = false;
    --alive;
    for (std::size_t k = 0; k < groups.size(); ++k)
      if (groups[k].alive && groups[k].nearest == joinedAt) FindNearest(groups, k);
  }
}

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
  JoinNearest(groups, room);

  std::vector<std::uint32_t> sewnAs(last + 1);
  for (std::uint32_t value = 0; value <= last; ++value) sewnAs[value] = value;
  std::size_t sewn = 0;
  for (const Group& group : groups) {
    if (!group.alive) continue;
    ++sewn;
    for (const std::uint32_t member : group.members) sewnAs[member] = group.index;
  }
  for (std::uint32_t& value : indices)
    if (value <= last) value = sewnAs[value];
  return ExpressColourMerge{layer.kind, colours.size(), sewn};
}

}  // namespace KyvSoftware::RorodIdev
