/*
 * Holds the out-of-line half of the writer: variable-length fields, byte capture and dump
 * formatting. The dump and capture helpers dereference their lists unchecked, so callers test the
 * pointer first.
 */
#include "game/multiplayer/StateHashWriter.h"

#include "engine/core/StringUtils.h"

#include <cinttypes>

uint64_t fnv1a64(std::span<const uint8_t> bytes, uint64_t hash)
{
    for (const uint8_t byte : bytes) {
        // FNV-1a order, xor before multiply; the product wraps modulo 2^64. An empty span returns
        // the hash it was given.
        hash = (hash ^ byte) * StateHashWriter::FNV_PRIME;
    }
    return hash;
}

void StateHashWriter::beginContributor(std::string_view name)
{
    contributor = name;
    objectKind = 0;
    objectId = 0;
}

void StateHashWriter::writeText(const char* name, std::string_view text)
{
    // The length keeps neighbouring texts apart: "ab" then "c" hashes differently from "a" then
    // "bc".
    putU32(static_cast<uint32_t>(text.size()));
    for (const char c : text) {
        putByte(static_cast<uint8_t>(c));
    }
    if (dumpEntries != nullptr) {
        dump(name, "\"" + std::string(text) + "\"");
    }
}

void StateHashWriter::writeBytes(const char* name, std::span<const uint8_t> bytes)
{
    for (const uint8_t byte : bytes) {
        putByte(byte);
    }
    if (dumpEntries != nullptr) {
        std::string hex;
        hex.reserve(bytes.size() * 2);
        for (const uint8_t byte : bytes) {
            hex += formatString("%02x", byte);
        }
        dump(name, std::move(hex));
    }
}

void StateHashWriter::capture(uint8_t byte)
{
    capturedBytes->push_back(byte);
}

void StateHashWriter::captureWord(uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) {
        // Lowest byte first, matching the hashing order: 0x01020304 is captured as 04 03 02 01.
        capturedBytes->push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
}

void StateHashWriter::dump(const char* name, std::string value)
{
    dumpEntries->push_back(StateDumpEntry { contributor, objectKind, objectId, name, std::move(value) });
}

void StateHashWriter::dumpSigned(const char* name, int64_t value)
{
    dump(name, formatString("%" PRId64, value));
}

void StateHashWriter::dumpUnsigned(const char* name, uint64_t value)
{
    dump(name, formatString("%" PRIu64, value));
}

// 17 significant digits identify a double exactly; 1.0f gives "1 (0x3f800000)".
void StateHashWriter::dumpFloat(const char* name, double value, uint64_t bits)
{
    // The bit pattern decides equality; the decimal form is for the reader.
    dump(name, formatString("%.17g (0x%" PRIx64 ")", value, bits));
}
