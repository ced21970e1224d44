// Controls: the battle screen's 2D layer, the match HUD - the move stick and view-level
// buttons, the Select, Hero and Build mode toggles with their sliding panels (the build list,
// the hero weapon and items, the hero abilities), the system buttons, the minerals counter,
// the commander panel, the screen effects and the in-match windows, which it owns.
//
// One layer lives while the battle screen is shown; `current()` names it (the game state's
// reset forgets it too). Everything the HUD does to the match leaves as a lockstep record; its
// own state (the tool, the selection, the panels) stays out of the simulation.
//
// Threads: the game thread only.
#pragma once

#include "engine/core/WeakReference.h"
#include "engine/display/Layer2D.h"
#include "engine/ui/ToggleManager.h"
#include "game/multiplayer/KMGameAction.h"
#include "game/world/EnvironmentHooks.h"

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
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class AbilityButton;
class ActionToggle;
class AttackOptionsWindow;
class BlockPaintingWindow;
class BlockResourcesWindow;
class BuildableActionToggle;
class BuildableObject;
class Button;
class CommanderInfoPanel;
class ControlsEffects;
class DialogueWindow;
class GameMessageWindow;
class GameMoveStick;
class GameObjectMenuWindow;
class GameOverWindow;
class Layout;
class List;
class MiniMapCompass;
class PauseWindow;
class Sprite;
class TargetingWindow;
class TextField;
class ToggleButton;
class UIBuildable;
class UsableItemButton;
class Window;
struct ActionRecord;
struct Particle;

class Controls : public Layer2D {
public:
    // --- the layer, its children and the per-frame update --------------------------------------
    // Tools: what a touch on the battlefield does.
    static constexpr std::int32_t toolPlace = 6;
    static constexpr std::int32_t toolRemove = 8;
    static constexpr std::int32_t toolSelect = 9;
    static constexpr std::int32_t toolHero = 10;
    static constexpr std::int32_t noTool = -1;
    // The scale of the anchors on a phone and on any other device.
    static constexpr float phoneScale = 1.0f;
    static constexpr float tabletScale = 0.75f;
    // On a pointer device the anchors scale by this times the screen width over the viewport's
    // pixel width.
    static constexpr float pointerScaleFactor = 1.6f;
    // HUD events of the battle scene.
    static constexpr std::int32_t unitWindowEvent = 3256;
    static constexpr std::int32_t blockWindowEvent = 3264;

    Controls();
    ~Controls() override;

    // The live HUD, or null (game thread).
    static Controls* current();
    // The tool (process-wide; the game state's reset makes it toolPlace).
    static std::int32_t currentTool();
    static void setCurrentTool(std::int32_t tool);

    void buildContent() override;
    void update() override;
    void onScreenResized(Event* event) override;
    // The button's hot key, and whether it hides or is disabled while a keyboard is attached.
    virtual void setButtonHotKey(
        Button* button, std::int32_t key, bool showHint, bool hideIfKeyboard, bool disableIfKeyboard);
    // The tool a mode or build toggle carries.
    std::int32_t toolOf(const ToggleButton* toggle) const;

    bool showingTeams = false;
    float uiScale = tabletScale;
    std::int32_t shownHeroId = -1;
    bool heroPanelShown = false;
    bool buildPanelShown = false;
    BuildableObject* selectedBuildable = nullptr;
    DisplayObject* topLeftAnchor = nullptr;
    DisplayObject* topRightAnchor = nullptr;
    DisplayObject* bottomRightAnchor = nullptr;
    DisplayObject* bottomEdgeAnchor = nullptr;
    GameMoveStick* moveStick = nullptr;
    MiniMapCompass* compass = nullptr;
    Button* pauseButton = nullptr;
    Button* chatButton = nullptr;
    Button* upButton = nullptr;
    Button* downButton = nullptr;
    Button* attackButton = nullptr;
    Button* dayNightButton = nullptr;
    Button* snapshotButton = nullptr;
    CommanderInfoPanel* infoPanel = nullptr;
    ActionToggle* removeToggle = nullptr;
    ActionToggle* selectToggle = nullptr;
    ActionToggle* heroToggle = nullptr;
    ActionToggle* buildToggle = nullptr;
    ActionToggle* heroWeaponToggle = nullptr;
    TextField* mineralCounter = nullptr;
    TextField* mineralCost = nullptr;
    TextField* infoText = nullptr;
    TextField* nameLabel = nullptr;
    ControlsEffects* effects = nullptr;
    PauseWindow* pauseWindow = nullptr;
    DialogueWindow* dialogueWindow = nullptr;
    GameOverWindow* gameOverWindow = nullptr;
    GameObjectMenuWindow* objectMenuWindow = nullptr;
    TargetingWindow* targetingWindow = nullptr;
    BlockPaintingWindow* blockPaintingWindow = nullptr;
    BlockResourcesWindow* blockResourcesWindow = nullptr;
    Window* saveGameWindow = nullptr;
    AttackOptionsWindow* attackOptionsWindow = nullptr;
    GameMessageWindow* messageWindow = nullptr;
    ToggleManager modeToggles;
    ToggleManager buildToggles;
    ToggleButton* attackMoveToggle = nullptr;
    Layout* modeRow = nullptr;
    DisplayObject* buildPanel = nullptr;
    DisplayObject* heroPanel = nullptr;
    DisplayObject* abilityColumn = nullptr;
    DisplayObject* energyMarks = nullptr;
    List* buildList = nullptr;
    List* itemList = nullptr;
    Sprite* energyBar = nullptr;
    std::vector<BuildableActionToggle*> buildListToggles;
    std::vector<AbilityButton*> abilityButtons;
    std::vector<UsableItemButton*> itemButtons;
    std::vector<TextField*> counterTexts;

    // --- modes and tools -----------------------------------------------------------------------
    // Null forces every panel into the state the mode wants.
    virtual void onModeChanged(Event* event);
    virtual void openObjectMenu(Object* object);
    virtual void openUnitMenu(ITerrainCharacter* unit);
    virtual void openBlockMenu(Block* block);
    virtual void closeObjectMenu();
    virtual void startTargeting(std::int32_t actionType, std::int32_t targetMode, std::int32_t targetTeam);
    // Opens the targeting window for an action of a block or of a unit.
    virtual void targetBlockAction(Block* block, GameAction* action);
    virtual void targetUnitAction(ITerrainCharacter* unit, GameAction* action);
    virtual void cancelTargeting();
    virtual void onTargetingOpened(Event* event);
    virtual void onTargetingClosed(Event* event);
    virtual void onMessageWindowClosed(Event* event);
    // The name over the button for a moment (nothing when the button's top is not above the
    // layer's lower edge).
    void showNameLabel(DisplayObject* button, const std::string& name);
    // The build tutorial of the scenarios with tips, once per profile.
    void showBuildTutorial();

    // --- build list and costs ------------------------------------------------------------------
    virtual TextField* createCounterText();
    virtual void updateCurrencyCounters(Event* event);
    virtual void onBuildSelectionChanged(Event* event);
    virtual void updateCostLabels();
    // Whether the catalogue entry enters the build list of this match.
    static bool isListed(const BuildableObject& entry, std::int32_t gameType, bool allBuildables, std::int32_t race);
    // Where the entry goes in the list of toggles (list order).
    static std::size_t insertionIndex(const std::vector<BuildableObject*>& listed, const BuildableObject& entry);
    // The hot key of list index i (-1 none).
    static std::int32_t buildHotKey(std::size_t index);

    // The catalogue entries of buildListToggles, in the same order, and the views they show.
    std::vector<BuildableObject*> buildListEntries;
    std::vector<std::unique_ptr<UIBuildable>> buildableViews;

    // --- hero panel and abilities --------------------------------------------------------------
    virtual void onHeroWeaponToggled(Event* event);
    virtual void onItemClicked(Event* event);
    virtual void refreshItemButtons();
    virtual void onAbilityClicked(Event* event);
    // The ability column and its bar, every frame.
    void updateAbilityColumn();

    // --- listeners that do nothing of their own ------------------------------------------------
    virtual void onGameEvent16(Event* event) { (void)event; }
    virtual void onPauseWindowOpened(Event* event) { (void)event; }
    virtual void onPauseWindowEvent(Event* event) { (void)event; }
    // The action the targeting window carries out for the hero's targeted ability.
    KMGameActionPtr heroAbilityAction;

    // A player's record was carried out: a quick-chat line shows on the top layer with its
    // sender's name (the text alone for a player the network does not know); a sandbox attack
    // request opens the attack options unless attacks run. Every field is outside input.
    virtual void onPlayerActionApplied(const ActionRecord& record);
    // The floating line of a quick-chat record.
    static std::string chatLine(const ActionRecord& record);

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
    virtual void onPauseClicked(Event* event);
    virtual void onPauseWindowClosed(Event* event);
    virtual void confirmQuit();
    virtual void quitToMainMenu(Event* event);
    // The message window of a networked match (also the game-over window's message button).
    virtual void onChatClicked(Event* event);
    virtual void openSaveGameWindow();
    virtual void onSaveGameWindowClosed(Event* event);
    // Sandbox: a raw attack request for the local player's next turn.
    virtual void onAttackClicked(Event* event);
    // Queues the day/night switch for the local player's next turn; the flow carries it out.
    virtual void onDayNightClicked(Event* event);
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
    // The battle camera's settings from the current player's profile (the defaults without one).
    static CameraSettings cameraSettings();
    // The in-match save window, made through the factory the menus install (null without one).
    void makeSaveGameWindow();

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
    void onIntroFadedOut(Event* event);
    // The attack button's named icon.
    void setAttackIcon(const char* image);
    // Once, when the player has items: how items work.
    void showItemsTutorial();
    // The versus line-up of a networked match's start, added to the layer.
    DisplayObject* buildVersusLineUp();
    // The controls that showControls and hideControls fade together.
    std::vector<DisplayObject*> fadedControls(bool showing) const;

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

    std::int32_t markerCount = 0;
    std::vector<Particle*> markers;

private:
    void buildMoveStick();
    void buildAnchors();
    void buildSystemButtons();
    void buildModeRow();
    void buildHeroPanel();
    void buildBuildPanel();
    void buildAbilityColumn();
    void buildCounters();
    void buildNameLabel();
    void buildWindows();
    ActionToggle* makeModeToggle(
        const std::string& name, const std::string& action, const std::string& icon, float iconX, float iconY);
    void slidePanels(ToggleButton* selected, bool forced);
    void showPowerRangesAndRings(bool building, bool selecting);
    void resizePanelsForPointer();
    bool addedListeners = false;
};

// Connects the world's presentation hooks to the live HUD: the scene's hour changes (the
// day/night icon), its screen effects, the Attack Move toggle, the units' screen flash and the
// labels over heroes and barracks. Each does nothing while no HUD lives.
void installControlsDisplayHooks();
// Connects the battle scene to the HUD's camera inputs: the move stick's finger, the player's
// camera settings, the pad interface and the help button.
void installControlsCameraHooks();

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
