// TerrainResourceBlock: the rare-mineral deposit (type code 52) that mines take over - its
// amount, its model by the map's mineral kind, and the amount icon over it.
#pragma once

#include "engine/core/WeakReference.h"
#include "game/world/Block.h"

#include <string>

class DisplayObject;

class TerrainResourceBlock : public Block {
public:
    static constexpr std::int32_t defaultAmount = 50;
    static constexpr float depositHeight = 40.0f;
    static constexpr float hitPoints = 10000.0f;
    static constexpr std::uint8_t depositTile = 16;
    static constexpr std::uint8_t sideStrength = 1;
    static constexpr float modelScale = 0.8f;
    static constexpr float maxTurnDegrees = 10.0f;
    static constexpr std::int32_t amountIconType = 4;
    // The icon's width and height per unit of the model's scale.
    static constexpr float iconSizePerScale = 2.4f;

    TerrainResourceBlock(Terrain* owner, std::int32_t typeCode);

    virtual std::int32_t getAmount() const { return amount; }
    // Takes up to n; returns what was taken.
    virtual std::int32_t takeAmount(std::int32_t n);
    virtual void setAmount(std::int32_t n);
    // The model (by the map's rare-mineral kind), its turn drawn from generator B, and the
    // amount icon.
    void onAddedToTerrain() override;

    DisplayObject* getIcon() const { return icon.get(); }
    // The turn of the model about the vertical axis, in degrees.
    float getModelTurn() const { return modelTurn; }

    std::int32_t amount = defaultAmount;

private:
    WeakPointer<DisplayObject> icon;
    float modelTurn = 0.0f;
};

// The deposit model for a map's rare-mineral kind ("rare_blue", "rare_white", any other).
std::string rareMineralModelFor(const std::string& rareKind);
