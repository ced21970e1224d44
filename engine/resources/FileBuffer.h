// FileBuffer: an owned block of bytes read whole from a file or a storage back-end.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// The byte-buffer record of the file layer and the save store: the bytes, their count and a
// read position. A buffer without data has no bytes.
struct FileBuffer {
    std::vector<std::uint8_t> bytes;
    std::int32_t position = 0;

    bool hasData() const { return !bytes.empty(); }
    std::int32_t length() const { return static_cast<std::int32_t>(bytes.size()); }
    const std::uint8_t* data() const { return bytes.empty() ? nullptr : bytes.data(); }
    std::string_view text() const { return { reinterpret_cast<const char*>(bytes.data()), bytes.size() }; }
};
