// Resource names from documents and markup: the canonical name of any bytes is either refused
// (empty) or a relative name inside the resource folder that is its own canonical name.
#include "engine/resources/ResourceName.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view name(reinterpret_cast<const char*>(data), size);
    const std::string canonical = ResourceName::canonical(name);
    if (canonical.empty()) {
        return 0;
    }
    const bool climbs = canonical == ".." || canonical.starts_with("../") || canonical.ends_with("/..")
        || canonical.find("/../") != std::string::npos;
    if (canonical.front() == '/' || climbs || !ResourceName::isCanonical(canonical)
        || ResourceName::canonical(canonical) != canonical || canonical.size() > name.size()) {
        std::abort();
    }
    return 0;
}
