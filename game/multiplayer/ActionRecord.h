// ActionRecord: the 52-byte lockstep command, the only thing lockstep moves between devices,
// with its kind codes and its little-endian byte form.
//
// Byte form (every multi-byte field little-endian; also the wire form inside turn messages):
//     0 int32 turn          4 int32 subjectId     8 int32 objectId
//    12 u8 subjectKind     13-15 u8 subject cell x, y, z (low bytes)
//    16 u8 objectKind      17-19 u8 object cell x, y, z (low bytes)
//    20 float32 x 5 params 40 u8 player          41 u8 actionType
//    42-51 zero
// Bytes 42-48 are reserved as zero; receivers ignore 49-51, which are written as zero too so
// that no process memory goes on the wire and hashes of written records repeat.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

// The kind codes of a record's subject and object.
namespace ActionKind {
inline constexpr uint8_t player = 2; // a commander, by player number
inline constexpr uint8_t unit = 10; // by the unit's id
inline constexpr uint8_t squad = 11; // by the squad's id
inline constexpr uint8_t block = 12; // by the block's id and cell
inline constexpr uint8_t face = 13; // a block face inside a game action; records carry 14 + index
inline constexpr uint8_t firstFace = 14; // face 0 of a block; 14-19 are faces 0-5
inline constexpr uint8_t lastFace = 19;
inline constexpr uint8_t none = 255;
inline constexpr int32_t faceCount = 6;
} // namespace ActionKind

// The five numeric parameters of a record; their meaning depends on the action type.
using ActionParams = std::array<float, 5>;

struct ActionRecord {
    static constexpr std::size_t byteSize = 52;
    // The action type of the record the turn queue makes for a player who left.
    static constexpr uint8_t departureActionType = 255;

    // The record the queue files for a local command: the given turn and player, the player as
    // subject, no object.
    static ActionRecord forPlayer(int32_t turn, uint8_t player, uint8_t actionType, const ActionParams& params);

    // The byte form.
    std::array<uint8_t, byteSize> toBytes() const;
    void writeTo(std::span<uint8_t, byteSize> out) const;
    // The record of the first byteSize bytes; none when fewer are given. Every byte pattern
    // reads as some record: callers check the fields against their own state.
    static std::optional<ActionRecord> fromBytes(std::span<const uint8_t> bytes);

    // Whether this is a departure record (action type 255 with subject kind 255).
    bool isDeparture() const { return actionType == departureActionType && subjectKind == ActionKind::none; }

    int32_t turn = 0;
    int32_t subjectId = 0;
    int32_t objectId = -1;
    uint8_t subjectKind = ActionKind::player;
    uint8_t subjectX = 0;
    uint8_t subjectY = 0;
    uint8_t subjectZ = 0;
    uint8_t objectKind = ActionKind::none;
    uint8_t objectX = 0;
    uint8_t objectY = 0;
    uint8_t objectZ = 0;
    ActionParams params {};
    uint8_t player = 0;
    uint8_t actionType = 0;

    friend bool operator==(const ActionRecord&, const ActionRecord&) = default;
};
