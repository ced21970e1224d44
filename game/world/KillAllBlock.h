// KillAllBlock: the block that, detonated, kills every enemy character on the battlefield at
// once - every character of a team other than 0 and its own - and is destroyed by doing so.
//
// Determinism. It acts only on the lockstep action record; the characters are collected in
// list order before any dies. Threads: the game thread only.
#pragma once

#include "game/world/Block.h"

#include <cstdint>

namespace BlockType {
inline constexpr std::int32_t killAll = 145;
} // namespace BlockType

class KillAllBlock : public Block {
public:
    static constexpr float hitPoints = 120.0f;
    // Characters of this team are never killed.
    static constexpr std::int32_t neutralTeam = 0;

    KillAllBlock(Terrain* owner, std::int32_t typeCode);
    ~KillAllBlock() override;

    void init() override;
    bool performAction(const BlockAction& action) override;
};
