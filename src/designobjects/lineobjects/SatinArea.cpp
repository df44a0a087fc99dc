/*
 * Keeps the direction lines of a filled area in step with its outline and turns both into
 * stitches. SetPoint and the methods that add or clear lines hand the outline to satinAreaImpl
 * through UpdateInternalCurveState, since lines are positions along it. Automatic lines come in
 * through an adapter that gives the generator a narrow view of the area. CreateStitches works on a
 * scaled copy of the outline, lets the stitcher fill a list of runs and joins these in order.
 */
#include "designobjects/lineobjects/SatinArea.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "designobjects/StitchManager.h"
#include "designobjects/fillobjects/FillShapePreparation.h"
#include "designobjects/satinarea/ISatinAreaDLG.h"
#include "designobjects/satinarea/SatinAreaImpl.h"
#include "designobjects/satinarea/SatinAreaStitcher.h"
#include "maths/PlanarGeometry.h"

namespace ShapeListObjects {

namespace {

// Runs further apart than this are joined by a tied hidden move.
constexpr double kLongestUntiedMove = 40.0;

// Pops the object on every exit, the early returns included; copying is deleted because a second
// copy would pop twice.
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

constexpr char kDirectionLinePrefix[] = "directionLine.";

// Reads "<digits>" at text into value and moves text past them; false without digits.
bool ReadNumber(const char*& text, long& value) {
  // Refuses the signs and leading blanks that strtol would accept. The text has already moved on
  // when the range test below fails, so a caller has to stop on false rather than try again.
  if (*text < '0' || *text > '9') return false;
  char* end = nullptr;
  value = std::strtol(text, &end, 10);
  text = end;
  return value >= 0 && value <= 0x7fffffff;
}

}  // namespace

// The satin area as the direction-line generator sees it.
class SatinAreaForDLG : public ISatinAreaDLG::ISatinArea {
 public:
  explicit SatinAreaForDLG(SSatinArea& area) : m_area(area) {}

  const MyObjPtsWithCorners* GetOutline() const override { return m_area.GetOutline(); }
  void ClearDirectionLines() override { m_area.satinAreaImpl->ClearDirectionLines(); }
  bool AddDirectionLine(const PointI& first, const PointI& second) override {
    // Goes through the area's own method, so a generated line is tested together with the others
    // and marks the object dirty; clearing, above, goes straight to the editing state.
    return m_area.AddDirectionLine(first, second);
  }
  SatinAreaDirectionLine GetDirectionLine0() const override {
    // Throws std::out_of_range when there is no line.
    return m_area.satinAreaImpl->directionLines.at(0);
  }
  void ReplaceDirectionLine0(const SatinAreaDirectionLine& line) override {
    CSatinArea_Impl& impl = *m_area.satinAreaImpl;
    impl.directionLines.assign(1, line);
    impl.RecalculateLinePos(impl.directionLines.front());
  }

 private:
  SSatinArea& m_area;
};

SSatinArea::SSatinArea() : satinAreaImpl(std::make_unique<CSatinArea_Impl>()) {}

// Defined here because the header only declares CSatinArea_Impl, and unique_ptr needs the complete
// type to delete it.
SSatinArea::~SSatinArea() = default;

const MyObjPtsWithCorners* SSatinArea::GetOutline() const {
  const MyObjShapeWithHoles* shape = GetShape();
  return shape == nullptr ? nullptr : shape->outline.get();
}

void SSatinArea::UpdateInternalCurveState() {
  const MyObjPtsWithCorners* outline = GetOutline();
  if (outline == nullptr) return;
  const PointTypeView kinds{nullptr, outline->kinds.empty() ? nullptr : outline->kinds.data()};
  // Kinds fewer than points would be read past their end.
  const std::size_t count = outline->kinds.empty() ? outline->points.size()
                                                   : std::min(outline->points.size(), outline->kinds.size());
  satinAreaImpl->MarkPixelLineAsOld(outline->points.empty() ? nullptr : outline->points.data(), kinds,
                                    static_cast<int>(count));
}

void SSatinArea::ClearDirectionLines() {
  UpdateInternalCurveState();
  satinAreaImpl->ClearDirectionLines();
}

bool SSatinArea::AddDirectionLine(const PointI& first, const PointI& second) {
  UpdateInternalCurveState();
  if (!satinAreaImpl->AddDirectionLine(first, second)) return false;
  // The object becomes dirty before the lines are tested together, so a line that is taken back
  // also leaves it dirty. One line alone is not tested.
  SetDirty(true);
  if (satinAreaImpl->directionLines.size() >= 2 && !satinAreaImpl->AreDirectionLinesOK()) {
    satinAreaImpl->RemoveLastDirectionLine();
    return false;
  }
  return true;
}

bool SSatinArea::AddDirectionLine(double first, double second) {
  UpdateInternalCurveState();
  // A position of 2.5 stands for the middle of segment 2.
  satinAreaImpl->AddDirectionLine(first, second);
  SetDirty(true);
  return true;
}

bool SSatinArea::GenerateDirectionLines() {
  SatinAreaForDLG area(*this);
  return MakeSatinAreaDLG()->GenerateDirectionLines(area);
}

void SSatinArea::GenerateArbitraryDirectionLine() {
  SatinAreaForDLG area(*this);
  MakeSatinAreaDLG()->GenerateArbitraryDirectionLine(area);
}

KyvSoftware::optional<SatinAreaDirectionLine> SSatinArea::GetDirectionLine(std::size_t i) const {
  if (i >= satinAreaImpl->directionLines.size()) return {};
  return satinAreaImpl->directionLines[i];
}

void SSatinArea::SetPoint(const char* point, const PointI* p, CurvePointType kind,
                          const EnumPointParameters& parameters) {
  if (point != nullptr && p != nullptr &&
      std::strncmp(point, kDirectionLinePrefix, sizeof kDirectionLinePrefix - 1) == 0) {
    const char* text = point + sizeof kDirectionLinePrefix - 1;
    long line = 0;
    long end = 0;
    if (!ReadNumber(text, line) || *text++ != '.' || !ReadNumber(text, end) || end > 1) return;
    if (satinAreaImpl->SetOnePoint(*p, static_cast<std::size_t>(line), static_cast<int>(end)))
      SetDirty(true);
    return;
  }
  if (SetPointAreaTypeCommon(point, p, kind, true,
                             parameters.cornerizeLastPoints ? eCornerizeLastPoints : eKeepLastPoints))
    UpdateInternalCurveState();
}

void SSatinArea::CreateStitches(ICreateStitchesContext& context) const {
  SetDirty(false);
  GetStitchBuffer()->Clear();
  ObjectScope scope(context, this);
  const MyObjShapeWithHoles* shape = GetShape();
  if (shape == nullptr || !shape->outline) return;
  const std::vector<PointI> points = shape->outline->GetScaledPoints(context.GetSx(), context.GetSy());
  if (points.empty()) return;
  const int count = static_cast<int>(points.size());
  // The indices come from the record; one outside the outline acts as 0.
  const int startIndex = GetStartIndex() >= 0 && GetStartIndex() < count ? GetStartIndex() : 0;
  CStitchManager::EnsureNeedleDown(context, points[static_cast<std::size_t>(startIndex)],
                                   eNeedleDownAlways);
  const CStitchManager::PatternInfo pattern =
      CStitchManager::PatternInfo::From(context, static_cast<std::uint32_t>(patternNumber));

  int n = count;
  // Closing points equal to the first are dropped: a square stored as 5 points is passed on as 4.
  if (count >= 3) {
    while (n > 1 && points[static_cast<std::size_t>(n - 1)] == points.front()) --n;
  }
  const std::vector<int> kinds(shape->outline->kinds.begin(), shape->outline->kinds.end());
  std::vector<SatinAreaDirectionLine> lines;
  // Asks through the virtual GetDirectionLine until it returns empty, so an override decides which
  // lines are used.
  for (std::size_t i = 0;; ++i) {
    const KyvSoftware::optional<SatinAreaDirectionLine> line = GetDirectionLine(i);
    if (!line.has_value()) break;
    lines.push_back(*line);
  }

  std::vector<std::vector<PointI>> runs;
  CSatinArea_StitchShape(runs, points.data(), kinds.empty() ? nullptr : kinds.data(), n, *this,
                         lines, pattern,
                         ShapePointsKyvCurve2Handling() ? eKyvCurveSectionsOpen : eKyvCurveToPixels);

  bool first = true;
  PointI last{0, 0};
  for (std::vector<PointI>& run : runs) {
    run.erase(std::unique(run.begin(), run.end()), run.end());
    if (run.empty()) continue;
    const PointI& f = run.front();
    // The first run has nothing before it to tie off. A gap of exactly 40 stays untied; from (0,
    // 0) to (30, 40) the distance is 50, so ties go in before and after the move.
    const bool tie = !first && KyvSoftware::Maths::DistanceBetween2Points(last, f) > kLongestUntiedMove;
    if (tie) CStitchManager::AutoTieStitch(context, nullptr);
    context.Add(KyvSoftware::Zr4::CEmbStitch(f, EmbStitchType::Normal, true, false));
    if (tie) CStitchManager::AutoTieStitch(context, nullptr);
    // Starts at f again, so that a normal stitch also lands where the hidden move ends.
    for (const PointI& p : run) context.Add(KyvSoftware::Zr4::CEmbStitch(p, EmbStitchType::Normal));
    last = run.back();
    first = false;
  }
}

}  // namespace ShapeListObjects
