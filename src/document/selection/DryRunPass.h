#pragma once
// A run of dry runs that share what they find. Validating the menus and the toolbar asks
// some twenty selection operations in a row, and most of them need the same few facts
// about the selection (the top-most selected nodes above all). While a pass is open on a
// thread, each selection facet finds those facts once per drawing and answers from them;
// nothing may change a drawing meanwhile, which validation never does. Passes nest: the
// outermost one counts.
#include <cstdint>

namespace KyvSoftware::RorodIdev {

class DryRunPass {
 public:
  DryRunPass();
  ~DryRunPass();
  DryRunPass(const DryRunPass&) = delete;
  DryRunPass& operator=(const DryRunPass&) = delete;

  // The open pass's number, never given to another pass on this thread; 0 outside any.
  static std::uint64_t Current();
};

}  // namespace KyvSoftware::RorodIdev
