#pragma once
// The classic design: absolute stitches, one thread record per colour change, and notes.
#include <cstddef>
#include <string>

#include "designobjects/ColourData.h"
#include "fundamentals/CommonTypes.h"
#include "stitchformats/AbsStitch.h"

namespace KyvSoftware {

class IDesign {
 public:
  virtual ~IDesign() = default;

  // Empties the notes.
  virtual void ClearOtherData() = 0;
  // Empties the stitches and the colours; the notes stay.
  virtual void ClearStitchesAndColours() = 0;
  virtual void SetDesignNotes(const std::wstring& notes) = 0;
  virtual std::wstring GetDesignNotes() const = 0;
  virtual void AddStitch(const CAbsStitch& stitch) = 0;
  // Appends the colour-change stitch {point, the colour count so far, type 2, flag,
  // shown} and then the colour.
  virtual void AddColourStitch(const ColourData& colour, const CommonTypes::PointI& point,
                               bool flag) = 0;
  virtual std::size_t GetStitchCount() const = 0;
  virtual std::size_t GetColourCount() const = 0;
  // Throws std::out_of_range for an index at or past the colour count.
  virtual ColourData GetColour(std::size_t index) const = 0;
};

}  // namespace KyvSoftware
