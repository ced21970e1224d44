// The fixture of the in-match window tests: the UI toolkit's, the world's, the game state's
// and the lockstep queue's process-wide values reset around each test, a 2D layer that hosts
// the windows, a top layer that records its floating messages and alerts, and the records
// the windows queue for the local player.
#pragma once

#include "engine/core/GlobalEvents.h"
#include "engine/core/RandomGenerator.h"
#include "engine/display/Layer2D.h"
#include "engine/platform/CorvaneApplication.h"
#include "engine/platform/Device.h"
#include "engine/resources/SerialNumbers.h"
#include "engine/ui/FocusManager.h"
#include "engine/ui/TopLayer.h"
#include "engine/ui/Window.h"
#include "game/data/CharacterEquipmentObject.h"
#include "game/data/NPCUnitType.h"
#include "game/flow/GameState.h"
#include "game/multiplayer/KMGameAction.h"
#include "game/multiplayer/LockstepQueue.h"
#include "game/units/PlayerCommander.h"
#include "tests/engine/ui/UIFixture.h"
#include "tests/engine/ui/UITime.h"
#include "tests/game/multiplayer/MultiplayerTestSupport.h"
#include "tests/game/world/WorldTestHarness.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// A top layer that records what it is asked to show.
class RecordingTopLayer : public TopLayer {
public:
    UIWidget* showMessage(const std::string& text, std::int32_t tag, float hold) override
    {
        messages.push_back(text);
        (void)tag;
        (void)hold;
        return nullptr;
    }
    HostedWindow* showAlert(const std::string& text, int windowLevel) override
    {
        alerts.push_back(text);
        (void)windowLevel;
        return nullptr;
    }
    HostedWindow* showAlertWithListener(const std::string& text, const Functor& listener, int windowLevel) override
    {
        alerts.push_back(text);
        alertListeners.push_back(listener);
        (void)windowLevel;
        return nullptr;
    }
    std::vector<std::string> messages;
    std::vector<std::string> alerts;
    std::vector<Functor> alertListeners;
};

class HudWindowTest : public UIFixture {
protected:
    void SetUp() override
    {
        resetAll();
        installStageHooks();
        layer = std::make_unique<Layer2D>();
        topLayer = std::make_unique<RecordingTopLayer>();
        CorvaneApplication::setTopLayerForTests(topLayer.get());
        network.localPlayer = 1;
        auto owned = std::make_unique<RecordingController>();
        installLockstepController(std::move(owned));
        advanceLatestTurn();
    }
    void TearDown() override
    {
        layer.reset();
        CorvaneApplication::setTopLayerForTests(nullptr);
        topLayer.reset();
        resetAll();
        resetGameNetworkForTests();
    }

public:
    // A 480 x 320 stage whose deferred deletions run at once, with the tweens and the windows'
    // global dispatcher installed.
    static void installStageHooks()
    {
        screen(480.0f, 320.0f);
        displayHooks().deleteLater = [](Object* object) { object->destroy(false); };
        installDisplayTweenHooks();
        windowHooks().globalDispatcher = [] { return &CorvaneApplication::globalDispatcher(); };
    }
    static void resetAll()
    {
        UIFixture::reset();
        Window::resetWindowStatics();
        FocusManager::resetForTests();
        resetWorldForTests();
        resetGameStateForTests();
        resetDesyncRecorderForTests();
        resetStateHashForTests();
        resetLockstepForTests();
        GlobalEvents::resetForTests();
        CorvaneApplication::resetGlobalDispatcherForTests();
        Device::setDeviceType(-1);
        layer2DHooks() = Layer2DHooks {};
        displayHooks() = DisplayHooks {};
        windowHooks() = WindowHooks {};
        Log::resetForTests();
        Log::setLogToFile(false);
    }

protected:
    // Hands the window to the layer (which owns it from then on).
    template <typename W> W* host(std::unique_ptr<W> window)
    {
        W* raw = window.get();
        layer->addWindow(window.release());
        return raw;
    }
    void show(Window* window, int level = 0) { layer->showWindow(window, level, true); }
    static void advance(float seconds) { advanceUiTime(seconds); }

public:
    // Every record filed for the local player so far, in turn order.
    static std::vector<ActionRecord> queuedRecords()
    {
        std::vector<ActionRecord> records;
        for (const TurnList& list : lockstepState().turnLists) {
            for (std::size_t i = 0; i < list.size(); ++i)
                records.push_back(list.at(i));
        }
        return records;
    }

    // The equipment runs of the window tests, which compare a run that works the windows with
    // one that queues the same records by hand.
    // Queues the local player's forced record that gives (or takes) the item to (or from) the
    // commander's unit type at the index.
    static void queueEquipmentRecord(std::int32_t type, std::size_t typeIndex, std::int32_t item)
    {
        KMGameActionPtr action = newKMGameAction(type);
        action->category = GameAction::CATEGORY_COMMANDER;
        action->subjectId = 1;
        action->queue(QUEUE_FORCED, ActionParams { static_cast<float>(typeIndex), static_cast<float>(item), 0, 0, 0 });
    }
    // Has the commander perform the queued records from `executed` on, in turn order; returns
    // how many of them gave equipment.
    static int performQueuedRecords(PlayerCommander& commander, std::size_t& executed)
    {
        int given = 0;
        const std::vector<ActionRecord> records = queuedRecords();
        for (; executed < records.size(); ++executed) {
            CommanderRecord record;
            record.actionType = records[executed].actionType;
            record.player = records[executed].player;
            for (std::size_t p = 0; p < record.params.size(); ++p)
                record.params[p] = records[executed].params[p];
            given += record.actionType == CommanderActionType::giveEquipment ? 1 : 0;
            EXPECT_TRUE(commander.performAction(record));
        }
        return given;
    }
    // The state a turn leaves: the synchronised draws, the serial counter and every unit type's
    // items.
    static std::string equipmentTurnState(const PlayerCommander& commander)
    {
        std::string state = std::to_string(syncedRandomCount()) + "/" + std::to_string(currentSerialNumber());
        for (const auto& type : commander.unitTypes) {
            state += " [";
            for (const CharacterEquipmentObject* item : type->equipment)
                state += std::to_string(item->id) + ",";
            state += "]";
        }
        return state;
    }

protected:
    FakeGameNetwork& network = installGameNetwork<FakeGameNetwork>();
    std::unique_ptr<Layer2D> layer;
    std::unique_ptr<RecordingTopLayer> topLayer;
};
