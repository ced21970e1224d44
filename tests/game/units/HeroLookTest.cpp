// The heroes' own looks against a recording stand-in of the battle's effect systems: the green
// sparkle of a hero healing at home (by its barracks' door or its side's grid block), High
// Yield's stream from the hero to its barracks with the pulses there, and the Striker's Cloak,
// which hides the hero while it lasts and shows it again when it ends.
#include "game/units/HeroAbilityEffects.h"
#include "game/world/Barracks.h"
#include "game/world/BlockPower.h"
#include "game/world/PowerGridBlock.h"
#include "tests/game/units/NPCHeroFixture.h"
#include "tests/game/units/RecordingCombatPresentation.h"
#include "tests/game/world/FakeActiveBlocks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t own = 1;
constexpr std::int32_t humans = 0;
constexpr std::int32_t highYield = 29;
constexpr std::int32_t cloak = 30;
constexpr std::uint32_t lookSeed = 4242;

// A barracks whose door stands at a fixed cell.
class DoorAt : public Barracks {
public:
    DoorAt(Terrain* terrain, std::int32_t player, std::array<float, 3> cell)
        : Barracks(terrain, player, player, 0)
        , door(cell)
    {
    }
    std::array<float, 3> getDoorCell() const override { return door; }
    std::array<float, 3> door;
};

class HeroLookTest : public HeroTest {
protected:
    void SetUp() override
    {
        HeroTest::SetUp();
        makeTerrain(40, 6, 40);
        cosmeticRandomGenerator().seed(lookSeed);
        look = std::make_unique<recording::Presentation>(terrain.get());
        setCombatPresentation(look.get());
    }
    void TearDown() override
    {
        resetCombatPresentation();
        HeroTest::TearDown();
    }

    // The side's commander with a barracks whose door stands at (20, 1, 20).
    Barracks& barracksOf(std::int32_t player)
    {
        PlayerCommander& commander = side(player, player);
        auto* barracks = new DoorAt(terrain.get(), player, { 20.0f, 1.0f, 20.0f });
        EXPECT_EQ(terrain->placeStructure(barracks, 18, 1, 30), barracks);
        commander.barracks = barracks;
        return *barracks;
    }

    std::unique_ptr<recording::Presentation> look;
};

// A hero below its full health heals at home and sparkles green about itself now and then
// (about every 0.06 s), drawn from the cosmetic generator; a hero away from home neither heals
// nor sparkles. Home is the door of its barracks or a grid block of its own side.
TEST_F(HeroLookTest, AHeroHealingAtHomeSparklesGreenAboutItself)
{
    barracksOf(own);
    ASSERT_NE(placeOfType(*terrain, PowerGridBlock::humanGeneratorType, 5, 0, 5, own, humans, own), nullptr);
    ASSERT_FALSE(powerGridBlocks().empty());
    struct Case {
        const char* where;
        std::int32_t x, z;
        bool home;
    };
    const Case cases[] = {
        { "beside its grid block", 6, 5, true },
        { "by its barracks' door", 21, 20, true },
        { "away from both", 12, 30, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        NPCHero& hero = heroOf(HERO_GENERAL, own, c.x, c.z);
        hero.maxHp = 1000.0f;
        hero.hp = 100.0f;
        look->log.clear();
        const std::uint32_t synced = syncedRandomCount();
        ticks(hero, 90);
        // Twenty a second at home, over three seconds.
        if (c.home) {
            EXPECT_GE(hero.hp, 160.0f - 0.01f);
        }
        const auto sparkles = look->linesOf("particle 7");
        if (!c.home) {
            EXPECT_TRUE(sparkles.empty()) << sparkles.front();
            hero.hp = 0.0f;
            continue;
        }
        // 90 steps of a 30th of a second: about 45 sparkles.
        EXPECT_GT(sparkles.size(), 20u);
        EXPECT_LT(sparkles.size(), 90u);
        const std::array<float, 3> centre = hero.getCenterPosition();
        const float reach = hero.getCollisionRadius() * std::sqrt(3.0f) + 0.01f;
        for (const std::string& line : sparkles) {
            EXPECT_EQ(line.rfind("particle 7 136,255,0 12 ", 0), 0u) << line;
            float x = 0.0f, y = 0.0f, z = 0.0f;
            ASSERT_EQ(std::sscanf(line.c_str(), "particle 7 136,255,0 12 %f,%f,%f", &x, &y, &z), 3) << line;
            EXPECT_LE(std::hypot(x - centre[0], y - centre[1], z - centre[2]), reach) << line;
        }
        EXPECT_EQ(syncedRandomCount(), synced) << "the sparkle draws no synchronised number";
        hero.hp = 0.0f;
    }
}

// High Yield streams from the hero to its barracks: cyan pixels on the line between them (about
// every 0.1 s) and, about every 0.03 s, pulses at the barracks (white, cyan and pale glows and a
// cyan beam straight up). Without a barracks, or in another phase, nothing shows.
TEST_F(HeroLookTest, HighYieldStreamsFromTheHeroToItsBarracksAndPulsesThere)
{
    Barracks& barracks = barracksOf(own);
    NPCHero& hero = heroOf(HERO_GENERAL, own, 10, 10);
    const std::array<float, 3> from = hero.getCenterPosition();
    const std::array<float, 3> target = barracks.getDoorPosition();
    const std::string up
        = recording::point(target) + " " + recording::point({ target[0], target[1] + 6000.0f, target[2] });
    std::size_t pulses = 0;
    std::size_t streamed = 0;
    for (int frame = 0; frame < 120; ++frame) {
        look->log.clear();
        look->pixelsRecorder.emitted.clear();
        applyHeroAbilityRule({ highYield, 0.0f, 0.0f }, &hero, std::nullopt, nullptr, 0);
        const auto beams = look->linesOf("beam");
        const auto glows = look->linesOf("particle 8");
        if (!beams.empty()) {
            ++pulses;
            EXPECT_EQ(beams, (std::vector<std::string> { "beam 109,255,240 " + up + " 12 1 0.3" }));
            ASSERT_EQ(glows.size(), 3u);
            EXPECT_EQ(glows[0].rfind("particle 8 255,255,255 20 ", 0), 0u) << glows[0];
            EXPECT_EQ(glows[1], "particle 8 109,255,240 30 " + recording::point(target) + " 0,0,0");
            EXPECT_EQ(glows[2], "particle 8 221,255,255 40 " + recording::point(target) + " 0,0,0");
        } else {
            EXPECT_TRUE(glows.empty());
        }
        // The stream's pixels lie on the line from the hero to the barracks; the pulse's one
        // pixel lies by the barracks.
        for (const Particle& p : look->pixelsRecorder.emitted) {
            const std::array<float, 3> d { target[0] - from[0], target[1] - from[1], target[2] - from[2] };
            const float t = std::fabs(d[0]) > std::fabs(d[2]) ? (p.x - from[0]) / d[0] : (p.z - from[2]) / d[2];
            const bool onLine = t >= -1e-4f && t <= 1.0001f && std::fabs(from[0] + t * d[0] - p.x) < 0.01f
                && std::fabs(from[1] + t * d[1] - p.y) < 0.01f && std::fabs(from[2] + t * d[2] - p.z) < 0.01f;
            const bool byTarget
                = std::hypot(p.x - target[0], p.y - target[1], p.z - target[2]) <= 10.0f * std::sqrt(3.0f) + 0.01f;
            EXPECT_TRUE(onLine || byTarget) << p.x << "," << p.y << "," << p.z;
            streamed += onLine ? 1 : 0;
        }
    }
    // 120 steps of a 30th of a second: a pulse nearly every step, about 40 stream pixels.
    EXPECT_GT(pulses, 60u);
    EXPECT_GT(streamed, 15u);
    EXPECT_FALSE(look->anyNotANumber());

    look->log.clear();
    for (int frame = 0; frame < 60; ++frame)
        applyHeroAbilityRule({ highYield, 0.0f, 0.0f }, &hero, std::nullopt, nullptr, 1);
    EXPECT_TRUE(look->log.empty()) << "another phase shows nothing";
    hero.commander->barracks = nullptr;
    for (int frame = 0; frame < 60; ++frame)
        applyHeroAbilityRule({ highYield, 0.0f, 0.0f }, &hero, std::nullopt, nullptr, 0);
    EXPECT_TRUE(look->log.empty()) << "no barracks, no stream";
    hero.commander->barracks = &barracks;
}

// Cloak hides the Striker while it lasts (untextured, alpha 0, and so its attached models); its
// look's refresh keeps it hidden and draws nothing; when the cloak ends the hero shows again,
// opaque, in its own look.
TEST_F(HeroLookTest, CloakHidesTheStrikerWhileItLastsAndShowsItAgainAtTheEnd)
{
    NPCHero& hero = heroOf(HERO_STRIKER, own, 10, 10);
    HeroAbilityObject* ability = hero.findAbility(cloak);
    ASSERT_NE(ability, nullptr);
    ASSERT_FLOAT_EQ(hero.alpha, 1.0f);
    ASSERT_TRUE(hero.areTexturesEnabled());
    hero.abilityPoints = hero.abilityPointCap;
    ASSERT_TRUE(hero.useAbility(ability, nullptr, nullptr));
    ASSERT_TRUE(ability->isAvailable());
    EXPECT_EQ(hero.canAttack, 0);
    EXPECT_FLOAT_EQ(hero.alpha, 0.0f);
    EXPECT_FALSE(hero.areTexturesEnabled());
    look->log.clear();
    applyHeroAbilityRule({ cloak, 0.0f, 0.0f }, &hero, std::nullopt, nullptr, 0);
    EXPECT_TRUE(look->log.empty()) << look->log.front();
    EXPECT_FLOAT_EQ(hero.alpha, 0.0f) << "the refresh keeps it hidden";
    EXPECT_FALSE(hero.areTexturesEnabled());
    // The cloak runs out.
    const int steps = static_cast<int>(std::ceil(ability->timeLeft / frameTime())) + 2;
    ticks(hero, steps);
    ASSERT_FALSE(ability->isAvailable());
    EXPECT_EQ(hero.canAttack, 1);
    EXPECT_FLOAT_EQ(hero.alpha, 1.0f) << "shown again";
    // Its own look again: textured unless its own camouflage holds.
    EXPECT_EQ(hero.areTexturesEnabled(), !hero.isCamouflaged());
}

} // namespace
