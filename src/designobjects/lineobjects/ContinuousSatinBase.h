#pragma once
// The base of the column objects: a ladder of two side lines joined by rungs, kept as one
// point list. Kinds 0 and 1 at point 0 lay the list out in pairs (rung k: points 2k and
// 2k + 1), Bezier kinds 2 to 5 in triples (rung k: points 6k to 6k + 5, side 0 first).
// The base owns the points and the emboss lines and answers the "column" point group,
// the corner policy, the first and last point and the conversions between column types
// and into satin areas and areas.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "designobjects/base/MyObject.h"
#include "designobjects/base/PointContainers.h"

namespace ShapeListObjects {

class SSatinArea;

// 0: the name is not in this group; 1: deleted; 2: refused.
int DeletePoint_Column(const char* name, const std::string& prefix, MyObjPtsWithCorners* points,
                       PtsRequiredOnLine required, bool keepEnds);

namespace SContinuousSatinBaseImpl {
// The pixel of the other side that matches pixel m of the searched stretch a..b, by the
// same proportion along the other side's stretch from..to; false when a = b or the pixel
// lies outside otherSide.
bool GetOppositeSidePoint(PointI& out, int m, int a, int b, const std::vector<PointI>& otherSide,
                          int from, int to);
// Copies the emboss lines into target's own (an area's, a column satin's or a column-satin
// composite's), replacing them; nothing for null arguments or a target without any.
MyObject* CopyEmbossTo(const Private::MyObjMultiLines* emboss, MyObject* target);
}  // namespace SContinuousSatinBaseImpl

class SContinuousSatinBase : public MyObject {
 public:
  using MyObject::EnumPointData;

  SContinuousSatinBase();
  ~SContinuousSatinBase() override;

  // Replaces the list, then the corner policy; the dirty flag is not touched.
  void SetSatinPoints(const PointI* points, PointTypeView kinds, int count);
  // Kinds 0 of the first two and last two points become corners.
  void EnforceCornerPolicy();
  const PointI* GetPoints() const;
  const ECurvePointType* GetCorners() const;
  const ECurvePointType* GetTypes() const;
  int GetCount() const;

  // The column as a satin area with direction lines on its rungs; null when it has none.
  // Defined in conversions/ColumnToSatinArea.cpp.
  std::unique_ptr<SSatinArea> ConvertToSatinArea() const;
  // Another column type (the points and emboss lines, default settings), a satin area
  // (13), an area (30) or the column composite (37); null for the source's own type and
  // for any other target.
  static std::unique_ptr<MyObject> ConvertBetweenSatinlikeTypes(unsigned targetType, unsigned subType,
                                                                const SContinuousSatinBase& source);
  // The column's own settings that a satin area made from it takes over; none here.
  virtual void CopySettingsToSatinArea(SSatinArea& area) const;

  bool ModifyPointGroup(const char* group, const PointI* points, PointTypeView kinds, int count,
                        EModifyPointGroupOperation operation) override;
  bool DeletePoint(const char* point) override;
  // A new rung before the rung of the named point, through the given point.
  bool InsertPoint(const char* point, PointI p, CurvePointType kind, EInsertPointMode mode) override;
  void SetPoint(const char* point, const PointI* p, CurvePointType kind,
                const EnumPointParameters& parameters) override;
  void EnumPointData(EnumPointCallback callback, const char* group,
                     const EnumPointParameters& parameters) override;
  std::vector<std::pair<int, std::string>> ExposedPoints() const override;
  // The points alone; the concrete columns write their settings after them.
  void Serialize(KyvSoftware::CBaseArchiver& archiver, SerializationTuple tuple) override;

  const Private::MyObjMultiLines* GetSelfEmboss() const override { return embossLines.get(); }
  Private::MyObjMultiLines* GetSelfEmboss() override { return embossLines.get(); }
  const PointI* GetFirstPoint(std::string* name) const override;
  const PointI* GetLastPoint(std::string* name) const override;
  SContinuousSatinBase* GetAsContinuousSatinBase() override { return this; }
  const SContinuousSatinBase* GetAsContinuousSatinBase() const override { return this; }

  std::unique_ptr<MyObjPtsWithCorners> columnPoints;  // never null
  std::unique_ptr<Private::MyObjMultiLines> embossLines;  // never null

 protected:
  // The clone's points (corner policy applied) and emboss lines.
  void CopyColumnInto(SContinuousSatinBase& copy) const;

 private:
  bool InsertPoint_SContinuousSatinBase_KyvBezierCurve(int index, PointI p);
};

}  // namespace ShapeListObjects
