#pragma once
// The cut route finder's algorithm, shared by the finders over both design models: where
// a design is best cut in two within a rectangular area. Every visible stitch line is
// stamped into an intensity image at one pixel per design unit, the image is cut into
// bands of rows that hold stitches, and each band is crossed either through a stitch-free
// corridor (a breadth-first search over runs of free pixels, then smoothing) or by the
// cheapest of six greedy walks through the lowest intensity. The band routes are
// simplified and joined from the top of the area downwards, or from its left edge to the
// right.
//
// The models differ only in how their stitches are read into the image; each finder
// derives from this core and reads its own stitches through a CIntensityStamper.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "fundamentals/CommonTypes.h"

namespace KyvSoftware::CutRouteFinding {

using CommonTypes::PointI;
using CommonTypes::RectI;
using CommonTypes::SizeI;

class CCutRouteFinderCore {
 public:
  using PointI = CommonTypes::PointI;
  using RectI = CommonTypes::RectI;
  using SizeI = CommonTypes::SizeI;

  // Summed stitch weight per pixel, row by row; 0 is free.
  struct CIntensityImage {
    std::vector<std::uint32_t> pixels;  // index row * width + column
    std::int32_t width = 0;
    std::int32_t height = 0;

    std::uint32_t& At(std::int32_t x, std::int32_t y) {
      return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                    static_cast<std::size_t>(x)];
    }
    std::uint32_t At(std::int32_t x, std::int32_t y) const {
      return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                    static_cast<std::size_t>(x)];
    }
  };

  // One band of rows that hold stitches, with a free margin row above and below.
  struct CStitchSection {
    std::unique_ptr<CIntensityImage> image;
    std::int32_t firstRow = 0;  // the row of the full image that is the section's row 0
  };

  // A maximal run of free pixels in one row of a section image.
  struct CScanline {
    std::int32_t start = 0;
    std::int32_t end = 0;  // inclusive
    std::int32_t row = 0;
  };

  using RowState = std::uint32_t;  // 1 for a row with a non-zero pixel

  // The moves of a greedy walk; Right, Down, Left and Up also name a walk's lean.
  enum Direction : std::int32_t {
    DownRight = 0,
    Down = 1,
    DownLeft = 2,
    Right = 3,
    Left = 4,
    Up = 5,
    UpRight = 6,
    UpLeft = 7,
    NoMove = 8,  // before a walk's first move
  };

  // The 7 x 7 weights stamped about a point: (4 - |dy|)^2 + (4 - |dx|)^2.
  static const std::array<std::array<std::uint32_t, 7>, 7> AddBuf;

  // The cost of a walk that could not be made.
  static constexpr std::int64_t kNoRoute = INT64_MAX;
  // Areas of more pixels get no sections: the image and its copies would take gigabytes.
  static constexpr std::int64_t kMaxPixels = 64'000'000;

  // Reads stitch lines into the image of an area: design positions are moved by the
  // offset and by -(left, top). The pen starts unplaced; a line is stamped only from a
  // placed pen.
  class CIntensityStamper {
   public:
    CIntensityStamper(CIntensityImage& image, const RectI& area, const SizeI& offset);
    void MoveTo(const PointI& position);
    // Stamps every point of the digital line from the pen to the position, both ends
    // included, when the pen is placed; the pen then moves there either way.
    void LineTo(const PointI& position);
    bool PenPlaced() const { return m_placed; }

   private:
    struct Point64 {
      std::int64_t x, y;
    };
    Point64 ToImage(const PointI& position) const;

    CIntensityImage& m_image;
    std::int64_t m_dx, m_dy;
    Point64 m_pen{0, 0};
    bool m_placed = false;
  };

  CCutRouteFinderCore() = default;
  CCutRouteFinderCore(const CCutRouteFinderCore&) = delete;
  CCutRouteFinderCore& operator=(const CCutRouteFinderCore&) = delete;

  // False with no section (nothing stamped inside the area), the route then untouched;
  // otherwise appends the route in design coordinates, from the area's top downwards or
  // from its left edge to the right.
  bool GetOptimalRoute(std::vector<PointI>& route);
  void Reset() { m_sections.clear(); }
  void ClearStitchSections() { m_sections.clear(); }

  // (x c - y s, y c + x s), rounded half away from zero.
  static PointI Rotate(const PointI& point, double c, double s);
  static PointI Rotate90CW(const PointI& point, const PointI& centre);

  // Adds AddBuf about (x, y) to the pixels that lie in the image; not capped beyond the
  // values that stay clear of the corridor marker.
  static void AddPointToMap(std::int64_t x, std::int64_t y, CIntensityImage& image);
  static void SplitBitmapToSimplify(const CIntensityImage& image,
                                    std::vector<std::shared_ptr<CStitchSection>>& sections);
  // Fills the 4-connected region of oldValue through the seed; the number filled.
  static std::uint32_t FloodFill4(CIntensityImage& image, const PointI& seed, std::uint32_t oldValue,
                                  std::uint32_t newValue);
  // Section routes from row 0 to the last row, in section coordinates.
  static void GetRouteWithoutCut(const CStitchSection& section, std::vector<PointI>& route);
  static void GetRouteWithCut(const CStitchSection& section, std::vector<PointI>& route);
  // The cheapest greedy walk over the start columns; kNoRoute (path untouched) for no
  // start column or a lean the direction does not take.
  static std::int64_t GetRouteByNearestNeighbour(int firstStart, int lastStart,
                                                 const CIntensityImage& image,
                                                 std::vector<PointI>& path, bool downward,
                                                 Direction lean);
  // Keeps at most maxPoints points: chords of the rasterised route are halved while one
  // deviates by more than 1.0 and spans at least 2 * minHalfSpan steps.
  static void SimplifyRoute(std::vector<PointI>& route, int maxPoints, int minHalfSpan);
  // Moves each point's x towards the mean of its neighbours within its range's left and
  // right.
  static void SmoothOutPoints(std::vector<PointI>& points, const std::vector<RectI>& ranges);

 protected:
  // Starts an image for the area; false (no image) for an empty or too large area.
  static bool MakeEmptyImage(const RectI& area, CIntensityImage& image);
  // Drops earlier sections and keeps the area and orientation.
  void BeginBitmap(const RectI& area, bool topToBottom);
  // Turns the built image when the route runs left to right and cuts it into sections.
  void FinishBitmap(CIntensityImage&& image);

  std::vector<std::shared_ptr<CStitchSection>> m_sections;  // from the top down
  RectI m_area{0, 0, 0, 0};
  std::int32_t m_splitSpan = 10;  // the simplification's minimum half-span
  bool m_topToBottom = true;
};

}  // namespace KyvSoftware::CutRouteFinding
