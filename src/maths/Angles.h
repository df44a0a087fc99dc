#pragma once
// Pi and the factors between degrees and radians, in one place. Besides the exact values
// the engine and its file formats keep older, shorter ones: stitches, file angles and
// pixels depend on them, so each stays under a name that says what it is.
#include <numbers>

namespace KyvSoftware::Maths {

inline constexpr double kPi = std::numbers::pi;
inline constexpr double kTwoPi = 2.0 * kPi;
inline constexpr double kHalfPi = kPi / 2.0;
inline constexpr double kDegreesToRadians = kPi / 180.0;  // 0.017453292519943295
inline constexpr double kRadiansToDegrees = 180.0 / kPi;  // 57.29577951308232

// In single precision: the nearest floats to the values above.
inline constexpr float kPiF = static_cast<float>(kPi);
inline constexpr float kTwoPiF = static_cast<float>(kTwoPi);
inline constexpr float kHalfPiF = static_cast<float>(kHalfPi);
inline constexpr float kDegreesToRadiansF = static_cast<float>(kDegreesToRadians);
inline constexpr float kRadiansToDegreesF = static_cast<float>(kRadiansToDegrees);
// 180 / pi worked out in floats: one step below kRadiansToDegreesF.
inline constexpr float kRadiansToDegreesFloatQuotient = 180.0f / kPiF;

// Pi to ten significant digits, as the planar geometry, rotations read from transforms,
// beads, applique and needle drawings, the DZE raster, the machine cards and several
// stitch engines have always used it; with the exact value tan 45 degrees, for one, falls
// just below 1.
inline constexpr double kPiTenDigits = 3.141592654;
inline constexpr double kDegreesToRadiansTenDigitPi = kPiTenDigits / 180.0;  // 0.017453292522222223

// The factor cut after nine decimals, as the fill angles have always been turned.
inline constexpr double kDegreesToRadiansNineDecimals = 0.017453292;
// 2 pi cut after nine decimals, as the legacy columns step round a circle.
inline constexpr double kTwoPiNineDecimals = 6.283185307;
// A quarter turn cut after six decimals, as the DZE data file is turned.
inline constexpr double kHalfPiSixDecimals = 1.570796;

// The literals these stand for, held to the bit.
static_assert(kPi == 3.14159265358979323846 && kTwoPi == 6.283185307179586);
static_assert(kDegreesToRadians == 0.017453292519943295 && kRadiansToDegrees == 57.29577951308232);
static_assert(kPiF == 3.1415927f && kTwoPiF == 6.2831855f && kDegreesToRadiansF == 0.017453292f);
static_assert(static_cast<double>(kHalfPiF) == 1.5707963705062866);
static_assert(kRadiansToDegreesF == 57.29578f && kRadiansToDegreesFloatQuotient == 57.295776f);
static_assert(kDegreesToRadiansTenDigitPi == 0.017453292522222223);

}  // namespace KyvSoftware::Maths
