#pragma once
// Answers that casts decide about a node, worked out once per node class on a thread: a
// drawing holds a few classes and thousands of nodes, and a cast that fails walks the class
// tree, costing more than much of what the answer is for.
#include <cstdint>
#include <typeinfo>
#include <utility>
#include <vector>

#include "draw/Node.h"

namespace KyvSoftware::RorodIdev {

// decide(node) for the first node of each class met on this thread; its answer stands for
// every later node of that class. Each call site's function type keeps answers of its own.
template <class Decide>
auto ToldOncePerClass(const CNode& node, Decide decide) {
  using Answer = decltype(decide(node));
  thread_local std::vector<std::pair<const std::type_info*, Answer>> known;
  const std::type_info& type = typeid(node);
  for (const auto& [seen, answer] : known)
    if (*seen == type) return answer;
  const Answer answer = decide(node);
  known.emplace_back(&type, answer);
  return answer;
}

// Which of the two point kinds a node's path holds: not a path, a path of neither kind,
// corner/curve points (CPathBaseT<StatesCornerNonCorner>) or Bezier triples
// (CPathBaseT<StatesBezierPoint>).
enum class PathPointKind : std::uint8_t { kNone, kOtherPath, kCorners, kTriples };

PathPointKind PointKindOf(const CNode& node);

}  // namespace KyvSoftware::RorodIdev
