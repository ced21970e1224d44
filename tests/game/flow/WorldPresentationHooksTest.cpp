/*
 * Checks where the world's messages and sounds end up once installWorldPresentationHooks has
 * connected them. A recording top layer and a recording sound engine take the place of the real
 * ones and note each request in order. Damage to a barracks, a refused block action and direct
 * calls on the commander, unit and environment hooks all travel to these two records, which the
 * tests then compare. The local player number in the game state decides whose warnings and
 * refusals are shown.
 */
#include "engine/core/ISoundEngine.h"
#include "engine/core/SoundSettings.h"
#include "engine/platform/CorvaneApplication.h"
#include "engine/ui/TopLayer.h"
#include "game/flow/GameState.h"
#include "game/flow/WorldPresentationHooks.h"
#include "game/units/CommanderWorld.h"
#include "game/units/UnitWorld.h"
#include "game/world/Barracks.h"
#include "game/world/BattlefieldHooks.h"
#include "game/world/EnvironmentHooks.h"
#include "game/world/Block.h"
#include "game/world/FlareBlock.h"
#include "tests/game/world/FakeActiveBlocks.h"
#include "tests/game/world/WorldTestHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr std::int32_t localPlayer = 1;
constexpr std::int32_t otherPlayer = 2;
constexpr std::int32_t humans = 0;
constexpr std::int32_t team = 1;

// The defaulted comparison lets whole lists be compared at once, so the kind, the text and the
// order of the requests all count.
struct Shown {
    std::string kind;
    std::string text;
    bool operator==(const Shown&) const = default;
};

// A top layer that records what it is asked to show instead of building widgets.
class RecordingTopLayer : public TopLayer {
public:
    UIWidget* showMessage(const std::string& text, std::int32_t /*tag*/, float /*hold*/) override
    {
        shown.push_back({ "message", text });
        // No widget is built, so callers get null and have to manage without one.
        return nullptr;
    }
    UIWidget* showStickyMessage(const std::string& text, std::int32_t /*tag*/, std::int32_t /*mode*/, float /*hold*/) override
    {
        shown.push_back({ "sticky", text });
        return nullptr;
    }
    HostedWindow* showAlert(const std::string& text, int /*windowLevel*/) override
    {
        shown.push_back({ "alert", text });
        return nullptr;
    }
    std::vector<Shown> shown;
};

// A sound engine that records the names it plays.
class RecordingSoundEngine : public ISoundEngine {
public:
    Sound play(std::string_view name, const SoundPlayParameters& /*parameters*/) override
    {
        // The name arrives as a view, so it is copied into a string that stays valid after the
        // call.
        played.emplace_back(name);
        return Sound(1);
    }
    std::vector<std::string> played;
};

// Only the type and the acting player are set; the rest of the action keeps its defaults.
BlockAction order(std::int32_t type, std::int32_t player)
{
    BlockAction action;
    action.type = type;
    action.actingPlayer = player;
    return action;
}

class WorldPresentationHooksTest : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        resetGameStateForTests();
        resetCommanderWorldForTests();
        resetUnitWorldForTests();
        SoundSettings::resetForTests();
        // The engine and the layer are members of the fixture, handed over by address. TearDown
        // has to take both out again before the fixture is destroyed.
        ISoundEngine::setInstance(&sound);
        CorvaneApplication::setTopLayerForTests(&layer);
        gameState().localPlayerNumber = localPlayer;
        installWorldPresentationHooks();
        terrain = floorTerrain(12, 8, 12);
    }
    void TearDown() override
    {
        // The terrain goes first, while the hooks and both recorders are still in place for
        // whatever its structures may do on the way out.
        terrain.reset();
        CorvaneApplication::setTopLayerForTests(nullptr);
        ISoundEngine::setInstance(nullptr);
        ISoundEngine::resetForTests();
        SoundSettings::resetForTests();
        resetUnitWorldForTests();
        resetCommanderWorldForTests();
        resetGameStateForTests();
        WorldTest::TearDown();
    }
    // Both players' barracks are put on team 1, so only the player number can tell them apart.
    Barracks* placedBarracks(std::int32_t player, std::int32_t x)
    {
        auto* barracks = new Barracks(terrain.get(), 1, player, humans);
        EXPECT_EQ(terrain->placeStructure(barracks, x, 1, 2), barracks);
        return barracks;
    }

    RecordingTopLayer layer;
    RecordingSoundEngine sound;
    std::unique_ptr<RecordingTerrain> terrain;
};

} // namespace

TEST_F(WorldPresentationHooksTest, TheLocalBarracksWarnsOnThisDeviceAndEveryBarracksDiesAloud)
{
    Barracks* mine = placedBarracks(localPlayer, 2);
    Barracks* theirs = placedBarracks(otherPlayer, 7);
    // The other player's barracks is hit first and the list checked while still empty, so the
    // single message further down can only come from the local one.
    theirs->takeDamage(0, 10.0f, 0.0f);
    EXPECT_TRUE(layer.shown.empty());
    mine->takeDamage(0, 10.0f, 0.0f);
    EXPECT_EQ(layer.shown, (std::vector<Shown> { { "message", "Your barracks is under attack!" } }));
    EXPECT_TRUE(sound.played.empty());
    // This blow destroys the barracks. Its sound is played although it belongs to the other
    // player, unlike the warning, which is for the local player alone.
    theirs->takeDamage(0, 5000.0f, 0.0f);
    EXPECT_EQ(sound.played, (std::vector<std::string> { "barracks_die.wav" }));
}

TEST_F(WorldPresentationHooksTest, ABlockRefusalReachesOnlyTheActingLocalPlayersTopLayer)
{
    auto* flare = dynamic_cast<FlareBlock*>(placeOfType(*terrain, FlareBlock::flareType, 4, 1, 8, team, humans, localPlayer));
    ASSERT_NE(flare, nullptr);
    // Without flares the action is refused for either player, so both calls return false. The
    // flare is placed for the local player, which shows that the acting player, not the block's
    // owner, decides who sees the text.
    flare->flaresLeft = 0;
    EXPECT_FALSE(flare->performAction(order(BlockActionType::use, otherPlayer)));
    EXPECT_TRUE(layer.shown.empty());
    EXPECT_FALSE(flare->performAction(order(BlockActionType::use, localPlayer)));
    EXPECT_EQ(layer.shown, (std::vector<Shown> { { "sticky", FlareBlock::emptyRefused } }));
}

TEST_F(WorldPresentationHooksTest, TheCommandersAndTheAddOnsSpeakThroughTheSameSinks)
{
    commanderWorld().showMessage("Your hero has died!", 3.0f);
    environmentHooks().showMessage("This unit can't be targeted!", 2.0f);
    commanderWorld().playSound("hero_died.wav");
    // The position is passed along, but the recorder keeps the name only.
    unitWorld().playSoundAt("armorhit1.wav", 1.0f, 2.0f, 3.0f);
    EXPECT_EQ(layer.shown,
        (std::vector<Shown> { { "message", "Your hero has died!" }, { "message", "This unit can't be targeted!" } }));
    EXPECT_EQ(sound.played, (std::vector<std::string> { "hero_died.wav", "armorhit1.wav" }));
}

TEST_F(WorldPresentationHooksTest, WithoutATopLayerNothingIsShownAndNothingBreaks)
{
    // The layer is removed after the hooks were installed, so they have to look it up at each call
    // and accept that there is none.
    CorvaneApplication::setTopLayerForTests(nullptr);
    Barracks* mine = placedBarracks(localPlayer, 2);
    mine->takeDamage(0, 10.0f, 0.0f);
    commanderWorld().showMessage("text", 1.0f);
    EXPECT_TRUE(layer.shown.empty());
}
