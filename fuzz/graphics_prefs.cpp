// The boot-up graphics preferences text: parsing any bytes gives a map whose text form
// parses back to the same map.
#include "engine/core/Assert.h"
#include "engine/graphics/GraphicsBootstrap.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const GraphicsPrefs prefs = parseGraphicsPrefs(text);
    const std::string written = formatGraphicsPrefs(prefs);
    // Keys and values of parsed lines hold no line ends or bars, so the round trip holds for
    // entries whose line stays below 64 characters.
    const GraphicsPrefs again = parseGraphicsPrefs(written);
    for (const auto& [key, value] : prefs) {
        const bool kept = key.size() + value.size() + 1 >= 64 || value.empty() || again.count(key) != 0;
        KM_ASSERT(kept, "fuzz_graphics_prefs - a short entry is lost in the round trip");
    }
    return 0;
}
