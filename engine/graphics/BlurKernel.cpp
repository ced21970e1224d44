/*
 * Builds the weights and offsets of a one-dimensional Gaussian blur. setRadius decides whether a
 * rebuild is due; buildBlurKernel then widens the sigma until the edge weight is large enough and
 * hands the full table to the pairing step. The result covers the centre and one side, so each
 * entry after the first stands for its mirror image too.
 */
#include "engine/graphics/BlurKernel.h"

#include <algorithm>
#include <cmath>

namespace {

// 2 pi in single precision, widened again.
constexpr double twoPi = static_cast<double>(6.2831854820251465f);
constexpr double minOuterWeight = 0.02;
constexpr float sigmaStep = 0.5f;
constexpr float sigmaLimit = 20.0f;
constexpr double minPairWeight = 0.0001;

} // namespace

void BlurKernel::setRadius(float value)
{
    radius = value;
    const int whole = static_cast<int>(std::trunc(value));
    // Radii above the limit share one table: going from 22 to 30.7 changes radius but rebuilds
    // nothing.
    const int r = std::min(whole, maxTaps);
    if (r == taps)
        return;
    taps = r;
    weights.clear();
    offsets.clear();
    if (whole >= 1)
        buildBlurKernel(weights, offsets, static_cast<float>(r));
}

void computeGaussianWeights(int count, std::vector<float>& weights, std::vector<float>& offsets, float sigma)
{
    if (count <= 0)
        return;
    const double a = sigma;
    const double norm = 1.0 / std::sqrt(a * twoPi * a);
    const double den = (a + a) * a;
    const std::size_t start = weights.size();
    float sum = 0.0f;
    for (int i = 0; i < count; ++i) {
        // For count 5 the offsets run from -2 to 2.
        const int k = count / -2 + i;
        const auto c = static_cast<float>(k);
        const auto e = static_cast<double>(c * -c);
        const double w = norm * std::exp(e / den);
        weights.push_back(static_cast<float>(w));
        offsets.push_back(c);
        sum = static_cast<float>(static_cast<double>(sum) + w);
    }
    // Starts at the first appended entry, so weights already in the vector keep their values.
    for (std::size_t i = start; i < weights.size(); ++i)
        weights[i] /= sum;
}

void pairLinearSamplingTaps(std::vector<float>& weights, std::vector<float>& offsets)
{
    const std::size_t n = weights.size();
    if (n == 3) {
        weights = { weights[1], weights[2] };
        offsets = { offsets[1], offsets[2] };
        return;
    }
    if (n < 3)
        return;
    const std::size_t c = n / 2;
    std::vector<float> w { weights[c] };
    std::vector<float> o { 0.0f };
    // An odd radius leaves the last tap unpaired: with 7 entries, 4 and 5 merge and 6 stays alone.
    for (std::size_t j = c + 1; j < n; j += 2) {
        if (j == n - 1) {
            w.push_back(weights[j]);
            o.push_back(offsets[j]);
            continue;
        }
        const float s = weights[j] + weights[j + 1];
        if (static_cast<double>(s) >= minPairWeight) {
            w.push_back(s);
            // The weighted mean places one bilinear read so that it blends both taps in
            // proportion: 0.2 at 1 and 0.1 at 2 become 0.3 at 1.333.
            o.push_back((weights[j] * offsets[j] + weights[j + 1] * offsets[j + 1]) / s);
        }
    }
    weights = std::move(w);
    offsets = std::move(o);
}

// The radius must truncate to 0 or more, because weights[0] is read after the fill. Radius 3 stops
// at sigma 1.5, where the edge weighs about 0.037.
void buildBlurKernel(std::vector<float>& weights, std::vector<float>& offsets, float radius)
{
    const int n = 2 * static_cast<int>(std::trunc(std::min(radius, static_cast<float>(BlurKernel::maxTaps)))) + 1;
    float sigma = 1.0f;
    do {
        weights.clear();
        offsets.clear();
        computeGaussianWeights(n, weights, offsets, sigma);
        sigma += sigmaStep;
    } while (static_cast<double>(weights[0]) < minOuterWeight && sigma < sigmaLimit);
    pairLinearSamplingTaps(weights, offsets);
}
