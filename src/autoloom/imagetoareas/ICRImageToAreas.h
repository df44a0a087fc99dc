#pragma once
// The colour areas of a colour-reduced picture (pixel values are one-based positions in a
// thread colour list): connected areas of one value as runs, small areas absorbed into a
// neighbour, touching areas of one value joined, background marked, underlay layers built
// from groups of touching areas, and all of it converted into image-area records.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "autoloom/imagetoareas/ICRArea.h"
#include "fundamentals/CommonTypes.h"
#include "fundamentals/NTree.h"
#include "fundamentals/ScratchBuffer.h"

namespace KyvSoftware {
class CImageArea;
struct ColourData;
}  // namespace KyvSoftware

namespace KyvSoftware::Graphics {

class CColourMap32bit;

class CICRImageToAreas {
 public:
  using AreaList = std::vector<CICRArea::Owner>;
  using ImageAreaList = std::vector<std::shared_ptr<CImageArea>>;

  enum EAreaOptions : std::uint32_t {
    SkipBackground = 1,           // background gets no stitches; layers from touching groups
    WholeColourIsBackground = 2,  // not only the background value's areas at the border
  };

  // Node data of the quad tree: the areas stored at a node and the rect it covers.
  struct CQNodeData {
    std::vector<std::size_t> indices;
    CommonTypes::RectI rect{0, 0, 0, 0};
    // Top-left, top-right, bottom-left, bottom-right; odd sides give the extra pixel to the
    // right and bottom quadrants.
    void SubdivideRect(CommonTypes::RectI quadrants[4]) const;
  };

  // The answer of CICRArea::IsCloseArea from the runs of the area of more runs sorted by
  // row and column once, so that each run of the other looks only at the runs of its three
  // rows about its columns. The sorted runs are kept while the area lives; its owner tells
  // of every change: the runs an area takes in (Grow), or any other (Forget).
  class CCloseAreas {
   public:
    bool Close(const CICRArea& candidate, const CICRArea& area);
    // Call after into took in from's runs.
    void Grow(const CICRArea* into, const CICRArea& from);
    void Forget(const CICRArea* area);

   private:
    struct Rows {
      std::uint64_t top = 0;
      std::vector<std::size_t> rowBegin;  // row r's runs are [rowBegin[r], rowBegin[r + 1])
      CICRArea::Lines runs;               // by row, then column
      std::vector<std::uint64_t> reach;   // by run: the farthest end of its row's runs so far
      CICRArea::Lines added;              // taken in since, in no order
      bool usable = true;                 // every run has a length
    };
    const Rows& Of(const CICRArea& area);
    std::unordered_map<const CICRArea*, std::unique_ptr<Rows>> m_rows;
  };

  // A quad tree of area indices: each area sits at the deepest node whose rect alone holds
  // its box, so a search visits only nodes touching the searched box.
  class CQAreaTreeExt : public CNTree<CQNodeData, 4> {
   public:
    explicit CQAreaTreeExt(const AreaList* list) : areaList(list) {}

    // With liveOnly the merged areas are left out: a search passes over them anyway.
    void BuildTree(const CommonTypes::SizeI& size, std::size_t maxDepth, std::size_t minSize,
                   bool liveOnly = false);
    // A tree of only the areas named, in that order.
    void BuildTreeOf(const CommonTypes::SizeI& size, std::size_t maxDepth, std::size_t minSize,
                     const std::vector<std::size_t>& indices);
    void AddArea(std::size_t index, std::size_t maxDepth, std::size_t minSize);
    // A touching, not merged area; a non-background one wins over a background one, else
    // the first met (children first, in quadrant order). Set merged on the searched area
    // beforehand so that it does not find itself.
    bool GetNearestArea(const CICRArea* area, std::size_t& index) const;
    bool GetNearestAreaWithSameColor(const CICRArea* area, std::size_t& index) const;

    const AreaList* areaList = nullptr;  // not owned; shared by every node
    // When set, the touch tests of the searches from this node go through it.
    CCloseAreas* closeAreas = nullptr;  // not owned

   private:
    bool Search(const CICRArea* area, bool sameColour, std::size_t& index, CCloseAreas* close) const;
  };

  // One area index per pixel (4 bytes a pixel: a picture holds fewer areas than 2^32), for
  // the neighbour of a small area.
  struct C2DImageAreaIndexes {
    // Without clear the cells hold whatever they held: for a caller that paints every one.
    // With over, the cells are those width x height values, which nothing else reads any
    // more: a picture-sized block the map need not take afresh.
    C2DImageAreaIndexes(std::uint32_t width, std::uint32_t height, bool clear = true, std::uint32_t* over = nullptr);

    // False for a null area or at the first run outside the map (runs before stay painted).
    bool FillAreaWithIndex(const CICRArea* area, std::size_t index);
    bool FillLineWithIndex(const CICRArea::CICRHorizontalLine& line, std::size_t index);
    // The index painted next to the area across an edge: run ends first, then interiors.
    bool GetNearestArea(const CICRArea* area, std::size_t& index) const;
    // GetNearestArea with each cell read as owner(cell): the answer of a map whose cells were
    // painted over as owner tells, without painting them.
    template <class Owner>
    bool GetNearestAreaAs(const CICRArea* area, std::size_t& index, Owner&& owner) const;
    // The first of the left, upper, right and lower cells holding another index.
    bool Get1stDiferentIndexToPixel(std::uint32_t x, std::uint32_t y, std::size_t& index) const;
    // The same with each cell read as owner(cell).
    template <class Owner>
    bool Get1stDifferentIndexToPixelAs(std::uint32_t x, std::uint32_t y, std::size_t& index, Owner&& owner) const {
      return FirstDifferent(x, y, index, owner);
    }

    std::uint32_t width = 0;
    std::uint32_t height = 0;
    // The cells of the map: its own or those it was lent.
    class Cells {
     public:
      std::uint32_t* data() { return m_data; }
      const std::uint32_t* data() const { return m_data; }
      std::size_t size() const { return m_size; }
      std::uint32_t& operator[](std::size_t i) { return m_data[i]; }
      const std::uint32_t& operator[](std::size_t i) const { return m_data[i]; }

     private:
      friend struct C2DImageAreaIndexes;
      std::uint32_t* m_data = nullptr;
      std::size_t m_size = 0;
      // Kept for the next map, as it is hundreds of megabytes for a large picture.
      ScratchBuffer<std::uint32_t> m_own;
    };
    // Empty when a side is 0 or memory ran out.
    Cells cells;

   private:
    template <class Owner>
    bool FirstDifferent(std::uint32_t x, std::uint32_t y, std::size_t& index, Owner& owner) const;
  };

  // The most distinct pixel values FindAreas takes.
  static constexpr std::size_t kMostValues = 255;

  explicit CICRImageToAreas(const CColourMap32bit* map);
  ~CICRImageToAreas();
  CICRImageToAreas(const CICRImageToAreas&) = delete;
  CICRImageToAreas& operator=(const CICRImageToAreas&) = delete;

  // minPixels 0 merges nothing. False for a picture of more than 255 distinct values, or
  // a threshold with a picture of no width or height.
  bool FindAreas(std::size_t minPixels, std::uint32_t options);
  // Pixels of an area of areaMm2 square millimetres once the picture fits the hoop
  // (millimetres); 0 for a hoop without area.
  std::size_t ConvertThresholdBaseOnHoopSize(const double& hoopWidth, const double& hoopHeight,
                                             float areaMm2) const;
  // Appends a record per layer, then per live area. False, and list emptied whole, when an
  // area's colour position is not below the number of colours.
  bool ConvertTo(const std::vector<ColourData>& colours, ImageAreaList& list, float mmPerPixel);
  // Smaller than 100 square millimetres.
  bool IsTooSmallForUnderlay(CImageArea* area, float mmPerPixel);

  bool FillAreaList();
  bool FillLines(std::vector<CICRArea::Lines>& lists, std::vector<std::uint32_t>& values);
  void MarkBackgroundArea(CICRArea* area) const;
  bool GetNotSignificantAreasIndex(std::vector<std::size_t>& out, std::size_t minPixels) const;
  bool ReduceAndMergeAreasWithIndexArray(std::size_t minPixels);
  // The older merge without the index map.
  bool ReduceAndMergeAreas(std::size_t minPixels);
  bool FindMergedAreasLayers();
  bool AreaConvertTo(const CICRArea* entry, const std::vector<ColourData>& colours, ImageAreaList& list,
                     std::map<std::int32_t, std::int32_t>& positions, float mmPerPixel);
  // The record of an area with its flags, apart from its colour.
  std::unique_ptr<CImageArea> MakeRecord(const CICRArea* entry, float mmPerPixel) const;
  // Each area's root among areas taken in by others: into(i) names the area that took i in,
  // or i itself for one never taken in, and one that took another in was taken in later
  // (so lies later in the list) or never. root[i] is i on entry for every i.
  template <class Into>
  static void RootsOfTakings(std::size_t count, const Into& into, std::uint32_t* root) {
    for (std::size_t i = count; i-- > 0;) {
      const std::uint32_t n = into(i);
      if (n != i) root[i] = root[n];
    }
  }
  // Gives the record its colour and appends it; false when the colour is not in colours.
  static bool AddRecord(std::unique_ptr<CImageArea> record, const CICRArea* entry,
                        const std::vector<ColourData>& colours, ImageAreaList& list,
                        std::map<std::int32_t, std::int32_t>& positions);

  const CColourMap32bit* colourMap = nullptr;  // not owned
  // When set (to colourMap's own picture), its pixels may be written over once their runs
  // are read: the index map of the small-area merge then takes their memory.
  CColourMap32bit* pictureToWriteOver = nullptr;
  // Cleared by a caller that drops every layer's record: FindAreas then makes no layers.
  bool layersWanted = true;
  AreaList areas;                              // in the order found; absorbed ones stay, merged
  AreaList layers;
  std::uint32_t backgroundColour = 0xFFFFFFFFu;  // none
  std::uint32_t areaOptions = 0;

 private:
  class CRunList;

  // Where the areas found in the picture and their first runs lie: one store a value. The
  // destructor lets the areas go first.
  std::vector<std::unique_ptr<CICRAreaStore>> m_stores;
  bool m_foundFromPicture = false;
  // The picture's size as it was when FindAreas began.
  CommonTypes::SizeI m_size{0, 0};
  bool m_sizeTaken = false;

  CommonTypes::SizeI PictureSize() const;
  // Moves the connected runs of the topmost, leftmost remaining run into a new area; false
  // when no run remains.
  bool CreateOneImageArea(CRunList& list, std::uint32_t value, AreaList& out) const;
  // Joins area i, when live, to a touching live area of its value found in tree.
  void JoinToSameValueArea(CQAreaTreeExt& tree, std::size_t i, std::size_t minSize);
  // Joins every live area to a touching live area of its value.
  void JoinSameValueAreas(CQAreaTreeExt& tree, std::size_t minSize);
  // The same join over sets of live areas, each in a tree of its own on a core of its own:
  // sets such that no area of one touches an area of its value in another, so no set's join
  // reads or changes another's areas. Each set in index order.
  void JoinSameValueAreasInSets(const std::vector<std::vector<std::size_t>>& sets, std::size_t minSize);
  // The small-area merge over areas that tile the picture.
  // pixels and state: each area's pixel count, and 2 for one holding runs back.
  bool MergeSmallAreasOfTiles(C2DImageAreaIndexes& map, const std::vector<std::size_t>& small,
                              const std::vector<std::uint64_t>& pixels, const std::vector<std::uint8_t>& state,
                              std::size_t minPixels);
};

template <class Owner>
bool CICRImageToAreas::C2DImageAreaIndexes::FirstDifferent(std::uint32_t x, std::uint32_t y, std::size_t& index,
                                                          Owner& owner) const {
  if (cells.size() == 0 || x >= width || y >= height) return false;
  // Every neighbour is indexed from the start of the cells: an unsigned step back from the
  // row would wrap around.
  const std::size_t at = std::size_t{y} * width + x;
  const std::uint32_t own = owner(cells[at]);
  auto differs = [&](std::size_t neighbour) {
    const std::uint32_t value = owner(cells[neighbour]);
    if (value == own) return false;
    index = static_cast<std::size_t>(value);
    return true;
  };
  if (x > 0 && differs(at - 1)) return true;
  if (y > 0 && differs(at - width)) return true;
  if (x + 1 < width && differs(at + 1)) return true;
  if (y + 1 < height && differs(at + width)) return true;
  return false;
}

template <class Owner>
bool CICRImageToAreas::C2DImageAreaIndexes::GetNearestAreaAs(const CICRArea* area, std::size_t& index,
                                                            Owner&& owner) const {
  if (!area || area->lines.empty()) return false;
  for (const auto& line : area->lines) {
    if (FirstDifferent(line.x, line.y, index, owner)) return true;
    if (line.length >= 2 && FirstDifferent(line.x + line.length - 1, line.y, index, owner)) return true;
  }
  for (const auto& line : area->lines) {
    if (line.length < 3) continue;
    const std::uint64_t last = std::uint64_t{line.x} + line.length - 2;
    for (std::uint64_t x = line.x + 1u; x <= last && x < width; ++x) {
      if (FirstDifferent(static_cast<std::uint32_t>(x), line.y, index, owner)) return true;
    }
  }
  return false;
}

}  // namespace KyvSoftware::Graphics
