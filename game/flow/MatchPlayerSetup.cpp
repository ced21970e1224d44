/*
 * Serves the match's player records: it reads and writes their fixed byte form, fills the local
 * player's record from the game state and spreads received choices into the stored record and the
 * player's commander. The little-endian integer and bounded text accessors underlie the field
 * writes, so a record can be copied whole as bytes. fillLocalPlayerSetup works on the first list
 * entry, while applyMatchPlayerSetup finds its entry by player number. Both change existing
 * entries alone, so records must be added to the list first, the local player's before the others.
 * The list and the two lobby maps are shared, function-local objects.
 */
#include "game/flow/MatchPlayerSetup.h"

#include "engine/core/Log.h"
#include "engine/online/IGameNetwork.h"
#include "game/data/CharacterEquipmentObject.h"
#include "game/data/GameRace.h"
#include "game/data/NPCUnitType.h"
#include "game/data/Player.h"
#include "game/flow/CommanderList.h"
#include "game/flow/GameState.h"
#include "game/units/PlayerCommander.h"

#include <algorithm>
#include <cstring>
#include <utility>

MatchPlayerSetup MatchPlayerSetup::placeholder(int32_t playerNumber, bool local)
{
    // The array starts zeroed, so fields not set below read as race 0, score 0 and empty texts.
    MatchPlayerSetup setup;
    setup.bytes[0] = local ? 1 : 0;
    setup.setPlayerNumber(playerNumber);
    setup.setInt32At(levelOffset, 1);
    setup.setInt32At(heroOffset, -1);
    setup.setInt32At(mapTypeOffset, -1);
    return setup;
}

bool MatchPlayerSetup::readFrom(std::span<const uint8_t> bytes, MatchPlayerSetup& out)
{
    // This test must precede the copy, which takes byteSize bytes whatever the span holds. Bytes
    // beyond byteSize are ignored.
    if (bytes.size() < byteSize) {
        return false;
    }
    std::copy_n(bytes.begin(), byteSize, out.bytes.begin());
    return true;
}

std::string MatchPlayerSetup::textAt(std::size_t offset, std::size_t size) const
{
    const auto* first = bytes.data() + offset;
    // The search ends at the field's edge, so a text without a NUL does not run on into the next
    // field.
    const auto* end = std::find(first, first + size, uint8_t { 0 });
    return std::string(first, end);
}

void MatchPlayerSetup::setTextAt(std::size_t offset, std::size_t size, const std::string& text)
{
    // One byte is reserved for the closing NUL: the 64-byte base key keeps at most 63 bytes. The
    // size must be at least 1, as size - 1 is unsigned and would wrap at 0.
    const std::size_t kept = std::min(text.size(), size - 1);
    // Clearing the whole field first removes the tail of a longer earlier text, so equal texts
    // give equal bytes when records are compared.
    std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset), size, uint8_t { 0 });
    std::copy_n(text.begin(), kept, bytes.begin() + static_cast<std::ptrdiff_t>(offset));
}

int32_t MatchPlayerSetup::int32At(std::size_t offset) const
{
    uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        // Assembling by shifts gives the same number on any host byte order and needs no
        // alignment: bytes 01 02 00 00 read as 1 + 2 * 256 = 513. The cast keeps a top byte of
        // 0x80 or more from being shifted into the sign of an int.
        value |= static_cast<uint32_t>(bytes[offset + i]) << (8 * i);
    }
    return static_cast<int32_t>(value);
}

void MatchPlayerSetup::setInt32At(std::size_t offset, int32_t value)
{
    // Going through unsigned keeps the bit pattern of a negative value: -1 is written as four 0xFF
    // bytes and int32At reads it back as -1.
    const auto word = static_cast<uint32_t>(value);
    for (std::size_t i = 0; i < 4; ++i) {
        bytes[offset + i] = static_cast<uint8_t>(word >> (8 * i));
    }
}

std::deque<MatchPlayerSetup>& matchPlayerSetups()
{
    // A deque keeps references to its elements valid across push_back, so a pointer from
    // findMatchPlayerSetup survives later additions, though not a clear.
    static std::deque<MatchPlayerSetup> list;
    return list;
}

void addMatchPlayerSetup(const MatchPlayerSetup& setup)
{
    // Duplicate player numbers are not refused here; the lookup returns the earliest entry, so a
    // later one with the same number stays hidden.
    matchPlayerSetups().push_back(setup);
}

MatchPlayerSetup* findMatchPlayerSetup(int32_t playerNumber)
{
    auto& list = matchPlayerSetups();
    if (list.empty()) {
        return nullptr;
    }
    if (playerNumber < 0) {
        return &list.front();
    }
    const auto found = std::find_if(list.begin(), list.end(),
        [playerNumber](const MatchPlayerSetup& setup) { return setup.playerNumber() == playerNumber; });
    return found != list.end() ? &*found : nullptr;
}

void fillLocalPlayerSetup()
{
    MatchPlayerSetup* local = findMatchPlayerSetup(-1);
    if (local == nullptr) {
        return;
    }
    const GameStateModule& module = gameState();
    local->bytes[0] = 1;
    local->setPlayerNumber(getGameNetwork().localPlayerId());
    const Player* player = currentPlayer();
    local->setInt32At(MatchPlayerSetup::levelOffset, player != nullptr ? player->level : 1);
    const PlayerCommander* commander = getLocalCommander();
    // Without a commander the record still gets definite values: race 0, hero -1 and -1 in the
    // whole equipment block.
    const int32_t race = commander != nullptr ? commander->race : 0;
    local->setInt32At(MatchPlayerSetup::raceOffset, race);
    const GameRace* entry = getGameRace(race);
    local->setInt32At(
        MatchPlayerSetup::scoreOffset, entry != nullptr ? entry->automatchScore : getHighestAutomatchScore());
    const bool hasHero = commander != nullptr && !commander->heroTypes.empty();
    local->setInt32At(MatchPlayerSetup::heroOffset, hasHero ? commander->heroTypes.front()->id : -1);
    local->setInt32At(MatchPlayerSetup::mapTypeOffset, module.terrainMapType);
    local->setTextAt(MatchPlayerSetup::baseKeyOffset, MatchPlayerSetup::baseKeySize, module.baseKey);
    local->setTextAt(MatchPlayerSetup::baseNameOffset, MatchPlayerSetup::baseNameSize, module.baseName);
    local->setTextAt(MatchPlayerSetup::baseImageOffset, MatchPlayerSetup::baseImageSize, module.baseImage);
    for (std::size_t row = 0; row < MatchPlayerSetup::equipmentRows; ++row) {
        const NPCUnitType* type
            = commander != nullptr && row < commander->unitTypes.size() ? commander->unitTypes[row].get() : nullptr;
        for (std::size_t column = 0; column < MatchPlayerSetup::equipmentColumns; ++column) {
            // The default of -1 is written too, so missing unit types, short equipment lists and
            // null entries erase ids left from an earlier fill.
            int32_t id = -1;
            if (type != nullptr && column < type->equipment.size() && type->equipment[column] != nullptr)
                id = type->equipment[column]->id;
            // The block is stored row by row: row 2, column 3 is at 348 + 4 * (2 * 6 + 3) = 408,
            // and the last cell starts at 488, ending the record at 492.
            local->setInt32At(
                MatchPlayerSetup::equipmentOffset + 4 * (row * MatchPlayerSetup::equipmentColumns + column), id);
        }
    }
}

void applyMatchPlayerSetup(const MatchPlayerSetup& setup)
{
    const int32_t number = setup.playerNumber();
    // A negative number must stop here, because findMatchPlayerSetup would answer it with the
    // local player's record, which would then be overwritten.
    if (number < 0) {
        return;
    }
    MatchPlayerSetup* stored = findMatchPlayerSetup(number);
    if (stored == nullptr) {
        return;
    }
    stored->bytes[0] = 1;
    stored->setPlayerNumber(number);
    std::copy(setup.bytes.begin() + MatchPlayerSetup::choicesOffset, setup.bytes.begin() + MatchPlayerSetup::choicesEnd,
        stored->bytes.begin() + MatchPlayerSetup::choicesOffset);
    int32_t race = setup.int32At(MatchPlayerSetup::raceOffset);
    // The range test follows the copy, so a bad race is corrected in the stored record as well;
    // the commander below gets the corrected value, not the one in the received record.
    if (race < 0 || race >= RACE_COUNT) {
        appendLog("MatchPlayerSetup::applyMatchPlayerSetup - player %d names race %d: taken as 0", number, race);
        race = 0;
        stored->setInt32At(MatchPlayerSetup::raceOffset, race);
    }
    if (PlayerCommander* commander = findCommander(number)) {
        commander->rating = setup.int32At(MatchPlayerSetup::scoreOffset);
        commander->setRace(race);
        commander->setHeroType(setup.int32At(MatchPlayerSetup::heroOffset));
        const std::size_t rows = std::min(commander->unitTypes.size(), MatchPlayerSetup::equipmentRows);
        for (std::size_t row = 0; row < rows; ++row) {
            NPCUnitType& type = *commander->unitTypes[row];
            // Removing the old equipment first lets a received -1 leave its column without the
            // previous choice. The ids come from the received record because the stored one does
            // not take the equipment block.
            type.removeAllEquipment();
            for (std::size_t column = 0; column < MatchPlayerSetup::equipmentColumns; ++column) {
                const int32_t id = setup.equipmentAt(row, column);
                if (id >= 0)
                    type.addEquipment(id, false);
            }
        }
    }
    std::copy(setup.bytes.begin() + MatchPlayerSetup::mapTypeOffset, setup.bytes.begin() + MatchPlayerSetup::textsEnd,
        stored->bytes.begin() + MatchPlayerSetup::mapTypeOffset);
    for (const auto& [offset, size] : { std::pair { MatchPlayerSetup::baseKeyOffset, MatchPlayerSetup::baseKeySize },
             std::pair { MatchPlayerSetup::baseNameOffset, MatchPlayerSetup::baseNameSize },
             std::pair { MatchPlayerSetup::baseImageOffset, MatchPlayerSetup::baseImageSize } }) {
        // The last byte of each text is forced to NUL, for the base key byte 28 + 64 - 1 = 91. A
        // received text that fills its field therefore loses its final byte.
        stored->bytes[offset + size - 1] = 0;
    }
}

std::map<int32_t, MatchPlayerSetup>& receivedLobbySetups()
{
    static std::map<int32_t, MatchPlayerSetup> received;
    return received;
}

std::map<int32_t, int32_t>& lobbyFlags()
{
    static std::map<int32_t, int32_t> flags;
    return flags;
}

void resetMatchPlayerSetupsForTests()
{
    // The containers are emptied in place: references to them stay usable, but pointers to their
    // former records do not.
    matchPlayerSetups().clear();
    receivedLobbySetups().clear();
    lobbyFlags().clear();
}
