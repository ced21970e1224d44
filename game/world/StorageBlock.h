// StorageBlock: the mineral store (type code 144). Players put the match currency in and take
// it out through lockstep action records; it holds at most 250, and what would pass that is
// not stored. Its contents are kept in the stored block record.
//
// Determinism. The contents are simulation state (they join the state hash); the amounts of a
// record are checked (negative or non-finite ones count as 0). Threads: the game thread only.
#pragma once

#include "game/world/Block.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class GameCurrencyAmount;

namespace BlockActionType {
inline constexpr std::int32_t withdraw = 20;
inline constexpr std::int32_t deposit = 21;
} // namespace BlockActionType

class StorageBlock : public Block {
public:
    static constexpr std::int32_t storageType = 144;
    static constexpr std::int32_t firstCapacity = 64000;
    static constexpr std::int32_t storageCapacity = 250;
    static constexpr float hitPoints = 50.0f;
    static constexpr std::uint8_t faceTile = 56;
    // At most this many currencies are handled and stored.
    static constexpr std::size_t storedCurrencies = 4;
    static constexpr float messageSeconds = 2.0f;
    static constexpr int messageTag = -1;
    static constexpr const char* depositRefused = "You enough resources to put that much into this storage block.";

    StorageBlock(Terrain* owner, std::int32_t typeCode);
    ~StorageBlock() override;

    void init() override;
    bool performAction(const BlockAction& action) override;
    // Empties the contents and adds every currency of the amount (cut at the capacity); the
    // amount given is destroyed. Anything but an amount is destroyed and changes nothing.
    void setContents(Object* object) override;
    // A new amount copied from the contents, which are emptied; the caller owns it.
    Object* takeContents() override;
    void writeKindData(BlockKindData& data) const override;
    void readKindData(const BlockKindData& data) override;

    GameCurrencyAmount* getStored() const;
    // The registered currencies of the match category in registration order (at most four).
    static std::vector<std::string> storedCurrencyNames();

    // ---- fields, in the system's order ----
    std::int32_t capacity = firstCapacity;

private:
    // The amount a record asks for: its first four parameters, one per stored currency.
    std::unique_ptr<GameCurrencyAmount> amountOf(const BlockAction& action) const;
};
