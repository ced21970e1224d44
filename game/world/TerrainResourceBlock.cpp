/*
 * Sets up the rare-mineral deposit block, hands out its amount and gives it a model and an icon
 * once it joins the terrain. Both ways of changing the amount end in setAmount, which also places
 * the model and sizes the icon. onAddedToTerrain therefore calls it last, when both exist.
 */
#include "game/world/TerrainResourceBlock.h"

#include "engine/core/RandomGenerator.h"
#include "game/world/Terrain.h"
#include "game/world/TerrainModel.h"

#include <algorithm>

TerrainResourceBlock::TerrainResourceBlock(Terrain* owner, std::int32_t typeCode_)
    : Block(owner, typeCode_)
{
    kind = BlockKind::terrain;
    indestructible = true;
    if (typeCode == BlockType::rareMineralDeposit) {
        facesVisible = 0;
        seeThrough = 1;
        height = depositHeight;
        setFaceTiles(depositTile, depositTile, depositTile);
        getFace(FaceIndex::top)->strength = BlockFace::defaultStrength;
        setSideStrengths(sideStrength);
        hp = hitPoints;
        maxHp = hitPoints;
    }
}

std::int32_t TerrainResourceBlock::takeAmount(std::int32_t n)
{
    // Never more than is left: with 5 remaining, a request for 8 takes 5 and leaves 0.
    const std::int32_t taken = std::min(amount, n);
    setAmount(amount - taken);
    return taken;
}

void TerrainResourceBlock::setAmount(std::int32_t n)
{
    amount = n;
    if (TerrainModel* shown = getModel()) {
        shown->setPosition(shown->x, cornerY, shown->z);
        if (DisplayObject* shownIcon = icon.get()) {
            // Depends on the model's scale and not on the amount: at scale 0.8 the icon measures
            // 2.4 * 0.8 = 1.92.
            const float size = iconSizePerScale * shown->scaleX;
            shownIcon->setWidth(size);
            shownIcon->setHeight(size);
        }
    }
}

void TerrainResourceBlock::onAddedToTerrain()
{
    Block::onAddedToTerrain();
    // A deposit that joins empty gets no model or icon and draws no random number, so the amount
    // must agree between all peers to keep the generator in step.
    if (amount < 1) {
        return;
    }
    // Without a map the kind is empty, which takes the "any other" model.
    const std::string kindName = terrain != nullptr ? terrain->mapRareMineralKind() : std::string {};
    auto deposit = std::make_unique<TerrainModel>(terrain, rareMineralModelFor(kindName));
    deposit->setScale(modelScale, modelScale, modelScale);
    // The turn is simulation state: it comes from generator B.
    modelTurn = syncedRandomFloat(-maxTurnDegrees, maxTurnDegrees);
    deposit->setRotation(deposit->rotationX, modelTurn, deposit->rotationZ);
    setModel(std::move(deposit));
    if (terrain != nullptr) {
        if (DisplayObject* shownIcon = terrain->showIcon(this, amountIconType)) {
            icon.set(shownIcon);
            shownIcon->setRotation(shownIcon->rotationX, -modelTurn, shownIcon->rotationZ);
        }
    }
    setAmount(amount);
}

std::string rareMineralModelFor(const std::string& rareKind)
{
    if (rareKind == "rare_blue") {
        return "rare1.pmb2";
    }
    if (rareKind == "rare_white") {
        return "rare3.pmb2";
    }
    return "rare4.pmb2";
}
