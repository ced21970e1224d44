// Writes the placeholder atlases and images the application starts with into a folder.
#include "tools/StartupAtlasGenerator.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: km_generate_startup_atlases OUTPUT_FOLDER\n");
        return 2;
    }
    return StartupAtlasGenerator::writeAll(argv[1]) ? 0 : 1;
}
