#pragma once
// The area composite: one closed region stitched by an optional fill part (which holds
// the shape) and an optional line part along its outline and holes, optionally preceded
// by applique steps and cut by emboss lines, with a thread of its own for the line part.
// Its point groups are the fill part's, "appliqueTilePoint" and "emboss.<N>".
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "designobjects/base/MyObject.h"
#include "designobjects/base/MyObjectWithHoles.h"
#include "designobjects/base/PointContainers.h"
#include "designobjects/fillobjects/AppliqueEdoData.h"
#include "designobjects/fillobjects/AreaBreakApart.h"
#include "maths/ControlPointsFromPixelLine.h"
#include "zr4/emb/ColourData.h"

namespace ShapeListObjects {

class SArea : public MyObjectT<eArea, 4>,
              public IInternalThreads,
              public AppliqueSettingsAccess<SArea> {
 public:
  // Applique steps stitched before the area.
  enum AppliqueMethod : std::uint8_t {
    NoApplique = 0,
    StandardApplique = 1,  // placement line, fabric placed, tack-down, cut around
    PreCutPiece = 2,       // placement line, a pre-cut piece placed, tack-down
    PrePlacedPiece = 3,    // tack-down of a piece placed beforehand, cut around
    CutOut = 4,            // tack-down, a hole cut in the fabric
  };

  // Where one piece's stitches lie among those of the area's last CreateStitches.
  struct SubObjectStitchInfo {
    std::int32_t firstStitch = 0;
    std::int32_t endStitch = 0;  // one past the last
    KyvSoftware::optional<PointI> firstPoint;
  };

  SArea();
  SArea(std::unique_ptr<MyObjectWithHoles> fillPart, bool stitchFill, std::unique_ptr<MyObject> linePart,
        bool stitchLine);
  ~SArea() override;

  // An area stitching only an open line: the line part a clone of line, the fill part a
  // pattern fill over the points that holds the shape. Null when line cannot be cloned.
  static std::unique_ptr<SArea> CreateFromLineType(const MyObject& line, const PointI* points,
                                                   const int* kinds, int count);

  bool IsApplique() const { return appliqueMethod != NoApplique; }

  // ---- Line thread; the setters mark the area dirty.
  void SetColourForLine(const KyvSoftware::ColourData& record, unsigned long);
  bool GetColourForLine(KyvSoftware::ColourData& record, unsigned long) const;
  void GetColourForLine(CEmbThread& thread) const;
  void SetColourForLine(const CEmbThread& thread);

  // ---- Applique settings; none of these marks the area dirty.
  const AppliqueEdoData& GetAppliqueEdoData() const { return m_applique; }
  AppliqueEdoData& GetAppliqueEdoData() { return m_applique; }
  // The applique tile point beside the outline's centre; marks the area dirty.
  void SetAppliqueOriginFromOutline();

  // ---- Shape, through a fill part of a kind that holds one (13, 18 to 20, 33, 40 to 42)
  const MyObjShapeWithHoles* GetFillShapeData() const;
  // Contour -1 the outline, 0.. the holes, as new arrays; closing repeats the first point
  // (Bezier: the first triple) when the contour does not end on it; cornerEnds makes the
  // end kinds of a corner-and-curve contour corners. False when there is no such contour.
  bool GetFillPoints(int contour, std::unique_ptr<PointI[]>& points,
                     std::unique_ptr<ECurvePointType[]>& kinds, int& count, bool closing,
                     bool cornerEnds) const;
  bool CanAddHoles() const;
  // Mark the area dirty whenever the fill part holds a shape, then move the index when it
  // lies on the outline.
  void SetStartIndex(int index);
  void SetEndIndex(int index);

  // ---- Settings
  void CopyAreaProperties(const MyObject* other, bool);
  void CopyFillProperties(const MyObject* other, bool);
  void CopyLineProperties(const MyObject* other, bool);
  // The part replaced by its conversion; false, nothing changed, without one.
  bool ConvertInternalFillPart(ObjectTypes type, unsigned second);
  bool ConvertInternalLinePart(ObjectTypes type, unsigned second);
  // The parts converted to the other area's part types (and the flags taken) as asked;
  // false for another object, for this area, or when no part was replaced.
  bool MakeSameCompositeTypes(const MyObject& other, bool fill, bool line);
  // Takes both objects: the fill part takes the template's settings (converted to its
  // type first when it differs), the line part is replaced. Without a fill part or a
  // template nothing changes and both objects are deleted.
  void Apply(std::unique_ptr<MyObject> fillTemplate, bool stitchFill, std::unique_ptr<MyObject> newLine,
             bool stitchLine, const std::function<void(MyObject*)>& callback);
  // Records of schema 0 kept no closing flag; it is derived from the flags and the line.
  void SetCloseStitchingLinesForOldVersion();
  // Schemas 0 and 1 numbered the methods 1 (pre-placed) and 2 (standard).
  void ConvertAppliqueOptionForOldVersion();

  // The pieces that stitch the area, in stitching order: applique steps, fill, lines, with
  // the thread changes to and from the line's thread (returning to thread). With
  // toComposites fill and line pieces become area composites carrying the area's emboss
  // lines; with addJumpsAndTies jumps join pieces that do not meet and ties end the runs.
  // The area is not changed; an area without a shape makes no pieces.
  virtual std::vector<std::unique_ptr<MyObject>> BreakApart(
      const CEmbThread& thread, bool toComposites, bool addJumpsAndTies,
      KyvSoftware::Maths::ReduceControlPointsPrecision precision) const;

  // ---- MyObject
  using MyObject::EnumPointData;
  bool ModifyPointGroup(const char* group, const PointI* points, PointTypeView kinds, int count,
                        EModifyPointGroupOperation operation) override;
  bool DeletePointGroup(const char* group) override;
  bool DeletePoint(const char* point) override;
  bool InsertPoint(const char* point, PointI p, CurvePointType kind, EInsertPointMode mode) override;
  void SetPoint(const char* point, const PointI* p, CurvePointType kind,
                const EnumPointParameters& parameters) override;
  void EnumPointData(EnumPointCallback callback, const char* group,
                     const EnumPointParameters& parameters) override;
  std::vector<std::pair<int, std::string>> ExposedPoints() const override { return {}; }
  std::unique_ptr<MyObject> Create() const override;
  void CopyProperties(const MyObject* other) override;
  // Only an applique drawing (43), the first fabric piece of the break-apart.
  std::unique_ptr<MyObject> ConvertObject(unsigned targetType, unsigned) const override;
  std::unique_ptr<MyObject> Clone() const override;
  // Version 1: schema 0; version 2: schema 3.
  KyvSoftware::optional<unsigned> AdjustedWriteSchema(SerializationTuple tuple) const override;
  // Reads schemas 0 to 4.
  void Serialize(KyvSoftware::CBaseArchiver& archiver, SerializationTuple tuple) override;
  void WriteKeyValue(IKeyValueTreeWriter& writer) const override;
  const Private::MyObjMultiLines* GetSelfEmboss() const override { return &m_emboss; }
  Private::MyObjMultiLines* GetSelfEmboss() override { return &m_emboss; }
  // The fill part's; null without one.
  const PointI* GetFirstPoint(std::string* name) const override;
  const PointI* GetLastPoint(std::string* name) const override;
  void CreateStitches(ICreateStitchesContext& context) const override;
  // Dirty when the own flag is set or a part is dirty.
  bool IsDirty() const override;
  // Also empties the stitch-range records, passes the flag to both parts and, when set,
  // throws the pieces away.
  void SetDirty(bool dirty) const override;
  void Accept(MyObjectVisitorBase& visitor) override;
  void AcceptConst(MyObjectVisitorBase& visitor) const override;
  ExposePropertiesResult ExposeProperties(
      const ExposePropertiesCallback& callback,
      std::vector<std::shared_ptr<const MyObject>>& keeper) override;

  // ---- IInternalThreads: the fill part's (when stitched), then with the line stitched
  // the own line thread (when used) and the line part's.
  unsigned GetInternalThreadCount() const override;
  KyvSoftware::optional<CEmbThread> GetInternalThreadAt(unsigned index) const override;
  bool SetInternalThreadAt(unsigned index, const CEmbThread& thread) override;

  const std::vector<SubObjectStitchInfo>& GetSubObjectStitchInfos() const { return m_stitchInfos; }
  // The pieces the last CreateStitches stitched; emptied by SetDirty(true).
  const SArea_TmpObjs& GetPieces() const { return m_pieces; }

  // The flags say whether a part is stitched; a part may exist unstitched and a flag may
  // be set for a missing part.
  bool hasLine = true;
  bool hasFill = true;
  std::unique_ptr<MyObject> line;
  std::unique_ptr<MyObjectWithHoles> fill;
  AppliqueMethod appliqueMethod = NoApplique;
  bool hasColourForLine = false;
  bool closeStitchingLines = true;
  std::int16_t appliquePieceMargin = 10;  // the fabric piece grown beyond the shape
  bool appliqueMatchPlacementLine = false;  // placement line along the grown piece
  CEmbThread colourForLine;

 private:
  // The fill part when it is of a kind that holds the shape.
  const MyObjectWithHoles* ShapeFill() const;
  void ReadBody(KyvSoftware::CBaseArchiver& archiver, unsigned schema);
  void WriteBody(KyvSoftware::CBaseArchiver& archiver, SerializationTuple tuple) const;

  // Held in place: thousands of areas are made for pieces of others on every run.
  AppliqueEdoData m_applique;
  Private::MyObjMultiLines m_emboss;
  mutable std::vector<SubObjectStitchInfo> m_stitchInfos;
  mutable SArea_TmpObjs m_pieces;  // a cache: rebuilt by the const CreateStitches
};

// The applique keys of the area into the writer's current scope.
void WriteKeyValueAplq(const SArea& area, IKeyValueTreeWriter& writer);

// The object wrapped in an area (else a column-satin composite) by its own conversion,
// with copies of the emboss lines; null for the legacy columns, the column-satin
// composite and objects that offer neither conversion. The caller keeps object.
std::unique_ptr<MyObject> ConvertToCompositeType(MyObject* object, const Private::MyObjMultiLines* emboss);

// One contour as SArea::GetFillPoints hands it out, for a contour held by other means.
bool ContourFillPoints(const MyObjPtsWithCorners& line, std::unique_ptr<PointI[]>& points,
                       std::unique_ptr<ECurvePointType[]>& kinds, int& count, bool closing, bool cornerEnds);

}  // namespace ShapeListObjects
