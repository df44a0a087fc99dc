#pragma once
// The classic design: absolute stitches, one thread record per colour change, and notes.
#include <cstddef>
#include <memory>
#include <string>

#include "fundamentals/CommonTypes.h"
#include "stitchformats/AbsStitch.h"
#include "stitchformats/Iterator.h"
#include "zr4/emb/ColourData.h"

namespace KyvSoftware {

class IDesign {
 public:
  virtual ~IDesign() = default;

  // A copy the caller owns, or null when none can be made.
  virtual std::unique_ptr<IDesign> Clone() const = 0;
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
  // The same at the stitch's position; its other fields are not used.
  virtual void AddColourStitch(const ColourData& colour, const CAbsStitch& at, bool flag) = 0;
  virtual std::size_t GetStitchCount() const = 0;
  virtual std::size_t GetColourCount() const = 0;
  // A zero-filled record for an index at or past the colour count.
  virtual ColourData GetColour(std::size_t index) const = 0;
  // Smallest and greatest x and y over all stitches; inverted (left and top INT_MAX,
  // right and bottom INT_MIN) without stitches.
  virtual CommonTypes::RectI GetDesignRectangle() const = 0;
  virtual std::unique_ptr<IIterator<CAbsStitch>> GetStitchReader() = 0;
  virtual std::unique_ptr<IIterator<const CAbsStitch>> GetStitchReader() const = 0;
  // Starts at the last stitch and walks to the first.
  virtual std::unique_ptr<IIterator<const CAbsStitch>> GetReverseStitchReader() const = 0;
};

}  // namespace KyvSoftware
