// Feeds arbitrary text to the host store's settings reader.
#include "engine/platform/host/HostStoreKit.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

// Parses the input with a fresh kit, then traps if a listed product has an empty id or a price
// that is not finite.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    HostStoreKit kit;
    std::string error;
    bool ok = kit.parse(std::string_view(reinterpret_cast<const char*>(data), size), error);
    // A refused text must leave no products behind.
    if (!ok && !kit.products().empty())
        __builtin_trap();
    for (const StoreProduct& product : kit.products())
        if (!std::isfinite(product.price) || product.productId.empty())
            __builtin_trap();
    return 0;
}
