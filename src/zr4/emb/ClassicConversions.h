#pragma once
// Threads in the classic model: the fixed-size thread record of design objects and the
// machine formats.
#include "zr4/emb/ColourData.h"
#include "zr4/emb/EmbThread.h"

namespace KyvSoftware::Zr4 {

// Texts become Windows-1252 ("?" for what it lacks) cut to their fields; the first ten
// runs are kept; a felting or cutwork effect is kept as its pseudo-thread's manufacturer;
// the weight becomes the class of the next weight up.
ColourData ConvertEmbThreadToColourData(const CEmbThread& thread);

// The inverse; a felting or cutwork manufacturer name brings its effect back. Counts
// above 10 read as 10.
CEmbThread ConvertColourDataToEmbThread(const ColourData& record);

}  // namespace KyvSoftware::Zr4
