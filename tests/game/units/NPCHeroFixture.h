// The heroes' test fixture: the units' world with heroes made by the unit factory from hero
// types of the kind's id, standing on the rock floor, with their ">> " lines and the events
// they send recorded, and the battle helpers of the heroes' long runs (every kind, abilities
// used on the nearest enemy or a face beside, nobody dying).
#pragma once

#include "engine/core/FrameRate.h"
#include "game/data/HeroAbilityObject.h"
#include "game/data/LockstepLog.h"
#include "game/data/UnitTypeIds.h"
#include "game/units/NPCAI.h"
#include "game/units/NPCHero.h"
#include "game/units/NPCHeroStateFields.h"
#include "game/world/BlockFace.h"
#include "tests/game/units/UnitFixture.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

inline constexpr std::int32_t everyHeroKind[] = { HERO_GENERAL, HERO_ENGINEER, HERO_SCOUT, HERO_DA_BOSS, HERO_DIGGER,
    HERO_GUNNER, HERO_OVERLORD, HERO_BRUTE, HERO_RADIOACTIVE, HERO_ALPHA, HERO_STRIKER, HERO_TANK, HERO_ANCIENT,
    HERO_DREADNAUGHT, HERO_PSYCHIC };

class HeroTest : public UnitTest {
public:
    void SetUp() override
    {
        UnitTest::SetUp();
        resetHeroVoiceCounterForTests();
        lines.clear();
        setLockstepLogWriter([this](const std::string& line) { lines.push_back(line); });
    }
    void TearDown() override
    {
        setLockstepLogWriter({});
        UnitTest::TearDown();
        resetHeroVoiceCounterForTests();
    }

    // A hero of the kind for the player (its commander made when missing), standing on the
    // floor at the column.
    NPCHero& heroOf(std::int32_t kind, std::int32_t player, std::int32_t x, std::int32_t z)
    {
        PlayerCommander* commander = characterWorld().findCommander(player);
        if (commander == nullptr) {
            commander = &side(player, player);
        }
        NPCUnitType& type = makeType(kind, kind / 6, 1);
        type.category = CATEGORY_HERO_TYPE;
        NPCUnit& unit = standingUnit(type, player, x, z);
        auto* hero = dynamic_cast<NPCHero*>(&unit);
        EXPECT_NE(hero, nullptr);
        return *hero;
    }
    // One turn of the hero alone.
    static void ticks(NPCHero& hero, std::int32_t count)
    {
        for (std::int32_t i = 0; i < count; ++i) {
            hero.tick();
        }
    }
    std::int32_t linesContaining(const std::string& text) const
    {
        std::int32_t n = 0;
        for (const std::string& line : lines) {
            if (line.find(text) != std::string::npos) {
                ++n;
            }
        }
        return n;
    }
    // Every hero's fields as the per-turn hash takes them.
    std::uint64_t heroHash() const
    {
        HashingWriter writer;
        writeHeroDigests(writer, *terrain);
        return writer.hasher.value();
    }

    // Every hero uses its ability of the slot, its points filled and unstunned: on the nearest
    // enemy unit when the ability targets one, else on the face beside it.
    void useAbilities(const std::vector<NPCHero*>& heroes, std::size_t slot) const
    {
        for (NPCHero* hero : heroes) {
            HeroAbilityObject* ability = hero->abilities[slot].get();
            hero->abilityPoints = NPCHero::ABILITY_POINT_CAP;
            hero->stunTime = 0.0f;
            TerrainCharacter* enemy = ability->targeting == ABILITY_TARGET_ENEMY ? nearestEnemy(*hero) : nullptr;
            BlockFace* face = enemy == nullptr ? faceBeside(*hero) : nullptr;
            hero->useAbility(ability, face, enemy);
        }
    }
    // Nothing dies in the run: the fixture owns the units it made.
    void keepAlive()
    {
        for (ITerrainCharacter* character : terrain->characters) {
            if (TerrainCharacter* c = TerrainCharacter::of(character)) {
                c->maxHp = std::max(c->maxHp, undying);
                c->hp = undying;
            }
        }
    }
    // The nearest living enemy unit that is not a hero (list order breaks ties), or null.
    TerrainCharacter* nearestEnemy(const NPCHero& hero) const
    {
        TerrainCharacter* best = nullptr;
        float bestDistance = 0.0f;
        for (ITerrainCharacter* character : terrain->characters) {
            TerrainCharacter* c = TerrainCharacter::of(character);
            if (c == nullptr || c->team == hero.team || c->isHero() || !c->isAlive()) {
                continue;
            }
            const float d = std::fabs(c->x - hero.x) + std::fabs(c->z - hero.z);
            if (best == nullptr || d < bestDistance) {
                best = c;
                bestDistance = d;
            }
        }
        return best;
    }
    // The top face of the column two cells along x from the hero's (within the grid).
    BlockFace* faceBeside(const NPCHero& hero) const
    {
        const std::int32_t cx = std::min(Terrain::truncateToInt(hero.currentCell[0]) + 2, terrain->gridWidth() - 1);
        const std::int32_t cz = Terrain::truncateToInt(hero.currentCell[2]);
        Block* top = terrain->findBlockBelow(cx, terrain->gridHeight() - 1, std::max(cz, 0));
        return top != nullptr ? top->getFace(FaceIndex::top) : nullptr;
    }

    static constexpr float undying = 1000000.0f;
    std::vector<std::string> lines;
};
