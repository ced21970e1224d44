/*
 * Turns a touch on the battle view into a queued game action. A set-up call prepares the action
 * and its reference before the window opens; onShow then writes the prompt and draws the reach.
 * onTargetTouched tries a unit first and a block face second: an accepted pick is queued and
 * closes the window, while a touch that neither step ends leaves a fading marker. While the window
 * is open, checkReferenceMoved keeps the outline with its reference. onHide drops the action and
 * turns checkRange back on, so a set-up has to run before the next opening.
 */
#include "game/hud/TargetingWindow.h"

#include "engine/core/AnimatorObject.h"
#include "engine/core/Event.h"
#include "engine/core/GlobalEventKind.h"
#include "engine/core/GlobalEvents.h"
#include "engine/core/Log.h"
#include "engine/display/Fill.h"
#include "engine/graphics/ScreenMetrics.h"
#include "engine/platform/CorvaneApplication.h"
#include "engine/platform/Device.h"
#include "engine/text/TextField.h"
#include "engine/ui/Button.h"
#include "engine/ui/LabelButton.h"
#include "engine/ui/TopLayer.h"
#include "game/flow/GameState.h"
#include "game/hud/Controls.h"
#include "game/multiplayer/IActionObject.h"
#include "game/multiplayer/LockstepQueue.h"
#include "game/world/Block.h"
#include "game/world/BlockFace.h"
#include "game/world/ITerrainCharacter.h"
#include "game/world/Terrain.h"

#include <cmath>
#include <memory>

namespace {

constexpr std::int32_t black = 0x000000;
constexpr std::int32_t white = 0xFFFFFF;
constexpr std::int32_t escKey = 75;
constexpr float cancelWidth = 60.0f;
constexpr float cancelHeight = 25.0f;
constexpr float cancelAlpha = 0.75f;
constexpr float cancelLabelX = 2.0f;
constexpr float cancelLabelY = 3.0f;
constexpr float openMargin = 5.0f;
constexpr float resizedCancelMargin = 20.0f;
constexpr float resizedTopMargin = 10.0f;
constexpr float promptX = 10.0f;
constexpr float resizedPromptX = 20.0f;
constexpr float promptSideMargin = 20.0f;
constexpr std::int32_t textSize = 10;
constexpr std::int32_t textGridRows = 8;
constexpr std::int32_t textGridColumns = 9;
constexpr float markerSize = 5.0f;
constexpr float markerFadeSeconds = 0.6f;
constexpr int easingLinear = 0;
constexpr int easingMarker = 1;
constexpr int pivotCentre = 6;
constexpr float outlineFadeSeconds = 0.1f;
constexpr int deviceTypePointer = 2;

// Indexed by target mode, so the order must match the MODE_ constants: entry 5, the move text,
// belongs to MODE_MOVE. promptFor puts the verb in front, which is why each text starts with a
// space.
const char* const modeTexts[] = {
    " on a block to target it:",
    " on a block to target that area:",
    " on a unit to target it:",
    " on an enemy to target it:",
    " on an ally to target it:",
    " on a block to move to it:",
    " on a block or unit to target it:",
    " on an enemy block or unit to target it:",
};
constexpr std::int32_t modeCount = static_cast<std::int32_t>(sizeof(modeTexts) / sizeof(modeTexts[0]));

float screenUiWidth()
{
    return screenMetrics().stageWidth;
}

float screenUiHeight()
{
    return screenMetrics().stageHeight;
}

// A unit as the object of a record: its id.
class UnitTarget final : public IActionObject {
public:
    explicit UnitTarget(const ITerrainCharacter& unit)
        : id(unit.characterId())
    {
    }
    int32_t actionObjectId() const override { return id; }

private:
    int32_t id;
};

// A block as the owner of a face: its id and cell.
class BlockTarget final : public IActionObject {
public:
    explicit BlockTarget(const Block* block)
    {
        // A null block keeps the defaults, id -1 and the zero cell, so a face without a block
        // still has an owner object to return.
        if (block != nullptr) {
            id = block->id;
            cell = { block->gridX, block->gridY, block->gridZ };
        }
    }
    int32_t actionObjectId() const override { return id; }
    BlockCell actionCell() const override { return cell; }

private:
    int32_t id = -1;
    BlockCell cell {};
};

// A block face as the object of a record: its block and its index.
class FaceTarget final : public IActionObject {
public:
    explicit FaceTarget(const BlockFace& face)
        : owner(face.block)
        , index(face.index)
    {
    }
    // The pointer leads into this object and is valid only as long as the FaceTarget itself.
    const IActionObject* actionFaceBlock() const override { return &owner; }
    int32_t actionFaceIndex() const override { return index; }

private:
    BlockTarget owner;
    int32_t index;
};

// The cell x and z a character stands in.
std::array<std::int32_t, 2> characterCell(const ITerrainCharacter& unit)
{
    const std::array<float, 3> p = unit.getCharacterPosition();
    // Truncation turns a position into a cell: 2.7 cell sizes along x is cell 2.
    return { static_cast<std::int32_t>(p[0] / Block::cellSize), static_cast<std::int32_t>(p[2] / Block::cellSize) };
}

// The cell stays in floats so that it compares directly with rangeUnitCell. Truncation gives the
// same value for all positions within a cell, so a unit walking inside its cell does not count as
// moved.
std::array<float, 3> characterCellFloats(const ITerrainCharacter& unit)
{
    const std::array<float, 3> p = unit.getCharacterPosition();
    return { std::trunc(p[0] / Block::cellSize), std::trunc(p[1] / Block::cellSize), std::trunc(p[2] / Block::cellSize) };
}

} // namespace

TargetingWindow::TargetingWindow()
{
    className = "TargetingWindow";
    broadcastsOpenClose = false;
    setSize(screenUiWidth(), screenUiHeight());
    setChildColorAlpha(WindowChild::background, black, 0.0f, width, height);

    auto cancel = std::make_unique<LabelButton>();
    cancel->setHotKey(escKey, false, false, false);
    cancel->labelOffsetX = cancelLabelX;
    cancel->labelOffsetY = cancelLabelY;
    cancel->setChildText(LabelButton::labelId, "CANCEL", "tinyButtonText", 0.0f, -1);
    cancel->setChildColorAlpha(Button::backgroundId, black, cancelAlpha, cancelWidth, cancelHeight);
    cancel->setSize(cancelWidth, cancelHeight);
    cancel->addEventListener(ButtonEventType::click, Functor(static_cast<Window*>(this), &Window::onCloseButtonClicked));
    // The stock close button goes first, so that the cancel button can take over its child id.
    removeChildById(WindowChild::closeButton, true);
    // The plain pointer is taken before release(), which empties the unique_ptr. The prompt and
    // the touch area below follow the same pattern.
    cancelButton = cancel.get();
    addChildWithId(WindowChild::closeButton, cancel.release());

    auto prompt = std::make_unique<TextField>("smallText", textSize, textGridRows, textGridColumns);
    prompt->setWidth(width - promptSideMargin);
    prompt->setWordWrap(true);
    promptText = prompt.get();
    addChild(prompt.release());

    auto area = std::make_unique<Button>();
    area->setSize(width, height);
    area->addEventListener(ButtonEventType::click, Functor(this, &TargetingWindow::onTargetTouched));
    touchArea = area.get();
    // Index 0 puts the full-screen touch area behind the other children; in front it would cover
    // the cancel button.
    addChildAt(area.release(), 0);

    // Runs after the prompt and the cancel button exist, because layOutScreen uses both pointers
    // unchecked.
    layOutScreen(promptX, openMargin, openMargin, openMargin);
    GlobalEvents::addEventListener(GlobalEvent::layersUpdated, Functor(this, &TargetingWindow::checkReferenceMoved));
    GlobalEvents::addEventListener(GlobalEvent::screenResized, Functor(this, &TargetingWindow::onScreenResized));
}

TargetingWindow::~TargetingWindow()
{
    // The global events still hold functors to this window from the constructor; they must go
    // before the object does.
    GlobalEvents::removeListenersOf(this);
}

void TargetingWindow::beginTargeting(std::int32_t actionType, std::int32_t targetMode, std::int32_t targetTeam)
{
    clearReferences();
    // The window's own action is made once and reused, so every field that matters to a targeting
    // is written again below.
    if (!ownAction)
        ownAction = newKMGameAction(actionType);
    ownAction->actionType = actionType;
    ownAction->category = OWNER_NONE;
    ownAction->subjectId = gameState().localPlayerNumber;
    ownAction->subjectKind = OWN_SUBJECT_KIND;
    setTargetFields(*ownAction, static_cast<std::int16_t>(targetMode), static_cast<std::int16_t>(targetTeam));
    // `action` now points at the window's own record. onTargetTouched compares the two pointers to
    // let this case through without a unit or block reference.
    action = ownAction.get();
}

void TargetingWindow::setBlockAction(Block* newBlock, GameAction* newAction)
{
    // The old references go even when the new action is null or has a negative mode, so a refused
    // set-up cannot leave the previous block in place.
    clearReferences();
    if (newAction != nullptr && targetModeOf(*newAction) >= 0)
        GameObjectReferenceWindow::setBlockAction(newBlock, newAction);
}

void TargetingWindow::setUnitAction(ITerrainCharacter* newUnit, GameAction* newAction)
{
    clearReferences();
    if (newAction != nullptr && targetModeOf(*newAction) >= 0) {
        setUnit(newUnit);
        action = newAction;
    }
}

// Repeats the current action for its reference. The reference must fit the action's category: a
// unit action with only a block set does nothing. Actions without a target mode are queued
// directly, the others go back through the controls.
void TargetingWindow::retarget()
{
    if (action == nullptr)
        return;
    Block* block = getBlock();
    ITerrainCharacter* unit = getUnit();
    const bool byBlock = block != nullptr && action->category == OWNER_BLOCK;
    const bool byUnit = !byBlock && unit != nullptr && action->category == OWNER_UNIT;
    if (!byBlock && !byUnit)
        return;
    // A negative mode means there is nothing to pick, so the action is queued at once with default
    // parameters.
    if (targetModeOf(*action) < 0) {
        action->queue(QUEUE_FORCED, ActionParams {});
        return;
    }
    Controls* controls = Controls::current();
    if (controls == nullptr)
        return;
    // The local copy stays set even if the controls' call leads to onHide, which clears the
    // member.
    GameAction* same = action;
    if (byBlock)
        controls->targetBlockAction(block, same);
    else
        controls->targetUnitAction(unit, same);
}

bool TargetingWindow::isCellInBounds(std::int32_t x, std::int32_t z) const
{
    const Terrain* terrain = getTerrain();
    // The upper bounds are exclusive: a grid 32 wide accepts x from 0 to 31. Without a terrain no
    // cell is in bounds.
    return terrain != nullptr && x >= 0 && z >= 0 && x < terrain->gridWidth() && z < terrain->gridDepth();
}

// Each axis is compared on its own and height is ignored. With range 3 around (10, 10), the point
// (13, 13) is in range although it is about 4.2 away, and (13.5, 10) is not. Exactly on the edge
// still counts as in range.
bool TargetingWindow::isOutOfRange(float x, float z) const
{
    // False means "not refused": with the check off, no action or no reference, every distance
    // passes.
    if (!checkRange || action == nullptr)
        return false;
    std::array<float, 3> centre {};
    if (const Block* block = getBlock())
        centre = { block->centreX, block->centreY, block->centreZ };
    else if (const ITerrainCharacter* unit = getUnit())
        centre = unit->getCharacterPosition();
    else
        return false;
    return std::fabs(x - centre[0]) > action->range || std::fabs(z - centre[2]) > action->range;
}

void TargetingWindow::showRefusal(const std::string& text) const
{
    // Without a top layer the refusal is silent; the touch is still treated as refused by the
    // caller.
    if (TopLayer* top = CorvaneApplication::topLayer())
        top->showMessage(text, messageLevel, messageSeconds);
}

void TargetingWindow::onTargetTouched(Event* event)
{
    if (getTerrain() == nullptr || action == nullptr) {
        close(true);
        return;
    }
    // An action made for a unit or block is pointless once that reference is gone, so the window
    // closes. The window's own action never needs one.
    if (!hasReference() && action != ownAction.get()) {
        close(true);
        return;
    }
    float sx = 0.0f;
    float sy = 0.0f;
    // An event of another type leaves the touch at (0, 0).
    if (const auto* touch = dynamic_cast<const ButtonEvent*>(event)) {
        sx = touch->position[0];
        sy = touch->position[1];
    }
    const std::int32_t mode = targetModeOf(*action);
    // Units come before faces, so in the mixed modes a touch on a unit standing in front of a
    // block takes the unit. True from either step means the touch is used up and no marker
    // appears.
    if (tryUnitPick(mode, sx, sy))
        return;
    if (tryFacePick(mode, sx, sy))
        return;
    showTouchMarker(sx, sy);
}

bool TargetingWindow::tryUnitPick(std::int32_t mode, float sx, float sy)
{
    const bool picksUnits = mode == MODE_UNIT || mode == MODE_ENEMY || mode == MODE_ALLY || mode == MODE_UNIT_OR_BLOCK
        || mode == MODE_ENEMY_UNIT_OR_BLOCK;
    if (!picksUnits)
        return false;
    std::array<float, 3> hit {};
    constexpr std::int32_t anyTeam = 0;
    ITerrainCharacter* unit = getTerrain()->pickCharacter(hit, anyTeam, 0, sx, sy, pickDistance);
    if (unit == nullptr)
        return false;
    const std::array<std::int32_t, 2> cell = characterCell(*unit);
    // A unit standing off the grid uses up the touch without a message.
    if (!isCellInBounds(cell[0], cell[1]))
        return true;
    const std::array<float, 3> centre = unit->getCenterPosition();
    const std::int32_t team = unit->characterTeam();
    const std::int32_t wanted = targetTeamOf(*action);
    const bool enemyModes = mode == MODE_ENEMY || mode == MODE_ENEMY_UNIT_OR_BLOCK;
    // With wanted team 2, the enemy modes accept teams 1 and 3 but refuse 2 and the teamless 0.
    // The other modes accept only team 2, or every team when the wanted team is negative.
    const bool accepted = enemyModes ? team != 0 && team != wanted : wanted < 0 || wanted == team;
    // False rather than true lets tryFacePick still try the block under the touch in the mixed
    // modes.
    if (!accepted)
        return false;
    if (isOutOfRange(centre[0], centre[2])) {
        showRefusal("Out of range.");
        return true;
    }
    const ActionParams none {};
    // A block's action records the unit as a target object; a unit's action and the window's own
    // action record only the character id.
    if (getBlock() != nullptr) {
        const UnitTarget target(*unit);
        action->queueOnTarget(QUEUE_FORCED, OBJECT_KIND_UNIT, &target, none);
    } else {
        action->queueOnObjectId(QUEUE_FORCED, OBJECT_KIND_UNIT, unit->characterId(), none);
    }
    // Closing comes after queueing because onHide clears `action`.
    close(true);
    return true;
}

bool TargetingWindow::tryFacePick(std::int32_t mode, float sx, float sy)
{
    // A window that is closed or already closing takes no face, so one opening cannot queue a
    // second face action during its close.
    if (!isOpen() || isClosing())
        return false;
    const bool picksFaces = mode == MODE_BLOCK || mode == MODE_AREA || mode == MODE_MOVE || mode == MODE_UNIT_OR_BLOCK
        || mode == MODE_ENEMY_UNIT_OR_BLOCK;
    if (!picksFaces)
        return false;
    std::array<float, 3> hit {};
    BlockFace* face = getTerrain()->pickBlockFace(hit, false, sx, sy, pickDistance);
    if (face == nullptr || face->block == nullptr)
        return false;
    const Block& block = *face->block;
    if (!isCellInBounds(block.gridX, block.gridZ))
        return true;
    if (mode == MODE_MOVE) {
        // A covered face is ignored silently, while a face that is free but not attachable gets a
        // message.
        if (face->isCovered())
            return true;
        if (!face->isAttachable()) {
            showRefusal("You can't move a unit there.");
            return true;
        }
    }
    // A teamless block is no enemy either: with wanted team 2, blocks of teams 0 and 2 are refused
    // and one of team 1 passes.
    if (mode == MODE_ENEMY_UNIT_OR_BLOCK && (block.team == 0 || block.team == targetTeamOf(*action))) {
        showRefusal("You must target an enemy object.");
        return true;
    }
    // The range is measured to the face's anchor point, not to the block's centre, so two faces of
    // one block can give different answers.
    const std::array<float, 3> anchor = face->getAnchorPoint();
    if (isOutOfRange(anchor[0], anchor[2])) {
        showRefusal("Out of range.");
        return true;
    }
    const FaceTarget target(*face);
    action->queueOnTarget(QUEUE_FORCED, OBJECT_KIND_FACE, &target, ActionParams {});
    close(true);
    return true;
}

void TargetingWindow::showTouchMarker(float sx, float sy)
{
    auto marker = std::make_unique<Fill>(white, markerSize, markerSize, 1.0f, markerSize, markerSize);
    marker->alignPivot(pivotCentre, pivotCentre, pivotCentre);
    // The touch is in screen coordinates and the marker is a child of this window, so the window's
    // position is taken off: a touch at x 120 in a window at x 20 gives 100.
    marker->setPosition(sx - x, sy - y, marker->z);
    Fill* shown = marker.get();
    addChild(marker.release());
    Animation* fade = AnimatorObject::animateAlpha(defaultAnimator(), shown, easingMarker, &shown->alpha,
        AnimatorObject::START_CANCEL_NOW, markerFadeSeconds, 0.0f, 0.0f);
    // The marker removes itself after its fade; otherwise every missed touch would leave an
    // invisible child behind.
    if (fade != nullptr)
        fade->removeTargetOnFinish = true;
}

void TargetingWindow::showRangeArea()
{
    // The old outline goes before the early returns, so a call without terrain, action or
    // reference also serves to clear it.
    if (DisplayObject* old = rangeArea.get())
        old->destroy(false);
    rangeArea.reset();
    rangeBlockCell = { 0.0f, 0.0f, 0.0f };
    rangeUnitCell = { 0.0f, 0.0f, 0.0f };
    Terrain* terrain = getTerrain();
    if (terrain == nullptr || action == nullptr)
        return;
    const float range = action->range;
    DisplayObject* outline = nullptr;
    if (const Block* block = getBlock()) {
        // The outline is the same square that isOutOfRange tests: a centre at 10 with range 3
        // spans 7 to 13 on both axes.
        outline = terrain->showAreaOutline(
            block->centreX - range, block->centreZ - range, block->centreX + range, block->centreZ + range);
        // Remembers the cell the outline was drawn for; checkReferenceMoved compares against it.
        rangeBlockCell = { static_cast<float>(block->gridX), static_cast<float>(block->gridY),
            static_cast<float>(block->gridZ) };
    } else if (const ITerrainCharacter* unit = getUnit()) {
        const std::array<float, 3> p = unit->getCharacterPosition();
        outline = terrain->showAreaOutline(p[0] - range, p[2] - range, p[0] + range, p[2] + range);
        rangeUnitCell = characterCellFloats(*unit);
    } else {
        return;
    }
    if (outline == nullptr)
        return;
    rangeArea.set(outline);
    // The outline's own alpha is read before the fade starts from 0, since it is the value the
    // fade must end at.
    const float own = outline->alpha;
    AnimatorObject::animateAlphaFromTo(defaultAnimator(), outline, easingLinear, &outline->alpha,
        AnimatorObject::START_CANCEL_NOW, outlineFadeSeconds, 0.0f, own, 0.0f);
}

void TargetingWindow::checkReferenceMoved(Event* event)
{
    (void)event;
    if (!isOpen())
        return;
    closeIfReferenceLost();
    // closeIfReferenceLost may just have closed the window, so its state is tested again before an
    // outline is drawn.
    if (!isOpen() || isClosing())
        return;
    if (const Block* block = getBlock()) {
        // Only x and z decide: the outline's square does not depend on height, so a purely
        // vertical move needs no rebuild.
        if (rangeBlockCell[0] != static_cast<float>(block->gridX) || rangeBlockCell[2] != static_cast<float>(block->gridZ))
            showRangeArea();
    } else if (const ITerrainCharacter* unit = getUnit()) {
        const std::array<float, 3> cell = characterCellFloats(*unit);
        if (rangeUnitCell[0] != cell[0] || rangeUnitCell[2] != cell[2])
            showRangeArea();
    }
}

void TargetingWindow::onScreenResized(Event* event)
{
    (void)event;
    // The size must be set first, because the background and layOutScreen take their measures from
    // width and height.
    setSize(screenUiWidth(), screenUiHeight());
    setChildColorAlpha(WindowChild::background, black, 0.0f, width, height);
    layOutScreen(resizedPromptX, resizedTopMargin, resizedCancelMargin, resizedTopMargin);
}

void TargetingWindow::layOutScreen(float promptLeft, float promptTop, float cancelMargin, float cancelTop)
{
    promptText->setPosition(promptLeft, height - promptText->getTextHeight() - promptTop, promptText->z);
    // Margins count from the far edges: on a 480 wide window the 60 wide button with margin 5
    // stands at x 415.
    cancelButton->setPosition(
        width - cancelButton->width - cancelMargin, height - cancelButton->height - cancelTop, cancelButton->z);
}

// For example, mode 5 on device type 2 gives "Left click on a block to move to it:"; other device
// types start with "Tap".
std::string TargetingWindow::promptFor(std::int32_t mode, std::int32_t deviceType)
{
    if (mode < 0 || mode >= modeCount)
        return {};
    const std::string word = deviceType == deviceTypePointer ? "Left click" : "Tap";
    return word + modeTexts[mode];
}

void TargetingWindow::onShow()
{
    GameObjectReferenceWindow::onShow();
    if (action != nullptr) {
        const std::string prompt = promptFor(targetModeOf(*action), Device::deviceType());
        // A mode without a prompt leaves the text field as it was.
        if (!prompt.empty())
            promptText->setText(prompt);
        const Terrain* terrain = getTerrain();
        const float terrainWidth = terrain != nullptr ? static_cast<float>(terrain->gridWidth()) * Block::cellSize : 0.0f;
        // A range at least as long as the terrain is wide gets no outline here. Without a terrain
        // the width is 0, so a range of 0 or more draws nothing.
        if (action->range < terrainWidth)
            showRangeArea();
    }
    // Placed after setText because the position depends on the height of the text, which changes
    // when the prompt wraps.
    promptText->setPosition(promptX, height - promptText->getTextHeight() - openMargin, promptText->z);
}

void TargetingWindow::onHide()
{
    GameObjectReferenceWindow::onHide();
    // Only the pointer is dropped; the window's own action stays in ownAction for reuse.
    action = nullptr;
    // Switching the range check off lasts for one opening only.
    checkRange = true;
    if (DisplayObject* outline = rangeArea.get()) {
        // The outline fades and then removes itself. If no animation could be made, nothing would
        // ever remove it, so it is destroyed directly.
        Animation* fade = AnimatorObject::animateAlpha(defaultAnimator(), outline, easingLinear, &outline->alpha,
            AnimatorObject::START_CANCEL_NOW, outlineFadeSeconds, 0.0f, 0.0f);
        if (fade != nullptr)
            fade->removeTargetOnFinish = true;
        else
            outline->destroy(false);
    }
    // The pointer is let go at once, while the outline may still be fading, so a quick reopening
    // does not touch the old one.
    rangeArea.reset();
}

// Opens without a visible animation: the tween lasts 0 seconds, the alpha is set directly and the
// completion handler is called here instead of after a tween.
void TargetingWindow::playOpenAnimation()
{
    Animation* tween = AnimatorObject::animateAlpha(
        defaultAnimator(), this, easingLinear, &alpha, AnimatorObject::START_CANCEL_NOW, 0.0f, 1.0f, 0.0f);
    setAlpha(1.0f);
    (void)tween;
    onOpenAnimationDone(nullptr);
}

void TargetingWindow::playCloseAnimation()
{
    // Running animations stop first, so that no fade can write over the alpha set next.
    defaultAnimator().stopAnimationsOf(this, true);
    setAlpha(0.0f);
    onCloseAnimationDone(nullptr);
}
