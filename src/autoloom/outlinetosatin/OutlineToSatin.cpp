#include "autoloom/outlinetosatin/OutlineToSatin.h"

#include "autoloom/outlinetosatin/ImageDataSource.h"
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

int COutlineToSatin::ProcessSatin(ShapeListObjects::CShapeList& list, const CommonTypes::PointI& start,
                                  const CommonTypes::PointI& end, bool connectObjects, unsigned int) {
  impl->Simplify();
  impl->StitchEverythingTogether(list, start, end, connectObjects);
  return 0;
}

int COutlineToSatin::CreateSatin(CParameters parameters, const IOutlineDataSource* source,
                                 const CommonTypes::PointI& point, ShapeListObjects::CShapeList& list) {
  CreateSatin(std::move(parameters), source, 1, point, list);
  return 0;
}

void COutlineToSatin::CreateSatin(CParameters parameters, const IOutlineDataSource* source, int coordDivide,
                                  const CommonTypes::PointI& point, ShapeListObjects::CShapeList& list) {
  parameters.outlineStep = 4;
  parameters.holeStep = 2;
  COutlineToSatin_Impl impl(&parameters);
  impl.coordDivide = coordDivide >= 1 ? coordDivide : 1;
  if (!impl.Initialize(source) || !impl.Triangulate()) return;
  impl.Simplify();
  impl.StitchEverythingTogether(list, point, point, false);
}

int COutlineToSatin::CreateFromImage(const Graphics::CColourMap32bit* picture, const CommonTypes::PointI& point,
                                     ShapeListObjects::CShapeList& list, const CParameters& parameters,
                                     const CommonTypes::PointI* seed) {
  CImageDataSource data;
  if (!data.CreateFromImage(picture, CommonTypes::SizeI{parameters.position.x, parameters.position.y}, true, seed))
    return -1;
  std::vector<const IOutlineDataSource*> sources;
  data.GetOutlines(sources);
  if (sources.empty()) return -1;
  // A repaired outline lies on the source's finer grid, which the engine divides out.
  CreateSatin(parameters, sources.front(), data.coordDivide, point, list);
  return 0;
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

void COutlineToSatin_Impl::StitchEverythingTogether(ShapeListObjects::CShapeList& list,
                                                    const CommonTypes::PointI& start,
                                                    const CommonTypes::PointI& end, bool connectObjects) {
  area.StitchShape(list, start, end, connectObjects);
}

void COutlineToSatin_Impl::GetTriangulationWidthEdges(
    std::vector<std::pair<CommonTypes::PointI, CommonTypes::PointI>>& edges, double width) const {
  area.GetTriangulationWidthEdges(edges, width);
}

}  // namespace KyvSoftware
