// The sound generator's program: generate_sounds <name list> <output folder>.
#include "tools/SoundGenerator.h"

#include <cstdio>
#include <fstream>
#include <sstream>

int main(int argc, char** argv)
{
    // Exit status 2 marks a wrong argument count, 1 an unreadable list or a failed write, 0
    // success.
    if (argc != 3) {
        std::fprintf(stderr, "usage: generate_sounds <name list> <output folder>\n");
        return 2;
    }
    // Binary mode hands readNameList the list's bytes unchanged, line endings included.
    std::ifstream list(argv[1], std::ios::binary);
    if (!list) {
        std::fprintf(stderr, "generate_sounds - cannot read %s\n", argv[1]);
        return 1;
    }
    std::stringstream text;
    text << list.rdbuf();
    std::vector<std::string> names = SoundGenerator::readNameList(text.str());
    return SoundGenerator::writeAll(names, argv[2]) ? 0 : 1;
}
