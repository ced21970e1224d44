// Controls: the battle screen's 2D layer, the match HUD, which holds the in-match pause window.
#pragma once

#include "engine/core/WeakReference.h"
#include "engine/display/Layer2D.h"
#include "engine/ui/ToggleManager.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ActionToggle;
class AttackOptionsWindow;
class Button;
class Camera;
class CommanderInfoPanel;
class ControlsEffects;
class DialogueWindow;
class Event;
class GameMessageWindow;
class GameMoveStick;
class GameOverWindow;
class HudDelay;
class Block;
class GameAction;
class ITerrainCharacter;
class PauseWindow;
class TargetingWindow;
class TextField;
class ToggleButton;
class UsableItemButton;
class Window;
struct ActionRecord;
struct Particle;

// For now the layer and its pause window; the HUD builds its controls into it.
class Controls : public Layer2D {
public:
    Controls();
    ~Controls() override;

    // The live HUD, or null (game thread).
    static Controls* current();

    // A player's record was carried out: a quick-chat line shows on the top layer with its
    // sender's name (the text alone for a player the network does not know); a sandbox attack
    // request opens the attack options unless attacks run. Every field is outside input.
    virtual void onPlayerActionApplied(const ActionRecord& record);
    // The floating line of a quick-chat record.
    static std::string chatLine(const ActionRecord& record);

    // A child of the layer, made with it.
    PauseWindow* pauseWindow = nullptr;

    // ---- Seams the in-match windows call ----
    // Starts the targeting of an action (its type, the target mode and the target team, -1
    // any); filled by the targeting of the battle HUD.
    virtual void startTargeting(int actionType, int targetMode, int targetTeam);

    // ---- Targeting and the in-match windows' calls into the HUD ----
    // Opens the targeting window for an action of a block or of a unit (filled by the battle
    // HUD; nothing until then).
    virtual void targetBlockAction(Block* block, GameAction* action);
    virtual void targetUnitAction(ITerrainCharacter* unit, GameAction* action);

    // ---- camera, system and sandbox controls ------------------------------------------------
    // Key-mapping actions these controls read.
    static constexpr const char* pauseActionName = "Pause";
    static constexpr const char* showTeamsActionName = "Show Teams";
    // The action type of the sandbox attack request and of the day/night switch.
    static constexpr std::int32_t attackRequestActionType = 1;
    static constexpr std::int32_t dayNightActionType = 45;
    // The team-ring status icon and the rings' white.
    static constexpr std::int32_t teamRingIcon = 8;
    static constexpr std::int32_t ringWhite = 255;
    // The snapshot: a square of the screen scaled to this many pixels, and its thumbnail.
    static constexpr std::int32_t snapshotPixels = 256;
    static constexpr float thumbnailSize = 100.0f;
    static constexpr float thumbnailMargin = 5.0f;
    static constexpr std::int32_t thumbnailBorderColour = 0xFCFCFC;
    static constexpr float thumbnailBorderWidth = 1.0f;
    static constexpr float thumbnailHoldSeconds = 2.0f;
    static constexpr float thumbnailSlideSeconds = 0.2f;
    static constexpr std::int32_t thumbnailSlideEasing = 1;
    static constexpr float snapshotFlashSeconds = 0.5f;
    static constexpr std::int32_t snapshotFlashColour = 0xFFFFFF;
    static constexpr const char* cameraSound = "camera.wav";
    static constexpr const char* dayIcon = "ui_icon_sun";
    static constexpr const char* nightIcon = "ui_icon_moon";
    static constexpr const char* namedIcon = "icon";
    // The hours that show the moon (press for night); the day/night switch's two hours.
    static constexpr std::int32_t moonFirstHour = 10;
    static constexpr std::int32_t moonLastHour = 19;
    static constexpr const char* quitText = "Are you sure you want to quit?";
    static constexpr const char* quitLossText = "Quitting will count as a loss - are you sure you want to quit?";
    static constexpr std::int32_t mainMenuScreen = -100;

    virtual void onUpPressed(Event* event);
    virtual void onDownPressed(Event* event);
    virtual void onPauseClicked();
    virtual void onPauseWindowClosed(Event* event);
    virtual void confirmQuit();
    virtual void quitToMainMenu(Event* event);
    // The message window of a networked match (also the game-over window's message button).
    virtual void onChatClicked(Event* event);
    virtual void openSaveGameWindow();
    virtual void onSaveGameWindowClosed(Event* event);
    // Sandbox: a raw attack request for the local player's next turn.
    virtual void onAttackClicked();
    // Queues the day/night switch for the local player's next turn; the flow carries it out.
    virtual void onDayNightClicked();
    virtual void updateDayNightIcon();
    virtual void beginSnapshot();
    virtual void onSnapshotTouched(Event* event);
    virtual void captureSnapshot();
    virtual void onSnapshotCaptured(Event* event);
    // The camera by the move stick (every frame).
    void updateCameraByStick();
    // The Show Teams key (every frame, pointer devices).
    void updateShowTeams();
    // Whether the key mapped to the action is held; a key of -1 or outside the table never is.
    static bool isActionKeyDown(const std::string& actionName);
    // The move-scheme setting of the current player (1: the stick moves the camera).
    static std::int32_t moveScheme();
    // The in-match save window, made through the factory the menus install (null without one).
    void makeSaveGameWindow();

    GameMoveStick* moveStick = nullptr;
    Button* upButton = nullptr;
    Button* downButton = nullptr;
    Button* pauseButton = nullptr;
    Button* chatButton = nullptr;
    Button* attackButton = nullptr;
    Button* dayNightButton = nullptr;
    Button* snapshotButton = nullptr;
    ToggleButton* attackMoveToggle = nullptr;
    GameMessageWindow* messageWindow = nullptr;
    Window* saveGameWindow = nullptr;
    bool showingTeams = false;
    // The thumbnail of the last snapshot while it shows.
    WeakPointer<DisplayObject> snapshotThumbnail;

    // ---- match flow and HUD states ----------------------------------------------------------
    static constexpr std::int32_t stateBeforeMatch = -1;
    static constexpr std::int32_t stateControlsHidden = 100;
    static constexpr std::int32_t stateControlsShown = 101;
    static constexpr std::int32_t dimColour = 0x111111;
    static constexpr float dimAlpha = 0.4f;
    static constexpr float dimSeconds = 0.75f;
    static constexpr float gameOverDelaySeconds = 1.0f;
    static constexpr float controlsFadeSeconds = 0.2f;
    static constexpr float stateFadeSeconds = 0.1f;
    static constexpr float bandHeight = 120.0f;
    static constexpr float bandAlpha = 0.6f;
    static constexpr float bandInDelay = 1.0f;
    static constexpr float bandOutDelay = 4.0f;
    static constexpr float titleInDelay = 1.6f;
    static constexpr float titleOutDelay = 3.6f;
    static constexpr float introFadeSeconds = 1.0f;
    static constexpr std::int32_t versusScenario = 2;
    static constexpr std::int32_t itemsTutorialTip = 5;
    static constexpr float helpButtonX = 80.0f;
    static constexpr float helpButtonDrop = 85.0f;
    static constexpr float chatMessageSeconds = 6.0f;
    static constexpr std::int32_t quickChatActionType = 2;
    static constexpr std::int32_t attackOptionsLevel = 3;
    static constexpr const char* chatSound = "alert_message.wav";
    static constexpr const char* swordIcon = "ui_icon_sword";
    static constexpr const char* handIcon = "ui_icon_hand";
    static constexpr const char* infoFont = "CharriotDeluxe.ttf";
    static constexpr std::int32_t infoColour = 0xDDDDDD;
    static constexpr float infoHeightShare = 0.65f;
    static constexpr float infoFadeSeconds = 1.0f;
    static constexpr float infoYoyoAlpha = 0.1f;
    static constexpr const char* arrowImage = "ui_icon_arrow_big";
    static constexpr std::int32_t arrowColour = 0xFFCC33;
    static constexpr float arrowDrop = -10.0f;
    static constexpr float arrowBounceSeconds = 1.5f;
    static constexpr float arrowFadeInSeconds = 0.2f;
    static constexpr float arrowFadeOutSeconds = 0.4f;
    static constexpr float desktopScaleFactor = 1.6f;

    virtual void onGamePhaseChanged(Event* event);
    virtual void onPlaySubStateChanged(Event* event);
    // The intro's title or line-up has faded out.
    virtual void onIntroFinished();
    virtual void showGameOver();
    virtual void openGameOverWindow();
    virtual void resumeIfUnblocked();
    virtual void showControls(bool animated);
    virtual void hideControls(bool animated);
    virtual void showMoveControls(bool animated);
    virtual void hideMoveControls(bool animated);
    bool setState(int16_t newState) override;
    void showWindow(HostedWindow* window, int windowLevel, bool animated) override;
    void hideWindow(HostedWindow* window, bool animated) override;
    virtual void showInfoText(const std::string& text);
    virtual void hideInfoText();
    virtual DisplayObject* showArrow(bool scaled, float x, float y, float duration, float delay);
    // The desktop factor of pointer devices (1.6 x SW / viewport width); the last good value
    // while the viewport has no width.
    float desktopScale();
    // Whether Build mode is selected.
    bool isBuildModeSelected() const;
    // Re-applies the panels of the current mode (forced: even when it did not change); filled
    // by the modes and tools.
    virtual void onModeChanged(Event* event) { (void)event; }
    void onIntroFadedOut(Event* event);
    // The attack button's named icon.
    void setAttackIcon(const char* image);
    // Once, when the player has items: how items work.
    void showItemsTutorial();
    // The versus line-up of a networked match's start, added to the layer.
    DisplayObject* buildVersusLineUp();
    // The controls that showControls and hideControls fade together.
    std::vector<DisplayObject*> fadedControls(bool showing) const;

    GameOverWindow* gameOverWindow = nullptr;
    DialogueWindow* dialogueWindow = nullptr;
    TargetingWindow* targetingWindow = nullptr;
    AttackOptionsWindow* attackOptionsWindow = nullptr;
    ActionToggle* selectToggle = nullptr;
    ActionToggle* heroToggle = nullptr;
    ActionToggle* buildToggle = nullptr;
    ActionToggle* removeToggle = nullptr;
    ToggleManager modeToggles { 1, true };
    DisplayObject* topLeftAnchor = nullptr;
    DisplayObject* compass = nullptr;
    CommanderInfoPanel* infoPanel = nullptr;
    DisplayObject* modeRow = nullptr;
    DisplayObject* heroPanel = nullptr;
    DisplayObject* buildPanel = nullptr;
    DisplayObject* abilityColumn = nullptr;
    std::vector<TextField*> counterTexts;
    std::vector<UsableItemButton*> itemButtons;
    TextField* infoText = nullptr;
    float uiScale = 1.0f;
    // The last desktop factor worked out from a viewport with a width.
    float lastDesktopScale = 1.0f;
    // Delays of the match flow bound to this helper rather than to the layer, so that a pause,
    // which holds the layer's own calls, lets them run.
    std::unique_ptr<HudDelay> flowDelays;

    // ---- screen effects and unit markers ----------------------------------------------------
    static constexpr float markerInViewCosine = 0.45f;
    static constexpr float markerSize = 25.0f;
    static constexpr std::int32_t markerFrame = 5;
    static constexpr std::int32_t meleeMarkerFrame = 6;
    static constexpr std::int32_t rangedMarkerFrame = 7;
    static constexpr float markerMinimumScale = 0.3f;
    static constexpr float markerAlphaFactor = 3.0f;
    static constexpr std::int32_t markerWhite = 0xFFFFFF;
    static constexpr std::int32_t attackingState = 324;
    // The line of sight ends this far short of the character's centre.
    static constexpr float lineOfSightMargin = 10.0f;
    static constexpr std::int32_t whiteFlashKind = 5;

    virtual void onGamePaused(Event* event);
    virtual void onGameResumed(Event* event);
    virtual void playScreenEffect(std::int32_t kind, float intensity);
    // A marker over the world point for this frame, or null (out of view, no camera, no
    // effects).
    virtual Particle* addMarker(std::int32_t colour, bool inViewCheck, float x, float y, float z, float fadeDistance);
    virtual void markUnits(
        std::int32_t team, bool lineOfSight, bool attackTint, bool weaponFrames, float cone, float distance);
    // The next pooled marker over the world point, which lies that far from the camera.
    Particle* placeMarker(
        Camera& camera, std::int32_t colour, float x, float y, float z, float distance, float fadeDistance);
    // Every frame: markers not renewed since the last frame go.
    void recycleMarkers();
    // The battle's screen flash, raised to the level.
    void raiseScreenFlash(float level);

    ControlsEffects* effects = nullptr;
    std::int32_t markerCount = 0;
    std::vector<Particle*> markers;
};

// Connects the world's presentation hooks to the live HUD: the scene's hour changes (the
// day/night icon), its screen effects, the Attack Move toggle and the units' screen flash.
// Each does nothing while no HUD lives.
void installControlsDisplayHooks();

// A holder of the HUD's delayed calls: the calls bind to it, so they run while the layer's own
// are paused, and die with it.
class HudDelay : public ReferenceObject {
public:
    explicit HudDelay(Controls& owner)
        : controls(owner)
    {
    }
    void showGameOver() { controls.showGameOver(); }

private:
    Controls& controls;
};
