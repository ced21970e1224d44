// DescriptionText: the reading of the asset generators' text descriptions - one statement a
// line split into words ("#" starts a comment, names with spaces in double quotes) - with
// their strict number readers, and the shared command line of the generator programs.
#pragma once

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

std::vector<std::string> descriptionTokens(std::string_view line);
// The whole text as a finite float.
bool parseDescriptionFloat(const std::string& text, float& out);
// The whole text as an integer in the base.
bool parseDescriptionInt(const std::string& text, std::int32_t& out, int base = 10);

// The body of a generator program: "PROGRAM OUTPUT_FOLDER DESCRIPTION..."; every description
// file is parsed with `Generator::parse` and written with `Generator::write`. 0 on success.
template <typename Description, typename Generator> int runDescriptionGenerator(int argc, char** argv, const char* what)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER DESCRIPTION...\n", argv[0]);
        return 2;
    }
    std::string folder = argv[1];
    if (folder.back() != '/')
        folder += '/';
    for (int i = 2; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        Description description;
        std::string error;
        if (!in || !Generator::parse(text.str(), description, error)) {
            std::fprintf(stderr, "%s: %s\n", argv[i], error.empty() ? "cannot read the file" : error.c_str());
            return 1;
        }
        if (!Generator::write(description, folder)) {
            std::fprintf(stderr, "%s: cannot write the %s into %s\n", argv[i], what, folder.c_str());
            return 1;
        }
    }
    return 0;
}
