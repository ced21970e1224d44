// StateHashWriter: the 64-bit hash of the synchronised state that contributors write their
// objects and fields into, optionally keeping every named field for a state dump.
//
// The hash is 64-bit FNV-1a over the bytes written, in the order written: integers as their
// little-endian bytes, floats by bit pattern, texts as a 32-bit length and their bytes. It is
// fed field by field, so it costs what hashing the same bytes in one buffer costs plus one
// predictable branch per field. The same writer, given a dump list, records each field with
// its contributor, object and name, which is how two runs are compared field by field.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// One named field of a state dump.
struct StateDumpEntry {
    std::string contributor;
    int32_t objectKind = 0;
    int32_t objectId = 0;
    std::string field;
    std::string value;

    friend bool operator==(const StateDumpEntry&, const StateDumpEntry&) = default;
};

// The 64-bit FNV-1a hash of a buffer, continuing from `hash`.
uint64_t fnv1a64(std::span<const uint8_t> bytes, uint64_t hash);

class StateHashWriter {
public:
    static constexpr uint64_t FNV_OFFSET_BASIS = 14695981039346656037ULL;
    static constexpr uint64_t FNV_PRIME = 1099511628211ULL;

    // Hashing only.
    StateHashWriter() = default;
    // Hashing, and every field also goes into `dump` (when not null); every byte hashed goes
    // into `bytes` (when not null).
    StateHashWriter(std::vector<StateDumpEntry>* dump, std::vector<uint8_t>* bytes)
        : dumpEntries(dump)
        , capturedBytes(bytes)
    {
    }

    // The contributor whose objects follow (named in dumps; not hashed).
    void beginContributor(std::string_view name);
    // An object of the simulation, by kind and id (both hashed); its fields follow.
    void beginObject(int32_t kind, int32_t id)
    {
        objectKind = kind;
        objectId = id;
        putU32(static_cast<uint32_t>(kind));
        putU32(static_cast<uint32_t>(id));
    }

    void writeInt32(const char* name, int32_t value)
    {
        putU32(static_cast<uint32_t>(value));
        if (dumpEntries != nullptr) [[unlikely]] {
            dumpSigned(name, value);
        }
    }
    void writeUint32(const char* name, uint32_t value)
    {
        putU32(value);
        if (dumpEntries != nullptr) [[unlikely]] {
            dumpUnsigned(name, value);
        }
    }
    void writeInt64(const char* name, int64_t value)
    {
        putU64(static_cast<uint64_t>(value));
        if (dumpEntries != nullptr) [[unlikely]] {
            dumpSigned(name, value);
        }
    }
    void writeUint64(const char* name, uint64_t value)
    {
        putU64(value);
        if (dumpEntries != nullptr) [[unlikely]] {
            dumpUnsigned(name, value);
        }
    }
    void writeBool(const char* name, bool value) { writeUint32(name, value ? 1U : 0U); }
    // By bit pattern: -0.0 and 0.0 differ, and so do NaNs of different payloads.
    void writeFloat(const char* name, float value)
    {
        putU32(std::bit_cast<uint32_t>(value));
        if (dumpEntries != nullptr) [[unlikely]] {
            dumpFloat(name, static_cast<double>(value), std::bit_cast<uint32_t>(value));
        }
    }
    void writeDouble(const char* name, double value)
    {
        putU64(std::bit_cast<uint64_t>(value));
        if (dumpEntries != nullptr) [[unlikely]] {
            dumpFloat(name, value, std::bit_cast<uint64_t>(value));
        }
    }
    // Its length (32 bits) and its bytes.
    void writeText(const char* name, std::string_view text);
    // Raw bytes, hashed without a length; dumped as hexadecimal.
    void writeBytes(const char* name, std::span<const uint8_t> bytes);

    uint64_t value() const { return hash; }

private:
    // The hash is kept in a local across the bytes of a value, and the captured bytes are
    // appended apart: a vector append between the bytes would make the compiler store and reload
    // the hash after each one, doubling the cost of the field.
    void putByte(uint8_t byte)
    {
        hash = (hash ^ byte) * FNV_PRIME;
        if (capturedBytes != nullptr) [[unlikely]] {
            capture(byte);
        }
    }
    void putU32(uint32_t value)
    {
        uint64_t h = hash;
        for (int i = 0; i < 4; ++i) {
            h = (h ^ static_cast<uint8_t>(value >> (8 * i))) * FNV_PRIME;
        }
        hash = h;
        if (capturedBytes != nullptr) [[unlikely]] {
            captureWord(value, 4);
        }
    }
    void putU64(uint64_t value)
    {
        uint64_t h = hash;
        for (int i = 0; i < 8; ++i) {
            h = (h ^ static_cast<uint8_t>(value >> (8 * i))) * FNV_PRIME;
        }
        hash = h;
        if (capturedBytes != nullptr) [[unlikely]] {
            captureWord(value, 8);
        }
    }
    void capture(uint8_t byte);
    void captureWord(uint64_t value, int bytes);
    void dump(const char* name, std::string value);
    void dumpSigned(const char* name, int64_t value);
    void dumpUnsigned(const char* name, uint64_t value);
    void dumpFloat(const char* name, double value, uint64_t bits);

    uint64_t hash = FNV_OFFSET_BASIS;
    std::vector<StateDumpEntry>* dumpEntries = nullptr;
    std::vector<uint8_t>* capturedBytes = nullptr;
    std::string contributor;
    int32_t objectKind = 0;
    int32_t objectId = 0;
};
