/*
 * Builds the match HUD, keeps it laid out as the screen changes size and drives its per-frame
 * work. The constructor publishes the layer in the game state and adds its listeners; buildContent
 * later makes the children, hanging the corner controls on scaled anchors and adding other parts
 * straight to the layer. The pointers kept in members do not own those children; the display tree
 * does. The build steps depend on one another, since later ones read the anchors, sizes and
 * buttons made earlier. A resize moves the anchors, and what hangs on them follows. On a pointer
 * device the scale and the width of the two panels are worked out afresh as well.
 */
#include "game/hud/Controls.h"

#include "engine/core/GlobalEventKind.h"
#include "engine/core/GlobalEvents.h"
#include "engine/display/Fill.h"
#include "engine/display/Light.h"
#include "engine/display/Sprite.h"
#include "engine/display/UIBounds.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/IGraphics.h"
#include "engine/graphics/ScreenMetrics.h"
#include "engine/text/TextField.h"
#include "engine/ui/AbilityButton.h"
#include "engine/ui/ActionToggle.h"
#include "engine/ui/AnalogStick.h"
#include "engine/ui/BuildableActionToggle.h"
#include "engine/ui/ButtonServices.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutManager.h"
#include "engine/ui/List.h"
#include "engine/ui/UIGameObjects.h"
#include "engine/ui/UsableItemButton.h"
#include "game/data/GameCurrency.h"
#include "game/data/InputAction.h"
#include "game/flow/CommanderList.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameState.h"
#include "game/hud/AttackOptionsWindow.h"
#include "game/hud/BlockPaintingWindow.h"
#include "game/hud/BlockResourcesWindow.h"
#include "game/hud/CommanderInfoPanel.h"
#include "game/hud/ControlsEffects.h"
#include "game/hud/ControlsGame.h"
#include "game/hud/DialogueWindow.h"
#include "game/hud/GameMessageWindow.h"
#include "game/hud/GameObjectMenuWindow.h"
#include "game/hud/GameOverWindow.h"
#include "game/hud/MiniMapCompass.h"
#include "game/hud/PauseWindow.h"
#include "game/hud/TargetingWindow.h"
#include "game/world/EnvironmentHooks.h"

#include <algorithm>
#include <cmath>
#include <memory>

using corvane::uiBounds;

namespace {

// The id under which the buttons here set their background, whether it is a picture or a plain
// colour.
constexpr std::int32_t backgroundChild = 1000;
// The layout names of the desktop's Attack Move and Select buttons, which the layout keeps
// above the screen's right edge, their offsets scaled with the screen.
constexpr const char* attackMoveLayoutName = "attackMoveButton";
constexpr const char* selectLayoutName = "selectActionButton";
constexpr std::int32_t pointerButtonAnchor = LayoutAnchor::aboveRight;
constexpr std::int32_t knobChild = 1003;
constexpr int centred = AlignCode::centre;
constexpr int keepDepth = -1;
constexpr const char* squareButtonImage = "ui_controls_square_button";
constexpr const char* iconName = "icon";
constexpr const char* clickSound = "button_click.wav";
constexpr const char* labelFont = "CharriotDeluxe.ttf";
constexpr std::int32_t nameLabelSize = 5;
constexpr std::int32_t fontGridRows = 8;
constexpr std::int32_t fontGridColumns = 9;
constexpr std::int32_t shadowColor = 0x000000;
constexpr float shadowAlpha = 0.6f;
constexpr float nameShadowOffset = -1.5f;
// The stick's touch area: this share of the screen width, and the screen height less this.
constexpr float stickAreaWidthShare = 0.3f;
constexpr float stickAreaHeightMargin = 100.0f;
constexpr std::int32_t phoneMoveScheme = 1;
constexpr float bottomRightAnchorY = 3.0f;
// The pause button's key hint sits further left when the key is escape.
constexpr float pauseHintOffset = -2.0f;
constexpr float pauseHintOffsetEscape = -7.0f;
constexpr std::int32_t escapeKey = 75;
// Measured in an anchor's units where it places an anchor's child, so it scales with the anchor:
// at a scale of 0.75 the gap covers 3.75 units of the layer.
constexpr float edgeGap = 5.0f;
constexpr float chatIconX = 10.0f;
constexpr float chatIconY = 9.0f;
constexpr float holdRepeatSeconds = 0.1f;
constexpr float upButtonDrop = 206.0f;
constexpr std::int32_t attackKey = 24;
constexpr std::int32_t dayNightKey = 7;
constexpr float sandboxButtonGap = 20.0f;
constexpr float sandboxButtonDrop = 10.0f;
constexpr float rowSpacing = 4.0f;
// The mode toggles' icon positions.
constexpr float selectIconX = 13.0f;
constexpr float selectIconY = 9.0f;
constexpr float heroIconX = 12.0f;
constexpr float heroIconY = 7.0f;
constexpr float buildIconX = 12.0f;
constexpr float buildIconY = 8.0f;
// A pointer device's panels: the room kept free beside the mode row, the gap of the list to
// its toggle and of the panel to the row.
constexpr float panelReserve = 160.0f;
constexpr float panelListGap = 6.0f;
constexpr float panelRowGap = 30.0f;
constexpr float compassX = 5.0f;
constexpr float infoPanelX = 75.0f;
constexpr float infoPanelGap = 5.0f;
constexpr float infoTextHeightShare = 0.65f;
constexpr std::int32_t lightKind = 0;
constexpr float lightX = 0.5f;
constexpr float lightY = 1.0f;
constexpr float lightZ = 0.5f;
// The graphics event that carries a requested screenshot.
constexpr std::int32_t screenshotEvent = 3;

// Registers a component with the layer's layout manager at its current offset. The manager
// names the component after its entry; the component keeps its own name, which the name label
// shows when it is selected.
void registerWithLayout(LayoutManagerBase* manager, DisplayObject* component, const std::string& name)
{
    // Does nothing without a manager, in which case the component simply stays where its parent
    // put it.
    if (manager == nullptr || component == nullptr)
        return;
    const std::string own = component->getName();
    // Only the full manager takes the component's offset; any other kind is given just the anchor
    // code.
    if (auto* full = dynamic_cast<LayoutManager*>(manager); full != nullptr)
        full->addComponent(component, name, pointerButtonAnchor, true, component->x, component->y, 0.0f);
    else
        manager->addComponent(component, name, pointerButtonAnchor);
    component->setName(own);
}

bool isPointerDevice()
{
    return buttonServices().deviceClass == ButtonServices::pointerDeviceClass;
}

float screenWidth()
{
    return uiBounds().getScreenWidth();
}

float screenHeight()
{
    return uiBounds().getScreenHeight();
}

// The pointer device's anchor scale; the old value while the viewport has no width.
float pointerScale(float previous)
{
    const float viewportWidth = static_cast<float>(screenMetrics().screenViewport[2]);
    if (viewportWidth <= 0.0f)
        return previous;
    // The factor makes the HUD shrink as the window gains pixels: a screen width of 480 over a
    // viewport 1920 pixels wide gives 1.6 * 480 / 1920 = 0.4.
    return Controls::pointerScaleFactor * screenWidth() / viewportWidth;
}

// Adds a picture to the parent, which takes it over. A named icon has its pivot moved to its
// middle, so x and y give its centre; an unnamed one keeps the sprite's own pivot. The name lets
// later code find the icon on its button and change it.
Sprite* addIcon(DisplayObject* parent, const std::string& image, float x, float y, bool named)
{
    auto icon = std::make_unique<Sprite>(image, 0.0f, 0.0f);
    if (named) {
        icon->setName(iconName);
        icon->alignPivot(centred, centred, keepDepth);
    }
    icon->setPosition(x, y, 0.0f);
    return static_cast<Sprite*>(parent->addChild(icon.release()));
}

// Returns a button that is still owned by the caller and has no parent. The texture is set before
// the pivot, because centring the pivot needs the button's size. Code that places the button must
// therefore count from its centre.
std::unique_ptr<Button> makeSquareButton()
{
    auto button = std::make_unique<Button>();
    button->setChildTexture(backgroundChild, squareButtonImage);
    button->alignPivot(centred, centred, keepDepth);
    return button;
}

} // namespace

// Makes no controls yet: until buildContent has run, current() already returns this layer while
// its child pointers are still null. Handlers that can be called in between have to allow for
// that.
Controls::Controls()
    : modeToggles(1, true)
    , buildToggles(1, true)
{
    className = "Controls";
    gameState().controls = this;
    // A pointer device starts with the tablet scale too. buildContent replaces it, and it remains
    // the fallback while the viewport has no width.
    uiScale = buttonServices().deviceClass == ButtonServices::phoneDeviceClass ? phoneScale : tabletScale;
    addGameEventListener(GAME_EVENT_PAUSED, Functor(this, &Controls::onGamePaused));
    addGameEventListener(GAME_EVENT_RESUMED, Functor(this, &Controls::onGameResumed));
    addGameEventListener(GAME_EVENT_PHASE_CHANGED, Functor(this, &Controls::onGamePhaseChanged));
    addGameEventListener(GAME_EVENT_SUBSTATE_CHANGED, Functor(this, &Controls::onPlaySubStateChanged));
    addGameEventListener(GAME_EVENT_ATTACK_LEVEL_SET, Functor(this, &Controls::onGameEvent16));
    addCurrencyListener(CURRENCIES_CHANGED, Functor(this, &Controls::updateCurrencyCounters));
    if (IGraphics* graphics = getGraphics())
        graphics->addEventListener(screenshotEvent, Functor(this, &Controls::onSnapshotCaptured));
    GlobalEvents::addEventListener(GlobalEvent::screenResized, Functor(this, &Controls::onScreenResized));
    // Tells the destructor that there are listeners to take away.
    addedListeners = true;
    auto light = std::make_unique<Light>(lightKind);
    light->dirX = lightX;
    light->dirY = lightY;
    light->dirZ = lightZ;
    addLight(light.release());
}

Controls::~Controls()
{
    // Another layer may have put itself in the game state since this one was made; its entry must
    // not be wiped.
    if (gameState().controls == this)
        gameState().controls = nullptr;
    // Mirrors the constructor's list, with the same event, object and method in each pair. A
    // listener added there needs its removal here, or an event could call into a destroyed layer.
    if (addedListeners) {
        removeGameEventListener(GAME_EVENT_PAUSED, Functor(this, &Controls::onGamePaused));
        removeGameEventListener(GAME_EVENT_RESUMED, Functor(this, &Controls::onGameResumed));
        removeGameEventListener(GAME_EVENT_PHASE_CHANGED, Functor(this, &Controls::onGamePhaseChanged));
        removeGameEventListener(GAME_EVENT_SUBSTATE_CHANGED, Functor(this, &Controls::onPlaySubStateChanged));
        removeGameEventListener(GAME_EVENT_ATTACK_LEVEL_SET, Functor(this, &Controls::onGameEvent16));
        removeCurrencyListener(CURRENCIES_CHANGED, Functor(this, &Controls::updateCurrencyCounters));
        if (IGraphics* graphics = getGraphics())
            graphics->removeEventListener(screenshotEvent, Functor(this, &Controls::onSnapshotCaptured));
        GlobalEvents::removeEventListener(GlobalEvent::screenResized, Functor(this, &Controls::onScreenResized));
    }
    // The list toggles outlive the views they show (the display tree goes after the members).
    for (BuildableActionToggle* toggle : buildListToggles)
        toggle->setBuildable(nullptr);
    // These lists hold plain pointers, so clearing them destroys no control.
    buildListToggles.clear();
    abilityButtons.clear();
    itemButtons.clear();
    counterTexts.clear();
    // The groups are emptied while their toggles still exist, as the groups go before the display
    // tree does.
    modeToggles.removeAllToggles();
    buildToggles.removeAllToggles();
}

// The checked cast gives null both when no layer is set and when the one set is of another type.
Controls* Controls::current()
{
    return dynamic_cast<Controls*>(gameState().controls);
}

std::int32_t Controls::currentTool()
{
    return gameState().controlsToolMode;
}

void Controls::setCurrentTool(std::int32_t tool)
{
    gameState().controlsToolMode = tool;
}

// Compares with the known toggles first and then asks a build list toggle for the command of the
// kind it shows. The Build toggle matches none of these and gives noTool, as does a list toggle
// whose buildable has been taken away.
std::int32_t Controls::toolOf(const ToggleButton* toggle) const
{
    // Needed before the comparisons: a null argument would otherwise equal a selectToggle that is
    // not built yet and come back as toolSelect.
    if (toggle == nullptr)
        return noTool;
    if (toggle == selectToggle)
        return toolSelect;
    if (toggle == heroToggle)
        return toolHero;
    if (toggle == removeToggle)
        return toolRemove;
    if (const auto* listed = dynamic_cast<const BuildableActionToggle*>(toggle)) {
        const UIBuildable* shown = listed->getBuildable();
        return shown != nullptr ? BuildableActionToggle::commandOfKind(shown->kind()) : noTool;
    }
    return noTool;
}

// Creates the children in an order that matters: the anchors come before whatever hangs on them,
// and the system buttons before the windows, because buildWindows looks at chatButton.
void Controls::buildContent()
{
    // Must come before buildAnchors, which gives uiScale to each anchor.
    if (isPointerDevice())
        uiScale = pointerScale(uiScale);
    buildMoveStick();
    buildAnchors();
    auto layerEffects = std::make_unique<ControlsEffects>(width, height);
    layerEffects->setCullModeRecursive(1, 0);
    effects = static_cast<ControlsEffects*>(addChild(layerEffects.release()));
    buildSystemButtons();
    buildModeRow();
    buildHeroPanel();
    buildBuildPanel();
    buildAbilityColumn();
    buildCounters();
    buildNameLabel();
    // Without a local commander infoPanel stays null, and update() checks for that.
    if (PlayerCommander* commander = hudHasLocalCommander() ? getLocalCommander() : nullptr) {
        auto panel = std::make_unique<CommanderInfoPanel>();
        panel->setCommander(commander);
        // The x value is a starting point; update() moves the panel to the right of the compass
        // and keeps this y.
        panel->setPosition(infoPanelX, -edgeGap - panel->height, 0.0f);
        infoPanel = static_cast<CommanderInfoPanel*>(topLeftAnchor->addChild(panel.release()));
    }
    buildWindows();
    // Both groups get their listener only now, so selection changes made while the toggles were
    // being added do not reach handlers that work on half-built panels.
    buildToggles.addEventListener(ToggleGroupEvent::selectionChanged, Functor(this, &Controls::onBuildSelectionChanged));
    modeToggles.addEventListener(ToggleGroupEvent::selectionChanged, Functor(this, &Controls::onModeChanged));
    // Hero is the mode a match starts in. This follows the listener calls above so that
    // onModeChanged can hear the selection.
    modeToggles.selectToggle(heroToggle, true);
    // The qualified call goes to the base version and passes by this class's own setState. The
    // value equals stateBeforeMatch.
    Object::setState(-1);
    updateCurrencyCounters(nullptr);
    // Run by hand once everything exists: it takes over the current bounds and, on a pointer
    // device, fits the panels to the mode row.
    onScreenResized(nullptr);
}

void Controls::buildMoveStick()
{
    auto stick = std::make_unique<GameMoveStick>();
    stick->setActionId("Move Screen");
    stick->setChildTexture(AnalogStickChild::base, "ui_controls_move_stick_bg");
    stick->setChildTexture(knobChild, "ui_controls_move_stick");
    // With a screen of 480 by 320 the touch area is 0.3 * 480 = 144 wide and 320 - 100 = 220 high.
    stick->setStickArea(stickAreaWidthShare * screenWidth(), screenHeight() - stickAreaHeightMargin);
    // The origin is moved by minus the left and bottom margins, since the area above is measured
    // on the whole screen and not on the layer's inner bounds.
    stick->setPosition(-uiBounds().getLeft(), -uiBounds().getBottomMargin(), 0.0f);
    moveStick = static_cast<GameMoveStick*>(addChild(stick.release()));
    // The stick is built under every scheme, so moveStick can be used without a null check after
    // this; under the other schemes it is neither drawn nor active.
    if (sceneCameraSettings().scheme != phoneMoveScheme) {
        moveStick->setRenderEnabled(0);
        moveStick->disable();
    }
}

// Makes four empty objects at the layer's corners and edge. Since y grows upwards, children of the
// top anchors use negative y offsets, and children of the right-hand ones negative x offsets.
// Those offsets are in the anchor's scaled units.
void Controls::buildAnchors()
{
    const float w = uiBounds().getWidth();
    const float h = uiBounds().getHeight();
    auto makeAnchor = [this](float x, float y) {
        auto anchor = std::make_unique<DisplayObject>();
        anchor->setPosition(x, y, 0.0f);
        anchor->setScale(uiScale, uiScale, uiScale);
        return addChild(anchor.release());
    };
    topLeftAnchor = makeAnchor(0.0f, h);
    topRightAnchor = makeAnchor(w, h);
    bottomRightAnchor = makeAnchor(w, bottomRightAnchorY);
    bottomEdgeAnchor = makeAnchor(w, 0.0f);
}

void Controls::buildSystemButtons()
{
    // Covers the whole screen rather than the layer's bounds, and starts fully transparent.
    // Centring it on the layer lines up the middles of the two.
    auto snapshot = std::make_unique<Button>();
    snapshot->setAlpha(0.0f);
    snapshot->setChildColorAlpha(backgroundChild, shadowColor, 0.0f, screenWidth(), screenHeight());
    snapshot->addEventListener(ButtonEventType::click, Functor(this, &Controls::onSnapshotTouched));
    snapshotButton = static_cast<Button*>(addChild(snapshot.release()));
    snapshotButton->centerOn(this, false);

    auto pause = std::make_unique<Button>();
    // The action is looked up once, at build time; an action that is not found gets the ordinary
    // offset.
    const InputAction* pauseAction = findInputAction("Pause");
    pause->keyHintOffsetX
        = pauseAction != nullptr && pauseAction->keyboardKey == escapeKey ? pauseHintOffsetEscape : pauseHintOffset;
    pause->setActionId("Pause");
    pause->clickSound = clickSound;
    pause->setChildTexture(backgroundChild, "ui_controls_pause_button");
    pause->alignPivot(centred, centred, keepDepth);
    // The pivot is in the middle, so half the size is added to the gap: a button 40 wide lands at
    // x = -5 - 20 = -25, with its right edge 5 from the anchor.
    pause->setPosition(-edgeGap - pause->width / 2.0f, -edgeGap - pause->height / 2.0f, 0.0f);
    pause->addEventListener(ButtonEventType::click, Functor(this, &Controls::onPauseClicked));
    pauseButton = static_cast<Button*>(topRightAnchor->addChild(pause.release()));

    // chatButton stays null outside a networked match, and buildWindows makes the message window
    // only when it is set.
    if (hudNetworkedMatchActive()) {
        auto chat = makeSquareButton();
        chat->setActionId("Chat");
        // Both pivots are centred, so with two buttons of equal width the space between them is
        // exactly edgeGap: at a width of 40 the chat button sits at -25 - 40 - 5 = -70.
        chat->setPosition(pauseButton->x - chat->width - edgeGap, pauseButton->y, 0.0f);
        chat->addEventListener(ButtonEventType::click, Functor(this, &Controls::onChatClicked));
        addIcon(chat.get(), "ui_icon_message", chatIconX, chatIconY, false);
        chatButton = static_cast<Button*>(topRightAnchor->addChild(chat.release()));
    }

    // Press and hold repeat share one handler, so a tap gives one step at once and holding gives a
    // further one each time the repeat fires. The pivot is not centred here, which is why the
    // positions below subtract the full width.
    auto makeViewButton = [this](const std::string& image, void (Controls::*handler)(Event*)) {
        auto button = std::make_unique<Button>();
        button->setHoldRepeat(holdRepeatSeconds, true);
        button->setChildTexture(backgroundChild, image);
        button->addEventListener(ButtonEventType::press, Functor(this, handler));
        button->addEventListener(ButtonEventType::holdRepeat, Functor(this, handler));
        return static_cast<Button*>(bottomRightAnchor->addChild(button.release()));
    };
    upButton = makeViewButton("ui_controls_up_button", &Controls::onUpPressed);
    // The height is counted up from the bottom right anchor, which puts the button a fixed drop
    // below the layer's top edge in the anchor's units. The down button then hangs directly
    // beneath it.
    upButton->setPosition(-edgeGap - upButton->width, height - upButtonDrop, 0.0f);
    downButton = makeViewButton("ui_controls_down_button", &Controls::onDownPressed);
    downButton->setPosition(upButton->x, upButton->y - downButton->height, 0.0f);

    // Both buttons exist only in a sandbox game; elsewhere their pointers stay null.
    if (gameState().gameType == GAME_TYPE_SANDBOX) {
        auto attack = makeSquareButton();
        setButtonHotKey(attack.get(), attackKey, true, false, false);
        attack->setPosition(attack->width / 2.0f + sandboxButtonGap, -sandboxButtonDrop - attack->height / 2.0f, 0.0f);
        attack->addEventListener(ButtonEventType::click, Functor(this, &Controls::onAttackClicked));
        addIcon(attack.get(), "ui_icon_sword", std::round(attack->width / 2.0f), std::round(attack->height / 2.0f),
            true);
        attackButton = static_cast<Button*>(topLeftAnchor->addChild(attack.release()));
        auto dayNight = makeSquareButton();
        setButtonHotKey(dayNight.get(), dayNightKey, true, false, false);
        dayNight->setPosition(attackButton->x + dayNight->width / 2.0f + sandboxButtonGap, attackButton->y, 0.0f);
        dayNight->addEventListener(ButtonEventType::click, Functor(this, &Controls::onDayNightClicked));
        // The icon is named so that it can be found and exchanged later, and its position is
        // rounded to whole units.
        addIcon(dayNight.get(), "ui_icon_moon", std::round(dayNight->width / 2.0f),
            std::round(dayNight->height / 2.0f), true);
        dayNightButton = static_cast<Button*>(topLeftAnchor->addChild(dayNight.release()));
        // Comes after the button and its icon are in place, because the picture depends on the
        // scene's hour and the moon above is just the first one.
        updateDayNightIcon();
    }

    auto miniMap = std::make_unique<MiniMapCompass>();
    miniMap->setPosition(compassX, -edgeGap - miniMap->height, 0.0f);
    compass = static_cast<MiniMapCompass*>(topLeftAnchor->addChild(miniMap.release()));

    if (isPointerDevice()) {
        auto attackMove = std::make_unique<ToggleButton>();
        attackMove->setActionId("Attack Move");
        // A child of the layer and not of an anchor: the layout manager decides where it goes.
        attackMoveToggle = static_cast<ToggleButton*>(addChild(attackMove.release()));
        registerWithLayout(layoutManager_.get(), attackMoveToggle, attackMoveLayoutName);
    }
}

// Adds the toggle to the row as well as to the group. The order of the calls is the order of the
// toggles in both.
ActionToggle* Controls::makeModeToggle(
    const std::string& name, const std::string& action, const std::string& icon, float iconX, float iconY)
{
    auto toggle = std::make_unique<ActionToggle>();
    toggle->setName(name);
    // Select passes an empty action and is therefore bound to none.
    if (!action.empty())
        toggle->setActionId(action);
    addIcon(toggle.get(), icon, iconX, iconY, false);
    auto* made = static_cast<ActionToggle*>(modeRow->addChild(toggle.release()));
    modeToggles.addToggle(made);
    return made;
}

// Builds the Select, Hero and Build toggles and ends by fixing the row's position, which
// resizePanelsForPointer later uses as the right-hand limit of the panels.
void Controls::buildModeRow()
{
    auto row = std::make_unique<Layout>(LayoutCode::horizontal, 0.0f, rowSpacing);
    modeRow = static_cast<Layout*>(bottomRightAnchor->addChild(row.release()));
    selectToggle = makeModeToggle("Select", std::string(), "ui_icon_pointer", selectIconX, selectIconY);
    if (isPointerDevice()) {
        // On a pointer device Select leaves the row for the layer and starts transparent, but it
        // stays in modeToggles, so choosing it still takes part in the same selection. This
        // happens before the row is arranged, so the row's width leaves it out.
        selectToggle->setAlpha(0.0f);
        modeRow->removeChild(selectToggle);
        addChild(selectToggle);
        registerWithLayout(layoutManager_.get(), selectToggle, selectLayoutName);
    }
    heroToggle = makeModeToggle("Hero", "Select Hero", "ui_icon_hero", heroIconX, heroIconY);
    buildToggle = makeModeToggle("Build", "Build", "ui_icon_hammer", buildIconX, buildIconY);
    // The width is known only after arranging, and the next line needs it: two toggles 50 wide
    // with a spacing of 4 make 104, which puts the row at x = -5 - 104 = -109.
    modeRow->arrange();
    modeRow->setPosition(-edgeGap - modeRow->width, edgeGap, 0.0f);
}

void Controls::buildNameLabel()
{
    auto label = std::make_unique<TextField>(labelFont, nameLabelSize, fontGridRows, fontGridColumns);
    label->setShadow(shadowColor, shadowAlpha, nameShadowOffset, nameShadowOffset);
    // Stays invisible until a name is to be shown. As a child of the layer it gets no scale from
    // an anchor, so onScreenResized scales it separately on pointer devices.
    label->setAlpha(0.0f);
    nameLabel = static_cast<TextField*>(addChild(label.release()));
}

// Creates the in-match windows. Listeners are attached before a window is handed to addWindow, so
// no event it sends from then on is missed. attackOptionsWindow and messageWindow stay null where
// the match has no use for them, so check them before use.
void Controls::buildWindows()
{
    auto pause = std::make_unique<PauseWindow>();
    pause->addEventListener(WindowEvent::opened, Functor(this, &Controls::onPauseWindowOpened));
    pause->addEventListener(WindowEvent::closed, Functor(this, &Controls::onPauseWindowClosed));
    pause->addEventListener(PauseWindow::INFO_REFRESHED, Functor(this, &Controls::onPauseWindowEvent));
    pauseWindow = static_cast<PauseWindow*>(addWindow(pause.release()));

    // Prepared for the HUD's tutorials; the layer's window list holds it.
    dialogueWindow = std::make_unique<DialogueWindow>().release();
    dialogueWindow->configureForOwner(*this);

    gameOverWindow = static_cast<GameOverWindow*>(addWindow(std::make_unique<GameOverWindow>().release()));
    objectMenuWindow
        = static_cast<GameObjectMenuWindow*>(addWindow(std::make_unique<GameObjectMenuWindow>().release()));
    auto targeting = std::make_unique<TargetingWindow>();
    targeting->addEventListener(WindowEvent::opened, Functor(this, &Controls::onTargetingOpened));
    targeting->addEventListener(WindowEvent::closed, Functor(this, &Controls::onTargetingClosed));
    targetingWindow = static_cast<TargetingWindow*>(addWindow(targeting.release()));
    blockPaintingWindow
        = static_cast<BlockPaintingWindow*>(addWindow(std::make_unique<BlockPaintingWindow>().release()));
    blockResourcesWindow
        = static_cast<BlockResourcesWindow*>(addWindow(std::make_unique<BlockResourcesWindow>().release()));
    makeSaveGameWindow();
    if (gameState().gameType == GAME_TYPE_SANDBOX)
        attackOptionsWindow
            = static_cast<AttackOptionsWindow*>(addWindow(std::make_unique<AttackOptionsWindow>().release()));
    if (chatButton != nullptr) {
        auto chat = std::make_unique<GameMessageWindow>();
        chat->addEventListener(WindowEvent::closed, Functor(this, &Controls::onMessageWindowClosed));
        messageWindow = static_cast<GameMessageWindow*>(addWindow(chat.release()));
    }
}

// Sets the key on the button and also stores the two keyboard flags as integer properties, 1 or 0,
// where code holding just the button can read them. A null button is ignored.
void Controls::setButtonHotKey(
    Button* button, std::int32_t key, bool showHint, bool hideIfKeyboard, bool disableIfKeyboard)
{
    if (button == nullptr)
        return;
    button->setHotKey(key, showHint, hideIfKeyboard, disableIfKeyboard);
    button->addIntProperty("hideIfKeyboardAvailable", hideIfKeyboard ? 1 : 0);
    button->addIntProperty("disableInteractiveIfKeyboardAvailable", disableIfKeyboard ? 1 : 0);
}

// Takes null as well, as buildContent passes it; the event's contents are not used. The bounds are
// read anew on each call.
void Controls::onScreenResized(Event* event)
{
    (void)event;
    const float w = uiBounds().getWidth();
    const float h = uiBounds().getHeight();
    width = w;
    height = h;
    if (infoText != nullptr) {
        infoText->setWidth(w);
        // The text is copied out and assigned again so that it is laid out for the new width. The
        // position comes last because it uses the resulting height: with h = 320 and a text 20
        // high, y = 0.65 * 320 - 20 = 188.
        const std::string shown = infoText->getText();
        infoText->assignText(shown);
        infoText->setPosition(0.0f, infoTextHeightShare * h - infoText->height, 0.0f);
    }
    // The constructor already listens for resizes, so one may arrive before buildContent has made
    // the anchors. All four are made together, so testing one is enough.
    if (topLeftAnchor == nullptr)
        return;
    topLeftAnchor->setPosition(0.0f, h, 0.0f);
    topRightAnchor->setPosition(w, h, 0.0f);
    bottomRightAnchor->setPosition(w, bottomRightAnchorY, 0.0f);
    bottomEdgeAnchor->setPosition(w, 0.0f, 0.0f);
    if (objectMenuWindow != nullptr) {
        objectMenuWindow->setPosition(
            w - objectMenuWindow->width - edgeGap, h - objectMenuWindow->height - edgeGap, 0.0f);
        // Follows the move, so that the window's tracking works from its new place.
        objectMenuWindow->updateTracking();
    }
    // Phones and tablets keep the fixed scale chosen in the constructor.
    if (isPointerDevice()) {
        uiScale = pointerScale(uiScale);
        for (DisplayObject* anchor : { topLeftAnchor, topRightAnchor, bottomRightAnchor, bottomEdgeAnchor })
            anchor->setScale(uiScale, uiScale, uiScale);
        if (nameLabel != nullptr)
            nameLabel->setScale(uiScale, uiScale, uiScale);
        // Must follow the scaling above, because it reads the new scale from bottomRightAnchor.
        resizePanelsForPointer();
    }
}

// Gives the hero and build panels as much width as their content needs, up to a limit set by the
// room left of the mode row. When the limit applies, the list is what gets narrower; the toggle
// keeps its size at the panel's right end.
void Controls::resizePanelsForPointer()
{
    if (modeRow == nullptr || heroPanel == nullptr || buildPanel == nullptr)
        return;
    const float anchorScale = bottomRightAnchor->scaleX;
    // The layer's width is in layer units while modeRow->x is in anchor units, so the row is
    // scaled first and the result turned back. With width 480, row x -150 and scale 0.5: (480 - 75
    // - 160) / 0.5 = 490.
    const float limit = (width + modeRow->x * anchorScale - panelReserve) / anchorScale;
    auto fit = [&](DisplayObject* panel, DisplayObject* toggle, List* list) {
        if (toggle == nullptr || list == nullptr)
            return;
        const Layout* content = list->getContentLayout();
        const float contentWidth = content != nullptr ? content->width : 0.0f;
        // With the limit of 490, content 300 wide and a toggle of 40, the panel becomes 300 + 40 +
        // 6 = 346 wide and goes to x = -150 - 346 - 30 = -526. The toggle then sits at 306 and the
        // list is 300 wide, just its content. A list without a content layout counts as 0 wide.
        panel->width = std::min(limit, contentWidth + toggle->width + panelListGap);
        panel->setPosition(modeRow->x - panel->width - panelRowGap, panel->y, 0.0f);
        toggle->setPosition(panel->width - toggle->width, toggle->y, 0.0f);
        list->setPosition(0.0f, list->y, 0.0f);
        list->setWidth(toggle->x - panelListGap);
        // Done last, so that the list lays out its entries for the width just set.
        list->updateLayout();
    };
    fit(heroPanel, heroWeaponToggle, itemList);
    fit(buildPanel, removeToggle, buildList);
}

// Runs the per-frame work after the base layer's own. Parts that may be absent are checked for
// null, and the loops do nothing on empty lists.
void Controls::update()
{
    Layer2D::update();
    if (compass != nullptr) {
        compass->update();
        // Placed anew each frame from the current height, so the compass keeps its distance from
        // the top edge. The info panel then follows its right side: a compass 60 wide puts it at 5
        // + 60 + 5 = 70.
        compass->setPosition(compassX, -edgeGap - compass->height, 0.0f);
        if (infoPanel != nullptr)
            infoPanel->setPosition(compass->x + compass->width + infoPanelGap, infoPanel->y, 0.0f);
    }
    updateAbilityColumn();
    for (BuildableActionToggle* toggle : buildListToggles)
        toggle->updateAffordability();
    for (AbilityButton* button : abilityButtons)
        button->updateAbilityState();
    updateCameraByStick();
    // Comes after the stick has had its say on the camera for this frame.
    recycleMarkers();
    if (isPointerDevice())
        updateShowTeams();
}

