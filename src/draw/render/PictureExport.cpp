#include "draw/render/PictureExport.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <new>
#include <span>
#include <stdexcept>
#include <utility>

#include "draw/DrawingBounds.h"
#include "draw/Matrix3x3.h"
#include "draw/NodeAlgorithms.h"
#include "draw/render/DrawRenderer.h"
#include "draw/render/GraphicsContextCairo.h"
#include "draw/render/PlatformBitmapRenderer.h"
#include "draw/render/RecordingContext.h"
#include "fundamentals/ArchiverStreams.h"
#include "fundamentals/ScopeGuard.h"
#include "fundamentals/StopRequest.h"
#include "fundamentals/WorkPool.h"
#include "graphics/ColourMapFiles.h"
#include "graphics/ImageIO.h"
#include "graphics/PlatformImageConversions.h"

namespace KyvSoftware::RorodIdev {

namespace {

using CommonTypes::RectF;
using CommonTypes::RectI;
using CommonTypes::SizeI;
using Graphics::CColourMap32bit;

// Cleared as a kept store is cleared for a new picture: a few stretches a core.
void ClearOnCores(std::span<std::uint32_t> pixels) {
  constexpr std::size_t kStretch = std::size_t{4} << 20;
  if (pixels.size() <= kStretch) {
    std::fill(pixels.begin(), pixels.end(), 0u);
    return;
  }
  ForEachStretchOnCores(pixels.size(), kStretch, [&pixels](std::size_t from, std::size_t to) {
    std::fill(pixels.begin() + static_cast<std::ptrdiff_t>(from), pixels.begin() + static_cast<std::ptrdiff_t>(to), 0u);
  });
}

// Fully transparent rows and columns at each edge of a bitmap.
struct ContentMargins {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
};

struct RenderRecord {
  std::unique_ptr<CColourMap32bit> bitmap;
  float scale = 0;  // pixels per drawing unit
  optional<ContentMargins> margins;
  float offsetX = 0;
  float offsetY = 0;
};

// Absent when no edge row or column is fully transparent; all rows and columns when none
// holds anything.
optional<ContentMargins> MeasureMargins(const CColourMap32bit& map) {
  const SizeI size = map.GetSize();
  const std::uint32_t* p = map.GetData();
  if (p == nullptr || size.width <= 0 || size.height <= 0) return {};
  const std::size_t w = static_cast<std::size_t>(size.width);
  const auto clear = [&](std::int32_t x, std::int32_t y) {
    return (p[static_cast<std::size_t>(y) * w + static_cast<std::size_t>(x)] >> 24) == 0;
  };
  const auto rowClear = [&](std::int32_t y) {
    for (std::int32_t x = 0; x < size.width; ++x)
      if (!clear(x, y)) return false;
    return true;
  };
  const auto columnClear = [&](std::int32_t x) {
    for (std::int32_t y = 0; y < size.height; ++y)
      if (!clear(x, y)) return false;
    return true;
  };
  ContentMargins m;
  while (m.top < size.height && rowClear(m.top)) ++m.top;
  if (m.top == size.height) return ContentMargins{size.width, size.height, size.width, size.height};
  while (rowClear(size.height - 1 - m.bottom)) ++m.bottom;
  while (columnClear(m.left)) ++m.left;
  while (columnClear(size.width - 1 - m.right)) ++m.right;
  if (m.left == 0 && m.top == 0 && m.right == 0 && m.bottom == 0) return {};
  return m;
}

// Pixels across a side of the drawing at dpi, rounded up.
float ContentPixels(float side, float dpi) { return std::ceil((side / 10.0f) * (dpi / 25.4f)); }

// The highest resolution up to dpi at which box with the extra pixels has at most budget
// pixels; 0 when not even the extra pixels fit.
float DpiWithinBudget(const RectF& box, float dpi, std::int64_t extraW, std::int64_t extraH, std::uint64_t budget) {
  const auto pixels = [&](float d) {
    return (static_cast<double>(ContentPixels(box.width, d)) + static_cast<double>(extraW)) *
           (static_cast<double>(ContentPixels(box.height, d)) + static_cast<double>(extraH));
  };
  const auto most = static_cast<double>(budget);
  float d = dpi;
  // Each step shrinks by at least a thousandth: the extra pixels do not scale with d.
  for (double p = pixels(d); p > most; p = pixels(d)) {
    if (!(d > 0) || static_cast<double>(extraW) * static_cast<double>(extraH) > most) return 0;
    d *= static_cast<float>(std::min(0.999, std::sqrt(most / p)));
  }
  return d;
}

// One rendering of node into a bitmap just large enough for box at dpi, plus extra
// pixels; with required, it fails unless that much room is left on every side.
optional<RenderRecord> Render(CNode& node, const RectF& box, float dpi, std::int64_t extraW, std::int64_t extraH,
                              const optional<SizeI>& required, std::function<void()>& alongside) {
  const float contentW = ContentPixels(box.width, dpi);
  const float contentH = ContentPixels(box.height, dpi);
  constexpr float kMaxSide = static_cast<float>(1 << 30);
  if (!(contentW >= 0 && contentW < kMaxSide && contentH >= 0 && contentH < kMaxSide)) return {};
  const std::int64_t wide = static_cast<std::int64_t>(contentW) + extraW;
  const std::int64_t high = static_cast<std::int64_t>(contentH) + extraH;
  if (wide > std::numeric_limits<std::int32_t>::max() || high > std::numeric_limits<std::int32_t>::max()) return {};
  const std::int32_t W = static_cast<std::int32_t>(wide);
  const std::int32_t H = static_cast<std::int32_t>(high);

  RenderRecord record;
  record.scale = dpi / 254.0f;
  // Near the float range the sum of twice the corner and the size overflows where the
  // centre itself does not: taken in double there, as it is otherwise in float.
  const auto centre = [](float origin, float size) {
    const float c = (size + origin + origin) * 0.5f;
    return std::isfinite(c) ? c : static_cast<float>((double{size} + origin + origin) * 0.5);
  };
  const float cx = centre(box.x, box.width);
  const float cy = centre(box.y, box.height);
  record.offsetX = static_cast<float>(W) * 0.5f - cx * record.scale;
  record.offsetY = static_cast<float>(H) * 0.5f - cy * record.scale;

  DrawRendererSettings settings;
  settings.scaleX = settings.scaleY = record.scale;
  settings.offsetX = record.offsetX;
  settings.offsetY = record.offsetY;

  const PlatformBitmapRenderer renderer = MakePlatformBitmapRenderer();
  renderer.saveState();
  {
    ScopeGuard restore(renderer.restoreState);
    // Left unset where bands may draw it: they clear their own rows.
    const bool cleared = WorkPool::Shared().Threads() < 2;
    std::unique_ptr<IGraphicsContext> context = cleared ? MakeCairoGraphicsContextOnBitmap({W, H}, settings)
                                                        : MakeCairoGraphicsContextOnUnclearedBitmap({W, H}, settings);
    // A bitmap of a size the renderer takes is refused only for want of memory.
    if (!context && W <= kMostPictureSide && H <= kMostPictureSide) throw std::bad_alloc();
    if (context) {
      if (!cleared && DrawInBands(*context, renderer, H, settings, node, true, &alongside)) {
        record.bitmap = TakeBitmapAsDrawnFromCairoGraphicsContext(*context);
      } else {
        if (!cleared) ClearOnCores(CairoBitmapRows(*context, 0, H));
        DrawFromRoot(*context, node, nullptr, EDrawStyle::Normal, {}, nullptr);
        record.bitmap = renderer.extractBitmap(*context);
      }
    }
  }
  if (!record.bitmap) return {};

  record.margins = MeasureMargins(*record.bitmap);
  if (required) {
    if (!record.margins) return {};
    const ContentMargins& m = *record.margins;
    if (std::min(m.left, m.right) < required->width || std::min(m.top, m.bottom) < required->height) return {};
  }
  return record;
}

// Crops to rect unless that would not shrink both sides or would leave nothing; answers
// the left and top pixels removed.
CommonTypes::PointI CropIfSmaller(std::unique_ptr<CColourMap32bit>& bitmap, const RectI& rect) {
  const SizeI size = bitmap->GetSize();
  const std::int32_t w = rect.right - rect.left;
  const std::int32_t h = rect.bottom - rect.top;
  if (!(w < size.width && h < size.height && w > 0 && h > 0)) return {0, 0};
  if (!CropInPlaceOnCores(*bitmap, rect)) return {0, 0};
  return {rect.left, rect.top};
}

struct Picture {
  std::unique_ptr<CColourMap32bit> bitmap;
  float scale = 0;
  PixelToDrawing pixelToDrawing;
};

// A node without paths has a box of negative size, which has no picture.
bool HasPicture(const RectF& box) {
  return box.width >= 0 && box.height >= 0 && std::isfinite(box.x) && std::isfinite(box.y) &&
         std::isfinite(box.width) && std::isfinite(box.height);
}

bool WithMargin(const optional<SizeI>& margin) {
  return margin && margin->width >= 0 && margin->height >= 0 && (margin->width != 0 || margin->height != 0);
}

optional<Picture> ExportAsImgImpl(CNode* node, const optional<float>& dpiOption, const optional<SizeI>& marginOption,
                                  const optional<unsigned int>& background, const optional<std::uint64_t>& budget,
                                  std::function<void()>& alongside) {
  if (node == nullptr) return {};
  float dpi = dpiOption.value_or(72.0f);
  if (!(dpi > 0) || !std::isfinite(dpi)) return {};
  // Thousands of paths each bounded alone: on the cores, where the bands drawn next are.
  const RectF box = DrawingBoundsOnCores(*node, true);
  if (!HasPicture(box)) return {};

  const SizeI m = marginOption.value_or(SizeI{0, 0});
  const bool withMargin = WithMargin(marginOption);
  if (budget) {
    // Room for the largest of the tries below.
    const std::int64_t extraW = withMargin ? 4 * (std::int64_t{m.width} + 5) : 50;
    const std::int64_t extraH = withMargin ? 4 * (std::int64_t{m.height} + 5) : 50;
    dpi = DpiWithinBudget(box, dpi, extraW, extraH, *budget);
    if (!(dpi > 0)) return {};
  }

  optional<RenderRecord> record;
  CommonTypes::PointI cropped{0, 0};
  if (withMargin) {
    const std::int64_t mw = m.width, mh = m.height;
    for (int factor : {1, 2, 4}) {
      record = Render(*node, box, dpi, factor * (mw + 5), factor * (mh + 5), m, alongside);
      if (record) break;
    }
    if (!record) return {};
    const ContentMargins& found = *record->margins;
    const std::int32_t excessL = std::max(0, found.left - m.width);
    const std::int32_t excessT = std::max(0, found.top - m.height);
    const std::int32_t excessR = std::max(0, found.right - m.width);
    const std::int32_t excessB = std::max(0, found.bottom - m.height);
    if (excessL != 0 || excessT != 0 || excessR != 0 || excessB != 0) {
      const SizeI size = record->bitmap->GetSize();
      cropped = CropIfSmaller(record->bitmap, {excessL, excessT, size.width - excessR, size.height - excessB});
    }
  } else {
    record = Render(*node, box, dpi, 50, 50, {}, alongside);
    if (!record) return {};
    if (record->margins) {
      const ContentMargins& found = *record->margins;
      const SizeI size = record->bitmap->GetSize();
      cropped = CropIfSmaller(record->bitmap,
                              {found.left, found.top, size.width - found.right, size.height - found.bottom});
    }
  }

  Picture picture;
  picture.scale = record->scale;
  // The trimmed rows and columns count, so that the picture's corners map to the
  // drawing rectangle it shows.
  const float s = record->scale;
  const float shiftX = static_cast<float>(cropped.x) - record->offsetX;
  const float shiftY = static_cast<float>(cropped.y) - record->offsetY;
  picture.pixelToDrawing = [s, shiftX, shiftY](float& x, float& y) {
    x = (x + shiftX) / s;
    y = (y + shiftY) / s;
  };
  picture.bitmap = std::move(record->bitmap);
  if (background) picture.bitmap->RemoveTransparency(*background);
  return picture;
}

}  // namespace

// node drawn into row bands of the whole picture on the cores: the calls recorded once, on
// the cores, then each band lays those that reach its rows into its rows, with the whole
// picture's transform and the rest clipped away, so that every pixel is the one the whole
// picture would get. A few bands a core, cut to share the recorded work: with equal bands
// the cores that drew the emptier rows wait for the others. False, nothing drawn, where one
// band would do (one core, a small picture) or bands cannot be made.
bool DrawInBands(IGraphicsContext& whole, const PlatformBitmapRenderer& renderer, std::int32_t height,
                 const DrawRendererSettings& settings, CNode& node, bool rowsUnset,
                 std::function<void()>* alongside) {
  constexpr std::int32_t kBandsAThread = 3;
  constexpr std::int32_t kLeastRows = 256;
  const std::int32_t bands = BandsOnCores(height, kBandsAThread);
  if (bands < 2 || !(settings.scaleY > 0) || !std::isfinite(settings.scaleY) || !std::isfinite(settings.offsetY))
    return false;
  {
    renderer.saveState();
    ScopeGuard restore(renderer.restoreState);
    if (!MakeCairoGraphicsContextClippedToRows(whole, 0, height, settings)) return false;
  }
  const std::vector<CNode*> nodes = TopMostByNodesMeetingCriteria(node, [](CNode* n) { return n->IsPathNode(); });
  const double deviceRow = 1.0 / static_cast<double>(settings.scaleY);
  bool leaveOut = true;
  const std::vector<RecordingContext> records = RecordOnCores(
      nodes, static_cast<int>(WorkPool::Shared().Threads()), deviceRow,
      [](RecordingContext& record, CNode& n) { DrawFromRoot(record, n, nullptr, EDrawStyle::Normal, {}, nullptr); },
      leaveOut);
  const auto offset = static_cast<double>(settings.offsetY);
  const std::vector<std::int32_t> firstRows = BandRowsBetweenShapes(records, height, bands, offset, deviceRow, kLeastRows);
  // Cleared and put in order while the band's rows are still near in the cache, beside the
  // other bands' drawing, rather than in passes over the whole picture.
  AfterBandRows inMapOrder;
  if (rowsUnset)
    inMapOrder = [&](std::int32_t first, std::int32_t count) {
      const std::span<std::uint32_t> rows = CairoBitmapRows(whole, first, count);
      Graphics::SwapRedAndBlue(rows.data(), rows.data(), rows.size());
    };
  const auto replay = [&] {
    ReplayInBands(
        records, firstRows, offset, deviceRow, leaveOut, renderer,
        [&](std::int32_t first, std::int32_t count) {
          if (rowsUnset) {
            const std::span<std::uint32_t> rows = CairoBitmapRows(whole, first, count);
            std::fill(rows.begin(), rows.end(), 0u);
          }
          return MakeCairoGraphicsContextClippedToRows(whole, first, count, settings);
        },
        inMapOrder);
  };
  if (alongside == nullptr || !*alongside) {
    replay();
    return true;
  }
  const std::function<void()> other = std::exchange(*alongside, nullptr);
  ForEachOnCores(2, [&](std::size_t piece) {
    if (piece == 0)
      replay();
    else
      other();
  });
  return true;
}

std::vector<std::int32_t> BandRowsBetweenShapes(std::span<const RecordingContext> records, std::int32_t height,
                                                std::int32_t bands, double offset, double deviceRow,
                                                std::int32_t leastRows) {
  std::vector<std::int32_t> firstRows = BandRowsSharingWork(records, height, bands, offset, deviceRow, leastRows);
  if (firstRows.size() < 3) return firstRows;
  leastRows = std::max(leastRows, 1);
  // Each row's share of the calls that reach it: a row no call reaches is 0, and the less a
  // row holds, the less is laid twice when a cut falls on it.
  std::vector<double> work(static_cast<std::size_t>(height) + 1, 0.0);
  for (const RecordingContext& record : records) record.AddRowWork(work, offset, deviceRow);
  for (std::size_t r = 1; r < work.size(); ++r) work[r] += work[r - 1];
  double most = 0;
  for (const double w : work) most = std::max(most, std::fabs(w));
  // What the sums of shares added and taken away leave over in a row no call reaches.
  const double none = most * 1e-9;
  const auto crossing = [&](std::int32_t r) {
    const double w = std::min(work[static_cast<std::size_t>(r - 1)], work[static_cast<std::size_t>(r)]);
    return w <= none ? 0.0 : w;
  };
  for (std::size_t i = 1; i + 1 < firstRows.size(); ++i) {
    const std::int32_t cut = firstRows[i];
    const std::int32_t reach = std::min(cut - firstRows[i - 1], firstRows[i + 1] - cut) / 3;
    const std::int32_t lowest = std::max(firstRows[i - 1] + leastRows, cut - reach);
    const std::int32_t highest = std::min(firstRows[i + 1] - leastRows, cut + reach);
    std::int32_t best = cut;
    double bestCrossing = crossing(cut);
    for (std::int32_t step = 1; bestCrossing > 0 && step <= reach; ++step) {
      for (const std::int32_t r : {cut - step, cut + step}) {
        if (r < lowest || r > highest || r < 1 || r >= height) continue;
        const double c = crossing(r);
        if (c < bestCrossing) {
          best = r;
          bestCrossing = c;
        }
      }
    }
    firstRows[i] = best;
  }
  return firstRows;
}

bool CropInPlaceOnCores(CColourMap32bit& map, const RectI& rect) {
  // Below this many pixels kept, or on one core, the plain crop is as quick.
  constexpr std::size_t kLeastPixels = std::size_t{1} << 20;
  constexpr std::size_t kLeastBandRows = 64;
  const SizeI size = map.GetSize();
  const bool inside = rect.left >= 0 && rect.top >= 0 && rect.left <= rect.right && rect.top <= rect.bottom &&
                      rect.right <= size.width && rect.bottom <= size.height;
  const std::size_t threads = WorkPool::Shared().Threads();
  if (!inside || threads < 2) return map.CropInPlace(rect);
  const auto W = static_cast<std::size_t>(size.width);
  const auto left = static_cast<std::size_t>(rect.left);
  const auto top = static_cast<std::size_t>(rect.top);
  const auto w = static_cast<std::size_t>(rect.right - rect.left);
  const auto h = static_cast<std::size_t>(rect.bottom - rect.top);
  const std::size_t bands = std::min(threads * 2, h / kLeastBandRows);
  if (w * h < kLeastPixels || bands < 2) return map.CropInPlace(rect);

  // Each kept row y moves from (top + y) * W + left to y * w, never later; in order, row by
  // row, no row is overwritten before it is read. Bands of rows move side by side, but a
  // band's first rows land over the last rows an earlier band still has to read: those
  // rows are copied aside first, before any band moves.
  const Graphics::CColourMap32bit::ImplDataRefs refs = map.ImplData();
  std::uint32_t* const p = refs.pixels->data();
  std::vector<std::size_t> firstRows;
  for (std::size_t b = 0; b <= bands; ++b) firstRows.push_back(h * b / bands);
  // The first row of band b whose source reaches where the bands after it write.
  std::vector<std::size_t> firstAside(bands);
  std::size_t asideRows = 0;
  for (std::size_t b = 0; b < bands; ++b) {
    const std::size_t begin = firstRows[b], end = firstRows[b + 1];
    std::size_t y = end;
    if (b + 1 < bands) {
      const std::size_t laterWrites = end * w;
      while (y > begin && (top + y - 1) * W + left + w > laterWrites) --y;
    }
    firstAside[b] = y;
    asideRows += end - y;
  }
  // Set aside would be most of the picture: nothing gained.
  if (asideRows * 4 > h) return map.CropInPlace(rect);
  std::vector<std::uint32_t> aside(asideRows * w);
  std::vector<std::size_t> asideAt(bands + 1, 0);
  for (std::size_t b = 0; b < bands; ++b) asideAt[b + 1] = asideAt[b] + (firstRows[b + 1] - firstAside[b]) * w;
  const std::size_t rowBytes = w * sizeof(std::uint32_t);
  ForEachOnCores(bands, [&](std::size_t b) {
    std::uint32_t* to = aside.data() + asideAt[b];
    for (std::size_t y = firstAside[b]; y < firstRows[b + 1]; ++y, to += w)
      std::memcpy(to, p + (top + y) * W + left, rowBytes);
  });
  ForEachOnCores(bands, [&](std::size_t b) {
    for (std::size_t y = firstRows[b]; y < firstAside[b]; ++y)
      std::memmove(p + y * w, p + (top + y) * W + left, rowBytes);
    const std::uint32_t* from = aside.data() + asideAt[b];
    for (std::size_t y = firstAside[b]; y < firstRows[b + 1]; ++y, from += w) std::memcpy(p + y * w, from, rowBytes);
  });
  refs.pixels->resize(w * h);
  *refs.width = static_cast<std::uint32_t>(w);
  *refs.height = static_cast<std::uint32_t>(h);
  return true;
}

optional<SizeI> PictureSizeInPixels(const CNode* node, float dpi, SizeI margin) {
  if (node == nullptr || !(dpi > 0) || !std::isfinite(dpi)) return {};
  const RectF box = GetBBoxRecurse(node, true, CMatrix3x3());
  if (!HasPicture(box)) return {};
  const bool withMargin = WithMargin(optional<SizeI>(margin));
  const std::int64_t mw = withMargin ? margin.width : 0, mh = withMargin ? margin.height : 0;
  const double w = static_cast<double>(ContentPixels(box.width, dpi)) + 2.0 * static_cast<double>(mw);
  const double h = static_cast<double>(ContentPixels(box.height, dpi)) + 2.0 * static_cast<double>(mh);
  constexpr double kMost = std::numeric_limits<std::int32_t>::max();
  if (!(w <= kMost && h <= kMost)) return {};
  return SizeI{static_cast<std::int32_t>(w), static_cast<std::int32_t>(h)};
}

optional<std::uint8_t> JpegQualityPercent(const optional<std::int64_t>& jpegQuality) {
  if (!jpegQuality) return {};
  switch (*jpegQuality) {
    case 0:
      return std::uint8_t{60};
    case 1:
      return std::uint8_t{80};
    case 2:
      return std::uint8_t{100};
    default:
      return {};
  }
}

optional<ExportAsPNGResult> ExportAsPNG(CNode* node, const ExportAsPNGOptions& options) {
  std::function<void()> alongside = options.alongside;
  optional<Picture> picture =
      ExportAsImgImpl(node, options.dpi, options.margin, options.background, options.pixelBudget, alongside);
  if (alongside) alongside();
  if (!picture) return {};
  ExportAsPNGResult result;
  if (options.makeFileBytes) {
    Graphics::ImageIOParameters parameters;
    parameters.resolution = picture->scale * 254.0f;
    Archivers::MemoryStreamRW<> stream;
    if (!Graphics::SaveAsPng(*picture->bitmap, stream, parameters)) return {};
    stream.Flush();
    result.fileBytes = std::move(stream.Bytes());
  }
  result.bitmap = std::move(picture->bitmap);
  result.pixelToDrawing = std::move(picture->pixelToDrawing);
  return result;
}

optional<ExportAsJPGResult> ExportAsJPG(CNode* node, const ExportAsJPGOptions& options) {
  std::function<void()> none;
  optional<Picture> picture = ExportAsImgImpl(node, options.dpi, options.margin, options.background, {}, none);
  if (!picture) return {};
  Graphics::ImageIOParameters parameters;
  parameters.resolution = picture->scale * 254.0f;
  const unsigned int under = options.background.value_or(0x00ffffffu);
  parameters.background = Graphics::ImageIOParameters::RGB{static_cast<std::uint8_t>(under),
                                                           static_cast<std::uint8_t>(under >> 8),
                                                           static_cast<std::uint8_t>(under >> 16)};
  parameters.jpegQuality = JpegQualityPercent(options.jpegQuality);
  Archivers::MemoryStreamRW<> stream;
  if (!Graphics::SaveAsJpg(*picture->bitmap, stream, parameters)) return {};
  stream.Flush();
  ExportAsJPGResult result;
  result.fileBytes = std::move(stream.Bytes());
  result.pixelToDrawing = std::move(picture->pixelToDrawing);
  return result;
}

}  // namespace KyvSoftware::RorodIdev
