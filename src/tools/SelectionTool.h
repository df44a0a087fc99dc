#pragma once
// What the document asks of the current selection tool.
#include <cstdint>

#include "document/DryRun.h"

namespace KyvSoftware::RorodIdev {

class ISelectionTool {
 public:
  virtual ~ISelectionTool() = default;
  // 1: the tool turned the selection by 45 degrees about its own rotation origin (or, in
  // a dry run, could); 0 or 2: it did not take the request and the document turns the
  // selection its own way.
  virtual std::int32_t Rotate45(EDryRun run) = 0;
};

}  // namespace KyvSoftware::RorodIdev
