#pragma once
// A Zr4 sub-design in the classic model: the absolute-stitch design of the machine-format
// writers.
#include "stitchformats/Design.h"
#include "zr4/emb/EmbSubDesign.h"

namespace KyvSoftware::Zr4 {

// Empties the design, sets its notes from the notes and settings texts and converts the
// stitches: colour changes with their threads, normal stitches, and stops and trims at
// the position of the last colour change or normal stitch. Applique stitches are left out.
void Convert_EmbSubDesignToIDesign(const IEmbSubDesign& subDesign, IDesign& design);

}  // namespace KyvSoftware::Zr4
