// Writes the 2D test screen's atlas picture into the output folder.
#include "tools/AtlasGenerator.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: km_generate_atlas OUTPUT_FOLDER\n");
        return 2;
    }
    return AtlasGenerator::writeTestScreenAtlas(argv[1]) ? 0 : 1;
}
