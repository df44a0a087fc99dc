/*
 * Keeps the document's size and grid settings and builds the functions that snap a point to the
 * grid or to drawn lines. The grid points are cached: the setters for size and grid only mark them
 * stale, and GridPoints makes them again when a snap next needs them. A new setter that affects
 * the grid has to discard them too.
 */
#include "document/PropertiesFacet.h"

#include <cmath>
#include <memory>
#include <utility>

#include "document/DocumentNotifications.h"
#include "document/GridSnapping.h"

namespace KyvSoftware::RorodIdev {

using CommonTypes::PointF;

void CDocument::Properties_t::SetDocumentSize(CommonTypes::SizeI size) {
  m_documentSize = size;
  DiscardGridPoints();
}

void CDocument::Properties_t::SetSnapToGrid(bool on) {
  IProperties::SetSnapToGrid(on);
  DiscardGridPoints();
}

void CDocument::Properties_t::SetGridIsVisible(bool visible) {
  IProperties::SetGridIsVisible(visible);
  DiscardGridPoints();
}

void CDocument::Properties_t::SetGridSize(float size) {
  IProperties::SetGridSize(size);
  DiscardGridPoints();
}

void CDocument::Properties_t::SetGridOrigin(GridOrigin origin) {
  IProperties::SetGridOrigin(origin);
  DiscardGridPoints();
}

void CDocument::Properties_t::SetGridDivisions(GridDivisions divisions) {
  IProperties::SetGridDivisions(divisions);
  DiscardGridPoints();
}

void CDocument::Properties_t::SetTraceTolerance(int tolerance, void* sender) {
  // Setting the same value again sends no notice.
  if (tolerance == m_traceTolerance) return;
  m_traceTolerance = tolerance;
  static const DocumentChangeFlags kFlags{EDocumentChangeFlag::TraceTolerance};
  g_ntfyDocumentDidChange.Notify(m_document, kFlags, sender);
}

const std::vector<PointF>& CDocument::Properties_t::GridPoints() {
  if (m_gridPointsValid) return m_gridPoints;
  m_gridPointsValid = true;
  m_gridPoints.clear();
  // A hidden grid is cached as an empty list, so repeated calls cost nothing. The reference
  // returned is to the member, whose contents change at the next rebuild.
  if (m_gridIsVisible) m_gridPoints = MakeGridPoints(m_documentSize, m_gridSize, m_gridOrigin, m_gridDivisions);
  return m_gridPoints;
}

optional<SnapAdjustor> CDocument::Properties_t::MakeSnapToGridAdjustor() {
  if (!m_gridIsVisible || !m_snapToGrid) return {};
  return MakeNearestPointAdjustor(GridPoints());
}

optional<SnapAdjustor> CDocument::Properties_t::MakeSnapToLineAdjustor(float tolerance, std::set<CNode*> excluded) {
  if (!m_snapToLine) return {};
  CNode* root = m_document != nullptr ? m_document->RootNode()->GetAsNode() : nullptr;
  // The pixels are collected now, so later edits to the drawing do not show in this adjustor.
  // Copies of it share the one list.
  auto pixels = std::make_shared<const std::vector<PointF>>(root != nullptr ? LinePixels(*root, excluded)
                                                                             : std::vector<PointF>());
  return SnapAdjustor([pixels, tolerance](const PointF& q) -> optional<std::pair<PointF, ESnapType>> {
    // Takes the first pixel within the tolerance, not the nearest: with a tolerance of 5 and
    // pixels at distances 4 and then 1, the first wins.
    for (const PointF& p : *pixels)
      if (std::hypot(p.x - q.x, p.y - q.y) <= tolerance) return std::pair{p, SnapTypeLine};
    return {};
  });
}

optional<SnapAdjustor> CDocument::Properties_t::MakeSnapToLineOrGridAdjustor(float tolerance,
                                                                             std::set<CNode*> excluded) {
  IProperties& self = *this;
  optional<SnapAdjustor> line = self.MakeSnapToLineAdjustor(tolerance, std::move(excluded));
  optional<SnapAdjustor> grid = self.MakeSnapToGridAdjustor();
  // Always gives an adjustor, even with both kinds of snapping off; it then answers none for every
  // point. A line within reach takes precedence over the grid.
  return SnapAdjustor([line = std::move(line), grid = std::move(grid)](const PointF& q) {
    if (line) {
      if (auto snapped = (*line)(q)) return snapped;
    }
    if (grid) return (*grid)(q);
    return optional<std::pair<PointF, ESnapType>>();
  });
}

optional<SnapAdjustor> CDocument::Properties_t::MakeSnapToGridAlongLineAdjustor(int x0, int y0, int x1, int y1) {
  if (!m_gridIsVisible || !m_snapToGrid) return {};
  // Limits the candidates to the grid points that belong to the line from (x0, y0) to (x1, y1).
  return MakeNearestPointAdjustor(GridPixelsAlongLine(GridPoints(), x0, y0, x1, y1));
}

}  // namespace KyvSoftware::RorodIdev
