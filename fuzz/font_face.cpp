// Font bytes from outside: opened by FreeType through the font face and drawn into a glyph
// atlas of the printable characters (size and atlas capped). Nothing may crash.
#include "engine/text/FontFace.h"
#include "engine/text/FontLibrary.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1) {
        return 0;
    }
    const std::int32_t fontSize = 4 + data[0] % 40;
    std::vector<std::uint8_t> bytes(data + 1, data + size);
    FontLibrary::resetForTests();
    FontLibrary& library = FontLibrary::instance();
    library.maxAtlasSize = 1024;
    library.screenScale = [] { return 1.0f; };
    library.fileReader = [&bytes](const std::string&) { return bytes; };
    UsedCharacterSet characters;
    characters.addAllAsciiCharacters();
    characters.addUsedCharacters("\xC3\xA4\xD0\x96\xE4\xB8\xAD");
    loadFreeTypeFont("fuzz.ttf", fontSize, characters);
    FontLibrary::resetForTests();
    return 0;
}
