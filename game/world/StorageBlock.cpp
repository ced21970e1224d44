/*
 * Keeps match currency inside a block and moves it between the block and the players. The
 * constructor puts an amount object into contents, and the later paths reach it through
 * getStored(): actions add to it or take from it, while the kind data methods save and restore it.
 * An action parameter belongs to a currency by its position in storedCurrencyNames(), a saved
 * value by its place in the amounts container, so neither order may change between writer and
 * reader.
 */
#include "game/world/StorageBlock.h"

#include "engine/core/Log.h"
#include "game/data/GameCurrency.h"
#include "game/data/GameCurrencyAmount.h"
#include "game/world/BlockKindDataBytes.h"
#include "game/world/UtilityBlockHooks.h"
#include "game/world/WorldHooks.h"

#include <algorithm>
#include <memory>

namespace {

constexpr std::size_t storedValueBytes = 2;

} // namespace

StorageBlock::StorageBlock(Terrain* owner, std::int32_t typeCode_)
    : Block(owner, typeCode_)
{
    kind = BlockKind::storage;
    if (typeCode == storageType) {
        capacity = storageCapacity;
    }
    auto held = std::make_unique<GameCurrencyAmount>();
    // readKindData() fills entries that already exist and adds none, so the names are entered here
    // with zero.
    for (const std::string& name : storedCurrencyNames()) {
        held->set(name, 0);
    }
    held->capacity = storageCapacity;
    contents = held.release();
    setFaceTiles(faceTile, faceTile, faceTile);
    hp = hitPoints;
    maxHp = hitPoints;
}

StorageBlock::~StorageBlock() = default;

std::vector<std::string> StorageBlock::storedCurrencyNames()
{
    std::vector<std::string> names;
    for (const std::string& name : registeredCurrencyNames()) {
        const GameCurrency* currency = findCurrency(name);
        if (currency != nullptr && currency->category == CURRENCY_CATEGORY_MATCH) {
            names.push_back(name);
            if (names.size() == storedCurrencies) {
                break;
            }
        }
    }
    return names;
}

void StorageBlock::init()
{
    Block::init();
    addAction(BlockActionType::deposit, {});
    addAction(BlockActionType::withdraw, {});
}

GameCurrencyAmount* StorageBlock::getStored() const
{
    // Null when contents is empty or holds another kind of object, hence the checks in the
    // callers.
    return dynamic_cast<GameCurrencyAmount*>(contents);
}

std::unique_ptr<GameCurrencyAmount> StorageBlock::amountOf(const BlockAction& action) const
{
    auto amount = std::make_unique<GameCurrencyAmount>();
    const std::vector<std::string> names = storedCurrencyNames();
    // The shorter list ends the loop: with two currencies and three parameters the third parameter
    // is ignored.
    for (std::size_t i = 0; i < names.size() && i < action.parameters.size(); ++i) {
        amount->set(names[i], actionAmount(action.parameters[i]));
    }
    return amount;
}

bool StorageBlock::performAction(const BlockAction& action)
{
    if (action.type == BlockActionType::deposit) {
        const std::unique_ptr<GameCurrencyAmount> amount = amountOf(action);
        GameCurrencyAmount* stored = getStored();
        // Both conditions are tested before anything moves, so a refused deposit leaves player and
        // block as they were.
        if (stored == nullptr || !canPlayerAfford(*amount, action.actingPlayer)) {
            if (action.actingPlayer >= 0 && action.actingPlayer == worldLocalPlayer()) {
                utilityShowStickyMessage(depositRefused, messageTag, messageSeconds);
            }
            return false;
        }
        subtractPlayerCurrencyAmount(*amount, action.actingPlayer);
        stored->addAll(*amount);
        appendLog("StorageBlock::performAction - player %d puts %d into the block at (%d, %d, %d), which holds %d",
            action.actingPlayer, amount->getTotal(), gridX, gridY, gridZ, stored->getTotal());
        return true;
    }
    if (action.type == BlockActionType::withdraw) {
        GameCurrencyAmount* stored = getStored();
        if (stored == nullptr) {
            return false;
        }
        const std::unique_ptr<GameCurrencyAmount> amount = amountOf(action);
        // A withdrawal that the contents do not cover moves nothing, yet the action still returns
        // true.
        if (stored->containsAll(*amount)) {
            stored->subtractAll(*amount);
            addPlayerCurrencyAmount(*amount, action.actingPlayer);
            appendLog("StorageBlock::performAction - player %d takes %d from the block at (%d, %d, %d), which holds %d",
                action.actingPlayer, amount->getTotal(), gridX, gridY, gridZ, stored->getTotal());
        }
        return true;
    }
    return Block::performAction(action);
}

void StorageBlock::setContents(Object* object)
{
    auto* amount = dynamic_cast<GameCurrencyAmount*>(object);
    GameCurrencyAmount* stored = getStored();
    // The contents may be handed in themselves; emptying them first would then leave nothing to
    // add.
    if (amount != nullptr && stored != nullptr && amount != stored) {
        stored->subtractAll(*stored);
        stored->addAll(*amount);
    }
    if (object != nullptr && object != stored) {
        object->destroy(true);
    }
}

Object* StorageBlock::takeContents()
{
    GameCurrencyAmount* stored = getStored();
    if (stored == nullptr) {
        return nullptr;
    }
    // The copy must be taken before the next line empties the contents.
    auto copy = std::make_unique<GameCurrencyAmount>(stored);
    stored->subtractAll(*stored);
    return copy.release();
}

void StorageBlock::writeKindData(BlockKindData& data) const
{
    const GameCurrencyAmount* stored = getStored();
    if (stored == nullptr) {
        return;
    }
    std::size_t slot = 0;
    // Each value takes two bytes, so the third entry starts at byte 4. The clamp to 0 through 250
    // also keeps it within 16 bits.
    for (const auto& [name, n] : stored->amounts) {
        if (slot == storedCurrencies) {
            break;
        }
        writeKindInt16(data, slot * storedValueBytes, static_cast<std::int16_t>(std::clamp(n, 0, storageCapacity)));
        ++slot;
    }
}

void StorageBlock::readKindData(const BlockKindData& data)
{
    GameCurrencyAmount* stored = getStored();
    if (stored == nullptr) {
        return;
    }
    std::size_t slot = 0;
    // Has to walk the entries in the order writeKindData() used. Values out of range are pulled
    // in: -5 becomes 0 and 300 becomes 250.
    for (auto& [name, n] : stored->amounts) {
        if (slot == storedCurrencies) {
            break;
        }
        n = std::clamp<std::int32_t>(readKindInt16(data, slot * storedValueBytes), 0, storageCapacity);
        ++slot;
    }
}
