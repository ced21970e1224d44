// The golden-image check of the pixel tests: a rendered picture against a checked-in PNG,
// with a per-channel tolerance and a bound on the pixels that may differ.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Compares `rgba` (width x height RGBA bytes, bottom row first, as glReadPixels gives them)
// with tests/engine/graphics/gl/golden/<name>.png. A pixel differs when any channel is more
// than `tolerance` away; the check fails when more than `maxDiffering` pixels differ, or the
// PNG is missing or has another size. Regenerating is an explicit step: with the environment
// variable KM_UPDATE_GOLDEN=1 the picture is written as the new PNG instead (and the check
// passes).
// When the check fails, the picture is written as <name>.actual.png and, beside it, a difference
// image <name>.diff.png (the golden picture dimmed, the differing pixels red), both in the build's
// Testing/golden-diff folder (or the folder the environment variable KM_GOLDEN_DIFF_DIR names);
// the failure message names them.
inline constexpr const char* goldenDiffFolderVariable = "KM_GOLDEN_DIFF_DIR";
void expectMatchesGolden(const std::string& name, int width, int height, const std::vector<std::uint8_t>& rgba,
    int tolerance = 2, int maxDiffering = 0);
