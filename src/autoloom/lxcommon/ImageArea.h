#pragma once
// One connected region of one colour of the colour-reduced picture, with what the
// automatic design learns and decides about it. Masks, seed, start and end points are
// area-local (relative to position); link points are picture coordinates. Always held by
// shared pointers in area lists.
#include <cstdint>
#include <memory>
#include <vector>

#include "autoloom/imagetostitches/ImageToCanConverter.h"
#include "fundamentals/CommonTypes.h"
#include "graphics/BWMap.h"
#include "zr4/emb/ColourData.h"

namespace KyvSoftware {

class CBaseArchiver;

class CImageArea {
 public:
  enum EFlags : std::uint64_t {
    Background = 1,    // always filled
    NoStitches = 2,    // the area makes no stitches
    ThinBand = 4,      // set by the classification
    UnderlayArea = 8,  // the union of touching areas, stitched as underlay only
  };

  enum ELinkType : int {
    LinkUndecided = 0,
    LinkNotSewn = 1,
    LinkSewn = 2,  // a stitch between the two linkPoints
  };

  CImageArea() = default;
  CImageArea(const CImageArea&) = delete;
  CImageArea& operator=(const CImageArea&) = delete;
  ~CImageArea() = default;

  bool HasFlag(EFlags flag) const { return (flags & flag) != 0; }
  void SetFlag(EFlags flag, bool set) { flags = set ? flags | flag : flags & ~std::uint64_t{flag}; }

  // Writes or reads (by the archiver's direction) the mask's record, then the area's:
  // "CImageArea" and two zeros, u16 version 3, position, seed point, noInteriorSeed,
  // colourIndex, pixelCount and flags. Reading takes versions 1 to 3 and answers false for
  // any other header or version, a damaged mask or fields cut short; writing answers false
  // without a mask.
  // A missing mask is made before reading. Links, creator, start and end points and index
  // are not recorded.
  bool Serialize(CBaseArchiver& archiver);

  // Declared in this order so that destruction frees the creator, then the link points,
  // then the mask.
  std::unique_ptr<Graphics::BWMap> mask;  // the area's bounding box
  CommonTypes::PointI position{0, 0};     // picture position of the mask's top-left pixel
  CommonTypes::PointI seedPoint{0, 0};    // inside the area, preferably with a full 3 x 3 neighbourhood
  bool noInteriorSeed = true;             // no pixel has its whole 3 x 3 neighbourhood set
  std::uint32_t colourIndex = 0;          // into the run's colour list
  std::uint64_t flags = 0;                // EFlags
  int linkType = LinkUndecided;           // link to the next area in sewing order
  std::vector<CommonTypes::PointI> linkPoints;  // end of this area, start of the next
  std::unique_ptr<CImageToCanConverter> creator;
  CommonTypes::PointI startPoint{0, 0};
  CommonTypes::PointI endPoint{0, 0};
  std::uint32_t pixelCount = 0;  // set pixels of the mask
  int index = 0;                 // position in the driver's list when the stitch type was decided
};

using ImageAreaList = std::vector<std::shared_ptr<CImageArea>>;

// u32 count, then each area's record. Writing answers false at the first area that
// fails (or an empty entry). Reading replaces the list by count entries filled in order;
// at the first refused area it answers false and that entry and those after it stay
// empty. A count the bytes left cannot hold is refused before anything changes.
bool Serialize(ImageAreaList& areas, CBaseArchiver& archiver);

// u32 count of colours, each colour's record, then the area list. A count the bytes left
// cannot hold, or a damaged colour record, is refused with false.
bool Serialize(ImageAreaList& areas, std::vector<ColourData>& colours, CBaseArchiver& archiver);

// to becomes a copy of from; a mask of megabytes has the copy's fresh memory faulted in on
// the cores first, where one core alone would clear it page by page.
void CopyMaskFaultedInOnCores(const Graphics::BWMap& from, Graphics::BWMap& to);

// New, independent areas holding only the recorded fields of from's.
bool CopyImageAreas(const ImageAreaList& from, ImageAreaList& to);
// The same for the colours and the areas that the combined record holds, as its writing
// and reading would leave them.
bool CopyImageAreasAndColours(const ImageAreaList& areas, const std::vector<ColourData>& colours,
                              ImageAreaList& areasTo, std::vector<ColourData>& coloursTo);

}  // namespace KyvSoftware
