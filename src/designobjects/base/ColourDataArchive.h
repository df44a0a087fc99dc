#pragma once
// The compact archive form of the classic thread record inside design-object records:
// varint count, the runs as (u32 colour, varint length), varint material and weight, a
// blended byte and the three texts as a varint byte count and their bytes.
#include "fundamentals/BaseArchiver.h"
#include "zr4/emb/ColourData.h"

namespace KyvSoftware {

// At most ten runs, and each text up to its first zero and at most its field size - 1
// bytes, so every text count fits one byte.
void Write(CBaseArchiver& archiver, const ColourData& record);

// Replaces the whole record. Runs beyond the tenth are read and dropped (the count is
// kept at 10); a text longer than its field fills it and the rest is skipped. Throws
// Archivers::ReadRanOutOfBytes when the data ends inside a field, a varint runs past five
// bytes, or a count promises more than the bytes left.
void Read(CBaseArchiver& archiver, ColourData& record);

}  // namespace KyvSoftware
