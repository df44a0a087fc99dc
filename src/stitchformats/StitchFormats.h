#pragma once
// Classic designs written to and read from the machine formats in one call, by the
// readers and writers of the format table (FormatTable.h).
#include <memory>
#include <vector>

#include "fundamentals/ArchiverStream.h"
#include "stitchformats/ArchiverRetriever.h"
#include "stitchformats/BrlOzvCodec.h"
#include "stitchformats/Design.h"
#include "stitchformats/DesignInfo.h"
#include "stitchformats/Format.h"
#include "stitchformats/SaveInformation.h"

namespace KyvSoftware::StitchFormats {

// Converts the design into a relative stitch buffer (the rules of CRelativeStitches),
// measures it and hands it to the format's writer with the options as given; a format
// written whole (PES) takes the design itself. kStatusOk, or the writer's status;
// kStatusEmpty for a design without stitches, kStatusNoWriter for a format without a
// writer.
int Save(const IDesign& design, IArchiverRetriever& retriever, Format format,
         ISaveInformation* options, const IBrlOzvCodec* codec);

// Writes copies of the designs, brought to the old colour rules; null entries are
// passed over. A format with a multi-design writer takes them apart; every other format
// writes their merge, notes merged and colours kept apart. The designs are not changed.
int Save(const std::vector<std::shared_ptr<IDesign>>& designs, IArchiverRetriever& retriever,
         Format format, ISaveInformation* options, const IBrlOzvCodec* codec);

// Reads a file of the format into a buffer whose thread brand is brand and, on success
// only, replaces the design by it: absolute positions from (0, 0), jumps taken as moves,
// each colour a one-colour thread record. kStatusOk, or the reader's status;
// kStatusNotThisFormat for a format without a reader. The parts of a PES file are merged
// in order, a part that goes on in the previous part's colour without a colour change.
int Load(IDesign& design, IArchiverStream& stream, int brand, Format format,
         const DesignDecodingSupport& support, DesignInfo& info);

}  // namespace KyvSoftware::StitchFormats
