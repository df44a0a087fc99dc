#pragma once
// Integer points along straight lines and ellipses: 8-connected pixel lines,
// ellipse outlines and evenly spaced stitch points.
#include <vector>

#include "fundamentals/CommonTypes.h"

namespace KyvSoftware::Maths {

using CommonTypes::PointI;

// max(|dx|, |dy|) + 1: the room GetPointsInLine needs.
int GetPointsInLineCount(const PointI& a, const PointI& b);
// Writes the pixel line from a to b, both included; returns GetPointsInLineCount(a, b).
int GetPointsInLine(const PointI& a, const PointI& b, PointI* out);
// Appends the pixels from a up to but excluding b, so segments chain without
// repeating their shared point. Nothing for a null out or a equal to b. A line of
// more than INT_MAX steps throws std::length_error, out unchanged.
void LineToPointsArray(std::vector<PointI>* out, const PointI& a, const PointI& b);

// Appends the ellipse's pixels as one closed walk from (cx, cy + ry) through
// (cx + rx, cy), (cx, cy - ry) and (cx - rx, cy); nothing for a negative radius.
void GetPointsOfEllipse(std::vector<PointI>* out, int cx, int cy, int rx, int ry);

// Replaces out with the stitch points after a, ending at b: steps of stitchLength,
// the last one lengthened by up to 5 units per axis or followed by the shorter rest.
// Nothing between equal points; a length of 0 or less (or above the distance) gives b alone.
void GetStitchPointsAlongLine(const PointI& a, const PointI& b, std::vector<PointI>& out,
                              double stitchLength);

}  // namespace KyvSoftware::Maths
