/*
 * Stores, moves, measures and splits bead elements. The chunk class turns the parameters into the
 * fields of a "bead" chunk and back, in one fixed order. Bounds and splitting both walk the beads
 * through PerformOpForEachBead, so they agree on where the beads of a row lie.
 */
#include "zr4/emb/EmbBeadParam.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "maths/Angles.h"
#include "maths/Rounding.h"
#include "zr4/emb/BeadPlacement.h"
#include "zr4/emb/IOConversion.h"
#include "zr4/io/Zr4Chunk.h"

namespace KyvSoftware::Zr4::RecreationParams {

namespace {

using libZr4::IStreamArchiver;
using StitchCreation::Beads::PerformOpForEachBead;
using StitchCreation::Beads::PlacementAndAngle;

constexpr double kPi = Maths::kPiTenDigits;

// Toward zero, saturating at the int range; NaN gives INT_MIN as a cast would.
int TruncSaturated(double v) {
  // The negated comparison is also true for NaN. Both range tests must come before the cast, which
  // is undefined for a value that int cannot hold.
  if (!(v >= static_cast<double>(INT_MIN))) return INT_MIN;
  if (v > static_cast<double>(INT_MAX)) return INT_MAX;
  return static_cast<int>(v);
}

// Ties CEmbBeadParam to its tag and version. m_record, from the base, is the parameter object
// being written or filled.
class BeadParam final
    : public libZr4::Zr4ChunkOf<BeadParam, CEmbBeadParam, libZr4::RecreationParameters> {
 public:
  static constexpr char kTag[] = "bead";
  static constexpr int kVersion = 0;
  static constexpr bool kMandatory = false;

  // A version other than 0 is refused before any field of the record is touched.
  bool Serialize(IStreamArchiver& a, int version) override {
    if (a.IsStoring()) {
      Write(a);
      return true;
    }
    if (version != kVersion) return false;
    return ReadV0(a);
  }

 private:
  // The order of these writes is the format, and ReadV0 takes the fields back in the same order.
  // Type 0 carries a point, type 1 a list of points, and other types neither, so both sides must
  // branch on the type alike.
  void Write(IStreamArchiver& a) const {
    const CEmbBeadParam& p = m_record;
    libZr4::WriteRecordChunk(a, IOConversion::ConvertThread(p.thread));
    a.Wui32(libZr4::CheckedCount<std::uint32_t>(p.elements.size()));
    for (const BeadsElement& e : p.elements) {
      a.Wui8(e.type);
      if (e.type == 0) a.WPointF({e.point.x, e.point.y});
      if (e.type == 1) {
        a.Wui32(libZr4::CheckedCount<std::uint32_t>(e.points.size()));
        for (const auto& [point, corner] : e.points) a.WPointF(point).Wui8(corner);
      }
      a.Wstr(e.beadUuid).Wui16(e.size).Wui16(e.spacing).WRgb(e.colour).Wui16(e.angle);
      a.Wbool(e.followPath ? 1 : 0);
    }
  }

  bool ReadV0(IStreamArchiver& a) {
    CEmbBeadParam& p = m_record;
    p.elements.clear();
    libZr4::Thread thread;
    p.thread = libZr4::ReadRecordChunk(a, thread) ? IOConversion::ConvertThread(thread)
                                                  : MakeSoldierBlue();
    std::uint32_t count = 0;
    a.Rui32Ex("BeadElementCount", count);
    // Grown element by element: a count from the data must not size memory beyond the
    // data. Every element takes bytes, so a count the data cannot hold ends in kZr4BadData.
    for (std::uint32_t i = 0; i < count; ++i) {
      BeadsElement e;
      a.Rui8Ex("ElemType", e.type);
      if (e.type == 0) {
        libZr4::Zr4PointF point;
        a.RPointFEx("PtIndividual", point);
        e.point = {point.x, point.y};
      }
      if (e.type == 1) {
        std::uint32_t pairs = 0;
        a.Rui32Ex("PointCornerCount", pairs);
        // As with the elements, pairs are appended one by one and nothing is reserved from the
        // count.
        for (std::uint32_t j = 0; j < pairs; ++j) {
          std::pair<libZr4::Zr4PointF, std::uint8_t> pair;
          a.RPointFEx("  pt", pair.first).Rui8Ex("  corner", pair.second);
          e.points.push_back(pair);
        }
      }
      std::uint8_t followPath = 0;
      a.Rstr(e.beadUuid).Rui16(e.size).Rui16(e.spacing).RRgb(e.colour).Rui16(e.angle);
      a.Rbool(followPath);
      e.followPath = followPath != 0;
      p.elements.push_back(std::move(e));
    }
    return true;
  }
};

}  // namespace

void BeadsElement::Transform(const Maths::AffineTransform& t) {
  // A row that follows its path gets its beads' direction from the curve, which turns with the
  // points mapped below; adding the rotation here would count it twice.
  if (type == 0 || !followPath) {
    double degrees = Maths::RotationInDegrees(t) + angle / 10.0;
    // The unsigned field cannot hold a negative angle. A rotation of -90 with angle 300 gives -90
    // + 30 = -60, then 300 degrees, stored as 3000.
    if (degrees < 0) degrees += 360.0;
    angle = static_cast<std::uint16_t>(Maths::RoundHalfAwayFromZero(degrees * 10.0));
  }
  // Positions are mapped whatever the type, while size and spacing keep their values even when the
  // transform scales.
  point = Maths::TransformPoint(t, point);
  for (auto& entry : points) {  // corner flags stay
    const CommonTypes::PointF q =
        Maths::TransformPoint(t, CommonTypes::PointF{entry.first.x, entry.first.y});
    entry.first = libZr4::Zr4PointF{q.x, q.y};
  }
}

std::unique_ptr<libZr4::RecreationParameters> CEmbBeadParam::Clone() const {
  return std::make_unique<CEmbBeadParam>(*this);
}

void CEmbBeadParam::UpdateBounds(CommonTypes::RectI& bounds) const {
  for (const BeadsElement& e : elements) {
    const double h = e.size * 0.5;
    const double radians = e.angle / 10.0 * kPi / 180.0;
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    // Every bead's square turns by the element's angle, also in a row whose beads have
    // angles of their own.
    PerformOpForEachBead(e, [&](const PlacementAndAngle& bead, unsigned, unsigned) {
      static constexpr double kCorners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
      for (const auto& corner : kCorners) {
        // Each corner is turned about the bead's centre and then moved to its position. With size
        // 100 and angle 450, corner (50, 50) of a bead at the origin lands near (0, 70.7), which
        // counts as y = 70.
        const double u = corner[0] * h;
        const double v = corner[1] * h;
        const int x = TruncSaturated(c * u - s * v + bead.position.x);
        const int y = TruncSaturated(s * u + c * v + bead.position.y);
        bounds.left = std::min(bounds.left, x);
        bounds.top = std::min(bounds.top, y);
        bounds.right = std::max(bounds.right, x);
        bounds.bottom = std::max(bounds.bottom, y);
      }
    });
  }
}

void CEmbBeadParam::Transform(const Maths::AffineTransform& t) {
  for (auto& element : elements) element.Transform(t);
}

// The singles are collected apart because the walk still reads the elements they replace. Each
// bead of a row starts as a copy of the row, so it keeps the uuid, colour and spacing; type,
// point, size and angle are then its own.
void CEmbBeadParam::ConvertToSingleBeads() {
  std::vector<BeadsElement> singles;
  singles.reserve(elements.size());
  for (const BeadsElement& e : elements) {
    if (e.type == 0) {
      singles.push_back(e);
    } else if (e.type == 1) {
      PerformOpForEachBead(e, [&](const PlacementAndAngle& bead, unsigned, unsigned) {
        BeadsElement single = e;
        single.type = 0;
        single.point = bead.position;
        single.size = static_cast<std::uint16_t>(bead.size);
        // A row's angle that is not reduced may not fit 16 bits as tenths; a turn less
        // gives the same bead.
        std::int64_t tenths = static_cast<std::int64_t>(bead.angle) * 10;
        // A C++ remainder keeps the dividend's sign, hence the added turn: -300 gives 3300 and
        // 70000 gives 1600. Values that fit stay as they are, even above 3600.
        if (tenths < 0 || tenths > 65535) tenths = ((tenths % 3600) + 3600) % 3600;
        single.angle = static_cast<std::uint16_t>(tenths);
        singles.push_back(std::move(single));
      });
    }
  }
  elements = std::move(singles);
}

void CEmbBeadParam::Register() { libZr4::RegisterChunk<BeadParam>(); }

}  // namespace KyvSoftware::Zr4::RecreationParams
