/*
 * Cuts a sub-design along a closed polygon and returns the two parts. SplitDesign checks its
 * input, copies stitches and cut line, computes the arc positions and settles which side counts as
 * side 0 before Split walks the stitches and fills one output list per side; CreateOutputDesign
 * then turns each list into a sub-design. The small geometry methods pass the stored cut line to
 * the shared DesignSplitting functions, so they depend on m_cutLine being assigned first and
 * m_arcPositions being computed from it next. CutOutDesignWithPolygon wraps one such split and
 * hands out a single part.
 */
#include "zr4/designcutter/DesignSplitterZr4.h"

#include <algorithm>

#include "maths/PlanarGeometry.h"
#include "zr4/designcutter/DecorationSplitZr4.h"

namespace KyvSoftware::StitchAlgorithmsZr4 {

using Zr4::CEmbStitch;

namespace {

// A point this far from the cut line still locates onto it.
constexpr double kLocateTolerance = 40;

}  // namespace

// The element lists exist from construction on, so SplitDesign can clear them without testing for
// null.
CDesignSplitter::CDesignSplitter() {
  for (SideRecord& side : m_sides) side.elements = std::make_unique<VectorOfElements>();
}

CDesignSplitter::~CDesignSplitter() = default;

// The result points into m_cutLine and m_arcPositions without owning them, so it must not outlive
// a change to either vector.
CDesignSplitterZr4Navi CDesignSplitter::MakeNavi() const {
  return CDesignSplitterZr4Navi{m_cutLine.data(), static_cast<std::int32_t>(m_cutLine.size()),
                                m_arcPositions.data(), m_skirt};
}

void CDesignSplitter::CalculateDistanceToShapeStart() {
  DesignSplitting::CalculateArcPositions(m_cutLine, m_arcPositions);
}

void CDesignSplitter::GetSortedShapePixels(std::vector<PointI>& pixels) const {
  DesignSplitting::GetSortedLinePixels(m_cutLine, pixels);
}

bool CDesignSplitter::CheckPointOnCutLine(const std::vector<PointI>& pixels, const PointI& point) {
  return DesignSplitting::PointOnPixels(pixels, point);
}

void CDesignSplitter::FindCutPositionsOnStitch(const PointI& from, const PointI& to,
                                               VectorOfIntersects& crossings) const {
  DesignSplitting::FindCutPositionsOnStitch(m_cutLine, from, to, crossings);
}

std::int32_t CDesignSplitter::LocatePointOnCutLine(const PointI& p) const {
  return DesignSplitting::LocatePointOnCutLine(m_cutLine, m_arcPositions, p, kLocateTolerance);
}

// Sides are counted from the first stitch, not from the polygon: when that stitch lies outside,
// another outside point gives false == false and so side 0, while an inside point gives side 1.
int CDesignSplitter::SideOf(const PointI& point) const {
  const bool inside =
      Maths::CheckPointInPolygon(m_cutLine.data(), static_cast<int>(m_cutLine.size()), point);
  return inside == m_firstStitchInside ? 0 : 1;
}

std::unique_ptr<SplitDesignResult> CDesignSplitter::SplitDesign(const Zr4::IEmbSubDesign& design,
                                                                const PointI* cutLine,
                                                                const int count,
                                                                ESplitDesignContains contains) {
  // The null and count tests must come before the closing test, which reads cutLine[count - 1].
  if (design.GetStitchCount() == 0 || cutLine == nullptr || count <= 1 ||
      cutLine[count - 1] != cutLine[0])
    return nullptr;
  // Bead decorations are split by their beads, not stitch by stitch.
  if (design.GetType() == Zr4::EmbSubDesignType::Beads) return SplitDesignDeco(design, cutLine, count);

  for (int s = 0; s < 2; ++s) {
    m_sides[s].stitches.clear();
    m_sides[s].elements->clear();
    m_sides[s].links.clear();
    m_output[s].clear();
    m_outputColours[s].clear();
  }

  // The walk gets its own copy because it changes stitches, for instance hiding the move after a
  // trim.
  std::vector<CEmbStitch> stitches;
  stitches.reserve(static_cast<std::size_t>(design.GetStitchCount()));
  const std::unique_ptr<Zr4::IIterator<CEmbStitch>> reader = design.GetStitchReader();
  for (reader->First(); !reader->IsDone(); reader->Next()) stitches.push_back(reader->GetCurrentItem());
  if (stitches.empty()) return nullptr;

  m_cutLine.assign(cutLine, cutLine + count);
  CalculateDistanceToShapeStart();

  // Must be set before Split, since SideOf and InsideSide both read it.
  m_firstStitchInside = Maths::CheckPointInPolygon(m_cutLine.data(), count, stitches[0].position);
  // m_want is indexed by side. With InsideOnly and a first stitch outside, m_want becomes {false,
  // true}, because side 1 is then the inside.
  m_want[0] = m_want[1] = true;
  if (contains == ESplitDesignContains::InsideOnly) {
    m_want[0] = m_firstStitchInside;
    m_want[1] = !m_firstStitchInside;
  } else if (contains == ESplitDesignContains::OutsideOnly) {
    m_want[0] = !m_firstStitchInside;
    m_want[1] = m_firstStitchInside;
  }

  Split(stitches);

  // Turns side numbers back into inside and outside. A side that was not wanted still has the
  // empty list made above.
  const int inside = InsideSide();
  auto result = std::make_unique<SplitDesignResult>();
  result->first = CreateOutputDesign(design, m_output[inside], m_outputColours[inside]);
  result->second = CreateOutputDesign(design, m_output[1 - inside], m_outputColours[1 - inside]);
  return result;
}

std::unique_ptr<Zr4::IEmbSubDesign> CutOutDesignWithPolygon(
    const Zr4::IEmbSubDesign& design, const PointI* polygon, int count, bool keepInside,
    bool optimize, bool allowReverse, bool useStartAndEnd, const PointI* startPoint,
    const PointI* endPoint) {
  if (design.GetStitchCount() == 0) return nullptr;
  CDesignSplitter splitter;
  splitter.SetOptimize(optimize);
  splitter.SetAllowReverse(allowReverse);
  if (useStartAndEnd && startPoint != nullptr && endPoint != nullptr)
    splitter.SetStartAndEnd(startPoint, endPoint);
  std::unique_ptr<SplitDesignResult> parts = splitter.SplitDesign(
      design, polygon, count,
      keepInside ? ESplitDesignContains::InsideOnly : ESplitDesignContains::OutsideOnly);
  if (!parts) return nullptr;
  // The conditional names a member of *parts, which is not moved implicitly, and a unique_ptr
  // cannot be copied.
  return std::move(keepInside ? parts->first : parts->second);
}

}  // namespace KyvSoftware::StitchAlgorithmsZr4
