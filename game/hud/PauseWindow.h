// PauseWindow: the match HUD's pause window, opened from the pause button and when the
// application stops being the active one.
//
// It takes no pause of its own (the nested pause count of the generic pause menu is left
// alone). It is where the player equips the local commander's squads: the race's unlocked
// equipment sorted by required level on the left, three cards of the commander's first three
// unit types on the right (keys 1, 2 and 3), and a row of buttons at the top: "QUIT",
// "RESTART" (not in co-op), "OPTIONS", "?", "X", and "SAVE" in the editor. Equipping is a
// lockstep record of action 14 (unit type index, equipment id, 0, 0, 0), forced for the local
// player's next turn; its execution refreshes the cards. Game thread only.
#pragma once

#include "game/hud/GamePauseWindow.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CharacterEquipmentObject;
class ConfirmQuitWindow;
class List;
class NPCUnitType;
class SolidButton;
class TextField;
class ToggleManager;
class UIPanel;
class UnitEditorPanel;

// What the pause window reaches above the HUD: the game's options window (made with the
// in-match flag and without the controls list), the controls layer's save window and the top
// layer's tutorial window. Unset, their buttons do nothing. The menus install them.
struct PauseWindowHooks {
    std::function<std::unique_ptr<Window>()> makeMatchOptionsWindow;
    std::function<Window*()> saveGameWindow;
    std::function<Window*()> tutorialWindow;
};
PauseWindowHooks& pauseWindowHooks();

class PauseWindow : public GamePauseWindow {
public:
    static constexpr std::int32_t EQUIPMENT_TAB = 1;
    static constexpr std::int32_t INFO_REFRESHED = 4678;
    static constexpr std::int32_t EQUIP_ACTION_TYPE = 14;
    static constexpr std::int32_t RESTART_SCREEN = 446;
    static constexpr std::int32_t MAIN_MENU_SCREEN = -100;
    static constexpr std::int32_t GAME_SAVED = 890;
    static constexpr std::int32_t UNIT_PANEL_COUNT = 3;
    static constexpr std::int32_t FIRST_PANEL_KEY = 32;
    static constexpr std::int32_t LAST_EQUIPMENT_ID = 128;
    static constexpr float openDesktopScale = 2.0f;

    PauseWindow();
    ~PauseWindow() override;

    virtual void onHelpButton(Event* event);
    virtual void openMatchOptions(Event* event);
    virtual void takeScreenshot(Event* event);
    virtual void refreshInfo();
    virtual void onEquipmentSelected(Event* event);
    virtual void onUnitPanelPressed(Event* event);
    virtual void onEquipmentInfoButton(Event* event);
    // Re-reads the commander's unit types into the cards showing that type (all for none).
    virtual void refreshUnitPanels(NPCUnitType* type);
    virtual void openStorePage(Event* event);
    virtual void onRestartButton(Event* event);
    virtual void onRestartConfirmed(Event* event);
    virtual void onSaveButton(Event* event);
    virtual void saveAndQuit(Event* event);
    virtual void onGameSaved(Event* event);
    virtual void onSaveWindowClosed(Event* event);
    // While the scenario shows tips and the equipment tip is not done: marks it done and
    // shows the four equipment pages in the controls layer's dialogue window.
    virtual void showEquipTutorial(Event* event);

    bool setState(int16_t newState) override;
    void onShow() override;
    void onHide() override;
    void playOpenAnimation() override;
    void playCloseAnimation() override;
    void buildContent() override;
    void onQuitButton(Event* event) override;
    void onQuitConfirmed(Event* event) override;
    // The window scaled to its layout scale and sized so that, scaled, it covers the screen;
    // the panels re-placed in that size and the tab re-applied.
    void placeContent();

    // The open scale: 1, or on a pointer device with desktop scaling the desktop scale over
    // the viewport's pixels per screen unit; 1 while either width is not positive.
    static float openScale(bool pointerDevice, bool desktopScaling, float desktopScale, float viewportPixelWidth,
        float screenWidth);
    // At most 1: the scale at which the equipment panel's visible part, the gap and the units
    // panel fit between the usable area's left edge and right margin of a screen `screenWidth`
    // wide; 1 while nothing is to fit or the screen width is not positive.
    static float fitScale(float screenWidth, float left, float rightMargin, float contentWidth);
    // The scale the window opens and lays out at: the open scale, lowered to the fit scale on a
    // screen too narrow for the fixed-size panels.
    float layoutScale() const;
    // The equipment the local race is offered, in catalogue order.
    static std::vector<CharacterEquipmentObject*> offeredEquipment(std::int32_t gameType, std::int32_t race);

    const std::vector<CharacterEquipmentObject*>& getEquipmentEntries() const { return equipmentEntries; }
    const std::vector<UnitEditorPanel*>& getUnitPanels() const { return unitPanels; }
    ToggleManager& getEquipmentToggles() { return *equipmentToggles; }
    List* getEquipmentList() const { return equipmentList; }
    UIPanel* getButtonPanel() const { return buttonPanel; }
    UIPanel* getUnitsPanel() const { return unitsPanel; }
    SolidButton* getSaveButton() const { return saveButton; }
    SolidButton* getHelpButton() const { return helpButton; }
    SolidButton* getRestartButton() const { return restartButton; }
    SolidButton* getOptionsButton() const { return optionsRowButton; }
    SolidButton* getCloseRowButton() const { return closeRowButton; }
    SolidButton* getQuitRowButton() const { return quitRowButton; }

    bool quitAfterSave = false;
    bool gameSaved = false;

private:
    void placePanels();
    void placeOnScreen();
    void onScreenResized(Event* event);
    void fillEquipmentList();
    SolidButton* addRowButton(const std::string& text, float w, float x, std::int32_t colour,
        void (PauseWindow::*handler)(Event*));
    void deselectEquipment(bool notify);
    CharacterEquipmentObject* selectedEquipment() const;
    void openSaveWindow(bool quitting);

    WeakPointer<ConfirmQuitWindow> confirmQuitWindow;
    WeakPointer<Window> matchOptionsWindow;
    WeakPointer<Window> saveWindow;
    std::vector<CharacterEquipmentObject*> equipmentEntries;
    std::vector<UnitEditorPanel*> unitPanels;
    UIPanel* buttonPanel = nullptr;
    UIPanel* equipmentPanel = nullptr;
    UIPanel* unitsPanel = nullptr;
    std::unique_ptr<ToggleManager> tabToggles;
    std::unique_ptr<ToggleManager> equipmentToggles;
    TextField* infoText = nullptr;
    List* unitList = nullptr;
    List* equipmentList = nullptr;
    SolidButton* saveButton = nullptr;
    SolidButton* helpButton = nullptr;
    SolidButton* restartButton = nullptr;
    SolidButton* optionsRowButton = nullptr;
    SolidButton* closeRowButton = nullptr;
    SolidButton* quitRowButton = nullptr;
    std::int16_t tab = -1;
};
