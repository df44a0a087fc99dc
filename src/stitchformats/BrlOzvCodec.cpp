#include "stitchformats/BrlOzvCodec.h"

namespace KyvSoftware::StitchFormats {

namespace {

class CBrlOzvCodec final : public IBrlOzvCodec {};

}  // namespace

std::unique_ptr<IBrlOzvCodec> MakeBrlOzvCodec() { return std::make_unique<CBrlOzvCodec>(); }

}  // namespace KyvSoftware::StitchFormats
