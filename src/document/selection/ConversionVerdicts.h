#pragma once
// Whether a path's conversion to another kind stays within the drawing range, kept so that
// the menus' dry runs, asked after every change, convert only paths not seen before. An
// answer is found by the path's kind and its sub-paths bit for bit, which is all a
// conversion reads: it can never be stale, whatever changed the path and whether or not
// that was announced, and it serves the copies an undo puts back as well. Main thread
// only, as the selection facet that holds it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <typeindex>
#include <unordered_map>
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

  // What converting path gives; converts only for a kind and sub-paths without an answer.
  EVerdict Verdict(const CNode& path, Convert convert);

  // Drops the answers of convert not asked for since its previous call, so that paths
  // deleted or changed are not kept.
  void ForgetUnasked(Convert convert);

 private:
  struct Key {
    // The node's own class: a point curve and a cardinal path of the same points convert
    // differently.
    std::type_index kind = typeid(void);
    Convert convert = nullptr;
    std::vector<std::uint8_t> content;
    bool operator==(const Key& other) const {
      return kind == other.kind && convert == other.convert && content == other.content;
    }
  };
  struct KeyHash {
    std::size_t operator()(const Key& key) const;
  };
  struct Entry {
    EVerdict verdict = EVerdict::NoPath;
    bool asked = false;
  };

  std::unordered_map<Key, Entry, KeyHash> m_entries;
  Key m_scratch;
};

}  // namespace KyvSoftware::RorodIdev
