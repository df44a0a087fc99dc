#pragma once
// The embroidery file formats, each said once: its ids in the three numberings that choose
// it, its extension and names, its reader and writer, and the limits its writer holds a
// design to. The readers and writers are the format dispatch: Save and Load
// (StitchFormats.h) and the buffer's Save and Load (Stitches.h) call them from here, and a
// format without a writer is not written, one without a reader not read. The export
// settings, the embroidery export and its save panel take their ids, names and extensions
// from here.
//
// The machine formats are those of Format.h. The Zr4 and Zr3 design files stand here for
// their ids and names only; they have writers of their own (zr4/emb/EmbIO.h,
// zr3/ZR3ReadWrite.h) and are no format of the dispatch.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "fundamentals/ArchiverStream.h"
#include "stitchformats/ArchiverRetriever.h"
#include "stitchformats/Design.h"
#include "stitchformats/DesignInfo.h"
#include "stitchformats/Format.h"
#include "stitchformats/SaveInformation.h"

namespace KyvSoftware {
class CStitches;
}  // namespace KyvSoftware

namespace KyvSoftware::StitchFormats {

// What a writer holds a design to, as its header tells; 0 where it has no such limit.
struct FormatLimits {
  // The longest step the writer puts in one stitch record, 0.1 mm, where that is shorter
  // than the steps of the relative stitches (RelativeStitches.h): a longer step goes as two
  // records. 0: every step as it comes.
  int longestStep = 0;
  // Beyond these the writer refuses the design.
  int largestHoopMm = 0;  // a side of the hoop option, whole millimetres
  int mostColours = 0;
  int mostColourChanges = 0;
};

// A buffer writer and reader work on the relative stitch buffer (Stitches.h); a designs
// writer takes the designs whole and keeps several apart, a design reader fills the design
// (PES). Each answers kStatusOk or its status.
using BufferWriter = int (*)(CStitches& buffer, IArchiverRetriever& retriever, ISaveInformation* options);
using BufferReader = int (*)(CStitches& buffer, IArchiverStream& stream, DesignInfo& info);
using DesignsWriter = int (*)(std::span<const IDesign* const> designs, IArchiverRetriever& retriever,
                              ISaveInformation* options);
using DesignReader = int (*)(IDesign& design, IArchiverStream& stream, int brand,
                             const DesignDecodingSupport& support, DesignInfo& info);

struct FormatEntry {
  std::optional<Format> format;           // none for Zr4 and Zr3
  std::optional<std::int32_t> settingsId;  // Export::FormatID; none: not a format of the settings
  std::optional<std::int64_t> exportId;    // EExportFormat; none: the embroidery export does not write it
  const char* extension = "";              // lower case, without its dot
  const char* name = "";                   // short, for messages: "PES"
  const char* displayName = "";            // whose machines read it; empty where no list shows it
  const char* savePanelName = nullptr;     // where the save panel says otherwise
  BufferWriter writeBuffer = nullptr;
  BufferReader readBuffer = nullptr;
  DesignsWriter writeDesigns = nullptr;
  DesignReader readDesign = nullptr;
  FormatLimits limits;
};

// Every format, the machine formats in the order of Format, then Zr4 and Zr3.
std::span<const FormatEntry> FormatTable();

// The entry of an id, or of an extension compared exactly (lower case, without its dot);
// null for none.
const FormatEntry* FindFormat(Format format);
const FormatEntry* FindFormatByExtension(std::string_view extension);
const FormatEntry* FindFormatBySettingsId(std::int64_t settingsId);
const FormatEntry* FindFormatByExportId(std::int64_t exportId);

// The format's entry in the save panel: its name and its extension, "Tajima (.dst)".
std::string SavePanelLabel(const FormatEntry& entry);

}  // namespace KyvSoftware::StitchFormats
