/*
 * Builds and parses the save document's bytes and tells its two layouts apart by path. The bytes
 * themselves do not say which layout they have, so the caller of decode has to pass it in
 * withNameField. decode checks the length before it reads a single byte.
 */
#include "engine/platform/CloudDocument.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cctype>

namespace {

bool containsIgnoringCase(std::string_view text, std::string_view part)
{
    const auto found = std::search(text.begin(), text.end(), part.begin(), part.end(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
    return found != text.end();
}

} // namespace

std::vector<std::uint8_t> CloudDocument::encode(
    std::string_view deviceName, const std::uint8_t* blob, std::size_t length)
{
    // A null blob counts as empty whatever length says; the result is then the 128-byte name field
    // alone.
    const std::size_t blobLength = blob != nullptr ? length : 0;
    std::vector<std::uint8_t> bytes(NAME_FIELD_SIZE + blobLength, 0);
    // At most 127 bytes go into the zero-filled field, so a 200-byte name is cut and byte 127
    // stays the zero that decode looks for.
    const std::size_t nameLength = std::min(deviceName.size(), NAME_FIELD_SIZE - 1);
    std::copy_n(deviceName.begin(), nameLength, bytes.begin());
    for (std::size_t i = 0; i < blobLength; ++i)
        bytes[NAME_FIELD_SIZE + i] = blob[i];
    return bytes;
}

std::optional<CloudDocument::Contents> CloudDocument::decode(
    const std::uint8_t* bytes, std::size_t length, bool withNameField)
{
    if (bytes == nullptr || length == 0)
        return std::nullopt;
    if (length > MAX_DOCUMENT_SIZE) {
        logMessage("CloudDocument::decode - a document of %zu bytes is above the limit", length);
        return std::nullopt;
    }
    Contents contents;
    if (!withNameField) {
        contents.blob.assign(bytes, bytes + length);
        return contents;
    }
    // A length of exactly 128 passes and gives an empty blob.
    if (length < NAME_FIELD_SIZE) {
        logMessage("CloudDocument::decode - a document of %zu bytes has no whole name field", length);
        return std::nullopt;
    }
    const std::uint8_t* fieldEnd = bytes + NAME_FIELD_SIZE;
    const std::uint8_t* zero = std::find(bytes, fieldEnd, std::uint8_t { 0 });
    if (zero == fieldEnd) {
        logMessage("CloudDocument::decode - the name field has no end");
        return std::nullopt;
    }
    contents.deviceName.assign(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(zero - bytes));
    contents.blob.assign(fieldEnd, bytes + length);
    return contents;
}

bool CloudDocument::isCurrentLayout(std::string_view path)
{
    return containsIgnoringCase(path, currentName);
}

bool CloudDocument::isEarlierLayout(std::string_view path)
{
    // A path holding both names counts as current only, so no path answers true to both tests.
    return !isCurrentLayout(path) && containsIgnoringCase(path, earlierName);
}
