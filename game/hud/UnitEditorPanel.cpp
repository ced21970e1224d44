/*
 * Draws one unit type as a card and turns clicks on it into an event or a queued game action. The
 * constructor creates the fixed children once; refresh() then rebuilds everything that depends on
 * the unit type and ends in setState(), which sets the texts, tap area and strike lines for the
 * current mode. The display tree owns the children, and the panel holds weak pointers to them,
 * except for the raw item buttons, whose list must be emptied whenever the slot layout destroys
 * them. Removing an item changes nothing here at once: the card shows the result at its next
 * refresh().
 */
#include "game/hud/UnitEditorPanel.h"

#include "engine/core/Animation.h"
#include "engine/core/AnimatorObject.h"
#include "engine/core/Event.h"
#include "engine/core/FrameRate.h"
#include "engine/core/StringUtils.h"
#include "engine/display/Fill.h"
#include "engine/platform/CorvaneApplication.h"
#include "engine/platform/Device.h"
#include "engine/text/TextField.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/SolidButton.h"
#include "engine/ui/TopLayer.h"
#include "game/data/CharacterEquipmentObject.h"
#include "game/data/EquipmentCatalogue.h"
#include "game/data/NPCUnitType.h"
#include "game/flow/CommanderList.h"
#include "game/flow/GameState.h"
#include "game/multiplayer/KMGameAction.h"
#include "game/multiplayer/LockstepQueue.h"
#include "game/units/NPCUnit.h"
#include "game/units/PlayerCommander.h"
#include "game/units/UnitFactory.h"
#include "game/world/TerrainModel.h"

#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr const char* textStyle = "tinyText";
constexpr std::int32_t white = 0xFFFFFF;
constexpr std::int32_t warningColor = 0xFF9A7B;
constexpr std::int32_t readyColor = 0x96FF7D;
constexpr std::int32_t buttonColor = 0xBBFFF7;
constexpr std::int32_t backgroundChild = 1000;
constexpr float backgroundAlpha = 0.08f;
constexpr float tapAlpha = 0.05f;
constexpr float textWidth = 60.0f;
constexpr float textScale = 0.8f;
constexpr float textX = 6.0f;
constexpr float barracksDrop = 16.0f;
constexpr float spawnRise = 4.0f;
constexpr float textEdge = 4.0f;
constexpr float messageGap = 12.0f;
constexpr std::int32_t typewriterSpeed = 60;
constexpr float infoSide = 16.0f;
constexpr float infoInset = 5.0f;
constexpr float infoButtonAlpha = 0.3f;
constexpr float slotLayoutY = 5.0f;
constexpr float slotSpacing = 5.0f;
constexpr float itemButtonHeight = 20.0f;
constexpr float itemButtonAlpha = 0.3f;
constexpr float itemAlpha = 0.75f;
constexpr float itemLabelInset = 5.0f;
constexpr const char* deleteIcon = "ui_icon_delete_small";
constexpr float deleteIconAlpha = 0.5f;
constexpr float deleteIconInset = 4.0f;
constexpr const char* emptySlotNoun = "empty slot";
constexpr float emptyButtonHeight = 25.0f;
constexpr float emptyButtonAlpha = 0.6f;
constexpr float lineExtra = 20.0f;
constexpr float lineAlpha = 0.6f;
constexpr float lineShiftX = 5.0f;
constexpr float lineShiftY = -1.0f;
// The card's model.
constexpr std::int32_t previewPlayer = -1;
constexpr float modelScale = 0.9f;
constexpr float modelAnimationSpeed = 0.8f;
constexpr float modelRight = 50.0f;
constexpr float modelRise = 25.0f;
constexpr float defaultYaw = 180.0f;
constexpr float flyingDrop = 10.0f;
constexpr std::int32_t modelTint = 0x6E8282;
constexpr std::int32_t attachmentTint = 0xC8DBDB;
constexpr float spinPerStep = 1.0f;
constexpr int modelChildIndex = 1;
// The statistics panel and the texts' fades around it.
constexpr float infoScale = 0.75f;
constexpr float infoFadeSeconds = 0.1f;
constexpr float infoPanelAlpha = 0.8f;
constexpr float barracksLow = 0.8f;
constexpr float barracksHigh = 1.0f;
constexpr float spawnLow = 0.4f;
constexpr float spawnHigh = 0.6f;
constexpr float messageLow = 0.8f;
constexpr float messageHigh = 1.0f;
constexpr int linear = 0;
constexpr int endlessLegs = 0;
constexpr int keepEasing = -1;
constexpr const char* pointerPrompt = "Click to equip";
constexpr const char* touchPrompt = "Tap to equip";
constexpr const char* fullText = "No empty slots";
constexpr const char* lowLevelText = "Level too low";
constexpr const char* spawnFormat = "Level %d\n%.0fs spawn time";

// The caller owns the returned text. Throughout the constructor the weak pointer is stored first
// and release() then hands the object to addChild().
std::unique_ptr<TextField> makeText()
{
    auto text = std::make_unique<TextField>(textStyle);
    text->setWidth(textWidth);
    text->setScale(textScale, textScale, textScale);
    return text;
}

// The alpha goes to `low` over one frame and back to `high` over one frame, endlessly.
void flicker(DisplayObject* target, float low, float high, float delaySeconds)
{
    if (target == nullptr)
        return;
    // The delay lets a fade on the same alpha finish first; toggleInfo() passes the fade's own
    // length for this. A leg lasts one frame, so the flicker's speed follows the frame rate.
    Animation* down = AnimatorObject::animateAlphaFromTo(
        defaultAnimator(), target, linear, &target->alpha, 0, frameTime(), high, low, delaySeconds);
    if (down != nullptr)
        down->setYoyo(endlessLegs, keepEasing, frameTime(), 0.0f);
}

// Starts with START_CANCEL_NOW, unlike flicker(), which passes 0. That is why toggleInfo() calls
// this first and starts the new flicker afterwards. A null target is ignored.
void fadeTo(DisplayObject* target, float value)
{
    if (target != nullptr)
        AnimatorObject::animateAlpha(defaultAnimator(), target, linear, &target->alpha,
            AnimatorObject::START_CANCEL_NOW, infoFadeSeconds, value, 0.0f);
}

const Button* clickedButton(const Event* event)
{
    // The cast is valid only while senders store an EventDispatcher pointer in event->data. A null
    // event, null data or a sender that is not a Button all give null, so callers need just one
    // check.
    const auto* sender = event != nullptr ? static_cast<const EventDispatcher*>(event->data) : nullptr;
    return dynamic_cast<const Button*>(sender);
}

} // namespace

UnitEditorPanel::UnitEditorPanel()
{
    className = "UnitEditorPanel";
    // Assigned directly, since the children that setState() works on do not exist yet. The
    // refresh() at the end of the constructor applies the mode properly.
    state = MODE_NORMAL;
    setWidth(panelWidth);
    setHeight(panelHeight);

    auto fill = std::make_unique<Fill>(white, panelWidth, panelHeight, backgroundAlpha, panelWidth, panelHeight);
    fill->setPosition(0.0f, 0.0f, 0.0f);
    background = fill.get();
    addChild(fill.release());

    auto area = std::make_unique<Button>();
    area->setChildColorAlpha(backgroundChild, white, tapAlpha, tapWidth, tapHeight);
    area->setSize(tapWidth, tapHeight);
    area->setPosition((panelWidth - tapWidth) / 2.0f, panelHeight - tapHeight, 0.0f);
    area->setVisible(false);
    area->addEventListener(ButtonEventType::click, Functor(this, &UnitEditorPanel::onTapAreaClicked));
    // The position is copied because area is empty after release(). With the panel at 150 by 220
    // and the tap area at 150 by 115, this gives x 0 and y 105, and the info button lands at (129,
    // 110).
    const float tapX = area->x;
    const float tapY = area->y;
    tapArea = area.get();
    addChild(area.release());

    auto info = std::make_unique<SolidButton>("i", buttonColor, infoSide, infoSide, infoButtonAlpha);
    info->setPosition(tapX + tapWidth - infoSide - infoInset, tapY + infoInset, 0.0f);
    info->addEventListener(ButtonEventType::click, Functor(this, &UnitEditorPanel::onInfoClicked));
    infoButton = info.get();
    addChild(info.release());

    auto barracks = makeText();
    barracks->setPosition(textX, tapY + tapHeight - barracksDrop, 0.0f);
    barracksText = barracks.get();
    addChild(barracks.release());
    flicker(barracksText.get(), barracksLow, barracksHigh, 0.0f);

    auto spawn = makeText();
    spawn->startTypewriter(typewriterSpeed, 0.0f);
    spawn->setPosition(textX, tapY + spawnRise, 0.0f);
    spawnText = spawn.get();
    addChild(spawn.release());
    flicker(spawnText.get(), spawnLow, spawnHigh, 0.0f);

    auto message = makeText();
    message->startTypewriter(typewriterSpeed, 0.0f);
    // The message starts at the same spot as the spawn text, y 109. They don't overlap because
    // setState() moves the spawn text along whenever the message has something to say.
    message->setPosition(textX, tapY + spawnRise, 0.0f);
    messageText = message.get();
    addChild(message.release());
    flicker(messageText.get(), messageLow, messageHigh, 0.0f);

    auto slots = std::make_unique<Layout>(LayoutCode::vertical, 0.0f, slotSpacing);
    slots->direction = LayoutCode::mirrored;
    slots->setPosition(0.0f, slotLayoutY, 0.0f);
    slotLayout = slots.get();
    addChild(slots.release());

    // No unit type is set yet, so this takes the empty branch: the info button is disabled and the
    // card rests in normal mode. Called from a constructor, it runs this class's refresh() even
    // for a derived panel.
    refresh();
}

UnitEditorPanel::~UnitEditorPanel()
{
    // Drops the pointers only. The buttons are children of the slot layout and are not deleted
    // through this list.
    equipmentButtons.clear();
}

// The panel keeps the raw pointer without owning it, so the type must stay alive until another
// type or null is set. Null empties the card.
void UnitEditorPanel::setUnitType(NPCUnitType* type)
{
    unitType = type;
    refresh();
    if (infoShown)
        refreshInfo();
}

std::int32_t UnitEditorPanel::filledSlotCount() const
{
    if (unitType == nullptr)
        return 0;
    std::int32_t filled = 0;
    for (std::int32_t slot = 0; slot < unitType->slotCount; ++slot) {
        const auto index = static_cast<std::size_t>(slot);
        // The equipment list may be shorter than the slot count, and a slot beyond its end counts
        // as empty. With 3 slots and a list of one item and one null, the result is 1, so
        // refresh() reports 2 empty slots.
        if (index < unitType->equipment.size() && unitType->equipment[index] != nullptr)
            ++filled;
    }
    return filled;
}

void UnitEditorPanel::refresh()
{
    Layout* slots = slotLayout.get();
    TextField* spawn = spawnText.get();
    TextField* barracks = barracksText.get();
    SolidButton* info = infoButton.get();
    const Button* tap = tapArea.get();
    if (slots == nullptr || spawn == nullptr || barracks == nullptr || info == nullptr || tap == nullptr)
        return;
    // Destroying the layout's children leaves the pointers in equipmentButtons dangling, so the
    // list is cleared right away. Otherwise setState() below would reach into destroyed buttons.
    slots->destroyAllChildren();
    equipmentButtons.clear();
    spawn->setText("");

    if (unitType != nullptr) {
        if (const PlayerCommander* commander = getLocalCommander(); commander != nullptr) {
            // A tech level equal to the required level is enough. At tech level 1 a type that
            // requires 2 shows "L.2 Barracks" and "Required" in the warning colour; at 2 it shows
            // "Active".
            if (commander->techLevel < unitType->requiredLevel) {
                barracks->setText("L." + std::to_string(unitType->requiredLevel) + " Barracks\nRequired");
                barracks->setTextColor(warningColor);
            } else {
                barracks->setText("Active");
                barracks->setTextColor(white);
            }
        } else {
            barracks->setText("");
        }
        // Placed again after each text change, because one and two lines differ in height. The
        // text ends 4 units before the end of the tap area: a height of 20 at scale 0.8 gives y
        // 105 + 115 - 16 - 4 = 200.
        barracks->setPosition(
            barracks->x, tap->y + tapHeight - barracks->getTextHeight() * barracks->scaleY - textEdge, barracks->z);

        char spawnLine[64];
        // The casts match the %d and %.0f of the format, which a variadic call does not check.
        // Level 2 with a spawn time of 12.4 reads "Level 2" and "12s spawn time"; a longer result
        // would be cut at the buffer's size.
        std::snprintf(spawnLine, sizeof spawnLine, spawnFormat, static_cast<int>(unitType->requiredLevel),
            static_cast<double>(unitType->getSpawnTime(1)));
        spawn->setText(spawnLine);

        // Only filled slots get a button, so a position in equipmentButtons is not a slot number:
        // with slot 0 empty and slot 1 filled, the first button belongs to slot 1. Handlers
        // identify the item by buttonId instead, and the same item in two slots gives two buttons
        // with equal ids.
        for (std::int32_t slot = 0; slot < unitType->slotCount; ++slot) {
            const auto index = static_cast<std::size_t>(slot);
            if (index >= unitType->equipment.size() || unitType->equipment[index] == nullptr)
                continue;
            const CharacterEquipmentObject& item = *unitType->equipment[index];
            auto button
                = std::make_unique<SolidButton>(item.name, buttonColor, panelWidth, itemButtonHeight, itemButtonAlpha);
            button->buttonId = item.id;
            button->labelOffsetX = itemLabelInset;
            button->setAlpha(itemAlpha);
            button->updateLayout();
            button->addEventListener(ButtonEventType::click, Functor(this, &UnitEditorPanel::onRemoveEquipment));
            auto icon = std::make_unique<Sprite>(deleteIcon, 0.0f, 0.0f);
            icon->setAlpha(deleteIconAlpha);
            icon->setPosition(deleteIconInset, deleteIconInset, 0.0f);
            button->addChild(icon.release());
            equipmentButtons.push_back(button.get());
            slots->addChild(button.release());
        }
        const std::int32_t empty = unitType->slotCount - filledSlotCount();
        if (empty > 0) {
            // One button stands for all the empty slots together. It has no listener and stays out
            // of equipmentButtons, so it is neither removable nor ever struck through.
            auto button = std::make_unique<SolidButton>(
                pluralize(emptySlotNoun, empty, false, true), buttonColor, panelWidth, emptyButtonHeight, 0.0f);
            button->setAlpha(emptyButtonAlpha);
            button->updateLayout();
            slots->addChild(button.release());
        }
        info->setAlpha(1.0f);
        info->enable();

        // The new model keeps the old one's turning angle.
        float yaw = defaultYaw;
        // The angle has to be read before the old model is destroyed. The first model has no
        // predecessor and starts at 180 degrees.
        if (NPCUnit* old = model.get(); old != nullptr) {
            yaw = old->rotationY;
            old->destroy(false);
        }
        std::unique_ptr<NPCUnit> unit = createUnitFromType(nullptr, unitType, previewPlayer, nullptr);
        if (unit != nullptr) {
            // The factor multiplies the scale the unit came with, so units keep their sizes
            // relative to each other: 1.2 becomes 1.08.
            unit->setScale(unit->scaleX * modelScale, unit->scaleY * modelScale, unit->scaleZ * modelScale);
            unit->animationSpeed = modelAnimationSpeed;
            unit->setPosition(panelWidth - modelRight, tap->y + modelRise, unit->z);
            unit->playNamedAnimation(unit->walkAnimation, 0.0f);
            if (unit->hovering != 0)
                unit->setPivot(unit->pivot.x, unit->pivot.y - flyingDrop, unit->pivot.z);
            unit->setTexturesEnabled(false);
            unit->setColor(modelTint, unit->alpha);
            // Attached models carry their own textures and colour, so switching off the unit's own
            // is not enough. They get a lighter tint than the body, and passing the present alpha
            // back leaves it unchanged.
            for (TerrainModel* attached : unit->attachedModels) {
                if (attached == nullptr)
                    continue;
                attached->setTexturesEnabled(false);
                attached->setColor(attachmentTint, attached->alpha);
            }
            unit->setRotation(unit->rotationX, yaw, unit->rotationZ);
            // The unique_ptr is empty after release(), so a plain pointer is kept for the weak
            // pointer and for the spin. Child index 1 puts the model right after the background
            // fill and before the tap area and texts.
            NPCUnit* shown = unit.get();
            addChildAt(unit.release(), modelChildIndex);
            model = shown;
            AnimatorObject::spinRotationY(defaultAnimator(), shown, &shown->rotationY, 0, spinPerStep, 0.0f);
        }
        if (infoShown)
            refreshInfo();
    } else {
        // The button is hidden by its alpha, not removed, so it is disabled as well. The branch
        // above reverses both.
        info->setAlpha(0.0f);
        info->disable();
        if (NPCUnit* old = model.get(); old != nullptr)
            old->destroy(false);
        model.reset();
    }
    // arrange() comes first because the position depends on the resulting height. The layout ends
    // 5 units before the tap area: a height of 60 gives y 105 - 60 - 5 = 40, and more items push
    // its start further away.
    slots->arrange();
    slots->setPosition(0.0f, tap->y - slots->height - slots->spacing, slots->z);
    // Applies the current mode again, because the slot count and the buttons may have changed: the
    // prompt may no longer fit and the strike lines went with the old buttons.
    setState(static_cast<int16_t>(state));
}

// For MODE_EQUIPPING, pendingEquipment must be set before the call, since the preview and the
// strike lines are derived from it here. The other modes reset it to -1. A call with the unchanged
// mode still does all the work, which refresh() relies on.
bool UnitEditorPanel::setState(int16_t newState)
{
    state = newState;
    // Old lines go first, in every mode, so repeated calls do not stack them and leaving equipping
    // mode removes them.
    for (SolidButton* button : equipmentButtons)
        button->destroyChildByName(lineName, true);
    Button* tap = tapArea.get();
    TextField* message = messageText.get();
    TextField* spawn = spawnText.get();
    if (tap == nullptr || message == nullptr || spawn == nullptr)
        return true;
    if (state == MODE_EQUIPPING) {
        // With 2 slots and 1 filled, 1 < 2 shows the prompt and the tap area. With both filled the
        // tap area is hidden and only the preview is reset; pendingEquipment stays, so the prompt
        // returns on the next refresh() after a slot is freed.
        if (unitType != nullptr && filledSlotCount() < unitType->slotCount) {
            tap->setVisible(true);
            message->setText(Device::deviceType() == Device::DEVICE_TYPE_POINTER ? pointerPrompt : touchPrompt);
            message->setTextColor(readyColor);
            previewEquipment = pendingEquipment;
        } else {
            tap->setVisible(false);
            message->setText(fullText);
            message->setTextColor(warningColor);
            previewEquipment = -1;
        }
        // Measured from the message, not from the spawn text's own position, so repeated calls do
        // not make it drift. It lands at 109 + 12 = 121.
        spawn->setPosition(spawn->x, message->y + messageGap, spawn->z);
        strikeReplacedItems();
    } else if (state == MODE_LEVEL_TOO_LOW) {
        tap->setVisible(false);
        message->setText(lowLevelText);
        message->setTextColor(warningColor);
        spawn->setPosition(spawn->x, message->y + messageGap, spawn->z);
        pendingEquipment = -1;
        previewEquipment = -1;
    } else {
        // Any value other than the two modes above is handled as normal. With the message empty,
        // the spawn text moves back into its place.
        tap->setVisible(false);
        message->setText("");
        spawn->setPosition(message->x, message->y, spawn->z);
        pendingEquipment = -1;
        previewEquipment = -1;
    }
    if (DisplayObject* panel = infoPanel.get(); panel != nullptr) {
        // The panel is placed before refreshInfo(), because the replacement built there copies the
        // old one's position.
        placeInfoPanel(*panel, panel->scaleY);
        refreshInfo();
    }
    return true;
}

// Every item button whose item competes for the pending item's place gets a white line
// through it: equipping would replace that item.
void UnitEditorPanel::strikeReplacedItems()
{
    // An id of -1 means nothing is pending. An item whose exclusive value is 0 competes with
    // nothing, so no line is drawn for it.
    const CharacterEquipmentObject* pending = pendingEquipment >= 0 ? getCharacterEquipment(pendingEquipment) : nullptr;
    if (pending == nullptr || pending->exclusive == 0)
        return;
    for (SolidButton* button : equipmentButtons) {
        const CharacterEquipmentObject* item = getCharacterEquipment(button->buttonId);
        // Both items must be exclusive and their slots compatible; a button whose id yields no
        // item is passed over.
        if (item == nullptr || item->exclusive == 0 || !isEquipmentSlotCompatible(pending->slot, item->slot))
            continue;
        TextField* label = button->getLabel();
        // The line is 20 units longer than the label's text and centred on the button with a small
        // shift. A 60 wide text on a 150 by 20 button gives an 80 wide line at x (150 - 80) / 2 +
        // 5 = 40 and y 8.5.
        const float lineWidth = (label != nullptr ? label->getTextWidth() : 0.0f) + lineExtra;
        auto line = std::make_unique<Fill>(white, lineWidth, 1.0f, lineAlpha, lineWidth, 1.0f);
        // setState() finds the line by this name when it removes it.
        line->setName(lineName);
        line->setPosition(
            (button->width - lineWidth) / 2.0f + lineShiftX, (button->height - 1.0f) / 2.0f + lineShiftY, 0.0f);
        button->addChild(line.release());
    }
}

void UnitEditorPanel::placeInfoPanel(DisplayObject& panel, float scale) const
{
    const TextField* spawn = spawnText.get();
    const Button* tap = tapArea.get();
    if (spawn == nullptr || tap == nullptr)
        return;
    // The height is taken unscaled, so the scale must be passed in. The panel ends 4 units before
    // the end of the tap area: a height of 100 at scale 0.75 gives y 220 - 75 - 4 = 141.
    panel.setPosition(spawn->x, tap->y + tapHeight - panel.height * scale - textEdge, panel.z);
}

void UnitEditorPanel::refreshInfo()
{
    DisplayObject* old = infoPanel.get();
    NPCUnit* unit = model.get();
    if (old == nullptr || unit == nullptr)
        return;
    // The replacement is built before the old panel is touched, so if none can be made the old one
    // stays. It takes over alpha, scale and position, so the swap keeps the panel's place even in
    // the middle of a fade.
    std::unique_ptr<Layout> fresh = unit->createInfoPanel(unitType, previewEquipment);
    if (fresh == nullptr)
        return;
    fresh->setAlpha(old->alpha);
    fresh->setScale(old->scaleX, old->scaleY, old->scaleZ);
    fresh->setPosition(old->x, old->y, old->z);
    Layout* shown = fresh.get();
    addChild(fresh.release());
    infoPanel = shown;
    flicker(shown, infoPanelAlpha, 1.0f, 0.0f);
    old->destroy(false);
}

void UnitEditorPanel::showItemDescription(Event* event)
{
    const Button* button = clickedButton(event);
    const CharacterEquipmentObject* item = button != nullptr ? getCharacterEquipment(button->buttonId) : nullptr;
    if (item == nullptr)
        return;
    if (Layer2D* top = CorvaneApplication::topLayer(); top != nullptr)
        top->showAlert(item->description, -1);
}

void UnitEditorPanel::onTapAreaClicked(Event* event)
{
    (void)event;
    dispatch(TAPPED);
}

void UnitEditorPanel::onInfoClicked(Event* event)
{
    (void)event;
    toggleInfo();
}

void UnitEditorPanel::toggleInfo()
{
    TextField* barracks = barracksText.get();
    TextField* spawn = spawnText.get();
    if (infoShown) {
        infoShown = false;
        fadeTo(barracks, barracksLow);
        fadeTo(spawn, spawnLow);
        flicker(barracks, barracksLow, barracksHigh, infoFadeSeconds);
        flicker(spawn, spawnLow, spawnHigh, infoFadeSeconds);
        if (DisplayObject* panel = infoPanel.get(); panel != nullptr) {
            Animation* fade = AnimatorObject::animateAlpha(defaultAnimator(), panel, linear, &panel->alpha,
                AnimatorObject::START_CANCEL_NOW, infoFadeSeconds, 0.0f, 0.0f);
            // The panel stays a child until its fade ends and is then removed by the animation.
            // Without an animation nothing would remove it, so it is destroyed at once.
            if (fade != nullptr)
                fade->removeTargetOnFinish = true;
            else
                panel->destroy(false);
        }
        // Cleared while the panel may still be fading, so setState() and refreshInfo() no longer
        // see it and cannot replace it with a new visible one.
        infoPanel.reset();
        return;
    }
    infoShown = true;
    fadeTo(barracks, 0.0f);
    fadeTo(spawn, 0.0f);
    // A panel still referenced here is destroyed before the pointer is overwritten, so that two
    // never show at once.
    if (DisplayObject* old = infoPanel.get(); old != nullptr)
        old->destroy(false);
    infoPanel.reset();
    NPCUnit* unit = model.get();
    if (unit == nullptr)
        return;
    std::unique_ptr<Layout> panel = unit->createInfoPanel(unitType, pendingEquipment);
    if (panel == nullptr)
        return;
    panel->setScale(infoScale, infoScale, infoScale);
    placeInfoPanel(*panel, infoScale);
    // Starts invisible, fades to 0.8 within 0.1 seconds, and only then does the delayed flicker
    // take over the same alpha.
    panel->setAlpha(0.0f);
    Layout* shown = panel.get();
    addChild(panel.release());
    infoPanel = shown;
    AnimatorObject::animateAlpha(defaultAnimator(), shown, linear, &shown->alpha, AnimatorObject::START_CANCEL_NOW,
        infoFadeSeconds, infoPanelAlpha, 0.0f);
    flicker(shown, infoPanelAlpha, 1.0f, infoFadeSeconds);
}

void UnitEditorPanel::onRemoveEquipment(Event* event)
{
    const Button* button = clickedButton(event);
    PlayerCommander* commander = getLocalCommander();
    if (button == nullptr || commander == nullptr || unitType == nullptr
        || commander->findAction(REMOVE_ACTION_TYPE) == nullptr)
        return;
    // The action names the type by its position in the commander's list, since a pointer means
    // nothing on another peer. A type that is not in that list queues nothing.
    std::int32_t index = -1;
    for (std::size_t i = 0; i < commander->unitTypes.size(); ++i) {
        if (commander->unitTypes[i].get() == unitType) {
            index = static_cast<std::int32_t>(i);
            break;
        }
    }
    if (index < 0)
        return;
    KMGameActionPtr removal = newKMGameAction(REMOVE_ACTION_TYPE);
    removal->category = GameAction::CATEGORY_COMMANDER;
    removal->subjectId = gameState().localPlayerNumber;
    // The turn loop hands the record to the commander its subject names, on every peer.
    removal->subjectKind = ActionKind::player;
    // The parameters travel as floats, which hold whole numbers exactly up to 16777216. Removing
    // item 14 from the type at position 2 sends 2, 14 and three zeros.
    removal->queue(QUEUE_FORCED,
        ActionParams { static_cast<float>(index), static_cast<float>(button->buttonId), 0.0f, 0.0f, 0.0f });
}
