/*
 * Grows a tree as a set of blocks at cells relative to its foot. The constructor draws a default
 * trunk height and crown; generateTreeShape() then adjusts these numbers for the variant, places
 * the crown and finally the trunk, with join() handing each block to the structure. The random
 * calls come from the synchronised generator, so adding, dropping or reordering one shifts the
 * draws that follow and changes the trees.
 */
#include "game/world/TreeStructure.h"

#include "engine/core/RandomGenerator.h"
#include "game/world/Block.h"
#include "game/world/BlockFactory.h"
#include "game/world/Terrain.h"
#include "game/world/TerrainMap.h"
#include "game/world/TerrainModel.h"
#include "game/world/TreeBlock.h"

#include <cstdlib>
#include <set>
#include <utility>

namespace {

// The tree variants (the terrain map's tree kinds).
namespace Variant {
constexpr std::int32_t birch = 0;
constexpr std::int32_t wideBark = 1;
constexpr std::int32_t cross = 2;
constexpr std::int32_t bush = 3;
constexpr std::int32_t trunkOnly = 6;
} // namespace Variant

constexpr std::int32_t greenScheme = 2;
constexpr float cornerGapChance = 0.65f;

// Drops the fraction: 192.6 becomes 192. The step through int32 keeps the conversion defined for a
// value outside 0 to 255, which a direct cast from float to a byte does not.
std::uint8_t truncated(float value)
{
    return static_cast<std::uint8_t>(static_cast<std::int32_t>(value));
}

// Makes a block of the code for team 0 and no player, joins it at the cell and returns it.
Block* join(TreeStructure& tree, std::int32_t code, std::int32_t x, std::int32_t y, std::int32_t z)
{
    std::unique_ptr<Block> block = createBlock(tree.terrain, code, 0, -1);
    if (block == nullptr) {
        return nullptr;
    }
    // From here the block ends with the tree: placed with it or thrown away with it.
    Block* member = block.release();
    tree.addBlockAt(member, x, y, z);
    return member;
}

} // namespace

TreeStructure::TreeStructure(Terrain* owner, std::int32_t variant_)
    : BlockStructure(owner, 0, 0, 0)
    , variant(variant_)
{
    className = "TreeStructure";
    kind = StructureKind::tree;
    sharedHitPoints = 0;
    fallsAsOne = 1;
    // The cast cuts the fraction off, so a draw of 2.7 gives 2 and one of 3.2 gives 3. With 3 the
    // crown fills layers 3 to 5, starting level with the trunk's top block.
    const auto a = static_cast<std::int32_t>(syncedRandomFloat(2.0f, 3.5f));
    trunkHeight = a;
    crownTop = a + 2;
    crownBottom = a;
}

void generateTreeShape(TreeStructure& tree)
{
    // These three are drawn for every tree, even where they end up unused: a snowy crown ignores
    // them, and a bush replaces scheme by the green one.
    const std::int32_t r1 = syncedRandomInt(187, 255);
    const std::int32_t r2 = syncedRandomInt(0, 51);
    std::int32_t scheme = syncedRandomInt(0, 3);
    switch (tree.variant) {
    case Variant::wideBark:
        tree.trunkScale = 14.0f;
        break;
    case Variant::cross:
        tree.trunkHeight = static_cast<std::int32_t>(syncedRandomFloat(1.5f, 3.5f));
        tree.crownTop = tree.trunkHeight + 1;
        break;
    case Variant::bush:
        // Both bounds are 1, so a bush has height 1; its crown then covers layers 1 to 3 with
        // radius 2, up to 5 by 5 cells a layer.
        tree.trunkHeight = static_cast<std::int32_t>(syncedRandomFloat(1.0f, 1.0f));
        tree.crownTop = 3;
        tree.crownBottom = 1;
        tree.crownRadius = 2;
        scheme = greenScheme;
        break;
    case Variant::trunkOnly:
        tree.trunkScale = syncedRandomFloat(12.0f, 14.0f);
        tree.trunkHeight = syncedRandomInt(1, 2);
        tree.crownTop = tree.trunkHeight;
        break;
    default:
        break;
    }
    const TerrainMap* map = tree.terrain != nullptr ? tree.terrain->getMap() : nullptr;
    const bool snowy = map != nullptr && map->climate == MapClimate::snowy;

    if (tree.variant == Variant::cross) {
        const std::int32_t code = snowy ? TreeBlock::snowyLeaves : TreeBlock::leaves;
        const std::int32_t top = tree.crownTop;
        // With a trunk height of 2 the top is 3: one leaf block sits on the trunk and four
        // surround its top block at layer 2.
        const std::array<std::array<std::int32_t, 3>, 5> cells { { { 0, top, 0 }, { 1, top - 1, 0 },
            { -1, top - 1, 0 }, { 0, top - 1, 1 }, { 0, top - 1, -1 } } };
        for (const auto& cell : cells) {
            const auto grey = static_cast<std::uint8_t>(syncedRandomInt(214, 238));
            if (Block* block = join(tree, code, cell[0], cell[1], cell[2])) {
                block->setColour(grey, grey, grey);
            }
        }
    } else if (tree.variant != Variant::trunkOnly) {
        const std::int32_t radius = tree.crownRadius;
        // The crown columns that hold a block of this tree so far.
        std::set<std::pair<std::int32_t, std::int32_t>> filledColumns;
        // The crown goes from the top down because a snowy tree asks, for the layer under the top,
        // whether the column above was already filled.
        for (std::int32_t y = tree.crownTop; y >= tree.crownBottom; --y) {
            const bool outerLayer = y == tree.crownTop || y == tree.crownBottom;
            for (std::int32_t x = -radius; x <= radius; ++x) {
                for (std::int32_t z = -radius; z <= radius; ++z) {
                    if (y <= tree.trunkHeight && x == 0 && z == 0) {
                        continue;
                    }
                    const bool corner = std::abs(x) == radius && std::abs(z) == radius;
                    // The random call comes last in the condition, so it is made just for corner
                    // cells of the top and bottom layers; moving it forward would use up extra
                    // draws.
                    if (outerLayer && corner && syncedRandomChance(cornerGapChance)) {
                        continue;
                    }
                    const float t = syncedRandomFloat(0.8f, 1.0f);
                    const float u = syncedRandomFloat(0.8f, 1.0f);
                    if (snowy) {
                        std::int32_t code = TreeBlock::leaves;
                        if (y == tree.crownTop) {
                            code = TreeBlock::snowyLeaves;
                        } else if (y == tree.crownTop - 1 && filledColumns.count({ x, z }) == 0) {
                            // A corner left out of the top layer leaves this cell uncovered, so it
                            // gets the snowy block.
                            code = TreeBlock::snowyLeaves;
                        }
                        Block* block = join(tree, code, x, y, z);
                        const std::int32_t r = syncedRandomInt(214, 238);
                        if (block != nullptr) {
                            if (code == TreeBlock::snowyLeaves) {
                                block->setColour(static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(r),
                                    static_cast<std::uint8_t>(r));
                            } else {
                                const std::uint8_t shade = truncated(static_cast<float>(r) * 0.9f);
                                block->setColour(255, shade, shade);
                            }
                        }
                    } else if (Block* block = join(tree, TreeBlock::leaves, x, y, z)) {
                        const auto f1 = static_cast<float>(r1);
                        const auto f2 = static_cast<float>(r2);
                        // With r1 = 200, r2 = 50 and t = u = 1, scheme 0 gives (200, 200, 50),
                        // scheme 1 (200, 186, 186) and scheme 2 (152, 200, 152).
                        switch (scheme) {
                        case 0:
                            block->setColour(truncated(t * f1), truncated(t * f1), truncated(u * f2));
                            break;
                        case 1:
                            block->setColour(truncated(t * f1), truncated(u * f2 + 136.0f), truncated(u * f2 + 136.0f));
                            break;
                        case 2:
                            block->setColour(truncated(u * f2 + 102.0f), truncated(t * f1), truncated(u * f2 + 102.0f));
                            break;
                        default:
                            block->setColour(static_cast<std::uint8_t>(r1), static_cast<std::uint8_t>(r1),
                                static_cast<std::uint8_t>(r1));
                            break;
                        }
                    }
                    filledColumns.insert({ x, z });
                }
            }
        }
    }

    // Only the width changes: a scale of 14 over the base 12 gives about 1.17 across x and z,
    // while y keeps the model's own scale.
    const float across = tree.trunkScale / TreeStructure::baseTrunkScale;
    // A trunk height of 2 makes three blocks, at layers 2, 1 and 0.
    for (std::int32_t y = tree.trunkHeight; y >= 0; --y) {
        const bool birch = tree.variant == Variant::birch;
        const std::int32_t code = y == 0 ? (birch ? TreeBlock::birchBase : TreeBlock::barkBase)
                                         : (birch ? TreeBlock::birchTrunk : TreeBlock::barkTrunk);
        Block* block = join(tree, code, 0, y, 0);
        if (block != nullptr) {
            if (TerrainModel* model = block->getModel()) {
                model->setScale(across, model->scaleY, across);
            }
        }
    }
}
