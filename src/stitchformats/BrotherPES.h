#pragma once
// The PES writer: a version header, the thread list, the design object with its sewing
// segments, then one PEC block per design and, for the newer versions, the thread data.
#include <cstdint>
#include <vector>

#include "fundamentals/ArchiverStream.h"
#include "stitchformats/ArchiverRetriever.h"
#include "stitchformats/BaseReadWrite.h"
#include "stitchformats/BrotherHoops.h"
#include "stitchformats/BrotherPESHeaders.h"
#include "stitchformats/DesignInfo.h"
#include "stitchformats/SaveInformation.h"
#include "stitchformats/StitchBuildingArray.h"
#include "stitchformats/Stitches.h"

namespace KyvSoftware::StitchFormats {

enum OutputSewingAreaTypes : int { kSewingAreaHoop = 0 };

// The most colours a PES file holds.
inline constexpr int kMaxPesColours = 250;
// The colours the reader keeps over all parts of a file.
inline constexpr int kMaxPesReadColours = 500;
// Each part of a multi-part file has its PEC block with a 512-byte head.
inline constexpr int kPecBlockHeaderSize = 512;

}  // namespace KyvSoftware::StitchFormats

namespace KyvSoftware {

class CPESReadWrite : public CBaseReadWrite {
 public:
  using CBaseReadWrite::CBaseReadWrite;

  // Reads a PES file from the stream's start: one design per hoop part is appended, and
  // the hoop, work area and machine class go to info. The notes are the header's texts
  // converted by encoding; without one they stay empty.
  // 0; 2 for a version no header class reads, or several hoops without a multi-part hoop;
  // 5 for design-object container data, a header cut short, a part grid that cannot be
  // laid out or that has more parts than the file has PEC blocks, a part index outside
  // the grid, or more than 500 colours in all; 4 for more than 5,000,000 stitch commands;
  // otherwise the card-data reader's status. Nothing is appended unless the whole file
  // was read.
  int BrotherPESLoad(IArchiverStream& stream, StitchFormats::DesignInfo& info,
                     const StitchFormats::ICharEncoding* encoding);

  // The number of hoop parts of the header's multi-part hoop, with their rectangles
  // (tenths of a millimetre) when rects is given, room for that number; 1 and no
  // rectangle without a multi-part hoop. -1 for a grid whose steps do not advance or
  // whose parts outnumber an int.
  static int GetHoopRects(const StitchFormats::BasePESHeader* header, CommonTypes::RectI* rects);
  // The part a PEC block's head (its first 48 bytes at least) names: for a grid the cell
  // of column byte 38 and row byte 39 counted row by row, -1 off the grid; else byte 36.
  static int GetHoopPos(const StitchFormats::BasePESHeader* header, const unsigned char* pecHeader);
  // Moves the stream forward by width x height bytes, a thumbnail's size.
  static void ReadPastLCD(IArchiverStream& stream, int width, int height);
  // colours[i] = the Brother palette entry indices[i] - 1 (black for 0).
  static void HandleBrotherColoursEx(std::uint32_t* colours, int count, const unsigned char* indices);
  // Rebuilds card-data records: each run of jumps and trims (colour changes inside taken
  // along) becomes a trim, a colour change and one long jump split at 80, as the run asked;
  // the last record is dropped and an end record closes the list.
  static void ProcessJumps(CStitchBuildingArray* array);
  // Puts in front of the stitches the jumps that bring the design's centre to (0, 0).
  static void CenterDesign(CStitches* stitches);

  // Writes every design held, each stop as a colour change to the same thread: 0; 3 for
  // more than 250 colours (stops counted as colours), an unusable output or an unknown
  // version; 5 when the designs do not fit the hoop, or for a hoop of more than 409 mm a
  // side, whose half the card data cannot hold; otherwise the card-data writer's status. Nothing is written unless the whole file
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
