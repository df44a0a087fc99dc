#pragma once
// The needle-point bitmap of a fill pattern: a set pixel marks where the needle goes down
// along a fill row. Patterns 1 to 20 are built in (staggered, aligned and diagonal),
// 21 up to the system catalogue's count come from the catalogue, 501 and above from the
// user's fill store; 491 stands for 3, numbers at or below 1 for 1, and a built-in or
// catalogue number beyond the catalogue's count for 3. Pixels are the caller's stitch
// coordinate units.
#include <memory>

#include "fundamentals/CommonTypes.h"
#include "graphics/BWMap.h"

namespace KyvSoftware {

class FillPatternImpl {
 public:
  FillPatternImpl();
  ~FillPatternImpl();
  FillPatternImpl(const FillPatternImpl&) = delete;
  FillPatternImpl& operator=(const FillPatternImpl&) = delete;

  // 1 at a needle point and everywhere outside the bitmap.
  int GetPointInPattern(int x, int y) const;
  // The bitmap sized to the area (a negative side counts as 0), cleared and drawn with the
  // pattern; rowsPerStep scales how many rows each step of a built-in pattern lasts.
  // Catalogue and user tiles are laid from origin; built-in patterns ignore it.
  void SetUpPattern(int pattern, int rowsPerStep, CommonTypes::SizeI size,
                    CommonTypes::PointI origin, bool shiftFirstStep);
  // Tiles user pattern pattern - 500 over the area; the bitmap stays clear when the store
  // has none. Always true.
  bool SetUpUserPattern(int pattern, CommonTypes::SizeI size, CommonTypes::PointI origin);
  // The user store's pattern at that position (from 1), or null.
  static std::unique_ptr<Graphics::BWMap> GetUserFillPattern(int number);

  const Graphics::BWMap& Bitmap() const { return *bitmap; }

 private:
  std::unique_ptr<Graphics::BWMap> bitmap;
};

// One repeat tile of the pattern (a user pattern missing from the store stands for 3), or
// null when there is none: a catalogue pattern without a bitmap, or a rows-per-step value
// that gives no rows or more than a picture may have.
std::unique_ptr<Graphics::BWMap> GetPatternRepeat(int pattern, int rowsPerStep);

}  // namespace KyvSoftware
