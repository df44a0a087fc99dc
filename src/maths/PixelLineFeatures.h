#pragma once
// Smoothed tangent-direction and curvature profiles of pixel lines (chains of integer
// points one pixel apart), used to find where a line bends most.
#include "fundamentals/CommonTypes.h"
#include "maths/CArray_MFC.h"

namespace KyvSoftware::Maths::PixelLineFeatures {

// One tangent angle (radians) per point into angles[0 .. n), which the caller has sized
// to at least n (a smaller array throws std::out_of_range; it is never resized). True for
// n < 1 with nothing written; false for a single point, which has no direction.
bool GetCurveTangentAngles(const CommonTypes::PointI* points, int n, CArray_MFC<double>& angles);

// Moves each value by whole turns to within pi of the one before, the first into
// [-pi, pi]. Fewer than 5 values are left alone.
void MakeAngleContinuous(double* values, int n);

// Each pass replaces the inner values by the mean of up to four neighbours, the value
// itself excluded; the two ends never change. Nothing for n < 3 or passes <= 0.
void ApplyFilter(double* values, int n, int passes);

// Angles to absolute steps between neighbours; the first takes the second's step.
void ConvertAnglesToCurvature(double* values, int n);

}  // namespace KyvSoftware::Maths::PixelLineFeatures
