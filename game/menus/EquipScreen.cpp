/*
 * Leads the local commander through the race, hero and army steps on one page and then on to the
 * battle screen. setState is the hub: a changed step relabels the step button and rebuilds the
 * choice list, and a full rebuild ends in onSelectionChanged, which writes the choice into the
 * commander and swaps the preview model. During a live match the same choices go out as setup
 * messages, and the players panel shows a row for each player whose setup is known. The frame
 * event drives a countdown that ends in the same advance call as the "Play" button.
 */
#include "game/menus/EquipScreen.h"

#include "engine/core/Animation.h"
#include "engine/core/AnimatorObject.h"
#include "engine/core/FrameRate.h"
#include "engine/core/GlobalEventKind.h"
#include "engine/core/GlobalEvents.h"
#include "engine/core/Log.h"
#include "engine/core/RandomGenerator.h"
#include "engine/core/StringUtils.h"
#include "engine/display/Fill.h"
#include "engine/display/Model.h"
#include "engine/display/Sprite.h"
#include "engine/online/IGameNetwork.h"
#include "engine/platform/CorvaneApplication.h"
#include "engine/text/TextField.h"
#include "engine/ui/Button.h"
#include "engine/ui/LabelBox.h"
#include "engine/ui/LabelButton.h"
#include "engine/ui/LabelToggle.h"
#include "engine/ui/Layout.h"
#include "engine/ui/List.h"
#include "engine/ui/ModelViewer.h"
#include "engine/ui/SolidButton.h"
#include "game/data/GameRace.h"
#include "game/data/NPCUnitType.h"
#include "game/flow/CommanderList.h"
#include "game/flow/GameState.h"
#include "game/flow/MatchPlayerSetup.h"
#include "game/menus/MainMenu.h"
#include "game/menus/UnitManagerWindow.h"
#include "game/multiplayer/MatchMessages.h"
#include "game/units/NPCUnit.h"
#include "game/units/PlayerCommander.h"
#include "game/units/UnitFactory.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr const char* headingStyle = "subheader";
constexpr const char* smallStyle = "smallText";
constexpr const char* tinyStyle = "tinyText";
constexpr const char* clickSoundName = "button_click.wav";
constexpr std::int32_t black = 0x000000;
constexpr std::int32_t white = 0xFFFFFF;
// The list's background is set again under this id, with the new size, whenever placeContent runs.
constexpr std::int32_t backgroundChild = 1000;
constexpr std::int32_t labelChild = 1001;
// The step button carries one of these as its buttonId and onStepButton reads it to pick the
// destination, so showStepButton has to change id and label together.
constexpr std::int16_t stepButtonRace = 0;
constexpr std::int16_t stepButtonHero = 1;
constexpr std::int16_t stepButtonArmy = 2;
// Entries of this kind (unit types) show their required level.
constexpr std::int32_t unitTypeKind = 14;
// Indexed by the step number, so the order must stay race, hero, army. rebuildList checks the
// range before it reads an entry.
constexpr const char* stepHeadings[] = { "Choose a team", "Choose your hero", "Choose your army" };

// A width of 0 leaves the field unsized and the wrap argument unused; the one-line labels are made
// that way.
std::unique_ptr<TextField> makeText(const std::string& style, float fieldWidth, bool wrap)
{
    auto text = std::make_unique<TextField>(style);
    if (fieldWidth > 0.0f) {
        text->setWidth(fieldWidth);
        text->setWordWrap(wrap);
    }
    return text;
}

// A peer's name as the panel shows it: control bytes dropped (no markup reaches the row) and
// cut to whole characters within the field.
std::string plainName(const std::string& name)
{
    std::string plain;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes of multi-byte UTF-8 characters are 0x80 or higher, so they never match this test
        // and accented or non-Latin names pass through whole.
        if (byte < 0x20 || byte == 0x7F || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}')
            continue;
        plain.push_back(c);
    }
    if (plain.size() <= EquipScreen::nameFieldBytes)
        return plain;
    std::size_t end = EquipScreen::nameFieldBytes;
    // Steps back over UTF-8 continuation bytes (binary 10xxxxxx) so the cut never splits a
    // character. If the limit falls on the second byte of a two-byte character, end moves back by
    // one and that character is dropped entirely. Reading plain[end] is valid because the text is
    // longer than the limit here.
    while (end > 0 && (static_cast<unsigned char>(plain[end]) & 0xC0) == 0x80)
        --end;
    return plain.substr(0, end);
}

constexpr std::int32_t previewPlayer = -1;
// A flying preview rises and sinks between two heights, endlessly.
constexpr float heroFlyLow = 5.0f;
constexpr float heroFlyHigh = 11.0f;
constexpr float groupFlyLow = 10.0f;
constexpr float groupFlyHigh = 16.0f;
constexpr float flySeconds = 1.2f;
constexpr int flyEasing = 3;

// The low height is set by hand because animateY is given only the height to reach; x and z stay
// as they were.
void bob(DisplayObject& model, float low, float high)
{
    model.setPosition(model.x, low, model.z);
    Animation* rise
        = AnimatorObject::animateY(defaultAnimator(), &model, flyEasing, &model.y, 0, flySeconds, high, 0.0f);
    if (rise != nullptr)
        rise->setYoyo(0, -1, flySeconds, 0.0f);
}

} // namespace

// Everything the closing setState call touches has to exist before it: the texts, the viewer, both
// buttons, the list and, in a live match, the players panel.
EquipScreen::EquipScreen()
    : choiceToggles(1, true)
{
    className = pageClassName;
    // -1 matches no step, so the setState call at the end sees a change and builds the first list.
    // Starting with the hero step's value would turn that call into a no-op and leave the list
    // empty.
    state = -1;
    // Read once for the whole constructor: the players panel is made only if a match is live now.
    // A match that becomes live later finds no panel, which is why the panel methods check for
    // null.
    const bool live = isMatchLive();
    if (MainMenu* menu = MainMenu::current(); menu != nullptr)
        menu->setBackButton(live ? matchBackButtonId : plainBackButtonId, live ? matchBackText : "");

    Layout* layout = buttonLayout.get();
    // The viewer relies on this as well: while onSelectionChanged keeps it at alpha 0 it takes up
    // no room among the texts and buttons.
    layout->skipTransparent = true;
    auto name = makeText(headingStyle, textWidth, true);
    nameText = name.get();
    layout->addChild(name.release());
    auto description = makeText(smallStyle, textWidth, true);
    descriptionText = description.get();
    layout->addChild(description.release());
    auto spacer = std::make_unique<Sprite>();
    spacer->setWidth(spacerSide);
    spacer->setHeight(spacerSide);
    layout->addChild(spacer.release());
    auto preview = std::make_unique<ModelViewer>();
    preview->objectOffset[1] = viewerOffsetY;
    preview->setYaw(0.0f, 0.0f);
    preview->setAutoSpin(false, viewerSpinDelay);
    preview->setVisible(false);
    preview->setChildColorAlpha(backgroundChild, black, viewerBackgroundAlpha, viewerWidth, viewerHeight);
    preview->setSize(viewerWidth, viewerHeight);
    viewer = preview.get();
    layout->addChild(preview.release());
    LabelButton* play = createMenuButton("Play", -1);
    playButton = play;
    layout->addChild(play);
    LabelButton* step = createMenuButton(armyStepText, stepButtonArmy);
    stepButton = step;
    layout->addChild(step);

    auto list = std::make_unique<List>(ListOrientation::vertical, listWidth, height);
    list->setChildColorAlpha(backgroundChild, black, 0.0f, listWidth, height);
    list->spacing = listSpacing;
    list->margin = listMargin;
    list->setPosition(width / 2.0f - listWidth - listGap, 0.0f, 0.0f);
    choiceList = list.get();
    addChild(list.release());

    if (live) {
        auto panel = std::make_unique<Sprite>(panelImage, 0.0f, 0.0f);
        // Alpha 0 doubles as the mark for "not revealed yet"; refreshPlayers and
        // revealPlayersPanel both compare against exactly 0, so no other code should fade the
        // panel to 0.
        panel->setAlpha(0.0f);
        auto rows = std::make_unique<Layout>(LayoutCode::vertical, playersMargin, playersSpacing);
        rows->alignment = LayoutCode::alignRight;
        rows->setPosition(playersX, playersY, 0.0f);
        playersLayout = rows.get();
        panel->addChild(rows.release());
        auto toggle = std::make_unique<SolidButton>(
            panelButtonText, panelButtonColor, panelButtonWidth, panelButtonHeight, panelButtonAlpha);
        toggle->setPosition(panel->width - panelButtonWidth - panelButtonRight, panelButtonY, 0.0f);
        toggle->addEventListener(ButtonEventType::click, Functor(this, &EquipScreen::onPanelButton));
        panel->addChild(toggle.release());
        playersPanel = panel.get();
        addChild(panel.release());
    }

    placeButtonLayout();
    // The window is handed to the menu, not to this page. Without a current menu there is no unit
    // manager, and openUnitManager then does nothing.
    if (MainMenu* menu = MainMenu::current(); menu != nullptr) {
        auto manager = std::make_unique<UnitManagerWindow>();
        manager->addEventListener(WindowEvent::closed, Functor(this, &EquipScreen::onUnitManagerEvent));
        unitManager = manager.get();
        menu->addWindow(manager.release());
    }
    choiceToggles.addEventListener(ToggleGroupEvent::selectionChanged, Functor(this, &EquipScreen::onChoiceEvent));
    GlobalEvents::addEventListener(GlobalEvent::updateEvent, Functor(this, &EquipScreen::onFrameEvent));
    // This runs a full selection pass when there is a local commander with a valid race, so merely
    // constructing the page rewrites the commander's hero choice and may already send a setup
    // message in a live match.
    setState(EquipStep::hero);
}

EquipScreen::~EquipScreen()
{
    // The listener is removed before the window is destroyed, so a closed event raised on the way
    // cannot call into a page that is being torn down. The menu may already be gone, in which case
    // there is nobody to ask for the destruction.
    if (UnitManagerWindow* manager = unitManager.get(); manager != nullptr) {
        manager->removeEventListener(WindowEvent::closed, Functor(this, &EquipScreen::onUnitManagerEvent));
        if (MainMenu* menu = MainMenu::current(); menu != nullptr)
            menu->destroyWindow(manager);
    }
    GlobalEvents::removeEventListener(GlobalEvent::updateEvent, Functor(this, &EquipScreen::onFrameEvent));
}

bool EquipScreen::isMatchLive()
{
    return getGameNetwork().isMatchActive();
}

// Returns true whether or not the step changed. Setting the current step again does not refresh
// anything; call rebuildList for that, as onUnitManagerClosed does.
bool EquipScreen::setState(std::int16_t newState)
{
    if (newState != state) {
        state = newState;
        // The button comes first because the rebuild can end in placeButtonLayout, which arranges
        // the layout using the button's new visibility and label.
        showStepButton();
        rebuildList();
    }
    return true;
}

// The step button leads from the hero step on to the army step and from the army step back;
// at the race step, which "Play" leaves for the hero step, it is hidden (and the layout, which
// skips transparent children, leaves it out).
void EquipScreen::showStepButton()
{
    LabelButton* button = stepButton.get();
    if (button == nullptr)
        return;
    const bool shows = state == EquipStep::hero || state == EquipStep::army;
    button->setVisible(shows);
    button->setAlpha(shows ? 1.0f : 0.0f);
    if (!shows)
        return;
    const bool toArmy = state == EquipStep::hero;
    button->buttonId = toArmy ? stepButtonArmy : stepButtonHero;
    button->setLabelText(toArmy ? armyStepText : heroStepText);
}

void EquipScreen::onShow()
{
    MenuSubLayer::onShow();
    // Placing comes before the reveal below because the panel's position is worked out from the
    // page's size, which may only be set here.
    placeContent();
    // revealPlayersPanel refuses to run until this is set, so a panel whose rows were complete
    // during construction still waits until the page is shown.
    shown = true;
    if (isMatchLive())
        sendMatchMessage(setupMessage, true);
    revealPlayersPanel();
}

void EquipScreen::onMenuButton(Event* event)
{
    MenuSubLayer::onMenuButton(event);
    // Refusing null data also protects the comparisons below: a button that no longer exists
    // yields a null pointer, which would otherwise match an event without a sender.
    if (event == nullptr || event->data == nullptr)
        return;
    // The buttons are told apart by address rather than by id, since the step button's id changes
    // with the step.
    if (event->data == static_cast<void*>(playButton.get()))
        advance();
    else if (event->data == static_cast<void*>(stepButton.get()))
        onStepButton(event);
}

void EquipScreen::onScreenResized(Event* event)
{
    MenuSubLayer::onScreenResized(event);
    placeContent();
}

// The list on the left of the middle and the texts, viewer and "Play" on its right, for the
// page's size. The menu sizes a page after making it, with its own size, which is none until
// the menu has been laid out: the page then takes the menu's page size (the screen's).
void EquipScreen::placeContent()
{
    if (width <= 0.0f || height <= 0.0f) {
        if (const MainMenu* menu = MainMenu::current(); menu != nullptr) {
            const std::array<float, 2> size = menu->pageSize();
            setSize(size[0], size[1]);
        }
    }
    if (List* list = choiceList.get(); list != nullptr) {
        list->setSize(listWidth, height);
        list->setChildColorAlpha(backgroundChild, black, 0.0f, listWidth, height);
        // The list ends listGap to the left of the page's middle and the button layout begins
        // listGap to the right of it, so the space between them is twice listGap.
        list->setPosition(width / 2.0f - listWidth - listGap, 0.0f, 0.0f);
    }
    if (Layout* layout = buttonLayout.get(); layout != nullptr) {
        layout->arrange();
        layout->setPosition(width / 2.0f + listGap, height - layout->height - layoutTopGap, 0.0f);
    }
    // Without animation the panel jumps to its place, and a slide still heading for a position
    // based on the old size is stopped.
    placePlayersPanel(false);
}

void EquipScreen::placeButtonLayout()
{
    Layout* layout = buttonLayout.get();
    if (layout == nullptr)
        return;
    // Arranging has to come first: the layout's height changes with the length of the texts and
    // with hidden children, and the next line positions the layout by that height.
    layout->arrange();
    layout->setPosition(width / 2.0f + listGap, height - layout->height - layoutTopGap, 0.0f);
}

// ---- the choice list -------------------------------------------------------------------------

void EquipScreen::rebuildList()
{
    List* list = choiceList.get();
    if (list == nullptr)
        return;
    list->removeAllItems();
    // The group is emptied along with the list. Otherwise it could still report a selection from
    // the previous step, and onSelectionChanged would look up that id as an entry of the new step.
    choiceToggles.removeAllToggles();
    armyGroups.clear();
    list->addItem(std::make_unique<Fill>(-1, 1.0f, topSpacerHeight, 0.0f, 1.0f, topSpacerHeight).release(), false);
    auto heading = std::make_unique<Sprite>();
    heading->setWidth(listWidth);
    heading->setHeight(headingHeight);
    auto headingText = makeText(headingStyle, 0.0f, false);
    const std::int16_t step = static_cast<std::int16_t>(state);
    // A state outside the three steps, such as the initial -1, gets an empty heading instead of a
    // read past the array.
    headingText->setText(step >= EquipStep::race && step <= EquipStep::army ? stepHeadings[step] : "");
    // onFrameTick writes the countdown into this field, so it must point to the heading of the
    // latest rebuild. A rebuild during the countdown shows the step's heading again until the next
    // whole second passes.
    title = headingText.get();
    heading->addChild(headingText.release());
    list->addItem(heading.release(), false);

    // With no local commander there is nobody to record a choice for, so the list stops after its
    // heading.
    PlayerCommander* commander = getLocalCommander();
    if (commander == nullptr) {
        list->updateLayout();
        return;
    }
    if (step == EquipStep::race) {
        for (std::int32_t race = firstRace; race <= lastRace; ++race) {
            if (const GameRace* entry = getGameRace(race); entry != nullptr) {
                LabelToggle* toggle = createChoiceToggle(*entry);
                choiceToggles.addToggle(toggle);
                list->addItem(toggle, false);
            }
        }
    } else if (step == EquipStep::hero && getGameRace(commander->race) != nullptr) {
        // Ids without a unit type are skipped and only types of the commander's race are offered.
        // A commander with no valid race, for instance after race was reset to -1, gets no hero
        // toggles at all.
        for (std::int32_t id = firstUnitType; id <= lastUnitType; ++id) {
            const NPCUnitType* type = getNPCUnitType(id);
            if (type == nullptr || type->race != commander->race)
                continue;
            LabelToggle* toggle = createChoiceToggle(*type);
            choiceToggles.addToggle(toggle);
            list->addItem(toggle, false);
        }
    } else if (step == EquipStep::army) {
        auto units = std::make_unique<LabelButton>();
        units->labelOffsetX = unitsButtonInsetX;
        units->labelOffsetY = unitsButtonInsetY;
        units->clickSound = clickSoundName;
        units->setChildColorAlpha(
            backgroundChild, unitsButtonColor, unitsButtonAlpha, listWidth - 2.0f * listMargin, toggleHeight);
        units->setChildText(labelChild, unitsButtonText, smallStyle, 0.0f, white);
        units->addEventListener(ButtonEventType::click, Functor(this, &EquipScreen::onUnitsButton));
        list->addItem(units.release(), false);
        for (auto& [key, group] : armyGroups)
            group->addEventListener(ToggleGroupEvent::selectionChanged, Functor(this, &EquipScreen::onChoiceEvent));
    }
    list->addItem(
        std::make_unique<Fill>(-1, bottomSpacerSide, bottomSpacerSide, 0.0f, bottomSpacerSide, bottomSpacerSide)
            .release(),
        true);
    // Called directly so that the commander and the preview agree with the new toggles without
    // waiting for a selection event.
    onSelectionChanged();
}

// The result is a raw pointer that the caller must hand to an owner; rebuildList adds it to the
// group for selection and to the list for display.
LabelToggle* EquipScreen::createChoiceToggle(const BuildableObject& entry)
{
    auto toggle = std::make_unique<LabelToggle>();
    // The entry's id becomes the toggle's id. onSelectionChanged gets it back from getSelectedId
    // and looks it up among races or unit types depending on the step, so ids need to be unique
    // only within one step.
    toggle->buttonId = entry.id;
    toggle->setLabelOffset(toggleLabelX, toggleLabelY);
    toggle->clickSound = clickSoundName;
    toggle->setChildColorAlpha(
        backgroundChild, black, toggleBackgroundAlpha, listWidth - 2.0f * listMargin, toggleHeight);
    // Both labels carry the same name and differ only in colour, so a chosen entry stands out
    // without its text moving.
    toggle->setChildText(LabelToggle::onLabelId, entry.name, smallStyle, 0.0f, chosenLabelColor);
    toggle->setChildText(LabelToggle::offLabelId, entry.name, smallStyle, 0.0f, plainLabelColor);
    // A locked entry joins the group like any other; it is onSelectionChanged that refuses to take
    // it over. The lock is shown in place of the required level.
    if (!entry.unlocked) {
        auto lock = std::make_unique<Sprite>(lockImage, 0.0f, 0.0f);
        lock->setName(lockName);
        lock->setAlpha(lockAlpha);
        lock->setPosition(lockX, lockY, 0.0f);
        toggle->addChild(lock.release());
    } else if (entry.kind == unitTypeKind) {
        char level[32];
        // snprintf cuts an overlong text to the buffer instead of writing past it.
        std::snprintf(level, sizeof level, levelFormat, static_cast<int>(entry.requiredLevel));
        auto text = makeText(tinyStyle, 0.0f, false);
        text->setText(level);
        text->setScale(levelScale, levelScale, levelScale);
        text->setPosition(levelX, levelY, 0.0f);
        toggle->addChild(text.release());
    }
    return toggle.release();
}

void EquipScreen::onChoiceEvent(Event* event)
{
    (void)event;
    onSelectionChanged();
}

std::unique_ptr<DisplayObject> EquipScreen::createPreviewModel(const NPCUnitType& type)
{
    // The result is never null: a type that yields no unit is replaced by an empty model, so a
    // preview can still be set.
    std::unique_ptr<NPCUnit> unit = createUnitFromType(nullptr, &type, previewPlayer, nullptr);
    if (unit == nullptr)
        return std::make_unique<Model>();
    return unit;
}

std::unique_ptr<DisplayObject> EquipScreen::buildGroup(const std::vector<const NPCUnitType*>& types, float scaleFactor)
{
    auto group = std::make_unique<DisplayObject>();
    // Counts the models really added, not the types visited, so a skipped type leaves no gap. The
    // first model stands at x 0 with the yaw heroYaw, the third at twice groupStep and turned back
    // by twice groupYawStep.
    float placed = 0.0f;
    for (const NPCUnitType* type : types) {
        std::unique_ptr<DisplayObject> model = createPreviewModel(*type);
        if (model == nullptr)
            continue;
        model->setRotation(0.0f, heroYaw - groupYawStep * placed, 0.0f);
        model->setPosition(groupStep * placed, model->y, model->z);
        // The model's own y scale is multiplied in and used for all three axes: a factor of 0.5 on
        // a model scaled 1.2 gives 0.6 each way.
        const float scale = scaleFactor * model->scaleY;
        model->setScale(scale, scale, scale);
        if (auto* unit = dynamic_cast<NPCUnit*>(model.get()); unit != nullptr) {
            // The idle from a cosmetic random frame, so the group does not move in step.
            const float range = unit->getCurrentAnimationRange();
            // Only units without a skeleton and with a positive range get a random start: a range
            // of 40 gives a frame between 0 and 40. All others are passed -1, which keeps an empty
            // range away from the random generator.
            const float from = unit->hasSkeleton() || range <= 0.0f ? -1.0f : randomFloat(0.0f, range);
            unit->playNamedAnimation(unit->idleAnimation, from);
            if (unit->hovering != 0)
                bob(*unit, groupFlyLow, groupFlyHigh);
        }
        group->addChild(model.release());
        placed += 1.0f;
    }
    // With no models the group has width 0 and no children, yet it is still a valid object for the
    // viewer.
    group->setWidth(groupStep * placed);
    group->setHeight(groupHeight);
    group->extentDepth = groupDepth;
    group->setPivot(groupStep, 0.0f, 0.0f);
    return group;
}

void EquipScreen::onSelectionChanged()
{
    ModelViewer* preview = viewer.get();
    if (preview == nullptr)
        return;
    // The alpha returns to 1 only at the end of the method, so every early return below leaves the
    // viewer transparent and no stale model appears beside a locked or missing choice.
    preview->setAlpha(0.0f);
    PlayerCommander* commander = getLocalCommander();
    if (commander == nullptr)
        return;
    const std::int32_t selected = choiceToggles.getSelectedId();
    std::unique_ptr<DisplayObject> shownObject;
    bool visible = true;
    if (state == EquipStep::race) {
        const GameRace* race = getGameRace(selected);
        // Cleared before the checks, so a locked or unknown race leaves the commander with none
        // instead of the one chosen earlier.
        commander->race = -1;
        if (race == nullptr || !race->unlocked)
            return;
        commander->setRace(race->race);
        nameText->setText(race->name);
        descriptionText->setText(race->description);
        std::vector<const NPCUnitType*> types;
        for (std::int32_t id = firstUnitType; id <= lastUnitType; ++id)
            if (const NPCUnitType* type = getNPCUnitType(id); type != nullptr && type->race == race->race)
                types.push_back(type);
        shownObject = buildGroup(types, groupRaceScale);
        // At the race step the viewer stays hidden, although the group is built and handed over;
        // the name and description carry the choice.
        visible = false;
    } else if (state == EquipStep::hero) {
        // As with the race, the old hero goes first, so choosing a locked one leaves the commander
        // without a hero.
        commander->clearHeroTypes();
        // A negative id means nothing is selected and is not looked up.
        const NPCUnitType* type = selected >= 0 ? getNPCUnitType(selected) : nullptr;
        if (type == nullptr || !type->unlocked)
            return;
        commander->setHeroType(type->id);
        nameText->setText(type->name);
        descriptionText->setText(type->description);
        shownObject = createPreviewModel(*type);
        if (shownObject != nullptr) {
            shownObject->setRotation(0.0f, heroYaw, 0.0f);
            const float scale = heroScale * shownObject->scaleY;
            shownObject->setScale(scale, scale, scale);
            if (auto* unit = dynamic_cast<NPCUnit*>(shownObject.get()); unit != nullptr && unit->hovering != 0)
                bob(*unit, heroFlyLow, heroFlyHigh);
        }
    } else if (state == EquipStep::army) {
        commander->clearUnitTypes();
        for (auto& [key, group] : armyGroups) {
            const NPCUnitType* type = getNPCUnitType(group->getSelectedId());
            if (type != nullptr && type->unlocked)
                commander->addUnitType(type->id, 0, 0, -1, -1, -1, -1);
        }
        // The group is built from the commander's own list after it has been filled, so the
        // preview shows what the commander really holds.
        std::vector<const NPCUnitType*> types;
        for (const auto& type : commander->unitTypes)
            types.push_back(type.get());
        shownObject = buildGroup(types, 1.0f);
    } else {
        return;
    }
    preview->setVisible(visible);
    preview->setModel(shownObject.release());
    preview->setAlpha(1.0f);
    // The texts and the viewer have changed, and with them the layout's height, so it is arranged
    // and positioned again.
    placeButtonLayout();
    // Reached only after a choice was accepted. The early returns above send nothing from here, so
    // a refused choice causes no message of its own.
    if (isMatchLive()) {
        sendMatchMessage(setupMessage, true);
        refreshPlayers();
    }
}

void EquipScreen::onStepButton(Event* event)
{
    // The cast relies on the event's data being a button; onMenuButton calls this only after
    // matching the data to the step button.
    const auto* button = event != nullptr ? static_cast<const Button*>(event->data) : nullptr;
    PlayerCommander* commander = getLocalCommander();
    if (button == nullptr || commander == nullptr)
        return;
    // Going back discards the choice of the step being entered and those of the steps after it.
    // The commander has to be cleared before setState, because the rebuild reads the commander's
    // race and, in a live match, may send its setup.
    if (button->buttonId == stepButtonRace) {
        commander->race = -1;
        commander->clearHeroTypes();
        commander->clearUnitTypes();
        setState(EquipStep::race);
    } else if (button->buttonId == stepButtonHero) {
        commander->clearHeroTypes();
        commander->clearUnitTypes();
        setState(EquipStep::hero);
    } else if (button->buttonId == stepButtonArmy) {
        // The hero chosen stays; the army step composes the units anew.
        commander->clearUnitTypes();
        setState(EquipStep::army);
    }
}

void EquipScreen::advance()
{
    // The army step leaves for the battle as the hero step does, so that "Play" and the
    // countdown's end start a player who is composing the army.
    if (state == EquipStep::hero || state == EquipStep::army) {
        if (isMatchLive())
            sendMatchMessage(startedMessage, true);
        if (CorvaneApplication* application = CorvaneApplication::instance(); application != nullptr)
            application->setState(battleScreen);
    } else if (state == EquipStep::race) {
        // At the race step neither "Play" nor the end of the countdown starts the battle; both
        // lead only to the hero step.
        setState(EquipStep::hero);
    }
}

void EquipScreen::onUnitsButton(Event* event)
{
    (void)event;
    openUnitManager();
}

void EquipScreen::openUnitManager()
{
    if (UnitManagerWindow* manager = unitManager.get(); manager != nullptr)
        manager->open(true, -1);
}

void EquipScreen::onUnitManagerEvent(Event* event)
{
    (void)event;
    onUnitManagerClosed();
}

void EquipScreen::onUnitManagerClosed()
{
    // A full rebuild is needed here because setState would ignore the unchanged step.
    rebuildList();
}

void EquipScreen::onStoreClosed()
{
    // Runs the current selection through the checks again, so a chosen entry that was locked
    // before is taken over if it is unlocked now.
    onSelectionChanged();
}

// ---- the players panel -----------------------------------------------------------------------

std::string EquipScreen::rowTextOf(std::int32_t playerNumber, bool local) const
{
    // The player must have a setup, as it is read below without a check; refreshPlayers skips
    // players without one before calling.
    const MatchPlayerSetup* setup = findMatchPlayerSetup(playerNumber);
    std::string text;
    if (local) {
        text = youText;
    } else {
        // A number the network has no record for gives an empty name, and the rest of the row is
        // still written.
        const GamePlayerRecord* record = getGameNetwork().getPlayerByNumber(playerNumber, false);
        text = plainName(record != nullptr ? record->displayName : std::string());
    }
    const auto& started = gameState().equipReadyFlags;
    if (started.find(playerNumber) != started.end())
        text += readyText;
    text += levelText;
    text += std::to_string(setup->int32At(MatchPlayerSetup::levelOffset));
    text += heroText;
    const std::int32_t hero = setup->int32At(MatchPlayerSetup::heroOffset);
    // The hero id comes from the setup record, so its range is checked before the lookup. An id
    // outside the unit types, or one with no type behind it, shows noHeroText.
    const NPCUnitType* type = hero >= firstUnitType && hero <= lastUnitType ? getNPCUnitType(hero) : nullptr;
    text += type != nullptr ? plainName(type->name) : std::string(noHeroText);
    return text;
}

void EquipScreen::refreshPlayers()
{
    if (!isMatchLive())
        return;
    Layout* rows = playersLayout.get();
    if (rows != nullptr)
        rows->destroyAllChildren();
    // The local record is brought up to the commander's choices first: it is refreshed when a
    // lobby message goes out, and a choice made while an earlier message still waits for its
    // acknowledgement is queued unwritten, so the row would show the first message's record.
    fillLocalPlayerSetup();
    const IGameNetwork& network = getGameNetwork();
    const std::int32_t localNumber = network.localPlayerId();
    // The players visited: the local one, then the network's remote players, from a list of
    // the page's own (the network's player table is never changed).
    std::vector<std::int32_t> players { localNumber };
    // A number listed twice, or the local number appearing among the others, still gets a single
    // row; revealPlayersPanel compares the row count with the number of players.
    for (const std::int32_t number : network.playerIds())
        if (number != localNumber && std::find(players.begin(), players.end(), number) == players.end())
            players.push_back(number);
    const auto& started = gameState().equipReadyFlags;
    for (const std::int32_t number : players) {
        // A player whose setup has not arrived gets no row, which keeps the count short and the
        // panel hidden until everyone is known.
        if (findMatchPlayerSetup(number) == nullptr)
            continue;
        const bool local = number == localNumber;
        auto row = std::make_unique<LabelBox>();
        row->autoSize = false;
        row->labelOffsetX = rowLabelOffset;
        row->labelOffsetY = rowLabelOffset;
        row->setPadding(rowPadding, -1.0f, -1.0f, -1.0f);
        row->setChildColorAlpha(backgroundChild, black, rowBackgroundAlpha, rowWidth, rowHeight);
        const bool isStarted = started.find(number) != started.end();
        row->setChildText(labelChild, rowTextOf(number, local), tinyStyle, 0.0f, isStarted ? chosenLabelColor : white);
        row->setSize(rowWidth, rowHeight);
        if (rows != nullptr)
            rows->addChild(row.release());
    }
    // The row just added may have been the last one missing, so each refresh tries again until the
    // panel has been revealed.
    if (Sprite* panel = playersPanel.get(); panel != nullptr && panel->alpha == 0.0f)
        revealPlayersPanel();
}

std::vector<std::string> EquipScreen::playerRowTexts() const
{
    std::vector<std::string> texts;
    const Layout* rows = playersLayout.get();
    // Without a panel there are no rows and the result is empty. The texts are read back from the
    // boxes on display, so they show the state of the last refresh.
    if (rows == nullptr)
        return texts;
    for (int index = 0; index < rows->getNumChildren(); ++index) {
        if (const auto* box = dynamic_cast<const LabelBox*>(rows->getChildAt(index)); box != nullptr)
            texts.push_back(box->getLabelText());
    }
    return texts;
}

void EquipScreen::revealPlayersPanel()
{
    Sprite* panel = playersPanel.get();
    const Layout* rows = playersLayout.get();
    if (panel == nullptr || rows == nullptr || panel->alpha != 0.0f || !shown)
        return;
    // The ids are taken as the other players and one is added for the local player: with three ids
    // the panel waits for four rows.
    const std::size_t everyone = getGameNetwork().playerIds().size() + 1;
    if (static_cast<std::size_t>(rows->getNumChildren()) != everyone)
        return;
    panel->setAlpha(1.0f);
    // The panel is first put at its final place, then shifted by panelDrop, and the animated call
    // brings it back from there. This gives the slide a start relative to the target for any page
    // size.
    placePlayersPanel(false);
    panel->setPosition(panel->x, panel->y + panelDrop, panel->z);
    placePlayersPanel(true);
}

void EquipScreen::onPanelButton(Event* event)
{
    (void)event;
    togglePlayersPanel();
}

void EquipScreen::togglePlayersPanel()
{
    if (playersPanel.get() == nullptr)
        return;
    panelExpanded = !panelExpanded;
    placePlayersPanel(true);
}

void EquipScreen::placePlayersPanel(bool animated)
{
    Sprite* panel = playersPanel.get();
    const Layout* rows = playersLayout.get();
    if (panel == nullptr || rows == nullptr)
        return;
    panel->setPosition(width - x - panel->width - panelRight, panel->y, panel->z);
    // Expanded, the rows end panelExpandedGap short of the page's height: with a height of 700,
    // rows 200 high at y 50 inside the panel and a gap of 10, the target is 440 and the rows end
    // at 690. Collapsed, the number of rows plays no part.
    const float target
        = panelExpanded ? height - rows->height - rows->y - panelExpandedGap : height - y - panelCollapsedGap;
    if (animated) {
        AnimatorObject::animateY(defaultAnimator(), panel, panelEasing, &panel->y, AnimatorObject::START_CANCEL_NOW,
            panelSlideSeconds, target, 0.0f);
    } else {
        // A slide still running would keep writing the panel's y and undo the position set next,
        // so it is stopped first.
        defaultAnimator().stopAnimation(panel, &panel->y, false);
        panel->setPosition(panel->x, target, panel->z);
    }
}

// ---- the countdown ---------------------------------------------------------------------------

void EquipScreen::onPlayerStarted(std::int32_t playerNumber)
{
    gameState().equipReadyFlags[playerNumber] = startedFlag;
    // Exactly 0 means the countdown has not begun. Further players starting set their flag but do
    // not lengthen a countdown that is already running.
    if (countdown == 0.0f)
        countdown = countdownSeconds;
}

void EquipScreen::onFrameEvent(Event* event)
{
    (void)event;
    onFrameTick();
}

void EquipScreen::onFrameTick()
{
    // Covers both a countdown that has not begun and one that is over, so advance is called once
    // per countdown.
    if (countdown <= 0.0f)
        return;
    const MainMenu* menu = MainMenu::current();
    // While the store window is open no time is taken off, and the countdown resumes afterwards
    // from where it stood.
    if (menu != nullptr && menu->isStoreWindowOpen())
        return;
    const float before = std::floor(countdown);
    countdown -= frameTime();
    const float after = std::floor(countdown);
    // The heading is rewritten only when the whole second changes: 5.02 less a frame of 0.03 is
    // 4.99, so the floor drops from 5 to 4 and 4 is shown. Passing below zero gives a floor of -1,
    // which the second condition keeps off the screen.
    if (after != before && after >= 0.0f) {
        if (TextField* heading = title.get(); heading != nullptr) {
            char text[64];
            std::snprintf(text, sizeof text, countdownFormat, static_cast<int>(after));
            heading->setText(text);
        }
    }
    if (countdown <= 0.0f) {
        // Replaces the remainder, which could be exactly 0 and would then let onPlayerStarted
        // begin a new countdown. For this to hold the constant has to be negative. It is set
        // before advance, which may leave the page.
        countdown = countdownFinished;
        advance();
    }
}

// ---- accessors -------------------------------------------------------------------------------

TextField* EquipScreen::getTitle() const
{
    // Each rebuild makes a new heading, so callers should ask again rather than keep this pointer
    // across a change of step.
    return title.get();
}

TextField* EquipScreen::getNameText() const
{
    return nameText.get();
}

TextField* EquipScreen::getDescriptionText() const
{
    return descriptionText.get();
}

ModelViewer* EquipScreen::getViewer() const
{
    return viewer.get();
}

LabelButton* EquipScreen::getPlayButton() const
{
    return playButton.get();
}

LabelButton* EquipScreen::getStepButton() const
{
    return stepButton.get();
}

List* EquipScreen::getChoiceList() const
{
    return choiceList.get();
}

Sprite* EquipScreen::getPlayersPanel() const
{
    // Null when the page was constructed outside a live match; the same goes for the players
    // layout.
    return playersPanel.get();
}

Layout* EquipScreen::getPlayersLayout() const
{
    return playersLayout.get();
}

UnitManagerWindow* EquipScreen::getUnitManager() const
{
    // Null when there was no current menu to hold the window at construction.
    return unitManager.get();
}
