/*
 * Builds the in-match pause menu, lets the player put equipment on squads, and handles quitting,
 * restarting and saving. The constructor creates the helper windows and then the content.
 * placeContent scales and places the panels and re-applies the tab, which rebuilds the unit cards.
 * Choosing a toggle in the equipment list sets the mode of those cards, and pressing a card queues
 * an equip record for the lockstep turn instead of changing the unit here. Quit and save flows
 * pass through alerts or other windows whose events come back to handlers here, so listeners and
 * weak pointers are released with care.
 */
#include "game/hud/PauseWindow.h"

#include "engine/core/AnimatorObject.h"
#include "engine/core/DelayObject.h"
#include "engine/core/Event.h"
#include "engine/core/GlobalEvents.h"
#include "engine/core/Log.h"
#include "engine/display/UIBounds.h"
#include "engine/graphics/ScreenMetrics.h"
#include "engine/online/IGameNetwork.h"
#include "engine/online/INetworking.h"
#include "engine/platform/CorvaneApplication.h"
#include "engine/platform/Device.h"
#include "engine/text/TextField.h"
#include "engine/ui/BuildableActionToggle.h"
#include "engine/ui/ConfirmQuitWindow.h"
#include "engine/ui/LabelBox.h"
#include "engine/ui/Layout.h"
#include "engine/ui/List.h"
#include "engine/ui/SolidButton.h"
#include "engine/ui/SolidToggleButton.h"
#include "engine/ui/ToggleManager.h"
#include "engine/ui/TopLayer.h"
#include "engine/ui/UIPanel.h"
#include "game/data/BuildableObject.h"
#include "game/data/CharacterEquipmentObject.h"
#include "game/data/EquipmentCatalogue.h"
#include "game/data/InputAction.h"
#include "game/data/NPCUnitType.h"
#include "game/flow/CommanderList.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameState.h"
#include "game/hud/Controls.h"
#include "game/hud/ControlsGame.h"
#include "game/hud/DialogueWindow.h"
#include "game/hud/UnitEditorPanel.h"
#include "game/multiplayer/KMGameAction.h"
#include "game/multiplayer/LockstepQueue.h"
#include "game/units/PlayerCommander.h"

#include <algorithm>

namespace {

// The equipment tutorial: its tip, the delay after the window shows and its pages.
constexpr std::int32_t equipTutorialTip = 3;
// Passed both when testing whether the tip is done and when marking it done, so the two calls must
// keep using the same value.
constexpr std::int32_t tipShownOnce = -1;
constexpr float equipTutorialDelay = 0.6f;
constexpr int lastWindowLevel = -1;
constexpr const char* equipTutorialPages[] = {
    "You can equip your units with different items to make them more effective in battle.",
    "However, equipment will also increase the time it takes for units to spawn.",
    "Each unit has a limited number of equipment slots, and some equipment must be added to specific body locations.",
    "When you're done equipping your units, close the pause window, and wait for them to charge into battle!",
};

// The scenario shows tutorial tips, the match has its controls layer and the equipment tip
// has not been shown.
bool equipTutorialDue()
{
    // Controls::current() is tested here, so showEquipTutorial can dereference it without a check
    // of its own once this returns true.
    return hudScenarioShowsTips() && Controls::current() != nullptr
        && !isTutorialTipDone(equipTutorialTip, tipShownOnce);
}

constexpr std::int32_t panelTint = 0xC8DBDB;
constexpr std::int32_t rowColour = 0xBBFFF7;
constexpr std::int32_t closeColour = 0xFF9A7B;
constexpr std::int32_t black = 0x000000;
constexpr std::int32_t white = 0xFFFFFF;
constexpr float rowAlpha = 0.3f;
constexpr float wideButton = 60.0f;
constexpr float smallButton = 25.0f;
constexpr float rowHeight = 25.0f;
constexpr float rowY = 10.0f;
// Row positions leave 5 units between buttons: quit covers 10 to 70, restart 75 to 135, options
// 140 to 200, help 205 to 230 and close 235 to 260. Without restart, options moves to 75, help to
// 140 and close to 170. Changing a button width means changing the positions and steps after it.
constexpr float quitX = 10.0f;
constexpr float restartX = 75.0f;
constexpr float optionsWithRestartX = 140.0f;
constexpr float optionsWithoutRestartX = 75.0f;
constexpr float helpStep = 65.0f;
constexpr float closeStep = 95.0f;
constexpr float saveGap = 5.0f;
constexpr float buttonPanelReach = 300.0f;
constexpr float buttonPanelDrop = 50.0f;
constexpr std::int32_t equipmentPanelStyle = 4;
// How much of the equipment panel shows, measured from the usable area's left edge; the rest lies
// beyond that edge. It equals equipmentListWidth plus equipmentListRight (140 + 10), so the list
// exactly fills the visible part. Change the three together.
constexpr float equipmentPanelReach = 150.0f;
constexpr float equipmentPanelRise = 0.65f;
constexpr float unitsPanelGap = 2.0f;
constexpr float unitsPanelDrop = 24.0f;
constexpr float infoMargin = 10.0f;
constexpr std::int32_t textSize = 10;
constexpr std::int32_t textGridRows = 8;
constexpr std::int32_t textGridColumns = 9;
constexpr std::int32_t alignLeft = 2;
constexpr float unitListInsetX = 8.0f;
constexpr float unitListInsetY = 18.0f;
constexpr float unitListSpacing = 4.0f;
constexpr float unitListX = 10.0f;
constexpr std::int32_t unitListRowsBuilt = 2;
constexpr std::int32_t unitListRowsTab = 1;
constexpr float equipmentListWidth = 140.0f;
constexpr float equipmentListInsetY = 20.0f;
constexpr float equipmentListSpacing = 5.0f;
constexpr float equipmentListRight = 10.0f;
constexpr float subheaderHeight = 30.0f;
constexpr float subheaderAlpha = 0.6f;
constexpr float subheaderLabelX = 2.0f;
constexpr float subheaderLabelY = 5.0f;
constexpr float toggleHeight = 30.0f;
constexpr float toggleAlpha = 0.4f;
constexpr float infoButtonWidth = 20.0f;
constexpr const char* techLevelProperty = "techLevel";
constexpr int defaultLevel = -1;
constexpr std::int32_t sandboxGameType = 2;
constexpr std::int32_t editorGameType = 3;
constexpr std::int32_t coopGameType = 1;
constexpr std::int32_t defeatedState = 7655;
constexpr std::int32_t matchOverPhase = 7;
constexpr const char* storeAppId = "krellmark";
// With three panels staggered by 0.08 s, the last one starts at 0.16 s and ends at 0.32 s.
// closeAlphaDelay is longer than that, so on closing the window itself starts to fade only after
// its panels are gone.
constexpr float panelFadeSeconds = 0.16f;
constexpr float panelStagger = 0.08f;
constexpr float panelSlide = 10.0f;
constexpr float closeAlphaDelay = 0.4f;
constexpr float listScrollSeconds = 0.3f;
constexpr int easingQuadraticOut = 2;
constexpr int easingQuinticOut = 5;
constexpr std::int32_t pointerDeviceType = 2;

// Does nothing when there is no top layer, so callers need no check but cannot count on the
// message having been shown.
void showTopAlert(const std::string& text)
{
    if (TopLayer* top = CorvaneApplication::topLayer())
        top->showAlert(text, defaultLevel);
}

// The screen number is narrowed to 16 bits, so a new screen constant must fit in int16_t, as 446
// and -100 do.
void requestScreen(std::int32_t screen)
{
    if (CorvaneApplication* app = CorvaneApplication::instance())
        app->setState(static_cast<int16_t>(screen));
}

std::vector<NPCUnitType*> commanderUnitTypes()
{
    // The pointers are borrowed from the commander, which owns the types, and keep its order, null
    // entries included. An index into this list is therefore also an index into
    // commander->unitTypes. Without a local commander the list is empty.
    std::vector<NPCUnitType*> types;
    if (PlayerCommander* commander = getLocalCommander()) {
        for (const auto& type : commander->unitTypes)
            types.push_back(type.get());
    }
    return types;
}

} // namespace

PauseWindowHooks& pauseWindowHooks()
{
    // Created on the first call and shared from then on. makeMatchOptionsWindow is read in the
    // window's constructor, so it has to be installed before a pause window is made; the other two
    // hooks are read when their buttons are pressed.
    static PauseWindowHooks hooks;
    return hooks;
}

PauseWindow::PauseWindow()
    : tabToggles(std::make_unique<ToggleManager>(1, true))
    , equipmentToggles(std::make_unique<ToggleManager>(1, true))
{
    className = "PauseWindow";
    desktopScaling = true;
    desktopScale = openDesktopScale;
    level = pauseLevel;
    // After the generic placement, which knows nothing of this window's own scale.
    GlobalEvents::addEventListener(GlobalEvent::screenResized, Functor(this, &PauseWindow::onScreenResized));
    capturesKeys = true;

    if (TopLayer* top = CorvaneApplication::topLayer()) {
        auto confirm = std::make_unique<ConfirmQuitWindow>();
        confirm->addEventListener(ConfirmQuitWindow::saveRequested, Functor(this, &PauseWindow::saveAndQuit));
        // The member pointer names the base class's virtual method, so the call still reaches the
        // override in this class.
        confirm->addEventListener(
            5600, Functor(static_cast<GamePauseWindow*>(this), &GamePauseWindow::onQuitConfirmed));
        // The layer takes ownership on the next line; this class keeps only a weak pointer, which
        // is why later uses check it for null.
        confirmQuitWindow.set(confirm.get());
        top->addWindow(confirm.release());
    }
    if (pauseWindowHooks().makeMatchOptionsWindow) {
        if (std::unique_ptr<Window> options = pauseWindowHooks().makeMatchOptionsWindow()) {
            matchOptionsWindow.set(options.get());
            // If the screen layer is missing or is not a Layer2D, nobody takes the window: the
            // weak pointer is cleared and the unique_ptr destroys the window at the end of the
            // block. The options button then does nothing.
            if (auto* screen = dynamic_cast<Layer2D*>(CorvaneApplication::screenLayer()))
                screen->addWindow(options.release());
            else
                matchOptionsWindow.reset();
        }
    }
    // Inside a constructor a virtual call runs this class's own version, so a class derived from
    // this one cannot replace the content built here.
    buildContent();
}

PauseWindow::~PauseWindow()
{
    // The save window is not made or destroyed by this class and can outlive it. Its listeners
    // must go, or a later save or close would call into a destroyed pause window.
    if (Window* save = saveWindow.get())
        save->removeListenersOf(this);
    // The windows this one made on other layers go with it, so matches do not pile them up.
    if (ConfirmQuitWindow* confirm = confirmQuitWindow.get()) {
        if (TopLayer* top = CorvaneApplication::topLayer())
            top->destroyWindow(confirm);
    }
    if (Window* options = matchOptionsWindow.get()) {
        if (auto* screen = dynamic_cast<Layer2D*>(CorvaneApplication::screenLayer()))
            screen->destroyWindow(options);
    }
}

void PauseWindow::buildContent()
{
    // Guards against adding a second set of panels, buttons and lists to the window.
    if (contentBuilt)
        return;
    GamePauseWindow::buildContent();
    const float screenW = screenMetrics().stageWidth;
    const float screenH = screenMetrics().stageHeight;
    setChildColorAlpha(WindowChild::background, black, 0.0f, screenW, screenH);

    auto makePanel = [this]() {
        auto panel = std::make_unique<UIPanel>(UIPanel::skinBig, panelTint);
        UIPanel* made = panel.get();
        addChild(panel.release());
        return made;
    };
    buttonPanel = makePanel();
    equipmentPanel = makePanel();
    equipmentPanel->applyStyle(equipmentPanelStyle);
    unitsPanel = makePanel();

    // The row replaces the generic menu's four buttons.
    for (LabelButton* old : { resumeButton, optionsButton, retryButton, quitButton }) {
        // The base class's pointers still name these buttons after this loop, until they are
        // pointed at the row's buttons further down. Any of the four may be null.
        if (old != nullptr)
            old->destroyLater();
    }
    const std::int32_t type = gameType();
    // The save button exists only in the editor, and onQuitButton relies on that: a null
    // saveButton selects the plain quit question. Its x is -5 - 60 = -65, so it sits to the left
    // of the panel's origin and leaves the other positions unchanged.
    if (type == editorGameType)
        saveButton = addRowButton("SAVE", wideButton, -saveGap - wideButton, rowColour, &PauseWindow::onSaveButton);
    quitRowButton = addRowButton("QUIT", wideButton, quitX, rowColour, &PauseWindow::onQuitButton);
    // In co-op restartButton stays null, and so does retryButton below, so users of either pointer
    // must check it.
    const bool withRestart = type != coopGameType;
    if (withRestart)
        restartButton = addRowButton("RESTART", wideButton, restartX, rowColour, &PauseWindow::onRestartButton);
    const float t = withRestart ? optionsWithRestartX : optionsWithoutRestartX;
    optionsRowButton = addRowButton("OPTIONS", wideButton, t, rowColour, &PauseWindow::openMatchOptions);
    helpButton = addRowButton("?", smallButton, t + helpStep, rowColour, &PauseWindow::onHelpButton);
    closeRowButton = addRowButton("X", smallButton, t + closeStep, closeColour, &PauseWindow::onResumeButton);
    // The window's own close button is hidden, and a hidden button takes no key: the "X" takes
    // over its escape key and pad button, so the key that paused the game resumes it.
    closeRowButton->setHotKey(Window::closeHotKey, false, false, false);
    closeRowButton->setPadButton(Window::closePadButton, false, false, false);
    // The generic buttons are on their way to being destroyed, so the inherited pointers are moved
    // to their replacements; otherwise base class code using them would reach dead objects.
    resumeButton = closeRowButton;
    optionsButton = optionsRowButton;
    retryButton = restartButton;
    quitButton = quitRowButton;

    auto info = std::make_unique<TextField>("tinyText", textSize, textGridRows, textGridColumns);
    info->setAlignment(alignLeft, 0);
    info->setPosition(infoMargin, height - infoMargin, info->z);
    infoText = info.get();
    addChild(info.release());

    auto units = std::make_unique<List>(
        ListOrientation::horizontal, unitsPanel->width - unitListInsetX, unitsPanel->height - unitListInsetY);
    units->spacing = unitListSpacing;
    if (Layout* content = units->getContentLayout())
        content->rows = unitListRowsBuilt;
    units->setPosition(unitListX, (unitsPanel->height - units->height) / 2.0f, units->z);
    unitList = units.get();
    unitsPanel->addChild(units.release());

    auto equipment = std::make_unique<List>(
        ListOrientation::vertical, equipmentListWidth, equipmentPanel->height - equipmentListInsetY);
    equipment->spacing = equipmentListSpacing;
    equipment->setPosition(equipmentPanel->width - equipment->width - equipmentListRight,
        (equipmentPanel->height - equipment->height) / 2.0f, equipment->z);
    equipmentList = equipment.get();
    equipmentPanel->addChild(equipment.release());

    // With no local commander the race is RACE_NONE, so the offer is the entries for any race plus
    // those marked RACE_NONE.
    const PlayerCommander* commander = getLocalCommander();
    equipmentEntries = offeredEquipment(type, commander != nullptr ? commander->race : RACE_NONE);
    // Must come last: it places the panels and applies the equipment tab, which uses both lists
    // and fills the equipment list from equipmentEntries.
    placeContent();
}

SolidButton* PauseWindow::addRowButton(
    const std::string& text, float w, float x, std::int32_t colour, void (PauseWindow::*handler)(Event*))
{
    // The raw pointer returned is borrowed; the button panel owns the button. The panel must
    // therefore exist before the first call.
    auto button = std::make_unique<SolidButton>(text, colour, w, rowHeight, rowAlpha);
    button->setPosition(x, rowY, button->z);
    button->addEventListener(ButtonEventType::click, Functor(this, handler));
    SolidButton* made = button.get();
    buttonPanel->addChild(button.release());
    return made;
}

std::vector<CharacterEquipmentObject*> PauseWindow::offeredEquipment(std::int32_t type, std::int32_t race)
{
    std::vector<CharacterEquipmentObject*> offered;
    // Entries marked RACE_NONE are normally left out, but the sandbox and the editor offer them to
    // whichever race is playing. Another race's own entries stay excluded there too.
    const bool anyRaceBuild = type == sandboxGameType || type == editorGameType;
    // The last id is included, so 129 ids are tried. Gaps in the catalogue return null and are
    // skipped.
    for (std::int32_t id = 0; id <= LAST_EQUIPMENT_ID; ++id) {
        CharacterEquipmentObject* entry = getCharacterEquipment(id);
        if (entry == nullptr || entry->hidden)
            continue;
        if (entry->race == RACE_ANY || (anyRaceBuild && entry->race == RACE_NONE) || entry->race == race)
            offered.push_back(entry);
    }
    return offered;
}

void PauseWindow::placePanels()
{
    // The window's own units: the screen's divided by its scale.
    const corvane::UIBounds& bounds = corvane::uiBounds();
    // Screen margins are divided by the scale because positions here are scaled again when drawn:
    // at scale 0.8 a margin of 20 screen units becomes 25 window units. The fallback to 1 avoids
    // dividing by zero.
    const float s = scaleX > 0.0f ? scaleX : 1.0f;
    buttonPanel->setPosition(width - buttonPanelReach - bounds.getRightMargin() / s,
        height - bounds.getBottomMargin() / s - buttonPanelDrop, buttonPanel->z);
    // Only the right-hand 150 units lie inside the usable area. A panel 220 wide with a left edge
    // of 0 gets x = -70, so its right edge is at 150.
    equipmentPanel->setPosition(bounds.getLeft() / s + equipmentPanelReach - equipmentPanel->width,
        (height - equipmentPanel->height) * equipmentPanelRise, equipmentPanel->z);
    const Sprite* background = getBackground();
    const float backgroundWidth = background != nullptr ? background->width : width;
    // Centred when there is room, but never closer than the gap to the equipment panel. That
    // minimum, left edge + 150 + 2 in window units, is the same sum layoutScale uses for its
    // content width, so the two must change together.
    unitsPanel->setPosition(std::max((backgroundWidth - unitsPanel->width) * 0.5f,
                                equipmentPanel->x + equipmentPanel->width + unitsPanelGap),
        equipmentPanel->y - unitsPanelDrop, unitsPanel->z);
}

void PauseWindow::placeContent()
{
    // The generic placement sets the generic scale; this window's own follows it.
    updatePlacement(nullptr);
    const float s = layoutScale();
    setScale(s, s, scaleZ);
    const float screenW = screenMetrics().stageWidth;
    const float screenH = screenMetrics().stageHeight;
    // Dividing by the scale makes the scaled window match the stage: a stage 960 wide at scale 0.8
    // gives a width of 1200, and 1200 * 0.8 is 960 again. The size must be set before placePanels,
    // which reads width and height.
    setSize(screenW / s, screenH / s);
    setChildColorAlpha(WindowChild::background, black, 0.0f, screenW / s, screenH / s);
    placePanels();
    // setState ignores a request for the current tab, so the tab is left first to force a rebuild
    // against the new panel positions. On the first build tab is already -1 and this call does
    // nothing.
    setState(-1);
    setState(EQUIPMENT_TAB);
}

void PauseWindow::placeOnScreen()
{
    // Scaled, the window is as large as the screen and its panels keep to the usable area
    // themselves, so it is centred on the whole screen: centring a screen-sized window on a
    // smaller usable area would push the panels past its edges.
    const ScreenMetrics& metrics = screenMetrics();
    setPosition(
        (metrics.stageWidth - width * scaleX) / 2.0f, (metrics.stageHeight - height * scaleY) / 2.0f, z);
}

void PauseWindow::onScreenResized(Event* /*event*/)
{
    if (!contentBuilt)
        return;
    placeContent();
    // A closed window needs no position yet, since playOpenAnimation places it when it opens.
    if (isOpen())
        placeOnScreen();
}

bool PauseWindow::setState(int16_t newState)
{
    if (newState == tab)
        return false;
    tab = newState;
    // The list holds the cards and unitPanels only borrows them, so both are emptied together;
    // otherwise later loops could use cards that have left the list.
    unitList->removeAllItems();
    unitPanels.clear();
    BuildableActionToggle::hideAllCallouts();
    if (tab == EQUIPMENT_TAB) {
        if (Layout* content = unitList->getContentLayout())
            content->rows = unitListRowsTab;
        // fillEquipmentList adds a header even when nothing is offered, so the list is empty only
        // before the first fill. This keeps the toggles and the selection listener from being
        // added twice.
        if (equipmentList->getItems().empty())
            fillEquipmentList();
        // No notification is needed, because the old cards are gone and the new ones are not made
        // yet.
        deselectEquipment(false);
        const std::vector<NPCUnitType*> types = commanderUnitTypes();
        // There are always three cards; one without a matching unit type gets null and cannot be
        // equipped. The hot keys are consecutive codes starting at FIRST_PANEL_KEY.
        for (std::int32_t i = 0; i < UNIT_PANEL_COUNT; ++i) {
            auto panel = std::make_unique<UnitEditorPanel>();
            panel->setUnitType(
                i < static_cast<std::int32_t>(types.size()) ? types[static_cast<std::size_t>(i)] : nullptr);
            panel->getTapArea()->setHotKey(FIRST_PANEL_KEY + i, false, false, false);
            panel->addEventListener(UnitEditorPanel::TAPPED, Functor(this, &PauseWindow::onUnitPanelPressed));
            unitPanels.push_back(panel.get());
            unitList->addItem(panel.release(), true);
        }
    }
    const float listRight = unitsPanel->x + unitsPanel->width;
    const Sprite* background = getBackground();
    const float backgroundWidth = background != nullptr ? background->width : width;
    // When the units panel runs past the window's right edge, the list is narrowed to end at that
    // edge. With width 600, panel x 160, panel width 460 and list x 10, the panel ends at 620, so
    // the list becomes 600 - 160 - 10 = 430 wide instead of 440.
    if (backgroundWidth < listRight) {
        unitList->setSize(width - unitsPanel->x - unitList->x, unitList->height);
        auto filler = std::make_unique<Sprite>();
        filler->setSolidColor(true);
        filler->setColor(white, 1.0f);
        filler->width = 1.0f;
        filler->height = unitList->height;
        unitList->addItem(filler.release(), true);
    } else {
        unitList->setSize(unitsPanel->width - 2.0f * unitList->x, unitList->height);
    }
    return true;
}

void PauseWindow::fillEquipmentList()
{
    equipmentToggles->addEventListener(
        ToggleGroupEvent::selectionChanged, Functor(this, &PauseWindow::onEquipmentSelected));
    auto header = std::make_unique<LabelBox>();
    header->setChildColorAlpha(
        WindowChild::background, rowColour, subheaderAlpha, equipmentList->width, subheaderHeight);
    header->setChildText(WindowChild::title, "Equipment", "subheader", 0.0f, -1);
    header->labelOffsetX = subheaderLabelX;
    header->labelOffsetY = subheaderLabelY;
    header->setSize(equipmentList->width, subheaderHeight);
    equipmentList->addItem(header.release(), false);
    for (CharacterEquipmentObject* entry : equipmentEntries) {
        if (entry->kind != BUILDABLE_EQUIPMENT || !entry->unlocked)
            continue;
        auto toggle = std::make_unique<SolidToggleButton>(
            entry->name, alignLeft, rowColour, equipmentList->width, toggleHeight, toggleAlpha);
        toggle->buttonId = entry->id;
        // The level is stored on the toggle itself because the sorted insertion below reads it
        // back from toggles already in the list.
        toggle->addIntProperty(techLevelProperty, entry->requiredLevel);
        SolidButton* info = toggle->addHelpButton(infoButtonWidth, toggleHeight);
        if (info != nullptr) {
            info->buttonId = entry->id;
            info->addEventListener(ButtonEventType::click, Functor(this, &PauseWindow::onEquipmentInfoButton));
        }
        // Sorted by required level; equal levels keep catalogue order.
        std::int32_t insertAt = -1;
        const std::vector<DisplayObject*> items = equipmentList->getItems();
        for (std::size_t i = 0; i < items.size(); ++i) {
            // The cast gives null for the header, so nothing is inserted above it. With the header
            // at 0 and levels 1 and 3 at 1 and 2, a new level 2 entry goes in at index 2, before
            // the 3. If no higher level is found, the entry is appended.
            const auto* other = dynamic_cast<const SolidToggleButton*>(items[i]);
            if (other != nullptr && other->getIntProperty(techLevelProperty) > entry->requiredLevel) {
                insertAt = static_cast<std::int32_t>(i);
                break;
            }
        }
        SolidToggleButton* made = toggle.get();
        if (insertAt >= 0)
            equipmentList->insertItem(toggle.release(), insertAt, false);
        else
            equipmentList->addItem(toggle.release(), false);
        equipmentToggles->addToggle(made);
    }
    // The items were added with false as their last argument; the list is laid out once here after
    // the last of them.
    equipmentList->updateLayout();
}

void PauseWindow::deselectEquipment(bool notify)
{
    // Read before deselectAll clears it, so the handler is called directly only when something was
    // really selected. That call finds no selection and returns the cards to normal mode, which
    // also ends the recursion when onEquipmentSelected deselects a locked item.
    const bool hadSelection = equipmentToggles->getSelectedToggle() != nullptr;
    equipmentToggles->deselectAll();
    if (notify && hadSelection)
        onEquipmentSelected(nullptr);
}

CharacterEquipmentObject* PauseWindow::selectedEquipment() const
{
    // Checked first so that the id is used for a lookup only while a toggle is selected.
    if (equipmentToggles->getSelectedToggle() == nullptr)
        return nullptr;
    return getCharacterEquipment(equipmentToggles->getSelectedId());
}

void PauseWindow::onShow()
{
    // Applying the current tab again would return early and leave the cards as they were, so in
    // that case they are refreshed directly.
    if (tab == EQUIPMENT_TAB)
        refreshUnitPanels(nullptr);
    else
        setState(EQUIPMENT_TAB);
    if (equipTutorialDue())
        callLater(Functor(this, &PauseWindow::showEquipTutorial), equipTutorialDelay);
}

void PauseWindow::showEquipTutorial(Event* /*event*/)
{
    // Checked again because the call arrives 0.6 s after the window was shown: the controls may be
    // gone by then, or an earlier delayed call may already have shown the tip.
    if (!equipTutorialDue())
        return;
    // Marked before the pages open, so another delayed call still waiting finds the tip done and
    // does not restart the dialogue.
    setTutorialTipCount(equipTutorialTip, tipShownOnce);
    DialogueWindow* dialogue = Controls::current()->dialogueWindow;
    if (dialogue == nullptr)
        return;
    dialogue->clearEntries();
    for (const char* page : equipTutorialPages)
        dialogue->addDialogue(page, "", "", "");
    dialogue->open(true, lastWindowLevel);
}

void PauseWindow::onHide()
{
    deselectEquipment(true);
    const std::vector<NPCUnitType*> types = commanderUnitTypes();
    for (std::size_t i = 0; i < types.size(); ++i) {
        if (types[i] == nullptr)
            continue;
        // Squads of the same unit type are told apart by their order of appearance, counted from
        // 1. Types with ids 4, 7, 4 save their loadouts under 1, 1 and 2, so the second squad of
        // type 4 does not share the first one's number.
        std::int32_t same = 0;
        for (std::size_t j = 0; j < i; ++j) {
            if (types[j] != nullptr && types[j]->id == types[i]->id)
                ++same;
        }
        types[i]->saveLoadout(same + 1);
    }
}

void PauseWindow::onEquipmentSelected(Event* event)
{
    (void)event;
    CharacterEquipmentObject* equipment = selectedEquipment();
    // A null selection is a normal case, reached after a deselection, and takes the cards out of
    // equipping mode.
    if (equipment == nullptr) {
        for (UnitEditorPanel* panel : unitPanels)
            panel->setState(UnitEditorPanel::MODE_NORMAL);
        return;
    }
    if (!equipment->unlocked) {
        showTopAlert("This object needs to be unlocked before you can use it.");
        deselectEquipment(true);
        return;
    }
    for (UnitEditorPanel* panel : unitPanels) {
        const NPCUnitType* type = panel->getUnitType();
        if (type == nullptr) {
            panel->setState(UnitEditorPanel::MODE_NORMAL);
        } else if (type->level < equipment->requiredLevel) {
            // A unit type at exactly the required level may take the item: level 3 passes for a
            // required level of 3, while level 2 is shown as too low.
            panel->setState(UnitEditorPanel::MODE_LEVEL_TOO_LOW);
        } else {
            panel->pendingEquipment = equipment->id;
            panel->setState(UnitEditorPanel::MODE_EQUIPPING);
        }
    }
}

void PauseWindow::onUnitPanelPressed(Event* event)
{
    UnitEditorPanel* pressed = nullptr;
    for (UnitEditorPanel* panel : unitPanels) {
        // The card is converted to EventDispatcher before the comparison because a void pointer
        // holds a bare address, and a base class part may sit at a different address from the
        // whole object.
        if (event != nullptr && event->data == static_cast<void*>(static_cast<EventDispatcher*>(panel)))
            pressed = panel;
    }
    CharacterEquipmentObject* equipment = selectedEquipment();
    PlayerCommander* commander = getLocalCommander();
    if (pressed == nullptr || equipment == nullptr || !equipment->unlocked || commander == nullptr
        || pressed->getUnitType() == nullptr)
        return;
    // If the commander has no such action, nothing is queued, but the selection is still cleared
    // at the end as after a successful press.
    if (commander->findAction(EQUIP_ACTION_TYPE) != nullptr) {
        std::int32_t index = -1;
        for (std::size_t i = 0; i < commander->unitTypes.size(); ++i) {
            if (commander->unitTypes[i].get() == pressed->getUnitType()) {
                index = static_cast<std::int32_t>(i);
                break;
            }
        }
        KMGameActionPtr equip = newKMGameAction(EQUIP_ACTION_TYPE);
        equip->category = GameAction::CATEGORY_COMMANDER;
        equip->subjectId = gameState().localPlayerNumber;
        // The turn loop hands the record to the commander its subject names, on every peer.
        equip->subjectKind = ActionKind::player;
        // The parameters travel as floats, so index and id are converted: equipment 7 for the
        // second squad is sent as 1, 7, 0, 0, 0. The card is not changed here.
        equip->queue(QUEUE_FORCED,
            ActionParams { static_cast<float>(index), static_cast<float>(equipment->id), 0.0f, 0.0f, 0.0f });
    }
    deselectEquipment(true);
}

void PauseWindow::onEquipmentInfoButton(Event* event)
{
    // The void pointer is first turned back into an EventDispatcher and only then cast
    // dynamically, since a dynamic_cast cannot start from void. A sender that is not a Button
    // gives null and is ignored.
    const auto* button = event != nullptr ? static_cast<const EventDispatcher*>(event->data) : nullptr;
    const auto* info = dynamic_cast<const Button*>(button);
    if (info == nullptr)
        return;
    if (const CharacterEquipmentObject* equipment = getCharacterEquipment(info->buttonId))
        showTopAlert(equipment->description);
}

void PauseWindow::refreshUnitPanels(NPCUnitType* type)
{
    const std::vector<NPCUnitType*> types = commanderUnitTypes();
    for (std::size_t i = 0; i < unitPanels.size(); ++i) {
        if (type != nullptr && unitPanels[i]->getUnitType() != type)
            continue;
        // Card i shows unit type i, the same pairing setState uses. Cards beyond the end of the
        // list are given null, so they do not keep a type the commander no longer has.
        unitPanels[i]->setUnitType(i < types.size() ? types[i] : nullptr);
    }
}

void PauseWindow::onHelpButton(Event* event)
{
    (void)event;
    if (pauseWindowHooks().tutorialWindow) {
        if (Window* tutorial = pauseWindowHooks().tutorialWindow())
            tutorial->open(true, defaultLevel);
    }
}

void PauseWindow::openMatchOptions(Event* event)
{
    (void)event;
    if (Window* options = matchOptionsWindow.get())
        options->open(true, defaultLevel);
}

void PauseWindow::takeScreenshot(Event* event)
{
    (void)event;
    // The snapshot needs a saved game id. Without one the window stays open and only the message
    // is shown.
    if (gameState().savedGameId.empty()) {
        showTopAlert("You must save this game before you can take a screen shot of it.");
        return;
    }
    close(true);
    if (Controls* controls = Controls::current())
        controls->beginSnapshot();
}

void PauseWindow::refreshInfo()
{
    setState(static_cast<int16_t>(tabToggles->getSelectedId()));
    dispatch(INFO_REFRESHED);
}

void PauseWindow::openStorePage(Event* event)
{
    (void)event;
    INetworking::instance().openStorePage(storeAppId);
}

void PauseWindow::onQuitButton(Event* event)
{
    (void)event;
    // The window that offers saving is used only where a save button exists. Elsewhere, or if that
    // window is gone, a plain question is asked; confirming either one leads to onQuitConfirmed.
    if (saveButton != nullptr && confirmQuitWindow.get() != nullptr) {
        confirmQuitWindow.get()->open(true, defaultLevel);
        return;
    }
    if (TopLayer* top = CorvaneApplication::topLayer())
        top->showAlertWithListener("Are you sure you want to quit?",
            Functor(static_cast<GamePauseWindow*>(this), &GamePauseWindow::onQuitConfirmed), defaultLevel);
}

void PauseWindow::onQuitConfirmed(Event* event)
{
    (void)event;
    IGameNetwork& network = getGameNetwork();
    // With no active match there is nothing to leave, so the main menu is requested at once.
    // Otherwise the player is disconnected, the local commander is put in its defeated state and
    // the match phase is set to over; no screen change is requested on this path.
    if (!network.isMatchActive()) {
        requestScreen(MAIN_MENU_SCREEN);
        return;
    }
    network.disconnect(IGameNetwork::REASON_PLAYER_REQUEST);
    close(true);
    if (PlayerCommander* commander = getLocalCommander())
        commander->setState(defeatedState);
    setGamePhase(matchOverPhase);
}

void PauseWindow::onRestartButton(Event* event)
{
    (void)event;
    TopLayer* top = CorvaneApplication::topLayer();
    if (top == nullptr)
        return;
    // Only the wording depends on whether the game was saved; both questions lead to the same
    // restart request.
    const bool saved = !gameState().savedGameId.empty();
    top->showAlertWithListener(saved ? "Would you like to reload this game from the last time you saved it?"
                                     : "Would you like to restart this game?",
        Functor(this, &PauseWindow::onRestartConfirmed), defaultLevel);
}

void PauseWindow::onRestartConfirmed(Event* event)
{
    (void)event;
    requestScreen(RESTART_SCREEN);
}

void PauseWindow::openSaveWindow(bool quitting)
{
    Window* save = pauseWindowHooks().saveGameWindow ? pauseWindowHooks().saveGameWindow() : nullptr;
    if (save == nullptr)
        return;
    quitAfterSave = quitting;
    // Cleared on each opening, so a save made earlier cannot count as the answer to this quit
    // request.
    gameSaved = false;
    saveWindow.set(save);
    // The same window may be returned again while still carrying this object's listeners; removing
    // them first keeps a save from being reported twice.
    save->removeListenersOf(this);
    save->addEventListener(GAME_SAVED, Functor(this, &PauseWindow::onGameSaved));
    save->addEventListener(WindowEvent::closed, Functor(this, &PauseWindow::onSaveWindowClosed));
    save->open(true, defaultLevel);
}

void PauseWindow::onSaveButton(Event* event)
{
    (void)event;
    openSaveWindow(false);
}

void PauseWindow::saveAndQuit(Event* event)
{
    (void)event;
    openSaveWindow(true);
}

void PauseWindow::onGameSaved(Event* event)
{
    (void)event;
    gameSaved = true;
    // When quitting, the message is left out because the main menu is requested as soon as the
    // save window closes.
    if (!quitAfterSave)
        showTopAlert("Your game was saved successfully!");
}

void PauseWindow::onSaveWindowClosed(Event* event)
{
    (void)event;
    if (Window* save = saveWindow.get())
        save->removeListenersOf(this);
    saveWindow.reset();
    // Closing the save window without saving leaves gameSaved false, so the player stays in the
    // match. The saved event therefore has to arrive before the closed event.
    if (quitAfterSave && gameSaved)
        requestScreen(MAIN_MENU_SCREEN);
}

float PauseWindow::openScale(bool pointerDevice, bool scaling, float scale, float viewportPixelWidth, float screenWidth)
{
    if (!pointerDevice || !scaling || viewportPixelWidth <= 0.0f || screenWidth <= 0.0f)
        return 1.0f;
    // The divisor is pixels per screen unit. A desktop scale of 2 on a viewport 1200 pixels wide
    // showing 800 units gives 2 / 1.5, about 1.33.
    return scale / (viewportPixelWidth / screenWidth);
}

float PauseWindow::fitScale(float screenWidth, float left, float rightMargin, float contentWidth)
{
    const float room = screenWidth - left - rightMargin;
    // Content that already fits is not enlarged, so the result never exceeds 1. For a screen 480
    // wide with margins of 20 on each side, the room is 440, and content 550 wide gives 440 / 550
    // = 0.8.
    if (screenWidth <= 0.0f || contentWidth <= 0.0f || room <= 0.0f || room >= contentWidth)
        return 1.0f;
    return room / contentWidth;
}

float PauseWindow::layoutScale() const
{
    const ScreenMetrics& metrics = screenMetrics();
    const float open = openScale(Device::deviceType() == pointerDeviceType, desktopScaling, desktopScale,
        static_cast<float>(metrics.screenViewport[2]), metrics.stageWidth);
    // The equipment panel shows its last part from the usable area's left edge, the units panel
    // follows it whole; both are fixed-size images.
    const float content = unitsPanel != nullptr ? equipmentPanelReach + unitsPanelGap + unitsPanel->width : 0.0f;
    const corvane::UIBounds& bounds = corvane::uiBounds();
    return std::min(open, fitScale(metrics.stageWidth, bounds.getLeft(), bounds.getRightMargin(), content));
}

void PauseWindow::playOpenAnimation()
{
    // A window laid out at another scale (the viewport changed since) is laid out again.
    if (layoutScale() != scaleX)
        placeContent();
    placeOnScreen();
    AnimatorObject& animator = defaultAnimator();
    AnimatorObject::animateAlpha(
        animator, this, easingQuinticOut, &alpha, AnimatorObject::START_CANCEL_NOW, 0.0f, 1.0f, 0.0f);
    setAlpha(1.0f);
    // Panels and slides are matched by index, so their orders must agree, here and in
    // playCloseAnimation.
    const std::array<UIPanel*, 3> panels { unitsPanel, buttonPanel, equipmentPanel };
    const std::array<std::array<float, 2>, 3> slides { { { -panelSlide, 0.0f }, { 0.0f, -panelSlide },
        { panelSlide, 0.0f } } };
    for (std::size_t i = 0; i < panels.size(); ++i) {
        UIPanel* panel = panels[i];
        const float delay = panelStagger * static_cast<float>(i);
        AnimatorObject::animateAlphaFromTo(
            animator, panel, easingQuadraticOut, &panel->alpha, 0, panelFadeSeconds, 0.0f, 1.0f, delay);
        // Each panel starts with its pivot shifted by 10 units and slides to 0 while fading in;
        // the units panel starts at once, the others 0.08 s and 0.16 s later.
        panel->setPivot(slides[i][0], slides[i][1], panel->pivot.z);
        AnimatorObject::animateRegistrationX(
            animator, panel, easingQuadraticOut, &panel->pivot.x, 0, panelFadeSeconds, 0.0f, delay);
        AnimatorObject::animateRegistrationY(
            animator, panel, easingQuadraticOut, &panel->pivot.y, 0, panelFadeSeconds, 0.0f, delay);
    }
    // Reported straight away, while the panels are still fading in, so code that runs on
    // completion must not expect them at their final alpha or pivot.
    onOpenAnimationDone(nullptr);
}

void PauseWindow::playCloseAnimation()
{
    AnimatorObject& animator = defaultAnimator();
    const std::array<UIPanel*, 3> panels { unitsPanel, buttonPanel, equipmentPanel };
    const std::array<std::array<float, 2>, 3> slides { { { -panelSlide, 0.0f }, { 0.0f, -panelSlide },
        { panelSlide, 0.0f } } };
    for (std::size_t i = 0; i < panels.size(); ++i) {
        UIPanel* panel = panels[i];
        // The order is reversed from opening: the equipment panel goes first, then the buttons at
        // 0.08 s and the units panel at 0.16 s.
        const float delay = panelStagger * static_cast<float>(panels.size() - 1 - i);
        AnimatorObject::animateAlpha(
            animator, panel, easingQuadraticOut, &panel->alpha, 0, panelFadeSeconds, 0.0f, delay);
        AnimatorObject::animateRegistrationX(
            animator, panel, easingQuadraticOut, &panel->pivot.x, 0, panelFadeSeconds, slides[i][0], delay);
        AnimatorObject::animateRegistrationY(
            animator, panel, easingQuadraticOut, &panel->pivot.y, 0, panelFadeSeconds, slides[i][1], delay);
    }
    Animation* tween = AnimatorObject::animateAlpha(
        animator, this, easingQuinticOut, &alpha, 0, panelFadeSeconds, 0.0f, closeAlphaDelay);
    // The close has to be completed exactly once: by the tween's completion event if there is a
    // tween, or directly below if none was made. Without the second path the window would stay
    // half closed.
    if (tween != nullptr) {
        tween->addEventListener(
            Animation::ANIMATION_COMPLETE, Functor(static_cast<Window*>(this), &Window::onCloseAnimationDone));
        return;
    }
    setAlpha(0.0f);
    onCloseAnimationDone(nullptr);
}
