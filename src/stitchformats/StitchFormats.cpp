/*
 * Carries designs between absolute stitches and machine files along one of two routes chosen by
 * the format's table entry. An entry with a whole-design function gets the designs directly;
 * otherwise the data passes through a CStitches buffer, whose own Load or Save finds the reader or
 * writer. Saving a list first makes converted copies, so the caller's designs stay as they were.
 */
#include "stitchformats/StitchFormats.h"

#include <vector>

#include "stitchformats/BaseReadWrite.h"
#include "stitchformats/FormatTable.h"
#include "stitchformats/OldColourRules.h"
#include "stitchformats/RelativeStitches.h"
#include "stitchformats/SimpleDesign.h"
#include "stitchformats/Stitches.h"

namespace KyvSoftware::StitchFormats {

namespace {

// Needs a fresh buffer, since AllocStorage refuses one that holds records. The allocation comes
// first because PutStitch stores nothing at or beyond the count.
void FillBuffer(const CRelativeStitches& relative, CStitches& buffer) {
  buffer.AllocStorage(relative.GetCount());
  const std::vector<CStitch>& records = relative.GetRecords();
  for (std::size_t i = 0; i < records.size(); ++i) buffer.PutStitch(static_cast<int>(i), records[i]);
  // The number must be set before the colours: it resets the whole list, and SetColour ignores an
  // index outside it.
  buffer.SetNumberColours(relative.GetColorCount());
  for (int i = 0; i < relative.GetColorCount(); ++i) buffer.SetColour(i, relative.GetColorRGB(i));
  buffer.SetDesignNotes(relative.GetDesignNotes());
  // Comes last because the extents are summed from the records stored above.
  buffer.SizeDesign();
}

std::shared_ptr<IDesign> CopyWithOldColourRules(const IDesign& design) {
  std::shared_ptr<IDesign> copy = design.Clone();
  // The fallback keeps the result from being null, which the list Save relies on when it
  // dereferences each copy.
  if (!copy) copy = std::make_shared<CSimpleDesign>();

  std::vector<CAbsStitch> stitches;
  stitches.reserve(design.GetStitchCount());
  for (auto reader = design.GetStitchReader(); !reader->IsDone(); reader->Next())
    stitches.push_back(reader->GetCurrentItem());
  std::vector<ColourData> colours;
  colours.reserve(design.GetColourCount());
  for (std::size_t i = 0; i < design.GetColourCount(); ++i) colours.push_back(design.GetColour(i));
  StitchAlgorithms::ConvertStitchesToOldColourRules(stitches, colours);

  copy->ClearOtherData();
  // The copy is emptied before it is refilled, or stitches brought along by Clone would stand
  // ahead of the converted ones.
  copy->ClearStitchesAndColours();
  copy->SetDesignNotes(design.GetDesignNotes());
  // Counts colour changes, so the first takes colours[0], the second colours[1]. With two colours
  // and three changes, the third gets a default ColourData.
  std::size_t next = 0;
  for (const CAbsStitch& stitch : stitches) {
    if (stitch.type == kAbsStitchColourChange) {
      const ColourData colour = next < colours.size() ? colours[next] : ColourData{};
      ++next;
      copy->AddColourStitch(colour, stitch, stitch.flag != 0);
    } else {
      copy->AddStitch(stitch);
    }
  }
  return copy;
}

// Through the relative stitch buffer, whose Save dispatches to the format's writer.
int SaveThroughBuffer(const IDesign& design, IArchiverRetriever& retriever, Format format,
                      ISaveInformation* options, const IBrlOzvCodec* codec) {
  // Built with the default brand, so FillBuffer gives every colour thread brand 1.
  CStitches buffer;
  FillBuffer(CRelativeStitches(design), buffer);
  return buffer.Save(retriever, format, options, codec);
}

}  // namespace

int Save(const IDesign& design, IArchiverRetriever& retriever, Format format,
         ISaveInformation* options, const IBrlOzvCodec* codec) {
  const FormatEntry* entry = FindFormat(format);
  if (entry && entry->writeDesigns) {
    // The writer takes a list, so it gets one of length 1. The design goes as it stands, without
    // the colour rule conversion of the list Save.
    const IDesign* const one = &design;
    return entry->writeDesigns({&one, 1}, retriever, options);
  }
  return SaveThroughBuffer(design, retriever, format, options, codec);
}

int Save(const std::vector<std::shared_ptr<IDesign>>& designs, IArchiverRetriever& retriever,
         Format format, ISaveInformation* options, const IBrlOzvCodec* codec) {
  std::vector<std::shared_ptr<IDesign>> copies;
  for (const auto& design : designs) {
    if (design) copies.push_back(CopyWithOldColourRules(*design));
  }

  const FormatEntry* entry = FindFormat(format);
  if (entry && entry->writeDesigns) {
    // Plain pointers into copies, which keeps the designs alive until the writer returns. If every
    // entry was null, the writer gets an empty list.
    std::vector<const IDesign*> apart;
    for (const auto& copy : copies) apart.push_back(copy.get());
    return entry->writeDesigns(apart, retriever, options);
  }

  CSimpleDesign merged;
  // Merged in list order, so the order of the designs is the order of sewing in the file.
  for (const auto& copy : copies) CSimpleDesign::MergeDesign(merged, *copy, true, false);
  return SaveThroughBuffer(merged, retriever, format, options, codec);
}

int Load(IDesign& design, IArchiverStream& stream, int brand, Format format,
         const DesignDecodingSupport& support, DesignInfo& info) {
  const FormatEntry* entry = FindFormat(format);
  // The reader fills the design itself here; the buffer and the clearing below are bypassed.
  if (entry && entry->readDesign) return entry->readDesign(design, stream, brand, support, info);
  CStitches buffer(brand);
  const int status = buffer.Load(stream, format, support, info);
  // Returns before the design is touched, so a failed read leaves its old contents in place.
  if (status != kStatusOk) return status;

  design.ClearOtherData();
  design.ClearStitchesAndColours();
  design.SetDesignNotes(buffer.GetDesignNotes());
  std::vector<std::uint32_t> colours;
  colours.reserve(static_cast<std::size_t>(buffer.GetNumberColours()));
  for (int i = 0; i < buffer.GetNumberColours(); ++i) colours.push_back(buffer.GetColour(i));

  const CBaseReadWrite converter(brand);
  // One running record serves all the calls, and the records are relative steps, so they must be
  // converted in buffer order.
  CAbsStitch running;
  running.colourIndex = 0;
  for (int i = 0; i < buffer.GetCount(); ++i)
    converter.AddStitchToDesign(design, buffer.GetStitch(i), colours, running, false);
  return kStatusOk;
}

}  // namespace KyvSoftware::StitchFormats
