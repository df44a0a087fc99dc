#pragma once
// The PES writer: a version header, the thread list, the design object with its sewing
// segments, then one PEC block per design and, for the newer versions, the thread data.
#include <cstdint>
#include <vector>

#include "fundamentals/ArchiverStream.h"
#include "stitchformats/ArchiverRetriever.h"
#include "stitchformats/BaseReadWrite.h"
#include "stitchformats/BrotherHoops.h"
#include "stitchformats/SaveInformation.h"

namespace KyvSoftware::StitchFormats {

enum OutputSewingAreaTypes : int { kSewingAreaHoop = 0 };

// The most colours a PES file holds.
inline constexpr int kMaxPesColours = 250;

}  // namespace KyvSoftware::StitchFormats

namespace KyvSoftware {

class CPESReadWrite : public CBaseReadWrite {
 public:
  using CBaseReadWrite::CBaseReadWrite;

  // Writes every design held: 0; 3 for more than 250 colours, an unusable output or an
  // unknown version; 5 when the designs do not fit the hoop; 6 when they hold a stop;
  // otherwise the card-data writer's status. Nothing is written unless the whole file
  // could be composed. The relative stitches are left as they were.
  int BrotherPESSave(StitchFormats::IArchiverRetriever& retriever,
                     StitchFormats::ISaveInformation* options);

  // Whether every stitch lies in the hoop of width x height millimetres (its corners cut
  // for hoops 22 to 24).
  bool DesignFitBrotherHoop(int width, int height, int hoopId) const;

  static void WritePes0001Header(IArchiverStream& stream, int hoopId);
  static void WritePes0020Header(IArchiverStream& stream, int hoopId, bool rotated);
  static void WritePes0040Header(IArchiverStream& stream, int hoopId, bool rotated);
  static void WritePes0060Header(IArchiverStream& stream, int hoopId, bool rotated,
                                 unsigned short userWidth, unsigned short userHeight,
                                 unsigned short pageWidth, unsigned short pageHeight);
  // The version 9 and 10 header.
  static void WritePesHeader(IArchiverStream& stream, unsigned version, const short* rect,
                             const float* transform, int machineType,
                             StitchFormats::BrotherHoopId hoopId, bool rotated,
                             StitchFormats::OutputSewingAreaTypes areaType, int userWidth,
                             int userHeight, unsigned short designCount, int pageWidth,
                             int pageHeight);

  // The thread list of versions 6, 9 and 10, without its final empty text.
  void WriteColours(IArchiverStream& stream) const;
  // The sewing segments, the colour-change table and the trailing records.
  void WriteEmbOneObj(IArchiverStream& stream, short* segmentCount, int version) const;
  // Finds the short runs of jumps that turn sharply back along a stitch: fills the four
  // arrays (start, end, x sum, y sum; room for GetStitchCount() entries each) and answers
  // the number of runs.
  int CreateEmbeddedJumpsArray(int** tables) const;

  // The thread data after the last PEC block of versions 6, 9 and 10.
  void WriteEndData(IArchiverStream& stream) const;
  // One rows x bytesPerRow picture per colour block of the stitches, each drawn over the
  // outlines of the earlier ones; answers the number of pictures.
  int WriteColourBitmaps(IArchiverStream& stream, CRelativeStitches& stitches, int rows,
                         int bytesPerRow, int hoopWidth, int hoopHeight) const;
  // All designs drawn into one picture.
  void WriteAllDesignsBitmap(IArchiverStream& stream, int rows, int bytesPerRow, int hoopWidth,
                             int hoopHeight) const;
};

}  // namespace KyvSoftware
