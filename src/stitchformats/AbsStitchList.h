#pragma once
// The stitches of a classic design as a doubly linked list, for the algorithms that cut,
// move and splice runs of stitches: its iterators are the nodes, and stay valid while
// other nodes are added or erased.
#include <list>
#include <memory>

#include "stitchformats/AbsStitch.h"
#include "stitchformats/Iterator.h"

namespace KyvSoftware {

class CAbsStitchList : public std::list<CAbsStitch> {
 public:
  // Empties the list and appends every stitch the reader yields, from its first.
  void Assign(IIterator<const CAbsStitch>& reader) {
    clear();
    for (reader.First(); !reader.IsDone(); reader.Next()) push_back(reader.GetCurrentItem());
  }
  // The same, destroying the reader afterwards.
  void Assign(std::unique_ptr<IIterator<const CAbsStitch>> reader) {
    if (reader)
      Assign(*reader);
    else
      clear();
  }
};

}  // namespace KyvSoftware
