/*
 * Generates stitches for two satins laid across a column of rungs, and stores, copies and converts
 * their settings. A rung has two points, or six with Bezier handles, the first half on one side
 * and the second half on the other. For the continuous satin, CreateStitches scales the points,
 * widens the rungs, switches thread where needed, sews the optional underlays, then the column,
 * and returns to the earlier thread. GetShrinkLines supplies the underlays with inset side lines.
 * Both generators clear the dirty flag and the stitch buffer before anything can end them early.
 */
#include "designobjects/lineobjects/ContinuousSatin.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "designobjects/base/ColumnSides.h"
#include "designobjects/base/CreateStitchesContext.h"
#include "designobjects/base/KeyValueForm.h"
#include "designobjects/base/PointArchive.h"
#include "designobjects/engines/CurveRep.h"
#include "designobjects/engines/StitchManager.h"
#include "designobjects/satinarea/SatinArea.h"
#include "maths/KyvCurveFlattening.h"
#include "zr4/emb/EmbStitch.h"
#include "zr4/emb/EmbThread.h"

namespace ShapeListObjects {

using KyvSoftware::CBaseArchiver;
using KyvSoftware::Zr4::CEmbStitch;
using KyvSoftware::Zr4::EmbStitchType;

namespace {

constexpr double kLongestTravel = 80.0;
constexpr int kEdgewalkStitchLength = 15;
constexpr int kZigzagDensity = -40;

// A range test, so the Bezier enumerators must stay contiguous between these two ends.
bool IsBezierKind(ECurvePointType kind) { return kind >= eBezierControl && kind <= eBezierSymmetric; }

// Rounds to the nearest integer with halves going away from zero: 2.5 gives 3 and -2.5 gives -3.
// Rounding is thus symmetric, and mirrored offsets stay mirrored.
int RoundAway(double v) {
  return v > 0 ? static_cast<int>(std::trunc(v + 0.5)) : -static_cast<int>(std::trunc(0.5 - v));
}

// Pushes the object on construction and pops it on destruction, so the early returns in
// CreateStitches leave the context's stack balanced. Copying is deleted because a copy would pop
// twice.
class ObjectScope {
 public:
  ObjectScope(ICreateStitchesContext& context, const MyObject* object) : m_context(context) {
    context.PushCurrentObject(object);
  }
  ~ObjectScope() { m_context.PopCurrentObject(); }
  ObjectScope(const ObjectScope&) = delete;
  ObjectScope& operator=(const ObjectScope&) = delete;

 private:
  ICreateStitchesContext& m_context;
};

// Runs on a const object and before any point is examined, so an empty column still ends with a
// cleared buffer and no dirty flag.
void StartGeneration(const MyObject& object) {
  object.SetDirty(false);
  object.GetStitchBuffer()->Clear();
}

// The stitch engine takes kinds as an int array. The result must be kept in a local variable while
// its data pointer is in use.
std::vector<int> IntKinds(const MyObjPtsWithCorners& column) {
  return std::vector<int>(column.kinds.begin(), column.kinds.end());
}

// Both ends of every rung move apart by percent of the rung.
void WidenRungs(std::vector<PointI>& points, bool bezier, int percent) {
  const std::size_t n = points.size();
  if (!bezier) {
    // Rungs are the pairs (0,1), (2,3) and so on. With an odd count the last point has no partner
    // and stays where it is.
    for (std::size_t i = 1; i < n; i += 2) CStitchManager::WidenStitch(points[i - 1], points[i], percent);
    return;
  }
  // Here i is the last point of a six-point rung. For i = 5 the anchors are 1 and 4, with handles
  // 0 and 2 on the first side and 3 and 5 on the second.
  for (std::size_t i = 5; i < n; i += 6) {
    // Only the anchors go through WidenStitch. Their handles then take the returned offset,
    // subtracted on one side and added on the other, so that the curve's direction at each anchor
    // is kept.
    const PointI d = CStitchManager::WidenStitch(points[i - 4], points[i - 1], percent);
    for (const std::size_t k : {i - 5, i - 3}) {
      points[k].x -= d.x;
      points[k].y -= d.y;
    }
    for (const std::size_t k : {i - 2, i}) {
      points[k].x += d.x;
      points[k].y += d.y;
    }
  }
}

// Reads an unsigned 32-bit value and casts it to the field's own type. A signed density of -40 is
// stored as 4294967256 and becomes -40 again here.
template <class T>
void ReadU32(CBaseArchiver& archiver, T& field) {
  field = static_cast<T>(ReadFieldChecked<std::uint32_t>(archiver));
}

}  // namespace

// ---- Continuous satin

SContinuousSatin::SContinuousSatin() { SetDefaults(); }

void SContinuousSatin::SetDefaults() {
  compensation = 0;
  patternNumber = 0;
  flags = 0;
  // Replaced before the density is set, so that no markers or gradient of an earlier state remain.
  densityData = Properties::FillDensityData2();
  densityData.SetSingleDensity(std::array<int, 2>{4, 16});
}

// Splits the column into its two sides, flattens each to pixels, finds the pixel of every rung
// end, and then moves each pixel towards its counterpart on the other side. Both lines come back
// empty for a column without points, and a short column can also leave them empty.
void SContinuousSatin::GetShrinkLines(ICreateStitchesContext& context, std::array<std::vector<PointI>, 2>& lines,
                                      int widen, int inset, int skip) const {
  lines[0].clear();
  lines[1].clear();
  std::vector<PointI> points = columnPoints->GetScaledPoints(context.GetSx(), context.GetSy());
  const std::vector<ECurvePointType>& kinds = columnPoints->kinds;
  const std::size_t n = std::min(points.size(), kinds.size());
  if (n == 0) return;
  const bool bezier = IsBezierKind(kinds.front());
  // Widening works on the scaled local points, so the object's own column is unchanged.
  if (widen != 0) WidenRungs(points, bezier, widen);

  std::vector<PointI> sidePoints[2];
  std::vector<int> sideKinds[2];
  for (std::size_t i = 0; i < n; ++i) {
    // In a Bezier column index 7 gives 7 % 6 = 1, the first side, and index 10 gives 4, the second
    // side. In a pair column even indexes are the first side and odd ones the second.
    const int side = bezier ? (i % 6 <= 2 ? 0 : 1) : static_cast<int>(i % 2);
    sidePoints[side].push_back(points[i]);
    sideKinds[side].push_back(kinds[i]);
  }
  std::vector<PointI> pixels[2];
  std::vector<int> rungs[2];
  for (int s = 0; s < 2; ++s) {
    std::vector<PointI> controls;
    if (bezier) {
      const CCurveRep curve(sidePoints[s].data(), PointTypeView{sideKinds[s].data(), nullptr}, sidePoints[s].size(),
                            false);
      pixels[s] = curve.Polyline(true).first;
      // Within one side the anchors are at 1, 4, 7 and so on. Handles are left out because they
      // usually lie off the curve and so mark no rung end on it.
      for (std::size_t i = 1; i < sidePoints[s].size(); i += 3) controls.push_back(sidePoints[s][i]);
    } else {
      pixels[s] = KyvSoftware::Maths::KyvCurveToPixels(sidePoints[s].data(), sideKinds[s].data(),
                                                       static_cast<int>(sidePoints[s].size()), nullptr);
      // Without handles every side point is itself a rung end.
      controls = sidePoints[s];
    }
    rungs[s].assign(controls.size(), 0);
    // Fills rungs with the pixel index of each rung end. The spans between neighbouring indexes
    // are what the loop below walks through.
    CStitchManager::GenerateIndices(pixels[s].data(), static_cast<int>(pixels[s].size()), controls.data(),
                                    static_cast<int>(controls.size()), rungs[s].data());
  }
  // Taking the smaller count ignores a rung end that has no partner on the other side.
  const std::size_t rungCount = std::min(rungs[0].size(), rungs[1].size());
  for (int a = 0; a < 2; ++a) {
    const int o = 1 - a;
    std::vector<PointI> moved;
    for (std::size_t i = 1; i < rungCount; ++i) {
      const int from = rungs[a][i - 1];
      const int to = rungs[a][i];
      for (int k = from, j = 0; k < to; ++k, ++j) {
        // The two sides of a span can have different pixel counts, so the position is scaled in
        // proportion. With a span of 10 to 30 here and 100 to 140 opposite, step 5 gives 100 + 5 *
        // 40 / 20 = 110. The divisor is above zero whenever the loop body runs.
        const int partnerIndex =
            rungs[o][i - 1] + CStitchManager::MulDiv(j, rungs[o][i] - rungs[o][i - 1], to - from);
        // Indexes outside either pixel list are skipped, so the line may have fewer points than
        // the span has pixels.
        if (k < 0 || k >= static_cast<int>(pixels[a].size()) || partnerIndex < 0 ||
            partnerIndex >= static_cast<int>(pixels[o].size()))
          continue;
        const PointI& pixel = pixels[a][static_cast<std::size_t>(k)];
        const PointI& partner = pixels[o][static_cast<std::size_t>(partnerIndex)];
        const double dx = static_cast<double>(partner.x) - pixel.x;
        const double dy = static_cast<double>(partner.y) - pixel.y;
        const double length = std::sqrt(dx * dx + dy * dy);
        // The inset is limited to half the distance, so the sides meet but do not cross. At a
        // distance of 30 an inset of 4 moves the pixel 4/30 of the way, while a huge inset gives
        // 0.5, the middle. Coinciding pixels get fraction 0, which avoids a division by zero.
        const double fraction = length == 0.0 ? 0.0 : std::min(static_cast<double>(inset), length * 0.5) / length;
        moved.push_back(PointI{pixel.x + RoundAway(dx * fraction), pixel.y + RoundAway(dy * fraction)});
      }
    }
    const int count = static_cast<int>(moved.size());
    const int lastKept = count - 1 - skip;
    // With 21 moved pixels and skip 4, lastKept is 16 and the kept indexes are 6, 9, 12, 15 and
    // 16. The last one is kept even when it is not a multiple of three, so the line reaches its
    // full length. Fewer than 2 * skip + 2 pixels leave the line empty.
    for (int j = skip + 1; j <= lastKept; ++j)
      if (j % 3 == 0 || j == lastKept) lines[static_cast<std::size_t>(a)].push_back(moved[static_cast<std::size_t>(j)]);
  }
}

// Sews one closed loop: along the first side, back along the second and on to the starting point.
// It therefore ends near the start of the column, where the next layer begins. A result of false
// means that nothing was sewn.
bool SContinuousSatin::MakeEdgewalkUnderlay(ICreateStitchesContext& context) const {
  std::array<std::vector<PointI>, 2> lines;
  // With skip 4 each side needs at least 10 moved pixels, otherwise its line is empty and the
  // underlay is dropped.
  GetShrinkLines(context, lines, 0, 4, 4);
  if (lines[0].empty() || lines[1].empty()) return false;
  std::vector<PointI> path(lines[0]);
  std::vector<int> kinds(lines[0].size(), eCurvePoint);
  // The ends of both lines are marked as corners so that curve flattening turns sharply there
  // instead of rounding the ends of the loop.
  kinds.front() = eCornerPoint;
  kinds.back() = eCornerPoint;
  const std::size_t back = path.size();
  // The second side is appended in reverse, which makes the path turn at the far end instead of
  // jumping back to the start.
  path.insert(path.end(), lines[1].rbegin(), lines[1].rend());
  kinds.resize(path.size(), eCurvePoint);
  kinds[back] = eCornerPoint;
  kinds.back() = eCornerPoint;
  path.push_back(lines[0].front());
  kinds.push_back(eCornerPoint);
  context.Add(CEmbStitch(path.front(), EmbStitchType::Normal));
  CStitchManager::RunningStitch(context, path.data(), kinds.data(), static_cast<int>(path.size()),
                                kEdgewalkStitchLength, eKyvCurveToPixels);
  return true;
}

// Sews the column once more with the fixed zigzag density and slightly narrower rungs. It returns
// false without output when the column is too short.
bool SContinuousSatin::MakeZigzagUnderlay(ICreateStitchesContext& context) const {
  std::array<std::vector<PointI>, 2> lines;
  // These lines serve only as a length test. With skip 5 the first side needs at least 12 moved
  // pixels to give a non-empty line.
  GetShrinkLines(context, lines, 0, 1048576, 5);
  if (lines[0].empty()) return false;
  std::vector<PointI> points = columnPoints->GetScaledPoints(context.GetSx(), context.GetSy());
  const std::vector<int> kinds = IntKinds(*columnPoints);
  const bool bezier = !kinds.empty() && IsBezierKind(static_cast<ECurvePointType>(kinds.front()));
  // A Bezier column starts at its first anchor, index 1, so two points must exist before it is
  // read.
  if (points.size() < (bezier ? 2u : 1u)) return false;
  // Keeps the underlay at least five percentage points narrower than the top layer and no wider
  // than the drawn column. Compensation 0 gives -5, 3 gives -2, and 5 or more gives 0. The cast to
  // signed comes first because the subtraction would wrap in unsigned arithmetic.
  const int w = std::min(static_cast<std::int32_t>(compensation) - 5, 0);
  if (w != 0) WidenRungs(points, bezier, w);
  const PointI start = points[bezier ? 1 : 0];
  CStitchManager::StitchOutPut(context, start, EmbStitchType::Normal, EmbStitchType::Normal, kLongestTravel);
  // No density data is passed, so gradients and colour markers are left to the top layer.
  CStitchManager::ContinuousColumn(context, points.data(), kinds.empty() ? nullptr : kinds.data(),
                                   static_cast<int>(points.size()), kZigzagDensity, static_cast<int>(patternNumber),
                                   {}, nullptr);
  return true;
}

void SContinuousSatin::CreateStitches(ICreateStitchesContext& context) const {
  StartGeneration(*this);
  ObjectScope scope(context, this);
  std::vector<PointI> points = columnPoints->GetScaledPoints(context.GetSx(), context.GetSy());
  if (points.empty()) return;
  const std::vector<int> kinds = IntKinds(*columnPoints);
  // Any first kind other than curve or corner selects the six-point layout here, and the first
  // kind alone decides for the whole column.
  const bool bezier = !kinds.empty() && kinds.front() != eCurvePoint && kinds.front() != eCornerPoint;
  // A Bezier column needs its first anchors.
  if (bezier && points.size() < 2) return;
  const std::size_t n = points.size();
  // Start and end are taken before widening, so the needle positions lie on the drawn column and
  // not on the compensated one. For a Bezier column of 12 points they are the anchors 1 and 10.
  const PointI start = points[bezier ? 1 : 0];
  const PointI end = points[bezier ? n - 2 : n - 1];
  if (compensation != 0) WidenRungs(points, bezier, static_cast<int>(compensation));

  // Multi-colour data without markers is treated as having no thread changes, which also makes the
  // front() call below valid.
  const bool multiColour = densityData.type == Properties::FillDensityData2::eMultiColour &&
                           !densityData.markers.empty();
  KyvSoftware::optional<CEmbThread> before;
  if (multiColour) {
    CEmbThread recent;
    if (context.GetRecentColours(1, &recent) == 1) {
      // Remembered even when no switch follows, because later markers may still change the thread.
      // If the context reports no recent colour, neither this switch nor the one back takes place.
      before = recent;
      const CEmbThread& first = densityData.markers.front().thread;
      if (!KyvSoftware::Zr4::Equal_Simple(first, recent, true))
        CStitchManager::ColourOutPut(context, first, points[bezier ? 1 : 0]);
    }
  }
  // Brings the needle to the start before an underlay. The same call is repeated after the
  // underlays, since they may have moved it away.
  if ((flags & (kZigzagUnderlay | kEdgewalkUnderlay)) != 0)
    CStitchManager::EnsureNeedleDown(context, start, eNeedleDownFirstOfObject);
  // The edge walk comes first and the zigzag goes on top of it. The results are ignored because a
  // column too short for an underlay still gets its satin.
  if ((flags & kEdgewalkUnderlay) != 0) MakeEdgewalkUnderlay(context);
  if ((flags & kZigzagUnderlay) != 0) MakeZigzagUnderlay(context);
  CStitchManager::EnsureNeedleDown(context, start, eNeedleDownFirstOfObject);

  // For a single density the data is rebuilt from baseDensity alone, so nothing else held in
  // densityData reaches the engine. The other types are passed as an unchanged copy.
  Properties::FillDensityData2 data = densityData;
  if (densityData.type == Properties::FillDensityData2::eSingleDensity) {
    data = Properties::FillDensityData2();
    data.SetSingleDensity(densityData.baseDensity);
  }
  CStitchManager::ContinuousColumn(context, points.data(), kinds.empty() ? nullptr : kinds.data(),
                                   static_cast<int>(n), densityData.baseDensity, static_cast<int>(patternNumber), {},
                                   &data);
  CStitchManager::EnsureNeedleDown(context, end, eNeedleDownOnLastStitch);

  if (multiColour && before.has_value()) {
    CEmbThread recent;
    // Switches back only if the thread now in use differs from the remembered one, so a column
    // whose last marker matches the earlier thread adds no colour change.
    if (context.GetRecentColours(1, &recent) == 1 && !KyvSoftware::Zr4::Equal_Simple(recent, *before, true)) {
      CEmbStitch last[2];
      if (context.GetRecentStitches(2, last) == 2 && last[1].type == EmbStitchType::Normal)
        CStitchManager::AutoTieStitch(context, nullptr);
      CStitchManager::ColourOutPut(context, *before);
    }
  }
}

std::unique_ptr<MyObject> SContinuousSatin::Create() const { return std::make_unique<SContinuousSatin>(); }

// Copies settings, not the column. Null or an object of another type leaves everything as it was.
void SContinuousSatin::CopyProperties(const MyObject* source) {
  if (source == nullptr || source->ObjectName() != kObjectType) return;
  const auto* other = dynamic_cast<const SContinuousSatin*>(source);
  if (other == nullptr) return;
  compensation = other->compensation;
  patternNumber = other->patternNumber;
  flags = other->flags;
  densityData = other->densityData;
}

std::unique_ptr<MyObject> SContinuousSatin::ConvertObject(unsigned targetType, unsigned subType) const {
  return ConvertBetweenSatinlikeTypes(targetType, subType, *this);
}

// CopyColumnInto brings the points and emboss lines, and CopyProperties brings the settings. A new
// setting must be added to CopyProperties or clones will lose it.
std::unique_ptr<MyObject> SContinuousSatin::Clone() const {
  auto copy = std::make_unique<SContinuousSatin>();
  CopyColumnInto(*copy);
  copy->CopyProperties(this);
  return copy;
}

KyvSoftware::optional<unsigned> SContinuousSatin::AdjustedWriteSchema(SerializationTuple tuple) const {
  if (std::get<2>(tuple) == eWriteVersion1) return 0u;
  if (std::get<2>(tuple) == eWriteVersion2) return 2u;
  return {};
}

// The column comes first, then four 32-bit fields in fixed order, then density data for schemas
// above 0. Reading must follow the same order.
void SContinuousSatin::Serialize(CBaseArchiver& archiver, SerializationTuple tuple) {
  SContinuousSatinBase::Serialize(archiver, tuple);
  if (archiver.IsStoring()) {
    archiver << static_cast<std::uint32_t>(densityData.baseDensity) << compensation << patternNumber << flags;
    if (std::get<1>(tuple) != 0) densityData.SerializeEmb(archiver);
    return;
  }
  const unsigned schema = std::get<0>(tuple);
  if (schema > 3) throw CBaseArchiver::BadSchema{};
  // From schema 1 on this value is read just to move past it, as the density data that follows
  // replaces it.
  std::int32_t density = 0;
  ReadU32(archiver, density);
  ReadU32(archiver, compensation);
  ReadU32(archiver, patternNumber);
  ReadU32(archiver, flags);
  // Schema 0 has no density data block, so the data is built from the single density, and its
  // pattern numbers are mapped to the present numbering.
  if (schema == 0) {
    densityData = Properties::FillDensityData2();
    densityData.SetSingleDensity(density);
    patternNumber = static_cast<std::uint32_t>(MapToNewPatternNumber(static_cast<int>(patternNumber)));
  } else if (schema == 1) {
    densityData.SerializeCD(archiver);
  } else {
    densityData.SerializeEmb(archiver);
  }
}

void SContinuousSatin::WriteKeyValue(IKeyValueTreeWriter& writer) const {
  KeyValueScope scope(writer, "SContinuousSatin");
  writer.WriteKeyValue("density", ToString(static_cast<std::int32_t>(densityData.baseDensity)));
  writer.WriteKeyValue("compensation", ToString(compensation));
  writer.WriteKeyValue("patternNumber", ToString(patternNumber));
  // The two known flag bits are written as separate booleans, so other bits do not appear in this
  // form.
  writer.WriteKeyValue("edgewalkUnderlay", ToString((flags & kEdgewalkUnderlay) != 0));
  writer.WriteKeyValue("zigzagUnderlay", ToString((flags & kZigzagUnderlay) != 0));
  WriteDensityData2(writer, "densityData", densityData);
  WriteSelfPointData(writer, "pointData", *this, StandardSelfPointFilter);
}

void SContinuousSatin::Accept(MyObjectVisitorBase& visitor) { AcceptIfVisitorOf(*this, visitor); }
void SContinuousSatin::AcceptConst(MyObjectVisitorBase& visitor) const { AcceptIfVisitorOf(*this, visitor); }

// Only the base density is handed over. A gradient or thread markers have no counterpart among the
// fields set here.
void SContinuousSatin::CopySettingsToSatinArea(SSatinArea& area) const {
  area.density = densityData.baseDensity;
  area.compensation = static_cast<std::int32_t>(compensation);
  area.patternNumber = static_cast<std::int32_t>(patternNumber);
  area.zigZagUnderlay = (flags & kZigzagUnderlay) != 0;
  area.edgeWalkUnderlay = (flags & kEdgewalkUnderlay) != 0;
}

// Reports 0 for other density types even if markers are present. The getter and setter below use
// this count as their limit, so they refuse those markers too.
unsigned SContinuousSatin::GetInternalThreadCount() const {
  if (densityData.type != Properties::FillDensityData2::eMultiColour) return 0;
  return static_cast<unsigned>(densityData.markers.size());
}

KyvSoftware::optional<CEmbThread> SContinuousSatin::GetInternalThreadAt(unsigned index) const {
  if (index >= GetInternalThreadCount()) return {};
  return densityData.markers[index].thread;
}

bool SContinuousSatin::SetInternalThreadAt(unsigned index, const CEmbThread& thread) {
  if (index >= GetInternalThreadCount()) return false;
  densityData.markers[index].thread = thread;
  // Marks the stitches as outdated. CreateStitches clears the mark again.
  SetDirty(true);
  return true;
}

// ---- Feathered satin

void SFeatheredSatin::CreateStitches(ICreateStitchesContext& context) const {
  StartGeneration(*this);
  ObjectScope scope(context, this);
  const std::vector<PointI> points = columnPoints->GetScaledPoints(context.GetSx(), context.GetSy());
  if (points.empty()) return;
  const std::vector<int> kinds = IntKinds(*columnPoints);
  // With kinds present the shorter list sets the count, so neither array is read past its end.
  // Without kinds all points count.
  const int count = static_cast<int>(kinds.empty() ? points.size() : std::min(points.size(), kinds.size()));
  const ColumnSides sides =
      ExtractColumnSides(points.data(), PointTypeView{kinds.empty() ? nullptr : kinds.data(), nullptr},
                         static_cast<std::size_t>(count), true);
  // The stitching opens at the first point of the first side and closes below at the last point of
  // the second side.
  if (!std::get<0>(sides).empty())
    CStitchManager::EnsureNeedleDown(context, std::get<0>(sides).front().first, eNeedleDownAlways);
  // Sides beyond the last setting act as that one.
  const int side = static_cast<int>(std::min<std::uint32_t>(featherSide, 2));
  CStitchManager::FeatherContinuous(context, points.data(), kinds.empty() ? nullptr : kinds.data(), count,
                                    static_cast<int>(density), static_cast<int>(stitchLength), side);
  if (!std::get<1>(sides).empty())
    CStitchManager::StitchOutPut(context, std::get<1>(sides).back().first, EmbStitchType::Normal,
                                 EmbStitchType::Normal, kLongestTravel);
}

std::unique_ptr<MyObject> SFeatheredSatin::Create() const { return std::make_unique<SFeatheredSatin>(); }

void SFeatheredSatin::CopyProperties(const MyObject* source) {
  if (source == nullptr || source->ObjectName() != kObjectType) return;
  const auto* other = dynamic_cast<const SFeatheredSatin*>(source);
  if (other == nullptr) return;
  featherSide = other->featherSide;
  stitchLength = other->stitchLength;
  density = other->density;
}

std::unique_ptr<MyObject> SFeatheredSatin::ConvertObject(unsigned targetType, unsigned subType) const {
  return ConvertBetweenSatinlikeTypes(targetType, subType, *this);
}

// The column is copied first, then the three feather settings through CopyProperties.
std::unique_ptr<MyObject> SFeatheredSatin::Clone() const {
  auto copy = std::make_unique<SFeatheredSatin>();
  CopyColumnInto(*copy);
  copy->CopyProperties(this);
  return copy;
}

KyvSoftware::optional<unsigned> SFeatheredSatin::AdjustedWriteSchema(SerializationTuple tuple) const {
  if (std::get<2>(tuple) == eWriteVersion2) return 0u;
  return {};
}

void SFeatheredSatin::Serialize(CBaseArchiver& archiver, SerializationTuple tuple) {
  SContinuousSatinBase::Serialize(archiver, tuple);
  if (archiver.IsStoring()) {
    archiver << featherSide << stitchLength << density;
    return;
  }
  // Both accepted schemas are read in the same way. The base class has already read the column
  // when a higher one is rejected.
  if (std::get<0>(tuple) > 1) throw CBaseArchiver::BadSchema{};
  ReadU32(archiver, featherSide);
  ReadU32(archiver, stitchLength);
  ReadU32(archiver, density);
}

void SFeatheredSatin::WriteKeyValue(IKeyValueTreeWriter& writer) const {
  KeyValueScope scope(writer, "SFeatheredSatin");
  writer.WriteKeyValue("density", ToString(density));
  writer.WriteKeyValue("featherSide", ToString(featherSide));
  writer.WriteKeyValue("stitchLength", ToString(stitchLength));
  WriteSelfPointData(writer, "pointData", *this, StandardSelfPointFilter);
}

void SFeatheredSatin::Accept(MyObjectVisitorBase& visitor) { AcceptIfVisitorOf(*this, visitor); }
void SFeatheredSatin::AcceptConst(MyObjectVisitorBase& visitor) const { AcceptIfVisitorOf(*this, visitor); }

// Density is the one setting transferred; feather side and stitch length stay behind.
void SFeatheredSatin::CopySettingsToSatinArea(SSatinArea& area) const {
  area.density = static_cast<std::int32_t>(density);
}

}  // namespace ShapeListObjects
