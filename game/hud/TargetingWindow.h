// TargetingWindow: the in-match mode in which the player picks the target of a game action -
// a block face, a unit, an area or a move destination.
//
// A transparent window over the battle view with a prompt at the top left, "CANCEL" at the
// top right and the outline of the action's reach on the ground. A touch picks the unit and
// then the block face under it, checks the action's target mode, team and (while
// `checkRange`) its square range, and on success queues the action, forced, for the local
// player's next turn and closes. Refusals show a floating message and keep the window open.
// The controls layer owns one instance and opens it through the three set-ups. Game thread.
#pragma once

#include "game/hud/GameObjectReferenceWindow.h"
#include "game/multiplayer/KMGameAction.h"

#include <array>
#include <cstdint>
#include <string>

class BlockFace;
class Button;
class Event;
class LabelButton;
class TextField;

class TargetingWindow : public GameObjectReferenceWindow {
public:
    // Target modes: what a touch may pick.
    static constexpr std::int32_t MODE_BLOCK = 0;
    static constexpr std::int32_t MODE_AREA = 1;
    static constexpr std::int32_t MODE_UNIT = 2;
    static constexpr std::int32_t MODE_ENEMY = 3;
    static constexpr std::int32_t MODE_ALLY = 4;
    static constexpr std::int32_t MODE_MOVE = 5;
    static constexpr std::int32_t MODE_UNIT_OR_BLOCK = 6;
    static constexpr std::int32_t MODE_ENEMY_UNIT_OR_BLOCK = 7;
    // Who the action belongs to (the action's category).
    static constexpr std::int32_t OWNER_NONE = 0;
    static constexpr std::int32_t OWNER_UNIT = 1;
    static constexpr std::int32_t OWNER_BLOCK = 2;
    // The record's object kinds for a unit and a block face.
    static constexpr std::int32_t OBJECT_KIND_UNIT = 10;
    static constexpr std::int32_t OBJECT_KIND_FACE = 13;
    // The subject kind of the window's own action.
    static constexpr std::int32_t OWN_SUBJECT_KIND = 2;
    static constexpr float pickDistance = 999999.0f;
    static constexpr float messageSeconds = 2.0f;
    static constexpr std::int32_t messageLevel = -1;

    TargetingWindow();
    ~TargetingWindow() override;

    // Targeting with the window's own action, carried out by the local player's commander.
    virtual void beginTargeting(std::int32_t actionType, std::int32_t targetMode, std::int32_t targetTeam);
    // Targeting on behalf of a unit.
    virtual void setUnitAction(ITerrainCharacter* newUnit, GameAction* newAction);
    void setBlockAction(Block* newBlock, GameAction* newAction) override;
    // The click of the touch area (a ButtonEvent with the touch position).
    virtual void onTargetTouched(Event* event);
    virtual void showRangeArea();
    // Asks the controls layer to start the same targeting again.
    virtual void retarget();
    // Per frame (late update): rebuilds the outline when the reference changed cell.
    virtual void checkReferenceMoved(Event* event);
    virtual void onScreenResized(Event* event);

    void onShow() override;
    void onHide() override;
    void playOpenAnimation() override;
    void playCloseAnimation() override;

    // The prompt for a mode on a device type; empty for modes outside 0 to 7.
    static std::string promptFor(std::int32_t mode, std::int32_t deviceType);

    TextField* getPromptText() const { return promptText; }
    LabelButton* getCancelButton() const { return cancelButton; }
    Button* getTouchArea() const { return touchArea; }
    DisplayObject* getRangeArea() const { return rangeArea.get(); }
    KMGameAction* getOwnAction() const { return ownAction.get(); }

    std::array<float, 3> rangeBlockCell { 0.0f, 0.0f, 0.0f };
    std::array<float, 3> rangeUnitCell { 0.0f, 0.0f, 0.0f };
    bool checkRange = true;

private:
    // Whether the pick at (x, z) lies outside the action's square range around the reference.
    bool isOutOfRange(float x, float z) const;
    bool isCellInBounds(std::int32_t x, std::int32_t z) const;
    // Steps 3 and 4 of a touch; true when they ended the touch (queued, refused or ignored).
    bool tryUnitPick(std::int32_t mode, float sx, float sy);
    bool tryFacePick(std::int32_t mode, float sx, float sy);
    void showTouchMarker(float sx, float sy);
    void showRefusal(const std::string& text) const;
    void layOutScreen(float promptX, float promptY, float cancelMargin, float cancelTop);

    KMGameActionPtr ownAction;
    TextField* promptText = nullptr;
    LabelButton* cancelButton = nullptr;
    Button* touchArea = nullptr;
    WeakPointer<DisplayObject> rangeArea;
};
