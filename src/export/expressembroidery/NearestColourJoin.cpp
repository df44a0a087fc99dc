/*
 * Reduces weighted colours by greedy joining and answers, for each input, the index of the colour
 * that survives for it. Every entry caches its nearest live neighbour, so a round takes the
 * smallest cached distance, joins that pair and refreshes only the caches that pointed at the
 * entry removed. Joins are kept as links, followed to their ends once the joining is over.
 */
#include "export/expressembroidery/NearestColourJoin.h"

#include <algorithm>
#include <limits>

#include "fundamentals/StopRequest.h"

namespace KyvSoftware::RorodIdev {

namespace {

struct Entry {
  std::uint32_t colour = 0;
  std::uint64_t weight = 0;
  bool alive = true;
  std::size_t nearest = 0;
  std::uint64_t distance = std::numeric_limits<std::uint64_t>::max();
  std::size_t sewnIn = 0;  // the entry it joined, itself while alive
};

// Bits above the low 24 do not count: 0x000000 and 0x000403 differ by 3 and 4, giving 9 + 16 = 25.
std::uint64_t Distance(std::uint32_t a, std::uint32_t b) {
  std::uint64_t sum = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const std::int64_t d = std::int64_t((a >> shift) & 0xFFu) - std::int64_t((b >> shift) & 0xFFu);
    sum += static_cast<std::uint64_t>(d * d);
  }
  return sum;
}

// The nearest other live entry; the first of equally near ones.
void FindNearest(std::vector<Entry>& entries, std::size_t k) {
  // Without this reset the distance to an entry since joined could undercut every live one, and
  // nearest would stay on the dead entry.
  entries[k].distance = std::numeric_limits<std::uint64_t>::max();
  for (std::size_t other = 0; other < entries.size(); ++other) {
    if (other == k || !entries[other].alive) continue;
    const std::uint64_t d = Distance(entries[k].colour, entries[other].colour);
    if (d < entries[k].distance) {
      entries[k].distance = d;
      entries[k].nearest = other;
    }
  }
}

}  // namespace

std::vector<std::size_t> JoinNearestColours(std::span<const WeightedColour> colours, std::size_t most) {
  most = std::max<std::size_t>(most, 1);
  std::vector<Entry> entries(colours.size());
  for (std::size_t k = 0; k < colours.size(); ++k) {
    entries[k].colour = colours[k].colour;
    entries[k].weight = colours[k].weight;
    entries[k].sewnIn = k;
  }
  std::size_t alive = entries.size();
  if (alive > most) {
    for (std::size_t k = 0; k < entries.size(); ++k) {
      ThrowIfStopRequested();
      FindNearest(entries, k);
    }
  }
  // A survivor keeps its colour, so only the entries that had the joined one nearest look
  // again.
  while (alive > most) {
    ThrowIfStopRequested();
    std::size_t first = 0;
    for (std::size_t k = 1; k < entries.size(); ++k)
      if (entries[k].alive && (!entries[first].alive || entries[k].distance < entries[first].distance)) first = k;
    const std::size_t second = entries[first].nearest;
    // On equal weights the lower index stays, whichever of the two the scan came upon.
    const bool firstStays = entries[first].weight > entries[second].weight ||
                            (entries[first].weight == entries[second].weight && first < second);
    const std::size_t keptAt = firstStays ? first : second;
    const std::size_t joinedAt = firstStays ? second : first;
    entries[keptAt].weight += entries[joinedAt].weight;
    entries[joinedAt].alive = false;
    entries[joinedAt].sewnIn = keptAt;
    --alive;
    for (std::size_t k = 0; k < entries.size(); ++k)
      if (entries[k].alive && entries[k].nearest == joinedAt) FindNearest(entries, k);
  }

  std::vector<std::size_t> sewnAs(entries.size());
  for (std::size_t k = 0; k < entries.size(); ++k) {
    // Links can chain: if 3 joined 1 and 1 later joined 0, then 3 resolves through 1 to 0.
    std::size_t at = k;
    while (entries[at].sewnIn != at) at = entries[at].sewnIn;
    sewnAs[k] = at;
  }
  return sewnAs;
}

}  // namespace KyvSoftware::RorodIdev
