#pragma once
// The driver of one image-to-stitches run: private deep copies of the caller's areas,
// colours and parameters, the stitch type of every area decided or forced, and the
// warnings the run collects. Runs on the caller's thread; nothing is shared with the
// caller after Initialize.
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "autoloom/lxcommon/ITCParameters.h"
#include "autoloom/lxcommon/ImageArea.h"
#include "designobjects/shapelist/ShapeList.h"
#include "fundamentals/CommonTypes.h"
#include "graphics/ColourMap32bit.h"
#include "maths/BorderTracer.h"
#include "zr4/emb/ColourData.h"

namespace KyvSoftware {

class ISubThreadProgress;

class CImageToStitches {
 public:
  using PointI = CommonTypes::PointI;
  using RectI = CommonTypes::RectI;
  using SizeI = CommonTypes::SizeI;
  using CShapeList = ShapeListObjects::CShapeList;
  using HoopInfo = ShapeListObjects::HoopInfo;
  using CColourMap32bit = Graphics::CColourMap32bit;

  // How the trace mode stitches every area.
  enum TraceOption : int {
    TraceLight = 0,               // a running trace
    TraceHeavy = 1,               // a heavy running trace
    TraceConstantWidthSatin = 2,  // a satin border of the parameters' satinWidth
  };

  CImageToStitches() = default;
  CImageToStitches(const CImageToStitches&) = delete;
  CImageToStitches& operator=(const CImageToStitches&) = delete;
  ~CImageToStitches() = default;

  // Replaces the areas and colours by copies made through their record, so that only the
  // recorded fields survive (no creators, start and end points or links), and the
  // parameters by a copy. False when the copy cannot be written (no areas are then held)
  // or read back. warnings are kept.
  bool Initialize(const CITCParameters& p, const ImageAreaList& sourceAreas, const std::vector<ColourData>& sourceColours);
  // Releases every area with its creator.
  void Cleanup() { areas.clear(); }
  // The colour of the highest sum of its first value's bytes, less 768 for every colour
  // value past the first; the first of equals, 0 for no colour.
  int FindLightestThreadColour() const;

  // The automatic decision for areas[index] with the run's parameters; the area's index
  // becomes index. An index outside the list throws std::out_of_range.
  void DetermineStitchType(int index);
  // What the work of area i on a core grows with: the pixels of its box.
  std::uint64_t AreaWeight(std::size_t i) const;
  // The pixel test, else the triangulation's widths, choose the area's creator; whatever
  // cannot be settled is filled. A fill or underlay whose colour index names no colour
  // throws std::out_of_range.
  void DetermineStitchType(CImageArea* area, const CITCParameters* p) const;
  // Satin wherever the area can be triangulated, fill otherwise.
  void ForceSatinStitchType(int index);
  void ForceSatinStitchType(CImageArea* area, const CITCParameters* p);

  // The area's outline and holes (holes of fewer than 10 points dropped) as traced pixel
  // paths, area-local. With start, only the shape whose outline contains it.
  static std::unique_ptr<Maths::CBorderTracer> RunBorderTrace(const CImageArea* area, const PointI* start);

  // Every area, whatever its flags, gets a run or border trace; any other option changes
  // nothing.
  void ForceAreasToTrace(TraceOption option);
  // Every area that makes stitches gets one line of the quick type along its outline;
  // areas flagged NoStitches keep their creator. The sink, if any, hears the percent of
  // areas begun (100 for a single area).
  void ForceAreasToQuickType(int type, ISubThreadProgress* progress);
  void ForceAreasToQuickBorder();
  // kind 2 double, 3 triple, anything else single.
  void ForceAreasToQuickRun(int kind);
  void ForceAreasToQuickMotif();

  // Put the areas into sewing order (in place) with the run's parameters and colours; the
  // sink, if any, hears the ordering's progress.
  void OrderStitchObjects(ISubThreadProgress* progress);
  void OrderQuickBorderObjects(ISubThreadProgress* progress);

  // Width and height of the union of the stitched areas' rectangles; (0, 0) without any.
  SizeI GetStitchAreaSize() const;

  // Walks the areas in order, appending colour changes, each creator's objects and the
  // links between areas; jumps and empty entries are dropped afterwards. With
  // restartAtCentre the list is emptied and the first colour change sits at the middle of
  // the areas' extent. The sink hears the percent of areas begun (100 for a single area).
  // A colour index naming no colour throws std::out_of_range.
  void CreateCanObjs(CShapeList& list, bool restartAtCentre, ISubThreadProgress* progress);
  // Appends a colour change with the colour at the middle of the areas' extent.
  void AddDesignAreaObjects(CShapeList& list, const ColourData& colour);
  // A link point within 3 of the list's last point in both coordinates snaps to it; a sewn
  // link appends a single stitch of length 80 between the two link points.
  void LinkToNextObject(CShapeList& list, CImageArea* area, const CImageArea* next);

  // The union of every area's rectangle (right and bottom exclusive).
  RectI GetPrepareBitmapRect() const;
  static RectI GetBoundingRectangle(RectI r, const std::shared_ptr<CImageArea>& area);
  // A white picture of the areas' extent with each area drawn in its colour at its picture
  // position (not moved by rect's corner); null when the extent is empty.
  std::unique_ptr<CColourMap32bit> PrepareBitmap(const ImageAreaList& list, RectI& rect) const;
  void DrawImageArea(const CImageArea* area, CColourMap32bit& bitmap) const;
  // The picture with a white margin of spacing on each side; null when a side comes out 0.
  static std::unique_ptr<CColourMap32bit> AddSpacingToBmp(const CColourMap32bit& bitmap, const SizeI& spacing);

  // Write a copy of the list, fitted into the hoop around the picture's centre, as a
  // container file. True only when the file was written and closed; otherwise no file is
  // left. The caller's list is never changed.
  bool SaveCanFile(const CShapeList* list, const char* path, double scale, SizeI spacing, const HoopInfo& hoop);
  static bool SaveCanFile(const CShapeList* list, const CColourMap32bit& bitmap, const char* path,
                          const HoopInfo& hoop, const SizeI& spacing);
  static bool SaveCanFile(const CShapeList* list, const CColourMap32bit& bitmap, const char* path, double scale,
                          const HoopInfo& hoop, SizeI spacing);

  std::bitset<64> warnings;         // bit 0: a border or run trace failed
  ImageAreaList areas;              // the run's own
  std::vector<ColourData> colours;  // indexed by an area's colourIndex
  CITCParameters parameters;
};

}  // namespace KyvSoftware
