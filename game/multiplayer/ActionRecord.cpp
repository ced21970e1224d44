/*
 * Converts a lockstep record to and from its fixed 52-byte form. Writing goes field by field at
 * the offsets below, while reading uses a single memory copy where the struct's layout matches
 * those offsets and the same field-by-field route elsewhere. Both ways of reading must give the
 * same record, so a change to a member, its order or an offset has to be made in the writer, the
 * slow reader and the layout check together.
 */
#include "game/multiplayer/ActionRecord.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <tuple>
#include <type_traits>

namespace {

// Field offsets of the byte form.
constexpr std::size_t turnOffset = 0;
constexpr std::size_t subjectIdOffset = 4;
constexpr std::size_t objectIdOffset = 8;
// The kind byte is followed by the x, y and z bytes of the cell, so the subject fills 12 to 15 and
// the object 16 to 19.
constexpr std::size_t subjectKindOffset = 12;
constexpr std::size_t objectKindOffset = 16;
// Five floats of 4 bytes fill 20 to 39, which is why the player byte sits at 40.
constexpr std::size_t paramsOffset = 20;
constexpr std::size_t playerOffset = 40;
constexpr std::size_t actionTypeOffset = 41;

void putU32(std::span<uint8_t, ActionRecord::byteSize> out, std::size_t at, uint32_t value)
{
    for (std::size_t i = 0; i < 4; ++i) {
        out[at + i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

// Checks no bounds; fromBytes has made sure of byteSize bytes before calling. The copy through
// memcpy also works when the address isn't aligned for a 32-bit load, as with records inside a
// larger buffer.
uint32_t getU32(std::span<const uint8_t> in, std::size_t at)
{
    if constexpr (std::endian::native == std::endian::little) {
        uint32_t value = 0;
        std::memcpy(&value, in.data() + at, sizeof value);
        return value;
    }
    uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        value |= static_cast<uint32_t>(in[at + i]) << (8 * i);
    }
    return value;
}

} // namespace

// The subject kind keeps its default, the player kind, so even action type 255 doesn't make this a
// departure record. The object stays at id -1 with kind none.
ActionRecord ActionRecord::forPlayer(int32_t turn, uint8_t player, uint8_t actionType, const ActionParams& params)
{
    ActionRecord record;
    record.turn = turn;
    record.subjectId = player;
    record.player = player;
    record.actionType = actionType;
    record.params = params;
    return record;
}

std::array<uint8_t, ActionRecord::byteSize> ActionRecord::toBytes() const
{
    std::array<uint8_t, byteSize> bytes {};
    writeTo(bytes);
    return bytes;
}

void ActionRecord::writeTo(std::span<uint8_t, byteSize> out) const
{
    // Clears the whole range first, since bytes 42 to 51 are not written below and would otherwise
    // keep whatever the caller's buffer held.
    std::fill(out.begin(), out.end(), uint8_t { 0 });
    putU32(out, turnOffset, static_cast<uint32_t>(turn));
    putU32(out, subjectIdOffset, static_cast<uint32_t>(subjectId));
    putU32(out, objectIdOffset, static_cast<uint32_t>(objectId));
    out[subjectKindOffset] = subjectKind;
    out[subjectKindOffset + 1] = subjectX;
    out[subjectKindOffset + 2] = subjectY;
    out[subjectKindOffset + 3] = subjectZ;
    out[objectKindOffset] = objectKind;
    out[objectKindOffset + 1] = objectX;
    out[objectKindOffset + 2] = objectY;
    out[objectKindOffset + 3] = objectZ;
    for (std::size_t i = 0; i < params.size(); ++i) {
        // Moves the float's exact bits, so negative zero and NaN patterns reach the other side
        // unchanged.
        putU32(out, paramsOffset + 4 * i, std::bit_cast<uint32_t>(params[i]));
    }
    out[playerOffset] = player;
    out[actionTypeOffset] = actionType;
}

// On a little-endian machine the byte form's fields up to the action type lie exactly as the
// record's members do, so a record is read with one copy of the whole record (its padding
// takes the zero bytes that follow in the byte form): field by field, the narrow stores and
// the wide loads of the copies that follow them stall each other.
constexpr bool readsAsOneCopy = sizeof(ActionRecord) <= ActionRecord::byteSize && std::endian::native == std::endian::little
    && offsetof(ActionRecord, turn) == turnOffset && offsetof(ActionRecord, subjectId) == subjectIdOffset
    && offsetof(ActionRecord, objectId) == objectIdOffset && offsetof(ActionRecord, subjectKind) == subjectKindOffset
    && offsetof(ActionRecord, subjectZ) == subjectKindOffset + 3 && offsetof(ActionRecord, objectKind) == objectKindOffset
    && offsetof(ActionRecord, objectZ) == objectKindOffset + 3 && offsetof(ActionRecord, params) == paramsOffset
    && sizeof(ActionParams) == 4 * std::tuple_size_v<ActionParams> && offsetof(ActionRecord, player) == playerOffset
    && offsetof(ActionRecord, actionType) == actionTypeOffset;

std::optional<ActionRecord> ActionRecord::fromBytes(std::span<const uint8_t> bytes)
{
    // Longer input is accepted and only its first 52 bytes count.
    if (bytes.size() < byteSize) {
        return std::nullopt;
    }
    // Copying raw bytes over the object needs a trivially copyable type, and the offsetof checks
    // above need standard layout.
    static_assert(std::is_trivially_copyable_v<ActionRecord> && std::is_standard_layout_v<ActionRecord>);
    if constexpr (readsAsOneCopy) {
        std::optional<ActionRecord> read(std::in_place);
        // Copies sizeof(ActionRecord) and not byteSize: the struct may be smaller than the byte
        // form, and copying all 52 bytes would then write past it.
        std::memcpy(static_cast<void*>(&*read), bytes.data(), sizeof(ActionRecord));
        return read;
    }
    ActionRecord record;
    record.turn = static_cast<int32_t>(getU32(bytes, turnOffset));
    record.subjectId = static_cast<int32_t>(getU32(bytes, subjectIdOffset));
    record.objectId = static_cast<int32_t>(getU32(bytes, objectIdOffset));
    record.subjectKind = bytes[subjectKindOffset];
    record.subjectX = bytes[subjectKindOffset + 1];
    record.subjectY = bytes[subjectKindOffset + 2];
    record.subjectZ = bytes[subjectKindOffset + 3];
    record.objectKind = bytes[objectKindOffset];
    record.objectX = bytes[objectKindOffset + 1];
    record.objectY = bytes[objectKindOffset + 2];
    record.objectZ = bytes[objectKindOffset + 3];
    for (std::size_t i = 0; i < record.params.size(); ++i) {
        record.params[i] = std::bit_cast<float>(getU32(bytes, paramsOffset + 4 * i));
    }
    record.player = bytes[playerOffset];
    record.actionType = bytes[actionTypeOffset];
    return record;
}
