#pragma once
// The satin line: a satin column of constant width along a centre line (the group
// "outline", stored like the other lines), optionally over a tramline underlay, each end
// square or mitred. The satin-border engine lays the column.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "designobjects/base/MiteredEndParams.h"
#include "designobjects/lineobjects/LineObjects.h"

namespace ShapeListObjects {

class SSatinLine : public SLineObjectT<eSatinLine, 2> {
 public:
  // 0xBADCF00D as width or density asks for the default.
  static constexpr int kDefaultMarker = static_cast<int>(0xBADCF00Du);

  SSatinLine() = default;
  // A line starting with kind 0 or 1 gets kind 1 at both ends.
  SSatinLine(const PointI* points, PointTypeView kinds, int count, int widthIn, int densityIn);

  std::vector<std::pair<int, std::string>> ExposedPoints() const override;
  std::unique_ptr<MyObject> Create() const override;
  // Settings of another satin line; the dirty flag stays.
  void CopyProperties(const MyObject* source) override;
  std::unique_ptr<MyObject> ConvertObject(unsigned targetType, unsigned) const override;
  std::unique_ptr<MyObject> Clone() const override;
  // Write version 2: schema 0, without the end settings.
  KyvSoftware::optional<unsigned> AdjustedWriteSchema(SerializationTuple tuple) const override;
  // Reads schemas 0 to 2; 0 and 1 keep the end settings as they are.
  void Serialize(KyvSoftware::CBaseArchiver& archiver, SerializationTuple tuple) override;
  void WriteKeyValue(IKeyValueTreeWriter& writer) const override;
  void Accept(MyObjectVisitorBase& visitor) override;
  void AcceptConst(MyObjectVisitorBase& visitor) const override;
  // The column laid ahead on the cores (when there are several) for the sewing to take.
  std::unique_ptr<PreparedStitches> PrepareStitches(double sx, double sy) const override;
  void CreateStitchesPrepared(ICreateStitchesContext& context, const PreparedStitches* prepared) const override;

  bool underlay = true;  // the engine lays none below a width of 20
  std::int32_t density = 4;
  std::int32_t width = 40;
  MiteredEndParams mitreFront;
  MiteredEndParams mitreBack;

 protected:
  // The needle down at the start, the engine's column, and the column closed on the
  // line's last point.
  void StitchScaledLine(ICreateStitchesContext& context, const std::vector<PointI>& scaled) const override;

 private:
  // The engine's column of the scaled line with the line's last point at the scale
  // appended (empty for none); answers where the needle goes down first.
  PointI LayColumn(const std::vector<PointI>& scaled, double sx, double sy, EKyvCurveHandling handling,
                   std::vector<PointI>& column) const;
  static void SewColumn(ICreateStitchesContext& context, const PointI& needleDownAt,
                        const std::vector<PointI>& column);
};

}  // namespace ShapeListObjects
