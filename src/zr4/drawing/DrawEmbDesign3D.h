#pragma once
// The stitch drawer of the realistic picture: a stitch between two needle points is
// painted as a row of small overlapping squares of lit, raised thread, each with a
// height from the profile across the stitch, a little roughness, diffuse and specular
// light over an ambient floor, and the thread's colour at that point of its length.
// Texture modes write albedo, normal, height, material and glow maps instead.
#include <climits>
#include <cstdint>
#include <memory>
#include <vector>

#include "fundamentals/CommonTypes.h"
#include "zr4/drawing/ColourIterators.h"
#include "zr4/drawing/CurveModel.h"
#include "zr4/drawing/DD3DRenderer.h"
#include "zr4/drawing/MaterialPreset.h"
#include "zr4/drawing/SpecialDrawData.h"
#include "zr4/emb/EmbThread.h"

namespace KyvSoftware::Zr4::Drawing {

// The roughness generator: a linear congruential sequence answering 0 ... 63.
struct Rand64 {
  unsigned operator()() {
    state = state * 214013u + 2531011u;
    return (state >> 16) & 0x3F;
  }
  std::uint32_t state = 0;
};

// The preset of the current material with the thread's width.
struct MaterialRecord : CMaterialPreset {
  float renderSize;      // thread width, design units
  float halfRenderSize;
  int renderSizeInt;
  int materialIndex;     // the material in use, 0 ... 10
};

class CDrawEmbDesign3D {
 public:
  enum DrawMode : int {
    kShaded = 0,
    kAlbedo = 1,
    kNormalMap = 2,
    kHeightMap = 3,
    kMaterialMap = 4,
    kGlowMask = 5,
    kDisplayAlbedo = 6,
  };

  // A negative ambient means 0.5; above 1 means 1. Rayon width 4 until the first thread.
  explicit CDrawEmbDesign3D(float ambient);
  virtual ~CDrawEmbDesign3D();
  CDrawEmbDesign3D(const CDrawEmbDesign3D&) = delete;
  CDrawEmbDesign3D& operator=(const CDrawEmbDesign3D&) = delete;

  void SetLightVector(float x, float y, float z);
  // The thread of the stitches that follow; call it before the first stitch of a colour.
  // Without one, stitches draw nothing and move no colour.
  void SetThread(const CEmbThread& thread);
  // Draws a -> b when a renderer is set, then moves the colour along the thread as far as
  // the stitch reaches. With special data both points are first moved by the offset of
  // its current thread. Equal points do nothing.
  void DrawStitch3D(const PointI& a, const PointI& b, const SpecialDrawData* special);
  // Moves the colour as drawing a -> b would, without drawing.
  void UpdateThreadUsed(PointI a, PointI b);
  // The sections of a stitch by the width alone: one per 3 units, or per width - 1
  // units for threads narrower than 4.
  int GetNumberOfThreadSections(const PointI& a, const PointI& b) const;
  float ThreadRenderSize() const { return m_material.renderSize; }

  const IDD3DColourIterator* ColourIterator() const { return m_colourIterator.get(); }
  const MaterialRecord& Material() const { return m_material; }
  const CCurveModel& CurveModel() const { return m_curveModel; }
  const CEmbThread& Thread() const { return m_thread; }
  bool WingNeedle() const { return m_wingNeedle; }
  int FrameCounter() const { return m_frameCounter; }

  int drawMode = kShaded;
  float ambient;
  IDD3DRenderer* renderer = nullptr;  // not owned; set before drawing
  // The bitmap rows the renderer paints, when it paints only a band of them: a stitch
  // wholly outside moves the roughness and the colour as drawing it would, unshaded.
  int bandFirstRow = INT_MIN;
  int bandEndRow = INT_MAX;
  // Shaded, every stitch moves the colour as drawing it would and paints nothing; the
  // roughness values drawing it would take are counted in passedSeeds, not taken.
  bool passOverOnly = false;
  std::uint64_t passedSeeds = 0;
  // The bitmap rows the squares of a shaded stitch a -> b may touch, first ... last, with
  // room for the rounding of their places; false when the renderer maps them nowhere
  // finite (such a stitch is drawn in every band).
  bool RowsReached(const PointI& a, const PointI& b, double& first, double& last) const;
  // The exact place along the thread the colour has come to (0 for a plain thread), and
  // that place set again after SetThread of the same thread.
  float ColourPlace() const;
  void SetColourPlace(float place);
  Rand64 seed;
  std::vector<SpecialDrawData> specialDrawData;  // one per colour of the design

 private:
  struct Sections;
  void DrawShaded(const PointI& a, const PointI& b, double distance);
  bool OutsideBand(const PointI& a, const PointI& b) const;
  void DrawTexture(const PointI& a, const PointI& b, const SpecialDrawData* special);
  void Advance(const PointI& a, const PointI& b);
  void Advance(double distance);
  float ProfileHeight(double t) const;
  void PaintSquare(float x, float y, unsigned c0, unsigned c1, unsigned c2);
  void PaintHole(float x, float y);

  std::unique_ptr<IDD3DColourIterator> m_colourIterator;
  float m_lightVector[3] = {0.2236068f, 0.2236068f, 0.9486833f};
  float m_curveScale = 10.0f;
  CEmbThread m_thread;
  bool m_wingNeedle = false;
  CCurveModel m_curveModel;
  std::vector<float> m_profileHeights;  // the curve's heights over m_curveScale, by x
  MaterialRecord m_material;
  int m_frameCounter = 0;
};

}  // namespace KyvSoftware::Zr4::Drawing
