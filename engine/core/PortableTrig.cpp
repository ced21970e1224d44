#include "engine/core/PortableTrig.h"

#include <cmath>

namespace PortableTrig {

namespace {

constexpr double sqrtThree = 1.73205080756887729353;
// tan(pi / 12): above it the argument is moved down by pi / 6.
constexpr double tanTwelfth = 0.26794919243112270647;
constexpr int seriesTerms = 14;
constexpr double halfTurnDegrees = 180.0;
constexpr double quarterTurnDegrees = 90.0;
constexpr double turnDegrees = 360.0;

// The arctangent series for |x| <= tan(pi / 12): its first neglected term is below 1e-17.
double atanSeries(double x)
{
    const double x2 = x * x;
    double sum = 0.0;
    for (int k = seriesTerms - 1; k >= 0; --k) {
        const double term = 1.0 / static_cast<double>(2 * k + 1);
        sum = (k % 2 == 0 ? term : -term) + x2 * sum;
    }
    return x * sum;
}

// atan(x) for x >= 0.
double atanPositive(double x)
{
    bool inverted = false;
    if (x > 1.0) {
        x = 1.0 / x;
        inverted = true;
    }
    double result = 0.0;
    if (x > tanTwelfth) {
        result = pi / 6.0 + atanSeries((x * sqrtThree - 1.0) / (x + sqrtThree));
    } else {
        result = atanSeries(x);
    }
    return inverted ? pi / 2.0 - result : result;
}

// sin and cos of r radians with |r| <= pi / 4, by their series.
double sinSeries(double r)
{
    const double r2 = r * r;
    double sum = 1.0;
    for (int k = seriesTerms; k >= 1; --k) {
        sum = 1.0 - r2 / static_cast<double>((2 * k) * (2 * k + 1)) * sum;
    }
    return r * sum;
}

double cosSeries(double r)
{
    const double r2 = r * r;
    double sum = 1.0;
    for (int k = seriesTerms; k >= 1; --k) {
        sum = 1.0 - r2 / static_cast<double>((2 * k - 1) * (2 * k)) * sum;
    }
    return sum;
}

// The quadrant (0-3) and the remainder in [-45, 45] degrees of an angle.
void reduce(double degrees, int& quadrant, double& rest)
{
    // fmod is exact, so the reduction adds no rounding of its own.
    double a = std::fmod(degrees, turnDegrees);
    if (a < 0.0) {
        a += turnDegrees;
    }
    const double q = std::floor((a + quarterTurnDegrees / 2.0) / quarterTurnDegrees);
    quadrant = static_cast<int>(q) % 4;
    rest = a - q * quarterTurnDegrees;
}

// sin(degrees + quarterTurns x 90), from the reduced angle's quadrant and remainder.
double sinOfQuarterTurns(double degrees, int quarterTurns)
{
    if (!std::isfinite(degrees)) {
        return std::nan("");
    }
    int quadrant = 0;
    double rest = 0.0;
    reduce(degrees, quadrant, rest);
    const double r = rest * (pi / halfTurnDegrees);
    switch ((quadrant + quarterTurns) % 4) {
    case 0:
        return sinSeries(r);
    case 1:
        return cosSeries(r);
    case 2:
        return -sinSeries(r);
    default:
        return -cosSeries(r);
    }
}

} // namespace

double atan2(double y, double x)
{
    if (!std::isfinite(y) || !std::isfinite(x)) {
        return std::nan("");
    }
    if (x == 0.0 && y == 0.0) {
        return 0.0;
    }
    if (x == 0.0) {
        return y > 0.0 ? pi / 2.0 : -pi / 2.0;
    }
    const double base = atanPositive(std::fabs(y / x));
    if (x > 0.0) {
        return y < 0.0 ? -base : base;
    }
    return y < 0.0 ? base - pi : pi - base;
}

double asin(double v)
{
    if (std::isnan(v)) {
        return v;
    }
    const double clamped = v < -1.0 ? -1.0 : (v > 1.0 ? 1.0 : v);
    return atan2(clamped, std::sqrt((1.0 - clamped) * (1.0 + clamped)));
}

double sinDegrees(double degrees)
{
    return sinOfQuarterTurns(degrees, 0);
}

double cosDegrees(double degrees)
{
    // cos x = sin(x + a quarter turn): the same reduction, one quadrant on.
    return sinOfQuarterTurns(degrees, 1);
}

} // namespace PortableTrig
