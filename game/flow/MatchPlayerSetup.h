// MatchPlayerSetup: one player's choices for a match - the 492-byte record that travels
// unchanged as the body of the lobby messages - with the game state's list of the match's
// records and the lobby's ready table.
//
// Byte form (little-endian):
//     0 u8 valid flag          1-3 padding             4 int32 player number
//     8 int32 profile level   12 int32 first hero type (-1 none)
//    16 int32 race 0-4        20 int32 the race's automatch score
//    24 int32 proposed terrain map type (-1 none)
//    28 base key (64)         92 base name (128)      220 base preview image (128), each NUL-terminated
//   348 6 x 6 int32 equipment ids of the first six unit types (-1 none)
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <span>
#include <string>

struct MatchPlayerSetup {
    static constexpr std::size_t byteSize = 492;
    static constexpr std::size_t playerNumberOffset = 4;
    // Fields a received record gives the stored one: level to automatch score, then the map
    // type and the three texts (the equipment block is not stored).
    static constexpr std::size_t choicesOffset = 8;
    static constexpr std::size_t choicesEnd = 24;
    static constexpr std::size_t textsEnd = 348;
    static constexpr std::size_t levelOffset = 8;
    static constexpr std::size_t heroOffset = 12;
    static constexpr std::size_t raceOffset = 16;
    static constexpr std::size_t scoreOffset = 20;
    static constexpr std::size_t mapTypeOffset = 24;
    static constexpr std::size_t baseKeyOffset = 28;
    static constexpr std::size_t baseKeySize = 64;
    static constexpr std::size_t baseNameOffset = 92;
    static constexpr std::size_t baseNameSize = 128;
    static constexpr std::size_t baseImageOffset = 220;
    static constexpr std::size_t baseImageSize = 128;
    static constexpr std::size_t equipmentOffset = 348;
    static constexpr std::size_t equipmentRows = 6;
    static constexpr std::size_t equipmentColumns = 6;

    // The placeholder of a player: valid for the local player, level 1, no hero, no map type.
    static MatchPlayerSetup placeholder(int32_t playerNumber, bool local);
    // Copies the first byteSize bytes into `out`; false (nothing copied) when fewer are given.
    static bool readFrom(std::span<const uint8_t> bytes, MatchPlayerSetup& out);

    bool valid() const { return bytes[0] != 0; }
    int32_t playerNumber() const { return int32At(playerNumberOffset); }
    void setPlayerNumber(int32_t number) { setInt32At(playerNumberOffset, number); }
    int32_t int32At(std::size_t offset) const;
    void setInt32At(std::size_t offset, int32_t value);
    // The text of a field, up to its first NUL (the whole field when it has none).
    std::string textAt(std::size_t offset, std::size_t size) const;
    // Writes the text cut to the field's size less one byte, the rest of the field NUL.
    void setTextAt(std::size_t offset, std::size_t size, const std::string& text);
    // The equipment id of a unit type row and column.
    int32_t equipmentAt(std::size_t row, std::size_t column) const
    {
        return int32At(equipmentOffset + 4 * (row * equipmentColumns + column));
    }

    std::array<uint8_t, byteSize> bytes {};
};

// The records of the match's players, the local player's first. Game thread.
std::deque<MatchPlayerSetup>& matchPlayerSetups();
void addMatchPlayerSetup(const MatchPlayerSetup& setup);
// The record with that player number, the first (the local player's) for a negative number;
// null when the list is empty or the number is absent.
MatchPlayerSetup* findMatchPlayerSetup(int32_t playerNumber);
// Fills the local player's record (the first; nothing when there is none): valid, the
// network's local player number, the profile level, the local commander's race, its automatch
// score, first hero type and the equipment of its first six unit types, the proposed map type
// and the chosen base's three texts.
void fillLocalPlayerSetup();
// Gives a received record's choices to the stored record of the same player number and to
// that player's first commander (score, race, hero type, unit type equipment); nothing when
// there is no stored record. A race outside 0-4 is logged and taken as 0; the texts are kept
// NUL-terminated within their fields.
void applyMatchPlayerSetup(const MatchPlayerSetup& setup);

// The last set-up message (3451) each remote player of the match sent, by player number. The
// commander list's rebuild empties the match's records; it hands these again to the new ones
// so that every player's commander keeps the choices already received. Emptied when a match
// starts and when the network leaves it.
std::map<int32_t, MatchPlayerSetup>& receivedLobbySetups();

// The lobby's ready table: player number to 1 once the player said it is ready.
std::map<int32_t, int32_t>& lobbyFlags();

// Empties the records, the received set-up messages and the ready table. For tests.
void resetMatchPlayerSetupsForTests();
