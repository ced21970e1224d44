// The separable Gaussian blur table: a centre weight and merged pairs of taps (one bilinear
// read per pair), rebuilt when the integer radius changes.
#pragma once

#include <vector>

struct BlurKernel {
    // The largest integer radius; it gives 12 entries.
    static constexpr int maxTaps = 22;

    // Stores the radius; rebuilds the table when its truncation (at most 22) changes. Below
    // 1 the table is empty.
    void setRadius(float value);

    float radius = 0.0f;
    std::vector<float> weights;
    std::vector<float> offsets;
    int taps = 0;
};

// Fills the two vectors for a radius: a normalised Gaussian whose sigma grows in steps of 0.5
// until the outermost tap weighs at least 0.02 (or sigma reaches 20), taps merged in pairs.
void buildBlurKernel(std::vector<float>& weights, std::vector<float>& offsets, float radius);
// Appends `count` normalised Gaussian weights and their offsets (-(count - 1) / 2 upwards).
void computeGaussianWeights(int count, std::vector<float>& weights, std::vector<float>& offsets, float sigma);
// Rewrites the full symmetric table as the centre entry and the right half merged in pairs.
void pairLinearSamplingTaps(std::vector<float>& weights, std::vector<float>& offsets);
