// Application: the game's application object, created by the boot-up interface.
#pragma once

#include "engine/core/WeakReference.h"
#include "game/GameApplication.h"
#include "game/multiplayer/MatchSetupExchange.h"
#include "game/world/WorldPreview.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class Environment;
class Event;
class TextField;
class TopLayer;

// Its constructor fills the registries every screen relies on (string table, default sounds,
// font slots, text styles, atlas regions, currencies, and on pointer devices the key caps and
// the hot-key hint template), installs the game's top layer and asks for the loading screen.
// Screens: 445 loads the resources (with the loading line on the top layer) and leads to the
// main menu (-100); -99 is every battle, whose update is the lockstep turn loop; 446 restarts a
// battle. The main menu shows over the block universe. The shadow mode is the graphics
// options' choice: the stored preferences and the profile's saved options, as the options
// screens set them.
class Application : public GameApplication {
public:
    static constexpr int LOADING_SCREEN = 445;
    static constexpr int RESTART_SCREEN = 446;
    static constexpr float defaultStallTimeout = 10.0f;

    // The lighting values the game runs with (see the constructor).
    static constexpr float specularFactor = 1.25f;
    static constexpr float glossMultiply = 1.0f;
    static constexpr float glossAdd = 0.0f;
    // Pointer devices letterbox screens outside these aspect ratios.
    static constexpr float minAspect = 1.0f;
    static constexpr float maxAspect = 2.0f;

    Application();
    ~Application() override;

    // --- screens, music, the match network and the data restore -----------------------------
    // The music of the new screen, a fresh lockstep, the screen's layers and windows, then the
    // engine's part of the change.
    void showPendingScreen() override;
    // Away from the battle screen the engine's step; on it the lockstep turn loop.
    void update() override;
    // The engine's chain of screens, except from the battle screen: the battle has its own
    // update, also when the engine's step showed it.
    void chainScreens() override;
    // Once: the run's textures, achievements, store products, catalogues, the player, the
    // campaigns, the lockstep controller and help, then the sign-in.
    void loadResources() override;
    // On the battle screen: opens the HUD's pause window.
    void onWillResignActive() override;
    // Clears the current profile's session counter.
    void onOptionsScreenShown() override;
    // Leaving a networked battle for the background ends the match and goes to the main menu.
    void onPause() override;
    // A new match (288): no set-up of an earlier one is handed to its commanders.
    void onMatchStarting(Event* event) override;
    // The battle start (289); in a match with remote players it waits for their set-ups.
    void onMatchStarted(Event* event) override;
    void onNetworkData(Event* event) override;
    void onNetworkDisconnected(Event* event) override;
    void onInviteReceived(Event* event) override;
    void onPlayerDisconnected(Event* event) override;
    // The data restore: races, campaign progress, one save-store write.
    void onRedeemSucceeded(Event* event) override;
    // Retries every 0.1 s while a screen change is busy, then goes to the main menu 0.1 s later.
    virtual void returnToMainMenu();
    // The main menu; from the restart screen back to the battle with a partly reset game.
    virtual void goToMainMenu();
    virtual std::string getMusicTrack() const { return musicTrack; }
    // A changed name fades the old track out and, with `play`, starts the new one looped.
    virtual void setMusicTrack(const std::string& name, bool play, float volume);
    virtual void playMusic();
    virtual void stopMusic();
    virtual void emptyHookA() { }
    virtual void emptyHookB() { }

    static constexpr const char* mainMenuTrack = "main_menu.caf";
    static constexpr float mainMenuVolume = 0.8f;
    static constexpr float returnDelaySeconds = 0.1f;
    static constexpr int32_t syncLogLines = 600;
    static constexpr const char* outOfSyncText
        = "The game is out of sync with the other players and had to be disconnected.";
    static constexpr const char* allPlayersGoneText
        = "All of the players you were matched up with have been disconnected.";
    static constexpr const char* playerLeftSuffix = " has been disconnected.";
    static constexpr const char* restoredText = "Data restoration successful!";

    // The loading line: font slot 1, right-aligned in the bottom corner of the top layer.
    static constexpr int loadingFontSlot = 1;
    static constexpr int loadingFontSize = 12;
    static constexpr float loadingMargin = 8.0f;

    // The name of the current music track.
    std::string musicTrack;
    // The lockstep stall timer (seconds) and the value it is refilled with.
    float stallTimeout = defaultStallTimeout;
    float stallTimer = defaultStallTimeout;

    // The set-up exchange the battle start of a networked match waits for.
    MatchSetupExchange setupExchange;
    // The scenario of the battle that waits for it.
    int32_t battleScenario = -1;

    // --- scripted world previews ------------------------------------------------------------
    // What a script's preview line asks for: the harness terrain from a seed (bare), or a
    // battlefield for the local commander and one computer commander of the other team.
    struct PreviewRequest {
        bool bare = true;
        std::uint32_t seed = 0;
        PreviewBattle battle;
        // A control mode the script chose before the battle showed (-1: none).
        std::int32_t controlMode = -1;
    };
    static constexpr int32_t previewOpponentRace = 0;
    // On the battle screen the preview replaces its scene at once and is set up (true);
    // elsewhere it waits for the battle screen (false), which the update requests once the
    // resources are loaded and the screen shown is settled.
    bool openWorldPreview(const PreviewRequest& request);
    // The preview the next battle screen shows in place of a plain battle scene.
    std::optional<PreviewRequest> pendingPreview;

private:
    // The battle screen's scene: the pending preview's, or a plain one.
    std::unique_ptr<Environment> makeBattleScene();
    // The preview of the request; a battlefield's commanders are the local one and a
    // computer commander of the other team.
    static std::unique_ptr<WorldPreview> makePreview(const PreviewRequest& request);
    // The loading line goes once the battle's set-up has run.
    void removeLoadingText();
    // The loading line of the loading screen while it is shown.
    WeakPointer<TextField> loadingLine;
    // A new game of the current type with the scenario, and the battle screen.
    void startBattle(int32_t scenario);
    void showLoadingText();
    // Fills the world's hooks into the turn queue and the game flow.
    static void installWorldHooks();
    void showFirstScreen();
    void completeRestoredMissions(int32_t raceId, int32_t n);
    void acceptInvitation();
    static void registerFontSlots();
    static void registerTextStyles(int deviceType);
    static void registerTextureRegions();
    static void registerCurrencies();
    static void registerKeyCapRegions();
    static void makeHotKeyHintTemplate();
};

// The application the boot thread created, or null (game thread).
Application* getApplication();
// Its top layer, or null.
TopLayer* getTopLayer();
