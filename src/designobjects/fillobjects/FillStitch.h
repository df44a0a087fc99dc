#pragma once
// The pattern fill: an area filled with rows of stitches laid out by a repeating fill
// pattern at an angle, over an optional underlay, as one density, a density gradient or
// a gradient across several threads. Its record, key-value form and point protocol come
// with the fill objects.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "designobjects/base/FillDensityData.h"
#include "designobjects/base/MyObjectWithHoles.h"
#include "zr4/emb/ColourData.h"

namespace KyvSoftware {
class FillShape;
}

namespace ShapeListObjects {

namespace Properties {

struct FillStitch {
  std::int32_t angle = 0;  // degrees
  // 0 none; 1, 2, 3 rows 15, 12, 10 apart; any other value as 1.
  std::uint32_t underlay = 1;
  std::uint32_t compensation = 0;  // pixels added each side of a row
  std::uint32_t pattern = 3;
  FillDensityData2 densityData;
  PointI tileBitmapPoint{0, 0};  // pattern anchor, object units
};

}  // namespace Properties

class IAdvancedEditHandlesBase;
class IFillStitchDraw;

// Pattern numbers: 1 to 20 built into the engine, 21 to 500 the system fills, 501 and up
// the user's fills by their position in the user store (500 + position).
class SFillStitch : public MyObjectWithHolesT<eFillStitch, 6>,
                    public IInternalThreads,
                    public Properties::FillStitch {
 public:
  // The three lists of a fill catalogue as the pattern pickers take them.
  struct FillsInformation {
    std::vector<std::int32_t> fillNumbers;
    std::vector<std::int32_t> categoryValues;
    std::vector<std::string> categoryNames;
  };
  using StitchOut = std::function<void(int x, int y)>;

  SFillStitch() = default;
  // The outline of the points, and the tile point at the centre of its bounding box.
  SFillStitch(const PointI* points, PointTypeView kinds, int count);

  // Angle 0, underlay 1, compensation 0, pattern 3, tile point (0, 0).
  void SetDefaults();
  // These two leave the dirty flag alone.
  void SetSingleDensity(int density) { densityData.SetSingleDensity(density); }
  void SetMultiDensity(const int* densities, int count) { densityData.SetMultiDensity(densities, count); }
  const Properties::FillDensityData2& GetDensityData() const { return densityData; }
  // Marks the object dirty.
  void SetDensityData(const Properties::FillDensityData2& data);

  // ---- Catalogue functions for the pattern pickers
  // counts[0] the system catalogue's pattern count N, counts[1] its number of categories;
  // numbers (when given) 1..N; names and values of the categories when both are given.
  // The names stay owned by the catalogue.
  static void GetSystemFillNumbers(int* counts, int* numbers, unsigned* categoryValues,
                                   const char** categoryNames);
  // counts[0] the number of user patterns, counts[1] 0; numbers (when given) 501, 502, ...
  static void GetUserFillNumbers(int* counts, int* numbers, unsigned* ignored1, const char** ignored2);
  // Appends the system catalogue's numbers and categories; replaces the user numbers.
  static void GetFillsInformation(FillsInformation& system, FillsInformation& user);
  // offset plus the position of the pattern among the user patterns, or the pattern
  // number itself when it is none of them.
  int GetFriendlyPatternIndex(int offset) const;
  // A density (multiColour false) or colour gradient preview of the markers.
  static void DrawPreview(IFillStitchDraw& draw, float x, float y, float width, float height,
                          bool multiColour, int overallDensity, const float* positions,
                          const float* halfWayPositions, const CEmbThread* threads,
                          const float* densities, int count);
  static void DrawPreview(IFillStitchDraw& draw, float x, float y, float width, float height,
                          bool multiColour, int overallDensity, const float* positions,
                          const float* halfWayPositions, const KyvSoftware::ColourData* threads,
                          const float* densities, int count);
  // Columns of the plain pattern: n = ceil(width / spacing) + 1 columns, each reported as
  // (x, 0) then (x, height); nothing for a spacing of 0 or less.
  static void GetStitchesForFillPattern0(int spacing, int ignored, int width, int height,
                                         const StitchOut& out);
  // The needle points of a sample square of the pattern, sized from its bitmap and its
  // icon hint within the bounds. False only when requireBitmap is set and the pattern
  // has no bitmap.
  static bool GetStitchesForFillPattern(int pattern, int density, int angle, int minWidth,
                                        int minHeight, int maxWidth, int maxHeight,
                                        const StitchOut& out, bool requireBitmap);

  // ---- MyObject
  using MyObject::EnumPointData;
  using MyObjectWithHoles::InsertPoint;
  bool ModifyPointGroup(const char* group, const PointI* points, PointTypeView kinds, int count,
                        EModifyPointGroupOperation operation) override;
  bool DeletePointGroup(const char* group) override;
  bool DeletePoint(const char* point) override;
  bool InsertPoint(const char* point, PointI p, CurvePointType kind, EInsertPointMode mode,
                   bool closed) override;
  void SetPoint(const char* point, const PointI* p, CurvePointType kind,
                const EnumPointParameters& parameters) override;
  // The area groups, "tilePoint" and "rotationHandles".
  void EnumPointData(EnumPointCallback callback, const char* group,
                     const EnumPointParameters& parameters) override;
  std::vector<std::pair<int, std::string>> ExposedPoints() const override;
  std::unique_ptr<MyObject> Create() const override;
  // Settings of another pattern fill, not its shape or tile point; the dirty flag stays.
  void CopyProperties(const MyObject* source) override;
  std::unique_ptr<MyObject> ConvertObject(unsigned targetType, unsigned) const override;
  std::unique_ptr<MyObject> Clone() const override;
  // Write version 1: schema 4 (classic thread records), 2: schema 5.
  KyvSoftware::optional<unsigned> AdjustedWriteSchema(SerializationTuple tuple) const override;
  // Reads schemas 4 to 6; a stored pattern 491 reads as 3.
  void Serialize(KyvSoftware::CBaseArchiver& archiver, SerializationTuple tuple) override;
  void WriteKeyValue(IKeyValueTreeWriter& writer) const override;
  void Accept(MyObjectVisitorBase& visitor) override;
  void AcceptConst(MyObjectVisitorBase& visitor) const override;

  // Lets the user fill-pattern store notice a changed store file before fills are
  // generated; called once per generation run in which a pattern fill is dirty.
  static void BumpUserFillsDB();

  void CreateStitches(ICreateStitchesContext& ctx) const override;
  // The underlay rows and, for a fill of one density, the fill's rows: geometry alone.
  std::unique_ptr<PreparedStitches> PrepareStitches(double sx, double sy) const override;
  void CreateStitchesPrepared(ICreateStitchesContext& ctx, const PreparedStitches* prepared) const override;
  // True when at least one underlay shape was sewn.
  bool StitchShapeUnderlay(ICreateStitchesContext& ctx, double sx, double sy) const;
  // True when the area could be prepared, whether or not it gave stitches.
  bool StitchShapeNormal(ICreateStitchesContext& ctx, double sx, double sy) const;

  // The marker threads of a multi-colour fill; nothing for other fills.
  unsigned GetInternalThreadCount() const override;
  KyvSoftware::optional<CEmbThread> GetInternalThreadAt(unsigned index) const override;
  bool SetInternalThreadAt(unsigned index, const CEmbThread& thread) override;

  // The angle the rotation handle shows for a fill angle (0 shows as 360), and the fill
  // angle a handle angle sets (a whole turn sets 0).
  static int HandleAngleFromAngle(int angle);
  static int AngleFromHandleAngle(int handle);

 private:
  std::unique_ptr<IAdvancedEditHandlesBase> MakeRotationHandles(
      const EnumPointParameters& parameters);

  // The outline point at the start index, or the first when the index lies outside.
  int SafeStartIndex() const;

  enum class Scan { None, TooLarge, Made };
  // The area's scan lines at the scale, grouped, and its start point on the outline.
  Scan ScanArea(double sx, double sy, KyvSoftware::FillShape& fill, PointI& start) const;

  struct UnderlayPlan;
  struct NormalPlan;
  struct Plan;
  // split: the rows' stitches after their first point made here, for a plan sewn later.
  UnderlayPlan PlanUnderlay(double sx, double sy, bool split) const;
  // Only for a fill of one density; the others meet their context as they go.
  // split: the stitches after the first point made here, for a plan sewn later.
  NormalPlan PlanSingleDensity(double sx, double sy, bool split) const;
  bool SewUnderlay(ICreateStitchesContext& ctx, const UnderlayPlan& plan) const;
  bool SewSingleDensity(ICreateStitchesContext& ctx, const NormalPlan& plan) const;
  void Generate(ICreateStitchesContext& ctx, const Plan* plan) const;
};

}  // namespace ShapeListObjects
