// Writes the effects' particle sheets, single images and effect documents into the folder
// given as the only argument.
#include "tools/EffectAssetGenerator.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argc > 0 ? argv[0] : "km_generate_effects");
        return 2;
    }
    return EffectAssetGenerator::writeAll(argv[1]) ? 0 : 1;
}
