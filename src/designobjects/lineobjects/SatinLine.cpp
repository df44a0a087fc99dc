#include "designobjects/lineobjects/SatinLine.h"

#include <cmath>
#include <tuple>

#include "designobjects/base/KeyValueForm.h"
#include "designobjects/base/PointArchive.h"
#include "designobjects/engines/BorderMaker.h"
#include "designobjects/engines/CurveRep.h"
#include "designobjects/engines/StitchManager.h"
#include "designobjects/lineobjects/SinglePointObject.h"
#include "fundamentals/BaseArchiver.h"
#include "fundamentals/ThreadScratch.h"
#include "fundamentals/WorkPool.h"

namespace ShapeListObjects {

using KyvSoftware::CBaseArchiver;
using KyvSoftware::Zr4::CEmbStitch;

namespace {

// Halves away from zero, as the line points are scaled.
std::int32_t ScaleRound(double v) {
  return v > 0 ? static_cast<std::int32_t>(std::trunc(v + 0.5)) : -static_cast<std::int32_t>(std::trunc(0.5 - v));
}

// A line's column and its stitches, kept on each thread from line to line.
struct ColumnScratch {
  std::vector<PointI> column;
  static constexpr std::size_t kKeptBytes = std::size_t{1} << 17;
  std::size_t HeldBytes() const { return column.capacity() * sizeof(PointI); }
};

struct StitchScratch {
  std::vector<CEmbStitch> stitches;
  static constexpr std::size_t kKeptBytes = std::size_t{1} << 18;
  std::size_t HeldBytes() const { return stitches.capacity() * sizeof(CEmbStitch); }
};

}  // namespace

SSatinLine::SSatinLine(const PointI* source, PointTypeView kinds, int count, int widthIn, int densityIn)
    : SLineObjectT(source, kinds, count, {}) {
  width = widthIn == kDefaultMarker ? 40 : widthIn;
  density = densityIn == kDefaultMarker ? 4 : densityIn;
}

std::vector<std::pair<int, std::string>> SSatinLine::ExposedPoints() const { return {{7, sOutline}}; }

std::unique_ptr<MyObject> SSatinLine::Create() const { return std::make_unique<SSatinLine>(); }

void SSatinLine::CopyProperties(const MyObject* source) {
  if (source == nullptr || source->ObjectName() != eSatinLine) return;
  const auto* other = dynamic_cast<const SSatinLine*>(source);
  if (other == nullptr) return;
  underlay = other->underlay;
  density = other->density;
  width = other->width;
  mitreFront = other->mitreFront;
  mitreBack = other->mitreBack;
}

std::unique_ptr<MyObject> SSatinLine::ConvertObject(unsigned targetType, unsigned) const {
  return ConvertLine(targetType);
}

std::unique_ptr<MyObject> SSatinLine::Clone() const {
  points->CheckKinds();
  PointTypeView kinds;
  kinds.curveKinds = points->kinds.empty() ? nullptr : points->kinds.data();
  auto copy = std::make_unique<SSatinLine>(points->points.data(), kinds, GetCount(), width, density);
  copy->CopyProperties(this);
  return copy;
}

KyvSoftware::optional<unsigned> SSatinLine::AdjustedWriteSchema(SerializationTuple tuple) const {
  if (std::get<2>(tuple) == eWriteVersion2) return 0u;
  return {};
}

void SSatinLine::Serialize(CBaseArchiver& archiver, SerializationTuple tuple) {
  if (archiver.IsStoring()) {
    const unsigned schema = std::get<1>(tuple);
    archiver << static_cast<std::uint8_t>(underlay ? 1 : 0) << static_cast<std::uint32_t>(density)
             << static_cast<std::uint32_t>(width);
    if (schema >= 2) {
      archiver << static_cast<std::uint8_t>(mitreFront.type) << mitreFront.angle
               << static_cast<std::uint8_t>(mitreBack.type) << mitreBack.angle;
    }
    points->Serialize(archiver);
    return;
  }
  const unsigned schema = std::get<0>(tuple);
  BeginReading(schema <= 2);
  underlay = ReadFieldChecked<std::uint8_t>(archiver) != 0;
  density = static_cast<std::int32_t>(ReadFieldChecked<std::uint32_t>(archiver));
  width = static_cast<std::int32_t>(ReadFieldChecked<std::uint32_t>(archiver));
  if (schema == 2) {
    mitreFront.type = static_cast<LineEndMiterType>(ReadFieldChecked<std::uint8_t>(archiver));
    mitreFront.angle = ReadFieldChecked<std::uint32_t>(archiver);
    mitreBack.type = static_cast<LineEndMiterType>(ReadFieldChecked<std::uint8_t>(archiver));
    mitreBack.angle = ReadFieldChecked<std::uint32_t>(archiver);
  }
  points->Serialize(archiver);
}

void SSatinLine::WriteKeyValue(IKeyValueTreeWriter& writer) const {
  KeyValueScope scope(writer, "SSatinLine");
  writer.WriteKeyValue("width", ToString(static_cast<std::uint32_t>(width)));
  writer.WriteKeyValue("underlay", ToString(underlay));
  writer.WriteKeyValue("density", ToString(static_cast<std::uint32_t>(density)));
  writer.WriteKeyValue("mitreFrontAngle", ToString(mitreFront.angle));
  writer.WriteKeyValue("mitreFrontType", ToStringE(mitreFront.type));
  writer.WriteKeyValue("mitreBackAngle", ToString(mitreBack.angle));
  writer.WriteKeyValue("mitreBackType", ToStringE(mitreBack.type));
  WriteSelfPointData(writer, "pointData", *this, StandardSelfPointFilter);
}

void SSatinLine::Accept(MyObjectVisitorBase& visitor) { AcceptIfVisitorOf(*this, visitor); }

void SSatinLine::AcceptConst(MyObjectVisitorBase& visitor) const { AcceptIfVisitorOf(*this, visitor); }

PointI SSatinLine::LayColumn(const std::vector<PointI>& scaled, double sx, double sy, EKyvCurveHandling handling,
                             std::vector<PointI>& column) const {
  KyvSoftware::CBorderMaker maker;
  maker.simplify = false;
  PointTypeView kinds;
  kinds.curveKinds = points->kinds.data();
  const CCurveRep curve(scaled.data(), kinds, scaled.size(), false);
  const PointsAndInts& kyvCurve = curve.AsKyvCurve();
  maker.SetupPoints(kyvCurve.first.empty() ? nullptr : kyvCurve.first.data(),
                    kyvCurve.second.empty() ? nullptr : kyvCurve.second.data(),
                    static_cast<int>(kyvCurve.first.size()), width, density, handling, underlay ? 1u : 0u);
  maker.MakeBorder(mitreFront, mitreBack, column);
  if (!column.empty()) {
    if (const PointI* last = GetLastPoint(nullptr)) column.push_back({ScaleRound(last->x * sx), ScaleRound(last->y * sy)});
  }
  return curve.GetTruePoint0();
}

void SSatinLine::SewColumn(ICreateStitchesContext& context, const PointI& needleDownAt,
                           const std::vector<PointI>& column) {
  CStitchManager::EnsureNeedleDown(context, needleDownAt, eNeedleDownAlways);
  if (column.empty()) return;
  const KyvSoftware::ThreadScratch<StitchScratch> scratch;
  std::vector<CEmbStitch>& stitches = scratch->stitches;
  stitches.clear();
  const PointI* previous = nullptr;
  for (const PointI& p : column) {
    if (previous != nullptr && *previous == p) continue;
    stitches.emplace_back(p, KyvSoftware::Zr4::EmbStitchType::Normal, true, true);
    previous = &p;
  }
  // Into the cache under one lock rather than one a stitch.
  context.AddStitches(stitches.data(), stitches.size());
}

void SSatinLine::StitchScaledLine(ICreateStitchesContext& context, const std::vector<PointI>& scaled) const {
  const KyvSoftware::ThreadScratch<ColumnScratch> scratch;
  std::vector<PointI>& column = scratch->column;
  const PointI needleDownAt =
      LayColumn(scaled, context.GetSx(), context.GetSy(), CurveHandlingFromAreaConnection(context), column);
  SewColumn(context, needleDownAt, column);
}

namespace {

// A column laid for one scale; the sewing into the context is left.
class ColumnPlan final : public PreparedStitches {
 public:
  double sx = 1.0;
  double sy = 1.0;
  EKyvCurveHandling handling = eKyvCurveToPixels;  // a context asking another lays afresh
  bool hasPoints = false;
  PointI needleDownAt{0, 0};
  std::vector<PointI> column;
};

}  // namespace

std::unique_ptr<PreparedStitches> SSatinLine::PrepareStitches(double sx, double sy) const {
  // On one core laying every column ahead only holds them all in memory the longer.
  if (KyvSoftware::WorkPool::Shared().Threads() < 2) return nullptr;
  // A line short of kinds fails where it is sewn, as it would unprepared.
  if (points->kinds.size() < points->points.size()) return nullptr;
  auto plan = std::make_unique<ColumnPlan>();
  plan->sx = sx;
  plan->sy = sy;
  const std::vector<PointI> scaled = points->GetScaledPoints(sx, sy);
  if (scaled.empty()) return plan;
  plan->hasPoints = true;
  plan->needleDownAt = LayColumn(scaled, sx, sy, plan->handling, plan->column);
  return plan;
}

void SSatinLine::CreateStitchesPrepared(ICreateStitchesContext& context, const PreparedStitches* prepared) const {
  const auto* plan = dynamic_cast<const ColumnPlan*>(prepared);
  // A plan for another scale or curve handling is of no use here.
  if (plan == nullptr || plan->sx != context.GetSx() || plan->sy != context.GetSy() ||
      plan->handling != CurveHandlingFromAreaConnection(context)) {
    CreateStitches(context);
    return;
  }
  CurrentObjectScope scope(context, *this);
  if (!plan->hasPoints) return;
  points->CheckKinds();
  SewColumn(context, plan->needleDownAt, plan->column);
}

}  // namespace ShapeListObjects
