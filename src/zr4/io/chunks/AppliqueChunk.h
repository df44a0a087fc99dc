#pragma once
// The applique chunk, carried in a colour block's stitch stream after the applique
// command. Version 0, mandatory.
#include "zr4/io/Applique.h"
#include "zr4/io/Zr4Chunk.h"

namespace KyvSoftware::libZr4 {

class AppliqueChunk final : public Zr4ChunkOf<AppliqueChunk, Applique> {
 public:
  static constexpr char kTag[] = "aplq";
  static constexpr int kVersion = 0;
  static constexpr bool kMandatory = true;
  // Only a cut-out goes without a picture. Writing refuses, with kZr4Unwritable, shape
  // and Bézier lists of different numbers, image type 3, any other kind without a
  // picture, and more than 65,535 shapes or points in a list; reading refuses a kind
  // other than a cut-out without a picture with kZr4BadData.
  bool Serialize(IStreamArchiver& archiver, int version) override;
};

}  // namespace KyvSoftware::libZr4
