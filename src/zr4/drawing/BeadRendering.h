#pragma once
// Beads in the realistic picture: the bead pictures of a bead sub-design, looked up once
// per bead, size and colour in a process-wide cache, laid turned and scaled into one
// picture and composed over the renderer's buffer.
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "fundamentals/Optional.h"
#include "graphics/BeadInformation.h"
#include "zr4/drawing/BitmapFromDesignTransform.h"
#include "zr4/drawing/DibPmaRenderer.h"
#include "zr4/drawing/LTRB.h"
#include "zr4/emb/EmbBeadParam.h"

namespace KyvSoftware::Zr4 {

// Bead pictures by (bead UUID, size, colour), least recently used first. Every member
// takes the cache's mutex, except those named Locked, which expect it held.
class CBeadsCache {
 public:
  using Key = std::tuple<std::string, unsigned, unsigned>;
  using Picture = std::shared_ptr<const KyvResources::CBead2D>;

  std::mutex& Mutex() const { return m_mutex; }
  // A hit moves to the most recently used end.
  Picture FindLocked(const Key& key);
  void AddLocked(Key key, Picture picture);
  // Drops least recently used entries until at most n remain.
  void Cull(unsigned n);
  std::size_t Count() const;

 private:
  mutable std::mutex m_mutex;
  std::list<std::pair<Key, Picture>> m_entries;
  std::size_t m_count = 0;
};

// The process-wide cache, made on first use.
CBeadsCache& BeadImageCache();

// The bead's picture for the size, tinted to colour (red in the lowest byte), from the
// resources under "BeadsSystemRootFolder"; empty when none can be made. Failures are not
// cached: the next call looks again. Takes the cache's mutex, then the settings lock.
std::shared_ptr<const KyvResources::CBead2D> GetBeadImage(std::string beadUuid, unsigned size,
                                                          unsigned colour, std::string language);
void CullBeadImageCache(unsigned n);
// Culls to 50 pictures.
void EndDrawBeads();

namespace Graphics {

// Draws the beads (with pick = (element index, bead index) that bead alone) into pixels,
// rect's width per row, and sets rect to the pixel rectangle they cover. False when there
// are no beads to bound (or the target cannot be made); beads without a picture leave
// their place transparent.
bool MakeImageOfBeadsDrawing(const RecreationParams::CEmbBeadParam& beads,
                             const BitmapFromDesignTransform& t, std::vector<std::uint32_t>& pixels,
                             LTRB& rect, optional<std::pair<int, int>> pick);

}  // namespace Graphics

// Draws every bead of the parameters at its place under the transform.
void RenderBeads(Drawing::DibPmaRenderer& renderer, const BitmapFromDesignTransform& t,
                 const RecreationParams::CEmbBeadParam& beads);

}  // namespace KyvSoftware::Zr4
