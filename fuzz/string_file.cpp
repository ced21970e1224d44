// String files of arbitrary bytes laid over the string table in both flavours, then every
// built-in id formatted: neither the reader nor the formatter may read past what it has.
#include "engine/text/Text.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace {

void startTable()
{
    Text::hooks().isLanguageAvailable = [](int) { return true; };
    Text::initialize(std::make_unique<Text>());
    // A translated language, so that argument orders are followed (no files are found).
    Text::setLanguageIndex(4);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool started = (startTable(), true);
    (void)started;
    if (size == 0)
        return 0;
    // The first byte chooses the flavour; the rest is the file.
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    Text::applyStringFile((data[0] & 1) != 0 ? "corvane_strings_v1" : "corvane_strings_v2", bytes);
    for (std::int32_t id = 0; id < StringId::BUILT_IN_COUNT; ++id)
        Text::localizedText(id, (id & 1) != 0 ? TextArgument(7) : TextArgument(2.5), "text");
    // Back to English for the next input (the conversions stay from the first pass).
    Text::registerBuiltInStrings();
    return 0;
}
