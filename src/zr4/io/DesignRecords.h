#pragma once
// The design-level records of a Zr4 file: information with its text blocks, hoop,
// background picture and the sub-designs with their colour blocks. Plain values; a default
// record is all zero and empty.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "zr4/io/RecreationParameters.h"
#include "zr4/io/ThreadRecords.h"
#include "zr4/io/Zr4Values.h"

namespace KyvSoftware::libZr4 {

struct NotationTextBlock {
  std::uint8_t type = 0;  // 0 notes, 1 settings, 2 tags
  std::string text;       // UTF-8
  friend bool operator==(const NotationTextBlock&, const NotationTextBlock&) = default;
};

using Notation = std::vector<NotationTextBlock>;

struct Info {
  Notation notation;
  std::uint32_t StitchCount = 0;  // stitches of every kind in all sub-designs
  std::uint32_t ColourCount = 0;  // colour blocks in all sub-designs
  std::uint16_t SubDesignCount = 0;
  Zr4Rect BoundingBox;
  friend bool operator==(const Info&, const Info&) = default;
};

struct Hoop {
  std::string ID;
  std::string UIHint;
  std::uint8_t Orientation = 0;
  std::uint16_t Width = 0;  // tenths of a millimetre
  std::uint16_t Height = 0;
  friend bool operator==(const Hoop&, const Hoop&) = default;
};

struct Background {
  std::uint8_t Type = 0;
  std::uint8_t ImageFormat = 0;  // never 0 in a file
  std::vector<std::uint8_t> ImageData;
  std::vector<std::uint8_t> MaskData;
  std::string ImageID;
  Zr4SizeF RenderingSize;
  std::uint8_t IsTiled = 0;
  Zr4Point ImageOffset;
  std::uint16_t Rotation = 0;  // tenths of a degree
  std::uint16_t Thickness = 0;
  std::uint8_t Alpha = 0;
  friend bool operator==(const Background&, const Background&) = default;
};

struct ColourBlock {
  Zr4Point Start;  // where the colour change that opens the block lies
  Thread thread;
  std::vector<std::uint8_t> StitchData;  // the block's stitch command stream
  friend bool operator==(const ColourBlock&, const ColourBlock&) = default;
};

struct SubDesign {
  SubDesign() = default;
  // Copies clone the parameters.
  SubDesign(const SubDesign& other);
  SubDesign& operator=(const SubDesign& other);
  SubDesign(SubDesign&&) noexcept = default;
  SubDesign& operator=(SubDesign&&) noexcept = default;
  ~SubDesign() = default;

  std::uint8_t Type = 0;
  std::string GroupID;  // UUID text, "" for none
  Notation notation;
  std::vector<ColourBlock> ColourBlocks;
  std::unique_ptr<RecreationParameters> Parameters;  // none: not made from parameters
};

using SubDesigns = std::vector<SubDesign>;

}  // namespace KyvSoftware::libZr4
