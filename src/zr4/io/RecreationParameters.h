#pragma once
// The root of every kind of recreation parameters: the data a sub-design could be made
// again from. Holders share them as constants and replace them by a changed clone.
#include <memory>

namespace KyvSoftware::libZr4 {

class RecreationParameters {
 public:
  virtual ~RecreationParameters() = default;
  virtual std::unique_ptr<RecreationParameters> Clone() const = 0;
};

}  // namespace KyvSoftware::libZr4
