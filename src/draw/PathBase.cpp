#include "draw/PathBase.h"

#include <cmath>
#include <type_traits>

#include "draw/ChunkIO.h"

namespace KyvSoftware::RorodIdev {

bool CPathBase::IsAreaAllOpenLines() const {
  const std::size_t n = GetCurveCount();
  for (std::size_t i = 0; i < n; ++i) {
    const BrokenUpCurve sections = BreakupCurveAtIndex(i);
    if (sections.size() < 2) continue;  // a single section counts as open
    const auto& first = sections.front().first;
    const auto& last = sections.back().first;
    if (first.empty() || last.empty()) continue;
    const float dx = last.back().x - first.front().x;
    const float dy = last.back().y - first.front().y;
    if (std::sqrt(dx * dx + dy * dy) < 0.05f) return false;
  }
  return true;
}

bool CPathBase::PathOverlapsRect(const CommonTypes::RectF&) { return true; }

template <class States>
CPathBaseT<States>::CPathBaseT() {
  SetName(L"Path");
}

template <class States>
bool CPathBaseT<States>::VisitCubicSections(const Curve&, const CubicSectionVisitor&) const {
  return false;
}

template <class States>
std::shared_ptr<const std::vector<CommonTypes::PointF>> CPathBaseT<States>::CubicPolyOf(const Curve&) const {
  return nullptr;
}

template <class States>
BrokenUpCurve CPathBaseT<States>::BreakupCurveAtIndex(std::size_t index) const {
  if (index < GetCurveCount()) return BreakupCurve(m_curves[index]);
  return {};
}

template <class States>
void CPathBaseT<States>::WriteFillLineAndCurves(IArchiverStream& stream) const {
  GetFill().WriteChunk(stream);
  GetLine().WriteChunk(stream);
  Chunks::WritePackedUInteger(stream, m_curves.size());
  for (const Curve& curve : m_curves) {
    if constexpr (std::is_same_v<States, StatesCornerNonCorner>)
      RorodIdev::WriteChunk(curve, stream, true);
    else
      RorodIdev::WriteChunk(curve, stream);
  }
}

template <class States>
std::uint32_t CPathBaseT<States>::ReadFillLineAndCurves(IArchiverStream& stream, std::uint64_t chunkEnd) {
  MarkChanged();
  const std::uint32_t fillStatus = GetFill().ReadChunk(stream);
  if (Chunks::IsReadError(fillStatus)) return fillStatus;
  const std::uint32_t lineStatus = GetLine().ReadChunk(stream);
  if (Chunks::IsReadError(lineStatus)) return lineStatus;

  std::uint64_t count = 0;
  // Every curve record takes at least one byte.
  if (!Chunks::TryReadPackedUInteger(stream, count) || count > Chunks::BytesLeft(stream, chunkEnd))
    return Chunks::kStatusBadRecord;
  m_curves.resize(static_cast<std::size_t>(count));
  for (std::size_t i = 0; i < m_curves.size(); ++i) {
    bool ok;
    if constexpr (std::is_same_v<States, StatesCornerNonCorner>)
      ok = RorodIdev::ReadChunk(m_curves[i], stream, true, chunkEnd);
    else
      ok = RorodIdev::ReadChunk(m_curves[i], stream, chunkEnd);
    if (!ok) {
      m_curves.resize(i);
      return Chunks::kStatusBadRecord;
    }
  }
  return Chunks::NotesOf(fillStatus | lineStatus);
}

template class CPathBaseT<StatesCornerNonCorner>;
template class CPathBaseT<StatesBezierPoint>;

}  // namespace KyvSoftware::RorodIdev
