#include "designobjects/beads/BeadStitches.h"

#include <cmath>
#include <cstdint>
#include <initializer_list>

#include "maths/Angles.h"
#include "maths/Rounding.h"
#include "zr4/emb/SubDesignAlgorithms.h"

namespace KyvSoftware::StitchCreation::Beads {

namespace {

using CommonTypes::PointI;
using Zr4::CEmbStitch;
using Zr4::EmbStitchType;
using Zr4::IEmbSubDesign;
using Zr4::StitchAlgorithms::AddNeedlePoint;
using Zr4::StitchAlgorithms::LastStitch;

// Degrees to radians as the beads have always been turned (pi taken as 3.141592654).
constexpr double kDegreesToRadians = Maths::kDegreesToRadiansTenDigitPi;

PointI Round(double x, double y) {
  return {Maths::RoundHalfAwayFromZero(x), Maths::RoundHalfAwayFromZero(y)};
}

void Needle(IEmbSubDesign& design, const PointI& point, bool visible = true) {
  AddNeedlePoint(point, design, false, visible, true);
}

// A trim at the last stitch when the group starting at start lies farther than the limit.
void TrimIfFar(IEmbSubDesign& design, const optional<unsigned>& trimDistance, const PointI& start) {
  if (!trimDistance) return;
  const optional<CEmbStitch> last = LastStitch(design);
  if (!last) return;
  const double dx = static_cast<double>(start.x) - last->position.x;
  const double dy = static_cast<double>(start.y) - last->position.y;
  if (std::sqrt(dx * dx + dy * dy) > static_cast<double>(*trimDistance))
    design.AddStitch(CEmbStitch(last->position, EmbStitchType::Trim, true, true));
}

// The state of one StitchesForBeads call.
class BeadStitcher {
 public:
  BeadStitcher(const Zr4::RecreationParams::CEmbBeadParam& params, bool linePlacement,
               const optional<unsigned>& trimDistance)
      : m_params(params), m_linePlacement(linePlacement), m_trim(trimDistance) {}

  void Element(const Zr4::RecreationParams::BeadsElement& element) {
    if (element.type == 0) {
      PerformOpForEachBead(element, [this](const PlacementAndAngle& p, unsigned, unsigned) {
        const PointI at = Round(p.position.x, p.position.y);
        WriteColourOnce(at);
        Placement(p, at);
      });
    } else if (element.type == 1) {
      PerformOpForEachBead(element, [this](const PlacementAndAngle& p, unsigned i, unsigned n) {
        RowBead(p, i, n);
      });
    }
  }

  std::unique_ptr<IEmbSubDesign> Take() { return std::move(m_design); }

 private:
  void WriteColourOnce(const PointI& at) {
    if (m_colourWritten) return;
    m_design->AddColourStitch(m_params.thread, at);
    m_colourWritten = true;
  }

  void StartGroup(const PointI& at) {
    WriteColourOnce(at);
    TrimIfFar(*m_design, m_trim, at);
  }

  void Placement(const PlacementAndAngle& p, const PointI& at) {
    if (m_linePlacement)
      MakeLinePlacementStitches(*m_design, m_trim, p);
    else
      MakeCenterPlacementStitches(*m_design, m_trim, at);
  }

  // Points at the given distances from `from` along the unit direction (dx, dy).
  void Run(const PointI& from, double dx, double dy, std::initializer_list<int> steps) {
    for (const int k : steps) Needle(*m_design, Round(from.x + k * dx, from.y + k * dy));
  }

  void RowBead(const PlacementAndAngle& p, unsigned index, unsigned count) {
    const PointI at = Round(p.position.x, p.position.y);
    if (count == 1) {
      StartGroup(at);
      Placement(p, at);
    } else {
      if (index == 0) {
        // Lead-in: a short run out along the bead and back secures the thread.
        const double a = p.angle * kDegreesToRadians;
        StartGroup(at);
        Run(at, std::cos(a), std::sin(a), {0, 4, 1, 3, 0});
      }
      Placement(p, at);
      if (index + 1 == count) {
        // Tie-off: back towards the previous bead and home again.
        const PointI previous = Round(m_previous.position.x, m_previous.position.y);
        if (previous == at) {
          Needle(*m_design, at);
        } else {
          const double dx = static_cast<double>(previous.x) - at.x;
          const double dy = static_cast<double>(previous.y) - at.y;
          const double length = std::sqrt(dx * dx + dy * dy);
          Run(at, dx / length, dy / length, {4, 1, 3, 0});
        }
      }
    }
    m_previous = p;
  }

  const Zr4::RecreationParams::CEmbBeadParam& m_params;
  const bool m_linePlacement;
  const optional<unsigned>& m_trim;
  std::unique_ptr<IEmbSubDesign> m_design = std::make_unique<Zr4::CEmbSubDesign>();
  bool m_colourWritten = false;
  PlacementAndAngle m_previous;
};

}  // namespace

void MakeCenterPlacementStitches(IEmbSubDesign& design, const optional<unsigned>& trimDistance,
                                 const PointI& centre) {
  // The centre, a vertical and a horizontal pass of 0.5 mm each way, the centre again.
  static constexpr PointI positions[6] = {{0, 0}, {0, -5}, {0, 5}, {5, 0}, {-5, 0}, {0, 0}};
  TrimIfFar(design, trimDistance, centre);
  for (int k = 0; k < 6; ++k) {
    // In doubles, so that a centre at the edge of the int range saturates.
    const PointI at = Round(static_cast<double>(centre.x) + positions[k].x,
                            static_cast<double>(centre.y) + positions[k].y);
    Needle(design, at, k != 0);
  }
}

void MakeLinePlacementStitches(IEmbSubDesign& design, const optional<unsigned>& trimDistance,
                               const PlacementAndAngle& placement) {
  const double half = placement.size * 0.5;
  const double a = static_cast<std::uint32_t>(placement.angle) * kDegreesToRadians;
  const double x = placement.position.x;
  const double y = placement.position.y;
  const PointI start = Round(x - std::cos(a) * half, y - std::sin(a) * half);
  const PointI end = Round(x + std::cos(a) * half, y + std::sin(a) * half);
  TrimIfFar(design, trimDistance, start);
  Needle(design, start);
  Needle(design, end);
}

std::unique_ptr<IEmbSubDesign> StitchesForBeads(const Zr4::RecreationParams::CEmbBeadParam& params,
                                                bool linePlacement,
                                                const optional<unsigned>& trimDistance) {
  BeadStitcher stitcher(params, linePlacement, trimDistance);
  for (const auto& element : params.elements) stitcher.Element(element);
  return stitcher.Take();
}

}  // namespace KyvSoftware::StitchCreation::Beads
