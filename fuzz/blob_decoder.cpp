// Feeds arbitrary text to the blob codec and to the save store's blob loader.
#include "engine/core/BlobCodec.h"
#include "engine/resources/DataManager.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)unpackStringMap(text);
    (void)unpackStringMapBytes({ data, size });
    bool complete = false;
    (void)zlibDecompress({ data, size }, &complete, std::size_t { 1 } << 24);
    // The first byte picks whether the store inflates its blob.
    DataManager::setCompressBlob(size > 0 && (data[0] & 1) != 0);
    (void)DataManager::loadBlob(data, size, false);
    return 0;
}
