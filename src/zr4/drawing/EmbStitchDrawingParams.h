#pragma once
// What a realistic picture of sub-designs is drawn with: light, the per-stitch callback
// and filter, which of beads and stitches, fixed bounds, a clip and the fabric of
// cut-out appliques.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "fundamentals/CommonTypes.h"
#include "zr4/drawing/DD3DRenderer.h"
#include "zr4/drawing/DibPmaRenderer.h"
#include "zr4/emb/EmbStitch.h"
#include "zr4/emb/EmbSubDesign.h"

namespace KyvSoftware::Zr4::Drawing {

// The fabric shown in cut-out appliques: fabric values 0 ... 7 name one, larger values
// show none. Every caller of the system passes green without fabric.
struct CutOutFill {
  std::uint32_t colour = 0x0000FF00;
  std::uint32_t fabric = 0xFFFFFFFF;
};

using EmbStitchDrawingFlags = std::uint32_t;
// Stitches of a cutwork-needle thread longer than 60 design units are not drawn.
inline constexpr EmbStitchDrawingFlags kSkipLongCutworkStitches = 2;

// The answer of the per-stitch callback: Stop ends the drawing, anything else goes on.
enum class EEmbStitchDrawOpCont : int { Continue = 0, Stop = 1 };

// What the per-stitch callback is given.
struct EmbStitchDrawOpData {
  const CEmbStitch* stitch = nullptr;  // the current stitch, design coordinates
  DibPmaRenderer* renderer = nullptr;  // the bitmap renderer, when drawing into one
  // Paints a design box with a colour 0xAARRGGBB, alpha as opacity.
  std::function<void(float x, float y, float w, float h, unsigned argb)> fillRect;
  // Paints one bitmap pixel with a colour 0xAARRGGBB.
  std::function<void(int x, int y, unsigned argb)> setPixel;
  // Design coordinates to bitmap pixels.
  std::function<void(float& x, float& y)> docToBmp;
  float pixelsPerUnit = 1.0f;  // bitmap distance of one design unit
};

using EmbStitchDrawOp = std::function<EEmbStitchDrawOpCont(EmbStitchDrawOpData&)>;
// (stitch index in the design, colour index): false leaves the stitch undrawn.
using EmbStitchFilter = std::function<bool(int stitchIndex, int colourIndex)>;

struct EmbStitchDrawingParams {
  // Below -1e-8 the drawer keeps its 0.5; otherwise clamped to 0 ... 1.
  float ambient = -1.0f;
  EmbStitchDrawOp drawOp;  // may be empty
  EmbStitchDrawingFlags flags = 0;
  EmbStitchFilter stitchFilter;  // may be empty
  // 0 the beads of a bead sub-design instead of its stitches, the stitches of others;
  // 1 stitches only; 2 beads only; 3 both; 4 and more nothing.
  std::uint8_t beadsMode = 0;
  int needleAngle = 0;  // degrees: the direction of the needle pair of twin needles
  bool hasBounds = false;
  CommonTypes::RectI bounds{0, 0, 0, 0};  // fixed picture bounds, design coordinates
  bool hasClip = false;
  CommonTypes::RectI clip{0, 0, 0, 0};  // stitches wholly beyond a side are not drawn
  CutOutFill cutOutFill;
  int drawMode = 0;  // the drawer's mode; 0 the shaded picture

  // No filter, stitches of ordinary and beads of bead sub-designs, angle 0, no bounds, no
  // clip, the shaded picture.
  static EmbStitchDrawingParams Make3D(CutOutFill fill, float ambient,
                                       EmbStitchDrawingFlags flags, EmbStitchDrawOp drawOp);

  // The bounds of everything drawn, with this needle angle.
  CommonTypes::RectI CalculateBoundsRect3D(const IEmbSubDesign& design) const;
  CommonTypes::RectI CalculateBoundsRect3D(
      const std::vector<std::shared_ptr<IEmbSubDesign>>& designs) const;
};

}  // namespace KyvSoftware::Zr4::Drawing
