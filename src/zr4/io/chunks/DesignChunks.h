#pragma once
// The chunks of the design-level records: information, text blocks, hoop, background,
// the sub-design list and one sub-design. All version 0 and mandatory.
#include "zr4/io/DesignRecords.h"
#include "zr4/io/Zr4Chunk.h"

namespace KyvSoftware::libZr4 {

class InfoChunk final : public Zr4ChunkOf<InfoChunk, Info> {
 public:
  static constexpr char kTag[] = "info";
  static constexpr int kVersion = 0;
  static constexpr bool kMandatory = true;
  bool Serialize(IStreamArchiver& archiver, int version) override;
};

class NotationChunk final : public Zr4ChunkOf<NotationChunk, Notation> {
 public:
  static constexpr char kTag[] = "nttn";
  static constexpr int kVersion = 0;
  static constexpr bool kMandatory = true;
  // Blocks of an unknown type are dropped on reading; a block type other than 0 to 2
  // cannot be written.
  bool Serialize(IStreamArchiver& archiver, int version) override;
};

class HoopChunk final : public Zr4ChunkOf<HoopChunk, Hoop> {
 public:
  static constexpr char kTag[] = "hoop";
  static constexpr int kVersion = 0;
  static constexpr bool kMandatory = true;
  bool Serialize(IStreamArchiver& archiver, int version) override;
};

class BackgroundChunk final : public Zr4ChunkOf<BackgroundChunk, Background> {
 public:
  static constexpr char kTag[] = "bkgd";
  static constexpr int kVersion = 0;
  static constexpr bool kMandatory = true;
  // An image format of 0 is refused both ways.
  bool Serialize(IStreamArchiver& archiver, int version) override;
};

class SubDesignsChunk final : public Zr4ChunkOf<SubDesignsChunk, SubDesigns> {
 public:
  static constexpr char kTag[] = "sbds";
  static constexpr int kVersion = 0;
  static constexpr bool kMandatory = true;
  // Sub-designs whose chunk is dropped are left out of the list.
  bool Serialize(IStreamArchiver& archiver, int version) override;
};

class SubDesignChunk final : public Zr4ChunkOf<SubDesignChunk, SubDesign> {
 public:
  static constexpr char kTag[] = "sbdn";
  static constexpr int kVersion = 0;
  static constexpr bool kMandatory = true;
  // Parameters of a kind that is not registered are left out, flagged as absent.
  bool Serialize(IStreamArchiver& archiver, int version) override;
};

}  // namespace KyvSoftware::libZr4
