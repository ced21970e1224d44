// Feeds arbitrary text to the reader of a model's companion document (materials, texture
// sets, render objects and clips).
#include "engine/graphics/CorvaneModelMaterial.h"
#include "engine/resources/Data.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Data document;
    document.parseXml(std::string_view(reinterpret_cast<const char*>(data), size));
    for (bool tangentSpace : { true, false }) {
        ModelCompanionDocument companion;
        companion.read(document, tangentSpace, !tangentSpace);
        for (std::int32_t code = 0; code < 10; ++code)
            (void)companion.slotOfCode(0, companion.lightmapChannelOf(0), code);
        for (const auto& material : companion.materials)
            (void)material->maps[0].mainTextureFor(2);
    }
    return 0;
}
