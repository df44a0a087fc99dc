#pragma once
// The options of express embroidery (a drawing turned into one embroidery design).
#include "export/threadmapper/ThreadMapper.h"

namespace KyvSoftware::RorodIdev {

struct ExpressEmbroideryParams {
  // Picks the thread for a drawing colour; empty means the plain RGB thread.
  ThreadMapper threadMapper;

  // The mapper over the Robison-Anton Rayon 40 chart, for a stored range id that matches
  // no range.
  static ThreadMapper MakeRARayon40ThreadMapper();
};

}  // namespace KyvSoftware::RorodIdev
