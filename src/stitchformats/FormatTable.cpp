/*
 * Holds one constant table that ties each file format to its ids, names, limits and read and write
 * functions. The small functions at the top adapt the buffer's differing save and load methods to
 * the common signatures the table stores, while PES gets functions that work on whole designs. A
 * null function pointer means the format lacks that direction, so callers must test it before the
 * call. The lookups scan the table from the top and return a pointer into it, or null when nothing
 * matches.
 */
#include "stitchformats/FormatTable.h"

#include <vector>

#include "stitchformats/BrotherCardData.h"
#include "stitchformats/BrotherPES.h"
#include "stitchformats/CompuXXX.h"
#include "stitchformats/Dze.h"
#include "stitchformats/SimpleDesign.h"
#include "stitchformats/Stitches.h"
#include "stitchformats/Tajima.h"

namespace KyvSoftware::StitchFormats {

namespace {

int WriteDST(CStitches& buffer, IArchiverRetriever& retriever, ISaveInformation* options) {
  return buffer.TajimaSave(retriever, options);
}
// The unnamed DesignInfo is there only to match BufferReader; this reader leaves it as it was, and
// so do the Toyota, EXP, PEC, XXX and Yze ones.
int ReadDST(CStitches& buffer, IArchiverStream& stream, DesignInfo&) { return buffer.TajimaLoad(stream); }

// ToyotaSave takes no options, so whatever the caller passes has no effect here. The same holds
// for EXP and XXX.
int WriteToyota(CStitches& buffer, IArchiverRetriever& retriever, ISaveInformation*) {
  return buffer.ToyotaSave(retriever);
}
int ReadToyota(CStitches& buffer, IArchiverStream& stream, DesignInfo&) { return buffer.ToyotaLoad(stream); }

int WriteEXP(CStitches& buffer, IArchiverRetriever& retriever, ISaveInformation*) {
  return buffer.MelcoSave(retriever);
}
int ReadEXP(CStitches& buffer, IArchiverStream& stream, DesignInfo&) { return buffer.MelcoLoad(stream); }

// PES keeps several designs apart, each in its own PEC block.
int WritePES(std::span<const IDesign* const> designs, IArchiverRetriever& retriever,
             ISaveInformation* options) {
  CPESReadWrite writer;
  for (const IDesign* design : designs) writer.AddOutputDesign(*design);
  // Asked only once every design has been added, and before the retriever is used, so an empty set
  // of designs ends with kStatusEmpty and no output.
  if (writer.GetStitchCount() <= 0) return kStatusEmpty;
  return writer.BrotherPESSave(retriever, options);
}

// PES keeps one design per hoop part; they are sewn one after the other.
int ReadPES(IDesign& design, IArchiverStream& stream, int brand, const DesignDecodingSupport& support,
            DesignInfo& info) {
  CPESReadWrite reader(brand);
  const int status = reader.BrotherPESLoad(stream, info, support.charEncoding);
  // Returning before the clearing below keeps the caller's design intact when the file cannot be
  // read; info has already been handed to the loader by then.
  if (status != kStatusOk) return status;
  // The merge adds to what the design holds, so its old content has to go first.
  design.ClearOtherData();
  design.ClearStitchesAndColours();
  // A successful load without parts leaves the design cleared and still answers kStatusOk; the
  // notes are then not set, as there is no front part to take them from.
  const auto& parts = reader.GetDesigns();
  for (const auto& part : parts) CSimpleDesign::MergeDesign(design, *part, false, true);
  // Every part carries the same notes.
  if (!parts.empty()) design.SetDesignNotes(parts.front()->GetDesignNotes());
  return kStatusOk;
}

int WritePEC(CStitches& buffer, IArchiverRetriever& retriever, ISaveInformation* options) {
  return buffer.BrotherPECSave(retriever, options);
}
int ReadPEC(CStitches& buffer, IArchiverStream& stream, DesignInfo&) { return buffer.BrotherPECLoad(stream); }

int WriteJEF(CStitches& buffer, IArchiverRetriever& retriever, ISaveInformation* options) {
  return buffer.JefSave(retriever, options);
}

int WriteXXX(CStitches& buffer, IArchiverRetriever& retriever, ISaveInformation*) {
  return buffer.xxxSave(retriever);
}
int ReadXXX(CStitches& buffer, IArchiverStream& stream, DesignInfo&) { return buffer.xxxLoad(stream); }

int WriteDze(CStitches& buffer, IArchiverRetriever& retriever, ISaveInformation* options) {
  return buffer.DzeSave(retriever, options);
}
int ReadDze(CStitches& buffer, IArchiverStream& stream, DesignInfo& info) {
  std::wstring name;
  const int status = buffer.DzeLoad(stream, &name);
  // The name is copied only on success, so a failed load leaves info.designName as it was.
  if (status == kStatusOk) info.designName = name;
  return status;
}

// The null stands where DzeLoad gets its name pointer: no design name is collected for Yze.
int ReadYze(CStitches& buffer, IArchiverStream& stream, DesignInfo&) { return buffer.YzeLoad(stream, nullptr); }

// One entry, column by column: the ids, the names, then what the format has.
class Entry {
 public:
  // Sets only the columns that every entry has. What the chained setters leave out keeps the
  // defaults of FormatEntry: empty ids, null functions and limits of 0, which mean no limit.
  constexpr Entry(std::optional<Format> format, const char* extension, const char* name,
                  const char* displayName) {
    m_entry.format = format;
    m_entry.extension = extension;
    m_entry.name = name;
    m_entry.displayName = displayName;
  }
  constexpr Entry& Settings(std::int32_t id) { return Set(m_entry.settingsId, id); }
  constexpr Entry& Export(std::int64_t id) { return Set(m_entry.exportId, id); }
  constexpr Entry& SavePanelName(const char* name) { return Set(m_entry.savePanelName, name); }
  // Either function may be null, as for JEF, which has no reader, and Yze, which has no writer.
  constexpr Entry& Buffer(BufferWriter writer, BufferReader reader) {
    m_entry.writeBuffer = writer;
    return Set(m_entry.readBuffer, reader);
  }
  constexpr Entry& Designs(DesignsWriter writer, DesignReader reader) {
    m_entry.writeDesigns = writer;
    return Set(m_entry.readDesign, reader);
  }
  constexpr Entry& LongestStep(int step) { return Set(m_entry.limits.longestStep, step); }
  // In whole millimetres, hence the division by 5 in the PES entry: a half side of 1000 tenths is
  // a full side of 2000 tenths, or 200 mm, and 1000 / 5 gives the same.
  constexpr Entry& LargestHoopMm(int side) { return Set(m_entry.limits.largestHoopMm, side); }
  constexpr Entry& MostColours(int n) { return Set(m_entry.limits.mostColours, n); }
  constexpr Entry& MostColourChanges(int n) { return Set(m_entry.limits.mostColourChanges, n); }
  // Lets a chain of setters stand directly as an element of the table. The setters return a
  // reference to a temporary Entry, and this conversion copies the finished FormatEntry out while
  // that temporary still exists.
  constexpr operator FormatEntry() const { return m_entry; }

 private:
  // T and V are separate so that a plain value can be assigned to an optional member, which then
  // counts as present even when the value is 0.
  template <class T, class V>
  constexpr Entry& Set(T& member, V value) {
    member = value;
    return *this;
  }
  FormatEntry m_entry;
};

// Ozv, Brl, PCS, SEW and ART have neither reader nor writer (BrlOzvCodec.h names the codec
// the first two would take), JEF no reader, Yze no writer.
const FormatEntry kTable[] = {
    Entry(kFormatOzv, "ozv", "Ozv", "Brelandar Dorlun / Grelo").Settings(6),
    Entry(kFormatBrl, "brl", "Brl", "Brelandar").Settings(7),
    Entry(kFormatDST, "dst", "DST", "Tajima").Settings(12).Export(6).Buffer(WriteDST, ReadDST)
        .LongestStep(kTajimaMaxStep),
    Entry(kFormatToyota, "10o", "Toyota", "Toyota").Settings(13).Buffer(WriteToyota, ReadToyota),
    Entry(kFormatPCS, "pcs", "PCS", "Grelo").Settings(11),
    Entry(kFormatEXP, "exp", "EXP", "Melco Expanded").Settings(10).Export(5).Buffer(WriteEXP, ReadEXP),
    // The PEC card data hold half the hoop's side in tenths of a millimetre.
    Entry(kFormatPES, "pes", "PES", "Brother / Baby Lock / Bernina").Settings(2).Export(2)
        .Designs(WritePES, ReadPES).LargestHoopMm(kCardDataLongValueMax / 5).MostColours(kMaxPesColours),
    Entry(kFormatPEC, "pec", "PEC", "Brother / Baby Lock / Bernina").Settings(3).Buffer(WritePEC, ReadPEC)
        .MostColourChanges(kMaxCardDataColourChanges),
    Entry(kFormatSEW, "sew", "SEW", "Janome").Settings(9),
    Entry(kFormatJEF, "jef", "JEF", "Janome / Singer").Settings(8).Export(4).Buffer(WriteJEF, nullptr),
    Entry(kFormatXXX, "xxx", "XXX", "Compucon / Singer").Settings(4).Export(3).Buffer(WriteXXX, ReadXXX)
        .LongestStep(kXXXLongestByteStep),
    Entry(kFormatDze, "dze", "Dze", "Brelandar Dorlun Calyx").Settings(5).Buffer(WriteDze, ReadDze)
        .MostColours(Dze::kMostColours),
    Entry(kFormatYze, "yze", "Yze", "").Buffer(nullptr, ReadYze),
    Entry(kFormatART, "art", "ART", ""),
    // Our own design file; the settings-driven export names it by the maker's machines.
    Entry(std::nullopt, "zr4", "Zr4", "Brelandar Dorlun / Grelo").Settings(0).Export(1)
        .SavePanelName("CORVIAN+"),
    Entry(std::nullopt, "zr3", "Zr3", "Brelandar Dorlun / Grelo").Settings(1).Export(0),
};

// The first match wins, so a second entry with the same id or extension would never be found.
template <class Matches>
const FormatEntry* Find(Matches matches) {
  for (const FormatEntry& entry : kTable)
    if (matches(entry)) return &entry;
  return nullptr;
}

}  // namespace

// The span views the static table itself, so it and the pointers from the lookups stay valid while
// the program runs.
std::span<const FormatEntry> FormatTable() { return kTable; }

const FormatEntry* FindFormat(Format format) {
  // An empty optional equals no Format, so the Zr4 and Zr3 entries are never returned here.
  return Find([format](const FormatEntry& e) { return e.format == format; });
}

const FormatEntry* FindFormatByExtension(std::string_view extension) {
  // With a string_view on one side this compares characters, not pointers.
  return Find([extension](const FormatEntry& e) { return extension == e.extension; });
}

const FormatEntry* FindFormatBySettingsId(std::int64_t settingsId) {
  // Presence is tested before the value is read. 0 is a real id, that of Zr4, so it cannot stand
  // for a missing one.
  return Find([settingsId](const FormatEntry& e) { return e.settingsId && *e.settingsId == settingsId; });
}

const FormatEntry* FindFormatByExportId(std::int64_t exportId) {
  // Comparing the optional itself is enough: an empty one is unequal to every number, so 0 finds
  // Zr3 and not a format without an export id.
  return Find([exportId](const FormatEntry& e) { return e.exportId == exportId; });
}

std::string SavePanelLabel(const FormatEntry& entry) {
  // The panel's own name goes before the display name. Where both are missing, as for ART, the
  // label starts with the space: " (.art)".
  const char* name = entry.savePanelName ? entry.savePanelName : entry.displayName;
  return std::string(name) + " (." + entry.extension + ")";
}

}  // namespace KyvSoftware::StitchFormats
