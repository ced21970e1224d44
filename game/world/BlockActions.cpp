// Block actions and stored records: what the base block does with the action records of the
// lockstep queue that name it (paint, repair, get, upgrade the barracks, mark), and its 40-byte
// record in terrain snapshots.
//
// Records come from peers and records from files: every type, player and float is answered
// neutrally, and a record's damaged fields are skipped with a log line.
#include "engine/core/Log.h"
#include "engine/resources/SerialNumbers.h"
#include "game/data/GameCurrency.h"
#include "game/data/GameCurrencyAmount.h"
#include "game/data/Upgradable.h"
#include "game/world/BattlefieldHooks.h"
#include "game/world/Block.h"
#include "game/world/BlockFaceAddOn.h"
#include "game/world/BlockStructure.h"
#include "game/world/Terrain.h"
#include "game/world/TerrainIconSystem.h"
#include "game/world/WorldHooks.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* minerals = "minerals";
constexpr std::int32_t repairCost = 1;
constexpr float repairStep = 10.0f;
constexpr float maxRecordHitPoints = 65535.0f;
constexpr const char* upgradeRefusal = "You don't have enough resources to upgrade your barracks.";

// A paint parameter as a colour byte: clamped to 0..255 first (NaN gives 0), then truncated.
std::uint8_t paintChannel(float value)
{
    // NaN has to be caught here because std::clamp would hand it back unchanged and converting it
    // to an integer is undefined. Otherwise 300 becomes 255, -5 becomes 0 and 127.9 becomes 127.
    if (std::isnan(value)) {
        return 0;
    }
    return static_cast<std::uint8_t>(std::clamp(value, 0.0f, 255.0f));
}

bool isLocalPlayer(std::int32_t player)
{
    // The sign test keeps a negative player in a record from counting as local, even if
    // worldLocalPlayer() itself returns a negative number.
    return player >= 0 && player == worldLocalPlayer();
}

std::int32_t readInt32(const std::uint8_t* at)
{
    // Lowest byte first, whatever the machine's own byte order. The bytes are widened to unsigned
    // before shifting because a top byte of 128 or more moved up by 24 would not fit a signed int.
    // FF FF FF FF comes back as -1.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8
        | static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24);
}

void writeInt32(std::uint8_t* at, std::int32_t value)
{
    // The mirror of readInt32: 300 is stored as 44, 1, 0, 0.
    const auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) {
        at[i] = static_cast<std::uint8_t>(bits >> (8 * i));
    }
}

} // namespace

// Answers true when the action was dealt with, which includes finding nothing to do, and false for
// a refusal or an unknown type. Costs and gains go to the acting player, who is not compared with
// the block's own player here. The local-player tests guard only alerts and overlays; game state
// must not depend on them, or lockstep peers would drift apart.
bool Block::performAction(const BlockAction& action)
{
    switch (action.type) {
    case BlockActionType::paint:
        setColour(
            paintChannel(action.parameters[0]), paintChannel(action.parameters[1]), paintChannel(action.parameters[2]));
        logMessage("Block::performAction - block %d painted %d, %d, %d for player %d", id, red, green, blue,
            action.actingPlayer);
        return true;
    case BlockActionType::repair: {
        // The structure's hit points when it shares them, else the block's.
        BlockStructure* shared = (structure != nullptr && structure->sharedHitPoints != 0) ? structure : nullptr;
        const float missing = shared != nullptr ? shared->maxHp - shared->hp : maxHp - hp;
        // A repair that would heal less than one whole hit point is refused like full hit
        // points: it would cost a mineral for nothing.
        const float amount = std::trunc(std::min(missing, repairStep));
        // Written as a negation so that a NaN amount is refused too. At 95.5 of 100 hit points,
        // 4.5 are missing and 4 are healed; at 99.4 the missing 0.6 truncates to 0 and is refused;
        // at 50 the step limits the repair to 10.
        if (!(amount >= 1.0f)) {
            return false;
        }
        if (hasPlayerCurrency(minerals, repairCost, action.actingPlayer)) {
            if (shared != nullptr) {
                shared->heal(amount);
            } else {
                heal(amount);
            }
            spendPlayerCurrency(minerals, repairCost, action.actingPlayer);
            logMessage("Block::performAction - block %d repaired by %.0f to %.0f of %.0f hit points for player %d", id,
                static_cast<double>(amount), static_cast<double>(shared != nullptr ? shared->hp : hp),
                static_cast<double>(shared != nullptr ? shared->maxHp : maxHp), action.actingPlayer);
        }
        // Also reached when the player cannot pay: nothing is healed or spent, but the action
        // counts as handled.
        return true;
    }
    case BlockActionType::get: {
        // Whatever the block held is destroyed here, but only a currency amount credits the
        // player, and it has to be read before destroy.
        if (Object* held = takeContents()) {
            if (const auto* amount = dynamic_cast<const GameCurrencyAmount*>(held)) {
                addPlayerCurrencyAmount(*amount, action.actingPlayer);
            }
            held->destroy(true);
        }
        return true;
    }
    case BlockActionType::upgradeBarracks: {
        if (structure == nullptr || structure->kind != StructureKind::barracks) {
            return true;
        }
        auto* barracks = dynamic_cast<IUpgradable*>(structure);
        if (barracks == nullptr) {
            return true;
        }
        // A negative maxLevel means no limit. With a maxLevel of 3, level 2 may still upgrade and
        // level 3 is refused.
        if (barracks->maxLevel >= 0 && barracks->level >= barracks->maxLevel) {
            // Nothing to buy: refused before anything is paid.
            logMessage("Block::performAction - the barracks of block %d is at its maximum level %d; no upgrade", id,
                barracks->level);
            return false;
        }
        if (!canPlayerAfford(*barracks->upgradeCost, action.actingPlayer)) {
            if (isLocalPlayer(action.actingPlayer)) {
                battlefieldAlert(upgradeRefusal, BATTLEFIELD_ALERT_LEVEL);
            }
            return false;
        }
        spendPlayerCurrencyAmount(*barracks->upgradeCost, action.actingPlayer);
        // The hook gets the first try, for the structure's player rather than the one who paid.
        // The barracks upgrades itself only when no hook is set or the hook answers false.
        const auto& levelUp = battlefieldHooks().levelUpCommander;
        if (!(levelUp && levelUp(structure->player))) {
            barracks->upgrade(false);
        }
        return true;
    }
    case BlockActionType::mark:
        // Flipped before the local-player test so that the mark agrees on all peers; only the
        // drawing below is limited to the acting player's machine.
        marked = marked != 0 ? 0 : 1;
        if (isLocalPlayer(action.actingPlayer)) {
            // A hook that is set replaces the built-in overlay, for showing and for hiding alike.
            if (const auto& overlay = battlefieldHooks().showMarkedOverlay) {
                overlay(*this, marked != 0);
            } else if (marked != 0) {
                showOverlay(BlockOverlay::marked);
            } else {
                hideOverlay(BlockOverlay::marked);
            }
        }
        return true;
    default:
        return false;
    }
}

void Block::writeSaveRecord(BlockRecord& record) const
{
    namespace at = BlockRecordOffset;
    // Cleared first because the loop below writes a type byte only for faces that have an add-on;
    // the others must not keep what the buffer held before.
    record.fill(0);
    record[at::typeCode] = typeCode;
    record[at::team] = static_cast<std::uint8_t>(this->team);
    record[at::player] = static_cast<std::uint8_t>(this->player);
    record[at::race] = this->race;
    writeInt32(record.data() + at::id, this->id);
    record[at::gridX] = static_cast<std::uint8_t>(this->gridX);
    record[at::gridY] = static_cast<std::uint8_t>(this->gridY);
    record[at::gridZ] = static_cast<std::uint8_t>(this->gridZ);
    record[at::colour] = red;
    record[at::colour + 1] = green;
    record[at::colour + 2] = blue;
    std::uint8_t flagBits = 0;
    // Bit i and type byte i both belong to face recordFaceOrder[i], not to face i. readSaveRecord
    // walks the same table, so reordering it changes the meaning of stored records. Add-ons on
    // entries 0 and 2 give the bits 1 + 4 = 5.
    for (std::size_t i = 0; i < recordFaceOrder.size(); ++i) {
        const BlockFace& face = faces[static_cast<std::size_t>(recordFaceOrder[i])];
        if (face.getAddOn() != nullptr) {
            flagBits = static_cast<std::uint8_t>(flagBits | (1u << i));
            record[at::addOnTypes + i] = static_cast<std::uint8_t>(face.getAddOnType());
        }
    }
    if (falling != 0) {
        flagBits = static_cast<std::uint8_t>(flagBits | at::fallingFlag);
    }
    record[at::flags] = flagBits;
    // Fractions are dropped and the range is cut to 16 bits: 12.7 is stored as 12 and 70000 as
    // 65535. NaN needs its own test because clamp would pass it through.
    const float stored = std::isnan(hp) ? 0.0f : std::clamp(std::trunc(hp), 0.0f, maxRecordHitPoints);
    const auto points = static_cast<std::uint16_t>(stored);
    record[at::hitPoints] = static_cast<std::uint8_t>(points & 0xFFu);
    record[at::hitPoints + 1] = static_cast<std::uint8_t>(points >> 8);
    record[at::structureKind]
        = structure != nullptr ? static_cast<std::uint8_t>(structure->kind & 0xFF) : at::noStructure;
    writeInt32(record.data() + at::structureId, structure != nullptr ? structure->structureId : -1);
    // The kind's own eight bytes (shells, growth, stored currencies...).
    BlockKindData kindData {};
    writeKindData(kindData);
    std::copy(kindData.begin(), kindData.end(), record.begin() + at::kindData);
}

bool Block::readSaveRecord(const std::uint8_t* record, std::size_t size)
{
    namespace at = BlockRecordOffset;
    // The exact size is required because the offsets below are read without further checks.
    if (record == nullptr || size != blockRecordSize) {
        KM_LOG_ERROR("Block::readSaveRecord - a stored block record holds %zu bytes, not %zu: ignored",
            record == nullptr ? std::size_t { 0 } : size, blockRecordSize);
        return false;
    }
    const std::int32_t storedId = readInt32(record + at::id);
    if (storedId > 0) {
        if (terrain != nullptr) {
            if (TerrainIconSystem* icons = terrain->getTerrainIcons()) {
                // Must run before this->id changes, since the call needs the old id as well as the
                // new one.
                icons->changeBlockId(this->id, storedId);
            }
        }
        this->id = storedId;
        raiseSerialNumber(storedId, false);
    } else {
        logMessage(
            "Block::readSaveRecord - stored block id %d is not a block id; the block keeps %d", storedId, this->id);
    }
    setColour(record[at::colour], record[at::colour + 1], record[at::colour + 2]);
    const auto points = static_cast<float>(
        static_cast<std::uint16_t>(record[at::hitPoints] | static_cast<std::uint16_t>(record[at::hitPoints + 1]) << 8));
    // Bytes 44 and 1 give 300, which a maxHp of 200 cuts to 200, so maxHp has to be set before the
    // record is read.
    hp = std::min(maxHp, points);
    const std::int32_t addOnTeam = record[at::team];
    // Read as signed so that a player of -1, written as byte 255, comes back as -1. The stored
    // team and player serve only the add-ons here; the block's own are left alone.
    const std::int32_t addOnPlayer = static_cast<std::int8_t>(record[at::player]);
    for (std::size_t i = 0; i < recordFaceOrder.size(); ++i) {
        if ((record[at::flags] & (1u << i)) == 0) {
            continue;
        }
        BlockFace& face = faces[static_cast<std::size_t>(recordFaceOrder[i])];
        const std::int32_t type = record[at::addOnTypes + i];
        // attachAddOn answers null for a face that already has an add-on, so that case is tested
        // first: the existing add-on stays and nothing is logged.
        if (face.getAddOn() == nullptr && face.attachAddOn(type, addOnTeam, addOnPlayer) == nullptr) {
            logMessage("Block::readSaveRecord - no add-on of type %d for face %d of block %d; skipped", type,
                recordFaceOrder[i], this->id);
        }
    }
    BlockKindData kindData {};
    std::copy(record + at::kindData, record + at::kindData + kindData.size(), kindData.begin());
    readKindData(kindData);
    return true;
}
