/*
 * Draws beads by finding their bounds in the design, mapping these to a pixel rectangle and
 * placing a cached picture at each bead's centre. The public drawing functions share one routine;
 * RenderBeads also passes it the renderer's area as a clip and then composes the result row by
 * row. Pictures come from a process-wide list guarded by a mutex, ordered from least to most
 * recently used. Drawing adds to that list without limit, so EndDrawBeads has to be called to trim
 * it.
 */
#include "zr4/drawing/BeadRendering.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <exception>

#include "fundamentals/ResourceSearch.h"
#include "fundamentals/SettingsProviderSingleton.h"
#include "zr4/drawing/cairo/BeadDrawing.h"
#include "zr4/emb/BeadPlacement.h"

namespace KyvSoftware::Zr4 {

namespace {

using RecreationParams::BeadsElement;
using RecreationParams::CEmbBeadParam;
using StitchCreation::Beads::PerformOpForEachBead;
using StitchCreation::Beads::PlacementAndAngle;

constexpr unsigned kBeadsKeptAfterDrawing = 50;

// Toward zero, saturating at the int range; NaN gives INT_MIN, which no bead rectangle
// survives.
std::int32_t TruncSaturated(double v) {
  // Written as a negated comparison because comparisons with NaN are false, so NaN leaves here
  // too. Both range tests must precede the cast, which is undefined for a double outside the int
  // range.
  if (!(v >= static_cast<double>(INT_MIN))) return INT_MIN;
  if (v > static_cast<double>(INT_MAX)) return INT_MAX;
  return static_cast<std::int32_t>(v);
}

std::uint32_t ColourOf(const libZr4::Zr4Rgb& c) {
  return std::uint32_t{c.r} | std::uint32_t{c.g} << 8 | std::uint32_t{c.b} << 16;
}

// The design rectangle of the beads (or the picked one); false when it is empty.
bool DesignBounds(const CEmbBeadParam& beads, const optional<std::pair<int, int>>& pick,
                  CommonTypes::RectI& bounds) {
  // Starts inside out, right below left, so that a rectangle no bead has widened fails the test at
  // the end.
  bounds = {0x1FFFFFFF, 0x1FFFFFFF, -0x20000000, -0x20000000};
  if (!pick) {
    beads.UpdateBounds(bounds);
  } else {
    if (beads.elements.empty()) return false;
    const int elementIndex = pick->first, beadIndex = pick->second;
    if (elementIndex >= 0 && static_cast<std::size_t>(elementIndex) < beads.elements.size()) {
      const BeadsElement& element = beads.elements[static_cast<std::size_t>(elementIndex)];
      PerformOpForEachBead(element, [&](const PlacementAndAngle& bead, unsigned index, unsigned) {
        // A bead index that matches nothing leaves the bounds inside out, and the function answers
        // false.
        if (static_cast<int>(index) != beadIndex) return;
        // One bead's square exactly as the bounds of all beads take it: the element's size
        // and angle at the bead's place.
        CEmbBeadParam one;
        BeadsElement single = element;
        single.type = 0;
        single.point = bead.position;
        one.elements.push_back(std::move(single));
        one.UpdateBounds(bounds);
      });
    }
  }
  // Equal edges count as non-empty: the margin added in DrawBeadsInto still gives a single point
  // some pixels.
  return bounds.right >= bounds.left && bounds.bottom >= bounds.top;
}

// The drawing, limited to the pixels of clip when one is given: the same pixels come out
// there, and no target larger than what is shown gets made.
bool DrawBeadsInto(const CEmbBeadParam& beads, const BitmapFromDesignTransform& t,
                   std::vector<std::uint32_t>& pixels, LTRB& rect,
                   const optional<std::pair<int, int>>& pick, const LTRB* clip) {
  CommonTypes::RectI bounds;
  if (!DesignBounds(beads, pick, bounds)) return false;
  // Truncation moves an edge by less than 1, so a margin of 1.01 keeps the rectangle outside the
  // beads on either side of zero. With left = right = 100, sx = 0.5 and ox = 0 the edges are 48.99
  // and 51.01, giving 48 and 51, a width of 3.
  LTRB target{TruncSaturated(bounds.left * t.sx + t.ox - 1.01),
              TruncSaturated(bounds.top * t.sy + t.oy - 1.01),
              TruncSaturated(bounds.right * t.sx + t.ox + 1.01),
              TruncSaturated(bounds.bottom * t.sy + t.oy + 1.01)};
  if (clip != nullptr) {
    target.left = std::max(target.left, clip->left);
    target.top = std::max(target.top, clip->top);
    target.right = std::min(target.right, clip->right);
    target.bottom = std::min(target.bottom, clip->bottom);
  }
  // Set before the size test, so after clipping the caller may receive an empty or inverted
  // rectangle together with a true result.
  rect = target;
  // Taken in 64 bits because saturated edges can lie almost 2^32 apart, more than an int holds.
  const std::int64_t width = std::int64_t{target.right} - target.left;
  const std::int64_t height = std::int64_t{target.bottom} - target.top;
  if (width <= 0 || height <= 0 || width > INT_MAX || height > INT_MAX) {
    pixels.clear();
    // Beads wholly outside the clip are a success with no pixels; without a clip an empty target
    // is a failure.
    return clip != nullptr;  // nothing of it is shown
  }
  Graphics::DrawBeads drawing(static_cast<int>(width), static_cast<int>(height));

  const std::size_t elementCount = beads.elements.size();
  for (std::size_t e = 0; e < elementCount; ++e) {
    // The cast is sound because DesignBounds has already refused a negative or too large element
    // index.
    if (pick && static_cast<std::size_t>(pick->first) != e) continue;
    const BeadsElement& element = beads.elements[e];
    // The shared pointer keeps the picture alive while it is drawn, even if another thread culls
    // it from the cache meanwhile.
    const std::shared_ptr<const KyvResources::CBead2D> picture =
        GetBeadImage(element.beadUuid, element.size, ColourOf(element.colour), "en");
    if (!picture) continue;
    // Made once per element and reused for all its beads, which share bead, size and colour.
    const std::unique_ptr<Graphics::ICachedSurface> surface =
        Graphics::DrawBeads::CreateBeadImage(picture);
    if (!surface) continue;
    // The x scale serves both sides.
    const CommonTypes::SizeF size{picture->renderingSizeX * t.sx, picture->renderingSizeY * t.sx};
    PerformOpForEachBead(element, [&](const PlacementAndAngle& bead, unsigned index, unsigned) {
      if (pick && static_cast<int>(index) != pick->second) return;
      // Centres are relative to the target's corner, not the whole bitmap: bead x 100 with sx 0.5
      // and ox 10 is at pixel 60, and with target.left 40 it is drawn at 20.
      const CommonTypes::PointF centre{
          static_cast<float>(bead.position.x * t.sx + t.ox - static_cast<float>(target.left)),
          static_cast<float>(bead.position.y * t.sy + t.oy - static_cast<float>(target.top))};
      drawing.DrawBead(surface.get(), centre, bead.angle, size);
    });
  }
  return std::get<0>(drawing.FinishDrawImage(pixels));
}

}  // namespace

CBeadsCache::Picture CBeadsCache::FindLocked(const Key& key) {
  for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
    if (it->first != key) continue;
    // Relinks the node at the back without copying it, which keeps the front the next entry to be
    // culled.
    m_entries.splice(m_entries.end(), m_entries, it);
    return m_entries.back().second;
  }
  return nullptr;
}

// Does not look for an equal key. GetBeadImage holds the mutex from its failed search until this
// call, so no other thread can add the same picture in between.
void CBeadsCache::AddLocked(Key key, Picture picture) {
  m_entries.emplace_back(std::move(key), std::move(picture));
  ++m_count;
}

// With 53 entries and n = 50 the three at the front go; n = 0 empties the cache. A picture still
// held elsewhere outlives its entry.
void CBeadsCache::Cull(unsigned n) {
  std::lock_guard guard(m_mutex);
  while (m_count > n) {
    m_entries.pop_front();
    --m_count;
  }
}

std::size_t CBeadsCache::Count() const {
  std::lock_guard guard(m_mutex);
  return m_count;
}

CBeadsCache& BeadImageCache() {
  // Initialisation of a local static is thread-safe, so simultaneous first calls get the same
  // cache.
  static CBeadsCache cache;
  return cache;
}

std::shared_ptr<const KyvResources::CBead2D> GetBeadImage(std::string beadUuid, unsigned size,
                                                          unsigned colour, std::string language) {
  CBeadsCache& cache = BeadImageCache();
  // Held while the resource is loaded as well, so two threads wanting the same picture do not both
  // make it; other lookups wait. The mutex is not recursive: calling Cull or Count from here would
  // deadlock.
  std::lock_guard guard(cache.Mutex());
  // beadUuid is moved from here on, so the resource search below reads the UUID out of the key.
  CBeadsCache::Key key{std::move(beadUuid), size, colour};
  if (CBeadsCache::Picture hit = cache.FindLocked(key)) return hit;

  std::unique_ptr<KyvResources::CBead2D> made;
  {
    // The settings lock covers the use of the folder string obtained from the provider and is
    // released at the end of this block, before the cache is changed.
    SettingsProvider::Singleton::Lock lock;
    SettingsProvider::ISettingsProvider* provider = lock.get();
    if (provider == nullptr) return nullptr;
    const wchar_t* folder = provider->GetSystemFilePathW("BeadsSystemRootFolder");
    // No folder is no bead: an empty path must not search the working folder.
    if (folder == nullptr || *folder == L'\0') return nullptr;
    try {
      const std::unique_ptr<KyvResources::IItem> item = KyvResources::FindItemWithUUIDAndType(
          folder, std::get<0>(key), KyvResources::KnownTypes::Bead);
      if (!item) return nullptr;
      const std::unique_ptr<KyvResources::IBeadInfo> info =
          KyvResources::ExtractBeadInfo(*item, language);
      if (!info) return nullptr;
      made = info->GetColorizedBead2dImage_ABGR(size, colour);
    } catch (const KyvResources::IItem::NotFoundException&) {
      return nullptr;  // a resource description that does not read is no bead
    } catch (const std::exception&) {
      return nullptr;
    }
  }
  if (!made) return nullptr;
  CBeadsCache::Picture picture(std::move(made));
  cache.AddLocked(std::move(key), picture);
  return picture;
}

void CullBeadImageCache(unsigned n) { BeadImageCache().Cull(n); }

void EndDrawBeads() { CullBeadImageCache(kBeadsKeptAfterDrawing); }

namespace Graphics {

bool MakeImageOfBeadsDrawing(const RecreationParams::CEmbBeadParam& beads,
                             const BitmapFromDesignTransform& t, std::vector<std::uint32_t>& pixels,
                             LTRB& rect, optional<std::pair<int, int>> pick) {
  return DrawBeadsInto(beads, t, pixels, rect, pick, nullptr);
}

}  // namespace Graphics

void RenderBeads(Drawing::DibPmaRenderer& renderer, const BitmapFromDesignTransform& t,
                 const RecreationParams::CEmbBeadParam& beads) {
  std::vector<std::uint32_t> pixels;
  LTRB rect;
  const LTRB shown{0, 0, renderer.width, renderer.height};
  // True does not promise pixels, since beads outside the picture also succeed; the size test
  // below catches that case.
  if (!DrawBeadsInto(beads, t, pixels, rect, {}, &shown)) return;
  const int width = rect.Width(), height = rect.Height();
  if (height <= 0 || width <= 0 || pixels.size() < static_cast<std::size_t>(width) * height) return;
  // Clipping has put the rectangle inside the renderer, so rows and columns need no further test:
  // beads spanning x -5 to 20 arrive with left 0 and width 20.
  for (int i = 0; i < height; ++i)
    renderer.SetPixelRow255_PMA(rect.left, width, pixels.data() + static_cast<std::size_t>(i) * width,
                                rect.top + i);
}

}  // namespace KyvSoftware::Zr4
