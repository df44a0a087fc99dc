/*
 * Turns a column of points into sewn bars and the straight runs that link them. CreateStitches has
 * a local engine place bars and travel points on a scaled copy of the column, then sews the two in
 * alternation; each bar goes through MakeSatinColumnBar, which lays the chosen underlays before
 * the satin that covers them. The bar helpers share one rule: for a direction (dx, dy), the
 * sideways offset of size w is (-dy, dx) * w / length, and its negation gives the other side. A
 * new setting has to be added to SetDefaults, CopyProperties, Serialize and WriteKeyValue alike.
 */
#include "designobjects/lineobjects/RichelieuBarsObject.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

#include "designobjects/base/CreateStitchesContext.h"
#include "designobjects/base/KeyValueForm.h"
#include "designobjects/base/PointArchive.h"
#include "designobjects/engines/CurveRep.h"
#include "designobjects/engines/RichelieuBars.h"
#include "designobjects/engines/StitchManager.h"
#include "designobjects/satinarea/SatinArea.h"
#include "maths/Rounding.h"
#include "zr4/emb/EmbStitch.h"

namespace ShapeListObjects {

using KyvSoftware::CBaseArchiver;
using KyvSoftware::Zr4::CEmbStitch;
using KyvSoftware::Zr4::EmbStitchType;

namespace {

constexpr double kRunLimit = 80.0;
constexpr double kEdgeWalkLimit = 15.0;
constexpr int kTravelStitchLength = 20;
constexpr int kZigzagWidth = 6;
// Below this width a bar has no room for parallel double-zigzag runs.
constexpr int kParallelRunsWidth = 15;
// Double-zigzag and linking runs place a point about every this many units.
constexpr double kZigzagStep = 20.0;

void Run(ICreateStitchesContext& context, const PointI& from, const PointI& to, double limit = kRunLimit) {
  CStitchManager::StitchOutPut(context, from, to, EmbStitchType::Normal, EmbStitchType::Normal, limit);
}

void EndStitch(ICreateStitchesContext& context, const PointI& at) {
  context.Add(CEmbStitch(at, EmbStitchType::Normal));
}

// The bar's direction d = end - start and its length.
struct BarAxis {
  // Held as 64-bit so that the difference of two far-apart int coordinates cannot overflow.
  long long dx;
  long long dy;
  double len;
};

BarAxis AxisOf(const PointI& s, const PointI& e) {
  const long long dx = static_cast<long long>(e.x) - s.x;
  const long long dy = static_cast<long long>(e.y) - s.y;
  return {dx, dy, std::hypot(static_cast<double>(dx), static_cast<double>(dy))};
}

int Trunc(double v) { return static_cast<int>(std::trunc(v)); }

PointI Offset(const PointI& p, long long x, long long y) {
  return {static_cast<int>(p.x + x), static_cast<int>(p.y + y)};
}

// Point k of n equal steps from s to e, each coordinate divided truncating toward zero.
PointI Step(const PointI& s, const PointI& e, long long k, long long n) {
  // Multiplying before dividing puts step 0 on s and step n exactly on e: from 0 to 50 in three
  // steps gives 0, 16, 33 and 50.
  return {static_cast<int>(s.x + k * (static_cast<long long>(e.x) - s.x) / n),
          static_cast<int>(s.y + k * (static_cast<long long>(e.y) - s.y) / n)};
}

bool ReadFlagByte(CBaseArchiver& archiver) { return ReadFieldChecked<std::uint8_t>(archiver) != 0; }

}  // namespace

void SRichelieuBars::SetDefaults() {
  satinWidth = 20;
  satinDensity = 4;
  type = eBarsBySpacing;
  minGapSize = 60;
  barCount = 6;
  includeFirstLastBar = false;
  edgeWalkUnderlay = true;
  additionalDZRUnderlay = true;
  withLinkStitchUnderlay = true;
}

// ---- Bars

void SRichelieuBars::MakeEdgeWalkUnderlayForColumnBar(ICreateStitchesContext& context, PointI s, PointI e,
                                                      int width) const {
  // At width 10 the sides of the walk lie (10 - 8) / 2 = 1 unit from the centre line; a narrower
  // bar would bring them together or swap them. The length test below does the same for the ends,
  // which move in by 4 each.
  if (width < 10 || s == e) return;
  const BarAxis a = AxisOf(s, e);
  if (a.len <= 8) return;
  using KyvSoftware::Maths::RoundHalfAwayFromZero;
  const int inX = RoundHalfAwayFromZero(4.0 * static_cast<double>(a.dx) / a.len);
  const int inY = RoundHalfAwayFromZero(4.0 * static_cast<double>(a.dy) / a.len);
  const PointI S{s.x + inX, s.y + inY};
  const PointI E{e.x - inX, e.y - inY};
  const double d = (width - 8) * 0.5;
  // For a bar from (0, 0) to (100, 0) of width 20, d is 6, g is 0 and h is 6, which gives the
  // corners (4, 6), (96, 6), (96, -6) and (4, -6).
  const int g = Trunc(static_cast<double>(a.dy) * d / a.len);
  const int h = Trunc(static_cast<double>(a.dx) * d / a.len);
  const PointI p0 = Offset(S, -g, h);
  const PointI p1 = Offset(E, -g, h);
  const PointI p2 = Offset(E, g, -h);
  const PointI p3 = Offset(S, g, -h);
  const PointI path[] = {s, p0, p1, p2, p3, s};
  for (std::size_t i = 0; i + 1 < std::size(path); ++i) Run(context, path[i], path[i + 1], kEdgeWalkLimit);
}

void SRichelieuBars::MakeDoulbeZZRForColumnBar(ICreateStitchesContext& context, PointI s, PointI e,
                                               int width) const {
  if (s == e) return;
  const BarAxis a = AxisOf(s, e);
  if (a.len <= kZigzagStep) {
    Run(context, s, e);
    Run(context, e, s);
    return;
  }
  // The length is above 20 here, so n is at least 2; a length of 50 gives 3 steps.
  const long long n = static_cast<long long>(std::ceil(a.len / kZigzagStep));
  std::vector<PointI> p;
  for (long long i = 0; i <= n; ++i) p.push_back(Step(s, e, i, n));
  // The outward run has to be sewn before the loop below moves the same points sideways.
  for (std::size_t i = 0; i + 1 < p.size(); ++i) Run(context, p[i], p[i + 1]);
  const int u = Trunc(static_cast<double>(a.dy) * (width * 0.5) / a.len);
  const int v = Trunc(width * 0.5 * static_cast<double>(a.dx) / a.len);
  // Only interior points move, odd ones to one side and even ones to the other, so the way back
  // still starts on e and ends on s.
  for (long long i = 1; i < n; ++i) {
    PointI& q = p[static_cast<std::size_t>(i)];
    q = i % 2 == 1 ? Offset(q, u, -v) : Offset(q, -u, v);
  }
  for (std::size_t i = p.size() - 1; i > 0; --i) Run(context, p[i], p[i - 1]);
}

void SRichelieuBars::MakeDZRwithLinkingStitch(ICreateStitchesContext& context, PointI s, PointI e, int width,
                                              int zigzagWidth) const {
  const BarAxis a = AxisOf(s, e);
  // This test also catches s equal to e, which keeps the divisions by the length below from
  // dividing by zero.
  if (a.len <= kZigzagStep) {
    Run(context, s, e);
    Run(context, e, s);
    return;
  }
  const long long n = static_cast<long long>(std::ceil(a.len / kZigzagStep));
  // Half of two thirds of the bar's width, with the whole link at least 6 wide: width 20 gives 13
  // and h = 6.5, cut to 6 on a horizontal bar.
  const double h = static_cast<double>(std::max((2LL * width) / 3, 6LL)) * 0.5;
  const int u = Trunc(h * static_cast<double>(a.dy) / a.len);
  const int v = Trunc(h * static_cast<double>(a.dx) / a.len);
  auto f = [&](long long k) { return Step(s, e, k, n); };

  std::vector<PointI> list{s, Offset(s, -u, v), Offset(f(1), -u, v)};
  // Counts half steps, so the way out uses centre-line points midway between the steps of the way
  // back. With n = 4 these are 3/8 and 5/8 of the length; with n = 2 there are none.
  for (long long c = 3; c <= 2 * n - 3; c += 2) list.push_back(Step(s, e, c, 2 * n));
  const PointI far = f(n - 1);
  // Parity decides on which side the turn at e ends, so that the first zigzag point after it falls
  // on the opposite side. For n = 5 the turn ends on the (-u, v) side and k = 3 goes to the (r,
  // -q) side.
  if (n % 2 == 1) {
    list.insert(list.end(), {Offset(far, u, -v), Offset(e, u, -v), Offset(e, -u, v), Offset(far, -u, v)});
  } else {
    list.insert(list.end(), {Offset(far, -u, v), Offset(e, -u, v), Offset(e, u, -v), Offset(far, u, -v)});
  }
  const int r = Trunc(static_cast<double>(a.dy) * (zigzagWidth * 0.5) / a.len);
  const int q = Trunc(zigzagWidth * 0.5 * static_cast<double>(a.dx) / a.len);
  for (long long k = n - 2; k >= 2; --k) list.push_back(k % 2 == 1 ? Offset(f(k), r, -q) : Offset(f(k), -r, q));
  list.insert(list.end(), {Offset(f(1), u, -v), Offset(s, u, -v), s});

  // With n = 2 the near and far offsets both sit on step 1 and coincide, so equal neighbours are
  // dropped before sewing.
  list.erase(std::unique(list.begin(), list.end()), list.end());
  for (std::size_t i = 0; i + 1 < list.size(); ++i) Run(context, list[i], list[i + 1]);
}

void SRichelieuBars::MakeSatinColumnBar(ICreateStitchesContext& context, PointI s, PointI e, int width,
                                        int density) const {
  if (s == e) return;
  if (edgeWalkUnderlay) MakeEdgeWalkUnderlayForColumnBar(context, s, e, width);
  const BarAxis axis = AxisOf(s, e);
  if (width >= kParallelRunsWidth && additionalDZRUnderlay) {
    // Distance from the centre line to the outermost runs. Their zigzag reaches 3 further, so
    // their edge lies at width / 2 - 4, the same 4 units inside the satin as the edge walk.
    const double a = (width - 14) * 0.5;
    const int b = Trunc(a * static_cast<double>(axis.dy) / axis.len);
    const int c = Trunc(a * static_cast<double>(axis.dx) / axis.len);
    const PointI p1 = Offset(s, -b, c), p2 = Offset(e, -b, c);
    const PointI q1 = Offset(s, b, -c), q2 = Offset(e, b, -c);
    // One more parallel run for every 5 units of width: 15 gives 1, 20 gives 2, 25 gives 3, and
    // from 60 on it stays at 10.
    const int m = std::min((width - 10) / 5, 10);
    if (m == 1) {
      MakeDoulbeZZRForColumnBar(context, s, e, kZigzagWidth);
    } else if (m % 2 == 0) {
      // An even count has no run on the centre line, so the runs are spread from one edge line to
      // the other. On a horizontal bar of width 30, m is 4 and c is 8, and the runs lie at 8, 3,
      // -2 and -8.
      PointI previous = s;
      for (long long i = 0; i < m; ++i) {
        const long long ox = i * 2 * b / (m - 1);
        const long long oy = i * 2 * c / (m - 1);
        const PointI r0 = Offset(p1, ox, -oy);
        const PointI r1 = Offset(p2, ox, -oy);
        Run(context, previous, r0);
        MakeDoulbeZZRForColumnBar(context, r0, r1, kZigzagWidth);
        previous = r0;
      }
      Run(context, previous, s);
    } else {
      // Runs from one edge line in to the centre line, then from the other edge line.
      const long long half = (m - 1) / 2;
      // Each side gives half runs and the centre line one more, m in total: a horizontal bar of
      // width 35 has runs at 10, 5, 0, -10 and -5.
      const std::pair<PointI, PointI> edges[2] = {{p1, p2}, {q1, q2}};
      for (int side = 0; side < 2; ++side) {
        const auto& [edgeStart, edgeEnd] = edges[side];
        PointI previous = s;
        for (long long i = 0; i < half; ++i) {
          const PointI r0 = Step(edgeStart, s, i, half);
          const PointI r1 = Step(edgeEnd, e, i, half);
          Run(context, previous, r0);
          MakeDoulbeZZRForColumnBar(context, r0, r1, kZigzagWidth);
          previous = r0;
        }
        if (side == 0) MakeDoulbeZZRForColumnBar(context, s, e, kZigzagWidth);
      }
    }
  }
  if (withLinkStitchUnderlay) MakeDZRwithLinkingStitch(context, s, e, width, kZigzagWidth);

  const double h = width * 0.5;
  const int b = Trunc(h * static_cast<double>(axis.dy) / axis.len);
  const int c = Trunc(h * static_cast<double>(axis.dx) / axis.len);
  // The start pair comes first, then the end pair. The run after the satin leads from the last
  // corner to the middle of the bar's end.
  const PointI corners[4] = {Offset(s, b, -c), Offset(s, -b, c), Offset(e, b, -c), Offset(e, -b, c)};
  CStitchManager::ColumnStitch(context, corners, density, 0);
  Run(context, corners[3], e);
}

// The dirty flag and the buffer are cleared ahead of the early returns, so an empty column ends up
// not dirty and without stitches.
void SRichelieuBars::CreateStitches(ICreateStitchesContext& context) const {
  SetDirty(false);
  GetStitchBuffer()->Clear();
  context.PushCurrentObject(this);
  // Takes the object off the context on every way out, the early returns included.
  struct Pop {
    ICreateStitchesContext& context;
    ~Pop() { context.PopCurrentObject(); }
  } pop{context};

  const std::vector<PointI> points = columnPoints->GetScaledPoints(context.GetSx(), context.GetSy());
  if (points.empty()) return;
  const std::vector<int> kinds(columnPoints->kinds.begin(), columnPoints->kinds.end());
  const bool pairs = kinds.empty() || kinds.front() == eCurvePoint || kinds.front() == eCornerPoint;
  // A Bezier column of one point has no anchor to end on.
  if (!pairs && points.size() < 2) return;
  const PointI lastAnchor = points[pairs ? points.size() - 1 : points.size() - 2];

  KyvSoftware::CRichelieuBars engine;
  // Limits the conversion to points that have a kind, so neither array is read past its end.
  // Without a conversion the engine gets the points as they are.
  const int count = static_cast<int>(kinds.empty() ? points.size() : std::min(points.size(), kinds.size()));
  if (auto converted = KyvBezierColumnPtsToKyvCurveColumnPts(points.data(), kinds.empty() ? nullptr : kinds.data(),
                                                             static_cast<std::size_t>(count))) {
    engine.columnPoints = std::move(converted->first);
    engine.columnKinds = std::move(converted->second);
  } else {
    engine.columnPoints = points;
    engine.columnKinds = kinds;
  }
  engine.includeFirstLastBar = includeFirstLastBar;
  engine.travelStitchLength = kTravelStitchLength;
  std::vector<PointI> bars;
  std::vector<PointI> travel;
  std::vector<int> counts;
  // The argument's type picks the overload: a double is a gap, an int is a bar count. The casts
  // are needed because an unsigned value would fit both equally well.
  if (type == eBarsBySpacing) {
    engine.GetRichelieuBars(static_cast<double>(minGapSize), bars, travel, counts);
  } else if (type == eBarsByCount) {
    engine.GetRichelieuBars(static_cast<int>(barCount), bars, travel, counts);
  }
  const std::size_t barTotal = bars.size() / 2;
  if (barTotal == 0) {
    EndStitch(context, points.back());
    return;
  }

  const int width = static_cast<int>(satinWidth);
  const int density = static_cast<int>(satinDensity);
  std::size_t made = 0;
  auto bar = [&](std::size_t i) { return std::pair{bars[2 * i], bars[2 * i + 1]}; };
  if (includeFirstLastBar) {
    CStitchManager::EnsureNeedleDown(context, bars[0], eNeedleDownAlways);
    MakeSatinColumnBar(context, bars[0], bars[1], width, density);
    made = 1;
  } else if (!travel.empty()) {
    CStitchManager::EnsureNeedleDown(context, travel.front(), eNeedleDownAlways);
  }
  // The travel runs, each after the bar it follows; counts that overrun the points end it.
  std::size_t at = 0;
  for (std::size_t r = 0; r < counts.size(); ++r) {
    if (counts[r] < 0 || at + static_cast<std::size_t>(counts[r]) > travel.size()) break;
    // Run 0 has no bar sewn here before it; each later run follows one. With counts 3 and 2 the
    // loop sews travel points 0 to 2, a bar, then points 3 and 4, leaving out a stitch from 2 to
    // 3.
    if (r > 0) {
      if (made >= barTotal) break;
      const auto [start, end] = bar(made);
      MakeSatinColumnBar(context, start, end, width, density);
      ++made;
    }
    const std::size_t runEnd = at + static_cast<std::size_t>(counts[r]);
    for (std::size_t i = at; i + 1 < runEnd; ++i) Run(context, travel[i], travel[i + 1]);
    at = runEnd;
  }
  // A bar still left after the last travel run is sewn here. After an odd number of bars it is
  // first walked to its end and then sewn backwards, so the satin finishes at its start point.
  if (includeFirstLastBar) {
    if (made < barTotal) {
      const auto [start, end] = bar(made);
      if (made % 2 == 1) {
        Run(context, start, end);
        MakeSatinColumnBar(context, end, start, width, density);
      } else {
        MakeSatinColumnBar(context, start, end, width, density);
      }
    }
  } else if (made % 2 == 0) {
    CStitchManager::StitchOutPut(context, lastAnchor, EmbStitchType::Normal, EmbStitchType::Normal, kRunLimit);
  }
  EndStitch(context, lastAnchor);
}

// ---- Class operations

std::unique_ptr<MyObject> SRichelieuBars::Create() const { return std::make_unique<SRichelieuBars>(); }

// Takes over the settings alone; the points stay as they are. A null source or one of another type
// changes nothing.
void SRichelieuBars::CopyProperties(const MyObject* source) {
  if (source == nullptr || source->ObjectName() != kObjectType) return;
  const auto* other = dynamic_cast<const SRichelieuBars*>(source);
  if (other == nullptr) return;
  satinWidth = other->satinWidth;
  satinDensity = other->satinDensity;
  type = other->type;
  minGapSize = other->minGapSize;
  barCount = other->barCount;
  includeFirstLastBar = other->includeFirstLastBar;
  edgeWalkUnderlay = other->edgeWalkUnderlay;
  additionalDZRUnderlay = other->additionalDZRUnderlay;
  withLinkStitchUnderlay = other->withLinkStitchUnderlay;
}

std::unique_ptr<MyObject> SRichelieuBars::ConvertObject(unsigned targetType, unsigned subType) const {
  return ConvertBetweenSatinlikeTypes(targetType, subType, *this);
}

std::unique_ptr<MyObject> SRichelieuBars::Clone() const {
  auto copy = std::make_unique<SRichelieuBars>();
  CopyColumnInto(*copy);
  copy->CopyProperties(this);
  return copy;
}

KyvSoftware::optional<unsigned> SRichelieuBars::AdjustedWriteSchema(SerializationTuple tuple) const {
  if (std::get<2>(tuple) == eWriteVersion2) return 0u;
  return {};
}

void SRichelieuBars::Serialize(CBaseArchiver& archiver, SerializationTuple tuple) {
  SContinuousSatinBase::Serialize(archiver, tuple);
  if (archiver.IsStoring()) {
    // The order of these fields is the stored layout, and the reads below must follow it. Each
    // flag is stored as one byte.
    archiver << satinWidth << satinDensity << type << minGapSize << barCount;
    for (const bool flag : {includeFirstLastBar, edgeWalkUnderlay, additionalDZRUnderlay, withLinkStitchUnderlay})
      archiver << static_cast<std::uint8_t>(flag);
    return;
  }
  // Schemas 0 and 1 share one layout and are read the same way; a higher number is refused before
  // any bar setting changes.
  if (std::get<0>(tuple) > 1) throw CBaseArchiver::BadSchema{};
  satinWidth = ReadFieldChecked<std::uint32_t>(archiver);
  satinDensity = ReadFieldChecked<std::uint32_t>(archiver);
  type = ReadFieldChecked<std::uint32_t>(archiver);
  minGapSize = ReadFieldChecked<std::uint32_t>(archiver);
  barCount = ReadFieldChecked<std::uint32_t>(archiver);
  includeFirstLastBar = ReadFlagByte(archiver);
  edgeWalkUnderlay = ReadFlagByte(archiver);
  additionalDZRUnderlay = ReadFlagByte(archiver);
  withLinkStitchUnderlay = ReadFlagByte(archiver);
}

void SRichelieuBars::WriteKeyValue(IKeyValueTreeWriter& writer) const {
  KeyValueScope scope(writer, "SRichelieuBars");
  writer.WriteKeyValue("satinWidth", ToString(satinWidth));
  writer.WriteKeyValue("satinDensity", ToString(satinDensity));
  writer.WriteKeyValue("type", ToString(type));
  writer.WriteKeyValue("minGapSize", ToString(minGapSize));
  writer.WriteKeyValue("barCount", ToString(barCount));
  writer.WriteKeyValue("includeFirstLastBar", ToString(includeFirstLastBar));
  writer.WriteKeyValue("edgeWalkUnderlay", ToString(edgeWalkUnderlay));
  writer.WriteKeyValue("additionalDZRUnderlay", ToString(additionalDZRUnderlay));
  writer.WriteKeyValue("withLinkStitchUnderlay", ToString(withLinkStitchUnderlay));
  WriteSelfPointData(writer, "pointData", *this, StandardSelfPointFilter);
}

void SRichelieuBars::Accept(MyObjectVisitorBase& visitor) { AcceptIfVisitorOf(*this, visitor); }
void SRichelieuBars::AcceptConst(MyObjectVisitorBase& visitor) const { AcceptIfVisitorOf(*this, visitor); }

// Of the bar settings only the satin spacing is handed over; the area's other settings keep their
// values.
void SRichelieuBars::CopySettingsToSatinArea(SSatinArea& area) const {
  area.density = static_cast<std::int32_t>(satinDensity);
}

}  // namespace ShapeListObjects
