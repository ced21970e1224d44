/*
 * Runs the dialog in which the player composes a unit type, with the working copy as the one
 * record of what has been chosen. The constructor builds the controls once; each show makes a new
 * working copy and refills both lists. Changes of type or rank go through rebuildEquipmentList,
 * which ends in showUnit, while an equipment click edits the working copy and calls showUnit
 * directly. showUnit builds a fresh preview unit and its texts, then placeTexts stacks them.
 * Saving is a chain of callbacks, from question to answer to name entry, and the working copy can
 * be gone by the time the name arrives.
 */
#include "game/menus/UnitManagerWindow.h"

#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/core/StringUtils.h"
#include "engine/display/Fill.h"
#include "engine/display/Layer2D.h"
#include "engine/display/Model.h"
#include "engine/display/Sprite.h"
#include "engine/platform/CorvaneApplication.h"
#include "engine/text/TextField.h"
#include "engine/ui/Button.h"
#include "engine/ui/LabelToggle.h"
#include "engine/ui/Layout.h"
#include "engine/ui/List.h"
#include "engine/ui/ModelViewer.h"
#include "engine/ui/SolidButton.h"
#include "engine/ui/TopLayer.h"
#include "engine/ui/UIPanel.h"
#include "game/data/CharacterEquipmentObject.h"
#include "game/data/EquipmentCatalogue.h"
#include "game/data/GameWeapon.h"
#include "game/data/NPCUnitType.h"
#include "game/flow/CommanderList.h"
#include "game/hud/InputTextFieldWindow.h"
#include "game/units/NPCUnit.h"
#include "game/units/PlayerCommander.h"
#include "game/units/UnitFactory.h"

#include <array>
#include <cmath>
#include <cstdio>

namespace {

constexpr const char* tinyStyle = "tinyText";
constexpr const char* headerStyle = "header";
constexpr const char* rankStyle = "tinyButtonText";
constexpr const char* clickSoundName = "button_click.wav";
constexpr const char* closeImage = "ui_button_close_new";
constexpr std::int32_t panelTint = 0xC8DBDB;
constexpr std::int32_t black = 0x000000;
constexpr std::int32_t listColor = 0x222222;
constexpr std::int32_t chosenLabelColor = 0xFFCC33;
constexpr std::int32_t plainLabelColor = 0x666666;
constexpr std::int32_t buttonColor = 0xBBFFF7;
// One child id serves for the colour fill behind the window, the lists, the toggles and the
// viewer, since each of these objects holds its own children.
constexpr std::int32_t backgroundChild = 1000;
constexpr float closeRaise = 2.0f;
constexpr float toggleBackgroundAlpha = 0.5f;
constexpr float typeLabelX = 10.0f;
constexpr float typeLabelY = 4.0f;
constexpr float itemLabelX = 10.0f;
constexpr float itemLabelY = 5.0f;
constexpr float composeLabelX = 30.0f;
constexpr float levelScale = 0.8f;
constexpr float levelX = 8.0f;
constexpr float levelY = 13.0f;
constexpr float lockAlpha = 0.75f;
constexpr float lockX = 5.0f;
constexpr float lockY = 8.0f;
// The equipment list gives up more height than the type list because the viewer sits beyond it: 20
// inset + (height - 130) + 5 gap + 85 viewer ends at height - 20, the same line as the type list's
// 20 + (height - 40).
constexpr float equipmentListShort = 130.0f;
constexpr float typeListShort = 40.0f;
constexpr float closingFillSide = 5.0f;
constexpr float viewerScale = 1.3f;
constexpr float viewerOffsetY = -35.0f;
constexpr float viewerAlpha = 0.2f;
constexpr float viewerHeight = 85.0f;
constexpr float viewerGap = 5.0f;
constexpr float nameGap = 6.0f;
constexpr float statsIndent = 2.0f;
constexpr float buttonGap = 5.0f;
constexpr float buttonWidth = 75.0f;
constexpr float buttonHeight = 25.0f;
constexpr float buttonAlpha = 0.3f;
constexpr float rankSpacing = 5.0f;
constexpr float rankSide = 30.0f;
constexpr float rankLabelY = 4.0f;
constexpr float rankBottom = 20.0f;
constexpr float nameTop = 22.0f;
constexpr float textGap = 5.0f;
// The preview's look.
constexpr std::int32_t previewPlayer = -1;
constexpr float previewYaw = 190.0f;
constexpr float flyingPivot = 10.0f;
// One block is 50 world units.
constexpr float blockUnits = 50.0f;
constexpr float percent = 100.0f;
constexpr std::int32_t alertLevel = -1;
// A confirmation's yes.
constexpr std::int32_t yesAnswer = Layer2DEvent::confirmed;

// Cuts the fraction off instead of rounding, so 12.9 reads "12" and the stats never show more than
// the unit has.
std::string whole(float value)
{
    return std::to_string(static_cast<long long>(std::trunc(value)));
}

std::string blocks(float distance)
{
    return pluralize("Block", static_cast<std::int64_t>(std::lround(distance / blockUnits)), false, true);
}

std::unique_ptr<TextField> makeText(const char* style)
{
    return std::make_unique<TextField>(style);
}

} // namespace

UnitManagerWindow::UnitManagerWindow()
    : typeToggles(1, true)
    , equipmentToggles(1, true)
    , rankToggles(1, true)
{
    className = windowClassName;
    level = 1;

    auto panel = std::make_unique<UIPanel>(UIPanel::skinBig, panelTint);
    // The window takes the panel's size, so this must come before the layout below, which reads
    // width and height.
    setSize(panel->width, panel->height);
    addChildAt(panel.release(), 0);
    setChildColorAlpha(backgroundChild, black, 0.0f, width, height);

    if (Button* close = getCloseButton()) {
        close->clickSound = clickSoundName;
        close->setChildTexture(Button::backgroundId, closeImage);
        close->setPosition(width - close->width, height + closeRaise, close->z);
    }

    auto types = std::make_unique<List>(ListOrientation::vertical, listWidth, height - typeListShort);
    auto items = std::make_unique<List>(ListOrientation::vertical, listWidth, height - equipmentListShort);
    types->setPosition(listInset, listInset, 0.0f);
    items->setPosition(width - items->width - listInset, listInset, 0.0f);
    for (List* list : { types.get(), items.get() }) {
        list->spacing = listSpacing;
        list->margin = listMargin;
        list->setChildColorAlpha(backgroundChild, listColor, 1.0f, list->width, list->height);
    }
    // These measures are copied out because release() empties the unique_ptrs, and the viewer, the
    // texts and the buttons are still to be placed by them. With the list at 20 and 120 wide,
    // typeRight is 140, which puts the buttons at x 145 and the name at 146.
    const float typeRight = types->x + types->width;
    const float itemsX = items->x;
    const float itemsTop = items->y + items->height;
    const float itemsWidth = items->width;
    // The window keeps weak pointers to its controls while addChild receives the released object,
    // which is why the other methods test each pointer for null before use.
    typeList = types.get();
    equipmentList = items.get();
    addChild(types.release());
    addChild(items.release());

    auto preview = std::make_unique<ModelViewer>();
    preview->objectScaleFactor = viewerScale;
    preview->objectOffset[1] = viewerOffsetY;
    preview->setChildColorAlpha(backgroundChild, black, viewerAlpha, itemsWidth, viewerHeight);
    preview->setSize(itemsWidth, viewerHeight);
    preview->setPosition(itemsX, itemsTop + viewerGap, 0.0f);
    viewer = preview.get();
    addChild(preview.release());

    auto name = makeText(headerStyle);
    name->setPosition(typeRight + nameGap, 0.0f, 0.0f);
    const float nameX = name->x;
    nameText = name.get();
    addChild(name.release());
    auto stats = makeText(tinyStyle);
    stats->setPosition(nameX + statsIndent, 0.0f, 0.0f);
    statsField = stats.get();
    addChild(stats.release());

    auto save = std::make_unique<SolidButton>("SAVE", buttonColor, buttonWidth, buttonHeight, buttonAlpha);
    save->setPosition(typeRight + buttonGap, listInset, 0.0f);
    save->addEventListener(ButtonEventType::click, Functor(this, &UnitManagerWindow::onSaveClicked));
    saveButton = save.get();
    addChild(save.release());
    auto remove = std::make_unique<SolidButton>("DELETE", buttonColor, buttonWidth, buttonHeight, buttonAlpha);
    remove->setPosition(typeRight + buttonGap, listInset, 0.0f);
    remove->addEventListener(ButtonEventType::click, Functor(this, &UnitManagerWindow::onDeleteClicked));
    deleteButton = remove.get();
    addChild(remove.release());

    auto ranks = std::make_unique<Layout>(LayoutCode::horizontal, 0.0f, rankSpacing);
    for (std::int32_t rank = UNIT_RANK_MIN; rank <= UNIT_RANK_MAX; ++rank) {
        auto toggle = std::make_unique<LabelToggle>();
        // The button id is the rank itself, so onRankChanged can hand the group's selected id
        // straight to setRank.
        toggle->buttonId = rank;
        toggle->setLabelOffset(0.0f, rankLabelY);
        toggle->clickSound = clickSoundName;
        toggle->setChildColorAlpha(backgroundChild, black, toggleBackgroundAlpha, rankSide, rankSide);
        const std::string text = "L." + std::to_string(rank);
        toggle->setChildText(LabelToggle::offLabelId, text, rankStyle, 0.0f, plainLabelColor);
        toggle->setChildText(LabelToggle::onLabelId, text, rankStyle, 0.0f, chosenLabelColor);
        rankToggles.addToggle(toggle.get());
        ranks->addChild(toggle.release());
    }
    // The row must be arranged before its height is read for the position below. That y is a
    // starting value; placeTexts moves the row under the name whenever a unit is shown.
    ranks->arrange();
    ranks->setPosition(typeRight + buttonGap, height - ranks->height - rankBottom, 0.0f);
    // The rank row starts invisible and rebuildEquipmentList raises it while a new unit is
    // composed.
    ranks->setAlpha(0.0f);
    rankLayout = ranks.get();
    addChild(ranks.release());

    // The rank and type groups report through the group, whereas the equipment group has no
    // listener here: in compose mode each equipment toggle gets its own click listener.
    rankToggles.addEventListener(ToggleGroupEvent::selectionChanged, Functor(this, &UnitManagerWindow::onRankEvent));
    typeToggles.addEventListener(ToggleGroupEvent::selectionChanged, Functor(this, &UnitManagerWindow::onTypeEvent));
}

// The groups let go of their toggles in the body, before the members and then the Window base are
// destroyed, so no group is left holding a toggle that went first.
UnitManagerWindow::~UnitManagerWindow()
{
    workingCopy.reset();
    typeToggles.removeAllToggles();
    equipmentToggles.removeAllToggles();
    rankToggles.removeAllToggles();
}

// The old copy goes first, so without a local commander the result is null. Callers have to expect
// that state: composing and saving both test for it.
void UnitManagerWindow::makeWorkingCopy()
{
    workingCopy.reset();
    const PlayerCommander* commander = getLocalCommander();
    if (commander == nullptr)
        return;
    workingCopy.reset(createRaceLeaderHero(commander->race, -1));
}

void UnitManagerWindow::onShow()
{
    Window::onShow();
    // The copy has to exist before rebuildList, because the compose branch of rebuildEquipmentList
    // lists nothing without it. The rank buttons are set from it as well, so they start on the
    // leader's own level.
    makeWorkingCopy();
    if (workingCopy != nullptr)
        rankToggles.selectById(workingCopy->requiredLevel, false);
    rebuildList();
}

void UnitManagerWindow::onHide()
{
    Window::onHide();
    // Drops the unsaved composition. A name entered after the window was hidden then finds no
    // copy, and onNameEntered answers with the error text.
    workingCopy.reset();
}

bool UnitManagerWindow::isCreating() const
{
    const ToggleButton* selected = typeToggles.getSelectedToggle();
    // The null test matters: with nothing selected and no create toggle yet, two null pointers
    // would compare equal and the window would wrongly count as composing.
    return selected != nullptr && selected == createToggle.get();
}

// Gives a borrowed pointer, null when nothing is selected or the working copy is missing. Do not
// keep it: hiding the window destroys the working copy and saving moves it away.
NPCUnitType* UnitManagerWindow::shownType() const
{
    if (isCreating())
        return workingCopy.get();
    const ToggleButton* selected = typeToggles.getSelectedToggle();
    return selected != nullptr ? getNPCUnitType(selected->buttonId) : nullptr;
}

// Returns a released toggle, so the caller must pass it on to a list at once. The id becomes the
// buttonId by which later code finds the type or the item again. The same text is set for both
// states and only the colour tells chosen from plain.
LabelToggle* UnitManagerWindow::makeListToggle(
    std::int32_t id, const std::string& text, float labelX, float labelY, float toggleWidth)
{
    auto toggle = std::make_unique<LabelToggle>();
    toggle->buttonId = id;
    toggle->setLabelOffset(labelX, labelY);
    toggle->clickSound = clickSoundName;
    toggle->setChildColorAlpha(backgroundChild, black, toggleBackgroundAlpha, toggleWidth, toggleHeight);
    toggle->setChildText(LabelToggle::offLabelId, text, tinyStyle, 0.0f, plainLabelColor);
    toggle->setChildText(LabelToggle::onLabelId, text, tinyStyle, 0.0f, chosenLabelColor);
    return toggle.release();
}

void UnitManagerWindow::rebuildList()
{
    List* list = typeList.get();
    if (list == nullptr)
        return;
    // The group lets go of the toggles before the list removes them, so it never refers to an
    // entry the list has already dropped.
    typeToggles.removeAllToggles();
    list->removeAllItems();
    LabelToggle* create
        = makeListToggle(createToggleId, createText, typeLabelX, typeLabelY, list->width - 2.0f * list->margin);
    // Stored before addToggle, because a selection change in that group leads to onTypeEvent, and
    // isCreating recognises the entry by this pointer.
    createToggle = create;
    list->addItem(create, false);
    typeToggles.addToggle(create);
    list->addItem(
        std::make_unique<Fill>(black, closingFillSide, closingFillSide, 0.0f, closingFillSide, closingFillSide)
            .release(),
        true);
    // Called directly, so the equipment side is refreshed whether or not the type group reported a
    // change.
    rebuildEquipmentList();
}

// Has three outcomes: an existing type lists its own items, composing lists the race's whole range
// with the chosen ones switched on, and anything else clears the preview. The list is emptied and
// refilled each time, so toggles from an earlier call must not be kept.
void UnitManagerWindow::rebuildEquipmentList()
{
    List* list = equipmentList.get();
    if (list == nullptr)
        return;
    equipmentToggles.removeAllToggles();
    list->removeAllItems();
    // The rank row and both buttons are hidden first, and the compose branch then raises what it
    // needs. This must be settled before showUnit at the end, because placeTexts reads the row's
    // alpha to decide where the statistics go.
    for (DisplayObject* hidden :
        { static_cast<DisplayObject*>(rankLayout.get()), static_cast<DisplayObject*>(saveButton.get()),
            static_cast<DisplayObject*>(deleteButton.get()) }) {
        if (hidden != nullptr)
            hidden->setAlpha(0.0f);
    }
    const PlayerCommander* commander = getLocalCommander();
    // Without a commander the race is RACE_NONE, and items of every other race are filtered out
    // below.
    const std::int32_t race = commander != nullptr ? commander->race : RACE_NONE;
    // The margin is taken off both sides: a list 120 wide with a margin of 5 gives toggles 110
    // wide.
    const float toggleWidth = list->width - 2.0f * list->margin;
    const ToggleButton* selected = typeToggles.getSelectedToggle();
    if (selected != nullptr && !isCreating()) {
        if (const NPCUnitType* type = getNPCUnitType(selected->buttonId); type != nullptr) {
            for (const CharacterEquipmentObject* item : type->equipment) {
                if (item == nullptr || item->race != race || item->hidden)
                    continue;
                // These toggles get no onEquipmentToggled listener, so clicking one does not edit
                // the existing type.
                LabelToggle* toggle = makeListToggle(item->id, item->name, itemLabelX, itemLabelY, toggleWidth);
                equipmentToggles.addToggle(toggle);
                list->addItem(toggle, false);
            }
        }
    } else if (isCreating() && workingCopy != nullptr) {
        if (Layout* ranks = rankLayout.get(); ranks != nullptr)
            ranks->setAlpha(1.0f);
        if (SolidButton* save = saveButton.get(); save != nullptr)
            save->setAlpha(1.0f);
        // Walks the ids from 0 to lastEquipmentId inclusive; ids without an item come back null
        // and are skipped.
        for (std::int32_t id = 0; id <= lastEquipmentId; ++id) {
            const CharacterEquipmentObject* item = getCharacterEquipment(id);
            if (item == nullptr || item->race != race || item->hidden)
                continue;
            // The label starts at x 30 instead of 10 to leave room on the left for the level text
            // or the lock icon.
            LabelToggle* toggle = makeListToggle(item->id, item->name, composeLabelX, itemLabelY, toggleWidth);
            toggle->addEventListener(ButtonEventType::click, Functor(this, &UnitManagerWindow::onEquipmentToggled));
            if (item->unlocked) {
                char text[32];
                // A requiredLevel of 2 gives "L.2"; the buffer has room for the longest int.
                std::snprintf(text, sizeof text, levelFormat, static_cast<int>(item->requiredLevel));
                auto levelText = makeText(tinyStyle);
                levelText->setText(text);
                levelText->setScale(levelScale, levelScale, levelScale);
                levelText->setPosition(levelX, levelY, 0.0f);
                toggle->addChild(levelText.release());
            } else {
                auto lock = std::make_unique<Sprite>(lockImage, 0.0f, 0.0f);
                lock->setName(lockName);
                lock->setAlpha(lockAlpha);
                lock->setPosition(lockX, lockY, 0.0f);
                toggle->addChild(lock.release());
            }
            equipmentToggles.addToggle(toggle);
            // The state comes from the working copy and not from the old toggles, so the choices
            // survive a rebuild such as the one after a rank change.
            toggle->setSelected(workingCopy->hasEquipment(item->id));
            list->addItem(toggle, false);
        }
    } else if (ModelViewer* preview = viewer.get(); preview != nullptr) {
        preview->setModel(nullptr);
    }
    list->updateLayout();
    showUnit();
}

void UnitManagerWindow::onEquipmentToggled(Event* event)
{
    const auto* sender = event != nullptr ? static_cast<const EventDispatcher*>(event->data) : nullptr;
    // A sender that is not a toggle casts to null, and the click is then ignored.
    const auto* clicked = dynamic_cast<const ToggleButton*>(sender);
    if (clicked == nullptr || workingCopy == nullptr)
        return;
    const std::int32_t id = clicked->buttonId;
    // The click flips whether the working copy holds the item.
    if (!workingCopy->hasEquipment(id)) {
        const CharacterEquipmentObject* item = getCharacterEquipment(id);
        // An id without an item is still passed on, but as not exclusive.
        workingCopy->addEquipment(id, item != nullptr && item->exclusive != 0);
    } else {
        workingCopy->removeEquipment(id);
    }
    // Items the new one replaced turn off; a refused one stays off.
    if (const List* list = equipmentList.get(); list != nullptr) {
        for (DisplayObject* entry : list->getItems()) {
            if (entry == nullptr || entry->getClassName() != "LabelToggle")
                continue;
            if (auto* toggle = dynamic_cast<ToggleButton*>(entry); toggle != nullptr)
                toggle->setSelected(workingCopy->hasEquipment(toggle->buttonId));
        }
    }
    // Calls showUnit and not rebuildEquipmentList, since a rebuild would remove the list's
    // toggles, among them the one whose click is still being handled.
    showUnit();
}

void UnitManagerWindow::onRankEvent(Event* event)
{
    (void)event;
    onRankChanged();
}

void UnitManagerWindow::onTypeEvent(Event* event)
{
    (void)event;
    // Refills the equipment side only; the type toggle that caused the event stays in its list.
    rebuildEquipmentList();
}

void UnitManagerWindow::onRankChanged()
{
    const std::int32_t rank = rankToggles.getSelectedId();
    // The range test keeps an id that is no rank, such as that of an empty selection, away from
    // setRank. The rebuild below runs either way and brings toggles, preview and statistics back
    // in line with the working copy.
    if (workingCopy != nullptr && rank >= UNIT_RANK_MIN && rank <= UNIT_RANK_MAX)
        workingCopy->setRank(rank);
    rebuildEquipmentList();
}

// Squad size and spawn time come from the type, the fighting values from a unit built of it. The
// level line is for existing types, as the rank buttons show it while composing. Fractions become
// percentages: a dodge chance of 0.256 reads "25%".
std::string UnitManagerWindow::statsText(NPCUnitType& type, NPCUnit& unit, bool catalogueType)
{
    std::string text;
    if (catalogueType)
        text += "Level: " + std::to_string(type.requiredLevel) + "\n\n";
    text += "Squad: " + std::to_string(type.getSquadSize()) + " Units";
    text += "\nSpawn: " + whole(type.getSpawnTime(1)) + " Secs";
    text += "\nHP: " + whole(unit.maxHp);
    text += "\nSpeed: " + whole(unit.moveSpeed);
    text += "\nDodge: " + whole(unit.dodgeChance * percent) + "%";
    text += "\nArmor: " + whole(unit.armour * percent) + "%";
    // An unarmed unit's text ends at the armour line, and a melee weapon shows damage and area but
    // neither range nor accuracy.
    if (GameWeapon* weapon = unit.currentWeapon; weapon != nullptr) {
        text += "\nDamage: " + whole(weapon->minDamage) + " - " + whole(weapon->maxDamage);
        text += "\nAOE: " + blocks(weapon->aoe);
        if (!weapon->isMelee()) {
            text += "\nRange: " + blocks(weapon->range);
            // Weapons carry no accuracy of their own: the unit's aim is shown.
            text += "\nAccuracy: " + whole(unit.accuracy * percent) + "%";
        }
    }
    return text;
}

// Builds a new unit on every call instead of changing the old one, and carries over the old one's
// pose so that the preview does not jump when an item is switched.
void UnitManagerWindow::showUnit()
{
    ModelViewer* preview = viewer.get();
    TextField* name = nameText.get();
    TextField* stats = statsField.get();
    if (preview == nullptr || name == nullptr || stats == nullptr)
        return;
    // What the shown unit was doing, for the new one to carry on.
    bool remembered = false;
    std::string animation;
    // A negative frame means there is none to resume.
    float frame = -1.0f;
    float yaw = 0.0f;
    std::array<float, 3> position { 0.0f, 0.0f, 0.0f };
    // The old model must be read here, before setModel below replaces it.
    if (const auto* old = dynamic_cast<const Model*>(preview->getModel()); old != nullptr) {
        remembered = true;
        animation = old->hasSkeleton() ? old->getCurrentAnimation() : old->getAnimationName();
        frame = old->animationFrame();
        yaw = old->rotationY;
        position = { old->x, old->y, old->z };
    }
    NPCUnitType* type = shownType();
    std::unique_ptr<NPCUnit> unit = type != nullptr ? createUnitFromType(nullptr, type, previewPlayer, nullptr) : nullptr;
    if (unit == nullptr) {
        preview->setModel(nullptr);
        name->setText("");
        stats->setText("");
        // The texts are placed even when empty, because their heights have changed.
        placeTexts();
        return;
    }
    // The default yaw is for the first unit shown; a remembered yaw replaces it below, so the
    // turning goes on from where it was.
    unit->setRotation(unit->rotationX, previewYaw, unit->rotationZ);
    unit->playNamedAnimation(unit->idleAnimation, 0.0f);
    if (remembered) {
        // The frame is resumed only within the same animation. If the old unit stood at frame 12
        // of the same idle animation, the new one goes to 12; with another idle animation that
        // number would mean a different pose.
        if (unit->idleAnimation == animation && frame >= 0.0f)
            unit->gotoFrame(frame);
        unit->setRotation(unit->rotationX, yaw, unit->rotationZ);
        unit->setPosition(position[0], position[1], position[2]);
    }
    if (unit->hovering != 0)
        unit->setPivot(unit->pivot.x, flyingPivot * unit->scaleY, unit->pivot.z);
    name->setText(isCreating() ? std::string(newUnitName) : type->name);
    stats->setText(statsText(*type, *unit, !isCreating()));
    // Comes after statsText because release() empties the pointer, and the unit can no longer be
    // reached through it.
    preview->setModel(unit.release());
    placeTexts();
}

// Stacks name, rank row and statistics in that order, each placed from the one before, so it has
// to run after the texts are set. With height 400, name text and field 20 high and a row of 30,
// the name lands at 400 - 20 - 22 = 358 and the row at 358 + 20 - 20 - 30 - 5 = 323.
void UnitManagerWindow::placeTexts()
{
    TextField* name = nameText.get();
    TextField* stats = statsField.get();
    Layout* ranks = rankLayout.get();
    if (name == nullptr || stats == nullptr || ranks == nullptr)
        return;
    name->setPosition(name->x, height - name->getTextHeight() - nameTop, name->z);
    ranks->setPosition(
        ranks->x, name->y + name->height - name->getTextHeight() - ranks->height - textGap, ranks->z);
    // A visible rank row marks compose mode: statistics 100 high then go to 323 - 100 - 5 = 218.
    // With the row hidden they move up into its place, at 358 + 20 - 20 - 100 + 5 = 263.
    if (ranks->alpha > 0.0f)
        stats->setPosition(stats->x, ranks->y - stats->getTextHeight() - textGap, stats->z);
    else
        stats->setPosition(
            stats->x, name->y + name->height - name->getTextHeight() - stats->height + textGap, stats->z);
}

void UnitManagerWindow::onSaveClicked(Event* event)
{
    (void)event;
    confirmSave();
}

void UnitManagerWindow::onDeleteClicked(Event* event)
{
    (void)event;
    confirmDelete();
}

// Only asks the question. The save goes on in onSaveAnswer if the answer is yes, and without a top
// layer it stops here.
void UnitManagerWindow::confirmSave()
{
    if (Layer2D* top = CorvaneApplication::topLayer(); top != nullptr)
        top->showAlertWithListener(saveQuestion, Functor(this, &UnitManagerWindow::onSaveAnswer), alertLevel);
}

void UnitManagerWindow::onSaveAnswer(Event* event)
{
    if (event != nullptr && event->type == yesAnswer)
        askName();
}

void UnitManagerWindow::askName()
{
    TopLayer* top = CorvaneApplication::topLayer();
    if (top == nullptr)
        return;
    Window* entry = top->showTextInputWindow(nameTitle, Functor(this, &UnitManagerWindow::onNameEntered), 0, nameMaxLength);
    // The cast also covers a null or different window; the length limit was already passed in the
    // call above.
    if (auto* input = dynamic_cast<InputTextFieldWindow*>(entry); input != nullptr) {
        input->maxLength = nameMaxLength;
        input->setText("", "");
    }
}

std::string UnitManagerWindow::savedText(const std::string& name)
{
    return "Your unit - " + name + " - has been saved and is ready for battle!";
}

// Runs long after the save click, so it checks everything again. A missing top layer costs only
// the messages; the save itself still goes ahead.
void UnitManagerWindow::onNameEntered(Event* event)
{
    Layer2D* top = CorvaneApplication::topLayer();
    const std::string name = dataEventString(event, "text");
    if (name.empty()) {
        if (top != nullptr)
            top->showAlert(noNameText, alertLevel);
        return;
    }
    if (workingCopy == nullptr) {
        if (top != nullptr)
            top->showAlert(saveErrorText, alertLevel);
        return;
    }
    const std::int32_t id = nextCustomUnitTypeId();
    // Name and id are written before the copy is handed over, since the pointer is empty
    // afterwards.
    workingCopy->name = name;
    workingCopy->id = id;
    workingCopy->hidden = false;
    // An id that names no place of the catalogue cannot be entered there: the save fails.
    bool saved = id >= 0 && id < getUnitTypeTableSize() && workingCopy->spareQueryA() != 0;
    if (saved) {
        // The move gives the composition away whether or not the store accepts it, so a new
        // working copy is made at once; without it the window could compose nothing until the next
        // show. A save that failed the id test never gets here and keeps its composition.
        saved = enterNPCUnitType(id, std::move(workingCopy));
        makeWorkingCopy();
    }
    if (!saved) {
        logMessage("UnitManagerWindow::onNameEntered - the unit type could not be stored (id %d)", static_cast<int>(id));
        if (top != nullptr)
            top->showAlert(saveErrorText, alertLevel);
        return;
    }
    if (top != nullptr)
        top->showAlert(savedText(name), alertLevel);
    // Starts the lists again on the new working copy, so the saved equipment is no longer shown as
    // chosen.
    rebuildList();
}

void UnitManagerWindow::confirmDelete()
{
    if (Layer2D* top = CorvaneApplication::topLayer(); top != nullptr)
        top->showAlertWithListener(deleteQuestion, Functor(this, &UnitManagerWindow::onDeleteAnswer), alertLevel);
}

void UnitManagerWindow::onDeleteAnswer(Event* event)
{
    // A null event or an answer other than yes ends the deletion here.
    if (event != nullptr && event->type == yesAnswer)
        onDeleteConfirmed();
}

void UnitManagerWindow::onDeleteConfirmed() { }
