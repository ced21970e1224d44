// CloudDocument: the byte layout of the cloud save document: a 128-byte device-name field
// followed by the save blob ("app_v2.data"), or the blob alone (the earlier "app.data").
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The document's bytes come from outside (another device, a damaged container): reading is
// bounded by them, and a document that cannot hold its layout has no data.
class CloudDocument {
public:
    static constexpr std::size_t NAME_FIELD_SIZE = 128;
    // A larger document is refused whole (far above any save blob of the game).
    static constexpr std::size_t MAX_DOCUMENT_SIZE = std::size_t { 64 } << 20;
    static constexpr const char* currentName = "app_v2.data";
    static constexpr const char* earlierName = "app.data";

    struct Contents {
        std::string deviceName;
        std::vector<std::uint8_t> blob;
    };

    // The name field (the name's first 127 bytes, zero bytes after them) and the blob.
    static std::vector<std::uint8_t> encode(std::string_view deviceName, const std::uint8_t* blob, std::size_t length);
    // Reads a document of the current layout (`withNameField`) or the earlier one. None when
    // it is empty, larger than the limit, or (current layout) shorter than the name field or
    // without a zero byte in it.
    static std::optional<Contents> decode(const std::uint8_t* bytes, std::size_t length, bool withNameField);
    // Whether a document path names the current layout or the earlier one (by substring,
    // regardless of case).
    static bool isCurrentLayout(std::string_view path);
    static bool isEarlierLayout(std::string_view path);
};
