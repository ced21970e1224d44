#include "game/GameApplication.h"

#include "engine/core/DelayObject.h"
#include "engine/core/Event.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Log.h"
#include "engine/core/RandomGenerator.h"
#include "engine/core/SoundCalls.h"
#include "engine/online/IGameNetwork.h"
#include "engine/online/INetworking.h"
#include "engine/online/IStore.h"
#include "engine/text/UsedCharacterSet.h"
#include "engine/text/WordFilter.h"
#include "engine/ui/TopLayer.h"
#include "game/data/GameAchievement.h"
#include "game/data/GameBehavior.h"
#include "game/data/GamePlayer.h"
#include "game/data/Profile.h"
#include "game/hud/GamePauseWindow.h"
#include "game/menus/GameMainMenu.h"
#include "game/menus/GameOpeningLoadingWindow.h"
#include "game/menus/GameOptionsScreen.h"
#include "game/menus/GameOptionsWindow.h"
#include "game/menus/MenuMusic.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr int pauseWindowLevel = 1;

} // namespace

const std::array<GameApplication::Binding, 7> GameApplication::networkBindings { {
    { IGameNetwork::MATCH_STARTED, &GameApplication::onMatchStarting },
    { IGameNetwork::MATCH_BATTLE_START, &GameApplication::onMatchStarted },
    { IGameNetwork::DATA_RECEIVED, &GameApplication::onNetworkData },
    { IGameNetwork::DISCONNECTED_FROM_MATCH, &GameApplication::onNetworkDisconnected },
    { IGameNetwork::PLAYER_GROUP_INVITE, &GameApplication::onInvitePlayerGroup },
    { IGameNetwork::INVITE_RECEIVED, &GameApplication::onInviteReceived },
    { IGameNetwork::PLAYER_LEFT_MATCH, &GameApplication::onPlayerDisconnected },
} };

const std::array<GameApplication::Binding, 2> GameApplication::onlineBindings { {
    { INetworking::REDEEM_FAILED, &GameApplication::onRedeemFailed },
    { INetworking::REDEEM_SUCCEEDED, &GameApplication::onRedeemSucceeded },
} };

const std::array<GameApplication::Binding, 3> GameApplication::storeBindings { {
    { IStore::PRODUCT_PURCHASED, &GameApplication::onProductPurchased },
    { IStore::PURCHASES_RESTORED, &GameApplication::onPurchasesRestored },
    { IStore::RESTORE_FAILED, &GameApplication::onPurchasesRestoreFailed },
} };

GameApplication::GameApplication()
{
    className = "GameApplication";
    resourcesLoaded = false;
    WordFilter::loadFilterWords();
    // The fonts draw the characters of the language's texts, which a string table adds when it
    // sets its language; until one does (an application without one), they draw ASCII.
    UsedCharacterSet::current().addAllAsciiCharacters();
    GameOpeningLoadingWindow::loadingSteps()[GameOpeningLoadingWindow::FIRST_LOADING_STEP] = [] {};
    GameOpeningLoadingWindow::loadingSteps()[GameOpeningLoadingWindow::SECOND_LOADING_STEP] = &registerTestAchievement;
    GameOpeningLoadingWindow::resourceLoader() = [] {
        if (auto* application = dynamic_cast<GameApplication*>(CorvaneApplication::instance()))
            application->loadResources();
    };
    networkEvents_ = &IGameNetwork::events();
    onlineEvents_ = &INetworking::instance();
    storeEvents_ = &IStore::instance();
    listen(networkEvents_.get(), networkBindings.data(), networkBindings.size());
    listen(onlineEvents_.get(), onlineBindings.data(), onlineBindings.size());
    listen(storeEvents_.get(), storeBindings.data(), storeBindings.size());
    // The standard generator serves cosmetic choices only; the simulation never draws from it.
    // Seeded from the run's --seed when one is given, so a scripted run repeats.
    std::srand(static_cast<unsigned>(clockSeed()));
}

GameApplication::~GameApplication()
{
    stopListening(networkEvents_.get(), networkBindings.data(), networkBindings.size());
    stopListening(onlineEvents_.get(), onlineBindings.data(), onlineBindings.size());
    stopListening(storeEvents_.get(), storeBindings.data(), storeBindings.size());
}

void GameApplication::listen(EventDispatcher* dispatcher, const Binding* bindings, std::size_t count)
{
    if (dispatcher == nullptr)
        return;
    for (std::size_t i = 0; i < count; ++i)
        dispatcher->addEventListener(bindings[i].type, Functor(this, bindings[i].hook));
}

void GameApplication::stopListening(EventDispatcher* dispatcher, const Binding* bindings, std::size_t count)
{
    // A dispatcher that died meanwhile took its listeners with it.
    if (dispatcher == nullptr)
        return;
    for (std::size_t i = 0; i < count; ++i)
        dispatcher->removeEventListener(bindings[i].type, Functor(this, bindings[i].hook));
}

void GameApplication::showDefaultAlert(const std::string& text)
{
    if (topLayer() == nullptr) {
        logMessage("GameApplication::showDefaultAlert - no top layer for the alert \"%s\"", text.c_str());
        return;
    }
    showAlert(text, -1);
}

// --- hooks ----------------------------------------------------------------------------------------

void GameApplication::loadResources()
{
    setCurrentProfile(std::make_unique<GamePlayer>().release(), true);
    playMusicTrack(menuMusicTrack(), true, 0.0f, 0.0f, 0.0f, musicReferenceDistance, musicVolume);
    fadeInSound(menuMusicTrack(), musicFadeSeconds);
    resourcesLoaded = true;
}

void GameApplication::updateMusic()
{
    if (!resourcesLoaded)
        return;
    const bool battle = pendingScreen == BATTLE_SCREEN;
    const bool menuPlaying = isSoundPlaying(menuMusicTrack());
    if (!battle && !menuPlaying) {
        fadeOutSound(matchMusicTrack(), musicFadeSeconds);
        fadeInSound(menuMusicTrack(), musicFadeSeconds);
    } else if (battle && menuPlaying) {
        fadeOutSound(menuMusicTrack(), musicFadeSeconds);
        fadeInSound(matchMusicTrack(), musicFadeSeconds);
    }
}

void GameApplication::onMatchStarting(Event* event)
{
    (void)event;
}

void GameApplication::onMatchStarted(Event* event)
{
    (void)event;
}

void GameApplication::onNetworkData(Event* event)
{
    (void)event;
}

void GameApplication::onNetworkDisconnected(Event* event)
{
    if (currentScreen() != BATTLE_SCREEN || isScreenChangeBusy())
        return;
    switch (dataEventInt(event, "reason")) {
    case IGameNetwork::REASON_TIMED_OUT:
        showDefaultAlert(connectionTimedOutText);
        break;
    case IGameNetwork::REASON_TOO_FEW_PLAYERS:
        showDefaultAlert(opponentLeftText);
        break;
    default:
        break;
    }
}

void GameApplication::onInviteReceived(Event* event)
{
    (void)event;
    callLater(Functor(this, &GameApplication::acceptWaitingInvite), inviteAcceptDelaySeconds);
}

void GameApplication::acceptWaitingInvite()
{
    getGameNetwork().acceptInvite();
}

void GameApplication::onInvitePlayerGroup(Event* event)
{
    (void)event;
}

void GameApplication::onPlayerDisconnected(Event* event)
{
    // The "playerId" of the player who left is the subclass's to act on.
    (void)event;
}

void GameApplication::onRedeemFailed(Event* event)
{
    (void)event;
}

void GameApplication::onRedeemSucceeded(Event* event)
{
    // The reply's "redeem" -> "data" entry is the subclass's to act on; the base grants nothing.
    (void)event;
}

void GameApplication::onProductPurchased(Event* event)
{
    (void)event;
}

void GameApplication::onPurchasesRestored(Event* event)
{
    (void)event;
    showDefaultAlert(purchasesRestoredText);
}

void GameApplication::onPurchasesRestoreFailed(Event* event)
{
    const std::string error = dataEventString(event, "error");
    showDefaultAlert(error.empty() ? std::string(restoreFailedText) : restoreErrorPrefix + error);
}

// --- overrides ------------------------------------------------------------------------------------

void GameApplication::showPendingScreen()
{
    switch (pendingScreen) {
    case OPTIONS_SCREEN:
        setScreenLayer(std::make_unique<GameOptionsScreen>().release());
        break;
    case FIRST_SCREEN:
        if (resourcesLoaded) {
            setScreenLayer(std::make_unique<GameMainMenu>().release());
        } else {
            setTopLayer(std::make_unique<TopLayer>().release());
            setMainWindow(std::make_unique<GameOpeningLoadingWindow>().release());
        }
        break;
    default:
        break;
    }
    CorvaneApplication::showPendingScreen();
}

void GameApplication::chainScreens()
{
    if (currentScreen() == OPTIONS_SCREEN) {
        const auto* options = dynamic_cast<const GameOptionsScreen*>(screenLayer());
        const GameOptionsWindow* window = options != nullptr ? options->getOptionsWindow() : nullptr;
        if (window != nullptr && window->isOpen())
            return;
    }
    CorvaneApplication::chainScreens();
}

void GameApplication::onWillResignActive()
{
    if (currentScreen() != BATTLE_SCREEN || isGamePaused())
        return;
    if (GamePauseWindow* window = GamePauseWindow::instance(); window != nullptr)
        window->open(true, pauseWindowLevel);
}
