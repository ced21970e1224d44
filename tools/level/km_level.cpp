// km_level: writes the missions' level files from their descriptions and turns a level file
// back into a description.
//   km_level write OUTPUT_FOLDER DESCRIPTION...   writes "<name>.dat" for each "<name>.txt"
//   km_level dump LEVEL.dat DESCRIPTION           writes the level's description
// A description that cannot be read or built writes no file and ends the run with 1.
#include "engine/core/Log.h"
#include "tools/level/LevelTool.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

int usage(const char* program)
{
    std::fprintf(stderr, "usage: %s write OUTPUT_FOLDER DESCRIPTION...\n       %s dump LEVEL.dat DESCRIPTION\n", program, program);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    Log::setLogToFile(false);
    if (argc < 3)
        return usage(argv[0]);
    const std::string command = argv[1];
    if (command == "write" && argc >= 4) {
        for (int i = 3; i < argc; ++i) {
            std::string error;
            if (!LevelTool::writeLevel(argv[i], argv[2], error)) {
                std::fprintf(stderr, "%s: %s\n", argv[i], error.c_str());
                return 1;
            }
        }
        return 0;
    }
    if (command == "dump" && argc == 4) {
        std::ifstream in(argv[2], std::ios::binary);
        const std::vector<std::uint8_t> bytes { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
        std::string text;
        std::string error;
        if (!in.good() && !in.eof()) {
            std::fprintf(stderr, "%s: cannot read the file\n", argv[2]);
            return 1;
        }
        if (!LevelTool::dump(bytes, text, error)) {
            std::fprintf(stderr, "%s: %s\n", argv[2], error.c_str());
            return 1;
        }
        std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
        out << text;
        if (!out) {
            std::fprintf(stderr, "%s: cannot write the file\n", argv[3]);
            return 1;
        }
        return 0;
    }
    return usage(argv[0]);
}
