/*
 * Keeps a picture as 32-bit pixels, row after row without gaps, with red in the lowest byte and
 * alpha in the highest, and offers loading, saving, drawing, cropping, resizing and alpha removal
 * on it. The pixels live in a separately allocated store that Store() creates on demand, while
 * width, height and the premultiplied flag sit in the map itself. Operations that change the size
 * fill a new store and swap it in, or compact the old one, and set the sides last. Blending reads
 * the flag to choose its formula, so flag and pixels must stay in step.
 */
#include "graphics/ColourMap32bit.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>
#include <utility>

#include "fundamentals/FreeMemory.h"
#include "fundamentals/LargePages.h"
#include "graphics/ThickLine.h"

namespace KyvSoftware::Graphics {

using CommonTypes::PointI;
using CommonTypes::RectI;
using CommonTypes::SizeI;

// The dump is written straight from memory.
static_assert(std::endian::native == std::endian::little);

namespace {

constexpr char kDumpTag[] = "CColourMap32bit";
// Leaves out the terminating zero, so the tag in the file is 15 bytes.
constexpr std::size_t kDumpTagSize = sizeof(kDumpTag) - 1;

[[noreturn]] void ThrowLoadError() { throw std::runtime_error("Unable to load CColourMap32bit"); }

// Takes a shift in bits (0, 8, 16), not a channel index.
std::uint32_t Channel(std::uint32_t pixel, int shift) { return (pixel >> shift) & 0xFFu; }

// Finds the smallest rectangle around the pixels that are not background, with right and bottom
// exclusive: a single such pixel at (3, 2) gives 3, 2, 4, 3. The criterion is a template parameter
// so that the built-in ones are called directly in the inner loop.
template <class Criteria>
RectI MakeAutoCroppedWithBackgroundCriteriaT(const CColourMap32bit& map, const Criteria& isBackground,
                                             CColourMap32bit* out) {
  const SizeI size = map.GetSize();
  const std::int64_t width = std::uint32_t(size.width), height = std::uint32_t(size.height);
  // Start values beyond both ends, so that the first foreground pixel replaces all four and an
  // untouched set is recognised by right < left.
  std::int64_t left = width + 1, top = height + 1, right = -1, bottom = -1;
  const std::uint32_t* pixels = map.GetData();
  for (std::int64_t y = 0; y < height; ++y) {
    const std::uint32_t* row = pixels + y * width;
    for (std::int64_t x = 0; x < width; ++x) {
      if (isBackground(row[x])) continue;
      left = std::min(left, x);
      top = std::min(top, y);
      right = std::max(right, x + 1);
      bottom = std::max(bottom, y + 1);
    }
  }
  RectI result{std::int32_t(left), std::int32_t(top), std::int32_t(right), std::int32_t(bottom)};
  // Nothing but background, or no pixels at all: the answer is the whole map, so out receives a
  // full copy and not an empty one.
  if (right < left || bottom < top) result = {0, 0, size.width, size.height};
  if (out != nullptr) {
    const auto crop = map.CropBitmap(result);
    if (crop) {
      const SizeI s = crop->GetSize();
      out->SetData(crop->GetData(), std::uint32_t(s.width), std::uint32_t(s.height));
    }
  }
  return result;
}

}  // namespace

CColourMap32bit::CColourMap32bit() { InitImpl(); }

CColourMap32bit::CColourMap32bit(std::uint32_t width, std::uint32_t height, std::uint32_t fill)
    : m_width(width), m_height(height) {
  InitImpl();
  // The count comes from the sides, which the initialiser list has already set.
  Store().assign(PixelCount(), fill);
}

CColourMap32bit::CColourMap32bit(const CColourMap32bit& other)
    : m_width(other.m_width), m_height(other.m_height), m_premultiplied(other.m_premultiplied) {
  InitImpl();
  Store() = other.Store();
}

CColourMap32bit& CColourMap32bit::operator=(const CColourMap32bit& other) {
  if (this != &other) {
    // The copy is made in full before anything changes, so a failed allocation leaves this map as
    // it was. The old pixels go away with the temporary.
    CColourMap32bit copy(other);
    swap(copy);
  }
  return *this;
}

CColourMap32bit::~CColourMap32bit() { DeinitImpl(); }

// Runs ahead of the base destructor, so the store still exists when it is passed on; whatever
// remains in it is then released by DeinitImpl.
CKeptColourMap32bit::~CKeptColourMap32bit() { KeptMemory::GivePixels(*ImplData().pixels); }

void CColourMap32bit::InitImpl() {
  if (!m_impl) m_impl = std::make_unique<Pixels>();
}

void CColourMap32bit::DeinitImpl() {
  // A picture of hundreds of megabytes goes back a slice at a time, so that threads
  // mapping memory meanwhile (the window's) do not wait for all of it.
  if (m_impl) ReturnPagesInSlices(m_impl->data(), m_impl->capacity() * sizeof(std::uint32_t));
  // Only after the pages have been returned, since the slices are cut from memory the store still
  // owns. The sides drop to 0 to match a map without a store.
  m_impl.reset();
  m_width = 0;
  m_height = 0;
}

// Creates a missing store even on a const map, so the accessors never meet a null one, for
// instance after DeinitImpl.
CColourMap32bit::Pixels& CColourMap32bit::Store() const {
  if (!m_impl) m_impl = std::make_unique<Pixels>();
  return *m_impl;
}

SizeI CColourMap32bit::GetSize() const { return {std::int32_t(m_width), std::int32_t(m_height)}; }

// Null means a map without pixels. The pointer stays good only until the store is resized, swapped
// or released.
std::uint32_t* CColourMap32bit::GetData() { return Store().empty() ? nullptr : Store().data(); }

const std::uint32_t* CColourMap32bit::GetData() const {
  return Store().empty() ? nullptr : Store().data();
}

void CColourMap32bit::SetData(const std::uint32_t* pixels, std::uint32_t width, std::uint32_t height) {
  // Widened before multiplying: 65536 x 65536 would wrap to 0 in 32 bits.
  const std::size_t count = std::size_t{width} * height;
  // Copied into a new buffer before the swap, so pixels may point into this map's own store. The
  // premultiplied flag is left as it was; the caller has to know which form it passes.
  Pixels copy(count);
  if (count != 0) std::memcpy(copy.data(), pixels, count * sizeof(std::uint32_t));
  Store().swap(copy);
  m_width = width;
  m_height = height;
}

void CColourMap32bit::ResizeAndFill(std::uint32_t count, std::uint32_t value) {
  // Every whole-map walk covers width x height pixels, so never fewer than that.
  Store().assign(std::max<std::size_t>(count, PixelCount()), value);
}

void CColourMap32bit::Fill(std::uint32_t value) {
  // Covers width x height pixels; any surplus that ResizeAndFill has added behind them keeps its
  // value.
  std::fill_n(Store().begin(), PixelCount(), value);
}

void CColourMap32bit::ConvertToPremultipliedAlpha() {
  // The flag stops a second call from scaling the channels by alpha again.
  if (m_premultiplied) return;
  std::uint32_t* p = Store().data();
  for (std::size_t i = 0, n = PixelCount(); i < n; ++i) {
    const std::uint32_t a = p[i] >> 24;
    if (a == 255) continue;
    // Adding 127 rounds to the nearest level: 201 at alpha 128 is 25728 / 255 = 100.9 and gives
    // 101. At alpha 0 all three channels become 0, so the colour is lost.
    const std::uint32_t r = (Channel(p[i], 0) * a + 127) / 255;
    const std::uint32_t g = (Channel(p[i], 8) * a + 127) / 255;
    const std::uint32_t b = (Channel(p[i], 16) * a + 127) / 255;
    p[i] = (a << 24) | (b << 16) | (g << 8) | r;
  }
  m_premultiplied = true;
}

// Only pointers and fields change hands, so pixel addresses stay good but now belong to the other
// map.
void CColourMap32bit::swap(CColourMap32bit& other) noexcept {
  std::swap(m_impl, other.m_impl);
  std::swap(m_width, other.m_width);
  std::swap(m_height, other.m_height);
  std::swap(m_premultiplied, other.m_premultiplied);
}

// Hands out direct access to the fields. Whoever changes the pixels through it must keep width x
// height in line with the store, because the walks here do not check its size.
CColourMap32bit::ImplDataRefs CColourMap32bit::ImplData() {
  return {&m_width, &m_height, &m_premultiplied, &Store()};
}

CColourMap32bit::DetachedPixels CColourMap32bit::detach() {
  // The members are initialised in order, so the sides are read before they are set to 0 below.
  // The store object itself stays and is left empty.
  DetachedPixels result{std::move(Store()), m_width, m_height, m_premultiplied};
  Store().clear();
  m_width = 0;
  m_height = 0;
  return result;
}

// Writes the tag, the two sides and the raw pixels: a 2 x 2 map takes 15 + 8 + 16 = 39 bytes. The
// premultiplied flag is not part of the dump, and a failed write ends it without a report.
void CColourMap32bit::Dump(std::FILE* file) const {
  if (file == nullptr) return;
  const std::uint32_t header[2] = {m_width, m_height};
  if (std::fwrite(kDumpTag, 1, kDumpTagSize, file) != kDumpTagSize) return;
  if (std::fwrite(header, sizeof header, 1, file) != 1) return;
  const std::size_t count = PixelCount();
  if (count != 0) std::fwrite(Store().data(), sizeof(std::uint32_t), count, file);
}

// A null file is ignored, while a wrong tag or a short read throws. Everything is read into a
// local buffer first, so a throw leaves the map's old pixels and sides in place.
void CColourMap32bit::UnDump(std::FILE* file) {
  if (file == nullptr) return;
  char tag[kDumpTagSize];
  if (std::fread(tag, 1, kDumpTagSize, file) != kDumpTagSize ||
      std::memcmp(tag, kDumpTag, kDumpTagSize) != 0)
    ThrowLoadError();
  std::uint32_t header[2];
  if (std::fread(header, sizeof header, 1, file) != 1) ThrowLoadError();
  const std::size_t count = std::size_t{header[0]} * header[1];
  // Grow with the bytes actually read, so a lying header cannot make us allocate
  // more than the file holds.
  constexpr std::size_t kChunk = std::size_t{1} << 18;
  Pixels pixels;
  while (pixels.size() < count) {
    const std::size_t done = pixels.size();
    // Pieces of at most 262144 pixels, 1 MiB each: 300000 pixels are read as 262144 and then
    // 37856.
    const std::size_t want = std::min(kChunk, count - done);
    pixels.resize(done + want);
    if (std::fread(pixels.data() + done, sizeof(std::uint32_t), want, file) != want) ThrowLoadError();
  }
  Store().swap(pixels);
  // A side of 0 holds no pixel whatever the other says: the map is the empty one, so that
  // nothing walks billions of empty rows.
  m_width = count == 0 ? 0 : header[0];
  m_height = count == 0 ? 0 : header[1];
}

void CColourMap32bit::DrawParallelLine(std::uint32_t colour, std::int32_t x, std::int32_t y,
                                       std::int32_t dx, std::int32_t dy, std::int32_t phase) {
  std::uint32_t* p = Store().data();
  const std::int64_t w = m_width, h = m_height;
  ThickLine::ParallelLine(x, y, dx, dy, phase, [&](std::int64_t px, std::int64_t py) {
    // Each point is clipped before its index is formed, so a line may start or end outside the
    // map. On an empty map no point passes, and the pointer is never used.
    if (px >= 0 && px < w && py >= 0 && py < h) p[py * w + px] = colour;
  });
}

void CColourMap32bit::DrawThickenedLine(std::uint32_t colour, std::int32_t x0, std::int32_t y0,
                                        std::int32_t x1, std::int32_t y1, double thickness) {
  std::uint32_t* p = Store().data();
  const std::int64_t w = m_width, h = m_height;
  ThickLine::Thickened(x0, y0, x1, y1, thickness, [&](std::int64_t px, std::int64_t py) {
    if (px >= 0 && px < w && py >= 0 && py < h) p[py * w + px] = colour;
  });
}

// Takes the most frequent colour of the border; the inside is not looked at. An empty map answers
// false and leaves colour untouched.
bool CColourMap32bit::FindBackgroundColor(std::uint32_t& colour) const {
  if (m_width == 0 || m_height == 0) return false;
  std::map<std::uint32_t, std::uint64_t> counts;
  const std::uint32_t* p = Store().data();
  const std::size_t w = m_width, h = m_height;
  for (std::size_t x = 0; x < w; ++x) {
    ++counts[p[x]];
    ++counts[p[(h - 1) * w + x]];
  }
  // The corners were counted with the top and bottom rows, so the sides start at row 1 and end
  // before the last.
  for (std::size_t y = 1; y + 1 < h; ++y) {
    ++counts[p[y * w]];
    ++counts[p[y * w + w - 1]];
  }
  // The map is ordered by value and only a greater count replaces the best, so a tie goes to the
  // smallest pixel value.
  auto best = counts.begin();
  for (auto it = counts.begin(); it != counts.end(); ++it)
    if (it->second > best->second) best = it;
  colour = best->first;
  return true;
}

bool CColourMap32bit::ResizeNearestColour(SizeI size) {
  // The unchanged size succeeds at once, even for 0 x 0, which the next test would refuse.
  if (size.width == std::int32_t(m_width) && size.height == std::int32_t(m_height)) return true;
  if (size.width < 1 || size.height < 1) return false;
  // A map without pixels has nothing to take the new pixels from.
  if (PixelCount() == 0) return false;
  const std::uint64_t nw = std::uint32_t(size.width), nh = std::uint32_t(size.height);
  Pixels resized(nw * nh);
  const std::uint32_t* src = Store().data();
  for (std::uint64_t y = 0; y < nh; ++y) {
    // 64-bit products: the same indices as 32-bit ones wherever those do not wrap.
    const std::uint32_t* row = src + (y * m_height / nh) * m_width;
    std::uint32_t* out = resized.data() + y * nw;
    // The division rounds down: from 4 columns to 2 it picks 0 and 2, from 2 to 4 it picks 0, 0,
    // 1, 1. As x < nw, the index stays below the old width.
    for (std::uint64_t x = 0; x < nw; ++x) out[x] = row[x * m_width / nw];
  }
  Store().swap(resized);
  m_width = std::uint32_t(nw);
  m_height = std::uint32_t(nh);
  return true;
}

void CColourMap32bit::RemoveTransparency(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  const std::uint32_t bg[3] = {red, green, blue};
  const std::uint32_t opaqueBg = 0xFF000000u | (bg[2] << 16) | (bg[1] << 8) | bg[0];
  std::uint32_t* p = Store().data();
  for (std::size_t i = 0, n = PixelCount(); i < n; ++i) {
    const std::uint32_t a = p[i] >> 24;
    if (a == 255) continue;
    if (a == 0) {
      p[i] = opaqueBg;
      continue;
    }
    std::uint32_t result = 0xFF000000u;
    for (int k = 0; k < 3; ++k) {
      const std::uint32_t c = Channel(p[i], 8 * k);
      // Premultiplied channels already carry their alpha share, so only the background's share is
      // added. Over 255 at alpha 128, a stored 50 gives 50 + 255 - 128 = 177, and the straight
      // formula gives 177 for its unscaled level 100. The mask keeps the sum within its byte.
      const std::uint32_t v = m_premultiplied ? (c + bg[k] - a * bg[k] / 255) & 0xFFu
                                              : ((255 - a) * bg[k] + c * a) / 255;
      result |= v << (8 * k);
    }
    p[i] = result;
  }
}

void CColourMap32bit::RemoveTransparency(std::uint32_t colour) {
  // The casts drop the alpha byte, so only red, green and blue of colour count.
  RemoveTransparency(std::uint8_t(colour), std::uint8_t(colour >> 8), std::uint8_t(colour >> 16));
}

RectI CColourMap32bit::MakeAutoCroppingForTransparent(CColourMap32bit* out) const {
  return MakeAutoCroppedWithBackgroundCriteriaT(*this, FullyTransparentCriteria{}, out);
}

RectI CColourMap32bit::MakeAutoCropping(std::uint32_t colour, CColourMap32bit* out) const {
  // The alpha of colour does not matter: it is set to 255 before the comparison.
  return MakeAutoCroppedWithBackgroundCriteriaT(*this, ExactMatchCriteria{colour | 0xFF000000u}, out);
}

RectI MakeAutoCroppedWithBackgroundCriteria(const CColourMap32bit& map,
                                            const std::function<bool(std::uint32_t)>& isBackground,
                                            CColourMap32bit* out) {
  return MakeAutoCroppedWithBackgroundCriteriaT(map, isBackground, out);
}

namespace {

struct CropRows {
  std::int64_t left, top, right, bottom;
};

// The part of the map the rectangle keeps; none where it lies outside or is unordered,
// which has no size to copy.
std::optional<CropRows> CropWithin(const RectI& rect, std::int64_t w, std::int64_t h) {
  // The comparisons let a rectangle that just touches an edge through: on a map 10 wide, 10 to 15
  // gives 10 to 10, a crop without columns and not a failure. One from -2 to 5 is cut to 0 to 5.
  if (rect.left > w || rect.right < 0 || rect.top > h || rect.bottom < 0) return std::nullopt;
  const CropRows rows{std::max<std::int64_t>(rect.left, 0), std::max<std::int64_t>(rect.top, 0),
                      std::min<std::int64_t>(rect.right, w), std::min<std::int64_t>(rect.bottom, h)};
  if (rows.right < rows.left || rows.bottom < rows.top) return std::nullopt;
  return rows;
}

}  // namespace

// Null means that CropWithin found nothing to keep; a crop with an empty side still gives a map.
// The copy takes over the premultiplied flag together with the pixels.
std::unique_ptr<CColourMap32bit> CColourMap32bit::CropBitmap(const RectI& rect) const {
  const std::int64_t w = m_width;
  const std::optional<CropRows> crop = CropWithin(rect, m_width, m_height);
  if (!crop) return nullptr;
  const auto [left, top, right, bottom] = *crop;
  auto result = std::make_unique<CColourMap32bit>(std::uint32_t(right - left),
                                                  std::uint32_t(bottom - top), 0u);
  result->m_premultiplied = m_premultiplied;
  const std::size_t rowBytes = std::size_t(right - left) * sizeof(std::uint32_t);
  // Without columns there is nothing to copy, and the stores may have no memory to copy between.
  if (rowBytes == 0) return result;
  for (std::int64_t y = top; y < bottom; ++y)
    std::memcpy(result->Store().data() + (y - top) * (right - left), Store().data() + y * w + left,
                rowBytes);
  return result;
}

// Gives the same pixels as CropBitmap without a second buffer. False leaves the map unchanged.
bool CColourMap32bit::CropInPlace(const RectI& rect) {
  const std::int64_t w = m_width;
  const std::optional<CropRows> crop = CropWithin(rect, m_width, m_height);
  if (!crop) return false;
  const auto [left, top, right, bottom] = *crop;
  const std::size_t width = std::size_t(right - left);
  const std::size_t height = std::size_t(bottom - top);
  Pixels& store = Store();
  // Each row lands at or before where it was read, after every row it could overwrite has
  // been read: rows in order, each moved as a whole.
  std::uint32_t* p = store.data();
  if (width != 0)
    for (std::size_t y = 0; y < height; ++y)
      std::memmove(p + y * width, p + (std::size_t(top) + y) * std::size_t(w) + std::size_t(left),
                   width * sizeof(std::uint32_t));
  // Shortened only after the moves, since the kept rows are read from beyond the new end.
  store.resize(width * height);
  m_width = std::uint32_t(width);
  m_height = std::uint32_t(height);
  return true;
}

// Mirrors left to right by reversing each row within itself.
void CColourMap32bit::FlipX() {
  std::uint32_t* p = Store().data();
  for (std::size_t y = 0; y < m_height; ++y) std::reverse(p + y * m_width, p + (y + 1) * m_width);
}

void CColourMap32bit::FlipY() {
  std::uint32_t* p = Store().data();
  // Swaps each row of the upper half with its mirror row. With 5 rows, 0 and 4 change places, then
  // 1 and 3; row 2 stays.
  for (std::size_t y = 0; y < m_height / 2; ++y)
    std::swap_ranges(p + y * m_width, p + (y + 1) * m_width, p + (m_height - 1 - y) * m_width);
}

// Copies every pixel whose alpha is not 0 as a whole word, without blending, and leaves dest as it
// was under fully transparent ones. An unordered rectangle is put in order first.
void CColourMap32bit::CopyRectangleAreaTo(CColourMap32bit& dest, const RectI& rect,
                                          const PointI& at) const {
  std::int64_t left = rect.left, right = rect.right, top = rect.top, bottom = rect.bottom;
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  // Keep both ends inside their maps: columns x with 0 <= at.x + x - left < dest width,
  // and 0 <= x < source width.
  const std::int64_t dx = std::int64_t(at.x) - left, dy = std::int64_t(at.y) - top;
  // With left = 10 and at.x = -3, dx is -13 and x0 becomes 13, the source column that lands on
  // column 0 of dest.
  const std::int64_t x0 = std::max({left, -dx, std::int64_t{0}});
  const std::int64_t x1 = std::min({right, std::int64_t(dest.m_width) - dx, std::int64_t(m_width)});
  const std::int64_t y0 = std::max({top, -dy, std::int64_t{0}});
  const std::int64_t y1 = std::min({bottom, std::int64_t(dest.m_height) - dy, std::int64_t(m_height)});
  if (x0 >= x1 || y0 >= y1) return;
  const std::uint32_t* src = Store().data();
  std::uint32_t* dst = dest.Store().data();
  for (std::int64_t y = y0; y < y1; ++y) {
    const std::uint32_t* srow = src + y * std::int64_t(m_width);
    std::uint32_t* drow = dst + (y + dy) * std::int64_t(dest.m_width);
    for (std::int64_t x = x0; x < x1; ++x)
      if ((srow[x] >> 24) != 0) drow[x + dx] = srow[x];
  }
}

void MakeOpaque(CColourMap32bit& map, std::uint32_t colour, optional<unsigned char> minimumAlpha) {
  std::uint32_t* p = map.GetData();
  if (p == nullptr) return;
  const SizeI size = map.GetSize();
  const std::size_t n = std::size_t(std::uint32_t(size.width)) * std::uint32_t(size.height);
  // A map that is opaque throughout is left without a single write.
  if (std::all_of(p, p + n, [](std::uint32_t v) { return (v >> 24) == 255; })) return;
  const std::uint32_t threshold = minimumAlpha.has_value() ? *minimumAlpha : 0;
  const bool premultiplied = map.IsPremultiplied();
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint32_t a = p[i] >> 24;
    // Pixels below the minimum alpha keep their value and stay transparent. Without a minimum the
    // threshold is 0, so none is left out.
    if (a == 255 || a < threshold) continue;
    if (a == 0) {
      p[i] = colour | 0xFF000000u;
      continue;
    }
    std::uint32_t result = 0xFF000000u;
    for (int k = 0; k < 3; ++k) {
      const std::uint32_t c = Channel(p[i], 8 * k), bg = Channel(colour, 8 * k);
      // Both forms round to nearest where RemoveTransparency cuts. The straight one scales by
      // 65025 = 255 * 255 and adds 32512, about half of that; its largest sum, some 33 million,
      // fits in 32 bits. Adding the background before subtracting its alpha share keeps the
      // unsigned result from going below 0.
      const std::uint32_t v = premultiplied
                                  ? ((c + bg) * 255 + 127 - a * bg) / 255
                                  : ((c * a + bg * 255) * 255 + 32512 - 255 * a * bg) / 65025;
      // A premultiplied channel larger than its alpha can push the sum above 255; the limit keeps
      // it out of the neighbouring channel.
      result |= std::min<std::uint32_t>(v, 255) << (8 * k);
    }
    p[i] = result;
  }
}

}  // namespace KyvSoftware::Graphics
