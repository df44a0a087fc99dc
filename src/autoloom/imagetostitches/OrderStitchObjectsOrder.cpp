// The sewing order of a run: areas without stitches first, then layers of fills, satins
// and quick types, lines, and a full-size thin band; nearest-first inside each layer.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

#include "autoloom/imagetostitches/OrderStitchObjects.h"
#include "fundamentals/LargePages.h"
#include "fundamentals/StopRequest.h"

namespace KyvSoftware {

using CommonTypes::PointI;
using ObjectType = CImageToCanConverter::ObjectType;

namespace {

// Turns the list of areas into its final sewing order. Areas that are left out of sewing are moved
// to the front, the rest are split into layers of indexes, each layer is reordered by picking, and
// the links are decided before areas is rebuilt from the result. The matrix, the layers and the
// layer table all refer to areas by position, so the list must not be reordered between building
// the matrix and filling the front list. The quick border variant takes the same path with a
// single layer and an all-zero matrix.
constexpr double kSmallHoleLimitMm2 = 4.0;
constexpr unsigned kProgressDone = 1000;

ObjectType TypeOfArea(const CImageArea& area) {
  return area.creator ? area.creator->GetType() : CImageToCanConverter::Null;
}

// Fill, Satin, type 4, Border, Run; every further type after Run, in type order.
std::int64_t TypeRank(ObjectType type) {
  static constexpr int TypeOrdering[] = {5, 4, 0, 1, 2};
  const auto t = static_cast<std::uint32_t>(type);
  if (t < 5) return TypeOrdering[t];
  return std::int64_t{6} + t;
}

bool LeftOut(const CImageArea& area) {
  return area.HasFlag(CImageArea::NoStitches) || area.HasFlag(CImageArea::UnderlayArea);
}

}  // namespace

bool CompareTypeThenColour(const std::shared_ptr<CImageArea>& a, const std::shared_ptr<CImageArea>& b) {
  const std::int64_t ra = TypeRank(TypeOfArea(*a)), rb = TypeRank(TypeOfArea(*b));
  if (ra != rb) return ra < rb;
  return a->colourIndex < b->colourIndex;
}

// Brings equal colours together, which SeparateObjectsIntoLayers relies on. The sort is not
// stable, so areas of one colour may change places.
void COrderStitchObjects::SortImageAreasByColour(ImageAreaList& list) {
  std::sort(list.begin(), list.end(), [](const std::shared_ptr<CImageArea>& a, const std::shared_ptr<CImageArea>& b) {
    return a->colourIndex < b->colourIndex;
  });
}

// Sorts the indexes, not areas itself, so the matrix stays valid. The sorted pointers are matched
// back to their indexes by identity, using a copy because indexes is overwritten on the way.
void COrderStitchObjects::SortImageAreasByTypeAndColour(IndexList& indexes) {
  ImageAreaList sorted;
  for (std::size_t k = 0; k < indexes.size(); ++k) sorted.push_back(areas[static_cast<std::size_t>(indexes[k])]);
  std::sort(sorted.begin(), sorted.end(), CompareTypeThenColour);
  const IndexList old = indexes;
  const auto count = static_cast<unsigned>(sorted.size());
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    ThrowIfStopRequested();
    if (count >= 2) SetProgress(static_cast<unsigned>(i), count);
    for (std::size_t k = 0; k < old.size(); ++k) {
      if (areas[static_cast<std::size_t>(old[k])] == sorted[i]) {
        indexes[i] = old[k];
        break;
      }
    }
  }
}

// Expects areas sorted by colour and puts each colour run whole into one layer. A run of fills
// only goes to l0, a run of Run and Border in any mix to l2, and anything else to l1, so a single
// satin among fills moves that whole colour to l1.
void COrderStitchObjects::SeparateObjectsIntoLayers(IndexList& l0, IndexList& l1, IndexList& l2) const {
  const std::size_t n = areas.size();
  std::size_t start = 0;
  while (start < n) {
    std::size_t end = start + 1;
    const std::uint32_t colour = areas[start]->colourIndex;
    while (end < n && areas[end]->colourIndex == colour) ++end;
    const ObjectType t = TypeOfArea(*areas[start]);
    const bool line = t == CImageToCanConverter::Run || t == CImageToCanConverter::Border;
    bool uniform = true;
    for (std::size_t k = start + 1; k < end && uniform; ++k) {
      const ObjectType u = TypeOfArea(*areas[k]);
      uniform = line ? (u == CImageToCanConverter::Run || u == CImageToCanConverter::Border) : u == t;
    }
    IndexList* layer = &l1;
    if (uniform) {
      if (t == CImageToCanConverter::Fill) layer = &l0;
      else if (line) layer = &l2;
    }
    for (std::size_t k = start; k < end; ++k) layer->push_back(static_cast<int>(k));
    start = end;
  }
}

// Reorders each list in place. The last area picked in one layer is passed on to the next, so its
// first pick continues from there; before the first pick there is no previous area, and centre is
// supplied instead.
void COrderStitchObjects::PickInLayers(std::vector<IndexList*> layers, const IndexList& layerTable,
                                       const std::uint8_t* matrix) {
  int previous = -1;
  const PointI centre{(areaRect.left + areaRect.right) / 2, (areaRect.top + areaRect.bottom) / 2};
  // Ties the kept outlines, samples and touching data to this call. The destructor clears them
  // even when a stop request throws, so a later run cannot meet data of areas that have since
  // changed.
  struct KeptOutlines {
    COrderStitchObjects& order;
    KeptOutlines(COrderStitchObjects& o, const std::uint8_t* matrix) : order(o) {
      order.keepOutlines = true;
      order.KeepTouching(matrix);
    }
    ~KeptOutlines() {
      order.keepOutlines = false;
      order.outlines.clear();
      order.samples.clear();
      order.samplesKept.clear();
      order.KeepTouching(nullptr);
    }
  } kept(*this, matrix);
  KeepOutlinesOf(layers);
  for (IndexList* layer : layers) {
    if (layer->size() == 0) continue;
    if (!plainPicking) {
      previous = PickLayerQuickly(*layer, previous, centre, layerTable, matrix);
      continue;
    }
    IndexList remaining = *layer;
    IndexList picked;
    previous = PickPlainly(remaining, picked, previous, centre, layerTable, matrix,
                           static_cast<unsigned>(remaining.size()));
    *layer = picked;
  }
}

// Replaces areas with the left-out areas followed by the picked ones. An index missing from order
// would drop its area from the design.
void COrderStitchObjects::FillFrontList(ImageAreaList& front, const IndexList& order) {
  const auto count = static_cast<unsigned>(order.size());
  for (std::size_t j = 0; j < order.size(); ++j) {
    if (count >= 2) SetProgress(static_cast<unsigned>(j), count);
    front.push_back(areas[static_cast<std::size_t>(order[j])]);
  }
  areas = front;
  SetProgress(kProgressDone);
}

void COrderStitchObjects::TakeLeftOutAreas(ImageAreaList& front) {
  // The left-out areas go to the front last first, the others close up in their order: in
  // one pass, where an erase of each would shift the rest of the list every time.
  ImageAreaList leftOut;
  // Counts the areas kept so far and is the next free slot. With B and D left out of A, B, C, D, C
  // moves to slot 1, areas becomes A, C and front receives D, B. An area already in its slot is
  // not moved onto itself.
  std::size_t kept = 0;
  for (std::size_t k = 0; k < areas.size(); ++k) {
    if (LeftOut(*areas[k]))
      leftOut.push_back(std::move(areas[k]));
    else if (kept++ != k)
      areas[kept - 1] = std::move(areas[k]);
  }
  areas.resize(kept);
  front.insert(front.end(), std::make_move_iterator(leftOut.rbegin()), std::make_move_iterator(leftOut.rend()));
}

void COrderStitchObjects::OrderStitchObjects() {
  SetProgressNextStage();
  ImageAreaList front;
  TakeLeftOutAreas(front);
  // Must come before the matrix is filled, since its rows and columns are positions in areas.
  SortImageAreasByColour(areas);
  std::size_t n = areas.size();
  // Megabytes of fresh zeros for thousands of areas: their memory faulted in on the cores.
  std::vector<std::uint8_t> matrixStore;
  ZerosFaultedInOnCores(matrixStore, n * n);
  std::uint8_t* matrix = n != 0 ? matrixStore.data() : nullptr;

  SetProgressNextStage();
  SetupWholeAreaBitmap();
  CheckAreaConnections(matrix);
  // Joining changes the list of areas, so the bitmap, the count and the connections are all worked
  // out again before anything reads them.
  if (JoinAreasAroundRunningObject(matrix)) {
    SetupWholeAreaBitmap();
    n = areas.size();
    if (n == 0) matrix = nullptr;
    CheckAreaConnections(matrix);
  }
  FillSmallHolesInFillObjects(kSmallHoleLimitMm2, matrix);

  // A thin band as large as the whole design lies under nothing else and is sewn last.
  int setApart = -1;
  std::shared_ptr<CImageArea> band;
  // Runs backwards so that an erase does not shift the areas still to be visited. A second band of
  // full size puts the first one back and ends the search, so a band is set apart only when it is
  // the sole one.
  for (std::size_t k = n; k-- > 0;) {
    const CImageArea& area = *areas[k];
    if (!area.HasFlag(CImageArea::ThinBand) || !area.mask) continue;
    const CommonTypes::SizeI size = area.mask->GetSize();
    if (size.width != stitchableRect.right - stitchableRect.left ||
        size.height != stitchableRect.bottom - stitchableRect.top)
      continue;
    if (setApart < 0) {
      setApart = static_cast<int>(k);
      band = areas[k];
      areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(k));
    } else {
      areas.insert(areas.begin() + setApart, band);
      setApart = -1;
      band.reset();
      break;
    }
  }

  IndexList l0, l1, l2, l3;
  SeparateObjectsIntoLayers(l0, l1, l2);
  // The layers were numbered without the band. Putting it back at its old place restores the
  // positions the matrix uses, so later indexes move up by one: with setApart 2, index 1 stays and
  // 2 becomes 3.
  if (setApart >= 0) {
    areas.insert(areas.begin() + setApart, band);
    for (IndexList* layer : {&l0, &l1, &l2})
      for (std::size_t k = 0; k < layer->size(); ++k)
        if ((*layer)[k] >= setApart) ++(*layer)[k];
    l3.push_back(setApart);
  }
  if (l1.size() != 0) SortImageAreasByTypeAndColour(l1);

  IndexList layerTable;
  layerTable.SetSize(n);
  int layerNumber = 0;
  for (const IndexList* layer : {&l0, &l1, &l2, &l3}) {
    for (std::size_t k = 0; k < layer->size(); ++k) layerTable[static_cast<std::size_t>((*layer)[k])] = layerNumber;
    ++layerNumber;
  }

  SetProgressNextStage();
  SetProgressNextStage();
  PickInLayers({&l0, &l1, &l2, &l3}, layerTable, matrix);

  IndexList order;
  for (const IndexList* layer : {&l0, &l1, &l2, &l3}) order.vec.insert(order.vec.end(), layer->vec.begin(), layer->vec.end());
  // Needs the layers joined into one order, because links also run from one layer to the next, and
  // needs the picking finished, because it settles the start and end points.
  DecideLinkStitchType(order);

  SetProgressNextStage();
  FillFrontList(front, order);
}

// Skips the sorting, joining, hole filling and layering, so neither colour nor type splits the
// objects into layers. The whole-area bitmap is still set up, because DecideLinkStitchType asks
// for the owner of pixels along a link.
void COrderStitchObjects::OrderQuickBorderObjects() {
  SetProgressNextStage();
  ImageAreaList front;
  TakeLeftOutAreas(front);
  SetupWholeAreaBitmap();
  const std::size_t n = areas.size();
  // All zero: nothing waits on anything, every object is stitchable at every moment.
  std::vector<std::uint8_t> matrixStore(n * n, 0);
  const std::uint8_t* matrix = n != 0 ? matrixStore.data() : nullptr;
  IndexList all, layerTable;
  for (std::size_t k = 0; k < n; ++k) all.push_back(static_cast<int>(k));
  layerTable.SetSize(n);

  SetProgressNextStage();
  PickInLayers({&all}, layerTable, matrix);
  DecideLinkStitchType(all);

  SetProgressNextStage();
  FillFrontList(front, all);
}

}  // namespace KyvSoftware
