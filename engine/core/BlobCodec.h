// The blob codec: Base64 text, zlib streams in 8192-byte steps and the packed string map,
// the forms in which saved objects, the save store's blob and exchanged match data travel.
//
// Packed string map (the bytes before compression): an unsigned 32-bit little-endian count,
// then for every entry in ascending byte-wise key order the key's bytes, one NUL, the
// value's bytes, one NUL. Its text form is Base64(zlib(packed bytes)). Keys and values must
// not contain NUL bytes.
//
// Every decoder here works on untrusted text: it reads only the bytes it was given, never
// allocates by a count taken from the data, and answers with what it could read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

using StringMap = std::map<std::string, std::string>;

// Standard Base64 (RFC 4648 alphabet, "=" fill, no line breaks) of the bytes.
std::string base64Encode(std::span<const std::uint8_t> bytes);
std::string base64EncodeToString(std::string_view bytes);

// Decodes Base64 text. Text whose length is not a multiple of 4 (the empty text included)
// gives no bytes. The decoder rejects no character: outside the alphabet a character keeps
// the 6-bit value that the same position had in the previous group (0 in the first group),
// except the last group's third and fourth positions, where it counts as 0; the length is
// 3 per group, less 2 when the second-to-last character is "=", else less 1 when the last
// one is.
std::vector<std::uint8_t> base64Decode(std::string_view text);

// True when the text is well-formed Base64: a multiple of 4 characters, all from the
// alphabet, "=" only as one or two final fill characters. The empty text is well-formed.
bool isBase64Text(std::string_view text);

// Largest output `zlibDecompress` produces by default; a stream that inflates further is cut
// there (it can only be hostile: no blob of this system comes near it).
inline constexpr std::size_t maxInflatedSize = std::size_t { 256 } << 20;

// The zlib stream (default level) of the bytes, fed in 8192-byte steps. Empty when the
// compressor cannot be set up.
std::vector<std::uint8_t> zlibCompress(std::span<const std::uint8_t> bytes);

// Inflates a zlib stream in 8192-byte steps. Corrupt or truncated input yields the bytes
// inflated before the fault; `complete`, when given, tells whether the stream's end (with a
// matching checksum) was reached. Output beyond `maxOutput` is not produced.
std::vector<std::uint8_t> zlibDecompress(
    std::span<const std::uint8_t> bytes, bool* complete = nullptr, std::size_t maxOutput = maxInflatedSize);

// The packed bytes of the map (before compression).
std::vector<std::uint8_t> packStringMapBytes(const StringMap& map);
// Reads packed bytes: the count, then at most that many pairs while bytes remain; a string
// cut by the end of the data ends there; a later duplicate key replaces the earlier value.
// `complete`, when given, tells whether the bytes held exactly the count's pairs, each string
// ended by its NUL, and nothing after them.
StringMap unpackStringMapBytes(std::span<const std::uint8_t> bytes, bool* complete = nullptr);

// Base64(zlib(packed bytes)).
std::string packStringMap(const StringMap& map);
// The inverse of `packStringMap`; undecodable text gives the entries that could be read.
// `complete`, when given, tells whether the whole text decoded: well-formed Base64, a zlib
// stream that reached its end, and a complete packed map.
StringMap unpackStringMap(std::string_view text, bool* complete = nullptr);
