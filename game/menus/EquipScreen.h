// EquipScreen: the match lobby page of the main menu, where a player picks a race, a hero or
// an army for the coming battle and starts it.
//
// The page's state is its step: 0 the race, 1 the hero, 2 the army; it opens at the hero
// step. A list on the left holds the choices of the step, each a toggle; a choice acts on the
// local commander at once (race, hero type, unit types) and shows its model in the viewer
// with its name and description beside it. "Play" leaves the hero step or the army step for
// the battle; the step button under it leads from the hero step to the army step, whose list
// opens the unit manager, and back.
//
// In a live networked match the page also tells the other players of every change (lobby
// message 3451 when shown and after every successful choice, 3453 when leaving for the
// battle), lists every player in a "PLAYERS" panel (shown only once it lists them all), and
// starts a 30-second countdown when another player has started, after which it starts too.
// What the other players send is outside input: the panel reads their stored set-up records
// and names through bounded reads only - a hero id that names no unit type shows "None", a
// name is plain text cut to its field - and a message from a player the network does not list
// never reaches the page.
//
// Previews (the viewer's models) are display objects only: they draw no synchronised random
// numbers and take no simulation serial numbers. Game thread only.
#pragma once

#include "engine/ui/ToggleManager.h"
#include "game/menus/MenuSubLayer.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class BuildableObject;
class DisplayObject;
class LabelBox;
class LabelButton;
class LabelToggle;
class Layout;
class List;
class ModelViewer;
class NPCUnitType;
class SolidButton;
class Sprite;
class TextField;
class UnitManagerWindow;

namespace EquipStep {
inline constexpr std::int16_t race = 0;
inline constexpr std::int16_t hero = 1;
inline constexpr std::int16_t army = 2;
} // namespace EquipStep

class EquipScreen : public MenuSubLayer {
public:
    static constexpr const char* pageClassName = "EquipScreen";
    // The main menu's back button in a live match (asks first) and otherwise.
    static constexpr std::int32_t matchBackButtonId = 6;
    static constexpr std::int32_t plainBackButtonId = 7;
    static constexpr const char* matchBackText
        = "This will end the match for you. Are you sure you want to go back?";
    // Lobby messages.
    static constexpr std::int32_t setupMessage = 3451;
    static constexpr std::int32_t startedMessage = 3453;
    static constexpr std::int32_t startedFlag = 1;
    // The battle screen the page leaves for.
    static constexpr std::int16_t battleScreen = -99;

    static constexpr float countdownSeconds = 30.0f;
    static constexpr float countdownFinished = -1.0f;
    static constexpr const char* countdownFormat = "Choose your hero (%02d)";

    static constexpr float textWidth = 190.0f;
    static constexpr float spacerSide = 10.0f;
    static constexpr float viewerWidth = 150.0f;
    static constexpr float viewerHeight = 80.0f;
    static constexpr float viewerOffsetY = -30.0f;
    static constexpr float viewerSpinDelay = 1.0f;
    static constexpr float viewerBackgroundAlpha = 0.4f;
    static constexpr float listWidth = 200.0f;
    static constexpr float listSpacing = 5.0f;
    static constexpr float listMargin = 0.0f;
    static constexpr float listGap = 8.0f;
    static constexpr float layoutTopGap = 56.0f;
    static constexpr float topSpacerHeight = 50.0f;
    static constexpr float headingHeight = 18.0f;
    static constexpr float bottomSpacerSide = 5.0f;
    static constexpr std::int32_t firstRace = 0;
    static constexpr std::int32_t lastRace = 4;
    static constexpr std::int32_t firstUnitType = 0;
    static constexpr std::int32_t lastUnitType = 29;

    // Choice toggles.
    static constexpr float toggleHeight = 35.0f;
    static constexpr float toggleLabelX = 30.0f;
    static constexpr float toggleLabelY = 5.0f;
    static constexpr float toggleBackgroundAlpha = 0.5f;
    static constexpr std::int32_t chosenLabelColor = 0xFFCC33;
    static constexpr std::int32_t plainLabelColor = 0x666666;
    static constexpr const char* levelFormat = "L.%d";
    static constexpr float levelScale = 0.8f;
    static constexpr float levelX = 10.0f;
    static constexpr float levelY = 15.0f;
    static constexpr const char* lockImage = "ui_icon_lock";
    static constexpr const char* lockName = "lock";
    static constexpr float lockAlpha = 0.75f;
    static constexpr float lockX = 6.0f;
    static constexpr float lockY = 8.0f;
    // The step button under "Play": on to the army step from the hero step, back to the hero
    // step from the army step; the race step shows none.
    static constexpr const char* armyStepText = "Army";
    static constexpr const char* heroStepText = "Hero";
    // The army step's button.
    static constexpr const char* unitsButtonText = "Create/View Units";
    static constexpr std::int32_t unitsButtonColor = 0xFFCC33;
    static constexpr float unitsButtonAlpha = 0.75f;
    static constexpr float unitsButtonInsetX = 12.0f;
    static constexpr float unitsButtonInsetY = 5.0f;

    // Preview models.
    static constexpr float heroYaw = 220.0f;
    static constexpr float heroScale = 1.2f;
    static constexpr float groupYawStep = 20.0f;
    static constexpr float groupRaceScale = 0.75f;
    static constexpr float groupStep = 50.0f;
    static constexpr float groupHeight = 100.0f;
    static constexpr float groupDepth = 50.0f;

    // The players panel and its rows.
    static constexpr const char* panelImage = "ui_players_panel";
    static constexpr const char* panelButtonText = "PLAYERS";
    static constexpr std::int32_t panelButtonColor = 0xBBFFF7;
    static constexpr float panelButtonWidth = 75.0f;
    static constexpr float panelButtonHeight = 25.0f;
    static constexpr float panelButtonAlpha = 0.3f;
    static constexpr float panelButtonRight = 12.0f;
    static constexpr float panelButtonY = 15.0f;
    static constexpr float playersMargin = 5.0f;
    static constexpr float playersSpacing = 5.0f;
    static constexpr float playersX = 6.0f;
    static constexpr float playersY = 46.0f;
    static constexpr float panelRight = 20.0f;
    static constexpr float panelExpandedGap = 30.0f;
    static constexpr float panelCollapsedGap = 75.0f;
    static constexpr float panelDrop = 100.0f;
    static constexpr float panelSlideSeconds = 0.3f;
    static constexpr std::int32_t panelEasing = 5;
    static constexpr float rowWidth = 180.0f;
    static constexpr float rowHeight = 50.0f;
    static constexpr float rowPadding = 12.0f;
    static constexpr float rowLabelOffset = -5.0f;
    static constexpr float rowBackgroundAlpha = 0.5f;
    static constexpr const char* youText = "You";
    static constexpr const char* readyText = " - Ready!";
    static constexpr const char* levelText = "\nLevel: ";
    static constexpr const char* heroText = "\nHero: ";
    static constexpr const char* noHeroText = "None";
    // A peer's name shows at most this many bytes (whole characters) in its row.
    static constexpr std::size_t nameFieldBytes = 31;

    EquipScreen();
    ~EquipScreen() override;

    // ---- MenuSubLayer ----
    bool setState(std::int16_t newState) override;
    void onShow() override;
    void onMenuButton(Event* event) override;
    void onScreenResized(Event* event) override;

    // ---- the page ----
    virtual void revealPlayersPanel();
    virtual void rebuildList();
    // The toggle of a race or unit type (the caller adds it).
    virtual LabelToggle* createChoiceToggle(const BuildableObject& entry);
    virtual void refreshPlayers();
    // A player pressed "Play": it is marked started and, unless one ran, the countdown begins.
    virtual void onPlayerStarted(std::int32_t playerNumber);
    virtual void togglePlayersPanel();
    virtual void placePlayersPanel(bool animated);
    virtual void onSelectionChanged();
    // A step button's id: back to the race step (0), to the hero step (1) or on to the army
    // step (2). The page's step button under "Play" offers 2 at the hero step and 1 at the army
    // step; nothing offers 0.
    virtual void onStepButton(Event* event);
    // Steps 1 and 2: to the battle (telling the others in a match); step 0: to step 1.
    virtual void advance();
    // Opens the unit manager (animated, at its own level); nothing while no menu hosts it.
    virtual void openUnitManager();
    virtual void onUnitManagerClosed();
    virtual void onStoreClosed();
    virtual void onFrameTick();
    // The preview model of a unit type: a display object only (no simulation id, no
    // synchronised draw). The caller owns it.
    virtual std::unique_ptr<DisplayObject> createPreviewModel(const NPCUnitType& type);

    // Whether a networked match is live (the page sends and shows the players only then).
    static bool isMatchLive();

    // For tests and the page's owner.
    float getCountdown() const { return countdown; }
    bool isShown() const { return shown; }
    bool isPanelExpanded() const { return panelExpanded; }
    TextField* getTitle() const;
    TextField* getNameText() const;
    TextField* getDescriptionText() const;
    ModelViewer* getViewer() const;
    LabelButton* getPlayButton() const;
    LabelButton* getStepButton() const;
    List* getChoiceList() const;
    Sprite* getPlayersPanel() const;
    Layout* getPlayersLayout() const;
    UnitManagerWindow* getUnitManager() const;
    ToggleManager& getChoiceToggles() { return choiceToggles; }
    // The texts of the players' rows, in row order.
    std::vector<std::string> playerRowTexts() const;

private:
    std::unique_ptr<DisplayObject> buildGroup(const std::vector<const NPCUnitType*>& types, float scaleFactor);
    void placeButtonLayout();
    void showStepButton();
    void placeContent();
    void onFrameEvent(Event* event);
    void onChoiceEvent(Event* event);
    void onPanelButton(Event* event);
    void onUnitsButton(Event* event);
    void onUnitManagerEvent(Event* event);
    std::string rowTextOf(std::int32_t playerNumber, bool local) const;

    bool shown = false;
    bool panelExpanded = false;
    float countdown = 0.0f;
    WeakPointer<TextField> title;
    WeakPointer<TextField> nameText;
    WeakPointer<TextField> descriptionText;
    WeakPointer<ModelViewer> viewer;
    WeakPointer<LabelButton> playButton;
    WeakPointer<LabelButton> stepButton;
    WeakPointer<List> choiceList;
    WeakPointer<Sprite> playersPanel;
    WeakPointer<Layout> playersLayout;
    ToggleManager choiceToggles;
    // Hosted (and owned) by the main menu.
    WeakPointer<UnitManagerWindow> unitManager;
    // One toggle group per army slot; nothing fills it (the army step offers no slots).
    std::map<std::int32_t, std::unique_ptr<ToggleManager>> armyGroups;
};
