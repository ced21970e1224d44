// HeroSelectWindow: the dialog in which the player picks the hero to take into a mission, or
// unlocks one with minerals.
//
// The list holds the local commander's race's hero types that are not hidden (ids 0-29),
// each a toggle with hot key 32 on ("1", "2", ...). The highlighted hero walks, tinted and
// untextured, in the viewer, with its description and its abilities' names and texts beside
// it. "Select" gives the commander that hero type and dispatches event 98752; for a locked
// hero the button reads "Unlock" and asks to spend its price, or - when the player cannot
// afford it - whether to get more minerals. The window's models are previews: display objects
// that draw no synchronised number and take no serial number. Game thread only.
#pragma once

#include "engine/ui/ToggleManager.h"
#include "engine/ui/Window.h"

#include <cstdint>
#include <memory>
#include <string>

class DisplayObject;
class Fill;
class Layout;
class List;
class ModelViewer;
class NPCUnitType;
class ScrollPane;
class SolidButton;
class SolidToggleButton;
class TextField;

class HeroSelectWindow : public Window {
public:
    static constexpr std::int32_t heroChosenEvent = 98752;
    static constexpr float windowWidth = 420.0f;
    static constexpr float windowHeight = 260.0f;
    static constexpr float contentMargin = 12.0f;
    static constexpr std::int32_t panelSkin = 3;
    static constexpr std::int32_t panelColor = 0xC8DBDB;
    static constexpr std::int32_t panelStyle = 4;
    static constexpr std::int32_t accentColor = 0x6DFFF0;
    static constexpr std::int32_t buttonColor = 0xBBFFF7;
    static constexpr std::int32_t closeColor = 0xFF9A7B;
    static constexpr float closeSide = 25.0f;
    static constexpr float closeAlpha = 0.6f;
    static constexpr float closeInset = 4.0f;
    static constexpr std::int32_t escapeKey = 75;
    static constexpr std::int32_t infoKey = 13;
    static constexpr std::int32_t firstHeroKey = 32;
    static constexpr float listWidth = 150.0f;
    static constexpr float listSpacing = 5.0f;
    static constexpr float infoGap = 8.0f;
    static constexpr float infoAlpha = 0.08f;
    static constexpr float viewerBackgroundAlpha = 0.1f;
    static constexpr float viewerPitch = 5.0f;
    static constexpr float viewerOffsetX = -35.0f;
    static constexpr float toggleHeight = 56.0f;
    static constexpr float toggleAlpha = 0.4f;
    static constexpr float toggleLabelX = 54.0f;
    static constexpr float lockedLabelLift = 6.0f;
    static constexpr float wideLabel = 80.0f;
    static constexpr float wideLabelScale = 0.9f;
    static constexpr float iconSide = 40.0f;
    static constexpr float iconAlpha = 0.8f;
    static constexpr std::int32_t iconColor = 0x779999;
    static constexpr float iconInset = 8.0f;
    static constexpr float completeScale = 0.75f;
    static constexpr float completeGap = 5.0f;
    static constexpr const char* completeText = "Mission Complete";
    static constexpr float namesWidth = 70.0f;
    static constexpr float namesScale = 0.8f;
    static constexpr float namesAlpha = 0.75f;
    static constexpr float selectWidth = 55.0f;
    static constexpr float buttonHeight = 25.0f;
    static constexpr float buttonAlpha = 0.3f;
    static constexpr float buttonGap = 5.0f;
    static constexpr const char* selectText = "Select";
    static constexpr const char* unlockText = "Unlock";
    static constexpr const char* unlockQuestion = "Would you like to unlock this hero?";
    static constexpr const char* moreMineralsQuestion
        = "You don't have enough minerals to unlock this hero. Would you like to get more?";
    static constexpr float walkSpeed = 0.75f;
    static constexpr float heroYaw = 145.0f;
    static constexpr std::int32_t heroTint = 0x6E8282;
    static constexpr float highlightMaskedAlpha = 0.05f;
    static constexpr std::int32_t firstHeroId = 0;
    static constexpr std::int32_t lastHeroId = 29;

    HeroSelectWindow();
    ~HeroSelectWindow() override;

    void onShow() override;
    void onHide() override;

    virtual void rebuildList();
    virtual void showHero(std::int32_t heroId);
    virtual void onHeroHighlighted();
    virtual void onSelectClicked();
    virtual void onUnlockConfirmed();
    virtual void onGetMoreMinerals();
    virtual void toggleInfoPanel();
    virtual void refreshInfoPanel();
    virtual void onFrameUpdate();
    // The hero's preview model (the caller owns it).
    virtual std::unique_ptr<DisplayObject> createPreviewModel(const NPCUnitType& type);

    // The viewer's vertical offset lift of a hero id (0 for the ids without one).
    static float heroLift(std::int32_t heroId);

    std::int32_t getShownHero() const { return shownHero; }
    std::int32_t getRace() const { return race; }
    ToggleManager& getHeroToggles() { return heroToggles; }
    SolidButton* getSelectButton() const { return selectButton.get(); }
    TextField* getDescription() const { return description.get(); }
    TextField* getAbilityNames() const { return abilityNames.get(); }
    ModelViewer* getViewer() const { return viewer.get(); }
    List* getHeroList() const { return heroList.get(); }
    DisplayObject* getInfoPanel() const { return infoPanel.get(); }

private:
    // The shown type when it is a listable hero of the commander's race, or null.
    NPCUnitType* shownType() const;
    void onHeroEvent(Event* event);
    void onSelectEvent(Event* event);
    void onInfoEvent(Event* event);
    void onCloseEvent(Event* event);
    void onFrameEvent(Event* event);
    void onUnlockAnswer(Event* event);
    void onMoreMineralsAnswer(Event* event);
    void showScrollHint(const ScrollPane& pane);

    bool infoShown = false;
    WeakPointer<List> heroList;
    WeakPointer<ScrollPane> descriptionPane;
    WeakPointer<SolidButton> selectButton;
    WeakPointer<Fill> highlight;
    WeakPointer<Fill> infoBackground;
    WeakPointer<ModelViewer> viewer;
    WeakPointer<Layout> paneContent;
    WeakPointer<TextField> abilityNames;
    WeakPointer<TextField> description;
    WeakPointer<Layout> costLayout;
    WeakPointer<SolidButton> infoButton;
    WeakPointer<DisplayObject> infoPanel;
    std::int32_t race = -1;
    std::int32_t shownHero = -1;
    ToggleManager heroToggles;
};
