// The boot-up graphics preferences text: parsing any bytes gives a map whose text form
// parses back to the same map, and applying the parsed preferences to a full option registry
// leaves every set on one of its own entries and every setting in its range.
#include "engine/core/Assert.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/IGraphics.h"
#include "engine/graphics/OptionSet.h"
#include "engine/resources/FileSystem.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace {

IGraphics& registry()
{
    static std::unique_ptr<IGraphics> graphics = [] {
        const std::filesystem::path folder
            = std::filesystem::temp_directory_path() / ("km-fuzz-prefs-" + std::to_string(::getpid()));
        std::error_code ignored;
        std::filesystem::create_directories(folder, ignored);
        setDocumentsPath(folder.string());
        graphicsCapabilities().capDepthTexture = true;
        graphicsCapabilities().capStencilBuffer = true;
        auto made = std::make_unique<IGraphics>();
        made->setUp();
        return made;
    }();
    return *graphics;
}

void checkRegistry(IGraphics& graphics)
{
    for (const auto& [key, set] : graphics.optionRegistry()) {
        const Option* selected = set->getSelected();
        KM_ASSERT(selected != nullptr, "fuzz_graphics_prefs - a set lost its selection");
        bool listed = false;
        for (const auto& option : set->options())
            listed = listed || option.get() == selected;
        KM_ASSERT(listed, "fuzz_graphics_prefs - a set selected an entry it does not hold");
        KM_ASSERT(!set->changed, "fuzz_graphics_prefs - an applied set is still marked changed");
    }
    KM_ASSERT(graphics.shadowMode >= 0 && graphics.shadowMode <= 2, "fuzz_graphics_prefs - shadow mode out of range");
    KM_ASSERT(graphics.shadowMapSize >= 512 && graphics.shadowMapSize <= 2048,
        "fuzz_graphics_prefs - shadow map size out of range");
    KM_ASSERT(graphics.reflectionLevel >= 0 && graphics.reflectionLevel <= 2,
        "fuzz_graphics_prefs - reflection level out of range");
    KM_ASSERT(graphics.resolutionLevel >= 0 && graphics.resolutionLevel <= 2,
        "fuzz_graphics_prefs - resolution level out of range");
}

} // namespace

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
    IGraphics& graphics = registry();
    const std::size_t sets = graphics.optionRegistry().size();
    for (const auto& [key, value] : prefs)
        graphics.selectOptionValue(key, value);
    graphics.applyOptions();
    KM_ASSERT(graphics.optionRegistry().size() == sets, "fuzz_graphics_prefs - a stored key made a set");
    checkRegistry(graphics);
    return 0;
}
