// Writes the placeholder window-frame and inner-glow images of the UI panels into a folder.
#include "tools/PanelImageGenerator.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    return PanelImageGenerator::writeAll(argv[1]) ? 0 : 1;
}
