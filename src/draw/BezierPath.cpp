/*
 * Stores poly-Bezier sub-paths as points with corner states, reads and writes them as a chunk, and
 * cuts them into line and cubic sections. BreakupCurve passes the work to a free function that
 * walks along the points, gathering each run up to its corner. Straight pieces wait in a pending
 * polyline, which is written out before a cubic and at the end, so the sections keep their order
 * along the curve.
 */
#include "draw/BezierPath.h"

#include "draw/ChunkIO.h"
#include "draw/io/NodeChunks.h"
#include "draw/io/PathChunkReader.h"

namespace KyvSoftware::RorodIdev {

using CommonTypes::PointF;
using CommonTypes::PointI;

namespace {

constexpr Chunks::PathChunkLayout kLayout{Chunks::kChunkBezierPath, 0, 1, true, false};

// One section for each neighbouring pair; an empty or single-point polyline adds none.
void FlushPolyline(std::vector<PointF>& pending, BrokenUpCurve& sections) {
  for (std::size_t j = 0; j + 1 < pending.size(); ++j)
    sections.push_back({{pending[j], pending[j + 1]}, PathCurveType::Line});
  pending.clear();
}

}  // namespace

void CBezierPath::WriteChunk(IArchiverStream& stream) const {
  Chunks::WriteCornerCurvePathWithoutFlags(*this, {Chunks::kChunkBezierPath, 1}, stream);
}

std::uint32_t CBezierPath::ReadChunk(IArchiverStream& stream, INodeReadInspector* inspector) {
  return Chunks::ReadPathChunk(*this, stream, inspector, kLayout);
}

std::unique_ptr<CNode> CBezierPath::Clone() const {
  auto copy = MakeForCopy([] { return MakeBezierPath(); });
  copy->CopyFrom(*this);
  copy->SetFill(GetFill());
  copy->SetLine(GetLine());
  copy->TakeCurvesOf(*this);
  return copy;
}

BrokenUpCurve CBezierPath::BreakupCurve(const Curve& curve) const { return SplitUpCornerNonCornerCurve(curve); }

void CBezierPath::AddSplitUpCurve(const std::vector<PointF>& points, const std::vector<StatesCornerNonCorner>& states) {
  Curve& curve = NewCurve();
  curve.m_points = points;
  curve.m_states = states;
}

void CBezierPath::AddSplitUpCurve(const std::vector<PointI>& points, const std::vector<StatesCornerNonCorner>& states) {
  std::vector<PointF> converted(points.size());
  for (std::size_t i = 0; i < points.size(); ++i)
    converted[i] = {static_cast<float>(points[i].x), static_cast<float>(points[i].y)};
  AddSplitUpCurve(converted, states);
}

std::unique_ptr<CBezierPath> MakeBezierPath() { return std::make_unique<CBezierPath>(); }

BrokenUpCurve SplitUpCornerNonCornerCurve(const CCurve<StatesCornerNonCorner>& curve) {
  const auto& points = curve.m_points;
  const auto& states = curve.m_states;
  const std::size_t n = points.size();
  BrokenUpCurve sections;
  if (n == 0) return sections;

  std::vector<PointF> pending{points[0]};
  std::vector<PointF> run;
  std::size_t i = 0;  // index in the run
  std::size_t pos = 0;
  const std::size_t last = n - 1;
  for (;;) {
    // The buffer only grows and may still hold points of a longer earlier run, so nothing past
    // index i may be read.
    if (run.size() <= i) run.resize(i + 1);
    run[i] = points[pos];
    const bool corner = pos >= states.size() || states[pos] == StatesCornerNonCorner::Corner;
    std::size_t next = i + 1;
    if (i > 0 && (pos == last || corner)) {
      if (i == 1) {
        pending.push_back(run[1]);
      } else if (i == 2) {
        pending.push_back(run[1]);
        pending.push_back(run[2]);
      } else {
        FlushPolyline(pending, sections);
        // Neighbouring cubics share an end point: a run of seven points gives 0 to 3 and 3 to 6.
        for (std::size_t off = 0; off + 2 < i; off += 3)
          sections.push_back({{run[off], run[off + 1], run[off + 2], run[off + 3]}, PathCurveType::Cubic});
        pending.assign(1, run[i]);
      }
      next = 0;
      // The increment below cancels this step, so the same point is read again as run[0]; a last
      // corner is thus visited twice, the second time only to flush. It cannot go below zero, as i
      // > 0 means that pos is at least 1.
      if (corner) --pos;  // the corner also starts the next run
    }
    if (pos == last) {
      FlushPolyline(pending, sections);
      break;
    }
    i = next;
    ++pos;
  }
  return sections;
}

}  // namespace KyvSoftware::RorodIdev
