#pragma once
// The stitch creators of image areas: each turns its area into design objects appended to
// a shape list. Masks, tracers, seed, start and end points are area-local; every creator
// adds the area position, so the objects it emits are in picture pixels.
#include <bitset>
#include <climits>
#include <cstdint>
#include <memory>
#include <vector>

#include "autoloom/imagetostitches/ImageToCanConverter.h"
#include "autoloom/lxcommon/ITCParameters.h"
#include "designobjects/fillobjects/FillStitch.h"
#include "fundamentals/CommonTypes.h"
#include "graphics/BWMap.h"
#include "maths/BorderTracer.h"
#include "maths/ControlPointsFromPixelLine.h"

namespace KyvSoftware {
class CImageArea;
class COutlineToSatin;
class CQuickSatin;
namespace SatinTrace {
class CSatinTrace;
}
}  // namespace KyvSoftware

namespace StitchCreatorClasses {

using KyvSoftware::CImageToCanConverter;
using KyvSoftware::CITCParameters;
using KyvSoftware::CommonTypes::PointI;
using KyvSoftware::CommonTypes::SizeI;
using KyvSoftware::Maths::CBorderTracer;

// The pattern of satin-like fills, taken once from the outline-to-satin defaults.
int nFillSatinlikePattern();

// Of points[0 .. count - 2] (the last closes the outline and is never chosen) the first
// nearest the target; 0 for one point, -1 for none.
int GetNearestOutlineIndex(const PointI* points, int count, const PointI& target);
// A last point more than 0.01 and less than 2 pixels from the first becomes the first.
void CloseOutlineLoop(std::vector<PointI>& points);
// Control points of the border pixels (keeping the pixels nearest the keep points, which
// are area-local like the border), shifted by offset, the loop closed.
void PrepareOutlinePoints(std::vector<PointI>& points, std::vector<int>& pointTypes,
                          KyvSoftware::Maths::ReduceControlPointsPrecision precision,
                          const CBorderTracer::BorderInfo* border, const PointI& offset, const PointI* keep,
                          int keepCount);
// Drops every point equal to the last one kept, types in step.
void FilterOutDuplicates(std::vector<PointI>& points, std::vector<int>& pointTypes);

class CNullCreator : public CImageToCanConverter {
 public:
  ObjectType GetType() const override { return Null; }
  void ExtractCanObjects(ShapeListObjects::CShapeList&, bool, bool, bool, PointI, PointI,
                         std::bitset<64>&) override {}
  bool CanStartEndBeAdjusted() const override { return true; }
};

// The values of the run's parameters that the creators read, each creator keeping its own
// copy: thousands are made at once on every core, and the whole record's deep applique copy
// cost each an allocator's round on the shared lock. The quick types keep what else they read.
struct CreatorParameters {
  explicit CreatorParameters(const CITCParameters& p)
      : satinWidth(p.satinWidth), satinUnderlay(p.satinUnderlay), satinDensity(p.satinDensity),
        runLength(p.runLength), travelRunLength(p.travelRunLength), fillPattern(p.fillPattern),
        fillDensity(p.fillDensity), packingFillDensity(p.packingFillDensity), fillCompensation(p.fillCompensation),
        fillUnderlay(p.fillUnderlay), underlayMode(p.underlayMode), reducePrecision(p.reducePrecision) {}

  int satinWidth;
  int satinUnderlay;
  int satinDensity;
  int runLength;
  int travelRunLength;
  int fillPattern;
  int fillDensity;
  int packingFillDensity;
  int fillCompensation;
  int fillUnderlay;
  int underlayMode;
  KyvSoftware::Maths::ReduceControlPointsPrecision reducePrecision;
};

class CBaseCreator : public CImageToCanConverter {
 public:
  explicit CBaseCreator(const CITCParameters& parameters) : parameters(parameters) {}

  PointI origin{0, 0};  // picture position of the area's mask (fill creators)
  CreatorParameters parameters;
};

class CFillCreator : public CBaseCreator {
 public:
  explicit CFillCreator(const CITCParameters& parameters) : CBaseCreator(parameters) {}
  ~CFillCreator() override;

  ObjectType GetType() const override { return Fill; }
  // One pattern fill with the area's holes, from the control point nearest start to the
  // one nearest end.
  void ExtractCanObjects(ShapeListObjects::CShapeList& list, bool connectObjects, bool startFree, bool endFree,
                         PointI start, PointI end, std::bitset<64>& warnings) override;
  bool CanStartEndBeAdjusted() const override { return true; }
  // The fill itself: it depends on nothing but the area.
  void PrepareCanObjects(PointI start, PointI end) override;

  void SetBorderTracer(CBorderTracer* tracer) { borderTracer.reset(tracer); }
  void SetAngle(int value) { angle = value; }
  // 0 to 358 degrees from the sum of the colour's three bytes.
  void SetFillAngleFromColour(unsigned int colour);
  // Background areas get the satin-like pattern.
  void SetupFromBitmap(KyvSoftware::CImageArea* area);

  std::vector<int> pointTypes;
  std::vector<PointI> outlinePoints;  // picture coordinates
  int angle = 0;
  std::unique_ptr<CBorderTracer> borderTracer;

 private:
  std::unique_ptr<ShapeListObjects::SFillStitch> MakeFill(PointI start, PointI end);

  struct Prepared {
    PointI start, end;
    std::unique_ptr<ShapeListObjects::SFillStitch> fill;  // null: the area gives none
  };
  std::unique_ptr<Prepared> prepared;
};

class CUnderlayCreator : public CFillCreator {
 public:
  explicit CUnderlayCreator(const CITCParameters& parameters) : CFillCreator(parameters) {}

  ObjectType GetType() const override { return Underlay; }
  // Per piece of the outline shrunk by 4 pixels: a fill at each angle that is not negative,
  // the second beginning where the first ends.
  void ExtractCanObjects(ShapeListObjects::CShapeList& list, bool connectObjects, bool startFree, bool endFree,
                         PointI start, PointI end, std::bitset<64>& warnings) override;
  void PrepareCanObjects(PointI, PointI) override {}
  void SetTwoFillAngles(int first, int second) {
    firstAngle = first;
    secondAngle = second;
  }

  int firstAngle = -1;  // a negative angle: no pass
  int secondAngle = -1;
};

// A satin border (border) or a running trace (quad when heavy, else double) of the area's
// pixels. The trace is that of a picture-sized grid, blank but for the mask; it gets only
// the window of the grid that the mask covers, built while extracting, so that an area
// costs its own size however large the picture and many creators hold no grid each.
class CBorderOrRunCreator : public CBaseCreator {
 public:
  CBorderOrRunCreator(const CITCParameters& parameters, bool border, bool heavy);
  ~CBorderOrRunCreator() override;

  ObjectType GetType() const override { return border ? Border : Run; }
  // Bit 0 of warnings when the trace fails; what it appended stays.
  void ExtractCanObjects(ShapeListObjects::CShapeList& list, bool connectObjects, bool startFree, bool endFree,
                         PointI start, PointI end, std::bitset<64>& warnings) override;
  bool CanStartEndBeAdjusted() const override { return true; }
  // The trace up to its objects, and with both ends set its objects too, which then only
  // snap onto the list's last point.
  void PrepareCanObjects(PointI start, PointI end) override;
  void SetupFromBitmap(const KyvSoftware::CImageArea* area);
  // The grid traced is picture pixels from (0, 0) to the mask's far corner (gridSize),
  // the mask's pixels copied in at areaPosition, 0 elsewhere; its window is the part the
  // mask covers. An empty window for a grid too large to trace or a mask wholly off it.
  struct PixelWindow {
    PointI origin{0, 0};
    SizeI size{0, 0};
    PointI from{0, 0};  // the window's first pixel in the mask
  };
  PixelWindow BuildPixelWindow() const;
  // Writes value at out[x] for every set pixel x of the window's row y (y inside it).
  void WindowRow(const PixelWindow& window, int y, unsigned char* out, unsigned char value) const;

  std::unique_ptr<KyvSoftware::SatinTrace::CSatinTrace> satinTrace;
  bool border;
  bool heavy;
  PointI areaPosition{0, 0};
  KyvSoftware::Graphics::BWMap mask;  // a copy of the area's
  SizeI gridSize{0, 0};
  PointI fallbackStart{INT_MAX, INT_MAX};  // the area's seed point, set by the decision

 private:
  // The holder's fields for a trace from start to end (area-local, as given).
  void SetUpTrace(PointI start, PointI end);
  // The skeleton's paths of the holder's trace; null when the trace fails before them.
  std::unique_ptr<KyvSoftware::CQuickSatin> TraceSkeleton() const;

  struct Prepared {
    PointI start, end;
    std::unique_ptr<KyvSoftware::CQuickSatin> tracer;  // null: the trace fails
    bool ahead = false;                                // its objects made already
  };
  std::unique_ptr<Prepared> prepared;
};

// One line object along the outline (a satin border from its straightest stretch),
// wrapped into an area object.
class CQuickTypeCreator : public CBaseCreator {
 public:
  // Takes the tracer; the area's start and end become the first control point (its seed
  // point when the tracer found no outline).
  CQuickTypeCreator(const CITCParameters& parameters, ObjectType type, KyvSoftware::CImageArea* area,
                    CBorderTracer* tracer);
  ~CQuickTypeCreator() override;

  ObjectType GetType() const override { return quickType; }
  void ExtractCanObjects(ShapeListObjects::CShapeList& list, bool connectObjects, bool startFree, bool endFree,
                         PointI start, PointI end, std::bitset<64>& warnings) override;
  bool CanStartEndBeAdjusted() const override { return false; }
  void SetupOutlineData(bool rotate);
  // The pixel in the middle of the straightest stretch of the outline.
  PointI GetBestOutlinePoint(const CBorderTracer::BorderInfo* border) const;
  // Pixels on each side of a pixel weighed into its straightness.
  static int SmoothingWindow(int count);

  ObjectType quickType;
  ShapeListObjects::MotifParameters::MotifLineParams motif;
  CITCParameters::Applique_t applique;
  PointI areaPosition{0, 0};
  std::unique_ptr<CBorderTracer> borderTracer;
  std::vector<PointI> outlinePoints;  // area-local
  std::vector<int> pointTypes;
};

// Hands the area to the outline-to-satin engine.
class CSatinCreator : public CBaseCreator {
 public:
  explicit CSatinCreator(const CITCParameters& parameters);
  ~CSatinCreator() override;

  ObjectType GetType() const override { return Satin; }
  void ExtractCanObjects(ShapeListObjects::CShapeList& list, bool connectObjects, bool startFree, bool endFree,
                         PointI start, PointI end, std::bitset<64>& warnings) override;
  bool CanStartEndBeAdjusted() const override { return true; }
  void SetOTS(KyvSoftware::COutlineToSatin* ots);
  bool SetupFromImageArea(KyvSoftware::CImageArea* area);

  std::unique_ptr<KyvSoftware::COutlineToSatin> outlineToSatin;
  PointI areaPosition{0, 0};
};

}  // namespace StitchCreatorClasses
