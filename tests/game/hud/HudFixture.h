// The fixture of the HUD tests: a battle scene and a live Controls layer over a temporary data
// folder, a fake game network, the lockstep queue, the game's action controller and the hooks
// through which the world reaches the HUD; everything reset around a test.
#pragma once

#include "engine/core/AnimatorObject.h"
#include "engine/core/DelayObject.h"
#include "engine/core/FrameRate.h"
#include "engine/core/KeyTable.h"
#include "engine/display/Sprite.h"
#include "engine/online/GamePlayerRecord.h"
#include "engine/online/IGameNetwork.h"
#include "engine/platform/CorvaneApplication.h"
#include "engine/platform/Device.h"
#include "engine/resources/FileSystem.h"
#include "engine/ui/ActionToggle.h"
#include "engine/ui/Button.h"
#include "game/data/InputAction.h"
#include "game/data/Profile.h"
#include "game/flow/CommanderList.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameScenario.h"
#include "game/flow/GameState.h"
#include "game/hud/AttackOptionsWindow.h"
#include "game/hud/Controls.h"
#include "game/hud/ControlsEffects.h"
#include "game/hud/DialogueWindow.h"
#include "game/hud/GameOverWindow.h"
#include "game/hud/TargetingWindow.h"
#include "game/multiplayer/ActionControllerHooks.h"
#include "game/multiplayer/KMGameActionController.h"
#include "game/multiplayer/LockstepQueue.h"
#include "game/world/Environment.h"
#include "game/world/EnvironmentHooks.h"
#include "game/world/WorldHooks.h"
#include "game/world/WorldReset.h"
#include "tests/engine/online/InstalledGameNetwork.h"
#include "tests/engine/resources/TempFolder.h"
#include "tests/engine/ui/UIFixture.h"

#include <map>
#include <memory>
#include <string>

// A network that knows the players given to it by number; `live` reports a running match.
class FakeHudNetwork : public IGameNetwork {
public:
    bool isMatchActive() const override { return live; }
    const GamePlayerRecord* getPlayerByNumber(int32_t number, bool includeLeft) const override
    {
        (void)includeLeft;
        const auto found = players.find(number);
        return found != players.end() ? &found->second : nullptr;
    }
    void knowPlayer(int32_t number, const std::string& displayName)
    {
        GamePlayerRecord record;
        record.playerId = "id" + std::to_string(number);
        record.displayName = displayName;
        record.playerNumber = static_cast<uint8_t>(number);
        players[number] = record;
    }

    bool live = false;
    std::map<int32_t, GamePlayerRecord> players;
};

class HudFixture : public UIFixture {
protected:
    static constexpr float frameSeconds = 1.0f / 30.0f;

    void SetUp() override
    {
        UIFixture::SetUp();
        resetAll();
        installDisplayTweenHooks();
        for (const char* icon : { Controls::dayIcon, Controls::nightIcon, Controls::swordIcon, Controls::handIcon })
            fakeImage(icon, 16.0f, 16.0f);
        setDocumentsPath(folder.path() + "/");
        screen(480.0f, 320.0f);
        network = &installGameNetwork<FakeHudNetwork>();
        resetLockstep();
        actionControllerHooks().controlsExist = [] { return Controls::current() != nullptr; };
        actionControllerHooks().controlsOnPlayerActionApplied = [](const ActionRecord& record) {
            if (Controls* live = Controls::current(); live != nullptr)
                live->onPlayerActionApplied(record);
        };
        installControlsDisplayHooks();
        gameFlowHooks().shownScreenId = [] { return GAME_SCREEN_ID; };
        environment = std::make_unique<Environment>();
        gameState().environment = environment.get();
        controls = std::make_unique<Controls>();
        controls->width = 480.0f;
        controls->height = 320.0f;
    }
    void TearDown() override
    {
        controls.reset();
        gameState().environment = nullptr;
        environment.reset();
        CorvaneApplication::runDeferredDeletions();
        resetGameNetworkForTests();
        resetAll();
        UIFixture::TearDown();
    }
    static void resetAll()
    {
        installGameFlow(nullptr);
        resetGameFlowForTests();
        resetGameStateForTests();
        resetCommandersForTests();
        resetScenariosForTests();
        resetActionControllerHooksForTests();
        resetWorldState();
        resetLockstepForTests();
        resetInputTablesForTests();
        resetFileSystemForTests();
        Device::setDeviceType(-1);
    }

    // A game of the type in play, past its intro (sub-state as the flow leaves it).
    void play(int32_t type)
    {
        newGame(type);
        // The new game forgets the live layer; the layer of this battle screen stays it.
        gameState().controls = controls.get();
        gameState().environment = environment.get();
        setGamePhase(GAME_PHASE_PLAYING);
    }
    // The records of the latest turn, in filing order.
    static std::vector<ActionRecord> queuedRecords()
    {
        std::vector<ActionRecord> records;
        const LockstepState& state = lockstepState();
        if (!state.turnLists.empty()) {
            const TurnList& latest = state.turnLists.back();
            for (std::size_t i = 0; i < latest.size(); ++i)
                records.push_back(latest.at(i));
        }
        return records;
    }
    // Carries the record out as every peer does when its turn executes.
    static void execute(const ActionRecord& record)
    {
        KMGameActionController controller;
        controller.applyAction(record);
    }
    // A window of the type made for the layer and listed with it.
    template <typename W> W* addListedWindow()
    {
        auto window = std::make_unique<W>();
        W* made = window.get();
        controls->addWindow(window.release());
        return made;
    }
    // The object as a child of the layer, which owns it from now on.
    template <typename T> T* adopt(std::unique_ptr<T> object)
    {
        T* child = object.get();
        controls->addChild(object.release());
        return child;
    }
    // A button with a named icon child, as the HUD makes its sandbox buttons.
    static std::unique_ptr<Button> iconButton(const char* image)
    {
        auto button = std::make_unique<Button>();
        button->width = 40.0f;
        button->height = 30.0f;
        auto icon = std::make_unique<Sprite>(image, 0.0f, 0.0f);
        icon->setName(Controls::namedIcon);
        button->addChild(icon.release());
        return button;
    }
    // One ready step of the frame's timers: the delayed calls and the default animator.
    static void step(int count = 1)
    {
        for (int i = 0; i < count; ++i) {
            DelayObject::tickAll();
            defaultAnimator().update(AnimatorObject::ALL_GROUPS);
        }
    }

    TempFolder folder;
    FakeHudNetwork* network = nullptr;
    std::unique_ptr<Environment> environment;
    std::unique_ptr<Controls> controls;
};
