// GameObjectMenuWindow: the small panel of the selected block, unit or squad in a match - a
// description (name, hit points and a line by the kind of block), a column of the actions the
// object offers the local player under it, a thin line with a dot from the panel to the
// object on the screen and, for a block with a range display, that display in the world.
//
// The panel sits in the top-right corner and refreshes its text and buttons about four times a
// second. A button opens the painting or resources window, asks a reload's cost, hands the
// action to the targeting window or queues it, forced, for the local player's next turn; the
// match changes only through those records. The game actions the buttons carry are the
// window's own and live as long as it does (the windows it hands them to keep pointers).
// The marker, like the references, is held weakly. Game thread only.
#pragma once

#include "engine/core/WeakReference.h"
#include "game/hud/GameObjectReferenceWindow.h"
#include "game/multiplayer/IActionObject.h"
#include "game/multiplayer/KMGameAction.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Block;
class Canvas;
class DisplayObject;
class Event;
class Fill;
class GameAction;
class ITerrainCharacter;
class Layout;
class Squad;
class TextField;

class GameObjectMenuWindow : public GameObjectReferenceWindow {
public:
    static constexpr float defaultMaxDistance = 1000000.0f;
    static constexpr const char* backgroundImage = "ui_window_corner_new";
    static constexpr std::int32_t buttonColour = 0xBBFFF7;
    static constexpr float buttonWidth = 60.0f;
    static constexpr float buttonHeight = 25.0f;
    static constexpr float buttonAlpha = 0.3f;
    // The digit keys 1 to 4 press slots 0 to 3.
    static constexpr std::int32_t firstSlotKey = 32;
    // A hidden button keeps this alpha until the next rebuild.
    static constexpr float hiddenButtonAlpha = 0.5f;
    static constexpr float panelAlpha = 0.75f;
    static constexpr float edgeGap = 5.0f;
    // The periodic refresh runs every this share of a second.
    static constexpr float refreshShare = 0.25f;
    static constexpr std::int32_t paintAction = 18;
    static constexpr std::int32_t repairAction = 19;
    static constexpr std::int32_t getAction = 20;
    static constexpr std::int32_t putAction = 21;
    static constexpr std::int32_t targetAction = 23;
    static constexpr std::int32_t reloadAction = 24;
    static constexpr std::int32_t useSpecialAction = 41;
    static constexpr std::int32_t flareTypeCode = 142;
    static constexpr std::int32_t resourceTypeCode = 52;

    GameObjectMenuWindow();
    ~GameObjectMenuWindow() override;

    // ---- the reference ----
    // Refused (no block) when the block stands beyond maxDistance from the camera; else the
    // base's choice, then the content and the block's range display.
    void setBlock(Block* newBlock) override;
    void setUnit(ITerrainCharacter* newUnit) override;
    void setReferenceObject(ReferenceObject* object) override;
    // The referenced block belongs to a barracks.
    virtual bool isBarracks() const;
    // The marker shown in the world: the old one fades out and goes, the new one fades in as
    // a child of the terrain (none: no marker).
    virtual void setMarker(DisplayObject* object);

    // ---- content ----
    // The description and the action buttons (made anew with rebuild), then the layout.
    virtual void refresh(bool rebuild);
    // The description of a block as the panel shows it.
    virtual std::string blockDescription(const Block& shown) const;
    // The description of a squad: owner word, members and summed hit points.
    virtual std::string squadDescription(const Squad& shown) const;

    // ---- actions ----
    virtual void onActionButton(Event* event);
    virtual void onCostConfirmed(Event* event);
    virtual void performBlockAction(GameAction* chosen, Block* onBlock);
    virtual void performUnitAction(GameAction* chosen, ITerrainCharacter* onUnit);

    // ---- per frame ----
    virtual void onFrame(Event* event);
    // The line and the dot to the reference, the marker's place; closes the window when the
    // reference moved beyond maxDistance.
    virtual void updateTracking();

    // ---- the window ----
    void onShow() override;
    void onHide() override;
    void playOpenAnimation() override;
    void playCloseAnimation() override;
    // The window's placement (desktop scale), then the top-right corner with a margin and the
    // content under it; on every screen-size change too.
    void updatePlacement(Event* event);

    // The game action of a block's slot or a unit's list entry, as the last refresh made it;
    // none for an empty slot.
    GameAction* slotAction(std::size_t index) const;
    DisplayObject* getMarker() const { return marker.get(); }
    // The button of the action index, or none.
    DisplayObject* buttonFor(std::int32_t index) const;

    std::int32_t refreshCounter = 0;
    std::int32_t selectedIndex = -1;
    bool costConfirmed = false;
    TextField* description = nullptr;
    Layout* buttonColumn = nullptr;
    Fill* buttonPanel = nullptr;
    Canvas* connector = nullptr;
    Fill* connectorDot = nullptr;
    float maxDistance = defaultMaxDistance;

private:
    // What a record names as the action's subject: a block by id and cell, a unit by id.
    class Subject final : public IActionObject {
    public:
        std::int32_t actionObjectId() const override { return id; }
        BlockCell actionCell() const override { return cell; }
        std::int32_t id = -1;
        BlockCell cell;
    };
    struct Offered {
        KMGameActionPtr action;
        Subject subject;
        bool present = false;
    };

    // Brings the offered actions in line with the block's slots or the unit's list (the
    // action objects are reused, so pointers handed out stay valid).
    void updateBlockActions(const Block& shown);
    void updateUnitActions(ITerrainCharacter& shown);
    Offered& offeredAt(std::size_t index);
    void updateBlockButtons(const Block& shown, bool rebuild);
    void updateUnitButtons(ITerrainCharacter& shown, bool rebuild);
    // A new action button for the index, appended to the column.
    void addButton(std::int32_t index, const std::string& label);
    // Whether the visibility rules let the slot's button show.
    bool isButtonShown(const Block& shown, std::int32_t type) const;
    // Placement steps 2 to 5: the column, the description and the panel.
    void layOutContent();
    void hideTracking();
    // Closes (animated) or refreshes, then forgets the pending index and confirmation.
    void finishAction(bool refreshInstead);
    // The reload question of a turret or flare block; true when it was asked.
    bool askReloadCost(Block& onBlock, const GameAction& chosen);
    void stopFrames();
    bool isUnitHidden(const ITerrainCharacter& shown) const;

    WeakPointer<DisplayObject> marker;
    std::vector<Offered> offered_;
    bool listeningToFrames_ = false;
};
