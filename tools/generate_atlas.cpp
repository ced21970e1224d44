// Writes the 2D test screen's atlas picture and the block models' atlas into the output folder.
#include "tools/AtlasGenerator.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: km_generate_atlas OUTPUT_FOLDER\n");
        return 2;
    }
    const bool screen = AtlasGenerator::writeTestScreenAtlas(argv[1]);
    const bool blocks = AtlasGenerator::writeBlockAtlas(argv[1]);
    return screen && blocks ? 0 : 1;
}
