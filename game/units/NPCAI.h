// NPCAI: the decision making of a computer-moved character. It turns a behaviour mode (1-16;
// any other value does nothing) into orders for its unit: which enemy character or block to
// attack, where to walk, whom to follow, and for heroes which ability to use. The unit calls
// `think` from its think step; player orders, squads and scripts set the mode and the target
// ids through `setMode` and the fields after it.
//
// Searches. Characters are met in the terrain's list order and blocks in the order of the
// terrain's block map by team (team, then list order); a candidate replaces the best only when
// strictly closer, so of two equally close candidates the one met first stays. Reachability of
// near candidates is confirmed with the unit's probe path.
//
// Determinism. The AI draws only from the synchronised generator (the random column of mode
// 1, the milling offsets of mode 6 and the follow offsets), in the order written below, and
// its angles come from PortableTrig. Game thread only.
#pragma once

#include "engine/core/Object.h"

#include <array>
#include <cstdint>

class Block;
class GameWeapon;
class TerrainCharacter;
class TerrainNPC;

inline constexpr float AI_SEARCH_RANGE = 200.0f;
inline constexpr float AI_FOLLOW_DISTANCE = 150.0f;
inline constexpr float AI_FLANK_ANGLE = 1.0472f;
inline constexpr float AI_PRIORITY_WEIGHT = 0.1f;

class NPCAI : public Object {
public:
    // Behaviour modes.
    static constexpr int32_t MODE_RANDOM_COLUMN = 1;
    static constexpr int32_t MODE_HOLD = 2;
    static constexpr int32_t MODE_MOVE = 3;
    static constexpr int32_t MODE_DEFEND = 4;
    static constexpr int32_t MODE_ATTACK = 5;
    static constexpr int32_t MODE_GUARD = 6;
    static constexpr int32_t MODE_FOLLOW = 7;
    static constexpr int32_t MODE_FOLLOW_ENGAGE = 8;
    static constexpr int32_t MODE_ENGAGE_FOLLOW = 9;
    static constexpr int32_t MODE_HUNT = 10;
    static constexpr int32_t MODE_ATTACK_TARGET = 11;
    static constexpr int32_t MODE_PURSUE = 12;
    static constexpr int32_t MODE_ABILITY = 13;
    static constexpr int32_t MODE_SEEK_PICKUP = 14;
    static constexpr int32_t MODE_SEEK_RESOURCE = 15;
    static constexpr int32_t MODE_SEEK_DAMAGED = 16;

    NPCAI(TerrainNPC* controlled, int32_t startMode);

    // Stores the mode and clears the targets and limits; the unit's attack target is cleared
    // and it stops. Callers set further fields after.
    virtual void setMode(int32_t newMode);
    // One decision of the mode.
    virtual void think();
    // The engage and search operations take a search point; x below 0 stands for the unit's
    // centre. True when the unit has a target to keep working on.
    virtual bool engageMelee(float px, float py, float pz);
    virtual bool engageRanged(float px, float py, float pz);
    virtual bool findMeleeUnitTarget(float px, float py, float pz);
    virtual bool canReachUnit(const TerrainCharacter* character) const;
    virtual bool canReachBlock(Block* block) const;
    virtual bool findMeleeBlockTarget(float px, float py, float pz);
    virtual bool findRangedUnitTarget(float px, float py, float pz);
    virtual bool findRangedBlockTarget(float px, float py, float pz);
    // Walks to the cell reached from the block of the cell by the distance, in the direction
    // from the block to the unit turned by flankAngle; true when it set off.
    virtual bool moveToFlankPoint(int32_t cx, int32_t cy, int32_t cz, float distance);
    // True while the unit is (still) walking to its ordered cell, false once there.
    virtual bool moveToDestination();
    // Follows (false) or attacks (true) the target unit or block; true while still on its way.
    virtual bool pursueTarget(bool attack);
    virtual bool seekNearestPickup();
    virtual bool seekNearestResource();
    virtual bool seekDamagedBlock();

    std::array<int32_t, 2> followOffset { 0, 0 };
    std::array<float, 3> lastDestination { -1.0f, -1.0f, -1.0f };
    bool arrived = false;
    TerrainNPC* unit = nullptr;
    GameWeapon* weapon = nullptr;
    int32_t mode = 0;
    float searchRange = AI_SEARCH_RANGE;
    float followDistance = AI_FOLLOW_DISTANCE;
    int32_t targetUnitId = -1;
    int32_t targetBlockId = -1;
    std::array<float, 3> targetBlockCell { 0.0f, 0.0f, 0.0f };
    bool preferPriority = false;
    bool seekUnits = true;
    bool seekBlocks = true;
    int32_t excludedCategory = -1;
    int32_t onlyCategory = -1;
    int32_t onlyStructureId = -1;
    bool followRanged = false;
    float flankAngle = AI_FLANK_ANGLE;
    float priorityWeight = AI_PRIORITY_WEIGHT;
    int32_t abilityType = -1;

protected:
    // Melee or ranged engagement by the chosen weapon; false without one.
    bool engage(float px, float py, float pz);
    bool engageAtCentre() { return engage(-1.0f, 0.0f, 0.0f); }
    // The search point: the unit's centre for x below 0.
    std::array<float, 3> searchPoint(float px, float py, float pz) const;
    // The starting best distance of a unit (true) or block search.
    float referenceDistance(bool unitSearch) const;
    // What both engage variants end with: keep a valid target, else clear the cell.
    bool keepOrClearTarget();
    // A character the unit may consider as a target (alive, visible, enemy, detectable).
    bool isCandidate(const TerrainCharacter* character) const;
    // A block the unit may consider as a target (enemy, present, category and structure).
    bool isBlockCandidate(const Block* block) const;
    bool isPriority(const TerrainCharacter* character) const;
    void thinkDefend();
    void thinkGuard();
    void thinkFollow(bool engageWhenLost, bool engageFirst);
    void thinkAttackTarget();
    void thinkAbility();
    // Mode 11's fall-back by the unit's behaviour code.
    void fallBackByBehaviour();
    bool pursueCharacter(bool attack);
    bool pursueBlock(bool attack);
    // Draws a follow offset for h cells: x, then z (never 0 when x is 0).
    void drawFollowOffset(int32_t h);
    // The top of the stack through the column's block at or below the cell, or none.
    Block* topOfStackAt(int32_t cx, int32_t cy, int32_t cz) const;
    // Walks to the block with the face and flag unless it is already the destination (and
    // its path search not widened); true when the walk there goes on (not finished).
    bool walkUnlessThere(Block* target, int32_t face, bool flag, bool needFace, bool result);
};
