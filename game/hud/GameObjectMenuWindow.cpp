/*
 * Shows a panel about one block, squad or unit: a description, a column of action buttons, and a
 * line with a dot leading to its place in the world. The setters store the reference and call
 * refresh, which fills the text, copies the subject's actions into offered_ and matches the
 * buttons to them by slot index. A click comes back as that index and either opens another window,
 * starts targeting, asks for a reload cost or queues the action for the match. While the window is
 * shown, a frame listener moves the line, renews the content at intervals and closes the window
 * when the reference is gone or too far away.
 */
#include "game/hud/GameObjectMenuWindow.h"

#include "engine/core/AnimatorObject.h"
#include "engine/core/Event.h"
#include "engine/core/FastMath.h"
#include "engine/core/FrameRate.h"
#include "engine/core/GlobalEventKind.h"
#include "engine/core/GlobalEvents.h"
#include "engine/core/Log.h"
#include "engine/core/StringUtils.h"
#include "engine/display/Camera.h"
#include "engine/display/Canvas.h"
#include "engine/display/Fill.h"
#include "engine/display/UIBounds.h"
#include "engine/platform/CorvaneApplication.h"
#include "engine/text/TextField.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/SolidButton.h"
#include "game/data/BuildableCatalogue.h"
#include "game/data/BuildableObject.h"
#include "game/data/GameCurrencyAmount.h"
#include "game/data/NPCUnitType.h"
#include "game/flow/CommanderList.h"
#include "game/flow/GameState.h"
#include "game/hud/BlockPaintingWindow.h"
#include "game/hud/BlockResourcesWindow.h"
#include "game/hud/Controls.h"
#include "game/hud/TopLayerRZ.h"
#include "game/multiplayer/ActionRecord.h"
#include "game/multiplayer/LockstepQueue.h"
#include "game/units/NPCUnit.h"
#include "game/units/PlayerCommander.h"
#include "game/units/Squad.h"
#include "game/units/TerrainCharacter.h"
#include "game/world/Barracks.h"
#include "game/world/Block.h"
#include "game/world/BlockStructure.h"
#include "game/world/Environment.h"
#include "game/world/FlareBlock.h"
#include "game/world/FoodBlock.h"
#include "game/world/ITerrainCharacter.h"
#include "game/world/StorageBlock.h"
#include "game/world/Terrain.h"
#include "game/world/TerrainResourceBlock.h"
#include "game/world/TurretBlock.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

constexpr const char* descriptionStyle = "tinyText";
constexpr std::int32_t styleSize = 10;
constexpr std::int32_t styleGridRows = 8;
constexpr std::int32_t styleGridColumns = 9;
constexpr float descriptionInset = 10.0f;
constexpr float descriptionTop = 6.0f;
constexpr float descriptionLineSpacing = 4.0f;
constexpr std::int32_t closeColour = 0x990000;
constexpr float closeSize = 50.0f;
constexpr std::int32_t panelColour = 0x333333;
constexpr float panelBorderWidth = 1.0f;
constexpr std::uint8_t panelBorderGrey = 0x99;
constexpr float panelSeedSize = 10.0f;
constexpr float columnSpacing = 5.0f;
constexpr float columnInset = 10.0f;
constexpr float panelPadX = 4.0f;
constexpr float panelPadY = 5.0f;
constexpr float panelExtraWidth = 8.0f;
constexpr float panelExtraHeight = 18.0f;
constexpr float connectorAlpha = 0.6f;
constexpr float connectorWidth = 1.5f;
constexpr std::int32_t dotColour = 0xDDDDDD;
constexpr float dotSize = 5.0f;
constexpr int centred = 6;
constexpr float keyHintX = -4.0f;
constexpr float keyHintY = 3.0f;
constexpr int linearEasing = 0;
constexpr int quadraticOut = 2;
constexpr float markerFadeSeconds = 0.1f;
constexpr float markerStartScale = 0.1f;
constexpr float markerGrowSeconds = 0.3f;
constexpr int paintingLevel = 1;
constexpr int reloadQuestionLevel = -1;
constexpr std::int32_t editorGameType = 3;
// The description compares gameType with this value and the editor one: the editor adds id and
// grid cell, the campaign adds the barracks level.
constexpr std::int32_t campaignGameType = 0;
constexpr std::int32_t unitSubjectKind = 10;
constexpr std::int32_t unitCategory = 1;
// Marks a reference without a place in the world. updateTracking compares the x part alone, and
// exactly, so the value has to be assigned and not computed.
constexpr float noPosition = -1.0f;

// A whole number of a float as text; values outside the 64-bit range and not-a-number (from a
// damaged save) read as 0.
std::string wholeText(double value)
{
    // The cast below is undefined for values a long long cannot hold. Its maximum is about
    // 9.22e18, so the limit of 9.0e18 leaves room for the rounding of large doubles.
    if (!std::isfinite(value) || std::fabs(value) > 9.0e18)
        return "0";
    return std::to_string(static_cast<long long>(value));
}

std::string ceilText(double value)
{
    return wholeText(std::ceil(value));
}

std::string truncText(double value)
{
    return wholeText(std::trunc(value));
}

// The hit points of a structure or block: current rounded up, maximum cut.
std::string hitPointsText(double current, double maximum)
{
    // Rounding the current value up keeps a barely living block from reading as 0: 0.2 of 50.7
    // becomes "1/50hp".
    return ceilText(current) + "/" + truncText(maximum) + "hp";
}

Camera* worldCamera()
{
    Environment* environment = Environment::current();
    // During a change of level there may be no environment, or one already being torn down.
    // Callers take null to mean that no distance can be measured and skip their range test.
    if (environment == nullptr || environment->isDestroyed())
        return nullptr;
    return environment->getCamera();
}

float distanceFromEye(Camera& camera, const std::array<float, 3>& point)
{
    const Vector3 eye = camera.getPosition();
    return distance3D(eye.x, eye.y, eye.z, point[0], point[1], point[2]);
}

// The amount a block holds, when it holds one.
const GameCurrencyAmount* heldAmount(const Block& shown)
{
    // A storage block answers with its own stored amount, even when that is null. For other blocks
    // the contents are tried, and the cast gives null both for no contents and for contents of
    // another type.
    if (const auto* storage = dynamic_cast<const StorageBlock*>(&shown))
        return storage->getStored();
    return dynamic_cast<const GameCurrencyAmount*>(shown.getContents());
}

} // namespace

GameObjectMenuWindow::GameObjectMenuWindow()
{
    className = "GameObjectMenuWindow";
    desktopScaling = true;
    showsPointer = false;
    placesCloseButton = false;

    setChildTexture(WindowChild::background, backgroundImage);
    // The size has to be known before the children are placed, since the close button, the text
    // width and the later layout are all computed from width and height.
    if (const Sprite* background = getBackground(); background != nullptr)
        setSize(background->width, background->height);
    setChildColorAlpha(WindowChild::closeButton, closeColour, 0.0f, closeSize, closeSize);
    if (DisplayObject* close = getChildById(WindowChild::closeButton); close != nullptr)
        close->setPosition(width - close->width, height - close->height, 0.0f);

    // Each child is handed over with release(), so the child list owns it from then on and the
    // member is just a typed way to reach it.
    auto text = std::make_unique<TextField>(descriptionStyle, styleSize, styleGridRows, styleGridColumns);
    text->setWidth(width - 2.0f * descriptionInset);
    text->setWordWrap(true);
    text->setLineSpacing(descriptionLineSpacing);
    description = static_cast<TextField*>(addChild(text.release()));

    auto panel = std::make_unique<Fill>(panelColour, panelSeedSize, panelSeedSize, panelAlpha, 0.0f, 0.0f);
    panel->setBorderEnabled(true);
    panel->borderWidth = panelBorderWidth;
    panel->borderColor = { panelBorderGrey, panelBorderGrey, panelBorderGrey };
    // Inserted at index 0, then pushed up when the connector takes index 0 and the dot index 1.
    // The final order is connector, dot, panel, followed by the other children.
    buttonPanel = static_cast<Fill*>(addChildAt(panel.release(), 0));

    auto column = std::make_unique<Layout>(LayoutCode::vertical, 0.0f, columnSpacing);
    column->direction = LayoutCode::mirrored;
    column->skipTransparent = true;
    buttonColumn = static_cast<Layout*>(addChild(column.release()));

    auto line = std::make_unique<Canvas>();
    line->setAlpha(connectorAlpha);
    line->setLineWidth(connectorWidth);
    connector = static_cast<Canvas*>(addChildAt(line.release(), 0));

    auto dot = std::make_unique<Fill>(dotColour, dotSize, dotSize, 1.0f, 0.0f, 0.0f);
    dot->alignPivot(centred, centred, -1);
    connectorDot = static_cast<Fill*>(addChildAt(dot.release(), 1));
    // Needs both the connector and the dot, so it comes after their creation. The window starts
    // without a line until updateTracking finds a point to draw to.
    hideTracking();
    GlobalEvents::addEventListener(GlobalEvent::screenResized, Functor(this, &GameObjectMenuWindow::updatePlacement));
}

GameObjectMenuWindow::~GameObjectMenuWindow()
{
    // The functor is built from the same object and method as in the constructor, which is how the
    // listener is found again. Left registered, it would call into a destroyed window at the next
    // resize.
    GlobalEvents::removeEventListener(
        GlobalEvent::screenResized, Functor(this, &GameObjectMenuWindow::updatePlacement));
    stopFrames();
}

// ---- the reference ------------------------------------------------------------------------------

void GameObjectMenuWindow::setBlock(Block* newBlock)
{
    // The old range display goes first, so that none of the early returns below can leave the
    // marker of the previous block in the world.
    setMarker(nullptr);
    if (newBlock != nullptr) {
        Camera* camera = worldCamera();
        // A block out of range clears the reference instead of keeping the earlier one. Without a
        // camera the test is skipped and the block accepted.
        if (camera != nullptr && distanceFromEye(*camera, getBlockPosition(*newBlock)) > maxDistance) {
            GameObjectReferenceWindow::setBlock(nullptr);
            return;
        }
    }
    GameObjectReferenceWindow::setBlock(newBlock);
    // Read back from the base class instead of using the parameter, because what is held after the
    // call is what the rest has to describe.
    Block* held = getBlock();
    if (held == nullptr)
        return;
    refresh(true);
    DisplayObject* display = held->createRangeDisplay();
    setMarker(display);
    // setMarker destroys the display when there is no terrain, so the pointer is compared with the
    // kept marker before it is used. Turret ranges grow from a tenth of their size to full size in
    // 0.3 seconds; other displays just fade in.
    if (display != nullptr && getMarker() == display && held->kind == BlockKind::turret) {
        display->setScale(markerStartScale, markerStartScale, markerStartScale);
        AnimatorObject::animateScaleX(defaultAnimator(), display, quadraticOut, &display->scaleX,
            AnimatorObject::START_CANCEL_NOW, markerGrowSeconds, 1.0f, 0.0f);
        AnimatorObject::animateScaleY(defaultAnimator(), display, quadraticOut, &display->scaleY,
            AnimatorObject::START_CANCEL_NOW, markerGrowSeconds, 1.0f, 0.0f);
        AnimatorObject::animateScaleZ(defaultAnimator(), display, quadraticOut, &display->scaleZ,
            AnimatorObject::START_CANCEL_NOW, markerGrowSeconds, 1.0f, 0.0f);
    }
}

void GameObjectMenuWindow::setUnit(ITerrainCharacter* newUnit)
{
    GameObjectReferenceWindow::setUnit(newUnit);
    setMarker(nullptr);
    if (newUnit != nullptr) {
        Camera* camera = worldCamera();
        if (camera != nullptr && distanceFromEye(*camera, getUnitPosition(*newUnit)) > maxDistance) {
            // Calls itself once with null: that pass clears the base reference and the marker, and
            // skips the distance test, so the recursion ends there.
            setUnit(nullptr);
            return;
        }
    }
    if (getUnit() != nullptr)
        refresh(true);
}

void GameObjectMenuWindow::setReferenceObject(ReferenceObject* object)
{
    // No distance is tested here. If the object is too far away, updateTracking closes the window
    // on a later frame.
    setMarker(nullptr);
    GameObjectReferenceWindow::setReferenceObject(object);
    if (getReferenceObject() != nullptr)
        refresh(true);
}

bool GameObjectMenuWindow::isBarracks() const
{
    const Block* held = getBlock();
    return held != nullptr && held->structure != nullptr && held->structure->kind == StructureKind::barracks;
}

void GameObjectMenuWindow::setMarker(DisplayObject* object)
{
    // Passing the object already shown does not fade it; it is taken out of its parent and added
    // again below.
    if (DisplayObject* shown = marker.get(); shown != nullptr && shown != object) {
        Animation* fade = AnimatorObject::animateAlpha(defaultAnimator(), shown, linearEasing, &shown->alpha,
            AnimatorObject::START_CANCEL_NOW, markerFadeSeconds, 0.0f, 0.0f);
        // The faded marker stays in the world until the animation ends and then removes it. If no
        // animation could be started, nothing would ever do that, so it is destroyed at once.
        if (fade != nullptr)
            fade->removeTargetOnFinish = true;
        else
            shown->destroy(true);
    }
    // Forgets the old marker while it may still be fading, so tracking no longer moves it and a
    // new one can take its place during the fade.
    marker.reset();
    if (object == nullptr)
        return;
    Terrain* world = getTerrain();
    if (world == nullptr) {
        // A display the world cannot show is not kept (the caller handed it over).
        if (object->getParent() != nullptr)
            object->getParent()->destroyChild(object);
        else
            object->destroy(true);
        return;
    }
    if (object->getParent() != nullptr)
        object->removeFromParent();
    // The marker becomes a child of the terrain and not of this window, so its position is in
    // world coordinates and hiding the window does not remove it; onHide does that through
    // setMarker(nullptr).
    world->addChild(object);
    marker.set(object);
    AnimatorObject::animateAlphaFromTo(defaultAnimator(), object, linearEasing, &object->alpha,
        AnimatorObject::START_CANCEL_NOW, markerFadeSeconds, 0.0f, 1.0f, 0.0f);
}

// ---- content ------------------------------------------------------------------------------------

std::string GameObjectMenuWindow::blockDescription(const Block& shown) const
{
    // Built in a fixed order: editor data, name, hit points, then one line that depends on the
    // kind of block. Barracks report the hit points of the whole structure, other blocks their own
    // unless the structure shares them.
    std::string text;
    if (gameState().gameType == editorGameType) {
        text += "Id: " + intToString(shown.id) + " - x: " + intToString(shown.gridX) + " z: " + intToString(shown.gridZ)
            + " ";
    }
    const BlockStructure* structure = shown.structure;
    if (structure != nullptr && structure->kind == StructureKind::barracks) {
        text += "Barracks";
        if (gameState().gameType == campaignGameType) {
            if (const auto* barracks = dynamic_cast<const Barracks*>(structure))
                text += " - Level " + intToString(barracks->level);
        }
        text += "\n" + hitPointsText(structure->hp, structure->maxHp);
    } else {
        const BuildableObject* entry = getBuildableObject(shown.typeCode);
        text += entry != nullptr ? entry->name : std::string("Unknown Block");
        if (structure != nullptr && structure->sharedHitPoints != 0)
            text += "\n" + truncText(structure->hp) + "/" + truncText(structure->maxHp) + "hp (merged)";
        else
            text += "\n" + hitPointsText(shown.hp, shown.maxHp);
    }

    if (shown.kind == BlockKind::turret) {
        if (const auto* turret = dynamic_cast<const TurretBlock*>(&shown); turret != nullptr) {
            const std::int32_t shots = turret->getAmmo();
            // A negative count adds no line, while 0 is still reported as nothing remaining.
            if (shots >= 0)
                text += "\n" + pluralize("attack", shots, true, true) + " remaining";
        }
    } else if (shown.typeCode == flareTypeCode) {
        const auto* flare = dynamic_cast<const FlareBlock*>(&shown);
        const std::int32_t left = flare != nullptr ? flare->flaresLeft : 0;
        text += "\n" + pluralize("flare", left, true, true) + " remaining";
    } else if (shown.kind == BlockKind::food) {
        if (const auto* food = dynamic_cast<const FoodBlock*>(&shown); food != nullptr) {
            // Growth is a fraction: at 0.25 with a nourishment of 40 the two numbers handed to the
            // formatter are 25 percent and 10 hit points.
            const double growth = food->getGrowth();
            text += "\n" + formatNumberGrouped(0, growth * 100.0) + "% (+"
                + formatNumberGrouped(0, growth * static_cast<double>(food->nourishment)) + " hp)";
        }
    } else if (shown.typeCode == resourceTypeCode) {
        if (const auto* resource = dynamic_cast<const TerrainResourceBlock*>(&shown); resource != nullptr)
            text += "\n" + formatNumberGrouped(0, resource->getAmount()) + " resources left";
    } else if (shown.kind == BlockKind::storage) {
        if (const GameCurrencyAmount* stored = heldAmount(shown); stored != nullptr)
            text += "\n" + stored->toText(", ", true, true, false, -1);
    }
    return text;
}

std::string GameObjectMenuWindow::squadDescription(const Squad& shown) const
{
    const GameStateModule& state = gameState();
    // The order matters: the player's own squad also belongs to the local team, so asking for the
    // team first would call it an ally.
    const char* owner = shown.playerNumber == state.localPlayerNumber ? "Your "
        : shown.team == state.localTeam                             ? "Ally"
                                                                    : "Enemy";
    // Each addition is cut to a whole number, as the totals are kept as integers.
    std::int64_t hitPoints = 0;
    std::int64_t maximum = 0;
    std::int32_t count = 0;
    for (const TerrainCharacter* member : shown.getMembers()) {
        if (member == nullptr)
            continue;
        ++count;
        // Two members with 10.6 hit points give 20, not 21: 0 + 10.6 is cut to 10, then 10 + 10.6
        // to 20. A member whose value is not finite leaves the total as it was but still counts as
        // a unit.
        const double sum = static_cast<double>(hitPoints) + member->hp;
        const double most = static_cast<double>(maximum) + member->maxHp;
        hitPoints = std::isfinite(sum) ? static_cast<std::int64_t>(std::clamp(sum, -9.0e18, 9.0e18)) : hitPoints;
        maximum = std::isfinite(most) ? static_cast<std::int64_t>(std::clamp(most, -9.0e18, 9.0e18)) : maximum;
    }
    char text[256];
    std::snprintf(text, sizeof text, "%s Squad\n%d units\n%lld / %lld hp", owner, static_cast<int>(count),
        static_cast<long long>(hitPoints), static_cast<long long>(maximum));
    return text;
}

void GameObjectMenuWindow::refresh(bool rebuild)
{
    // With rebuild the buttons are made anew, as needed for a new reference. Without it the
    // existing ones are just updated, so periodic refreshes do not replace a button under the
    // pointer.
    if (rebuild)
        buttonColumn->destroyAllChildren();
    if (const Block* held = getBlock(); held != nullptr) {
        description->assignText(blockDescription(*held));
        // The actions come before the buttons, which take their labels and types from offered_.
        // arrange() follows, because layOutContent reads the resulting size of the column.
        updateBlockActions(*held);
        updateBlockButtons(*held, rebuild);
        buttonColumn->arrange();
    } else if (const auto* squad = dynamic_cast<const Squad*>(getReferenceObject()); squad != nullptr) {
        description->assignText(squadDescription(*squad));
    } else if (ITerrainCharacter* unit = getUnit(); unit != nullptr) {
        const NPCUnitType* type = getNPCUnitType(unit->unitTypeId());
        description->assignText(type != nullptr ? type->name : std::string("???"));
        // Invulnerable units get no hit point line. The format rounds to the nearest whole number,
        // where the block text rounds the current value up.
        if (const TerrainCharacter* character = TerrainCharacter::of(unit);
            character != nullptr && character->invulnerable < 1)
            description->appendTextFormat(
                "\n%.0f/%.0fhp", static_cast<double>(character->hp), static_cast<double>(character->maxHp));
        updateUnitActions(*unit);
        updateUnitButtons(*unit, rebuild);
        buttonColumn->arrange();
    } else {
        description->assignText("");
    }
    layOutContent();
}

// Grows the list up to the index and creates the action on first use. Entries are overwritten and
// not freed on later refreshes, so an action pointer given out keeps naming the same object while
// its contents follow the current reference.
GameObjectMenuWindow::Offered& GameObjectMenuWindow::offeredAt(std::size_t index)
{
    while (offered_.size() <= index)
        offered_.push_back(Offered {});
    Offered& entry = offered_[index];
    if (entry.action == nullptr)
        entry.action = newKMGameAction(0);
    return entry;
}

void GameObjectMenuWindow::updateBlockActions(const Block& shown)
{
    // Entries outlive the reference they were filled for. Clearing the marks first keeps actions
    // of the previous block or unit from being offered for this one.
    for (Offered& entry : offered_)
        entry.present = false;
    const auto& slots = shown.getActions();
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const BlockAction* slot = slots[i].get();
        // An empty slot leaves a gap instead of moving the later ones up: with slots 0 and 2
        // filled, the buttons carry the ids 0 and 2. The index therefore still names the block's
        // own slot when a click comes back.
        if (slot == nullptr)
            continue;
        Offered& entry = offeredAt(i);
        entry.present = true;
        entry.subject.id = shown.id;
        entry.subject.cell = { shown.gridX, shown.gridY, shown.gridZ };
        KMGameAction& made = *entry.action;
        made.actionType = slot->type;
        made.name = slot->name.empty() ? std::string(KMGameAction::nameOfType(slot->type)) : slot->name;
        // The action points at the subject stored beside it in the same entry, so id and cell are
        // written there before the action is used.
        made.subject = &entry.subject;
        made.subjectId = shown.id;
        made.subjectKind = BlockAction::blockSubjectKind;
        made.category = GameAction::CATEGORY_BLOCK;
        made.spare = slot->spare;
    }
}

void GameObjectMenuWindow::updateUnitActions(ITerrainCharacter& shown)
{
    for (Offered& entry : offered_)
        entry.present = false;
    TerrainCharacter* character = TerrainCharacter::of(&shown);
    // All entries have been marked absent by now, so a unit that is not a TerrainCharacter simply
    // offers no actions.
    if (character == nullptr)
        return;
    for (std::size_t i = 0; i < character->actions.size(); ++i) {
        const CharacterAction& listed = character->actions[i];
        Offered& entry = offeredAt(i);
        entry.present = true;
        entry.subject.id = shown.characterId();
        entry.subject.cell = {};
        KMGameAction& made = *entry.action;
        made.actionType = listed.type;
        made.name = listed.name.empty() ? std::string(KMGameAction::nameOfType(listed.type)) : listed.name;
        made.subject = &entry.subject;
        made.subjectId = shown.characterId();
        made.subjectKind = unitSubjectKind;
        made.category = unitCategory;
        // The target mode decides what a click does: performUnitAction starts targeting for 0 and
        // above and queues the action directly for negative values.
        setTargetFields(made, static_cast<std::int16_t>(listed.targetMode), static_cast<std::int16_t>(listed.targetTeam));
        if (listed.range > 0.0f)
            made.range = listed.range;
    }
}

GameAction* GameObjectMenuWindow::slotAction(std::size_t index) const
{
    // Covers both an index beyond the list and an entry left over from an earlier reference, so
    // callers have just null to check.
    if (index >= offered_.size() || !offered_[index].present)
        return nullptr;
    return offered_[index].action.get();
}

// Searches by buttonId and not by child position, since slots without an action have no button and
// the two numbers drift apart.
DisplayObject* GameObjectMenuWindow::buttonFor(std::int32_t index) const
{
    for (int i = 0; i < buttonColumn->getNumChildren(); ++i) {
        DisplayObject* child = buttonColumn->getChildAt(i);
        if (const auto* button = dynamic_cast<const Button*>(child); button != nullptr && button->buttonId == index)
            return child;
    }
    return nullptr;
}

void GameObjectMenuWindow::addButton(std::int32_t index, const std::string& label)
{
    auto button = std::make_unique<SolidButton>(utf8ToUpper(label), buttonColour, buttonWidth, buttonHeight, buttonAlpha);
    // The key follows the slot index, so a gap in the slots leaves a gap in the keys too. The same
    // index is kept as buttonId, from which onActionButton finds the action.
    button->setHotKey(firstSlotKey + index, true, false, false);
    button->buttonId = index;
    button->keyHintOffsetX = keyHintX;
    button->keyHintOffsetY = keyHintY;
    button->addEventListener(ButtonEventType::click, Functor(this, &GameObjectMenuWindow::onActionButton));
    buttonColumn->addChild(button.release());
}

// Decides from the current state of the block whether an action makes sense now. Types without a
// rule here are shown.
bool GameObjectMenuWindow::isButtonShown(const Block& shown, std::int32_t type) const
{
    const BlockStructure* structure = shown.structure;
    const auto* turret = shown.kind == BlockKind::turret ? dynamic_cast<const TurretBlock*>(&shown) : nullptr;
    const auto* flare = shown.typeCode == flareTypeCode ? dynamic_cast<const FlareBlock*>(&shown) : nullptr;
    if (type == repairAction) {
        // A block in a structure can be repaired from here just when the structure shares its hit
        // points. At 40 of 100 the button shows; at 0 or at 100 it does not.
        if (structure != nullptr)
            return structure->sharedHitPoints != 0 && structure->hp > 0.0f && structure->hp < structure->maxHp;
        return shown.hp > 0.0f && shown.hp < shown.maxHp;
    }
    // Reload and target exclude each other: an empty turret offers the reload, a loaded one the
    // choice of a target.
    if (turret != nullptr && type == reloadAction)
        return turret->isOutOfAmmo();
    if (turret != nullptr && type == targetAction)
        return !turret->isOutOfAmmo();
    if (shown.typeCode == flareTypeCode && (type == reloadAction || type == useSpecialAction)) {
        // A flare block counts as empty if it has a capacity and no flares left. With a capacity
        // of 0, or if the cast fails, it is not empty, so reload is hidden and use is shown.
        const bool empty = flare != nullptr && flare->capacity > 0 && flare->flaresLeft < 1;
        return type == reloadAction ? empty : !empty;
    }
    if (shown.typeCode != flareTypeCode && (type == getAction || type == putAction)) {
        if (const GameCurrencyAmount* held = heldAmount(shown); held != nullptr) {
            if (type == getAction)
                return held->getTotal() > 0;
            // A negative capacity means no limit. With a capacity of 50, putting is offered at a
            // total of 49 and hidden at 50.
            return held->capacity < 0 || held->getTotal() < held->capacity;
        }
    }
    return true;
}

void GameObjectMenuWindow::updateBlockButtons(const Block& shown, bool rebuild)
{
    // Blocks of other players are described but get no buttons. The panel behind the column is
    // then made transparent by layOutContent.
    if (shown.player != gameState().localPlayerNumber)
        return;
    const auto& slots = shown.getActions();
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const GameAction* offered = slotAction(i);
        if (offered == nullptr)
            continue;
        const auto index = static_cast<std::int32_t>(i);
        if (rebuild)
            addButton(index, offered->name);
        DisplayObject* button = buttonFor(index);
        // Without rebuild, an action that appeared since the last rebuild has no button yet and is
        // passed over.
        if (button == nullptr)
            continue;
        // Visibility is set again on each refresh, as a button hidden earlier may apply now, for
        // instance reload after the last shot.
        button->setVisible(true);
        if (!isButtonShown(shown, offered->actionType)) {
            button->setVisible(false);
            button->setAlpha(hiddenButtonAlpha);
        }
    }
}

// Hides the action buttons, not the window: for units of other teams and for the local player's
// own hero.
bool GameObjectMenuWindow::isUnitHidden(const ITerrainCharacter& shown) const
{
    if (shown.characterTeam() != gameState().localTeam)
        return true;
    const PlayerCommander* local = getLocalCommander();
    const TerrainCharacter* hero = local != nullptr ? local->getHero() : nullptr;
    // The hero is converted to the interface type first, so that both sides point at the same base
    // part of the object; under multiple inheritance the addresses could differ otherwise.
    return hero != nullptr && static_cast<const ITerrainCharacter*>(hero) == &shown;
}

void GameObjectMenuWindow::updateUnitButtons(ITerrainCharacter& shown, bool rebuild)
{
    if (isUnitHidden(shown))
        return;
    for (std::size_t i = 0; i < offered_.size(); ++i) {
        const GameAction* offered = slotAction(i);
        if (offered == nullptr)
            continue;
        const auto index = static_cast<std::int32_t>(i);
        if (rebuild)
            addButton(index, offered->name);
        if (DisplayObject* button = buttonFor(index); button != nullptr)
            button->setVisible(true);
    }
}

// ---- placement and tracking ---------------------------------------------------------------------

void GameObjectMenuWindow::layOutContent()
{
    // The column lies outside the window's own box, at negative y, and its right side is aligned
    // with the window's. Both positions depend on sizes that change with the buttons and the
    // number of text lines, so this runs after each refresh.
    buttonColumn->setPosition(width - buttonColumn->width - columnInset, -edgeGap - buttonColumn->height, 0.0f);
    description->setPosition(descriptionInset, height - description->getTextHeight() - descriptionTop, 0.0f);
    // A column of 100 by 80 gets a panel of 108 by 98, shifted by 4 and 5. That leaves a margin of
    // 4 on both sides, 5 at the column's start and 13 at its end.
    buttonPanel->setWidth(buttonColumn->width + panelExtraWidth);
    buttonPanel->setHeight(buttonColumn->height + panelExtraHeight);
    buttonPanel->setPosition(buttonColumn->x - panelPadX, buttonColumn->y - panelPadY, 0.0f);
    buttonPanel->setAlpha(buttonColumn->hasChildren() ? panelAlpha : 0.0f);
}

void GameObjectMenuWindow::updatePlacement(Event* event)
{
    Window::updatePlacement(event);
    const corvane::UIBounds& bounds = corvane::uiBounds();
    // The window's width and height are unscaled, so the scale is applied here: with bounds 1000
    // wide, a width of 200 and a scale of 1.5, x is 700 less the edge gap.
    setPosition(bounds.getWidth() - width * scaleX - edgeGap, bounds.getHeight() - height * scaleY - edgeGap, 0.0f);
    layOutContent();
    updateTracking();
}

void GameObjectMenuWindow::hideTracking()
{
    connector->clear();
    connectorDot->setAlpha(0.0f);
}

// Ends early, with the line removed, when the reference has no position, lies behind the camera or
// falls off the screen. Without a camera the line is left as it is.
void GameObjectMenuWindow::updateTracking()
{
    Camera* camera = worldCamera();
    if (camera == nullptr)
        return;
    const std::array<float, 3> point = getReferencePosition();
    if (point[0] == noPosition) {
        hideTracking();
        return;
    }
    if (distanceFromEye(*camera, point) > maxDistance) {
        // The check for a running close keeps this from starting another one on each frame while
        // the reference stays out of range.
        if (isOpen() && !isClosing())
            close(true);
        return;
    }
    const Vector3 eye = camera->getPosition();
    const Vector3 view = camera->getViewDirection();
    // The projection of the offset on the view direction. With the eye at the origin looking along
    // (0, 0, 1), a point at (3, 0, -5) gives -5 and is behind the viewer, where a projected screen
    // position would be meaningless.
    const float ahead = view.x * (point[0] - eye.x) + view.y * (point[1] - eye.y) + view.z * (point[2] - eye.z);
    if (ahead < 0.0f) {
        hideTracking();
        return;
    }
    const std::array<float, 2> screen = camera->worldToScreen(point[0], point[1], point[2], false);
    const corvane::UIBounds& bounds = corvane::uiBounds();
    if (screen[0] < 0.0f || screen[0] > bounds.getScreenWidth() || screen[1] < 0.0f
        || screen[1] > bounds.getScreenHeight()) {
        hideTracking();
        return;
    }
    // The projected point is in screen coordinates, but the connector and dot are children of this
    // window, so it is converted to the window's own space, which also takes its scale into
    // account.
    const std::array<float, 2> local = globalToLocal(false, screen[0], screen[1]);
    connector->clear();
    connector->moveTo(width * 0.5f, height * 0.5f, 0.0f);
    connector->lineTo(local[0], local[1], 0.0f);
    connectorDot->setAlpha(1.0f);
    connectorDot->setPosition(local[0], local[1], 0.0f);
    if (DisplayObject* shown = marker.get(); shown != nullptr) {
        // A unit's marker follows it as it moves, and a turret's is kept on the block's centre.
        // Markers of other blocks stay where they were created.
        if (getUnit() != nullptr) {
            shown->setPosition(point[0], point[1], point[2]);
        } else if (const Block* held = getBlock(); held != nullptr && held->kind == BlockKind::turret) {
            shown->setPosition(held->centreX, held->centreY, held->centreZ);
        }
    }
}

// ---- actions ------------------------------------------------------------------------------------

void GameObjectMenuWindow::onActionButton(Event* event)
{
    const auto* pressed = event != nullptr ? static_cast<const Button*>(event->data) : nullptr;
    if (pressed == nullptr)
        return;
    const std::int32_t index = pressed->buttonId;
    if (Block* held = getBlock(); held != nullptr) {
        // Stored before the action runs, because a reload may first ask for its cost and the
        // answer, arriving later, finds the action again through this index.
        selectedIndex = index;
        GameAction* chosen = index >= 0 && index < Block::actionSlots ? slotAction(static_cast<std::size_t>(index))
                                                                      : nullptr;
        if (chosen != nullptr)
            performBlockAction(chosen, held);
        else if (isOpen())
            close(true);
        return;
    }
    if (ITerrainCharacter* unit = getUnit(); unit != nullptr) {
        selectedIndex = index;
        const TerrainCharacter* character = TerrainCharacter::of(unit);
        const std::size_t listed = character != nullptr ? character->actions.size() : 0;
        if (index < 0 || static_cast<std::size_t>(index) >= listed)
            return;
        if (GameAction* chosen = slotAction(static_cast<std::size_t>(index)); chosen != nullptr)
            performUnitAction(chosen, unit);
        else if (isOpen())
            close(true);
    }
}

void GameObjectMenuWindow::onCostConfirmed(Event* event)
{
    (void)event;
    // finishAction and onHide reset the index to -1, so an answer that arrives after the window
    // was hidden does nothing.
    if (selectedIndex < 0)
        return;
    // Set before the action is performed again, otherwise performBlockAction would ask the same
    // question once more.
    costConfirmed = true;
    if (Block* held = getBlock(); held != nullptr) {
        if (selectedIndex < Block::actionSlots)
            action = slotAction(static_cast<std::size_t>(selectedIndex));
    } else if (ITerrainCharacter* unit = getUnit(); unit != nullptr) {
        const TerrainCharacter* character = TerrainCharacter::of(unit);
        if (character == nullptr || static_cast<std::size_t>(selectedIndex) >= character->actions.size())
            return;
        action = slotAction(static_cast<std::size_t>(selectedIndex));
    } else {
        return;
    }
    if (action == nullptr) {
        if (isOpen())
            close(true);
        return;
    }
    // The reference is read again, as a refresh or a new selection may have come between the
    // question and the answer.
    if (Block* held = getBlock(); held != nullptr)
        performBlockAction(action, held);
    else if (ITerrainCharacter* unit = getUnit(); unit != nullptr)
        performUnitAction(action, unit);
}

// The common end of an action: the window either stays open with renewed content or closes. The
// index and the cost answer are cleared in both cases, so a confirmation is good for one action.
void GameObjectMenuWindow::finishAction(bool refreshInstead)
{
    if (isOpen() && !isClosing()) {
        if (refreshInstead)
            refresh(false);
        else
            close(true);
    }
    selectedIndex = -1;
    costConfirmed = false;
}

// Returns true just when a question was put on screen, and the caller then waits for
// onCostConfirmed. On false the caller ends the action.
bool GameObjectMenuWindow::askReloadCost(Block& onBlock, const GameAction& chosen)
{
    (void)chosen;
    const GameCurrencyAmount* cost = nullptr;
    bool needed = false;
    std::string question = "Reload this block with another ";
    if (auto* turret = dynamic_cast<TurretBlock*>(&onBlock); turret != nullptr && onBlock.kind == BlockKind::turret) {
        cost = turret->getRefillCost();
        needed = turret->isOutOfAmmo();
        question += pluralize("attack", turret->ammoCapacity, true, true) + "?";
    } else if (auto* flare = dynamic_cast<FlareBlock*>(&onBlock); flare != nullptr) {
        cost = &flare->getReloadCost();
        needed = flare->needsReload();
        question += pluralize("flare", flare->capacity, true, true) + "?";
    }
    if (cost == nullptr || cost->getTotal() < 1 || !needed)
        return false;
    auto* top = dynamic_cast<TopLayerRZ*>(CorvaneApplication::topLayer());
    if (top == nullptr) {
        logMessage("GameObjectMenuWindow::askReloadCost - no game top layer to ask the reload cost");
        return false;
    }
    return top->showCostConfirm(question, *cost, Functor(this, &GameObjectMenuWindow::onCostConfirmed),
               reloadQuestionLevel)
        != nullptr;
}

// The branches go from special to general: painting and storage transfers open their own windows,
// reloads ask first, actions with a target go to the controls, and the rest is queued at once.
void GameObjectMenuWindow::performBlockAction(GameAction* chosen, Block* onBlock)
{
    if (chosen == nullptr || onBlock == nullptr)
        return;
    const std::int32_t type = chosen->actionType;
    Controls* controls = Controls::current();
    if (type == paintAction) {
        if (controls != nullptr && controls->blockPaintingWindow != nullptr) {
            controls->blockPaintingWindow->setBlockAction(onBlock, chosen);
            controls->showWindow(controls->blockPaintingWindow, paintingLevel, true);
        }
        finishAction(false);
        return;
    }
    // Limited to storage blocks. For other blocks that hold an amount, these two actions go on to
    // the targeting or queueing below.
    if ((type == getAction || type == putAction) && onBlock->kind == BlockKind::storage) {
        if (controls != nullptr && controls->blockResourcesWindow != nullptr) {
            controls->blockResourcesWindow->setBlockAction(onBlock, chosen);
            controls->showWindow(controls->blockResourcesWindow, paintingLevel, true);
        }
        finishAction(false);
        return;
    }
    const bool reload = type == reloadAction
        && (onBlock->kind == BlockKind::turret || onBlock->typeCode == flareTypeCode);
    if (reload && !costConfirmed) {
        // The question keeps selectedIndex for its answer; a reload that is free, has no
        // cost or is not needed closes the window without a record.
        if (!askReloadCost(*onBlock, *chosen))
            finishAction(false);
        return;
    }
    // Zero is a valid mode, so just negative values mean that no target has to be chosen. The
    // action is then recorded by the controls' side of the work and not queued here.
    if (targetModeOf(*chosen) >= 0) {
        if (controls != nullptr)
            controls->targetBlockAction(onBlock, chosen);
        finishAction(false);
        return;
    }
    // The record carries the local player's number as its object id. If none is returned there is
    // nothing to fill in, and the action still ends normally.
    if (ActionRecord* record = chosen->queue(QUEUE_FORCED, ActionParams {}); record != nullptr)
        record->objectId = gameState().localPlayerNumber;
    // A repair keeps the window open and renews it, so the player sees the hit points and can
    // repair again. Other queued actions close it.
    finishAction(type == repairAction);
}

// The shorter counterpart for units: no cost question and no separate windows, just targeting or
// queueing.
void GameObjectMenuWindow::performUnitAction(GameAction* chosen, ITerrainCharacter* onUnit)
{
    if (chosen == nullptr || onUnit == nullptr)
        return;
    if (targetModeOf(*chosen) >= 0) {
        if (Controls* controls = Controls::current(); controls != nullptr)
            controls->targetUnitAction(onUnit, chosen);
        finishAction(false);
        return;
    }
    const std::int32_t type = chosen->actionType;
    if (ActionRecord* record = chosen->queue(QUEUE_FORCED, ActionParams {}); record != nullptr)
        record->objectId = gameState().localPlayerNumber;
    finishAction(type == repairAction);
}

// ---- per frame and the window -------------------------------------------------------------------

void GameObjectMenuWindow::onFrame(Event* event)
{
    (void)event;
    // The line is redrawn on each frame, since both the camera and the reference may move, while
    // the text and buttons are renewed less often below.
    updateTracking();
    ++refreshCounter;
    if (!hasReference()) {
        if (isOpen() && !isClosing())
            close(true);
        return;
    }
    // refreshShare is a part of a second: at 60 frames per second the content is renewed after 60
    // times the share, counted in frames, so the interval stays about the same at other frame
    // rates.
    if (static_cast<float>(refreshCounter) >= refreshShare * frameRate()) {
        refresh(false);
        refreshCounter = 0;
    }
}

void GameObjectMenuWindow::stopFrames()
{
    // The flag pairs each registration with one removal, so this can be called from onHide and
    // again from the destructor.
    if (!listeningToFrames_)
        return;
    GlobalEvents::removeEventListener(GlobalEvent::updateEvent, Functor(this, &GameObjectMenuWindow::onFrame));
    listeningToFrames_ = false;
}

void GameObjectMenuWindow::onShow()
{
    GameObjectReferenceWindow::onShow();
    refresh(true);
    // Showing a window that is already shown must not register a second listener, or each frame
    // would be handled and counted twice.
    if (!listeningToFrames_) {
        GlobalEvents::addEventListener(GlobalEvent::updateEvent, Functor(this, &GameObjectMenuWindow::onFrame));
        listeningToFrames_ = true;
    }
}

void GameObjectMenuWindow::onHide()
{
    GameObjectReferenceWindow::onHide();
    // Clearing the selection makes a cost question that is still open harmless: onCostConfirmed
    // ignores an index below 0.
    selectedIndex = -1;
    costConfirmed = false;
    setMarker(nullptr);
    updateTracking();
    // Comes after updateTracking, which may just have drawn the line again.
    hideTracking();
    stopFrames();
}

void GameObjectMenuWindow::playOpenAnimation()
{
    // Size, position and line are settled before the panel turns opaque, so it does not appear in
    // its old place first.
    updatePlacement(nullptr);
    const corvane::UIBounds& bounds = corvane::uiBounds();
    setPosition(bounds.getWidth() - width * scaleX - edgeGap, bounds.getHeight() - height * scaleY - edgeGap, 0.0f);
    updateTracking();
    // Opening shows the panel at once: the done hook runs now rather than a frame later.
    AnimatorObject::animateAlpha(
        defaultAnimator(), this, linearEasing, &alpha, AnimatorObject::START_CANCEL_NOW, 0.0f, 1.0f, 0.0f);
    setAlpha(1.0f);
    onOpenAnimationDone(nullptr);
}

void GameObjectMenuWindow::playCloseAnimation()
{
    // The animation of zero length replaces any alpha animation still running, which could
    // otherwise change the value set on the next line. The done hook is then called directly, so
    // closing is complete when this returns.
    AnimatorObject::animateAlpha(
        defaultAnimator(), this, linearEasing, &alpha, AnimatorObject::START_CANCEL_NOW, 0.0f, 0.0f, 0.0f);
    setAlpha(0.0f);
    onCloseAnimationDone(nullptr);
}
