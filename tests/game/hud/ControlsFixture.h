// The fixture of the in-match controls tests: the toolkit's registries, the game state, the
// lockstep queue, the input tables and the controls' game hooks reset around each test, fakes
// of the hero, its abilities and the commander's offers, and a reader of the queued records.
#pragma once

#include "engine/core/AnimatorObject.h"
#include "engine/core/KeyTable.h"
#include "engine/core/DelayObject.h"
#include "engine/core/FrameRate.h"
#include "engine/graphics/ScreenMetrics.h"
#include "engine/platform/CorvaneApplication.h"
#include "engine/ui/ButtonServices.h"
#include "engine/ui/UIGameObjects.h"
#include "engine/ui/Window.h"
#include "game/data/BuildableCatalogue.h"
#include "game/data/GameCurrency.h"
#include "game/data/InputAction.h"
#include "game/flow/CommanderList.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameState.h"
#include "game/hud/Controls.h"
#include "game/hud/SaveGameWindowFactory.h"
#include "game/hud/ControlsGame.h"
#include "game/multiplayer/LockstepQueue.h"
#include "game/units/CommanderWorld.h"
#include "game/world/EnvironmentHooks.h"
#include "tests/engine/ui/UIFixture.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

// An ability as the ability button shows it.
class FakeAbility : public UIHeroAbility {
public:
    std::string name() const override { return "Blast"; }
    std::string description() const override { return "Hits hard."; }
    std::int32_t level() const override { return 1; }
    std::string iconName() const override { return std::string(); }
    float iconOffsetX() const override { return 0.0f; }
    float iconOffsetY() const override { return 0.0f; }
    float cost() const override { return 0.0f; }
};

class ControlsFixture : public UIFixture {
protected:
    void SetUp() override
    {
        UIFixture::SetUp();
        resetAll();
        screen(480.0f, 320.0f);
        KeyTable::setKeyboardAttached(true);
        for (const char* icon : { "ui_icon_sword", "ui_icon_gun" })
            fakeImage(icon, 24.0f, 24.0f);
        resetLockstep();
        gameState().gameType = GAME_TYPE_CAMPAIGN;
        gameState().gamePhase = GAME_PHASE_PLAYING;
        ControlsGame& game = controlsGame();
        game.hasLocalCommander = [this] { return commander; };
        game.commanderOffers = [this](std::int32_t type) { return offers.count(type) > 0; };
        game.hero = [this] { return hero; };
        game.items = [this] { return items; };
        game.heroWeapons = [this] { return weapons; };
        game.networkedMatchActive = [this] { return networked; };
        game.scenarioShowsTips = [this] { return tips; };
        game.selectBuildable = [this](std::int32_t id) { selectedIds.push_back(id); };
        // The menus' save window stands in as a plain window.
        saveGameWindowFactory() = [] { return std::make_unique<Window>(); };
    }
    void TearDown() override
    {
        controls.reset();
        CorvaneApplication::runDeferredDeletions();
        resetAll();
        KeyTable::setKeyboardAttached(false);
        UIFixture::TearDown();
    }
    static void resetAll()
    {
        resetGameStateForTests();
        resetGameFlowForTests();
        resetCommandersForTests();
        resetControlsGameForTests();
        resetLockstepForTests();
        resetInputTablesForTests();
        resetButtonServicesForTests();
        resetUIGameHooksForTests();
        resetEnvironmentHooks();
        resetCommanderWorldForTests();
        releaseBuildableCatalogue();
        clearPlayerWallets();
        setCurrencyFreeBuild(false);
        setUnrestrictedBuild(false);
        Window::resetWindowStatics();
        saveGameWindowFactory() = nullptr;
    }

    // Makes and builds the layer.
    Controls& build()
    {
        controls = std::make_unique<Controls>();
        controls->buildContent();
        return *controls;
    }

    // Every record queued so far, in turn and execution order.
    static std::vector<ActionRecord> queued()
    {
        std::vector<ActionRecord> out;
        for (const TurnList& list : lockstepState().turnLists)
            for (std::size_t i = 0; i < list.size(); ++i)
                out.push_back(list.at(i));
        return out;
    }

    // A hero with one ability of the cost and target mode in each of its three slots.
    void giveHero(float points, float cost, std::int32_t targetMode)
    {
        HudHero made;
        made.id = 41;
        made.level = 3;
        made.points = points;
        made.pointsCap = points;
        made.pointsMax = 10.0f;
        made.offeredActions = { 35, 36, 37 };
        for (FakeAbility& ability : abilities)
            made.abilities.push_back({ &ability, 1, cost, targetMode, -1, true });
        hero = made;
    }

    static void runFor(float seconds)
    {
        const int frames = static_cast<int>(seconds / frameTime()) + 1;
        for (int i = 0; i < frames; ++i) {
            DelayObject::tickAll();
            AnimatorObject::updateClockedAnimators();
            AnimatorObject::cleanupAllAnimators();
        }
    }

    std::unique_ptr<Controls> controls;
    bool commander = true;
    bool networked = false;
    bool tips = false;
    std::set<std::int32_t> offers;
    std::optional<HudHero> hero;
    std::vector<HudItem> items;
    HudHeroWeapons weapons;
    std::vector<std::int32_t> selectedIds;
    FakeAbility abilities[3];
};
