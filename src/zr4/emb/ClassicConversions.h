#pragma once
// Threads and sub-designs in the classic model: the fixed-size thread record and the
// absolute-stitch design of the machine-format writers.
#include "designobjects/ColourData.h"
#include "stitchformats/Design.h"
#include "zr4/emb/EmbSubDesign.h"
#include "zr4/emb/EmbThread.h"

namespace KyvSoftware::Zr4 {

// Texts become Windows-1252 ("?" for what it lacks) cut to their fields; the first ten
// runs are kept; a felting or cutwork effect is kept as its pseudo-thread's manufacturer;
// the weight becomes the class of the next weight up.
ColourData ConvertEmbThreadToColourData(const CEmbThread& thread);

// The inverse; a felting or cutwork manufacturer name brings its effect back. Counts
// above 10 read as 10.
CEmbThread ConvertColourDataToEmbThread(const ColourData& record);

// Empties the design, sets its notes from the notes and settings texts and converts the
// stitches: colour changes with their threads, normal stitches, and stops and trims at
// the position of the last colour change or normal stitch. Applique stitches are left out.
void Convert_EmbSubDesignToIDesign(const IEmbSubDesign& subDesign, IDesign& design);

}  // namespace KyvSoftware::Zr4
