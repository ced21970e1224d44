// Controls: how the HUD follows the match - the intro, the phases and play sub-states, pausing a
// single-player game while a modal window is up, the HUD states, the groups of controls shown
// and hidden together, the info text, the pointer arrow and the records it shows.
//
// Every tween and delay started here targets the object it moves (or the HUD's delay holder),
// never the layer itself: a pause holds only the layer's and the scene's own calls and tweens,
// so the intro, the fades, the arrows and the game-over delay run through it.
#include "engine/core/AnimatorObject.h"
#include "engine/core/DelayObject.h"
#include "engine/core/Event.h"
#include "engine/core/SoundCalls.h"
#include "engine/display/Fill.h"
#include "engine/display/Sprite.h"
#include "engine/display/UIBounds.h"
#include "engine/graphics/ScreenMetrics.h"
#include "engine/online/GamePlayerRecord.h"
#include "engine/online/IGameNetwork.h"
#include "engine/platform/CorvaneApplication.h"
#include "engine/platform/Device.h"
#include "engine/platform/Mouse.h"
#include "engine/text/HelpTopics.h"
#include "engine/text/TextField.h"
#include "engine/ui/ActionToggle.h"
#include "engine/ui/AnalogStick.h"
#include "engine/ui/Layout.h"
#include "engine/ui/TopLayer.h"
#include "engine/ui/UsableItemButton.h"
#include "engine/ui/Window.h"
#include "game/data/InputAction.h"
#include "game/data/Profile.h"
#include "game/flow/CommanderList.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameScenario.h"
#include "game/flow/GameState.h"
#include "game/hud/AttackOptionsWindow.h"
#include "game/hud/CommanderInfoPanel.h"
#include "game/hud/Controls.h"
#include "game/hud/MiniMapCompass.h"
#include "game/hud/DialogueWindow.h"
#include "game/hud/GameMessageWindow.h"
#include "game/hud/GameOverWindow.h"
#include "game/hud/TargetingWindow.h"
#include "game/multiplayer/ActionRecord.h"
#include "game/multiplayer/VersusRatings.h"
#include "game/units/PlayerCommander.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace {

constexpr int linearEasing = 0;
constexpr int bounceEasing = 2;
constexpr int infoEasing = 3;
// Passed where a new fade has to override a running one. Calls that pass 0 instead let several
// tweens wait on the same alpha, as the fade in and the fade out of the intro do.
constexpr int replaceFlags = AnimatorObject::START_CANCEL_NOW;
constexpr int endlessLegs = 0;
constexpr int keepEasing = -1;
constexpr float turnedDegrees = 180.0f;
constexpr float lineUpSpacing = 5.0f;
constexpr float noMargin = 0.0f;
constexpr std::int32_t ratingColour = 0xBBFFF7;
constexpr std::int32_t fontSize = 10;
constexpr std::int32_t fontRows = 8;
constexpr std::int32_t fontColumns = 9;
constexpr std::int32_t infoFontSize = 8;
constexpr std::int32_t infoShadowColour = 0x000000;
constexpr float infoShadowAlpha = 0.4f;
constexpr float infoShadowOffset = -2.0f;
constexpr std::int32_t unratedMode = -1;
constexpr const char* titleStyle = "subheader";
constexpr const char* ratingStyle = "tinyText";
constexpr const char* versusText = " vs ";
constexpr const char* raceKey = "race";
constexpr const char* youPrefix = "You: ";
constexpr const char* nameSeparator = ": ";
// The null entry marks the place of the line that depends on the input device; showItemsTutorial
// fills it in.
constexpr std::array<const char*, 4> itemsTutorial { "You've been given some free items to use.",
    "Items provide various bonuses, which can turn the tide of battle.", nullptr,
    "Items are persistent between battles. Once you use them, they must be bought again at your home planet." };
constexpr const char* itemsTutorialPointer = "Hover the mouse over an item button at the bottom of the screen to see "
                                             "what it does. Click the button to use the item.";
constexpr const char* itemsTutorialTouch = "Press and hold an item button at the bottom of the screen to see what it "
                                           "does. Tap the button to use the item.";

bool isPointerDevice()
{
    return Device::deviceType() == Device::DEVICE_TYPE_POINTER;
}

bool isOpen(const HostedWindow* window)
{
    return window != nullptr && window->isOpen();
}

// The object's alpha to the value: over the seconds, replacing its running alpha tweens, or at
// once.
void fadeTo(DisplayObject* object, float value, bool animated, float seconds)
{
    if (object == nullptr)
        return;
    // A duration of zero takes the immediate way even when animation was asked for.
    if (animated && seconds > 0.0f) {
        AnimatorObject::animateAlpha(
            defaultAnimator(), object, linearEasing, &object->alpha, replaceFlags, seconds, value, 0.0f);
        return;
    }
    // A tween still running would overwrite the value set below, so it is stopped first.
    defaultAnimator().stopAnimation(object, &object->alpha, true);
    object->setAlpha(value);
}

void setShown(DisplayObject* object, bool on)
{
    if (object != nullptr)
        object->setVisible(on);
}

void release(UIWidget* widget)
{
    if (widget != nullptr)
        widget->release();
}

std::unique_ptr<TextField> makeText(const char* style, const std::string& text)
{
    auto field = std::make_unique<TextField>(style, fontSize, fontRows, fontColumns);
    field->setText(text);
    return field;
}

// The quick-chat text of a record's first parameter; empty for one outside the int range.
std::string quickChatText(float parameter)
{
    // As a float the largest int rounds up to 2147483648, which no longer fits, so the upper test
    // refuses equality. The smallest int is exact as a float and is let through.
    if (!std::isfinite(parameter) || parameter < static_cast<float>(std::numeric_limits<std::int32_t>::min())
        || parameter >= static_cast<float>(std::numeric_limits<std::int32_t>::max()))
        return {};
    return GameMessageWindow::getQuickChatMessage(std::trunc(static_cast<double>(parameter)));
}

} // namespace

// ---- phases and sub-states --------------------------------------------------------------------

void Controls::onGamePhaseChanged(Event* event)
{
    (void)event;
    const std::int32_t phase = gamePhase();
    // The end of the match lets go of the steering controls, hides them, dims the screen and only
    // then starts the wait for the game-over window.
    if (phase == GAME_PHASE_OVER) {
        if (moveStick != nullptr) {
            moveStick->release();
            moveStick->setVisible(false);
        }
        release(upButton);
        release(downButton);
        hideMoveControls(true);
        const corvane::UIBounds& bounds = corvane::uiBounds();
        // Makes the dimming rectangle larger than the screen: at a width of 1280 it is 1290 and,
        // once centred, reaches 5 units past each side.
        constexpr float edge = 10.0f;
        auto dim = std::make_unique<Fill>(
            dimColour, bounds.getScreenWidth() + edge, bounds.getScreenHeight() + edge, 1.0f, 0.0f, 0.0f);
        dim->centerOn(this, false);
        // The fill is made opaque, so the tween names its start value of 0 as well as its end.
        AnimatorObject::animateAlphaFromTo(
            defaultAnimator(), dim.get(), linearEasing, &dim->alpha, 0, dimSeconds, 0.0f, dimAlpha, 0.0f);
        addChild(dim.release());
        // Made once and kept as a member, because the delayed call below holds a plain pointer to
        // it.
        if (flowDelays == nullptr)
            flowDelays = std::make_unique<HudDelay>(*this);
        callLater(Functor(flowDelays.get(), &HudDelay::showGameOver), gameOverDelaySeconds);
    } else if (phase == GAME_PHASE_PLAYING) {
        showControls(true);
        HelpTopics::setHelpButtonPosition(helpButtonX, height - helpButtonDrop);
    } else if (phase == GAME_PHASE_APPLYING) {
        setState(stateControlsShown);
    }
}

void Controls::onPlaySubStateChanged(Event* event)
{
    (void)event;
    const std::int32_t subState = playSubState();
    const bool sandbox = gameType() == GAME_TYPE_SANDBOX;
    // The intro pauses the match, fades a band and a title in and out, and lifts the pause when
    // the title's fade out completes.
    if (subState == PLAY_INTRO) {
        pauseGame();
        hideMoveControls(true);
        const GameScenario* scenario = currentScenario();
        // With no scenario there is no title whose fade could end the pause, so the intro finishes
        // at once.
        if (scenario == nullptr) {
            onIntroFinished();
            return;
        }
        const corvane::UIBounds& bounds = corvane::uiBounds();
        constexpr float edge = 10.0f;
        auto band = std::make_unique<Fill>(dimColour, bounds.getScreenWidth() + edge, bandHeight, 1.0f, 0.0f, 0.0f);
        band->centerOn(this, false);
        band->setAlpha(0.0f);
        AnimatorObject::animateAlpha(
            defaultAnimator(), band.get(), linearEasing, &band->alpha, 0, introFadeSeconds, bandAlpha, bandInDelay);
        // Queued together with the fade in on the same alpha; the two are kept apart by their
        // delays, and flag 0 leaves the first one running.
        Animation* bandOut = AnimatorObject::animateAlpha(
            defaultAnimator(), band.get(), linearEasing, &band->alpha, 0, introFadeSeconds, 0.0f, bandOutDelay);
        if (bandOut != nullptr)
            bandOut->removeTargetOnFinish = true;
        addChild(band.release());
        DisplayObject* shown = nullptr;
        // The line-up needs both the versus scenario and an active network match; otherwise the
        // scenario's name is shown.
        if (scenario->id == versusScenario && getGameNetwork().isMatchActive()) {
            shown = buildVersusLineUp();
        } else {
            auto title = makeText(titleStyle, scenario->name);
            title->setWidth(width);
            title->setAlignment(AlignCode::centre, AlignCode::centre);
            // The text is set again once width and alignment are in place, before its height is
            // read for the centring: text 40 high on a layer 720 high starts at y 340.
            title->setText(scenario->name);
            title->setPosition(0.0f, (height - title->getTextHeight()) / 2.0f, 0.0f);
            shown = title.get();
            addChild(title.release());
        }
        if (shown == nullptr)
            return;
        shown->setAlpha(0.0f);
        AnimatorObject::animateAlpha(
            defaultAnimator(), shown, linearEasing, &shown->alpha, 0, introFadeSeconds, 1.0f, titleInDelay);
        Animation* out = AnimatorObject::animateAlpha(
            defaultAnimator(), shown, linearEasing, &shown->alpha, 0, introFadeSeconds, 0.0f, titleOutDelay);
        if (out != nullptr) {
            out->removeTargetOnFinish = true;
            // The title carries the listener, so it is the end of its fade, not the band's, that
            // leads to onIntroFinished.
            out->addEventListener(Animation::ANIMATION_COMPLETE, Functor(this, &Controls::onIntroFadedOut));
        }
    } else if (subState == PLAY_ATTACKS_STOPPED) {
        // This sub-state shows the controls but does not lift a pause itself.
        showMoveControls(true);
        if (sandbox)
            setAttackIcon(swordIcon);
    } else if (subState == PLAY_ATTACKS_RUNNING) {
        // Resuming comes before the tutorial, because resumeIfUnblocked refuses while the dialogue
        // window is open.
        resumeIfUnblocked();
        showMoveControls(true);
        if (sandbox)
            setAttackIcon(handIcon);
        showItemsTutorial();
    }
}

void Controls::onIntroFadedOut(Event* event)
{
    (void)event;
    onIntroFinished();
}

void Controls::onIntroFinished()
{
    // The flow ends the intro's sub-state on every peer; the HUD lifts the intro's pause.
    resumeIfUnblocked();
}

// In the sandbox the icon is the sword while attacks are stopped and the hand while they run. A
// missing button or icon child is ignored.
void Controls::setAttackIcon(const char* image)
{
    if (attackButton == nullptr)
        return;
    DisplayObject* icon = attackButton->getChildByName(namedIcon);
    if (icon == nullptr)
        return;
    icon->setImage(image, 0.0f, 0.0f);
    icon->alignPivot(AlignCode::centre, AlignCode::centre, AlignCode::centre);
    // Rounded to whole units, so that a button 45 wide places its icon at 23 and not at 22.5.
    icon->setPosition(std::round(attackButton->width / 2.0f), std::round(attackButton->height / 2.0f), 0.0f);
}

// Shown once per profile, and only when buildHeroPanel made at least one item button.
void Controls::showItemsTutorial()
{
    if (isTutorialTipDone(itemsTutorialTip, -1) || itemButtons.empty() || dialogueWindow == nullptr)
        return;
    // The tip is marked and saved before the dialogue opens, so leaving halfway through does not
    // bring it back.
    setTutorialTipCount(itemsTutorialTip, -1);
    saveCurrentProfile();
    for (const char* line : itemsTutorial) {
        const char* text = line != nullptr ? line : (isPointerDevice() ? itemsTutorialPointer : itemsTutorialTouch);
        dialogueWindow->addDialogue(text, "", "", "");
    }
    dialogueWindow->open(true, -1);
}

// Besides building the display, this collects the ratings of the match: it clears the old samples,
// adds one per commander and records the pending rating. It is therefore meant to run once per
// match. The layer owns the result, and the returned pointer serves for the fades.
DisplayObject* Controls::buildVersusLineUp()
{
    const PlayerCommander* local = getLocalCommander();
    std::vector<PlayerCommander*> ordered;
    const auto& list = commanders();
    // The local commander leads, followed by the rest of its team and then everyone else, each
    // group in list order. The cast only fits the pointer into the vector; nothing here changes
    // the commander.
    if (local != nullptr)
        ordered.push_back(const_cast<PlayerCommander*>(local));
    for (PlayerCommander* commander : list) {
        if (commander != local && local != nullptr && commander->team == local->team)
            ordered.push_back(commander);
    }
    for (PlayerCommander* commander : list) {
        // Without a local commander the first loop adds nobody and this one adds everybody.
        if (commander != local && (local == nullptr || commander->team != local->team))
            ordered.push_back(commander);
    }
    // Has to come before the loop below, which adds the new samples.
    clearRatingSamples();
    auto lineUp = std::make_unique<Layout>(LayoutCode::horizontal, noMargin, lineUpSpacing);
    lineUp->alignment = LayoutCode::alignCentre;
    Layout* column = nullptr;
    bool firstTeam = true;
    std::int32_t previousTeam = 0;
    for (std::size_t i = 0; i < ordered.size(); ++i) {
        PlayerCommander& commander = *ordered[i];
        // Only the previous commander's team is compared, so grouping relies on teammates standing
        // next to each other: teams 1, 1, 2, 2 give two columns.
        if (i == 0 || commander.team != previousTeam) {
            // The separator goes before each column except the first. Clearing firstTeam here
            // aligns the first column to the right and later ones to the left, so both sides lean
            // towards the middle.
            if (column != nullptr) {
                lineUp->addChild(makeText(titleStyle, versusText).release());
                firstTeam = false;
            }
            auto next = std::make_unique<Layout>(LayoutCode::vertical, noMargin, lineUpSpacing);
            next->alignment = firstTeam ? LayoutCode::alignRight : LayoutCode::alignLeft;
            column = next.get();
            lineUp->addChild(next.release());
        }
        previousTeam = commander.team;
        auto row = std::make_unique<Layout>(LayoutCode::horizontal, noMargin, lineUpSpacing);
        row->alignment = LayoutCode::alignCentre;
        // Room enough for any 32-bit number: the longest, -2147483648, takes 11 characters and the
        // terminator.
        char rating[16];
        std::snprintf(rating, sizeof rating, "%d", static_cast<int>(commander.rating));
        auto ratingText = makeText(ratingStyle, rating);
        ratingText->setColor(ratingColour, -1.0f);
        ratingText->setPivot(ratingText->pivot.x, 0.0f, ratingText->pivot.z);
        auto nameText = makeText(titleStyle, commander.name);
        // Names face the separator: the first column reads rating then name, as in 1500 Ann, and
        // later ones put the name at index 0, as in Ben 1480.
        if (column->alignment == LayoutCode::alignLeft) {
            row->addChild(ratingText.release());
            row->addChildAt(nameText.release(), 0);
        } else {
            row->addChild(ratingText.release());
            row->addChild(nameText.release());
        }
        column->addChild(row.release());
        addMatchPlayerRating(commander.playerNumber, static_cast<float>(commander.rating));
    }
    if (local != nullptr)
        setRatingExtra(raceKey, std::to_string(local->race));
    // Called after the samples and the race have been added.
    recordPendingRating(gameState().localPlayerNumber, unratedMode);
    // The rows have to be arranged before centring, which depends on the resulting size.
    lineUp->arrange();
    lineUp->centerOn(this, false);
    Layout* shown = lineUp.get();
    addChild(lineUp.release());
    return shown;
}

// ---- the end of the match -----------------------------------------------------------------------

void Controls::showGameOver()
{
    // The screen the flow sees the application show.
    const GameFlowHooks& hooks = gameFlowHooks();
    const CorvaneApplication* application = CorvaneApplication::instance();
    // The flow's hook is asked first, then the application; with neither, the screen counts as 0.
    const int32_t screen
        = hooks.shownScreenId ? hooks.shownScreenId() : (application != nullptr ? application->currentScreen() : 0);
    // The player may have left the match while the delay ran; nothing is paused or opened then.
    if (screen != GAME_SCREEN_ID)
        return;
    pauseGame();
    // Level -1 makes showWindow use the window's own level.
    if (gameOverWindow != nullptr)
        showWindow(gameOverWindow, -1, true);
}

void Controls::openGameOverWindow()
{
    // A window already open is left alone, so a second request does not show it again.
    if (gameOverWindow != nullptr && !gameOverWindow->isOpen())
        showWindow(gameOverWindow, 0, true);
}

// ---- pausing by windows ------------------------------------------------------------------------

bool Controls::isBuildModeSelected() const
{
    return buildToggle != nullptr && buildToggle->isSelected();
}

// The single way back from a pause made by a window, the intro or build mode. Each of them calls
// here when it ends, and the match resumes only if no other reason remains. Outside the playing
// phase nothing resumes, so a finished match stays paused.
void Controls::resumeIfUnblocked()
{
    if (gamePhase() != GAME_PHASE_PLAYING)
        return;
    if (isWindowCoverEnabled() || isOpen(targetingWindow) || isOpen(dialogueWindow) || isBuildModeSelected())
        return;
    resumeGame();
}

void Controls::showWindow(HostedWindow* window, int windowLevel, bool animated)
{
    // The base call comes first, so that the checks below see the window cover and open windows as
    // they are after it.
    Layer2D::showWindow(window, windowLevel, animated);
    if (window == nullptr)
        return;
    // A negative level stands for the window's own: -1 with a window of level 2 counts as 2 and
    // pauses. Level 0 alone does not pause, unless the cover, targeting or the dialogue is up.
    const int shownLevel = windowLevel < 0 ? window->level : windowLevel;
    if (isWindowCoverEnabled() || shownLevel != 0 || isOpen(targetingWindow) || isOpen(dialogueWindow)) {
        pauseGame();
        // Controls held down at this moment are let go, so that they do not stay pressed behind
        // the window.
        release(moveStick);
        release(upButton);
        release(downButton);
    }
}

void Controls::hideWindow(HostedWindow* window, bool animated)
{
    // Hidden first, then checked: the window being closed should not count as a reason to stay
    // paused.
    Layer2D::hideWindow(window, animated);
    resumeIfUnblocked();
}

// ---- groups of controls -------------------------------------------------------------------------

std::vector<DisplayObject*> Controls::fadedControls(bool showing) const
{
    // Entries may be null, as not every control has to exist; the callers hand each one to fadeTo,
    // which skips nulls.
    std::vector<DisplayObject*> list { compass, pauseButton };
    // On a pointer device the select toggle is left out when showing but still included when
    // hiding, so it is never faded in there.
    if (!showing || !isPointerDevice())
        list.push_back(selectToggle);
    list.push_back(heroToggle);
    list.push_back(removeToggle);
    list.push_back(infoPanel);
    list.push_back(attackButton);
    list.push_back(dayNightButton);
    for (TextField* text : counterTexts)
        list.push_back(text);
    list.push_back(modeRow);
    list.push_back(heroPanel);
    list.push_back(buildPanel);
    list.push_back(abilityColumn);
    return list;
}

void Controls::showControls(bool animated)
{
    // Refused outside the playing phase and while the HUD state hides the controls, so callers
    // need not check either.
    if (gamePhase() != GAME_PHASE_PLAYING || getState() == stateControlsHidden)
        return;
    // Visibility is switched on before the fades, as a fade changes only the alpha and an
    // invisible object would stay unseen.
    setShown(pauseButton, true);
    if (!isPointerDevice())
        setShown(selectToggle, true);
    setShown(heroToggle, true);
    setShown(buildToggle, true);
    setShown(removeToggle, true);
    setShown(attackButton, true);
    for (DisplayObject* object : fadedControls(true))
        fadeTo(object, 1.0f, animated, controlsFadeSeconds);
    fadeTo(chatButton, 1.0f, animated, controlsFadeSeconds);
}

void Controls::hideControls(bool animated)
{
    // These six vanish at once and do not wait for the fade. Their alpha is still brought to zero
    // where the list below holds them, so the next showing can fade them in.
    setShown(pauseButton, false);
    setShown(selectToggle, false);
    setShown(heroToggle, false);
    setShown(buildToggle, false);
    setShown(removeToggle, false);
    setShown(attackButton, false);
    for (DisplayObject* object : fadedControls(false))
        fadeTo(object, 0.0f, animated, controlsFadeSeconds);
    // Chat stays reachable unless targeting, the snapshot or the match's end hides everything.
    const bool snapshotting = snapshotButton != nullptr && snapshotButton->alpha > 0.0f;
    if (isOpen(targetingWindow) || snapshotting || gamePhase() == GAME_PHASE_OVER)
        fadeTo(chatButton, 0.0f, animated, controlsFadeSeconds);
}

void Controls::showMoveControls(bool animated)
{
    // This may refuse, but the stick and the up and down buttons are shown regardless.
    showControls(animated);
    setShown(moveStick, true);
    fadeTo(moveStick, 1.0f, animated, controlsFadeSeconds);
    fadeTo(upButton, 1.0f, animated, controlsFadeSeconds);
    fadeTo(downButton, 1.0f, animated, controlsFadeSeconds);
}

void Controls::hideMoveControls(bool animated)
{
    hideControls(animated);
    // Released before they disappear, so that no input stays held on a control the player can no
    // longer reach.
    release(moveStick);
    release(upButton);
    release(downButton);
    setShown(moveStick, false);
    fadeTo(moveStick, 0.0f, animated, controlsFadeSeconds);
    fadeTo(upButton, 0.0f, animated, controlsFadeSeconds);
    fadeTo(downButton, 0.0f, animated, controlsFadeSeconds);
}

// ---- HUD states -------------------------------------------------------------------------------

bool Controls::setState(int16_t newState)
{
    const int oldState = getState();
    // A repeated state is reported as false and starts no fades.
    if (oldState == newState)
        return false;
    // The state is stored before showControls is called, because that method returns early while
    // the stored state is still the hidden one.
    Layer2D::setState(newState);
    if (oldState == stateControlsHidden)
        showControls(true);
    const float seconds = newState == stateBeforeMatch ? 0.0f : stateFadeSeconds;
    if (newState == stateControlsHidden) {
        closeAllWindows();
        hideControls(true);
        // Has to follow hideControls, which may have started fading the chat button out; this fade
        // replaces that one. Chat and the up and down buttons remain in the hidden state.
        fadeTo(chatButton, 1.0f, true, seconds);
        fadeTo(upButton, 1.0f, true, seconds);
        fadeTo(downButton, 1.0f, true, seconds);
        // Puts the mode back to selecting, as the other toggles can no longer be reached.
        if (selectToggle != nullptr)
            modeToggles.selectToggle(selectToggle, true);
        if (Mouse* mouse = Mouse::instance(); mouse != nullptr)
            mouse->hideCursor();
    } else if (newState == stateControlsShown) {
        fadeTo(upButton, 1.0f, true, seconds);
        fadeTo(downButton, 1.0f, true, seconds);
        showControls(true);
        if (Mouse* mouse = Mouse::instance(); mouse != nullptr)
            mouse->showCursor();
    }
    // Other states leave the info text standing.
    if (newState == stateControlsHidden || newState == stateControlsShown)
        hideInfoText();
    return true;
}

// ---- info text and arrows -----------------------------------------------------------------------

void Controls::showInfoText(const std::string& text)
{
    if (text.empty()) {
        hideInfoText();
        return;
    }
    // The same text again leaves the field and its pulse untouched. A different text reuses the
    // field, so the pulse runs on without a restart.
    if (infoText != nullptr && infoText->getText() == text)
        return;
    if (infoText == nullptr) {
        auto field = std::make_unique<TextField>(infoFont, infoFontSize, fontRows, fontColumns);
        field->setWidth(width);
        field->setColor(infoColour, -1.0f);
        field->setShadow(infoShadowColour, infoShadowAlpha, infoShadowOffset, infoShadowOffset);
        field->setAlignment(AlignCode::centre, AlignCode::centre);
        field->setAlpha(0.0f);
        infoText = field.get();
        addChild(field.release());
        Animation* pulse = AnimatorObject::animateAlpha(
            defaultAnimator(), infoText, infoEasing, &infoText->alpha, 0, infoFadeSeconds, 1.0f, 0.0f);
        // After the fade in, the alpha swings without end between 1 and the yoyo value, until
        // hideInfoText cancels it.
        if (pulse != nullptr)
            pulse->setYoyoTo(endlessLegs, keepEasing, infoFadeSeconds, infoYoyoAlpha, 0.0f);
    }
    infoText->setText(text);
    // Fixes the bottom of the text and lets it grow upwards: with the line at 540, text 20 high
    // starts at 520 and text 40 high at 500.
    infoText->setPosition(0.0f, infoHeightShare * height - infoText->getTextHeight(), 0.0f);
}

void Controls::hideInfoText()
{
    if (infoText == nullptr)
        return;
    // The replace flag matters here, since the endless pulse on the same alpha would otherwise go
    // on against the fade.
    Animation* fade = AnimatorObject::animateAlpha(
        defaultAnimator(), infoText, linearEasing, &infoText->alpha, replaceFlags, infoFadeSeconds, 0.0f, 0.0f);
    if (fade != nullptr)
        fade->removeTargetOnFinish = true;
    // Forgotten at once, while the old field is still fading on the layer. A text shown meanwhile
    // gets a field of its own.
    infoText = nullptr;
}

// UI units per viewport pixel times a fixed factor: a UI width of 1280 on a viewport of 2560 gives
// half the factor.
float Controls::desktopScale()
{
    const float viewportWidth = static_cast<float>(screenMetrics().screenViewport[2]);
    // A viewport without width keeps the last factor rather than dividing by it.
    if (viewportWidth > 0.0f)
        lastDesktopScale = desktopScaleFactor * corvane::uiBounds().getScreenWidth() / viewportWidth;
    return lastDesktopScale;
}

// The layer owns the arrow and removes it after the fade out, so the returned pointer is good only
// until then.
DisplayObject* Controls::showArrow(bool scaled, float x, float y, float duration, float delay)
{
    const bool pointer = isPointerDevice();
    if (scaled) {
        const float factor = pointer ? desktopScale() : uiScale;
        x *= factor;
        y *= factor;
    }
    // A negative coordinate counts from the right or bottom edge. It is scaled before the layer's
    // size is added: x -50 with factor 2 on a width of 1280 gives 1180.
    if (x < 0.0f)
        x += width;
    if (y < 0.0f)
        y += height;
    auto arrow = std::make_unique<Sprite>(arrowImage, 0.0f, 0.0f);
    arrow->alignPivot(AlignCode::centre, AlignCode::bottom, AlignCode::centre);
    arrow->setColor(arrowColour, -1.0f);
    if (pointer) {
        const float factor = desktopScale();
        arrow->setScale(factor, factor, factor);
    }
    // Targets in the lower half get the arrow turned over about its pivot; one exactly at
    // mid-height keeps it upright.
    if (y > height / 2.0f)
        arrow->rotationZ = turnedDegrees;
    // The resting pivot is read before it is displaced, since the bounce has to end there. Moving
    // the pivot and not the position keeps the motion along the arrow's own axis, so it also suits
    // the turned arrow.
    const float restY = arrow->pivot.y;
    arrow->setPivot(arrow->pivot.x, arrowDrop, arrow->pivot.z);
    Sprite* shown = arrow.get();
    AnimatorObject::animateRegistrationY(
        defaultAnimator(), shown, bounceEasing, &shown->pivot.y, 0, arrowBounceSeconds, restY, 0.0f);
    shown->setPosition(x, y, 0.0f);
    shown->setAlpha(0.0f);
    AnimatorObject::animateAlpha(
        defaultAnimator(), shown, linearEasing, &shown->alpha, 0, arrowFadeInSeconds, 1.0f, delay);
    // The fade out counts from the call, so the delay is added: with delay 1 and duration 5 it
    // begins after 6 seconds.
    Animation* out = AnimatorObject::animateAlpha(
        defaultAnimator(), shown, linearEasing, &shown->alpha, 0, arrowFadeOutSeconds, 0.0f, duration + delay);
    if (out != nullptr)
        out->removeTargetOnFinish = true;
    addChild(arrow.release());
    return shown;
}

// ---- records ----------------------------------------------------------------------------------

std::string Controls::chatLine(const ActionRecord& record)
{
    const std::string text = quickChatText(record.params[0]);
    const GamePlayerRecord* player = getGameNetwork().getPlayerByNumber(record.player, false);
    // Names are plain text; a player the network does not know shows the text alone.
    if (player == nullptr)
        return text;
    // Checked after the lookup, so even the local player's line has no prefix when the network
    // does not know the player. Otherwise a text Hello reads You: Hello for the local player and
    // Ann: Hello for another.
    if (record.player == gameState().localPlayerNumber)
        return youPrefix + text;
    return player->displayName + nameSeparator + text;
}

// Reacts to two action types, quick chat and attack requests, and ignores the rest.
void Controls::onPlayerActionApplied(const ActionRecord& record)
{
    if (record.actionType == quickChatActionType) {
        const std::string line = chatLine(record);
        // Without a top layer the message is dropped, but the sound still plays.
        if (TopLayer* top = CorvaneApplication::topLayer(); top != nullptr)
            top->showMessage(line, -1, chatMessageSeconds);
        playSound(chatSound);
    } else if (record.actionType == attackRequestActionType) {
        // The flow changes the sub-state when it carries the record out; the HUD only offers
        // the attacks when none run.
        if (gameType() == GAME_TYPE_SANDBOX && playSubState() != PLAY_ATTACKS_RUNNING && attackOptionsWindow != nullptr)
            showWindow(attackOptionsWindow, attackOptionsLevel, true);
    }
}
