#pragma once
// Outline sources built from traced borders or from a picture and a seed point. Outlines that
// visit one pixel twice (one-pixel necks, blind alleys) cannot be triangulated as they are:
// they are repaired on a grid coordDivide (5) times finer, which the engine divides back out.
#include <memory>
#include <vector>

#include "autoloom/outlinetosatin/OutlineDataSource.h"
#include "fundamentals/CommonTypes.h"
#include "maths/BorderTracer.h"

namespace KyvSoftware {

namespace Graphics {
class CColourMap32bit;
}

class CImageDataSource {
 public:
  using PointI = CommonTypes::PointI;
  using SizeI = CommonTypes::SizeI;

  // Outlines on the data source's grid (picture pixels times coordDivide), stored open: no
  // outline repeats its first point at its end.
  class CImageIDS : public IOutlineDataSource {
   public:
    std::vector<std::vector<PointI>> outlines;  // [0] outer, then the holes

    std::size_t GetNumberOfInnerOutlines() const override;
    bool GetOutlinePixels(std::size_t outlineIndex, std::size_t step,
                          std::vector<PointI>& out) const override;
    void AddParentOutline(const PointI* points, int count);
    // Always index 1 or more: an empty outer outline is made first when there is none.
    void AddChildOutline(const PointI* points, int count);
    void OffsetCoordinates(PointI offset);
  };

  std::vector<std::unique_ptr<CImageIDS>> sources;
  // 1, or 5 once a border had to be repaired; every source of this object lies on its grid.
  int coordDivide = 1;

  virtual ~CImageDataSource();

  // First border the outer outline, the others its holes; adds one source shifted by
  // coordDivide x position. Always true.
  bool CreateFromOutlines(Maths::CBorderTracer::BorderInfo** borders, int count,
                          const SizeI& position);
  // The tracer's outline and its holes; false, nothing added, when it has no outline.
  bool CreateFromOutlines(Maths::CBorderTracer* tracer, const SizeI& position);
  // Replaces the sources by the region of the seed's colour (0xFFFFFFFF without a seed on
  // the picture) that surrounds the seed. With thickenHoles the holes are widened by lines of
  // 3 pixels first. False for no outline, no picture or one above kMaxDecodedPixels.
  bool CreateFromImage(const Graphics::CColourMap32bit* picture, const SizeI& position,
                       bool thickenHoles, const PointI* seed);
  // Clears out, then every source in order.
  void GetOutlines(std::vector<const IOutlineDataSource*>& out) const;

  // a, b, c turn a unit corner (one step along x, then one along y, or the other way).
  bool IsBadPixelArrangement(const PointI& a, const PointI& b, const PointI& c) const;
  static PointI ScalePoint(PointI p, int factor);

  void PrepareBorders(std::vector<std::vector<PointI>>& rings,
                      Maths::CBorderTracer::BorderInfo** borders, int count);
  // Any two equal points anywhere in the list.
  bool TestForDuplicatePoints(const std::vector<PointI>& points) const;
  // Collapses back-and-forth runs (A, B, A -> A), also one straddling the list's start.
  void RemovePixelsInBlindAlley(std::vector<PointI>& points) const;
  // Moves every point one grid unit along the normal of the chord through its neighbours,
  // outward or (reverse) inward, then collapses consecutive equal points.
  void FastExpandPolygon(std::vector<PointI>& points, bool reverse) const;
};

}  // namespace KyvSoftware
