#pragma once
// The files of the embroidery export, built in memory: the design after export
// processing, and the main file in each embroidery format (Zr4, Zr3 and the machine
// formats PES, XXX, JEF, EXP, DST). The classic-model steps (centring, start at the
// centre, the Zr3 write) stand apart so that the applique companion files use them too.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "export/common/IExport.h"
#include "fundamentals/ArchiverStreams.h"
#include "fundamentals/CommonTypes.h"
#include "fundamentals/Optional.h"
#include "stitchformats/ArchiverRetriever.h"
#include "stitchformats/SaveInformation.h"
#include "stitchformats/SimpleDesign.h"
#include "zr4/emb/EmbSubDesign.h"
#include "zr4/emb/Zr4DesignData.h"

namespace KyvSoftware::RorodIdev {

// Every output a writer asks for is the one memory stream: whatever it writes, over any
// number of files, lands in order in one buffer.
class CustomArchiverRetriever final : public StitchFormats::IArchiverRetriever {
 public:
  CustomArchiverRetriever() : m_stream(std::make_shared<Archivers::MemoryStreamRW<>>()) {}

  IArchiverStream& GetArchiver() override { return *m_stream; }
  IArchiverStream& CreateAnotherArchiver(bool) override { return *m_stream; }
  bool IsArchiverValid() override { return true; }

  const std::vector<std::uint8_t>& Bytes() const { return m_stream->Bytes(); }

 private:
  std::shared_ptr<Archivers::MemoryStreamRW<>> m_stream;
};

// (input, output) -> success: the processing a design passes before it is written.
using EmbroideryExportProcessing =
    std::function<bool(const std::vector<std::shared_ptr<Zr4::IEmbSubDesign>>&,
                       std::vector<std::shared_ptr<Zr4::IEmbSubDesign>>&)>;

// The format library's export processing with the embroidery export's fixed settings:
// colour sort and stitch-length optimisation, nothing combined, split or decorated.
bool RunEmbroideryExportProcessing(const std::vector<std::shared_ptr<Zr4::IEmbSubDesign>>& in,
                                   std::vector<std::shared_ptr<Zr4::IEmbSubDesign>>& out);

// Design data of the processed sub-designs; when the processing fails, of the design
// itself, unprocessed and not owned (it must outlive the data). Only the sub-designs are
// filled. The design is only read.
std::unique_ptr<Zr4::Zr4DesignData> MakeExportProcessedZr4Data(
    Zr4::IEmbSubDesign& design,
    const EmbroideryExportProcessing& processing = RunEmbroideryExportProcessing);

// Moves every stitch by minus the midpoint of the stitch extremes (halves truncated toward
// zero); then, when the first stitch is not at the centre of the design rectangle, a copy
// of it goes there in front and the former first stitch becomes a jump, so that the
// machine starts at the centre. A design without stitches stays as it is.
void CentreOnOriginAndStartAtCentre(CSimpleDesign& design);

// The sub-design in the classic model, centred and starting at its centre.
std::unique_ptr<CSimpleDesign> MakeCentredClassicDesign(const Zr4::IEmbSubDesign& design);

// The Zr3 file of a classic design (origin (0, 0)): Zr3Lib::kZr3Ok with the bytes, or the
// writer's result with bytes left empty.
unsigned WriteZr3Bytes(const IDesign& design, std::vector<std::uint8_t>& bytes);

// The Zr3 file of one sub-design, centred and starting at its centre.
unsigned MakeCentredZr3Bytes(const Zr4::IEmbSubDesign& design, std::vector<std::uint8_t>& bytes);

// The hoop a machine file asks for, in tenths of a millimetre: twice the farthest stitch
// from the origin on each axis plus 10. Absent without stitches, or when a side does not
// fit in 32 bits.
optional<CommonTypes::SizeI> MachineFileHoopSize(const IDesign& design);

// The writer options of a machine format for a hoop (tenths of a millimetre): PES in whole
// millimetres rounded up, JEF in tenths, none for the other formats. Not traced: a save
// writes nothing but its file.
std::unique_ptr<StitchFormats::ISaveInformation> MakeMachineFileSaveInformation(
    std::int64_t format, CommonTypes::SizeI hoop);

// A count as the user reads it, thousands grouped: 2,005.
std::string CountForUser(std::size_t n);

// The main embroidery file of the data, named base name plus the format's extension.
// Absent, with a sentence for the user in failure, for a format this export does not
// write, a refused or empty write, or a machine format without a stitch that shows (a
// design of colour changes and moves alone); failure is cleared on success. warnings,
// when given, receives a sentence for each change the format made to the design on a
// success (colours an XXX file sews with another needle's thread, a JEF design larger than
// every JEF hoop), and is cleared first.
optional<IExport::FileBytesAndName> MakeEmbroideryFileBytesAndName(const Zr4::Zr4DesignData& data,
                                                                   std::int64_t format,
                                                                   const std::string& baseName,
                                                                   std::string& failure,
                                                                   std::vector<std::string>* warnings = nullptr);

}  // namespace KyvSoftware::RorodIdev
