#pragma once
// The multi-wave fill: an area (outline with holes) filled with wave lines that follow
// one or more guide lines drawn by the user. Its point groups are "outline", "hole"
// ("hole.<N>"), "multiWaveLine" ("multiWaveLine.<N>", open lines of corner and curve
// points) and "startEndIndex". Lengths are tenths of a millimetre.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "designobjects/base/MyObjectWithHoles.h"
#include "designobjects/base/PointContainers.h"
#include "designobjects/motifs/MotifParameters.h"

namespace KyvSoftware {
class CWaveFill;
}

namespace ShapeListObjects {

class SMultiWaveFill : public MyObjectWithHolesT<eMultiWaveFill, 1> {
 public:
  // The bits of flags; the higher bits carry nothing.
  enum EFlag : std::uint32_t {
    kMirror = 1u << 0,         // every other repetition of a guide line mirrored
    kFlip = 1u << 1,           // every other repetition flipped
    kRandomize = 1u << 2,      // long stitches of the wave path split at random steps
    kRegeneratePts = 1u << 3,  // morph bands resampled into 10-unit points first
    kUseMotif = 1u << 4,       // motifs along the wave lines instead of pattern points
  };

  SMultiWaveFill();
  // The outline is a copy of the points with the kinds of the view.
  SMultiWaveFill(const PointI* points, PointTypeView kinds, int count);
  ~SMultiWaveFill() override;

  bool ModifyPointGroup(const char* group, const PointI* points, PointTypeView kinds, int count,
                        EModifyPointGroupOperation operation) override;
  // "hole.<N>" and "multiWaveLine.<N>" only; the outline is never deleted as a group.
  bool DeletePointGroup(const char* group) override;
  bool DeletePoint(const char* point) override;
  using MyObjectWithHoles::InsertPoint;
  bool InsertPoint(const char* point, PointI p, CurvePointType kind, EInsertPointMode mode,
                   bool closed) override;
  void SetPoint(const char* point, const PointI* p, CurvePointType kind,
                const EnumPointParameters& parameters) override;
  using MyObject::EnumPointData;
  void EnumPointData(EnumPointCallback callback, const char* group,
                     const EnumPointParameters& parameters) override;
  std::vector<std::pair<int, std::string>> ExposedPoints() const override;

  std::unique_ptr<MyObject> Create() const override;
  // Settings only, and only from another multi-wave fill.
  void CopyProperties(const MyObject* source) override;
  // Null for type 40 and for types the fill conversion does not make.
  std::unique_ptr<MyObject> ConvertObject(unsigned targetType, unsigned) const override;
  std::unique_ptr<MyObject> Clone() const override;
  // Schema 1 for write version 2, else 0; the reader takes both alike.
  KyvSoftware::optional<unsigned> AdjustedWriteSchema(SerializationTuple tuple) const override;
  // Throws CBaseArchiver::BadSchema for schema 2 and above before reading anything; a
  // body that ends early throws Archivers::ReadRanOutOfBytes and leaves the object as it
  // was.
  void Serialize(KyvSoftware::CBaseArchiver& archiver, SerializationTuple tuple) override;
  void WriteKeyValue(IKeyValueTreeWriter& writer) const override;
  // A needle-down at the outline's start point, then the wave fill (or motifs along the
  // waves); nothing without an outline.
  void CreateStitches(ICreateStitchesContext& context) const override;
  void StitchShapeImpl(ICreateStitchesContext& context) const;
  // Hands the scaled shape, the usable guide lines (or the default one centred on the
  // shape) and the settings to the engine; with motifs the spacing grows by the motif
  // height and params receives the motif settings. Answers whether motifs are used.
  bool SetUpWaveFill(ICreateStitchesContext& context, KyvSoftware::CWaveFill& engine,
                     MotifParameters::MotifLineParams& params) const;
  // The S-shaped guide line of an object without one: nine points, 3.5 mm wide and
  // 28 mm long.
  static void MakeDefaultGuideLine(std::vector<PointI>& points, std::vector<int>& kinds);
  void Accept(MyObjectVisitorBase& visitor) override;
  void AcceptConst(MyObjectVisitorBase& visitor) const override;

  bool GetFlag(EFlag flag) const { return (flags & flag) != 0; }
  void SetFlag(EFlag flag, bool on) { flags = on ? (flags | flag) : (flags & ~static_cast<std::uint32_t>(flag)); }

  Private::MyObjMultiLines& GuideLines() { return *m_guideLines; }
  const Private::MyObjMultiLines& GuideLines() const { return *m_guideLines; }

  std::uint32_t flags = kMirror | kFlip | kRandomize;
  std::uint32_t density = 20;       // between neighbouring wave lines and morph levels
  std::uint32_t stitchLength = 20;  // of the wave and morph lines
  std::uint32_t fillPattern = 36;   // whose needle points lie along the wave lines
  // More passes than a user is offered change nothing visible and only cost time; a record
  // that asks for more reads as this many, and stitching never makes more.
  static constexpr std::int32_t kMostSmoothingPasses = 100;
  std::int32_t smooth = 0;          // smoothing passes over every morph line
  bool motifIsSingleRun = true;     // false: tripled run
  std::uint32_t motifWidth = 80;
  std::uint32_t motifHeight = 80;   // added to density when motifs are used
  std::int32_t motifMinimumGap = 0;
  bool motifFitToLine = false;
  std::int32_t motifPatternNumber = 575;
  bool motifReverse = false;
  bool motifMirror = false;
  bool motifKerning = false;
  std::uint32_t motifStitchLength = 20;  // kept and written; stitching does not read it

 private:
  std::unique_ptr<Private::MyObjMultiLines> m_guideLines;
};

}  // namespace ShapeListObjects
