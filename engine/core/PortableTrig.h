// PortableTrig: arcsine, two-argument arctangent, sine and cosine computed by this program
// alone, with nothing but additions, multiplications, divisions and square roots (which IEEE
// arithmetic rounds exactly), so every machine and every library version gives the same bits.
// The lockstep simulation aims with them; the platform's maths library may differ in its last
// bits between versions and must not decide a shot.
//
// The work is done in double precision; the float forms round the result once. Inputs that
// are not finite give NaN (atan2 of infinities included), and asin clamps its argument to
// [-1, 1] first.
#pragma once

namespace PortableTrig {

inline constexpr double pi = 3.14159265358979323846;
inline constexpr double degreesPerRadian = 57.29578;

// atan2(y, x) in radians, in [-pi, pi]; (0, 0) gives 0.
double atan2(double y, double x);
// asin(v) in radians; v outside [-1, 1] is clamped to it.
double asin(double v);
// sin and cos of an angle in degrees.
double sinDegrees(double degrees);
double cosDegrees(double degrees);

} // namespace PortableTrig
