// Feeds arbitrary text to the XML reader of the data tree.
#include "engine/resources/Data.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Data node;
    node.parseXml(std::string_view(reinterpret_cast<const char*>(data), size));
    Data merged;
    merged.merge(node, false);
    (void)merged.itemCount();
    return 0;
}
