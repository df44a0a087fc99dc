#pragma once
// The working picture of the morphological filters: growing, outlines, speck removal,
// edge templates and thinning on a copy of a colour map (or of a CMyRGB array) with an
// optional margin around it. One processor serves one filter call.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "fundamentals/CommonTypes.h"
#include "graphics/ColourMap32bit.h"
#include "graphics/MyRGB.h"
#include "graphics/StructuringElement.h"

namespace KyvSoftware::Graphics {

// Step numbers of CIpBmp::Process.
enum IP_FUNCTION : std::int32_t {
  IP_GROW_OBJECT = 0,      // the object colour grows by one pixel in all eight directions
  IP_GROW_BACKGROUND = 1,  // every colour grows one pixel into the background
  IP_EDGE_FINDER = 2,      // only pixels touching the background stay
  IP_DEPIXELATOR = 3,      // specks smaller than the value take their surrounding colour
  IP_EDGE_ENHANCER = 4,    // edge templates whiten pixels along straight edges
};

// Grows the object colour by one pixel in place over rows of width words: store(word, near)
// is called for every word, near telling whether isObject holds for a word of its 3 x 3
// square in the original rows. Each row's flags are taken before the row above it is
// written, so only the original picture is read, as with a separate copy.
template <class Word, class IsObject, class Store>
void GrowObjectInPlace(Word* pixels, std::size_t width, std::size_t height, IsObject isObject, Store store) {
  if (width == 0 || height == 0) return;
  // Per row, whether the object colour is within one column; three rows in turn.
  std::vector<std::uint8_t> within(3 * width), rowFlags(width);
  auto flagRow = [&](std::size_t y) {
    const Word* row = pixels + y * width;
    for (std::size_t x = 0; x < width; ++x) rowFlags[x] = isObject(row[x]) ? 1 : 0;
    std::uint8_t* flags = within.data() + y % 3 * width;
    for (std::size_t x = 0; x < width; ++x)
      flags[x] = rowFlags[x] | (x > 0 ? rowFlags[x - 1] : 0) | (x + 1 < width ? rowFlags[x + 1] : 0);
  };
  flagRow(0);
  for (std::size_t y = 0; y < height; ++y) {
    if (y + 1 < height) flagRow(y + 1);
    const std::uint8_t* here = within.data() + y % 3 * width;
    const std::uint8_t* above = y > 0 ? within.data() + (y - 1) % 3 * width : here;
    const std::uint8_t* below = y + 1 < height ? within.data() + (y + 1) % 3 * width : here;
    Word* row = pixels + y * width;
    for (std::size_t x = 0; x < width; ++x) store(row[x], (here[x] | above[x] | below[x]) != 0);
  }
}

// Thins the pixels of one colour (alpha ignored) as the processor's thinning does on the
// picture framed by `margin` pixels of that colour, straight in rows of width words; every
// word is written back opaque. Pictures beyond 32-bit pixel counts stay as they are.
void ThinColourMapInPlace(std::uint32_t* pixels, std::size_t width, std::size_t height, std::uint32_t colour,
                          std::size_t margin);

class CIpBmp {
 public:
  // A flood chain paints at most this many pixels before it defers the rest.
  static constexpr std::int32_t kFillChainLimit = 300;
  static constexpr int kBlockageSlots = 20;

  CIpBmp();
  virtual ~CIpBmp() = default;

  // Copies the map (or width x height array) into the inner area of a picture with
  // `margin` pixels of marginColour on every side; A and E take the two colours.
  bool InitBitmap(const CColourMap32bit* map, std::uint32_t objectColour, std::uint32_t backgroundColour,
                  std::int32_t margin, CMyRGB marginColour);
  bool InitBitmap(const CMyRGB* source, const CommonTypes::SizeI& size, std::uint32_t objectColour,
                  std::uint32_t backgroundColour, std::int32_t margin, CMyRGB marginColour);
  // The picture copy alone, with the current margin and colours.
  bool SetupBitmap(const CColourMap32bit* map);
  void InitBmpMemory(const CommonTypes::SizeI& size);
  void SetAllMarkFlags(std::uint8_t mark);

  void Process(IP_FUNCTION step, std::int32_t value = 0);

  // Writes the inner area back: opaque colours into the map, whole values into the array.
  void MakeBitmap(CColourMap32bit* map) const;
  void MakeBitmap(CMyRGB* out) const;

  void MakeTempRGBMap();
  void DeleteTempRGBMap();
  void MakeAndClearTempRGBMap();

  // Cells off the picture are skipped; a point off it, or no work copy, does nothing.
  bool IfSEMatch(std::int32_t x, std::int32_t y) const;
  void translateNoCheck(std::int32_t x, std::int32_t y);
  void translateBgCheck(std::int32_t x, std::int32_t y);

  void InitFillBlockageRGBs();
  void SaveFillBlockageRGB(const CMyRGB& colour);
  // The surrounding colour of a speck and its count; the background's count is halved
  // first. A count of 0 means no border pixel was met.
  std::pair<CMyRGB, std::int32_t> GetFillBlockageRGB() const;
  // True when the first chain from (x, y) painted fewer than minRegionSize pixels.
  bool FillController(std::int32_t x, std::int32_t y);
  void FloodFill(std::int32_t x, std::int32_t y);

  // Thinning of the pixels of one colour to lines one pixel wide; every mark must be 255.
  void SThin(std::uint32_t colour);
  void SStripping();
  bool SSM1(std::int32_t x, std::int32_t y) const;  // north border
  bool SSM2(std::int32_t x, std::int32_t y) const;  // west border
  bool SSM3(std::int32_t x, std::int32_t y) const;  // south border
  bool SSM4(std::int32_t x, std::int32_t y) const;  // east border
  std::int32_t Neighbours(std::int32_t x, std::int32_t y) const;
  std::int32_t SSConectivity(std::int32_t x, std::int32_t y) const;
  bool SSPurge();

  CMyRGB backgroundColour;  // E
  CMyRGB objectColour;      // A
  std::vector<CMyRGB> pixels;
  std::vector<CMyRGB> workCopy;  // empty between steps

  // Depixelator state. Region membership lives in fillState, apart from the colours, so
  // that no picture colour can pass for a mark.
  enum FillState : std::uint8_t { kUntouched = 0, kMeasured = 1, kDone = 2 };
  std::vector<std::uint8_t> fillState;
  bool fillRecolours = false;  // painting recolours `pixels` (a speck) or only marks it done
  CMyRGB fillMatchColour;
  CMyRGB fillPaintColour;
  CMyRGB blockageColours[kBlockageSlots];
  std::int32_t blockageCounts[kBlockageSlots] = {};  // 0 marks a free slot

  const CStructuringElement* structuringElement = nullptr;
  CStructuringElement horizontalPair;
  CStructuringElement verticalPair;
  CStructuringElement square9x9;
  CStructuringElement edgeTemplates[9];

  CMyRGB marginColour;
  std::int32_t margin = 0;
  std::int32_t width = 0, height = 0;            // with margins
  std::int32_t innerWidth = 0, innerHeight = 0;  // without
  std::int32_t pixelCount = 0;
  std::int32_t fillCount = 0;
  std::int32_t minRegionSize = 0;
  std::int32_t measuring = 0;
  std::vector<CommonTypes::PointI> deferredSeeds;
  CMyRGB thinColour;

 private:
  bool Inside(std::int64_t x, std::int64_t y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  std::size_t Index(std::int64_t x, std::int64_t y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
  }
  bool IsThin(std::int32_t x, std::int32_t y) const { return pixels[Index(x, y)].SameColour(thinColour); }
  void SetColours(std::uint32_t object, std::uint32_t background);

  void GrowObject();
  void GrowIntoBackground();
  void FindEdges();
  void Depixelate();
  void EnhanceEdges();
  bool TemplateMatches(const CStructuringElement& element, int orientation, std::int32_t x, std::int32_t y,
                       const CMyRGB& centre) const;
  // Marks the pixels of one thinning pass; false when its range is empty.
  void ThinningPass(int pass);
};

}  // namespace KyvSoftware::Graphics
