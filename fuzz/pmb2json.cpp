// Feeds arbitrary text to the JSON model reader (through the JSON value parser).
#include "engine/core/Assert.h"
#include "engine/resources/JsonValue.h"
#include "engine/resources/Pmb2JsonReader.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    JsonValue root;
    std::size_t position = 0;
    JsonValue::parse(text, position, root);
    KM_ASSERT(position <= size, "fuzz_pmb2json - the parser went past its input");
    (void)root.toString();
    Pmb2JsonModel model;
    Pmb2JsonReader::read(root, model);
    return 0;
}
