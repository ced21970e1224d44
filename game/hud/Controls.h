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

#include "engine/display/Layer2D.h"
#include "game/multiplayer/KMGameAction.h"
#include "engine/ui/ToggleManager.h"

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
    virtual void setButtonHotKey(Button* button, std::int32_t key, bool showHint, bool hideIfKeyboard,
        bool disableIfKeyboard);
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
    // The action the targeting window carries out for the hero's targeted ability.
    KMGameActionPtr heroAbilityAction;

    // --- match flow, system controls and effects (filled by their groups) ---------------------
    virtual void onGamePaused(Event* event) { (void)event; }
    virtual void onGameResumed(Event* event) { (void)event; }
    virtual void onGamePhaseChanged(Event* event) { (void)event; }
    virtual void onPlaySubStateChanged(Event* event) { (void)event; }
    virtual void onGameEvent16(Event* event) { (void)event; }
    virtual void onSnapshotCaptured(Event* event) { (void)event; }
    virtual void onSnapshotTouched(Event* event) { (void)event; }
    virtual void onPauseClicked(Event* event) { (void)event; }
    virtual void onChatClicked(Event* event) { (void)event; }
    virtual void onAttackClicked(Event* event) { (void)event; }
    virtual void onDayNightClicked(Event* event) { (void)event; }
    virtual void updateDayNightIcon() { }
    virtual void onUpPressed(Event* event) { (void)event; }
    virtual void onDownPressed(Event* event) { (void)event; }
    virtual void onPauseWindowOpened(Event* event) { (void)event; }
    virtual void onPauseWindowClosed(Event* event) { (void)event; }
    virtual void onPauseWindowEvent(Event* event) { (void)event; }
    virtual void showControls(bool animated) { (void)animated; }
    virtual void hideControls(bool animated) { (void)animated; }
    virtual void showArrow(bool scaled, float x, float y, float seconds, float delay)
    {
        (void)scaled, (void)x, (void)y, (void)seconds, (void)delay;
    }
    // The per-frame steps of the camera stick, the marker pool and the Show Teams key.
    virtual void updateStickCamera() { }
    virtual void recycleMarkers() { }
    virtual void updateShowTeamsKey() { }
    // Resumes a single-player game unless Build mode or an open modal window holds it.
    virtual void resumeIfUnblocked();
    // A player's record was carried out (the controls show it); nothing yet.
    virtual void onPlayerActionApplied(const ActionRecord& record);


    // The snapshot mode of a saved game (filled by the battle HUD's system controls).
    virtual void beginSnapshot();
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
    ActionToggle* makeModeToggle(const std::string& name, const std::string& action, const std::string& icon,
        float iconX, float iconY);
    void slidePanels(ToggleButton* selected, bool forced);
    void showPowerRangesAndRings(bool building, bool selecting);
    void resizePanelsForPointer();
    bool addedListeners = false;
};
