#pragma once
// The relative stitch buffer of the machine formats: parallel arrays of commands and
// signed steps, one colour and thread brand per colour block, the extents of the
// design, and the readers and writers of the formats kept as buffers, which Load and
// Save reach through the table of FormatTable.h.
#include <cstdint>
#include <ctime>
#include <span>
#include <string>
#include <vector>

#include "fundamentals/ArchiverStream.h"
#include "stitchformats/ArchiverRetriever.h"
#include "stitchformats/BrlOzvCodec.h"
#include "stitchformats/DesignInfo.h"
#include "stitchformats/Format.h"
#include "stitchformats/SaveInformation.h"
#include "stitchformats/Stitch.h"
#include "stitchformats/ThreadPalettes.h"

namespace KyvSoftware {

struct ColourData;

// The thread brand (palette 0 to 8) a buffer starts with when none is given.
inline constexpr int kDefaultThreadBrand = 1;

class CStitches {
 public:
  // An empty buffer whose thread brand is manufacturer; hoop half-size 500 x 500.
  explicit CStitches(int manufacturer = kDefaultThreadBrand) : m_manufacturer(manufacturer) {}

  int GetCount() const { return m_count; }
  // Taken within 0 ... the allocated room; nothing is reallocated.
  void SetCount(int count);
  // kNoStitch outside 0 ... count - 1.
  CStitch GetStitch(int i) const;
  // 0, or 1 and nothing stored outside 0 ... count - 1.
  int PutStitch(int i, const CStitch& record);
  // On a buffer without commands: room for n, the count set to n, and 0. On a buffer
  // that holds commands, or for a negative n: 1 and nothing changed.
  int AllocStorage(int n);

  // New colours 0 and brands of the buffer's brand; n <= 0 leaves none.
  void SetNumberColours(int n);
  int GetNumberColours() const { return static_cast<int>(m_colours.size()); }
  // Ignored outside 0 ... colours - 1.
  void SetColour(int i, std::uint32_t rgb);
  // 0 outside.
  std::uint32_t GetColour(int i) const;
  // Ignored outside.
  void SetManufacturer(int i, int brand);
  // 1 outside.
  int GetManufacturer(int i) const;
  int GetDefaultManufacturer() const { return m_manufacturer; }

  // Extents: the smallest and largest running sums of all steps from (0, 0), so that
  // minimum <= 0 <= maximum; all 0 for an empty buffer.
  void SizeDesign();
  int GetMinX() const { return m_minX; }
  int GetMinY() const { return m_minY; }
  int GetMaxX() const { return m_maxX; }
  int GetMaxY() const { return m_maxY; }
  int GetDesignWidth() const { return m_maxX - m_minX; }
  int GetDesignHeight() const { return m_maxY - m_minY; }

  void SetHoopSize(int halfWidth, int halfHeight) {
    m_hoopHalfWidth = halfWidth;
    m_hoopHalfHeight = halfHeight;
  }
  // 1 when the extents reach outside the hoop's half-sizes about (0, 0), else 0.
  int CheckFitHoop() const;

  const std::wstring& GetDesignNotes() const { return m_notes; }
  void SetDesignNotes(const std::wstring& notes) { m_notes = notes; }

  // The nearest Brl palette entry (0 to 28), and an entry's colour (0 outside).
  static int GetClosestBrlqToRGB(unsigned rgb) { return StitchFormats::GetClosestBrlqToRGB(rgb); }
  static std::uint32_t GetRGBFromBrlqIndex(int index) { return StitchFormats::GetBrlqRGB(index); }
  // The thread palettes of the brands 0 to 8; any other brand reads as brand 1.
  // The record becomes the brand's thread nearest to rgb, its code in decimal text.
  static void GetNearestColourData(ColourData& record, unsigned rgb, int brand);
  // The colour of the brand's thread with this code; red when there is none.
  static std::uint32_t GetOldColourRGB(int brand, int code);
  // Converts the colours to the type's palette and gives every colour the buffer's brand.
  void ConvertRGBToFormat(StitchFormats::ConvertType type);

  // The Toyota format: kStatusOk, or kStatusMalformed for design-object container data.
  int ToyotaLoad(IArchiverStream& stream);
  // kStatusOk, or kStatusNoOutput when the output stream cannot be written.
  int ToyotaSave(StitchFormats::IArchiverRetriever& retriever);

  // The PEC file. Load: kStatusOk; kStatusNotThisFormat without the "#PEC" magic, for a
  // list without stitches or jumps or beyond the load limit; kStatusMalformed for
  // container data or malformed card data.
  int BrotherPECLoad(IArchiverStream& stream);
  // Save, with the option "Filename" giving the label: kStatusOk; kStatusNoOutput for an
  // unusable output or more than 255 colour changes (stops counted as changes);
  // kStatusMalformed for a design reaching more than 204.7 mm left of or above its start,
  // which the card data cannot place. Nothing is written then, and a refused design is
  // refused before the output is asked for.
  int BrotherPECSave(StitchFormats::IArchiverRetriever& retriever,
                     StitchFormats::ISaveInformation* options);
  // n + 1 colours from a PEC colour list (n, then palette index + 1 per colour), each of
  // thread brand 1; a missing or out-of-palette entry gives black.
  static void HandleBrotherColours(CStitches* target, std::span<const std::uint8_t> colourList);

  // DST (Tajima), kFormatDST. Load: kStatusOk, or kStatusMalformed for design-object
  // container data; a file cut short ends its data. Save, with the option "Filename" (its
  // first 8 bytes, ending with a whole character) as the label: kStatusOk, or
  // kStatusNoOutput for an unusable output.
  int TajimaLoad(IArchiverStream& stream);
  int TajimaSave(StitchFormats::IArchiverRetriever& retriever,
                 StitchFormats::ISaveInformation* options);
  // The 512-byte header of the measured buffer.
  void SaveTajimaHeader(IArchiverStream& stream, const char* label);
  // The records from the opening zero jump to 00 00 F3 and 0x1A.
  void PutTajimaData(IArchiverStream& stream);
  // Record index as a stitch or jump; a step beyond kTajimaMaxStep goes as two records.
  void ConvertStitch(IArchiverStream& stream, int index, int isJump);
  // Replaces the commands and colours with the records from offset 512 on.
  void GetTajimaData(IArchiverStream& stream);
  // A trim ahead of each run of three or more moving jumps that follows stitches.
  void InsertTrim();

  // EXP (Melco), kFormatEXP. Load: kStatusOk, or kStatusMalformed for container data.
  // Save: kStatusOk, or kStatusNoOutput.
  int MelcoLoad(IArchiverStream& stream);
  int MelcoSave(StitchFormats::IArchiverRetriever& retriever);
  // Whether the jump code just read starts a trim written as three jumps; the stream
  // stays where it was.
  static bool MelcoCheckForTrim(IArchiverStream& stream);
  // Consumes the next record when its two values sum to 0.
  static void MelcoCheckZeroData(IArchiverStream& stream);

  // XXX, kFormatXXX. Load: kStatusOk, or kStatusMalformed for container data or damaged
  // records. Save: kStatusOk, or kStatusNoOutput.
  int xxxLoad(IArchiverStream& stream);
  int xxxSave(StitchFormats::IArchiverRetriever& retriever);

  // JEF, kFormatJEF, written only, dated now in local time (or at saveTime), with the
  // option "JEFSaveHoopID" choosing the hoop code: kStatusOk, or kStatusNoOutput for an
  // unusable output.
  int JefSave(StitchFormats::IArchiverRetriever& retriever, StitchFormats::ISaveInformation* options);
  int JefSave(StitchFormats::IArchiverRetriever& retriever, StitchFormats::ISaveInformation* options,
              const std::tm& saveTime);

  // Dze, kFormatDze, the Calyx machine's design file, with the option "Filename" as the
  // design name (at most 255 bytes): kStatusOk, or kStatusNoOutput for an unusable output,
  // a missing name, or a design the format cannot hold (more than Dze::kMostColours
  // colours, colours that are not one per colour block, a picture too large), nothing
  // written then; kStatusNoOutput also for a short write.
  // A jump lands with the needle down: a move that no stitch ends is written with the
  // next stitch.
  int DzeSave(StitchFormats::IArchiverRetriever& retriever, StitchFormats::ISaveInformation* options);
  // Reads a Dze file into this fresh buffer; name, when given, receives the design name.
  // kStatusOk, or kStatusMalformed for container data or a damaged or cut short file.
  int DzeLoad(IArchiverStream& stream, std::wstring* name);
  // Yze, kFormatYze, the machine's memory designs: every design of the file placed on one
  // hoop. kStatusOk, or kStatusMalformed for container data or a damaged or cut short file.
  int YzeLoad(IArchiverStream& stream, std::wstring* name);
  // Appends the Dze design that starts at base from the record and colour indices on and
  // advances them. On entry (x, y) is the move to the design's origin, on return its last
  // position relative to the origin, both with y growing downwards, after the quarter turns
  // (sine, cosine), mirror and scales. Throws Dze::BadSeekException for data cut short and
  // Dze::BadDataException for a design beyond the load limits.
  void ReadDzeFile(IArchiverStream& stream, long base, int& stitchIndex, int& colourIndex, int& x,
                   int& y, std::wstring* name, bool mirror, int sine, int cosine, double scaleX,
                   double scaleY);
  // Appends a move given with y growing downwards: jumps of at most 80 units along the
  // longer axis, then one stitch with the rest.
  void ConvertToJumpStitch(int dx, int dy, int& stitchIndex);
  // The colour of a Calyx colour card number; unknown numbers give palette entry 0's.
  static std::uint32_t SetRGBFromCardIndex(int card);

  // Reads a file of the format into this fresh buffer: kStatusOk, or the reader's status;
  // kStatusNotThisFormat for a format without a buffer reader.
  int Load(IArchiverStream& stream, StitchFormats::Format format,
           const StitchFormats::DesignDecodingSupport& support, StitchFormats::DesignInfo& info);
  // Writes the buffer in the format: kStatusEmpty for a buffer without commands before any
  // writer runs, kStatusNoWriter for a format without a buffer writer, else the writer's
  // status.
  int Save(StitchFormats::IArchiverRetriever& retriever, StitchFormats::Format format,
           StitchFormats::ISaveInformation* options, const StitchFormats::IBrlOzvCodec* codec);

 private:
  // n colours cycling through the Brl palette's entries 1 to 28, each of the buffer's brand:
  // what the formats without colours of their own show.
  void SetBrlColourCycle(int n);
  // Stores record index, growing the room (the count) when it is full; throws
  // Dze::BadDataException beyond the load limit.
  void AppendLoadedRecord(int& index, const CStitch& record);
  // A stitch as one record, or as equal records where a step passes 127.
  void AppendLoadedStitch(int& index, std::int64_t dx, std::int64_t dy);

  int m_count = 0;
  std::vector<std::uint8_t> m_commands;  // the allocated room
  std::vector<std::int8_t> m_stepX;
  std::vector<std::int8_t> m_stepY;
  std::vector<std::uint32_t> m_colours;  // red | green << 8 | blue << 16
  std::vector<int> m_manufacturers;
  int m_manufacturer;
  int m_minX = 0;
  int m_minY = 0;
  int m_maxX = 0;
  int m_maxY = 0;
  int m_hoopHalfWidth = 500;
  int m_hoopHalfHeight = 500;
  std::wstring m_notes;
};

}  // namespace KyvSoftware
