/*
 * Keeps a working copy of a picture, surrounded by a margin, and changes it one step at a time.
 * InitBitmap has to come first: it sets the colours and the margin and loads the pixels; Process
 * then runs any number of steps on the result of the last, and MakeBitmap copies the inner part
 * out without the margin. Steps that must not see their own changes keep a second picture in
 * workCopy, which is empty between steps. The depixelator uses a state per pixel instead, and its
 * flood fill visits each region twice, first to measure and then to finish it.
 */
#include "graphics/IpBmp.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace KyvSoftware::Graphics {

using CommonTypes::PointI;
using CommonTypes::SizeI;

namespace {

// Cell codes of the nine edge templates over the 3 x 3 square, row by row from the top.
constexpr std::int32_t kEdgeTemplates[9][9] = {
    {2, 2, 2, 1, 1, 1, 1, 1, 1}, {2, 2, 1, 1, 1, 1, 1, 1, 1}, {1, 2, 2, 1, 1, 1, 1, 1, 1},
    {0, 2, 1, 2, 1, 1, 1, 1, 1}, {2, 1, 1, 1, 1, 1, 1, 1, 1}, {0, 2, 2, 2, 1, 1, 2, 1, 1},
    {0, 2, 1, 2, 1, 1, 2, 1, 1}, {1, 2, 0, 1, 1, 2, 1, 1, 2}, {0, 2, 0, 2, 1, 2, 1, 1, 1},
};

// The four placements of a template's offsets tried in turn.
PointI Oriented(const PointI& offset, int orientation) {
  // The cell above the centre, (0, -1), lands on the left for 1, below for 2 and on the right for
  // 3, so one template serves all four sides.
  switch (orientation) {
    case 1: return {offset.y, -offset.x};
    case 2: return {-offset.x, -offset.y};
    case 3: return {-offset.y, -offset.x};
    default: return offset;
  }
}

}  // namespace

CIpBmp::CIpBmp() {
  const PointI horizontal[2] = {{0, 0}, {1, 0}};
  const PointI vertical[2] = {{0, 0}, {0, 1}};
  horizontalPair.Set(2, horizontal);
  verticalPair.Set(2, vertical);
  std::vector<PointI> square;
  for (int y = -4; y <= 4; ++y)
    for (int x = -4; x <= 4; ++x) square.push_back({x, y});
  square9x9.Set(static_cast<std::int32_t>(square.size()), square.data());
  // Code i belongs to offset i of the square: 1 demands the centre's colour, 0 and 2 demand
  // another one, and a cell with 2 is also erased when the whole template matches.
  for (int t = 0; t < 9; ++t) {
    edgeTemplates[t].Set3x3();
    edgeTemplates[t].SetInfo(kEdgeTemplates[t]);
  }
  marginColour = CMyRGB(0xFFFFFFu);
}

void CIpBmp::SetColours(std::uint32_t object, std::uint32_t background) {
  objectColour = CMyRGB(object);
  backgroundColour = CMyRGB(background);
}

bool CIpBmp::InitBitmap(const CColourMap32bit* map, std::uint32_t object, std::uint32_t background,
                        std::int32_t newMargin, CMyRGB newMarginColour) {
  // Margin and colour are set before the memory is laid out, since InitBmpMemory takes both from
  // the members.
  marginColour = newMarginColour;
  margin = std::max(newMargin, 0);
  SetColours(object, background);
  return SetupBitmap(map);
}

bool CIpBmp::InitBitmap(const CMyRGB* source, const SizeI& size, std::uint32_t object, std::uint32_t background,
                        std::int32_t newMargin, CMyRGB newMarginColour) {
  marginColour = newMarginColour;
  margin = std::max(newMargin, 0);
  SetColours(object, background);
  // A null source counts as an empty picture. The loop below runs on innerHeight, not on size,
  // because a picture that is too large has been reduced to no rows by then.
  InitBmpMemory(source == nullptr ? SizeI{0, 0} : size);
  for (std::int32_t y = 0; y < innerHeight; ++y)
    std::copy_n(source + static_cast<std::size_t>(y) * innerWidth, innerWidth, &pixels[Index(margin, y + margin)]);
  return true;
}

bool CIpBmp::SetupBitmap(const CColourMap32bit* map) {
  if (map == nullptr || map->GetData() == nullptr) {
    InitBmpMemory({0, 0});
    return true;
  }
  InitBmpMemory(map->GetSize());
  const std::uint32_t* data = map->GetData();
  for (std::int32_t y = 0; y < innerHeight; ++y) {
    const std::uint32_t* in = data + static_cast<std::size_t>(y) * innerWidth;
    CMyRGB* out = &pixels[Index(margin, y + margin)];
    for (std::int32_t x = 0; x < innerWidth; ++x) out[x] = CMyRGB(in[x]);
  }
  return true;
}

void CIpBmp::InitBmpMemory(const SizeI& size) {
  pixels.clear();
  innerWidth = std::max(size.width, 0);
  innerHeight = std::max(size.height, 0);
  const std::int64_t fullWidth = std::int64_t{innerWidth} + 2 * std::int64_t{margin};
  const std::int64_t fullHeight = std::int64_t{innerHeight} + 2 * std::int64_t{margin};
  // pixelCount has 32 bits. Without a margin, 40000 x 40000 = 1.6 billion pixels still fit, while
  // 50000 x 50000 = 2.5 billion do not.
  if (fullWidth * fullHeight > std::numeric_limits<std::int32_t>::max()) {
    // Beyond the counters' range: work on nothing, so the picture stays as it was.
    innerWidth = innerHeight = margin = 0;
  }
  width = innerWidth + 2 * margin;
  height = innerHeight + 2 * margin;
  pixelCount = width * height;
  pixels.assign(static_cast<std::size_t>(pixelCount), marginColour);
}

void CIpBmp::SetAllMarkFlags(std::uint8_t mark) {
  for (CMyRGB& p : pixels) p.mark = mark;
}

// The element is chosen here because IfSEMatch and the translate methods read it from the member;
// with none set, IfSEMatch accepts every pixel and the translate methods do nothing.
void CIpBmp::Process(IP_FUNCTION step, std::int32_t value) {
  switch (step) {
    case IP_GROW_OBJECT:
      structuringElement = &CStructuringElement::Get3x3();
      GrowObject();
      break;
    case IP_GROW_BACKGROUND:
      structuringElement = &CStructuringElement::Get3x3();
      GrowIntoBackground();
      break;
    case IP_EDGE_FINDER:
      structuringElement = &CStructuringElement::Get3x3();
      FindEdges();
      break;
    case IP_DEPIXELATOR:
      // Regions of fewer pixels than this are repainted, so a value of 1 or less changes nothing.
      minRegionSize = value;
      Depixelate();
      break;
    case IP_EDGE_ENHANCER:
      EnhanceEdges();
      break;
  }
}

void CIpBmp::MakeBitmap(CColourMap32bit* map) const {
  if (map == nullptr || map->GetData() == nullptr) return;
  const SizeI size = map->GetSize();
  std::uint32_t* data = map->GetData();
  const std::int32_t rows = std::min(size.height, innerHeight), columns = std::min(size.width, innerWidth);
  for (std::int32_t y = 0; y < rows; ++y) {
    const CMyRGB* in = &pixels[Index(margin, y + margin)];
    // Rows are stepped by the map's own width, which may differ from the picture's; only the part
    // common to both is written.
    std::uint32_t* out = data + static_cast<std::size_t>(y) * size.width;
    for (std::int32_t x = 0; x < columns; ++x) out[x] = in[x].ToColour();
  }
}

void CIpBmp::MakeBitmap(CMyRGB* out) const {
  if (out == nullptr) return;
  for (std::int32_t y = 0; y < innerHeight; ++y)
    std::copy_n(&pixels[Index(margin, y + margin)], innerWidth, out + static_cast<std::size_t>(y) * innerWidth);
}

void CIpBmp::MakeTempRGBMap() { workCopy = pixels; }

// Emptying does more than save memory: MakeAndClearTempRGBMap fills only the elements it adds, so
// leftovers would show up in the next step.
void CIpBmp::DeleteTempRGBMap() {
  workCopy.clear();
  workCopy.shrink_to_fit();
}

// Only pixels the copy lacks become E; between steps the copy is empty, so all of them do.
void CIpBmp::MakeAndClearTempRGBMap() { workCopy.resize(static_cast<std::size_t>(pixelCount), backgroundColour); }

// False as soon as one covered cell is background. Cells outside the picture are passed over, so
// the picture's border alone does not make an edge.
bool CIpBmp::IfSEMatch(std::int32_t x, std::int32_t y) const {
  if (structuringElement == nullptr) return true;
  for (const PointI& o : structuringElement->offsets) {
    // 64-bit: a cell of a point far off the picture must not wrap onto it.
    const std::int64_t cx = std::int64_t{x} + o.x, cy = std::int64_t{y} + o.y;
    if (Inside(cx, cy) && pixels[Index(cx, cy)] == backgroundColour) return false;
  }
  return true;
}

void CIpBmp::translateNoCheck(std::int32_t x, std::int32_t y) {
  if (structuringElement == nullptr || !Inside(x, y) || workCopy.size() != pixels.size()) return;
  const CMyRGB colour = pixels[Index(x, y)];
  for (const PointI& o : structuringElement->offsets) {
    const std::int64_t cx = std::int64_t{x} + o.x, cy = std::int64_t{y} + o.y;
    if (Inside(cx, cy)) workCopy[Index(cx, cy)] = colour;
  }
}

void CIpBmp::translateBgCheck(std::int32_t x, std::int32_t y) {
  if (structuringElement == nullptr || !Inside(x, y) || workCopy.size() != pixels.size()) return;
  const CMyRGB colour = pixels[Index(x, y)];
  for (const PointI& o : structuringElement->offsets) {
    const std::int64_t cx = std::int64_t{x} + o.x, cy = std::int64_t{y} + o.y;
    // The test reads the unchanged picture while the write goes to the copy, so growth goes no
    // further than the element reaches. Where two colours claim one background cell, the later in
    // scan order wins.
    if (Inside(cx, cy) && pixels[Index(cx, cy)] == backgroundColour) workCopy[Index(cx, cy)] = colour;
  }
}

void CIpBmp::GrowObject() {
  if (width <= 0 || height <= 0) return;
  std::uint32_t object;
  // Copying the four bytes gives the pixel as one word without reading it through a pointer of
  // another type.
  std::memcpy(&object, &objectColour, 4);
  // Whole words: the mark takes part in the comparison.
  GrowObjectInPlace(
      pixels.data(), static_cast<std::size_t>(width), static_cast<std::size_t>(height),
      [object](const CMyRGB& pixel) {
        std::uint32_t value;
        std::memcpy(&value, &pixel, 4);
        return value == object;
      },
      [this](CMyRGB& pixel, bool near) {
        if (near) pixel = objectColour;
      });
}

void CIpBmp::GrowIntoBackground() {
  MakeTempRGBMap();
  for (std::int32_t y = 0; y < height; ++y)
    for (std::int32_t x = 0; x < width; ++x)
      if (pixels[Index(x, y)] != backgroundColour) translateBgCheck(x, y);
  pixels.swap(workCopy);
  DeleteTempRGBMap();
}

// Keeps a pixel only if the element, placed on it, covers some background. With a 3 x 3 element a
// solid 5 x 5 block surrounded by background keeps its 16 outer pixels and loses the 9 inner ones.
void CIpBmp::FindEdges() {
  MakeAndClearTempRGBMap();
  for (std::int32_t y = 0; y < height; ++y)
    for (std::int32_t x = 0; x < width; ++x)
      if (!IfSEMatch(x, y)) workCopy[Index(x, y)] = pixels[Index(x, y)];
  pixels.swap(workCopy);
  DeleteTempRGBMap();
}

bool CIpBmp::TemplateMatches(const CStructuringElement& element, int orientation, std::int32_t x, std::int32_t y,
                             const CMyRGB& centre) const {
  for (std::int32_t i = 0; i < element.count; ++i) {
    const PointI o = Oriented(element.offsets[i], orientation);
    const std::int32_t cx = x + o.x, cy = y + o.y;
    // A cell outside the picture satisfies any code, so templates can match along the border too.
    if (!Inside(cx, cy)) continue;
    const bool same = workCopy[Index(cx, cy)] == centre;
    const std::int32_t code = element.info[i];
    if (code == 1 && !same) return false;
    if ((code == 0 || code == 2) && same) return false;
  }
  return true;
}

// The first colour met wins along a boundary. With one block lying flat on another, the upper
// block's bottom row is visited first and erases the cells below it; those are background when the
// walk arrives and so erase nothing in return.
void CIpBmp::EnhanceEdges() {
  MakeTempRGBMap();
  for (std::int32_t y = 0; y < height; ++y)
    for (std::int32_t x = 0; x < width; ++x) {
      // `pixels` changes as the walk goes on; the templates test the copy taken before.
      if (pixels[Index(x, y)] == backgroundColour) continue;
      const CMyRGB centre = pixels[Index(x, y)];
      for (int orientation = 0; orientation < 4; ++orientation)
        for (const CStructuringElement& element : edgeTemplates) {
          if (!TemplateMatches(element, orientation, x, y, centre)) continue;
          for (std::int32_t i = 0; i < element.count; ++i) {
            if (element.info[i] != 2) continue;
            const PointI o = Oriented(element.offsets[i], orientation);
            if (Inside(x + o.x, y + o.y)) pixels[Index(x + o.x, y + o.y)] = backgroundColour;
          }
        }
    }
  DeleteTempRGBMap();
}

// A count of 0 marks a slot as free; the old colours may stay because they are not compared while
// the count is 0.
void CIpBmp::InitFillBlockageRGBs() { std::fill(std::begin(blockageCounts), std::end(blockageCounts), 0); }

void CIpBmp::SaveFillBlockageRGB(const CMyRGB& colour) {
  for (int i = 0; i < kBlockageSlots; ++i)
    if (blockageCounts[i] != 0 && blockageColours[i] == colour) {
      ++blockageCounts[i];
      return;
    }
  // Reached only for a colour without a slot. When all slots are taken, the colour is dropped.
  for (int i = 0; i < kBlockageSlots; ++i)
    if (blockageCounts[i] == 0) {
      blockageColours[i] = colour;
      blockageCounts[i] = 1;
      return;
    }
}

// A background count of 5 becomes 2 and loses to an outline colour counted 3 times. On a tie the
// lower slot wins, which is the colour met first. With nothing recorded the count is 0 and the
// colour means nothing.
std::pair<CMyRGB, std::int32_t> CIpBmp::GetFillBlockageRGB() const {
  std::int32_t counts[kBlockageSlots];
  for (int i = 0; i < kBlockageSlots; ++i) {
    counts[i] = blockageCounts[i];
    // The background weighs half: a speck on an outline joins the outline's colour.
    if (counts[i] > 1 && blockageColours[i] == backgroundColour) counts[i] /= 2;
  }
  int best = 0;
  for (int i = 1; i < kBlockageSlots; ++i)
    if (counts[i] > counts[best]) best = i;
  return {blockageColours[best], counts[best]};
}

// The first chain alone decides whether the region is small; later chains finish what it left,
// each with a fresh count.
bool CIpBmp::FillController(std::int32_t x, std::int32_t y) {
  fillCount = 0;
  FloodFill(x, y);
  const std::int32_t firstChain = fillCount;
  while (!deferredSeeds.empty()) {
    const PointI seed = deferredSeeds.back();
    deferredSeeds.pop_back();
    fillCount = 0;
    FloodFill(seed.x, seed.y);
  }
  return firstChain < minRegionSize;
}

// Measuring follows the colour and turns untouched pixels into measured ones; the second pass
// follows that state instead, so painting a region in its neighbour's colour cannot spread into
// the neighbour. Only the four direct neighbours connect, not diagonals.
void CIpBmp::FloodFill(std::int32_t x, std::int32_t y) {
  // Only the depixelator's walk sets up the region states.
  if (!Inside(x, y) || fillState.size() != pixels.size()) return;
  const std::size_t at = Index(x, y);
  const bool inRegion = measuring != 0 ? fillState[at] == kUntouched && pixels[at] == fillMatchColour
                                       : fillState[at] == kMeasured;
  if (!inRegion) {
    // A border pixel; counted once for every region pixel next to it.
    if (measuring != 0 && fillState[at] != kMeasured) SaveFillBlockageRGB(pixels[at]);
    return;
  }
  // Limits the recursion depth. The pixel is stored before its state changes, as it would
  // otherwise be rejected when FillController resumes from it; a pixel stored twice is simply
  // turned away the second time.
  if (fillCount >= kFillChainLimit) {
    deferredSeeds.push_back({x, y});
    return;
  }
  if (measuring != 0) {
    fillState[at] = kMeasured;
  } else {
    if (fillRecolours) pixels[at] = fillPaintColour;
    fillState[at] = kDone;
  }
  ++fillCount;
  if (x + 1 < width) FloodFill(x + 1, y);
  if (x > 0) FloodFill(x - 1, y);
  if (y + 1 < height) FloodFill(x, y + 1);
  if (y > 0) FloodFill(x, y - 1);
}

// With a minimum of 4, a speck of 2 adjoining pixels inside blue is measured as 2, meets blue 6
// times and is painted blue. Repainted pixels are not measured again, but later regions count them
// as border in their new colour.
void CIpBmp::Depixelate() {
  fillState.assign(static_cast<std::size_t>(pixelCount), kUntouched);
  for (std::int32_t y = 0; y < height; ++y)
    for (std::int32_t x = 0; x < width; ++x) {
      const std::size_t at = Index(x, y);
      if (fillState[at] != kUntouched || pixels[at] == backgroundColour) continue;
      measuring = 1;
      fillMatchColour = pixels[at];
      InitFillBlockageRGBs();
      const bool small = FillController(x, y);
      measuring = 0;
      fillRecolours = false;
      if (small) {
        const auto [colour, count] = GetFillBlockageRGB();
        // A speck with no border at all fills the picture: it keeps its colour.
        if (count > 0) {
          fillPaintColour = colour;
          fillRecolours = true;
        }
      }
      // Needed even when nothing is painted: it moves the region from measured to done. Pixels
      // left as measured would be missed as border by the next region and could be painted along
      // with it.
      FillController(x, y);
    }
  // Dropping the states also makes FloodFill return at once for a non-empty picture until the next
  // walk.
  fillState.clear();
  fillState.shrink_to_fit();
}

}  // namespace KyvSoftware::Graphics
