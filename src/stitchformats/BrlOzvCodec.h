#pragma once
// The block codec that the Brl and Ozv writers and readers are handed; its operations
// come with those formats.
#include <memory>

namespace KyvSoftware::StitchFormats {

class IBrlOzvCodec {
 public:
  virtual ~IBrlOzvCodec() = default;
};

std::unique_ptr<IBrlOzvCodec> MakeBrlOzvCodec();

}  // namespace KyvSoftware::StitchFormats
