#pragma once
// The thread chunk and the seven colour-effect chunks, the family ColourEffect. All
// version 0 and mandatory.
#include "zr4/io/ThreadRecords.h"
#include "zr4/io/Zr4Chunk.h"

namespace KyvSoftware::libZr4 {

class ThreadChunk final : public Zr4ChunkOf<ThreadChunk, Thread> {
 public:
  static constexpr char kTag[] = "thrd";
  static constexpr int kVersion = 0;
  static constexpr bool kMandatory = true;
  // At most 255 variegation runs; an effect of a kind that is not registered is left
  // out, flagged as absent.
  bool Serialize(IStreamArchiver& archiver, int version) override;
};

template <class Derived, class Effect>
class ColourEffectChunk : public Zr4ChunkOf<Derived, Effect, ColourEffect> {
 public:
  static constexpr int kVersion = 0;
  static constexpr bool kMandatory = true;
};

class PuffyFoamChunk final : public ColourEffectChunk<PuffyFoamChunk, PuffyFoam> {
 public:
  static constexpr char kTag[] = "cePF";
  bool Serialize(IStreamArchiver& archiver, int version) override;
};

class CordingAndRibbonChunk final
    : public ColourEffectChunk<CordingAndRibbonChunk, CordingAndRibbon> {
 public:
  static constexpr char kTag[] = "ceCR";
  bool Serialize(IStreamArchiver& archiver, int version) override;
};

class TwinNeedleChunk final : public ColourEffectChunk<TwinNeedleChunk, TwinNeedle> {
 public:
  static constexpr char kTag[] = "ceTN";
  // A second thread that is dropped on reading leaves the default thread.
  bool Serialize(IStreamArchiver& archiver, int version) override;
};

class DualNeedleChunk final : public ColourEffectChunk<DualNeedleChunk, DualNeedle> {
 public:
  static constexpr char kTag[] = "ceDN";
  bool Serialize(IStreamArchiver& archiver, int version) override;
};

class WingNeedleChunk final : public ColourEffectChunk<WingNeedleChunk, WingNeedle> {
 public:
  static constexpr char kTag[] = "ceWN";
  bool Serialize(IStreamArchiver& archiver, int version) override;
};

class FeltingNeedleChunk final : public ColourEffectChunk<FeltingNeedleChunk, FeltingNeedle> {
 public:
  static constexpr char kTag[] = "ceFN";
  bool Serialize(IStreamArchiver& archiver, int version) override;
};

class CutworkNeedleChunk final : public ColourEffectChunk<CutworkNeedleChunk, CutworkNeedle> {
 public:
  static constexpr char kTag[] = "ceCN";
  bool Serialize(IStreamArchiver& archiver, int version) override;
};

}  // namespace KyvSoftware::libZr4
