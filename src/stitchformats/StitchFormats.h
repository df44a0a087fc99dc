#pragma once
// Classic designs written to and read from the machine formats in one call.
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
// measures it and hands it to the format's writer with the options as given: 0, or the
// writer's status; 2 for a design without stitches.
int Save(const IDesign& design, IArchiverRetriever& retriever, Format format,
         ISaveInformation* options, const IBrlOzvCodec* codec);

// Writes copies of the designs, brought to the old colour rules; null entries are
// passed over. A format with a multi-design writer takes them apart; every other format
// writes their merge, notes merged and colours kept apart. The designs are not changed.
int Save(const std::vector<std::shared_ptr<IDesign>>& designs, IArchiverRetriever& retriever,
         Format format, ISaveInformation* options, const IBrlOzvCodec* codec);

// Reads a file of the format into a buffer whose thread brand is brand and, on success
// only, replaces the design by it: absolute positions from (0, 0), jumps taken as moves,
// each colour a one-colour thread record. 0, or the reader's status. The parts of a PES
// file are merged in order, a part that goes on in the previous part's colour without a
// colour change.
int Load(IDesign& design, IArchiverStream& stream, int brand, Format format,
         const DesignDecodingSupport& support, DesignInfo& info);

}  // namespace KyvSoftware::StitchFormats
