// Rich text from outside: the first bytes choose a font string and a style
// description, the rest is markup shown by a text field in a packaged font, laid out and
// turned into quads. Nothing may crash or read outside its input.
#include "engine/core/StringUtils.h"
#include "engine/resources/Data.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/TextField.h"
#include "engine/text/TextStyle.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace {
// Only compares the name and never opens it as a path, so a font name taken from the input cannot
// pick a file on disk. A font file that does not open gives an empty vector.
std::vector<std::uint8_t> readFont(const std::string& name)
{
    const char* path = name == "cyrillic.ttf" ? "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
                                              : "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Runs once per process; the hooks and fallback fonts set here serve every later input.
    static const bool ready = [] {
        FontLibrary::instance().fileReader = readFont;
        FontLibrary::instance().screenScale = [] { return 1.0f; };
        FontLibrary::instance().registerFallbackFonts("dyn_Arial.ttf", "Arial.ttf", "cyrillic.ttf", "");
        setAvailableLanguageCountQuery([] { return 12; });
        return true;
    }();
    (void)ready;
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    // Byte 1 separates the parts: "A", 1, "B", 1, "C" gives spec "A", style "B" and markup "C".
    // With a single separator the style is empty and the markup is the whole input, spec and
    // separator included.
    const std::size_t first = all.find('\x01');
    const std::size_t second = first == std::string_view::npos ? std::string_view::npos : all.find('\x01', first + 1);
    const std::string_view spec = first == std::string_view::npos ? std::string_view() : all.substr(0, first);
    const std::string_view style
        = second == std::string_view::npos ? std::string_view() : all.substr(first + 1, second - first - 1);
    const std::string_view markup = all.substr(second == std::string_view::npos ? 0 : second + 1);

    Data node;
    node.child("name").setText("fuzz");
    // One style text feeds three values: "red;12" gives font "red", color "red;12" and fontSize
    // ";12".
    node.child("font").setText(std::string(style.substr(0, style.find(';'))));
    node.child("color").setText(std::string(style));
    node.child("fontSize").setText(std::string(style.substr(style.size() / 2)));
    TextStyleRegistry::instance().registerTextStyleFromData(node);
    {
        TextField field("Arial.ttf", 12);
        field.setFontSpec(std::string(spec));
        // Layout follows the input's total length: 300 bytes wrap at width 0, 301 do not wrap and
        // have width 1.
        field.setWordWrap(size % 2 == 0);
        field.width = static_cast<float>(size % 300);
        field.setText(std::string(markup));
        field.startTypewriter(10, 0.0f);
        field.advanceTypewriter(0.25f);
        field.colorizeText("a", 0xFF0000);
        field.setLineColor(1, 0x00FF00);
        field.getCaretPosition();
    }
    // The field's block has ended, so any deletion its destructor queued runs now and not during
    // the next input.
    Object::runPendingDeletions();
    TextStyleRegistry::resetForTests();
    return 0;
}
