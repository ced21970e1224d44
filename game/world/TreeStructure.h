// TreeStructure: a tree - a trunk of model blocks and a crown of coloured leaves - as a block
// structure whose blocks keep their own hit points and whose parts fall as one. The terrain
// grows trees while it generates a battlefield; a tree split by damage becomes several trees
// of variant -1.
//
// Determinism. Every draw of a tree's shape and colours comes from generator B, in a fixed
// order: the constructor's trunk height (also for the empty trees a split makes), then the
// colours, the variant's draws and the crown cells' draws of `generateTreeShape`.
#pragma once

#include "game/world/BlockStructure.h"

class TreeStructure : public BlockStructure {
public:
    static constexpr std::int32_t splitVariant = -1;
    static constexpr float baseTrunkScale = 12.0f;

    // An empty tree of the variant; draws the trunk height.
    TreeStructure(Terrain* owner, std::int32_t variant);

    std::int32_t variant = splitVariant;
    std::int32_t trunkHeight = 0;
    float trunkScale = baseTrunkScale;
    std::int32_t crownTop = 0;
    std::int32_t crownBottom = 0;
    std::int32_t crownRadius = 1;
};

// Builds the tree's blocks at cells relative to it: the trunk on (0, 0, 0) rising along y and
// the crown around it, by the tree's variant and the climate of its terrain's map.
void generateTreeShape(TreeStructure& tree);
