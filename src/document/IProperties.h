#pragma once
// The document size and the view settings that belong to one drawing document: grid,
// rulers, snapping, the freehand smoothing and the tracing tolerance. The document size is
// the drawing area, centred on the origin. Setters record no undo step and, except for the
// tracing tolerance, announce nothing: their callers redraw as needed.
#include <cstdint>
#include <functional>
#include <set>
#include <utility>

#include "fundamentals/CommonTypes.h"
#include "fundamentals/Optional.h"

namespace KyvSoftware::RorodIdev {

class CNode;

enum ESnapType : std::int32_t {
  SnapTypeGrid = 0,  // moved to a grid point or a crossing of a line with the grid
  SnapTypeLine = 1,  // moved onto a drawn line
};

// Moves a point (document coordinates) to where it snaps; absent leaves it where it is.
// An adjustor owns its points: it stays valid whatever happens to the document later.
using SnapAdjustor =
    std::function<optional<std::pair<CommonTypes::PointF, ESnapType>>(const CommonTypes::PointF&)>;

// Smoothing of the freehand tools; stored and answered unchanged.
enum ESmoothing : std::uint16_t {
  SmoothingVerySmooth = 0,
  SmoothingSmooth = 1,
  SmoothingMinimal = 2,
  SmoothingNone = 3,
};

class IProperties {
 public:
  struct RGB {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
    friend bool operator==(const RGB&, const RGB&) = default;
  };

  // 0: grid lines pass through the document centre; any other value: through its corner
  // (-width / 2, -height / 2).
  enum GridOrigin : std::int32_t {
    GridOriginCentre = 0,
    GridOriginCorner = 1,
  };

  // Subdivisions of a grid cell; any other value gives no grid points.
  enum GridDivisions : std::int32_t {
    GridDivisions1 = 0,
    GridDivisions2 = 1,
    GridDivisions3 = 2,
    GridDivisions4 = 3,
    GridDivisions5 = 4,
    GridDivisions6 = 5,
    GridDivisions8 = 6,
    GridDivisions10 = 7,
    GridDivisions16 = 8,
  };

  virtual ~IProperties() = default;

  // Tenths of a millimetre.
  virtual CommonTypes::SizeI GetDocumentSize() const = 0;
  virtual void SetDocumentSize(CommonTypes::SizeI size) = 0;
  virtual bool GetSnapToGrid() const { return m_snapToGrid; }
  virtual void SetSnapToGrid(bool on) { m_snapToGrid = on; }
  virtual bool GetSnapToLine() const { return m_snapToLine; }
  virtual void SetSnapToLine(bool on) { m_snapToLine = on; }
  virtual ESmoothing GetSmoothing() const { return m_smoothing; }
  virtual void SetSmoothing(ESmoothing smoothing) { m_smoothing = smoothing; }
  virtual bool GetGridIsVisible() const { return m_gridIsVisible; }
  virtual void SetGridIsVisible(bool visible) { m_gridIsVisible = visible; }
  // Spacing of the main grid lines, tenths of a millimetre.
  virtual float GetGridSize() const { return m_gridSize; }
  virtual void SetGridSize(float size) { m_gridSize = size; }
  virtual RGB GetGridColor() const { return m_gridColor; }
  virtual void SetGridColor(RGB color) { m_gridColor = color; }
  virtual GridOrigin GetGridOrigin() const { return m_gridOrigin; }
  virtual void SetGridOrigin(GridOrigin origin) { m_gridOrigin = origin; }
  virtual GridDivisions GetGridDivisions() const { return m_gridDivisions; }
  virtual void SetGridDivisions(GridDivisions divisions) { m_gridDivisions = divisions; }
  virtual bool GetRulerIsVisible() const { return m_rulerIsVisible; }
  virtual void SetRulerIsVisible(bool visible) { m_rulerIsVisible = visible; }
  // Colour tolerance of the tracing tools, percent.
  virtual int GetTraceTolerance() const { return m_traceTolerance; }
  // A new value is stored and announced as {TraceTolerance} with the given sender; the
  // current value changes and announces nothing.
  virtual void SetTraceTolerance(int tolerance, void* sender) = 0;

  // Each answers absent while its kind of snapping is off (the grid ones also while the
  // grid is hidden). Tolerances are in document units; excluded paths do not attract.
  // To the nearest grid point, however far.
  virtual optional<SnapAdjustor> MakeSnapToGridAdjustor() = 0;
  // To the first pixel of a drawn line, in tree order, within tolerance: not the nearest.
  virtual optional<SnapAdjustor> MakeSnapToLineAdjustor(float tolerance, std::set<CNode*> excluded) = 0;
  // Always present: the line adjustor's answer, else the grid adjustor's.
  virtual optional<SnapAdjustor> MakeSnapToLineOrGridAdjustor(float tolerance, std::set<CNode*> excluded) = 0;
  // To the nearest pixel of the line from (x0, y0) to (x1, y1) that lies on a grid line.
  virtual optional<SnapAdjustor> MakeSnapToGridAlongLineAdjustor(int x0, int y0, int x1, int y1) = 0;

 protected:
  bool m_snapToGrid = false;
  bool m_snapToLine = false;
  bool m_gridIsVisible = true;
  float m_gridSize = 100.0f;
  ESmoothing m_smoothing = SmoothingVerySmooth;
  RGB m_gridColor{64, 64, 120};
  GridOrigin m_gridOrigin = GridOriginCentre;
  GridDivisions m_gridDivisions = GridDivisions4;
  bool m_rulerIsVisible = true;
  int m_traceTolerance = 10;
};

}  // namespace KyvSoftware::RorodIdev
