#include "autoloom/outlinetosatin/OutlineToSatin.h"

#include "autoloom/outlinetosatin/OutlineToSatinImpl.h"

namespace KyvSoftware {

COutlineToSatin::CParameters::CParameters() = default;

COutlineToSatin::COutlineToSatin(const CParameters& p)
    : impl(std::make_unique<COutlineToSatin_Impl>(&parameters)), parameters(p) {}

COutlineToSatin::~COutlineToSatin() = default;

void COutlineToSatin::SetOutlineParams(const CParameters& p) {
  impl.reset();
  parameters = p;
  impl = std::make_unique<COutlineToSatin_Impl>(&parameters);
}

// A divisor below 1 would divide by zero or flip coordinates: such a call keeps 1.
void COutlineToSatin::SetCoordDivide(int divide) { impl->coordDivide = divide >= 1 ? divide : 1; }

bool COutlineToSatin::Initialize(const IOutlineDataSource* source) { return impl->Initialize(source); }

bool COutlineToSatin::Triangulate() { return impl->Triangulate(); }

void COutlineToSatin::GetTriangulationWidthEdges(
    std::vector<std::pair<CommonTypes::PointI, CommonTypes::PointI>>& edges, bool divide) {
  const std::size_t first = edges.size();
  impl->GetTriangulationWidthEdges(edges, (parameters.outlineStep + parameters.holeStep) * 0.5);
  const int d = impl->coordDivide;
  if (!divide) return;
  for (std::size_t i = first; i < edges.size(); ++i) {
    edges[i].first = edges[i].first / d;
    edges[i].second = edges[i].second / d;
  }
}

// ---- COutlineToSatin_Impl

COutlineToSatin_Impl::COutlineToSatin_Impl(const COutlineToSatin::CParameters* p) : parameters(p) {}

bool COutlineToSatin_Impl::Initialize(const IOutlineDataSource* source) {
  simplified = false;
  area.coordDivide = coordDivide;
  return area.Initialize(source, this);
}

bool COutlineToSatin_Impl::Triangulate() {
  if (!area.Triangulate()) return false;
  area.ConnectTriangulation();
  return area.IsTriangulationConnected();
}

void COutlineToSatin_Impl::Simplify() {
  if (simplified) return;
  simplified = true;
  area.Simplify();
}

void COutlineToSatin_Impl::GetTriangulationWidthEdges(
    std::vector<std::pair<CommonTypes::PointI, CommonTypes::PointI>>& edges, double width) const {
  area.GetTriangulationWidthEdges(edges, width);
}

}  // namespace KyvSoftware
