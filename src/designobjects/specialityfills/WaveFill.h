#pragma once
// The multi-wave fill's canvas: wave lines that follow one or more guide lines across the
// shape. A guide line is repeated end to end until it spans the shape, and copies of it,
// one wave spacing apart, cover the shape beyond the first and the last guide line; the
// band between two neighbouring guide lines is filled by morphing one into the other.
// Joined end to start, the wave lines form one back-and-forth path, along which the
// needle points of a fill pattern (or motifs) are laid.
//
// Use one object per fill: SetShapePoints, SetGuideLines, the settings, then MakeStitches
// or MakeMotifStitches. Coordinates are stitch units; point kinds 1 corner, 0 curve.
#include <deque>
#include <memory>
#include <vector>

#include "designobjects/engines/FillPatternImpl.h"
#include "designobjects/specialityfills/TrimmedShape.h"

namespace KyvSoftware {

class CWaveFill : public CTrimmedShape {
 public:
  using RectF = CommonTypes::RectF;
  using Lines = std::deque<std::vector<PointI>>;
  using LineKinds = std::deque<std::vector<int>>;

  CWaveFill();
  ~CWaveFill();
  CWaveFill(const CWaveFill&) = delete;
  CWaveFill& operator=(const CWaveFill&) = delete;

  // Needle points of the fill pattern along all wave lines; nothing without wave lines.
  void MakeCanvasStitchPoints(std::vector<PointI>& canvas) override;
  // Motifs along every wave line, every other line reversed and mirrored against the
  // settings in params; params is as it was afterwards.
  void MakeMotifCanvas(std::vector<PointI>& canvas, MotifLineParams& params) override;
  // A colour change and a stitch at the first point, then stitches of at most 80 units;
  // with randomize, legs longer than 50 are broken at random lengths, the same on every
  // run. Null without points.
  std::unique_ptr<Zr4::IEmbSubDesign> CreateDesignFromStitchPoints(
      std::vector<PointI>& canvas) override;

  // The guide line repeated end to end (every other repetition the alternate copy that
  // mirror and flip choose) until it reaches at least radius beyond the projection of
  // centre on both sides. False, with empty outputs, for a line whose ends coincide, and
  // for one so short against the radius that its extension would run to millions of
  // points.
  bool PrepareFillingCurve(const std::vector<PointI>& line, const std::vector<int>& kinds,
                           std::vector<PointI>& out, std::vector<int>& outKinds, PointI centre,
                           double radius) const;
  // Widens [low, high] (callers start from 0, 0) to the offsets k whose copies of the
  // line, moved by -k * step, cross the rectangle's edges. A zero or non-finite step
  // leaves both alone; walks end once the copies are past the rectangle.
  void DecideFillRange(const std::vector<PointI>& line, double stepX, double stepY, RectI rect,
                       int& low, int& high) const;
  // Appends the copies at offsets a to e (moved by -k * step, rounded), every other one
  // reversed, so that consecutive lines run in opposite directions.
  static void CreateFillingCurves(const std::vector<PointI>& line, const std::vector<int>& kinds,
                                  int a, int e, double stepX, double stepY, Lines& lines,
                                  LineKinds& lineKinds);
  // Whether an edge of the rectangle (corners rounded) crosses the line.
  static bool CheckGuideLineIntersectRectangle(const std::vector<PointI>& line, const RectF& rect);
  // Drops every point equal to the one before it, with its kind.
  static void unique_adjacent(std::vector<PointI>& points, std::vector<int>& kinds);

  // Puts the guide lines in fill order, reversing those drawn against the first and
  // dropping those whose chords cross an earlier one's or that share a point with it.
  // True when none was dropped. Missing kinds count as corners.
  bool SetGuideLines(const Lines& lines, const LineKinds& kinds);
  // The needle points along the lines, joined end to start: the pattern's needle points
  // no closer than 10 to each other, and on curves without one, points a stitch length
  // apart. The pattern covers the lines' bounds.
  void MakeCanvasAlongLines(const Lines& lines, const LineKinds& kinds,
                            std::vector<PointI>& canvas);
  // Motifs along each line of at least 2 points, the odd lines reversed and mirrored
  // against params, the even lines neither; params is as it was afterwards.
  void MakeMotifCanvasAlongLines(const Lines& lines, const LineKinds& kinds,
                                 std::vector<PointI>& canvas, MotifLineParams& params);
  // All wave lines with their kinds. False, outputs untouched, when the first guide line
  // is missing, has fewer than 2 points or ends where it starts, or the spacing is 0.
  bool MakeShapeWave(Lines& lines, LineKinds& kinds);
  // The morph of the band between a and b into out (cleared first); odd also stitches the
  // two lines themselves. False when the morph fails.
  bool GetTwoLineTransitionStitches(std::vector<PointI>& out, const std::vector<PointI>& a,
                                    const std::vector<int>& aKinds, const std::vector<PointI>& b,
                                    const std::vector<int>& bKinds, bool odd) const;

  const Lines& GuideLines() const { return m_guideLines; }
  const LineKinds& GuideLineKinds() const { return m_guideLineKinds; }
  RectI PatternRect() const { return m_patternRect; }
  PointI PatternOrigin() const { return m_patternOrigin; }

  int fillPatternNumber = 3;
  double density = 0.0;  // spacing of the wave lines; the caller sets it
  bool mirror = true;
  bool flip = true;
  int stitchLength = 40;
  bool randomize = true;
  int smooth = 0;              // smoothing passes over every morph line
  bool regeneratePts = false;  // resample the morph lines first

 protected:
  // Lays the motifs along one wave line; the fill's own motif run unless replaced.
  virtual void ApplyMotifToLine(std::vector<PointI>& polyline, MotifLineParams& params);

 private:
  RectI m_patternRect{0, 0, 0, 0};
  PointI m_patternOrigin{0, 0};
  std::unique_ptr<FillPatternImpl> m_fillPattern;
  Lines m_guideLines;
  LineKinds m_guideLineKinds;
};

}  // namespace KyvSoftware
