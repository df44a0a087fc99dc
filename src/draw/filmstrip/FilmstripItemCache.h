#pragma once
// The object tree's thumbnails, kept for as long as their nodes are unchanged. A
// thumbnail is filed under the node's kind, identity and change counter, so any change of
// the node makes its old entry unreachable; the owner strips such entries after each
// rebuild of the tree.
#include <memory>
#include <string>
#include <utility>

#include "draw/Node.h"
#include "fundamentals/Optional.h"
#include "graphics/ColourMap32bit.h"

namespace KyvSoftware::RorodIdev {

using FilmstripPicture = std::shared_ptr<const Graphics::CColourMap32bit>;

class IFilmstripItemCache {
 public:
  virtual ~IFilmstripItemCache() = default;
  // "<type name>;<32 hex digits of the UUID>;<change id as unsigned decimal>".
  virtual std::string MakeCacheKey(const CNode* node) const = 0;
  // Keeps only the entries of nodes met by the filmstrip walk over root.
  virtual void StripRedundantCacheItems(const CNode* root) = 0;
  virtual optional<std::pair<std::string, FilmstripPicture>> find(const std::string& key) const = 0;
  // An entry already under key stays as it is.
  virtual void insert(const std::string& key, FilmstripPicture picture) = 0;
};

std::unique_ptr<IFilmstripItemCache> MakeFilmstripItemCache();

}  // namespace KyvSoftware::RorodIdev
