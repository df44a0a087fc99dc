#pragma once
// Writers of the quilting-machine files. Each takes the quilting path as polylines of
// integer points in tenths of a millimetre (x to the right, y downward; a polyline may be
// empty) and returns the whole file. Empty bytes mean that there is no file to save.
// Numbers are printed with a point as decimal separator whatever the process locale.
#include <cstdint>
#include <string>
#include <vector>

#include "fundamentals/CommonTypes.h"

namespace KyvSoftware::RorodIdev {

using QuiltingPolylines = std::vector<std::vector<CommonTypes::PointI>>;

// Text formats: ASCII, one line feed after every line.
// QLI: thousandths of an inch, relative to the end of the previous polyline.
std::vector<std::uint8_t> SaveQLIGraphics(const QuiltingPolylines& polylines);
// PC Quilter: inches, origin at the left edge of the path, vertically centred, y up.
std::vector<std::uint8_t> SavePCQuilterTXT(const QuiltingPolylines& polylines);
// CompuQuilter, the same bytes for CMD and CQP: inches as PC Quilter, pen up and down.
std::vector<std::uint8_t> SaveCompuQuilterCMDCQP(const QuiltingPolylines& polylines);
// QCC: inches as PC Quilter but y down; polylines closer than 2.5 mm join one run.
std::vector<std::uint8_t> SaveShirleyStitcherQCC(const QuiltingPolylines& polylines);
// HQF: inches as QCC, one line per segment.
std::vector<std::uint8_t> SaveHandiQuilterHQF(const QuiltingPolylines& polylines);

// IQP: binary tagged blocks, the points centred and scaled so that width plus height is 20.
std::vector<std::uint8_t> SaveIntelliQuilterIQP(const QuiltingPolylines& polylines);

// ASCII DXF of polylines in inches from the lower-left corner, y up, with "First" and
// "Last" markers at the ends of every polyline.
std::vector<std::uint8_t> SaveDXFGraphics(const QuiltingPolylines& polylines);
// ASCII DXF for the Silhouette cutter: millimetres, y negated, no translation, no markers.
std::vector<std::uint8_t> SaveDXFGraphics_Silhouette(const QuiltingPolylines& polylines);

// HPGL text, every instruction followed by CR LF, 40 plotter units per millimetre, y up.
// When commands is given, the instructions are appended to it without line ends, also
// when an exception leaves the writer; an empty polyline list leaves it untouched.
std::vector<std::uint8_t> SaveHPGLGraphics(const QuiltingPolylines& polylines,
                                           std::vector<std::string>* commands = nullptr);

// A quilting-robot (7KT) file whose drawing is the HPGL text above alone, with a work
// area of the document's size (tenths of a millimetre) and no node tree.
std::vector<std::uint8_t> Save7KTGraphics(const QuiltingPolylines& polylines, CommonTypes::SizeI documentSize);

}  // namespace KyvSoftware::RorodIdev
