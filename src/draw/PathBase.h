#pragma once
// The base of the path kinds: a node with a fill, a line and a list of sub-paths. Every
// consumer of path geometry works on the sections a kind's BreakupCurve gives.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "draw/Curve.h"
#include "draw/FillProperties.h"
#include "draw/LineProperties.h"
#include "draw/Node.h"

namespace KyvSoftware::RorodIdev {

class CPathBase : public CNode {
 public:
  bool IsPathNode() const override { return true; }

  virtual std::size_t GetCurveCount() const = 0;
  // Empty for an index not below the curve count.
  virtual BrokenUpCurve BreakupCurveAtIndex(std::size_t index) const = 0;
  // True when no curve is closed, i.e. the path has no area to fill: a curve is closed
  // when it has two or more sections and its ends lie less than 0.05 apart.
  virtual bool IsAreaAllOpenLines() const;
  // Whether the path can touch the rectangle; always true here.
  virtual bool PathOverlapsRect(const CommonTypes::RectF& rect);

  FillProperties& GetFill() {
    MarkChanged();
    return m_fill;
  }
  const FillProperties& GetFill() const { return m_fill; }
  void SetFill(const FillProperties& fill) {
    MarkChanged();
    m_fill = fill;
  }
  LineProperties& GetLine() {
    MarkChanged();
    return m_line;
  }
  const LineProperties& GetLine() const { return m_line; }
  void SetLine(const LineProperties& line) {
    MarkChanged();
    m_line = line;
  }

 protected:
  CPathBase() = default;

 private:
  FillProperties m_fill;
  LineProperties m_line;
};

template <class States>
class CPathBaseT : public CPathBase {
 public:
  using Curve = CCurve<States>;

  std::size_t GetCurveCount() const override { return m_curves.size(); }
  BrokenUpCurve BreakupCurveAtIndex(std::size_t index) const override;
  virtual BrokenUpCurve BreakupCurve(const Curve& curve) const = 0;
  // For a kind whose sections are all cubic: the four points of each section in turn, as
  // BreakupCurve gives them, without making the sections, and true. False for the other
  // kinds: their sections are to be broken up.
  virtual bool VisitCubicSections(const Curve& curve, const CubicSectionVisitor& visit) const;
  // For a kind whose sections are those of one poly cubic Bezier (the four points
  // [3k, 3k + 3] in turn, as VisitCubicSections gives them): that poly; null for the others.
  virtual std::shared_ptr<const std::vector<CommonTypes::PointF>> CubicPolyOf(const Curve& curve) const;

  std::vector<Curve>& GetCurves() {
    MarkChanged();
    MarkCurvesHandedOut();
    return m_curves;
  }
  const std::vector<Curve>& GetCurves() const { return m_curves; }

  // The tail shared by the path chunks: fill record, line record, packed curve count and
  // the curve records (corner states in packed form).
  void WriteFillLineAndCurves(IArchiverStream& stream) const;
  // Reads that tail of a chunk ending at chunkEnd. Answers a fill or line error as it
  // comes, Chunks::kStatusBadRecord when a curve count or curve record cannot fit before
  // chunkEnd or is cut short, otherwise the fill and line notes. The curve list is made
  // as long as the stored count; on a curve failure it keeps the curves read before.
  std::uint32_t ReadFillLineAndCurves(IArchiverStream& stream, std::uint64_t chunkEnd);

 protected:
  // Named "Path", default fill and line, no curves.
  CPathBaseT();
  // Writers that hand no curve out, so that the path can be known unwritten by its
  // generation alone.
  void TakeCurvesOf(const CPathBaseT& other) {
    MarkChanged();
    m_curves = other.m_curves;
  }
  Curve& NewCurve() {
    MarkChanged();
    return m_curves.emplace_back();
  }

 private:
  std::vector<Curve> m_curves;
};

extern template class CPathBaseT<StatesCornerNonCorner>;
extern template class CPathBaseT<StatesBezierPoint>;

}  // namespace KyvSoftware::RorodIdev
