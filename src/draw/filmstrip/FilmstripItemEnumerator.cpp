#include "draw/filmstrip/FilmstripItemEnumerator.h"

#include <utility>

#include "draw/NodeIterator.h"

namespace KyvSoftware::RorodIdev {

FilmstripItemEnumerator MakeFilmstripItemEnumerator(const CNode* node) {
  // The walk needs a shared pointer to start from; this one never frees the node.
  std::shared_ptr<CNode> start(const_cast<CNode*>(node), [](CNode*) {});
  CNodeIterator current(start);
  CNodeIterator last = end(start);
  std::int64_t counter = 0;
  return [current = std::move(current), last = std::move(last), counter]() mutable -> FilmstripEnumItem {
    while (!(current == last)) {
      std::shared_ptr<CNode> next = *current;
      ++current;
      if (!next || next->GetTypeName() == "Root") continue;
      return {next.get(), counter++, next};
    }
    return {};
  };
}

}  // namespace KyvSoftware::RorodIdev
