// ActionLog: the record of a run's lockstep actions, from which the run can be replayed: a
// versioned header, then every executed turn with the records handed to the action controller
// in it, in order.
//
// Byte form (little-endian):
//   "KMAL", u32 version (2; version 1 is still read),
//   text application version, i32 frame rate, i32 synchronised seed, i32 local player number,
//   u32 count + i32 each: the remote player numbers,
//   u32 count + (text key, text value) each: the start parameters of the game flow,
//   then until the end, per executed turn: i32 turn, u8 flags, u32 count, count records of
//   52 bytes. Flag bit 0: the world stood still in that turn (the game was paused offline);
//   the other bits are 0. A version-1 turn has no flags byte and reads as not paused.
// A text is a u32 byte length and its bytes. Turns rise strictly.
//
// The reader takes the file as outside input: every count and length is checked against the
// bytes that remain before anything is allocated; a bad log reads as nothing, with the reason.
#pragma once

#include "game/multiplayer/ActionRecord.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct ActionLogHeader {
    std::string applicationVersion;
    int32_t frameRate = 0;
    int32_t seed = 0;
    int32_t localPlayer = 0;
    std::vector<int32_t> remotePlayers;
    std::map<std::string, std::string> startParameters;

    friend bool operator==(const ActionLogHeader&, const ActionLogHeader&) = default;
};

struct ActionLogTurn {
    int32_t turn = 0;
    std::vector<ActionRecord> records;
    // Whether the world stood still in the turn (an offline pause).
    bool paused = false;

    friend bool operator==(const ActionLogTurn&, const ActionLogTurn&) = default;
};

class ActionLog {
public:
    static constexpr uint32_t VERSION = 2;
    // The first version, whose turns carry no flags.
    static constexpr uint32_t UNFLAGGED_VERSION = 1;
    static constexpr uint8_t PAUSED_FLAG = 1;
    static constexpr std::size_t MAGIC_BYTES = 4;
    // Player numbers are bytes on the wire.
    static constexpr int32_t MAX_PLAYER_NUMBER = 255;
    // Larger files are refused before they are read.
    static constexpr std::size_t MAX_FILE_BYTES = std::size_t { 256 } << 20;

    static std::vector<uint8_t> encodeHeader(const ActionLogHeader& header);
    static std::vector<uint8_t> encodeTurn(int32_t turn, bool paused, std::span<const ActionRecord> records);
    std::vector<uint8_t> encode() const;

    // The log in the bytes, or nothing with the reason in `error`.
    static std::optional<ActionLog> decode(std::span<const uint8_t> bytes, std::string& error);
    // The log in the file, or nothing with the reason logged and in `error`.
    static std::optional<ActionLog> readFile(const std::string& path, std::string& error);

    ActionLogHeader header;
    std::vector<ActionLogTurn> turns;

    friend bool operator==(const ActionLog&, const ActionLog&) = default;
};

// Reads a whole regular file of at most `maxBytes` into `bytes`; false with the reason in
// `error` for a missing file, a directory, a larger file or a failed read.
bool readBoundedFile(const std::string& path, std::size_t maxBytes, std::vector<uint8_t>& bytes, std::string& error);
