#pragma once
// Whether a path's conversion to another kind stays within the drawing range, kept per
// path and conversion so that the menus' dry runs, asked after every change, convert only
// the paths that changed. An answer is reused only while the path's kind and sub-paths
// are bit for bit those it was found for, which is all a conversion reads: it can never
// be stale, whatever changed the path and whether or not that was announced. Main thread
// only, as the selection facet that holds it.
#include <cstdint>
#include <map>
#include <memory>
#include <typeindex>
#include <utility>
#include <vector>

#include "draw/Node.h"

namespace KyvSoftware::RorodIdev {

class ConversionVerdicts {
 public:
  using Convert = std::unique_ptr<CNode> (*)(const CNode&);

  enum class EVerdict : std::uint8_t {
    NoPath,   // the conversion gave no path: the path is passed over
    InRange,  // every point of the new path lies within the drawing range
    Beyond,   // some point does not: the conversion is refused
  };

  // What converting path gives, found again only when the path is new or changed.
  EVerdict Verdict(const CNode& path, Convert convert);

  // Drops the answers of convert for the paths not asked about since the last call, so
  // that deleted paths are not kept.
  void ForgetUnasked(Convert convert);

 private:
  struct Entry {
    // The node's own class: a point curve and a cardinal path of the same points convert
    // differently.
    std::type_index kind = typeid(void);
    std::vector<std::uint8_t> content;
    EVerdict verdict = EVerdict::NoPath;
    bool asked = false;
  };

  // The address only finds the entry: it is never followed, and an entry found for a new
  // node at an old address counts only if the content matches.
  std::map<std::pair<const CNode*, Convert>, Entry> m_entries;
  std::vector<std::uint8_t> m_scratch;
};

}  // namespace KyvSoftware::RorodIdev
