// A fixture for font tests: a fresh font library whose files come from the installed
// Debian font packages under the names the game uses, at a chosen screen scale.
#pragma once

#include "engine/text/FontLibrary.h"
#include "engine/text/UsedCharacterSet.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

inline std::vector<std::uint8_t> readInstalledFont(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

inline const std::map<std::string, std::string>& testFontFiles()
{
    static const std::map<std::string, std::string> files {
        { "Arial.ttf", "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf" },
        { "CharriotDeluxe.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf" },
        { "Minercraftory.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf" },
        { "cyrillic.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf" },
    };
    return files;
}

// Points the font library at the installed fonts under the game's names.
inline void useInstalledTestFonts(FontLibrary& library)
{
    library.fileReader = [](const std::string& name) {
        auto it = testFontFiles().find(name);
        return it == testFontFiles().end() ? std::vector<std::uint8_t> {} : readInstalledFont(it->second);
    };
}

class FontFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        FontLibrary::resetForTests();
        FontLibrary& library = FontLibrary::instance();
        useInstalledTestFonts(library);
        library.screenScale = [this] { return scale; };
        UsedCharacterSet::current().clearUsedCharacters();
        UsedCharacterSet::current().addAllAsciiCharacters();
    }
    void TearDown() override
    {
        FontLibrary::resetForTests();
        UsedCharacterSet::current().clearUsedCharacters();
        UsedCharacterSet::current().addAllAsciiCharacters();
    }

    float scale = 1.0f;
};
