// Feeds arbitrary text to the lenient JSON reader of the data tree.
#include "engine/core/Assert.h"
#include "engine/resources/Data.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::size_t position = 0;
    const Data node = Data::readJsonValue(text, position);
    KM_ASSERT(position <= size, "fuzz_json_reader - the reader went past its input");
    Data copy;
    copy = node;
    copy.merge(node, true);
    (void)copy.itemCount();
    return 0;
}
