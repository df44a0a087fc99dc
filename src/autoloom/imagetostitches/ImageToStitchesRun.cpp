/*
 * Takes a run from areas that have their stitch creators to a finished shape list and a saved
 * file. The ordering methods rearrange the areas, and CreateCanObjs then walks them in that order,
 * deciding between neighbours whether the thread changes or a link is sewn, so any ordering has to
 * come first. Saving draws the areas into a picture, but uses only its size, to scale and centre a
 * cloned list in the hoop.
 */
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "autoloom/imagetostitches/ImageToCanConverter.h"
#include "autoloom/imagetostitches/ImageToStitches.h"
#include "autoloom/imagetostitches/OrderStitchObjects.h"
#include "designobjects/base/MyObject.h"
#include "designobjects/lineobjects/ColourStitch.h"
#include "designobjects/lineobjects/StitchObjects.h"
#include "fundamentals/Progress.h"
#include "fundamentals/StopRequest.h"
#include "fundamentals/WorkPool.h"
#include "maths/PlanarGeometry.h"
#include "stitchalgorithms/coloursort/ThreadMatch.h"

namespace KyvSoftware {

namespace {

using CommonTypes::PointI;
using CommonTypes::RectI;
using CommonTypes::SizeI;
using ShapeListObjects::CShapeList;

// Inverted on purpose: the first area replaces all four sides in GetBoundingRectangle, where a
// start of zeros would keep the origin inside every extent.
constexpr RectI kEmptyAccumulator{INT_MAX, INT_MAX, INT_MIN + 1, INT_MIN + 1};

// The fallback also serves a null last entry and an object that reports no last point.
PointI LastPointOf(const CShapeList& list, PointI fallback) {
  if (list.empty()) return fallback;
  const auto last = list.back();
  if (last == nullptr) return fallback;
  const PointI* point = last->GetLastPoint(nullptr);
  return point != nullptr ? *point : fallback;
}

// The thread of the list's last colour change, as CShapeList::GetLastColour gives it, for
// a list that only grows between calls: each call reads only the entries added since the
// last, where a search from the back would cross every object of a one-colour design for
// each area. Reset when the list is emptied.
class LastThread {
 public:
  bool Get(const CShapeList& list, ColourData& out) {
    // Only a shorter list is noticed here. One that was emptied and has grown back to m_read
    // entries or more looks unchanged, so whoever empties the list must call Reset.
    if (list.size() < m_read) Reset();
    // Searches backwards, so the first colour change met is the latest. With 40 entries read and
    // 45 in the list, it visits 44 down to 40; if none of them changes colour, the thread
    // remembered earlier still holds.
    for (auto it = list.end(); it != list.begin() + static_cast<std::ptrdiff_t>(m_read);) {
      --it;
      if (*it == nullptr || (*it)->object == nullptr) continue;
      if (const auto* change = dynamic_cast<const ShapeListObjects::SColourStitch*>((*it)->object.get())) {
        change->GetColourData(m_thread);
        m_found = true;
        break;
      }
    }
    m_read = list.size();
    if (m_found) out = m_thread;
    return m_found;
  }
  void Reset() {
    m_read = 0;
    m_found = false;
  }

 private:
  // Number of entries already searched, counted from the front of the list.
  std::size_t m_read = 0;
  bool m_found = false;
  // Meaningful only while m_found is true.
  ColourData m_thread{};
};

bool SameThreadAsLast(const CShapeList& list, LastThread& lastThread, const ColourData& colour) {
  ColourData last{};
  // A list without any colour change matches nothing, which makes the caller insert one.
  if (!lastThread.Get(list, last)) return false;
  return IsThreadMatch(last, colour, true);
}

bool IsUnderlay(const CImageArea& area) {
  return area.creator != nullptr && area.creator->GetType() == CImageToCanConverter::Underlay;
}

// Halves go away from zero (2.5 to 3, -2.5 to -3), so points on either side of a centre are
// rounded symmetrically.
std::int32_t RoundToInt(double value) { return static_cast<std::int32_t>(std::lround(value)); }

// Owns a file opened for writing; an unfinished file is removed on destruction.
class CFileWriteStream : public IArchiverStream {
 public:
  // Keeps the pointer and not a copy of the text, so path must outlive the stream.
  explicit CFileWriteStream(const char* path) : m_path(path), m_file(std::fopen(path, "wb")) {}
  ~CFileWriteStream() override {
    // Closed before the removal, since some platforms refuse to delete an open file. After
    // CloseAndKeep the pointer is null and nothing is closed twice.
    if (m_file != nullptr) std::fclose(m_file);
    if (!m_kept) std::remove(m_path);
  }
  bool IsOpen() const { return m_file != nullptr; }
  // Closes the file and keeps it when closing succeeds.
  bool CloseAndKeep() {
    // fclose writes out what is still buffered, so a full disk may show only here; its result
    // therefore decides whether the file is kept. The handle is gone even when closing fails,
    // hence the null, and no other stream call may follow.
    const bool closed = std::fclose(m_file) == 0;
    m_file = nullptr;
    m_kept = closed;
    return closed;
  }
  std::size_t Read(void*, std::size_t) override { return 0; }
  std::size_t Write(const void* data, std::size_t count) override { return std::fwrite(data, 1, count, m_file); }
  std::uint64_t GetPos() override {
    const long pos = std::ftell(m_file);
    return pos < 0 ? 0 : static_cast<std::uint64_t>(pos);
  }
  void SetPos(std::uint64_t position) override {
    // A position too large for long is ignored and the stream stays where it is.
    if (position <= static_cast<std::uint64_t>(LONG_MAX)) std::fseek(m_file, static_cast<long>(position), SEEK_SET);
  }
  bool Flush() override { return std::fflush(m_file) == 0; }
  std::uint64_t GetSize() override {
    // The position is restored after the trip to the end, so a caller can ask for the size in the
    // middle of writing.
    const long pos = std::ftell(m_file);
    std::fseek(m_file, 0, SEEK_END);
    const long size = std::ftell(m_file);
    std::fseek(m_file, pos, SEEK_SET);
    return size < 0 ? 0 : static_cast<std::uint64_t>(size);
  }
  bool IsEOF() override { return true; }

 private:
  const char* m_path;
  std::FILE* m_file;
  bool m_kept = false;
};

}  // namespace

namespace {

// Both orderings run on the same set-up, in pixel units scaled to the design.
void RunOrdering(ImageAreaList& areas, const std::vector<ColourData>& colours, const CITCParameters& parameters,
                 ISubThreadProgress* progress, void (COrderStitchObjects::*ordering)()) {
  COrderStitchObjects order(areas, colours);
  order.progress = progress;
  order.parameters = parameters;
  // One pixel size serves both axes: pixels are taken as square.
  order.scaleX = parameters.pixelSize;
  order.scaleY = parameters.pixelSize;
  order.allowNonFillJoins = false;
  (order.*ordering)();
}

}  // namespace

void CImageToStitches::OrderStitchObjects(ISubThreadProgress* progress) {
  RunOrdering(areas, colours, parameters, progress, &COrderStitchObjects::OrderStitchObjects);
}

void CImageToStitches::OrderQuickBorderObjects(ISubThreadProgress* progress) {
  RunOrdering(areas, colours, parameters, progress, &COrderStitchObjects::OrderQuickBorderObjects);
}

std::uint64_t CImageToStitches::AreaWeight(std::size_t i) const {
  const CImageArea* area = areas[i].get();
  if (area == nullptr || area->mask == nullptr) return 0;
  const SizeI size = area->mask->GetSize();
  // Negative sides are clamped first, as the cast would turn them into huge weights. The factors
  // are widened before multiplying: 70000 by 70000 pixels is 4.9 billion, more than 32 bits hold.
  return static_cast<std::uint64_t>(std::max(0, size.width)) * static_cast<std::uint64_t>(std::max(0, size.height));
}

SizeI CImageToStitches::GetStitchAreaSize() const {
  RectI total{0, 0, 0, 0};
  for (const auto& area : areas) {
    // Areas without stitches are left out here, whereas GetPrepareBitmapRect counts them.
    if (area == nullptr || area->HasFlag(CImageArea::NoStitches)) continue;
    const SizeI size = area->mask != nullptr ? area->mask->GetSize() : SizeI{0, 0};
    total.Union(RectI{area->position.x, area->position.y, area->position.x + size.width,
                      area->position.y + size.height});
  }
  return SizeI{total.right - total.left, total.bottom - total.top};
}

CommonTypes::RectI CImageToStitches::GetBoundingRectangle(RectI r, const std::shared_ptr<CImageArea>& area) {
  if (area == nullptr) return r;
  // An area without a mask still stretches the rectangle to its position, as a box of size zero.
  // From the inverted start, an area at (5,7) of 10 by 20 pixels gives 5, 7, 15, 27.
  const SizeI size = area->mask != nullptr ? area->mask->GetSize() : SizeI{0, 0};
  if (area->position.x < r.left) r.left = area->position.x;
  if (area->position.y < r.top) r.top = area->position.y;
  if (area->position.x + size.width > r.right) r.right = area->position.x + size.width;
  if (area->position.y + size.height > r.bottom) r.bottom = area->position.y + size.height;
  return r;
}

CommonTypes::RectI CImageToStitches::GetPrepareBitmapRect() const {
  RectI r = kEmptyAccumulator;
  for (const auto& area : areas) r = GetBoundingRectangle(r, area);
  return r;
}

void CImageToStitches::AddDesignAreaObjects(CShapeList& list, const ColourData& colour) {
  const RectI r = GetPrepareBitmapRect();
  list.push_back(new ShapeListObjects::SColourStitch(PointI{r.right / 2, r.bottom / 2}, colour));
}

void CImageToStitches::LinkToNextObject(CShapeList& list, CImageArea* area, const CImageArea*) {
  if (area == nullptr || area->linkType == CImageArea::LinkUndecided) return;
  if (area->linkPoints.empty()) return;
  // A reference, so the snapped point is stored in the area itself and the stitch below starts
  // from it.
  PointI& first = area->linkPoints[0];
  if (!list.empty()) {
    const PointI last = LastPointOf(list, first);
    // With the list ending at (100,50), a link point at (103,48) moves onto it and one at (104,48)
    // stays. Snapping happens for any decided link type, while only a sewn link appends a stitch.
    if (std::abs(first.x - last.x) <= 3 && std::abs(first.y - last.y) <= 3) first = last;
  }
  if (area->linkType == CImageArea::LinkSewn && area->linkPoints.size() >= 2) {
    list.push_back(new ShapeListObjects::SNormalStitch(area->linkPoints[0], area->linkPoints[1],
                                                       ShapeListObjects::SNormalStitch::kFromJumpStitchLength));
  }
}

void CImageToStitches::CreateCanObjs(CShapeList& list, bool restartAtCentre, ISubThreadProgress* progress) {
  // What the creators can make without the list is made first, on the cores; the list is
  // then built in order.
  ForEachOnCoresLargestFirst(
      areas.size(), [this](std::size_t i) { return AreaWeight(i); },
      [this](std::size_t i) {
        // Both passes dereference every entry, so the list must hold no null area by now.
        CImageArea& a = *areas[i];
        // The same start and end go to ExtractCanObjects later, so they must not change between
        // the two passes or the prepared work would not fit.
        if (!a.HasFlag(CImageArea::NoStitches) && a.creator != nullptr)
          a.creator->PrepareCanObjects(a.startPoint, a.endPoint);
      });
  // The last area that was not skipped, null until there is one. Areas flagged NoStitches never
  // become prev, so a link is laid across them.
  CImageArea* prev = nullptr;
  LastThread lastThread;
  for (std::size_t i = 0; i < areas.size(); ++i) {
    if (progress != nullptr) {
      const std::size_t count = areas.size();
      // Five areas report 0, 25, 50, 75 and 100; a single one would divide by zero.
      progress->ReportPercent(count > 1 ? static_cast<std::int32_t>(100 * i / (count - 1)) : 100);
    }
    ThrowIfStopRequested();
    CImageArea& a = *areas[i];
    if (a.HasFlag(CImageArea::NoStitches)) continue;
    // Read before anything is appended for this area. It places the first colour change where the
    // existing list ends, or at the area's position when there is no such point.
    const PointI lastPoint = LastPointOf(list, a.position);
    // startPoint is area-local, while the colour change placed here needs the area's position
    // added.
    const PointI start{a.position.x + a.startPoint.x, a.position.y + a.startPoint.y};
    const ColourData& colour = colours.at(a.colourIndex);
    bool startFree = true;
    if (prev != nullptr) {
      startFree = prev->linkType != CImageArea::LinkSewn;
      // Going from an underlay to another type forces a colour change even on the same thread,
      // provided underlayMode is not 0.
      const bool change = !SameThreadAsLast(list, lastThread, colour) ||
                          (parameters.underlayMode != 0 && IsUnderlay(*prev) && !IsUnderlay(a));
      if (change) {
        list.push_back(new ShapeListObjects::SColourStitch(start, colour));
        // The colour change interrupts the sewing, so the start is free even if prev has a sewn
        // link.
        startFree = true;
      } else {
        // The link belongs to prev and is appended before this area's objects, which keeps the
        // list in sewing order.
        LinkToNextObject(list, prev, &a);
      }
    } else if (restartAtCentre) {
      list.clear();
      // Must go with the clear: the remembered count and thread belong to the entries just
      // dropped.
      lastThread.Reset();
      AddDesignAreaObjects(list, colour);
    } else {
      list.push_back(new ShapeListObjects::SColourStitch(lastPoint, colour));
    }
    bool endFree = a.linkType != CImageArea::LinkSewn;
    // The list already carries this area's thread, so this asks whether the next entry would
    // change it. If so the end is free despite a sewn link. It has to be known before the creator
    // runs.
    if (i + 1 < areas.size() && !SameThreadAsLast(list, lastThread, colours.at(areas[i + 1]->colourIndex)))
      endFree = true;
    if (a.creator != nullptr) {
      a.creator->ExtractCanObjects(list, true, startFree, endFree, a.startPoint, a.endPoint, warnings);
    }
    // Also reached by an area without a creator, whose link and colour still count for the next
    // one.
    prev = &a;
  }
  // Runs after the loop because the jumps still supply last points while the list is built, and
  // removing entries earlier would upset the count in lastThread. It covers the whole list,
  // including entries present before the call.
  list.RemoveIf([](const ShapeListObjects::MyObjectWrapper* entry) {
    return entry == nullptr || entry->object == nullptr ||
           entry->object->ObjectName() == ShapeListObjects::eJumpStitch;
  });
}

std::unique_ptr<Graphics::CColourMap32bit> CImageToStitches::PrepareBitmap(const ImageAreaList& list,
                                                                            RectI& rect) const {
  rect = kEmptyAccumulator;
  for (const auto& area : list) rect = GetBoundingRectangle(rect, area);
  if (rect.IsEmpty()) return nullptr;
  auto bitmap = std::make_unique<CColourMap32bit>(static_cast<std::uint32_t>(rect.right - rect.left),
                                                  static_cast<std::uint32_t>(rect.bottom - rect.top), 0xFFFFFFFFu);
  // Drawn in list order, so a later area covers an earlier one where they overlap.
  for (const auto& area : list) DrawImageArea(area.get(), *bitmap);
  return bitmap;
}

void CImageToStitches::DrawImageArea(const CImageArea* area, CColourMap32bit& bitmap) const {
  if (area == nullptr || area->mask == nullptr) return;
  // The top byte is forced to 0xFF whatever the colour holds, giving opaque pixels like the white
  // background.
  const std::uint32_t value = colours.at(area->colourIndex).colours[0] | 0xFF000000u;
  const SizeI mapSize = bitmap.GetSize();
  const SizeI maskSize = area->mask->GetSize();
  std::uint32_t* pixels = bitmap.GetData();
  for (std::int32_t y = 0; y < maskSize.height; ++y) {
    for (std::int32_t x = 0; x < maskSize.width; ++x) {
      if (area->mask->GetPixel(x, y) == 0) continue;
      // Added in 64 bits, so a position near int's limit cannot wrap round and slip past the
      // bounds test.
      const std::int64_t px = std::int64_t{area->position.x} + x;
      const std::int64_t py = std::int64_t{area->position.y} + y;
      if (px < 0 || py < 0 || px >= mapSize.width || py >= mapSize.height) continue;
      // Rows follow each other without padding: in a map 100 wide, (5,2) is element 205.
      pixels[py * mapSize.width + px] = value;
    }
  }
}

std::unique_ptr<Graphics::CColourMap32bit> CImageToStitches::AddSpacingToBmp(const CColourMap32bit& bitmap,
                                                                              const SizeI& spacing) {
  const SizeI size = bitmap.GetSize();
  const std::int64_t width = std::int64_t{size.width} + 2 * std::int64_t{spacing.width};
  const std::int64_t height = std::int64_t{size.height} + 2 * std::int64_t{spacing.height};
  // Negative spacing is allowed and crops: 100 pixels with -10 on each side leave 80, and source
  // columns 10 to 89 land on 0 to 79. The test below drops the others.
  if (width <= 0 || height <= 0 || width > INT_MAX || height > INT_MAX) return nullptr;
  auto result = std::make_unique<CColourMap32bit>(static_cast<std::uint32_t>(width),
                                                  static_cast<std::uint32_t>(height), 0xFFFFFFFFu);
  const std::uint32_t* from = bitmap.GetData();
  std::uint32_t* to = result->GetData();
  for (std::int64_t y = 0; y < size.height; ++y) {
    for (std::int64_t x = 0; x < size.width; ++x) {
      const std::int64_t tx = x + spacing.width;
      const std::int64_t ty = y + spacing.height;
      if (tx < 0 || ty < 0 || tx >= width || ty >= height) continue;
      to[ty * width + tx] = from[y * size.width + x];
    }
  }
  return result;
}

bool CImageToStitches::SaveCanFile(const CShapeList* list, const CColourMap32bit& bitmap, const char* path,
                                   const HoopInfo& hoop, const SizeI& spacing) {
  if (list == nullptr || path == nullptr) return false;
  const SizeI size = bitmap.GetSize();
  std::unique_ptr<CColourMap32bit> spaced;
  SizeI picture = size;
  if (spacing.width != 0 || spacing.height != 0) {
    spaced = AddSpacingToBmp(bitmap, spacing);
    // Without a picture there is nothing to fit the design to.
    if (spaced == nullptr) return false;
    picture = spaced->GetSize();
  }
  if (picture.width <= 0 || picture.height <= 0) return false;
  // Opening for writing empties an existing file, so the checks that can fail cheaply come first.
  CFileWriteStream stream(path);
  if (!stream.IsOpen()) return false;
  int hw = hoop.width;
  int hh = hoop.height;
  if (hoop.orientation == 1) std::swap(hw, hh);
  const RectI fit = Maths::FitRectInsideRect(RectI{0, 0, picture.width, picture.height}, RectI{0, 0, hw, hh});
  // The fitted rectangle has whole-number sides, so the two ratios can differ slightly; the
  // smaller one keeps the design inside both. A 200 by 100 picture fitted to 1000 by 500 gives 5.
  const double s = std::min(static_cast<double>(fit.right - fit.left) / picture.width,
                            static_cast<double>(fit.bottom - fit.top) / picture.height);
  // The caller's list stays as it was.
  CShapeList fitted;
  for (const auto& entry : *list) {
    if (entry != nullptr) fitted.push_back(entry->Clone());
  }
  // Taken from the picture without its margin, because the list's points know nothing of the
  // margin; being equal on both sides, it does not move the centre.
  const int halfW = size.width / 2;
  const int halfH = size.height / 2;
  fitted.AlterPoints(
      [&](PointI& p) {
        // With a 200 by 100 picture, s of 5 and a hoop of 1000 by 1000, point (150,50) goes to
        // (150-100)*5+500 = 750 and (50-50)*5+500 = 500.
        p.x = RoundToInt((p.x - halfW) * s) + hw / 2;
        p.y = RoundToInt((p.y - halfH) * s) + hh / 2;
      },
      true);
  const bool saved = ShapeListObjects::Save(fitted, stream, hoop, {}, nullptr, {}, 0);
  // Leaving without CloseAndKeep lets the stream's destructor delete the partly written file.
  if (!saved) return false;
  return stream.CloseAndKeep();
}

bool CImageToStitches::SaveCanFile(const CShapeList* list, const CColourMap32bit& bitmap, const char* path,
                                   double scale, const HoopInfo& hoop, SizeI spacing) {
  if (list == nullptr) return false;
  if (scale == 1.0) return SaveCanFile(list, bitmap, path, hoop, spacing);
  CShapeList scaled;
  for (const auto& entry : *list) {
    if (entry != nullptr) scaled.push_back(entry->Clone());
  }
  // Scales about the origin, not the centre. The fit that follows subtracts half the picture's
  // size, so scale has to bring the points into picture pixels. A scale of 0.5 takes (301,80) to
  // (151,40).
  scaled.AlterPoints(
      [&](PointI& p) {
        p.x = RoundToInt(p.x * scale);
        p.y = RoundToInt(p.y * scale);
      },
      true);
  return SaveCanFile(&scaled, bitmap, path, hoop, spacing);
}

bool CImageToStitches::SaveCanFile(const CShapeList* list, const char* path, double scale, SizeI spacing,
                                   const HoopInfo& hoop) {
  RectI rect{};
  // Drawn from the areas held at this moment, so saving has to happen before Cleanup.
  const auto picture = PrepareBitmap(areas, rect);
  if (picture == nullptr) return false;
  return SaveCanFile(list, *picture, path, scale, hoop, spacing);
}

}  // namespace KyvSoftware
