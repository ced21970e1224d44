// Feeds arbitrary bytes to the cloud document reader in both layouts, and a decoded blob to
// the save store's blob check, as a transfer from the cloud would.
#include "engine/platform/CloudDocument.h"
#include "engine/resources/DataManager.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    for (const bool withNameField : { true, false }) {
        const auto contents = CloudDocument::decode(data, size, withNameField);
        if (!contents.has_value())
            continue;
        const std::string_view blob(reinterpret_cast<const char*>(contents->blob.data()), contents->blob.size());
        (void)DataManager::decodeBlob(blob);
    }
    return 0;
}
