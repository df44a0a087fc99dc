// The pattern fill as an object: construction, point protocol, record, key-value form,
// cloning and conversion, and the catalogue and preview functions of the pattern pickers.
// Its stitching is in FillStitch.cpp.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <tuple>

#include "designobjects/base/AdvancedEditHandles.h"
#include "designobjects/base/CreateStitchesContext.h"
#include "designobjects/base/FillTypeConversion.h"
#include "designobjects/base/KeyValueForm.h"
#include "designobjects/base/OutlineHoleEditing.h"
#include "designobjects/base/PointArchive.h"
#include "designobjects/engines/FillPatternImpl.h"
#include "designobjects/engines/GradientDistribution.h"
#include "designobjects/engines/UserFills.h"
#include "designobjects/fillobjects/FillStitch.h"
#include "fundamentals/BaseArchiver.h"
#include "graphics/SystemFills.h"
#include "maths/PlanarGeometry.h"
#include "zr4/emb/ClassicConversions.h"

namespace ShapeListObjects {

namespace {

using KyvSoftware::CBaseArchiver;

// Group names of the point protocol. SetPoint spells the first one out again with its index, so
// the two must change together.
const char* const kTilePoint = "tilePoint";
const char* const kRotationHandles = "rotationHandles";

// The sums are made in 64 bits because left + right can pass the int range for far-off points. The
// halves truncate toward zero, so a box from -3 to 0 has its centre at -1. No points give (0, 0).
PointI CentreOf(const PointI* points, int count) {
  if (points == nullptr || count <= 0) return {0, 0};
  const KyvSoftware::CommonTypes::RectI box = KyvSoftware::Maths::GetBoundingRectangle(points, count);
  return {static_cast<int>((std::int64_t{box.left} + box.right) / 2),
          static_cast<int>((std::int64_t{box.top} + box.bottom) / 2)};
}

// a mod 360 into 0..359 for a >= 0; 1..360 for a < 0.
std::int64_t NormAngle(std::int64_t a) { return a >= 0 ? a % 360 : 360 - (-a) % 360; }

ECornerizeLastPoints CornerizeOf(const EnumPointParameters& parameters) {
  return parameters.cornerizeLastPoints ? eCornerizeLastPoints : eKeepLastPoints;
}

// Text for the key-value form only; a type outside the three known ones is written as a question
// mark instead of failing.
const char* GradientTypeName(std::uint32_t type) {
  switch (type) {
    case Properties::FillDensityData2::eSingleDensity:
      return "Single Density";
    case Properties::FillDensityData2::eMultiDensity:
      return "Multidensity";
    case Properties::FillDensityData2::eMultiColour:
      return "Multicolored";
    default:
      return "?";
  }
}

// Leaves the dirty flag to the callers: SetDensityData sets it, CopyProperties does not.
void CopyDensity(Properties::FillDensityData2& to, const Properties::FillDensityData2& from) {
  if (&to != &from) to.markers = from.markers;
  to.type = from.type;
  to.baseDensity = from.baseDensity;
}

// Truncation toward zero that saturates instead of overflowing.
int TruncateToInt(float v) {
  // The negated comparison also catches NaN, for which every comparison is false; v != v then
  // picks it out and gives 0. Anything else that lands here is at or below the smallest int.
  if (!(v > -2147483648.0f)) return v != v ? 0 : INT32_MIN;
  // The bound is 2^31 because INT32_MAX has no exact float; the largest float below 2^31 still
  // fits an int, so the cast that follows is defined.
  if (v >= 2147483648.0f) return INT32_MAX;
  return static_cast<int>(v);
}

// A sample square larger than this (a metre) comes from a hint file gone wrong.
constexpr float kMaxSampleSide = 10000.0f;

}  // namespace

// The box for the tile point is taken over all the points passed, whatever their kinds. The other
// settings keep the initial values of their declarations.
SFillStitch::SFillStitch(const PointI* points, PointTypeView kinds, int count) {
  SetFillPoints(points, kinds, count);
  tileBitmapPoint = CentreOf(points, count);
}

// The density data and the shape stay as they are, and the dirty flag is not touched.
void SFillStitch::SetDefaults() {
  angle = 0;
  underlay = 1;
  compensation = 0;
  pattern = 3;
  tileBitmapPoint = {0, 0};
}

// The data may be this object's own, since GetDensityData hands it out by reference; CopyDensity
// then leaves the markers alone.
void SFillStitch::SetDensityData(const Properties::FillDensityData2& data) {
  SetDirty(true);
  CopyDensity(densityData, data);
}

// ---- Point protocol

bool SFillStitch::ModifyPointGroup(const char* group, const PointI* points, PointTypeView kinds,
                                   int count, EModifyPointGroupOperation operation) {
  return ModifyPointGroup_AreaType(*this, group, points, kinds, count, operation);
}

bool SFillStitch::DeletePointGroup(const char* group) { return DeletePointGroup_AreaType(*this, group); }

bool SFillStitch::DeletePoint(const char* point) { return DeletePoint_AreaType(*this, point); }

bool SFillStitch::InsertPoint(const char* point, PointI p, CurvePointType kind, EInsertPointMode mode,
                              bool closed) {
  return InsertPoint_AreaType(*this, point, p, kind, mode, closed);
}

// The handle turns against the fill angle: 90 shows as 270 and -90, which NormAngle makes 270,
// shows as 90.
int SFillStitch::HandleAngleFromAngle(int fillAngle) { return static_cast<int>(360 - NormAngle(fillAngle)); }

// Undoes HandleAngleFromAngle, with results in 0..359: a handle at 270 sets 90, and so does one at
// -90. Without the test for 0, a handle at 360 would set a fill angle of 360 instead of 0.
int SFillStitch::AngleFromHandleAngle(int handle) {
  const std::int64_t n = NormAngle(handle);
  return n == 0 || n == 360 ? 0 : static_cast<int>(360 - n);
}

// The handler is built afresh for each call and its two functions hold this object's pointer, so
// it must not outlive the object; both callers use it as a temporary. The functions read and write
// angle at the moment they are called, converting between the fill's angle and the handle's.
std::unique_ptr<IAdvancedEditHandlesBase> SFillStitch::MakeRotationHandles(
    const EnumPointParameters& parameters) {
  // The handle stands at the distance the view gives rotation handles.
  const float radius = parameters.lengths[3];
  return MakeRotationNodeHandler(
      *this, kRotationHandles, {radius, radius},
      [this](IAdvancedEditHandlesBase::EWhichAngle) { return HandleAngleFromAngle(angle); },
      [this](int handle, IAdvancedEditHandlesBase::EWhichAngle) { angle = AngleFromHandleAngle(handle); },
      1, tileBitmapPoint);
}

void SFillStitch::EnumPointData(EnumPointCallback callback, const char* group,
                                const EnumPointParameters& parameters) {
  // A null and an empty group name both ask for every group; from here on null stands for both.
  const char* name = group != nullptr && *group != '\0' ? group : nullptr;
  EnumPointDataAreaTypeCommon(callback, name, parameters, eCurveClosed, CornerizeOf(parameters), true);
  if (name == nullptr || std::strcmp(name, kTilePoint) == 0) {
    // The callback works on a copy. Only when it returns true does the point go back into the
    // object and mark it dirty, so a callback that just reads changes nothing.
    PointI tile = tileBitmapPoint;
    EnumData data;
    data.points = &tile;
    data.count = 1;
    data.type = EnumData::eSeparatePoints;
    data.flags = EnumData::kStartEndIndex;
    if (callback(kTilePoint, data, this)) {
      tileBitmapPoint = tile;
      SetDirty(true);
    }
  }
  // Made after the tile point's callback, because that may have moved the point the handles are
  // placed around.
  MakeRotationHandles(parameters)->EnumPointData(callback, name);
}

void SFillStitch::SetPoint(const char* point, const PointI* p, CurvePointType kind,
                           const EnumPointParameters& parameters) {
  SetPointAreaTypeCommon(point, p, kind, true, CornerizeOf(parameters));
  // Compares the first 11 characters only, the length of the name with its index, so any text
  // after them is ignored. A null p leaves the tile point as it was.
  if (point != nullptr && p != nullptr && std::strncmp(point, "tilePoint.0", 11) == 0) {
    tileBitmapPoint = *p;
    SetDirty(true);
  }
  // Built after the tile point is stored, so the handles see its new position.
  MakeRotationHandles(parameters)->SetPoint(point, p);
}

std::vector<std::pair<int, std::string>> SFillStitch::ExposedPoints() const {
  return {{7, "outline"}, {8, "hole"}, {1, "startEndIndex"}, {0, kTilePoint}, {0, kRotationHandles}};
}

// ---- Class operations

std::unique_ptr<MyObject> SFillStitch::Create() const { return std::make_unique<SFillStitch>(); }

// A null source, or one of another kind, leaves this object unchanged. A new setting must be added
// here too, because Clone takes its settings through this method.
void SFillStitch::CopyProperties(const MyObject* source) {
  if (source == nullptr || source->ObjectName() != eFillStitch) return;
  const auto* other = dynamic_cast<const SFillStitch*>(source);
  if (other == nullptr) return;
  angle = other->angle;
  underlay = other->underlay;
  compensation = other->compensation;
  pattern = other->pattern;
  CopyDensity(densityData, other->densityData);
}

std::unique_ptr<MyObject> SFillStitch::ConvertObject(unsigned targetType, unsigned) const {
  if (targetType == static_cast<unsigned>(eFillStitch)) return nullptr;
  return ConvertBetweenFillTypes(targetType, *GetShape(), true, *this);
}

std::unique_ptr<MyObject> SFillStitch::Clone() const {
  const MyObjShapeWithHoles& shape = *GetShape();
  std::unique_ptr<SFillStitch> copy;
  if (shape.outline) {
    // Comes before the raw pointers are taken: the constructor gets a single count for both
    // arrays, so there must be a kind for each point.
    shape.outline->CheckKinds();
    copy = std::make_unique<SFillStitch>(shape.outline->points.data(),
                                         PointTypeView{nullptr, shape.outline->kinds.data()},
                                         static_cast<int>(shape.outline->points.size()));
  } else {
    // Without an outline the copy starts empty, but the steps below still carry over holes,
    // indices and settings.
    copy = std::make_unique<SFillStitch>();
  }
  copy->CopyHoleData(&shape);
  copy->SetStartIndex(shape.startIndex, eRefuseControlPoints);
  copy->SetEndIndex(shape.endIndex, eRefuseControlPoints);
  // The constructor has put the tile point at the centre of the outline's box, and CopyProperties
  // leaves that point out, so a point the user moved would be lost without this line.
  copy->tileBitmapPoint = tileBitmapPoint;
  copy->CopyProperties(this);
  return copy;
}

// ---- Record and key-value form

KyvSoftware::optional<unsigned> SFillStitch::AdjustedWriteSchema(SerializationTuple tuple) const {
  // Only the write version, the tuple's third element, counts here. Any other version gives an
  // empty optional, which asks for no particular schema.
  switch (std::get<2>(tuple)) {
    case eWriteVersion1:
      return 4u;
    case eWriteVersion2:
      return 5u;
    default:
      return {};
  }
}

// The tuple's first element is the schema to read, its second the schema to write. Both branches
// must name the same fields in the same order and of the same width, since the record holds no
// field names.
void SFillStitch::Serialize(CBaseArchiver& archiver, SerializationTuple tuple) {
  if (archiver.IsStoring()) {
    const unsigned schema = std::get<1>(tuple);
    archiver << angle << underlay << compensation << pattern;
    WriteVarintCoordinate(archiver, tileBitmapPoint.x);
    WriteVarintCoordinate(archiver, tileBitmapPoint.y);
    GetShape()->Serialize(archiver);
    // Schema 4 stores the density data in its older form. This test and the one in the reading
    // branch must agree, or a record could not be read back.
    if (schema == 4) {
      densityData.SerializeCD(archiver);
    } else {
      densityData.SerializeEmb(archiver);
    }
    return;
  }
  const unsigned schema = std::get<0>(tuple);
  // Refused before the first field is read, so a record of an unknown schema leaves the object as
  // it was.
  if (schema < 4 || schema > 6) throw CBaseArchiver::BadSchema{};
  angle = ReadFieldChecked<std::int32_t>(archiver);
  underlay = ReadFieldChecked<std::uint32_t>(archiver);
  compensation = ReadFieldChecked<std::uint32_t>(archiver);
  pattern = ReadFieldChecked<std::uint32_t>(archiver);
  tileBitmapPoint.x = ReadVarintCoordinate(archiver);
  tileBitmapPoint.y = ReadVarintCoordinate(archiver);
  GetShape()->Serialize(archiver);
  if (schema == 4) {
    densityData.SerializeCD(archiver);
  } else {
    densityData.SerializeEmb(archiver);
  }
  // 491 was once written for the standard pattern.
  if (pattern == 491) pattern = 3;
}

void SFillStitch::WriteKeyValue(IKeyValueTreeWriter& writer) const {
  KeyValueScope scope(writer, "SFillStitch");
  writer.WriteKeyValue("angle", ToString(angle));
  writer.WriteKeyValue("compensation", ToString(compensation));
  writer.WriteKeyValue("gradientType", GradientTypeName(densityData.type));
  writer.WriteKeyValue("overallDensity", ToString(static_cast<std::int32_t>(densityData.baseDensity)));
  writer.WriteKeyValue("pattern", ToString(pattern));
  writer.WriteKeyValue("underlay", ToString(underlay));
  // The point goes through the array writer as a range of one element.
  writer.WriteKeyValue("tileBitmapPoint", PointArrayToString(&tileBitmapPoint, &tileBitmapPoint + 1));
  WriteDensityData2(writer, "densityData", densityData);
  WriteStartEndIndex(writer, *this);
  WriteSelfPointData(writer, "pointData", *this, StandardSelfPointFilter);
}

void SFillStitch::Accept(MyObjectVisitorBase& visitor) { AcceptIfVisitorOf(*this, visitor); }

void SFillStitch::AcceptConst(MyObjectVisitorBase& visitor) const { AcceptIfVisitorOf(*this, visitor); }

// ---- Catalogue functions

void SFillStitch::GetSystemFillNumbers(int* counts, int* numbers, unsigned* categoryValues,
                                       const char** categoryNames) {
  // Held until the return, because names refers to the catalogue's own list and is read up to the
  // last loop.
  KyvSoftware::ISystemFills::Lock lock;
  KyvSoftware::ISystemFills& fills = lock.get();
  const int count = fills.GetNumberFillPatterns();
  const std::vector<std::string>& names = fills.GetSystemFillsCategories();
  if (counts != nullptr) {
    counts[0] = count;
    counts[1] = static_cast<int>(names.size());
  }
  // No array size is passed in, so a caller can first ask for the counts alone and then come back
  // with arrays that hold counts[0] numbers and counts[1] categories.
  if (numbers != nullptr) {
    for (int i = 0; i < count; ++i) numbers[i] = i + 1;
  }
  // The two category arrays are filled together or not at all; giving just one of them has no
  // effect.
  if (categoryValues != nullptr && categoryNames != nullptr) {
    for (std::size_t i = 0; i < names.size(); ++i) {
      categoryNames[i] = names[i].c_str();
      categoryValues[i] = fills.GetSystemFillsCategoryValue(names[i]);
    }
  }
}

void SFillStitch::GetUserFillNumbers(int* counts, int* numbers, unsigned*, const char**) {
  KyvSoftware::IUserFills::Lock lock;
  // The 500 is the base of the user numbers, the same one that GetStitchesForFillPattern subtracts
  // to get the position in the store.
  const std::vector<std::int32_t> list = lock.get()->GetUserFillNumbers(true, 500);
  if (counts != nullptr) {
    counts[0] = static_cast<int>(list.size());
    counts[1] = 0;
  }
  // Needs room for as many numbers as counts[0] reports.
  if (numbers != nullptr) std::copy(list.begin(), list.end(), numbers);
}

void SFillStitch::GetFillsInformation(FillsInformation& system, FillsInformation& user) {
  {
    // The inner block ends this lock before the user store's lock is taken, so the two are not
    // held together here.
    KyvSoftware::ISystemFills::Lock lock;
    KyvSoftware::ISystemFills& fills = lock.get();
    const int count = fills.GetNumberFillPatterns();
    for (int i = 1; i <= count; ++i) system.fillNumbers.push_back(i);
    for (const std::string& name : fills.GetSystemFillsCategories()) {
      system.categoryNames.push_back(name);
      system.categoryValues.push_back(static_cast<std::int32_t>(fills.GetSystemFillsCategoryValue(name)));
    }
  }
  KyvSoftware::IUserFills::Lock lock;
  user.fillNumbers = lock.get()->GetUserFillNumbers(true, 500);
}

int SFillStitch::GetFriendlyPatternIndex(int offset) const {
  KyvSoftware::IUserFills::Lock lock;
  const std::vector<std::int32_t> list = lock.get()->GetUserFillNumbers(true, 500);
  // With user patterns 501, 502 and 503 and an offset of 100, pattern 502 is found at position 1
  // and gives 101, while pattern 3 is not in the list and gives 3.
  const auto found = std::find(list.begin(), list.end(), static_cast<std::int32_t>(pattern));
  if (found == list.end()) return static_cast<int>(pattern);
  return offset + static_cast<int>(found - list.begin());
}

// ---- Previews

void SFillStitch::DrawPreview(IFillStitchDraw& draw, float x, float y, float width, float height,
                              bool multiColour, int overallDensity, const float* positions,
                              const float* halfWayPositions, const CEmbThread* threads,
                              const float* densities, int count) {
  Properties::FillDensityData2Ex data;
  // The preview is one of the two gradients; a fill of a single density cannot be asked for here.
  data.type = multiColour ? Properties::FillDensityData2::eMultiColour
                          : Properties::FillDensityData2::eMultiDensity;
  data.baseDensity = overallDensity;
  // A negative count is taken as 0, and the loop then reads none of the arrays. Otherwise all four
  // arrays must hold count entries, densities included for a colour preview and threads for a
  // density preview.
  data.markers.assign(static_cast<std::size_t>(std::max(count, 0)), {});
  for (int i = 0; i < count; ++i) {
    Properties::FillDensityData2::Initialize(data.markers[static_cast<std::size_t>(i)], positions[i],
                                             densities[i], halfWayPositions[i], threads[i]);
  }
  KyvSoftware::CanFileManager::Private::CGradientDistribution distribution;
  distribution.SetDensityData(data);
  distribution.GeneratePreview(draw, x, y, width, height);
}

void SFillStitch::DrawPreview(IFillStitchDraw& draw, float x, float y, float width, float height,
                              bool multiColour, int overallDensity, const float* positions,
                              const float* halfWayPositions, const KyvSoftware::ColourData* threads,
                              const float* densities, int count) {
  std::vector<CEmbThread> converted;
  // Converted into a list that lives until the other overload returns, as that one reads the
  // threads through a plain pointer.
  for (int i = 0; i < count; ++i) converted.push_back(KyvSoftware::Zr4::ConvertColourDataToEmbThread(threads[i]));
  DrawPreview(draw, x, y, width, height, multiColour, overallDensity, positions, halfWayPositions,
              converted.data(), densities, count);
}

void SFillStitch::GetStitchesForFillPattern0(int spacing, int, int width, int height, const StitchOut& out) {
  // A spacing of 0 or less would divide by zero.
  if (spacing <= 0) return;
  // Rounds the number of gaps up, so that columns stand no further apart than the spacing. Width
  // 100 at spacing 30 gives 129 / 30 = 4 gaps and columns at 0, 25, 50, 75 and 100. The sum is
  // made in 64 bits so that it cannot overflow.
  const std::int64_t n = (std::int64_t{spacing} + width - 1) / spacing;
  // A width of 0 gives n = 0, which the loop would divide by; a negative width also ends here or
  // gives no column.
  if (n <= 0) return;
  for (std::int64_t k = 0; k <= n; ++k) {
    // Each column is worked out from k, not by adding up a step, so rounding does not build up and
    // the last column falls exactly on the width.
    const auto x = static_cast<int>(k * width / n);
    out(x, 0);
    out(x, height);
  }
}

bool SFillStitch::GetStitchesForFillPattern(int patternNumber, int density, int fillAngle, int minWidth,
                                            int minHeight, int maxWidth, int maxHeight, const StitchOut& out,
                                            bool requireBitmap) {
  // Negative numbers are taken as pattern 0, which also keeps the later cast to unsigned in range.
  const int p = std::max(patternNumber, 0);
  int w = 128, h = 128;
  // A negative scale marks that no icon hint was found; the sizing below tests for it.
  float scale = -1;
  float ox = 0, oy = 0;
  int sampleAngle = fillAngle;
  // Numbers below 20 and 495 to 500 pass both lookups by. They keep the 128 by 128 size, and
  // requireBitmap does not make them fail.
  if (p >= 20 && p <= 494) {
    KyvSoftware::ISystemFills::Lock lock;
    KyvSoftware::ISystemFills& fills = lock.get();
    // The icons are keyed by the pattern number, one above the engine's catalogue index.
    const std::unique_ptr<KyvSoftware::Graphics::BWMap> bitmap = fills.GetBitmap(p);
    if (bitmap) {
      w = static_cast<int>(bitmap->width);
      h = static_cast<int>(bitmap->height);
      const KyvSoftware::ISystemFills::IconifyResult hint = fills.LookupIconify(p, w, h);
      // A hint replaces the caller's angle as well as giving scale and offsets; without one the
      // bitmap still sets the size.
      if (hint.found) {
        scale = hint.scale;
        sampleAngle = hint.angle;
        ox = hint.xOffset;
        oy = hint.yOffset;
      }
    } else if (requireBitmap) {
      return false;
    }
  }
  if (p >= 501) {
    // The store is asked by position, so pattern 501 becomes 1. Only the size of the bitmap is
    // used, and the caller's angle stays.
    const std::unique_ptr<KyvSoftware::Graphics::BWMap> bitmap = KyvSoftware::FillPatternImpl::GetUserFillPattern(p - 500);
    if (bitmap) {
      w = static_cast<int>(bitmap->width);
      h = static_cast<int>(bitmap->height);
    } else if (requireBitmap) {
      return false;
    }
  }
  const int m = std::max(w, h);
  // One and a half times the longer side plus a margin of 10, so the pattern shows with some of
  // its repeat: 128 gives 202.
  const int size = m + m / 2 + 10;
  int W = 0, H = 0;
  // The scale is a percentage that divides: size 202 at a scale of 50 gives a side of 404.
  const float scaled = scale > 0 ? static_cast<float>(size) * 100.0f / scale : 0.0f;
  if (scale > 0 && scaled <= kMaxSampleSide) {
    W = H = static_cast<int>(scaled);
  } else {
    // The maximum is applied last and so wins over the minimum: size 202 with a minimum of 300 and
    // a maximum of 250 gives 250.
    W = std::min(std::max(size, minWidth), maxWidth);
    H = std::min(std::max(size, minHeight), maxHeight);
  }

  const PointI corners[4] = {{0, 0}, {W, 0}, {W, H}, {0, H}};
  const ECurvePointType kinds[4] = {eCornerPoint, eCornerPoint, eCornerPoint, eCornerPoint};
  SFillStitch sample(corners, PointTypeView{nullptr, kinds}, 4);
  sample.SetSingleDensity(density);
  const int densities[2] = {density, density};
  sample.SetMultiDensity(densities, 2);
  sample.pattern = static_cast<std::uint32_t>(p);
  sample.angle = sampleAngle;
  // The offsets are percentages of the sample's sides: 50 with a side of 404 gives 202. This
  // replaces the centre that the constructor chose, so without a hint the tile point is the corner
  // (0, 0).
  sample.tileBitmapPoint = {TruncateToInt(ox * static_cast<float>(W) / 100.0f),
                            TruncateToInt(oy * static_cast<float>(H) / 100.0f)};
  const std::unique_ptr<ICreateStitchesContext> context = ICreateStitchesContext::MakeDefault(1.0, 1.0, {});
  sample.CreateStitches(*context);
  LockedStitchBuffer buffer = sample.GetStitchBuffer();
  // The first call, with no array, only gives the number of stitches; the second fills the list
  // made to that size.
  std::vector<CEmbStitch> stitches(buffer->GetStitches(nullptr, UINT32_MAX));
  buffer->GetStitches(stitches.data(), static_cast<std::uint32_t>(stitches.size()));
  for (const CEmbStitch& stitch : stitches) {
    // Stitches of other types are left out. The buffer is still held while out runs.
    if (stitch.type == KyvSoftware::Zr4::EmbStitchType::Normal) out(stitch.position.x, stitch.position.y);
  }
  // Also reached when the sample gave no stitches, so true does not promise that out was called.
  return true;
}

}  // namespace ShapeListObjects
