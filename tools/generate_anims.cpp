// Writes the skeletal animations of the game's skinned block models: every description file
// given becomes "<name>.anim" (and its clip list "<name>.xml" when it has its own) in the
// output folder.
#include "tools/AnimGenerator.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: km_generate_anims OUTPUT_FOLDER DESCRIPTION...\n");
        return 2;
    }
    std::string folder = argv[1];
    if (folder.back() != '/')
        folder += '/';
    for (int i = 2; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        AnimDescription description;
        std::string error;
        if (!in || !AnimGenerator::parse(text.str(), description, error)) {
            std::fprintf(stderr, "%s: %s\n", argv[i], error.empty() ? "cannot read the file" : error.c_str());
            return 1;
        }
        if (!AnimGenerator::write(description, folder)) {
            std::fprintf(stderr, "%s: cannot write the animation into %s\n", argv[i], folder.c_str());
            return 1;
        }
    }
    return 0;
}
