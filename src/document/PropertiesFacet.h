/*
 * Declares the facet that holds document size, grid and snapping settings. The setters overridden
 * here add discarding of the cached grid points, or a notice, to storing the value.
 */
#pragma once
#include <set>
#include <vector>

#include "document/Document.h"
#include "document/IProperties.h"

namespace KyvSoftware::RorodIdev {

class CDocument::Properties_t final : public IProperties {
 public:
  Properties_t() = default;
  // The pointer is borrowed. Until it is set, line snapping works on an empty list of pixels.
  void Attach(IDocument* document) { m_document = document; }

  CommonTypes::SizeI GetDocumentSize() const override { return m_documentSize; }
  void SetDocumentSize(CommonTypes::SizeI size) override;
  void SetSnapToGrid(bool on) override;
  void SetGridIsVisible(bool visible) override;
  void SetGridSize(float size) override;
  void SetGridOrigin(GridOrigin origin) override;
  void SetGridDivisions(GridDivisions divisions) override;
  void SetTraceTolerance(int tolerance, void* sender) override;

  optional<SnapAdjustor> MakeSnapToGridAdjustor() override;
  optional<SnapAdjustor> MakeSnapToLineAdjustor(float tolerance, std::set<CNode*> excluded) override;
  optional<SnapAdjustor> MakeSnapToLineOrGridAdjustor(float tolerance, std::set<CNode*> excluded) override;
  optional<SnapAdjustor> MakeSnapToGridAlongLineAdjustor(int x0, int y0, int x1, int y1) override;

  // The grid's points, made on first use after a change of size or grid and kept until
  // the next; none while the grid is hidden.
  const std::vector<CommonTypes::PointF>& GridPoints();

 private:
  // Only clears the flag; the old points stay in the vector until GridPoints next replaces them.
  void DiscardGridPoints() { m_gridPointsValid = false; }

  // Starts false, so that the first GridPoints call builds the list.
  bool m_gridPointsValid = false;
  std::vector<CommonTypes::PointF> m_gridPoints;
  IDocument* m_document = nullptr;
  CommonTypes::SizeI m_documentSize{1000, 1000};
};

}  // namespace KyvSoftware::RorodIdev
