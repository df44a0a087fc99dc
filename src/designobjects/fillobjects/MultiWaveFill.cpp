/*
 * Holds a fill's settings, its outline with holes and its guide lines, copies and archives them,
 * and turns them into stitches through CWaveFill. CreateStitches empties the stitch buffer,
 * registers the object with the context and calls StitchShapeImpl, which puts the needle down,
 * lets SetUpWaveFill load the engine and then runs its motif pass or its plain one. Settings,
 * shape and guide lines travel separately: CopyProperties carries settings alone, so Clone and the
 * reading half of Serialize move the other two themselves. The settings are archived in a fixed
 * order without names, so writer and reader must change together.
 */
#include "designobjects/fillobjects/MultiWaveFill.h"

#include <algorithm>
#include <deque>
#include <tuple>

#include "designobjects/base/CreateStitchesContext.h"
#include "designobjects/base/FillShapePreparation.h"
#include "designobjects/base/FillTypeConversion.h"
#include "designobjects/base/KeyValueForm.h"
#include "designobjects/base/PointArchive.h"
#include "designobjects/engines/StitchManager.h"
#include "designobjects/specialityfills/WaveFill.h"
#include "fundamentals/BaseArchiver.h"
#include "maths/PlanarGeometry.h"

namespace ShapeListObjects {

using KyvSoftware::CBaseArchiver;

namespace {

// Gives a bool the one-byte form that ReadBool takes back.
std::uint8_t AsByte(bool value) { return value ? 1 : 0; }

// Any non-zero byte is true.
bool ReadBool(CBaseArchiver& archiver) { return ReadFieldChecked<std::uint8_t>(archiver) != 0; }

// Index 0 passes even without an outline. Other indices must name an existing point: with five
// outline points 1 to 4 pass, while 5 and -1 fail.
bool IndexTakenBy(const MyObjShapeWithHoles& shape, std::int32_t index) {
  if (index == 0) return true;
  return shape.outline && index > 0 && static_cast<std::size_t>(index) < shape.outline->points.size();
}

}  // namespace

// The container is made here and no method of this class replaces it, so GuideLines() can
// dereference it without a test.
SMultiWaveFill::SMultiWaveFill() : m_guideLines(std::make_unique<Private::MyObjMultiLines>()) {}

SMultiWaveFill::SMultiWaveFill(const PointI* points, PointTypeView kinds, int count)
    : SMultiWaveFill() {
  // A negative count, or a positive one without points, leaves the outline unset. A count of zero
  // goes on and sets an empty outline, which is why stitching tests both the pointer and the point
  // list.
  if (count < 0 || (count > 0 && points == nullptr)) return;
  GetShape()->SetOutline(MyObjPtsWithCorners(points, kinds, static_cast<std::size_t>(count)));
}

SMultiWaveFill::~SMultiWaveFill() = default;

std::unique_ptr<MyObject> SMultiWaveFill::Create() const { return std::make_unique<SMultiWaveFill>(); }

// Takes nothing from null, from another type or from itself. Shape, guide lines and the dirty mark
// stay as they are, so the caller decides whether the stitches are out of date.
void SMultiWaveFill::CopyProperties(const MyObject* source) {
  if (source == nullptr || source->ObjectName() != eMultiWaveFill) return;
  const auto* other = dynamic_cast<const SMultiWaveFill*>(source);
  if (other == nullptr || other == this) return;
  // Bit by bit, so the target keeps its own higher bits: flags 0x27 taking from a source with 0x10
  // become 0x30.
  for (const EFlag flag : {kMirror, kFlip, kRandomize, kRegeneratePts, kUseMotif}) {
    SetFlag(flag, other->GetFlag(flag));
  }
  density = other->density;
  stitchLength = other->stitchLength;
  fillPattern = other->fillPattern;
  smooth = other->smooth;
  motifIsSingleRun = other->motifIsSingleRun;
  motifWidth = other->motifWidth;
  motifHeight = other->motifHeight;
  motifMinimumGap = other->motifMinimumGap;
  motifFitToLine = other->motifFitToLine;
  motifPatternNumber = other->motifPatternNumber;
  motifReverse = other->motifReverse;
  motifMirror = other->motifMirror;
  motifKerning = other->motifKerning;
  motifStitchLength = other->motifStitchLength;
}

std::unique_ptr<MyObject> SMultiWaveFill::ConvertObject(unsigned targetType, unsigned) const {
  if (targetType == eMultiWaveFill) return nullptr;
  // Guide lines are not part of GetShape() and reach the converter only through the object passed
  // last.
  return ConvertBetweenFillTypes(targetType, *GetShape(), true, *this);
}

// The steps depend on each other: the outline comes first, because the start and end indices are
// judged against the copied one. Flag bits above kUseMotif are not carried over, since
// CopyProperties moves only the named ones.
std::unique_ptr<MyObject> SMultiWaveFill::Clone() const {
  const MyObjShapeWithHoles* shape = GetShape();
  std::unique_ptr<SMultiWaveFill> copy;
  if (shape != nullptr && shape->outline) {
    const MyObjPtsWithCorners& outline = *shape->outline;
    // The view below is a bare pointer and the constructor learns only the number of points, so
    // the kinds are checked against the line beforehand.
    outline.CheckKinds();
    PointTypeView kinds;
    kinds.curveKinds = outline.kinds.data();
    copy = std::make_unique<SMultiWaveFill>(outline.points.data(), kinds,
                                            static_cast<int>(outline.points.size()));
  } else {
    copy = std::make_unique<SMultiWaveFill>();
  }
  if (shape != nullptr) {
    copy->CopyHoleData(shape);
    MyObjShapeWithHoles& copied = *copy->GetShape();
    // An index outside the copied outline is dropped, and the copy keeps the one it was created
    // with.
    if (IndexTakenBy(copied, shape->startIndex)) copied.startIndex = shape->startIndex;
    if (IndexTakenBy(copied, shape->endIndex)) copied.endIndex = shape->endIndex;
  }
  copy->CopyProperties(this);
  m_guideLines->CopyTo(*copy->m_guideLines);
  return copy;
}

KyvSoftware::optional<unsigned> SMultiWaveFill::AdjustedWriteSchema(SerializationTuple tuple) const {
  return WriteSchemaFor(eMultiWaveFill, std::get<2>(tuple));
}

void SMultiWaveFill::Serialize(CBaseArchiver& archiver, SerializationTuple tuple) {
  if (archiver.IsStoring()) {
    // Lines that would fail halfway are found before anything goes out.
    for (const MyObjPtsWithCorners* line : GetShape()->OutlineAndHoles()) line->CheckKinds();
    for (const MyObjPtsWithCorners& line : m_guideLines->lines) line.CheckKinds();
    // This order is the record layout. The reader below takes the same fields in the same order
    // and widths, so a field added or moved here must be matched there.
    archiver << flags << static_cast<std::uint32_t>(smooth) << density << stitchLength
             << fillPattern << AsByte(motifIsSingleRun) << motifWidth << motifHeight
             << motifMinimumGap << AsByte(motifMirror) << AsByte(motifFitToLine)
             << static_cast<std::uint32_t>(motifPatternNumber) << AsByte(motifReverse)
             << AsByte(motifKerning) << motifStitchLength;
    GetShape()->Serialize(archiver);
    m_guideLines->Serialize(archiver, 0);
    return;
  }
  // Schemas 0 and 1 have one layout, so after this test the number no longer matters.
  if (std::get<0>(tuple) >= 2) throw CBaseArchiver::BadSchema{};
  // Read into a copy, so that a body that ends early changes nothing.
  SMultiWaveFill read;
  read.flags = ReadFieldChecked<std::uint32_t>(archiver);
  // Only the upper end is limited: a stored 250 becomes 100, a negative value stays as it is.
  read.smooth = std::min(ReadFieldChecked<std::int32_t>(archiver), kMostSmoothingPasses);
  read.density = ReadFieldChecked<std::uint32_t>(archiver);
  read.stitchLength = ReadFieldChecked<std::uint32_t>(archiver);
  read.fillPattern = ReadFieldChecked<std::uint32_t>(archiver);
  read.motifIsSingleRun = ReadBool(archiver);
  read.motifWidth = ReadFieldChecked<std::uint32_t>(archiver);
  read.motifHeight = ReadFieldChecked<std::uint32_t>(archiver);
  read.motifMinimumGap = ReadFieldChecked<std::int32_t>(archiver);
  read.motifMirror = ReadBool(archiver);
  read.motifFitToLine = ReadBool(archiver);
  read.motifPatternNumber = ReadFieldChecked<std::int32_t>(archiver);
  read.motifReverse = ReadBool(archiver);
  read.motifKerning = ReadBool(archiver);
  read.motifStitchLength = ReadFieldChecked<std::uint32_t>(archiver);
  // Shape and guide lines also go into locals, so that the last read comes before the first
  // assignment to this object.
  MyObjShapeWithHoles shape;
  shape.Serialize(archiver);
  Private::MyObjMultiLines lines;
  lines.Serialize(archiver, 0);

  // Assigned whole because CopyProperties passes on just the five named bits; this way the higher
  // bits survive reading and writing again.
  flags = read.flags;
  CopyProperties(&read);
  *GetShape() = std::move(shape);
  m_guideLines->lines = std::move(lines.lines);
  SetDirty(true);
}

// The settings appear in alphabetical order, with each named flag bit as an entry of its own. A
// new setting needs a line here as well as in CopyProperties and both halves of Serialize.
void SMultiWaveFill::WriteKeyValue(IKeyValueTreeWriter& writer) const {
  KeyValueScope scope(writer, "SMultiWaveFill");
  writer.WriteKeyValue("density", ToString(density));
  writer.WriteKeyValue("fillPattern", ToString(fillPattern));
  writer.WriteKeyValue("flip", ToString(GetFlag(kFlip)));
  writer.WriteKeyValue("mirror", ToString(GetFlag(kMirror)));
  writer.WriteKeyValue("motifFitToLine", ToString(motifFitToLine));
  writer.WriteKeyValue("motifHeight", ToString(motifHeight));
  writer.WriteKeyValue("motifIsSingleRun", ToString(motifIsSingleRun));
  writer.WriteKeyValue("motifKerning", ToString(motifKerning));
  writer.WriteKeyValue("motifMinimumGap", ToString(motifMinimumGap));
  writer.WriteKeyValue("motifMirror", ToString(motifMirror));
  writer.WriteKeyValue("motifPatternNumber", ToString(motifPatternNumber));
  writer.WriteKeyValue("motifReverse", ToString(motifReverse));
  writer.WriteKeyValue("motifStitchLength", ToString(motifStitchLength));
  writer.WriteKeyValue("motifWidth", ToString(motifWidth));
  writer.WriteKeyValue("randomize", ToString(GetFlag(kRandomize)));
  writer.WriteKeyValue("regeneratePts", ToString(GetFlag(kRegeneratePts)));
  writer.WriteKeyValue("smooth", ToString(smooth));
  writer.WriteKeyValue("stitchLength", ToString(stitchLength));
  writer.WriteKeyValue("useMotif", ToString(GetFlag(kUseMotif)));
  WriteStartEndIndex(writer, *this);
  WriteSelfPointData(writer, "pointData", *this, StandardSelfPointFilter);
}

namespace {

// Keeps an object registered with the context for the length of a scope. The destructor pops it
// even when stitching throws, and copying is barred because a second copy would pop twice. The
// context must outlive it.
class CurrentObject {
 public:
  CurrentObject(ICreateStitchesContext& context, const MyObject* object) : m_context(context) {
    context.PushCurrentObject(object);
  }
  ~CurrentObject() { m_context.PopCurrentObject(); }
  CurrentObject(const CurrentObject&) = delete;
  CurrentObject& operator=(const CurrentObject&) = delete;

 private:
  ICreateStitchesContext& m_context;
};

// Relies on the Bezier kinds being numbered consecutively from eBezierControl to eBezierSymmetric.
bool IsBezierKind(ECurvePointType kind) {
  return kind >= eBezierControl && kind <= eBezierSymmetric;
}

// A Bezier line closes on its first anchor, whose in-control is the second-to-last point
// and whose out-control the second; a line without kinds is never closed.
bool IsClosedGuideLine(const MyObjPtsWithCorners& line) {
  const std::vector<PointI>& p = line.points;
  if (!line.kinds.empty() && IsBezierKind(line.kinds.front())) {
    return p.size() >= 6 && p[p.size() - 2] == p[1];
  }
  // Reading the ends needs at least one point; SetUpWaveFill drops lines with fewer than two
  // before it asks.
  return !line.kinds.empty() && p.back() == p.front();
}

// An index outside the list becomes 0: of five points, 4 stays 4, while 5 and -1 give 0. An empty
// list gives 0 too, so the caller must rule that out before indexing.
std::int32_t IndexIn(std::int32_t index, std::size_t count) {
  return index >= 0 && static_cast<std::size_t>(index) < count ? index : 0;
}

}  // namespace

void SMultiWaveFill::MakeDefaultGuideLine(std::vector<PointI>& points, std::vector<int>& kinds) {
  // The points span x 65 to 195 and y 100 to 380, so their middle is (130, 240), which is also the
  // fifth point. The kinds below pair with them one to one.
  points = {{160, 100}, {190, 140}, {195, 170}, {180, 200}, {130, 240},
            {80, 280},  {65, 310},  {70, 340},  {100, 380}};
  kinds = {1, 0, 0, 0, 1, 0, 0, 0, 1};
}

void SMultiWaveFill::CreateStitches(ICreateStitchesContext& context) const {
  SetDirty(false);
  // Emptied before anything else can return, so an object without an outline ends up with no
  // stitches instead of its old ones.
  GetStitchBuffer()->Clear();
  const CurrentObject current(context, this);
  StitchShapeImpl(context);
}

void SMultiWaveFill::StitchShapeImpl(ICreateStitchesContext& context) const {
  const MyObjShapeWithHoles* shape = GetShape();
  if (shape == nullptr || !shape->outline || shape->outline->points.empty()) return;
  const std::vector<PointI> outline =
      shape->outline->GetScaledPoints(context.GetSx(), context.GetSy());
  CStitchManager::EnsureNeedleDown(
      context, outline[static_cast<std::size_t>(IndexIn(shape->startIndex, outline.size()))],
      eNeedleDownAlways);
  KyvSoftware::CWaveFill engine;
  MotifParameters::MotifLineParams params;
  // params is filled only when the answer is true, hence its use in this branch alone.
  if (SetUpWaveFill(context, engine, params)) {
    engine.MakeMotifStitches(context, params);
  } else {
    engine.MakeStitches(context);
  }
}

bool SMultiWaveFill::SetUpWaveFill(ICreateStitchesContext& context, KyvSoftware::CWaveFill& engine,
                                   MotifParameters::MotifLineParams& params) const {
  const double sx = context.GetSx(), sy = context.GetSy();
  std::deque<std::vector<PointI>> lines;
  std::deque<std::vector<int>> lineKinds;
  for (const MyObjPtsWithCorners& line : GuideLines().lines) {
    // The size test must stand first, because IsClosedGuideLine reads the first and last point.
    if (line.points.size() < 2 || IsClosedGuideLine(line)) continue;
    std::vector<PointI> scaled = line.GetScaledPoints(sx, sy);
    // Tested again after scaling: a small scale can bring two close ends onto one point. This also
    // drops lines without kinds whose ends meet, which the test above lets through.
    if (scaled.size() < 2 || scaled.front() == scaled.back()) continue;
    // Lines and kinds are paired by position, so both lists grow together and only after the last
    // test.
    lines.push_back(std::move(scaled));
    lineKinds.emplace_back(line.kinds.begin(), line.kinds.end());
  }

  std::vector<PointI> points;
  std::vector<std::int32_t> kinds, sizes;
  const MyObjShapeWithHoles* shape = GetShape();
  // Must precede the default guide line, which is centred on these scaled points.
  if (shape != nullptr) PrepareScaledShapeInfo(points, kinds, sizes, sx, sy, *shape);

  if (lines.empty()) {
    std::vector<PointI> line;
    std::vector<int> defaultKinds;
    MakeDefaultGuideLine(line, defaultKinds);
    const auto centreOf = [](const std::vector<PointI>& p) {
      const KyvSoftware::CommonTypes::RectI r =
          KyvSoftware::Maths::GetBoundingRectangle(p.data(), static_cast<int>(p.size()));
      // Summed in 64 bits, as two large 32-bit edges could overflow. For the default line x gives
      // (65 + 195) / 2 = 130.
      return PointI{static_cast<std::int32_t>((std::int64_t{r.left} + r.right) / 2),
                    static_cast<std::int32_t>((std::int64_t{r.top} + r.bottom) / 2)};
    };
    // The default line is moved but not scaled. With the shape's centre at (500, 600) the shift is
    // (370, 360), and the first point (160, 100) lands on (530, 460).
    const PointI to = centreOf(points), from = centreOf(line);
    const std::int64_t dx = std::int64_t{to.x} - from.x, dy = std::int64_t{to.y} - from.y;
    for (PointI& p : line) {
      p = {static_cast<std::int32_t>(p.x + dx), static_cast<std::int32_t>(p.y + dy)};
    }
    lines.push_back(std::move(line));
    lineKinds.push_back(std::move(defaultKinds));
  }

  const std::int32_t startIndex = shape != nullptr ? shape->startIndex : 0;
  const std::int32_t endIndex = shape != nullptr ? shape->endIndex : 0;
  engine.SetShapePoints(points, kinds, sizes, startIndex, endIndex, true,
                        ShapePointsKyvCurve2Handling());
  engine.SetGuideLines(lines, lineKinds);

  engine.mirror = GetFlag(kMirror);
  engine.flip = GetFlag(kFlip);
  engine.randomize = GetFlag(kRandomize);
  engine.regeneratePts = GetFlag(kRegeneratePts);
  // Limited here too, because smooth is a public field that can be set without passing through
  // Serialize.
  engine.smooth = std::min(smooth, kMostSmoothingPasses);
  engine.density = static_cast<double>(density);
  engine.stitchLength = static_cast<int>(stitchLength);
  engine.fillPatternNumber = static_cast<int>(fillPattern);
  if (!GetFlag(kUseMotif)) return false;

  // Replaces the spacing set above so that neighbouring rows leave room for the figures: the
  // defaults give 20 + 80 = 100 units, or 10 mm. Adding in double keeps two large unsigned values
  // from wrapping.
  engine.density = static_cast<double>(density) + motifHeight;
  params.motifId = static_cast<std::uint32_t>(motifPatternNumber);
  params.motifWidth = motifWidth;
  params.motifHeight = motifHeight;
  params.reverse = motifReverse;
  params.mirror = motifMirror;
  params.minimumGap = static_cast<std::uint32_t>(motifMinimumGap);
  params.fitToLine = motifFitToLine;
  params.stitchType = motifIsSingleRun ? MotifParameters::MotifLineParams::eSingleRun
                                       : MotifParameters::MotifLineParams::eTripleRun;
  params.stitchLength = stitchLength;
  params.kerning = motifKerning;
  return true;
}

void SMultiWaveFill::Accept(MyObjectVisitorBase& visitor) { AcceptIfVisitorOf(*this, visitor); }

void SMultiWaveFill::AcceptConst(MyObjectVisitorBase& visitor) const {
  AcceptIfVisitorOf(*this, visitor);
}

}  // namespace ShapeListObjects
