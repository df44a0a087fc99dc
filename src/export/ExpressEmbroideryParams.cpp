#include "export/ExpressEmbroideryParams.h"

#include "export/threadmapper/ExportThreadRange.h"

namespace KyvSoftware::RorodIdev {

ThreadMapper ExpressEmbroideryParams::MakeRARayon40ThreadMapper() {
  return MakeThreadRange<EThreadRange::RobisonAntonRayon40>().makeThreadMapper();
}

}  // namespace KyvSoftware::RorodIdev
