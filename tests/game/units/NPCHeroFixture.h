// The heroes' test fixture: the units' world with heroes made by the unit factory from hero
// types of the kind's id, standing on the rock floor, with their ">> " lines and the events
// they send recorded.
#pragma once

#include "engine/core/FrameRate.h"
#include "game/data/HeroAbilityObject.h"
#include "game/data/LockstepLog.h"
#include "game/units/NPCAI.h"
#include "game/units/NPCHero.h"
#include "game/units/NPCHeroStateFields.h"
#include "tests/game/units/UnitFixture.h"

#include <memory>
#include <string>
#include <vector>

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

    std::vector<std::string> lines;
};
